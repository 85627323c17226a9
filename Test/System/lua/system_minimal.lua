-- The minimal demo driven through every table, against the pump simulation's still table.
-- The harness passes paths in the environment and checks the JUnit report and the pictures.

local lu = luaunit

-- UIDL screen types whose screens are built; each issue that builds a type adds it here,
-- and the walk then expects that type's screens.
local BUILT_SCREEN_TYPES = {"screen_submenu", "screen_welcome", "editor_full", "editor_half", "screen_home",
  "screen_status", "screen_error", "screen_warning", "screen_error_details", "screen_warning_details",
  "screen_homelock", "screen_doublepumplock", "screen_test", "screen_version", "screen_help", "screen_default_help",
  "screen_help_dynamic", "screen_debug", "screen_maxpower", "screen_test_pictures", "screen_show_picture"}
-- Element type strings whose elements are built, likewise: an editor with another one is
-- refused with 2719 (HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT).
local BUILT_ELEMENT_STRINGS = {"text", "spacer", "numeric", "numeric_slider", "numeric_brightness",
  "numeric_home_bargraph", "numeric_home_digit", "numeric_home_image", "image", "decision", "bacnet", "progress",
  "list", "language_for_country", "language_all", "country_list", "unit_list", "numeric_analog_pump_limit_off",
  "numeric_analog_pump_limit_on", "numeric_analog_input_x1", "numeric_analog_input_x2", "numeric_analog_input_y", "analoglist"}
local EDITOR_TYPES = {"editor_full", "editor_half", "screen_home", "screen_status", "screen_homelock",
  "screen_doublepumplock", "notification"}
local UNKNOWN_ELEMENT = 2719

local REFERENCE = os.getenv("SIMBRA_REFERENCE_COLUMN")
local UPDATE_REFERENCE = os.getenv("SIMBRA_UPDATE_REFERENCE") == "1"
local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
local BASE_DIR = os.getenv("SIMBRA_CASE_BASE")
local BIN_DIR = os.getenv("SIMBRA_BIN_DIR")
local TEST_FILE = os.getenv("SIMBRA_TEST_FILE")
local REPORT_DIR = os.getenv("SIMBRA_CASE_REPORTS")

local PUMP_SPEED = 101
local SETPOINT = 1000
local COLUMN = {0, 0, 69, 272}

local function isBuilt(screenType)
  for _, built in ipairs(BUILT_SCREEN_TYPES) do
    if built == screenType then return true end
  end
  return false
end

-- One control command to the pump simulation; raises unless it answered OK.
local control = pictures.pumpControl

local function column()
  return Screen.data(table.unpack(COLUMN))
end

-- Stores the difference picture beside the reports, then fails with its path.
local function assertSame(base, x, y, test, name)
  local difference = Image.diff(base, x, y, test)
  if difference ~= nil then
    local path = Simbra.reportPath(name .. ".png")
    Image.store(difference, path)
    lu.fail("pictures differ, see " .. path)
  end
end

local function homeTileSelected()
  HMI.goHome()
  HMI.left(5)
  Simbra.settle(10)
end

local function contains(list, value)
  for _, v in ipairs(list) do
    if v == value then return true end
  end
  return false
end

-- Every element of an editor is of a built element type; other screens have no elements.
local function itemsBuilt(screen)
  if not contains(EDITOR_TYPES, screen.type) then return true end
  for _, item in ipairs(screen.items or {}) do
    if not contains(BUILT_ELEMENT_STRINGS, item.type) then return false end
  end
  return true
end

