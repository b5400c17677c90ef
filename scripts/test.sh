#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and window tests under CTest
# (headless, plus one under Xvfb), then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300)
bash scripts/fuzz.sh 10
