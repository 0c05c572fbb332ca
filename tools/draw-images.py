#!/usr/bin/env python3
"""Draws the two image lists of the main window as 16 x 16 SVG pictures.

Run from the repository root: tools/draw-images.py. The pictures are committed;
run this again only after changing a drawing.
"""
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "resources" / "images"

INK = "#202020"


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">\n'
            + body + "\n</svg>\n")


def page(x=3, y=1, w=10, h=14, fill="#ffffff", fold=True):
    if fold:
        return (f'<path d="M{x} {y}h{w-3}l3 3v{h-3}h-{w}z" fill="{fill}" stroke="{INK}"/>'
                f'<path d="M{x+w-3} {y}v3h3" fill="none" stroke="{INK}"/>')
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}" stroke="{INK}"/>'


def lines(x1, widths, y0=4, step=3, color=INK):
    out = []
    for i, (dx, w) in enumerate(widths):
        y = y0 + i * step
        out.append(f'<path d="M{x1+dx} {y}.5h{w}" stroke="{color}"/>')
    return "".join(out)


def letter(ch, weight="bold", style="normal", deco=None, size=12, x=8, y=13, color=INK):
    d = f' text-decoration="{deco}"' if deco else ""
    return (f'<text x="{x}" y="{y}" font-family="Liberation Serif, serif" font-size="{size}" '
            f'font-weight="{weight}" font-style="{style}" text-anchor="middle" fill="{color}"{d}>{ch}</text>')


def arrow(direction, color="#1f5fbf", small=False):
    s = 0.7 if small else 1.0
    if direction == "left":
        path = "M12 12c0-5-3-7-7-7" ; head = "M2 5l4-3v6z"
    else:
        path = "M4 12c0-5 3-7 7-7" ; head = "M14 5l-4-3v6z"
    return (f'<g transform="translate({8-8*s} {8-8*s}) scale({s})">'
            f'<path d="{path}" fill="none" stroke="{color}" stroke-width="2"/>'
            f'<path d="{head}" fill="{color}"/></g>')


def magnifier(cx=6, cy=6, r=4):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#cfe8ff" stroke="{INK}" stroke-width="1.5"/>'
            f'<path d="M{cx+3} {cy+3}l5 5" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>')


def binoculars(extra=""):
    return ('<rect x="1.5" y="6.5" width="5" height="7" rx="1" fill="#3a3a3a" stroke="#000"/>'
            '<rect x="9.5" y="6.5" width="5" height="7" rx="1" fill="#3a3a3a" stroke="#000"/>'
            '<rect x="2.5" y="2.5" width="3" height="4" fill="#707070" stroke="#000"/>'
            '<rect x="10.5" y="2.5" width="3" height="4" fill="#707070" stroke="#000"/>'
            '<rect x="6.5" y="7.5" width="3" height="3" fill="#505050" stroke="#000"/>'
            '<circle cx="4" cy="11" r="1.5" fill="#8fc8ff"/><circle cx="12" cy="11" r="1.5" fill="#8fc8ff"/>'
            + extra)


def printer(sheet=False):
    body = ('<rect x="3.5" y="1.5" width="9" height="5" fill="#fff" stroke="' + INK + '"/>'
            '<rect x="0.5" y="6.5" width="15" height="6" rx="1" fill="#c8c8c8" stroke="' + INK + '"/>'
            '<rect x="3.5" y="10.5" width="9" height="4" fill="#fff" stroke="' + INK + '"/>'
            '<circle cx="13" cy="8.5" r="0.8" fill="#2a2"/>')
    if sheet:
        body += '<path d="M5 12.5h6M5 13.5h4" stroke="#555"/>'
        body += '<rect x="10.5" y="0.5" width="5" height="6" fill="#fff" stroke="' + INK + '"/>'
    return body


def align(kind):
    rows = []
    widths = [12, 8, 12, 6, 10]
    for i, w in enumerate(widths):
        x = {"left": 2, "right": 14 - w, "centre": 8 - w / 2}[kind]
        rows.append(f'<path d="M{x} {3 + i * 2.5}h{w}" stroke="{INK}" stroke-width="1.2"/>')
    return "".join(rows)


def bullets():
    out = []
    for i in range(3):
        y = 3.5 + i * 4.5
        out.append(f'<circle cx="3" cy="{y}" r="1.5" fill="#1f5fbf"/>')
        out.append(f'<path d="M6 {y}h8" stroke="{INK}" stroke-width="1.2"/>')
    return "".join(out)


BOLD = letter("B", size=14)
ITALIC = letter("I", weight="normal", style="italic", size=14)
UNDERLINE = letter("U", size=12, y=11) + f'<path d="M3 14.5h10" stroke="{INK}" stroke-width="1.2"/>'
STRIKE = letter("ABC", size=7, weight="bold", y=11) + '<path d="M1 8.5h14" stroke="#c00000" stroke-width="1.2"/>'

