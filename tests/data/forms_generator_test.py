"""Stacked parts told apart by their pieces of ink (tools/make_forms.py): pieces joined across
diagonals, each piece given to the part whose expected band holds it, the cut between the parts
where one part's ink ends and the next one's begins even where they interlock, the faint rim of
a stroke kept with its stroke, and the donors refused: parts that touch, a part without ink, a cut
far from where it was expected; and, in the font, stacked parts told apart by their likeness to
the parts drawn alone; the parts' densities, less for flat parts; where stacked parts' ink lies
across their characters; and the pictures of characters held as parts.
usage: forms_generator_test.py TOOLS_DIR"""
import os
import sys

import numpy as np

sys.path.insert(0, sys.argv[1])
import make_forms as mf  # noqa: E402

failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (what, got, want))


def picture(rows, size=(100, 100)):
    """A picture with ink (255) in each (top, left, bottom, right) box, bottom and right excluded."""
    a = np.zeros(size, dtype=np.float32)
    for t, l, b, r in rows:
        a[t:b, l:r] = 255
    return a


# Pieces: 8-connected, so two squares meeting at a corner are one; a gap of one pixel parts them.
labels, count = mf.components(picture([(0, 0, 10, 10), (10, 10, 20, 20), (30, 0, 40, 10), (30, 11, 40, 20)]))
check("pieces (corner-joined squares are one)", count, 3)
check("the corner-joined squares share a label", labels[5, 5] == labels[15, 15], True)
check("a one-pixel gap parts two squares", labels[35, 5] != labels[35, 15], True)
check("no ink, no label", int(labels[25, 25]), -1)
check("a square meeting the one above at that one's bottom-left corner",
      mf.components(picture([(0, 10, 10, 20), (10, 0, 20, 10)]))[1], 1)
# A U shape: its two arms meet only at the bottom, seen after both have begun.
check("a U is one piece", mf.components(picture([(0, 0, 50, 10), (0, 40, 50, 50), (40, 0, 50, 50)]))[1], 1)

# Two blocks with a blank gap between: the cut in the middle of the gap.
cuts, owner = mf.stack_split(picture([(0, 0, 40, 100), (60, 0, 100, 100)]), 2, [0.5])
check("the cut between separate blocks", cuts, [50])
check("the top block's owner", int(owner[10, 50]), 0)
check("the bottom block's owner", int(owner[80, 50]), 1)
check("blank stays nobody's", int(owner[50, 50]), -1)

# Interlocking parts: the top part's leg reaches down beside the bottom part, below the bottom
# part's first row. No blank row parts them, yet each keeps its own ink.
a = picture([(0, 0, 30, 100), (30, 0, 52, 20), (40, 40, 100, 100)])
res = mf.stack_split(a, 2, [0.45])
check("interlocking parts are split", res is not None, True)
if res:
    cuts, owner = res
    check("the cut midway between the top's last row and the bottom's first", cuts, [46])
    check("the leg, in the bottom's rows, stays the top's", int(owner[50, 10]), 0)
    check("the bottom block beside it", int(owner[50, 60]), 1)

# Three parts stacked.
res = mf.stack_split(picture([(0, 0, 20, 100), (30, 0, 60, 100), (70, 0, 100, 100)]), 3, [0.25, 0.65])
check("three stacked parts", res and res[0], [25, 65])

# Refused: a large piece lying evenly across the expected cut (the parts touch), a part that gets
# no ink, a cut far from where it was expected.
check("a bar across both bands", mf.stack_split(picture([(0, 45, 100, 55), (0, 0, 10, 10)]), 2, [0.5]), None)
check("a part without ink", mf.stack_split(picture([(0, 0, 40, 100), (60, 0, 100, 100)]), 3, [0.3, 0.6]), None)
check("a cut far from the expected one",
      mf.stack_split(picture([(0, 0, 75, 100), (85, 0, 100, 100)]), 2, [0.4]), None)
# A small piece lying across the cut is not enough to refuse: it goes where most of it lies.
res = mf.stack_split(picture([(0, 0, 40, 100), (60, 0, 100, 100), (35, 0, 48, 2)]), 2, [0.5])
check("a small piece across the cut goes to the band holding most of it", res and int(res[1][45, 1]), 0)

# The faint rim of a stroke (below the ink threshold) goes with the stroke beside it.
a = picture([(0, 0, 40, 100), (60, 0, 100, 100)])
a[40, 10] = a[59, 10] = 20
_, owner = mf.stack_split(a, 2, [0.5])
check("the rim under the top block", int(owner[40, 10]), 0)
check("the rim over the bottom block", int(owner[59, 10]), 1)

