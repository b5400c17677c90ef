# Sourced by the window tests under Xvfb. `start_editor BIN DATA ARTIFACTS [needs-data]` copies
# the editor beside its data (it reads the data from its own folder; without shipped data it gets
# blank tables and a white atlas, unless needs-data is given), starts Xvfb and the editor, and
# finds the window by the editor's process. It leaves: $work (a scratch folder removed at exit),
# $win, $app, $bar (the menu bar's height above the canvas), and the helpers launch_editor,
# caption, click, save_as and answer_box. Variables exported before it (QT_IM_MODULE, ...) reach
# the editor.

# xdotool reads the text it types in the caller's locale; in the C locale it refuses anything
# but ASCII. It always gets a UTF-8 locale here; the editor keeps the caller's.
xdotool() { LC_ALL=C.UTF-8 command xdotool "$@"; }

start_editor() {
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
  # -noreset: the server must not reset when its last client goes (an editor killed on purpose,
  # an xdotool call that ended), or an editor started in that moment cannot connect.
  Xvfb -displayfd 3 -noreset -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  unset QT_QPA_PLATFORM
  # Settings and recovery copies go to the test's own folders, never the caller's.
  export XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config" XDG_CACHE_HOME="$work/xdg-cache"
  # A test may define before_editor: it runs once the display is up, before the editor starts.
  if declare -F before_editor >/dev/null; then before_editor; fi
  launch_editor
}

# Starts the editor (again) with the given arguments and finds its window by its process, so
# that neither the caption's language nor the caller's locale matters.
launch_editor() {
  (cd "$work" && exec ./moheng "$@") >>"$work/moheng.log" 2>&1 &
  app=$!
  win=""
  for _ in $(seq 200); do
    win=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$win" ]; then
    echo "the editor's window did not appear"
    cat "$work/moheng.log"
    exit 1
  fi
  sleep 0.5
  xdotool windowfocus --sync "$win" || true
  # The canvas sits at the client origin, below the menu bar: the window is the canvas's 709
  # pixels high plus the bar.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  bar=$((HEIGHT - 709))
  [ "$bar" -ge 0 ] && [ "$bar" -lt 80 ] || { echo "unexpected window height $HEIGHT"; exit 1; }
}

# The main window's caption, as UTF-8.
caption() { xdotool getwindowname "$win"; }

stop_editor() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "${work:-}" ] && rm -rf "$work"
}

# Clicks at canvas coordinates.
click() { xdotool mousemove --window "$win" "$1" $(($2 + bar)) click 1; sleep 0.3; }

# 保存 with no file yet opens the chooser for saving, with the name box focused: type the path and
# press the chooser's 保存 button; waits for the file.
save_as() {
  xdotool key --clearmodifiers ctrl+s
  sleep 0.5
  xdotool type --delay 20 "$1"
  click $((64 + 304 + 16)) $((168 + 360 + 8))
  for _ in $(seq 30); do [ -s "$1" ] && break; sleep 0.1; done
}

# Waits up to 5 s for a window of the editor's other than the main one (a message box, a dialog)
# and prints its id; fails when none appears.
wait_box() {
  local box=""
  for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$win" | tail -n1 || true)
    [ -n "$box" ] && { echo "$box"; return 0; }
    sleep 0.1
  done
  return 1
}

# Answers the editor's message box with a key (Return for its default button, Escape to cancel):
# there is no window manager to give the box the focus, so it is given here.
answer_box() {
  local box
  box=$(wait_box) || { echo "no message box appeared"; return 1; }
  xdotool windowfocus --sync "$box" || true
  sleep 0.2
  xdotool key "$1"
  sleep 0.3
  xdotool windowfocus --sync "$win" || true
}
