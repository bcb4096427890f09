#!/usr/bin/env python3
"""Makes the SVG sources of the item pictures under res/art/: one drawing per
item of the item table (gift/g<id>.svg and its small gift/g<id>s.svg, or
prop/g<id>.svg for a prop), the reward fragments (RewardCenter/Fragment_<id>
and Fragment_<id>s) and the liveness rewards. Each drawing is made once on a
120-unit square and written at every size a window shows it, so the shop, the
backpack, the mail, the gift slot and the reward rows show the same picture.
Rerun after a change and commit the files; the art step's check
(scripts/check-art.py) fails the build on an item without its picture."""
import importlib.util
import math
import os

from svgkit import defs, lin, rad

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ART = os.path.join(ROOT, "res", "art")
FONT = 'font-family="Liberation Sans, DejaVu Sans" font-weight="bold"'


def write(rel, size, body, view=120):
    path = os.path.join(ART, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    w, h = size if isinstance(size, tuple) else (size, size)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {view} {view}">\n')
        f.write(body)
        f.write("</svg>\n")


SHADOW = '<ellipse cx="60" cy="110" rx="36" ry="6" fill="#000000" fill-opacity="0.28"/>\n'
GOLD = ("#FFF0B0", "#F3C64A", "#A87420")


def sparkle(x, y, r, colour="#FFFFFF", opacity=0.9):
    k = r * 0.28
    return (f'<path d="M{x} {y - r} L{x + k} {y - k} L{x + r} {y} L{x + k} {y + k} L{x} {y + r} L{x - k} {y + k} '
            f'L{x - r} {y} L{x - k} {y - k} Z" fill="{colour}" fill-opacity="{opacity}"/>\n')


def count_ribbon(label, colour="#E25050", rim="#7A1414"):
    """A small ribbon with a count ("x30") at the foot: the number is the item's amount."""
    # Big and outlined under the fill: the count stays readable where the picture is shown small.
    return (f'<path d="M12 84 H108 L101 97 L108 110 H12 L19 97 Z" fill="{colour}" stroke="{rim}" stroke-width="2.5"/>\n'
            f'<text x="60" y="106" font-size="25" {FONT} fill="#FFFFFF" text-anchor="middle" '
            f'stroke="{rim}" stroke-width="4" stroke-linejoin="round" paint-order="stroke">{label}</text>\n')


# ---------------------------------------------------------------- gifts

def rose():
    petals = ""
    for a in (-60, -20, 20, 60, 100, 140, 180, 220):
        petals += (f'<ellipse cx="60" cy="30" rx="15" ry="22" fill="url(#petal)" stroke="#7A1020" stroke-width="1.5" '
                   f'transform="rotate({a} 60 44)"/>')
    return (defs(rad("petal", "#FF8A8A", "#B0182A", 0.5, 0.8, 0.8), lin("leaf", "#8EE08A", "#23763A"))
            + SHADOW
            + '<path d="M60 62 C57 80 64 94 60 110" stroke="#2E7D32" stroke-width="6" fill="none" stroke-linecap="round"/>\n'
            '<path d="M60 88 C44 76 30 82 26 92 C40 98 52 96 60 88 Z" fill="url(#leaf)" stroke="#145A26" stroke-width="2"/>\n'
            '<path d="M61 78 C74 66 90 70 94 80 C82 88 70 86 61 78 Z" fill="url(#leaf)" stroke="#145A26" stroke-width="2"/>\n'
            '<path d="M60 88 C48 86 38 88 30 91 M61 78 C72 77 82 78 90 80" stroke="#145A26" stroke-width="1.2" fill="none"/>\n'
            f'{petals}\n'
            '<circle cx="60" cy="44" r="17" fill="#D42A3C" stroke="#7A1020" stroke-width="1.5"/>\n'
            '<path d="M60 44 C66 38 58 32 52 38 C46 46 56 56 66 50 C74 44 70 30 58 30" stroke="#7A1020" stroke-width="2.5" '
            'fill="none" stroke-linecap="round"/>\n'
            '<ellipse cx="50" cy="26" rx="7" ry="4" fill="#FFFFFF" fill-opacity="0.35" transform="rotate(-30 50 26)"/>\n')


def beer():
    bubbles = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#FFF4C0" fill-opacity="0.7"/>'
                      for x, y, r in ((42, 70, 2.5), (52, 86, 2), (62, 62, 2), (70, 80, 3), (48, 96, 2)))
    return (defs(lin("ale", "#FFD65A", "#E2901E", "#B86A10"), lin("glass", "#FFFFFF", "#C8D2E0"))
            + SHADOW
            + '<path d="M80 48 H92 C104 48 104 92 92 92 H80" stroke="url(#glass)" stroke-width="9" fill="none"/>\n'
            '<path d="M80 48 H92 C104 48 104 92 92 92 H80" stroke="#8A96A8" stroke-width="1.5" fill="none"/>\n'
            '<rect x="26" y="36" width="58" height="72" rx="8" fill="url(#ale)" stroke="#8A96A8" stroke-width="3"/>\n'
            f'{bubbles}\n'
            '<rect x="33" y="44" width="7" height="56" rx="3.5" fill="#FFFFFF" fill-opacity="0.35"/>\n'
            '<rect x="70" y="44" width="4" height="56" rx="2" fill="#FFFFFF" fill-opacity="0.2"/>\n'
            '<path d="M22 42 C18 30 30 22 38 26 C42 14 58 14 62 24 C68 16 84 18 84 30 C94 30 94 44 86 46 '
            'C84 54 76 50 74 46 C70 52 60 52 56 46 C50 52 40 52 38 46 C32 50 22 50 22 42 Z" '
            'fill="#FFFFFF" stroke="#C8D2E0" stroke-width="2"/>\n'
            '<circle cx="44" cy="32" r="4" fill="#E8EEF6"/><circle cx="66" cy="30" r="3" fill="#E8EEF6"/>\n')


