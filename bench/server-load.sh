#!/usr/bin/env bash
# Load run of embervale-server on loopback with wrk, the server pinned to its own cores and wrk
# (and haproxy, PostgreSQL) on others, so the figures are per server core. Every run is bounded
# (wrk stops itself after --seconds). For each store setup it prints RESULT lines:
#   check, list, claim    one call type alone, as fast as the server answers (saturation)
#   mixed-*               128 claiming and 128 listing connections at once: first at the goal
#                         rate (per server core 880 claims/s and 1,980 lists/s: the bar of 800
#                         and 1,800 with 10% headroom, as each connection's pause does not count
#                         its answer's time), then as fast as answered
# with requests/s, requests/s per server core, mean, p50, p99 and errors.
#
#   bench/server-load.sh [--build DIR] [--server-cpus 0|0-1|...] [--client-cpus LIST]
#                        [--db-cpus LIST] [--stores "sqlite postgresql"] [--servers "1 2"]
#                        [--seconds 10] [--connections 256]
#                        [--runs "check list claim mixed-goal mixed-max"]
#   bench/server-load.sh --bar [--bar-cpus "0 0-1"] [--client-cpus LIST] [other flags]
#   bench/server-load.sh --summary OUTPUT...
# --server-cpus: the cores of the server processes (default 0). SQLite runs one process on all
# of them; PostgreSQL runs 1 or 2 processes (--servers), each on its share of them, behind
# haproxy. --db-cpus: PostgreSQL's own cores (default the two after the server cores).
# --client-cpus: wrk and haproxy (default the next four). --runs: which of the runs above (the
# mixed ones: mixed-goal, mixed-max). Build build/release first.
# --bar: the SQLite server's bar side by side in one run: the same seeded database served on
# each core set of --bar-cpus in turn (default one core, then two), each with the claim run and
# both mixed runs; then a table per server core with the 2-core/1-core claim ratio and each
# bar's verdict. --summary: the same table over the saved output of several --bar runs, each
# figure as min/median/max.
# Every claim claims its own (player, present) pair with its own claim id: each is a real paid
# claim, and a refused one counts as an error.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/release"
SERVER_CPUS=0
CLIENT_CPUS=""
DB_CPUS=""
STORES="sqlite postgresql"
SERVER_COUNTS="1 2"
SECONDS_PER_RUN=10
CONNECTIONS=256
RUNS="check list claim mixed-goal mixed-max"
BAR=""
BAR_CPUS="0 0-1"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$2"; shift 2 ;;
    --server-cpus) SERVER_CPUS="$2"; shift 2 ;;
    --client-cpus) CLIENT_CPUS="$2"; shift 2 ;;
    --db-cpus) DB_CPUS="$2"; shift 2 ;;
    --stores) STORES="$2"; shift 2 ;;
    --servers) SERVER_COUNTS="$2"; shift 2 ;;
    --seconds) SECONDS_PER_RUN="$2"; shift 2 ;;
    --connections) CONNECTIONS="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    --bar) BAR=1; shift ;;
    --bar-cpus) BAR_CPUS="$2"; shift 2 ;;
    --summary) shift; exec awk -f "$ROOT/bench/server-load-table.awk" "$@" ;;
    *) echo "server-load: unknown option $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
THREADS="${LOAD_THREADS:-4}"
PLAYERS="${LOAD_PLAYER_COUNT:-40000}"
# A few presents on offer, as in the game: the list answer stays the size players see.
PRESENTS="${LOAD_PRESENT_COUNT:-10}"
KEY="${EMBERVALE_API_KEY:-EmbervaleLocalDevelopmentKey0123456789abcdefghijkl}"
# Thousands of players come from this one address: no new-player limit for the run.
SERVER_ARGS=(--new-players-per-minute 0 ${LOAD_SERVER_ARGS:-})
GOAL_CLAIMS_PER_CORE=880
GOAL_LISTS_PER_CORE=1980
BIN="$BUILD/server/embervale-server"
command -v wrk >/dev/null || { echo "server-load: wrk is missing (scripts/install-deps.sh)"; exit 1; }
command -v taskset >/dev/null || { echo "server-load: taskset is missing (util-linux)"; exit 1; }
[ -x "$BIN" ] || { echo "server-load: $BIN is missing; build the project first"; exit 1; }

# "0-1,4" -> "0 1 4"
expand_cpus() {
  local out=() part a b
  IFS=',' read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    if [[ "$part" == *-* ]]; then a="${part%-*}"; b="${part#*-}"; out+=($(seq "$a" "$b"));
    else out+=("$part"); fi
  done
  echo "${out[@]}"
}
join_cpus() { local IFS=,; echo "$*"; }
# In bar mode the server runs on each core set in turn; wrk and PostgreSQL's defaults follow the
# largest, so every setup has the same client cores.
if [ -n "$BAR" ]; then
  STORES=sqlite
  RUNS="claim mixed-goal mixed-max"
  read -ra BAR_SETS <<<"$BAR_CPUS"
  SERVER_CPUS="${BAR_SETS[-1]}"
