#!/usr/bin/python3
"""Harvests positional part forms: how a part looks where it stands in a real character.

usage: make_forms.py OUTDIR [--exclude FILE]

A part on the left of a character is drawn narrower than on its own but with full-weight
strokes, in the shape it takes there. For every GBK character whose decomposition is a row of
two or three held parts across (⿰ ⿲) or down (⿱ ⿳), the character is drawn in Noto Sans CJK SC,
cropped to its ink and scaled to the master atlas's cell (220 x 224 for the whole character);
it is cut between its parts at the run of least ink nearest the expected split (learn_shares.py)
when that run is blank enough, and each part's slot (its side's share of the character, full
across) becomes a form of that part at that position: the donor's ink, its own box within the
character and its stroke weight.

Per part and position up to KEEP donors are kept, spread over the shares the part takes there
(the partner's size decides how wide a slot the part gets), so that the editor can take the form
whose slot best matches the box it draws the part in. A character is never a donor of itself:
--exclude lists characters (UTF-8, any layout) that donate nothing, which the leave-one-out
evaluation uses.

Writes OUTDIR/forms/forms.txt (the index) and OUTDIR/forms/f0.png ... (black on white sheets of
SHEET x SHEET pixels). The pictures are drawn from Noto Sans CJK SC (SIL Open Font License 1.1),
like the atlas. Deterministic: the same inputs give the same bytes.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import decomp  # noqa: E402

FONT = ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2)  # Noto Sans CJK SC
RENDER = 224            # rendering size of a donor
CELL_W, CELL_H = 220, 224   # the whole character, as a master atlas cell
SHEET = 1024
KEEP = 2                # donors kept per part and position
QUANTILES = (0.5, 0.2)   # the shares they are chosen nearest to, in order of preference
NEAR = 0.12            # how far from the expected split a cut may lie (share of the row)
LEVELS = 16            # shades of grey kept in the pictures
GAP = 0.02              # a cut's column (row) may hold at most this share of the peak ink
# Where a cut is looked for, as fractions of the ink extent, by number of parts.
WINDOWS = {2: [(0.15, 0.85)], 3: [(0.12, 0.5), (0.5, 0.88)]}
# Position letters: across (first, middle, last), down (first, middle, last).
ACROSS, DOWN = ("l", "m", "r"), ("t", "v", "b")

_fonts = {}


def glyph(ch, scale=1):
    """The character's ink ('L', 255 = ink) cropped and scaled to CELL_W x CELL_H (divided by
    scale: the cuts are looked for at half the size, the forms drawn at the full), or None."""
    size = RENDER // scale
    if size not in _fonts:
        _fonts[size] = ImageFont.truetype(FONT[0], size, index=FONT[1])
    img = Image.new("L", (size * 2, size * 2), 0)
    ImageDraw.Draw(img).text((size // 2, size // 4), ch, font=_fonts[size], fill=255)
    box = img.getbbox()
    if not box or box[2] - box[0] < size // 4 or box[3] - box[1] < size // 4:
        return None
    return img.crop(box).resize((CELL_W // scale, CELL_H // scale), Image.BOX)


def refine(img, vertical, cut, reach=4):
    """The cut moved to the least inked column (row) within reach of cut, at full size."""
    a = np.asarray(img, dtype=np.float32)
    prof = a.sum(axis=1 if vertical else 0)
    lo, hi = max(1, cut - reach), min(len(prof) - 1, cut + reach + 1)
    seg = prof[lo:hi]
    least = seg.min()
    idx = [lo + i for i in range(len(seg)) if seg[i] <= least]
    return idx[len(idx) // 2]


def cuts_of(img, vertical, n, expect):
    """The cuts (pixel positions across the row) between n parts, or None when the parts touch
    or no blank run lies near the expected split. A cut is the centre of the run of (nearly)
    blank columns (rows) nearest the expected split; a blank inside a part (the gap between the
    dot and the stroke of 忄) lies far from it and is not taken."""
    a = np.asarray(img, dtype=np.float32)
    prof = a.sum(axis=1 if vertical else 0)
    size = len(prof)
    blank = prof <= GAP * float(prof.max())
    cuts = []
    for (lo, hi), e in zip(WINDOWS[n], expect):
        i0, i1 = max(1, int(lo * size)), min(size - 1, int(hi * size))
        best = None
        i = i0
        while i < i1:
            if blank[i]:
                j = i
                while j < i1 and blank[j]:
                    j += 1
                c = (i + j) / 2
                if best is None or abs(c - e * size) < abs(best - e * size):
                    best = c
                i = j
            else:
                i += 1
        if best is None or abs(best - e * size) > NEAR * size:
            return None
        cuts.append(int(round(best)))
    return cuts


def runs(a, vertical):
    """How many separate runs of inked columns (rows when vertical) the ink array a holds."""
    prof = a.sum(axis=1 if vertical else 0)
    if len(prof) == 0 or prof.max() <= 0:
        return 0
    inked = prof > GAP * float(prof.max())
    return int(inked[0]) + int(np.count_nonzero(inked[1:] & ~inked[:-1]))


_alone = {}


def runs_alone(part, vertical):
    """The runs of the part drawn on its own (None when the font does not draw it)."""
    key = (part, vertical)
    if key not in _alone:
        img = glyph(part, 2)
        _alone[key] = None if img is None else runs(np.asarray(img, dtype=np.float32), vertical)
    return _alone[key]


def read_shares(path):
    """(d, n, pos, part) -> share, from shares.txt (H2/V3 rows)."""
    out = {}
    if not os.path.exists(path):
        return out
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            row, pos, part, share = line.rstrip("\n").split("\t")[:4]
            out[(row[0], int(row[1]), int(pos), part)] = float(share)
    return out


def expected(shares, d, n, kids):
    vals = [shares.get((d, n, p, k), shares.get((d, n, p, "*"), 1 / n)) for p, k in enumerate(kids)]
    total = sum(vals)
    cuts, acc = [], 0.0
    for v in vals[:-1]:
        acc += v / total
        cuts.append(acc)
    return cuts


def element_of(part, atlas):
    """The element that draws part: its atlas component, else its GBK character."""
    if part in atlas:
        return atlas[part]
    b = part.encode("gbk")
    return ((b[0] << 8) | b[1]) - 65536


def donors(source, atlas, shares, exclude):
    """[(char, op, kids)] of every character that can donate, in code-point order."""
    out = []
    for name in sorted(source):
        code, parts = source[name]
        if len(name) != 1 or not decomp.is_cjk(name) or not decomp.in_gbk(name) or name in exclude:
            continue
        st = decomp.structure(code, parts)
        if not st or st[0] not in ("⿰", "⿲", "⿱", "⿳"):
            continue
        op, kids = st
        if any(not isinstance(k, str) or len(k) != 1 or not (k in atlas or decomp.in_gbk(k)) for k in kids):
            continue
        out.append((name, op, kids))
    return out


def harvest(source, atlas, shares, exclude):
    """{(element, position): [(share, donor, slot box)]} with every usable slot."""
    found = {}
    for name, op, kids in donors(source, atlas, shares, exclude):
        vertical = op in ("⿱", "⿳")
        n = len(kids)
        img = glyph(name, 2)
        if img is None:
            continue
        d = "V" if vertical else "H"
        cuts = cuts_of(img, vertical, n, expected(shares, d, n, kids))
        if cuts is None:
            continue
        length = CELL_H if vertical else CELL_W
        # A cut that falls inside a part (between the halves of 此) leaves that part's slot with
        # fewer separate runs of ink across the row than the part has on its own, and its
        # neighbour's with more: such a donor teaches nothing.
        a = np.asarray(img, dtype=np.float32)
        half = [0] + cuts + [len(a) if vertical else len(a[0])]
        if any(runs_alone(part, vertical) not in (None, runs(a[half[p]:half[p + 1], :] if vertical
                                                               else a[:, half[p]:half[p + 1]], vertical))
               for p, part in enumerate(kids)):
            continue
        edges = [0] + [2 * c for c in cuts] + [length]
        names = DOWN if vertical else ACROSS
        for p, part in enumerate(kids):
            a, b = edges[p], edges[p + 1]
            if b - a < 8:
                break
            pos = names[0] if p == 0 else names[2] if p == n - 1 else names[1]
            box = (0, a, CELL_W, b) if vertical else (a, 0, b, CELL_H)
            found.setdefault((element_of(part, atlas), pos), []).append(((b - a) / length, name, box, vertical))
    return found


def choose(cands):
    """Up to KEEP donors spread over the shares, nearest the quantiles; ties by code point."""
    cands = sorted(cands, key=lambda c: (c[0], c[1]))
    if len(cands) == 1:
        return cands
    chosen = []
    for q in QUANTILES:
        target = cands[min(len(cands) - 1, int(q * len(cands)))][0]
        for c in sorted(cands, key=lambda c: (abs(c[0] - target), c[1])):
            if c not in chosen and all(abs(c[0] - o[0]) > 0.03 for o in chosen):
                chosen.append(c)
                break
        if len(chosen) >= KEEP:
            break
    return chosen


def main():
    out = sys.argv[1]
    exclude = set()
    if "--exclude" in sys.argv:
        with open(sys.argv[sys.argv.index("--exclude") + 1], encoding="utf-8") as f:
            exclude = set(f.read())
    source = decomp.read_source()
    atlas = {ch: i for i, ch in enumerate(decomp.read_components())}
    # The learned shares set the expected cuts: learn_shares.py writes them to OUTDIR first.
    shares = read_shares(os.path.join(out, "shares.txt"))
    found = harvest(source, atlas, shares, exclude)
    forms = []
    pictures = {}
    uses = {}
    for key in sorted(found):
        uses[key] = len(found[key])
        for share, donor, box, vertical in choose(found[key]):
            # Each chosen donor drawn once at the full size, its cuts refined there.
            if donor not in pictures:
                pictures[donor] = glyph(donor)
            img = pictures[donor]
            a, b = (box[1], box[3]) if vertical else (box[0], box[2])
            length = CELL_H if vertical else CELL_W
            a = 0 if a == 0 else refine(img, vertical, a)
            b = length if b == length else refine(img, vertical, b)
            box = (0, a, CELL_W, b) if vertical else (a, 0, b, CELL_H)
            forms.append((key, share, donor, box))
    # Black on white, in LEVELS shades of grey (the sheets compress far better).
    step = 255 / (LEVELS - 1)
    lut = [255 - int(round(round(v / step) * step)) for v in range(256)]
    pictures = {d: p.point(lut) for d, p in pictures.items()}
    folder = os.path.join(out, "forms")
    os.makedirs(folder, exist_ok=True)
    sheets = [Image.new("L", (SHEET, SHEET), 255)]
    x = y = shelf = 0
    lines = []
    # The forms of the parts seen most often in their position come first, so that the editor,
    # which reads a sheet when it first draws from it, mostly reads the first few; within each
    # run of a sheet's worth, by height, so that shelves waste little. The index stays in key order.
    by_use = sorted(range(len(forms)), key=lambda i: (-uses[forms[i][0]], i))
    order = []
    per_sheet = 0.8 * SHEET * SHEET
    run, area = [], 0
    for i in by_use + [None]:
        if i is None or area >= per_sheet:
            order += sorted(run, key=lambda j: (-(forms[j][3][3] - forms[j][3][1]), j))
            run, area = [], 0
        if i is not None:
            box = forms[i][3]
            run.append(i)
            area += (box[2] - box[0]) * (box[3] - box[1])
    placed = {}
    for i in order:
        box = forms[i][3]
        w, h = box[2] - box[0], box[3] - box[1]
        if x + w > SHEET:
            x, y, shelf = 0, y + shelf + 1, 0
        if y + h > SHEET:
            sheets.append(Image.new("L", (SHEET, SHEET), 255))
            x = y = shelf = 0
        sheets[-1].paste(pictures[forms[i][2]].crop(box), (x, y))
        placed[i] = (len(sheets) - 1, x, y, w, h)
        x += w + 1
        shelf = max(shelf, h)
    for i, ((element, pos), share, donor, box) in enumerate(forms):
        s, px, py, w, h = placed[i]
        slot = (box[0] / CELL_W, box[1] / CELL_H, box[2] / CELL_W, box[3] / CELL_H)
        lines.append("%d\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%s\n" % (
            element, pos, donor, s, px, py, w, h, "\t".join("%d" % round(v * 10000) for v in slot)))
    for old in os.listdir(folder):
        if old.startswith("f") and old.endswith(".png"):
            os.remove(os.path.join(folder, old))
    for k, sheet in enumerate(sheets):
        sheet.save(os.path.join(folder, "f%d.png" % k))
    with open(os.path.join(folder, "forms.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Moheng part forms: parts as they stand at a position of real characters, drawn from\n")
        f.write("# Noto Sans CJK SC (SIL Open Font License 1.1). Made by tools/make_forms.py.\n")
        f.write("# element\tposition\tdonor\tsheet\tx\ty\tw\th\tslot x0\ty0\tx1\ty1 (1/10000 of the character)\n")
        f.writelines(lines)


if __name__ == "__main__":
    main()