def cake():
    drips = ('M28 72 H92 V78 C88 84 86 78 82 84 C78 90 76 80 70 86 C66 90 62 80 56 86 C50 92 48 80 42 86 '
             'C38 90 34 80 28 84 Z')
    return (defs(lin("tier", "#FFB0C8", "#E0607E"), lin("top", "#FFD0DE", "#E87A96"), lin("wax", "#FFFFFF", "#9AD0FF"),
                 rad("flame", "#FFF8C0", "#FF9A1E", 0.5, 0.6, 0.6))
            + '<ellipse cx="60" cy="106" rx="48" ry="8" fill="#E8EEF6" stroke="#8A96A8" stroke-width="2"/>\n'
            '<rect x="20" y="70" width="80" height="36" rx="6" fill="url(#tier)" stroke="#A03050" stroke-width="2.5"/>\n'
            f'<path d="{drips}" fill="#FFFFFF"/>\n'
            '<rect x="34" y="46" width="52" height="28" rx="5" fill="url(#top)" stroke="#A03050" stroke-width="2.5"/>\n'
            '<path d="M34 50 C34 46 36 46 40 46 H80 C84 46 86 46 86 50 V54 C82 60 80 52 76 58 C72 62 70 54 64 58 '
            'C60 62 56 54 52 58 C48 62 44 54 40 58 C36 60 34 56 34 54 Z" fill="#FFFFFF"/>\n'
            '<circle cx="30" cy="96" r="4" fill="#E25050"/><circle cx="50" cy="98" r="4" fill="#6A9AE6"/>'
            '<circle cx="70" cy="98" r="4" fill="#6CCB6F"/><circle cx="90" cy="96" r="4" fill="#FFD65A"/>\n'
            '<rect x="56" y="26" width="8" height="22" rx="2" fill="url(#wax)" stroke="#4A78C0" stroke-width="1.5"/>\n'
            '<path d="M56 32 L64 28 M56 40 L64 36" stroke="#E25050" stroke-width="2"/>\n'
            '<path d="M60 8 C66 16 68 22 60 26 C52 22 54 16 60 8 Z" fill="url(#flame)"/>\n'
            + sparkle(86, 30, 7, "#FFE08A"))


def party_hat():
    return (defs(lin("cone", "#8A6AF0", "#4030A0", x2=1, y2=1), rad("pom", "#FFFFFF", "#FFD65A"),
                 '<clipPath id="hat"><path d="M60 14 L94 100 Q60 112 26 100 Z"/></clipPath>')
            + SHADOW
            + '<path d="M60 14 L94 100 Q60 112 26 100 Z" fill="url(#cone)" stroke="#241870" stroke-width="3"/>\n'
            '<g clip-path="url(#hat)">'
            + "".join(f'<path d="M10 {y} L110 {y - 40} L110 {y - 30} L10 {y + 10} Z" fill="#FFD65A"/>'
                      for y in (60, 92, 124))
            + "".join(f'<circle cx="{x}" cy="{y}" r="3.5" fill="#FF7AA8"/>' for x, y in ((52, 50), (66, 70), (48, 86), (74, 94)))
            + '<path d="M60 14 L40 104" stroke="#FFFFFF" stroke-opacity="0.25" stroke-width="8"/></g>\n'
            '<path d="M26 100 Q60 112 94 100" stroke="#FF7AA8" stroke-width="7" fill="none" stroke-linecap="round"/>\n'
            '<circle cx="60" cy="14" r="10" fill="url(#pom)" stroke="#C08A10" stroke-width="2"/>\n'
            + sparkle(96, 26, 7, "#FFE08A") + sparkle(22, 40, 5, "#FFFFFF"))


def sunglasses():
    left = 'M12 46 H54 C56 46 56 50 55 56 C52 76 46 82 34 82 C22 82 14 76 12 60 Z'
    right = 'M66 46 H108 V60 C106 76 98 82 86 82 C74 82 68 76 65 56 C64 50 64 46 66 46 Z'
    return (defs(lin("lens", "#8A6AD0", "#2A1E5A", "#0C0D11"), lin("rim", "#FFE08A", "#A87420"))
            + SHADOW
            + '<path d="M12 50 L2 44 M108 50 L118 44" stroke="#C89A3C" stroke-width="5" stroke-linecap="round"/>\n'
            f'<path d="{left}" fill="url(#lens)" stroke="url(#rim)" stroke-width="4"/>\n'
            f'<path d="{right}" fill="url(#lens)" stroke="url(#rim)" stroke-width="4"/>\n'
            '<path d="M54 50 C58 44 62 44 66 50" stroke="url(#rim)" stroke-width="4" fill="none"/>\n'
            '<path d="M20 52 L36 52 L22 72 Z M74 52 L90 52 L76 72 Z" fill="#FFFFFF" fill-opacity="0.35"/>\n'
            '<path d="M42 54 L48 54 L36 74 L32 74 Z M96 54 L102 54 L90 74 L86 74 Z" fill="#FFFFFF" fill-opacity="0.2"/>\n'
            + sparkle(100, 34, 8, "#FFFFFF"))


