#!/usr/bin/python3
"""Draws the component atlas data/zg0.png .. zg9.png.

Component n (0..935, from components.tsv) and basic stroke s (cell 950 + s, from strokes.py)
are drawn black on white inside the window of their cell: x = 65 * column, y = 64 * row + 3,
55 x 56 pixels, in picture n div 100, row (n mod 100) div 10, column n mod 10. Cells 936..949
have no component and stay white.

It also writes a master copy at four times the size, OUTDIR/master/zg0.png .. zg9.png
(2560 x 2560; cell windows at x = 260 * column, y = 256 * row + 12, 220 x 224), drawn from
the same glyphs, for drawing large characters.

    make_atlas.py OUTDIR
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402
import inventory  # noqa: E402
import strokes  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MASTER = 4  # size of the master copy
UNIT = 96  # pixels per stroke unit while drawing a stroke, before it is squeezed into its cell


def cell_origin(v, scale=1):
    rest = v % 100
    return scale * 65 * (rest % 10), scale * (64 * (rest // 10) + 3)


def stroke_cell(s, scale=1):
    """Basic stroke s drawn in its box of w x h units, squeezed into the 55 x 56 window."""
    _, _, w, h, path = strokes.STROKES[s]
    img = Image.new("L", (w * UNIT, h * UNIT), 0)
    d = ImageDraw.Draw(img)
    r0 = strokes.RADIUS * UNIT
    # A stroke one unit wide is usually stretched across the whole formula when it stands in a
    # stack (stacked items take the level's width), so its pen is narrower across.
    kx = strokes.NARROW if w == 1 else 1.0
    if path == "ring":
        cx, cy = w * UNIT / 2, h * UNIT / 2
        ro = min(cx, cy) - 0.15 * UNIT
        d.ellipse((cx - ro, cy - ro, cx + ro, cy + ro), fill=255)
        ri = ro - 2 * r0
        d.ellipse((cx - ri, cy - ri, cx + ri, cy + ri), fill=0)
    else:
        for (x0, y0, p0), (x1, y1, p1) in zip(path, path[1:]):
            length = math.hypot(x1 - x0, y1 - y0) * UNIT
            n = max(2, int(length / 2))
            for k in range(n + 1):
                t = k / n
                x = (x0 + (x1 - x0) * t) * UNIT
                y = (y0 + (y1 - y0) * t) * UNIT
                r = r0 * (p0 + (p1 - p0) * t)
                d.ellipse((x - r * kx, y - r, x + r * kx, y + r), fill=255)
    img = img.resize((glyphs.CELL_W * scale, glyphs.CELL_H * scale), Image.BOX)
    return Image.eval(img, lambda v: 255 - v)


def main():
    out = sys.argv[1]
    comps = inventory.read(os.path.join(HERE, "components.tsv"))
    for scale, folder in ((1, out), (MASTER, os.path.join(out, "master"))):
        os.makedirs(folder, exist_ok=True)
        pictures = [Image.new("L", (640 * scale, 640 * scale), 255) for _ in range(10)]
        for c in comps:
            n = c["num"]
            pictures[n // 100].paste(glyphs.component_cell(c["char"], c["font"], scale),
                                     cell_origin(n, scale))
        for s in range(50):
            pictures[9].paste(stroke_cell(s, scale), cell_origin(950 + s, scale))
        for k, pic in enumerate(pictures):
            pic.save(os.path.join(folder, f"zg{k}.png"), optimize=False, compress_level=9)


if __name__ == "__main__":
    main()
