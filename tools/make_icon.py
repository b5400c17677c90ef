"""The program's icon: 墨 as Moheng composes it (黑 stacked over 土), traced into a vector outline.

usage: /usr/bin/python3 tools/make_icon.py MOHENG_TOOL OUTDIR

MOHENG_TOOL draws the composed character large (`compose --elements 103,-58,6`); this script
traces the edge of its ink into closed polygons and writes

  OUTDIR/moheng.svg          the scalable icon (a sheet of paper with the character in ink)
  OUTDIR/NxN/moheng.png      the same drawing rasterised at each size of SIZES

Nothing here depends on the clock or on the machine beyond the composed picture, so rerunning
it gives the same bytes.
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageDraw

ELEMENTS = "103,-58,6"   # component 103 (黑), ':' (stack on what follows), component 6 (土)
COMPOSE_POINTS = 720     # the composed box is 864 pixels wide at this size
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
VIEW = 256               # the SVG's user space
GLYPH = 176              # the ink's longer side in user space
PAPER = (246, 239, 223)
PAPER_EDGE = (176, 150, 104)
INK = (26, 26, 26)
CORNER = 40              # radius of the sheet's corners
INSET = 8                # the sheet's distance from the icon's edge
SMOOTHING = 2           # points averaged on each side before simplifying
TOLERANCE = 1.2          # outline simplification, in composed pixels


def compose(tool):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "glyph.png")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        subprocess.run([tool, "compose", "--elements", ELEMENTS, "--size", str(COMPOSE_POINTS), "-o", path],
                       check=True, env=env, stderr=subprocess.DEVNULL)
        return Image.open(path).convert("L").copy()


def ink_mask(img):
    w, h = img.size
    px = img.tobytes()
    return w, h, [px[i] < 128 for i in range(w * h)]


def trace(w, h, ink):
    """Closed loops along the edges between ink and paper, with the ink on the right-hand side.

    Each loop is a list of (x, y) at the midpoints of the pixel edges it runs along, which
    cuts the staircase corners and leaves diagonals for the simplification to straighten."""
    def at(x, y):
        return 0 <= x < w and 0 <= y < h and ink[y * w + x]

    # Directed unit edges around each ink pixel, clockwise on screen (y down): top edge to the
    # right, right edge down, bottom edge to the left, left edge up.
    nxt = {}
    for y in range(h):
        row = y * w
        for x in range(w):
            if not ink[row + x]:
                continue
            if not at(x, y - 1):
                nxt.setdefault((x, y), []).append((x + 1, y))
            if not at(x + 1, y):
                nxt.setdefault((x + 1, y), []).append((x + 1, y + 1))
            if not at(x, y + 1):
                nxt.setdefault((x + 1, y + 1), []).append((x, y + 1))
            if not at(x - 1, y):
                nxt.setdefault((x, y + 1), []).append((x, y))

    def turn_order(prev, here, cands):
        # Where two ink pixels touch only at a corner, keep them apart: take the right turn.
        dx, dy = here[0] - prev[0], here[1] - prev[1]
        right = (-dy, dx)
        for c in cands:
            if (c[0] - here[0], c[1] - here[1]) == right:
                return c
        return cands[0]

    loops = []
    for start in sorted(nxt):
        while nxt.get(start):
            first = nxt[start].pop(0)
            path = [start, first]
            while path[-1] != start:
                cands = nxt[path[-1]]
                c = turn_order(path[-2], path[-1], cands)
                cands.remove(c)
                path.append(c)
            pts = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b in zip(path, path[1:])]
            loops.append(pts)
    return loops


def smooth(pts, reach=SMOOTHING):
    """Each point moved to the mean of itself and its neighbours up to reach steps along the
    loop: the ripples of the enlarged atlas picture go, corners round off by a pixel or two."""
    n = len(pts)
    if n <= 2 * reach + 1:
        return pts
    span = 2 * reach + 1
    return [(sum(pts[(i + j) % n][0] for j in range(-reach, reach + 1)) / span,
             sum(pts[(i + j) % n][1] for j in range(-reach, reach + 1)) / span) for i in range(n)]


def simplify(pts, tol):
    """Douglas-Peucker on a closed loop, anchored at its first point and the point farthest
    from it."""
    n = len(pts)
    far = max(range(n), key=lambda i: (pts[i][0] - pts[0][0]) ** 2 + (pts[i][1] - pts[0][1]) ** 2)

    def dp(seq):
        keep = [True] + [False] * (len(seq) - 2) + [True]
        stack = [(0, len(seq) - 1)]
        while stack:
            a, b = stack.pop()
            (ax, ay), (bx, by) = seq[a], seq[b]
            dx, dy = bx - ax, by - ay
            norm = (dx * dx + dy * dy) ** 0.5 or 1.0
            best, idx = -1.0, -1
            for i in range(a + 1, b):
                d = abs((seq[i][0] - ax) * dy - (seq[i][1] - ay) * dx) / norm
                if d > best:
                    best, idx = d, i
            if best > tol:
                keep[idx] = True
                stack += [(a, idx), (idx, b)]
        return [p for p, k in zip(seq, keep) if k]

    first = dp(pts[: far + 1])
    second = dp(pts[far:] + [pts[0]])
    return first[:-1] + second[:-1]


def area(pts):
    return sum(pts[i - 1][0] * p[1] - p[0] * pts[i - 1][1] for i, p in enumerate(pts)) / 2


def place(loops, w, h):
    """Loops in the SVG's user space: the ink's bounding box centred, its longer side GLYPH."""
    xs = [p[0] for lp in loops for p in lp]
    ys = [p[1] for lp in loops for p in lp]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    s = GLYPH / max(x1 - x0, y1 - y0)
    ox = (VIEW - (x1 - x0) * s) / 2 - x0 * s
    oy = (VIEW - (y1 - y0) * s) / 2 - y0 * s
    return [[(round(x * s + ox, 2), round(y * s + oy, 2)) for x, y in lp] for lp in loops]


def num(v):
    t = f"{v:.2f}".rstrip("0").rstrip(".")
    return t if t != "-0" else "0"


def hexcolour(c):
    return "#%02x%02x%02x" % c


def write_svg(path, loops):
    d = " ".join("M" + " ".join(f"{num(x)},{num(y)}" for x, y in lp) + "Z" for lp in loops)
    side = VIEW - 2 * INSET
    svg = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{VIEW}" height="{VIEW}" viewBox="0 0 {VIEW} {VIEW}">\n'
        "  <title>墨衡</title>\n"
        f'  <rect x="{INSET}" y="{INSET}" width="{side}" height="{side}" rx="{CORNER}" ry="{CORNER}" '
        f'fill="{hexcolour(PAPER)}" stroke="{hexcolour(PAPER_EDGE)}" stroke-width="4"/>\n'
        f'  <path fill="{hexcolour(INK)}" fill-rule="evenodd" d="{d}"/>\n'
        "</svg>\n"
    )
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg)


def write_png(path, loops, size):
    """The SVG's drawing rasterised at size × size: drawn at a multiple of the size, then
    averaged down."""
    ss = max(4, 1024 // size)
    big = size * ss
    k = big / VIEW
    sheet = Image.new("L", (big, big), 0)
    edge = Image.new("L", (big, big), 0)
    half = 2 * k
    box = [INSET * k, INSET * k, (VIEW - INSET) * k - 1, (VIEW - INSET) * k - 1]
    ImageDraw.Draw(edge).rounded_rectangle(
        [box[0] - half, box[1] - half, box[2] + half, box[3] + half], radius=(CORNER + 2) * k, fill=255)
    ImageDraw.Draw(sheet).rounded_rectangle(
        [box[0] + half, box[1] + half, box[2] - half, box[3] - half], radius=(CORNER - 2) * k, fill=255)
    glyph = Image.new("1", (big, big), 0)
    for lp in loops:  # the loops nest without crossing: even-odd is a running exclusive or
        one = Image.new("1", (big, big), 0)
        ImageDraw.Draw(one).polygon([(x * k, y * k) for x, y in lp], fill=1)
        glyph = ImageChops.logical_xor(glyph, one)
    glyph = glyph.convert("L")

    def down(mask):
        return mask.resize((size, size), Image.BOX)

    edge, sheet, glyph = down(edge), down(sheet), down(glyph)
    out = Image.new("RGBA", (size, size), PAPER_EDGE + (0,))
    out.putalpha(edge)
    out = Image.composite(Image.new("RGBA", (size, size), PAPER + (255,)), out, sheet)
    out = Image.composite(Image.new("RGBA", (size, size), INK + (255,)), out, glyph)
    out.save(path, optimize=False)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tool, outdir = sys.argv[1], sys.argv[2]
    img = compose(tool)
    w, h, ink = ink_mask(img)
    loops = [simplify(smooth(lp), TOLERANCE) for lp in trace(w, h, ink)]
    loops = [lp for lp in loops if len(lp) >= 3 and abs(area(lp)) >= 4]  # specks
    loops = place(loops, w, h)
    os.makedirs(outdir, exist_ok=True)
    write_svg(os.path.join(outdir, "moheng.svg"), loops)
    for size in SIZES:
        d = os.path.join(outdir, f"{size}x{size}")
        os.makedirs(d, exist_ok=True)
        write_png(os.path.join(d, "moheng.png"), loops, size)


if __name__ == "__main__":
    main()
