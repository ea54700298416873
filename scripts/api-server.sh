# Starts the game's own API server (embervale-server) beside a game run and stops it when the
# calling script ends. Sourced by scripts/play.sh:
#   source scripts/api-server.sh
#   api_server_start BUILD_DIR GAME_ARGS...   # sets API_SERVER_ARGS (e.g. --api-url URL)
#   "$BUILD/desktop/embervale" "${API_SERVER_ARGS[@]}" GAME_ARGS...
# The server listens on a free loopback port; its database, port file and log live in the
# game's data directory (--data-dir, or the game's default), so each save has its own server
# state. Nothing is started when the arguments already name a server with --api-url.

API_SERVER_PID=""
API_SERVER_ARGS=()

api_server_stop() {
  if [ -n "$API_SERVER_PID" ]; then
    kill -TERM "$API_SERVER_PID" 2>/dev/null || true
    wait "$API_SERVER_PID" 2>/dev/null || true
    API_SERVER_PID=""
  fi
}

# The game's writable directory as the game itself picks it.
api_server_data_dir() {
  local prev=""
  for a in "$@"; do
    if [ "$prev" = "--data-dir" ]; then printf '%s\n' "$a"; return; fi
    case "$a" in --data-dir=*) printf '%s\n' "${a#--data-dir=}"; return ;; esac
    prev="$a"
  done
  printf '%s\n' "${XDG_DATA_HOME:-${HOME:-.}/.local/share}/embervale"
}

api_server_start() {
  local build="$1"; shift
  API_SERVER_ARGS=()
  for a in "$@"; do
    case "$a" in --api-url|--api-url=*) return 0 ;; esac
  done
  local bin="$build/server/embervale-server"
  if [ ! -x "$bin" ]; then
    echo "play: $bin is missing; the online screens will not reach a server" >&2
    return 0
  fi
  local data
  data="$(api_server_data_dir "$@")"
  mkdir -p "$data"
  local portFile="$data/embervale-server.port" log="$data/embervale-server.log"
  rm -f "$portFile"
  "$bin" --bind 127.0.0.1 --port 0 --port-file "$portFile" --db "$data/embervale-server.db" \
    </dev/null >>"$log" 2>&1 &
  API_SERVER_PID=$!
  trap api_server_stop EXIT
  trap 'api_server_stop; exit 130' INT
  trap 'api_server_stop; exit 143' TERM
  local i
  for i in $(seq 1 100); do
    if [ -s "$portFile" ]; then
      local url="http://127.0.0.1:$(cat "$portFile")/"
      API_SERVER_ARGS=(--api-url "$url")
      echo "play: API server at $url (database $data/embervale-server.db, log $log)"
      return 0
    fi
    if ! kill -0 "$API_SERVER_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "play: the API server did not start (see $log); playing without it" >&2
  api_server_stop
  return 0
}
