#!/usr/bin/env python3
"""Fails when regenerating data/ with its generating scripts would change a file: a hand edit
to a generated file, or a script change whose output was not committed with it.

The scripts run on a copy of what they read (tools/, data/ and the C++ headers whose enumeration
numbers they take), so the source tree is never written; the copy's data/ must then equal the
source's, file for file and byte for byte.

Usage: data_regen_check.py [SOURCE_ROOT]
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

SCRIPTS = ["tools/make_camp.py", "tools/make_game_panel.py"]
# What the scripts read besides data/ and tools/.
HEADERS = ["game/core/Types.h", "game/world/ResourceController.h"]


def differences(left, right, relative=""):
    """Files that differ, or exist on one side only, between two folders."""
    found = []
    compare = filecmp.dircmp(os.path.join(left, relative), os.path.join(right, relative))
    for name in compare.left_only:
        found.append(f"{os.path.join(relative, name)}: no longer written")
    for name in compare.right_only:
        found.append(f"{os.path.join(relative, name)}: written but not committed")
    _, mismatch, errors = filecmp.cmpfiles(compare.left, compare.right, compare.common_files, shallow=False)
    found += [f"{os.path.join(relative, name)}: differs from what the scripts write" for name in mismatch + errors]
    for sub in compare.common_dirs:
        found += differences(left, right, os.path.join(relative, sub))
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    with tempfile.TemporaryDirectory() as copy:
        shutil.copytree(os.path.join(root, "tools"), os.path.join(copy, "tools"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copytree(os.path.join(root, "data"), os.path.join(copy, "data"))
        for header in HEADERS:
            os.makedirs(os.path.dirname(os.path.join(copy, header)), exist_ok=True)
            shutil.copy(os.path.join(root, header), os.path.join(copy, header))
        for script in SCRIPTS:
            run = subprocess.run([sys.executable, os.path.join(copy, script)], cwd=copy,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{script} failed (status {run.returncode}):\n{run.stdout}{run.stderr}")
                return 1
        found = differences(os.path.join(root, "data"), os.path.join(copy, "data"))
    for line in found:
        print(f"data/{line}")
    if found:
        print(f"data regeneration: {len(found)} file(s) differ; run {' and '.join(SCRIPTS)} and commit what they write")
        return 1
    print(f"data regeneration: {' and '.join(SCRIPTS)} write exactly the committed data/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
