-- The full demo's home screen and the screens around it, against the still table with the
-- initial configuration done: the external set point source, the notification that only
-- its trigger key dismisses, the two lock screens and the digit form on an editor.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local control = pictures.pumpControl

local SETPOINT = 1000
local SOURCE = 1002
local NOTIFICATION = 1500
local KEYLOCK = 910
local ROLE = 951
local PAIRING = 953
local HOME = 1
local WHOLE = {0, 0, 480, 272}
local LAYOUT = {79, 49, 236, 122}
local FULL_BODY = {98, 0, 382, 272}
local DIGIT = {96, 38, 217, 109}

local function region(r)
  return Screen.data(table.unpack(r))
end

local writesOf = pictures.writesOf

local function waitScreen(id)
  Simbra.waitFor(function() return HMI.screenId() == id end, 5, "screen " .. id .. " not shown")
  Simbra.settle()
end

-- The region against its reference; live values may still arrive, so it is given a moment.
local function assertRegion(r, name)
  if os.getenv("SIMBRA_UPDATE_REFERENCE") == "1" then
    os.execute("sleep 3")
  else
    local reference = pictures.reference(name)
    pcall(Simbra.waitFor, function() return Image.diff(reference, 0, 0, region(r)) == nil end, 5)
  end
  pictures.assertReference(region(r), name)
end

TestHomeFull = {}

function TestHomeFull:setUp()
  control("wait-connected")
  HMI.goHome()
  Simbra.settle()
end

function TestHomeFull:tearDown()
  SIM.setParameter(SOURCE, 0)
  SIM.setParameter(SETPOINT, 4.0)
  SIM.setParameter(ROLE, 0)
  SIM.setParameter(PAIRING, 0)
end

function TestHomeFull:test1AnExternalSourceLocksTheSetPoint()
  SIM.setParameter(SOURCE, 1)
  assertRegion(LAYOUT, "home_external")
  HMI.enter()
  Simbra.settle()
  control("mark")
  local before = region(LAYOUT)
  HMI.right(2)
  Simbra.settle()
  lu.assertNil(Image.diff(before, 0, 0, region(LAYOUT)), "the external set point changed")
  lu.assertEquals(#writesOf(SETPOINT), 0)
  SIM.setParameter(SOURCE, 0)
  Simbra.waitFor(function() return Image.diff(before, 0, 0, region(LAYOUT)) ~= nil end, 5, "still external")
  Simbra.settle()
  local internal = region(LAYOUT)
  HMI.right(1)
  Simbra.settle()
  lu.assertNotNil(Image.diff(internal, 0, 0, region(LAYOUT)), "the wheel did not change the set point")
  HMI.back()
end

function TestHomeFull:test2TheNotificationLeavesByItsTriggerOnly()
  SIM.setParameter(NOTIFICATION, 1)
  waitScreen(21)
  assertRegion(WHOLE, "notification")
  control("mark")
  HMI.right(1)
  HMI.enter()
  HMI.longback()
  Simbra.settle()
  lu.assertEquals(HMI.screenId(), 21)
  lu.assertEquals(#writesOf(NOTIFICATION), 0)
  HMI.back()
  Simbra.waitFor(function() return #writesOf(NOTIFICATION) > 0 end, 5, "the trigger was not cleared")
  lu.assertEquals(writesOf(NOTIFICATION)[1].value, 0)
  waitScreen(HOME)
end

function TestHomeFull:test3TheLockScreens()
  control("mark")
  HMI.lock()
  Simbra.waitFor(function() return #writesOf(KEYLOCK) > 0 end, 5, "the key lock was not written")
  lu.assertEquals(writesOf(KEYLOCK)[1].value, true)
  HMI.enter()
  waitScreen(60)
  assertRegion(FULL_BODY, "homelock")
  HMI.back()
  waitScreen(HOME)
  HMI.lock()
  Simbra.settle()

  SIM.setParameter(ROLE, 2)
  SIM.setParameter(PAIRING, 1)
  os.execute("sleep 3")
  HMI.lock()
  Simbra.settle()
  HMI.enter()
  waitScreen(61)
  HMI.back()
  waitScreen(HOME)
  HMI.lock()
  Simbra.settle()
end

function TestHomeFull:test4TheDigitFormOnAnEditor()
  HMI.goToScreen(17)
  waitScreen(17)
  assertRegion(DIGIT, "home_digit17")
  HMI.back()
end
