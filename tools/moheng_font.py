#!/usr/bin/python3
"""Builds an OpenType (CFF) font of composed characters: what `moheng-tool font` runs.

usage: /usr/bin/python3 tools/moheng_font.py --family NAME --output OUT.otf [--jobs N]
                                             [--version V] [--max-glyphs N] GLYPHS.tsv

GLYPHS.tsv holds one glyph a line: the code point in hex, a tab, the path of a PBM (or PGM) of
the character box as Moheng composes it (square, ink dark on white; the box is the em, its
bottom edge 120 units below the baseline, as in the page's CJK fonts). Each picture is traced
by potrace (run as a program, a batch of pictures per run, --jobs runs at a time) and then
removed, and the outlines are assembled with fontTools' FontBuilder.

A font holds at most 65,535 glyphs (.notdef included): a longer list is written into numbered
files OUT-1.otf, OUT-2.otf, ..., each a family of its own name ("NAME 1", ...), so that
fontconfig keeps them apart.

Prints "traced N of M" while tracing and "wrote PATH GLYPHS" for every font written; exits 1
with a message on standard error when potrace or fontTools is missing or a step fails.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor, as_completed

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.misc.psCharStrings import T2CharString
    from fontTools.svgLib.path import parse_path
except ImportError:
    sys.stderr.write("moheng-font: fontTools is not installed (Debian package python3-fonttools)\n")
    sys.exit(1)

EM = 1000
ASCENT = 880        # the em box above the baseline, as Noto CJK and AR PL UMing (900 of 1024)
DESCENT = -120
MAX_GLYPHS = 65535  # a font's glyph count is 16 bits
BATCH = 64          # pictures per potrace run
LICENSE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
           "This license is available with a FAQ at: https://openfontlicense.org")
LICENSE_URL = "https://openfontlicense.org"
COPYRIGHT = ("Copyright 2026 The Moheng developers. Glyphs composed from pictures of components of "
             "Noto Sans CJK SC (Copyright 2014-2021 Adobe) and LXGW WenKai (Copyright 2021-2023 LXGW).")
DEFAULT_FAMILY = "Moheng Composed"
DEFAULT_FAMILY_ZH = "墨衡组字"


def read_glyphs(path):
    glyphs = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line:
                continue
            cp, _, pgm = line.partition("\t")
            try:
                code = int(cp, 16)
            except ValueError:
                raise SystemExit(f"moheng-font: {path}:{n}: not a code point: {cp!r}")
            if not 0 < code <= 0x10FFFF or not pgm:
                raise SystemExit(f"moheng-font: {path}:{n}: expected CODE<TAB>PICTURE")
            glyphs.append((code, pgm))
    return glyphs


def trace_batch(pgms):
    """Runs potrace once over a batch of pictures; each X.pbm (or .pgm) gives X.svg beside it.
    The pictures are removed once traced: a whole block's would fill gigabytes."""
    cmd = ["potrace", "--backend", "svg", "--turdsize", "2", "--"] + pgms
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise RuntimeError("potrace failed: " + r.stderr.decode("utf-8", "replace").strip())
    for p in pgms:
        os.remove(p)
    return len(pgms)


def trace_all(pgms, jobs):
    batches = [pgms[i:i + BATCH] for i in range(0, len(pgms), BATCH)]
    done = 0
    print(f"traced 0 of {len(pgms)}", flush=True)
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for fut in as_completed([pool.submit(trace_batch, b) for b in batches]):
            done += fut.result()
            print(f"traced {done} of {len(pgms)}", flush=True)


_TRANSFORM = re.compile(r'transform="translate\(([-\d.e]+)[ ,]([-\d.e]+)\)\s*scale\(([-\d.e]+)[ ,]([-\d.e]+)\)"')
_SIZE = re.compile(r'<svg[^>]*\swidth="([\d.]+)pt"[^>]*\sheight="([\d.]+)pt"', re.S)
_PATH = re.compile(r'<path\s[^>]*?\bd="([^"]*)"', re.S)


