#!/usr/bin/env python3
"""Makes the activity centre's pictures under res/art/Activity/: one banner
(<pic>.jpg, 460 x 260) and one tab (<pic>_btn, 220 x 55) per activity, each an
illustration of what the activity gives, with no words on it (the window's
title and texts come from the area's language files). The drawings are those of
scripts/gen-items.py and scripts/gen-icons.py, so an activity shows the same
gift box, wheel or ticket the rest of the game does. Rerun after a change and
commit the files."""
import importlib.util
import math
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ART = os.path.join(ROOT, "res", "art")


def load(name):
    spec = importlib.util.spec_from_file_location(name.replace("-", "_"), os.path.join(ROOT, "scripts", name + ".py"))
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    return mod


items = load("gen-items")
icons = load("gen-icons")
lin, rad, defs, sparkle = items.lin, items.rad, items.defs, items.sparkle


def scoped(body, prefix):
    """The same drawing with its ids made its own, so several drawings share one file."""
    ids = set(re.findall(r'id="([^"]+)"', body))
    for i in sorted(ids, key=len, reverse=True):
        body = body.replace(f'id="{i}"', f'id="{prefix}{i}"').replace(f"url(#{i})", f"url(#{prefix}{i})")
    return body


def place(body, x, y, size, prefix, unit=120, rot=0):
    """A drawing of `unit` units square placed with its centre at x, y and `size` across."""
    s = size / unit
    return (f'<g transform="translate({x - size / 2:.1f} {y - size / 2:.1f}) rotate({rot} {size / 2:.1f} {size / 2:.1f}) '
            f'scale({s:.4f})">{scoped(body, prefix)}</g>\n')


def write(rel, w, h, body):
    path = os.path.join(ART, rel + ".svg")
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body)
        f.write("</svg>\n")


# ---------------------------------------------------------------- small drawings of their own (120 units)

def calendar(mark="check"):
    inner = ('<path d="M38 74 L54 90 L84 58" stroke="#24A040" stroke-width="11" fill="none" stroke-linecap="round" '
             'stroke-linejoin="round"/>' if mark == "check" else
             f'<polygon points="{icons.star(60, 74, 22, 9)}" fill="#FFD65A" stroke="#A87420" stroke-width="3"/>')
    grid = "".join(f'<rect x="{24 + 15 * c}" y="{50 + 13 * r}" width="10" height="8" rx="2" fill="#C8D2E0" fill-opacity="0.6"/>'
                   for r in range(4) for c in range(5))
    return (defs(lin("cal", "#FFFFFF", "#E0E6EE"), lin("top", "#FF7A6A", "#B02020"))
            + items.SHADOW
            + '<rect x="14" y="22" width="92" height="84" rx="10" fill="url(#cal)" stroke="#5A6678" stroke-width="3"/>\n'
            '<rect x="14" y="22" width="92" height="22" rx="9" fill="url(#top)" stroke="#6A1010" stroke-width="3"/>\n'
            '<rect x="32" y="12" width="8" height="20" rx="4" fill="#8A96A8" stroke="#3A4A66" stroke-width="2"/>'
            '<rect x="80" y="12" width="8" height="20" rx="4" fill="#8A96A8" stroke="#3A4A66" stroke-width="2"/>\n'
            + grid + inner + "\n")


def ingot():
    return (defs(lin("ing", "#FFF6C0", "#F3C64A", "#A87420"), rad("top", "#FFF6C0", "#E2A01E"))
            + items.SHADOW
            + '<path d="M8 60 C14 54 30 56 36 62 C44 48 76 48 84 62 C90 56 106 54 112 60 C110 84 92 100 60 100 '
            'C28 100 10 84 8 60 Z" fill="url(#ing)" stroke="#7A5410" stroke-width="3"/>\n'
            '<ellipse cx="60" cy="58" rx="22" ry="14" fill="url(#top)" stroke="#7A5410" stroke-width="2.5"/>\n'
            '<path d="M22 70 C30 86 46 92 60 92" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="4" fill="none"/>\n'
            + sparkle(96, 40, 8))


