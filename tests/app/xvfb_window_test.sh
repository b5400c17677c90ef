#!/usr/bin/env bash
# Starts the real editor under Xvfb, finds its window by its caption and keeps a screenshot.
# usage: xvfb_window_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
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

# The editor reads its data from its own folder: put a copy of it beside the data.
cp "$bin" "$work/moheng"
if [ -f "$data/zgin.txt" ]; then
  cp -r "$data"/. "$work/"
else
  # No shipped data in this tree: blank tables and a white atlas of the right sizes.
  printf '\r\n%.0s' $(seq 256) > "$work/zgin.txt"
  printf '\r\n%.0s' $(seq 938) > "$work/zgdata.txt"
  printf '\r\n%.0s' $(seq 53) > "$work/bhdata.txt"
  for i in 0 1 2 3 4 5 6 7 8 9; do convert -size 640x640 xc:white "$work/zg$i.png"; done
fi

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM

"$work/moheng" >"$work/moheng.log" 2>&1 &
app=$!
if ! win=$(timeout 20 xdotool search --sync --onlyvisible --name "墨衡汉字编辑系统" | head -n1); then
  echo "the window with the caption 墨衡汉字编辑系统 did not appear"; cat "$work/moheng.log"; exit 1
fi
sleep 0.5
import -window "$win" "$artifacts/main-window.png"
size=$(identify -format '%w %h' "$artifacts/main-window.png")
read -r w h <<<"$size"
echo "window $win, screenshot ${w}x${h} in $artifacts/main-window.png"
[ "$w" -ge 1133 ] && [ "$h" -ge 709 ] || { echo "window smaller than the canvas"; exit 1; }
kill -0 "$app" || { echo "the editor ended by itself"; exit 1; }