# Frames' hollows, from characters drawn in Noto Sans CJK SC (when it is installed): in 閬 the
# part 門 encloses stands low in the middle; in 店 the part 广 holds stands right and low; a
# character whose frame is not what the decomposition says (囗 said to hold 木 in 林) teaches
# nothing.
if os.path.exists(mf.FONT[0]):
    source = {"閬": ("st", ["門", "良"]), "店": ("stl", ["广", "占"]), "林": ("s", ["囗", "木"])}
    got = mf.hollows(source, {}, set())
    element = {ch: mf.element_of(ch, {}) for ch in "門广囗"}
    for frame, (x0, y0, x1, y1) in (("門", (0.08, 0.25, 0.92, 1.0)), ("广", (0.1, 0.1, 1.0, 1.0))):
        boxes = got.get(element[frame], [])
        check("one hollow of " + frame, len(boxes), 1)
        if boxes:
            b, donor, inner = boxes[0]
            check("the hollow of %s within (%.2f %.2f %.2f %.2f): %r" % ((frame, x0, y0, x1, y1, b)),
                  x0 <= b[0] < b[2] <= x1 and y0 <= b[1] < b[3] <= y1, True)
            check("the hollow of %s holds a good part of the character" % frame,
                  (b[2] - b[0]) * (b[3] - b[1]) > 0.3, True)
            # The frame's own form: the donor's ink but the enclosed part's, at full size: most of
            # the ink outside the hollow stays, and next to none inside it.
            pic = np.asarray(mf.frame_picture(donor, inner), dtype=np.float32)
            whole = np.asarray(mf.glyph(donor), dtype=np.float32)
            h, w = whole.shape
            hollow = np.zeros(whole.shape, dtype=bool)
            hollow[int(b[1] * h):int(b[3] * h), int(b[0] * w):int(b[2] * w)] = True
            check("the frame %s keeps its ink" % frame, pic[~hollow].sum() > 0.9 * whole[~hollow].sum(), True)
            check("the frame %s leaves its part out" % frame, pic[hollow].sum() < 0.1 * whole[hollow].sum(), True)
    check("a frame that is not there", element["囗"] in got, False)
    # Stacked donors drawn in the font: 杏 and 思 split. Told apart by bands alone, 墨 gives the
    # dots of its 灬 (nearer 土 than 黑's middle) to 土 and is refused, as 黑 is left with fewer
    # pieces than alone; by likeness to the parts alone the dots stay 黑's. In 鋈 the learned
    # shares expect the cut far lower than 沃 ends (bands refuse it); likeness finds it where 沃
    # ends and 金 begins. In 釜 父 touches the roof of 金: no way of parting the pieces leaves
    # both parts like themselves, and the donor is refused.
    check("杏 splits", mf.stacked("杏", 2, [0.55], ["木", "口"]) is not None, True)
    check("思 splits", mf.stacked("思", 2, [0.5], ["田", "心"]) is not None, True)
    check("墨 by bands", mf.stacked("墨", 2, [0.59]) is not None, True)
    a = np.asarray(mf.glyph("墨"), dtype=np.float32)
    check("墨 by bands, checked by pieces, refused", mf.stack_split(a, 2, [0.59]) is not None and
          mf.pieces(np.where(mf.stack_split(a, 2, [0.59])[1] == 1, a, 0)) > 1 + mf.PIECES_OFF, True)
    res = mf.stacked("墨", 2, [0.59], ["黑", "土"])
    check("墨 by likeness splits", res is not None, True)
    if res:
        cuts, spans, owner, pic = res
        check("墨: 土 holds one piece", mf.pieces(np.where(owner == 1, pic, 0).astype(np.float32)), 1)
        check("墨: the cut below 黑's dots (%r)" % cuts, 0.68 < cuts[0] / mf.CELL_H < 0.8, True)
    check("鋈 by bands refused", mf.stack_split(np.asarray(mf.glyph("鋈"), dtype=np.float32), 2, [0.63]), None)
    res = mf.stacked("鋈", 2, [0.63], ["沃", "金"])
    check("鋈 by likeness splits", res is not None, True)
    if res:
        check("鋈: the cut where 沃 ends (%r)" % res[0], 0.4 < res[0][0] / mf.CELL_H < 0.56, True)
        check("鋈: 沃 keeps its three dots and 夭", mf.pieces(np.where(res[2] == 0, res[3], 0).astype(np.float32)),
              mf.pieces_alone("沃"))
    check("釜 refused", mf.stacked("釜", 2, [0.63], ["父", "金"]), None)
    # 走 changes its shape where it holds a part (its sweep runs on under it): its pieces do not
    # cover 走 drawn alone, and the pieces are told apart by likeness instead. In 趄 且 stands
    # right of 走's stem and above its sweep; in 趙 肖 touches the sweep, and nothing is learned.
    got = mf.hollows({"趄": ("sbl", ["走", "且"]), "趙": ("sbl", ["走", "肖"])}, {}, set())
    boxes = got.get(mf.element_of("走", {}), [])
    check("one hollow of 走", len(boxes), 1)
    if boxes:
        b = boxes[0][0]
        check("the hollow of 走 right and above its sweep: %r" % (b,),
              0.35 < b[0] < 0.6 and b[1] < 0.15 and b[2] > 0.9 and 0.7 < b[3] < 0.9, True)
    # Frames of thin strokes that change their shape around their part look little like
    # themselves alone (弋 in 式, 戈 in 戒, ㇠ in 卂): the enclosed part is the pieces from its side,
    # as many as it has alone, and stands in the bottom left, under the long stroke.
    got = mf.hollows({"式": ("str", ["弋", "工"]), "戒": ("str", ["戈", "艹"]), "卂": ("str", ["㇠", "十"])},
                     {"㇠": 9}, set())
    for frame in "弋戈㇠":
        boxes = got.get(mf.element_of(frame, {"㇠": 9}), [])
        check("one hollow of " + frame, len(boxes), 1)
        if boxes:
            b = boxes[0][0]
            check("the hollow of %s in the bottom left: %r" % (frame, b),
                  b[0] < 0.1 and 0.1 < b[1] < 0.5 and 0.4 < b[2] < 0.75 and b[3] > 0.9, True)
    check("an excluded character donates no hollow",
          mf.element_of("門", {}) in mf.hollows(source, {}, {"閬"}), False)

    # Where stacked parts' ink lies across their characters: 口 under 木's spreading legs in 杏
    # stands far narrower than 木 over it.
    extents = {}
    mf.harvest({"杏": ("d", ["木", "口"])}, {}, {}, set(), extents)
    wood, mouth = mf.element_of("木", {}), mf.element_of("口", {})
    spans = {key: [round(x1 - x0, 2) for x0, x1 in v] for key, v in extents.items()}
    check("a width for each stacked part", sorted(spans), sorted([(wood, "t"), (mouth, "b")]))
    if len(spans) == 2:
        check("口 under 木 narrower than 木 (%r)" % spans, spans[(mouth, "b")][0] < 0.8 * spans[(wood, "t")][0], True)
    pooled = {(e, p): [round(v, 2) for v in s[0]] for e, p, s in mf.stacked_widths({(7, "b"): [(0.2, 0.8)], (7, "t"): [(0.1, 0.9)]})}
    check("stacked widths, each position and all down together",
          sorted(pooled.items()), [((7, "*"), [0.2, 0.8]), ((7, "b"), [0.2, 0.8]), ((7, "t"), [0.1, 0.9])])
    # A character held as a part gets its own picture, the window of its cell as the editor prints
    # it (an em of 96 pixels, 5 .. 95 shown): 口 stands inside it, clear of its edges; the atlas's
    # components get none.
    check("characters held as parts", mf.character_parts({"杏": ("d", ["木", "口"]), "呆": ("d", ["口", "木"])}, {"木": 0}), ["口"])
    pic = mf.character_picture("口")
    box = pic.getbbox() if pic is not None else None
    check("口's picture: the window, 口 inside it (%r)" % (box,), pic is not None and pic.size == (90, 90) and
          box[0] > 0 and box[1] > 0 and box[2] < 90 and box[3] < 90 and box[2] - box[0] > 60, True)

