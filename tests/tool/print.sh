#!/usr/bin/env bash
# render -o OUT.pdf on paper: sheets of the chosen size filled from the top, the page count each
# paper and margin gives a long document, the text a reader searches (composed characters as
# their characters or descriptions, ideographs as typed, lines in one run, no paragraph marks),
# the title and creator, a sheet of the PDF drawn like the PNG of the same sheet, the header and
# footer, and the options refused.
# usage: print.sh MOHENG_TOOL SOURCE_DIR
set -uo pipefail
tool=$1 src=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
failed=0
fail() { echo "FAIL $*"; failed=1; }
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
# The page size in whole points, "W x H".
size() { pdfinfo "$1" 2>/dev/null | awk '/^Page size:/ {printf "%d x %d", $3 + 0.5, $5 + 0.5}'; }

# 200 paragraphs of 60 characters of 15 points (22.5 pixels a character and a line).
python3 -c 'import sys; sys.stdout.buffer.write(("永" * 60 + "\r\n").encode("gbk") * 200)' > "$out/long.txt"

# paper options | page size | pages. Characters a line and lines a sheet follow from the
# printable area in pixels (96 to the inch): A4 at 25 mm is 603 x 933, 26 characters and 41
# lines, so 3 lines a paragraph and 600 lines on 15 sheets; A5 at 20 mm 408 x 642: 18 and 28,
# 4 lines a paragraph, 800 lines, 29 sheets; Letter on its side at 25 mm 867 x 627: 38 and 27,
# 2 lines, 400 lines, 15 sheets; A4 on its side at 10 mm 1047 x 718: 46 and 31, 400 lines, 13.
while IFS='|' read -r options want_size want_pages; do
  # shellcheck disable=SC2086
  "$tool" render "$out/long.txt" -o "$out/long.pdf" $options 2>/dev/null || { fail "render $options exited $?"; continue; }
  got_size=$(size "$out/long.pdf") got_pages=$(pages "$out/long.pdf")
  echo "long.txt $options: $got_size points, $got_pages pages"
  [ "$got_size" = "$want_size" ] || fail "long.txt $options: page size $got_size, not $want_size"
  [ "$got_pages" = "$want_pages" ] || fail "long.txt $options: $got_pages pages, not $want_pages"
done <<'TABLE'
|595 x 842|15
--paper A4 --margins 25|595 x 842|15
--paper a5 --margins 20|420 x 595|29
--paper Letter --landscape --margins 25|792 x 612|15
--paper A4 --landscape --margins 10|842 x 595|13
TABLE

# Every paragraph comes back once and in order: none lost at a sheet's end, none repeated.
"$tool" render "$out/long.txt" -o "$out/long.pdf" 2>/dev/null
n=$(pdftotext "$out/long.pdf" - | tr -d ' \f\n' | grep -o '永' | wc -l)
[ "$n" = 12000 ] || fail "long.pdf holds $n characters 永, not 12000"

# The rare-characters sample: every composed character's character, the ideographs as typed.
sample=$src/data/samples/rare.txt
"$tool" render "$sample" -o "$out/rare.pdf" --data "$src/data" 2>/dev/null || fail "render rare.pdf exited $?"
pdftotext "$out/rare.pdf" "$out/rare.txt"
# Every character of the sample that GBK lacks (each composed character as the editor writes it in
# UTF-8: its character, or its description) is in the PDF's text; the sample names them by code
# point (all but one: 䓣 U+44E3 composes as 㒼 U+34BC does, and the editor writes 㒼).
"$tool" convert "$sample" -o "$out/rare.utf8" --to utf8 --data "$src/data" >/dev/null 2>&1 || fail "convert rare.txt exited $?"
python3 - "$out/rare.utf8" "$out/rare.txt" "$sample" <<'PY' || fail "rare.pdf lacks composed characters"
import re, sys
doc = open(sys.argv[1], encoding='utf-8-sig').read()
pdf = open(sys.argv[2], encoding='utf-8').read()
def gbk(c):
    try:
        c.encode('gbk'); return True
    except UnicodeEncodeError:
        return False
