#!/usr/bin/env bash
# Abuse runs of embervale-server on loopback, the server pinned to its own cores (taskset) and
# every client on others. Each run is bounded in time; one RESULT line per run.
#   bench/server-abuse.sh [BUILD_DIR]     (default build/release; build it first)
# 1. Normal calls (the offer list over kept-alive connections, a few clients at a player's pace,
#    our own client) timed with nothing held open, then while 2,000 slowloris connections
#    (headers one byte a second, opened again when dropped) and 2,000 idle ones are held open.
# 2. Crowds (wrk, 10 s each): 1,000 and 4,000 connections calling as fast as they can; 2,000
#    connections against a server capped at 500 (the rest get a quick 503).
# 3. Hostile bodies and a log flood: four chunked uploads of 1 GiB at once, a declared body of
#    10^12 bytes with "Expect: 100-continue", 10 s of unknown 8,000-byte paths without a key.
# Environment: ABUSE_SECONDS (15, measuring per run of part 1), ABUSE_SERVER_CPUS (0,1),
# ABUSE_CLIENT_CPUS (2-5), ABUSE_PARTS ("1 2 3").
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/release}"
BIN="$BUILD/server/embervale-server"
CLIENT="$BUILD/bench/server_abuse_client"
SECONDS_PER_RUN="${ABUSE_SECONDS:-15}"
CLIENTS="${ABUSE_CLIENTS:-8}"
SERVER_CPUS="${ABUSE_SERVER_CPUS:-0,1}"
CLIENT_CPUS="${ABUSE_CLIENT_CPUS:-2-5}"
PARTS="${ABUSE_PARTS:-1 2 3}"
KEY="${EMBERVALE_API_KEY:-EmbervaleLocalDevelopmentKey0123456789abcdefghijkl}"
[ -x "$BIN" ] || { echo "server-abuse: $BIN is missing; build the project first"; exit 1; }
[ -x "$CLIENT" ] || { echo "server-abuse: $CLIENT is missing; build the project first"; exit 1; }
command -v wrk >/dev/null || { echo "server-abuse: wrk is missing (scripts/install-deps.sh)"; exit 1; }
command -v curl >/dev/null || { echo "server-abuse: curl is missing"; exit 1; }

# Server and clients each hold thousands of sockets.
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"
echo "server-abuse: descriptor limit $(ulimit -n); server on CPUs $SERVER_CPUS, clients on $CLIENT_CPUS"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/embervale-abuse.XXXXXX")"
SERVER_PID=""
stop_server() {
  if [ -n "$SERVER_PID" ]; then
    kill -TERM "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
  fi
}
cleanup() { stop_server; rm -rf "$WORK"; }
trap cleanup EXIT

# The server with its default limits (10 s request deadline, 30 s idle time-out, 10,000
# connections, 4 threads) unless flags say otherwise.
start_server() {
  rm -f "$WORK/port" "$WORK"/abuse.db*
  : >"$WORK/server.log"
  EMBERVALE_API_KEY="$KEY" taskset -c "$SERVER_CPUS" "$BIN" --port 0 --port-file "$WORK/port" \
    --db "$WORK/abuse.db" "$@" >>"$WORK/server.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 100); do [ -s "$WORK/port" ] && break; sleep 0.1; done
  [ -s "$WORK/port" ] || { echo "server-abuse: the server did not start"; cat "$WORK/server.log"; exit 1; }
  PORT="$(cat "$WORK/port")"
  URL="http://127.0.0.1:$PORT"
}
memory() {
  awk '/VmRSS/ {r=$2} /VmHWM/ {h=$2} END {printf "resident %d KiB, peak %d KiB", r, h}' \
    "/proc/$SERVER_PID/status"
}
client() { taskset -c "$CLIENT_CPUS" "$@"; }

held_run() {
  local slowloris="$1" idle="$2"
  client timeout $((SECONDS_PER_RUN + 60)) "$CLIENT" "$PORT" "$KEY" "$slowloris" "$idle" \
    "$CLIENTS" "$SECONDS_PER_RUN"
  echo "server-abuse: server $(memory)"
}

wrk_run() {
  local call="$1" connections="$2" seconds="$3"
  ABUSE_CALL="$call" ABUSE_API_KEY="$KEY" client timeout $((seconds + 30)) \
    wrk -t 4 -c "$connections" -d "${seconds}s" --timeout 5s -s "$ROOT/bench/server-abuse.lua" \
    "$URL" | grep '^RESULT' | sed "s/^RESULT/RESULT connections=$connections/"
}

if [[ " $PARTS " == *" 1 "* ]]; then
  start_server
  echo "server-abuse: part 1, normal calls while connections are held open"
  held_run 0 0
  held_run 2000 2000
  echo "server-abuse: server log lines: $(wc -l <"$WORK/server.log")"
  grep -E 'more refusals|deadline' "$WORK/server.log" | tail -n 3 | sed 's/^/server-abuse: log: /' || true
  stop_server
fi

if [[ " $PARTS " == *" 2 "* ]]; then
  echo "server-abuse: part 2, crowds"
  start_server
  wrk_run offers 1000 10
  wrk_run offers 4000 10
  echo "server-abuse: server $(memory)"
  stop_server
  start_server --max-connections 500
  wrk_run offers 2000 10
  stop_server  # its last second's count is written as it stops
  echo "server-abuse: capped at 500: $(grep -c 'over the connection cap' "$WORK/server.log") whole 503 log lines, $(grep -o '[0-9]* more refusals in 1 s: 503' "$WORK/server.log" | awk '{n+=$1} END {print n+0}') counted"
fi

if [[ " $PARTS " == *" 3 "* ]]; then
  echo "server-abuse: part 3, hostile bodies and a log flood"
  start_server
  idle="$(memory)"
  begin=$(date +%s.%N)
  uploads=()
  for _ in 1 2 3 4; do
    # A body of unknown length from standard input goes out chunked.
    (head -c 1G /dev/zero | client timeout 60 curl -s -o /dev/null -w '%{http_code}\n' \
      -X POST -H "APIKEY: $KEY" -T - "$URL/users/present/check" >>"$WORK/uploads" 2>/dev/null ||
      true) &
    uploads+=($!)
  done
  wait "${uploads[@]}"
  end=$(date +%s.%N)
  echo "RESULT chunked_1GiB_x4 answers=$(sort "$WORK/uploads" | uniq -c | awk '{printf "%s:%s ", $2, $1}')seconds=$(awk "BEGIN {print $end - $begin}") server_idle=[$idle] after=[$(memory)]"
  answer="$(client timeout 30 curl -s -o /dev/null -w '%{http_code} %{time_total}' \
    -H "APIKEY: $KEY" -H 'Content-Length: 1000000000000' -H 'Expect: 100-continue' \
    --data-binary 'x' "$URL/users/present/check" || true)"
  echo "RESULT content_length_1e12 status_and_seconds=$answer"
  before=$(stat -c %s "$WORK/server.log")
  wrk_run unknown 64 10
  after=$(stat -c %s "$WORK/server.log")
  echo "RESULT unknown_path_flood log_bytes_written=$((after - before)) server $(memory)"
  stop_server
fi
