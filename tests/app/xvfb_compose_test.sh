#!/usr/bin/env bash
# A character outside GBK typed in the real window under Xvfb (xdotool types it as its Unicode
# keysym, as an input method commits it): it goes in composed, the status bar says so, and
# 保存 writes the composed character's bytes. A screenshot of the page is kept.
# usage: xvfb_compose_test.sh MOHENG_BINARY MOHENG_TOOL DATA_DIR ARTIFACT_DIR
set -euo pipefail
tool=$2
source "$(dirname "$0")/xvfb_session.sh"
start_editor "$1" "$3" "$4" needs-data

xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool type --delay 60 "a𩽾b"
sleep 0.8
import -window "$win" "$artifacts/compose-typed.png"
save_as "$work/saved.txt"

# a, the composed character (marker, expression, marker), b, and the paragraph end.
expr=$(QT_QPA_PLATFORM=offscreen "$tool" decompose 𩽾 --data "$work" 2>/dev/null | sed -n 's/^bytes: //p')
{ printf 'a'; for h in $expr; do printf "\\x$h"; done; printf 'b\r\n'; } > "$work/expected.txt"
if ! cmp -s "$work/expected.txt" "$work/saved.txt"; then
  echo "saved bytes differ from the composed character:"
  od -An -tx1 "$work/saved.txt" 2>/dev/null | head -10 || echo "(no file saved)"
  echo "expected:"
  od -An -tx1 "$work/expected.txt" | head -10
  cat "$work/moheng.log"
  exit 1
fi
kill -0 "$app" || { echo "the editor ended by itself"; exit 1; }
echo "saved the composed character; screenshot in $artifacts/compose-typed.png"
