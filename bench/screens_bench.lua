-- The screens' figures, run by bench/program_bench.py as the program's test file (-t) on the
-- full demo with the still pump table. The script marks events, one line
-- "BENCH <event> <nanoseconds> <values>" each, stamped by benchClock(): the driver's clock,
-- which the program offers only to benchmark runs.

local lu = luaunit

local KEY_PRESSES = tonumber(os.getenv("SIMBRA_BENCH_KEYS") or "100")
local DEADLINE_S = 2

-- Left out of the walk: the main menu is no screen of its own, a notification is raised by its parameter, never requested (its
-- guard would hold the walk), and the maximum-power screen turns the wheel with every pump
-- answer, moving whatever holds the focus after it.
local SKIPPED_SCREEN_TYPES = {"mainmenu", "notification", "screen_maxpower"}

local function mark(event, ...)
  io.stdout:write("BENCH ", event, " ", benchClock(), " ", table.concat({...}, " "), "\n")
  io.stdout:flush()
end

local function contains(list, value)
  for _, v in ipairs(list) do
    if v == value then return true end
  end
  return false
end

-- Polls without pausing: a pause would be measured with the screen.
local function spinUntil(check)
  local deadline = os.time() + DEADLINE_S
  while not check() do
    if os.time() > deadline then return false end
  end
  return true
end

-- The analog-input editors have a goal of their own: their elements read the input's
-- channel before their other parameters.
local function isAnalogEditor(screen)
  for _, item in ipairs(screen.items or {}) do
    local kind = type(item) == "table" and item.type or nil
    if kind == "analoglist" or (type(kind) == "string" and kind:find("^numeric_analog")) then return true end
  end
  return false
end

local function settledOn(screenId)
  return HMI.screenId() == screenId and not HMI.isCurrentScreenPending()
end

local function wholeScreen()
  return Screen.data(0, 0, 480, 272)
end

TestScreensBench = {}

-- The first test luaunit runs (alphabetical order): the boot is still going on.
function TestScreensBench:test1BootToHome()
  lu.assertTrue(spinUntil(function()
    local id = HMI.screenId()
    return id ~= nil and not HMI.isCurrentScreenPending()
  end), "no screen after the boot")
  mark("home", HMI.screenId())
end

function TestScreensBench:test2KeyToChangedScreen()
  local menu = nil
  for _, screen in ipairs(UIDL.allScreens()) do
    if screen.type == "screen_submenu" and screen.control_ids == nil and #(screen.items or {}) >= 2 then
      menu = screen.screen_id
      break
    end
  end
  lu.assertNotNil(menu, "the package has no sub-menu of two entries")
  HMI.goToScreen(menu)
  lu.assertTrue(spinUntil(function() return settledOn(menu) end), "sub-menu not reached")
  -- Right and left by turns keep the focus on the menu's first two entries.
  for i = 1, KEY_PRESSES do
    local before = wholeScreen()
    local direction = (i % 2 == 1) and "right" or "left"
    mark("key", i, direction)
    HMI[direction]()
    local changed = spinUntil(function() return Image.diff(before, 0, 0, wholeScreen()) ~= nil end)
    mark(changed and "changed" or "unchanged", i)
  end
end

function TestScreensBench:test3EveryScreenSettles()
  for _, screen in ipairs(UIDL.allScreens()) do
    if not contains(SKIPPED_SCREEN_TYPES, screen.type) and screen.control_ids == nil then
      HMI.goHome()
      spinUntil(function() return not HMI.isCurrentScreenPending() end)
      mark("goto", screen.screen_id, screen.type)
      HMI.goToScreen(screen.screen_id)
      -- A refused screen is known when the request returns: no screen is current then.
      local reached = HMI.screenId() == screen.screen_id and spinUntil(function() return settledOn(screen.screen_id) end)
      mark(reached and "settled" or "refused", screen.screen_id, screen.type, isAnalogEditor(screen) and "analog" or "")
    end
  end
end