def scarf():
    stripes = "".join(f'<path d="M{x} 58 L{x + 8} 58 L{x + 2} 110 L{x - 6} 110 Z" fill="#FFE08A" fill-opacity="0.9"/>'
                      for x in (40, 60))
    fringe = "".join(f'<line x1="{x}" y1="104" x2="{x - 2}" y2="114" stroke="#A82828" stroke-width="2.5" stroke-linecap="round"/>'
                     for x in (30, 36, 42, 48))
    fringe2 = "".join(f'<line x1="{x}" y1="98" x2="{x + 3}" y2="108" stroke="#183268" stroke-width="2.5" stroke-linecap="round"/>'
                      for x in (70, 76, 82, 88))
    return (defs(lin("red", "#FF7A7A", "#A82828"), lin("blue", "#6A9AE6", "#1E3C80"),
                 '<clipPath id="tail"><path d="M32 58 H60 L52 106 H26 Z"/></clipPath>')
            + SHADOW
            + '<path d="M16 36 C16 12 104 12 104 36 C104 56 84 60 60 60 C36 60 16 56 16 36 Z M32 36 C32 46 88 46 88 36 '
            'C88 26 32 26 32 36 Z" fill="url(#red)" fill-rule="evenodd" stroke="#7A1414" stroke-width="2.5"/>\n'
            '<path d="M22 30 C30 20 90 20 98 30" stroke="#FFE08A" stroke-width="4" fill="none"/>\n'
            '<path d="M66 54 L94 96 L68 104 L58 60 Z" fill="url(#blue)" stroke="#0E2050" stroke-width="2.5"/>\n'
            f'{fringe2}\n'
            '<path d="M32 58 H60 L52 106 H26 Z" fill="url(#red)" stroke="#7A1414" stroke-width="2.5"/>\n'
            f'<g clip-path="url(#tail)">{stripes}</g>\n'
            f'{fringe}\n'
            '<ellipse cx="58" cy="58" rx="12" ry="9" fill="url(#red)" stroke="#7A1414" stroke-width="2.5"/>\n'
            '<path d="M50 56 C54 52 62 52 66 56" stroke="#FFFFFF" stroke-opacity="0.4" stroke-width="2.5" fill="none"/>\n')


def watch(cx=60, cy=66, r=34, chain=True):
    ticks = ""
    for k in range(12):
        a = math.radians(k * 30)
        r1, r2 = (r - 12, r - 6) if k % 3 == 0 else (r - 9, r - 6)
        ticks += (f'<line x1="{cx + r1 * math.sin(a):.1f}" y1="{cy - r1 * math.cos(a):.1f}" '
                  f'x2="{cx + r2 * math.sin(a):.1f}" y2="{cy - r2 * math.cos(a):.1f}" stroke="#4A3A20" '
                  f'stroke-width="{2.5 if k % 3 == 0 else 1.5}"/>')
    out = defs(lin("case", *GOLD), rad("dial", "#FFFFFF", "#F0E2C0", 0.45, 0.4, 0.7))
    if chain:
        out += SHADOW
        out += ('<path d="M60 30 C50 10 20 8 12 26" stroke="#C89A3C" stroke-width="4" stroke-dasharray="6 3" '
                'fill="none" stroke-linecap="round"/>\n')
    out += (f'<rect x="{cx - 6}" y="{cy - r - 12}" width="12" height="10" rx="3" fill="url(#case)" stroke="#8A6420" stroke-width="2"/>\n'
            f'<circle cx="{cx}" cy="{cy - r - 14}" r="6" fill="none" stroke="#C89A3C" stroke-width="3.5"/>\n'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#case)" stroke="#8A6420" stroke-width="3"/>\n'
            f'<circle cx="{cx}" cy="{cy}" r="{r - 5}" fill="url(#dial)" stroke="#A87420" stroke-width="1.5"/>\n'
            f'{ticks}\n'
            f'<line x1="{cx}" y1="{cy}" x2="{cx - r * 0.32:.1f}" y2="{cy - r * 0.36:.1f}" stroke="#14141A" stroke-width="4" stroke-linecap="round"/>\n'
            f'<line x1="{cx}" y1="{cy}" x2="{cx + r * 0.5:.1f}" y2="{cy - r * 0.46:.1f}" stroke="#14141A" stroke-width="2.5" stroke-linecap="round"/>\n'
            f'<line x1="{cx}" y1="{cy}" x2="{cx + r * 0.1:.1f}" y2="{cy + r * 0.62:.1f}" stroke="#D23A3A" stroke-width="1.5"/>\n'
            f'<circle cx="{cx}" cy="{cy}" r="3.5" fill="#14141A"/>\n'
            f'<path d="M{cx - r + 8} {cy - 6} A{r - 8} {r - 8} 0 0 1 {cx - 6} {cy - r + 8}" stroke="#FFFFFF" stroke-opacity="0.7" '
            'stroke-width="3" fill="none" stroke-linecap="round"/>\n')
    return out


def crown():
    return (defs(lin("gold", *GOLD), lin("band", "#FFE08A", "#C08A20"), rad("ruby", "#FF9A9A", "#A81420", 0.4, 0.35, 0.6),
                 rad("saph", "#B0D0FF", "#1E4CA0", 0.4, 0.35, 0.6), rad("emer", "#B0F0B0", "#1E7A3A", 0.4, 0.35, 0.6))
            + SHADOW
            + '<path d="M14 40 L36 64 L60 26 L84 64 L106 40 L96 92 H24 Z" fill="url(#gold)" stroke="#7A5410" stroke-width="3" '
            'stroke-linejoin="round"/>\n'
            '<path d="M24 48 L36 70 L60 36" stroke="#FFF6D0" stroke-opacity="0.6" stroke-width="3" fill="none"/>\n'
            '<rect x="20" y="88" width="80" height="16" rx="4" fill="url(#band)" stroke="#7A5410" stroke-width="3"/>\n'
            '<circle cx="14" cy="38" r="7" fill="url(#band)" stroke="#7A5410" stroke-width="2"/>'
            '<circle cx="106" cy="38" r="7" fill="url(#band)" stroke="#7A5410" stroke-width="2"/>'
            '<circle cx="60" cy="22" r="8" fill="url(#band)" stroke="#7A5410" stroke-width="2"/>\n'
            '<path d="M60 58 L70 70 L60 82 L50 70 Z" fill="url(#ruby)" stroke="#7A1020" stroke-width="2"/>\n'
            '<circle cx="36" cy="78" r="6" fill="url(#saph)" stroke="#0E2A60" stroke-width="1.5"/>'
            '<circle cx="84" cy="78" r="6" fill="url(#emer)" stroke="#0E4A1E" stroke-width="1.5"/>\n'
            + "".join(f'<circle cx="{x}" cy="96" r="3" fill="#FFFFFF" fill-opacity="0.8"/>' for x in (32, 46, 60, 74, 88))
            + sparkle(98, 16, 8, "#FFFFFF"))