# A frame's hollow from the boxes its donors' enclosed parts take: the median, one donor enough,
# and the donor nearest the median gives the frame's own form; a hollow too small to hold a part
# (the frame stands beside it) is none.
ink = np.zeros((4, 4), dtype=bool)
cases = [
    ("one donor", {7: [((0.2, 0.5, 0.9, 1.0), "甲", ink)]}, {7: ((0.2, 0.5, 0.9, 1.0), 1, "甲")}),
    ("three donors: the median; the nearest donor",
     {7: [((0.1, 0.4, 0.9, 1.0), "乙", ink), ((0.4, 0.5, 1.0, 1.0), "丙", ink), ((0.2, 0.6, 0.8, 0.9), "丁", ink)]},
     {7: ((0.2, 0.5, 0.9, 1.0), 3, "乙")}),
    ("too small a hollow", {7: [((0.85, 0.1, 1.0, 0.9), "戊", ink)]}, {}),
]
for what, found, want in cases:
    got = {e: (tuple(round(v, 6) for v in box), n, donor) for e, (box, n, donor, _) in mf.learned_hollows(found).items()}
    check("learned hollows, " + what, got, want)

# Densities: the runs of ink down a part's columns, fewer for a flat part. A part of full height
# keeps its runs (日 three across most columns, 口 two); a flat part stands less tall than its
# runs say (艹 and 宀 one run each, yet shorter in a stack than 人 of one run); 一, too thin for
# glyph(), still has one (far below 丨's, a single run of full height).
for part, low, high in [("日", 2.3, 2.8), ("口", 1.6, 2.0), ("人", 0.95, 1.1), ("丨", 0.95, 1.05),
                        ("艹", 0.5, 0.8), ("宀", 0.6, 0.9), ("灬", 0.5, 0.75), ("一", 0.2, 0.4)]:
    d = mf.density(part)
    check("density of %s in %.2f .. %.2f" % (part, low, high), d is not None and low <= d <= high, True)

for f in failures:
    print("FAIL", f)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
