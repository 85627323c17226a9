-- Simbra.settle() on the full demo with the still table and the initial configuration done:
-- right after it the display shows the whole screen, the same as a few seconds later.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")

local HOME = 1
local LATER_S = 3

local function display()
  return Screen.data(0, 0, 480, 272)
end

-- The display right after settling against the display LATER_S seconds on.
local function assertCompleteOnSettle(name)
  Simbra.settle(10)
  local settled = display()
  Simbra.screenshot(name)
  os.execute("sleep " .. LATER_S)
  Simbra.settle(10)
  pictures.assertSame(display(), settled, name)
end

TestSettle = {}

-- The first case of the file: the program has just started. The boot shows the welcome
-- screen until the pump answers for its initial configuration; settling waits for that
-- answer, the home screen and its bottom text's flow value.
function TestSettle:test1HomeRightAfterTheStart()
  assertCompleteOnSettle("settled_home")
  lu.assertEquals(HMI.screenId(), HOME)
end

-- Screens whose texts read their values when they open: the live texts editor, the
-- version and debug pages and the help with live values.
function TestSettle:test2ScreensWithLiveTexts()
  for _, id in ipairs({17, 50, 51, 92}) do
    HMI.goHome()
    HMI.goToScreen(id)
    assertCompleteOnSettle("settled_" .. id)
    lu.assertEquals(HMI.screenId(), id)
  end
end