def outline_of(svg_path):
    """The traced outline in font units, recorded: potrace's SVG is a group translated and scaled
    from its own units to the picture's pixels (y down); the picture's square is the em."""
    with open(svg_path, encoding="utf-8") as f:
        text = f.read()
    size = _SIZE.search(text)
    if not size:
        raise RuntimeError(f"{svg_path}: no picture size")
    side = float(size.group(1))
    rec = RecordingPen()
    m = _TRANSFORM.search(text)
    if not m:  # an empty picture: potrace writes no group
        return rec
    tx, ty, sx, sy = (float(v) for v in m.groups())
    u = EM / side
    # pixel X = tx + sx*x, Y = ty + sy*y (y down); font x = X*u, y = ASCENT - Y*u
    pen = TransformPen(rec, (sx * u, 0, 0, -sy * u, tx * u, ASCENT - ty * u))
    for d in _PATH.findall(text):
        parse_path(d, pen)
    return rec


def charstring_of(svg_path):
    """The glyph of one traced picture: its Type 2 charstring program and its ink's bounds (or
    None when it has no ink). Plain values, so that worker processes can make them."""
    rec = outline_of(svg_path)
    pen = T2CharStringPen(EM, None)
    rec.replay(pen)
    bounds = BoundsPen(None)
    rec.replay(bounds)
    return pen.getCharString().program, bounds.bounds


def charstrings_of(svg_paths, jobs):
    if jobs <= 1 or len(svg_paths) < 256:
        return [charstring_of(p) for p in svg_paths]
    with ProcessPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(charstring_of, svg_paths, chunksize=128))


def glyph_name(code):
    return f"uni{code:04X}" if code <= 0xFFFF else f"u{code:05X}"


def notdef():
    pen = T2CharStringPen(EM, None)
    # an open box: the outer square and the inner one drawn the other way round
    pen.moveTo((100, -50)); pen.lineTo((100, 800)); pen.lineTo((900, 800)); pen.lineTo((900, -50)); pen.closePath()
    pen.moveTo((150, 0)); pen.lineTo((850, 0)); pen.lineTo((850, 750)); pen.lineTo((150, 750)); pen.closePath()
    return pen.getCharString()


def ps_name(family):
    name = re.sub(r"[^A-Za-z0-9-]", "", family.replace(" ", "")) or "MohengComposed"
    return name[:55] + "-Regular"


