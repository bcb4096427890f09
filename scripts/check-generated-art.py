#!/usr/bin/env python3
"""Checks that the art generators (scripts/gen-*.py) write exactly the sources
committed under res/: each runs on a copy of the tree, and any file it would
change or add is listed. A generator out of step with its pictures would undo
later work the next time someone reruns it.

    check-generated-art.py ROOT     exit 1 and a list when they differ
"""
import filecmp
import glob
import os
import shutil
import subprocess
import sys
import tempfile


def files(top):
    out = set()
    for folder, _, names in os.walk(top):
        for n in names:
            out.add(os.path.relpath(os.path.join(folder, n), top))
    return out


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    gens = sorted(glob.glob(os.path.join(root, "scripts", "gen-*.py")))
    with tempfile.TemporaryDirectory(prefix="art-gen-") as tmp:
        shutil.copytree(os.path.join(root, "res"), os.path.join(tmp, "res"))
        shutil.copytree(os.path.join(root, "scripts"), os.path.join(tmp, "scripts"))
        before = files(os.path.join(tmp, "res"))
        failed = False
        for g in gens:
            run = subprocess.run([sys.executable, os.path.join(tmp, "scripts", os.path.basename(g))],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{os.path.basename(g)} failed:\n{run.stderr}", file=sys.stderr)
                failed = True
        after = files(os.path.join(tmp, "res"))
        added = sorted(after - before)
        changed = sorted(p for p in before & after
                         if not filecmp.cmp(os.path.join(root, "res", p), os.path.join(tmp, "res", p), shallow=False))
        for p in changed:
            print(f"  res/{p}  differs from what its generator writes", file=sys.stderr)
        for p in added:
            print(f"  res/{p}  is written by a generator but not committed", file=sys.stderr)
        if changed or added or failed:
            print("art: rerun the generators and commit what they write, or change the generator "
                  "along with the picture", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