LIST1 = [
    # 0 scissors
    '<circle cx="4" cy="12" r="2.5" fill="none" stroke="#c00000" stroke-width="1.5"/>'
    '<circle cx="12" cy="12" r="2.5" fill="none" stroke="#c00000" stroke-width="1.5"/>'
    f'<path d="M5.5 10L11 1M10.5 10L5 1" stroke="{INK}" stroke-width="1.5"/>',
    # 1 two overlapping pages
    page(1, 1, 9, 11) + page(6, 4, 9, 11),
    # 2 clipboard with a page
    '<rect x="1.5" y="2.5" width="10" height="12" rx="1" fill="#b07a3a" stroke="#5a3a10"/>'
    '<rect x="4.5" y="1.5" width="4" height="3" fill="#c0c0c0" stroke="#404040"/>' + page(7, 6, 8, 9),
    # 3 undo
    arrow("left"),
    # 4 redo
    arrow("right"),
    # 5 black cross
    f'<path d="M3 3l10 10M13 3L3 13" stroke="#000" stroke-width="2.5"/>',
    # 6 blank page
    page(),
    # 7 open yellow folder
    '<path d="M1.5 3.5h4l1 1.5h6v2h-9l-2 7z" fill="#e8b020" stroke="#7a5a00"/>'
    '<path d="M1.5 14.5l2.5-7.5h11l-2.5 7.5z" fill="#ffd84a" stroke="#7a5a00"/>',
    # 8 floppy disk
    '<rect x="1.5" y="1.5" width="13" height="13" fill="#2a4a9a" stroke="#102050"/>'
    '<rect x="4.5" y="1.5" width="7" height="5" fill="#e0e0e0" stroke="#102050"/>'
    '<rect x="9" y="2.5" width="1.5" height="3" fill="#2a4a9a"/>'
    '<rect x="3.5" y="9.5" width="9" height="5" fill="#fff" stroke="#102050"/>',
    # 9 page with a magnifying glass
    page(1, 1, 10, 13) + '<circle cx="10" cy="9" r="3" fill="#cfe8ff" stroke="#202020"/>'
    '<path d="M12 11l3 3" stroke="#202020" stroke-width="2"/>',
    # 10 page with a pen
    page(1, 1, 10, 14) + '<path d="M7 13l1-3 6-7 2 2-6 7z" fill="#f0c040" stroke="#202020"/>',
    # 11 pointer with a question mark
    '<path d="M2 1v11l3-3 2 5 2-1-2-5h4z" fill="#fff" stroke="#000"/>'
    + letter("?", size=9, x=13, y=9, color="#1f5fbf"),
    # 12 magnifying glass
    magnifier(),
    # 13 magnifying glass with red arrows
    magnifier() + '<path d="M11 1h4v4M15 1l-3 3M1 11v4h4M1 15l3-3" fill="none" stroke="#c00000" stroke-width="1.2"/>',
    # 14 printer
    printer(),
    # 15 envelope
    '<rect x="0.5" y="3.5" width="15" height="10" fill="#fff8dc" stroke="#404040"/>'
    '<path d="M0.5 3.5l7.5 6 7.5-6" fill="none" stroke="#404040"/>',
    # 16 printer with a sheet
    printer(sheet=True),
    # 17 open door
    '<rect x="2.5" y="1.5" width="9" height="14" fill="#404040" stroke="#202020"/>'
    '<path d="M2.5 1.5l6 2v12l-6-0z" fill="#b07a3a" stroke="#5a3a10"/>'
    '<circle cx="7" cy="9" r="0.8" fill="#ffd84a"/><path d="M12 8h3M13.5 6.5l1.5 1.5-1.5 1.5" stroke="#2a2" fill="none"/>',
    # 18 small blue arrow curving left
    arrow("left", small=True),
    # 19 binoculars
    binoculars(),
    # 20 binoculars with three dots
    binoculars('<circle cx="11" cy="1.5" r="1" fill="#c00000"/><circle cx="13" cy="1.5" r="1" fill="#c00000"/>'
               '<circle cx="15" cy="1.5" r="1" fill="#c00000"/>'),
    # 21 binoculars with A and B joined by an arrow
    binoculars().replace('y="6.5"', 'y="8.5"').replace('cy="11"', 'cy="13"')
    + letter("A", size=6, x=3, y=6) + letter("B", size=6, x=13, y=6)
    + '<path d="M5.5 3.5h5M9 2l1.5 1.5L9 5" fill="none" stroke="#c00000"/>',
    # 22 bold B
    BOLD,
    # 23 italic stroke
    ITALIC,
    # 24 underlined U
    UNDERLINE,
    # 25 struck-through ABC
    STRIKE,
    # 26 bulleted list
    bullets(),
    # 27 left
    align("left"),
    # 28 right
    align("right"),
    # 29 centred
    align("centre"),
]

LIST2 = [BOLD, ITALIC, UNDERLINE, align("centre"), bullets(), align("left"), align("right"), STRIKE]


def write(folder, images):
    target = OUT / folder
    target.mkdir(parents=True, exist_ok=True)
    for i, body in enumerate(images):
        (target / f"{i:02d}.svg").write_text(svg(body))


if __name__ == "__main__":
    assert len(LIST1) == 30 and len(LIST2) == 8
    write("list1", LIST1)
    write("list2", LIST2)
