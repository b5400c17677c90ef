#!/usr/bin/env bash
# How sharp composed characters print: the share of grey pixels (neither near-white nor
# near-black) among the inked pixels of a page at 300 dpi, composed characters against font
# glyphs of the same size. Anti-aliased edges are grey; a stretched low-resolution picture has
# wide grey edges, so the share grows with blur.
# usage: edge_sharpness.sh MOHENG_TOOL SOURCE_DIR [OUT_DIR]
set -euo pipefail
tool=$1 src=$2
out=${3:-$(mktemp -d)}
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
python3 - "$src/data/samples/rare.txt" "$out" <<'PY'
import re, sys
sample, out = sys.argv[1], sys.argv[2]
b = open(sample, 'rb').read()
# The composed characters of the sample's lines at size 3 (marker, elements, marker).
composed = re.findall(rb'\xff3(\xff[^\xff]+\xff)', b)[:6]
size = b'\xff5'
open(out + '/composed.txt', 'wb').write(size + b''.join(composed) + b'\r\n')
# Font characters holding the same components.
open(out + '/font.txt', 'wb').write(size + '鱼安氵要忄有'.encode('gbk') + b'\r\n')
PY
for kind in composed font; do
  "$tool" render "$out/$kind.txt" -o "$out/$kind.pdf" --data "$src/data" 2>/dev/null
  pdftoppm -r 300 -gray -f 1 -l 1 "$out/$kind.pdf" "$out/$kind-300"
done
# For comparison: the screen's canvas (96 dpi) stretched to 300 dpi, as a page printed from it
# would be.
"$tool" render "$out/composed.txt" -o "$out/canvas96.png" --data "$src/data" 2>/dev/null
convert "$out/canvas96.png" -colorspace gray -resize 312.5% "$out/canvas-300.pgm"
python3 - "$out" <<'PY'
import glob, sys
def share(path):
    data = open(path, 'rb').read()
    parts = data.split(maxsplit=4)  # P5 width height maxval pixels
    px = parts[4]
    inked = sum(1 for v in px if v < 224)
    grey = sum(1 for v in px if 32 <= v < 224)
    return grey, inked
for kind in ('composed', 'font', 'canvas'):
    g, i = share(sorted(glob.glob(sys.argv[1] + '/' + kind + '-300*.pgm'))[0])
    print(f'{kind:9s} at 300 dpi: {g} grey of {i} inked pixels = {100.0 * g / i:.1f}%')
PY
