"""Writes shares.txt: how much of a character's width (left-right structures) or height
(top-bottom structures) each part takes, learned from a font's glyphs.

usage: learn_shares.py OUTDIR [HANZI_DIR]

For every GBK character whose decomposition is a row of two or three parts across (⿰ ⿲) or
down (⿱ ⿳), the character is drawn in Noto Sans CJK SC, its ink is cropped, and the split
between the parts is taken at the blank column (row) nearest the expected split; a character
without a blank gap there teaches nothing. The share of a part at a position is the median over
the characters it occurs in at that position (at least MIN_SAMPLES); '*' lines give the median
of each position over all characters, for parts seen too rarely.

shares.txt (UTF-8): <H|V><parts> <TAB> <position> <TAB> <part or *> <TAB> <share> <TAB> <start>
<TAB> <end> <TAB> <samples>; start and end: where the part's ink begins and ends across the row.
"""
import os
import statistics
import sys

from PIL import Image, ImageDraw, ImageFont

import decomp

FONT = ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2)  # Noto Sans CJK SC
PX = 64
MIN_SAMPLES = 2
BLANK = 4  # mean ink of a column, 0..255
# Where a split is looked for, as fractions of the ink extent, by number of parts.
WINDOWS = {2: [(0.15, 0.85)], 3: [(0.12, 0.5), (0.5, 0.88)]}

_font = None


def glyph(ch):
    """The character drawn white on black, cropped to its ink, or None."""
    global _font
    if _font is None:
        _font = ImageFont.truetype(FONT[0], PX, index=FONT[1])
    img = Image.new("L", (PX * 2, PX * 2), 0)
    ImageDraw.Draw(img).text((PX // 2, PX // 4), ch, font=_font, fill=255)
    box = img.getbbox()
    return img.crop(box) if box else None


def profile(img, vertical):
    """Ink per column (per row when vertical)."""
    w, h = img.size
    p = img.resize((1, h), Image.BOX) if vertical else img.resize((w, 1), Image.BOX)
    return list(p.getdata())


def split_at(prof, lo, hi, expect):
    """Where one part ends and the next begins inside [lo, hi) (fractions of the ink extent):
    the centre of the run of least ink, the one nearest expect among equals. None when even
    that run holds more than a quarter of the typical row's ink (the parts interlock there)."""
    n = len(prof)
    a, b = max(1, int(lo * n)), min(n - 1, int(hi * n))
    if a >= b:
        return None
    least = min(prof[a:b])
    if least > statistics.median(prof) / 4:
        return None
    best = None
    i = a
    while i < b:
        if prof[i] <= least + BLANK:
            j = i
            while j < b and prof[j] <= least + BLANK:
                j += 1
            centre = (i + j) / 2 / n
            if best is None or abs(centre - expect) < abs(best - expect):
                best = centre
            i = j
        else:
            i += 1
    return best


def learn(source, prior=None):
    """Samples of shares; prior (the medians of an earlier pass) sets the expected splits."""
    samples = {}  # (dir, n, pos, part) -> [share]
    for name, (code, parts) in source.items():
        if len(name) != 1 or not decomp.in_gbk(name) or not decomp.is_cjk(name):
            continue
        st = decomp.structure(code, parts)
        if not st or st[0] not in ("⿰", "⿲", "⿱", "⿳"):
            continue
        op, kids = st
        if any(isinstance(k, tuple) for k in kids):
            continue
        vertical = op in ("⿱", "⿳")
        n = len(kids)
        img = glyph(name)
        if img is None or min(img.size) < PX // 4:
            continue
        prof = profile(img, vertical)
        d = "V" if vertical else "H"
        expect = expected(prior, d, n, kids)
        cuts = []
        for k, (lo, hi) in enumerate(WINDOWS[n]):
            c = split_at(prof, lo, hi, expect[k])
            if c is None:
                break
            cuts.append(c)
        if len(cuts) != n - 1:
            continue
        edges = [0.0] + cuts + [1.0]
        w, h = img.size
        for pos, part in enumerate(kids):
            share = edges[pos + 1] - edges[pos]
            # The part's ink across the row: its first and last row (column) of ink.
            a, b = edges[pos], edges[pos + 1]
            seg = (img.crop((0, round(a * h), w, round(b * h))) if vertical
                   else img.crop((round(a * w), 0, round(b * w), h)))
            box = seg.point(lambda v: 255 if v > 96 else 0).getbbox()
            if not box:
                continue
            start, end = ((box[0] / w, box[2] / w) if vertical else (box[1] / h, box[3] / h))
            sample = (share, start, end)
            samples.setdefault((d, n, pos, "*"), []).append(sample)
            if len(part) == 1:
                samples.setdefault((d, n, pos, part), []).append(sample)
    return samples


def expected(prior, d, n, kids):
    """The expected splits of a row of parts: even without a prior, else from its medians."""
    if not prior:
        return [(k + 1) / n for k in range(n - 1)]
    shares = []
    for pos, part in enumerate(kids):
        s = prior.get((d, n, pos, part), prior.get((d, n, pos, "*"), (1 / n,)))[0]
        shares.append(s)
    total = sum(shares)
    cuts, acc = [], 0.0
    for s in shares[:-1]:
        acc += s / total
        cuts.append(acc)
    return cuts


def medians(samples):
    """(share, start, end) medians of every key with enough samples."""
    return {k: tuple(statistics.median(x[i] for x in v) for i in range(3))
            for k, v in samples.items() if len(v) >= MIN_SAMPLES}


def main():
    out = sys.argv[1]
    hanzi = sys.argv[2] if len(sys.argv) > 2 else decomp.HANZI_DIR
    source = decomp.read_source(hanzi)
    samples = learn(source, medians(learn(source)))
    rows = []
    for (d, n, pos, part), m in medians(samples).items():
        rows.append((d, n, pos, part != "*", part, m, len(samples[(d, n, pos, part)])))
    rows.sort()
    with open(os.path.join(out, "shares.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Moheng part shares: the median share of the width (H) or height (V) a part takes at a\n")
        f.write("# position of a row of 2 or 3 parts, and where its ink starts and ends across the row\n")
        f.write("# (fractions of the character's ink), measured from Noto Sans CJK SC. Made by\n")
        f.write("# tools/learn_shares.py from the decompositions of decomp-NOTICE.txt.\n")
        f.write("# row\tposition\tpart\tshare\tstart\tend\tsamples\n")
        for d, n, pos, _, part, m, count in rows:
            f.write("%s%d\t%d\t%s\t%.4f\t%.4f\t%.4f\t%d\n" % (d, n, pos, part, m[0], m[1], m[2], count))


if __name__ == "__main__":
    main()
