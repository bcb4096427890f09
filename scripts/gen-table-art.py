#!/usr/bin/env python3
"""Makes the SVG sources of the table's views (chips, seat badge, turn clock,
hand-type panel, buy-in and raise controls) under res/art/; the build's art
step rasterises each to the same name in .png. Rerun after a change and commit
the files."""
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ART = os.path.join(ROOT, "res", "art")
FONT = 'font-family="Liberation Sans, DejaVu Sans" font-weight="bold"'


def svg(rel, w, h, body):
    path = os.path.join(ART, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body)
        f.write("</svg>\n")


def grad(gid, top, bottom):
    return (f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>\n')


def text(x, y, size, s, fill="#FFFFFF", anchor="middle"):
    return f'<text x="{x}" y="{y}" font-size="{size}" {FONT} fill="{fill}" text-anchor="{anchor}">{s}</text>\n'


def button(rel, w, h, top, bottom, rim, label="", ink="#14141A", r=10):
    body = grad("f", top, bottom)
    body += f'<rect x="1.5" y="1.5" width="{w-3}" height="{h-3}" rx="{r}" fill="url(#f)" stroke="{rim}" stroke-width="3"/>\n'
    body += f'<rect x="5" y="4" width="{w-10}" height="{h*0.4:.1f}" rx="{r/2}" fill="#FFFFFF" fill-opacity="0.22"/>\n'
    if label:
        body += text(w / 2, h / 2 + 7, 20, label, ink)
    svg(rel, w, h, body)


# Chips: one colour per denomination family (1, 2, 5) and decade.
BETS = ["10K", "20K", "50K", "100K", "200K", "500K", "1M", "2M", "5M", "10M", "20M", "50M", "100M", "200M",
        "500M", "1B", "2B", "5B", "10B", "20B", "50B", "100B", "200B", "500B", "1T", "2T", "5T"]
COLOURS = ["#E8E8E8", "#E25050", "#3C7DE0", "#3AA655", "#14141A", "#8A4FD0", "#E2901E", "#D23A8A", "#1EA0A0"]
for i, name in enumerate(BETS):
    base = COLOURS[i // 3]
    ink = "#14141A" if base in ("#E8E8E8",) else "#FFFFFF"
    body = f'<circle cx="27" cy="27" r="25" fill="{base}" stroke="#0C0D11" stroke-width="2"/>\n'
    for k in range(6):
        body += (f'<rect x="24" y="2" width="6" height="9" fill="#FFFFFF" fill-opacity="0.85" '
                 f'transform="rotate({k*60} 27 27)"/>\n')
    body += f'<circle cx="27" cy="27" r="16" fill="{base}" stroke="#FFFFFF" stroke-width="2" stroke-dasharray="3 2"/>\n'
    label = name
    size = 13 if len(label) <= 3 else 11
    body += text(27, 27 + size / 2 - 1, size, label, ink)
    svg(f"chips/chip_{name}", 54, 54, body)

# Seat badge.
for who, rim in (("self", "#F3D88A"), ("other", "#D6AA4C")):
    body = grad("f", "#253B63", "#0F1A30")
    body += f'<rect x="2" y="2" width="85" height="117" rx="12" fill="url(#f)" stroke="{rim}" stroke-width="3"/>\n'
    svg(f"room/player/{who}bg", 89, 121, body)
# The seat's picture before a photo arrives is the no-photo face of gen-icons.py.
svg("common/head1", 110, 110, '  <!-- Avatar mask: an opaque disc; only its inside shows the head image. -->\n'
    '  <circle cx="55" cy="55" r="53" fill="#FFFFFF"/>\n')
svg("common/130black", 76, 76, '<circle cx="38" cy="38" r="36" fill="none" stroke="#0C0D11" stroke-opacity="0.6" stroke-width="3"/>\n'
    '<circle cx="38" cy="38" r="37" fill="none" stroke="#D6AA4C" stroke-width="1.5"/>\n')
svg("room/player/winbg", 120, 150,
    '<defs><radialGradient id="g"><stop offset="0.55" stop-color="#FFE08A" stop-opacity="0.9"/>'
    '<stop offset="1" stop-color="#FFE08A" stop-opacity="0"/></radialGradient></defs>\n'
    '<rect x="0" y="0" width="120" height="150" rx="30" fill="url(#g)"/>\n')
svg("room/player/sitdowneffect", 100, 100,
    '<circle cx="50" cy="50" r="44" fill="none" stroke="#FFE08A" stroke-width="6"/>\n'
    '<circle cx="50" cy="50" r="34" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="3"/>\n')
for name in ("chipsframe", "statusframe"):
    svg(f"room/player/{name}", 86, 24,
        '<rect x="1" y="1" width="84" height="22" rx="8" fill="#0C0D11" fill-opacity="0.8" stroke="#D6AA4C" stroke-width="1.5"/>\n')
STATES = {0: "#C8D2E0", 1: "#C8D2E0", 2: "#6CCB6F", 3: "#6A9AE6", 4: "#FFD65A", 5: "#E25050", 6: "#C8D2E0",
          7: "#C8D2E0", 8: "#C8D2E0", 9: "#C8D2E0", 10: "#FFFFFF", 11: "#FFE08A"}
for n, colour in STATES.items():
    # The words on the plate are drawn by the badge in the player's language.
    svg(f"room/player/state{n}", 84, 22,
        f'<rect x="1" y="1" width="82" height="20" rx="7" fill="#0C0D11" stroke="{colour}" stroke-width="1.5"/>\n')
for t in range(10):
    # The hand's name is drawn over the plate in the player's language.
    svg(f"room/player/cardtype{t+1}", 84, 22,
        '<rect x="1" y="1" width="82" height="20" rx="7" fill="#8A6420" stroke="#FFE08A" stroke-width="1.5"/>\n')
svg("room/bubble", 150, 46,
    '<path d="M10 2 H140 Q148 2 148 10 V28 Q148 36 140 36 H82 L75 44 L68 36 H10 Q2 36 2 28 V10 Q2 2 10 2 Z" '
    'fill="#FFFFFF" stroke="#D6AA4C" stroke-width="2"/>\n')
svg("sprite45", 40, 40, '<rect x="2" y="2" width="36" height="36" rx="8" fill="#0C0D11" fill-opacity="0.55" '
    'stroke="#D6AA4C" stroke-width="2"/>\n')
# The seat's empty gift slot (default_icon_s) is drawn by gen-icons.py.
# Turn clock: a rounded frame the radial ring is cut from, white so the ring takes its colour.
svg("room/clock", 93, 125, '<rect x="3" y="3" width="87" height="119" rx="14" fill="none" stroke="#FFFFFF" stroke-width="6"/>\n')

# Hand-type panel.
button("room/cardTypeLayer/cardtypebtn1", 64, 64, "#FFD65A", "#E2901E", "#966414", "", r=14)
button("room/cardTypeLayer/cardtypebtn2", 64, 64, "#E2A01E", "#966414", "#784A0A", "", r=14)
for n in (1, 2):
    path = os.path.join(ART, f"room/cardTypeLayer/cardtypebtn{n}.svg")
    with open(path) as f:
        s = f.read()
    s = s.replace("</svg>", '<rect x="18" y="14" width="18" height="26" rx="3" fill="#FFFFFF" stroke="#14141A" stroke-width="2"/>\n'
                  '<rect x="28" y="22" width="18" height="26" rx="3" fill="#FFFFFF" stroke="#14141A" stroke-width="2"/>\n'
                  '<text x="37" y="41" font-size="12" font-family="Liberation Sans, DejaVu Sans" font-weight="bold" '
                  'fill="#E25050" text-anchor="middle">A</text>\n</svg>')
    with open(path, "w") as f:
        f.write(s)
body = grad("f", "#253B63", "#0F1A30")
body += '<rect x="2" y="2" width="390" height="636" rx="16" fill="url(#f)" stroke="#D6AA4C" stroke-width="4"/>\n'
# The rows' names are labels of the table in the player's language; the panel draws their rules.
for t in range(10):
    y = 640 - (47 + 61 * t)  # row t centred at 47 + 61 t from the bottom
    body += f'<line x1="20" y1="{y+30}" x2="374" y2="{y+30}" stroke="#D6AA4C" stroke-opacity="0.3"/>\n'
svg("room/cardTypeLayer/cardtypepanel", 394, 640, body)
svg("room/cardTypeLayer/cover", 370, 54, '<rect x="2" y="2" width="366" height="50" rx="10" fill="#FFE08A" '
    'fill-opacity="0.28" stroke="#FFE08A" stroke-width="3"/>\n')

# Buy-in dialog and sliders.
svg("room/buypopwnd/arrow", 24, 18, '<path d="M2 2 H22 L12 16 Z" fill="#FFE08A" stroke="#8A6420" stroke-width="2"/>\n')
svg("room/buypopwnd/checkbox", 32, 32, '<rect x="2" y="2" width="28" height="28" rx="6" fill="#0C0D11" stroke="#D6AA4C" stroke-width="3"/>\n')
svg("room/buypopwnd/checkbox_on", 32, 32, '<path d="M7 16 L14 23 L26 8" fill="none" stroke="#6CCB6F" stroke-width="5" '
    'stroke-linecap="round" stroke-linejoin="round"/>\n')
svg("room/sliderbar/slider_track", 528, 24, '<rect x="2" y="6" width="524" height="12" rx="6" fill="#0C0D11" stroke="#8A6420" stroke-width="2"/>\n')
svg("room/sliderbar/slider_bar", 528, 24, grad("f", "#FFE08A", "#D6AA4C") + '<rect x="2" y="6" width="524" height="12" rx="6" fill="url(#f)"/>\n')
svg("room/sliderbar/slider_track_v", 24, 260, '<rect x="6" y="2" width="12" height="256" rx="6" fill="#0C0D11" stroke="#8A6420" stroke-width="2"/>\n')
svg("room/sliderbar/slider_bar_v", 24, 260, grad("f", "#FFE08A", "#D6AA4C") + '<rect x="6" y="2" width="12" height="256" rx="6" fill="url(#f)"/>\n')
svg("room/sliderbar/slider_bar_button", 36, 36, grad("f", "#FFFFFF", "#C8D2E0") +
    '<circle cx="18" cy="18" r="15" fill="url(#f)" stroke="#8A6420" stroke-width="3"/>\n')
body = grad("f", "#253B63", "#0F1A30")
body += '<rect x="2" y="2" width="96" height="556" rx="16" fill="url(#f)" stroke="#D6AA4C" stroke-width="3"/>\n'
svg("room/raiseslider/raisebar_bg", 100, 560, body)
button("room/raiseslider/quick_btn", 96, 44, "#FFE07A", "#E2A01E", "#784A0A")
button("room/raiseslider/quick_btn_down", 96, 44, "#E2A01E", "#966414", "#784A0A")
button("room/raiseslider/add_btn", 40, 40, "#6CCB6F", "#24783A", "#145A26", "+", "#FFFFFF")
button("room/raiseslider/minus_btn", 40, 40, "#6CCB6F", "#24783A", "#145A26", "-", "#FFFFFF")

# VIP signs shown on the badge (type 1..2, level 1..9) when none exist yet.
for vt in (1, 2):
    for lv in range(1, 10):
        rel = f"vip/v{vt}_{lv}"
        colour = "#D6AA4C" if vt == 1 else "#E25050"
        svg(rel, 36, 22, f'<rect x="1" y="1" width="34" height="20" rx="6" fill="{colour}" stroke="#FFFFFF" stroke-width="1.5"/>\n'
            + text(18, 16, 13, f"V{lv}", "#FFFFFF"))
