#!/usr/bin/env bash
# Configures and builds Moheng in build/ (Release with debug info, Ninja).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DMOHENG_TESTS=ON -DMOHENG_BENCH=ON >/dev/null
ninja -C build
