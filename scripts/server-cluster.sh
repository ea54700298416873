#!/usr/bin/env bash
# Several embervale-server processes on one PostgreSQL behind a load balancer, on this machine:
# the shape a deployment takes when one server is not enough. Starts a PostgreSQL cluster (in
# DIR, or in a temporary folder), N servers on it and haproxy in front, all on 127.0.0.1, prints
# the URL the game and the admin command use, and stops everything on Ctrl-C (or SIGTERM).
#   scripts/server-cluster.sh [--servers N] [--dir DIR] [--build DIR] [-- SERVER_ARGS...]
# SERVER_ARGS go to every server (e.g. --invitation-jewels 80). On several machines the same
# pieces run apart: PostgreSQL on one, `embervale-server --db postgresql://...` on each of the
# others, and the balancer naming them (README, "From one machine to several").
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SERVERS=2
DIR=""
BUILD="$ROOT/build/release"
SERVER_ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --servers) SERVERS="$2"; shift 2 ;;
    --dir) DIR="$2"; shift 2 ;;
    --build) BUILD="$2"; shift 2 ;;
    --) shift; SERVER_ARGS=("$@"); break ;;
    *) echo "server-cluster: unknown option $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
[ "$SERVERS" -ge 1 ] 2>/dev/null || { echo "server-cluster: --servers takes a number from 1" >&2; exit 2; }
STACK_BIN="$BUILD/server/embervale-server"
[ -x "$STACK_BIN" ] || { echo "server-cluster: $STACK_BIN is missing; build the project first" >&2; exit 1; }
TEMP=""
if [ -z "$DIR" ]; then
  TEMP="$(mktemp -d "${TMPDIR:-/tmp}/embervale-cluster.XXXXXX")"
  DIR="$TEMP"
fi
mkdir -p "$DIR"
STACK_DIR="$DIR"
source "$ROOT/scripts/server-stack.sh"
finish() {
  stack_stop_all
  [ -n "$TEMP" ] && rm -rf "$TEMP"
  return 0
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

stack_pg_start "$DIR/postgresql"
ports=()
for i in $(seq 1 "$SERVERS"); do
  # Every request comes from the balancer on 127.0.0.1, which names the client.
  stack_server_start "server$i" "$STACK_PG_URI" "" 0 --trusted-proxy 127.0.0.1 "${SERVER_ARGS[@]}"
  ports+=("${STACK_PORT[server$i]}")
done
stack_balancer_start "$DIR/balancer" "" "${ports[@]}"

echo "server-cluster: $SERVERS servers on ports ${ports[*]}, database $STACK_PG_URI"
echo "server-cluster: logs in $DIR (server*.log, postgresql/postgresql.log, balancer/haproxy.log)"
echo "server-cluster: admin: $STACK_BIN admin --db $STACK_PG_URI list-users"
echo "server-cluster: URL $STACK_LB_URL/"
# Serves until interrupted; a server that stops on its own is reported.
while :; do
  for i in $(seq 1 "$SERVERS"); do
    pid="${STACK_PID[server$i]:-}"
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      echo "server-cluster: server$i stopped (see $DIR/server$i.log)" >&2
      STACK_PID[server$i]=""
    fi
  done
  sleep 1
done
