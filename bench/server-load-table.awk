# The bar table of bench/server-load.sh from the RESULT lines of one or more of its --bar runs
# (one file each): per server core, each figure as it was in one run, or min/median/max over
# several; the 2-core/1-core claim ratio; and each bar's verdict, run by run.
#   awk -f bench/server-load-table.awk RUN_OUTPUT...
function field(name,   i, kv) {
  for (i = 2; i <= NF; i++) {
    if (index($i, name "=") == 1) return substr($i, length(name) + 2)
  }
  return ""
}
# "min/median/max" of the n values in v[1..n] (one value: itself), with `digits` decimals.
function spread(v, n, digits,   i, j, t, s, mid) {
  for (i = 2; i <= n; i++) {
    t = v[i]
    for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]
    v[j + 1] = t
  }
  if (n == 0) return "-"
  if (n == 1) return sprintf("%." digits "f", v[1])
  mid = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  return sprintf("%." digits "f/%." digits "f/%." digits "f", v[1], mid, v[n])
}
# "met in N of N runs" or "MISSED in K of N runs".
function verdict(met, n) {
  return met == n ? sprintf("met in %d of %d runs", n, n) : sprintf("MISSED in %d of %d runs", n - met, n)
}
# The spread of one figure of one load at one core count over every run.
function over_runs(cores, load, what, digits,   r, n, v) {
  n = 0
  for (r = 1; r <= runs; r++) {
    if ((r, cores, load, what) in fig) v[++n] = fig[r, cores, load, what]
  }
  return spread(v, n, digits)
}
FNR == 1 { runs++ }
/^server-load: .*load average/ {
  sub(/.*load average /, "")
  load_seen[runs] = load_seen[runs] (load_seen[runs] == "" ? "" : "; ") $1 " " $2 " " $3
}
/^RESULT / {
  cores = field("server_cores")
  load = field("load")
  if (cores == "" || field("rps") == "") next
  if (!(cores in known)) { known[cores] = 1; core_list[++core_count] = cores }
  fig[runs, cores, load, "per_core"] = field("per_core") + 0
  fig[runs, cores, load, "rps"] = field("rps") + 0
  fig[runs, cores, load, "p99"] = field("p99_ms") + 0
  fig[runs, cores, load, "errors"] = field("errors") + 0
  errors[runs, cores] += field("errors") + 0
}
END {
  if (core_count == 0) { print "server-load: no RESULT lines with server_cores in the input"; exit 1 }
  for (i = 2; i <= core_count; i++) {  # fewest cores first
    t = core_list[i]
    for (j = i - 1; j >= 1 && core_list[j] + 0 > t + 0; j--) core_list[j + 1] = core_list[j]
    core_list[j + 1] = t
  }
  print ""
  printf "SQLite bar, per server core, %d run%s%s\n", runs, (runs > 1 ? "s" : ""),
    (runs > 1 ? " (each figure min/median/max)" : "")
  for (r = 1; r <= runs; r++) if (load_seen[r] != "") printf "  load average, run %d: %s\n", r, load_seen[r]
  print "| server cores | claims alone/s (p99 ms) | mixed at the goal: claims/s (p99 ms) | lists/s (p99 ms) | mixed at saturation: claims/s (p99 ms) | lists/s (p99 ms) | errors |"
  print "|---|---|---|---|---|---|---|"
  for (i = 1; i <= core_count; i++) {
    c = core_list[i]
    n = 0
    for (r = 1; r <= runs; r++) if ((r, c) in errors) e[++n] = errors[r, c]
    printf "| %s | %s (%s) | %s (%s) | %s (%s) | %s (%s) | %s (%s) | %s |\n", c,
      over_runs(c, "claim", "per_core", 0), over_runs(c, "claim", "p99", 1),
      over_runs(c, "mixed-goal-claim", "per_core", 0), over_runs(c, "mixed-goal-claim", "p99", 1),
      over_runs(c, "mixed-goal-list", "per_core", 0), over_runs(c, "mixed-goal-list", "p99", 1),
      over_runs(c, "mixed-max-claim", "per_core", 0), over_runs(c, "mixed-max-claim", "p99", 1),
      over_runs(c, "mixed-max-list", "per_core", 0), over_runs(c, "mixed-max-list", "p99", 1),
      spread(e, n, 0)
  }
  low = core_list[1]
  for (i = 2; i <= core_count; i++) {
    c = core_list[i]
    n = 0; m = 0; pass = 0
    for (r = 1; r <= runs; r++) {
      if ((r, c, "claim", "rps") in fig && fig[r, low, "claim", "rps"] > 0) {
        ratio[++n] = fig[r, c, "claim", "rps"] / fig[r, low, "claim", "rps"]
        if (ratio[n] >= 0.85 * c / low) pass++
      }
      if ((r, c, "mixed-max-claim", "rps") in fig && fig[r, low, "mixed-max-claim", "rps"] > 0)
        mixed_ratio[++m] = fig[r, c, "mixed-max-claim", "rps"] / fig[r, low, "mixed-max-claim", "rps"]
    }
    printf "claims/s, %s cores against %s: %sx alone, %sx mixed at saturation; bar %.2fx: %s\n",
      c, low, spread(ratio, n, 2), spread(mixed_ratio, m, 2), 0.85 * c / low, verdict(pass, n)
  }
  for (i = 1; i <= core_count; i++) {
    c = core_list[i]
    goal = 0; sat = 0; n = 0
    for (r = 1; r <= runs; r++) {
      if (!((r, c, "mixed-goal-claim", "per_core") in fig)) continue
      n++
      if (fig[r, c, "mixed-goal-claim", "per_core"] >= 800 && fig[r, c, "mixed-goal-list", "per_core"] >= 1800 &&
          fig[r, c, "mixed-goal-claim", "p99"] <= 20 && fig[r, c, "mixed-goal-list", "p99"] <= 20 &&
          fig[r, c, "mixed-goal-claim", "errors"] == 0 && fig[r, c, "mixed-goal-list", "errors"] == 0)
        goal++
      if (fig[r, c, "mixed-max-claim", "p99"] <= 100 && fig[r, c, "mixed-max-list", "p99"] <= 100 &&
          fig[r, c, "mixed-max-claim", "errors"] == 0 && fig[r, c, "mixed-max-list", "errors"] == 0)
        sat++
    }
    printf "%s core%s: mixed at the goal (per core >= 800 claims/s, >= 1,800 lists/s, p99 <= 20 ms, 0 errors) %s; at saturation (p99 <= 100 ms, 0 errors) %s\n",
      c, (c == 1 ? "" : "s"), verdict(goal, n), verdict(sat, n)
  }
}
