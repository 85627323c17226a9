-- The full demo walked through every built screen type, against the still table with the
-- initial configuration done. Notification screens are raised through their parameter,
-- never with HMI.goToScreen: the notification guard would hold the walk.

local lu = luaunit

-- Built screen types and element type strings; each issue that builds one adds it here
-- and in system_minimal.lua. The maximum-power screen is left out: its wheel step with
-- every pump answer moves whatever holds the focus. An editor with an element string not listed is refused with
-- 2719 (HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT).
local BUILT_SCREEN_TYPES = {"screen_submenu", "screen_welcome", "editor_full", "editor_half", "screen_home",
  "screen_status", "screen_error", "screen_warning", "screen_error_details", "screen_warning_details",
  "screen_homelock", "screen_doublepumplock", "screen_test", "screen_version", "screen_help", "screen_default_help",
  "screen_help_dynamic", "screen_debug", "screen_test_pictures", "screen_show_picture"}
local BUILT_ELEMENT_STRINGS = {"text", "spacer", "numeric", "numeric_slider", "numeric_brightness",
  "numeric_home_bargraph", "numeric_home_digit", "numeric_home_image", "image", "decision", "bacnet", "progress",
  "list", "language_for_country", "language_all", "country_list", "unit_list", "numeric_analog_pump_limit_off",
  "numeric_analog_pump_limit_on", "numeric_analog_input_x1", "numeric_analog_input_x2", "numeric_analog_input_y", "analoglist"}
local EDITOR_TYPES = {"editor_full", "editor_half", "screen_home", "screen_status", "screen_homelock",
  "screen_doublepumplock", "notification"}
local UNKNOWN_ELEMENT = 2719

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

TestFull = {}

function TestFull:setUp()
  HMI.goHome()
  Simbra.settle(10)
end

function TestFull:testWalk()
  local walked = 0
  local refused = 0
  for _, screen in ipairs(UIDL.allScreens()) do
    -- A variant for a control function is not the one shown without it.
    if contains(BUILT_SCREEN_TYPES, screen.type) and screen.control_ids == nil then
      HMI.goToScreen(screen.screen_id)
      Simbra.settle(10)
      if itemsBuilt(screen) then
        lu.assertEquals(HMI.screenId(), screen.screen_id)
      else
        lu.assertNotEquals(HMI.screenId(), screen.screen_id)
        Simbra.waitFor(function() return contains(Failures.active(), UNKNOWN_ELEMENT) end, 10,
          "no 2719 for screen " .. screen.screen_id)
        refused = refused + 1
      end
      walked = walked + 1
      HMI.goHome()
      Simbra.settle(10)
    end
  end
  lu.assertTrue(walked > 0, "no screen of a built type")
  print(string.format("WALKED %d REFUSED %d", walked, refused))
end

-- The notification comes with its trigger parameter and leaves by its own key only.
function TestFull:testNotification()
  SIM.setParameter(1500, 1)
  Simbra.waitFor(function() return HMI.screenId() == 21 end, 10, "the notification did not come")
  Simbra.settle()
  HMI.enter()
  HMI.longback()
  lu.assertEquals(HMI.screenId(), 21)
  HMI.back()
  Simbra.waitFor(function() return HMI.screenId() == 1 end, 10, "the notification stayed")
end
