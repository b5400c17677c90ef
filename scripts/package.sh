#!/usr/bin/env bash
# Builds the Debian package build/moheng_<version>_amd64.deb and checks it with lintian, which
# must report no errors (warnings and notes are printed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/moheng_*_amd64.deb | head -n1)
echo "$deb"
dpkg-deb --field "$deb" Package Version Section Depends Recommends
report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -n "$report" ] && echo "$report"
if grep -q '^E:' <<<"$report"; then
  echo "lintian: errors"
  exit 1
fi
echo "lintian: no errors, $(grep -c '^W:' <<<"$report" || true) warnings"