def coin(symbol=True):
    return (defs(lin("co", "#FFF0B0", "#F3C64A", "#A87420", x2=1, y2=1))
            + '<circle cx="60" cy="60" r="50" fill="url(#co)" stroke="#7A5410" stroke-width="4"/>\n'
            '<circle cx="60" cy="60" r="38" fill="none" stroke="#7A5410" stroke-width="2.5" stroke-opacity="0.6"/>\n'
            + (f'<polygon points="{icons.star(60, 62, 26, 11)}" fill="#FFF6C0" stroke="#A87420" stroke-width="2.5"/>\n' if symbol else "")
            + '<path d="M24 46 A40 40 0 0 1 56 18" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="5" fill="none" stroke-linecap="round"/>\n')


def card_fan():
    def card(x, rot, rank, red):
        ink = "#D23A3A" if red else "#14141A"
        suit = ('<path d="M0 -14 C-8 -4 -14 0 -14 6 C-14 12 -6 14 -2 9 L-4 18 H4 L2 9 C6 14 14 12 14 6 C14 0 8 -4 0 -14 Z"/>'
                if not red else '<path d="M0 16 C-10 6 -16 2 -16 -4 C-16 -12 -6 -14 0 -6 C6 -14 16 -12 16 -4 C16 2 10 6 0 16 Z"/>')
        return (f'<g transform="translate({x} 66) rotate({rot})">'
                '<rect x="-24" y="-36" width="48" height="68" rx="6" fill="#FFFFFF" stroke="#3A4A66" stroke-width="2.5"/>'
                f'<text x="-14" y="-16" font-size="16" {items.FONT} fill="{ink}" text-anchor="middle">{rank}</text>'
                f'<g fill="{ink}" transform="translate(2 6)">{suit}</g></g>')
    return items.SHADOW + card(38, -18, "A", False) + card(60, -2, "K", True) + card(82, 14, "A", True) + "\n"


def people():
    def bust(x, y, s, shirt, hair):
        return (f'<g transform="translate({x} {y}) scale({s})">'
                f'<path d="M-30 40 C-28 16 -16 10 0 10 C16 10 28 16 30 40 Z" fill="{shirt}" stroke="#14141A" stroke-opacity="0.4" stroke-width="2"/>'
                '<circle cx="0" cy="-8" r="18" fill="#F6D2B0" stroke="#8A5A3A" stroke-opacity="0.5" stroke-width="1.5"/>'
                f'<path d="M-18 -10 C-20 -28 20 -28 18 -10 C12 -20 -12 -20 -18 -10 Z" fill="{hair}"/>'
                '<circle cx="-6" cy="-7" r="2.2" fill="#2A1A10"/><circle cx="6" cy="-7" r="2.2" fill="#2A1A10"/>'
                '<path d="M-6 1 Q0 6 6 1" stroke="#8A2020" stroke-width="2" fill="none" stroke-linecap="round"/></g>')
    return (items.SHADOW + bust(40, 64, 1.0, "#3C7DE0", "#3A2414") + bust(84, 68, 0.9, "#E25050", "#C0501E")
            + '<circle cx="62" cy="28" r="12" fill="#6CCB6F" stroke="#145A26" stroke-width="2.5"/>'
            '<path d="M62 21 V35 M55 28 H69" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/>\n')


def crescent():
    return (defs(lin("moon", "#FFF6C0", "#F3C64A"))
            + '<path d="M70 12 A48 48 0 1 0 108 86 A38 38 0 1 1 70 12 Z" fill="url(#moon)" stroke="#A87420" stroke-width="3"/>\n'
            + sparkle(92, 30, 9, "#FFF6C0") + sparkle(100, 56, 6, "#FFF6C0"))


def lantern():
    return (defs(lin("lan", "#FFF0B0", "#E2A01E"), rad("glow", "#FFF6C0", "#FFB030", 0.5, 0.55, 0.6))
            + '<path d="M60 2 V14" stroke="#A87420" stroke-width="3"/>'
            '<path d="M44 22 L60 12 L76 22 Z" fill="url(#lan)" stroke="#7A5410" stroke-width="2.5"/>\n'
            '<path d="M40 24 H80 L86 88 H34 Z" fill="url(#glow)" stroke="#7A5410" stroke-width="3"/>\n'
            '<path d="M50 24 L46 88 M70 24 L74 88 M60 24 V88" stroke="#7A5410" stroke-width="2"/>\n'
            '<rect x="30" y="86" width="60" height="10" rx="3" fill="url(#lan)" stroke="#7A5410" stroke-width="2.5"/>\n'
            '<path d="M60 96 V112" stroke="#E25050" stroke-width="4"/>\n')


