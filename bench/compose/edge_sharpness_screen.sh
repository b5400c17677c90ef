#!/usr/bin/env bash
# How sharp composed characters are on an ordinary (1x) screen at a large size: the share of grey
# pixels (neither near-white nor near-black) among the inked pixels of the page's canvas at
# 96 dpi, at size step 7 (171 points), composed characters against font glyphs of the same size.
# Anti-aliased edges are grey; an atlas cell stretched far beyond its size has wide grey edges.
# With NOFINE=1 the data folder is given without the master atlas and the part forms (the
# screen as it drew before it took enlarged parts from them), for comparison.
# usage: edge_sharpness_screen.sh MOHENG_TOOL SOURCE_DIR [OUT_DIR]
set -euo pipefail
tool=$1 src=$2
out=${3:-$(mktemp -d)}
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
data="$src/data"
if [ "${NOFINE:-0}" = 1 ]; then
  data="$out/data-nofine"
  rm -rf "$data"
  mkdir -p "$data"
  for e in "$src"/data/*; do
    case "$(basename "$e")" in master|forms) ;; *) ln -s "$(cd "$(dirname "$e")" && pwd)/$(basename "$e")" "$data/" ;; esac
  done
fi
python3 - "$src/data/samples/rare.txt" "$out" <<'PY'
import re, sys
sample, out = sys.argv[1], sys.argv[2]
b = open(sample, 'rb').read()
composed = re.findall(rb'\xff3(\xff[^\xff]+\xff)', b)[:4]
size = b'\xff7'
open(out + '/composed.txt', 'wb').write(size + b''.join(composed) + b'\r\n')
open(out + '/font.txt', 'wb').write(size + '鱼安氵要'.encode('gbk') + b'\r\n')
PY
for kind in composed font; do
  "$tool" render "$out/$kind.txt" -o "$out/$kind-96.png" --width 1400 --height 400 --data "$data" 2>/dev/null
done
/usr/bin/python3 - "$out" <<'PY'
import sys
from PIL import Image
for kind in ('composed', 'font'):
    img = Image.open(sys.argv[1] + '/' + kind + '-96.png').convert('L')
    px = list(img.getdata())
    inked = sum(1 for v in px if v < 224)
    grey = sum(1 for v in px if 32 <= v < 224)
    print(f'{kind:9s} at 171 points, 96 dpi: {grey} grey of {inked} inked pixels = {100.0 * grey / max(inked, 1):.1f}%')
PY
