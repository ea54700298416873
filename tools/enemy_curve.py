#!/usr/bin/python3
"""Rewrites the balance columns of assets/EnemyData.csv (hp, atack, gold, exp) from a few
anchor points per stage, so that the difficulty curve is tuned in one place and the rows stay
consistent with each other. The first stage (area 0) is the tutorial and keeps its numbers.

    tools/enemy_curve.py            # rewrites assets/EnemyData.csv
    tools/enemy_curve.py --print    # shows the table without writing

Tune against tools/balance-report: the curve's anchors are stage index -> value for the middle
monster kind (type 2); the other kinds and the boss are fixed multiples of it."""

import argparse
import math
import os

# Stage index (area) -> value of the middle kind. Between anchors the value grows
# geometrically, so each stage is a steady step harder than the one before.
HP = {1: 40, 4: 300, 9: 1800, 14: 6500, 19: 19000}
ATACK = {1: 6, 4: 20, 9: 56, 14: 110, 19: 180}
GOLD = {1: 120, 9: 1000, 19: 14000}
EXP = {1: 3, 9: 17, 19: 188}

# type -> multiple of the middle kind: slime, bat, goblin, skeleton, knight, boss.
HP_KIND = [0.6, 0.8, 1.0, 1.3, 1.6, 12.0]
ATACK_KIND = [0.67, 0.78, 1.0, 1.33, 1.67, 2.3]
GOLD_KIND = [0.5, 0.75, 1.0, 1.25, 1.5, 12.0]
EXP_KIND = [0.5, 0.75, 1.0, 1.25, 1.5, 7.5]


def curve(anchors, area):
    points = sorted(anchors.items())
    if area <= points[0][0]:
        return points[0][1]
    for (a0, v0), (a1, v1) in zip(points, points[1:]):
        if area <= a1:
            f = (area - a0) / (a1 - a0)
            return v0 * math.exp(f * math.log(v1 / v0))
    return points[-1][1]


def value(anchors, kinds, area, kind):
    return max(1, int(round(curve(anchors, area) * kinds[kind])))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--csv", default=os.path.join(root, "assets", "EnemyData.csv"))
    parser.add_argument("--print", action="store_true", help="show the table, write nothing")
    args = parser.parse_args()
    with open(args.csv, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    out = []
    for line in lines:
        fields = line.split(",")
        if len(fields) < 10:
            out.append(line)
            continue
        kind, area = int(fields[3]), int(fields[4])
        if area >= 1:
            fields[5] = str(value(HP, HP_KIND, area, kind))
            fields[6] = str(value(ATACK, ATACK_KIND, area, kind))
            fields[8] = str(value(GOLD, GOLD_KIND, area, kind))
            fields[9] = str(value(EXP, EXP_KIND, area, kind))
        out.append(",".join(fields))
        if args.print:
            print("stage %2d type %d: hp %6s atack %4s gold %5s exp %4s" % (
                area + 1, kind, fields[5], fields[6], fields[8], fields[9]))
    if not args.print:
        with open(args.csv, "w", encoding="utf-8", newline="") as f:
            f.write("\n".join(out))


if __name__ == "__main__":
    main()
