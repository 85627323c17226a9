-- The full demo's decision editor 15, BACnet editor 16, BACnet formats editor 23 and, with
-- the progress bar, the status screen 30, against the still table. Editors are
-- compared on the full editor's body, the status screen on the whole display.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")

local DECISION = 15
local BACNET = 16
local BACNET_FORMATS = 23
local STATUS = 30
local HOME = 1
local LIST_VALUE = 1200
local ADDRESS = 1300
local PROGRESS = 1301
local DECIMAL = 1302
local HEXADECIMAL = 1303
local STATUS_SHOWN = 1501
local FULL_BODY = {98, 0, 382, 272}
local UPDATE = os.getenv("SIMBRA_UPDATE_REFERENCE") == "1"

local saved = {}

local function body()
  return Screen.data(table.unpack(FULL_BODY))
end

local function display()
  return Screen.data(0, 0, 480, 272)
end

local function settle()
  Simbra.settle(10)
end

local open, press = pictures.open, pictures.press

local function enterUntilClosed(id)
  for _ = 1, 20 do
    if HMI.screenId() ~= id then return end
    press("enter")
  end
  lu.fail("screen " .. id .. " did not close")
end

-- The picture once a polled value has been painted: within `seconds`.
local function eventually(picture, name, seconds)
  if UPDATE then
    os.execute("sleep " .. seconds)
    settle()
  else
    Simbra.waitFor(function() return Image.diff(pictures.reference(name), 0, 0, picture()) == nil end, seconds,
      name .. " was not shown in time")
  end
  pictures.assertReference(picture(), name)
end

TestElements = {}

function TestElements:setUp()
  pictures.pumpControl("wait-connected")
  for _, id in ipairs({LIST_VALUE, ADDRESS, PROGRESS, DECIMAL, HEXADECIMAL, STATUS_SHOWN}) do
    saved[id] = SIM.getParameter(id)
  end
  HMI.goHome()
  settle()
end

function TestElements:tearDown()
  HMI.goHome()
  settle()
  for id, value in pairs(saved) do
    SIM.setParameter(id, value)
  end
end

function TestElements:testDecisionRunsTheSelectedButtonsAction()
  open(DECISION)
  pictures.assertReference(body(), "decision_screen15")
  press("enter")
  lu.assertEquals(HMI.screenId(), 2)
  Simbra.waitFor(function() return SIM.getParameter(LIST_VALUE) == 3 end, 5, "1200 was not set to 3")

  open(DECISION)
  press("right")
  local afterFirst = body()
  press("right")
  pictures.assertSame(afterFirst, body(), "decision_last_button")
  press("enter")
  lu.assertEquals(HMI.screenId(), 3)

  open(DECISION)
  press("right")
  press("left", 2)
  press("enter")
  lu.assertEquals(HMI.screenId(), HOME)
end

function TestElements:testBacnetDigitsBlankRestoreAndClamp()
  SIM.setParameter(DECIMAL, 1203)
  SIM.setParameter(HEXADECIMAL, 0xBEEF)
  open(BACNET_FORMATS)
  press("enter", 5)
  press("left")
  pictures.assertReference(body(), "bacnet_decimal_blank")
  press("right")
  press("left")
  press("enter")
  press("right")
  press("back")
  pictures.assertReference(body(), "bacnet_after_back")
  enterUntilClosed(BACNET_FORMATS)
  Simbra.waitFor(function() return SIM.getParameter(DECIMAL) == 12 end, 5, "1302 was not set to 12")
  lu.assertEquals(SIM.getParameter(HEXADECIMAL), 48879)

  SIM.setParameter(DECIMAL, 1203)
  open(BACNET_FORMATS)
  press("right", 9)
  enterUntilClosed(BACNET_FORMATS)
  Simbra.waitFor(function() return SIM.getParameter(DECIMAL) == 4194302 end, 5, "1302 was not clamped")
end

-- The progress bar follows its parameter on the status screen below, whose coloured body
-- shows its white fill.
function TestElements:testTheAddressIsEditedByteByByte()
  open(BACNET)
  pictures.assertReference(body(), "screen16")
  press("right")
  press("enter", 2)
  press("right")
  enterUntilClosed(BACNET)
  Simbra.waitFor(function() return SIM.getParameter(ADDRESS) == 723725 end, 5, "1300 was not set to 0x0B0B0D")
end

function TestElements:testStatusScreenShowsTheProgress()
  SIM.setParameter(PROGRESS, 50)
  SIM.setParameter(STATUS_SHOWN, 1)
  Simbra.waitFor(function() return HMI.mmItemIsBindable(4) end, 5, "the status entry did not become bindable")
  HMI.right(3)
  settle()
  lu.assertEquals(HMI.mmItemIndex(), 4)
  lu.assertEquals(HMI.screenId(), STATUS)
  pictures.assertReference(display(), "status")
  SIM.setParameter(PROGRESS, 75)
  eventually(display, "status_progress75", 3)
  press("enter")
  lu.assertEquals(HMI.focusId(), STATUS)
  press("right")
  lu.assertEquals(HMI.screenId(), STATUS)
  press("enter")
  lu.assertEquals(HMI.focusId(), 0)
end
