-- The editor screens of the minimal demo: the full editor 12 (texts of live values, a
-- spacer, an info pane) and the half editor 13 (a two-line title). The harness checks the
-- log afterwards.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local PUMP_SPEED = 101
-- Overlay bodies only: left of the rounded corner an overlay shows what was shown before.
local FULL_BODY = {98, 0, 382, 272}
local HALF_BODY = {273, 0, 207, 272}

local function body(region)
  return Screen.data(table.unpack(region))
end

local function assertReference(region, name)
  pictures.assertReference(body(region), name)
end

local function show(screenId)
  HMI.goToScreen(screenId)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), screenId)
end

TestEditorScreens = {}

function TestEditorScreens:setUp()
  HMI.goHome()
  Simbra.settle(10)
end

function TestEditorScreens:testFullEditorShowsLiveValuesAndLeavesWithBack()
  show(12)
  lu.assertEquals(HMI.focusId(), 12)
  assertReference(FULL_BODY, "editor12")
  -- Nothing on it is selectable: Enter and the wheel change nothing.
  HMI.enter()
  HMI.right(2)
  HMI.left(1)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), 12)
  assertReference(FULL_BODY, "editor12")
  HMI.back()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 12)
  lu.assertEquals(HMI.focusId(), 0)

  -- The texts are read when the screen opens.
  SIM.setParameter(PUMP_SPEED, 60)
  show(12)
  lu.assertNotNil(Image.diff(pictures.reference("editor12"), 0, 0, body(FULL_BODY)), "the new value is not shown")
  SIM.setParameter(PUMP_SPEED, 50)
end

function TestEditorScreens:testHalfEditorWrapsItsTitleAndLeavesWithLongBack()
  show(13)
  assertReference(HALF_BODY, "editor13")
  HMI.longback()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 13)
end

local whilePump = pictures.whilePump

function TestEditorScreens:testAHeldValueKeepsTheLayoutEmpty()
  whilePump("hold " .. PUMP_SPEED, "release " .. PUMP_SPEED, function()
    HMI.goToScreen(12)
    -- No settle: it would wait for the held answer.
    lu.assertEquals(HMI.screenId(), 12)
    lu.assertTrue(HMI.isCurrentScreenPending())
    assertReference(FULL_BODY, "editor12_pending")
  end)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), 12)
  assertReference(FULL_BODY, "editor12")
end

function TestEditorScreens:testAnInvalidValueKeepsTheScreenPendingButBackLeaves()
  whilePump("invalid " .. PUMP_SPEED .. " on", "invalid " .. PUMP_SPEED .. " off", function()
    HMI.goToScreen(12)
    os.execute("sleep 2")
    lu.assertEquals(HMI.screenId(), 12)
    lu.assertTrue(HMI.isCurrentScreenPending())
    HMI.back()
    Simbra.waitFor(function() return HMI.screenId() ~= 12 end, 10, "Back did not leave the pending editor")
  end)
end
