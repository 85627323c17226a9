-- What the system-test scripts share: reference pictures and the pump's control port.
-- Loaded with dofile from the folder of the running test file (see Util.testFile()).

local lu = luaunit

local pictures = {}

-- The reference picture <SIMBRA_REFERENCE_DIR>/<name>.png; fails the test when it is missing.
function pictures.reference(name)
  local path = os.getenv("SIMBRA_REFERENCE_DIR") .. "/" .. name .. ".png"
  local picture = Image.load(path)
  lu.assertNotNil(picture, "no reference picture " .. path)
  return picture
end

-- Fails the test when the picture differs from the expected one; the difference goes to
-- <reports>/<name>_difference.png.
function pictures.assertSame(expected, picture, name)
  local difference = Image.diff(expected, 0, 0, picture)
  if difference ~= nil then
    local path = Simbra.reportPath(name .. "_difference.png")
    Image.store(difference, path)
    lu.fail("pictures differ, see " .. path)
  end
end

-- The picture against its reference, which a run with SIMBRA_UPDATE_REFERENCE=1 writes first.
function pictures.assertReference(picture, name)
  if os.getenv("SIMBRA_UPDATE_REFERENCE") == "1" then
    Image.store(picture, os.getenv("SIMBRA_REFERENCE_DIR") .. "/" .. name .. ".png")
  end
  pictures.assertSame(pictures.reference(name), picture, name)
end

-- Opens a screen by its id, settled; fails the test unless it is shown.
function pictures.open(id)
  HMI.goToScreen(id)
  Simbra.settle(10)
  lu.assertEquals(HMI.screenId(), id)
end

-- Key presses, each settled, so that every picture shows the state after them.
function pictures.press(key, times)
  for _ = 1, times or 1 do
    if key == "right" or key == "left" then HMI[key](1) else HMI[key]() end
    Simbra.settle(10)
  end
end

-- One command to the pump simulation's control port; raises unless it answered OK.
function pictures.pumpControl(command)
  local pipe = io.popen(os.getenv("PUMP_CTL") .. " " .. command)
  local reply = pipe:read("a")
  local ok = pipe:close()
  if not ok then error("pump control '" .. command .. "' failed: " .. reply, 2) end
  return reply
end

-- Runs the steps with the pump told `on` first (a held, spoilt or invalid answer), and
-- always tells it `off` afterwards, also when a step fails.
function pictures.whilePump(on, off, steps)
  pictures.pumpControl(on)
  local ok, message = pcall(steps)
  pictures.pumpControl(off)
  if not ok then error(message, 0) end
end

-- The writes of `id` the pump received since the last mark.
function pictures.writesOf(id)
  local requests = json_decode(pictures.pumpControl("requests"):sub(4))
  local writes = {}
  for _, request in ipairs(requests) do
    if request.requestType == 1 and request.id == id then writes[#writes + 1] = request end
  end
  return writes
end

return pictures
