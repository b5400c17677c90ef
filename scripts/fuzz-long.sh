#!/usr/bin/env bash
# The long fuzz run: builds the fuzz targets as scripts/fuzz.sh does and runs every target in turn
# for the given number of hours each (default 0.5), keeping each target's corpus in
# build-fuzz/corpus/<target> between runs, so that a later run goes on from where this one stopped.
# A finding is kept as build-fuzz/findings/<target>/crash-…; the target is started again for the
# rest of its time (one long-lived process, not libFuzzer's fork mode, whose jobs each pay the
# target's start-up and ran several times slower), and the script exits non-zero at the end.
# FUZZ_FLAGS adds libFuzzer flags to every run, e.g. FUZZ_FLAGS=-entropic=0 (the entropic
# schedule's bookkeeping took half of fuzz_filetext's time; without it that target runs 3× faster). A summary line per target (executions, executions a
# second, corpus size, findings) is printed at the end and appended to build-fuzz/fuzz-long.log.
# usage: scripts/fuzz-long.sh [HOURS] [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
hours=${1:-0.5}
shift || true
seconds=$(awk -v h="$hours" 'BEGIN { s = int(h * 3600); if (s < 1) s = 1; print s }')
CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMOHENG_FUZZ=ON -DMOHENG_TESTS=OFF -DMOHENG_BENCH=OFF >/dev/null || exit 1
ninja -C build-fuzz fuzz_all || exit 1
targets=$(find build-fuzz/fuzz -maxdepth 2 -type f -executable -name 'fuzz_*' 2>/dev/null | sort)
if [ $# -gt 0 ]; then
  wanted=" $* "
  targets=$(for t in $targets; do [[ "$wanted" == *" $(basename "$t") "* ]] && echo "$t"; done)
fi
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }

summary=()
found=0
for t in $targets; do
  name=$(basename "$t")
  dir=$(basename "$(dirname "$t")")
  corpus="build-fuzz/corpus/$name"
  findings="build-fuzz/findings/$name"
  log="build-fuzz/logs/$name.$(date -u +%Y%m%dT%H%M%SZ).log"
  mkdir -p "$corpus" "$findings" build-fuzz/logs
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/"
        -timeout=25 -rss_limit_mb=4096)
  for dict in fuzz/"$dir"/*.dict; do [ -f "$dict" ] && args+=(-dict="$dict"); done
  seeds=()
  [ -d "fuzz/$dir/corpus" ] && seeds=("fuzz/$dir/corpus")
  # Findings: crashes, timeouts, running out of memory, leaks. Inputs that took more than ten
  # seconds (slow-unit-…) are kept beside them and counted apart.
  count() { find "$findings" -type f -name "$1" | wc -l; }
  before=$(($(count '*') - $(count 'slow-unit-*')))
  slow_before=$(count 'slow-unit-*')
  echo "== $name for ${seconds}s (log: $log)"
  # A finding ends the process (its input lands in $findings); it is started again, with the corpus
  # grown so far, until the time is up. Executions are summed over the starts.
  start=$(date +%s)
  execs=0
  while :; do
    left=$((start + seconds - $(date +%s)))
    [ "$left" -ge 5 ] || break
    # shellcheck disable=SC2086
    QT_QPA_PLATFORM=offscreen "$t" "${args[@]/#-max_total_time=*/-max_total_time=$left}" \
      ${FUZZ_FLAGS:-} "$corpus" "${seeds[@]}" >"$log.part" 2>&1
    rc=$?
    n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log.part" | tail -1 | grep -o '[0-9]*$')
    [ -n "$n" ] || n=$(grep -o '^#[0-9]*' "$log.part" | tail -1 | tr -d '#')
    n=${n:-0}
    execs=$((execs + n))
    cat "$log.part" >>"$log"
    rm -f "$log.part"
    echo "== exit $rc after $n executions" >>"$log"
    [ "$rc" -ne 0 ] && [ "$n" -eq 0 ] && { echo "$name stops at start-up (exit $rc), see $log"; break; }
  done
  after=$(($(count '*') - $(count 'slow-unit-*')))
  line="$name: ${execs} executions in ${seconds}s ($((execs / seconds))/s), corpus $(ls "$corpus" | wc -l) inputs, $((after - before)) new findings, $(($(count 'slow-unit-*') - slow_before)) slow inputs"
  echo "$line"
  summary+=("$line")
  [ "$after" -gt "$before" ] && found=1
done
echo
echo "== summary $(date -u +%FT%TZ)" | tee -a build-fuzz/fuzz-long.log
printf '%s\n' "${summary[@]}" | tee -a build-fuzz/fuzz-long.log
exit $found
