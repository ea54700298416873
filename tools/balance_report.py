#!/usr/bin/python3
"""The balance report: plays N autoplay careers headless in parallel (seeds 1..N), each a long
session of many runs with the hub's upgrades in between, reads their run traces and writes a
folder with an HTML page, PNG plots and the table of the numbers.

Started through tools/balance-report, which installs python3-matplotlib first."""

import argparse
import html
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction

STAGES = 20
FIELD_SECONDS = 20.0  # a field scrolls for 20 s; each knock-back adds about one
CLOCK = 1700000000
# The targets the master data is tuned to (see the README's balance section).
TARGET_STAGE10_HOURS = 2.0
TARGET_STAGE19_HOURS = 10.0
TARGET_LONGEST_STALL = 5
TARGET_MONSTER_GOLD_SHARE = Fraction(1, 3)


def log(text):
    print("balance-report: " + text, flush=True)


# ---- playing the careers ---------------------------------------------------------------------

def ensure_binary(root, binary):
    if binary:
        return binary
    path = os.path.join(root, "build", "release", "desktop", "embervale")
    build = os.path.join(root, "build", "release")
    log("building the Release game in " + build)
    subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", str(max(1, min(6, os.cpu_count() or 1))),
                    "--target", "embervale"], check=True, stdout=subprocess.DEVNULL)
    return path


def scratch_root():
    # The careers' databases are thrown away: memory-backed storage spares every commit's sync.
    shm = "/dev/shm"
    if os.path.isdir(shm) and os.access(shm, os.W_OK):
        return tempfile.mkdtemp(prefix="embervale-careers.", dir=shm)
    return tempfile.mkdtemp(prefix="embervale-careers.")


def play_career(binary, seed, minutes, scratch, traces):
    data = os.path.join(scratch, "career-%d" % seed)
    trace = os.path.join(traces, "career-%d.jsonl" % seed)
    command = [binary, "--headless", "--autoplay", "--seconds", str(minutes * 60), "--seed", str(seed),
               "--clock", str(CLOCK), "--game-clock", "--data-dir", data, "--trace", trace,
               # No server: the hub's online calls fail at once, whatever listens on the usual port.
               "--api-url", "http://127.0.0.1:9/"]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    started = time.monotonic()
    # A career plays hundreds of times faster than real time; a hung one is stopped.
    timeout = max(300.0, minutes * 60 / 20.0)
    try:
        done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return seed, None, "stopped after %.0f s" % timeout
    wall = time.monotonic() - started
    frame_line = ""
    for line in done.stderr.splitlines():
        if "headless:" in line and "frames" in line:
            frame_line = line.split("headless:", 1)[1].strip()
    if done.returncode != 0:
        tail = done.stderr.strip().splitlines()[-3:]
        return seed, None, "exit code %d: %s" % (done.returncode, " | ".join(tail))
    log("career %d: %.1f s wall; %s" % (seed, wall, frame_line))
    return seed, trace, None


# ---- reading a career's trace ----------------------------------------------------------------

def read_events(path):
    events = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            try:
                events.append(json.loads(line))
            except json.JSONDecodeError:
                log("%s line %d is not JSON; skipped" % (path, number))
    return events


def new_run(t, loadout):
    return {"start": t, "end": t, "reached": 0, "cleared": [], "defeat": None, "defeatBoss": False,
            "gold": 0, "exp": 0, "monsterGold": 0, "boxGold": 0, "fieldTimes": {}, "loadout": loadout,
            "gameClear": False}


