-- init.lua's json_decode over dkjson, on the plain interpreter.
local lu = require "luaunit"
dofile("init.lua")

function testObject()
  local value = json_decode('{"screen_id": 2, "name": "Menu", "items": [1, 2]}', 0, nil, nil)
  lu.assertEquals(value.screen_id, 2)
  lu.assertEquals(value.name, "Menu")
  lu.assertEquals(value.items, {1, 2})
end

function testArray()
  lu.assertEquals(json_decode('[1, "two", true, 2.5]', 0), {1, "two", true, 2.5})
end

function testEscapes()
  lu.assertEquals(json_decode('"a\\"b\\\\c\\n\\u00e9"', 0), 'a"b\\c\n\u{e9}')
end

function testNull()
  lu.assertNil(json_decode('null', 0))
  local object = json_decode('{"a": null, "b": 1}', 0)
  lu.assertNil(object.a)
  lu.assertEquals(object.b, 1)
end

function testMalformedRaises()
  for _, text in ipairs({'{"a": ', '[1, 2', '{"a": }', '"unterminated', 'nonsense', ''}) do
    local ok, message = pcall(json_decode, text, 0)
    lu.assertFalse(ok, text)
    lu.assertIsString(message)
  end
end

os.exit(lu.LuaUnit.run())