def lottery_balls():
    balls = [(40, 70, "#E25050", "7"), (78, 74, "#3C7DE0", "3"), (58, 40, "#FFD65A", "8"), (88, 38, "#3AA655", "1")]
    out = items.SHADOW
    for i, (x, y, c, n) in enumerate(balls):
        out += (f'<defs>{rad("b" + str(i), "#FFFFFF", c, 0.35, 0.3, 0.75)}</defs>'
                f'<circle cx="{x}" cy="{y}" r="20" fill="url(#b{i})" stroke="#14141A" stroke-opacity="0.5" stroke-width="2"/>'
                f'<circle cx="{x}" cy="{y}" r="9" fill="#FFFFFF"/>'
                f'<text x="{x}" y="{y + 5}" font-size="13" {items.FONT} fill="#14141A" text-anchor="middle">{n}</text>')
    return out + "\n"


def clipboard():
    rows = "".join(f'<rect x="36" y="{40 + 18 * i}" width="12" height="12" rx="2" fill="#FFFFFF" stroke="#3A4A66" stroke-width="2"/>'
                   f'<rect x="54" y="{44 + 18 * i}" width="{36 - 6 * (i % 2)}" height="5" rx="2.5" fill="#A0A8B8"/>'
                   for i in range(4))
    ticks = "".join(f'<path d="M38 {46 + 18 * i} l4 4 l8 -9" stroke="#24A040" stroke-width="3.5" fill="none" stroke-linecap="round"/>'
                    for i in (0, 1, 3))
    return (defs(lin("board", "#C88448", "#7A4418"))
            + items.SHADOW
            + '<rect x="22" y="18" width="76" height="92" rx="8" fill="url(#board)" stroke="#3A1E08" stroke-width="3"/>\n'
            '<rect x="30" y="28" width="60" height="76" rx="3" fill="#FFFFFF"/>\n'
            '<rect x="44" y="10" width="32" height="16" rx="4" fill="#C8D2E0" stroke="#3A4A66" stroke-width="2.5"/>\n'
            + rows + ticks
            + '<g transform="rotate(35 96 80)"><rect x="90" y="40" width="10" height="56" rx="2" fill="#FFD65A" stroke="#966414" stroke-width="2"/>'
            '<path d="M90 96 L95 108 L100 96 Z" fill="#FAE6C8" stroke="#966414" stroke-width="2"/></g>\n')


def rebate_arrow():
    return ('<path d="M96 60 A36 36 0 1 1 70 26" stroke="#FFFFFF" stroke-width="10" fill="none" stroke-linecap="round"/>\n'
            '<path d="M62 10 L84 26 L62 42 Z" fill="#FFFFFF"/>\n')


def piggy():
    return (defs(lin("pig", "#FFB0C8", "#D0507A"))
            + items.SHADOW
            + '<ellipse cx="58" cy="66" rx="42" ry="34" fill="url(#pig)" stroke="#8A2A4A" stroke-width="3"/>\n'
            '<path d="M34 40 L30 22 L48 34 Z" fill="#E07A9A" stroke="#8A2A4A" stroke-width="2.5"/>\n'
            '<ellipse cx="98" cy="66" rx="10" ry="12" fill="#FF9AB8" stroke="#8A2A4A" stroke-width="2.5"/>'
            '<circle cx="95" cy="62" r="2" fill="#8A2A4A"/><circle cx="95" cy="70" r="2" fill="#8A2A4A"/>\n'
            '<circle cx="78" cy="52" r="3.5" fill="#2A1A10"/>\n'
            '<rect x="34" y="92" width="12" height="14" rx="3" fill="#E07A9A" stroke="#8A2A4A" stroke-width="2"/>'
            '<rect x="66" y="92" width="12" height="14" rx="3" fill="#E07A9A" stroke="#8A2A4A" stroke-width="2"/>\n'
            '<rect x="46" y="34" width="26" height="6" rx="3" fill="#8A2A4A"/>\n'
            '<path d="M16 62 C8 58 8 70 14 68" stroke="#8A2A4A" stroke-width="3" fill="none"/>\n'
            '<ellipse cx="40" cy="56" rx="10" ry="6" fill="#FFFFFF" fill-opacity="0.35"/>\n')


