-- The editor screens of the minimal demo: the full editor 12 (texts of live values, a
-- spacer, an info pane) and the half editor 13 (a two-line title). The harness checks the
-- log afterwards.

local lu = luaunit

local REFERENCE_DIR = os.getenv("SIMBRA_REFERENCE_DIR")
local UPDATE_REFERENCE = os.getenv("SIMBRA_UPDATE_REFERENCE") == "1"
local PUMP_SPEED = 101
-- Overlay bodies only: left of the rounded corner an overlay shows what was shown before.
local FULL_BODY = {98, 0, 382, 272}
local HALF_BODY = {273, 0, 207, 272}

local function body(region)
  return Screen.data(table.unpack(region))
end

local function reference(name)
  local path = REFERENCE_DIR .. "/" .. name .. ".png"
  local picture = Image.load(path)
  lu.assertNotNil(picture, "no reference picture " .. path)
  return picture
end

-- The region against its reference picture, which an update run writes first.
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

local function show(screenId)
  HMI.goToScreen(screenId)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), screenId)
end

TestEditorScreens = {}

function TestEditorScreens:setUp()
  HMI.goHome()
  Simbra.settle(10)
end

function TestEditorScreens:testFullEditorShowsLiveValuesAndLeavesWithBack()
  show(12)
  lu.assertEquals(HMI.focusId(), 12)
  assertReference(FULL_BODY, "editor12")
  -- Nothing on it is selectable: Enter and the wheel change nothing.
  HMI.enter()
  HMI.right(2)
  HMI.left(1)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), 12)
  assertReference(FULL_BODY, "editor12")
  HMI.back()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 12)
  lu.assertEquals(HMI.focusId(), 0)

  -- The texts are read when the screen opens.
  SIM.setParameter(PUMP_SPEED, 60)
  show(12)
  lu.assertNotNil(Image.diff(reference("editor12"), 0, 0, body(FULL_BODY)), "the new value is not shown")
  SIM.setParameter(PUMP_SPEED, 50)
end

function TestEditorScreens:testHalfEditorWrapsItsTitleAndLeavesWithLongBack()
  show(13)
  assertReference(HALF_BODY, "editor13")
  HMI.longback()
  Simbra.settle(10)
  lu.assertNotEquals(HMI.screenId(), 13)
end
