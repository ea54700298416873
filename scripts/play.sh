#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the game. Without a display the bot
# plays a few minutes headless (and says so); extra arguments go to the game (see `--help`).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${EMBERVALE_BUILD_DIR:-$ROOT/build/release}"

bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEMBERVALE_TESTS=OFF -DEMBERVALE_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)"

ARGS=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No display: the autoplay bot plays a brand-new player's session, in a data folder of its
  # own (never the player's save), printing its progress and keeping a picture of each screen.
  # Flags given on the command line win over these.
  SESSION="$(mktemp -d "${TMPDIR:-/tmp}/embervale-play.XXXXXX")"
  given() { local flag="$1"; shift; for a in "$@"; do [ "$a" = "$flag" ] && return 0; done; return 1; }
  HEADLESS=(--headless --autoplay --progress --game-clock)
  given --seconds "${ARGS[@]}" || HEADLESS+=(--seconds 240)
  given --data-dir "${ARGS[@]}" || HEADLESS+=(--data-dir "$SESSION/data")
  given --shots "${ARGS[@]}" || HEADLESS+=(--shots "$SESSION/shots")
  given --log "${ARGS[@]}" || HEADLESS+=(--log "$SESSION/run.log")
  given --clock "${ARGS[@]}" || HEADLESS+=(--clock "$(date +%s)")
  echo "play: no display found; the autoplay bot plays a new player's session headless"
  echo "play: session folder $SESSION (data/, shots/ with a picture of each new screen, run.log)"
  ARGS=("${HEADLESS[@]}" "${ARGS[@]}")
  # A headless run is silent and draws offscreen.
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
fi
# The game's own API server runs beside the game and stops with it.
source "$ROOT/scripts/api-server.sh"
api_server_start "$BUILD" "${ARGS[@]}"
"$BUILD/desktop/embervale" "${API_SERVER_ARGS[@]}" "${ARGS[@]}"
