#!/usr/bin/env bash
# The page in the real window under Xvfb: typing at once after a start with no file, Shift
# selection replaced by typing, the chooser's Enter and Esc, Down past the page's last line, and
# the scroll bar dragged to the end. Each step is checked in the saved bytes; screenshots kept.
# usage: xvfb_page_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
start_editor "$1" "$2" "$3"

fail() { echo "$1"; od -c "${2:-/dev/null}" 2>/dev/null | head -20; cat "$work/moheng.log"; exit 1; }
# The saved file once it differs from what it was (or exists).
wait_saved() {
  for _ in $(seq 30); do [ -s "$1" ] && ! cmp -s "$1" "${2:-/dev/null}" && break; sleep 0.1; done
}

# No file named: the untitled document takes typing at once. Shift+Left selects "c", typing
# replaces it; 保存 opens the chooser, the name and Enter save.
xdotool type --delay 30 "abc"
xdotool key --clearmodifiers shift+Left
xdotool type --delay 30 "X"
sleep 0.3
xdotool key --clearmodifiers ctrl+s
sleep 0.5
xdotool type --delay 20 "$work/first.txt"
xdotool key Return
wait_saved "$work/first.txt"
printf 'abX\r\n' | cmp -s - "$work/first.txt" || fail "typing at start over a Shift selection saved otherwise" "$work/first.txt"
import -window "$win" "$artifacts/page-typed-at-start.png"

# Esc in the chooser of 保存为 cancels it: the keys are the page's again.
xdotool key --clearmodifiers ctrl+a
sleep 0.5
xdotool key Escape
sleep 0.3
xdotool type --delay 30 "Y"
xdotool key --clearmodifiers ctrl+s
wait_saved "$work/first.txt" <(printf 'abX\r\n')
printf 'abXY\r\n' | cmp -s - "$work/first.txt" || fail "after Esc in the chooser the page did not take the key" "$work/first.txt"

# A document longer than the page: Down 30 times from the top reaches paragraph 30 (the page
# follows the caret), where Z is typed.
kill "$app"
for i in $(seq 0 59); do printf 'line %d\r\n' "$i"; done >"$work/long.txt"
cp "$work/long.txt" "$work/long-before.txt"
launch_editor "$work/long.txt"
for _ in $(seq 30); do xdotool key Down; done
sleep 0.3
xdotool type --delay 30 "Z"
import -window "$win" "$artifacts/page-down-past-the-page.png"
xdotool key --clearmodifiers ctrl+s
wait_saved "$work/long.txt" "$work/long-before.txt"
{ for i in $(seq 0 59); do [ "$i" = 30 ] && printf 'Z'; printf 'line %d\r\n' "$i"; done; } >"$work/expected.txt"
cmp -s "$work/expected.txt" "$work/long.txt" || fail "Down did not bring paragraph 30 onto the page" "$work/long.txt"

# The scroll bar's thumb dragged to the bottom: the last paragraph on top, the caret on it. The
# page shows paragraph 5 on top of 60 with 25 lines a page: the thumb stands from about 57 to 258.
cp "$work/long.txt" "$work/long-before.txt"
xdotool mousemove --window "$win" $((1133 - 8)) $((150 + bar)) mousedown 1
sleep 0.2
xdotool mousemove --window "$win" $((1133 - 8)) $((400 + bar))
sleep 0.1
import -window "$win" "$artifacts/page-scroll-bar-dragged.png"
xdotool mousemove --window "$win" $((1133 - 8)) $((708 + bar))
sleep 0.2
xdotool mouseup 1
sleep 0.3
import -window "$win" "$artifacts/page-scroll-bar-at-the-end.png"
xdotool type --delay 30 "E"
xdotool key --clearmodifiers ctrl+s
wait_saved "$work/long.txt" "$work/long-before.txt"
{ for i in $(seq 0 59); do [ "$i" = 30 ] && printf 'Z'; [ "$i" = 59 ] && printf 'E'; printf 'line %d\r\n' "$i"; done; } >"$work/expected.txt"
cmp -s "$work/expected.txt" "$work/long.txt" || fail "the scroll bar at its end did not show the last paragraph" "$work/long.txt"
kill -0 "$app" || { echo "the editor ended by itself"; exit 1; }
echo "typed at start, chooser Enter and Esc, Down past the page and the scroll bar checked; screenshots in $artifacts"
