-- The full demo's list editor 12 (selection list and unit list), country editor 13 and the
-- language editors 14 and 95, against the still table. Editors are compared on the full
-- editor's body, the half editor 10 on its own body. Every test puts back what it changed.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")

local LISTS = 12
local COUNTRIES = 13
local LANGUAGES = 14
local ALL_LANGUAGES = 95
local SETPOINT = 10
local SUBMENU = 4
local LIST_VALUE = 1200
local UNIT_SET = 1201
local COUNTRY = 1202
local LANGUAGE = 1203
local FULL_BODY = {98, 0, 382, 272}
local HALF_BODY = {273, 0, 207, 272}

local control = pictures.pumpControl
local saved = {}
local baseline = nil

local function body()
  return Screen.data(table.unpack(FULL_BODY))
end

local function settle()
  Simbra.settle(10)
end

local open, press = pictures.open, pictures.press

local function waitForValue(id, value)
  Simbra.waitFor(function() return SIM.getParameter(id) == value end, 10,
    "parameter " .. id .. " never became " .. tostring(value))
end

-- The writes of the storage parameters the pump received since the last mark, in order.
local function storageWrites()
  local requests = json_decode(control("requests"):sub(4))
  local writes = {}
  for _, request in ipairs(requests) do
    if request.requestType == 1 and (request.id == UNIT_SET or request.id == COUNTRY or request.id == LANGUAGE) then
      writes[#writes + 1] = {request.id, request.value}
    end
  end
  return writes
end

TestLists = {}

function TestLists:setUp()
  control("wait-connected")
  for _, id in ipairs({LIST_VALUE, UNIT_SET, COUNTRY, LANGUAGE}) do
    saved[id] = SIM.getParameter(id)
  end
  HMI.goHome()
  settle()
  if baseline == nil then baseline = Failures.active() end
end

function TestLists:tearDown()
  SIM.setParameter(LIST_VALUE, saved[LIST_VALUE])
  HMI.goHome()
  settle()
  lu.assertEquals(Failures.active(), baseline)
end

function TestLists:testASelectionListTicksWritesAndNavigates()
  SIM.setParameter(LIST_VALUE, 0)
  open(LISTS)
  pictures.assertReference(body(), "list_screen12")

  -- The disabled entry: Enter changes nothing.
  press("right", 3)
  local before = body()
  press("enter")
  lu.assertEquals(HMI.screenId(), LISTS)
  pictures.assertSame(before, body(), "list_disabled_enter")

  -- Value 2, then the unit list confirms the editor.
  press("left")
  press("enter")
  press("enter")
  lu.assertNotEquals(HMI.screenId(), LISTS)
  waitForValue(LIST_VALUE, 2)

  -- A value no entry has: the fallback entry is ticked.
  SIM.setParameter(LIST_VALUE, 77)
  open(LISTS)
  pictures.assertReference(body(), "list_fallback")

  -- The entry with its own action leads to its screen.
  press("right")
  press("enter")
  press("enter")
  lu.assertEquals(HMI.screenId(), SUBMENU)
  waitForValue(LIST_VALUE, 1)
end

function TestLists:testTheUnitListSwitchesTheUnitsAtOnce()
  open(LISTS)
  press("enter")
  press("right", 3)
  press("enter")
  lu.assertNotEquals(HMI.screenId(), LISTS)
  waitForValue(UNIT_SET, 3)
  open(SETPOINT)
  pictures.assertReference(Screen.data(table.unpack(HALF_BODY)), "unit_list_us_screen10")

  open(LISTS)
  press("enter")
  press("left", 3)
  press("enter")
  waitForValue(UNIT_SET, 0)
end

function TestLists:testACountryBringsItsLanguagesAndUnitSet()
  open(LANGUAGES)
  pictures.assertReference(body(), "language_for_country_de")
  open(COUNTRIES)
  pictures.assertReference(body(), "country_list_de")

  -- Switzerland lies five entries above Germany.
  press("left", 5)
  control("mark")
  press("enter")
  lu.assertNotEquals(HMI.screenId(), COUNTRIES)
  waitForValue(LANGUAGE, 7)
  waitForValue(COUNTRY, 12)
  lu.assertEquals(storageWrites(), {{COUNTRY, 12}, {UNIT_SET, 0}, {LANGUAGE, 7}})

  open(LANGUAGES)
  pictures.assertReference(body(), "language_for_country_ch")
  control("mark")
  press("right", 2)
  press("enter")
  lu.assertEquals(HMI.screenId(), ALL_LANGUAGES)
  lu.assertEquals(storageWrites(), {})

  -- French, two entries below the ticked German.
  press("right", 2)
  press("enter")
  waitForValue(LANGUAGE, 15)

  -- Germany again: its language and unit set with it.
  open(COUNTRIES)
  press("right", 5)
  press("enter")
  waitForValue(COUNTRY, 17)
  waitForValue(LANGUAGE, 7)
  waitForValue(UNIT_SET, 0)
end
