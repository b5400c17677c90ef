"""How close composed characters come to a font's drawing of the same characters.

usage: evaluate_compose.py MOHENG_TOOL OUTDIR [--limit N] [--only STRUCTURES] [--atlas-first]
                           [--folds K] [--fold I] [--no-plain] [--scores FILE]

Every GBK character whose decomposition resolves to parts the editor holds (atlas components,
GBK characters) is composed by `moheng-tool compose --list`, once with every part's own weight
(the baseline: a plain side-by-side/stacked conversion) and once with the learned shares. Both
and the character as Noto Sans CJK SC draws it are cropped to their ink and scaled to 64 x 64;
the score is the intersection over union of the ink and the symmetric chamfer distance (mean
distance in pixels from each ink pixel to the other drawing's nearest ink, chessboard metric,
capped at 16). Written to OUTDIR: evaluation.txt (medians overall and per structure, the worst
tenth) and contact-sheet.png (200 random characters: composed, then the font's glyph).

The learned composition is measured twice: without positional part forms (the data folder without
forms/), and with them, leave-one-out: the characters are split into K folds (--folds, 5), and
each fold is composed with forms harvested by make_forms.py from every GBK character but the
fold's own, so that no character is ever its own donor and no form cut from it is used for it.
--fold I scores fold I (0 .. K-1) alone, with the one harvest it needs: a fifth of the time, to
try a change on.
contact-sheet-before.png shows the same 200 characters without forms. --scores FILE writes each
character's description and scores of the last run (with forms), worst first, to look into.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import decomp  # noqa: E402

SIZE = 80        # font size for moheng-tool: a box of 96 pixels
BOX = 96
N = 64           # the scale both are compared at
CAP = 16         # chamfer distances are capped here
CHUNK = 2000
FONT = ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2)


def characters(atlas_first=False):
    source = decomp.read_source()
    atlas = set(decomp.read_components())
    exp = decomp.Expander(source, lambda ch: ch in atlas or decomp.in_gbk(ch))
    only_atlas = decomp.Expander(source, lambda ch: ch in atlas)
    out = []
    for name in source:
        if len(name) != 1 or not decomp.is_cjk(name) or not decomp.in_gbk(name) or name in atlas:
            continue
        ids = exp.entry(name)
        if ids and ids[0] in decomp.ARITY:
            ids = exp.full(ids)
            if atlas_first:
                ids = decomp.atlas_first(ids, only_atlas, atlas)
            out.append((name, ids))
    out.sort()
    return out


HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def data_without_forms(tmp, name):
    """A data folder like data/ (links to its files) but without forms/."""
    d = os.path.join(tmp, name)
    os.makedirs(d)
    for entry in os.listdir(DATA):
        if entry != "forms":
            os.symlink(os.path.abspath(os.path.join(DATA, entry)), os.path.join(d, entry))
    return d


def data_with_forms_without(tmp, name, exclude):
    """A data folder whose forms were harvested from every donor but those in exclude."""
    d = data_without_forms(tmp, name)
    ex = os.path.join(tmp, name + "-exclude.txt")
    with open(ex, "w", encoding="utf-8") as f:
        f.write("".join(exclude))
    subprocess.run(["/usr/bin/python3", os.path.join(HERE, "make_forms.py"), d, "--exclude", ex], check=True)
    return d


def compose_sheets(tool, items, plain, tmp, data=None):
    tiles = []
    for start in range(0, len(items), CHUNK):
        chunk = items[start:start + CHUNK]
        lst = os.path.join(tmp, "list.txt")
        with open(lst, "w", encoding="utf-8") as f:
            f.write("".join(ids + "\n" for _, ids in chunk))
        png = os.path.join(tmp, "sheet.png")
        cmd = [tool, "compose", "--list", lst, "--size", str(SIZE), "--columns", "50", "-o", png]
        if plain:
            cmd.append("--plain")
        if data:
            cmd += ["--data", data]
        subprocess.run(cmd, check=True, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        sheet = Image.open(png).convert("L")
        for i in range(len(chunk)):
            x, y = (i % 50) * BOX, (i // 50) * BOX
            tiles.append(sheet.crop((x, y, x + BOX, y + BOX)))
    return tiles


def normalise(ink):
    """ink: 'L' with 255 = ink. Cropped to its ink, scaled to N x N, thresholded; None if blank."""
    box = ink.getbbox()
    if not box:
        return None
    return ink.crop(box).resize((N, N), Image.BILINEAR).point(lambda v: 255 if v >= 128 else 0)


_font = None


def font_glyph(ch):
    global _font
    if _font is None:
        _font = ImageFont.truetype(FONT[0], BOX, index=FONT[1])
    img = Image.new("L", (BOX * 2, BOX * 2), 0)
    ImageDraw.Draw(img).text((BOX // 2, BOX // 4), ch, font=_font, fill=255)
    return img


def count(img):
    return img.histogram()[255]


def spread(img):
    """[img, img dilated once, twice, ... CAP - 1 times]"""
    out = [img]
    for _ in range(CAP - 1):
        out.append(out[-1].filter(ImageFilter.MaxFilter(3)))
    return out


def chamfer_one(a, b_spread):
    """Mean distance from a's ink to b's ink (capped)."""
    na = count(a)
    if na == 0:
        return CAP
    total = 0
    for layer in b_spread:
        # pixels of a not yet reached by b dilated k times are at least k + 1 away
        total += na - count(ImageChops.logical_and(a.convert("1"), layer.convert("1")).convert("L"))
    return total / na


def iou_of(comp, ref):
    a, b = comp.convert("1"), ref.convert("1")
    inter = count(ImageChops.logical_and(a, b).convert("L"))
    union = count(ImageChops.logical_or(a, b).convert("L"))
    return inter / union if union else 0.0


def score(comp, ref):
    """IoU, chamfer distance, and (a diagnostic, not the measure) the IoU of both drawings
    thickened by one pixel, which forgives a difference of stroke weight."""
    ch = (chamfer_one(comp, spread(ref)) + chamfer_one(ref, spread(comp))) / 2
    thick = iou_of(comp.filter(ImageFilter.MaxFilter(3)), ref.filter(ImageFilter.MaxFilter(3)))
    return iou_of(comp, ref), ch, thick, count(comp) / (N * N), count(ref) / (N * N)


def report(name, rows):
    lines = []
    ious = [r[2] for r in rows]
    chs = [r[3] for r in rows]
    lines.append("%s: %d characters, median IoU %.3f, median chamfer %.2f px"
                 % (name, len(rows), statistics.median(ious), statistics.median(chs)))
    ink_c, ink_f = statistics.median([r[5] for r in rows]), statistics.median([r[6] for r in rows])
    lines.append("  ink: composed %.1f %%, font %.1f %% of 64 x 64 (medians; composed/font %.2f); IoU of both"
                 " thickened by one pixel (diagnostic) %.3f" % (100 * ink_c, 100 * ink_f, ink_c / ink_f if ink_f else 0,
                                                                statistics.median([r[4] for r in rows])))
    by = {}
    for r in rows:
        by.setdefault(r[1][0], []).append(r)
    for op in sorted(by, key=lambda o: -len(by[o])):
        rs = by[op]
        lines.append("  %s %6d  IoU %.3f  chamfer %.2f" % (op, len(rs), statistics.median([r[2] for r in rs]),
                                                        statistics.median([r[3] for r in rs])))
    worst = sorted(rows, key=lambda r: r[2])[:max(1, len(rows) // 10)]
    lines.append("  worst tenth: median IoU %.3f, chamfer %.2f; the 30 worst: %s"
                 % (statistics.median([r[2] for r in worst]), statistics.median([r[3] for r in worst]),
                    " ".join("%s(%.2f)" % (r[0], r[2]) for r in worst[:30])))
    return lines


def main():
    tool, out = sys.argv[1], sys.argv[2]
    limit = int(sys.argv[sys.argv.index("--limit") + 1]) if "--limit" in sys.argv else None
    os.makedirs(out, exist_ok=True)
    items = characters("--atlas-first" in sys.argv)
    if "--only" in sys.argv:  # one structure or several, e.g. --only ⿱, --only ⿸⿹⿺
        items = [x for x in items if x[1][0] in sys.argv[sys.argv.index("--only") + 1]]
    if limit:
        items = random.Random(14).sample(items, min(limit, len(items)))
    folds = int(sys.argv[sys.argv.index("--folds") + 1]) if "--folds" in sys.argv else 5
    if "--fold" in sys.argv:  # that fold's characters alone, composed with its one harvest
        items = items[int(sys.argv[sys.argv.index("--fold") + 1])::folds]
        folds = 1
    refs = [normalise(font_glyph(ch)) for ch, _ in items]
    results = {}
    tiles_of = {}
    with tempfile.TemporaryDirectory() as tmp:
        bare = data_without_forms(tmp, "bare")
        runs = [] if "--no-plain" in sys.argv else [("baseline (plain weights)", True, "plain")]
        runs += [("learned shares, no forms (before)", False, "before"),
                 ("learned shares with forms, leave-one-out (after)", False, "after")]
        for label, plain, tag in runs:
            if tag != "after":
                tiles = compose_sheets(tool, items, plain, tmp, bare)
            else:
                # fold k: every folds-th character from k; composed with forms harvested without it
                tiles = [None] * len(items)
                for k in range(folds):
                    idx = list(range(k, len(items), folds))
                    fold = [items[i] for i in idx]
                    d = data_with_forms_without(tmp, "fold%d" % k, [ch for ch, _ in fold])
                    for i, t in zip(idx, compose_sheets(tool, fold, False, tmp, d)):
                        tiles[i] = t
                    shutil.rmtree(os.path.join(d, "forms"))
            tiles_of[tag] = tiles
            rows = []
            for (ch, ids), tile, ref in zip(items, tiles, refs):
                comp = normalise(ImageChops.invert(tile))
                if comp is None or ref is None:
                    rows.append((ch, ids, 0.0, float(CAP), 0.0, 0.0, 0.0))
                    continue
                rows.append((ch, ids) + score(comp, ref))
            results[label] = rows
    lines = []
    for label, rows in results.items():
        lines += report(label, rows)
    # Left-right and top-bottom characters alone, as the sample the first figure was taken on.
    for label, rows in results.items():
        lr = [r for r in rows if r[1][0] in "⿰⿱"]
        if lr:
            lines.append("%s, ⿰ and ⿱ only: median IoU %.3f over %d"
                         % (label, statistics.median([r[2] for r in lr]), len(lr)))
    if "--scores" in sys.argv:
        last = list(results.values())[-1]
        with open(sys.argv[sys.argv.index("--scores") + 1], "w", encoding="utf-8") as f:
            f.write("# character\tdescription\tIoU\tchamfer\tcomposed ink\tfont ink\n")
            for r in sorted(last, key=lambda r: (r[2], r[0])):
                f.write("%s\t%s\t%.3f\t%.2f\t%.3f\t%.3f\n" % (r[0], r[1], r[2], r[3], r[5], r[6]))
    text = "\n".join(lines) + "\n"
    with open(os.path.join(out, "evaluation.txt"), "w", encoding="utf-8") as f:
        f.write(text)
    sys.stdout.write(text)

    for tag, name in (("after", "contact-sheet.png"), ("before", "contact-sheet-before.png")):
        contact_sheet(items, tiles_of[tag], os.path.join(out, name))


def contact_sheet(items, learned_tiles, path):
    """200 random characters, composed then the font's glyph."""
    pick = random.Random(2026).sample(range(len(items)), min(200, len(items)))
    per_row = 10
    cell = BOX + 8
    sheet = Image.new("L", (per_row * cell * 2, ((len(pick) + per_row - 1) // per_row) * cell), 255)
    for k, i in enumerate(pick):
        x, y = (k % per_row) * cell * 2, (k // per_row) * cell
        sheet.paste(learned_tiles[i], (x + 4, y + 4))
        g = font_glyph(items[i][0])
        gb = g.getbbox()
        if gb:
            ink = g.crop(gb)
            k = min((BOX - 4) / ink.width, (BOX - 4) / ink.height)
            ink = ink.resize((max(1, round(ink.width * k)), max(1, round(ink.height * k))), Image.BILINEAR)
            glyph = Image.new("L", (BOX, BOX), 0)
            glyph.paste(ink, ((BOX - ink.width) // 2, (BOX - ink.height) // 2))
            sheet.paste(ImageChops.invert(glyph), (x + cell + 4, y + 4))
        ImageDraw.Draw(sheet).line([(x + 2 * cell - 1, y), (x + 2 * cell - 1, y + cell)], fill=160)
    sheet.save(path)


if __name__ == "__main__":
    main()
