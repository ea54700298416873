-- wrk script for the API server load run (bench/server-load.sh). Reads the players and the
-- call to make from the environment:
--   LOAD_CALL     check | claim
--   LOAD_PLAYERS  file with one "user_id user_secret" per line
--   LOAD_PRESENTS number of presents (ids 1..N) on offer, for claims
-- A claim run gives every request its own (player, present) pair, so every claim is a real
-- paid claim and a refused one shows up as an error.
--   LOAD_THREADS  wrk's thread count (-t)
local call = os.getenv("LOAD_CALL") or "check"
local threadCount = tonumber(os.getenv("LOAD_THREADS") or "1")
local created = 0

function setup(thread)
  thread:set("tid", created)
  created = created + 1
end

local players = {}
local presents = tonumber(os.getenv("LOAD_PRESENTS") or "0")
local nextPair = 0
local key = os.getenv("LOAD_API_KEY")

function init(args)
  for line in io.lines(os.getenv("LOAD_PLAYERS")) do
    local id, secret = line:match("^(%w+) (%w+)$")
    if id then table.insert(players, { id, secret }) end
  end
  if #players == 0 then error("no players in " .. os.getenv("LOAD_PLAYERS")) end
  nextPair = tid
  wrk.method = "POST"
  wrk.headers["APIKEY"] = key
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
end

local function credentials(p)
  return "app_name=Embervale&user_id=" .. p[1] .. "&user_secret=" .. p[2] .. "&"
end

function request()
  local n = #players
  if call == "claim" then
    -- Pairs are dealt round-robin over the threads; each thread walks its own share.
    local pair = nextPair
    nextPair = nextPair + threadCount
    local p = players[(pair % n) + 1]
    local present = math.floor(pair / n) % presents + 1
    return wrk.format(nil, "/users/get/treasure_present",
      nil, "present_id=" .. present .. "&" .. credentials(p))
  end
  local p = players[(nextPair % n) + 1]
  nextPair = nextPair + threadCount
  return wrk.format(nil, "/users/present/check", nil, credentials(p))
end

function done(summary, latency, requests)
  local e = summary.errors
  local errors = e.connect + e.read + e.write + e.status + e.timeout
  io.write(string.format(
    "RESULT call=%s requests=%d seconds=%.1f rps=%.0f p50_ms=%.2f p99_ms=%.2f errors=%d " ..
    "(connect %d, read %d, write %d, non-2xx %d, timeout %d)\n",
    call, summary.requests, summary.duration / 1e6, summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, errors,
    e.connect, e.read, e.write, e.status, e.timeout))
end
