#!/usr/bin/env bash
# Time and size of `moheng-tool font` over a block of ideographs, or over its first N characters
# with the whole block's figures extrapolated from them (the build is linear in the characters:
# each is drawn, traced and assembled alone). Not part of the test run.
# usage: bench/tool/font_block.sh MOHENG_TOOL [BLOCK [N [JOBS]]]     (default: B, all, nproc)
set -euo pipefail
tool=$1 block=${2:-B} n=${3:-0} jobs=${4:-$(nproc)}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
"$tool" coverage --block "$block" >"$out/all.txt"
all=$(wc -l <"$out/all.txt")
if [ "$n" -gt 0 ] && [ "$n" -lt "$all" ]; then head -n "$n" "$out/all.txt" >"$out/chars.txt"; else cp "$out/all.txt" "$out/chars.txt"; n=$all; fi
start=$(date +%s.%N)
# Each line of progress with the seconds since the start; shown: what was left out, the end of
# drawing, the start and end of tracing, and each font written.
"$tool" font --chars "$out/chars.txt" -o "$out/font.otf" --jobs "$jobs" | while read -r line; do
  printf '%8.1f s  %s\n' "$(echo "$(date +%s.%N) - $start" | bc)" "$line"
done >"$out/log"
grep -E 'left out' "$out/log" || true
grep -E 'drawn ' "$out/log" | tail -n 1
grep -E 'traced 0 of' "$out/log" | head -n 1
grep -E 'traced ' "$out/log" | tail -n 1
grep -E 'wrote ' "$out/log"
end=$(date +%s.%N)
secs=$(echo "$end - $start" | bc)
glyphs=$(/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont; print(len(TTFont(sys.argv[1]).getBestCmap()))' "$out"/font*.otf)
bytes=$(cat "$out"/font*.otf | wc -c)
echo "block $block: $n of $all code points, $glyphs glyphs, $jobs jobs: $secs s, $bytes bytes"
if [ "$n" -lt "$all" ]; then
  echo "whole block, extrapolated: $(echo "$secs * $all / $n" | bc) s, $(echo "$bytes * $all / $n / 1048576" | bc) MiB"
fi
