-- Loaded once at start-up, after luaunit.lua and dkjson.lua: the globals the program relies on.

local dkjson = require "dkjson"

-- The program turns every JSON answer into a Lua value through this function. dkjson
-- returns nil, position and message for malformed text; this raises the message instead,
-- so a broken answer is never mistaken for a JSON null.
function json_decode(text, position, null, objectmeta)
  if position == nil or position < 1 then
    position = 1
  end
  local value, _, message = dkjson.decode(text, position, null, objectmeta)
  if value == nil and message ~= nil then
    error(message, 0)
  end
  return value
end
