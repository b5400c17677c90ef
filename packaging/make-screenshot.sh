#!/usr/bin/env bash
# Takes the screenshot the AppStream metadata names: the installed editor under Xvfb with the
# sample rare.txt opened through its own file chooser (Ctrl+O, the name typed, 打开).
# usage: packaging/make-screenshot.sh PREFIX [OUT.png]
#   PREFIX is an installation (e.g. a DESTDIR's usr); OUT defaults to packaging/screenshots/main-window.png.
set -euo pipefail
prefix=$1
out=${2:-$(dirname "$0")/screenshots/main-window.png}
work=$(mktemp -d)
trap 'kill ${app:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$prefix"/share/moheng/samples/rare.txt "$work/"
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM
(cd "$work" && exec "$prefix/bin/moheng") >"$work/moheng.log" 2>&1 &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name "墨衡汉字编辑系统" | head -n1)
sleep 0.5
xdotool windowfocus --sync "$win" || true
eval "$(xdotool getwindowgeometry --shell "$win")"
bar=$((HEIGHT - 709))
xdotool key --clearmodifiers ctrl+o
sleep 0.6
xdotool type --delay 20 rare.txt
# The chooser's 打开 button, in canvas coordinates below the menu bar.
xdotool mousemove --window "$win" $((64 + 304 + 16)) $((168 + 360 + 8 + bar)) click 1
sleep 1
import -window "$win" "$out"
identify -format '%wx%h\n' "$out"
