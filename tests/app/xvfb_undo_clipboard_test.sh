#!/usr/bin/env bash
# Undo, redo, Delete, select all and the system clipboard in the real window under Xvfb, with real
# keys and a real clipboard tool: typing, Ctrl+Z twice, Ctrl+R, Delete, Ctrl+L and Ctrl+C read
# from outside with xclip, text put on the clipboard with xclip and pasted, then 保存: the saved
# bytes must be what the steps leave.
# usage: xvfb_undo_clipboard_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
start_editor "$1" "$2" "$3"
fail() { echo "$1"; cat "$work/moheng.log"; exit 1; }

xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool type --delay 30 "abc"
xdotool key Return
xdotool type --delay 30 "def"
sleep 0.3
xdotool key --clearmodifiers ctrl+z   # the run "def"
sleep 0.3
xdotool key --clearmodifiers ctrl+z   # the paragraph break
sleep 0.3
xdotool key --clearmodifiers ctrl+r   # the paragraph break again
sleep 0.3
xdotool type --delay 30 "xyz"
sleep 0.7
import -window "$win" "$artifacts/undo-typed.png"

# Delete at the start of the document: the "a" goes.
click 21 30
xdotool key Delete
sleep 0.3

# Select all and copy; another program reads the clipboard.
xdotool key --clearmodifiers ctrl+l
sleep 0.3
import -window "$win" "$artifacts/undo-select-all.png"
xdotool key --clearmodifiers ctrl+c
sleep 0.3
copied=$(xclip -o -selection clipboard)
[ "$copied" = "$(printf 'bc\nxyz')" ] || fail "the clipboard holds '$copied'"
xclip -o -selection clipboard -t TARGETS | grep -q '^application/x-moheng-gbk$' ||
  fail "the document's own bytes are not offered on the clipboard"

# Text from another program, pasted at the end of "xyz" (line 1).
printf '外部\n文字' | xclip -i -selection clipboard 2>/dev/null
sleep 0.3
click 700 52
xdotool key --clearmodifiers ctrl+v
sleep 0.5
import -window "$win" "$artifacts/undo-pasted.png"

save_as "$work/saved.txt"
printf 'bc\r\nxyz\xe5\xa4\x96\xe9\x83\xa8\r\n\xe6\x96\x87\xe5\xad\x97\r\n' | iconv -f UTF-8 -t GBK >"$work/expected.txt"
if ! cmp -s "$work/expected.txt" "$work/saved.txt"; then
  echo "saved bytes differ:"
  od -c "$work/saved.txt" 2>/dev/null | head -20 || echo "(no file saved)"
  fail "expected $(od -c "$work/expected.txt" | head -5)"
fi
kill -0 "$app" || fail "the editor ended by itself"
echo "undo, redo, Delete, select all, copy and paste through the system clipboard as expected; screenshots in $artifacts"