else
  BAR_SETS=("$SERVER_CPUS")
fi
read -ra SERVER_CPU_LIST <<<"$(expand_cpus "$SERVER_CPUS")"
SERVER_CORES=${#SERVER_CPU_LIST[@]}
LAST=${SERVER_CPU_LIST[-1]}
[ -n "$DB_CPUS" ] || DB_CPUS="$((LAST + 1))-$((LAST + 2))"
read -ra DB_CPU_LIST <<<"$(expand_cpus "$DB_CPUS")"
[ -n "$CLIENT_CPUS" ] || CLIENT_CPUS="$((DB_CPU_LIST[-1] + 1))-$((DB_CPU_LIST[-1] + 4))"
echo "server-load: server cores ${BAR_SETS[*]}, wrk and haproxy on $CLIENT_CPUS," \
  "PostgreSQL on $DB_CPUS; $CONNECTIONS connections, ${SECONDS_PER_RUN}s per run;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# The server's cores for the next setup.
use_server_cpus() {
  SERVER_CPUS="$1"
  read -ra SERVER_CPU_LIST <<<"$(expand_cpus "$SERVER_CPUS")"
  SERVER_CORES=${#SERVER_CPU_LIST[@]}
}

WORK="$(mktemp -d "${TMPDIR:-/tmp}/embervale-load.XXXXXX")"
STACK_BIN="$BIN"
STACK_DIR="$WORK"
source "$ROOT/scripts/server-stack.sh"
trap 'stack_stop_all; rm -rf "$WORK"' EXIT

URL=""
PAIRS_USED=0
SETUP=""

# Presents, and players made through the check call (which hands out ids and secrets).
seed() {
  local db="$1"
  for i in $(seq 1 "$PRESENTS"); do
    "$BIN" admin --db "$db" add-present --name "Load gift $i" --jewels 1 >/dev/null
  done
  rm -f "$WORK/players.txt"
  touch "$WORK/players.txt"
  # Short bursts until there are enough (wrk runs for its whole duration even when its threads
  # have stopped).
  local made=0
  for _ in $(seq 1 60); do
    made="$(wc -l <"$WORK/players.txt")"
    [ "$made" -ge "$PLAYERS" ] && break
    LOAD_CALL=seed LOAD_SEED_COUNT=$((PLAYERS - made)) LOAD_PLAYERS="$WORK/players.txt" \
      LOAD_THREADS=4 LOAD_API_KEY="$KEY" wrk -t 4 -c 32 -d 2s --timeout 5s \
      -s "$ROOT/bench/server-load.lua" "$URL" >"$WORK/seed.out" 2>&1 || true
  done
  PAIRS_USED=0
}

# One wrk run: LABEL CALL CONNECTIONS RATE(0: saturate). Prints its RESULT line with the rate
# per server core added.
wrk_run() {
  local label="$1" call="$2" connections="$3" rate="$4" threads="$THREADS"
  [ "$connections" -lt "$threads" ] && threads="$connections"
  LOAD_CALL="$call" LOAD_LABEL="$label" LOAD_PLAYERS="$WORK/players.txt" LOAD_PRESENTS="$PRESENTS" \
    LOAD_THREADS="$threads" LOAD_CONNECTIONS="$connections" LOAD_RATE="$rate" \
    LOAD_PAIR_OFFSET="$PAIRS_USED" LOAD_API_KEY="$KEY" \
    taskset -c "$CLIENT_CPUS" wrk -t "$threads" -c "$connections" -d "${SECONDS_PER_RUN}s" \
    --timeout 5s -s "$ROOT/bench/server-load.lua" "$URL" >"$WORK/$label.out" 2>&1 || true
  local line
  line="$(grep '^RESULT' "$WORK/$label.out" || echo "RESULT load=$label failed: $(tail -1 "$WORK/$label.out")")"
  local rps
  rps="$(sed -nE 's/.* rps=([0-9]+) .*/\1/p' <<<"$line")"
  [ -n "$rps" ] && line="${line/ mean_ms/ per_core=$((rps / SERVER_CORES)) mean_ms}"
  line="${line/RESULT/RESULT $SETUP}"
  echo "$line"
  echo "$line" >>"$WORK/results"
}

# Claims of the last run: later runs claim pairs after them (with room for answers in flight).
count_pairs() {
  local label
  for label in "$@"; do
    local n
    n="$(sed -nE 's/.* requests=([0-9]+) .*/\1/p' "$WORK/$label.out" | head -1)"
    PAIRS_USED=$((PAIRS_USED + ${n:-0} + 5000))
  done
}

# Both halves of the connections at once, on one server (or balancer): NAME CLAIM_RATE LIST_RATE.
mixed_run() {
  local name="$1" half=$((CONNECTIONS / 2)) a b
  wrk_run "$name-claim" claim "$half" "$2" >"$WORK/m1" &
  a=$!
  wrk_run "$name-list" list "$half" "$3" >"$WORK/m2" &
  b=$!
  wait "$a" "$b"
  cat "$WORK/m1" "$WORK/m2"
  count_pairs "$name-claim"
}

run_all() {
  local run
  for run in $RUNS; do
    case "$run" in
      check|list) wrk_run "$run" "$run" "$CONNECTIONS" 0 ;;
      claim) wrk_run claim claim "$CONNECTIONS" 0; count_pairs claim ;;
      mixed-goal)
        mixed_run mixed-goal $((GOAL_CLAIMS_PER_CORE * SERVER_CORES)) \
          $((GOAL_LISTS_PER_CORE * SERVER_CORES)) ;;
      mixed-max) mixed_run mixed-max 0 0 ;;
      *) echo "server-load: unknown run $run" >&2; exit 2 ;;
    esac
  done
}

