# Pieces of a server deployment on this machine, for scripts/server-cluster.sh and the server
# benches (bench/server-load.sh, bench/server-soak.sh). Sourced, not run:
#   source scripts/server-stack.sh
#   stack_pg_start DIR [CPUS]         a PostgreSQL cluster in DIR on a free loopback port;
#                                     sets STACK_PG_URI (database "embervale")
#   stack_server_start NAME DB [CPUS] [PORT] [ARGS...]
#                                     an embervale-server on a free (or the given) loopback
#                                     port, pinned to CPUS; sets STACK_PORT[NAME], STACK_PID[NAME]
#   stack_server_kill NAME [SIGNAL]   stops it (SIGTERM, or the signal given) and waits for it
#   stack_balancer_start DIR [CPUS] PORT...
#                                     haproxy on a free loopback port in front of the servers
#                                     on PORTs; sets STACK_LB_URL
#   stack_stop_all                    stops everything started (also run on exit)
# Everything listens on 127.0.0.1 only. Needs STACK_BIN (the embervale-server program) and
# STACK_DIR (a folder for logs and port files). Packages: scripts/install-deps.sh.

declare -A STACK_PORT=() STACK_PID=()
STACK_CMD=()
STACK_PG_BIN="" STACK_PG_DATA="" STACK_PG_AS=() STACK_PG_URI=""
STACK_LB_PID="" STACK_LB_URL=""

# Whether something listens on the loopback port.
stack_port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

stack_random_port() {
  local p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 40000))
    [ "$p" = 8787 ] && continue
    stack_port_busy "$p" || { echo "$p"; return 0; }
  done
  return 1
}

# Sets STACK_CMD to CMD pinned to CPUS (as it is when CPUS is empty). The caller runs
# "${STACK_CMD[@]}" itself, so that a process started with & is the program (its pid is $!).
stack_pinned() {
  local cpus="$1"; shift
  STACK_CMD=("$@")
  if [ -n "$cpus" ]; then STACK_CMD=(taskset -c "$cpus" "$@"); fi
}

stack_pg_start() {
  local dir="$1" cpus="${2:-}"
  STACK_PG_BIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
  [ -x "$STACK_PG_BIN/initdb" ] || { echo "stack: PostgreSQL is not installed (scripts/install-deps.sh)" >&2; return 1; }
  mkdir -p "$dir"
  STACK_PG_AS=()
  if [ "$(id -u)" = 0 ]; then
    # PostgreSQL refuses to run as root: the cluster belongs to the postgres user.
    chown postgres: "$dir"
    chmod o+x "$(dirname "$dir")"
    STACK_PG_AS=(runuser -u postgres --)
  fi
  STACK_PG_DATA="$dir/data"
  "${STACK_PG_AS[@]}" "$STACK_PG_BIN/initdb" -D "$STACK_PG_DATA" -A trust -U embervale -E UTF8 \
    >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
  # Durable as a deployment runs it (fsync and synchronous commit on); room for the pools of
  # several servers.
  local port ok=""
  for _ in 1 2 3 4 5; do
    port="$(stack_random_port)" || break
    stack_pinned "$cpus" "${STACK_PG_AS[@]}" "$STACK_PG_BIN/pg_ctl" -D "$STACK_PG_DATA" -w -t 60 \
      -l "$dir/postgresql.log" \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300 -c shared_buffers=256MB" \
      start
    if "${STACK_CMD[@]}" >/dev/null 2>&1; then ok=1; break; fi
  done
  [ -n "$ok" ] || { echo "stack: PostgreSQL did not start (see $dir/postgresql.log)" >&2; return 1; }
  "${STACK_PG_AS[@]}" "$STACK_PG_BIN/createdb" -h 127.0.0.1 -p "$port" -U embervale embervale
  STACK_PG_URI="postgresql://embervale@127.0.0.1:$port/embervale"
}

