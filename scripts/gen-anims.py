#!/usr/bin/env python3
"""Makes the game's own simple animations (plain Python; images as SVG sources
under res/art/, rasterised by the build's art step):
frame animations res/gaf/<name>.gaf (the gifts and emotes with frames of their
own gaf/frames/<name>_<i>, the others sharing gaf/frames/pulse_<i>), the chat
panel's emote buttons room/RoomMsgPanel/face_<set>_<place>,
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


def frame_prefix(name):
    if name == "loading_donghua":
        return "loading"
    return name if name in GIFT_GLYPHS or name in GAF_FACES or name in OWN_SIZE else "pulse"


# Frame animations drawn at a size of their own (the rest are 64 x 64).
OWN_SIZE = {"treasurebowl": (96, 80)}


def treasurebowl_frames():
    # The bowl's coins hop up and a shine crosses them; frame 0 is the bowl at rest.
    for i in range(4):
        lift = [0, 4, 7, 3][i]
        coins = "".join(
            f'  <circle cx="{cx}" cy="{cy - lift * k}" r="{r}" fill="#FFE08A" stroke="#A87420" stroke-width="2"/>\n'
            for cx, cy, r, k in [(34, 28, 12, 1.0), (56, 24, 13, 0.7), (46, 34, 11, 1.2)])
        shine = "" if i == 0 else (
            f'  <path d="M{24 + 16 * i} 8 L{27 + 16 * i} 15 L{34 + 16 * i} 18 L{27 + 16 * i} 21 L{24 + 16 * i} 28 '
            f'L{21 + 16 * i} 21 L{14 + 16 * i} 18 L{21 + 16 * i} 15 Z" fill="#fff4c0" fill-opacity="0.9"/>\n')
        svg(os.path.join(ART, "gaf", "frames", f"treasurebowl_{i}.svg"), 96, 80,
            '  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#F3D88A"/>'
            '<stop offset="1" stop-color="#8A6420"/></linearGradient></defs>\n' + coins +
            '  <path d="M8 38 H88 Q84 70 48 74 Q12 70 8 38 Z" fill="url(#g)" stroke="#8A6420" stroke-width="3"/>\n'
            '  <rect x="30" y="72" width="36" height="6" rx="3" fill="#8A6420"/>\n' + shine)


def gaf_files():
    for name in GAF_NAMES:
        doc = {
            "format": "frames",
            "fps": 8,
            "size": list(OWN_SIZE.get(name, (64, 64))),
            "anchor": [0.5, 0.5],
            "loop": name == "loading_donghua",
            "frames": [f"frames/{frame_prefix(name)}_{i}.png" for i in range(4)],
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


# Emotes: one face per set colour, each place its own eyes, mouth and extra mark.
FACE_COLOURS = {"f0": ("#FFB74D", "#E2901E"), "f1": ("#F3D88A", "#A87420"), "f2": ("#6A9AE6", "#183268")}
INK = "#14141A"


def face_eyes(kind, cx, cy, u):
    lx, rx, y = cx - 8 * u, cx + 8 * u, cy - 6 * u
    if kind == 0:
        return "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{3.5 * u:.1f}" fill="{INK}"/>' for x in (lx, rx))
    if kind == 1:  # happy arcs
        return "".join(f'<path d="M{x - 4 * u:.1f} {y + 1 * u:.1f} q{4 * u:.1f} {-6 * u:.1f} {8 * u:.1f} 0" stroke="{INK}" '
                       f'stroke-width="{2.5 * u:.1f}" fill="none" stroke-linecap="round"/>' for x in (lx, rx))
    if kind == 2:  # hearts
        return "".join(f'<path d="M{x:.1f} {y + 4 * u:.1f} l{-4.5 * u:.1f} {-4.5 * u:.1f} a{2.4 * u:.1f} {2.4 * u:.1f} 0 0 1 '
                       f'{4.5 * u:.1f} {-3 * u:.1f} a{2.4 * u:.1f} {2.4 * u:.1f} 0 0 1 {4.5 * u:.1f} {3 * u:.1f} Z" '
                       f'fill="#E25050"/>' for x in (lx, rx))
    if kind == 3:  # crosses
        return "".join(f'<path d="M{x - 3 * u:.1f} {y - 3 * u:.1f} l{6 * u:.1f} {6 * u:.1f} M{x + 3 * u:.1f} {y - 3 * u:.1f} '
                       f'l{-6 * u:.1f} {6 * u:.1f}" stroke="{INK}" stroke-width="{2.5 * u:.1f}" stroke-linecap="round"/>'
                       for x in (lx, rx))
    if kind == 4:  # wink
        return (f'<circle cx="{lx:.1f}" cy="{y:.1f}" r="{3.5 * u:.1f}" fill="{INK}"/>'
                f'<path d="M{rx - 4 * u:.1f} {y:.1f} h{8 * u:.1f}" stroke="{INK}" stroke-width="{2.5 * u:.1f}" stroke-linecap="round"/>')
    if kind == 5:  # big round eyes
        return "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{5 * u:.1f}" fill="#FFFFFF" stroke="{INK}" stroke-width="{1.2 * u:.1f}"/>'
                       f'<circle cx="{x + 1 * u:.1f}" cy="{y + 1 * u:.1f}" r="{2.2 * u:.1f}" fill="{INK}"/>' for x in (lx, rx))
    if kind == 6:  # sleepy
        return "".join(f'<path d="M{x - 4 * u:.1f} {y - 1 * u:.1f} q{4 * u:.1f} {5 * u:.1f} {8 * u:.1f} 0" stroke="{INK}" '
                       f'stroke-width="{2.5 * u:.1f}" fill="none" stroke-linecap="round"/>' for x in (lx, rx))
    # stars
    return "".join(f'<path d="M{x:.1f} {y - 4.5 * u:.1f} l{1.4 * u:.1f} {3 * u:.1f} l{3.1 * u:.1f} {0.3 * u:.1f} l{-2.4 * u:.1f} {2.1 * u:.1f} '
                   f'l{0.8 * u:.1f} {3.2 * u:.1f} l{-2.9 * u:.1f} {-1.7 * u:.1f} l{-2.9 * u:.1f} {1.7 * u:.1f} l{0.8 * u:.1f} {-3.2 * u:.1f} '
                   f'l{-2.4 * u:.1f} {-2.1 * u:.1f} l{3.1 * u:.1f} {-0.3 * u:.1f} Z" fill="#FFE08A" stroke="{INK}" stroke-width="{0.8 * u:.1f}"/>'
                   for x in (lx, rx))


def face_mouth(kind, cx, cy, u):
    y = cy + 7 * u
    line = f'stroke="{INK}" stroke-width="{2.5 * u:.1f}" fill="none" stroke-linecap="round"'
    if kind == 0:
        return f'<path d="M{cx - 10 * u:.1f} {y - 1 * u:.1f} q{10 * u:.1f} {9 * u:.1f} {20 * u:.1f} 0" {line}/>'
    if kind == 1:  # open grin
        return (f'<path d="M{cx - 10 * u:.1f} {y - 2 * u:.1f} h{20 * u:.1f} q0 {10 * u:.1f} {-10 * u:.1f} {10 * u:.1f} '
                f'q{-10 * u:.1f} 0 {-10 * u:.1f} {-10 * u:.1f} Z" fill="#7A1414"/>'
                f'<path d="M{cx - 6 * u:.1f} {y + 5 * u:.1f} q{6 * u:.1f} {-4 * u:.1f} {12 * u:.1f} 0" fill="#E25050"/>')
    if kind == 2:  # frown
        return f'<path d="M{cx - 9 * u:.1f} {y + 5 * u:.1f} q{9 * u:.1f} {-9 * u:.1f} {18 * u:.1f} 0" {line}/>'
    if kind == 3:  # surprised
        return f'<ellipse cx="{cx:.1f}" cy="{y + 2 * u:.1f}" rx="{4 * u:.1f}" ry="{5 * u:.1f}" fill="#7A1414"/>'
    if kind == 4:  # flat
        return f'<path d="M{cx - 8 * u:.1f} {y + 2 * u:.1f} h{16 * u:.1f}" {line}/>'
    if kind == 5:  # tongue out
        return (f'<path d="M{cx - 9 * u:.1f} {y:.1f} q{9 * u:.1f} {6 * u:.1f} {18 * u:.1f} 0" {line}/>'
                f'<path d="M{cx - 1 * u:.1f} {y + 3 * u:.1f} v{4 * u:.1f} a{3.5 * u:.1f} {3.5 * u:.1f} 0 0 0 {7 * u:.1f} 0 v{-5 * u:.1f} Z" fill="#E25050"/>')
    # wavy
    return (f'<path d="M{cx - 10 * u:.1f} {y + 2 * u:.1f} q{2.5 * u:.1f} {-4 * u:.1f} {5 * u:.1f} 0 q{2.5 * u:.1f} {4 * u:.1f} {5 * u:.1f} 0 '
            f'q{2.5 * u:.1f} {-4 * u:.1f} {5 * u:.1f} 0 q{2.5 * u:.1f} {4 * u:.1f} {5 * u:.1f} 0" {line}/>')


def face_extra(kind, cx, cy, u, drop=0.0):
    if kind == 1:  # tear
        return (f'<path d="M{cx - 12 * u:.1f} {cy - 1 * u + drop:.1f} q{-3 * u:.1f} {5 * u:.1f} 0 {6 * u:.1f} q{3 * u:.1f} {-1 * u:.1f} 0 {-6 * u:.1f} Z" '
                f'fill="#8CC8FF"/>')
    if kind == 2:  # blush
        return "".join(f'<ellipse cx="{x:.1f}" cy="{cy + 3 * u:.1f}" rx="{4 * u:.1f}" ry="{2.2 * u:.1f}" fill="#E25050" fill-opacity="0.45"/>'
                       for x in (cx - 14 * u, cx + 14 * u))
    if kind == 3:  # sweat
        return (f'<path d="M{cx + 15 * u:.1f} {cy - 14 * u + drop:.1f} q{-3 * u:.1f} {5 * u:.1f} 0 {6 * u:.1f} q{3 * u:.1f} {-1 * u:.1f} 0 {-6 * u:.1f} Z" '
                f'fill="#8CC8FF"/>')
    if kind == 4:  # angry brows
        return (f'<path d="M{cx - 12 * u:.1f} {cy - 13 * u:.1f} l{8 * u:.1f} {3 * u:.1f} M{cx + 12 * u:.1f} {cy - 13 * u:.1f} l{-8 * u:.1f} {3 * u:.1f}" '
                f'stroke="{INK}" stroke-width="{2.5 * u:.1f}" stroke-linecap="round"/>')
    return ""


# The tournament's result shows f1 place 4 on a prize and place 0 without one:
# those two places trade drawings so the glad face goes with the prize.
FACE_DRAWING = {("f1", 0): 4, ("f1", 4): 0}


def face_glyph(fset, k, cx, cy, r, drop=0.0):
    fill, rim = FACE_COLOURS[fset]
    k = FACE_DRAWING.get((fset, k), k)
    u = r / 24
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{rim}" stroke-width="{3 * u:.1f}"/>'
            + face_eyes(k % 8, cx, cy, u) + face_mouth((3 * k + int(fset[1])) % 7, cx, cy, u)
            + face_extra((k // 2) % 5, cx, cy, u, drop))


def face_frames():
    # The emotes that play as frame animations: the face bobs and its tear or drop runs down.
    for key in sorted(GAF_FACES):
        fset, k = key.split("_")[0], int(key.split("_")[1])
        for i in range(4):
            bob = [0, -2, -3, -2][i]
            svg(os.path.join(ART, "gaf", "frames", f"{key}_{i}.svg"), 64, 64,
                f'  <g transform="translate(0 {bob})">{face_glyph(fset, k, 32, 32, 26, drop=2.0 * i)}</g>\n')


def face_buttons():
    # The chat panel's emote buttons: each place shows its own face.
    for fset, n in FACE_SETS:
        for k in range(n):
            svg(os.path.join(ART, "room", "RoomMsgPanel", f"face_{fset}_{k}.svg"), 72, 72,
                '  <rect x="2" y="2" width="68" height="68" rx="12" fill="#1B2A48" stroke="#D6AA4C" stroke-width="2"/>\n'
                f'  {face_glyph(fset, k, 36, 34, 24)}\n')


def item_glyph(item):
    with open(os.path.join(ART, "room", "activeItems", f"ai_{item}.svg")) as f:
        lines = [ln.strip() for ln in f]
    skip = ("<svg", "</svg", "<defs", 'r="29"', "url(#g)")
    return "".join(ln for ln in lines if ln and not any(k in ln for k in skip))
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
    if group == "face":
        fset, k = name.split("_")[1], int(name.split("_")[2])
        body = "  " + face_glyph(fset, k, 24, 24, 20) + "\n"
    elif group == "activeItem":
        # The thrown item itself, as drawn on its button, without the button's disc and gloss.
        body = f'  <g transform="scale(0.75)">{item_glyph(name.split("_")[1])}</g>\n'
    elif name == "other_loginstar":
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


# The worn and given gifts that play as frame animations: one drawing each (64 x 64),
# bobbing a little while a sparkle walks round it.
GIFT_GLYPHS = {
    "mat": (  # fireworks
        '<g stroke-linecap="round" stroke-width="3">'
        + "".join(f'<line x1="{32 + 8 * math.cos(math.radians(a)):.1f}" y1="{30 + 8 * math.sin(math.radians(a)):.1f}" '
                  f'x2="{32 + 22 * math.cos(math.radians(a)):.1f}" y2="{30 + 22 * math.sin(math.radians(a)):.1f}" '
                  f'stroke="{c}"/>' for a, c in zip(range(0, 360, 30), ["#ffd65a", "#e25050", "#6a9ae6", "#6ccb6f"] * 3))
        + '</g><circle cx="32" cy="30" r="5" fill="#fff4c0"/>'),
    "g5002": (  # kiss
        '<path d="M8 32 C14 20 24 18 32 25 C40 18 50 20 56 32 C48 46 40 50 32 50 C24 50 16 46 8 32 Z" '
        'fill="#e25050" stroke="#a82828" stroke-width="2"/>'
        '<path d="M10 32 C20 35 44 35 54 32" stroke="#7a1414" stroke-width="2.5" fill="none"/>'
        '<path d="M18 27 C22 24 26 24 29 27" stroke="#ffb0b0" stroke-width="2" fill="none" stroke-linecap="round"/>'),
    "g5003": (  # bomb
        '<circle cx="30" cy="38" r="18" fill="#2a2f3a" stroke="#14141a" stroke-width="2"/>'
        '<rect x="38" y="14" width="9" height="8" rx="2" transform="rotate(35 42 18)" fill="#8a8f9a"/>'
        '<path d="M45 14 C48 8 53 8 55 11" stroke="#a87420" stroke-width="2.5" fill="none"/>'
        '<circle cx="56" cy="10" r="4" fill="#ffd65a"/><circle cx="56" cy="10" r="2" fill="#fff4c0"/>'
        '<circle cx="23" cy="31" r="5" fill="#ffffff" fill-opacity="0.25"/>'),
    "g5004": (  # egg
        '<ellipse cx="32" cy="35" rx="16" ry="21" fill="#fff8e8" stroke="#c8b896" stroke-width="2"/>'
        '<ellipse cx="26" cy="27" rx="4" ry="7" fill="#ffffff"/>'
        '<path d="M18 40 l6 -5 l5 5 l5 -5 l5 5 l5 -5 l3 3" stroke="#e2a01e" stroke-width="2" fill="none"/>'),
    "g5018": (  # champagne
        '<rect x="26" y="6" width="12" height="10" rx="2" fill="#d6aa4c"/>'
        '<path d="M27 16 h10 v8 C44 28 46 34 46 40 v16 a4 4 0 0 1 -4 4 H22 a4 4 0 0 1 -4 -4 V40 C18 34 20 28 27 24 Z" '
        'fill="#24783a" stroke="#145a26" stroke-width="2"/>'
        '<rect x="20" y="38" width="24" height="12" fill="#f3d88a"/><rect x="22" y="30" width="3" height="24" fill="#ffffff" fill-opacity="0.3"/>'),
    "g4033": (  # sports car
        '<path d="M6 42 C6 36 10 34 16 33 L24 25 C28 22 38 22 44 25 L52 33 C58 34 60 37 60 42 v4 H6 Z" '
        'fill="#e25050" stroke="#a82828" stroke-width="2"/>'
        '<path d="M26 27 C30 25 37 25 41 27 L46 33 H21 Z" fill="#6a9ae6"/>'
        '<circle cx="18" cy="46" r="6" fill="#14141a"/><circle cx="18" cy="46" r="2.5" fill="#c8d2e0"/>'
        '<circle cx="48" cy="46" r="6" fill="#14141a"/><circle cx="48" cy="46" r="2.5" fill="#c8d2e0"/>'),
    "g4034": (  # yacht
        '<path d="M6 40 H58 L50 52 H14 Z" fill="#ffffff" stroke="#28509f" stroke-width="2"/>'
        '<rect x="20" y="32" width="22" height="8" rx="2" fill="#c8d2e0" stroke="#28509f" stroke-width="1.5"/>'
        '<line x1="34" y1="8" x2="34" y2="32" stroke="#8a6420" stroke-width="2"/>'
        '<path d="M36 10 L52 30 H36 Z" fill="#f3d88a"/><path d="M32 12 L18 30 H32 Z" fill="#ffffff" stroke="#c8d2e0"/>'
        '<path d="M4 56 q6 -4 12 0 q6 4 12 0 q6 -4 12 0 q6 4 12 0 q6 -4 8 0" stroke="#6a9ae6" stroke-width="2.5" fill="none"/>'),
    "g4052": (  # crown
        '<path d="M8 22 L20 34 L32 14 L44 34 L56 22 L50 48 H14 Z" fill="#d6aa4c" stroke="#8a6420" stroke-width="2"/>'
        '<rect x="14" y="46" width="36" height="7" rx="2" fill="#f3d88a" stroke="#8a6420" stroke-width="1.5"/>'
        '<circle cx="32" cy="38" r="4" fill="#e25050"/><circle cx="21" cy="41" r="3" fill="#6a9ae6"/>'
        '<circle cx="43" cy="41" r="3" fill="#6ccb6f"/>'
        '<circle cx="8" cy="22" r="3" fill="#ffe08a"/><circle cx="32" cy="14" r="3" fill="#ffe08a"/><circle cx="56" cy="22" r="3" fill="#ffe08a"/>'),
    "g4053": (  # dragon
        '<path d="M10 48 C14 30 26 40 30 28 C34 16 46 22 44 12" stroke="#24783a" stroke-width="9" fill="none" stroke-linecap="round"/>'
        '<path d="M10 48 C14 30 26 40 30 28 C34 16 46 22 44 12" stroke="#6ccb6f" stroke-width="4" fill="none" stroke-linecap="round"/>'
        '<path d="M40 8 C46 4 56 8 56 14 C52 16 48 18 44 16 Z" fill="#6ccb6f" stroke="#145a26" stroke-width="1.5"/>'
        '<circle cx="50" cy="11" r="1.8" fill="#e25050"/>'
        '<path d="M56 14 C60 16 60 20 58 22" stroke="#ffd65a" stroke-width="1.5" fill="none"/>'
        '<path d="M20 38 l-4 -8 l7 4 Z M32 24 l-2 -9 l6 6 Z" fill="#ffd65a"/>'),
    "g4054": (  # lion
        '<circle cx="32" cy="32" r="24" fill="#a87420"/>'
        + "".join(f'<circle cx="{32 + 22 * math.cos(math.radians(a)):.1f}" cy="{32 + 22 * math.sin(math.radians(a)):.1f}" r="6" fill="#8a6420"/>'
                  for a in range(0, 360, 36))
        + '<circle cx="32" cy="34" r="15" fill="#f3d88a"/>'
        '<circle cx="26" cy="30" r="2" fill="#14141a"/><circle cx="38" cy="30" r="2" fill="#14141a"/>'
        '<path d="M29 37 h6 l-3 3 Z" fill="#6e4a14"/><path d="M27 42 q5 3 10 0" stroke="#6e4a14" stroke-width="1.5" fill="none"/>'),
    "g4055": (  # tiger
        '<circle cx="18" cy="16" r="7" fill="#e2901e"/><circle cx="46" cy="16" r="7" fill="#e2901e"/>'
        '<ellipse cx="32" cy="35" rx="21" ry="19" fill="#e2901e" stroke="#784a0a" stroke-width="2"/>'
        '<path d="M32 17 v7 M24 18 l2 6 M40 18 l-2 6 M12 32 h7 M52 32 h-7 M13 40 l6 -2 M51 40 l-6 -2" stroke="#14141a" stroke-width="2.5"/>'
        '<ellipse cx="32" cy="42" rx="10" ry="8" fill="#fff8e8"/>'
        '<circle cx="25" cy="31" r="2.2" fill="#14141a"/><circle cx="39" cy="31" r="2.2" fill="#14141a"/>'
        '<path d="M29 38 h6 l-3 3 Z" fill="#14141a"/>'),
    "g4056": (  # phoenix
        '<path d="M32 30 C20 14 8 18 4 12 C6 26 16 36 30 38 Z" fill="#e2901e" stroke="#a82828" stroke-width="1.5"/>'
        '<path d="M32 30 C44 14 56 18 60 12 C58 26 48 36 34 38 Z" fill="#e2901e" stroke="#a82828" stroke-width="1.5"/>'
        '<path d="M30 38 C26 46 22 52 16 58 M32 40 C32 48 32 54 32 60 M34 38 C38 46 42 52 48 58" stroke="#e25050" stroke-width="3" fill="none" stroke-linecap="round"/>'
        '<ellipse cx="32" cy="32" rx="5" ry="9" fill="#ffd65a"/><circle cx="32" cy="20" r="5" fill="#ffd65a"/>'
        '<path d="M32 15 l-3 -6 l3 3 l3 -3 Z" fill="#e25050"/><path d="M36 20 l4 1 l-4 1 Z" fill="#a87420"/>'),
    "g4057": (  # diamond
        '<path d="M14 22 L22 12 H42 L50 22 L32 54 Z" fill="#6a9ae6" stroke="#183268" stroke-width="2"/>'
        '<path d="M14 22 H50 M22 12 L27 22 L32 54 L37 22 L42 12 M27 22 L32 12 L37 22" stroke="#183268" stroke-width="1.2" fill="none"/>'
        '<path d="M22 12 L27 22 H14 Z" fill="#c8e0ff"/><path d="M32 12 L37 22 H27 Z" fill="#e8f2ff"/>'),
    "g4058": (  # palace
        '<rect x="10" y="32" width="44" height="22" fill="#f3d88a" stroke="#8a6420" stroke-width="2"/>'
        '<path d="M22 32 C22 22 32 16 32 10 C32 16 42 22 42 32 Z" fill="#d6aa4c" stroke="#8a6420" stroke-width="2"/>'
        '<path d="M8 32 C8 26 14 22 14 18 C14 22 20 26 20 32 Z M44 32 C44 26 50 22 50 18 C50 22 56 26 56 32 Z" fill="#d6aa4c" stroke="#8a6420" stroke-width="1.5"/>'
        '<path d="M28 54 V44 a4 4 0 0 1 8 0 V54 Z" fill="#8a6420"/>'
        '<rect x="15" y="38" width="6" height="7" rx="3" fill="#28509f"/><rect x="43" y="38" width="6" height="7" rx="3" fill="#28509f"/>'),
}
SPARKLE_AT = [(12, 12), (52, 14), (52, 50), (12, 50)]


def gift_frames():
    for name, glyph in GIFT_GLYPHS.items():
        for i in range(4):
            bob = [0, -1.5, -2.5, -1.5][i]
            sx, sy = SPARKLE_AT[i]
            sparkle = (f'  <path d="M{sx} {sy - 7} L{sx + 2} {sy - 2} L{sx + 7} {sy} L{sx + 2} {sy + 2} L{sx} {sy + 7} '
                       f'L{sx - 2} {sy + 2} L{sx - 7} {sy} L{sx - 2} {sy - 2} Z" fill="#fff4c0" fill-opacity="0.9"/>\n')
            svg(os.path.join(ART, "gaf", "frames", f"{name}_{i}.svg"), 64, 64,
                f'  <g transform="translate(0 {bob})">{glyph}</g>\n' + sparkle)


def main():
    gaf_frames()
    treasurebowl_frames()
    gift_frames()
    face_frames()
    face_buttons()
    gaf_files()
    palette = ["#f5c542", "#42a5f5", "#66bb6a", "#ef5350", "#ab47bc", "#ffa726"]
    for i, (group, name) in enumerate(armature_names()):
        armature(group, name, palette[i % len(palette)])
    chips()
    print("animations written under", RES)


if __name__ == "__main__":
    sys.exit(main())
