#!/usr/bin/env python3
"""The art step's check: every picture that a layout, the code or a table asks
for has its source under res/art/ (or is a card from the deck). A missing one is
an error of the art step, so the build fails with the names instead of the
client drawing a blank box.

Checked:
- every image a layout under res/ names (animation atlases name theirs beside
  their own file);
- every whole image path written in the code (a literal with a folder);
- every family of names the code builds ("room/youwin" + type + ".png"): at
  least one drawn picture fits its literal start and end;
- per item of the item tables: prop/g<id> for a prop (type 1), gift/g<id> and
  its small gift/g<id>s for the others; per reward fragment
  RewardCenter/Fragment_<id> and Fragment_<id>s; per liveness reward item
  activityscene/liveness/g<id>; per activity Activity/<pic>.jpg and <pic>_btn.

    check-art.py ROOT [STAMP]     exit 1 and a list on a missing picture
"""
import glob
import json
import os
import re
import sys

IMAGE = re.compile(r"\.(png|jpg)$", re.I)


def built_images(root):
    out = set()
    art = os.path.join(root, "res", "art")
    for p in glob.glob(os.path.join(art, "**", "*.svg"), recursive=True):
        rel = os.path.relpath(p, art)[:-4].replace(os.sep, "/")
        if not IMAGE.search(rel):
            rel += ".png"
        out.add(rel)
    for suit in ("spade", "heart", "club", "diamond"):
        for rank in ("a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"):
            out.add(f"cards/card_{suit}_{rank}.png")
    out.add("cards/card_back.png")
    return out


def layout_images(root):
    """(image, where) for every image string in a layout."""
    res = os.path.join(root, "res")
    found = []

    def walk(node, where, folder):
        if isinstance(node, dict):
            for v in node.values():
                walk(v, where, folder)
        elif isinstance(node, list):
            for v in node:
                walk(v, where, folder)
        elif isinstance(node, str) and IMAGE.search(node):
            found.append(([node, f"{folder}/{node}" if folder else node], where))

    for p in glob.glob(os.path.join(res, "**", "*"), recursive=True):
        if not p.endswith((".json", ".ExportJson")) or os.sep + "art" + os.sep in p:
            continue
        rel = os.path.relpath(p, res).replace(os.sep, "/")
        try:
            with open(p, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError):
            continue  # the layout loader reports a broken file itself
        walk(doc, rel, os.path.dirname(rel))
    return found


def code_images(root):
    found = []
    literal = re.compile(r'"([A-Za-z0-9_-]+/[A-Za-z0-9_./-]+\.(?:png|jpg))"')
    for p in glob.glob(os.path.join(root, "src", "**", "*"), recursive=True):
        if not p.endswith((".cpp", ".h")):
            continue
        with open(p, encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                for m in literal.finditer(line):
                    found.append(([m.group(1)], f"{os.path.relpath(p, root)}:{n}"))
    return found


def built_families(root):
    """(prefix, suffix, where) for every image name the code builds from a literal
    folder and stem, a part made at run time and a literal ending: at least one
    drawn picture must fit each, or the whole family would show as blank boxes."""
    found = []
    built = re.compile(r'"([A-Za-z0-9_-]+/[A-Za-z0-9_/-]*)"\s*\+[^;"]*(?:"[^"]*"[^;"]*)*?\+\s*"([A-Za-z0-9_.-]*\.(?:png|jpg))"')
    for p in glob.glob(os.path.join(root, "src", "**", "*"), recursive=True):
        if not p.endswith((".cpp", ".h")):
            continue
        with open(p, encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                for m in built.finditer(line):
                    found.append((m.group(1), m.group(2), f"{os.path.relpath(p, root)}:{n}"))
    return found


def table_rows(path):
    """Rows of a static table as dicts (row 2 names the columns)."""
    try:
        with open(path, encoding="utf-8-sig") as f:
            lines = [ln.rstrip("\r\n") for ln in f]
    except OSError:
        return []
    if len(lines) < 2:
        return []
    names = lines[1].split("\t")
    return [dict(zip(names, ln.split("\t"))) for ln in lines[2:] if ln.strip()]


def table_images(root):
    found = []
    tables = os.path.join(root, "res", "sourcetable")
    for lang in sorted(os.listdir(tables)):
        folder = os.path.join(tables, lang)
        if not os.path.isdir(folder):
            continue
        for row in table_rows(os.path.join(folder, "item_UTF8.txt")):
            item, where = row.get("Id", ""), f"sourcetable/{lang}/item: {row.get('Id')} {row.get('Name')}"
            if not item:
                continue
            if row.get("Type") == "1":
                found.append(([f"prop/g{item}.png"], where))
            else:
                found.append(([f"gift/g{item}.png"], where))
                found.append(([f"gift/g{item}s.png"], where))
        for row in table_rows(os.path.join(folder, "rewardcenter_UTF8.txt")):
            rid, where = row.get("Id", ""), f"sourcetable/{lang}/rewardcenter: {row.get('Id')}"
            if rid:
                found.append(([f"RewardCenter/Fragment_{rid}.png"], where))
                found.append(([f"RewardCenter/Fragment_{rid}s.png"], where))
        for row in table_rows(os.path.join(folder, "livenessreward_UTF8.txt")):
            where = f"sourcetable/{lang}/livenessreward: {row.get('reward_id')}"
            if row.get("chips", "0") not in ("", "0"):
                found.append((["activityscene/liveness/gchips.png"], where))
            for part in filter(None, row.get("items", "").split("|")):
                found.append(([f"activityscene/liveness/g{part.split('#')[0]}.png"], where))
        for row in table_rows(os.path.join(folder, "activities_UTF8.txt")):
            pic, where = row.get("Pic", ""), f"sourcetable/{lang}/activities: {row.get('Id')}"
            if pic:
                found.append(([f"Activity/{pic}.jpg"], where))
                found.append(([f"Activity/{pic}_btn.png"], where))
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    have = built_images(root)
    missing = {}
    for names, where in layout_images(root) + code_images(root) + table_images(root):
        if not any(n in have for n in names):
            missing.setdefault(names[0], []).append(where)
    for prefix, suffix, where in built_families(root):
        if not any(n.startswith(prefix) and n.endswith(suffix) for n in have):
            missing.setdefault(f"{prefix}*{suffix}", []).append(where)
    if missing:
        print(f"art: {len(missing)} picture(s) asked for but not drawn (add res/art/<name>.svg):", file=sys.stderr)
        for name in sorted(missing):
            print(f"  {name}  <- {', '.join(sorted(set(missing[name]))[:3])}", file=sys.stderr)
        return 1
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
