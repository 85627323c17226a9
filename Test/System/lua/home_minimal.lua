-- The minimal demo's home screen against the still table: what it shows at boot, that it
-- follows live values, editing the set point on the screen itself (Back restores, Enter
-- commits once) and the OFF state that the first right turn ends.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local control = pictures.pumpControl

local SETPOINT = 1000
local FLOW = 1001
local OVERRIDE = 901
local MOTOR_OFF = 902
local HOME = 1
local WHOLE = {0, 0, 480, 272}
local BOTTOM = {79, 185, 236, 87}
local ELEMENT = {79, 49, 236, 105}

local function region(r)
  return Screen.data(table.unpack(r))
end

local writesOf = pictures.writesOf

-- True when the region of the screen differs from the same region of the picture, or
-- from the whole picture when it shows that region only.
local function differs(reference, r, regionOnly)
  local x, y = r[1], r[2]
  if regionOnly then x, y = 0, 0 end
  return Image.diff(reference, x, y, region(r)) ~= nil
end

local function waitDiffers(reference, r, what)
  Simbra.waitFor(function() return differs(reference, r) end, 5, what .. " did not change")
end

local function waitSame(reference, r, what, regionOnly)
  local ok = pcall(Simbra.waitFor, function() return not differs(reference, r, regionOnly) end, 5)
  if not ok then
    Simbra.screenshot("home_minimal_failed")
    lu.fail(what .. " did not come back")
  end
end

TestHome = {}

function TestHome:setUp()
  control("wait-connected")
  Simbra.settle()
end

function TestHome:tearDown()
  SIM.setParameter(OVERRIDE, 0)
  SIM.setParameter(MOTOR_OFF, 0)
  SIM.setParameter(SETPOINT, 4.0)
  SIM.setParameter(FLOW, 12.5)
  HMI.goHome()
  Simbra.settle()
end

function TestHome:test1BootShowsTheHomeScreen()
  lu.assertEquals(HMI.screenId(), HOME)
  lu.assertEquals(HMI.focusId(), 0)
  -- The bottom text's value arrives with its own polling, after the screen settled.
  if os.getenv("SIMBRA_UPDATE_REFERENCE") == "1" then
    os.execute("sleep 3")
  else
    waitSame(pictures.reference("home_minimal"), WHOLE, "the home screen")
  end
  pictures.assertReference(region(WHOLE), "home_minimal")
end

function TestHome:test2FollowsLiveValues()
  local reference = pictures.reference("home_minimal")
  SIM.setParameter(FLOW, 20.0)
  waitDiffers(reference, BOTTOM, "the bottom text")
  SIM.setParameter(SETPOINT, 6.0)
  waitDiffers(reference, ELEMENT, "the bar graph")
  SIM.setParameter(FLOW, 12.5)
  SIM.setParameter(SETPOINT, 4.0)
  waitSame(reference, BOTTOM, "the bottom text")
  waitSame(reference, ELEMENT, "the bar graph")
end

function TestHome:test3EditsOnTheScreenBackRestoresEnterCommits()
  HMI.enter()
  Simbra.settle()
  lu.assertEquals(HMI.focusId(), HOME)
  control("mark")
  HMI.right(3)
  Simbra.settle()
  pictures.assertReference(region(ELEMENT), "home_editing")
  HMI.back()
  Simbra.settle()
  lu.assertEquals(HMI.focusId(), 0)
  lu.assertEquals(#writesOf(SETPOINT), 0)

  HMI.enter()
  HMI.right(3)
  HMI.enter()
  Simbra.waitFor(function() return #writesOf(SETPOINT) > 0 end, 5, "the set point was not written")
  local writes = writesOf(SETPOINT)
  lu.assertEquals(#writes, 1)
  lu.assertAlmostEquals(writes[1].value, 4.3, 1e-5)
  lu.assertAlmostEquals(SIM.getParameter(SETPOINT), 4.3, 1e-5)
end

function TestHome:test4OffUntilTheFirstRightTurn()
  SIM.setParameter(OVERRIDE, 7)
  if os.getenv("SIMBRA_UPDATE_REFERENCE") == "1" then
    os.execute("sleep 3")
  else
    waitSame(pictures.reference("home_off"), ELEMENT, "OFF", true)
  end
  pictures.assertReference(region(ELEMENT), "home_off")
  HMI.enter()
  Simbra.settle()
  control("mark")
  HMI.left(1)
  Simbra.settle()
  lu.assertEquals(#writesOf(SETPOINT), 0)
  lu.assertEquals(SIM.getParameter(MOTOR_OFF), 0)
  HMI.right(1)
  Simbra.waitFor(function() return #writesOf(SETPOINT) > 0 end, 5, "the set point was not written at once")
  lu.assertAlmostEquals(writesOf(SETPOINT)[1].value, 0.5, 1e-5)
  lu.assertEquals(SIM.getParameter(MOTOR_OFF), 1)
  HMI.back()
  SIM.setParameter(OVERRIDE, 0)
  Simbra.settle()
end