def ring():
    return (defs(lin("band", "#FFF0B0", "#D6AA4C", "#8A6420", x2=1, y2=1), lin("gem", "#FFFFFF", "#9AD8FF", "#3C7DE0"))
            + SHADOW
            + '<ellipse cx="60" cy="76" rx="34" ry="30" fill="none" stroke="url(#band)" stroke-width="11"/>\n'
            '<ellipse cx="60" cy="76" rx="34" ry="30" fill="none" stroke="#7A5410" stroke-width="1.5"/>\n'
            '<ellipse cx="60" cy="76" rx="28.5" ry="24.5" fill="none" stroke="#7A5410" stroke-width="1.5"/>\n'
            '<path d="M46 48 L52 38 H68 L74 48 L60 50 Z" fill="url(#band)" stroke="#7A5410" stroke-width="2"/>\n'
            '<path d="M38 22 L48 10 H72 L82 22 L60 46 Z" fill="url(#gem)" stroke="#1E4CA0" stroke-width="2.5" stroke-linejoin="round"/>\n'
            '<path d="M38 22 H82 M48 10 L54 22 L60 46 L66 22 L72 10 M54 22 L60 10 L66 22" stroke="#1E4CA0" '
            'stroke-width="1.2" fill="none"/>\n'
            '<path d="M48 10 L54 22 H38 Z" fill="#FFFFFF" fill-opacity="0.7"/>\n'
            + sparkle(88, 12, 8) + sparkle(30, 40, 5))


def golden_frame():
    corners = "".join(f'<circle cx="{x}" cy="{y}" r="8" fill="url(#orn)" stroke="#7A5410" stroke-width="2"/>'
                      for x, y in ((14, 14), (106, 14), (14, 106), (106, 106)))
    return (defs(lin("gold", "#FFF0B0", "#D6AA4C", "#8A6420", x2=1, y2=1), rad("orn", "#FFF6C0", "#C08A20"),
                 lin("sky", "#6A9AE6", "#253B63"))
            + '<rect x="8" y="8" width="104" height="104" rx="8" fill="url(#gold)" stroke="#7A5410" stroke-width="3"/>\n'
            '<rect x="22" y="22" width="76" height="76" rx="4" fill="url(#sky)" stroke="#7A5410" stroke-width="3"/>\n'
            '<rect x="16" y="16" width="88" height="88" rx="6" fill="none" stroke="#FFF6D0" stroke-opacity="0.6" stroke-width="1.5"/>\n'
            '<circle cx="60" cy="52" r="13" fill="#C8D2E0"/><path d="M32 98 C36 72 84 72 88 98 Z" fill="#C8D2E0"/>\n'
            f'{corners}\n'
            '<path d="M40 8 Q60 0 80 8 M40 112 Q60 120 80 112" stroke="#7A5410" stroke-width="2" fill="#F3D88A"/>\n'
            + sparkle(96, 30, 7, "#FFFFFF"))


def trophy():
    return (defs(lin("cup", *GOLD, x2=1, y2=0), lin("base", "#6A4A20", "#3A2410"))
            + SHADOW
            + '<path d="M30 26 C10 26 12 56 38 60 M90 26 C110 26 108 56 82 60" stroke="url(#cup)" stroke-width="7" fill="none"/>\n'
            '<path d="M28 16 H92 V34 C92 60 76 72 60 72 C44 72 28 60 28 34 Z" fill="url(#cup)" stroke="#7A5410" stroke-width="3"/>\n'
            '<rect x="54" y="72" width="12" height="14" fill="#C08A20" stroke="#7A5410" stroke-width="2"/>\n'
            '<path d="M40 86 H80 L86 106 H34 Z" fill="url(#base)" stroke="#1E1408" stroke-width="2.5"/>\n'
            '<rect x="46" y="92" width="28" height="7" rx="2" fill="#F3D88A"/>\n'
            '<path d="M60 28 L64 38 L74 38 L66 44 L69 54 L60 48 L51 54 L54 44 L46 38 L56 38 Z" fill="#FFF6D0"/>\n'
            '<path d="M36 22 C36 42 40 54 48 62" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="4" fill="none"/>\n')


def duang(k):
    """The "Duang" effect gifts: a burst of stars, one colour and ray count each."""
    colours = [("#FFE08A", "#E2901E"), ("#FF9AC8", "#D23A8A"), ("#9AD8FF", "#3C7DE0"),
               ("#A8F0A0", "#24783A"), ("#D8B0FF", "#7A40C8"), ("#FFB08A", "#D24A1E")]
    light, dark = colours[(k - 1) % 6]
    rays = 5 + k
    pts = []
    for i in range(rays * 2):
        a = math.pi * i / rays - math.pi / 2
        rr = 46 if i % 2 == 0 else 22
        pts.append(f"{60 + rr * math.cos(a):.1f},{60 + rr * math.sin(a):.1f}")
    return (defs(rad("burst", "#FFFFFF", light, 0.5, 0.5, 0.5), rad("glow", light, "#FFFFFF", 0.5, 0.5, 0.5))
            + f'<circle cx="60" cy="60" r="52" fill="{light}" fill-opacity="0.25"/>\n'
            f'<polygon points="{" ".join(pts)}" fill="url(#burst)" stroke="{dark}" stroke-width="3" stroke-linejoin="round"/>\n'
            f'<circle cx="60" cy="60" r="12" fill="{dark}"/><circle cx="56" cy="56" r="4" fill="#FFFFFF" fill-opacity="0.7"/>\n'
            + sparkle(100, 20, 8) + sparkle(20, 96, 6))


