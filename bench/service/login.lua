-- Logins, each with a URL of its own: the service answers an identical state-changing URL
-- from its retry cache, which would measure no password hashing at all. Answers that are
-- not a token ("0" refused, "-111" transient) are counted.
local dir = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local summary = dofile(dir .. "summary.lua")

local threads = {}
local counter = 1

function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
  table.insert(threads, thread)
end

function init(args)
  n = 0
  refused = 0
end

function request()
  n = n + 1
  return wrk.format(nil, wrk.path .. "&n=" .. id .. "-" .. n)
end

function response(status, headers, body)
  if string.sub(body, 1, 5) ~= "1;tk=" then
    refused = refused + 1
  end
end

function done(s, latency, requests)
  local bad = 0
  for _, thread in ipairs(threads) do
    bad = bad + thread:get("refused")
  end
  summary.done(s, latency, requests)
  io.write(string.format("logins_without_token=%d\n", bad))
end
