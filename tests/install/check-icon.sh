#!/usr/bin/env bash
# Redraws the icon with tools/make_icon.py and the built moheng-tool, and compares every file with
# the committed packaging/icons/.
# usage: check-icon.sh SOURCE_DIR MOHENG_TOOL
# Exits 77 (skipped) without Debian's python3 with Pillow.
set -euo pipefail
src=$1 tool=$2
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "skipped: no python3 with Pillow (python3-pil)"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$src/tools/make_icon.py" "$tool" "$out"
if diff -r "$out" "$src/packaging/icons"; then
  echo "packaging/icons matches its generator"
else
  echo "packaging/icons differs from tools/make_icon.py's drawing"
  exit 1
fi