def gift_box(body_top, body_bottom, rim, ribbon, ribbon_dark, emblem=""):
    return (defs(lin("box", body_top, body_bottom), lin("lid", body_top, body_bottom), lin("rib", ribbon, ribbon_dark, x2=1, y2=0))
            + SHADOW
            + f'<rect x="20" y="54" width="80" height="54" rx="5" fill="url(#box)" stroke="{rim}" stroke-width="3"/>\n'
            f'<rect x="20" y="54" width="80" height="10" fill="#000000" fill-opacity="0.18"/>\n'
            f'<rect x="14" y="40" width="92" height="18" rx="4" fill="url(#lid)" stroke="{rim}" stroke-width="3"/>\n'
            f'<rect x="52" y="40" width="16" height="68" fill="url(#rib)" stroke="{ribbon_dark}" stroke-width="1.5"/>\n'
            f'<path d="M60 40 C44 18 26 22 32 34 C36 42 52 42 60 40 Z" fill="url(#rib)" stroke="{ribbon_dark}" stroke-width="2.5"/>\n'
            f'<path d="M60 40 C76 18 94 22 88 34 C84 42 68 42 60 40 Z" fill="url(#rib)" stroke="{ribbon_dark}" stroke-width="2.5"/>\n'
            f'<circle cx="60" cy="40" r="6" fill="{ribbon}" stroke="{ribbon_dark}" stroke-width="2"/>\n'
            '<rect x="24" y="44" width="24" height="4" rx="2" fill="#FFFFFF" fill-opacity="0.35"/>\n'
            '<rect x="25" y="66" width="6" height="36" rx="3" fill="#FFFFFF" fill-opacity="0.2"/>\n'
            + emblem)


def starter_pack():
    chip = ('<circle cx="86" cy="86" r="15" fill="#E25050" stroke="#7A1414" stroke-width="2.5"/>'
            '<circle cx="86" cy="86" r="9" fill="none" stroke="#FFFFFF" stroke-width="2.5" stroke-dasharray="4 3"/>\n')
    return gift_box("#7AD87E", "#24783A", "#145A26", "#FFE08A", "#A87420", chip + sparkle(100, 30, 7, "#FFE08A"))


def super_pack():
    star = ('<path d="M86 70 L90 80 L101 80 L92 87 L96 98 L86 91 L76 98 L80 87 L71 80 L82 80 Z" fill="#FFE08A" '
            'stroke="#A87420" stroke-width="2"/>\n')
    return gift_box("#B08AF0", "#5A30B0", "#321870", "#E8EEF6", "#8A96A8", star + sparkle(100, 28, 7))


def hot_pack():
    flame = ('<path d="M86 68 C96 80 100 88 96 96 C92 104 80 104 76 96 C72 88 78 84 80 78 C82 84 86 84 86 80 '
             'C88 76 86 72 86 68 Z" fill="#FFD65A" stroke="#C04A10" stroke-width="2"/>\n'
             '<path d="M86 84 C90 90 90 96 86 98 C82 98 80 94 82 90 Z" fill="#FF7A2A"/>\n')
    return gift_box("#FF7A6A", "#B02020", "#6A1010", "#FFE08A", "#A87420", flame + sparkle(100, 28, 7, "#FFE08A"))


def best_pack():
    coins = "".join(f'<ellipse cx="{x}" cy="{y}" rx="9" ry="5" fill="#FFE08A" stroke="#A87420" stroke-width="1.5"/>'
                    for x, y in ((44, 50), (58, 46), (72, 50), (52, 42), (66, 40), (60, 34)))
    return (defs(lin("wood", "#B8743A", "#6A3A14"), lin("lidw", "#C88448", "#7A4418"), lin("band", *GOLD),
                 rad("glow", "#FFF6C0", "#FFE08A", 0.5, 0.8, 0.6))
            + SHADOW
            + '<path d="M22 52 C22 22 98 22 98 52 Z" fill="url(#lidw)" stroke="#3A1E08" stroke-width="3" '
            'transform="rotate(-14 22 52) translate(-2 -8)"/>\n'
            '<ellipse cx="60" cy="52" rx="36" ry="10" fill="url(#glow)"/>\n'
            f'{coins}\n'
            '<rect x="20" y="52" width="80" height="54" rx="6" fill="url(#wood)" stroke="#3A1E08" stroke-width="3"/>\n'
            '<rect x="20" y="60" width="80" height="8" fill="url(#band)" stroke="#7A5410" stroke-width="1.5"/>\n'
            '<rect x="28" y="52" width="10" height="54" fill="url(#band)" stroke="#7A5410" stroke-width="1.5"/>'
            '<rect x="82" y="52" width="10" height="54" fill="url(#band)" stroke="#7A5410" stroke-width="1.5"/>\n'
            '<rect x="52" y="64" width="16" height="20" rx="3" fill="url(#band)" stroke="#7A5410" stroke-width="2"/>'
            '<circle cx="60" cy="72" r="3" fill="#3A1E08"/><rect x="59" y="72" width="2" height="7" fill="#3A1E08"/>\n'
            + sparkle(30, 22, 8, "#FFFFFF") + sparkle(92, 18, 6, "#FFE08A"))


# ---------------------------------------------------------------- props

VIP_METALS = {
    1000: ("#F6C8A0", "#C07840", "#6A3A14"),   # bronze
    1001: ("#FFFFFF", "#B8C4D4", "#5A6678"),   # silver
    1002: ("#FFF0B0", "#E6B440", "#8A6420"),   # gold
    1003: ("#E8FAFF", "#8AD0FF", "#2A5AC0"),   # diamond
}


