#!/usr/bin/env python3
"""Makes the game's own simple animations (plain Python; images as SVG sources
under res/art/, rasterised by the build's art step):
frame animations res/gaf/<name>.gaf (sharing the frames gaf/frames/pulse_<i>),
armatures res/animation/<group>/<N>/{N.ExportJson,N0.plist} with their atlas
N0 for every name the armature groups register, and the chip-shower chips
chips/effect_chip_<c>. Rerun after adding a name and commit the files."""
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RES = os.path.join(ROOT, "res")


def svg(path, w, h, body):
    """Writes an SVG source; the build's art step rasterises it to the same name in .png."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body)
        f.write("</svg>\n")


WHITE = "#ffffff"
ART = os.path.join(RES, "art")
STAR = [(16, 2), (20, 12), (30, 12), (22, 19), (25, 30), (16, 23), (7, 30), (10, 19), (2, 12), (12, 12)]


def ring_frames(prefix, cx, cy, radius, dot, big):
    # Eight gold dots round a ring; the bright one steps a quarter turn a frame.
    for i in range(4):
        dots = []
        for k in range(8):
            a = math.radians(k * 45 - 90)
            lead = (k - 2 * i) % 8
            op = {0: 1.0, 7: 0.6, 6: 0.35}.get(lead, 0.18)
            r = big if lead == 0 else dot
            dots.append(f'  <circle cx="{cx + radius * math.cos(a):.2f}" cy="{cy + radius * math.sin(a):.2f}" r="{r}" '
                        f'fill="#f3d88a" fill-opacity="{op}"/>\n')
        svg(os.path.join(ART, "gaf", "frames", f"{prefix}_{i}.svg"), 64, 64, "".join(dots))


def gaf_frames():
    ring_frames("pulse", 32, 32, 22, 5.5, 7)
    # The login loading animation stands on its bottom centre under the logo:
    # a small ring low in its frame.
    ring_frames("loading", 32, 46, 13, 3.5, 4.5)


GAF_NAMES = (["loading_donghua", "treasurebowl", "mat", "g5002", "g5003", "g5004", "g5018", "g4033", "g4034"]
             + [f"g{i}" for i in range(4052, 4059)]
             + [f"f0_{i}" for i in range(11, 18)]
             + [f"f2_{i}" for i in range(0, 20)])


def gaf_files():
    for name in GAF_NAMES:
        doc = {
            "format": "frames",
            "fps": 8,
            "size": [64, 64],
            "anchor": [0.5, 0.5],
            "loop": name == "loading_donghua",
            "frames": [f"frames/{'loading' if name == 'loading_donghua' else 'pulse'}_{i}.png" for i in range(4)],
        }
        with open(os.path.join(RES, "gaf", name + ".gaf"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


FACE_SETS = [("f0", 18), ("f1", 10), ("f2", 20)]
GAF_FACES = {f"f0_{i}" for i in range(11, 18)} | {f"f2_{i}" for i in range(20)}


def armature_names():
    out = [("other", "other_" + s) for s in ["loginstar", "singlecoin", "countdown", "luckybag", "sitdowneffect"]]
    for s, n in FACE_SETS:
        out += [("face", f"face_{s}_{i}") for i in range(n) if f"{s}_{i}" not in GAF_FACES]
    out += [("activeItem", f"activeItem_{i}") for i in [0, 1, 2, 3, 4, 5, 7]]
    out += [("slot", "slot_bg"), ("slot", "slot_win"), ("spinandgo", "spinandgo_num")]
    return out


COUNTDOWN_SECONDS = 10


def countdown(d, name):
    # A gold ring with the seconds left in it, 10 down to 1, one a second; the
    # ring's bright arc turns once a second. The offer it times lapses at its end.
    n = COUNTDOWN_SECONDS
    size = 96
    parts = [f'  <circle cx="48" cy="48" r="42" fill="#0f1a30" fill-opacity="0.85" stroke="#8a6420" stroke-width="6"/>\n'
             '  <path d="M48 6 A42 42 0 0 1 90 48" fill="none" stroke="#ffe08a" stroke-width="6" stroke-linecap="round"/>\n']
    regions = {"ring": [0, 0, size, size]}
    for i in range(1, n + 1):
        x = i * size
        regions[f"n{i}"] = [x, 0, size, size]
        parts.append(f'  <text x="{x + 48}" y="62" font-family="Liberation Sans, DejaVu Sans" font-size="40" '
                     f'font-weight="bold" fill="{WHITE}" text-anchor="middle">{i}</text>\n')
    svg(os.path.join(ART, "animation", "other", name, name + "0.svg"), size * (n + 1), size, "".join(parts))
    fps = 24
    doc = {
        "format": "armature",
        "fps": fps,
        "atlas": {"image": name + "0.png", "regions": regions},
        "bones": [
            {"name": "ring", "display": "ring", "x": 0, "y": 0},
            {"name": "num", "display": f"n{n}", "x": 0, "y": 0, "z": 1},
        ],
        "movements": [
            {"name": "play", "frames": n * fps, "loop": False,
             "bones": {
                 "ring": [{"frame": k * fps // 2, "rotation": 180 * k} for k in range(2 * n + 1)],
                 "num": [{"frame": k * fps, "display": f"n{n - k}"} for k in range(n)]
                        + [{"frame": n * fps, "display": "n1"}],
             }},
        ],
    }
    with open(os.path.join(d, name + ".ExportJson"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    frames = "".join(f"<key>{k}</key><string>{{{{{v[0]},{v[1]}}},{{{v[2]},{v[3]}}}}}</string>" for k, v in regions.items())
    with open(os.path.join(d, name + "0.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>frames</key><dict>'
                f'{frames}</dict><key>texture</key><string>{name}0.png</string></dict></plist>\n')


def armature(group, name, colour):
    d = os.path.join(RES, "animation", group, name)
    os.makedirs(d, exist_ok=True)
    if name == "other_countdown":
        return countdown(d, name)
    # Atlas: a disc (0,0,48,48) and a small star (48,0,32,32); the login star's
    # body is a four-point gold sparkle with a glow instead of a disc.
    star = " ".join(f"{x + 48},{y}" for x, y in STAR)
    if name == "other_loginstar":
        body = ('  <defs><radialGradient id="glow"><stop offset="0" stop-color="#fff0a0" stop-opacity="0.8"/>'
                '<stop offset="1" stop-color="#fff0a0" stop-opacity="0"/></radialGradient></defs>\n'
                '  <circle cx="24" cy="24" r="22" fill="url(#glow)"/>\n'
                '  <path d="M24 2 L28 20 L46 24 L28 28 L24 46 L20 28 L2 24 L20 20 Z" fill="#ffe15a"/>\n')
    else:
        body = f'  <circle cx="24" cy="24" r="20" fill="{colour}" stroke="{WHITE}" stroke-width="2"/>\n'
    svg(os.path.join(ART, "animation", group, name, name + "0.svg"), 80, 48,
        body + f'  <polygon points="{star}" fill="{WHITE}"/>\n')
    doc = {
        "format": "armature",
        "fps": 24,
        "atlas": {"image": name + "0.png", "regions": {"body": [0, 0, 48, 48], "shine": [48, 0, 32, 32]}},
        "bones": [
            {"name": "body", "display": "body", "x": 0, "y": 0},
            {"name": "shine", "parent": "body", "display": "shine", "x": 14, "y": 14, "z": 1},
        ],
        "movements": [
            {"name": "play", "frames": 24, "loop": False,
             "bones": {
                 "body": [{"frame": 0, "scaleX": 0.6, "scaleY": 0.6, "opacity": 80},
                          {"frame": 8, "scaleX": 1.1, "scaleY": 1.1, "opacity": 255},
                          {"frame": 24, "scaleX": 1, "scaleY": 1, "opacity": 255}],
                 "shine": [{"frame": 0, "rotation": 0, "opacity": 0},
                           {"frame": 12, "rotation": 180, "opacity": 255},
                           {"frame": 24, "rotation": 360, "opacity": 0}],
             }},
        ],
    }
    with open(os.path.join(d, name + ".ExportJson"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    with open(os.path.join(d, name + "0.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>frames</key><dict>'
                '<key>body</key><string>{{0,0},{48,48}}</string>'
                '<key>shine</key><string>{{48,0},{32,32}}</string>'
                f'</dict><key>texture</key><string>{name}0.png</string></dict></plist>\n')


def chips():
    colours = {1: "#d9d9d9", 2: "#e03a3a", 3: "#2f8f3a", 4: "#2d55c8", 5: "#222222", 6: "#a23ad0"}
    for c, col in colours.items():
        svg(os.path.join(ART, "chips", f"effect_chip_{c}.svg"), 40, 20,
            f'  <ellipse cx="20" cy="10" rx="17" ry="7" fill="{col}" stroke="{WHITE}" stroke-width="2"/>\n'
            f'  <line x1="8" y1="10.5" x2="32" y2="10.5" stroke="{WHITE}" stroke-width="1"/>\n')


def main():
    gaf_frames()
    gaf_files()
    palette = ["#f5c542", "#42a5f5", "#66bb6a", "#ef5350", "#ab47bc", "#ffa726"]
    for i, (group, name) in enumerate(armature_names()):
        armature(group, name, palette[i % len(palette)])
    chips()
    print("animations written under", RES)


if __name__ == "__main__":
    sys.exit(main())
