#!/usr/bin/env bash
# Load run of embervale-server on loopback with wrk: the present check and the present claim,
# at 64 and 256 concurrent connections, 10 s each (bounded: wrk stops itself). Prints one
# RESULT line per run with requests per second, p50/p99 latency and errors.
#   bench/server-load.sh [BUILD_DIR]     (default build/release; build it first)
# Every claim request claims its own (player, present) pair, so each is a real paid claim.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/release}"
BIN="$BUILD/server/embervale-server"
SECONDS_PER_RUN="${LOAD_SECONDS:-10}"
THREADS="${LOAD_THREADS:-4}"
PLAYERS="${LOAD_PLAYER_COUNT:-2000}"
PRESENTS="${LOAD_PRESENT_COUNT:-100}"
KEY="${EMBERVALE_API_KEY:-EmbervaleLocalDevelopmentKey0123456789abcdefghijkl}"
command -v wrk >/dev/null || { echo "server-load: wrk is missing (scripts/install-deps.sh)"; exit 1; }
[ -x "$BIN" ] || { echo "server-load: $BIN is missing; build the project first"; exit 1; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/embervale-load.XXXXXX")"
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

start_server() {
  rm -f "$WORK/port"
  # Thousands of players come from this one address: no new-player limit for the run.
  EMBERVALE_API_KEY="$KEY" "$BIN" --port 0 --port-file "$WORK/port" --db "$WORK/load.db" \
    --new-players-per-minute 0 \
    >>"$WORK/server.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 100); do [ -s "$WORK/port" ] && break; sleep 0.1; done
  URL="http://127.0.0.1:$(cat "$WORK/port")"
}
stop_server() { kill -TERM "$SERVER_PID"; wait "$SERVER_PID" || true; SERVER_PID=""; }

# A fresh store for each claim run, so no pair has been claimed before.
seed() {
  rm -f "$WORK"/load.db*
  for i in $(seq 1 "$PRESENTS"); do
    "$BIN" admin --db "$WORK/load.db" add-present --name "Load gift $i" --jewels 1 >/dev/null
  done
  start_server
  seq 1 "$PLAYERS" | xargs -P 16 -I{} curl -s -H "APIKEY: $KEY" -d 'app_name=Embervale&' \
    "$URL/users/present/check" -o "$WORK/p{}.json"
  grep -ho '"user_id":"[A-Za-z0-9]*","user_secret":"[A-Za-z0-9]*"' "$WORK"/p*.json |
    sed -E 's/"user_id":"([^"]+)","user_secret":"([^"]+)"/\1 \2/' >"$WORK/players.txt"
  rm -f "$WORK"/p*.json
  echo "server-load: $(wc -l <"$WORK/players.txt") players, $PRESENTS presents"
}

run() {
  local call="$1" connections="$2"
  LOAD_CALL="$call" LOAD_PLAYERS="$WORK/players.txt" LOAD_PRESENTS="$PRESENTS" \
    LOAD_THREADS="$THREADS" LOAD_API_KEY="$KEY" \
    wrk -t "$THREADS" -c "$connections" -d "${SECONDS_PER_RUN}s" --timeout 5s \
    -s "$ROOT/bench/server-load.lua" "$URL" | grep '^RESULT' | sed "s/^RESULT/RESULT connections=$connections/"
}

for connections in 64 256; do
  seed
  run check "$connections"
  run claim "$connections"
  stop_server
done
grep -c ' 500 ' "$WORK/server.log" | sed 's/^/server-load: server failures logged: /' || true
