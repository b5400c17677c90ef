#!/usr/bin/env bash
# 工具 → 导出字体… in the real window under Xvfb: a UTF-8 file with two rare characters opened,
# the dialog opened from the menu with the keyboard, 生成并安装 installs the font of exactly those
# characters into the user's font folder (the test's own, $XDG_DATA_HOME/fonts/moheng/), and 卸载
# removes it.
# usage: xvfb_font_test.sh MOHENG_BINARY MOHENG_TOOL DATA_DIR ARTIFACT_DIR
set -euo pipefail
for p in potrace fc-cache; do
  command -v "$p" >/dev/null || { echo "SKIP: $p is not installed (scripts/setup.sh installs it)"; exit 77; }
done
/usr/bin/python3 -c 'import fontTools' 2>/dev/null || { echo "SKIP: python3-fonttools is not installed"; exit 77; }
source "$(dirname "$0")/xvfb_session.sh"
tool=$2
# The editor finds moheng-tool beside itself, as where both are installed.
before_editor() {
  printf '墨\xf0\xa9\xbd\xbe衡\xf0\xa0\x80\xa1\n' >"$work/u.txt"
  cp "$tool" "$work/moheng-tool"
}
start_editor "$1" "$3" "$4" needs-data
fail() { echo "FAIL $1"; cat "$work/moheng.log"; exit 1; }
export XDG_CACHE_HOME="$work/xdg-cache"
font=$XDG_DATA_HOME/fonts/moheng/moheng-composed.otf

kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
launch_editor u.txt
answer_box Return || fail "no message about the composed characters"
sleep 0.3

# The dialog: 工具 (Alt+T), 导出字体 (F).
xdotool key --clearmodifiers alt+t
sleep 0.5
xdotool key f
dialog=$(wait_box) || fail "导出字体… opened no dialog"
xdotool windowfocus --sync "$dialog" || true
sleep 0.3
import -window "$dialog" "$artifacts/font-dialog.png"

# 生成并安装 (Alt+I): the font appears in the user's font folder.
xdotool key --clearmodifiers alt+i
for _ in $(seq 600); do [ -s "$font" ] && break; sleep 0.2; done
[ -s "$font" ] || fail "no font installed at $font"
sleep 1
import -window "$dialog" "$artifacts/font-installed.png"
cmap=$(/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont; print(" ".join("%X" % c for c in sorted(TTFont(sys.argv[1]).getBestCmap())))' "$font")
[ "$cmap" = "20021 29F7E" ] || fail "the installed font maps '$cmap', not '20021 29F7E'"

# 卸载 (Alt+U) removes it.
xdotool windowfocus --sync "$dialog" || true
xdotool key --clearmodifiers alt+u
for _ in $(seq 50); do [ -e "$font" ] || break; sleep 0.1; done
[ -e "$font" ] && fail "卸载 left $font"
[ -e "$XDG_DATA_HOME/fonts/moheng" ] && fail "卸载 left the folder moheng/"
echo "导出字体… installed the font of 2 characters into the test's font folder; 卸载 removed it"
