-- A test file that does not compile.

TestBroken = {

function TestBroken:testNever()
end
