#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the game. Without a display the game
# runs headless (and says so); extra arguments go to the game (see `--help`).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${EMBERVALE_BUILD_DIR:-$ROOT/build/release}"

bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEMBERVALE_TESTS=OFF -DEMBERVALE_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)"

ARGS=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found, running headless for 10 s of game time (give --seconds N to change)"
  ARGS=(--headless --seconds 10 "${ARGS[@]}")
  # A headless run is silent and draws offscreen.
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
fi
# The game's own API server runs beside the game and stops with it.
source "$ROOT/scripts/api-server.sh"
api_server_start "$BUILD" "${ARGS[@]}"
"$BUILD/desktop/embervale" "${API_SERVER_ARGS[@]}" "${ARGS[@]}"
