-- The full demo before its initial configuration: the welcome screen 5, a sub-menu in the
-- welcome look (icon on the right, title from the left edge, the column's tiles hidden).

local lu = luaunit

local REFERENCE_DIR = os.getenv("SIMBRA_REFERENCE_DIR")
local UPDATE_REFERENCE = os.getenv("SIMBRA_UPDATE_REFERENCE") == "1"
local WELCOME = 5

TestWelcome = {}

function TestWelcome:testTheWelcomeMenuIsShownAndReportsNoSubMenuEntries()
  Simbra.waitFor(function() return HMI.screenId() == WELCOME end, 10, "the welcome screen is not shown")
  Simbra.settle(10)
  -- A welcome screen is no sub-menu for the command processor.
  lu.assertEquals(HMI.getVisibleSubMenus(), {})
  local path = REFERENCE_DIR .. "/welcome.png"
  if UPDATE_REFERENCE then
    Image.store(Screen.data(0, 0, 480, 272), path)
  end
  local expected = Image.load(path)
  lu.assertNotNil(expected, "no reference picture " .. path)
  local difference = Image.diff(expected, 0, 0, Screen.data(0, 0, 480, 272))
  if difference ~= nil then
    local report = Simbra.reportPath("welcome_difference.png")
    Image.store(difference, report)
    lu.fail("pictures differ, see " .. report)
  end
end
