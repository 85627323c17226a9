-- The sub-menus of the minimal demo: settings (screen 2) and its second level (screen 3),
-- opened from the home tile of the column. Pictures are of the whole display.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local SETTINGS = 2
local MORE = 3
local INFORMATION = 12
local NOTES = 13

local function display()
  return Screen.data(0, 0, 480, 272)
end

local function assertSame(expected, name)
  pictures.assertSame(expected, display(), name)
end

local function assertReference(name)
  pictures.assertReference(display(), name)
end

local function settled(screenId)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), screenId)
end

-- Settings from the column's tile, with the screen focused.
local function openSettings()
  HMI.right(1)
  HMI.enter()
  settled(SETTINGS)
  lu.assertEquals(HMI.focusId(), SETTINGS)
end

TestSubMenu = {}

function TestSubMenu:setUp()
  HMI.goHome()
  HMI.left(5)
  Simbra.settle(10)
end

function TestSubMenu:testTheSelectedTileShowsTheMenuWithoutFocus()
  HMI.right(1)
  settled(SETTINGS)
  lu.assertEquals(HMI.focusId(), 0)
  -- "Service" is hidden.
  lu.assertEquals(HMI.getVisibleSubMenus(), {1, 2, 3, 5, 6, 7, 8})
  assertReference("submenu_unfocused")
end

function TestSubMenu:testEnterFocusesTheFirstEntry()
  openSettings()
  lu.assertEquals(HMI.focusId(), SETTINGS)
  assertReference("submenu_focused")
end

function TestSubMenu:testScrollingOntoADisabledEntry()
  openSettings()
  HMI.right(4)
  Simbra.settle(10)
  assertReference("submenu_scrolled")
  -- "Expert" is disabled: Enter does nothing.
  HMI.enter()
  settled(SETTINGS)
  assertReference("submenu_scrolled")
end

function TestSubMenu:testTheSecondLevelAndBackRestoresTheSelection()
  openSettings()
  HMI.right(5)
  Simbra.settle(10)
  local more = display()
  HMI.enter()
  settled(MORE)
  lu.assertEquals(HMI.getVisibleSubMenus(), {1, 2, 3})
  assertReference("submenu_level2")
  HMI.right(1)
  HMI.enter()
  settled(SETTINGS)
  assertSame(more, "submenu_returned")
end

-- An editor over the greyed menu, then Back: the menu as it was, on the same entry.
function TestSubMenu:testEditorsOverTheMenuReturnToTheSameEntry()
  for _, case in ipairs({
    {steps = 2, editor = INFORMATION, picture = "editor12_over_submenu"},
    {steps = 3, editor = NOTES, picture = "editor13_over_submenu"},
  }) do
    self:setUp()
    openSettings()
    HMI.right(case.steps)
    settled(SETTINGS)
    local before = display()
    HMI.enter()
    settled(case.editor)
    assertReference(case.picture)
    HMI.back()
    settled(SETTINGS)
    lu.assertEquals(HMI.focusId(), SETTINGS)
    assertSame(before, case.picture .. "_returned")
  end
end

function TestSubMenu:testAnEntryWaitingForItsValueHoldsTheListBack()
  pictures.whilePump("hold 101", "release 101", function()
    HMI.right(1)
    Simbra.waitFor(function() return HMI.screenId() == SETTINGS end, 10, "settings not shown")
    lu.assertTrue(HMI.isCurrentScreenPending())
    lu.assertEquals(HMI.getVisibleSubMenus(), {1})
  end)
  settled(SETTINGS)
  lu.assertEquals(HMI.getVisibleSubMenus(), {1, 2, 3, 5, 6, 7, 8})
  assertSame(pictures.reference("submenu_unfocused"), "submenu_released")
end

-- An entry whose value the pump answers as invalid keeps the menu pending; Back still leaves.
function TestSubMenu:testAnInvalidValueKeepsTheMenuPendingAndBackLeaves()
  pictures.whilePump("invalid 101 on", "invalid 101 off", function()
    HMI.right(1)
    HMI.enter()
    Simbra.waitFor(function() return HMI.screenId() == SETTINGS end, 10, "settings not shown")
    os.execute("sleep 2")
    lu.assertTrue(HMI.isCurrentScreenPending())
    lu.assertEquals(HMI.focusId(), SETTINGS)
    HMI.back()
    lu.assertEquals(HMI.focusId(), 0)
  end)
end
