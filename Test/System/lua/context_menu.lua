-- The context menu over the minimal demo's full editor 12: the default help entry in the
-- bottom-right corner over the disabled editor, Back gives the editor its look and focus
-- back, Enter on the help entry opens the default help screen 90 and Back returns.

local lu = luaunit

local pictures = dofile(Util.testFile():gsub("[^/]*$", "") .. "pictures.lua")
-- The list is at most 240 wide and stands in the bottom-right corner; the rest of the
-- region is the disabled editor.
local LIST = {240, 132, 240, 140}
local FULL_BODY = {98, 0, 382, 272}

local function body(region)
  return Screen.data(table.unpack(region))
end

local function assertReference(region, name)
  pictures.assertReference(body(region), name)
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
  lu.assertNil(Image.diff(pictures.reference("editor12"), 0, 0, body(FULL_BODY)), "the editor is not back in its colours")
end

function TestContextMenu:testHelpEntryLeavesTheEditor()
  showEditor()
  HMI.context()
  Simbra.settle(10)
  HMI.enter()
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), 90)
  HMI.back()
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), 12)
end
