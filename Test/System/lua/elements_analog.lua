-- The full demo's analog-input editors 18 (usage and signal lists, X1), 19 (X2, Y, off limit)
-- and 20 (on limit) against the still table. One test runs every step in order: the lists'
-- usage-change flag lives for the whole run. Values are put back after each step.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")

local ANALOG_LISTS = 18
local ANALOG_RANGE = 19
local ANALOG_ON_LIMIT = 20
local CHANNEL = 2067
local CHECK = 2032
local DEFAULT_SIGNAL_REQUEST = 2029
local DEFAULT_SIGNAL = 2030
local DEFAULTS_SIGNAL = 2033
local DEFAULTS_USAGE = 2034
local SIGNAL = 2045
local USAGE = 2046
local X1 = 2048
local X2 = 2049
local Y = 2050
local ON_LIMIT = 2053
local OFF_LIMIT = 2054
local FULL_BODY = {98, 0, 382, 272}
local READ = 0
local WRITE = 1

local control = pictures.pumpControl
local saved = {}
local baseline = nil

-- Source i of the defaults goes to target i.
local SOURCES = {}
local TARGETS = {}
for i = 0, 9 do
  SOURCES[#SOURCES + 1] = 2035 + i
  TARGETS[#TARGETS + 1] = 2047 + i
end

local function body()
  return Screen.data(table.unpack(FULL_BODY))
end

local function settle()
  Simbra.settle(10)
end

local open, press = pictures.open, pictures.press

-- Turns until the picture no longer changes: the value has reached its limit.
local function turnUntilStops(key)
  for _ = 1, 100 do
    local before = body()
    press(key)
    if Image.diff(before, 0, 0, body()) == nil then return end
  end
  lu.fail("the value never stopped turning " .. key)
end

local function near(id, value)
  return math.abs(SIM.getParameter(id) - value) < 0.001
end

local function waitForValue(id, value)
  Simbra.waitFor(function() return near(id, value) end, 10, "parameter " .. id .. " never became " .. value)
end

-- The pump's requests since the last mark, in order.
local function requests()
  return json_decode(control("requests"):sub(4))
end

local function requestsOf(type, id)
  local found = {}
  for _, request in ipairs(requests()) do
    if request.requestType == type and request.id == id then found[#found + 1] = request end
  end
  return found
end

local function countReads(ids)
  local count = 0
  for _, id in ipairs(ids) do count = count + #requestsOf(READ, id) end
  return count
end

-- The ids written since the last mark, among `ids`, in order.
local function writtenIds(ids)
  local wanted = {}
  for _, id in ipairs(ids) do wanted[id] = true end
  local written = {}
  for _, request in ipairs(requests()) do
    if request.requestType == WRITE and wanted[request.id] then written[#written + 1] = request.id end
  end
  return written
end

-- The position of the first read of `id` in the requests since the last mark.
local function firstRead(id)
  for index, request in ipairs(requests()) do
    if request.requestType == READ and request.id == id then return index end
  end
  return nil
end

local function pumpValue(id)
  return json_decode(control("get " .. id):sub(4))
end

local function putBack(ids)
  for _, id in ipairs(ids) do SIM.setParameter(id, saved[id]) end
end

local function assertTargetsAreTheirSources(except)
  for i, target in ipairs(TARGETS) do
    if target ~= except then
      lu.assertAlmostEquals(SIM.getParameter(target), SIM.getParameter(SOURCES[i]), 0.001,
        "target " .. target .. " is not its source " .. SOURCES[i])
    end
  end
end

TestAnalog = {}

function TestAnalog:setUp()
  control("wait-connected")
  local ids = {CHANNEL, CHECK, DEFAULT_SIGNAL_REQUEST, DEFAULTS_SIGNAL, DEFAULTS_USAGE, SIGNAL, USAGE}
  for _, id in ipairs(TARGETS) do ids[#ids + 1] = id end
  for _, id in ipairs(ids) do saved[id] = SIM.getParameter(id) end
  HMI.goHome()
  settle()
  baseline = Failures.active()
end

function TestAnalog:tearDown()
  HMI.goHome()
  settle()
  for id, value in pairs(saved) do SIM.setParameter(id, value) end
  lu.assertEquals(Failures.active(), baseline)
end

function TestAnalog:testAnalogInputEditors()
  -- Screen 20: the on limit stops a quarter volt above the off limit.
  open(ANALOG_ON_LIMIT)
  turnUntilStops("left")
  press("enter")
  lu.assertNotEquals(HMI.screenId(), ANALOG_ON_LIMIT)
  waitForValue(ON_LIMIT, 3.25)
  putBack({ON_LIMIT})

  -- Screen 19: X2 stops at X1 + 1; Y is shown in metres and saved twice as the same
  -- percentage; the off limit stops at 2.25 V for a 0-10 V signal.
  open(ANALOG_RANGE)
  pictures.assertReference(body(), "analog_screen19")
  control("mark")
  turnUntilStops("left")
  press("enter")
  press("right", 10)
  press("enter")
  press("back")
  press("enter")
  turnUntilStops("left")
  press("enter")
  lu.assertNotEquals(HMI.screenId(), ANALOG_RANGE)
  waitForValue(X2, 5.0)
  waitForValue(Y, 60.0)
  waitForValue(OFF_LIMIT, 2.25)
  local yWrites = requestsOf(WRITE, Y)
  lu.assertEquals(#yWrites, 1)
  lu.assertAlmostEquals(yWrites[1].value, 60.0, 0.001)
  open(ANALOG_RANGE)
  pictures.assertReference(body(), "analog_screen19_saved")
  HMI.goHome()
  settle()
  putBack({X2, Y, OFF_LIMIT})

  -- Screen 18, nothing changed: the pump is asked whether it wants the defaults, and says no.
  -- Its three elements ask for the channel together, and reads of one id under way together
  -- reach the pump once. The pump holds its answer until the screen stands: an answer that
  -- came between two elements would end the first read, and the next would go out anew.
  control("mark")
  pictures.whilePump("hold " .. CHANNEL, "release " .. CHANNEL, function()
    HMI.goToScreen(ANALOG_LISTS)
    lu.assertEquals(HMI.screenId(), ANALOG_LISTS)
  end)
  settle()
  lu.assertEquals(#requestsOf(READ, CHANNEL), 1)
  press("enter", 3)
  lu.assertNotEquals(HMI.screenId(), ANALOG_LISTS)
  lu.assertEquals(#requestsOf(READ, CHECK), 1)
  lu.assertEquals(countReads(SOURCES), 0)
  local all = {USAGE, SIGNAL}
  for _, id in ipairs(TARGETS) do all[#all + 1] = id end
  lu.assertEquals(writtenIds(all), {USAGE, SIGNAL, X1})
  putBack(TARGETS)

  -- The pump wants the defaults: they land in every target but the X1 element's own.
  SIM.setParameter(CHECK, 1)
  control("mark")
  open(ANALOG_LISTS)
  press("enter", 3)
  lu.assertNotEquals(HMI.screenId(), ANALOG_LISTS)
  lu.assertEquals(#requestsOf(READ, DEFAULTS_SIGNAL), 1)
  lu.assertEquals(#requestsOf(READ, DEFAULTS_USAGE), 1)
  lu.assertEquals(countReads(SOURCES), #SOURCES)
  assertTargetsAreTheirSources(X1)
  SIM.setParameter(CHECK, 0)
  putBack(TARGETS)

  -- Another usage: its default signal type is asked for first, then the defaults follow.
  control("mark")
  open(ANALOG_LISTS)
  press("right")
  press("enter", 3)
  lu.assertNotEquals(HMI.screenId(), ANALOG_LISTS)
  local request = firstRead(DEFAULT_SIGNAL_REQUEST)
  local answer = firstRead(DEFAULT_SIGNAL)
  lu.assertNotNil(request)
  lu.assertNotNil(answer)
  lu.assertTrue(request < answer)
  lu.assertEquals(pumpValue(DEFAULT_SIGNAL_REQUEST), 2)
  lu.assertEquals(pumpValue(DEFAULTS_USAGE), 2)
  waitForValue(USAGE, 2)
  assertTargetsAreTheirSources(X1)
  putBack(TARGETS)
  putBack({USAGE, SIGNAL, DEFAULT_SIGNAL_REQUEST, DEFAULTS_SIGNAL, DEFAULTS_USAGE})

  -- An unknown channel is only logged: the editor still opens.
  SIM.setParameter(CHANNEL, 3)
  open(ANALOG_LISTS)
  HMI.goHome()
  settle()
  SIM.setParameter(CHANNEL, saved[CHANNEL])
  lu.assertEquals(SIM.getParameter(CHANNEL), 1)
end
