-- Run after the built-in unit tests (-u): the HMI started behind them, its main menu on
-- the home entry.

local lu = luaunit

TestUnittestMode = {}

function TestUnittestMode:testTheHmiRunsAfterTheUnitTests()
  Simbra.waitFor(function() return HMI.mmItemIndex() ~= nil end, 10, "no main menu")
  lu.assertEquals(HMI.mmItemIndex(), 1)
end