def bowl():
    coins = "".join(f'<ellipse cx="{x}" cy="{y}" rx="13" ry="6" fill="#FFE08A" stroke="#A87420" stroke-width="2"/>'
                    for x, y in ((34, 52), (56, 46), (78, 50), (92, 56), (46, 40), (68, 36), (58, 28)))
    return (defs(lin("bowl", "#FFF0B0", "#E2A01E", "#8A6420"))
            + items.SHADOW
            + '<ellipse cx="60" cy="56" rx="48" ry="14" fill="#FFF6C0"/>\n' + coins
            + '<path d="M10 56 H110 C108 86 86 100 60 100 C34 100 12 86 10 56 Z" fill="url(#bowl)" stroke="#7A5410" stroke-width="3"/>\n'
            '<path d="M40 100 H80 L84 108 H36 Z" fill="#C08A20" stroke="#7A5410" stroke-width="2.5"/>\n'
            '<path d="M24 66 C30 82 44 90 60 92" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="4" fill="none"/>\n'
            + sparkle(98, 24, 9))


def wheel(lights=False):
    body = defs(lin("wrim", "#FFF0B0", "#D6AA4C", "#8A6420")) + icons.spin_wheel(60, 64, 44)
    if lights:
        body += "".join(f'<circle cx="{60 + 48 * math.cos(math.radians(a)):.1f}" cy="{64 + 48 * math.sin(math.radians(a)):.1f}" '
                        f'r="3.5" fill="#FFF6C0" stroke="#A87420" stroke-width="1"/>' for a in range(0, 360, 30))
    return body + "\n"


# ---------------------------------------------------------------- the activities

# pic: (background centre, edge, [(drawing, x, y, size, rotation), ...]); x, y on the 460 x 260 banner
ACTIVITIES = {
    "firstrecharge": ("#E25050", "#4A0A0A", [(items.chips_stack(), 120, 150, 150, 0), (items.starter_pack(), 250, 130, 200, 0),
                                               (coin(), 370, 170, 90, 15)]),
    "signin": ("#6CCB6F", "#0E3A1A", [(calendar(), 230, 130, 190, 0), (coin(), 360, 180, 80, 10), (coin(), 100, 180, 64, -10)]),
    "novicesignin": ("#6CCB6F", "#0E3A1A", [(calendar("star"), 230, 130, 190, 0), (items.party_hat(), 360, 130, 120, 15),
                                              (items.starter_pack(), 100, 160, 110, -8)]),
    "caishen": ("#C0302A", "#3A0606", [(ingot(), 230, 140, 200, 0), (coin(), 100, 170, 90, -12), (coin(), 360, 170, 90, 12),
                                        (coin(), 330, 80, 60, 0)]),
    "cardplay": ("#6A9AE6", "#0E1E44", [(card_fan(), 200, 130, 200, 0), (items.chips_stack(), 350, 150, 140, 0)]),
    "invite": ("#6A9AE6", "#0E1E44", [(people(), 230, 130, 200, 0), (items.starter_pack(), 380, 170, 90, 10)]),
    "lftar": ("#2E7D5A", "#06241A", [(crescent(), 130, 110, 150, 0), (lantern(), 250, 125, 170, 0), (lantern(), 360, 110, 110, 0),
                                      (card_fan(), 380, 200, 90, 0)]),
    "lotteryworld": ("#E25090", "#3A0A22", [(items.ticket(), 160, 130, 170, 0), (lottery_balls(), 320, 130, 170, 0)]),
    "novtop": ("#6A9AE6", "#0E1E44", [(wheel(), 220, 130, 200, 0), (coin(), 360, 170, 90, 10), (items.chips_stack(), 100, 160, 110, 0)]),
    "question": ("#7A8AA8", "#1A2236", [(clipboard(), 230, 130, 200, 0), (items.starter_pack(), 370, 170, 90, 10)]),
    "rebate": ("#1EA0A0", "#06302E", [(items.chips_stack(), 210, 140, 170, 0), (rebate_arrow(), 220, 130, 220, 0),
                                       (coin(), 360, 170, 80, 10)]),
    "secretary": ("#F39A5A", "#3A1606", [(piggy(), 220, 140, 190, 0), (coin(), 230, 50, 60, 0), (coin(), 360, 170, 80, 12)]),
    "senior": ("#5AD6C8", "#0A3A34", [(items.trophy(), 230, 130, 190, 0), (items.crown(), 110, 150, 100, -12),
                                       (items.chips_stack(), 360, 160, 110, 0)]),
    "superturntable": ("#E25050", "#3A0606", [(wheel(lights=True), 230, 130, 220, 0), (items.ring(), 380, 170, 80, 0),
                                               (items.crown(), 80, 170, 80, -10)]),
    "tokenwheel": ("#B07AE6", "#1E0A3A", [(wheel(), 220, 130, 210, 0), (coin(), 360, 160, 100, 10)]),
    "treasurebowl": ("#C0302A", "#3A0606", [(bowl(), 230, 140, 210, 0), (coin(), 370, 80, 60, 10), (coin(), 90, 90, 50, -10)]),
}


