"""Glyph rendering shared by the data generators.

Components are drawn from installed CJK fonts. Each font is tried in the order of FONTS; the
first one that holds a real glyph for the character wins. A glyph is cropped to its ink and
fitted into the 55 x 56 window of an atlas cell, filling it as far as a limited stretch allows
(see fit_cell), so that the editor, which stretches a whole cell into a component's box, gets
the component at the best resolution the cell offers.
"""
from PIL import Image, ImageDraw, ImageFont

# (label, file, face index in the collection). The label is what the inventory table records.
FONTS = [
    ("NotoSansCJK-SC", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2),
    ("NotoSansCJK-TC", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 3),
    ("NotoSansCJK-JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0),
    ("NotoSansCJK-KR", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 1),
    ("ARPLUMing-CN", "/usr/share/fonts/truetype/arphic/uming.ttc", 0),
    ("ARPLUKai-CN", "/usr/share/fonts/truetype/arphic/ukai.ttc", 0),
    ("LXGWWenKai", "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf", 0),
]

# The window of an atlas cell; the cell's top-left corner is (65 * column, 64 * row + 3).
CELL_W = 55
CELL_H = 56
# Blank border left inside the window so that neighbouring cells never touch.
MARGIN = 1
# Rendering size of a glyph before it is fitted into its cell (about four times the cell).
RENDER_PX = 224
# A glyph is stretched to fill the window, but neither axis may be scaled by more than this
# factor times the other: a flat 一 becomes a bar, not a black slab.
MAX_STRETCH = 1.6

_fonts = {}
_tofu = {}


def font(label, size=RENDER_PX):
    key = (label, size)
    if key not in _fonts:
        for lab, path, index in FONTS:
            if lab == label:
                _fonts[key] = ImageFont.truetype(path, size, index=index)
                break
        else:
            raise KeyError(label)
    return _fonts[key]


def _raw(ch, f, size):
    img = Image.new("L", (size * 2, size * 2), 0)
    ImageDraw.Draw(img).text((size // 2, size // 4), ch, font=f, fill=255)
    return img


def has_glyph(label, ch):
    """True when the font draws ch with a glyph of its own (not blank, not its missing-glyph box)."""
    f = font(label)
    if label not in _tofu:
        _tofu[label] = _raw("\U0010FFFD", f, RENDER_PX).tobytes()
    img = _raw(ch, f, RENDER_PX)
    if img.getbbox() is None:
        return False
    return img.tobytes() != _tofu[label]


def pick_font(ch):
    for label, _, _ in FONTS:
        if has_glyph(label, ch):
            return label
    return None


def ink(ch, label, size=RENDER_PX):
    """The glyph as a white-on-black ('L', 255 = ink) picture cropped to its ink."""
    img = _raw(ch, font(label, size), size)
    box = img.getbbox()
    return img.crop(box)


def fit_cell(glyph, scale=1):
    """Fit an ink picture (255 = ink) into the cell window; returns black-on-white 'L'."""
    w_win = (CELL_W - 2 * MARGIN) * scale
    h_win = (CELL_H - 2 * MARGIN) * scale
    gw, gh = glyph.size
    sx = w_win / gw
    sy = h_win / gh
    lo = min(sx, sy)
    sx = min(sx, lo * MAX_STRETCH)
    sy = min(sy, lo * MAX_STRETCH)
    tw = max(1, min(w_win, round(gw * sx)))
    th = max(1, min(h_win, round(gh * sy)))
    # Reduce in two steps: first to four times the target with a box filter, then by a box
    # filter again, which keeps thin strokes darker than a single large reduction would.
    g = glyph.resize((tw, th), Image.BOX)
    out = Image.new("L", (CELL_W * scale, CELL_H * scale), 0)
    out.paste(g, (MARGIN * scale + (w_win - tw) // 2, MARGIN * scale + (h_win - th) // 2))
    return Image.eval(out, lambda v: 255 - v)


def component_cell(ch, label, scale=1):
    return fit_cell(ink(ch, label), scale)
