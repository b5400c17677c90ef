# Sourced by window tests under Xvfb that find the editor's window by its process, not by its
# caption. `start_editor_pid BIN DATA ARTIFACTS [needs-data]` does what start_editor of
# xvfb_session.sh does (data beside the editor, Xvfb, the editor, $work $win $app $bar and the
# helpers click and save_as); variables exported before it (QT_IM_MODULE, ...) reach the editor.
# `before_editor` (a function the test may define) runs once the display is up, before the
# editor starts.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

start_editor_pid() {
  local bin=$1 data=$2 needs=${4:-}
  artifacts=$3
  mkdir -p "$artifacts"
  work=$(mktemp -d)
  trap 'stop_editor' EXIT
  cp "$bin" "$work/moheng"
  if [ -f "$data/zgin.txt" ]; then
    cp -r "$data"/. "$work/"
  elif [ -n "$needs" ]; then
    echo "no shipped data in $data: this test needs the code table and the atlas"
    exit 1
  else
    printf '\r\n%.0s' $(seq 256) >"$work/zgin.txt"
    printf '\r\n%.0s' $(seq 938) >"$work/zgdata.txt"
    printf '\r\n%.0s' $(seq 53) >"$work/bhdata.txt"
    for i in 0 1 2 3 4 5 6 7 8 9; do convert -size 640x640 xc:white "$work/zg$i.png"; done
  fi

  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  unset QT_QPA_PLATFORM
  if declare -F before_editor >/dev/null; then before_editor; fi

  (cd "$work" && exec ./moheng) >"$work/moheng.log" 2>&1 &
  app=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.2
  done
  if [ -z "$win" ]; then
    echo "the editor's window did not appear"
    cat "$work/moheng.log"
    exit 1
  fi
  sleep 0.5
  xdotool windowfocus --sync "$win" || true
  eval "$(xdotool getwindowgeometry --shell "$win")"
  bar=$((HEIGHT - 709))
  [ "$bar" -ge 0 ] && [ "$bar" -lt 80 ] || { echo "unexpected window height $HEIGHT"; exit 1; }
}
