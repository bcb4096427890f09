#!/usr/bin/env python3
"""Lists the screenshots of screen scripts that follow an action (touch, drag,
type, clear, back) with no check between them: nothing that holds only when the
action worked. `expect-not` and `wait-gone` alone are listed with --weak.

    python3 scripts/unchecked-shots.py [--weak] [tests/screens/*.script]
"""
import glob
import os
import sys

ACTIONS = {"touch", "type", "clear", "drag", "back"}
CHECKS = {"expect", "wait-for", "expect-sent"}
WEAK = {"expect-not", "wait-gone"}


def unchecked(path, weak_only):
    last_action, checked, weak = None, False, False
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            op = line.split()[0]
            if op in ACTIONS:
                last_action, checked, weak = (number, line), False, False
            elif op in CHECKS:
                checked = True
            elif op in WEAK:
                weak = True
            elif op == "screenshot":
                if last_action and not checked and weak == weak_only:
                    yield number, line, last_action
                last_action, checked, weak = None, False, False


def main(argv):
    weak_only = "--weak" in argv
    paths = [a for a in argv if not a.startswith("--")]
    if not paths:
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "screens")
        paths = sorted(glob.glob(os.path.join(root, "*.script")))
    found = 0
    for path in paths:
        for number, shot, (at, action) in unchecked(path, weak_only):
            found += 1
            print(f"{os.path.basename(path)}:{number}: {shot}  (after line {at}: {action})")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
