-- The full demo's error, warning and details pages with pump failures filed through the
-- control port, each about 3.5 days before the pump's clock so that the since texts read
-- in whole days and stay still. The whole display is compared with reviewed pictures.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")

local ERROR_SCREEN = 40
local WARNING_SCREEN = 41
local ERROR_DETAILS = 42
local SETPOINT_EDITOR = 10
local DAYS_BACK = 300000

local filed = {}
local clock = 0

local function contains(list, value)
  for _, v in ipairs(list) do
    if v == value then return true end
  end
  return false
end

local function display()
  return Screen.data(0, 0, 480, 272)
end

local function file(id, kind, secondsBefore)
  pictures.pumpControl(string.format("fail %d %s timestamp=%d", id, kind, clock - DAYS_BACK - secondsBefore))
  filed[#filed + 1] = id
  Simbra.waitFor(function() return contains(Failures.active(), id) end, 10, "failure " .. id .. " never arrived")
end

local function step(action)
  action()
  Simbra.settle(10)
end

TestFailureScreens = {}

function TestFailureScreens:setUp()
  clock = tonumber(pictures.pumpControl("get 952"):match("(%d+)"))
  lu.assertNotNil(clock, "the pump clock 952 has no value")
end

function TestFailureScreens:tearDown()
  for _, id in ipairs(filed) do
    pictures.pumpControl("clear " .. id)
  end
  for _, id in ipairs(filed) do
    Simbra.waitFor(function() return not contains(Failures.active(), id) end, 10, "failure " .. id .. " never left")
  end
  filed = {}
end

function TestFailureScreens:testPagesDetailsAndWarnings()
  -- The error list 406, 405, 404: the navigation shows the first page, the column keeps the focus.
  file(404, "error", 300)
  file(405, "error", 200)
  file(406, "error", 100)
  Simbra.waitFor(function() return HMI.screenId() == ERROR_SCREEN end, 10, "the error page was not shown")
  Simbra.settle(10)
  lu.assertEquals(HMI.focusId(), 0)
  pictures.assertReference(display(), "failure_error_unfocused")

  -- Still unfocused, a newer failure is the first page.
  local before = display()
  file(402, "error", 40)
  Simbra.settle(10)
  lu.assertNotNil(Image.diff(before, 0, 0, display()), "the page did not change for the newer failure")

  step(HMI.enter)
  lu.assertEquals(HMI.focusId(), ERROR_SCREEN)
  for _ = 1, 3 do step(function() HMI.right(1) end) end
  local last = display()
  pictures.assertReference(last, "failure_error_last")
  -- No wrap: a step past the last page leaves it as it was.
  step(function() HMI.right(1) end)
  pictures.assertSame(last, display(), "failure_error_past_last")

  -- The last page is 404, whose context menu leads to its details: its entry stands above
  -- the default help entry, which the menu selects first.
  step(HMI.context)
  step(function() HMI.left(1) end)
  step(HMI.enter)
  lu.assertEquals(HMI.screenId(), ERROR_DETAILS)
  pictures.assertReference(display(), "failure_details")
  step(HMI.back)

  file(559, "warning", 0)
  step(function() HMI.goToScreen(WARNING_SCREEN) end)
  lu.assertEquals(HMI.screenId(), WARNING_SCREEN)
  pictures.assertReference(display(), "failure_warning")
end

-- A half overlay over the error page: the square above the body's rounded corner (x 253
-- to 272, y 0 to 19) shows the greyed page like the strip beside it, outside the arc.
function TestFailureScreens:testHalfOverlayOverTheErrorPage()
  file(404, "error", 300)
  Simbra.waitFor(function() return HMI.screenId() == ERROR_SCREEN end, 10, "the error page was not shown")
  Simbra.settle(10)
  pictures.open(SETPOINT_EDITOR)
  for y = 0, 3 do
    local strip = Screen.data(252, y, 1, 1)
    for x = 253, 258 - y do
      lu.assertNil(Image.diff(strip, 0, 0, Screen.data(x, y, 1, 1)), string.format("pixel (%d, %d)", x, y))
    end
  end
  pictures.assertReference(display(), "overlay_half_error")
  step(HMI.back)
end
