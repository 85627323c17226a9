-- The full demo's information screens (version, debug, maximum power, display test,
-- pictures, full-screen image, help), each opened with HMI.goToScreen over the home
-- screen. The harness sets the version parameters and checks the display-test pattern
-- that this file stores.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
-- A full overlay's body; the strip left of it shows whatever was shown before.
local FULL_BODY = {98, 0, 382, 272}
local COLUMN = {0, 0, 69, 272}
local WHOLE = {0, 0, 480, 272}

local function region(r)
  return Screen.data(table.unpack(r))
end

local function open(screenId)
  HMI.goToScreen(screenId)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), screenId)
end

-- The version page shows its values when the last answer is in, after the screen settled:
-- waits up to 10 s for the reference (a run that writes the references waits 2 s).
local function assertReferenceSoon(name)
  if os.getenv("SIMBRA_UPDATE_REFERENCE") == "1" then
    os.execute("sleep 2")
  else
    local reference = pictures.reference(name)
    pcall(Simbra.waitFor, function() return Image.diff(reference, 0, 0, region(FULL_BODY)) == nil end, 10)
  end
  pictures.assertReference(region(FULL_BODY), name)
end

local function differs(a, b)
  return Image.diff(a, 0, 0, b) ~= nil
end

TestInfoScreens = {}

function TestInfoScreens:setUp()
  HMI.goHome()
  Simbra.settle(10)
end

function TestInfoScreens:testVersion()
  open(50)
  assertReferenceSoon("version")
  HMI.back()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 50)
end

function TestInfoScreens:testDebugAndDynamicHelp()
  open(51)
  HMI.enter()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 51)
  open(92)
  HMI.back()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 92)
end

-- The long help scrolls page by page; at its end the wheel changes nothing.
function TestInfoScreens:testLongHelpScrolls()
  open(91)
  local top = region(FULL_BODY)
  pictures.assertReference(top, "help_top")
  local before = top
  local pages = 0
  repeat
    HMI.right(1)
    Simbra.settle(10)
    local now = region(FULL_BODY)
    local moved = differs(before, now)
    before = now
    if moved then pages = pages + 1 end
  until not moved or pages > 50
  lu.assertTrue(pages >= 1 and pages <= 50, "pages scrolled: " .. pages)
  HMI.left(pages)
  Simbra.settle(10)
  pictures.assertSame(top, region(FULL_BODY), "help_back_to_top")
  HMI.back()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 91)
end

function TestInfoScreens:testMaxPower()
  open(52)
  pictures.assertReference(region(FULL_BODY), "max_power")
  HMI.back()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 52)
end

-- Pattern 1 goes to the reports for the harness; the wheel wraps both ways; the column
-- is back as it was after the screen.
function TestInfoScreens:testDisplayTest()
  local column = region(COLUMN)
  open(53)
  local first = region(WHOLE)
  Image.store(first, Simbra.reportPath("pattern1.png"))
  HMI.left(1)
  Simbra.settle(10)
  local seventh = region(WHOLE)
  lu.assertTrue(differs(first, seventh))
  Image.store(seventh, Simbra.reportPath("pattern7.png"))
  HMI.right(1)
  Simbra.settle(10)
  pictures.assertSame(first, region(WHOLE), "pattern_wrapped")
  HMI.back()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 53)
  pictures.assertSame(column, region(COLUMN), "column_after_display_test")
end

-- Three pictures: the wheel comes back to the first after three steps.
function TestInfoScreens:testPictures()
  open(54)
  local shown = {region(FULL_BODY)}
  for step = 1, 3 do
    HMI.right(1)
    Simbra.settle(10)
    shown[step + 1] = region(FULL_BODY)
  end
  lu.assertTrue(differs(shown[1], shown[2]))
  lu.assertTrue(differs(shown[2], shown[3]))
  lu.assertTrue(differs(shown[3], shown[1]))
  pictures.assertSame(shown[1], shown[4], "pictures_wrapped")
  HMI.back()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 54)
end

function TestInfoScreens:testFullScreenImage()
  open(55)
  HMI.enter()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 55)
end
