-- The full demo's half editor 10 in the US unit set (storage id 3 on the pump): the set point
-- 1000 is shown in feet with a decimal point, while its step stays 0.1 m and the value is
-- written in metres.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local control = pictures.pumpControl

local SETPOINT = 1000
local EDITOR = 10
-- Overlay body only: left of it the half editor shows what was shown before.
local HALF_BODY = {273, 0, 207, 272}
local WAIT_S = 10

local function body()
  return Screen.data(table.unpack(HALF_BODY))
end

-- The body against its reference once the screen has its answers; a repaint may follow the
-- last answer, so the comparison is retried until the deadline before it counts.
local function assertReference(name)
  Simbra.settle(WAIT_S)
  if os.getenv("SIMBRA_UPDATE_REFERENCE") ~= "1" then
    local reference = pictures.reference(name)
    pcall(Simbra.waitFor, function() return Image.diff(reference, 0, 0, body()) == nil end, WAIT_S)
  end
  pictures.assertReference(body(), name)
end

TestNumericUs = {}

function TestNumericUs:setUp()
  control("wait-connected")
  HMI.goHome()
  Simbra.settle(WAIT_S)
end

function TestNumericUs:tearDown()
  SIM.setParameter(SETPOINT, 4.0)
end

function TestNumericUs:testFeetAreShownAndMetresWritten()
  control("mark")
  HMI.goToScreen(EDITOR)
  Simbra.waitFor(function() return HMI.screenId() == EDITOR end, WAIT_S, "editor 10 not shown")
  -- 4.0 m: "13.1" "ft", the brightness element below.
  assertReference("numeric_editor10_us")
  HMI.right(1)
  -- 4.1 m: "13.5".
  assertReference("numeric_editor10_us_step")
  HMI.enter()
  HMI.enter()
  local write = json_decode(control("wait-request 1 " .. SETPOINT .. " " .. WAIT_S):sub(4))
  lu.assertAlmostEquals(write.value, 4.1, 1e-5)
  Simbra.waitFor(function() return HMI.screenId() ~= EDITOR end, WAIT_S, "editor 10 still shown")
end
