-- Tables: sorting, metatables, iteration order of arrays, table library.
local t = {}
for i = 1, 100 do t[i] = (i * 37) % 101 end
table.sort(t)
print(t[1], t[50], t[100], #t)
table.sort(t, function(a, b) return a > b end)
print(t[1], t[2], t[100])
table.insert(t, 1, -1); table.insert(t, 999); print(t[1], t[#t], table.remove(t), #t)
print(table.concat({1, 2, 3}, ", "), table.unpack({4, 5, 6}))
local moved = table.move({1, 2, 3, 4}, 2, 4, 1, {})
print(#moved, moved[1], moved[3])

local Vec = {}
Vec.__index = Vec
Vec.__add = function(a, b) return setmetatable({x = a.x + b.x, y = a.y + b.y}, Vec) end
Vec.__eq = function(a, b) return a.x == b.x and a.y == b.y end
Vec.__tostring = function(v) return "(" .. v.x .. "," .. v.y .. ")" end
Vec.__lt = function(a, b) return a.x < b.x end
Vec.__len = function() return 2 end
function Vec.new(x, y) return setmetatable({x = x, y = y}, Vec) end
function Vec:dot(o) return self.x * o.x + self.y * o.y end
local a, b = Vec.new(1, 2), Vec.new(3, 4)
print(tostring(a + b), a == Vec.new(1, 2), a < b, #a, a:dot(b))

local proxy = setmetatable({}, {__index = function(_, k) return k * 2 end,
                                __newindex = function(t2, k, v) rawset(t2, k, v + 1) end,
                                __call = function(_, x) return x + 100 end})
proxy[1] = 10
print(proxy[1], proxy[21], proxy(5), rawget(proxy, 21))
local weak = setmetatable({}, {__mode = "k"})
weak[{}] = 1
collectgarbage()
local n = 0
for _ in pairs(weak) do n = n + 1 end
print("weak entries", n)
local keys = {}
for k in pairs({alpha = 1, beta = 2, gamma = 3}) do keys[#keys + 1] = k end
table.sort(keys)
print(table.concat(keys, " "))
