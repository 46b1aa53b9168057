#!/usr/bin/python3
"""Draws an autoplayed game's balance report as one picture, for designers tuning the camp's pace.

    tools/plot_balance.py REPORT.csv OUT.png [--title TEXT]

REPORT.csv is what `hearthline --headless --autoplay --balance REPORT.csv` writes, one row per
simulated minute. The picture has three panels over one time axis in minutes: the stages as
coloured bands behind everything, each technology level reached as a mark (buildings above,
skills below); how the survivors taken in spent their time as a stacked area; and the stock of
each warehouse resource as lines, with the survivors in the camp.

Uses Debian's matplotlib (`./scripts/setup balance` installs it), hence /usr/bin/python3.
"""

import argparse
import csv
import json
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
ACTIVITIES = [  # column, label, colour: work first, the hearth and idleness on top
    ("share_working", "working", "#3b7d3b"),
    ("share_to_work", "walking to work", "#8cc084"),
    ("share_carrying", "carrying", "#d9b44a"),
    ("share_waiting", "waiting at a site", "#b0a4c8"),
    ("share_to_hearth", "walking to the hearth", "#e58e5a"),
    ("share_warming", "warming", "#c0392b"),
    ("share_no_task", "no task", "#9a9a9a"),
]
STOCK = [("stock_wood", "wood", "#8b5a2b"), ("stock_stone", "stone", "#7f8c8d"), ("stock_ore", "ore", "#34495e")]
STAGE_COLOURS = ["#eaf2fb", "#fdf2e3", "#eef7ea", "#f6eaf5", "#fbf7e1", "#e9f3f3"]


def read_report(path):
    try:
        with open(path, newline="") as f:
            rows = list(csv.DictReader(f))
    except OSError as e:
        sys.exit(f"plot_balance: {path}: {e.strerror}")
    if not rows:
        sys.exit(f"plot_balance: {path}: no rows (is it a balance report?)")
    needed = ["minute", "stage", "levels"] + [c for c, _, _ in ACTIVITIES] + [c for c, _, _ in STOCK]
    missing = [c for c in needed if c not in rows[0]]
    if missing:
        sys.exit(f"plot_balance: {path}: line 1 lacks the column {missing[0]}")
    for i, row in enumerate(rows, start=2):
        try:
            row["minute"] = float(row["minute"])
            row["stage"] = int(row["stage"]) if row["stage"] else 0
        except ValueError:
            sys.exit(f"plot_balance: {path}: line {i}: minute or stage is not a number")
    return rows


def technology_classes():
    """Technology name (as the report spells it) -> 'Building' or 'Skill', from the catalogue."""
    names = {1: "Hearth", 2: "Asylum", 3: "Workbench", 4: "WoodWarehouse", 5: "StoneWarehouse", 6: "OreWarehouse",
             7: "Smelter", 8: "Forge", 9: "Workshop", 10: "Tower", 11: "Clothing", 12: "Instruments", 13: "Hunting",
             14: "Backpack", 15: "MoveSpeed", 16: "CraftingSpeed", 17: "HarvestingSpeed", 18: "Trolley"}
    classes = {}
    try:
        catalogue = json.loads((REPO / "data/catalogues/technologies.json").read_text())
        for t in catalogue["fields"]["techs"]:
            classes[names.get(t["GetTechnologyType"], "?")] = "Skill" if t.get("GetTechnologyClass") == 2 else "Building"
    except (OSError, KeyError, ValueError, TypeError):
        pass  # marks are then all drawn as buildings
    return classes


def level_marks(rows):
    """(minute, name, level) for every level that first appears in a row."""
    marks, seen = [], {}
    for row in rows:
        for item in row["levels"].split():
            name = item.rstrip("0123456789")
            level = int(item[len(name):] or 0)
            if level > seen.get(name, 0):
                for reached in range(seen.get(name, 0) + 1, level + 1):
                    marks.append((row["minute"], name, reached))
                seen[name] = level
    return marks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("report")
    parser.add_argument("out")
    parser.add_argument("--title", default=None)
    args = parser.parse_args()
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        sys.exit("plot_balance: matplotlib is missing; ./scripts/setup balance installs Debian's")

    rows = read_report(args.report)
    minutes = [r["minute"] for r in rows]
    starts = [m - (minutes[i] - minutes[i - 1] if i else minutes[0]) for i, m in enumerate(minutes)]
    fig, (marks_ax, share_ax, stock_ax) = plt.subplots(
        3, 1, figsize=(12, 8), sharex=True, gridspec_kw={"height_ratios": [1.1, 2.2, 1.4]})

    # Stages as bands behind every panel, labelled once on top.
    bands, begin = [], starts[0]
    for i, row in enumerate(rows):
        if i + 1 == len(rows) or rows[i + 1]["stage"] != row["stage"]:
            bands.append((row["stage"], begin, minutes[i]))
            begin = minutes[i]
    for stage, a, b in bands:
        for ax in (marks_ax, share_ax, stock_ax):
            ax.axvspan(a, b, color=STAGE_COLOURS[stage % len(STAGE_COLOURS)], zorder=0)
        marks_ax.text((a + b) / 2, 1.02, f"stage {stage}\n{b - a:.0f} min", ha="center", va="bottom",
                      transform=marks_ax.get_xaxis_transform(), fontsize=8)

    classes = technology_classes()
    for minute, name, level in level_marks(rows):
        skill = classes.get(name) == "Skill"
        marks_ax.plot(minute, 0.25 if skill else 0.75, "v" if skill else "^",
                      color="#2c6fbb" if skill else "#7a4b16", markersize=6)
        marks_ax.annotate(f"{name}{level}", (minute, 0.25 if skill else 0.75), textcoords="offset points",
                          xytext=(0, -10 if skill else 7), ha="center", fontsize=5, rotation=90,
                          va="top" if skill else "bottom")
    marks_ax.set_ylim(-0.6, 1.6)
    marks_ax.set_yticks([0.25, 0.75], ["skills", "buildings"])

    share_ax.stackplot(minutes, [[r[c] and float(r[c]) for r in rows] for c, _, _ in ACTIVITIES],
                       labels=[label for _, label, _ in ACTIVITIES], colors=[c for _, _, c in ACTIVITIES],
                       step="pre", alpha=0.9)
    share_ax.set_ylim(0, 1)
    share_ax.set_ylabel("share of survivor time")
    share_ax.legend(loc="upper left", bbox_to_anchor=(1.0, 1.0), fontsize=8)

    for column, label, colour in STOCK:
        stock_ax.step(minutes, [int(r[column] or 0) for r in rows], where="pre", label=label, color=colour)
    stock_ax.step(minutes, [int(r.get("taken_in") or 0) for r in rows], where="pre", label="survivors",
                  color="#c0392b", linestyle="--")
    stock_ax.set_ylabel("in the warehouses")
    stock_ax.set_xlabel("simulated minutes")
    stock_ax.legend(loc="upper left", bbox_to_anchor=(1.0, 1.0), fontsize=8)
    stock_ax.set_xlim(0, minutes[-1])

    fig.suptitle(args.title or f"Balance: {Path(args.report).name}")
    fig.tight_layout()
    try:
        fig.savefig(args.out, dpi=110)
    except OSError as e:
        sys.exit(f"plot_balance: {args.out}: {e.strerror}")


if __name__ == "__main__":
    main()
