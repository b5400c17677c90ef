#!/usr/bin/env bash
# 打印预览 in the real window under Xvfb: the rare-characters sample shows full A4 sheets, filled
# from the top to near the bottom (not a screen page on a mostly blank sheet). The screenshot is
# kept in the artifacts as print-preview.png.
# usage: xvfb_print_preview_test.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
start_editor "$1" "$2" "$3" needs-data
fail() { echo "$1"; cat "$work/moheng.log"; exit 1; }

cp "$2/samples/rare.txt" "$work/rare.txt"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
launch_editor rare.txt

# 文件 → 打印预览.
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key v
box=$(wait_box) || fail "打印预览 opened no window"
xdotool windowsize "$box" 900 860 || true
sleep 2
import -window "$box" "$artifacts/print-preview.png"
xdotool windowfocus --sync "$box" || true
xdotool key Escape
sleep 0.3

# The sheet is the largest white area of the preview: A4's proportions, with ink in its lowest
# quarter above the bottom margin.
size=$(identify -format '%w %h' "$artifacts/print-preview.png")
convert "$artifacts/print-preview.png" -colorspace Gray -depth 8 gray:"$work/preview.gray"
python3 - "$work/preview.gray" $size <<'PY' || fail "the preview does not show a full, filled sheet"
import sys
data = open(sys.argv[1], 'rb').read()
W, H = int(sys.argv[2]), int(sys.argv[3])
row = lambda y: data[y * W:(y + 1) * W]
px = lambda x, y: data[y * W + x]
# The longest run of white across the middle row is the sheet's width; down its margin (a few
# pixels inside its left edge, never inked) the run of white through that row is its height.
def longest(values, at=None):
    best, start = (0, 0, -1), None
    for i, v in enumerate(list(values) + [0]):
        if v >= 250 and start is None: start = i
        if v < 250 and start is not None:
            if (at is None or start <= at < i) and i - start > best[0]: best = (i - start, start, i - 1)
            start = None
    return best
mid = H // 2
_, left, right = longest(row(mid))
_, top, bottom = longest((px(left + 4, y) for y in range(H)), at=mid)
w, h = right - left + 1, bottom - top + 1
print(f"sheet {w} x {h} at {left}, {top}: ratio {w / h:.3f} (A4 0.707)")
assert abs(w / h - 210 / 297) < 0.03, 'not an A4 sheet'
ink = [y for y in range(top, bottom + 1) if any(v < 128 for v in row(y)[left:right + 1])]
assert ink, 'a blank sheet'
lo, hi = (min(ink) - top) / h, (max(ink) - top) / h
print(f"ink from {lo:.2f} to {hi:.2f} of the sheet's height")
assert lo > 0.05, 'ink in the top margin'
assert hi > 0.75, 'the sheet is not filled towards its bottom'
assert hi < 0.95, 'ink in the bottom margin'
PY
kill -0 "$app" || fail "the editor ended by itself"
echo "打印预览 shows A4 sheets filled from the top; screenshot in $artifacts/print-preview.png"
