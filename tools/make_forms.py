#!/usr/bin/python3
"""Harvests positional part forms: how a part looks where it stands in a real character.

usage: make_forms.py OUTDIR [--exclude FILE]

A part on the left of a character is drawn narrower than on its own but with full-weight
strokes, in the shape it takes there. For every GBK character whose decomposition is a row of
two or three held parts across (⿰ ⿲) or down (⿱ ⿳), the character is drawn in Noto Sans CJK SC,
cropped to its ink and scaled to the master atlas's cell (220 x 224 for the whole character);
parts side by side are cut at the run of least ink nearest the expected split (learn_shares.py)
when that run is blank enough; stacked parts are told apart by their pieces of ink, each piece
going to the part whose expected band holds it (stack_split). Each part's slot (its side's share
of the character, full across) becomes a form of that part at that position: the donor's ink, its
own box within the character and its stroke weight. A stacked part's picture holds its own ink
only and may reach past its slot where the parts interlock.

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
from PIL import Image, ImageDraw, ImageFilter, ImageFont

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
# Stacked parts are told apart by their pieces of ink (stack_split): a pixel above STACK_INK is
# ink; a piece holding more than STACK_PIECE of the character's ink must lie at least
# STACK_MAJORITY within one part's expected band.
STACK_INK = 48
STACK_PIECE = 0.03
STACK_MAJORITY = 0.75
# A stacked part may hold PIECES_OFF pieces of ink more or fewer than alone (strokes that touch in
# one place and not in another); specks under SPECK of its ink are not counted.
PIECES_OFF = 1
SPECK = 0.005
# Stacked parts keep more donors: their heights vary more with the partner than widths do.
KEEP_STACKED = 3
QUANTILES_STACKED = (0.5, 0.2, 0.8)
# A part alone whose ink is less tall than this share of the em is flat (density).
FLAT = 0.8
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


def components(a, threshold=STACK_INK):
    """Labels of the 8-connected pieces of ink of a (pixels above threshold): an int array, -1
    where there is no ink, and the number of pieces. Each row's runs of ink are joined with the
    runs of the row above that touch them (union-find over runs)."""
    h, w = a.shape
    inked = np.zeros((h, w + 2), dtype=np.int8)
    inked[:, 1:-1] = a > threshold
    ry, rx = np.nonzero(np.diff(inked, axis=1))
    ys, starts, ends = ry[0::2].tolist(), rx[0::2].tolist(), rx[1::2].tolist()
    parent = list(range(len(ys)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    prev_lo = prev_hi = cur_lo = 0  # the runs of the row above: prev_lo .. prev_hi - 1
    for k in range(len(ys)):
        if k == 0 or ys[k] != ys[k - 1]:
            if k and ys[k] == ys[k - 1] + 1:
                prev_lo, prev_hi = cur_lo, k
            else:
                prev_lo = prev_hi = k
            cur_lo = k
        s, e = starts[k], ends[k]
        while prev_lo < prev_hi and ends[prev_lo] < s:  # ends before s - 1: touches none after
            prev_lo += 1
        t = prev_lo
        while t < prev_hi and starts[t] <= e:  # diagonal neighbours touch too
            ra, rb = root(t), root(k)
            if ra != rb:
                parent[max(ra, rb)] = min(ra, rb)
            t += 1
    labels = np.full((h, w), -1, dtype=np.int32)
    names = {}
    for k in range(len(ys)):
        labels[ys[k], starts[k]:ends[k]] = names.setdefault(root(k), len(names))
    return labels, len(names)


def stack_split(a, n, expect):
    """Stacked parts told apart by their pieces of ink: each piece goes to the part whose
    expected band (learned shares) holds most of it. Returns (cuts, owner) with the cuts between
    the parts (rows, the middle of the gap between one part's lowest ink and the next one's
    highest, which may overlap) and owner (per pixel the part 0..n-1 whose ink it is, -1 for none),
    or None: a large piece lies across a band's edge (the parts touch), a part gets no ink, the
    parts do not follow each other downwards, or a cut lies more than NEAR from where expected."""
    h = a.shape[0]
    labels, count = components(a)
    if count == 0:
        return None
    bounds = [0.0] + [e * h for e in expect] + [float(h)]
    # Each piece's ink per expected band.
    band_of_row = np.searchsorted(np.array(bounds[1:-1]), np.arange(h) + 0.5)
    band = np.broadcast_to(band_of_row[:, None], labels.shape)
    inked = labels >= 0
    per = np.bincount(labels[inked] * n + band[inked], minlength=count * n).reshape(count, n)
    sizes = per.sum(axis=1)
    part_of = per.argmax(axis=1).astype(np.int32)
    large = sizes > STACK_PIECE * float(sizes.sum())
    if np.any(large & (per.max(axis=1) < STACK_MAJORITY * sizes)):
        return None
    return owned(a, labels, part_of, n, expect, NEAR)


def owned(a, labels, part_of, n, expect, near):
    """(cuts, owner) of the pieces labels given to the parts part_of (see stack_split), or None:
    a part without ink, parts that do not follow each other downwards, a cut more than near
    (share of the column) from where expected."""
    h = a.shape[0]
    owner = np.where(labels >= 0, part_of[np.maximum(labels, 0)], -1)
    spans = []
    for p in range(n):
        ys = np.nonzero((owner == p).any(axis=1))[0]
        if len(ys) == 0:
            return None
        spans.append((int(ys[0]), int(ys[-1]) + 1))
    cuts = []
    for p in range(n - 1):
        if spans[p][0] >= spans[p + 1][0] or spans[p][1] >= spans[p + 1][1]:
            return None
        c = (spans[p][1] + spans[p + 1][0]) / 2
        if abs(c - expect[p] * h) > near * h:
            return None
        cuts.append(int(round(c)))
    # The faint rim of each stroke (below the threshold) goes to the part of the ink beside it.
    for _ in range(2):
        faint = (a > 0) & (owner < 0)
        if not faint.any():
            break
        grown = owner.copy()
        padded = np.pad(owner, 1, constant_values=-1)
        for dy, dx in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            moved = padded[1 + dy:1 + dy + owner.shape[0], 1 + dx:1 + dx + owner.shape[1]]
            take = faint & (grown < 0) & (moved >= 0)
            grown[take] = moved[take]
        owner = grown
    return cuts, owner


MATCH = 32              # the size parts are compared with their drawing alone at
MATCH_MIN = 0.4         # a stacked part must look this much like itself alone (IoU at MATCH)
NEAR_MATCHED = 0.25     # how far from the expected cut a cut found by likeness may lie


def likeness(mine, alone):
    """IoU of the ink mine (float array) and the part alone (bool MATCH x MATCH), each cropped
    to its ink and scaled to MATCH x MATCH."""
    ys, xs = np.nonzero(mine > STACK_INK)
    if len(ys) == 0:
        return 0.0
    crop = Image.fromarray(mine[ys.min():ys.max() + 1, xs.min():xs.max() + 1].astype(np.uint8), "L")
    m = np.asarray(crop.resize((MATCH, MATCH), Image.BOX)) >= 96
    union = np.count_nonzero(m | alone)
    return np.count_nonzero(m & alone) / union if union else 0.0


_shape = {}


def shape_alone(part):
    """The part drawn alone, cropped to its ink, as MATCH x MATCH booleans (None: not drawn)."""
    if part not in _shape:
        img = glyph(part)
        _shape[part] = None if img is None else np.asarray(img.resize((MATCH, MATCH), Image.BOX)) >= 96
    return _shape[part]


def matched_split(a, n, expect, kids, transposed=False):
    """Stacked parts told apart by likeness: the pieces of ink, ordered by the height of their
    middle, are parted into n runs down the column (every way of doing so), and the way whose
    parts look most like the parts drawn alone wins; (cuts, owner) as stack_split, or None when
    a part is not drawn alone, or even the best way leaves a part unlike itself (the parts touch
    where they stand together, as 父 and 金 in 釜). The learned shares, which know a part's
    usual height only roughly, then just bound where the cut may lie. transposed: a is a row of
    parts side by side turned on its side (columns as rows), the parts compared turned back."""
    shapes = [shape_alone(k) for k in kids]
    if any(s is None for s in shapes):
        return None
    labels, count = components(a)
    if count < n or count > (40 if n == 2 else 16):
        return None
    inked = labels >= 0
    rows = np.broadcast_to(np.arange(a.shape[0])[:, None], labels.shape)
    sizes = np.bincount(labels[inked], minlength=count).astype(np.float64)
    middle = np.bincount(labels[inked], weights=rows[inked], minlength=count) / np.maximum(sizes, 1)
    order = np.argsort(middle, kind="stable")
    best, best_score = None, -1.0
    import itertools
    for bounds in itertools.combinations(range(1, count), n - 1):
        part_of = np.zeros(count, dtype=np.int32)
        for p, b in enumerate(bounds):
            part_of[order[b:]] = p + 1
        res = owned(a, labels, part_of, n, expect, NEAR_MATCHED)
        if res is None:
            continue
        cuts, owner = res
        scores = [likeness(np.where(owner == p, a, 0).T if transposed else np.where(owner == p, a, 0), shapes[p])
                  for p in range(n)]
        if min(scores) < MATCH_MIN:
            continue
        score = sum(scores)
        if score > best_score:
            best, best_score = res, score
    return best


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


def harvest(source, atlas, shares, exclude, extents=None):
    """{(element, position): [(share, donor, slot box, vertical, ink rows)]} with every usable
    slot. Parts side by side are cut at the blank column nearest the expected split; stacked parts
    by their pieces of ink (stack_split), each part's ink rows kept beside its slot. extents, when
    given, gets {(element, position): [(x0, x1)]}: where each stacked part's ink lies across its
    donor (0..1 of the character's width)."""
    found = {}
    for name, op, kids in donors(source, atlas, shares, exclude):
        vertical = op in ("⿱", "⿳")
        interlocked = vertical
        n = len(kids)
        d = "V" if vertical else "H"
        expect = expected(shares, d, n, kids)
        if vertical:
            split = stacked(name, n, expect, kids)
            if split is None:
                continue
            cuts, spans = split[:2]
            edges = [0] + cuts + [CELL_H]
        else:
            img = glyph(name, 2)
            if img is None:
                continue
            cuts = cuts_of(img, vertical, n, expect)
            # A cut that falls inside a part (between the halves of 此) leaves that part's slot with
            # fewer separate runs of ink across the row than the part has on its own, and its
            # neighbour's with more: such a donor teaches nothing.
            a = np.asarray(img, dtype=np.float32)
            if cuts is not None:
                half = [0] + cuts + [len(a[0])]
                if any(runs_alone(part, vertical) not in (None, runs(a[:, half[p]:half[p + 1]], vertical))
                       for p, part in enumerate(kids)):
                    continue
                edges = [0] + [2 * c for c in cuts] + [CELL_W]
                interlocked = False
            else:
                # No blank column between the parts: told apart by their pieces of ink instead.
                split = across(name, n, expect, kids)
                if split is None:
                    continue
                edges = [0] + split[0] + [CELL_W]
                interlocked = True
        length = CELL_H if vertical else CELL_W
        names = DOWN if vertical else ACROSS
        for p, part in enumerate(kids):
            a, b = edges[p], edges[p + 1]
            if b - a < 8:
                break
            pos = names[0] if p == 0 else names[2] if p == n - 1 else names[1]
            if vertical and extents is not None:
                xs = np.nonzero((split[2] == p).any(axis=0))[0]
                extents.setdefault((element_of(part, atlas), pos), []).append(
                    (xs[0] / CELL_W, (xs[-1] + 1) / CELL_W))
            box = (0, a, CELL_W, b) if vertical else (a, 0, b, CELL_H)
            cut = (n, tuple(expect), p, tuple(kids)) if vertical or interlocked else None
            found.setdefault((element_of(part, atlas), pos), []).append(((b - a) / length, name, box, vertical, cut))
    return found


def pieces(a):
    """How many pieces of ink a holds, leaving out specks (less than SPECK of its ink)."""
    labels, count = components(a)
    if count == 0:
        return 0
    sizes = np.bincount(labels[labels >= 0], minlength=count)
    return int(np.count_nonzero(sizes >= SPECK * sizes.sum()))


_pieces = {}


def pieces_alone(part):
    """The pieces of the part drawn on its own at full size (None when the font does not draw it)."""
    if part not in _pieces:
        img = glyph(part)
        _pieces[part] = None if img is None else pieces(np.asarray(img, dtype=np.float32))
    return _pieces[part]


def stacked(name, n, expect, kids=None):
    """The stacked split of donor name at full size: (cuts, ink rows of each part, owner, picture),
    or None. With kids, the parts are told apart by likeness to themselves alone (matched_split)
    where they can be, else by the expected bands (stack_split); a split whose parts hold other
    numbers of separate runs of ink down the column than the parts alone is refused, and so is a
    split by bands that leaves a part with other numbers of pieces (a piece of one part given to
    another: likeness already weighs that)."""
    img = glyph(name)
    if img is None:
        return None
    arr = np.asarray(img, dtype=np.float32)
    res = matched_split(arr, n, expect, kids) if kids is not None else None
    by_bands = res is None
    if by_bands:
        res = stack_split(arr, n, expect)
    if res is None:
        return None
    cuts, owner = res
    a = np.asarray(img, dtype=np.uint8)
    if kids is not None:
        for p, part in enumerate(kids):
            mine = np.where(owner == p, a, 0).astype(np.float32)
            if runs_alone(part, True) not in (None, runs(mine, True)):
                return None
            # Pieces given to the wrong part (the dots of 灬 in 墨 to 土 below) leave one part
            # with fewer pieces of ink than it has alone and the other with more.
            alone = pieces_alone(part)
            if by_bands and alone is not None and abs(pieces(mine) - alone) > PIECES_OFF:
                return None
    spans = []
    for p in range(n):
        ys = np.nonzero((owner == p).any(axis=1))[0]
        spans.append((int(ys[0]), int(ys[-1]) + 1))
    return cuts, spans, owner, a


def across(name, n, expect, kids):
    """Parts side by side that no blank column parts (they interlock, or a stroke of one reaches
    under the other) told apart by likeness as stacked parts are (matched_split, the character
    turned on its side): (cuts, column spans of each part, owner, picture) at full size, or None.
    A split whose parts hold other numbers of separate runs of inked columns than alone is
    refused."""
    img = glyph(name)
    if img is None:
        return None
    arr = np.asarray(img, dtype=np.float32)
    res = matched_split(np.ascontiguousarray(arr.T), n, expect, kids, transposed=True)
    if res is None:
        return None
    cuts, owner = res
    owner = np.ascontiguousarray(owner.T)
    a = np.asarray(img, dtype=np.uint8)
    spans = []
    for p, part in enumerate(kids):
        mine = np.where(owner == p, a, 0).astype(np.float32)
        if runs_alone(part, False) not in (None, runs(mine, False)):
            return None
        xs = np.nonzero((owner == p).any(axis=0))[0]
        spans.append((int(xs[0]), int(xs[-1]) + 1))
    return cuts, spans, owner, a


def density(part):
    """How many strokes a part stacks down: the mean number of separate runs of ink down each
    inked column of the part drawn alone (at half size), or None when the font does not draw it.
    A stacked part takes a share of the column near its share of its row's runs (a part of many
    horizontal strokes is tall beside one of few), better than its usual share does. A flat part
    (its ink alone less tall than FLAT of the em: 艹, 宀, 灬, 一) stands less tall than its runs
    say: they are taken times the square root of its height's share of FLAT. A part too thin for
    glyph() (一) is counted as drawn, uncropped."""
    size = RENDER // 2
    if size not in _fonts:
        _fonts[size] = ImageFont.truetype(FONT[0], size, index=FONT[1])
    img = Image.new("L", (size * 2, size * 2), 0)
    ImageDraw.Draw(img).text((size // 2, size // 4), part, font=_fonts[size], fill=255)
    drawn = np.asarray(img) > 96
    if not drawn.any():
        return None
    ys = np.nonzero(drawn.any(axis=1))[0]
    height = (ys[-1] - ys[0] + 1) / size
    cropped = glyph(part, 2)
    a = (np.asarray(cropped) > 96 if cropped is not None else drawn).astype(np.int8)
    starts = (np.diff(np.pad(a, ((1, 0), (0, 0))), axis=0) == 1).sum(axis=0)
    starts = starts[starts > 0]
    if not len(starts):
        return None
    return float(starts.mean()) * min(1.0, height / FLAT) ** 0.5


def densities(source, atlas):
    """{element: density} of every held part of the decomposition table."""
    parts = set()
    for _, (_, kids) in source.items():
        parts.update(k for k in kids if len(k) == 1 and (k in atlas or decomp.in_gbk(k)))
    out = {}
    for part in sorted(parts):
        d = density(part)
        if d is not None:
            out[element_of(part, atlas)] = d
    return out


# A GBK character held as a part (not an atlas component) is drawn, where it has no form for its
# place, as the character's cell: the window of the work canvas (WINDOW of an em of EM pixels, as
# the editor prints a character at 96 pixels to the em and shows 5 .. 95 of it). Its own picture
# (position "c") is that window drawn in Noto Sans CJK SC, like the atlas and the forms, instead
# of in the document's font.
EM = 96
WINDOW = (5, 5, 95, 95)
BASELINE = 0.88         # the em square's top lies this far above the baseline


def character_parts(source, atlas):
    """The GBK characters that the decomposition table holds as parts and the atlas does not."""
    parts = set()
    for _, (_, kids) in source.items():
        parts.update(k for k in kids if len(k) == 1 and k not in atlas and decomp.is_cjk(k) and decomp.in_gbk(k))
    return sorted(parts)


def character_picture(ch):
    """The character's cell window drawn in Noto Sans CJK SC ('L', 255 = ink), or None (not drawn)."""
    if EM not in _fonts:
        _fonts[EM] = ImageFont.truetype(FONT[0], EM, index=FONT[1])
    img = Image.new("L", (EM, EM), 0)
    ImageDraw.Draw(img).text((0, BASELINE * EM), ch, font=_fonts[EM], fill=255, anchor="ls")
    win = img.crop(WINDOW)
    return win if win.getbbox() else None


ENCLOSURES = ("⿴", "⿵", "⿶", "⿷", "⿸", "⿹", "⿺")
FRAME_NEAR = 3        # pixels (at half size) around a frame's own ink that still count as the frame
FRAME_SHARE = 0.6     # a piece is the frame's when this share of it lies on the frame alone
HOLLOW_DONORS = 1     # a frame's hollow is the median of at least this many donors' (one will do:
                      # 风 in 飔, 兀 in 虺 stand around their part as in their one donor) ...
HOLLOW_AREA = 0.15    # ... and holds at least this share of the character (else the frame changes
                      # its shape too much where it encloses for its pieces to be told apart)


# Which way the enclosed part lies from its frame, per enclosure: the pieces of ink are ordered
# by this key of their middle (x, y: 0..1 of the character), the enclosed part's first.
INNER_FIRST = {
    "⿸": lambda x, y: -(x + y),   # frame top-left (广): the part bottom-right
    "⿹": lambda x, y: x - y,      # frame top-right (勹): bottom-left
    "⿺": lambda x, y: y - x,      # frame bottom-left (走): top-right
    "⿵": lambda x, y: -y,         # frame above (门): below
    "⿶": lambda x, y: y,          # frame below (凵): above
    "⿷": lambda x, y: -x,         # frame left (匚): right
    "⿴": lambda x, y: abs(x - 0.5) + abs(y - 0.5),  # frame around (囗): the middle
}
FRAME_LIKENESS = 0.3    # a frame changed where it encloses need look only this much like itself
INNER_BY_PIECES = 0.35  # an enclosed part told by its number of pieces must look this much like itself


def enclosed(a, labels, count, op, frame, inner):
    """The enclosed part's ink (a boolean array) told apart from its frame's by likeness: the
    pieces ordered from the enclosed part's side (INNER_FIRST), every first run of them taken as
    the enclosed part, the rest as the frame; the way whose parts look most like themselves alone
    wins (the enclosed part at least MATCH_MIN, the frame FRAME_LIKENESS), or None."""
    shapes = shape_alone(inner), shape_alone(frame)
    if shapes[0] is None or shapes[1] is None or count < 2 or count > 40:
        return None
    h, w = a.shape
    inked = labels >= 0
    ys, xs = np.nonzero(inked)
    lab = labels[inked]
    sizes = np.bincount(lab, minlength=count).astype(np.float64)
    mx = np.bincount(lab, weights=xs, minlength=count) / np.maximum(sizes, 1) / w
    my = np.bincount(lab, weights=ys, minlength=count) / np.maximum(sizes, 1) / h
    key = INNER_FIRST[op]
    order = sorted(range(count), key=lambda i: (key(mx[i], my[i]), i))
    best, best_score = None, -1.0
    for b in range(1, count):
        is_inner = np.zeros(count, dtype=bool)
        is_inner[order[:b]] = True
        mine = inked & is_inner[np.maximum(labels, 0)]
        s_in = likeness(np.where(mine, a, 0), shapes[0])
        s_fr = likeness(np.where(inked & ~mine, a, 0), shapes[1])
        if s_in < MATCH_MIN or s_fr < FRAME_LIKENESS:
            continue
        if s_in + s_fr > best_score:
            best, best_score = mine, s_in + s_fr
    if best is None and op == "⿹":
        # A top-right frame of thin strokes whose shape changes around its part (弋 in 式, 戈 in
        # 戒, ㇠ in 卂) looks little like itself alone; its part stands apart in the bottom left,
        # under the long stroke: the enclosed part is then the first as many pieces from its side
        # as it has alone, when they look enough like it.
        alone = pieces_alone(inner)
        if alone is not None and 0 < alone < count:
            is_inner = np.zeros(count, dtype=bool)
            is_inner[order[:alone]] = True
            mine = inked & is_inner[np.maximum(labels, 0)]
            if likeness(np.where(mine, a, 0), shapes[0]) >= INNER_BY_PIECES:
                best = mine
    return best


def hollows(source, atlas, exclude):
    """{frame element: [(x0, y0, x1, y1)]}: where the enclosed part's ink lies in each character
    that the frame encloses something in (0..1 of the character). The character's pieces of ink
    that lie on the frame drawn alone (scaled to the character, as a frame spans it) are the
    frame's, the others the enclosed part's; a donor whose frame pieces miss much of the frame
    alone, or that leaves nothing enclosed, is refused."""
    out = {}
    frames = {}
    for name in sorted(source):
        code, parts = source[name]
        if len(name) != 1 or not decomp.is_cjk(name) or not decomp.in_gbk(name) or name in exclude:
            continue
        st = decomp.structure(code, parts)
        if not st or st[0] not in ENCLOSURES:
            continue
        frame, inner = st[1]
        if any(not isinstance(k, str) or len(k) != 1 or not (k in atlas or decomp.in_gbk(k)) for k in (frame, inner)):
            continue
        if frame not in frames:
            alone = glyph(frame, 2)
            frames[frame] = None if alone is None else (
                np.asarray(alone, dtype=np.float32) > STACK_INK,
                np.asarray(alone.filter(ImageFilter.MaxFilter(2 * FRAME_NEAR + 1)), dtype=np.float32) > STACK_INK)
        img = glyph(name, 2)
        if img is None or frames[frame] is None:
            continue
        own, f = frames[frame]
        a = np.asarray(img, dtype=np.float32)
        labels, count = components(a)
        if count == 0:
            continue
        inked = labels >= 0
        on = np.bincount(labels[inked], weights=f[inked].astype(np.float64), minlength=count)
        size = np.bincount(labels[inked], minlength=count)
        is_frame = on >= FRAME_SHARE * size
        owner = np.where(inked, is_frame[np.maximum(labels, 0)], False)
        rest = inked & ~owner
        # The frame's pieces must cover most of the frame alone; else (the frame changes its
        # shape where it encloses, as 走 in 趕) the pieces are told apart by likeness.
        near = np.asarray(Image.fromarray((owner * 255).astype(np.uint8)).filter(
            ImageFilter.MaxFilter(2 * FRAME_NEAR + 1))) > 0
        if not rest.any() or own.sum() == 0 or (own & near).sum() < 0.8 * own.sum():
            rest = enclosed(a, labels, count, st[0], frame, inner)
            if rest is None:
                continue
        ys, xs = np.nonzero(rest)
        h, w = a.shape
        out.setdefault(element_of(frame, atlas), []).append(
            ((xs.min() / w, ys.min() / h, (xs.max() + 1) / w, (ys.max() + 1) / h), name, rest))
    return out


def learned_hollows(found):
    """{frame element: (hollow box, donors, the donor nearest it, its enclosed part's ink)} of the
    frames whose hollow is the median of at least HOLLOW_DONORS characters and holds at least
    HOLLOW_AREA of the character. The nearest donor (least summed distance of the box's edges
    from the median's, then code point) gives the frame's own form."""
    out = {}
    for element, found_boxes in sorted(found.items()):
        if len(found_boxes) < HOLLOW_DONORS:
            continue
        box = [float(np.median([b[0][i] for b in found_boxes])) for i in range(4)]
        if (box[2] - box[0]) * (box[3] - box[1]) < HOLLOW_AREA:
            continue
        near = min(found_boxes, key=lambda b: (sum(abs(b[0][i] - box[i]) for i in range(4)), b[1]))
        out[element] = (box, len(found_boxes), near[1], near[2])
    return out


def frame_picture(name, inner):
    """The frame's ink of donor name at full size: the character's ink but for its enclosed
    part's (inner: at half size), grown by FRAME_NEAR pixels so that the enclosed part's faint
    rims stay out."""
    img = glyph(name)
    a = np.asarray(img, dtype=np.uint8)
    big = np.kron(inner.astype(np.uint8), np.ones((2, 2), dtype=np.uint8))[:a.shape[0], :a.shape[1]] * 255
    near = np.asarray(Image.fromarray(big).filter(ImageFilter.MaxFilter(2 * FRAME_NEAR + 1))) > 0
    return Image.fromarray(np.where(near, 0, a).astype(np.uint8), "L")


def stacked_widths(extents):
    """[(element, position, [(x0, x1)])] of every stacked part: per position, then every position
    down pooled ("*"), in element order."""
    out = []
    pooled = {}
    for (element, pos), spans in sorted(extents.items()):
        out.append((element, pos, spans))
        pooled.setdefault(element, []).extend(spans)
    out += [(element, "*", spans) for element, spans in sorted(pooled.items())]
    return sorted(out, key=lambda e: (e[0], "*tvb".index(e[1])))


def choose(cands, keep=KEEP, quantiles=QUANTILES):
    """Up to keep donors spread over the shares, nearest the quantiles; ties by code point."""
    cands = sorted(cands, key=lambda c: (c[0], c[1]))
    if len(cands) == 1:
        return cands
    chosen = []
    for q in quantiles:
        target = cands[min(len(cands) - 1, int(q * len(cands)))][0]
        for c in sorted(cands, key=lambda c: (abs(c[0] - target), c[1])):
            if c not in chosen and all(abs(c[0] - o[0]) > 0.03 for o in chosen):
                chosen.append(c)
                break
        if len(chosen) >= keep:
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
    extents = {}
    found = harvest(source, atlas, shares, exclude, extents)
    forms = []
    pictures = {}
    uses = {}
    # Each frame with a learned hollow is drawn from the donor whose hollow is nearest it: the
    # frame's own ink there (position "e", its slot the whole character), at the weight the font
    # gives it around a part, not the weight of the frame drawn alone and stretched to the box.
    frames = learned_hollows(hollows(source, atlas, exclude))
    for element, (_, count, donor, inner) in frames.items():
        pic = (donor, "e")
        pictures[pic] = frame_picture(donor, inner)
        uses[(element, "e")] = count
        forms.append(((element, "e"), 1.0, pic, (0, 0, CELL_W, CELL_H), (0, 0, CELL_W, CELL_H)))
    side = WINDOW[2] - WINDOW[0]
    for ch in character_parts(source, atlas):
        pic = character_picture(ch)
        if pic is None:
            continue
        pictures[(ch, "c")] = pic
        uses[(element_of(ch, atlas), "c")] = 0
        forms.append(((element_of(ch, atlas), "c"), 1.0, (ch, "c"), (0, 0, side, side), (0, 0, side, side)))
    split_of = {}
    for key in sorted(found):
        uses[key] = len(found[key])
        stacked_key = key[1] in DOWN
        for share, donor, box, vertical, cut in choose(found[key], *((KEEP_STACKED, QUANTILES_STACKED)
                                                                    if stacked_key else (KEEP, QUANTILES))):
            if cut is not None:
                # A part told apart by its pieces of ink: its own ink, its slot as cut, and the
                # rows (columns) its ink reaches, which may pass the slot's edges where the parts
                # interlock.
                n, expect, p, kids = cut
                if (donor, expect) not in split_of:
                    split_of[(donor, expect)] = (stacked(donor, n, list(expect), list(kids)) if vertical
                                                 else across(donor, n, list(expect), list(kids)))
                cuts, spans, owner, a = split_of[(donor, expect)]
                pic = (donor, p)
                if pic not in pictures:
                    pictures[pic] = Image.fromarray(np.where(owner == p, a, 0).astype(np.uint8), "L")
                if vertical:
                    ink = (0, min(box[1], spans[p][0]), CELL_W, max(box[3], spans[p][1]))
                else:
                    ink = (min(box[0], spans[p][0]), 0, max(box[2], spans[p][1]), CELL_H)
                forms.append((key, share, pic, box, ink))
                continue
            # Each chosen donor drawn once at the full size, its cuts refined there.
            pic = (donor, -1)
            if pic not in pictures:
                pictures[pic] = glyph(donor)
            img = pictures[pic]
            a, b = box[0], box[2]
            a = 0 if a == 0 else refine(img, vertical, a)
            b = CELL_W if b == CELL_W else refine(img, vertical, b)
            box = (a, 0, b, CELL_H)
            forms.append((key, share, pic, box, box))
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
            order += sorted(run, key=lambda j: (-(forms[j][4][3] - forms[j][4][1]), j))
            run, area = [], 0
        if i is not None:
            box = forms[i][4]
            run.append(i)
            area += (box[2] - box[0]) * (box[3] - box[1])
    placed = {}
    for i in order:
        box = forms[i][4]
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
    for i, ((element, pos), share, pic, box, ink) in enumerate(forms):
        s, px, py, w, h = placed[i]
        # A character's own picture is its whole cell; every other form is cut from a character
        # of CELL_W x CELL_H.
        cw, ch = (WINDOW[2] - WINDOW[0], WINDOW[3] - WINDOW[1]) if pos == "c" else (CELL_W, CELL_H)
        slot = (box[0] / cw, box[1] / ch, box[2] / cw, box[3] / ch)
        window = (ink[0] / cw, ink[1] / ch, ink[2] / cw, ink[3] / ch)
        lines.append("%d\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%s\t%s\n" % (
            element, pos, pic[0], s, px, py, w, h, "\t".join("%d" % round(v * 10000) for v in slot),
            "\t".join("%d" % round(v * 10000) for v in window)))
    for old in os.listdir(folder):
        if old.startswith("f") and old.endswith(".png"):
            os.remove(os.path.join(folder, old))
    for k, sheet in enumerate(sheets):
        sheet.save(os.path.join(folder, "f%d.png" % k))
    with open(os.path.join(folder, "hollows.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Moheng frame hollows: where a frame's enclosed part stands in real characters (the median\n")
        f.write("# over the characters of Noto Sans CJK SC it encloses a part in). Made by tools/make_forms.py.\n")
        f.write("# element\tx0\ty0\tx1\ty1 (1/10000 of the character)\tdonors\n")
        for element, (box, count, _, _) in frames.items():
            f.write("%d\t%s\t%d\n" % (element, "\t".join("%d" % round(v * 10000) for v in box), count))
    with open(os.path.join(folder, "widths.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Moheng stacked widths: where a stacked part's ink lies across the character (the median over\n")
        f.write("# the characters of Noto Sans CJK SC it stands in at that position; * for every position down\n")
        f.write("# together), for a part drawn where it has no form. Made by tools/make_forms.py.\n")
        f.write("# element\tposition\tx0\tx1 (1/10000 of the character)\tdonors\n")
        for element, pos, spans in stacked_widths(extents):
            f.write("%d\t%s\t%d\t%d\t%d\n" % (element, pos, round(10000 * float(np.median([x[0] for x in spans]))),
                                             round(10000 * float(np.median([x[1] for x in spans]))), len(spans)))
    with open(os.path.join(folder, "density.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Moheng part densities: the mean number of runs of ink down each column of a part drawn alone\n")
        f.write("# in Noto Sans CJK SC (a flat part's fewer as it is less tall), which sets how tall it stands in\n")
        f.write("# a stack. Made by tools/make_forms.py.\n")
        f.write("# element\truns (1/100)\n")
        for element, d in sorted(densities(source, atlas).items()):
            f.write("%d\t%d\n" % (element, round(d * 100)))
    with open(os.path.join(folder, "forms.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Moheng part forms: parts as they stand at a position of real characters, drawn from\n")
        f.write("# Noto Sans CJK SC (SIL Open Font License 1.1). Made by tools/make_forms.py.\n")
        f.write("# element\tposition\tdonor\tsheet\tx\ty\tw\th\tslot x0\ty0\tx1\ty1\tpicture x0\ty0\tx1\ty1\n")
        f.write("# (slot and picture in 1/10000 of the character; a stacked part's picture holds its own ink\n")
        f.write("# only and may reach past its slot where the parts interlock)\n")
        f.writelines(lines)


if __name__ == "__main__":
    main()
