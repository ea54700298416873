-- wrk script for the API server load run (bench/server-load.sh). Reads what to do from the
-- environment:
--   LOAD_CALL         check | list | claim, or seed: new players (by the check without a user)
--                     until LOAD_SEED_COUNT, each written to LOAD_PLAYERS as "user_id user_secret"
--   LOAD_PLAYERS      file with one "user_id user_secret" per line
--   LOAD_PRESENTS     number of presents (ids 1..N) on offer, for claims
--   LOAD_THREADS      wrk's thread count (-t)
--   LOAD_CONNECTIONS  wrk's connection count (-c), for LOAD_RATE
--   LOAD_RATE         requests per second this wrk aims at in all (0: as fast as answered)
--   LOAD_PAIR_OFFSET  claims: the first (player, present) pair of this run, past the pairs an
--                     earlier run on the same database used
--   LOAD_LABEL        the name the RESULT line carries (default LOAD_CALL)
-- A claim run gives every request its own (player, present) pair and its own claim id, so every
-- claim is a real paid claim (as the game makes it) and a refused one shows up as an error.
local call = os.getenv("LOAD_CALL") or "check"
local label = os.getenv("LOAD_LABEL") or call
local threadCount = tonumber(os.getenv("LOAD_THREADS") or "1")
local connections = tonumber(os.getenv("LOAD_CONNECTIONS") or "1")
local rate = tonumber(os.getenv("LOAD_RATE") or "0")
local pairOffset = tonumber(os.getenv("LOAD_PAIR_OFFSET") or "0")
local created = 0

function setup(thread)
  thread:set("tid", created)
  created = created + 1
end

local players = {}
local presents = tonumber(os.getenv("LOAD_PRESENTS") or "0")
local nextPair = 0
local key = os.getenv("LOAD_API_KEY")
-- Each connection waits this long before its next request, which holds the whole run near
-- LOAD_RATE (a little under: the answer's own time is added to the wait).
local pause = 0
if rate > 0 then pause = math.floor(1000 * connections / rate) end

local seedFile = nil
local seedLeft = 0

function init(args)
  wrk.method = "POST"
  wrk.headers["APIKEY"] = key
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
  if call == "seed" then
    seedLeft = math.ceil(tonumber(os.getenv("LOAD_SEED_COUNT") or "0") / threadCount)
    seedFile = io.open(os.getenv("LOAD_PLAYERS"), "a")
    return
  end
  for line in io.lines(os.getenv("LOAD_PLAYERS")) do
    local id, secret = line:match("^(%w+) (%w+)$")
    if id then table.insert(players, { id, secret }) end
  end
  if #players == 0 then error("no players in " .. os.getenv("LOAD_PLAYERS")) end
  nextPair = pairOffset + tid
end

-- Seeding: each answer names a new player; one line each, written whole (the file is shared by
-- the threads and opened for appending).
if call == "seed" then
function response(status, headers, body)
  local id, secret = body:match('"user_id":"(%w+)","user_secret":"(%w+)"')
  if id and seedLeft > 0 then
    seedFile:write(id .. " " .. secret .. "\n")
    seedFile:flush()
    seedLeft = seedLeft - 1
  end
  if seedLeft <= 0 then wrk.thread:stop() end
end
end

if pause > 0 then
  function delay() return pause end
end

local function credentials(p)
  return "app_name=Embervale&user_id=" .. p[1] .. "&user_secret=" .. p[2] .. "&"
end

function request()
  if call == "seed" then
    return wrk.format(nil, "/users/present/check", nil, "app_name=Embervale&")
  end
  local n = #players
  -- Pairs (and players) are dealt round-robin over the threads; each thread walks its share.
  local pair = nextPair
  nextPair = nextPair + threadCount
  local p = players[(pair % n) + 1]
  if call == "claim" then
    local present = math.floor(pair / n) % presents + 1
    return wrk.format(nil, "/users/get/treasure_present", nil,
      "present_id=" .. present .. "&claim_id=load" .. pair .. "&" .. credentials(p))
  elseif call == "list" then
    return wrk.format(nil, "/masterdata/app2app/Android", nil, credentials(p))
  end
  return wrk.format(nil, "/users/present/check", nil, credentials(p))
end

function done(summary, latency, requests)
  local e = summary.errors
  local errors = e.connect + e.read + e.write + e.status + e.timeout
  local seconds = summary.duration / 1e6
  io.write(string.format(
    "RESULT load=%s requests=%d seconds=%.1f rps=%.0f mean_ms=%.2f p50_ms=%.2f p99_ms=%.2f " ..
    "errors=%d (connect %d, read %d, write %d, non-2xx %d, timeout %d)\n",
    label, summary.requests, seconds, summary.requests / seconds, latency.mean / 1000,
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, errors,
    e.connect, e.read, e.write, e.status, e.timeout))
end
