#!/usr/bin/env bash
# The component input method in the real window under Xvfb with real keys: 新建, "ab" typed
# directly, Esc, the code b21 and the space key, Esc, "c", then 保存 through the chooser. The file
# must hold the marker, the component's character and the marker between "ab" and "c", and the
# screenshot must show ink where the composed character stands. Screenshots are kept.
# usage: xvfb_ime_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
start_editor "$1" "$2" "$3" needs-data

# The component the code b21 names in the shipped table: row b2, field 1 (positions 11-15).
row=$(sed -n '2,256p' "$work/zgin.txt" | tr -d '\r' | grep -m1 '^b2')
component=$(echo "${row:10:5}" | tr -d ' ')
[ -n "$component" ] && [ "$component" -gt 0 ] && [ "$component" -lt 950 ] || {
  echo "the shipped table names no component for b21"; exit 1; }
# Component n is written as lead byte 0xA8 - (n+1) div 125, trail byte 0xFE - (n+1) mod 125.
lead=$((0xA8 - (component + 1) / 125))
trail=$((0xFE - (component + 1) % 125))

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

save_as "$work/saved.txt"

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