def parse_career(seed, path):
    """Splits a career's trace into runs: a run starts with its first battle scene and ends with
    the result screen (an unfinished last run is left out)."""
    runs, run, loadout = [], None, None
    field_start = {}
    first_clear = {}
    loadouts = []
    for e in read_events(path):
        ev, t = e.get("ev"), float(e.get("t", 0.0))
        if ev == "loadout":
            loadout = e
            loadouts.append(e)
        elif ev == "scene" and e.get("class") == "MainScene":
            if run is None:
                run = new_run(t, loadout)
            stage = int(e.get("stage", 0))
            run["reached"] = max(run["reached"], stage + 1)
            if not e.get("boss"):
                field_start[stage] = t
        elif run is None:
            continue
        elif ev == "bossBattle":
            stage = int(e.get("stage", 0))
            if stage in field_start:
                run["fieldTimes"][stage] = t - field_start.pop(stage)
        elif ev == "clearStage":
            stage = int(e.get("stage", 0))
            run["cleared"].append(stage)
            first_clear.setdefault(stage, t)
        elif ev == "gameClear":
            run["gameClear"] = True
        elif ev == "defeat":
            run["defeat"] = int(e.get("stage", 0))
            run["defeatBoss"] = bool(e.get("boss"))
        elif ev == "kill":
            run["monsterGold"] += int(e.get("gold", 0)) * (2 if e.get("doubled") else 1)
        elif ev == "box" and e.get("kind") == "gold":
            run["boxGold"] += int(e.get("gold", 0)) * (2 if e.get("doubled") else 1)
        elif ev == "result":
            run["gold"] = int(e.get("gold", 0))
            run["exp"] = int(e.get("exp", 0))
            run["end"] = t
            runs.append(run)
            run, field_start = None, {}
    return {"seed": seed, "runs": runs, "firstClear": first_clear, "loadouts": loadouts}


# ---- numbers ---------------------------------------------------------------------------------

def longest_stall(runs):
    """The most runs in a row that ended at the same stage, and that stage (1-based)."""
    best, stage, count, last = 0, None, 0, None
    for r in runs:
        end = r["defeat"]
        count = count + 1 if end is not None and end == last else (1 if end is not None else 0)
        last = end
        if count > best:
            best, stage = count, end + 1
    return best, stage


def best_curve(career):
    """Points (hours, best stage cleared so far, 1-based), one per first clear."""
    points = [(0.0, 0)]
    for stage in sorted(career["firstClear"], key=lambda s: career["firstClear"][s]):
        hours = career["firstClear"][stage] / 3600.0
        if stage + 1 > points[-1][1]:
            points.append((hours, stage + 1))
    return points


def hours_to_clear(career, stage_index):
    t = career["firstClear"].get(stage_index)
    return None if t is None else t / 3600.0


