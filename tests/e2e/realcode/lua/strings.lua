-- String library: formatting, patterns, substitution, packing.
local s = "The quick brown fox jumps over the lazy dog"
print(#s, s:upper(), s:lower():rep(2, "|"))
print(s:find("fox"), s:find("o", 20, true), s:match("(%a+) dog$"))
for word in s:gmatch("%a+") do io.write(word:sub(1, 1)) end
print()
print((s:gsub("(%w+)", "<%1>")))
print(string.format("%5d|%-5s|%.3f|%x|%q|%g", 42, "ab", math.pi, 255, "a\nb\"c", 1e20))
print(("%s=%s"):format("k", "v"), ("abc"):byte(1, -1))
print(string.char(72, 105), ("x"):rep(0) == "")
local packed = string.pack("<i4 z d", -7, "hello", 2.5)
print(#packed, string.unpack("<i4 z d", packed))
print(tostring(12):reverse(), ("a,b,,c"):gsub(",", ";"))
local t = {}
for k, v in string.gmatch("a=1, b=2, c=3", "(%w+)=(%w+)") do t[#t + 1] = k .. v end
print(table.concat(t, " "))
print(utf8.char(72, 228, 8364), utf8.len("häß"), #"häß")
for p, c in utf8.codes("aä€") do io.write(p, ":", c, " ") end
print()
