#!/usr/bin/env bash
# Edits in the real window under Xvfb with real keys and mouse: 新建, typing with a paragraph
# break, a mouse selection, 复制 and 粘贴, then 保存 through the chooser; the saved bytes must be
# what was typed. Screenshots of the selection and of the result are kept.
# usage: xvfb_editing_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
start_editor "$1" "$2" "$3"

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

save_as "$work/saved.txt"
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
