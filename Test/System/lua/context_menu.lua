-- The context menu over the minimal demo's full editor 12: the default help entry in the
-- bottom-right corner over the disabled editor, Back gives the editor its look and focus
-- back, Enter on the help entry leaves the editor (the harness checks the log).

local lu = luaunit

local REFERENCE_DIR = os.getenv("SIMBRA_REFERENCE_DIR")
local UPDATE_REFERENCE = os.getenv("SIMBRA_UPDATE_REFERENCE") == "1"
-- The list is at most 240 wide and stands in the bottom-right corner; the rest of the
-- region is the disabled editor.
local LIST = {240, 132, 240, 140}
local FULL_BODY = {98, 0, 382, 272}

local function body(region)
  return Screen.data(table.unpack(region))
end

local function reference(name)
  local path = REFERENCE_DIR .. "/" .. name .. ".png"
  local picture = Image.load(path)
  lu.assertNotNil(picture, "no reference picture " .. path)
  return picture
end

local function assertReference(region, name)
  if UPDATE_REFERENCE then
    Image.store(body(region), REFERENCE_DIR .. "/" .. name .. ".png")
  end
  local difference = Image.diff(reference(name), 0, 0, body(region))
  if difference ~= nil then
    local path = Simbra.reportPath(name .. "_difference.png")
    Image.store(difference, path)
    lu.fail("pictures differ, see " .. path)
  end
end

local function showEditor()
  HMI.goToScreen(12)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), 12)
  lu.assertEquals(HMI.focusId(), 12)
end

TestContextMenu = {}

function TestContextMenu:setUp()
  HMI.goHome()
  Simbra.settle(10)
end

function TestContextMenu:testOpensOverTheEditorAndBackClosesIt()
  showEditor()
  HMI.context()
  Simbra.settle(10)
  lu.assertFalse(HMI.isContextMenuPending())
  assertReference(LIST, "context_menu")
  HMI.back()
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), 12)
  lu.assertEquals(HMI.focusId(), 12)
  lu.assertNil(Image.diff(reference("editor12"), 0, 0, body(FULL_BODY)), "the editor is not back in its colours")
end

function TestContextMenu:testHelpEntryLeavesTheEditor()
  showEditor()
  HMI.context()
  Simbra.settle(10)
  HMI.enter()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 12)
end
