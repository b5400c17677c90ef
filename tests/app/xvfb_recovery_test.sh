#!/usr/bin/env bash
# Work is never lost, in the real window under Xvfb and in the C locale: the caption shows the
# unsaved state; typed text survives SIGKILL through the recovery copy and is restored at the
# next start; 新建 with changes asks, and 取消 keeps the text; a file named on the command line
# (with a Chinese name) opens at start and saves.
# usage: xvfb_recovery_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
unset LANG LANGUAGE LC_CTYPE
export LC_ALL=C
# The editor writes its recovery copy every second here instead of every 30.
export MOHENG_RECOVERY_SECONDS=1
source "$(dirname "$0")/xvfb_session.sh"
start_editor "$1" "$2" "$3"

fail() {
  echo "$1"
  [ -n "${win:-}" ] && import -window root "$artifacts/recovery-failure.png" 2>/dev/null || true
  cat "$work/moheng.log"
  exit 1
}
expect_caption() {
  local want=$1 got=""
  for _ in $(seq 20); do got=$(caption); [ "$got" = "$want" ] && return 0; sleep 0.1; done
  fail "caption '$got', expected '$want'"
}
copies() { ls "$XDG_DATA_HOME"/moheng/recovery/*.copy 2>/dev/null | wc -l; }

# The editor starts with an empty untitled document.
expect_caption "无标题 — 墨衡汉字编辑系统"
xdotool key --clearmodifiers ctrl+n
sleep 0.5
expect_caption "无标题 — 墨衡汉字编辑系统"
xdotool type --delay 30 "hello"
expect_caption "无标题* — 墨衡汉字编辑系统"
# Wait for a copy that holds everything typed.
for _ in $(seq 100); do grep -qs hello "$XDG_DATA_HOME"/moheng/recovery/*.copy && break; sleep 0.1; done
[ "$(copies)" -eq 1 ] && grep -qs hello "$XDG_DATA_HOME"/moheng/recovery/*.copy || fail "no recovery copy of the typed text was written"
folder_mode=$(stat -c %a "$XDG_DATA_HOME/moheng/recovery")
copy_mode=$(stat -c %a "$XDG_DATA_HOME"/moheng/recovery/*.copy)
[ "$folder_mode" = 700 ] && [ "$copy_mode" = 600 ] || fail "recovery folder $folder_mode, copy $copy_mode"

kill -9 "$app"
wait "$app" 2>/dev/null || true
launch_editor
# The restore question is up, with 恢复 as its default button.
sleep 1
import -window root "$artifacts/recovery-offer.png"
answer_box Return || fail "no restore question"
expect_caption "无标题* — 墨衡汉字编辑系统"

# 新建 asks about the restored, unsaved text; 取消 keeps it.
xdotool key --clearmodifiers ctrl+n
sleep 1
import -window root "$artifacts/recovery-ask-save.png"
answer_box Escape || fail "新建 did not ask about the unsaved text"
expect_caption "无标题* — 墨衡汉字编辑系统"
save_as "$work/restored.txt"
printf 'hello\r\n' > "$work/expected.txt"
cmp -s "$work/expected.txt" "$work/restored.txt" || { od -c "$work/restored.txt" | head; fail "restored text differs"; }
expect_caption "restored.txt — 墨衡汉字编辑系统"
for _ in $(seq 30); do [ "$(copies)" -eq 0 ] && break; sleep 0.1; done
[ "$(copies)" -eq 0 ] || fail "the recovery copy outlived the save"

# A file named on the command line opens at start, and 保存 writes it back.
kill "$app"
wait "$app" 2>/dev/null || true
printf '\xca\xab\xbe\xad\r\n' > "$work/诗经.txt"   # 诗经 in GBK
launch_editor "$work/诗经.txt"
expect_caption "诗经.txt — 墨衡汉字编辑系统"
sleep 0.7
xdotool type --delay 30 "ab"
expect_caption "诗经.txt* — 墨衡汉字编辑系统"
xdotool key --clearmodifiers ctrl+s
sleep 0.5
expect_caption "诗经.txt — 墨衡汉字编辑系统"
printf 'ab\xca\xab\xbe\xad\r\n' > "$work/expected2.txt"
cmp -s "$work/expected2.txt" "$work/诗经.txt" || { od -c "$work/诗经.txt" | head; fail "the file named at start did not save"; }
kill -0 "$app" || fail "the editor ended by itself"
echo "recovery after SIGKILL, 取消 on 新建, and a file named at start all kept the text"
