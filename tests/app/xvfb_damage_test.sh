#!/usr/bin/env bash
# What the real window sends to the X server, read from outside through XDamage: a caret blink
# sends the caret's bar, a typed character the rows of its line; neither sends the whole page.
# usage: xvfb_damage_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR DAMAGE_PROBE
set -euo pipefail
probe=$4
source "$(dirname "$0")/xvfb_session.sh"
start_editor "$1" "$2" "$3"

# A page of text, opened at start.
for i in $(seq 40); do printf '第%d行：白日依山尽，黄河入海流。欲穷千里目，更上一层楼。\r\n' "$i"; done |
  iconv -f UTF-8 -t GBK >"$work/doc.txt"
kill "$app"
wait "$app" 2>/dev/null || true
launch_editor doc.txt
sleep 1
# The caret in the middle of line 10 (lines are 22.5 high from y 20 at the start-up size).
click 200 $((20 + 225 + 10))
sleep 0.8

fail=0
# Idle: only the caret blinks, twice or more in 1.3 s, each time its bar alone.
"$probe" "$win" 1300 >"$work/idle.txt"
blinks=$(wc -l <"$work/idle.txt")
echo "idle: $blinks damage rectangles"
cat "$work/idle.txt"
if [ "$blinks" -lt 2 ]; then echo "the caret did not blink"; fail=1; fi
if ! awk '$4 > 12 || $5 > 40 { print "a blink sent more than the caret: " $0; bad = 1 } END { exit bad }' "$work/idle.txt"; then
  fail=1
fi

# A typed character: what changes is its line from the caret on.
"$probe" "$win" 200 a >"$work/typed.txt"
echo "typed: $(wc -l <"$work/typed.txt") damage rectangles"
cat "$work/typed.txt"
if [ ! -s "$work/typed.txt" ]; then echo "the typed character changed nothing on the screen"; fail=1; fi
if ! awk 'NR == 1 { top = $3; bottom = $3 + $5 }
          { if ($3 < top) top = $3; if ($3 + $5 > bottom) bottom = $3 + $5 }
          END { print "typed rows " top " to " bottom; exit (bottom - top > 45) }' "$work/typed.txt"; then
  echo "a typed character sent more than the rows of its line"
  fail=1
fi
import -window "$win" "$artifacts/partial-repaint.png"
kill -0 "$app" || { echo "the editor ended by itself"; exit 1; }
exit $fail