stack_pg_stop() {
  [ -n "$STACK_PG_DATA" ] || return 0
  "${STACK_PG_AS[@]}" "$STACK_PG_BIN/pg_ctl" -D "$STACK_PG_DATA" -m fast -w stop >/dev/null 2>&1 || true
  STACK_PG_DATA=""
}

stack_server_start() {
  local name="$1" db="$2" cpus="${3:-}" port="${4:-0}"
  shift 4 2>/dev/null || shift $#
  local portFile="$STACK_DIR/$name.port"
  rm -f "$portFile"
  stack_pinned "$cpus" "$STACK_BIN" --bind 127.0.0.1 --port "$port" --port-file "$portFile" \
    --db "$db" "$@"
  "${STACK_CMD[@]}" </dev/null >>"$STACK_DIR/$name.log" 2>&1 &
  STACK_PID[$name]=$!
  for _ in $(seq 1 300); do
    if [ -s "$portFile" ]; then STACK_PORT[$name]="$(cat "$portFile")"; return 0; fi
    kill -0 "${STACK_PID[$name]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "stack: server $name did not start (see $STACK_DIR/$name.log):" >&2
  grep -v " POST " "$STACK_DIR/$name.log" | tail -3 >&2
  return 1
}

stack_server_kill() {
  local name="$1" signal="${2:-TERM}" pid="${STACK_PID[$1]:-}"
  [ -n "$pid" ] || return 0
  kill "-$signal" "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  STACK_PID[$name]=""
}

stack_balancer_start() {
  local dir="$1" cpus="$2"; shift 2
  command -v haproxy >/dev/null || { echo "stack: haproxy is not installed (scripts/install-deps.sh)" >&2; return 1; }
  mkdir -p "$dir"
  local port i attempt
  # A port that was free a moment ago may be taken in between: a few tries.
  for attempt in 1 2 3; do
    port="$(stack_random_port)"
    i=0
    {
      # No maxconn: haproxy sizes it from the descriptor limit it is given.
      echo "defaults"
      echo "  mode http"
      echo "  timeout connect 2s"
      echo "  timeout client 60s"
      echo "  timeout server 60s"
      # A server that is down (killed, restarting) is skipped: the connection is tried on another.
      echo "  retries 3"
      echo "  option redispatch"
      # The client's address for the servers' per-address limits and logs; a server believes
      # it only from a balancer it was given with --trusted-proxy.
      echo "  option forwardfor"
      echo "frontend api"
      echo "  bind 127.0.0.1:$port"
      echo "  default_backend servers"
      echo "backend servers"
      echo "  balance roundrobin"
      for p in "$@"; do
        i=$((i + 1))
        echo "  server s$i 127.0.0.1:$p check inter 1s fall 3 rise 1"
      done
    } >"$dir/haproxy.cfg"
    stack_pinned "$cpus" haproxy -db -f "$dir/haproxy.cfg"
    "${STACK_CMD[@]}" </dev/null >"$dir/haproxy.log" 2>&1 &
    STACK_LB_PID=$!
    for _ in $(seq 1 50); do
      if stack_port_busy "$port"; then STACK_LB_URL="http://127.0.0.1:$port"; return 0; fi
      kill -0 "$STACK_LB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$STACK_LB_PID" 2>/dev/null || true
    wait "$STACK_LB_PID" 2>/dev/null || true
    STACK_LB_PID=""
  done
  echo "stack: haproxy did not start:" >&2
  grep -E "ALERT|error" "$dir/haproxy.log" | tail -3 >&2
  return 1
}

stack_stop_all() {
  local name
  for name in "${!STACK_PID[@]}"; do stack_server_kill "$name"; done
  if [ -n "$STACK_LB_PID" ]; then
    kill "$STACK_LB_PID" 2>/dev/null || true
    wait "$STACK_LB_PID" 2>/dev/null || true
    STACK_LB_PID=""
  fi
  stack_pg_stop
}