local function idsOf(objects, key)
  local ids = {}
  for _, object in ipairs(objects) do ids[#ids + 1] = object[key] end
  return ids
end

TestSystem = {}

function TestSystem:setUp()
  homeTileSelected()
end

function TestSystem:testBoot()
  lu.assertEquals(HMI.screenId(), UIDL.screen(0).items[1].target)
  lu.assertEquals(HMI.focusId(), 0)
  lu.assertEquals(HMI.mmItemIndex(), 1)
  lu.assertTrue(HMI.mmItemIsBindable(1))
  lu.assertTrue(HMI.mmItemIsBindable(2))
  lu.assertFalse(HMI.mmItemIsBindable(99))
  lu.assertEquals(HMI.getVisibleSubMenus(), {})
end

function TestSystem:testWalk()
  local items = UIDL.screen(0).items
  local function expectItem(index)
    Simbra.settle(10)
    lu.assertEquals(HMI.mmItemIndex(), index)
    local item = items[index]
    local target = UIDL.screen(item.target)
    if target ~= nil and isBuilt(target.type) then
      lu.assertEquals(HMI.screenId(), item.target)
    else
      lu.assertNil(HMI.screenId())
    end
    Simbra.screenshot(string.format("screen_walk_item%d", index))
  end
  expectItem(1)
  HMI.right(1)
  expectItem(2)
  HMI.right()
  expectItem(2)
  HMI.right(-1)
  expectItem(1)
  HMI.left(0)
  expectItem(1)
  for _, screen in ipairs(UIDL.allScreens()) do
    if isBuilt(screen.type) then
      HMI.goToScreen(screen.screen_id)
      Simbra.settle(10)
      if itemsBuilt(screen) then
        lu.assertEquals(HMI.screenId(), screen.screen_id)
      else
        lu.assertNotEquals(HMI.screenId(), screen.screen_id)
        Simbra.waitFor(function() return contains(Failures.active(), UNKNOWN_ELEMENT) end, 10,
          "no 2719 for screen " .. screen.screen_id)
      end
      homeTileSelected()
    end
  end
end

function TestSystem:testParameters()
  lu.assertEquals(SIM.getParameter(PUMP_SPEED), 50)
  lu.assertTrue(math.type(SIM.getParameter(PUMP_SPEED)) == "integer")
  SIM.setParameter(PUMP_SPEED, 60)
  lu.assertEquals(SIM.getParameter(PUMP_SPEED), 60)
  SIM.setParameter(PUMP_SPEED, 50)
  local setpoint = SIM.getParameter(SETPOINT)
  SIM.setParameter(SETPOINT, 2.5)
  lu.assertAlmostEquals(SIM.getParameter(SETPOINT), 2.5, 1e-6)
  SIM.setParameter(SETPOINT, setpoint)
  local ok, message = pcall(SIM.setParameter, PUMP_SPEED, 70000)
  lu.assertFalse(ok)
  lu.assertStrContains(message, "70000")
  ok, message = pcall(SIM.getParameter, 4242)
  lu.assertFalse(ok)
  lu.assertStrContains(message, "4242")
  lu.assertEquals(SIM.getParameter(PUMP_SPEED), 50)
end

function TestSystem:testImages()
  local a = Screen.data(0, 0, 480, 272)
  local stored = Simbra.reportPath("screen_stored.png")
  Image.store(a, stored)
  assertSame(a, 0, 0, Image.load(stored), "screen_stored_difference")

  local saved = Simbra.screenshot("screen_saved")
  assertSame(Image.load(saved), 0, 0, column(), "column_saved_difference")
  local missing = Simbra.reportPath("no/such/folder/screen.png")
  local ok, message = pcall(Screen.saveTo, missing)
  lu.assertFalse(ok)
  lu.assertStrContains(message, missing)

  lu.assertNil(Image.diff(a, 0, 250, Screen.data(0, 250, 20, 30)))
  Image.store(Screen.data(470, 0, 20, 10), Simbra.reportPath("corner_top_right.png"))

  if UPDATE_REFERENCE then
    Image.store(column(), REFERENCE)
  end
  local reference = Image.load(REFERENCE)
  lu.assertNotNil(reference, "no reference picture " .. REFERENCE)
  assertSame(reference, 0, 0, column(), "column_reference_difference")
  HMI.right(1)
  Simbra.settle(10)
  local moved = Image.diff(reference, 0, 0, column())
  lu.assertNotNil(moved, "the column did not change when the second item was selected")
  Image.store(moved, Simbra.reportPath("column_second_item_difference.png"))
  HMI.left(1)
  Simbra.settle(10)
  assertSame(reference, 0, 0, column(), "column_back_difference")

  for _, call in ipairs({
    function() return Screen.data(-1, 0, 10, 10) end,
    function() return Screen.data(0, 0, 0, 10) end,
    function() return Image.diff(a, -1, 0, a) end,
    function() return Image.diff(io.stdout, 0, 0, a) end,
  }) do
    lu.assertFalse(pcall(call))
  end
  lu.assertEquals(Image.toString(a), "[image]")
  lu.assertNil(Image.load(Simbra.reportPath("absent.png")))
end

function TestSystem:testFailures()
  local map = Failures.map()
  local numeric = 0
  for key in pairs(map) do
    if math.type(key) == "integer" then numeric = numeric + 1 end
  end
  lu.assertEquals(numeric, 76)
  lu.assertEquals(map[2000], "HMI_FAILURE_NONE")
  lu.assertEquals(map["HMI_FONT_FILE_LOADING_ERROR"], 2748)
  lu.assertEquals(map[43681], "HMI_MODEL_INVALID_INFO_BOX_MODEL")

  local baseline = Failures.active()
  Failures.setError(2704)
  Failures.setWarning(2711)
  control("fail 404 error")
  -- Errors first, each list newest first: the pump's 404 before the baseline's errors; own
  -- failures carry time stamp 0, so 2704 after them; the warning 2711 last.
  local expected = {404}
  for _, id in ipairs(baseline) do expected[#expected + 1] = id end
  expected[#expected + 1] = 2704
  expected[#expected + 1] = 2711
  Simbra.waitFor(function() return contains(Failures.active(), 404) end, 10, "pump failure 404 never arrived")
  lu.assertEquals(Failures.active(), expected)
  Failures.clear(2704)
  Failures.clear(2711)
  control("clear 404")
  Simbra.waitFor(function() return not contains(Failures.active(), 404) end, 10, "pump failure 404 never left")
  lu.assertEquals(Failures.active(), baseline)
end

function TestSystem:testUidlAndUtil()
  lu.assertEquals(UIDL.screen(2).screen_id, 2)
  lu.assertNil(UIDL.screen(4242))
  local screens = idsOf(UIDL.allScreens(), "screen_id")
  for _, id in ipairs({0, 1, 2}) do lu.assertTrue(contains(screens, id), "screen " .. id) end
  lu.assertTrue(contains(idsOf(UIDL.allParameters(), "id"), PUMP_SPEED))
  HMI.dumpParameterService()
  lu.assertEquals(Util.reportDir(), REPORT_DIR)
  lu.assertEquals(Util.testDir(), "luatests")
  lu.assertEquals(Util.testFile(), TEST_FILE)
  lu.assertEquals(Util.baseDir(), BASE_DIR)
  lu.assertEquals(Util.getcwd(), BIN_DIR)
  local made = Simbra.reportPath("made_by_util")
  lu.assertTrue(Util.mkdir(made))
  lu.assertFalse(Util.mkdir(made))
end
