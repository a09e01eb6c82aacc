-- The same request over and over (static lists, getUserInfo), with the summary line.
local dir = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
done = dofile(dir .. "summary.lua").done
