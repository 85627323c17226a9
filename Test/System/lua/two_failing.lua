-- Three tests, two of them failing: the program's exit status counts the failures.

local lu = luaunit

TestCounted = {}

function TestCounted:testPasses()
  lu.assertEquals(1 + 1, 2)
end

function TestCounted:testFailsOnce()
  lu.assertEquals(1 + 1, 3)
end

function TestCounted:testFailsTwice()
  lu.assertTrue(false)
end