def median_or_none(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def median_hours(careers, stage_index):
    """The median career's time to clear a stage; a career that never did counts as slowest."""
    if not careers:
        return None
    hours = (hours_to_clear(c, stage_index) for c in careers)
    m = statistics.median(float("inf") if h is None else h for h in hours)
    return None if m == float("inf") else m


def summarise(careers, minutes):
    all_runs = [r for c in careers for r in c["runs"]]
    stages = []
    for s in range(STAGES):
        reached = sum(1 for r in all_runs if r["reached"] > s)
        cleared = sum(1 for r in all_runs if s in r["cleared"])
        defeats = sum(1 for r in all_runs if r["defeat"] == s)
        times = [r["fieldTimes"][s] for r in all_runs if s in r["fieldTimes"]]
        stages.append({"stage": s + 1, "reached": reached, "cleared": cleared, "defeats": defeats,
                       "clearShare": cleared / reached if reached else None,
                       "fieldMedian": median_or_none(times), "fieldMax": max(times) if times else None})
    gold = sum(r["gold"] for r in all_runs)
    monster_gold = sum(r["monsterGold"] for r in all_runs)
    shares = [r["monsterGold"] / r["gold"] for r in all_runs if r["gold"] > 0]
    stalls = [longest_stall(c["runs"]) for c in careers]
    per_career = []
    for c, (stall, stall_stage) in zip(careers, stalls):
        per_career.append({"seed": c["seed"], "runs": len(c["runs"]),
                           "best": max([max(r["cleared"]) + 1 for r in c["runs"] if r["cleared"]] or [0]),
                           "stage10Hours": hours_to_clear(c, 9), "stage19Hours": hours_to_clear(c, 18),
                           "longestStall": stall, "stallStage": stall_stage,
                           "curve": best_curve(c)})
    stopper = max(stages, key=lambda s: s["defeats"]) if all_runs else None
    return {
        "careers": len(careers), "minutes": minutes, "runs": len(all_runs), "stages": stages,
        "perCareer": per_career,
        "medianStage10Hours": median_hours(careers, 9), "medianStage19Hours": median_hours(careers, 18),
        "medianLongestStall": median_or_none([s for s, _ in stalls]),
        "monsterGoldShare": monster_gold / gold if gold else None,
        "medianRunMonsterGoldShare": median_or_none(shares),
        "medianRunMonsterGold": median_share_runs(all_runs),
        "mostDefeats": stopper["stage"] if stopper and stopper["defeats"] else None,
    }


def median_share_runs(runs):
    """The run (odd count) or the two runs (even count) in the middle when the runs with gold are
    ordered by the monsters' share of it, as (monster gold, gold) pairs."""
    pairs = sorted(((r["monsterGold"], r["gold"]) for r in runs if r["gold"] > 0),
                   key=lambda p: Fraction(p[0], p[1]))
    n = len(pairs)
    if not n:
        return []
    return [pairs[n // 2]] if n % 2 else [pairs[n // 2 - 1], pairs[n // 2]]


def share_comparison(middle, target):
    """(met, text) for a median share against a target fraction, compared exactly: the rounded
    figure alone ("0.33") cannot tell 4/12 (met) from 33/100 (not met)."""
    if not middle:
        return False, "no run with gold: not met"
    exact = sum(Fraction(m, g) for m, g in middle) / len(middle)
    fractions = " and ".join("%d/%d" % p for p in middle)
    if len(middle) > 1:
        fractions = "the mean of " + fractions
    met = exact >= target
    sign = "=" if exact == target else (">" if exact > target else "<")
    return met, "%s (%s) %s %d/%d: %s" % (fmt(float(exact)), fractions, sign, target.numerator,
                                          target.denominator, "met" if met else "not met")


def targets(summary):
    """(what, value, verdict, comparison) for each target: the verdict is "met", "not met" or
    "not measured ..." (a time target longer than the careers played is not measured rather than
    failed), the comparison the value set against its limit as the report prints it."""
    hours = summary["minutes"] / 60.0

    def check(value, ok, limit, unit="", needs_hours=0.0):
        if value is None and hours < needs_hours:
            verdict = "not measured (careers of %g h)" % hours
            return verdict, verdict
        if value is None:
            return "not met", "never, by the median career: not met"
        met = ok(value)
        sign = "<=" if met else ">"
        return ("met" if met else "not met",
                "%s%s %s %g%s: %s" % (fmt(value), unit, sign, limit, unit, "met" if met else "not met"))

    share_met, share_text = share_comparison(summary.get("medianRunMonsterGold", []),
                                             TARGET_MONSTER_GOLD_SHARE)
    rows = [
        ("the median career clears stage 10 within %g h of game time" % TARGET_STAGE10_HOURS,
         summary["medianStage10Hours"],
         check(summary["medianStage10Hours"], lambda v: v <= TARGET_STAGE10_HOURS, TARGET_STAGE10_HOURS,
               " h", TARGET_STAGE10_HOURS)),
        ("the median career clears stage 19 within %g h of game time" % TARGET_STAGE19_HOURS,
         summary["medianStage19Hours"],
         check(summary["medianStage19Hours"], lambda v: v <= TARGET_STAGE19_HOURS, TARGET_STAGE19_HOURS,
               " h", TARGET_STAGE19_HOURS)),
        ("no stage stops the median career for more than %d runs in a row" % TARGET_LONGEST_STALL,
         summary["medianLongestStall"],
         check(summary["medianLongestStall"], lambda v: v <= TARGET_LONGEST_STALL, TARGET_LONGEST_STALL)),
        ("monsters bring at least a third of a run's gold (median run)",
         summary["medianRunMonsterGoldShare"],
         ("met" if share_met else "not met", share_text)),
    ]
    return [(name, value, verdict, text) for name, value, (verdict, text) in rows]


# ---- plots -----------------------------------------------------------------------------------

def plot_all(plt, careers, summary, before, out):
    files = {}

    def save(fig, name):
        fig.tight_layout()
        fig.savefig(os.path.join(out, name), dpi=90)
        plt.close(fig)
        files[name] = True

    fig, ax = plt.subplots(figsize=(8, 4.5))
    for c in careers:
        ax.plot(range(1, len(c["runs"]) + 1), [r["reached"] for r in c["runs"]], lw=1, alpha=0.8,
                label="seed %d" % c["seed"])
    ax.set(xlabel="run", ylabel="stage reached", title="Stage reached per run", ylim=(0, STAGES + 1))
    if len(careers) <= 10:
        ax.legend(fontsize=7, ncol=2)
    save(fig, "stage_reached.png")

    fig, ax = plt.subplots(figsize=(8, 4.5))
    for pc in summary["perCareer"]:
        xs, ys = zip(*pc["curve"])
        ax.step(list(xs) + [summary["minutes"] / 60.0], list(ys) + [ys[-1]], where="post", lw=1, alpha=0.5)
    after = median_curve([pc["curve"] for pc in summary["perCareer"]], summary["minutes"] / 60.0)
    ax.plot(*zip(*after), lw=2.5, color="black", label="median career (now)")
    if before:
        curve = median_curve([pc["curve"] for pc in before["perCareer"]], before["minutes"] / 60.0)
        ax.plot(*zip(*curve), lw=2, ls="--", color="tab:red", label="median career (before tuning)")
    ax.scatter([TARGET_STAGE10_HOURS, TARGET_STAGE19_HOURS], [10, 19], marker="*", s=150, color="tab:green",
               zorder=5, label="targets")
    ax.set(xlabel="game time (hours)", ylabel="best stage cleared", title="Progress over a career",
           ylim=(0, STAGES + 1))
    ax.legend(fontsize=8)
    save(fig, "progress.png")

    fig, ax = plt.subplots(figsize=(8, 4))
    ax.bar([s["stage"] for s in summary["stages"]], [s["defeats"] for s in summary["stages"]], color="tab:red")
    ax.set(xlabel="stage", ylabel="defeats", title="Defeats per stage (all careers)", xticks=range(1, STAGES + 1))
    save(fig, "defeats.png")

    fig, ax = plt.subplots(figsize=(8, 4))
    data = [[r["fieldTimes"][s] for c in careers for r in c["runs"] if s in r["fieldTimes"]] for s in range(STAGES)]
    present = [i for i, d in enumerate(data) if d]
    if present:
        ax.boxplot([data[i] for i in present], positions=[i + 1 for i in present], widths=0.6)
    ax.axhline(FIELD_SECONDS, color="tab:green", ls="--", label="the 20 s field")
    ax.set(xlabel="stage", ylabel="seconds to the boss", title="Time per field", xlim=(0.3, STAGES + 0.7))
    ax.legend(fontsize=8)
    save(fig, "stage_time.png")

    fig, (a1, a2) = plt.subplots(2, 1, figsize=(8, 6), sharex=True)
    for c in careers:
        xs = range(1, len(c["runs"]) + 1)
        a1.plot(xs, [r["gold"] for r in c["runs"]], lw=1)
        a2.plot(xs, [r["exp"] for r in c["runs"]], lw=1)
    a1.set(ylabel="gold", title="Gold and experience per run", yscale="symlog")
    a2.set(xlabel="run", ylabel="experience", yscale="symlog")
    save(fig, "gold_exp.png")

    fig, ax = plt.subplots(figsize=(8, 3.5))
    shares = [r["monsterGold"] / r["gold"] for c in careers for r in c["runs"] if r["gold"] > 0]
    if shares:
        ax.hist(shares, bins=20, range=(0, 1), color="tab:orange")
    ax.axvline(float(TARGET_MONSTER_GOLD_SHARE), color="tab:green", ls="--", label="a third")
    ax.set(xlabel="monsters' share of the run's gold", ylabel="runs", title="Where the gold comes from")
    ax.legend(fontsize=8)
    save(fig, "gold_share.png")

    fig, axes = plt.subplots(3, 1, figsize=(8, 7), sharex=True)
    for c in careers:
        hours = [l["t"] / 3600.0 for l in c["loadouts"]]
        axes[0].step(hours, [l.get("armLevel", 0) + 1 for l in c["loadouts"]], where="post", lw=1)
        axes[1].step(hours, [l.get("friendLevel", 0) + 1 for l in c["loadouts"]], where="post", lw=1)
        axes[2].step(hours, [l.get("level", 0) + 1 for l in c["loadouts"]], where="post", lw=1)
    axes[0].set(ylabel="weapon level", title="Levels over the career (at each start)")
    axes[1].set(ylabel="companion level")
    axes[2].set(xlabel="game time (hours)", ylabel="hero level")
    save(fig, "levels.png")

    fig, ax = plt.subplots(figsize=(8, 4))
    shares = [(s["stage"], s["clearShare"]) for s in summary["stages"] if s["clearShare"] is not None]
    if shares:
        ax.bar(*zip(*shares), color="tab:blue")
    ax.set(xlabel="stage", ylabel="cleared / reached", title="Share of the runs reaching a stage that clear it",
           ylim=(0, 1.05), xticks=range(1, STAGES + 1))
    save(fig, "clear_share.png")
    return list(files)


def median_curve(curves, end_hours, steps=200):
    """The median over careers of the best stage cleared, sampled over the game time."""
    points = []
    for k in range(steps + 1):
        h = end_hours * k / steps
        values = []
        for curve in curves:
            best = 0
            for x, y in curve:
                if x <= h:
                    best = y
            values.append(best)
        points.append((h, statistics.median(values) if values else 0))
    return points


# ---- the page --------------------------------------------------------------------------------

def fmt(value, digits=2):
    if value is None:
        return "–"
    if isinstance(value, float):
        return ("%." + str(digits) + "f") % value
    return str(value)


def write_page(out, summary, before, plots, failures):
    rows = "".join(
        "<tr><td>%d</td><td>%d</td><td>%d</td><td>%s</td><td>%d</td><td>%s</td><td>%s</td></tr>" % (
            s["stage"], s["reached"], s["cleared"], fmt(s["clearShare"]), s["defeats"], fmt(s["fieldMedian"], 1),
            fmt(s["fieldMax"], 1)) for s in summary["stages"])
    careers = "".join(
        "<tr><td>%d</td><td>%d</td><td>%d</td><td>%s</td><td>%s</td><td>%d%s</td></tr>" % (
            c["seed"], c["runs"], c["best"], fmt(c["stage10Hours"]), fmt(c["stage19Hours"]), c["longestStall"],
            " (stage %d)" % c["stallStage"] if c["stallStage"] else "") for c in summary["perCareer"])
    goals = "".join("<tr><td>%s</td><td>%s</td><td>%s</td></tr>" % (
        html.escape(name), fmt(value), html.escape(text) if verdict != "not met" else "<b>%s</b>" % html.escape(text))
        for name, value, verdict, text in targets(summary))
    before_note = ""
    if before:
        before_note = "<p>The dashed curve is the median career before tuning (%d careers of %d minutes).</p>" % (
            before["careers"], before["minutes"])
    failed = "".join("<li>%s</li>" % html.escape(f) for f in failures)
    images = "".join('<h2>%s</h2><img src="%s">' % (html.escape(p[:-4].replace("_", " ")), p) for p in plots)
    page = """<!doctype html><html><head><meta charset="utf-8"><title>Embervale balance report</title>
<style>body{font-family:sans-serif;margin:2em;max-width:60em}table{border-collapse:collapse;margin:1em 0}
td,th{border:1px solid #bbb;padding:.2em .6em;text-align:right}img{max-width:100%%}</style></head><body>
<h1>Embervale balance report</h1>
<p>%d autoplay careers (seeds 1 to %d) of %d minutes of game time each, %d runs in all. The stage that
stops most runs: %s. Monsters' share of all gold: %s.</p>
%s
<h2>Targets</h2><table><tr><th>target</th><th>value</th><th></th></tr>%s</table>
%s
<h2>Careers</h2><table><tr><th>seed</th><th>runs</th><th>best stage cleared</th><th>hours to clear 10</th>
<th>hours to clear 19</th><th>longest stall (runs)</th></tr>%s</table>
<h2>Stages</h2><table><tr><th>stage</th><th>runs reached</th><th>cleared</th><th>share</th><th>defeats</th>
<th>field s (median)</th><th>field s (max)</th></tr>%s</table>
%s
</body></html>""" % (summary["careers"], summary["careers"], summary["minutes"], summary["runs"],
                     fmt(summary["mostDefeats"]), fmt(summary["monsterGoldShare"]),
                     "<p>Careers that failed:</p><ul>%s</ul>" % failed if failures else "", goals, before_note,
                     careers, rows, images)
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--out", default="balance-report", help="report folder (made when missing)")
    parser.add_argument("--careers", type=int, default=4, help="careers to play, seeds 1..N")
    parser.add_argument("--minutes", type=int, default=180, help="game minutes per career")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)) or 2, help="careers played at once")
    parser.add_argument("--binary", help="the game program (default: build/release, built when missing)")
    parser.add_argument("--before", help="data.json of an earlier report to draw as 'before' "
                                         "(default: tools/balance-baseline.json)")
    parser.add_argument("--traces", help="read the career traces in this folder instead of playing")
    args = parser.parse_args()
    if args.careers < 1 or args.minutes < 1 or args.jobs < 1:
        parser.error("--careers, --minutes and --jobs must be at least 1")

    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    out = os.path.abspath(args.out)
    traces = os.path.join(out, "traces")
    os.makedirs(traces, exist_ok=True)
    failures, found = [], []
    started = time.monotonic()
    if args.traces:
        for seed in range(1, args.careers + 1):
            path = os.path.join(args.traces, "career-%d.jsonl" % seed)
            if os.path.exists(path):
                found.append((seed, path))
            else:
                failures.append("seed %d: no trace %s" % (seed, path))
    else:
        binary = ensure_binary(args.root, args.binary)
        scratch = scratch_root()
        log("playing %d careers of %d game minutes, %d at a time" % (args.careers, args.minutes, args.jobs))
        try:
            with ThreadPoolExecutor(max_workers=args.jobs) as pool:
                jobs = [pool.submit(play_career, binary, seed, args.minutes, scratch, traces)
                        for seed in range(1, args.careers + 1)]
                for job in jobs:
                    seed, path, error = job.result()
                    if error:
                        failures.append("seed %d: %s" % (seed, error))
                        log("career %d failed: %s" % (seed, error))
                    else:
                        found.append((seed, path))
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    careers = [parse_career(seed, path) for seed, path in found]
    summary = summarise(careers, args.minutes)
    before = None
    before_path = args.before or os.path.join(args.root, "tools", "balance-baseline.json")
    if os.path.exists(before_path):
        try:
            with open(before_path, encoding="utf-8") as f:
                before = json.load(f)
        except (OSError, json.JSONDecodeError) as e:
            log("cannot read %s (%s); no 'before' curve" % (before_path, e))
    plots = plot_all(plt, careers, summary, before, out)
    with open(os.path.join(out, "data.json"), "w", encoding="utf-8") as f:
        json.dump(summary, f, indent=1)
    write_page(out, summary, before, plots, failures)
    for name, _, _, text in targets(summary):
        log("%s: %s" % (name, text))
    log("stage that stops most runs: %s; report in %s/index.html (%.0f s)" % (
        fmt(summary["mostDefeats"]), out, time.monotonic() - started))
    return 0 if careers else 1


if __name__ == "__main__":
    sys.exit(main())
