#!/usr/bin/env bash
# Runs one fuzz harness of tests/fuzz under libFuzzer for a bounded time (default 600 s).
#   scripts/fuzz.sh NAME [SECONDS]     NAME: script csv language plist fnt json
# Builds the clang fuzz tree in build/fuzz (installing clang when it is missing), works on a
# scratch copy of the committed corpus, and leaves any crasher in build/fuzz/artifacts/NAME/;
# copy a crasher into tests/fuzz/corpus/NAME/ so every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

name=${1:?usage: scripts/fuzz.sh NAME [SECONDS] (script csv language plist fnt json)}
seconds=${2:-600}
if [ ! -d "tests/fuzz/corpus/$name" ]; then
  echo "fuzz: no harness '$name' (script csv language plist fnt json)" >&2
  exit 2
fi

./scripts/install-deps.sh
if ! command -v clang++ >/dev/null; then
  echo "fuzz: installing clang (only the fuzz builds need it)"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang
fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEMBERVALE_FUZZ=ON >/dev/null
cmake --build build/fuzz -j 6 --target "fuzz_$name"

work="build/fuzz/corpus/$name"
artifacts="build/fuzz/artifacts/$name"
mkdir -p "$work" "$artifacts"
cp -n "tests/fuzz/corpus/$name"/* "$work"/ 2>/dev/null || true
exec nice "build/fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 \
  -max_len=4096 -timeout=10 -artifact_prefix="$artifacts/" "$work"