def vip_card(item_id):
    light, mid, dark = VIP_METALS[item_id]
    gems = {1000: 1, 1001: 2, 1002: 3, 1003: 4}[item_id]
    gem_row = "".join(f'<path d="M{60 + (i - (gems - 1) / 2) * 14:.1f} 78 l5 6 l-5 6 l-5 -6 Z" fill="#FFFFFF" '
                      f'stroke="{dark}" stroke-width="1.2"/>' for i in range(gems))
    return (defs(lin("metal", light, mid, dark, x2=1, y2=1), lin("shine", "#FFFFFF", "#FFFFFF"))
            + SHADOW
            + '<g transform="rotate(-8 60 62)">\n'
            f'<rect x="10" y="26" width="100" height="68" rx="10" fill="url(#metal)" stroke="{dark}" stroke-width="3"/>\n'
            f'<rect x="16" y="32" width="88" height="56" rx="7" fill="none" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="1.5"/>\n'
            '<path d="M10 56 C40 40 70 70 110 44 V36 C70 62 40 32 10 48 Z" fill="#FFFFFF" fill-opacity="0.28"/>\n'
            f'<path d="M38 50 L48 60 L60 42 L72 60 L82 50 L78 72 H42 Z" fill="{dark}" fill-opacity="0.85"/>\n'
            f'<path d="M40 53 L48 63 L60 46 L72 63 L80 53 L77 70 H43 Z" fill="#FFFFFF" fill-opacity="0.9"/>\n'
            f'{gem_row}\n'
            f'<rect x="18" y="36" width="16" height="12" rx="2" fill="#FFE08A" stroke="{dark}" stroke-width="1.2"/>\n'
            f'<path d="M18 42 H34 M26 36 V48" stroke="{dark}" stroke-width="1"/>\n'
            '</g>\n'
            + sparkle(102, 22, 8))


THROWN = {  # the thrown items of the table, small: rose, egg, tomato, beer
    "egg": ('<ellipse cx="0" cy="0" rx="12" ry="15" fill="#FFF8E8" stroke="#C8B896" stroke-width="2"/>'
            '<ellipse cx="-4" cy="-5" rx="3" ry="5" fill="#FFFFFF"/>'),
    "tomato": ('<circle cx="0" cy="2" r="14" fill="#E23A2A" stroke="#8A1410" stroke-width="2"/>'
               '<path d="M-8 -10 L0 -6 L8 -10 L4 -3 L0 -8 L-4 -3 Z" fill="#3AA655" stroke="#145A26" stroke-width="1"/>'
               '<ellipse cx="-5" cy="-2" rx="4" ry="3" fill="#FFFFFF" fill-opacity="0.45"/>'),
    "flower": ('<g>' + "".join(f'<circle cx="{8 * math.cos(math.radians(a)):.1f}" cy="{8 * math.sin(math.radians(a)):.1f}" '
                               f'r="7" fill="#FF8AC0" stroke="#B0306A" stroke-width="1.2"/>' for a in range(0, 360, 72))
               + '<circle r="5" fill="#FFE08A" stroke="#A87420" stroke-width="1"/></g>'),
}


def interaction(count):
    placed = [("egg", 36, 50, -20), ("tomato", 84, 50, 15), ("flower", 60, 40, 0)]
    if count == 1:
        placed = [("tomato", 60, 48, 0)]
    body = SHADOW
    body += ('<path d="M22 74 C30 58 42 62 46 70 M98 74 C90 58 78 62 74 70" stroke="#FFFFFF" stroke-opacity="0.6" '
             'stroke-width="3" fill="none" stroke-dasharray="4 4" stroke-linecap="round"/>\n')
    for name, x, y, rot in placed:
        scale = 1.6 if count == 1 else 1.35
        body += f'<g transform="translate({x} {y}) rotate({rot}) scale({scale})">{THROWN[name]}</g>\n'
    body += count_ribbon(f"x{count}", "#3C7DE0", "#183268")
    return body


def relief_card():
    return (defs(lin("card", "#8AE08E", "#24783A", x2=1, y2=1), lin("coin", *GOLD))
            + SHADOW
            + '<g transform="rotate(-8 60 60)">'
            '<rect x="20" y="14" width="80" height="92" rx="10" fill="url(#card)" stroke="#145A26" stroke-width="3"/>\n'
            '<rect x="26" y="20" width="68" height="80" rx="7" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="1.5"/>\n'
            '<path d="M60 76 C40 62 30 52 36 40 C42 30 54 32 60 42 C66 32 78 30 84 40 C90 52 80 62 60 76 Z" '
            'fill="#FF6A6A" stroke="#8A1410" stroke-width="2.5"/>\n'
            '<path d="M60 46 V64 M51 55 H69" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/>\n'
            '<path d="M40 40 C42 36 46 35 49 37" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="2.5" fill="none"/></g>\n'
            + "".join(f'<ellipse cx="88" cy="{y}" rx="16" ry="6" fill="url(#coin)" stroke="#7A5410" stroke-width="2"/>'
                      for y in (104, 98, 92, 86))
            + '<path d="M82 86 h12" stroke="#7A5410" stroke-width="1.5"/>\n')


def loudspeaker(s=1.0):
    waves = "".join(f'<path d="M{88 + 9 * i} {44 - 8 * i} C{96 + 12 * i} {54 - 4 * i} {96 + 12 * i} {70 + 4 * i} {88 + 9 * i} {80 + 8 * i}" '
                    f'stroke="#FFE08A" stroke-width="5" fill="none" stroke-linecap="round" stroke-opacity="{1 - 0.25 * i}"/>'
                    for i in range(3))
    return (defs(lin("horn", "#FF8A7A", "#D23A3A", "#8A1414"), lin("bell", "#FFFFFF", "#C8D2E0"), lin("grip", "#4A5A80", "#14141A"))
            + SHADOW
            + '<path d="M38 76 L46 104 H58 L54 76 Z" fill="url(#grip)" stroke="#0C0D11" stroke-width="2"/>\n'
            '<rect x="14" y="48" width="22" height="28" rx="5" fill="url(#grip)" stroke="#0C0D11" stroke-width="2.5"/>\n'
            '<path d="M34 50 L80 24 V100 L34 74 Z" fill="url(#horn)" stroke="#6A1010" stroke-width="3" stroke-linejoin="round"/>\n'
            '<ellipse cx="80" cy="62" rx="9" ry="38" fill="url(#bell)" stroke="#6A1010" stroke-width="3"/>\n'
            '<ellipse cx="80" cy="62" rx="4" ry="24" fill="#8A96A8"/>\n'
            '<path d="M40 52 L76 32" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="4" stroke-linecap="round"/>\n'
            f'{waves}\n')


