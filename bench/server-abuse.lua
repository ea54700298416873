-- wrk script for bench/server-abuse.sh. ABUSE_CALL picks the request:
--   offers   the offer list (POST, the API key), as a game sends it
--   unknown  GET of an unknown 8,000-byte path, no key: a log flood
-- Prints one RESULT line with latency, errors and the answers' statuses.
local call = os.getenv("ABUSE_CALL") or "offers"
local key = os.getenv("ABUSE_API_KEY") or ""
local statuses = {}
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  seen = {}
  if call == "unknown" then
    wrk.method = "GET"
    wrk.path = "/" .. string.rep("u", 8000)
  else
    wrk.method = "POST"
    wrk.path = "/masterdata/app2app/Android"
    wrk.headers["APIKEY"] = key
    wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
    wrk.body = "app_name=Embervale&"
  end
end

function response(status, headers, body)
  seen[status] = (seen[status] or 0) + 1
end

function done(summary, latency, requests)
  for _, t in ipairs(threads) do
    local s = t:get("seen")
    for status, n in pairs(s) do statuses[status] = (statuses[status] or 0) + n end
  end
  local parts = {}
  for status, n in pairs(statuses) do table.insert(parts, status .. ":" .. n) end
  table.sort(parts)
  local e = summary.errors
  io.write(string.format(
    "RESULT call=%s requests=%d rps=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f " ..
    "errors: connect %d, read %d, write %d, timeout %d; statuses %s\n",
    call, summary.requests, summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000,
    e.connect, e.read, e.write, e.timeout, table.concat(parts, " ")))
end
