#!/usr/bin/env bash
# Starts the real editor under Xvfb, finds its window and keeps a screenshot; then checks what a
# user sees on it: a white page, the menu bar's captions in ink, the rulers' ticks in place.
# usage: xvfb_window_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
start_editor "$1" "$2" "$3"

import -window "$win" "$artifacts/main-window.png"
size=$(identify -format '%w %h' "$artifacts/main-window.png")
read -r w h <<<"$size"
echo "window $win, screenshot ${w}x${h} in $artifacts/main-window.png"
[ "$w" -ge 1133 ] && [ "$h" -ge 709 ] || { echo "window smaller than the canvas"; exit 1; }
kill -0 "$app" || { echo "the editor ended by itself"; exit 1; }

shot="$artifacts/main-window.png"
# The grey level (0 black .. 255 white) of the screenshot's pixel at window x, y.
level() { convert "$shot" -crop "1x1+$1+$2" -colorspace Gray -format '%[fx:int(255*u)]' info:; }
# The darkest pixel of a rectangle x y w h.
darkest() { convert "$shot" -crop "$3x$4+$1+$2" -colorspace Gray -format '%[fx:int(255*minima)]' info:; }
fail() { echo "$1"; exit 1; }

# The page below the ruler is white all over.
[ "$(darkest 40 $((bar + 40)) 1000 600)" -ge 250 ] || fail "the page is not white"
# Each menu caption is written in ink: 文件 at the left, 帮助 at the right end of the captions.
[ "$(darkest 5 2 60 $((bar - 4)))" -lt 100 ] || fail "no caption ink at the left of the menu bar"
[ "$(darkest 560 2 80 $((bar - 4)))" -lt 100 ] || fail "no caption ink where 帮助 stands"
# The top ruler (at x -8 of the page) has a tick every 32 pixels, long ones (16 pixels) at 312,
# 632 and 952, short ones (8 pixels) elsewhere; nothing between ticks.
for x in 24 56 280 344 600; do
  [ "$(level $x $((bar + 2)))" -lt 100 ] || fail "no short tick at x $x"
  [ "$(level $x $((bar + 12)))" -gt 150 ] || fail "the tick at x $x is longer than a short one"
done
for x in 312 632 952; do [ "$(level $x $((bar + 12)))" -lt 100 ] || fail "no long tick at x $x"; done
for x in 40 328 616; do [ "$(darkest $x $bar 1 8)" -gt 150 ] || fail "ink between the ticks at x $x"; done
# The left ruler (at y 16) has its ticks every 32 pixels down, a long one every 160.
[ "$(level 12 $((bar + 16 + 160)))" -lt 100 ] || fail "no long tick on the left ruler at y 176"
[ "$(level 3 $((bar + 16 + 32)))" -lt 100 ] || fail "no short tick on the left ruler at y 48"
[ "$(level 12 $((bar + 16 + 32)))" -gt 150 ] || fail "the left ruler's short tick is too long"
echo "white page, inked menu captions, ruler ticks in place"
