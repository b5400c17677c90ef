#!/usr/bin/env bash
# Builds the fuzz targets with clang (address and undefined-behaviour sanitizers) in build-fuzz/
# and runs each for the given number of seconds (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMOHENG_FUZZ=ON -DMOHENG_TESTS=OFF -DMOHENG_BENCH=OFF >/dev/null
ninja -C build-fuzz fuzz_all
targets=$(find build-fuzz/fuzz -maxdepth 2 -type f -executable -name 'fuzz_*' 2>/dev/null | sort)
if [ -z "$targets" ]; then
  echo "no fuzz targets"
  exit 0
fi
for t in $targets; do
  name=$(basename "$t")
  dir=$(basename "$(dirname "$t")")   # the fuzz/<dir>/ the target comes from
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -print_final_stats=1)
  for dict in fuzz/"$dir"/*.dict; do [ -f "$dict" ] && args+=(-dict="$dict"); done
  seeds=()
  [ -d "fuzz/$dir/corpus" ] && seeds=("fuzz/$dir/corpus")
  echo "== $name for ${seconds}s"
  QT_QPA_PLATFORM=offscreen "$t" "${args[@]}" "$corpus" "${seeds[@]}" 2>&1 | tail -n 12
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "$name found a fault"; exit 1; }
done