def ticket():
    return (defs(lin("tk", "#FFE08A", "#E6A828", "#B07418", x2=1, y2=1), lin("stub", "#E25050", "#A82828"),
                 '<mask id="notch"><rect width="120" height="120" fill="#FFFFFF"/>'
                 '<circle cx="8" cy="60" r="9" fill="#000000"/><circle cx="112" cy="60" r="9" fill="#000000"/>'
                 '<circle cx="84" cy="28" r="5" fill="#000000"/><circle cx="84" cy="92" r="5" fill="#000000"/></mask>')
            + SHADOW
            + '<g transform="rotate(-10 60 60)"><g mask="url(#notch)">'
            '<rect x="8" y="28" width="104" height="64" rx="8" fill="url(#tk)" stroke="#7A5410" stroke-width="3"/>\n'
            '<rect x="84" y="28" width="28" height="64" fill="url(#stub)"/>\n'
            '</g>\n'
            '<line x1="84" y1="34" x2="84" y2="86" stroke="#7A5410" stroke-width="2" stroke-dasharray="4 3"/>\n'
            '<rect x="16" y="36" width="62" height="48" rx="5" fill="none" stroke="#7A5410" stroke-opacity="0.5" stroke-width="1.5"/>\n'
            # a trophy on the ticket's face: the weekend match's prize
            '<path d="M34 44 H58 V52 C58 62 52 66 46 66 C40 66 34 62 34 52 Z" fill="#FFF6D0" stroke="#7A5410" stroke-width="2"/>\n'
            '<path d="M34 47 C26 47 27 58 36 59 M58 47 C66 47 65 58 56 59" stroke="#7A5410" stroke-width="2" fill="none"/>\n'
            '<rect x="43" y="66" width="6" height="6" fill="#7A5410"/><rect x="37" y="72" width="18" height="5" rx="1.5" fill="#7A5410"/>\n'
            '<path d="M98 50 L100.5 56 L107 56 L102 60 L104 66 L98 62 L92 66 L94 60 L89 56 L95.5 56 Z" fill="#FFE08A"/>\n'
            '</g>\n'
            + sparkle(100, 18, 7))


def chips_stack():
    out = defs(lin("c1", "#FF7A7A", "#A82828"), lin("c2", "#7AB0FF", "#28509F"), lin("c3", "#8AE08E", "#24783A"))
    out += SHADOW
    for i, (x, g) in enumerate(((40, "c2"), (80, "c3"))):
        for k in range(4):
            y = 96 - k * 9
            out += (f'<ellipse cx="{x}" cy="{y}" rx="22" ry="8" fill="url(#{g})" stroke="#14141A" stroke-width="1.5"/>'
                    f'<path d="M{x - 14} {y + 2} v4 M{x} {y + 4} v4 M{x + 14} {y + 2} v4" stroke="#FFFFFF" stroke-width="2.5"/>')
    for k in range(6):
        y = 92 - k * 9
        out += (f'<ellipse cx="60" cy="{y + 8}" rx="22" ry="8" fill="url(#c1)" stroke="#14141A" stroke-width="1.5"/>'
                f'<path d="M46 {y + 10} v4 M60 {y + 12} v4 M74 {y + 10} v4" stroke="#FFFFFF" stroke-width="2.5"/>')
    out += ('<ellipse cx="60" cy="47" rx="22" ry="8" fill="#FF8A8A" stroke="#14141A" stroke-width="1.5"/>'
            '<ellipse cx="60" cy="47" rx="13" ry="4.5" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-dasharray="4 3"/>\n')
    return out + sparkle(90, 30, 8, "#FFE08A")


def exp_star():
    """Experience: a blue star with an arrow going up."""
    pts = []
    for i in range(10):
        a = math.radians(-90 + 36 * i)
        r = 50 if i % 2 == 0 else 22
        pts.append(f"{60 + r * math.cos(a):.1f},{64 + r * math.sin(a):.1f}")
    return (defs(lin("xs", "#B0D8FF", "#3C7DE0", "#1E3C80"), lin("up", "#A8F0A0", "#24783A"))
            + SHADOW
            + f'<polygon points="{" ".join(pts)}" fill="url(#xs)" stroke="#0E2050" stroke-width="3.5" stroke-linejoin="round"/>\n'
            '<path d="M40 46 L60 26 L80 46" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="3" fill="none"/>\n'
            '<path d="M60 92 V56 M46 68 L60 52 L74 68" stroke="url(#up)" stroke-width="10" fill="none" stroke-linecap="round" '
            'stroke-linejoin="round"/>\n'
            '<path d="M60 92 V56 M46 68 L60 52 L74 68" stroke="#145A26" stroke-width="1.5" fill="none" stroke-linecap="round" '
            'stroke-linejoin="round"/>\n'
            + sparkle(100, 22, 8, "#FFE08A"))


