#!/usr/bin/env python3
"""Makes the game's own simple animations (plain Python, PNGs drawn here):
frame animations res/gaf/<name>.gaf (sharing the frames in res/gaf/frames/),
armatures res/animation/<group>/<N>/{N.ExportJson,N0.png,N0.plist} for every
name the armature groups register, and the chip-shower chips
res/chips/effect_chip_<c>.png. Rerun after adding a name and commit the files."""
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RES = os.path.join(ROOT, "res")


def rgb(hexcol):
    h = hexcol.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def ellipse(self, cx, cy, rx, ry, fill, edge=None, edge_w=0):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry)
                if d <= 1:
                    inner = edge is not None and d > 1 - edge_w / min(rx, ry)
                    self.put(x, y, (*(edge if inner else fill), 255))

    def polygon(self, pts, fill, ox=0, oy=0):
        for y in range(self.h):
            for x in range(self.w):
                px, py, inside = x + 0.5 - ox, y + 0.5 - oy, False
                j = len(pts) - 1
                for i in range(len(pts)):
                    xi, yi = pts[i]
                    xj, yj = pts[j]
                    if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                        inside = not inside
                    j = i
                if inside:
                    self.put(x, y, (*fill, 255))

    def save(self, path):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


WHITE = (255, 255, 255)
STAR = [(16, 2), (20, 12), (30, 12), (22, 19), (25, 30), (16, 23), (7, 30), (10, 19), (2, 12), (12, 12)]


def gaf_frames():
    d = os.path.join(RES, "gaf", "frames")
    os.makedirs(d, exist_ok=True)
    colours = ["#f5c542", "#f59e42", "#f55442", "#f59e42"]
    for i, (c, r) in enumerate(zip(colours, [18, 24, 30, 24])):
        img = Image(64, 64)
        img.ellipse(32, 32, r, r, rgb(c), WHITE, 3)
        img.save(os.path.join(d, f"pulse_{i}.png"))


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
            "frames": [f"frames/pulse_{i}.png" for i in range(4)],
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


def armature(group, name, colour):
    d = os.path.join(RES, "animation", group, name)
    os.makedirs(d, exist_ok=True)
    png = os.path.join(d, name + "0.png")
    # Atlas: a disc (0,0,48,48) and a small star (48,0,32,32).
    img = Image(80, 48)
    img.ellipse(24, 24, 21, 21, rgb(colour), WHITE, 2)
    img.polygon(STAR, WHITE, ox=48)
    img.save(png)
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
    d = os.path.join(RES, "chips")
    os.makedirs(d, exist_ok=True)
    colours = {1: "#d9d9d9", 2: "#e03a3a", 3: "#2f8f3a", 4: "#2d55c8", 5: "#222222", 6: "#a23ad0"}
    for c, col in colours.items():
        img = Image(40, 20)
        img.ellipse(20, 10, 18, 8, rgb(col), WHITE, 2)
        for x in range(8, 32):
            img.put(x, 10, (*WHITE, 255))
        img.save(os.path.join(d, f"effect_chip_{c}.png"))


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