def build_font(path, family, family_zh, version, items):
    """items: [(code, (charstring program, ink bounds or None))] in code-point order."""
    order = [".notdef"] + [glyph_name(c) for c, _ in items]
    charstrings = {".notdef": notdef()}
    metrics = {".notdef": (EM, 100)}
    vmetrics = {".notdef": (EM, ASCENT - 800)}
    cmap = {}
    x_min, y_min, x_max, y_max = 100, -50, 900, 800  # .notdef's box
    lsb_min, rsb_min, x_extent = 100, 100, 900
    tsb_min, bsb_min, y_extent = ASCENT - 800, EM - (ASCENT - 800) - 850, ASCENT - 800 + 850
    for (code, (program, bounds)), name in zip(items, order[1:]):
        charstrings[name] = T2CharString(program=program)
        if bounds:
            bx0, by0, bx1, by1 = (int(round(v)) for v in bounds)
            tsb = ASCENT - by1
            metrics[name] = (EM, bx0)
            vmetrics[name] = (EM, tsb)
            y_max, y_min = max(y_max, by1), min(y_min, by0)
            x_min, x_max = min(x_min, bx0), max(x_max, bx1)
            lsb_min, rsb_min, x_extent = min(lsb_min, bx0), min(rsb_min, EM - bx1), max(x_extent, bx1)
            tsb_min, bsb_min = min(tsb_min, tsb), min(bsb_min, EM - tsb - (by1 - by0))
            y_extent = max(y_extent, tsb + by1 - by0)
        else:
            metrics[name] = (EM, 0)
            vmetrics[name] = (EM, 0)
        cmap[code] = name

    ps = ps_name(family)
    fb = FontBuilder(EM, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupCFF(ps, {"FullName": family, "FamilyName": family, "Weight": "Regular",
                     "Copyright": COPYRIGHT, "version": version},
                charstrings, {})
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT, lineGap=0)
    fb.setupVerticalMetrics(vmetrics)
    fb.setupVerticalHeader(ascent=EM // 2, descent=-EM // 2, lineGap=0)
    fb.setupNameTable({
        "copyright": COPYRIGHT,
        "familyName": {"en": family, "zh": family_zh, "zh-TW": family_zh},
        "styleName": {"en": "Regular", "zh": "常规", "zh-TW": "常規"},
        "uniqueFontIdentifier": f"{version};MOHENG;{ps}",
        "fullName": {"en": family, "zh": family_zh, "zh-TW": family_zh},
        "version": f"Version {version}",
        "psName": ps,
        "licenseDescription": LICENSE,
        "licenseInfoURL": LICENSE_URL,
        "description": {"en": "Characters composed by Moheng from its component atlas",
                        "zh": "墨衡以部件组合而成的汉字"},
    }, mac=False)
    fb.setupOS2(
        version=4, achVendID="MHNG", usWeightClass=400, fsType=0,
        sTypoAscender=ASCENT, sTypoDescender=DESCENT, sTypoLineGap=0,
        usWinAscent=int(round(max(ASCENT, y_max))), usWinDescent=int(round(max(-DESCENT, -y_min))),
        fsSelection=0x40 | 0x80,  # REGULAR, USE_TYPO_METRICS
        sxHeight=500, sCapHeight=700, usDefaultChar=0, usBreakChar=32,
        ulCodePageRange1=(1 << 18) | (1 << 20),  # 936 simplified, 950 traditional Chinese
        ulCodePageRange2=0,
    )
    os2 = fb.font["OS/2"]
    os2.recalcUnicodeRanges(fb.font)
    fb.setupPost(isFixedPitch=1)
    # The bounding boxes are known from the outlines: fontTools would draw every glyph three times
    # over to find them again (most of the time a large font takes to save).
    fb.font.recalcBBoxes = False
    head, hhea, vhea = fb.font["head"], fb.font["hhea"], fb.font["vhea"]
    head.xMin, head.yMin, head.xMax, head.yMax = x_min, y_min, x_max, y_max
    hhea.advanceWidthMax, hhea.minLeftSideBearing, hhea.minRightSideBearing, hhea.xMaxExtent = EM, lsb_min, rsb_min, x_extent
    vhea.advanceHeightMax, vhea.minTopSideBearing, vhea.minBottomSideBearing, vhea.yMaxExtent = EM, tsb_min, bsb_min, y_extent
    fb.font["CFF "].cff.topDictIndex[0].FontBBox = [x_min, y_min, x_max, y_max]
    fb.save(path)


def main():
    ap = argparse.ArgumentParser(description="Build an OpenType font of traced glyph pictures.")
    ap.add_argument("glyphs")
    ap.add_argument("--family", default=DEFAULT_FAMILY)
    ap.add_argument("--output", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--version", default="1.000")
    ap.add_argument("--max-glyphs", type=int, default=MAX_GLYPHS,
                    help="glyphs a font holds, .notdef included (at most 65,535)")
    a = ap.parse_args()
    if shutil.which("potrace") is None:
        sys.stderr.write("moheng-font: potrace is not installed (Debian package potrace)\n")
        return 1
    glyphs = read_glyphs(a.glyphs)
    if not glyphs:
        sys.stderr.write("moheng-font: no glyphs to build\n")
        return 1
    seen = {}
    for code, pgm in glyphs:  # the last picture given for a code point wins
        seen[code] = pgm
    glyphs = sorted(seen.items())
    try:
        trace_all([pgm for _, pgm in glyphs], a.jobs)
        outlines = charstrings_of([os.path.splitext(pgm)[0] + ".svg" for _, pgm in glyphs], a.jobs)
        items = [(code, o) for (code, _), o in zip(glyphs, outlines)]
    except (RuntimeError, OSError) as e:
        sys.stderr.write(f"moheng-font: {e}\n")
        return 1
    family_zh = DEFAULT_FAMILY_ZH if a.family == DEFAULT_FAMILY else a.family
    per_font = min(max(a.max_glyphs, 2), MAX_GLYPHS) - 1
    parts = [items[i:i + per_font] for i in range(0, len(items), per_font)]
    root, ext = os.path.splitext(a.output)
    version = a.version
    m = re.match(r"[0-9]+(?:\.[0-9]+)?", version)
    version_number = f"{float(m.group(0)):.3f}" if m else "1.000"
    for k, part in enumerate(parts, 1):
        path = a.output if len(parts) == 1 else f"{root}-{k}{ext or '.otf'}"
        fam = a.family if len(parts) == 1 else f"{a.family} {k}"
        fam_zh = family_zh if len(parts) == 1 else f"{family_zh} {k}"
        try:
            build_font(path, fam, fam_zh, version_number, part)
        except OSError as e:
            sys.stderr.write(f"moheng-font: cannot write {path}: {e}\n")
            return 1
        print(f"wrote {path} {len(part)}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