def backdrop(w, h, centre, edge, rays, rx=0):
    out = defs(rad("bgr", centre, edge, 0.5, 0.45, 0.75), rad("halo", "#FFFFFF", centre, 0.5, 0.5, 0.5))
    out += f'<rect width="{w}" height="{h}" rx="{rx}" fill="url(#bgr)"/>\n'
    if rays:
        cx, cy, r = w / 2, h / 2, max(w, h)
        for k in range(16):
            a0, a1 = math.radians(k * 22.5), math.radians(k * 22.5 + 9)
            out += (f'<path d="M{cx} {cy} L{cx + r * math.cos(a0):.1f} {cy + r * math.sin(a0):.1f} '
                    f'L{cx + r * math.cos(a1):.1f} {cy + r * math.sin(a1):.1f} Z" fill="#FFFFFF" fill-opacity="0.07"/>')
        out += f'\n<ellipse cx="{cx}" cy="{cy}" rx="{w * 0.32:.0f}" ry="{h * 0.42:.0f}" fill="#FFFFFF" fill-opacity="0.12"/>\n'
    return out


def confetti(w, h, seed):
    colours = ["#FFE08A", "#FFFFFF", "#FF9AC8", "#9AD8FF"]
    out = ""
    for k in range(14):
        x = (seed * 37 + k * 97) % w
        y = (seed * 53 + k * 61) % h
        if w * 0.25 < x < w * 0.75 and h * 0.2 < y < h * 0.8:
            continue
        out += sparkle(x, y, 4 + (k % 3) * 2, colours[k % 4], 0.75)
    return out


def main():
    for n, (pic, (centre, edge, parts)) in enumerate(ACTIVITIES.items()):
        body = backdrop(460, 260, centre, edge, True) + confetti(460, 260, n + 3)
        for i, (drawing, x, y, size, rot) in enumerate(parts):
            body += place(drawing, x, y, size, f"p{i}", rot=rot)
        body += '<rect x="1" y="1" width="458" height="258" fill="none" stroke="#FFFFFF" stroke-opacity="0.15" stroke-width="2"/>\n'
        write(f"Activity/{pic}.jpg", 460, 260, body)
        # The tab: the banner's main drawing on its colour, with a gloss.
        main_drawing = max(parts, key=lambda p: p[3])[0]
        tab = backdrop(220, 55, centre, edge, False, rx=10)
        tab += '<rect x="4" y="3" width="212" height="20" rx="8" fill="#FFFFFF" fill-opacity="0.18"/>\n'
        tab += place(main_drawing, 110, 28, 50, "t")
        second = [p for p in parts if p[0] is not main_drawing]
        if len(second) == 1:
            tab += place(second[0][0], 160, 30, 36, "u")
        elif second:
            tab += place(second[0][0], 60, 30, 36, "u")
            tab += place(second[-1][0], 160, 30, 36, "v")
        tab += '<rect x="1" y="1" width="218" height="53" rx="10" fill="none" stroke="#000000" stroke-opacity="0.3" stroke-width="2"/>\n'
        write(f"Activity/{pic}_btn", 220, 55, tab)
    print("activity pictures written under", os.path.join(ART, "Activity"))


if __name__ == "__main__":
    main()
