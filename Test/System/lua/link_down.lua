-- The pump link drops: reads fail fast while it is down and work again once it is back.

local lu = luaunit
local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local PUMP_SPEED = 101

local control = pictures.pumpControl

TestLinkDown = {}

function TestLinkDown:testReadsFailWhileDownAndRecover()
  lu.assertEquals(SIM.getParameter(PUMP_SPEED), 50)
  control("drop 3")
  local deadline = os.time() + 15
  while pcall(SIM.getParameter, PUMP_SPEED) do
    lu.assertTrue(os.time() < deadline, "reads still answered 15 s after the drop")
    os.execute("sleep 0.05")
  end
  -- Nothing is sent while the link is down, so the next read fails before the 5 s quiet
  -- deadline.
  local started = os.time()
  lu.assertFalse(pcall(SIM.getParameter, PUMP_SPEED))
  lu.assertTrue(os.time() - started < 5, "the read waited for the quiet deadline")
  deadline = os.time() + 15
  local ok, value = pcall(SIM.getParameter, PUMP_SPEED)
  while not ok do
    lu.assertTrue(os.time() < deadline, "no answer within 15 s after the drop: " .. tostring(value))
    os.execute("sleep 0.2")
    ok, value = pcall(SIM.getParameter, PUMP_SPEED)
  end
  lu.assertEquals(value, 50)
end
