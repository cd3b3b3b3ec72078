-- Small programs: a sieve, a word count, a JSON-like serializer, load().
local function sieve(n)
  local composite, primes = {}, {}
  for i = 2, n do
    if not composite[i] then
      primes[#primes + 1] = i
      for j = i * i, n, i do composite[j] = true end
    end
  end
  return primes
end
local p = sieve(1000)
print(#p, p[#p], table.concat(p, ",", 1, 10))

local text = [[
the cat sat on the mat
the dog sat on the log
]]
local counts = {}
for w in text:gmatch("%a+") do counts[w] = (counts[w] or 0) + 1 end
local words = {}
for w, n in pairs(counts) do words[#words + 1] = w .. "=" .. n end
table.sort(words)
print(table.concat(words, " "))

local function serialize(v, indent)
  indent = indent or ""
  if type(v) == "table" then
    local keys = {}
    for k in pairs(v) do keys[#keys + 1] = k end
    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
    local parts = {}
    for _, k in ipairs(keys) do
      parts[#parts + 1] = indent .. "  " .. tostring(k) .. ": " .. serialize(v[k], indent .. "  ")
    end
    return "{\n" .. table.concat(parts, ",\n") .. "\n" .. indent .. "}"
  elseif type(v) == "string" then
    return string.format("%q", v)
  else
    return tostring(v)
  end
end
print(serialize({name = "lua", version = 5.4, tags = {"fast", "small"}, nested = {ok = true}}))

local chunk = load("local a, b = ... return a * b + 1")
print(chunk(6, 7))
local env = {print = print, x = 5}
load("x = x * 3; print('x in env', x)", "chunk", "t", env)()
print(load("syntax error here"))
local f = string.dump(function(n) return n * n end)
print(load(f, "dumped", "b")(12))
print(os.time({year = 2020, month = 1, day = 1, hour = 12}) - os.time({year = 2020, month = 1, day = 1, hour = 0}))
print(os.date("!%Y-%m-%d %H:%M:%S", 86400 * 365))
local tmp = os.tmpname()
local fh = assert(io.open(tmp, "w"))
fh:write("line one\n", "line two\n", 3.5, "\n")
fh:close()
for line in io.lines(tmp) do io.write("[", line, "]") end
print()
fh = io.open(tmp); print(fh:read("l"), fh:read("n"), fh:read("a")); fh:close()
os.remove(tmp)
