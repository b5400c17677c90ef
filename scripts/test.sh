#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and window tests under CTest
# (headless, plus the few under Xvfb), then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
log=$(mktemp)
status=0
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300) 2>&1 | tee "$log" || status=1
bash scripts/fuzz.sh 10 || status=1
# One closing line that counts the CTest results.
summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n1 || true)
total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
failed=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
rm -f "$log"
if [ -z "$summary" ]; then echo "ctest: no result"; exit 1; fi
echo "ctest: $((total - failed)) passed, $failed failed"
exit $status
