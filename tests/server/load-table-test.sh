#!/usr/bin/env bash
# The load bench's bar table over saved runs (bench/server-load.sh --summary): figures per
# server core as min/median/max, the 2-core/1-core claim ratio run by run, and a bar missed in
# one run reported as missed. The runs are RESULT lines as the bench writes them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT

# One run: RUN_FILE CLAIMS_1 CLAIMS_2 GOAL_P99_1 SAT_ERRORS_2
run() {
  local c1="$2" c2="$3" p1="$4" e2="$5"
  {
    echo "server-load: store=sqlite servers=1 server_cpus=0 server_cores=1: 40000 players, 10 presents; load average 20.20 31.60 29.42"
    echo "RESULT store=sqlite servers=1 server_cpus=0 server_cores=1 load=claim requests=1 seconds=10.1 rps=$c1 per_core=$c1 mean_ms=1 p50_ms=1 p99_ms=23.10 errors=0 (connect 0, read 0, write 0, non-2xx 0, timeout 0)"
    echo "RESULT store=sqlite servers=1 server_cpus=0 server_cores=1 load=mixed-goal-claim requests=1 seconds=10.1 rps=872 per_core=872 mean_ms=1 p50_ms=1 p99_ms=$p1 errors=0 (connect 0, read 0, write 0, non-2xx 0, timeout 0)"
    echo "RESULT store=sqlite servers=1 server_cpus=0 server_cores=1 load=mixed-goal-list requests=1 seconds=10.1 rps=1978 per_core=1978 mean_ms=1 p50_ms=1 p99_ms=1.60 errors=0 (connect 0, read 0, write 0, non-2xx 0, timeout 0)"
    echo "RESULT store=sqlite servers=1 server_cpus=0 server_cores=1 load=mixed-max-claim requests=1 seconds=10.1 rps=7973 per_core=7973 mean_ms=1 p50_ms=1 p99_ms=35.50 errors=0 (connect 0, read 0, write 0, non-2xx 0, timeout 0)"
    echo "RESULT store=sqlite servers=1 server_cpus=0 server_cores=1 load=mixed-max-list requests=1 seconds=10.1 rps=10188 per_core=10188 mean_ms=1 p50_ms=1 p99_ms=21.80 errors=0 (connect 0, read 0, write 0, non-2xx 0, timeout 0)"
    echo "RESULT store=sqlite servers=1 server_cpus=0-1 server_cores=2 load=claim requests=1 seconds=10.1 rps=$c2 per_core=$((c2 / 2)) mean_ms=1 p50_ms=1 p99_ms=20.40 errors=0 (connect 0, read 0, write 0, non-2xx 0, timeout 0)"
    echo "RESULT store=sqlite servers=1 server_cpus=0-1 server_cores=2 load=mixed-goal-claim requests=1 seconds=10.1 rps=1750 per_core=875 mean_ms=1 p50_ms=1 p99_ms=3.20 errors=0 (connect 0, read 0, write 0, non-2xx 0, timeout 0)"
    echo "RESULT store=sqlite servers=1 server_cpus=0-1 server_cores=2 load=mixed-goal-list requests=1 seconds=10.1 rps=3940 per_core=1970 mean_ms=1 p50_ms=1 p99_ms=1.30 errors=0 (connect 0, read 0, write 0, non-2xx 0, timeout 0)"
    echo "RESULT store=sqlite servers=1 server_cpus=0-1 server_cores=2 load=mixed-max-claim requests=1 seconds=10.1 rps=8140 per_core=4070 mean_ms=1 p50_ms=1 p99_ms=32.00 errors=$e2 (connect 0, read 0, write 0, non-2xx $e2, timeout 0)"
    echo "RESULT store=sqlite servers=1 server_cpus=0-1 server_cores=2 load=mixed-max-list requests=1 seconds=10.1 rps=13504 per_core=6752 mean_ms=1 p50_ms=1 p99_ms=16.90 errors=0 (connect 0, read 0, write 0, non-2xx 0, timeout 0)"
  } >"$1"
}
run "$DIR/a.txt" 18000 36000 3.80 0
run "$DIR/b.txt" 17588 23920 40.70 0
run "$DIR/c.txt" 17949 22280 4.20 3

fail() { echo "load-table-test: $1"; echo "$out"; exit 1; }
expect() { grep -qF -- "$1" <<<"$out" || fail "missing: $1"; }

out="$(bash "$ROOT/bench/server-load.sh" --summary "$DIR/a.txt" "$DIR/b.txt" "$DIR/c.txt")"
expect "SQLite bar, per server core, 3 runs (each figure min/median/max)"
expect "| 1 | 17588/17949/18000 (23.1/23.1/23.1) | 872/872/872 (3.8/4.2/40.7) |"
expect "| 2 | 11140/11960/18000 "
# 22280/17949, 23920/17588, 36000/18000: the ratio of each run, not of the medians.
expect "claims/s, 2 cores against 1: 1.24/1.36/2.00x alone"
expect "bar 1.70x: MISSED in 2 of 3 runs"
expect "1 core: mixed at the goal (per core >= 800 claims/s, >= 1,800 lists/s, p99 <= 20 ms, 0 errors) MISSED in 1 of 3 runs"
expect "2 cores: mixed at the goal (per core >= 800 claims/s, >= 1,800 lists/s, p99 <= 20 ms, 0 errors) met in 3 of 3 runs; at saturation (p99 <= 100 ms, 0 errors) MISSED in 1 of 3 runs"

out="$(bash "$ROOT/bench/server-load.sh" --summary "$DIR/a.txt")"
expect "SQLite bar, per server core, 1 run"
expect "| 1 | 18000 (23.1) | 872 (3.8) | 1978 (1.6) | 7973 (35.5) | 10188 (21.8) | 0 |"
expect "claims/s, 2 cores against 1: 2.00x alone, 1.02x mixed at saturation; bar 1.70x: met in 1 of 1 runs"

echo "no figures here" >"$DIR/empty.txt"
if out="$(bash "$ROOT/bench/server-load.sh" --summary "$DIR/empty.txt")"; then
  fail "an output without RESULT lines was summarised"
fi
expect "no RESULT lines"
echo "load-table-test: passed"
