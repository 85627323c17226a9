-- One passing test that makes no request.

local lu = luaunit

TestPassing = {}

function TestPassing:testArithmetic()
  lu.assertEquals(6 * 7, 42)
end
