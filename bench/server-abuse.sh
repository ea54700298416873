#!/usr/bin/env bash
# Abuse run of embervale-server on loopback: normal calls (the offer list, over kept-alive
# connections, a few clients at a player's pace) timed while slowloris connections (headers one
# byte a second, opened again when dropped) and idle connections (connected, silent) are held
# open. Prints one RESULT line per run with the calls' p50/p99/max and their errors.
#   bench/server-abuse.sh [BUILD_DIR]     (default build/release; build it first)
# Each run is bounded (ABUSE_SECONDS of measuring, after at most 20 s of opening connections).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/release}"
BIN="$BUILD/server/embervale-server"
CLIENT="$BUILD/bench/server_abuse_client"
SECONDS_PER_RUN="${ABUSE_SECONDS:-15}"
CLIENTS="${ABUSE_CLIENTS:-8}"
KEY="${EMBERVALE_API_KEY:-EmbervaleLocalDevelopmentKey0123456789abcdefghijkl}"
[ -x "$BIN" ] || { echo "server-abuse: $BIN is missing; build the project first"; exit 1; }
[ -x "$CLIENT" ] || { echo "server-abuse: $CLIENT is missing; build the project first"; exit 1; }

# Server and client each hold thousands of sockets.
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"
echo "server-abuse: descriptor limit $(ulimit -n)"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/embervale-abuse.XXXXXX")"
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# The server with its default limits (10 s request deadline, 30 s idle time-out, 10,000
# connections, 4 threads).
EMBERVALE_API_KEY="$KEY" "$BIN" --port 0 --port-file "$WORK/port" --db "$WORK/abuse.db" \
  >>"$WORK/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 100); do [ -s "$WORK/port" ] && break; sleep 0.1; done
[ -s "$WORK/port" ] || { echo "server-abuse: the server did not start"; cat "$WORK/server.log"; exit 1; }
PORT="$(cat "$WORK/port")"

run() {
  local slowloris="$1" idle="$2"
  timeout $((SECONDS_PER_RUN + 60)) "$CLIENT" "$PORT" "$KEY" "$slowloris" "$idle" "$CLIENTS" \
    "$SECONDS_PER_RUN"
  local rss
  rss="$(awk '/VmHWM/ {print $2}' "/proc/$SERVER_PID/status")"
  echo "server-abuse: server peak resident memory so far ${rss} KiB"
}

run 0 0
run 2000 2000
echo "server-abuse: server log lines: $(wc -l <"$WORK/server.log")"
grep -E 'more refusals|deadline' "$WORK/server.log" | tail -n 3 | sed 's/^/server-abuse: log: /' || true
