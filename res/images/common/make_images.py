#!/usr/bin/env python3
"""Draws the simple images of the common widgets (run from this folder)."""
import struct
import zlib


def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def inside_round(x, y, w, h, r):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def panel(w, h, r, top, bottom, border, bw, alpha=255):
    def px(x, y):
        if not inside_round(x, y, w, h, r):
            return (0, 0, 0, 0)
        if not inside_round(x - bw, y - bw, w - 2 * bw, h - 2 * bw, max(r - bw, 1)) or \
                x < bw or y < bw or x >= w - bw or y >= h - bw:
            return (*border, 255)
        t = y / max(h - 1, 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        return (*c, alpha)
    return px


def circle(d, fill, border, mark=None):
    r = d / 2
    def px(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        dist = (dx * dx + dy * dy) ** 0.5
        if dist > r:
            return (0, 0, 0, 0)
        if dist > r - 3:
            return (*border, 255)
        if mark == "x" and (abs(dx - dy) < 2.5 or abs(dx + dy) < 2.5) and dist < r * 0.55:
            return (255, 255, 255, 255)
        return (*fill, 255)
    return px


GOLD = (214, 170, 76)
png("alert_panel.png", 520, 300, panel(520, 300, 18, (38, 58, 92), (18, 28, 48), GOLD, 4))
png("btn_green.png", 180, 60, panel(180, 60, 14, (92, 190, 96), (36, 120, 48), (20, 80, 30), 3))
png("btn_green_down.png", 180, 60, panel(180, 60, 14, (60, 140, 66), (26, 90, 36), (20, 80, 30), 3))
png("btn_blue.png", 180, 60, panel(180, 60, 14, (88, 140, 220), (40, 80, 160), (24, 50, 110), 3))
png("btn_blue_down.png", 180, 60, panel(180, 60, 14, (60, 104, 170), (30, 60, 120), (24, 50, 110), 3))
png("btn_close.png", 48, 48, circle(48, (196, 52, 52), (250, 230, 200), "x"))
png("tip_bar.png", 600, 50, panel(600, 50, 12, (30, 30, 36), (12, 12, 16), GOLD, 2, 230))
png("tip_btn.png", 150, 36, panel(150, 36, 10, (255, 214, 90), (226, 160, 30), (150, 100, 20), 2))
png("pop_bg.png", 230, 160, panel(230, 160, 12, (44, 62, 96), (22, 30, 52), GOLD, 3, 240))
png("pop_btn.png", 84, 30, panel(84, 30, 8, (92, 190, 96), (36, 120, 48), (20, 80, 30), 2))
png("photo_frame.png", 56, 56, panel(56, 56, 6, (90, 90, 100), (60, 60, 70), (230, 230, 230), 2))
png("tab_off.png", 140, 50, panel(140, 50, 10, (60, 66, 80), (40, 44, 56), (90, 96, 110), 2))
png("tab_on.png", 140, 50, panel(140, 50, 10, (220, 170, 70), (170, 120, 40), (250, 220, 140), 2))
png("badge.png", 26, 26, circle(26, (220, 40, 40), (255, 255, 255)))
png("scene_bg.png", 64, 36, lambda x, y: (20 - y * 12 // 35, 90 - y * 40 // 35, 60 - y * 28 // 35, 255))


def envelope(w, h):
    base = panel(w, h, 10, (250, 200, 80), (220, 150, 40), (120, 80, 20), 3)
    def px(x, y):
        c = base(x, y)
        if c[3] == 0:
            return c
        # the flap: two lines from the top corners to the middle
        fy = y - 10
        if 10 <= y <= h // 2 + 6 and (abs(fy - x * (h // 2 - 4) / (w / 2)) < 2 or abs(fy - (w - x) * (h // 2 - 4) / (w / 2)) < 2):
            return (120, 80, 20, 255)
        return c
    return px


png("btn_mail.png", 72, 56, envelope(72, 56))


def ring(d, colour, width, gap_from=None):
    """A ring; with gap_from (degrees) only the arc from there to 360 is drawn."""
    import math
    r = d / 2
    def px(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        dist = (dx * dx + dy * dy) ** 0.5
        if dist > r or dist < r - width:
            return (0, 0, 0, 0)
        if gap_from is not None:
            ang = (math.degrees(math.atan2(dy, dx)) + 360) % 360
            if ang < gap_from:
                return (0, 0, 0, 0)
            return (*colour, int(255 * (ang - gap_from) / (360 - gap_from)))
        return (*colour, 255)
    return px


# The waiting spinner: a dim full-screen backdrop, a ring and the turning arc.
import importlib.util
import os

png("../../loading/loading1.png", 120, 120, ring(120, (90, 90, 110), 10))
png("../../loading/loading2.png", 120, 120, ring(120, GOLD, 10, gap_from=90))
os.makedirs("../../common", exist_ok=True)
png("../../common/mainBg.tmp.png", 1280, 720,
    lambda x, y: (10 + y * 10 // 719, 30 + y * 20 // 719, 40 + y * 24 // 719, 255))
_spec = importlib.util.spec_from_file_location("login_art", "../../login1/make-art.py")
_art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_art)
_art.to_jpg("../../common/mainBg.tmp.png", "../../common/mainBg.jpg")
os.remove("../../common/mainBg.tmp.png")
