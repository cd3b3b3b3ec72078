-- Control flow: closures, coroutines, errors, goto, varargs, integer math.
local function counter()
  local n = 0
  return function() n = n + 1; return n end
end
local c1, c2 = counter(), counter()
c1(); c1()
print(c1(), c2())

local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
print(fib(20))

local gen = coroutine.wrap(function(a)
  for i = 1, 3 do a = coroutine.yield(a + i) end
  return "done"
end)
print(gen(10), gen(20), gen(30), gen(40))
local co = coroutine.create(function() error("inside") end)
print(coroutine.resume(co))
print(coroutine.status(co))

local ok7, e7 = pcall(function() error({code = 7}) end)
print(ok7, type(e7), e7.code)
local ok, err = pcall(function() local x = nil; return x.field end)
print(ok, (err:gsub("^.-:%d+: ", "")))
print(select("#", xpcall(function() error("E") end, function(m) return "handled " .. m:gsub("^.-:%d+: ", "") end)))
print(select(2, "a", "b", "c"), select(-1, "a", "b", "c"))

for i = 1, 3 do
  for j = 1, 3 do
    if j == 2 then goto continue end
    io.write(i, j, " ")
    ::continue::
  end
end
print()

local function sum(...)
  local s = 0
  for _, v in ipairs({...}) do s = s + v end
  return s, select("#", ...)
end
print(sum(1, 2, 3, 4))
print(7 // 2, -7 // 2, 7 % -3, 2^10, 7 / 2, math.maxinteger + 1 == math.mininteger)
print(1 << 62, 0xFF ~ 0x0F, ~0, 5 & 3, 5 | 3, 256 >> 4)
print(math.floor(3.7), math.ceil(3.2), math.abs(-4), math.max(3, 9, 1), math.fmod(7, 3))
print(math.tointeger(3.0), math.type(1), math.type(1.0), math.type("1"), 10 == 10.0)
print(tonumber("0x10"), tonumber("  12  "), tonumber("z", 36), tonumber("1e2"), tostring(1/0))
local i = 0
repeat i = i + 1 until i * i > 50
while i > 0 do i = i - 3 end
print(i)