def medal(place):
    """The rank rewards' medals: gold, silver and bronze on a ribbon, the place on the disc."""
    light, mid, dark = {1: GOLD, 2: ("#FFFFFF", "#B8C4D4", "#5A6678"), 3: ("#F6C8A0", "#C07840", "#6A3A14")}[place]
    return (defs(lin("md", light, mid, dark, x2=1, y2=1), lin("rb", "#E25050", "#8A1414"), lin("rb2", "#3C7DE0", "#183268"))
            + '<path d="M30 6 H54 L66 50 H46 Z" fill="url(#rb)" stroke="#5A0A0A" stroke-width="2"/>\n'
            '<path d="M90 6 H66 L54 50 H74 Z" fill="url(#rb2)" stroke="#0E2050" stroke-width="2"/>\n'
            '<circle cx="60" cy="74" r="38" fill="url(#md)" stroke="#3A2408" stroke-opacity="0.6" stroke-width="3"/>\n'
            f'<circle cx="60" cy="74" r="29" fill="none" stroke="{dark}" stroke-width="2.5"/>\n'
            f'<text x="60" y="89" font-size="42" {FONT} fill="{dark}" text-anchor="middle">{place}</text>\n'
            '<path d="M32 62 A30 30 0 0 1 52 40" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="4" fill="none" '
            'stroke-linecap="round"/>\n')


# ---------------------------------------------------------------- fragments

def phone():
    return (defs(lin("body", "#4A5A80", "#14141A", x2=1, y2=1), lin("screen", "#7AB8FF", "#2A4A9A", "#6A3AB0"))
            + SHADOW
            + '<rect x="34" y="10" width="52" height="96" rx="9" fill="url(#body)" stroke="#0C0D11" stroke-width="3"/>\n'
            '<rect x="39" y="20" width="42" height="74" rx="3" fill="url(#screen)"/>\n'
            '<rect x="52" y="14" width="16" height="3" rx="1.5" fill="#0C0D11"/>\n'
            '<circle cx="60" cy="100" r="3" fill="#8A96A8"/>\n'
            '<rect x="44" y="28" width="10" height="10" rx="2.5" fill="#FFD65A"/><rect x="58" y="28" width="10" height="10" rx="2.5" fill="#6CCB6F"/>'
            '<rect x="44" y="42" width="10" height="10" rx="2.5" fill="#E25050"/><rect x="58" y="42" width="10" height="10" rx="2.5" fill="#FFFFFF"/>\n'
            '<path d="M39 60 L81 36 V52 L39 76 Z" fill="#FFFFFF" fill-opacity="0.18"/>\n')


def wrist_watch():
    return (defs(lin("strap", "#5A3A20", "#2A1808"))
            + SHADOW
            + '<rect x="44" y="6" width="32" height="108" rx="8" fill="url(#strap)" stroke="#140A04" stroke-width="2"/>\n'
            + "".join(f'<circle cx="60" cy="{y}" r="2" fill="#140A04"/>' for y in (96, 104))
            + watch(60, 60, 28, chain=False))


def fragment(drawing):
    """A reward fragment: the prize drawn whole with a jigsaw piece cut out of it
    in gold, so the picture reads as one piece of that prize."""
    piece = ('M70 70 H80 C80 62 92 62 92 70 H102 V80 C110 80 110 92 102 92 V104 H92 C92 96 80 96 80 104 H70 V92 '
             'C62 92 62 80 70 80 Z')
    return (drawing
            + f'<path d="{piece}" fill="#FFE08A" stroke="#7A5410" stroke-width="3" stroke-linejoin="round"/>\n'
            '<path d="M72 72 H79 M72 72 V78" stroke="#FFFFFF" stroke-width="2.5" stroke-linecap="round"/>\n')


# ---------------------------------------------------------------- the tables


def load_anims():
    spec = importlib.util.spec_from_file_location("gen_anims", os.path.join(ROOT, "scripts", "gen-anims.py"))
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    return mod


def from_glyph(glyph):
    """An animated gift's own 64-unit drawing, as its still picture."""
    return SHADOW + f'<g transform="scale(1.875)">{glyph}</g>\n'


def gifts():
    g = load_anims().GIFT_GLYPHS
    out = {
        2001: rose(), 2002: beer(), 2003: cake(), 2004: party_hat(), 2005: sunglasses(), 2006: scarf(),
        2007: watch(), 2008: crown(), 2009: ring(), 5019: golden_frame(), 5020: trophy(),
        6001: starter_pack(), 6002: super_pack(), 6003: hot_pack(), 6004: best_pack(),
        5001: from_glyph(g["mat"]),
    }
    for name, glyph in g.items():
        if name.startswith("g"):
            out[int(name[1:])] = from_glyph(glyph)
    for k in range(1, 7):
        out[5021 + k] = duang(k)
    return out


def props():
    out = {i: vip_card(i) for i in VIP_METALS}
    out.update({3002: interaction(10), 3003: interaction(30), 3004: interaction(50), 3005: interaction(100),
                5010: interaction(1), 3007: relief_card(), 3010: loudspeaker(), 3024: ticket()})
    return out


# Sizes the windows draw each family at: the picture's own size (the windows
# fit a picture into their slot, so one size serves the shop, the backpack and
# the reward rows).
PROP_SIZE = {3002: 80, 3010: 80}


def main():
    for item_id, body in gifts().items():
        write(f"gift/g{item_id}", 120, body)
        write(f"gift/g{item_id}s", 36, body)
    for item_id, body in props().items():
        write(f"prop/g{item_id}", PROP_SIZE.get(item_id, 120), body)
    fragments = {1: phone(), 2: wrist_watch()}
    for fid, drawing in fragments.items():
        write(f"RewardCenter/Fragment_{fid}", 120, fragment(drawing))
        write(f"RewardCenter/Fragment_{fid}s", 36, fragment(drawing))
    write("activityscene/liveness/g3002", 56, interaction(10))
    write("activityscene/liveness/g3010", 56, loudspeaker())
    write("activityscene/liveness/gchips", 56, chips_stack())
    write("Activity/chip", 64, chips_stack())  # the daily sign-in's rewards
    write("Activity/exp", 64, exp_star())
    for place in (1, 2, 3):
        write(f"NewListWnd/shopwnd_rewardsicon_{place}", 56, medal(place))
    print("item pictures written under", ART)


if __name__ == "__main__":
    main()
