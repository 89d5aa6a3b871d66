-- wrk script: orders as guests send them. Each connection first shows the ordering page
-- (GET /), then sends one order with that page's token and a table name of its own, so
-- every accepted order must turn up as exactly one order file.
local threads = {}

function setup(thread)
   thread:set("id", #threads + 1)
   table.insert(threads, thread)
end

function init(args)
   counter = 0
   accepted = 0
   pages = {}
end

function request()
   if #pages == 0 then
      return wrk.format("GET", "/")
   end
   counter = counter + 1
   local tag = "W" .. id .. "-" .. counter
   local body = table.remove(pages) .. "&a1=2&a19=1&platz=" .. tag
   return wrk.format("POST", "/bestellen",
                     { ["Content-Type"] = "application/x-www-form-urlencoded" }, body)
end

function response(status, headers, body)
   local token = body:match('name="k" value="(%x+)"')
   if token then
      table.insert(pages, "k=" .. token .. "&karte=" .. body:match('name="karte" value="(%x+)"'))
   elseif status == 200 and body:find("Bestellung Nr.", 1, true) then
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
