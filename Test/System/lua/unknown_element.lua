-- An editor with an element type string the program does not know (screen 80 of the
-- fixture on the minimal demo) is refused whole, and the failure is listed.

local lu = luaunit

local UNKNOWN_ELEMENT = 2719 -- HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT
local REFUSED = 80

local function contains(list, value)
  for _, v in ipairs(list) do
    if v == value then return true end
  end
  return false
end

TestUnknownElement = {}

function TestUnknownElement:testTheEditorIsRefusedAndTheFailureListed()
  HMI.goHome()
  Simbra.settle(10)
  local before = HMI.screenId()
  lu.assertFalse(contains(Failures.active(), UNKNOWN_ELEMENT))
  HMI.goToScreen(REFUSED)
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), REFUSED)
  lu.assertEquals(HMI.screenId(), before)
  Simbra.waitFor(function() return contains(Failures.active(), UNKNOWN_ELEMENT) end, 10,
    "2719 is not among the active failures")
  -- Screen 12 of the same package uses only known types and still shows.
  HMI.goToScreen(12)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), 12)
end
