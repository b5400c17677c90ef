#!/usr/bin/env bash
# Typing Chinese with a real pinyin input method (fcitx5) in the real window under Xvfb, with a
# session bus: "zhongwen" is typed, a screenshot shows the composing text at the caret and the
# candidate window right below the caret's line; space commits, 保存 writes the file, and the file
# must hold 中文 after the text typed before. Not in the default test run (the input method takes
# a while to start); it needs `scripts/setup.sh --ime`.
# usage: xvfb_fcitx_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
for tool in fcitx5 fcitx5-remote dbus-launch; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh --ime"; exit 1; }
done
source "$(dirname "$0")/xvfb_session.sh"

# A home of its own: a profile whose group holds the US keyboard and pinyin.
imehome=$(mktemp -d)
mkdir -p "$imehome/.config/fcitx5"
cat >"$imehome/.config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
PROFILE
export HOME=$imehome XDG_CONFIG_HOME=$imehome/.config XDG_DATA_HOME=$imehome/.local/share
export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx
fcitx_pid=""
before_editor() {
  eval "$(dbus-launch --sh-syntax)"
  fcitx5 --disable=wayland,kimpanel,notificationitem >"$imehome/fcitx5.log" 2>&1 &
  fcitx_pid=$!
  # Wait until it owns its bus name, asking the bus itself: fcitx5-remote would have the bus start
  # a second fcitx5 meanwhile.
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true' && break
    sleep 0.2
  done
  kill -0 "$fcitx_pid" 2>/dev/null && fcitx5-remote >/dev/null 2>&1 ||
    { echo "fcitx5 did not start"; cat "$imehome/fcitx5.log"; exit 1; }
}
# Stopping the editor stops the input method and the bus too.
eval "session_$(declare -f stop_editor)"
stop_editor() {
  if [ -n "$fcitx_pid" ]; then kill "$fcitx_pid" 2>/dev/null || true; wait "$fcitx_pid" 2>/dev/null || true; fi
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  session_stop_editor
  rm -rf "$imehome"
}
start_editor "$1" "$2" "$3"
fail() { echo "$1"; cat "$work/moheng.log"; tail -20 "$imehome/fcitx5.log"; exit 1; }

xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool type --delay 40 "ab"
sleep 0.7
# Pinyin on for the editor's input context.
fcitx5-remote -o
sleep 0.5
[ "$(fcitx5-remote)" = 2 ] || fail "pinyin is not active (fcitx5-remote says $(fcitx5-remote))"
xdotool type --delay 80 "zhongwen"
sleep 1
import -window root "$artifacts/fcitx-composing.png"

# The caret stands after "ab" on line 0 (top 20, 22.5 high at the start-up size).
eval "$(xdotool getwindowgeometry --shell "$win")"
caret_x=$((X + 20 + 22)) caret_bottom=$((Y + bar + 20 + 23))
# The composing text is drawn at the caret: ink right of it on the caret's line.
ink=$(convert "$artifacts/fcitx-composing.png" -crop 60x18+$((caret_x + 2))+$((Y + bar + 22)) -colorspace Gray -format '%[fx:minima]' info:)
awk -v v="$ink" 'BEGIN { exit !(v < 0.5) }' || fail "no composing text at the caret"

# The candidate window: a window of fcitx5's own that is not the editor's.
cand=""
for id in $(xdotool search --onlyvisible --pid "$fcitx_pid" 2>/dev/null || true); do
  eval "$(xdotool getwindowgeometry --shell "$id")"
  if [ "$HEIGHT" -gt 5 ] && [ "$WIDTH" -gt 20 ]; then cand="$id"; cand_x=$X; cand_y=$Y; break; fi
done
[ -n "$cand" ] || fail "no candidate window appeared"
echo "caret bottom at y $caret_bottom, x $caret_x; candidate window at $cand_x,$cand_y"
[ "$cand_y" -ge $((caret_bottom - 2)) ] && [ "$cand_y" -le $((caret_bottom + 23)) ] ||
  fail "the candidate window's top ($cand_y) is not within a line below the caret ($caret_bottom)"
[ "$cand_x" -ge $((caret_x - 40)) ] && [ "$cand_x" -le $((caret_x + 200)) ] ||
  fail "the candidate window ($cand_x) is not by the caret ($caret_x)"

xdotool key space
sleep 0.7
import -window "$win" "$artifacts/fcitx-committed.png"
fcitx5-remote -c
sleep 0.3
save_as "$work/saved.txt"
printf 'ab\xe4\xb8\xad\xe6\x96\x87\r\n' | iconv -f UTF-8 -t GBK >"$work/expected.txt"
if ! cmp -s "$work/expected.txt" "$work/saved.txt"; then
  od -c "$work/saved.txt" 2>/dev/null | head || echo "(no file saved)"
  fail "the saved file does not hold ab中文"
fi
echo "pinyin composed at the caret, candidates under it, 中文 saved; screenshots in $artifacts"
