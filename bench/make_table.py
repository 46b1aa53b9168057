#!/usr/bin/env python3
"""The speed table: reads the Google Benchmark JSON files that scripts/bench wrote and prints one
row per figure with its unit, target and whether it is met, then writes the same table as text
and as JSON beside the results so that two runs can be compared (--compare OLD.json).

    make_table.py RESULTS_DIR --cpus 2-5 [--compare OLD.json]

A figure whose benchmark did not run (or was skipped with an error) is shown as "not measured"
with the reason, never as met.
"""
import argparse
import json
import os
import sys


def load_runs(results_dir):
    """{benchmark name: run} of every program's JSON, plus the context of the first file."""
    runs, context, errors = {}, {}, {}
    for name in sorted(os.listdir(results_dir)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(results_dir, name)
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            errors[name] = f"{path}: {e}"
            continue
        context = context or data.get("context", {})
        for run in data.get("benchmarks", []):
            runs[run["name"]] = run
    return runs, context, errors


class Table:
    def __init__(self, runs, cores):
        self.runs = runs
        self.rows = []
        self.cores = cores  # "<CPUs used> of <cores>" for the headless programs and for the window's


    def find(self, bench):
        """The run named `bench`, or named `bench` followed by its settings
        ("BM_CampFrame" finds "BM_CampFrame/iterations:3600")."""
        if bench in self.runs:
            return self.runs[bench]
        settings = ("iterations:", "min_time:", "manual_time", "real_time", "repeats:")
        for name, run in self.runs.items():
            rest = name[len(bench) + 1:].split("/") if name.startswith(bench + "/") else None
            if rest and all(part.startswith(settings) for part in rest):
                return run
        return None

    def counter(self, bench, key):
        run = self.find(bench)
        if run is None or run.get("error_occurred"):
            return None
        value = run.get(key)
        return float(value) if isinstance(value, (int, float)) else None

    def why_missing(self, bench):
        run = self.find(bench)
        if run is None:
            return f"{bench} did not run"
        return run.get("error_message", "skipped")

    def add(self, row_id, figure, value, unit, shown, target="—", met=None, reference="", missing=None, window=False):
        """met: True/False, or None when the row has no target."""
        if value is None:
            shown, met = f"not measured ({missing})" if missing else "not measured", False if target != "—" else None
        self.rows.append({
            "id": row_id, "figure": figure, "value": value, "unit": unit, "shown": shown,
            "target": target, "met": met, "reference": reference,
            "cores": self.cores[1] if window else self.cores[0],
        })


def fmt(value, digits=2):
    if value is None:
        return "?"
    if abs(value) >= 100:
        return f"{value:,.0f}"
    return f"{value:.{digits}f}"


def build_rows(runs, cores):
    t = Table(runs, cores)
    c = t.counter

    empty = c("BM_EmptyFrame", "mean_us")
    camp, camp_p99 = c("BM_CampFrame", "mean_us"), c("BM_CampFrame", "p99_us")
    camp_n = c("BM_CampFrame", "survivors")
    t.add("camp_frame", f"one frame of the real camp ({fmt(camp_n, 0)} survivors), mean (p99)", camp, "µs",
          f"{fmt(camp)} ({fmt(camp_p99)})", "≤ 10 µs mean", camp is not None and camp <= 10,
          f"{fmt(camp / empty, 0)}× an empty frame ({fmt(empty, 3)} µs)" if camp and empty else "",
          missing=t.why_missing("BM_CampFrame"))

    per_survivor = {}
    for extra in (50, 100, 200, 500):
        name = f"BM_CampFrameSurvivors/extra:{extra}"
        mean, p99 = c(name, "mean_us"), c(name, "p99_us")
        n, per = c(name, "survivors"), c(name, "us_per_survivor")
        tasked = c(name, "with_task")
        per_survivor[extra] = per
        target, met = "—", None
        if extra == 200:
            target = "≤ 1 ms mean, ≤ 2 ms p99"
            met = mean is not None and mean <= 1000 and p99 <= 2000
        t.add(f"frame_{extra}", f"one frame, {fmt(n, 0)} survivors ({fmt(tasked, 0)} with a sub-task), mean (p99)",
              mean / 1000 if mean is not None else None, "ms",
              f"{fmt(mean / 1000 if mean else None)} ({fmt(p99 / 1000 if p99 else None)})", target, met,
              missing=t.why_missing(name))
    lo, hi = per_survivor.get(50), per_survivor.get(500)
    t.add("per_survivor", "cost per survivor, 52 → 502", hi, "µs",
          " → ".join(fmt(per_survivor.get(e)) for e in (50, 100, 200, 500)),
          "flat: at 502 ≤ 1.25× at 52", lo is not None and hi is not None and hi <= 1.25 * lo,
          f"502/52 = {fmt(hi / lo)}×" if lo and hi else "", missing="the survivor frames did not run")

    for agents in (32, 128, 512):
        name = f"BM_CrowdStepOnCamp/agents:{agents}"
        per = c(name, "us_per_agent")
        t.add(f"crowd_{agents}", f"crowd step per agent, {agents} agents on the camp", per, "µs", fmt(per),
              "≤ 3 µs" if agents == 128 else "—", (per is not None and per <= 3) if agents == 128 else None,
              missing=t.why_missing(name))

    crowd_name = "BM_CampFrameSurvivors/extra:500"
    held, total = c(crowd_name, "in_crowd"), c(crowd_name, "survivors")
    t.add("crowd_holds", "survivors the crowd holds (of those in the camp)", held, "survivors",
          f"{fmt(held, 0)} of {fmt(total, 0)}", "all of them", held is not None and held >= total,
          missing=t.why_missing(crowd_name))

    simulation_scale_rows(t)

    for extra, label in ((0, "end of game"), (500, "500 extra survivors")):
        name = f"BM_CampSaveVsDom/extra:{extra}"
        w, d = c(name, "write_us"), c(name, "dom_dump_us")
        r, p = c(name, "read_us"), c(name, "dom_parse_us")
        kb = c(name, "bytes")
        size = f"{fmt(kb / 1024, 1)} KiB" if kb else "?"
        t.add(f"save_write_{extra}", f"save write vs DOM dump, {label} ({size})", w / d if w and d else None,
              "× DOM", f"{fmt(w / d if w and d else None)}× ({fmt(w)} vs {fmt(d)} µs)", "≤ 0.5× (2× faster)",
              w is not None and d is not None and w <= 0.5 * d, "nlohmann dump, same run", missing=t.why_missing(name))
        t.add(f"save_read_{extra}", f"save read vs DOM parse, {label}", r / p if r and p else None,
              "× DOM", f"{fmt(r / p if r and p else None)}× ({fmt(r)} vs {fmt(p)} µs)", "≤ 0.5× (2× faster)",
              r is not None and p is not None and r <= 0.5 * p, "nlohmann parse, same run", missing=t.why_missing(name))
        call, worst = c(name, "save_call_us"), c(name, "save_call_max_us")
        waited = c(name, "waiting_save_us")
        # The call against its own text, timed next to it; older runs have only the write.
        text_alone = c(name, "call_text_us") if c(name, "call_text_us") is not None else w
        t.add(f"save_call_{extra}", f"save call on the frame (text + hand-over), {label}, median (max)",
              call / 1000 if call is not None else None, "ms",
              f"{fmt(call / 1000 if call is not None else None, 3)} ({fmt(worst / 1000 if worst is not None else None, 3)})",
              "no disk wait: ≤ 1.2× the text + 0.05 ms",
              call is not None and text_alone is not None and call <= 1.2 * text_alone + 50,
              f"the text alone {fmt(text_alone / 1000 if text_alone is not None else None, 3)} ms; a save that waits "
              f"(pause, quit) {fmt(waited / 1000 if waited is not None else None, 3)} ms",
              missing=t.why_missing(name))

    start = "BM_StartToFirstFrameHeadless"
    total_ms, nav_ms = c(start, "total_ms"), c(start, "nav_build_ms")
    t.add("start_headless", "start to first frame, headless, in process (median)", total_ms, "ms",
          f"{fmt(total_ms, 1)} (session {fmt(c(start, 'session_ms'), 1)}, scene {fmt(c(start, 'load_ms'), 1)}, "
          f"frame {fmt(c(start, 'first_frame_ms'), 1)})", "≤ 30 ms", total_ms is not None and total_ms <= 30,
          missing=t.why_missing(start))
    share = c(start, "nav_share")
    t.add("start_nav_share", "of which the navigation mesh build", nav_ms, "ms",
          f"{fmt(nav_ms, 1)} ({fmt(share * 100 if share is not None else None, 0)}%)", missing=t.why_missing(start))
    process = "BM_ProcessStartHeadless"
    proc_ms = c(process, "median_ms")
    t.add("process_headless", "the binary: exec, one frame, save and exit (median)", proc_ms, "ms", fmt(proc_ms, 1),
          reference=f"{fmt(proc_ms / total_ms if proc_ms and total_ms else None)}× the in-process start",
          missing=t.why_missing(process))

    away = "BM_CatchUpTwoHoursLateCamp/iterations:2"
    away_s, bar_ms = c(away, "wall_s"), c(away, "bar_gap_ms")
    t.add("away_late_camp", "two hours away at the late camp, caught up (one core)", away_s, "s",
          f"{fmt(away_s, 2)} ({fmt(c(away, 'sim_per_real'), 0)}× real time; bar moved every {fmt(bar_ms, 0)} ms at most)",
          "≤ 2 s, bar ≥ 10 a second", away_s is not None and away_s <= 2 and bar_ms is not None and bar_ms <= 100,
          missing=t.why_missing(away))

    # The target is the game's own frame: the scene's step on the frame's thread. The autoplayer's
    # turn (a stand-in for a finger: screen readings, taps and drags, which a person makes a few
    # times a minute) is shown beside it. What is left in the step after warm-up is first uses:
    # an effect, a routine set or a sound player that meets its first burst.
    def allocs_rows(row_id, label, name, extra=""):
        step, step99 = c(name, "step_allocs_mean"), c(name, "step_allocs_p99")
        whole, whole99 = c(name, "allocs_mean"), c(name, "allocs_p99")
        t.add(row_id, f"heap allocations per frame, {label}, the game's step, mean (p99)", step, "allocations",
              f"{fmt(step, 3)} ({fmt(step99, 0)}){extra}", "0 in steady state: p99 0, mean < 0.05 (first uses)",
              step is not None and step99 == 0 and step < 0.05,
              f"with the autoplayer's turn: {fmt(whole, 2)} ({fmt(whole99, 0)})", missing=t.why_missing(name))

    allocs_rows("allocs_camp", "real camp", "BM_CampFrame")
    name202 = "BM_CampFrameSurvivors/extra:200"
    allocs_rows("allocs_202", f"{fmt(c(name202, 'survivors'), 0)} survivors", name202)

    window_rows(t)
    return t.rows


# ---- the simulation at scale: a working crowd and the whole game's pace ---------------------

# The whole game on one core (the release build), before its scene was played unseen: with the
# scenery and living-camp objects, particles in flight and idle clips were still worked out for a
# picture nobody draws (BM_WholeGame pinned to one core, three runs 1,197-1,209×). Before world
# transforms were kept and the camp had its scenery it ran at 2,479× as a process. Played unseen it
# ran at 1,519× (1,740× as a process): the benchmark then asked whether the goal was reached every
# frame, working out the technologies' last levels through every recipe each time, and the site
# marker walked the interface up to its canvas for every move and read.
WHOLE_GAME_BEFORE = 1200
WHOLE_GAME_UNSEEN = 1519


def simulation_scale_rows(t):
    """Rows of the camp at scale: hundreds of survivors holding work and the whole game's pace on
    one core."""
    c = t.counter
    per_working = {}
    for extra in (50, 100, 200, 500):
        name = f"BM_CampFrameWorking/extra:{extra}"
        mean, p99 = c(name, "mean_us"), c(name, "p99_us")
        n, tasked = c(name, "survivors"), c(name, "with_task")
        per_working[extra] = (c(name, "us_per_survivor"), n)
        target, met = "—", None
        if extra == 500:
            target = "≤ 2 ms mean, ≥ 500 working"
            met = mean is not None and mean <= 2000 and tasked is not None and tasked >= 500
        split = f"{fmt(c(name, 'delivering'), 0)} carrying to the site, {fmt(c(name, 'building'), 0)} building"
        cpu = c(name, "cpu_mean_us")
        t.add(f"working_{extra}", f"one frame, {fmt(n, 0)} survivors, {fmt(tasked, 0)} holding work ({split}), mean (p99)",
              mean / 1000 if mean is not None else None, "ms",
              f"{fmt(mean / 1000 if mean else None)} ({fmt(p99 / 1000 if p99 else None)})", target, met,
              f"{fmt(cpu / 1000 if cpu is not None else None)} ms of CPU time a frame", missing=t.why_missing(name))
    (lo, n_lo), (hi, n_hi) = per_working[50], per_working[500]
    t.add("per_working", f"cost per survivor of the working camp, {fmt(n_lo, 0)} → {fmt(n_hi, 0)}", hi, "µs",
          " → ".join(fmt(per_working[e][0]) for e in (50, 100, 200, 500)),
          "flat: at 500 extra ≤ 1.25× at 50", lo is not None and hi is not None and hi <= 1.25 * lo,
          f"ratio {fmt(hi / lo)}×" if lo and hi else "", missing="the working camp frames did not run")

    game = "BM_WholeGame"
    ratio = c(game, "sim_per_real")
    t.add("whole_game", "the whole game autoplayed, one core", ratio, "× real time",
          f"{fmt(ratio, 0)}× ({fmt(c(game, 'sim_minutes'), 1)} sim min in {fmt(c(game, 'wall_s'))} s)",
          "≥ 4,000× real time", ratio is not None and ratio >= 4000,
          f"{fmt(c(game, 'sim_per_cpu'), 0)}× of its CPU time; {WHOLE_GAME_BEFORE:,}× before it played unseen, "
          f"{WHOLE_GAME_UNSEEN:,}× just after",
          missing=t.why_missing(game))


# The window's rows: frames presented to a real (Xvfb) window on the window's cores, each beside
# its reference measured in the same run and window (an empty frame of the same size), with the
# frame at the full scene scale (what the window drew before the scene had its own scale).
WINDOW_FRAME_TARGETS = {
    # (late, height, high): (target text, p50 limit ms, p99 limit ms or None)
    (1, 1920, 0): ("≥ 60 fps at the median, p99 ≤ 25 ms", 1000.0 / 60.0, 25.0),
    (1, 1920, 1): ("≥ 30 fps at the median", 1000.0 / 30.0, None),
    (1, 960, 0): ("≤ 8 ms at the median", 8.0, None),
    (1, 960, 1): ("≤ 11 ms at the median", 11.0, None),
}
# The frame rates a player needs at the phone's half size, beside the heat budget above: the late
# camp at 540x960 playing smoothly at low and at an even 30 at high.
WINDOW_PLAYABLE_TARGETS = {
    (1, 960, 0): ("≥ 60 fps at the median", 1000.0 / 60.0),
    (1, 960, 1): ("≥ 30 fps at the median", 1000.0 / 30.0),
}


def window_rows(t):
    c = t.counter
    for (late, height, high) in ((1, 960, 0), (1, 960, 1), (0, 1920, 0), (1, 1920, 0), (1, 1920, 1)):
        name = f"BM_WindowFrame/late:{late}/height:{height}/high:{high}/iterations:1"
        p50, p99 = c(name, "p50_ms"), c(name, "p99_ms")
        width = height * 9 // 16
        quality = "high" if high else "low"
        camp = "late" if late else "early"
        target, met = "—", None
        if (late, height, high) in WINDOW_FRAME_TARGETS:
            target, p50_limit, p99_limit = WINDOW_FRAME_TARGETS[(late, height, high)]
            met = p50 is not None and p50 <= p50_limit and (p99_limit is None or (p99 is not None and p99 <= p99_limit))
        scene = f"{fmt(c(name, 'scene_w'), 0)}x{fmt(c(name, 'scene_h'), 0)}"
        t.add(f"window_{camp}_{height}_{quality}", f"window frame, {camp} camp {width}x{height}, {quality}, p50 (p99)",
              p50, "ms", f"{fmt(p50)} ({fmt(p99)}), {fmt(c(name, 'fps_p50'), 0)} fps, scene {scene}", target, met,
              f"empty frame {fmt(c(name, 'empty_ms'))} ms; full scene scale {fmt(c(name, 'full_p50_ms'))} "
              f"({fmt(c(name, 'full_p99_ms'))})", missing=t.why_missing(name), window=True)
        if (late, height, high) in WINDOW_PLAYABLE_TARGETS:
            target, p50_limit = WINDOW_PLAYABLE_TARGETS[(late, height, high)]
            t.add(f"window_{camp}_{height}_{quality}_rate", f"window frame rate, {camp} camp {width}x{height}, {quality}",
                  c(name, "fps_p50"), "fps", f"{fmt(c(name, 'fps_p50'), 0)} fps ({fmt(p50)} ms)", target,
                  p50 is not None and p50 <= p50_limit, f"empty frame {fmt(c(name, 'empty_ms'))} ms",
                  missing=t.why_missing(name), window=True)
    # Our code's (what it asks operator new for on the frame's thread during the draw and the swap),
    # beside the GL driver's own: its shader compiler is C++ and allocates a hundred times on the frame
    # that meets a new shader variant, which no code of ours can keep it from.
    for (late, height, label) in ((1, 960, "late camp 540x960 low"), (0, 1920, "early camp 1080x1920 low, autoplayed")):
        name = f"BM_WindowFrame/late:{late}/height:{height}/high:0/iterations:1"
        mean, worst = c(name, "draw_allocs_mean"), c(name, "draw_allocs_max")
        driver, driver_worst = c(name, "driver_allocs_mean"), c(name, "driver_allocs_max")
        t.add("window_allocs" if late else "window_allocs_early",
              f"allocations per window frame in our drawing (renderer, interface, text), {label}, mean (max)",
              mean, "allocations", f"{fmt(mean, 3)} ({fmt(worst, 0)})", "0",
              mean is not None and worst == 0,
              f"the GL driver's own: {fmt(driver, 2)} ({fmt(driver_worst, 0)}); Mesa's malloc is not counted",
              missing=t.why_missing(name), window=True)
    name = "BM_IdleCampCpu/iterations:1"
    capped, paced = c(name, "cores_cap30"), c(name, "cores_default")
    t.add("window_idle", "idle late camp 540x960 low at --fps-cap 30: share of a core", capped, "cores",
          f"{fmt(capped)} (default pacing {fmt(paced)})", "≤ 0.25", capped is not None and capped <= 0.25,
          f"an empty frame 30 times a second: {fmt(c(name, 'empty_cores_30fps'))}", missing=t.why_missing(name),
          window=True)
    name = "BM_FirstFrame/iterations:1"
    first = c(name, "first_frame_ms")
    t.add("window_first_frame", "the game's first frame in a window after its start (median of 5)", first, "ms",
          fmt(first, 0), "≤ 150 ms", first is not None and first <= 150,
          f"an empty window opened and swapped once: {fmt(c(name, 'empty_window_ms'), 0)} ms",
          missing=t.why_missing(name), window=True)


def met_text(met):
    return "—" if met is None else ("yes" if met else "NO")


def render(rows, machine, old=None):
    old_rows = {r["id"]: r for r in (old or {}).get("rows", [])}
    head = ["figure", "measured", "unit", "target", "met", "reference (same run)", "cores"]
    if old is not None:
        head[1:1] = ["before"]
    lines = []
    for r in rows:
        cells = [r["figure"], r["shown"], r["unit"], r["target"], met_text(r["met"]), r["reference"], r["cores"]]
        if old is not None:
            o = old_rows.get(r["id"])
            cells[1:1] = [o["shown"] if o else "—"]
        lines.append(cells)
    widths = [max(len(h), *(len(l[i]) for l in lines)) for i, h in enumerate(head)]
    out = [f"Hearthline speed table — {machine['cores']} cores on this machine, pinned to CPUs {machine['cpus']}, "
           f"load {machine['load']}, {machine['date']}, {machine['build']} build"]
    out.append("| " + " | ".join(h.ljust(w) for h, w in zip(head, widths)) + " |")
    out.append("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for cells in lines:
        out.append("| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |")
    with_target = [r for r in rows if r["met"] is not None]
    out.append(f"{sum(1 for r in with_target if r['met'])} of {len(with_target)} targets met.")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results", help="folder of the benchmark programs' JSON output")
    parser.add_argument("--cpus", default="?", help="the CPUs the programs were pinned to")
    parser.add_argument("--cpu-count", type=int, default=1, help="how many CPUs the list holds")
    parser.add_argument("--window-cpus", default=None, help="the CPUs the window's benchmark was pinned to")
    parser.add_argument("--compare", metavar="OLD.json", help="a table written by an earlier run, shown beside this one")
    parser.add_argument("--out", help="base name of the written table (default: RESULTS/../bench-table)")
    args = parser.parse_args()

    runs, context, errors = load_runs(args.results)
    machine = {
        "cores": os.cpu_count(),
        "cpus": args.cpus,
        "load": " ".join(f"{x:.1f}" for x in os.getloadavg()),
        "date": context.get("date", "?"),
        "build": "release",
    }
    total = os.cpu_count()
    window_count = len(args.window_cpus.split(",")) if args.window_cpus else args.cpu_count
    rows = build_rows(runs, (f"1 of {total}", f"{window_count} of {total}"))
    old = None
    if args.compare:
        try:
            with open(args.compare, encoding="utf-8") as f:
                old = json.load(f)
        except (OSError, ValueError) as e:
            print(f"make_table: {args.compare}: cannot read the earlier table: {e}", file=sys.stderr)
            return 2
    text = render(rows, machine, old)
    for name, message in errors.items():
        text += f"could not read {message}\n"
    base = args.out or os.path.join(os.path.dirname(os.path.abspath(args.results)), "bench-table")
    with open(base + ".txt", "w", encoding="utf-8") as f:
        f.write(text)
    with open(base + ".json", "w", encoding="utf-8") as f:
        json.dump({"machine": machine, "rows": rows}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    sys.stdout.write(text)
    print(f"written: {base}.txt and {base}.json")
    return 0


if __name__ == "__main__":
    sys.exit(main())
