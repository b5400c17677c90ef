#!/usr/bin/env bash
# The component input method in the real window under Xvfb with real keys: 新建, "ab" typed
# directly, Esc, the code b21 and the space key, Esc, "c", then 保存 through the chooser. The file
# must hold the marker, the component's character and the marker between "ab" and "c", and the
# screenshot must show ink where the composed character stands. Screenshots are kept.
# usage: xvfb_ime_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
bin=$1 data=$2 artifacts=$3
mkdir -p "$artifacts"
work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$bin" "$work/moheng"
if [ ! -f "$data/zgin.txt" ]; then
  echo "no shipped data in $data: the input method needs the code table and the atlas"; exit 1
fi
cp -r "$data"/. "$work/"

# The component the code b21 names in the shipped table: row b2, field 1 (positions 11-15).
row=$(sed -n '2,256p' "$work/zgin.txt" | tr -d '\r' | grep -m1 '^b2')
component=$(echo "${row:10:5}" | tr -d ' ')
[ -n "$component" ] && [ "$component" -gt 0 ] && [ "$component" -lt 950 ] || {
  echo "the shipped table names no component for b21"; exit 1; }
# Component n is written as lead byte 0xA8 - (n+1) div 125, trail byte 0xFE - (n+1) mod 125.
lead=$((0xA8 - (component + 1) / 125))
trail=$((0xFE - (component + 1) % 125))

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM

(cd "$work" && exec ./moheng) >"$work/moheng.log" 2>&1 &
app=$!
if ! win=$(timeout 20 xdotool search --sync --onlyvisible --name "墨衡汉字编辑系统" | head -n1); then
  echo "the window with the caption 墨衡汉字编辑系统 did not appear"; cat "$work/moheng.log"; exit 1
fi
sleep 0.5
xdotool windowfocus --sync "$win" || true
eval "$(xdotool getwindowgeometry --shell "$win")"
bar=$((HEIGHT - 709))
[ "$bar" -ge 0 ] && [ "$bar" -lt 80 ] || { echo "unexpected window height $HEIGHT"; exit 1; }
click() { xdotool mousemove --window "$win" "$1" $(($2 + bar)) click 1; sleep 0.3; }

xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool type --delay 30 "ab"
sleep 0.6  # a tick puts Text1 at the caret
xdotool key Escape
sleep 0.6
xdotool type --delay 60 "b21"
sleep 0.6
import -window "$win" "$artifacts/ime-pending.png"
xdotool key space
sleep 0.6
xdotool key Escape
sleep 0.6
xdotool type --delay 30 "c"
sleep 0.6
import -window "$win" "$artifacts/ime-written.png"

# The composed character stands after "ab": two single-byte advances of 11.25 from x 20, on the
# line from y 20 that is 22.5 high at the start-up size.
ink=$(convert "$artifacts/ime-written.png" -crop 20x20+44+$((21 + bar)) -colorspace Gray -format '%[fx:minima]' info:)
echo "darkest pixel in the composed character's cell: $ink"

xdotool key --clearmodifiers ctrl+s
sleep 0.5
xdotool type --delay 20 "$work/saved.txt"
click $((64 + 304 + 16)) $((168 + 360 + 8))  # the chooser's 保存 button
for _ in $(seq 30); do [ -s "$work/saved.txt" ] && break; sleep 0.1; done

printf "ab\xff\\x$(printf %02x $lead)\\x$(printf %02x $trail)\xffc\r\n" > "$work/expected.txt"
if ! cmp -s "$work/expected.txt" "$work/saved.txt"; then
  echo "saved bytes differ (component $component):"
  od -An -tx1 "$work/expected.txt"
  od -An -tx1 "$work/saved.txt" 2>/dev/null | head -20 || echo "(no file saved)"
  cat "$work/moheng.log"
  exit 1
fi
awk -v v="$ink" 'BEGIN { exit !(v < 0.5) }' || { echo "no ink where the composed character stands"; exit 1; }
kill -0 "$app" || { echo "the editor ended by itself"; exit 1; }
echo "saved the composed character of component $component; screenshots in $artifacts"
