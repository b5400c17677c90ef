#!/usr/bin/env bash
# render -o OUT.pdf --screen-pages / OUT.svg / OUT.png --dpi: every window page in the PDF with
# its text as text, the PDF page drawn like the PNG page, the SVG holding the page, unknown formats
# refused. (A PDF on sheets of paper, the default: print.sh.)
# usage: export.sh MOHENG_TOOL SOURCE_DIR
set -uo pipefail
tool=$1 src=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
failed=0
fail() { echo "FAIL $*"; failed=1; }

# Seventy numbered paragraphs at the 15-point size: 26 lines a page, so three pages.
for i in $(seq 1 70); do printf '第%d段文字，墨衡排版。\r\n' "$i"; done | iconv -f UTF-8 -t GBK > "$out/three.txt"

"$tool" render "$out/three.txt" -o "$out/three.pdf" --screen-pages 2>/dev/null || fail "render -o three.pdf exited $?"
pages=$(pdfinfo "$out/three.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
[ "$pages" = 3 ] || fail "three.pdf has '${pages}' pages, not 3"

# The text comes back in order: every paragraph once, none lost at a page's end, none repeated.
# The paragraph marks are drawn, not written: they are no part of the text.
pdftotext "$out/three.pdf" - | tr -d ' \f' | grep -v '^$' > "$out/three.pdf.txt"
iconv -f GBK -t UTF-8 "$out/three.txt" | tr -d '\r' > "$out/three.utf8"
cmp -s "$out/three.pdf.txt" "$out/three.utf8" || { fail "pdftotext of three.pdf differs from the text:"; diff "$out/three.pdf.txt" "$out/three.utf8" | head; }

# --start: the PDF begins at that position (a position counts characters, each CR and LF too).
start=$(python3 -c 'import sys; print(len("".join(open(sys.argv[1], encoding="gbk", newline="").readlines()[:60])))' "$out/three.txt")
"$tool" render "$out/three.txt" --start $((start + 1)) -o "$out/tail.pdf" --screen-pages 2>/dev/null || fail "render --start exited $?"
[ "$(pdfinfo "$out/tail.pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || fail "tail.pdf is not one page"
pdftotext "$out/tail.pdf" - | tr -d ' \f' | grep -v '^$' | head -1 | grep -q '^第61段' || fail "tail.pdf does not begin with paragraph 61"

# A page of composed characters and text: the PDF at 96 dpi looks like the PNG.
sample=$src/data/samples/rare.txt
"$tool" render "$sample" -o "$out/rare.pdf" --screen-pages --data "$src/data" 2>/dev/null || fail "render rare.pdf exited $?"
"$tool" render "$sample" -o "$out/rare.png" --data "$src/data" 2>/dev/null || fail "render rare.png exited $?"
pdftoppm -r 96 -f 1 -l 1 -png "$out/rare.pdf" "$out/rare96"
page1=$(ls "$out"/rare96*.png | head -1)
convert "$page1" -crop 1133x709+0+0 +repage "$out/rare96.png"
# Anti-aliasing of the vector text differs from the canvas's; the shapes may not.
diff=$(compare -metric AE -fuzz 50% "$out/rare96.png" "$out/rare.png" null: 2>&1) || true
echo "rare.txt page 1: $diff pixels differ by more than half between pdftoppm -r 96 and render -o png"
if ! [[ "$diff" =~ ^[0-9]+$ ]] || [ "$diff" -gt 8000 ]; then fail "rare.pdf page 1 differs from rare.png in $diff pixels"; fi
# Composed characters are pictures in the PDF, text is text.
pdftotext "$out/rare.pdf" - | grep -q '左右结构' || fail "rare.pdf has no text 左右结构"
[ "$(pdfimages -list "$out/rare.pdf" | tail -n +3 | wc -l)" -gt 0 ] || fail "rare.pdf holds no composed-character picture"

# SVG: one page, parsed, its text as text.
"$tool" render "$out/three.txt" -o "$out/three.svg" 2>/dev/null || fail "render -o three.svg exited $?"
python3 - "$out/three.svg" <<'PY' || fail "three.svg does not hold the first page"
import sys, xml.etree.ElementTree as E
root = E.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
assert root.get('viewBox') == '0 0 1133 709', root.get('viewBox')
text = ''.join(t.text or '' for t in root.iter(ns + 'text'))
assert text.startswith('第1段文字'), text[:20]
assert '第26段' in text and '第27段' not in text, 'the page ends after paragraph 26'
PY

# PNG --dpi: the picture is that many dots per canvas inch.
"$tool" render "$out/three.txt" -o "$out/three300.png" --dpi 300 2>/dev/null || fail "render --dpi 300 exited $?"
size=$(identify -format '%wx%h' "$out/three300.png" 2>/dev/null)
[ "$size" = 3541x2216 ] || fail "three300.png is $size, not 3541x2216"

# Errors: an unknown extension, --dpi out of range or on a PDF; nothing is written.
for args in "-o $out/x.jpg" "-o $out/x --dpi 96" "-o $out/x.png --dpi 0" "-o $out/x.pdf --dpi 300"; do
  # shellcheck disable=SC2086
  if "$tool" render "$out/three.txt" $args 2>"$out/err"; then fail "render $args succeeded"; fi
  [ -s "$out/err" ] || fail "render $args gave no message"
done
ls "$out"/x* >/dev/null 2>&1 && fail "a refused render wrote a file"

# compose -o: the character box as a PDF page and an SVG as well as a PNG, drawn alike.
"$tool" compose --elements 3,-43,5 --size 200 -o "$out/c.png" --data "$src/data" 2>/dev/null || fail "compose -o c.png exited $?"
"$tool" compose --elements 3,-43,5 --size 200 -o "$out/c.pdf" --data "$src/data" 2>/dev/null || fail "compose -o c.pdf exited $?"
"$tool" compose --elements 3,-43,5 --size 200 -o "$out/c.svg" --data "$src/data" 2>/dev/null || fail "compose -o c.svg exited $?"
[ "$(pdfinfo "$out/c.pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || fail "c.pdf is not one page"
pdftoppm -r 96 -png "$out/c.pdf" "$out/c96"
convert "$(ls "$out"/c96*.png | head -1)" -crop 240x240+0+0 +repage "$out/c96.png"
diff=$(compare -metric AE -fuzz 50% "$out/c96.png" "$out/c.png" null: 2>&1) || true
echo "compose at 200 points: $diff of 57600 pixels differ by more than half between c.pdf at 96 dpi and c.png"
if ! [[ "$diff" =~ ^[0-9]+$ ]] || [ "$diff" -gt 2000 ]; then fail "c.pdf differs from c.png in $diff pixels"; fi
python3 - "$out/c.svg" <<'PY' || fail "c.svg holds no picture of the character"
import sys, xml.etree.ElementTree as E
root = E.parse(sys.argv[1]).getroot()
assert root.get('viewBox') == '0 0 240 240', root.get('viewBox')
assert any(True for _ in root.iter('{http://www.w3.org/2000/svg}image'))
PY
if "$tool" compose --elements 3 -o "$out/c.gif" --data "$src/data" 2>"$out/err"; then fail "compose -o c.gif succeeded"; fi
grep -q 'c.gif' "$out/err" || fail "compose -o c.gif gave no message naming the file"

# --installed-glyphs: the characters an installed font holds (𩽾, 㴗 … in Noto CJK, installed with
# the editor) are drawn from its glyphs, as the window draws them, so the page differs from the
# composed one; the layout is the same, so the PDF on paper keeps its sheets.
"$tool" render "$sample" -o "$out/glyphs.png" --installed-glyphs --data "$src/data" 2>/dev/null || fail "render --installed-glyphs exited $?"
diff=$(compare -metric AE "$out/glyphs.png" "$out/rare.png" null: 2>&1) || true
echo "installed glyphs: $diff pixels differ from the composed page"
if ! [[ "$diff" =~ ^[0-9]+$ ]] || [ "$diff" -lt 500 ]; then fail "--installed-glyphs drew the same page as composing ($diff pixels differ)"; fi
"$tool" render "$sample" -o "$out/glyphs.pdf" --installed-glyphs --data "$src/data" 2>/dev/null || fail "render glyphs.pdf exited $?"
"$tool" render "$sample" -o "$out/composed.pdf" --data "$src/data" 2>/dev/null || fail "render composed.pdf exited $?"
[ "$(pdfinfo "$out/glyphs.pdf" | awk '/^Pages:/ {print $2}')" = "$(pdfinfo "$out/composed.pdf" | awk '/^Pages:/ {print $2}')" ] ||
  fail "--installed-glyphs changed the number of sheets"
pdftotext "$out/glyphs.pdf" - | grep -q '𩽾' || fail "glyphs.pdf has no 𩽾 in its text"

exit $failed
