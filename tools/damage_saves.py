#!/usr/bin/env python3
"""Damages copies of a played camp's save database at random and counts what a start makes of them.

Each copy gets one damage (a few bit flips, a run of random bytes, a zeroed 4096-byte page, or a
cut), then the game starts on it headless for two seconds and its save is exported. A start that
fails or prints a sanitizer report counts as a crash and is shown; the rest either start a new
player or load a camp (the stages of the loaded camps are listed). Run from the repository root:

    build/release/app/hearthline --headless --autoplay --max-minutes 30 --save-dir /tmp/camp
    python3 tools/damage_saves.py build/asan/app/hearthline /tmp/camp/hearthline.db data --count 300

With --verdicts each case is also judged against the camp the undamaged database loads: "same"
(the start loaded exactly that camp), "told" (it loaded another camp or a new player, and a
[store] or [save] line said something was wrong), or "silent" (another camp or a new player, and
nothing said). --single-flips gives every copy exactly one flipped bit, the plainest damage.

Exit status 1 when any start crashed.
"""
import argparse, concurrent.futures, json, os, random, re, shutil, subprocess, sys, tempfile

def damage(rng, data, single_flips=False):
    size = len(data)
    if single_flips:
        b = bytearray(data)
        at = rng.randrange(size)
        bit = rng.randrange(8)
        b[at] ^= 1 << bit
        return "flip", f"bit {bit} of byte {at}", bytes(b)
    kind = rng.choice(["flips", "run", "zero-page", "truncate"])
    b = bytearray(data)
    if kind == "flips":
        n = rng.randint(1, 16)
        for _ in range(n):
            at = rng.randrange(size)
            b[at] ^= 1 << rng.randrange(8)
        what = f"{n} bit flips"
    elif kind == "run":
        length = rng.randint(1, 4096)
        at = rng.randrange(size)
        b[at:at + length] = bytes(rng.randrange(256) for _ in range(min(length, size - at)))
        what = f"{length} random bytes at {at}"
    elif kind == "zero-page":
        page = rng.randrange(size // 4096)
        b[page * 4096:(page + 1) * 4096] = bytes(4096)
        what = f"page {page + 1} zeroed"
    else:
        cut = rng.randrange(size)
        del b[cut:]
        what = f"cut to {cut} bytes"
    return kind, what, bytes(b)

def run_one(args, index, what, damaged, workdir):
    d = os.path.join(workdir, f"case{index:04d}")
    os.makedirs(d)
    with open(os.path.join(d, "hearthline.db"), "wb") as f:
        f.write(damaged)
    p = subprocess.run([args.binary, "--headless", "--seconds", "2", "--save-dir", d, "--data-dir", args.data_dir],
                       capture_output=True, text=True, errors="replace", timeout=120)
    text = p.stdout + p.stderr
    sanitizer = bool(re.search(r"AddressSanitizer|runtime error:|LeakSanitizer|UndefinedBehaviorSanitizer", text))
    if p.returncode != 0 or sanitizer:
        return index, what, "crash", None, text
    out = os.path.join(d, "export.json")
    e = subprocess.run([args.binary, "--export-save", out, "--save-dir", d, "--data-dir", args.data_dir],
                       capture_output=True, text=True, errors="replace", timeout=120)
    stage = None
    exported = None
    if e.returncode == 0:
        exported = open(out, encoding="utf-8", errors="replace").read()
        try:
            stage = json.loads(exported).get("<WorldEtap>k__BackingField")
        except ValueError:
            stage = "unreadable"
    outcome = "new player" if "new player" in text else "camp"
    if args.reference is not None:
        # "a new player starts" alone is the empty store's line, not a report of damage.
        told = any(line.startswith(("[store]", "[save]")) and "no saved player yet" not in line
                   for line in text.splitlines())
        outcome = "same" if exported == args.reference else ("told" if told else "silent")
    if not args.keep:
        shutil.rmtree(d)
    return index, what, outcome, stage, text

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary"); parser.add_argument("database"); parser.add_argument("data_dir")
    parser.add_argument("--count", type=int, default=300); parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--keep", action="store_true", help="keep the damaged copies and print where")
    parser.add_argument("--verbose", action="store_true", help="name every damage that started a new player")
    parser.add_argument("--verdicts", action="store_true", help="judge each case same / told / silent")
    parser.add_argument("--single-flips", action="store_true", help="one flipped bit per copy")
    args = parser.parse_args()
    data = open(args.database, "rb").read()
    rng = random.Random(args.seed)
    cases = [damage(rng, data, args.single_flips) for _ in range(args.count)]
    workdir = tempfile.mkdtemp(prefix="hearthline-mutate-")
    args.reference = None
    if args.verdicts:
        # What the undamaged database loads, exported the same way.
        d = os.path.join(workdir, "reference")
        os.makedirs(d)
        shutil.copy(args.database, os.path.join(d, "hearthline.db"))
        subprocess.run([args.binary, "--headless", "--seconds", "2", "--save-dir", d, "--data-dir", args.data_dir],
                       capture_output=True, timeout=120)
        out = os.path.join(d, "export.json")
        subprocess.run([args.binary, "--export-save", out, "--save-dir", d], capture_output=True, timeout=120)
        args.reference = open(out, encoding="utf-8", errors="replace").read()
    results = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(run_one, args, i, f"{kind}: {what}", damaged, workdir) for i, (kind, what, damaged) in enumerate(cases)]
        for f in futures:
            results.append(f.result())
    counts, stages, bykind = {}, {}, {}
    for index, what, outcome, stage, text in results:
        counts[outcome] = counts.get(outcome, 0) + 1
        if outcome == "camp":
            stages[str(stage)] = stages.get(str(stage), 0) + 1
        kind = what.split(":")[0]
        bykind.setdefault(kind, {}).setdefault(outcome, 0)
        bykind[kind][outcome] += 1
        if outcome == "crash":
            print(f"CRASH case {index} ({what}):\n{text[-3000:]}")
        elif args.verbose and outcome in ("new player", "silent"):
            print(f"{outcome}: case {index} ({what})")
    print("outcomes:", counts)
    print("stages of the loaded camps:", stages)
    for kind, c in sorted(bykind.items()):
        print(f"  {kind}: {c}")
    if not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    else:
        print("kept", workdir)
    return 1 if counts.get("crash") else 0

sys.exit(main())
