#!/usr/bin/env bash
# A UTF-8 file from another program in the real window under Xvfb: `moheng u.txt` opens it with the
# rare character composed and says so, the caption shows the encoding, Ctrl+L and Ctrl+C put the
# real character on the clipboard for another program (read with xclip), and Ctrl+S writes the
# file back byte for byte. Then 保存 of a new document shows the chooser with its encoding row, and
# the message of opening a file with a character outside GBK shows that character.
# usage: xvfb_unicode_file_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
before_editor() { printf '墨\xf0\xa9\xbd\xbe衡 UTF-8\n第二行\n' >"$work/u.txt"; }
start_editor "$1" "$2" "$3" needs-data
fail() { echo "$1"; cat "$work/moheng.log"; exit 1; }
cp "$work/u.txt" "$work/original.txt"

stop_editor_only() { kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; }
stop_editor_only
launch_editor u.txt
sleep 0.5
import -window root "$artifacts/unicode-opened-message.png"
answer_box Return || fail "no message about the composed character"
sleep 0.5
case "$(caption)" in
  "u.txt (UTF-8, LF) — 墨衡汉字编辑系统") ;;
  *) fail "caption '$(caption)'" ;;
esac
import -window "$win" "$artifacts/unicode-opened.png"

xdotool key --clearmodifiers ctrl+l
sleep 0.3
xdotool key --clearmodifiers ctrl+c
sleep 0.3
copied=$(xclip -o -selection clipboard)
[ "$copied" = "$(printf '墨\xf0\xa9\xbd\xbe衡 UTF-8\n第二行')" ] || fail "the clipboard holds '$copied'"

# 保存 writes the file in its own encoding and line ends: the same bytes.
click 21 30
xdotool type --delay 30 "x"
sleep 0.3
xdotool key BackSpace
sleep 0.3
xdotool key --clearmodifiers ctrl+s
sleep 0.7
cmp -s "$work/original.txt" "$work/u.txt" || { od -c "$work/u.txt" | head; fail "the saved file differs"; }

# A new document: 保存 opens the chooser for saving, with the encoding and line-end row.
xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool key --clearmodifiers ctrl+s
sleep 0.7
import -window "$win" "$artifacts/unicode-save-chooser.png"
xdotool type --delay 20 "$work/new.txt"
click $((64 + 304 + 16)) $((168 + 360 + 8))
for _ in $(seq 30); do [ -s "$work/new.txt" ] && break; sleep 0.1; done
[ "$(od -An -c "$work/new.txt" | tr -d ' ')" = '\r\n' ] || fail "a new document is not GBK with CR LF"
kill -0 "$app" || fail "the editor ended by itself"

# A message that names a character outside GBK shows it: a file holding 𠀆 (U+20006, which
# nothing decomposes) is opened, and the message of what was read names it beside its code point.
# The box's text, selected and copied as a user would (a click into it, Ctrl+A, Ctrl+C) and read
# with xclip, holds the character itself; the screenshot is kept.
stop_editor_only
printf '\xf0\xa0\x80\x86 \xe5\xa2\xa8\n' >"$work/rare.txt"   # 𠀆 墨
printf '' | xclip -i -selection clipboard 2>/dev/null
launch_editor rare.txt
box=$(wait_box) || fail "opening rare.txt showed no message"
xdotool windowfocus --sync "$box" || true
sleep 0.5
import -window root "$artifacts/message-outside-gbk.png"
xdotool mousemove --window "$box" 80 20 click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool key --clearmodifiers ctrl+c
sleep 0.3
told=$(xclip -o -selection clipboard 2>/dev/null || true)
case "$told" in
  *"$(printf '\xf0\xa0\x80\x86')（U+20006）"*) ;;
  *) fail "the message does not show 𠀆 (U+20006): '$told'" ;;
esac
xdotool windowfocus --sync "$box" || true
xdotool key Return
sleep 0.3
[ -z "$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$win" || true)" ] || fail "Return did not close the message"
xdotool windowfocus --sync "$win" || true

# The session ends (SIGTERM) while the message of opening a file at start is still open: the
# editor ends too, instead of closing the message and going on.
stop_editor_only
launch_editor u.txt
for _ in $(seq 50); do
  [ -n "$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$win" || true)" ] && break
  sleep 0.1
done
kill -TERM "$app"
for _ in $(seq 30); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the editor went on after SIGTERM during the message of opening"
wait "$app" 2>/dev/null || true
echo "the UTF-8 file opened composed, copied as real characters and saved back unchanged; screenshots in $artifacts"