rare = sorted(set(c for c in doc if not gbk(c)))
missing = [c for c in rare if c not in pdf]
print(f"rare.txt: {len(rare)} characters GBK lacks, {len(missing)} missing from the PDF's text")
named = set(chr(int(c, 16)) for c in re.findall(r"U\+([0-9A-F]{4,5})", open(sys.argv[3], 'rb').read().decode('gbk', 'replace')))
print(f"the sample names {len(named)} code points, {len(named & set(pdf))} of them in the PDF's text")
assert len(rare) >= 15 and not missing, ''.join(missing)
assert len(named & set(pdf)) >= len(named) - 1, 'the named characters'
PY
grep -q '𩽾' "$out/rare.txt" || fail "rare.pdf has no 𩽾"
# The last line's characters stand for no character: their descriptions.
for d in '⿴囗木' '⿱木日' '⿲木木木'; do grep -q "$d" "$out/rare.txt" || fail "rare.pdf has no description $d"; done
for w in 示例 编辑器 墨衡示例一：用部件组成字库里没有的 '每行先写大字，再写它的 Unicode 码、读音和组成它的部件。'; do
  grep -qF "$w" "$out/rare.txt" || fail "rare.pdf has no text '$w' as written"
done
grep -q '↙' "$out/rare.txt" && fail "rare.pdf holds paragraph marks"
python3 - "$out/rare.txt" <<'PY' || fail "rare.pdf reads ideographs as radicals"
import sys
t = open(sys.argv[1], encoding='utf-8').read()
bad = [c for c in t if 0x2E80 <= ord(c) <= 0x2FDF]
assert not bad, ''.join(bad)
PY
info=$(pdfinfo "$out/rare.pdf")
echo "$info" | grep -q '^Title: *rare.txt$' || fail "rare.pdf's title is not rare.txt"
version=$("$tool" --version | awk '{print $2}')
echo "$info" | grep -q "^Creator: *墨衡 $version\$" || fail "rare.pdf's creator is not 墨衡 $version"

# A sheet of the PDF at 96 dpi beside the PNG of the same sheet: the same characters in the
# same places (only the anti-aliasing of their edges may differ).
for s in 1 2; do
  pdftoppm -r 96 -f $s -l $s -png "$out/rare.pdf" "$out/p$s"
  "$tool" render "$sample" -o "$out/s$s.png" --sheet $s --data "$src/data" 2>/dev/null || fail "render --sheet $s exited $?"
  diff=$(compare -metric AE -fuzz 50% "$(ls "$out"/p$s-*.png | head -1)" "$out/s$s.png" null: 2>&1) || true
  echo "rare.txt sheet $s: $diff pixels differ by more than half between pdftoppm -r 96 and render --sheet $s"
  if ! [[ "$diff" =~ ^[0-9]+$ ]] || [ "$diff" -gt 8000 ]; then fail "rare.pdf sheet $s differs from its PNG in $diff pixels"; fi
done

# Header and footer: the file's name and the page of pages.
"$tool" render "$sample" -o "$out/notes.pdf" --header --page-numbers --data "$src/data" 2>/dev/null || fail "render --header exited $?"
pdftotext "$out/notes.pdf" "$out/notes.txt"
for w in 'rare.txt' '第 1 页，共 2 页' '第 2 页，共 2 页'; do grep -qF "$w" "$out/notes.txt" || fail "notes.pdf has no '$w'"; done
grep -qF '第 1 页' "$out/rare.txt" && fail "a footer without --page-numbers"

# Refused: unknown paper, margins that leave no room, paper options with --screen-pages or SVG,
# --sheet for a PDF or past the last sheet.
for args in "-o $out/x.pdf --paper B5" "-o $out/x.pdf --margins 120" "-o $out/x.pdf --screen-pages --paper A4" \
            "-o $out/x.svg --paper A4" "-o $out/x.pdf --sheet 2" "-o $out/x.png --sheet 9" "-o $out/x.png --screen-pages"; do
  # shellcheck disable=SC2086
  if "$tool" render "$sample" $args --data "$src/data" 2>"$out/err"; then fail "render $args succeeded"; fi
  [ -s "$out/err" ] || fail "render $args gave no message"
done
ls "$out"/x* >/dev/null 2>&1 && fail "a refused render wrote a file"

exit $failed
