-- The numeric and slider elements of the minimal demo's full editor 11, both on the pump
-- speed 101: what they show, that a change waits for Enter on the last element and is then
-- written once, that Back writes nothing, and that the value stops at its maximum.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local PUMP_SPEED = 101
local EDITOR = 11
-- Overlay body only: left of the rounded corner an overlay shows what was shown before.
local FULL_BODY = {98, 0, 382, 272}

local control = pictures.pumpControl

local writesOf = pictures.writesOf

local function body()
  return Screen.data(table.unpack(FULL_BODY))
end

local function assertReference(name)
  pictures.assertReference(body(), name)
end

local function settle()
  Simbra.settle(10)
end

local function open()
  HMI.goToScreen(EDITOR)
  settle()
  lu.assertEquals(HMI.screenId(), EDITOR)
end

TestNumeric = {}

function TestNumeric:setUp()
  control("wait-connected")
  HMI.goHome()
  settle()
end

function TestNumeric:tearDown()
  SIM.setParameter(PUMP_SPEED, 50)
end

function TestNumeric:testChangesAreWrittenOnceWhenTheEditorIsConfirmed()
  open()
  assertReference("numeric_editor11")
  control("mark")
  HMI.right(3)
  HMI.rightFast(1)
  settle()
  lu.assertEquals(#writesOf(PUMP_SPEED), 0)
  HMI.enter()
  settle()
  lu.assertEquals(HMI.screenId(), EDITOR)
  assertReference("numeric_editor11_step2")
  HMI.left(2)
  HMI.enter()
  settle()
  lu.assertNotEquals(HMI.screenId(), EDITOR)
  local writes = writesOf(PUMP_SPEED)
  lu.assertEquals(#writes, 1)
  lu.assertEquals(writes[1].valueType, 7)
  lu.assertEquals(writes[1].value, 61)
  lu.assertEquals(SIM.getParameter(PUMP_SPEED), 61)
end

function TestNumeric:testBackWritesNothing()
  SIM.setParameter(PUMP_SPEED, 61)
  control("mark")
  open()
  HMI.right(2)
  HMI.back()
  settle()
  lu.assertNotEquals(HMI.screenId(), EDITOR)
  lu.assertEquals(#writesOf(PUMP_SPEED), 0)
  lu.assertEquals(SIM.getParameter(PUMP_SPEED), 61)
end

function TestNumeric:testTheValueStopsAtItsMaximum()
  SIM.setParameter(PUMP_SPEED, 98)
  control("mark")
  open()
  HMI.right(5)
  HMI.enter()
  HMI.enter()
  settle()
  local writes = writesOf(PUMP_SPEED)
  lu.assertEquals(#writes, 1)
  lu.assertEquals(writes[1].value, 100)
end
