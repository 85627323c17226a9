-- The sub-menus of the minimal demo: settings (screen 2) and its second level (screen 3),
-- opened from the home tile of the column. Pictures are of the whole display.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local SETTINGS = 2
local MORE = 3
local INFORMATION = 12

local control = pictures.pumpControl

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

-- Settings with the screen focused. Enter on the column's tile does not move the focus to
-- the screen yet (the column's part), so the menu is opened directly.
local function openSettings()
  HMI.goToScreen(SETTINGS)
  settled(SETTINGS)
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

function TestSubMenu:testAnEditorOverTheMenuReturnsToTheSameEntry()
  openSettings()
  HMI.right(2)
  settled(SETTINGS)
  HMI.enter()
  settled(INFORMATION)
  HMI.back()
  settled(SETTINGS)
  lu.assertEquals(HMI.focusId(), SETTINGS)
  -- The selection is back on "Information": one more step reaches "Notes", whose editor opens.
  HMI.right(1)
  HMI.enter()
  settled(13)
end

function TestSubMenu:testAnEntryWaitingForItsValueHoldsTheListBack()
  control("hold 101")
  local ok, message = pcall(function()
    HMI.right(1)
    Simbra.waitFor(function() return HMI.screenId() == SETTINGS end, 10, "settings not shown")
    lu.assertTrue(HMI.isCurrentScreenPending())
    lu.assertEquals(HMI.getVisibleSubMenus(), {1})
  end)
  control("release 101")
  if not ok then error(message, 0) end
  settled(SETTINGS)
  lu.assertEquals(HMI.getVisibleSubMenus(), {1, 2, 3, 5, 6, 7, 8})
  assertSame(pictures.reference("submenu_unfocused"), "submenu_released")
end
