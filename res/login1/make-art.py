#!/usr/bin/env python3
"""Draws the simple images of the login scene and its loading screen.

Run from the repository root: python3 res/login1/make-art.py
Writes PNGs (and newbg.jpg through SDL2_image) under res/.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def png(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a) with y down."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            r, g, b, a = pixel(x, y)
            rows += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    full = os.path.join(RES, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def over(dst, src):
    """src over dst, both (r, g, b, a) 0..255."""
    sa = src[3] / 255.0
    da = dst[3] / 255.0
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0, 0, 0, 0)
    rgb = [(src[i] * sa + dst[i] * da * (1 - sa)) / oa for i in range(3)]
    return (rgb[0], rgb[1], rgb[2], oa * 255)


def cover_round_rect(x, y, w, h, r):
    """Coverage 0..1 of a rounded rectangle at pixel centre (x, y)."""
    px, py = x + 0.5, y + 0.5
    qx = max(abs(px - w / 2) - (w / 2 - r), 0)
    qy = max(abs(py - h / 2) - (h / 2 - r), 0)
    d = math.hypot(qx, qy) - r
    return max(0.0, min(1.0, 0.5 - d))


def cover_circle(px, py, cx, cy, r):
    d = math.hypot(px - cx, py - cy) - r
    return max(0.0, min(1.0, 0.5 - d))


def star_dist(px, py, cx, cy, r_out, r_in, points=5):
    """Inside test of a star polygon; returns coverage by 4x supersampling."""
    hits = 0
    for sx in (0.25, 0.75):
        for sy in (0.25, 0.75):
            x, y = px + sx - cx, py + sy - cy
            ang = math.atan2(x, -y) % (2 * math.pi / points)
            half = math.pi / points
            t = abs(ang - half) / half  # 0 at inner vertex, 1 at outer
            # radius along this direction: interpolate between inner and outer vertex line
            a0 = half - abs(ang - half)
            # point on edge between outer (angle 0) and inner (angle half)
            ox, oy = 0.0, r_out
            ix, iy = r_in * math.sin(half), r_in * math.cos(half)
            # intersection of ray at angle a0 with segment outer-inner
            dx, dy = math.sin(a0), math.cos(a0)
            ex, ey = ix - ox, iy - oy
            den = dx * ey - dy * ex
            if abs(den) < 1e-9:
                edge = r_out
            else:
                s = (ox * ey - oy * ex) / den
                edge = s
            if math.hypot(x, y) <= edge:
                hits += 1
            del t
    return hits / 4.0


def button(path, w, h, top, bottom, border, icon=None):
    def px(x, y):
        c = cover_round_rect(x, y, w, h, h * 0.3)
        inner = cover_round_rect(x - 3, y - 3, w - 6, h - 6, h * 0.3 - 3)
        base = mix(top, bottom, y / h)
        col = mix(border, base, inner)
        p = (col[0], col[1], col[2], 255 * c)
        if y < h * 0.45:
            p = over(p, (255, 255, 255, 40 * c * inner))
        if icon:
            ic = icon(x, y)
            if ic > 0:
                p = over(p, (255, 255, 255, 255 * ic * c))
        return p
    png(path, w, h, px)


def person_icon(cx, cy, s):
    def f(x, y):
        head = cover_circle(x + 0.5, y + 0.5, cx, cy - s * 0.35, s * 0.22)
        body = cover_circle(x + 0.5, y + 0.5, cx, cy + s * 0.45, s * 0.45) * (1.0 if y + 0.5 < cy + s * 0.45 else 0.0)
        return max(head, body)
    return f


def f_icon(cx, cy, s):
    def f(x, y):
        px, py = x + 0.5, y + 0.5
        stem = (cx - s * 0.05 <= px <= cx + s * 0.13) and (cy - s * 0.3 <= py <= cy + s * 0.5)
        bar = (cx - s * 0.2 <= px <= cx + s * 0.28) and (cy - s * 0.02 <= py <= cy + s * 0.12)
        hook = (cx - s * 0.05 <= px <= cx + s * 0.35) and (cy - s * 0.5 <= py <= cy - s * 0.34)
        arc = cover_circle(px, py, cx + s * 0.15, cy - s * 0.3, s * 0.2) * (1 if px < cx + s * 0.15 and py < cy - s * 0.3 else 0)
        return 1.0 if (stem or bar or hook) else arc
    return f


def background(path, w, h, c1, c2, felt=True):
    def px(x, y):
        # radial light in the middle, darker edges: a card table under a lamp
        dx, dy = (x - w / 2) / (w / 2), (y - h * 0.45) / (h / 2)
        t = min(1.0, math.hypot(dx * 0.9, dy))
        col = mix(c1, c2, t)
        if felt and ((x // 4 + y // 4) % 2 == 0):
            col = tuple(v * 0.985 for v in col)
        # a thin gold arc like a table rail
        rail = abs(math.hypot(dx * 1.0, (y - h * 1.35) / (h / 2)) - 1.35)
        if rail < 0.012:
            col = mix(col, (214, 172, 80), 1 - rail / 0.012)
        return (col[0], col[1], col[2], 255)
    png(path, w, h, px)


def woman(path, w, h):
    # a stand-in dealer: head, hair, dress and a fan of cards
    def px(x, y):
        X, Y = x + 0.5, y + 0.5
        p = (0, 0, 0, 0)
        hair = cover_circle(X, Y, w * 0.5, h * 0.17, w * 0.2)
        if hair:
            p = over(p, (60, 30, 20, 255 * hair))
        face = cover_circle(X, Y, w * 0.5, h * 0.19, w * 0.15)
        if face:
            p = over(p, (240, 200, 170, 255 * face))
        # dress: a trapezoid widening downwards
        top, bottom = h * 0.32, h
        if top <= Y <= bottom:
            half = w * (0.18 + 0.3 * (Y - top) / (bottom - top))
            d = half - abs(X - w * 0.5)
            c = max(0.0, min(1.0, d))
            if c:
                shade = 0.85 + 0.15 * math.cos((X - w * 0.5) / half * 1.5)
                p = over(p, (170 * shade, 20 * shade, 40 * shade, 255 * c))
        neck = (w * 0.45 <= X <= w * 0.55) and (h * 0.28 <= Y <= h * 0.33)
        if neck:
            p = over(p, (235, 195, 165, 255))
        # cards held in front
        for i, ang in enumerate((-0.35, 0, 0.35)):
            cx, cy = w * 0.5 + math.sin(ang) * w * 0.12, h * 0.55
            rx = (X - cx) * math.cos(ang) + (Y - cy) * math.sin(ang)
            ry = -(X - cx) * math.sin(ang) + (Y - cy) * math.cos(ang)
            if abs(rx) <= w * 0.09 and abs(ry) <= w * 0.13:
                edge = min(w * 0.09 - abs(rx), w * 0.13 - abs(ry))
                col = (255, 255, 255) if edge > 2 else (60, 60, 60)
                p = over(p, (*col, 255))
                if cover_circle(rx, ry, 0, 0, w * 0.035) and edge > 2:
                    p = over(p, ((200, 0, 0) if i != 1 else (20, 20, 20)) + (255,))
        return p
    png(path, w, h, px)


def logo(path, w, h, scale=1.0):
    # four suit discs on a gold plate
    def px(x, y):
        X, Y = x + 0.5, y + 0.5
        plate = cover_round_rect(x, y, w, h, h * 0.3)
        p = (0, 0, 0, 0)
        if plate:
            col = mix((255, 214, 110), (170, 110, 20), Y / h)
            p = (col[0], col[1], col[2], 255 * plate)
            inner = cover_round_rect(x - 5, y - 5, w - 10, h - 10, h * 0.3 - 5)
            if inner:
                c2 = mix((40, 20, 10), (20, 10, 5), Y / h)
                p = over(p, (c2[0], c2[1], c2[2], 255 * inner))
        colors = [(230, 40, 40), (250, 250, 250), (230, 40, 40), (250, 250, 250)]
        for i, col in enumerate(colors):
            cx = w * (0.2 + 0.2 * i)
            c = cover_circle(X, Y, cx, h * 0.5, h * 0.28)
            if c:
                p = over(p, (*col, 255 * c))
            s = star_dist(x, y, cx, h * 0.5, h * 0.18, h * 0.08) if c else 0
            if s:
                p = over(p, (255, 200, 60, 255 * s))
        return p
    png(path, w, h, px)


def round_box(path, w, h, col, alpha, border):
    def px(x, y):
        c = cover_round_rect(x, y, w, h, min(w, h) * 0.3)
        inner = cover_round_rect(x - 2, y - 2, w - 4, h - 4, min(w, h) * 0.3 - 2)
        rgb = mix(border, col, inner)
        a = alpha * inner + 255 * (1 - inner)
        return (rgb[0], rgb[1], rgb[2], a * c)
    png(path, w, h, px)


def star(path, s):
    def px(x, y):
        c = star_dist(x, y, s / 2, s / 2, s * 0.48, s * 0.2)
        glow = max(0.0, 1 - math.hypot(x + 0.5 - s / 2, y + 0.5 - s / 2) / (s / 2))
        p = (255, 240, 160, 120 * glow * glow)
        if c:
            p = over(p, (255, 230, 90, 255 * c))
        return p
    png(path, s, s, px)


def close_button(path, s, pressed):
    def px(x, y):
        X, Y = x + 0.5, y + 0.5
        c = cover_circle(X, Y, s / 2, s / 2, s / 2 - 1)
        inner = cover_circle(X, Y, s / 2, s / 2, s / 2 - 4)
        base = (120, 20, 20) if pressed else (200, 40, 40)
        col = mix((240, 220, 200), base, inner)
        p = (col[0], col[1], col[2], 255 * c)
        u, v = X - s / 2, Y - s / 2
        d = min(abs(u - v), abs(u + v)) / math.sqrt(2)
        if abs(u) < s * 0.22 and abs(v) < s * 0.22 and d < s * 0.06:
            p = over(p, (255, 255, 255, 255))
        return p
    png(path, s, s, px)


def bar(path, w, h, top, bottom, border):
    def px(x, y):
        c = cover_round_rect(x, y, w, h, h / 2)
        inner = cover_round_rect(x - 2, y - 2, w - 4, h - 4, h / 2 - 2)
        col = mix(border, mix(top, bottom, y / h), inner)
        return (col[0], col[1], col[2], 255 * c)
    png(path, w, h, px)


def to_jpg(png_path, jpg_path):
    """PNG to JPEG through SDL2_image (IMG_SaveJPG)."""
    src = r'''
#include <SDL2/SDL_image.h>
int main(int c, char** v) { SDL_Surface* s = IMG_Load(v[1]); if (!s) return 1;
  return IMG_SaveJPG(s, v[2], 90) == 0 ? 0 : 2; }
'''
    with tempfile.TemporaryDirectory() as d:
        exe = os.path.join(d, "tojpg")
        flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "SDL2_image"], text=True).split()
        subprocess.run(["cc", "-x", "c", "-", "-o", exe] + flags, input=src, text=True, check=True)
        subprocess.run([exe, png_path, jpg_path], check=True)


def main():
    tmp = os.path.join(RES, "login1", "newbg.tmp.png")
    background("login1/newbg.tmp.png", 1280, 720, (20, 110, 70), (4, 30, 22))
    to_jpg(tmp, os.path.join(RES, "login1", "newbg.jpg"))
    os.remove(tmp)
    background("login1/loginbg.png", 1280, 720, (30, 60, 110), (8, 14, 36), felt=False)
    woman("login1/woman.png", 300, 560)
    logo("login1/logo.png", 420, 150)
    logo("login1/logo_small.png", 280, 100)
    logo("loading/logo.png", 400, 140)
    button("login1/youkebtn.png", 300, 96, (255, 190, 70), (220, 120, 20), (120, 60, 0),
           icon=person_icon(150, 48, 56))
    button("login1/fbbtn.png", 300, 96, (90, 130, 220), (40, 70, 160), (20, 30, 90),
           icon=f_icon(150, 48, 64))
    round_box("login1/login_butbg.png", 120, 48, (255, 255, 255), 200, (180, 150, 90))
    button("login1/jifenzhibg.png", 160, 56, (255, 250, 220), (240, 215, 140), (160, 120, 40))
    bar("login1/login_loading_barbg.png", 660, 30, (30, 30, 30), (60, 60, 60), (160, 130, 60))
    bar("login1/login_loading_bar.png", 640, 22, (255, 230, 120), (230, 150, 20), (200, 120, 10))
    star("login1/login_loading_star.png", 44)
    close_button("NewListWnd/rankwnd_closebtn_up.png", 64, False)
    close_button("NewListWnd/rankwnd_closebtn_down.png", 64, True)


if __name__ == "__main__":
    sys.exit(main())
