#!/usr/bin/env bash
# moheng-tool font: the font passes ots-sanitize and loads in fontTools with every requested code
# point in its cmap; installed in a fontconfig of the test's own, pango-view draws a line of rare
# characters whose ink matches Moheng's own composition of each (IoU >= 0.90 at 64 x 64), and
# without the font the same line shows no such ink (boxes). Also: a document's composed
# characters, the private use map, a list split into numbered fonts, and the errors.
# usage: font.sh MOHENG_TOOL SOURCE_DIR
set -uo pipefail
# The characters are written as \U escapes and handed to pango-view as UTF-8: both need a UTF-8
# locale (a fresh machine may have none set, and C would leave the escapes as they are).
export LC_ALL=C.UTF-8
tool=$1 src=$2
data=$src/data
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3
for p in potrace ots-sanitize pango-view fc-cache pdftoppm convert; do
  command -v "$p" >/dev/null || { echo "SKIP: $p is not installed (scripts/setup.sh installs it)"; exit 77; }
done
"$py" -c 'import fontTools, PIL' 2>/dev/null || { echo "SKIP: python3-fonttools or python3-pil missing"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
failed=0
fail() { echo "FAIL $*"; failed=1; }

# Characters no installed font holds: Extension B (beyond U+FFFF: cmap format 12), Extension A
# (in the BMP: format 4 too), given as characters, as a code point and as a description.
chars=$here/font-chars.txt
codes=(20021 2A6D6 3427 29F7E 2000E)
line=$(printf '\U00020021\U0002A6D6\U00003427\U00029F7E\U0002000E')

mkdir -p "$out/fonts"
"$tool" font --data "$data" --chars "$chars" -o "$out/fonts/test.otf" --family "Moheng Test" >"$out/build.log" 2>&1 ||
  { fail "font --chars exited $?"; cat "$out/build.log"; exit 1; }
grep -q "^wrote $out/fonts/test.otf 5$" "$out/build.log" || { fail "the build did not report 5 glyphs written"; cat "$out/build.log"; }
ots-sanitize "$out/fonts/test.otf" >"$out/ots.log" 2>&1 || { fail "ots-sanitize refused the font"; cat "$out/ots.log"; }
"$py" "$here/font_check.py" tables "$out/fonts/test.otf" "Moheng Test" "${codes[@]}" || fail "the font's tables"

# Moheng's own picture of each character box as print and PDF compose it (from the master
# atlas), 256 pixels a side.
refs=()
for c in "${codes[@]}"; do
  "$tool" compose --data "$data" --char "U+$c" --size 500 -o "$out/ref-$c.pdf" 2>/dev/null || fail "compose U+$c"
  pdftoppm -singlefile -png -scale-to 256 "$out/ref-$c.pdf" "$out/ref-$c"
  refs+=("$out/ref-$c.png")
done

# A fontconfig of the test's own: a Latin font that holds none of the characters (so that a
# character no font holds is drawn as a box), and the test's font folder or not.
mkdir -p "$out/base"
ln -s "$(fc-match -f '%{file}' 'DejaVu Sans')" "$out/base/"
fcconf() {  # fcconf FILE [FONT_DIR]
  {
    echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
    echo "<dir>$out/base</dir>"
    [ -n "${2:-}" ] && echo "<dir>$2</dir>"
    echo "<cachedir>$out/fc-cache</cachedir></fontconfig>"
  } >"$1"
}
fcconf "$out/with.conf" "$out/fonts"
fcconf "$out/without.conf"
draw() {  # draw CONF PNG
  FONTCONFIG_FILE=$1 pango-view -q --pixels --margin=0 --hinting=none --font="Moheng Test 256" \
    --text="$line" -o "$2" 2>"$out/pango.log"
}
FONTCONFIG_FILE="$out/with.conf" fc-list : family | grep -q "Moheng Test" || fail "fontconfig does not list the test's font"
draw "$out/with.conf" "$out/with.png" || { fail "pango-view with the font"; cat "$out/pango.log"; }
draw "$out/without.conf" "$out/without.png" || { fail "pango-view without the font"; cat "$out/pango.log"; }
echo "with the font:"
"$py" "$here/font_check.py" ink "$out/with.png" 256 "${refs[@]}" -- 0.90 1.0 || fail "pango-view's ink with the font"
echo "without the font:"
"$py" "$here/font_check.py" ink "$out/without.png" 256 "${refs[@]}" -- 0 0.5 || fail "pango-view drew the characters without the font"

# A document's composed characters: each at the character it stands for; ⿰氵口 made with the
# component input method is 𬇖 (U+2C1D6), 氵 beside 龘 has no character and is left out unless
# --private-use maps it, with its map beside the font.
doc=$data/samples/rare.txt
"$tool" font --data "$data" --from-document "$doc" -o "$out/doc.otf" >"$out/doc.log" 2>&1 || { fail "--from-document exited $?"; cat "$out/doc.log"; }
ots-sanitize "$out/doc.otf" >/dev/null 2>&1 || fail "ots-sanitize refused the document's font"
"$tool" font --data "$data" --from-document "$doc" --private-use -o "$out/pua.otf" >"$out/pua.log" 2>&1 || { fail "--private-use exited $?"; cat "$out/pua.log"; }
"$py" - "$out/doc.otf" "$out/pua.otf" "$out/pua.private-use.txt" <<'EOF' || fail "the document's fonts"
import sys
from fontTools.ttLib import TTFont
doc, pua = (set(TTFont(p).getBestCmap()) for p in sys.argv[1:3])
problems = []
if not doc:
    problems.append("the document's font is empty")
if any(0xF0000 <= c <= 0xFFFFD for c in doc):
    problems.append("private use code points without --private-use")
extra = pua - doc
if not extra or not all(0xF0000 <= c <= 0xFFFFD for c in extra):
    problems.append(f"--private-use added {sorted(map(hex, extra))}")
rows = [l.split("\t") for l in open(sys.argv[3], encoding="utf-8") if not l.startswith("#")]
if sorted(int(r[0][2:], 16) for r in rows) != sorted(extra):
    problems.append("the private use map does not list the added code points")
print("document:", len(doc), "characters;", len(extra), "mapped to private use")
if problems:
    sys.exit("\n".join(problems))
EOF

# The map is continued, never renumbered: a second build with the map beside the font keeps the
# code point of every composed character the first gave one and appends the new one; the font
# holds every character the map lists. --private-use-map continues a map kept elsewhere.
mkdir -p "$out/stable"
printf '\u2FF0\u6C35\u9F98\n\u2FF1\u9F98\u9F98\n' >"$out/pua1.txt"                      # ⿰氵龘 ⿱龘龘
printf '\u2FF1\u9F98\u9F98\n\u2FF0\u9F98\u6C35\n\u2FF0\u6C35\u9F98\n' >"$out/pua2.txt"  # ⿱龘龘 ⿰龘氵 ⿰氵龘
"$tool" font --data "$data" --chars "$out/pua1.txt" --private-use -o "$out/stable/s.otf" >"$out/s1.log" 2>&1 ||
  { fail "--private-use (first) exited $?"; cat "$out/s1.log"; }
cp "$out/stable/s.private-use.txt" "$out/first-map.txt"
"$tool" font --data "$data" --chars "$out/pua2.txt" --private-use -o "$out/stable/s.otf" >"$out/s2.log" 2>&1 ||
  { fail "--private-use (second) exited $?"; cat "$out/s2.log"; }
grep -qx "the private use map lists 3 composed characters, 1 of them new" "$out/s2.log" || { fail "the second build's note"; cat "$out/s2.log"; }
"$tool" font --data "$data" --chars "$out/pua1.txt" --private-use --private-use-map "$out/stable/s.private-use.txt" \
  -o "$out/elsewhere.otf" >"$out/s3.log" 2>&1 || { fail "--private-use-map exited $?"; cat "$out/s3.log"; }
cmp -s "$out/elsewhere.private-use.txt" "$out/stable/s.private-use.txt" || fail "--private-use-map did not continue the map as it was"
"$py" - "$out/first-map.txt" "$out/stable/s.private-use.txt" "$out/stable/s.otf" "$out/elsewhere.otf" <<'EOF' || fail "the continued map"
import sys
from fontTools.ttLib import TTFont
def rows(p):
    lines = (l.rstrip("\n").split("\t") for l in open(p, encoding="utf-8"))
    return {int(r[0][2:], 16): r[2] for r in lines if not r[0].startswith("#")}
first, second = rows(sys.argv[1]), rows(sys.argv[2])
problems = []
if sorted(first) != [0xF0000, 0xF0001]:
    problems.append(f"the first map gave {sorted(map(hex, first))}")
if any(second.get(c) != e for c, e in first.items()):
    problems.append("a composed character changed its code point")
if sorted(set(second) - set(first)) != [0xF0002] or len(set(second.values())) != 3:
    problems.append(f"the second map added {sorted(map(hex, set(second) - set(first)))}")
for font in sys.argv[3:5]:
    if sorted(TTFont(font).getBestCmap()) != sorted(second):
        problems.append(f"{font} does not hold every character of the map")
if problems:
    sys.exit("\n".join(problems))
EOF
# The same map takes a document GBK -> UTF-8 with private use code points -> GBK, byte for byte:
# 甲, each composed character of the map, 乙.
"$py" - "$out/stable/s.private-use.txt" "$out/pua-doc.txt" <<'EOF' || fail "the document of the map's characters"
import sys
body = bytearray("甲".encode("gbk"))
for l in open(sys.argv[1], encoding="utf-8"):
    if not l.startswith("#"):
        body += b"\xff" + bytes.fromhex(l.split("\t")[2].replace(" ", "")) + b"\xff"
open(sys.argv[2], "wb").write(bytes(body) + "乙\r\n".encode("gbk"))
EOF
"$tool" convert "$out/pua-doc.txt" -o "$out/pua-doc.utf8" --to utf8 --private-use "$out/stable/s.private-use.txt" \
  --data "$data" >"$out/c1.log" 2>&1 || { fail "convert --private-use to UTF-8 exited $?"; cat "$out/c1.log"; }
grep -q ", 3 as private use code points" "$out/c1.log" || { fail "convert did not write the private use code points"; cat "$out/c1.log"; }
"$tool" convert "$out/pua-doc.utf8" -o "$out/pua-doc.back" --to gbk --private-use "$out/stable/s.private-use.txt" \
  --data "$data" >"$out/c2.log" 2>&1 || { fail "convert --private-use to GBK exited $?"; cat "$out/c2.log"; }
grep -q "3 private use code points composed from the map" "$out/c2.log" || { fail "convert did not read the code points"; cat "$out/c2.log"; }
cmp -s "$out/pua-doc.back" "$out/pua-doc.txt" || fail "GBK -> UTF-8 (private use) -> GBK changed the document"

# A list longer than a font holds goes into numbered files, each a family of its own.
for i in 1 2 3; do convert -size 600x600 xc:white -fill black -draw "rectangle 100,$((i * 100)) 500,$((i * 100 + 80))" "$out/g$i.pgm"; done
printf '20000\t%s\n20001\t%s\n20002\t%s\n' "$out/g1.pgm" "$out/g2.pgm" "$out/g3.pgm" >"$out/three.tsv"
"$py" "$src/tools/moheng_font.py" --family "Split" --output "$out/split.otf" --max-glyphs 3 "$out/three.tsv" >/dev/null ||
  fail "moheng_font.py --max-glyphs exited $?"
"$py" - "$out" <<'EOF' || fail "the split fonts"
import os, sys
from fontTools.ttLib import TTFont
d = sys.argv[1]
if os.path.exists(os.path.join(d, "split.otf")):
    sys.exit("split.otf written beside its parts")
a, b = TTFont(os.path.join(d, "split-1.otf")), TTFont(os.path.join(d, "split-2.otf"))
if sorted(a.getBestCmap()) != [0x20000, 0x20001] or sorted(b.getBestCmap()) != [0x20002]:
    sys.exit(f"parts hold {sorted(a.getBestCmap())} and {sorted(b.getBestCmap())}")
if len(a.getGlyphOrder()) != 3 or a["name"].getDebugName(1) != "Split 1" or b["name"].getDebugName(1) != "Split 2":
    sys.exit("parts' glyph counts or families")
EOF

# Drawn in parallel (a set large enough to be split among processes) the font is the same as
# drawn by one process: every code point with the same outline.
"$tool" coverage --block A | head -n 520 >"$out/a520.txt"
"$tool" font --data "$data" --chars "$out/a520.txt" -o "$out/one.otf" --jobs 1 >/dev/null 2>&1 || fail "font --jobs 1 exited $?"
"$tool" font --data "$data" --chars "$out/a520.txt" -o "$out/two.otf" --jobs 2 >"$out/two.log" 2>&1 || fail "font --jobs 2 exited $?"
"$py" - "$out/one.otf" "$out/two.otf" <<'EOF2' || fail "the fonts drawn by one process and by two differ"
import sys
from fontTools.ttLib import TTFont
one, two = (TTFont(p) for p in sys.argv[1:3])
c1, c2 = one.getBestCmap(), two.getBestCmap()
if len(c1) < 500 or c1 != c2:
    sys.exit(f"cmaps of {len(c1)} and {len(c2)} code points")
for code, name in c1.items():
    if one["CFF "].cff[0].CharStrings[name].bytecode != two["CFF "].cff[0].CharStrings[name].bytecode:
        sys.exit(f"U+{code:04X} differs")
EOF2
last=$(grep '^drawn ' "$out/two.log" | tail -n 1)
[[ "$last" =~ ^drawn\ ([0-9]+)\ of\ ([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] && [ "${BASH_REMATCH[2]}" -ge 500 ] ||
  fail "the drawing processes' progress ends with '$last'"

# Errors: what to give, and nothing to build.
printf '中\n文\n' >"$out/gbk.txt"
while IFS='|' read -r want args; do
  eval "set -- $args"
  "$tool" font --data "$data" "$@" >/dev/null 2>"$out/err.log"
  got=$?
  [ "$got" = "$want" ] || fail "font $args exited $got, not $want: $(cat "$out/err.log")"
  [ -s "$out/err.log" ] || fail "font $args said nothing on standard error"
done <<EOF
2|-o $out/x.otf
2|--chars $chars --block B -o $out/x.otf
2|--chars $chars
2|--chars $chars -o $out/x.ttf
2|--block Z -o $out/x.otf
2|--chars $chars -o $out/x.otf --jobs 0
2|--chars $chars -o $out/x.otf --family '<b>'
1|--chars $out/no-such-file -o $out/x.otf
1|--chars $out/gbk.txt -o $out/x.otf
1|--from-document $out/no-such-file -o $out/x.otf
EOF
[ -e "$out/x.otf" ] && fail "a refused build wrote x.otf"

exit $failed
