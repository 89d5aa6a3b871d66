-- wrk script: every request sends one order of its own (own token, own table name), so
-- that every accepted order must turn up as exactly one order file.
local threads = {}

function setup(thread)
   thread:set("id", #threads + 1)
   table.insert(threads, thread)
end

function init(args)
   counter = 0
   accepted = 0
end

function request()
   counter = counter + 1
   local tag = "W" .. id .. "-" .. counter
   local body = "k=" .. tag .. "&a1=2&a19=1&platz=" .. tag
   return wrk.format("POST", "/bestellen",
                     { ["Content-Type"] = "application/x-www-form-urlencoded" }, body)
end

function response(status, headers, body)
   if status == 200 then
      accepted = accepted + 1
   end
end

function done(summary, latency, requests)
   local total = 0
   for _, thread in ipairs(threads) do
      total = total + thread:get("accepted")
   end
   io.write(string.format("accepted orders: %d\n", total))
end
