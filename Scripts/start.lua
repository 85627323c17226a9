-- Run first by the scripting task: the report folders and the helpers that test files share.

local reportDir = Util.reportDir()
Util.mkdir(reportDir)
local testDir = Util.testDir()
if testDir ~= nil then
  Util.mkdir(reportDir .. "/" .. testDir)
end

-- One global table; luaunit runs every global whose name starts with "test" or "Test".
Simbra = {}

local POLL_PAUSE = "sleep 0.05"

-- Waits until the display shows the current screen whole: the boot has chosen its first screen,
-- no value of the screen, its context menu or a text shown is still awaited, no parameter read
-- or write is under way and every answer has been painted. Answers arrive after the application
-- loop was idle, so a screen must settle before its pixels are read. The check must hold twice
-- in a row: the second one runs after everything that the first one's moment set off (a
-- navigation after the pump's answer, a new screen's reads). Raises, naming what is still
-- awaited, after timeoutSeconds (default 10).
function Simbra.settle(timeoutSeconds)
  local seconds = timeoutSeconds or 10
  local deadline = os.time() + seconds
  local settledOnce = false
  while true do
    local reason = HMI.unsettled()
    if reason == nil then
      if settledOnce then return end
      settledOnce = true
    else
      settledOnce = false
      if os.time() > deadline then
        error(string.format("the screen did not settle within %d s: %s", seconds, reason), 2)
      end
      os.execute(POLL_PAUSE)
    end
  end
end

-- Polls check() until it returns true; raises with the message after timeoutSeconds.
function Simbra.waitFor(check, timeoutSeconds, message)
  local deadline = os.time() + (timeoutSeconds or 10)
  while not check() do
    if os.time() > deadline then
      error(message or "condition not met in time", 2)
    end
    os.execute(POLL_PAUSE)
  end
end

-- The path of a file in the reports folder.
function Simbra.reportPath(name)
  return Util.reportDir() .. "/" .. name
end

-- Saves the whole screen as <reports>/<name>.png and returns the path.
function Simbra.screenshot(name)
  local path = Simbra.reportPath(name .. ".png")
  Screen.saveTo(path)
  return path
end
