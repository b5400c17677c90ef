#!/usr/bin/env bash
# Edits in the real window under Xvfb with real keys and mouse: 新建, typing with a paragraph
# break, a mouse selection, 复制 and 粘贴, then 保存 through the chooser; the saved bytes must be
# what was typed. Screenshots of the selection and of the result are kept.
# usage: xvfb_editing_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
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

(cd "$work" && exec ./moheng) >"$work/moheng.log" 2>&1 &
app=$!
if ! win=$(timeout 20 xdotool search --sync --onlyvisible --name "墨衡汉字编辑系统" | head -n1); then
  echo "the window with the caption 墨衡汉字编辑系统 did not appear"; cat "$work/moheng.log"; exit 1
fi
sleep 0.5
xdotool windowfocus --sync "$win" || true
# The canvas sits at the client origin, below the menu bar: the window is the canvas's 709
# pixels high plus the bar.
eval "$(xdotool getwindowgeometry --shell "$win")"
bar=$((HEIGHT - 709))
[ "$bar" -ge 0 ] && [ "$bar" -lt 80 ] || { echo "unexpected window height $HEIGHT"; exit 1; }
click() { xdotool mousemove --window "$win" "$1" $(($2 + bar)) click 1; sleep 0.3; }

xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool type --delay 30 "hello world"
xdotool key Return
xdotool type --delay 30 "second (line)."
sleep 0.7  # a tick of the caret timer puts Text1 at the caret

# Drag across "hello": from stop 1 of line 0 (x 20) to stop 6 (x 76.25); lines are 22.5 high
# from y 20 at the start-up size.
xdotool mousemove --window "$win" 21 $((30 + bar)) mousedown 1
sleep 0.2
xdotool mousemove --window "$win" 40 $((30 + bar))
sleep 0.1
xdotool mousemove --window "$win" 78 $((30 + bar))
sleep 0.2
import -window "$win" "$artifacts/editing-selection.png"
xdotool mouseup 1
sleep 0.2
xdotool key --clearmodifiers ctrl+c
# The caret at the end of line 1, then paste there.
click 700 52
xdotool key --clearmodifiers ctrl+v
sleep 0.3
import -window "$win" "$artifacts/editing-pasted.png"

# 保存 with no file yet opens the chooser for saving, with the name box focused.
xdotool key --clearmodifiers ctrl+s
sleep 0.5
xdotool type --delay 20 "$work/saved.txt"
click $((64 + 304 + 16)) $((168 + 360 + 8))  # the chooser's 保存 button
for _ in $(seq 30); do [ -s "$work/saved.txt" ] && break; sleep 0.1; done
import -window "$win" "$artifacts/editing-saved.png"

printf 'hello world\r\nsecond (line).hello\r\n' > "$work/expected.txt"
if ! cmp -s "$work/expected.txt" "$work/saved.txt"; then
  echo "saved bytes differ from what was typed:"
  od -c "$work/saved.txt" 2>/dev/null | head -20 || echo "(no file saved)"
  cat "$work/moheng.log"
  exit 1
fi
kill -0 "$app" || { echo "the editor ended by itself"; exit 1; }
echo "saved $(wc -c <"$work/saved.txt") bytes as typed; screenshots in $artifacts"
