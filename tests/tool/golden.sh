#!/usr/bin/env bash
# moheng-tool's documented outputs against golden files: text and JSON byte for byte, pictures
# pixel for pixel (a page of font text may differ in a few anti-aliased pixels).
# usage: golden.sh MOHENG_TOOL SOURCE_DIR
# Regenerate a golden file only on purpose, and look at the picture or read the diff first.
set -uo pipefail
tool=$1 src=$2 golden=$2/tests/tool/golden
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
failed=0

same_text() {  # name, command...
  local name=$1; shift
  if ! "$@" 2>/dev/null | cmp -s - "$golden/$name"; then
    echo "FAIL $name: output of '$*' differs from the golden file:"
    "$@" 2>&1 | diff - "$golden/$name" | head -20
    failed=1
  fi
}
same_picture() {  # name, allowed differing pixels, command... (the command writes $out/$name)
  local name=$1 allowed=$2; shift 2
  rm -f "$out/$name"
  if ! "$@" >/dev/null 2>&1 || [ ! -s "$out/$name" ]; then
    echo "FAIL $name: '$*' wrote no picture"; failed=1; return
  fi
  local diff
  diff=$(compare -metric AE -fuzz 10% "$out/$name" "$golden/$name" null: 2>&1) || true
  if ! [[ "$diff" =~ ^[0-9]+$ ]] || [ "$diff" -gt "$allowed" ]; then
    echo "FAIL $name: $diff pixels differ from the golden picture (at most $allowed allowed)"
    failed=1
  fi
}

same_text outline-bar.json "$tool" outline '!'
same_text count-abcd.txt "$tool" count "$src/tests/document/data/abcd.txt"
same_text count-abcd-2-6.txt "$tool" count "$src/tests/document/data/abcd.txt" --from 2 --to 6
same_text tables.json "$tool" tables --data "$src/data"
same_picture stroke-half-ring.png 0 "$tool" stroke '@693' -o "$out/stroke-half-ring.png"
same_picture compose-3.-43.5.png 0 "$tool" compose --elements 3,-43,5 -o "$out/compose-3.-43.5.png" --data "$src/data"
same_picture render-abcd.png 20 "$tool" render "$src/tests/document/data/abcd.txt" -o "$out/render-abcd.png" --data "$src/data"

# A picture that differs must fail: the check itself is checked on a blank page.
convert -size 1133x709 xc:white "$out/blank.png"
blank=$(compare -metric AE -fuzz 10% "$out/blank.png" "$golden/render-abcd.png" null: 2>&1) || true
if ! [[ "$blank" =~ ^[0-9]+$ ]] || [ "$blank" -le 20 ]; then echo "FAIL the picture check cannot tell a blank page"; failed=1; fi

[ $failed -eq 0 ] && echo "every golden output matches"
exit $failed
