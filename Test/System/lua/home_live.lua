-- The minimal demo's home screen with the shipped table, whose flow ramps: the bottom text
-- follows it without any key.

local lu = luaunit

local BOTTOM = {79, 185, 236, 87}

TestHomeLive = {}

function TestHomeLive:testTheBottomTextFollowsTheRamp()
  Simbra.settle()
  lu.assertEquals(HMI.screenId(), 1)
  local first = Screen.data(table.unpack(BOTTOM))
  os.execute("sleep 2.5")
  lu.assertNotNil(Image.diff(first, 0, 0, Screen.data(table.unpack(BOTTOM))), "the flow did not change")
end
