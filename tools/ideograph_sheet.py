"""A sheet to look at: characters of the newer extensions as the editor composes them, each beside
an installed font's glyph where a font holds it (Hanazono Mincho, Debian fonts-hanazono, holds
Extensions B to F; nothing installed holds G to J), with its code point.

usage: ideograph_sheet.py MOHENG_TOOL OUT.png [--count N] [--blocks E,F,I,G,H,J] [--seed S]

Not part of make-data.sh: it reads the shipped data through moheng-tool and writes only OUT.png
(and OUT.txt, the characters in order). The choice is random but seeded, so a rerun gives the
same characters.
"""
import argparse
import os
import random
import subprocess
import tempfile

from PIL import Image, ImageDraw, ImageFont

import idsdb

SIZE = 80  # font size for moheng-tool: a box of 96 pixels
BOX = 96
FONTS = ["/usr/share/fonts/truetype/hanazono/HanaMinA.ttf",
         "/usr/share/fonts/truetype/hanazono/HanaMinB.ttf"]
LABEL = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
COLUMNS = 10  # pairs in a row


def font_glyph(ch, fonts):
    """The character drawn by the first font that holds it, fitted into BOX, or None."""
    for f in fonts:
        try:
            if f.getmask(ch).getbbox() is None:
                continue
        except Exception:
            continue
        img = Image.new("L", (BOX * 2, BOX * 2), 0)
        ImageDraw.Draw(img).text((BOX // 2, BOX // 4), ch, font=f, fill=255)
        box = img.getbbox()
        if not box:
            continue
        ink = img.crop(box)
        k = min((BOX - 8) / ink.width, (BOX - 8) / ink.height, 1.0)
        ink = ink.resize((max(1, int(ink.width * k)), max(1, int(ink.height * k))))
        out = Image.new("L", (BOX, BOX), 255)
        out.paste(0, ((BOX - ink.width) // 2, (BOX - ink.height) // 2), ink)
        return out
    return None


def charset(path):
    """The code point ranges the font's character map holds (fontconfig's view, as the editor's)."""
    res = subprocess.run(["fc-query", "--format=%{charset}", path], capture_output=True, text=True)
    ranges = []
    for part in res.stdout.split():
        a, _, b = part.partition("-")
        ranges.append((int(a, 16), int(b or a, 16)))
    return ranges


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tool")
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--blocks", default="E,F,I,G,H,J")
    ap.add_argument("--seed", type=int, default=26)
    a = ap.parse_args()
    wanted = a.blocks.split(",")
    pool = [cp for name, first, last in idsdb.BLOCKS if name in wanted for cp in range(first, last + 1)]
    cps = sorted(random.Random(a.seed).sample(pool, min(a.count, len(pool))))
    fonts = [(charset(p), ImageFont.truetype(p, BOX)) for p in FONTS if os.path.exists(p)]
    with tempfile.TemporaryDirectory() as tmp:
        lst = os.path.join(tmp, "list.txt")
        with open(lst, "w", encoding="utf-8") as f:
            f.write("".join("U+%X\n" % cp for cp in cps))
        png = os.path.join(tmp, "sheet.png")
        subprocess.run([a.tool, "compose", "--list", lst, "--size", str(SIZE), "--columns", "50", "-o", png],
                       check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        sheet = Image.open(png).convert("L")
        tiles = []
        for i in range(len(cps)):
            x, y = (i % 50) * BOX, (i // 50) * BOX
            tiles.append(sheet.crop((x, y, x + BOX, y + BOX)))
    label = ImageFont.truetype(LABEL, 13)
    cell_w, cell_h = 2 * BOX + 12, BOX + 20
    rows = (len(cps) + COLUMNS - 1) // COLUMNS
    out = Image.new("L", (cell_w * COLUMNS, cell_h * rows), 255)
    d = ImageDraw.Draw(out)
    with_font = 0
    for i, (cp, tile) in enumerate(zip(cps, tiles)):
        x, y = (i % COLUMNS) * cell_w, (i // COLUMNS) * cell_h
        out.paste(tile, (x, y))
        held = [f for ranges, f in fonts if any(lo <= cp <= hi for lo, hi in ranges)]
        g = font_glyph(chr(cp), held) if held else None
        if g is not None:
            out.paste(g, (x + BOX + 4, y))
            with_font += 1
        d.rectangle((x, y, x + BOX - 1, y + BOX - 1), outline=200)
        d.text((x + 2, y + BOX + 2), "U+%X %s" % (cp, idsdb.block_of(cp)), font=label, fill=0)
    out.save(a.out)
    with open(os.path.splitext(a.out)[0] + ".txt", "w", encoding="utf-8") as f:
        f.write("".join(chr(cp) for cp in cps) + "\n")
    print("%d characters, %d beside a font's glyph: %s" % (len(cps), with_font, a.out))


if __name__ == "__main__":
    main()
