#!/usr/bin/python3
"""Draws the hint pages data/a.jpg .. y.jpg and data/z.jpg from the atlas and the code table.

The input method shows a hint page in a box of 220 x 231 pixels; the help command's slide show
copies the top-left 250 x 250 pixels. Each page is therefore 250 x 250 with its chart in the
top-left 220 x 231 and white beyond.

A letter page is a grid of 11 x 11 cells of 20 x 21 pixels: the top row gives the second
digit, the left column the first digit (both in keyboard order 1..9, 0), and the cell where
they meet shows the component that letter and digits give. The z page charts the fifty basic
strokes (codes z11..z50) with their formula letters, and notes component 0 (typed with Tab).

    make_hints.py OUTDIR   (OUTDIR must already hold zg0.png .. zg9.png)
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402
import inventory  # noqa: E402
import make_tables  # noqa: E402
import strokes  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = 250
BOX_W, BOX_H = 220, 231
CW, CH = 20, 21
DIGITS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 0]
GRID = 200
LABEL = 0


def atlas_cell(pictures, v, w, h):
    rest = v % 100
    x, y = 65 * (rest % 10), 64 * (rest // 10) + 3
    cell = pictures[v // 100].crop((x, y, x + glyphs.CELL_W, y + glyphs.CELL_H))
    return cell.resize((w, h), Image.LANCZOS)


def text_center(d, box, s, size, fill=LABEL):
    f = glyphs.font("NotoSansCJK-SC", size)
    x0, y0, x1, y1 = d.textbbox((0, 0), s, font=f)
    bx0, by0, bx1, by1 = box
    d.text(((bx0 + bx1 - (x1 - x0)) / 2 - x0, (by0 + by1 - (y1 - y0)) / 2 - y0), s, font=f,
           fill=fill)


def letter_page(letter, rows, pictures):
    img = Image.new("L", (PAGE, PAGE), 255)
    d = ImageDraw.Draw(img)
    for k in range(12):
        d.line((k * CW, CH, k * CW, BOX_H - 1), fill=GRID)
        d.line((CW, k * CH, BOX_W - 1, k * CH), fill=GRID)
    d.rectangle((0, 0, CW - 1, CH - 1), fill=0)
    text_center(d, (0, 0, CW, CH), letter, 16, fill=255)
    for i, dig in enumerate(DIGITS):
        text_center(d, ((i + 1) * CW, 0, (i + 2) * CW, CH), str(dig), 13)
        text_center(d, (0, (i + 1) * CH, CW, (i + 2) * CH), str(dig), 13)
    base = "abcdefghijklmnopqrstuvwxy".index(letter) * 10
    for ri, d1 in enumerate(DIGITS):
        row = rows[base + (9 if d1 == 0 else d1 - 1)]
        for ci, d2 in enumerate(DIGITS):
            v = row[d2]
            if v:
                img.paste(atlas_cell(pictures, v, CW - 2, CH - 2),
                          ((ci + 1) * CW + 1, (ri + 1) * CH + 1))
    return img


def z_page(rows, pictures, comp0):
    img = Image.new("L", (PAGE, PAGE), 255)
    d = ImageDraw.Draw(img)
    rh = 36
    for k in range(12):
        d.line((k * CW, CH, k * CW, CH + 5 * rh), fill=GRID)
    for k in range(6):
        d.line((CW, CH + k * rh, BOX_W - 1, CH + k * rh), fill=GRID)
    d.rectangle((0, 0, CW - 1, CH - 1), fill=0)
    text_center(d, (0, 0, CW, CH), "z", 16, fill=255)
    for i, dig in enumerate(DIGITS):
        text_center(d, ((i + 1) * CW, 0, (i + 2) * CW, CH), str(dig), 13)
    for r in range(5):
        text_center(d, (0, CH + r * rh, CW, CH + (r + 1) * rh), str(r + 1), 13)
        for ci, d2 in enumerate(DIGITS):
            v = rows[250 + r][d2]
            if not v:
                continue
            x, y = (ci + 1) * CW, CH + r * rh
            img.paste(atlas_cell(pictures, v, CW - 4, CW - 4), (x + 2, y + 2))
            text_center(d, (x, y + CW - 2, x + CW, y + rh), strokes.STROKES[v - 950][0], 11)
    y = CH + 5 * rh + 4
    text_center(d, (0, y, 100, BOX_H), "Tab 键:", 12)
    img.paste(atlas_cell(pictures, 0, 24, 24), (100, y + 1))
    text_center(d, (126, y, BOX_W, BOX_H), comp0, 12)
    return img


def main():
    out = sys.argv[1]
    comps = inventory.read(os.path.join(HERE, "components.tsv"))
    rows = make_tables.zgin_rows(comps)
    pictures = [Image.open(os.path.join(out, f"zg{k}.png")).convert("L") for k in range(10)]
    for letter in "abcdefghijklmnopqrstuvwxy":
        letter_page(letter, rows, pictures).save(os.path.join(out, f"{letter}.jpg"), quality=92,
                                                 subsampling=0, optimize=False)
    z_page(rows, pictures, "(部件 0)").save(os.path.join(out, "z.jpg"), quality=92, subsampling=0,
                                       optimize=False)


if __name__ == "__main__":
    main()