failures_logged() {
  local n
  n="$(cat "$WORK"/*.log 2>/dev/null | grep -c ' 500 ' || true)"
  echo "server-load: $SETUP server failures logged: $n"
}

for store in $STORES; do
  case "$store" in
    sqlite)
      # Seeded once; every core set starts from a copy of the same file, written to the disk
      # before the server starts (otherwise the first sync of the copy would write all of it
      # back inside the run), so the setups differ in their cores alone.
      for cpus in "${BAR_SETS[@]}"; do
        use_server_cpus "$cpus"
        SETUP="store=sqlite servers=1 server_cpus=$SERVER_CPUS server_cores=$SERVER_CORES"
        if [ ! -f "$WORK/seeded.db" ]; then
          stack_server_start sqlite "$WORK/seed.db" "$SERVER_CPUS" 0 "${SERVER_ARGS[@]}"
          URL="http://127.0.0.1:${STACK_PORT[sqlite]}"
          seed "$WORK/seed.db"
          # A clean stop copies the log into the file: the file is the whole database.
          stack_server_kill sqlite
          mv "$WORK/sqlite.log" "$WORK/seed.log.old"
          mv "$WORK/seed.db" "$WORK/seeded.db"
        fi
        rm -f "$WORK"/load.db*
        cp "$WORK/seeded.db" "$WORK/load.db"
        sync "$WORK/load.db"
        stack_server_start sqlite "$WORK/load.db" "$SERVER_CPUS" 0 "${SERVER_ARGS[@]}"
        URL="http://127.0.0.1:${STACK_PORT[sqlite]}"
        PAIRS_USED=0
        echo "server-load: $SETUP: $(wc -l <"$WORK/players.txt") players, $PRESENTS presents;" \
          "load average $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$WORK/results"
        run_all
        failures_logged
        stack_server_kill sqlite
        mv "$WORK/sqlite.log" "$WORK/sqlite-$SERVER_CORES.log.old"
      done
      ;;
    postgresql)
      for n in $SERVER_COUNTS; do
        if [ "$n" -gt "$SERVER_CORES" ]; then
          echo "server-load: $n PostgreSQL servers need $n server cores; skipped"; continue
        fi
        SETUP="store=postgresql servers=$n server_cpus=$SERVER_CPUS server_cores=$SERVER_CORES"
        stack_pg_start "$WORK/pg$n" "$DB_CPUS"
        local_ports=()
        per=$((SERVER_CORES / n))
        for i in $(seq 0 $((n - 1))); do
          cpus="$(join_cpus "${SERVER_CPU_LIST[@]:$((i * per)):$per}")"
          stack_server_start "pg$n-$i" "$STACK_PG_URI" "$cpus" 0 "${SERVER_ARGS[@]}"
          local_ports+=("${STACK_PORT[pg$n-$i]}")
        done
        stack_balancer_start "$WORK/lb$n" "$CLIENT_CPUS" "${local_ports[@]}"
        URL="$STACK_LB_URL"
        seed "$STACK_PG_URI"
        echo "server-load: $SETUP: $(wc -l <"$WORK/players.txt") players, $PRESENTS presents"
        run_all
        failures_logged
        stack_stop_all
      done
      ;;
    *) echo "server-load: unknown store $store" >&2; exit 2 ;;
  esac
done

if [ -n "$BAR" ]; then
  awk -f "$ROOT/bench/server-load-table.awk" "$WORK/results"
fi
