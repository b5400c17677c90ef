"""Checks of a font `moheng-tool font` built (tests/tool/font.sh runs them).

  font_check.py tables FONT FAMILY CODE...    the font loads in fontTools and holds what a CJK
                                              font for every program needs
  font_check.py ink LINE.png SIZE REF... -- MIN MAX
                                              each character of a line pango-view drew at SIZE
                                              pixels a character against Moheng's own picture
                                              of it (REF, the character box): the ink's IoU at
                                              64 x 64 lies in [MIN, MAX] for every character

Exits 1 with what is wrong.
"""

import io
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont
from PIL import Image

ASCENT = 0.88  # of the em, above the baseline: where the em box's top lies in a line


def fail(msg):
    sys.stderr.write(msg + "\n")
    sys.exit(1)


def check_tables(path, family, codes):
    f = TTFont(path)
    problems = []
    for tag in ("CFF ", "cmap", "head", "hhea", "hmtx", "vhea", "vmtx", "OS/2", "name", "post", "maxp"):
        if tag not in f:
            problems.append(f"no {tag} table")
    if problems:
        fail("; ".join(problems))
    cmap4 = f["cmap"].getcmap(3, 1)
    cmap12 = f["cmap"].getcmap(3, 10)
    if cmap4 is None or cmap4.format != 4:
        problems.append("no format 4 subtable (3, 1)")
    if cmap12 is None or cmap12.format != 12:
        problems.append("no format 12 subtable (3, 10)")
    else:
        for c in codes:
            if c not in cmap12.cmap:
                problems.append(f"U+{c:04X} not in the format 12 cmap")
            if c <= 0xFFFF and (cmap4 is None or c not in cmap4.cmap):
                problems.append(f"U+{c:04X} not in the format 4 cmap")
    if f["head"].unitsPerEm != 1000:
        problems.append(f"unitsPerEm {f['head'].unitsPerEm}")
    hmtx, vmtx = f["hmtx"].metrics, f["vmtx"].metrics
    glyphs = f.getGlyphSet()
    for c in codes:
        name = cmap12.cmap.get(c) if cmap12 else None
        if name is None:
            continue
        if hmtx[name][0] != 1000 or vmtx[name][0] != 1000:
            problems.append(f"U+{c:04X}: advances {hmtx[name][0]}, {vmtx[name][0]} (want 1000, 1000)")
        bounds = BoundsPen(glyphs)
        glyphs[name].draw(bounds)
        if bounds.bounds is None:
            problems.append(f"U+{c:04X}: empty glyph")
        elif not (-5 <= bounds.bounds[0] and bounds.bounds[2] <= 1005 and -125 <= bounds.bounds[1] and bounds.bounds[3] <= 885):
            # the box is the em; a traced curve may overshoot its edge by a unit or two
            problems.append(f"U+{c:04X}: ink {bounds.bounds} beyond the em box")
    os2 = f["OS/2"]
    if (os2.sTypoAscender, os2.sTypoDescender) != (880, -120):
        problems.append(f"typo metrics {os2.sTypoAscender}, {os2.sTypoDescender}")
    if (f["hhea"].ascent, f["hhea"].descent) != (880, -120):
        problems.append(f"hhea {f['hhea'].ascent}, {f['hhea'].descent}")
    if not os2.ulCodePageRange1 & (1 << 18):
        problems.append("code page 936 not set")
    if not os2.ulUnicodeRange2 & (1 << (59 - 32)):
        problems.append("CJK Unified Ideographs range not set")
    if any(c > 0xFFFF for c in codes) and not os2.ulUnicodeRange2 & (1 << (57 - 32)):
        problems.append("non-plane-0 range not set")
    # The boxes the builder wrote are those fontTools finds from the outlines.
    again = TTFont(path)
    again.recalcBBoxes = True
    buf = io.BytesIO()
    again.save(buf)
    again = TTFont(io.BytesIO(buf.getvalue()))
    for tag, fields in (("head", ("xMin", "yMin", "xMax", "yMax")),
                        ("hhea", ("minLeftSideBearing", "minRightSideBearing", "xMaxExtent")),
                        ("vhea", ("minTopSideBearing", "minBottomSideBearing", "yMaxExtent"))):
        for field in fields:
            if getattr(f[tag], field) != getattr(again[tag], field):
                problems.append(f"{tag}.{field} {getattr(f[tag], field)}, from the outlines {getattr(again[tag], field)}")
    if list(f["CFF "].cff.topDictIndex[0].FontBBox) != list(again["CFF "].cff.topDictIndex[0].FontBBox):
        problems.append("CFF FontBBox differs from the outlines'")
    name = f["name"]
    if name.getName(1, 3, 1, 0x409) is None or name.getName(1, 3, 1, 0x409).toUnicode() != family:
        problems.append(f"English family name is not {family!r}")
    if name.getName(1, 3, 1, 0x804) is None:
        problems.append("no Chinese (PRC) family name")
    lic = name.getName(13, 3, 1, 0x409)
    if lic is None or "Open Font License" not in lic.toUnicode():
        problems.append("no OFL licence in the name table")
    if problems:
        fail("\n".join(problems))


def ink64(img):
    """The ink of a greyscale picture at 64 x 64: the set of dark pixels after area averaging."""
    small = img.convert("L").resize((64, 64), Image.BOX)
    return {i for i, v in enumerate(small.getdata()) if v < 128}


def check_ink(line_png, size, refs, lo, hi):
    line = Image.open(line_png).convert("L")
    top = 0  # pango-view's first line begins at the picture's top; its ascent is the em box's top
    failures = []
    for k, ref in enumerate(refs):
        cell = line.crop((k * size, top, (k + 1) * size, top + size))
        a, b = ink64(cell), ink64(Image.open(ref))
        if not b:
            fail(f"{ref}: Moheng drew no ink")
        iou = len(a & b) / len(a | b)
        print(f"character {k + 1}: IoU {iou:.3f}")
        if not lo <= iou <= hi:
            failures.append(f"character {k + 1} ({ref}): IoU {iou:.3f} not in [{lo}, {hi}]")
    if failures:
        fail("\n".join(failures))


def main(argv):
    if len(argv) >= 4 and argv[1] == "tables":
        check_tables(argv[2], argv[3], [int(c, 16) for c in argv[4:]])
    elif len(argv) >= 7 and argv[1] == "ink" and "--" in argv:
        cut = argv.index("--")
        check_ink(argv[2], int(argv[3]), argv[4:cut], float(argv[cut + 1]), float(argv[cut + 2]))
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
