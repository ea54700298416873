#!/usr/bin/env bash
# Soak of embervale-server under faults: a mixed load of claims and offer lists (the clients of
# embervale-soak-client) while a server is killed with SIGKILL and restarted every
# --kill-every seconds (30), then a ledger check from the clients' side against the database:
# every claim answered 200 is in it exactly once, none is paid twice, every answer lost to a
# kill was retried with its claim id and granted once. Prints the counts; exit status 0 when the
# ledger is whole for every store.
#   bench/server-soak.sh MINUTES [--build DIR] [--stores "sqlite postgresql"]
#                                [--kill-every 30] [--claimers 64] [--readers 64]
# SQLite: one server on one file, killed and restarted. PostgreSQL: two servers behind haproxy,
# one of them killed and restarted at each turn (alternating). MINUTES may be a fraction
# (0.5). Each store runs for MINUTES. Build build/release first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MINUTES="${1:-}"
[ -n "$MINUTES" ] && shift || { echo "usage: $0 MINUTES [options] (see the top of $0)" >&2; exit 2; }
BUILD="$ROOT/build/release"
STORES="sqlite postgresql"
KILL_EVERY=30
CLAIMERS=64
READERS=64
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$2"; shift 2 ;;
    --stores) STORES="$2"; shift 2 ;;
    --kill-every) KILL_EVERY="$2"; shift 2 ;;
    --claimers) CLAIMERS="$2"; shift 2 ;;
    --readers) READERS="$2"; shift 2 ;;
    *) echo "server-soak: unknown option $1" >&2; exit 2 ;;
  esac
done
SECONDS_TOTAL="$(awk -v m="$MINUTES" 'BEGIN { printf "%d", m * 60 }')"
[ "$SECONDS_TOTAL" -gt 0 ] || { echo "server-soak: MINUTES must be more than 0" >&2; exit 2; }
BIN="$BUILD/server/embervale-server"
CLIENT="$BUILD/bench/soak/embervale-soak-client"
for f in "$BIN" "$CLIENT"; do
  [ -x "$f" ] || { echo "server-soak: $f is missing; build the project first"; exit 1; }
done
PRESENTS=20
# Thousands of players come from this one address: no new-player limit for the run.
SERVER_ARGS=(--new-players-per-minute 0)
# Each claimer pauses 50 ms between claims (at most 20 a second); enough (player, present)
# pairs that the claimers never run out: a pair a claim.
PLAYERS=$(( SECONDS_TOTAL * CLAIMERS * 20 / PRESENTS + 500 ))

WORK="$(mktemp -d "${TMPDIR:-/tmp}/embervale-soak.XXXXXX")"
STACK_BIN="$BIN"
STACK_DIR="$WORK"
source "$ROOT/scripts/server-stack.sh"
trap 'stack_stop_all; rm -rf "$WORK"' EXIT

add_presents() {
  for i in $(seq 1 "$PRESENTS"); do
    "$BIN" admin --db "$1" add-present --name "Soak gift $i" --jewels "$i" >/dev/null
  done
}

# Runs the clients against URL while the servers NAMES... are killed in turn; the clients'
# exit status.
soak() {
  local url="$1" db="$2"; shift 2
  local names=("$@") kills=0 turn=0
  "$CLIENT" --url "$url" --db "$db" --presents "$PRESENTS" --seconds "$SECONDS_TOTAL" \
    --claimers "$CLAIMERS" --readers "$READERS" --players "$PLAYERS" >"$WORK/client.out" 2>&1 &
  local client=$!
  # The clients make their players first; the clock of the kills starts with the load.
  for _ in $(seq 1 600); do
    grep -q '^soak: .* players' "$WORK/client.out" 2>/dev/null && break
    kill -0 "$client" 2>/dev/null || break
    sleep 0.2
  done
  local started=$SECONDS
  while kill -0 "$client" 2>/dev/null && [ $((SECONDS - started + KILL_EVERY)) -le "$SECONDS_TOTAL" ]; do
    sleep "$KILL_EVERY"
    kill -0 "$client" 2>/dev/null || break
    local name="${names[$((turn % ${#names[@]}))]}"
    turn=$((turn + 1))
    local port="${STACK_PORT[$name]}"
    stack_server_kill "$name" KILL
    kills=$((kills + 1))
    # Restarted on the same port, on the same database, at once.
    stack_server_start "$name" "$db" "" "$port" "${SERVER_ARGS[@]}" || return 1
  done
  local status=0
  wait "$client" || status=$?
  echo "server-soak: $kills kills (SIGKILL) in $((SECONDS - started)) s"
  grep '^soak:' "$WORK/client.out" || tail -5 "$WORK/client.out"
  if [ "$kills" -eq 0 ]; then
    echo "server-soak: no server was killed (MINUTES shorter than --kill-every?)" >&2
    return 1
  fi
  return "$status"
}

overall=0
for store in $STORES; do
  case "$store" in
    sqlite)
      echo "server-soak: SQLite, one server, $MINUTES min, killed every $KILL_EVERY s"
      add_presents "$WORK/soak.db"
      stack_server_start sqlite "$WORK/soak.db" "" 0 "${SERVER_ARGS[@]}"
      soak "http://127.0.0.1:${STACK_PORT[sqlite]}" "$WORK/soak.db" sqlite || overall=1
      stack_server_kill sqlite
      ;;
    postgresql)
      echo "server-soak: PostgreSQL, two servers behind haproxy, $MINUTES min, one killed every $KILL_EVERY s"
      stack_pg_start "$WORK/pg"
      add_presents "$STACK_PG_URI"
      stack_server_start pg-a "$STACK_PG_URI" "" 0 "${SERVER_ARGS[@]}"
      stack_server_start pg-b "$STACK_PG_URI" "" 0 "${SERVER_ARGS[@]}"
      stack_balancer_start "$WORK/lb" "" "${STACK_PORT[pg-a]}" "${STACK_PORT[pg-b]}"
      soak "$STACK_LB_URL" "$STACK_PG_URI" pg-a pg-b || overall=1
      stack_stop_all
      ;;
    *) echo "server-soak: unknown store $store" >&2; exit 2 ;;
  esac
done
exit "$overall"
