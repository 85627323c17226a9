-- After a run of the built-in unit tests the HMI starts as it does without one: the same
-- failures and main-menu state, none of the reports the unit tests raised, and none of
-- the ids the parameter-poller cases used read from the pump. The harness runs this
-- file first without -u (SIMBRA_HANDOVER_MODE "record") and then with -u ("compare");
-- both use the state file SIMBRA_HANDOVER_STATE.

local lu = luaunit
local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local MODE = os.getenv("SIMBRA_HANDOVER_MODE")
local STATE_FILE = os.getenv("SIMBRA_HANDOVER_STATE")
local POLLER_IDS = {[10] = true, [11] = true}
-- HMI_PARAMETER_SERVICE_UNKNOWN_HANDLER and HMI_PARAM_CONTAINER_OPERATION_DIFFERENT_DATATYPES,
-- which the poller and DataContainer cases raise.
local UNIT_TEST_FAILURES = {[2729] = true, [2732] = true}
local MAIN_MENU = 0

-- One control command to the pump simulation; raises unless it answered OK.
local control = pictures.pumpControl

local function errorItemIndex()
  for index, item in ipairs(UIDL.screen(MAIN_MENU).items) do
    local target = UIDL.screen(item.target)
    if target ~= nil and target.type == "screen_error" then return index end
  end
  return nil
end

-- The failures, the selected main-menu entry and whether the error entry can be chosen.
local function state()
  local errorItem = errorItemIndex()
  return string.format("failures=%s selected=%s errorItemBindable=%s", table.concat(Failures.active(), " "),
                       tostring(HMI.mmItemIndex()), tostring(errorItem ~= nil and HMI.mmItemIsBindable(errorItem)))
end

TestHandover = {}

function TestHandover:testStateAsWithoutUnitTests()
  Simbra.settle(10)
  if MODE == "record" then
    local file = assert(io.open(STATE_FILE, "w"))
    file:write(state())
    file:close()
    return
  end
  local file = assert(io.open(STATE_FILE))
  local recorded = file:read("a")
  file:close()
  pcall(Simbra.waitFor, function() return state() == recorded end, 10)
  lu.assertEquals(state(), recorded)
  local recordedFailures = {}
  for id in recorded:match("failures=([%d ]*)"):gmatch("%d+") do recordedFailures[tonumber(id)] = true end
  for _, id in ipairs(Failures.active()) do
    lu.assertFalse(UNIT_TEST_FAILURES[id] == true and not recordedFailures[id], "failure " .. id .. " of the unit tests")
  end
end

function TestHandover:testPollerIdsNotRead()
  control("mark")
  os.execute("sleep 5")
  local requests = json_decode(control("requests"):match("^OK (.*)$"))
  for _, request in ipairs(requests) do
    lu.assertNil(POLLER_IDS[request.id], "a request for id " .. tostring(request.id))
  end
  HMI.dumpParameterService()
end
