-- Arguments no call can serve, in the running program: each raises a Lua error that pcall
-- catches, the program goes on answering, and nothing is written before or after an image.

local lu = luaunit
local PUMP_SPEED = 101

TestHostileCalls = {}

local function refused(call, message)
  local ok, err = pcall(call)
  lu.assertFalse(ok, "no error for: " .. message)
  lu.assertStrContains(tostring(err), message)
end

function TestHostileCalls:testImageDiffOutsideTheBase()
  local screen = Screen.data(0, 0, 480, 272)
  local small = Screen.data(0, 0, 20, 20)
  refused(function() return Image.diff(screen, math.maxinteger, 0, small) end,
    "No overlap between base image (480x272) and test image (20x20) at 9223372036854775807,0")
  refused(function() return Image.diff(screen, 0, math.maxinteger - 5, small) end,
    "No overlap between base image (480x272) and test image (20x20) at 0,9223372036854775802")
  refused(function() return Image.diff(screen, math.mininteger, 0, small) end,
    "Test image position -9223372036854775808,0 is outside the base image")
  -- The images are whole after the calls above, and the program still answers.
  lu.assertNil(Image.diff(screen, 0, 0, screen))
  lu.assertNotNil(Screen.data(0, 0, 480, 272))
end

function TestHostileCalls:testIdsIndexesAndValuesOutOfRange()
  refused(function() return Failures.setError(65536 + 2704) end, "failure id out of range")
  refused(function() return HMI.mmItemIsBindable(math.mininteger) end, "main-menu index counted from 1")
  refused(function() return SIM.setParameter(PUMP_SPEED, 0/0) end, "value out of the float range")
  refused(function() return HMI.goToScreen(math.maxinteger) end, "id out of range")
  refused(function() return Screen.data(0, 0, math.mininteger, 1) end, "does not start inside the 480 x 272 screen")
  local active = Failures.active()
  for _, id in ipairs(active) do
    lu.assertNotEquals(id, 2704, "the cut id was filed")
  end
  lu.assertEquals(SIM.getParameter(PUMP_SPEED), 50)
  -- Clipped at the screen's edges: a 10 x 10 corner, which matches itself.
  local corner = Screen.data(470, 262, math.maxinteger, math.maxinteger)
  lu.assertNil(Image.diff(corner, 0, 0, corner))
  refused(function() return Image.diff(corner, 0, 10, corner) end,
    "No overlap between base image (10x10) and test image (10x10) at 0,10")
end
