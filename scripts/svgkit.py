"""Gradient and <defs> helpers the art generators share."""


def lin(gid, *stops, x2=0, y2=1):
    s = "".join(f'<stop offset="{i / (len(stops) - 1):.2f}" stop-color="{c}"/>' for i, c in enumerate(stops))
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rad(gid, inner, outer, cx=0.4, cy=0.35, r=0.7):
    return (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"><stop offset="0" stop-color="{inner}"/>'
            f'<stop offset="1" stop-color="{outer}"/></radialGradient>')


def defs(*items):
    return "<defs>" + "".join(items) + "</defs>\n"
