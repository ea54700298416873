"""The balance report's reading of career traces: runs split at the result screen, the gold
sources, the stalls, the medians and the verdicts. Needs no matplotlib: only the numbers."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import balance_report as report  # noqa: E402


def run_events(start, stage_reached, cleared, defeat, gold_kills=(), gold_boxes=(), result_gold=0):
    """The trace lines of one run from the hub's start to its result screen."""
    t = start
    events = [{"t": t, "ev": "loadout", "arm": 1, "armLevel": start // 100, "friend": 1, "friendLevel": 0,
               "level": 0}]
    for s in range(stage_reached):
        events.append({"t": t + 1, "ev": "scene", "class": "MainScene", "stage": s, "boss": False})
        events.append({"t": t + 22, "ev": "bossBattle", "stage": s})
        events.append({"t": t + 25, "ev": "scene", "class": "MainScene", "stage": s, "boss": True})
        if s < cleared:
            events.append({"t": t + 30, "ev": "clearStage", "stage": s})
        t += 40
    for g, doubled in gold_kills:
        events.append({"t": t, "ev": "kill", "stage": 0, "gold": g, "doubled": doubled})
    for g, doubled in gold_boxes:
        events.append({"t": t, "ev": "box", "kind": "gold", "gold": g, "doubled": doubled})
    if defeat is not None:
        events.append({"t": t, "ev": "defeat", "stage": defeat, "boss": False, "meter": 1000 * defeat + 500})
    events.append({"t": t, "ev": "result", "gold": result_gold, "exp": 10, "monsters": 3})
    events.append({"t": t + 5, "ev": "home"})
    events.append({"t": t + 6, "ev": "scene", "class": "MenuScene", "layerState": 0})
    return events


class BalanceReportTest(unittest.TestCase):
    def career(self, events, seed=1):
        with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
            for e in events:
                f.write(json.dumps(e) + "\n")
            f.write("{not json\n")  # a torn last line is skipped, not fatal
            path = f.name
        self.addCleanup(os.remove, path)
        return report.parse_career(seed, path)

    def test_runs_end_at_the_result_and_count_their_gold_sources(self):
        events = run_events(0, 2, 1, 1, gold_kills=[(10, False), (10, True)], gold_boxes=[(500, True)],
                            result_gold=1030)
        # An unfinished run at the end of the trace is not a run.
        events.append({"t": 500, "ev": "scene", "class": "MainScene", "stage": 0, "boss": False})
        c = self.career(events)
        self.assertEqual(len(c["runs"]), 1)
        run = c["runs"][0]
        self.assertEqual((run["reached"], run["cleared"], run["defeat"]), (2, [0], 1))
        self.assertEqual((run["monsterGold"], run["boxGold"], run["gold"]), (30, 1000, 1030))
        self.assertEqual(run["fieldTimes"], {0: 21, 1: 21})
        self.assertEqual(run["loadout"]["armLevel"], 0)
        self.assertEqual(c["firstClear"], {0: 30})

    def test_a_stall_is_the_most_runs_in_a_row_ending_at_one_stage(self):
        ends = [2, 3, 3, 3, 4, 3, None, 3, 3]
        self.assertEqual(report.longest_stall([{"defeat": d} for d in ends]), (3, 4))
        self.assertEqual(report.longest_stall([]), (0, None))

    def test_targets_use_the_median_career_and_a_career_that_never_clears_counts_as_slowest(self):
        hours = 3600
        careers = []
        for seed, clear10 in enumerate([0.5, 1.5, None], 1):
            first = {9: clear10 * hours} if clear10 is not None else {}
            careers.append({"seed": seed, "runs": [], "firstClear": first, "loadouts": []})
        self.assertEqual(report.median_hours(careers, 9), 1.5)
        self.assertIsNone(report.median_hours(careers[2:] * 2, 9))
        summary = report.summarise(careers, 120)
        verdicts = {name.split(" within")[0]: (verdict, text)
                    for name, _, verdict, text in report.targets(summary)}
        self.assertEqual(verdicts["the median career clears stage 10"], ("met", "1.50 h <= 2 h: met"))
        self.assertEqual(verdicts["the median career clears stage 19"],
                         ("not measured (careers of 2 h)", "not measured (careers of 2 h)"))

    def test_the_gold_share_is_compared_exactly_with_a_third(self):
        def run(monster, gold):
            return {"monsterGold": monster, "gold": gold}
        cases = [
            # runs (monster gold, gold), verdict, printed comparison
            ([(4, 12)], "met", "0.33 (4/12) = 1/3: met"),
            ([(33, 100)], "not met", "0.33 (33/100) < 1/3: not met"),
            ([(1, 10), (34, 100), (9, 10)], "met", "0.34 (34/100) > 1/3: met"),
            ([(1, 4), (2, 5), (0, 0)], "not met", "0.33 (the mean of 1/4 and 2/5) < 1/3: not met"),
            ([(0, 0)], "not met", "no run with gold: not met"),
        ]
        for runs, verdict, text in cases:
            with self.subTest(runs=runs):
                summary = {"minutes": 60, "medianStage10Hours": None, "medianStage19Hours": None,
                           "medianLongestStall": 0, "medianRunMonsterGoldShare": None,
                           "medianRunMonsterGold": report.median_share_runs([run(*p) for p in runs])}
                name, _, got_verdict, got_text = report.targets(summary)[-1]
                self.assertIn("a third", name)
                self.assertEqual((got_verdict, got_text), (verdict, text))

    def test_the_curve_steps_at_each_first_clear_of_a_higher_stage(self):
        c = {"firstClear": {0: 360, 1: 720, 2: 7200, 4: 3600}}
        self.assertEqual(report.best_curve(c), [(0.0, 0), (0.1, 1), (0.2, 2), (1.0, 5)])
        self.assertEqual(report.median_curve([[(0.0, 0), (1.0, 5)], [(0.0, 0), (2.0, 3)]], 2.0, steps=2),
                         [(0.0, 0), (1.0, 2.5), (2.0, 4.0)])


if __name__ == "__main__":
    unittest.main()
