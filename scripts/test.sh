#!/usr/bin/env bash
# Installs what is missing, builds Debug with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. The last line printed is ctest's summary.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${EMBERVALE_BUILD_DIR:-$ROOT/build/debug-asan}"
JOBS="$(nproc)"

bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEMBERVALE_SANITIZE=ON
cmake --build "$BUILD" -j "$JOBS"
cd "$BUILD"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# A hung test fails after 5 minutes instead of holding the whole run.
ctest --output-on-failure --timeout 300 -j "$JOBS"
