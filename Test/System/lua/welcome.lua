-- The full demo before its initial configuration: the welcome screen 5, a sub-menu in the
-- welcome look (icon on the right, title from the left edge, the column's tiles hidden).

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local WELCOME = 5

TestWelcome = {}

function TestWelcome:testTheWelcomeMenuIsShownAndReportsNoSubMenuEntries()
  Simbra.waitFor(function() return HMI.screenId() == WELCOME end, 10, "the welcome screen is not shown")
  Simbra.settle(10)
  -- A welcome screen is no sub-menu for the command processor.
  lu.assertEquals(HMI.getVisibleSubMenus(), {})
  pictures.assertReference(Screen.data(0, 0, 480, 272), "welcome")
end
