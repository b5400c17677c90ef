#!/usr/bin/env bash
# Installs the Debian package in a fresh Debian 12 root, where nothing else is installed, and
# runs it there: moheng-tool renders a shipped sample, and the editor starts under Xvfb from the
# path its desktop entry names. Needs root and the shared fresh-machine tool.
# usage: scripts/check-package-fresh.sh [DEB] [FRESH_MACHINE_SCRIPT]
#   DEB defaults to the newest build/moheng_*_amd64.deb (scripts/package.sh makes it);
#   the picture it renders and the screen with the editor are kept in build/artifacts/
#   (fresh-render.png, fresh-screen.png).
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls -t build/moheng_*_amd64.deb 2>/dev/null | head -n1)}
fresh=${2:-../shared/tools/fresh-machine.sh}
[ -f "$deb" ] || { echo "no package: run scripts/package.sh first"; exit 2; }
[ -f "$fresh" ] || { echo "no fresh-machine tool at $fresh"; exit 2; }

# The fresh root gets a clean clone of a repository's last commit: carry the package in one.
carrier=$(mktemp -d)
trap 'rm -rf "$carrier"' EXIT
cp "$deb" "$carrier/"
cat >"$carrier/run.sh" <<'INNER'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
echo "== apt-get install ./$(ls moheng_*.deb)"
apt-get install -y -qq ./moheng_*.deb >/tmp/apt.log 2>&1 || { tail -n 30 /tmp/apt.log; exit 1; }
grep -E '^(Setting up|Unpacking) moheng' /tmp/apt.log
echo "== moheng-tool --version"
moheng-tool --version 2>/dev/null
sample=/usr/share/moheng/samples/rare.txt
echo "== moheng-tool render $sample -o /tmp/fresh-render.png"
moheng-tool render "$sample" -o /tmp/fresh-render.png 2>/dev/null
ls -l /tmp/fresh-render.png
echo "== the desktop entry"
grep -E '^(Name|Exec|Icon|TryExec)=' /usr/share/applications/moheng.desktop
exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' /usr/share/applications/moheng.desktop)
path=$(command -v "$exe")
echo "Exec resolves to $path"
# Only for the check: a display server and a window lister, installed after the package so that
# the package's own dependencies alone had to carry it this far.
apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils x11-apps >/dev/null 2>&1
Xvfb :42 -noreset -screen 0 1280x900x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=$!
sleep 2
echo "== DISPLAY=:42 $path"
DISPLAY=:42 "$path" >/tmp/moheng.log 2>&1 &
app=$!
found=""
for _ in $(seq 40); do
  # xwininfo prints window names in the locale's encoding.
  found=$(LC_ALL=C.UTF-8 DISPLAY=:42 xwininfo -root -tree 2>/dev/null | grep '墨衡汉字编辑系统' || true)
  [ -n "$found" ] && break
  sleep 0.5
done
kill -0 "$app" 2>/dev/null && running=yes || running=no
DISPLAY=:42 xwd -root -silent >./fresh-screen.xwd 2>/dev/null || true
kill "$app" "$xvfb" 2>/dev/null || true
echo "window: ${found:-none}"
echo "still running after start-up: $running"
[ -n "$found" ] && [ "$running" = yes ] || { cat /tmp/moheng.log; exit 1; }
cp /tmp/fresh-render.png ./fresh-render.png
echo "== the package works in a fresh root"
INNER
git -C "$carrier" init -q
git -C "$carrier" add -A
git -C "$carrier" -c user.name=check -c user.email=check@localhost commit -qm "package to check"
set +e
bash "$fresh" -k -n 40 "$carrier" "bash run.sh" | tee "$carrier/out.txt"
status=${PIPESTATUS[0]}
set -e
run=$(sed -n 's/.*fresh-machine: \(run-[A-Za-z0-9]*\) project=.*/\1/p' "$carrier/out.txt" | tail -n1)
if [ -n "$run" ]; then
  mkdir -p build/artifacts
  kept="${FRESH_DIR:-/tmp/newcomer}/$run/upper/root/project"
  cp "$kept/fresh-render.png" build/artifacts/ 2>/dev/null || true
  [ -f "$kept/fresh-screen.xwd" ] && convert "xwd:$kept/fresh-screen.xwd" build/artifacts/fresh-screen.png 2>/dev/null || true
  rm -rf --one-file-system "${FRESH_DIR:-/tmp/newcomer}/$run" "${FRESH_DIR:-/tmp/newcomer}/$run.log"
fi
exit "$status"
