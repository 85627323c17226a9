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

-- Waits until the current screen and the context menu have all their pump answers:
-- answers arrive after the application loop was idle, so a screen must settle before its
-- pixels are read. Raises after timeoutSeconds (default 10).
function Simbra.settle(timeoutSeconds)
  local deadline = os.time() + (timeoutSeconds or 10)
  while HMI.isCurrentScreenPending() or HMI.isContextMenuPending() do
    if os.time() > deadline then
      error(string.format("the screen did not settle within %d s", timeoutSeconds or 10), 2)
    end
    os.execute(POLL_PAUSE)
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
