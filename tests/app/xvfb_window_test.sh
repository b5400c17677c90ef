#!/usr/bin/env bash
# Starts the real editor under Xvfb, finds its window by its caption and keeps a screenshot.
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
