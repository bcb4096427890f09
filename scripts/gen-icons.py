#!/usr/bin/env python3
"""Makes the SVG sources of the game's small illustrations under res/art/: the
VIP perks, the eight built-in avatars and the no-photo face, the card back, the festival's icons,
the seat's gift box. Rerun after a change and commit the files."""
import math
import os

from svgkit import defs, lin, rad

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ART = os.path.join(ROOT, "res", "art")
FONT = 'font-family="Liberation Sans, DejaVu Sans" font-weight="bold"'


def write(rel, w, h, body, view=None):
    path = os.path.join(ART, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    vw, vh = view or (w, h)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {vw} {vh}">\n')
        f.write(body)
        f.write("</svg>\n")


def star(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + 180 * i / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def sparkle(x, y, r, colour="#FFFFFF", opacity=0.9):
    k = r * 0.28
    return (f'<path d="M{x} {y - r} L{x + k} {y - k} L{x + r} {y} L{x + k} {y + k} L{x} {y + r} L{x - k} {y + k} '
            f'L{x - r} {y} L{x - k} {y - k} Z" fill="{colour}" fill-opacity="{opacity}"/>\n')


# ---------------------------------------------------------------- VIP perks (80 x 80)
# A medallion in the perk's colour with its own drawing, gold rim as the other discs.

def medallion(top, bottom, inner):
    return (defs(lin("m", top, bottom), lin("rim", "#FFF0B0", "#D6AA4C", "#8A6420"))
            + '<circle cx="40" cy="40" r="37" fill="url(#rim)"/>\n'
            '<circle cx="40" cy="40" r="33" fill="url(#m)" stroke="#00000040" stroke-width="1.5"/>\n'
            '<path d="M12 34 A29 29 0 0 1 68 34 C56 28 24 28 12 34 Z" fill="#FFFFFF" fill-opacity="0.18"/>\n'
            + inner)


def emote(cx, cy, r, wink=False, fill="#FFD65A", rim="#C08A10"):
    eyes = (f'<ellipse cx="{cx - r * 0.36:.1f}" cy="{cy - r * 0.15:.1f}" rx="{r * 0.11:.1f}" ry="{r * 0.17:.1f}" fill="#3A2408"/>')
    if wink:
        eyes += (f'<path d="M{cx + r * 0.2:.1f} {cy - r * 0.14:.1f} q{r * 0.16:.1f} {-r * 0.16:.1f} {r * 0.32:.1f} 0" '
                 f'stroke="#3A2408" stroke-width="{r * 0.1:.1f}" fill="none" stroke-linecap="round"/>')
    else:
        eyes += (f'<ellipse cx="{cx + r * 0.36:.1f}" cy="{cy - r * 0.15:.1f}" rx="{r * 0.11:.1f}" ry="{r * 0.17:.1f}" fill="#3A2408"/>')
    mouth = (f'<path d="M{cx - r * 0.5:.1f} {cy + r * 0.18:.1f} Q{cx} {cy + r * 0.8:.1f} {cx + r * 0.5:.1f} {cy + r * 0.18:.1f} Z" '
             f'fill="#8A2A10"/>'
             f'<path d="M{cx - r * 0.3:.1f} {cy + r * 0.45:.1f} Q{cx} {cy + r * 0.62:.1f} {cx + r * 0.3:.1f} {cy + r * 0.45:.1f}" '
             f'fill="#FF7A7A"/>')
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{rim}" stroke-width="2"/>'
            f'<ellipse cx="{cx - r * 0.35:.1f}" cy="{cy - r * 0.55:.1f}" rx="{r * 0.35:.1f}" ry="{r * 0.18:.1f}" fill="#FFFFFF" fill-opacity="0.5"/>'
            + eyes + mouth + "\n")


def vip_perks():
    p = {}
    p["VIP_FREE_NORMAL_FACE"] = medallion("#6ACBF0", "#1E6AA0", emote(40, 41, 20))
    p["VIP_EXCLUSIVE_FACE"] = medallion("#C08AF0", "#5A2AA0",
                                        emote(40, 43, 19, wink=True)
                                        + '<path d="M25 27 L30 17 L36 24 L40 14 L44 24 L50 17 L55 27 Z" fill="#FFE08A" '
                                        'stroke="#8A6420" stroke-width="1.5" stroke-linejoin="round"/>\n')
    p["VIP_AUTO_SIGN"] = medallion(
        "#7AD87E", "#1E6A30",
        '<rect x="20" y="22" width="40" height="36" rx="5" fill="#FFFFFF" stroke="#145A26" stroke-width="2"/>\n'
        '<rect x="20" y="22" width="40" height="10" rx="4" fill="#E25050"/>\n'
        '<rect x="27" y="17" width="4" height="10" rx="2" fill="#8A96A8"/><rect x="49" y="17" width="4" height="10" rx="2" fill="#8A96A8"/>\n'
        '<path d="M28 45 L36 52 L52 37" stroke="#24A040" stroke-width="5" fill="none" stroke-linecap="round" stroke-linejoin="round"/>\n')
    p["VIP_HONOUR_LABEL"] = medallion(
        "#FF8A6A", "#A82828",
        '<path d="M28 44 L22 64 L30 60 L34 68 L38 50 Z M52 44 L58 64 L50 60 L46 68 L42 50 Z" fill="#3C7DE0" stroke="#183268" stroke-width="1.5"/>\n'
        '<circle cx="40" cy="36" r="16" fill="#FFE08A" stroke="#8A6420" stroke-width="2.5"/>\n'
        f'<polygon points="{star(40, 36.5, 10, 4.2)}" fill="#E2901E" stroke="#8A6420" stroke-width="1"/>\n')
    p["VIP_ROOM_PRIVILEGE"] = medallion(
        "#4A9A6A", "#0E4A2A",
        '<ellipse cx="40" cy="46" rx="26" ry="15" fill="#8A5A2A" stroke="#3A2008" stroke-width="2"/>\n'
        '<ellipse cx="40" cy="44" rx="22" ry="11.5" fill="#168A5A" stroke="#0E5A3A" stroke-width="1.5"/>\n'
        '<rect x="30" y="38" width="9" height="12" rx="1.5" fill="#FFFFFF" stroke="#14141A" stroke-width="1" transform="rotate(-12 34 44)"/>\n'
        '<rect x="41" y="38" width="9" height="12" rx="1.5" fill="#FFFFFF" stroke="#14141A" stroke-width="1" transform="rotate(12 46 44)"/>\n'
        '<path d="M32 24 v-5 a8 8 0 0 1 16 0 v5" stroke="#C8D2E0" stroke-width="3.5" fill="none"/>\n'
        '<rect x="29" y="23" width="22" height="16" rx="3" fill="#FFE08A" stroke="#8A6420" stroke-width="2"/>\n'
        '<circle cx="40" cy="30" r="2.5" fill="#8A6420"/><rect x="39" y="30" width="2" height="5" fill="#8A6420"/>\n')
    p["VIP_SOME_CHIPS"] = medallion(
        "#FFB05A", "#B0500E",
        "".join(f'<ellipse cx="{x}" cy="{y}" rx="13" ry="5" fill="{c}" stroke="#14141A" stroke-width="1.3"/>'
                f'<path d="M{x - 8} {y + 1.5} v3 M{x} {y + 3} v3 M{x + 8} {y + 1.5} v3" stroke="#FFFFFF" stroke-width="1.8"/>'
                for x, y, c in ((30, 56, "#3C7DE0"), (30, 50, "#3C7DE0"), (50, 56, "#3AA655"), (50, 50, "#3AA655"),
                                (50, 44, "#3AA655"), (40, 58, "#E25050"), (40, 52, "#E25050"), (40, 46, "#E25050"),
                                (40, 40, "#E25050"), (40, 34, "#E25050")))
        + '<ellipse cx="40" cy="34" rx="7" ry="2.5" fill="none" stroke="#FFFFFF" stroke-width="1.5" stroke-dasharray="3 2"/>\n'
        '<path d="M58 18 v10 M53 23 h10" stroke="#FFFFFF" stroke-width="3.5" stroke-linecap="round"/>\n')
    p["VIP_ACTIVE_PRIVILEGE"] = medallion(
        "#6A9AE6", "#1E3C80",
        '<path d="M40 14 L60 22 V38 C60 52 50 60 40 66 C30 60 20 52 20 38 V22 Z" fill="#FFE08A" stroke="#8A6420" stroke-width="2.5"/>\n'
        '<path d="M40 20 L55 26 V38 C55 49 48 55 40 60 Z" fill="#FFFFFF" fill-opacity="0.35"/>\n'
        f'<polygon points="{star(40, 39, 12, 5)}" fill="#E25050" stroke="#8A1414" stroke-width="1.5"/>\n')
    p["VIP_TRIPLE_CHEST"] = medallion(
        "#B08A5A", "#5A3A14",
        "".join(f'<g transform="translate({dx} {dy}) scale({s})">'
                '<rect x="-12" y="-4" width="24" height="16" rx="2" fill="#A0602A" stroke="#3A1E08" stroke-width="1.6"/>'
                '<path d="M-12 -4 C-12 -14 12 -14 12 -4 Z" fill="#C07A3A" stroke="#3A1E08" stroke-width="1.6"/>'
                '<rect x="-12" y="-2" width="24" height="3" fill="#FFD65A"/>'
                '<rect x="-3" y="-3" width="6" height="7" rx="1" fill="#FFD65A" stroke="#7A5410" stroke-width="1"/></g>'
                for dx, dy, s in ((26, 52, 0.8), (54, 52, 0.8), (40, 36, 1.05)))
        + sparkle(60, 22, 6, "#FFE08A"))
    p["VIP_WEEK_PACKAGE"] = medallion(
        "#FF7AA8", "#A02A5A",
        '<rect x="20" y="36" width="40" height="28" rx="3" fill="#FFFFFF" stroke="#7A1A40" stroke-width="2"/>\n'
        '<rect x="17" y="28" width="46" height="10" rx="2.5" fill="#FFF0F6" stroke="#7A1A40" stroke-width="2"/>\n'
        '<rect x="36" y="28" width="8" height="36" fill="#E25050"/>\n'
        '<path d="M40 28 C32 16 22 18 26 25 C28 29 36 29 40 28 Z M40 28 C48 16 58 18 54 25 C52 29 44 29 40 28 Z" '
        'fill="#E25050" stroke="#8A1414" stroke-width="1.5"/>\n'
        + "".join(f'<circle cx="{25 + 5 * i}" cy="58" r="1.6" fill="#7A1A40"/>' for i in range(7) if i != 3))
    for name, body in p.items():
        write(f"NewListWnd/{name}", 80, 80, body)


# ---------------------------------------------------------------- avatars (130 x 130)

AVATARS = [
    # background top, bottom, skin, hair, hair style, shirt, extra
    ("#FF8A6A", "#A82828", "#F6D2B0", "#3A2414", "short", "#3C7DE0", ""),
    ("#8AD0FF", "#28509F", "#E8B890", "#1E1410", "long", "#E25050", "earrings"),
    ("#A8E08A", "#24783A", "#C89068", "#14100C", "cap", "#FFD65A", ""),
    ("#D8B0FF", "#5A2AA0", "#F6D2B0", "#C0501E", "bun", "#3AA655", "glasses"),
    ("#FFE08A", "#C07A10", "#8A5A3A", "#14100C", "beard", "#8A4FD0", ""),
    ("#FFB0C8", "#B03060", "#E8B890", "#2A1A10", "hijab", "#1EA0A0", ""),
    ("#9AE8E0", "#1E7A78", "#F0C8A0", "#D8A040", "spiky", "#E2901E", "glasses"),
    ("#C8D2E0", "#4A5A80", "#B07850", "#3A2414", "curly", "#D23A8A", "earrings"),
]


def avatar(bg_top, bg_bottom, skin, hair, style, shirt, extra):
    shade = "#00000022"
    body = defs(rad("bg", bg_top, bg_bottom, 0.5, 0.3, 0.9), lin("shirt", shirt, shirt), lin("skin", skin, skin))
    body += '<rect width="130" height="130" fill="url(#bg)"/>\n'
    body += '<circle cx="65" cy="58" r="56" fill="#FFFFFF" fill-opacity="0.12"/>\n'
    if style == "long":
        body += f'<path d="M30 60 C26 30 44 18 65 18 C86 18 104 30 100 60 L104 108 H26 Z" fill="{hair}"/>\n'
    if style == "hijab":
        body += f'<path d="M24 130 C22 96 30 24 65 22 C100 24 108 96 106 130 Z" fill="{shirt}"/>\n'
    # shoulders and neck
    body += f'<path d="M16 130 C18 104 38 94 65 94 C92 94 112 104 114 130 Z" fill="url(#shirt)"/>\n'
    body += f'<path d="M16 130 C18 104 38 94 65 94 C92 94 112 104 114 130" fill="none" stroke="#00000030" stroke-width="2"/>\n'
    body += f'<rect x="54" y="76" width="22" height="22" rx="6" fill="{skin}"/>\n'
    body += f'<path d="M54 86 Q65 94 76 86 V98 H54 Z" fill="{shade}"/>\n'
    if style != "hijab":
        body += f'<path d="M52 96 L65 110 L78 96" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="3"/>\n'
    # ears and head
    if style != "hijab":
        body += (f'<ellipse cx="38" cy="60" rx="6" ry="9" fill="{skin}"/><ellipse cx="92" cy="60" rx="6" ry="9" fill="{skin}"/>\n')
    body += f'<ellipse cx="65" cy="56" rx="26" ry="30" fill="{skin}"/>\n'
    body += f'<ellipse cx="65" cy="80" rx="16" ry="6" fill="{shade}"/>\n'
    # hair
    if style == "short":
        body += f'<path d="M38 54 C36 30 50 24 65 24 C82 24 94 32 92 54 C88 42 80 36 66 38 C54 38 44 40 38 54 Z" fill="{hair}"/>\n'
    elif style == "long":
        body += f'<path d="M38 58 C38 34 50 26 65 26 C82 26 94 36 92 58 C84 46 74 36 56 36 C48 40 42 48 38 58 Z" fill="{hair}"/>\n'
    elif style == "cap":
        body += (f'<path d="M38 50 C38 26 54 20 65 20 C80 20 92 28 92 50 Z" fill="{shirt}" stroke="#00000040" stroke-width="2"/>\n'
                 f'<path d="M60 48 C76 44 100 44 110 52 C100 56 76 54 60 52 Z" fill="{shirt}" stroke="#00000040" stroke-width="2"/>\n'
                 f'<circle cx="65" cy="22" r="3" fill="#FFFFFF"/><path d="M40 50 H92" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="2"/>\n'
                 f'<path d="M40 52 C40 58 41 62 42 64 M90 52 C90 58 89 62 88 64" stroke="{hair}" stroke-width="4"/>\n')
    elif style == "bun":
        body += (f'<circle cx="65" cy="22" r="11" fill="{hair}"/>'
                 f'<path d="M38 56 C36 32 50 28 65 28 C80 28 94 32 92 56 C86 42 74 38 65 40 C56 38 44 42 38 56 Z" fill="{hair}"/>\n')
    elif style == "beard":
        body += (f'<path d="M38 52 C38 30 50 26 65 26 C80 26 92 30 92 52 C86 40 76 38 65 38 C54 38 44 40 38 52 Z" fill="{hair}"/>\n'
                 f'<path d="M40 62 C42 84 54 90 65 90 C76 90 88 84 90 62 C86 74 80 78 65 78 C50 78 44 74 40 62 Z" fill="{hair}"/>\n'
                 f'<path d="M54 70 Q65 66 76 70 Q65 74 54 70 Z" fill="{hair}"/>\n')
    elif style == "hijab":
        body += (f'<path d="M34 60 C34 28 50 22 65 22 C80 22 96 28 96 60 C96 80 88 92 65 96 C42 92 34 80 34 60 Z '
                 f'M42 58 C42 78 52 86 65 86 C78 86 88 78 88 58 C88 40 78 32 65 32 C52 32 42 40 42 58 Z" '
                 f'fill="{shirt}" fill-rule="evenodd"/>\n'
                 f'<path d="M42 46 C48 34 82 34 88 46" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="3" fill="none"/>\n')
    elif style == "spiky":
        body += (f'<path d="M38 54 L36 34 L46 38 L48 22 L58 32 L66 18 L72 32 L84 22 L84 38 L94 34 L92 54 '
                 f'C86 42 76 38 65 38 C54 38 44 42 38 54 Z" fill="{hair}"/>\n')
    elif style == "curly":
        body += "".join(f'<circle cx="{65 + 26 * math.cos(math.radians(a)):.1f}" cy="{46 + 20 * math.sin(math.radians(a)):.1f}" r="9" fill="{hair}"/>'
                        for a in range(180, 361, 25))
        body += f'<path d="M40 50 C44 36 86 36 90 50 C84 44 46 44 40 50 Z" fill="{hair}"/>\n'
    # face
    body += (f'<path d="M50 49 Q56 45 61 48 M69 48 Q74 45 80 49" stroke="{hair if style != "hijab" else "#2A1A10"}" '
             'stroke-width="3" fill="none" stroke-linecap="round"/>\n'
             '<ellipse cx="55" cy="58" rx="5" ry="5.5" fill="#FFFFFF"/><ellipse cx="75" cy="58" rx="5" ry="5.5" fill="#FFFFFF"/>\n'
             '<circle cx="56" cy="59" r="3.2" fill="#2A1A10"/><circle cx="76" cy="59" r="3.2" fill="#2A1A10"/>\n'
             '<circle cx="57" cy="57.6" r="1.1" fill="#FFFFFF"/><circle cx="77" cy="57.6" r="1.1" fill="#FFFFFF"/>\n'
             f'<path d="M65 62 Q62 68 65 70" stroke="#00000040" stroke-width="2" fill="none" stroke-linecap="round"/>\n'
             '<ellipse cx="48" cy="68" rx="5" ry="3" fill="#FF7A7A" fill-opacity="0.35"/>'
             '<ellipse cx="82" cy="68" rx="5" ry="3" fill="#FF7A7A" fill-opacity="0.35"/>\n')
    if style == "beard":
        body += '<path d="M57 75 Q65 80 73 75" stroke="#FFFFFF" stroke-width="2.5" fill="none" stroke-linecap="round"/>\n'
    else:
        body += ('<path d="M56 74 Q65 82 74 74 Q65 78 56 74 Z" fill="#B83A3A" stroke="#8A2020" stroke-width="1.5" '
                 'stroke-linejoin="round"/>\n')
    if extra == "glasses":
        body += ('<circle cx="55" cy="58" r="9" fill="#FFFFFF" fill-opacity="0.15" stroke="#14141A" stroke-width="2.5"/>'
                 '<circle cx="75" cy="58" r="9" fill="#FFFFFF" fill-opacity="0.15" stroke="#14141A" stroke-width="2.5"/>'
                 '<path d="M64 57 Q65 55 66 57 M46 56 L39 54 M84 56 L91 54" stroke="#14141A" stroke-width="2.5" fill="none"/>\n')
    if extra == "earrings":
        body += '<circle cx="38" cy="72" r="3.5" fill="#FFE08A" stroke="#A87420"/><circle cx="92" cy="72" r="3.5" fill="#FFE08A" stroke="#A87420"/>\n'
    return body


# The picture shown until a player's own photo arrives (seats, lists, the lobby):
# a face in the night palette, so it reads as a person but not as one of the eight.
NO_PHOTO = ("#8A9CC0", "#2E3C58", "#EEC8A4", "#2A2A3A", "short", "#6A7A9A", "")
NO_PHOTO_SIZES = {"playerInit": 110, "res/playerInit": 110, "ceshi2": 110, "room/player/self": 72,
                  "room/player/other": 72}


def avatars():
    for i, a in enumerate(AVATARS, 1):
        write(f"AnonymousPhoto/anonymous_{i}", 130, 130, avatar(*a))
    for rel, size in NO_PHOTO_SIZES.items():
        write(rel, size, size, avatar(*NO_PHOTO), view=(130, 130))


# ---------------------------------------------------------------- card back (82 x 112)

def card_back():
    diamonds = ""
    for r in range(-1, 12):
        for c in range(-1, 9):
            x, y = 8 + c * 9 + (4.5 if r % 2 else 0), 8 + r * 9
            diamonds += f'<path d="M{x} {y - 3} L{x + 3} {y} L{x} {y + 3} L{x - 3} {y} Z"/>'
    return (defs(rad("face", "#3A5AA0", "#0F1A40", 0.5, 0.5, 0.75), lin("rim", "#FFF0B0", "#D6AA4C", "#8A6420", x2=1, y2=1),
                 '<clipPath id="in"><rect x="8" y="8" width="66" height="96" rx="5"/></clipPath>')
            + '<rect x="0.5" y="0.5" width="81" height="111" rx="7" fill="#FFFFFF" stroke="#8A96A8" stroke-width="1"/>\n'
            '<rect x="4" y="4" width="74" height="104" rx="6" fill="url(#face)" stroke="url(#rim)" stroke-width="2"/>\n'
            f'<g clip-path="url(#in)" fill="#FFFFFF" fill-opacity="0.07">{diamonds}</g>\n'
            '<rect x="8" y="8" width="66" height="96" rx="5" fill="none" stroke="#D6AA4C" stroke-opacity="0.7" stroke-width="1"/>\n'
            '<ellipse cx="41" cy="56" rx="24" ry="30" fill="#0F1A40" stroke="url(#rim)" stroke-width="2.5"/>\n'
            '<ellipse cx="41" cy="56" rx="19" ry="25" fill="none" stroke="#D6AA4C" stroke-opacity="0.6" stroke-width="1"/>\n'
            # the four suits around the centre
            '<path d="M41 36 C37 42 33 44 33 48 C33 51 37 52 40 50 L39 54 H43 L42 50 C45 52 49 51 49 48 C49 44 45 42 41 36 Z" fill="#F3D88A"/>\n'
            '<path d="M41 76 C37 70 33 68 33 64 C33 60 38 60 41 63 C44 60 49 60 49 64 C49 68 45 70 41 76 Z" fill="#E25050"/>\n'
            '<path d="M28 56 L32 51 L36 56 L32 61 Z" fill="#E25050"/>\n'
            '<circle cx="50" cy="53.5" r="2.3" fill="#F3D88A"/><circle cx="47.8" cy="57" r="2.3" fill="#F3D88A"/>'
            '<circle cx="52.2" cy="57" r="2.3" fill="#F3D88A"/><rect x="49.3" y="57" width="1.4" height="4" fill="#F3D88A"/>\n'
            + "".join(f'<circle cx="{x}" cy="{y}" r="2" fill="#F3D88A"/>' for x, y in ((14, 14), (68, 14), (14, 98), (68, 98))))


# ---------------------------------------------------------------- festival icons

def festival():
    write("NationalFestivalWnd/nfw_icon_1", 40, 40,
          defs(lin("l", "#FFF0B0", "#E2A01E"))
          + '<path d="M20 4 C26 12 30 10 30 18 C30 24 26 28 20 28 C14 28 10 24 10 18 C10 10 14 12 20 4 Z" fill="#E25050"/>\n'
          '<rect x="12" y="10" width="16" height="22" rx="6" fill="url(#l)" stroke="#A87420" stroke-width="2"/>\n'
          '<rect x="16" y="6" width="8" height="5" rx="1.5" fill="#A87420"/><rect x="16" y="31" width="8" height="4" rx="1.5" fill="#A87420"/>\n'
          '<path d="M20 35 V39" stroke="#E25050" stroke-width="2"/>\n'
          '<path d="M20 14 V28 M15 21 H25" stroke="#E25050" stroke-width="1.5" stroke-opacity="0.6"/>\n'
          + sparkle(34, 8, 5, "#FFE08A") + sparkle(6, 30, 4, "#FFE08A"))
    disc = (defs(lin("d", "{a}", "{b}"))
            + '<circle cx="15" cy="15" r="14" fill="url(#d)" stroke="#FAE6C8" stroke-width="1.5"/>\n')

    def row(top, bottom, inner):
        return disc.replace("{a}", top).replace("{b}", bottom) + inner

    rows = [
        row("#FF8A6A", "#A82828",  # a gift for a top-up
            '<rect x="8" y="14" width="14" height="10" rx="1.5" fill="#FFE08A" stroke="#8A6420" stroke-width="1"/>'
            '<rect x="7" y="11" width="16" height="4" rx="1" fill="#FFF0B0" stroke="#8A6420" stroke-width="1"/>'
            '<rect x="14" y="11" width="2" height="13" fill="#E25050"/>'
            '<path d="M15 11 C11 6 8 8 10 10 Z M15 11 C19 6 22 8 20 10 Z" fill="#E25050"/>'),
        row("#7AD87E", "#1E6A30",  # daily top-up: a calendar with a coin
            '<rect x="7" y="8" width="16" height="15" rx="2" fill="#FFFFFF" stroke="#145A26" stroke-width="1"/>'
            '<rect x="7" y="8" width="16" height="4" rx="1.5" fill="#E25050"/>'
            '<circle cx="15" cy="17.5" r="4" fill="#FFD65A" stroke="#8A6420" stroke-width="1"/>'),
        row("#FFD65A", "#C07A10",  # top-up rebate: coins coming back
            '<ellipse cx="12" cy="20" rx="5.5" ry="2.5" fill="#FFF0B0" stroke="#8A6420" stroke-width="1"/>'
            '<ellipse cx="12" cy="17" rx="5.5" ry="2.5" fill="#FFF0B0" stroke="#8A6420" stroke-width="1"/>'
            '<path d="M19 20 A6 6 0 1 0 14 9" stroke="#FFFFFF" stroke-width="2" fill="none"/>'
            '<path d="M12 6 L16 9 L12 12 Z" fill="#FFFFFF"/>'),
        row("#6A9AE6", "#1E3C80",  # playing: two cards
            '<rect x="7" y="9" width="9" height="13" rx="1.5" fill="#FFFFFF" stroke="#14141A" stroke-width="0.8" transform="rotate(-12 11 15)"/>'
            '<rect x="14" y="8" width="9" height="13" rx="1.5" fill="#FFFFFF" stroke="#14141A" stroke-width="0.8" transform="rotate(10 18 15)"/>'
            '<path d="M18.5 11 C17 13 16 13.5 16 15 C16 16 17 16.5 18 16 C19 16.5 20.5 16 20.5 15 C20.5 13.5 19.5 13 18.5 11 Z" fill="#14141A"/>'),
        row("#C08AF0", "#5A2AA0",  # items in the shop: a shopping bag
            '<path d="M9 12 H21 L22 23 H8 Z" fill="#FFE08A" stroke="#8A6420" stroke-width="1"/>'
            '<path d="M12 12 V10 A3 3 0 0 1 18 10 V12" stroke="#FFFFFF" stroke-width="1.5" fill="none"/>'
            f'<polygon points="{star(15, 17.5, 4, 1.7)}" fill="#E25050"/>'),
        row("#FF7AA8", "#A02A5A",  # special hole cards: a pair of aces
            '<rect x="6" y="8" width="10" height="14" rx="1.5" fill="#FFFFFF" stroke="#14141A" stroke-width="0.8"/>'
            '<rect x="14" y="8" width="10" height="14" rx="1.5" fill="#FFFFFF" stroke="#14141A" stroke-width="0.8"/>'
            f'<text x="11" y="18" font-size="8" {FONT} fill="#14141A" text-anchor="middle">A</text>'
            f'<text x="19" y="18" font-size="8" {FONT} fill="#D23A3A" text-anchor="middle">A</text>'),
    ]
    for i, body in enumerate(rows, 1):
        write(f"NationalFestivalWnd/nfw_row_{i}", 30, 30, body + "\n")
    # The guessed-cards prize: an ace and a seven fanned over a glow.
    write("NationalFestivalWnd/nfw_a7_icon", 80, 80,
          defs(rad("g", "#FFF6C0", "#E2901E", 0.5, 0.5, 0.6))
          + '<circle cx="40" cy="40" r="36" fill="url(#g)" stroke="#8A6420" stroke-width="3"/>\n'
          '<g transform="rotate(-12 30 44)"><rect x="14" y="22" width="30" height="42" rx="4" fill="#FFFFFF" stroke="#14141A" stroke-width="1.5"/>'
          f'<text x="22" y="36" font-size="12" {FONT} fill="#14141A" text-anchor="middle">A</text>'
          '<path d="M29 40 C25 45 22 47 22 50 C22 53 26 54 28 52 L27 56 H31 L30 52 C32 54 36 53 36 50 C36 47 33 45 29 40 Z" fill="#14141A"/></g>\n'
          '<g transform="rotate(12 50 44)"><rect x="36" y="22" width="30" height="42" rx="4" fill="#FFFFFF" stroke="#14141A" stroke-width="1.5"/>'
          f'<text x="44" y="36" font-size="12" {FONT} fill="#D23A3A" text-anchor="middle">7</text>'
          '<path d="M51 56 C46 51 43 49 43 46 C43 43 47 42 51 45 C55 42 59 43 59 46 C59 49 56 51 51 56 Z" fill="#D23A3A"/></g>\n'
          + sparkle(66, 14, 7))


def main():
    vip_perks()
    avatars()
    festival()
    write("cards/card_back", 82, 112, card_back())
    more()
    print("icons written under", ART)


# ---------------------------------------------------------------- more pieces

def seat_gift_placeholder():
    """The empty gift slot by a seat (drawn faint by the table): a wrapped box
    with a bow, so the slot reads as "give a gift" and not as a blank tile."""
    write("default_icon_s", 36, 36,
          defs(lin("b", "#FF7A6A", "#B02020"), lin("r", "#FFF0B0", "#D6AA4C"))
          + '<rect x="6" y="16" width="24" height="16" rx="2" fill="url(#b)" stroke="#6A1010" stroke-width="1.5"/>\n'
          '<rect x="4" y="11" width="28" height="7" rx="2" fill="url(#b)" stroke="#6A1010" stroke-width="1.5"/>\n'
          '<rect x="15.5" y="11" width="5" height="21" fill="url(#r)"/>\n'
          '<path d="M18 11 C13 3 7 5 9 9 C10 11 15 11 18 11 Z M18 11 C23 3 29 5 27 9 C26 11 21 11 18 11 Z" '
          'fill="url(#r)" stroke="#8A6420" stroke-width="1.2"/>\n'
          '<rect x="8" y="12.5" width="6" height="2" rx="1" fill="#FFFFFF" fill-opacity="0.45"/>\n')


def spin_wheel(cx, cy, r):
    """A small prize wheel with its pointer: the Spin&Go card's mark."""
    colours = ["#E25050", "#FFD65A", "#3C7DE0", "#FFD65A", "#3AA655", "#FFD65A", "#8A4FD0", "#FFD65A"]
    out = f'<circle cx="{cx}" cy="{cy}" r="{r + 6}" fill="#000000" fill-opacity="0.3"/>'
    out += f'<circle cx="{cx}" cy="{cy}" r="{r + 3}" fill="url(#wrim)" stroke="#7A5410" stroke-width="2"/>'
    for k, c in enumerate(colours):
        a0, a1 = math.radians(k * 45 - 112.5), math.radians(k * 45 - 67.5)
        out += (f'<path d="M{cx} {cy} L{cx + r * math.cos(a0):.1f} {cy + r * math.sin(a0):.1f} '
                f'A{r} {r} 0 0 1 {cx + r * math.cos(a1):.1f} {cy + r * math.sin(a1):.1f} Z" fill="{c}" '
                'stroke="#7A5410" stroke-width="1"/>')
    for k in range(8):
        a = math.radians(k * 45 - 112.5)
        out += f'<circle cx="{cx + (r + 1.5) * math.cos(a):.1f}" cy="{cy + (r + 1.5) * math.sin(a):.1f}" r="2" fill="#FFFFFF"/>'
    out += (f'<path d="M{cx - r * 0.75:.1f} {cy - r * 0.25:.1f} A{r * 0.8:.1f} {r * 0.8:.1f} 0 0 1 {cx + r * 0.3:.1f} {cy - r * 0.75:.1f}" '
            'stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="4" fill="none" stroke-linecap="round"/>')
    out += f'<circle cx="{cx}" cy="{cy}" r="{r * 0.22:.1f}" fill="url(#wrim)" stroke="#7A5410" stroke-width="2"/>'
    out += (f'<path d="M{cx - 8} {cy - r - 8} H{cx + 8} L{cx} {cy - r + 8} Z" fill="#E25050" stroke="#FFFFFF" '
            'stroke-width="2" stroke-linejoin="round"/>')
    return out


def spin_cards():
    """Puts the wheel on each Spin&Go card in place of its empty disc."""
    folder = os.path.join(ART, "MatchList")
    for name in ("sng50", "sng80", "sng100", "sng200", "sng500", "sng1B"):
        path = os.path.join(folder, name + ".svg")
        with open(path) as f:
            lines = f.read().split("\n")
        lines = [ln for ln in lines if 'translate(130,150)' not in ln and 'id="wrim"' not in ln and 'spin-wheel' not in ln]
        at = next(i for i, ln in enumerate(lines) if ln.startswith('<rect x="20" y="190"'))
        lines.insert(at, '<g class="spin-wheel">' + spin_wheel(130, 152, 30) + '</g>')
        lines.insert(1, defs(lin("wrim", "#FFF0B0", "#D6AA4C", "#8A6420")).rstrip("\n").replace("<defs>", '<defs class="spin-wheel">'))
        with open(path, "w") as f:
            f.write("\n".join(lines))


def treasure_play_caption():
    """The treasure bowl's play button caption: cards and chips, the way to fill the bowl."""
    write("Activity/TreasureBowlWnd/tbw_btn_label", 156, 44,
          defs(lin("c", "#FF8A8A", "#A82828"))
          + '<g transform="rotate(-12 44 17)"><rect x="32" y="3" width="20" height="28" rx="3" fill="#FFFFFF" stroke="#784A0A" stroke-width="2"/>'
          '<path d="M42 9 C39 13 36 14 36 17 C36 19 39 20 41 18.5 L40 22 H44 L43 18.5 C45 20 48 19 48 17 C48 14 45 13 42 9 Z" fill="#14141A"/></g>\n'
          '<g transform="rotate(10 66 17)"><rect x="54" y="3" width="20" height="28" rx="3" fill="#FFFFFF" stroke="#784A0A" stroke-width="2"/>'
          '<path d="M64 24 C60 20 57 18 57 15 C57 12 61 11 64 14 C67 11 71 12 71 15 C71 18 68 20 64 24 Z" fill="#D23A3A"/></g>\n'
          + "".join(f'<ellipse cx="92" cy="{y}" rx="11" ry="4" fill="url(#c)" stroke="#5A1010" stroke-width="1.5"/>'
                    for y in (28, 23, 18))
          + '<ellipse cx="92" cy="18" rx="6" ry="2" fill="none" stroke="#FFFFFF" stroke-width="1.3" stroke-dasharray="2.5 2"/>\n'
          '<path d="M10 8 L26 17 L10 26 Z" fill="#FFFFFF" stroke="#784A0A" stroke-width="2.5" stroke-linejoin="round"/>\n',
          view=(120, 34))


def big_wheel():
    """The big wheel: a round wheel of eight wedges under the prize plates, lights on
    its rim, the plates round like the other wheels' prize slots."""
    c, r = 270, 262
    wedges = ""
    for k in range(8):
        a0, a1 = math.radians(k * 45 - 22.5), math.radians(k * 45 + 22.5)
        fill = "url(#wa)" if k % 2 == 0 else "url(#wb)"
        wedges += (f'<path d="M{c} {c} L{c + r * math.cos(a0):.1f} {c + r * math.sin(a0):.1f} '
                   f'A{r} {r} 0 0 1 {c + r * math.cos(a1):.1f} {c + r * math.sin(a1):.1f} Z" fill="{fill}"/>')
    spokes = "".join(f'<line x1="{c}" y1="{c}" x2="{c + r * math.cos(math.radians(k * 45 + 22.5)):.1f}" '
                     f'y2="{c + r * math.sin(math.radians(k * 45 + 22.5)):.1f}" stroke="#FFE08A" stroke-width="3"/>'
                     for k in range(8))
    lights = "".join(f'<circle cx="{c + (r - 1) * math.cos(math.radians(k * 15)):.1f}" cy="{c + (r - 1) * math.sin(math.radians(k * 15)):.1f}" '
                     f'r="5" fill="{"#FFF6C0" if k % 2 == 0 else "#FFB030"}" stroke="#7A5410" stroke-width="1"/>'
                     for k in range(24))
    write("Activity/BigWheelWnd/wheel", 540, 540,
          defs(rad("wa", "#C0302A", "#6A0E0E", 0.5, 0.5, 0.5), rad("wb", "#8A1E1E", "#3A0808", 0.5, 0.5, 0.5),
               lin("rim", "#FFF0B0", "#D6AA4C", "#8A6420"))
          + f'<circle cx="{c}" cy="{c}" r="{r + 7}" fill="#000000" fill-opacity="0.35"/>\n'
          f'<circle cx="{c}" cy="{c}" r="{r}" fill="url(#rim)" stroke="#7A5410" stroke-width="3"/>\n'
          f'<g transform="translate({c} {c}) scale(0.93) translate({-c} {-c})">{wedges}{spokes}</g>\n'
          f'<circle cx="{c}" cy="{c}" r="{r * 0.93:.1f}" fill="none" stroke="#7A5410" stroke-width="2"/>\n'
          f'{lights}\n'
          f'<circle cx="{c}" cy="{c}" r="118" fill="#1E0404" fill-opacity="0.85" stroke="#FFE08A" stroke-width="3"/>\n')
    write("Activity/BigWheelWnd/cell", 110, 110,
          defs(rad("p", "#5A2A1A", "#2A0E08", 0.5, 0.4, 0.6), lin("rim", "#FFF0B0", "#D6AA4C", "#8A6420"))
          + '<circle cx="55" cy="55" r="52" fill="url(#p)" stroke="url(#rim)" stroke-width="4"/>\n'
          '<circle cx="55" cy="55" r="45" fill="none" stroke="#FFFFFF" stroke-opacity="0.14" stroke-width="1.5"/>\n')
    write("Activity/BigWheelWnd/select", 122, 122,
          '<circle cx="61" cy="61" r="56" fill="#FFE08A" fill-opacity="0.2" stroke="#FFE08A" stroke-width="6"/>\n'
          '<circle cx="61" cy="61" r="59" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="1.5"/>\n')


BAG_COLOURS = ["#D23A3A", "#E2901E", "#2FA04A", "#3A78D8", "#8A3AD2", "#D6AA4C"]


def lucky_bags():
    """The lucky bag's six tiers: a tied cloth sack of the tier's colour, a gold
    cord and a coin on its front, coins peeping out of the neck."""
    for k, colour in enumerate(BAG_COLOURS, 1):
        write(f"LuckyBagWnd/bag_{k}", 60, 60,
              defs(rad("sack", "#FFFFFF", colour, 0.35, 0.3, 0.9), lin("coin", "#FFF0B0", "#F3C64A", "#A87420"))
              + '<ellipse cx="30" cy="56" rx="18" ry="3" fill="#000000" fill-opacity="0.28"/>\n'
              '<ellipse cx="25" cy="13" rx="5" ry="2.5" fill="url(#coin)" stroke="#7A5410" stroke-width="1"/>'
              '<ellipse cx="34" cy="12" rx="5" ry="2.5" fill="url(#coin)" stroke="#7A5410" stroke-width="1"/>\n'
              f'<path d="M19 18 C16 10 22 8 24 13 C26 8 34 8 36 13 C38 8 44 10 41 18 Z" fill="{colour}" '
              'stroke="#14141A" stroke-opacity="0.7" stroke-width="1.5"/>\n'
              f'<path d="M22 21 H38 C52 30 56 42 50 51 C44 57 16 57 10 51 C4 42 8 30 22 21 Z" fill="url(#sack)" '
              'stroke="#14141A" stroke-opacity="0.7" stroke-width="1.5"/>\n'
              f'<path d="M22 21 H38 C52 30 56 42 50 51 C44 57 16 57 10 51 C4 42 8 30 22 21 Z" fill="{colour}" fill-opacity="0.55"/>\n'
              '<path d="M19 20 Q30 24 41 20" stroke="#FFE08A" stroke-width="3.5" fill="none" stroke-linecap="round"/>\n'
              '<path d="M40 20 q6 4 3 9" stroke="#FFE08A" stroke-width="2" fill="none" stroke-linecap="round"/>\n'
              '<circle cx="30" cy="40" r="9" fill="url(#coin)" stroke="#7A5410" stroke-width="1.5"/>\n'
              f'<polygon points="{star(30, 40.5, 5.5, 2.3)}" fill="#FFF6C0" stroke="#A87420" stroke-width="0.8"/>\n'
              '<path d="M14 34 C15 29 18 26 22 25" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="2.5" fill="none" '
              'stroke-linecap="round"/>\n')


def shop_flags():
    """The shop packs' corner flags: the flag's colour with a mark instead of a word
    (a star for the super pack, a flame for the hot one, a crown for the best), the
    same in every language."""
    flag = '<path d="M2 2 L94 2 L84 20 L94 38 L2 38 Z" fill="url(#f)" stroke="#FAE6C8" stroke-width="2"/>\n'
    gloss = '<path d="M4 4 L90 4 L86 12 L4 12 Z" fill="#FFFFFF" fill-opacity="0.22"/>\n'
    marks = {
        "super": ("#E25050", "#A82828",
                  f'<polygon points="{star(30, 21, 13, 5.5)}" fill="#FFE08A" stroke="#8A1414" stroke-width="1.5"/>'
                  f'<polygon points="{star(56, 22, 8, 3.4)}" fill="#FFE08A" stroke="#8A1414" stroke-width="1.2"/>'
                  + sparkle(72, 13, 5, "#FFF6C0")),
        "hot": ("#FF9A3A", "#D2561E",
                '<path d="M44 35 C30 35 26 25 32 17 C33 22 36 23 37 22 C35 14 40 7 46 4 C45 11 52 14 54 21 '
                'C56 18 56 15 55 13 C62 19 61 35 44 35 Z" fill="#FFE08A" stroke="#8A2A08" stroke-width="1.6" '
                'stroke-linejoin="round"/>'
                '<path d="M44 34 C38 34 36 29 39 25 C40 27 42 27 42 26 C42 22 45 19 48 18 C48 23 52 25 51 29 '
                'C50 32 48 34 44 34 Z" fill="#E25050"/>'),
        "best": ("#6CCB6F", "#24783A",
                 '<path d="M26 30 L23 12 L33 20 L44 7 L55 20 L65 12 L62 30 Z" fill="#FFE08A" stroke="#7A5410" '
                 'stroke-width="1.6" stroke-linejoin="round"/>'
                 '<rect x="26" y="29" width="36" height="6" rx="2" fill="#F3C64A" stroke="#7A5410" stroke-width="1.4"/>'
                 '<circle cx="44" cy="22" r="3" fill="#E25050"/><circle cx="33" cy="25" r="2" fill="#3C7DE0"/>'
                 '<circle cx="55" cy="25" r="2" fill="#3C7DE0"/>' + sparkle(72, 12, 5, "#FFF6C0")),
    }
    for name, (top, bottom, mark) in marks.items():
        write(f"shopwnd/{name}", 96, 40, defs(lin("f", top, bottom)) + flag + gloss + mark + "\n")


SUITS = {"s": ("\u2660", "#14141A"), "h": ("\u2665", "#D23A3A"), "c": ("\u2663", "#14141A"), "d": ("\u2666", "#D23A3A")}
# The big win banners by hand type: the five cards of the hand fanned on the banner,
# no words, so the banner reads the same in every language.
WIN_HANDS = {6: ["Ks", "Kh", "Kd", "Qc", "Qh"], 7: ["As", "Ah", "Ac", "Ad", "Ks"],
             8: ["5h", "6h", "7h", "8h", "9h"], 9: ["10s", "Js", "Qs", "Ks", "As"]}


def mini_card(x, y, card, angle):
    rank, (glyph, ink) = card[:-1], SUITS[card[-1]]
    return (f'<g transform="rotate({angle} {x} {y + 150})">'
            f'<rect x="{x - 25}" y="{y - 36}" width="50" height="72" rx="6" fill="#000000" fill-opacity="0.3" '
            'transform="translate(2 3)"/>'
            f'<rect x="{x - 25}" y="{y - 36}" width="50" height="72" rx="6" fill="#FFFFFF" stroke="#8A6420" stroke-width="2"/>'
            f'<text x="{x - 19}" y="{y - 18}" font-size="16" {FONT} fill="{ink}">{rank}</text>'
            f'<text x="{x + 2}" y="{y + 26}" font-size="34" font-family="DejaVu Sans" fill="{ink}" '
            f'text-anchor="middle">{glyph}</text></g>')


def win_banners():
    for t, cards in WIN_HANDS.items():
        body = defs(lin("face", "#253B63", "#0F1A30"), rad("glow", "#FFE08A", "#FFE08A00", 0.5, 0.5, 0.5))
        body += ('<path d="M20 20 L440 20 L420 65 L440 110 L20 110 L40 65 Z" fill="url(#face)" stroke="#D6AA4C" stroke-width="4"/>\n'
                 '<path d="M34 27 L426 27 L409 65 L426 103 L34 103 L51 65 Z" fill="none" stroke="#FFFFFF" '
                 'stroke-opacity="0.12" stroke-width="1.5"/>\n'
                 '<ellipse cx="230" cy="65" rx="150" ry="62" fill="url(#glow)" fill-opacity="0.55"/>\n')
        body += "".join(mini_card(230 + 44 * (i - 2), 66 + abs(i - 2) * 3, c, 8 * (i - 2)) for i, c in enumerate(cards))
        body += "\n" + "".join(sparkle(x, y, r, "#FFE08A") for x, y, r in ((64, 44, 9), (58, 84, 6), (398, 46, 9), (404, 84, 6)))
        write(f"room/youwin{t}", 460, 130, body)


def more():
    win_banners()
    shop_flags()
    lucky_bags()
    seat_gift_placeholder()
    spin_cards()
    treasure_play_caption()
    big_wheel()


if __name__ == "__main__":
    main()
