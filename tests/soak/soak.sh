#!/usr/bin/env bash
# Soak test of the real window under Xvfb: random bursts of typing (ASCII and Chinese), editing
# and cursor keys, paging, clicks and drags, the editing shortcuts (undo, redo, cut, copy, paste,
# select all), the component input method and saves, for SECONDS (default 600). After every
# burst the editor must still run and answer: a typed character and 保存 must turn the caption
# back to the saved state within 2 seconds. Every saved file is kept; at the end every save must
# hold whole paragraph breaks only, and each of the last few is reopened in a fresh editor (without
# any message), touched and saved again, and must come back byte for byte; SIGTERM must end the
# editor each time.
# usage: soak.sh MOHENG_BINARY DATA_DIR ARTIFACT_DIR [SECONDS] [SEED]
# A failure names the burst, the seed and the keys sent; the screenshot and the editor's log are
# kept in ARTIFACT_DIR.
set -uo pipefail
seconds=${4:-600}
seed=${5:-$$}
RANDOM=$seed
source "$(dirname "$0")/../app/xvfb_session.sh"
start_editor "$1" "$2" "$3" needs-data

title="墨衡汉字编辑系统"
journal=$artifacts/soak-journal.txt
: >"$journal"
note() { echo "$*" >>"$journal"; }
fail() {
  echo "soak failed (seed $seed): $1"
  import -window root "$artifacts/soak-failure.png" 2>/dev/null || true
  echo "last bursts:"; tail -n 15 "$journal"
  echo "editor log:"; tail -n 40 "$work/moheng.log"
  exit 1
}
alive() { kill -0 "$app" 2>/dev/null || fail "the editor ended by itself during: $1"; }
# Waits up to 2 s for the caption.
caption_is() {
  local want=$1 got=""
  for _ in $(seq 20); do got=$(caption); [ "$got" = "$want" ] && return 0; sleep 0.1; done
  echo "caption '$got', expected '$want'"
  return 1
}
pick() { local a=("$@"); echo "${a[RANDOM % ${#a[@]}]}"; }
# SIGTERM must end the editor within 5 s.
end_editor() {
  kill "$app" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    kill -9 "$app" 2>/dev/null
    fail "the editor did not end on SIGTERM ($1)"
  fi
  wait "$app" 2>/dev/null
}

xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool type --delay 20 "soak"
save_as "$work/soak.txt"
[ -s "$work/soak.txt" ] || fail "the first save wrote nothing"
caption_is "soak.txt — $title" || fail "the caption after the first save"
mkdir -p "$work/saves"
saves=0

ascii_chars=( {a..z} {A..Z} {0..9} ' ' '.' ',' '(' ')' '%' '"' "'" '\' '/' '-' '+' '=' '[' ']' '{' '}' )
chinese=( "墨衡" "汉字编辑" "中文" "，。" "字" "你好世界" )
keys=( Left Right Up Down Home End Prior Next BackSpace Delete Return ctrl+Home ctrl+End shift+Right shift+Left shift+Down )
shortcuts=( ctrl+z ctrl+r ctrl+y ctrl+shift+z ctrl+x ctrl+c ctrl+v ctrl+l )
ime_keys=( a b c z 1 2 3 4 5 0 9 space BackSpace comma period slash )

bursts=0
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
  kind=$(pick type type chinese keys keys paging click drag shortcut ime save)
  case $kind in
    type)
      text=""
      for _ in $(seq $((1 + RANDOM % 30))); do text+=$(pick "${ascii_chars[@]}"); done
      note "type: $text"
      xdotool type --delay 5 -- "$text" ;;
    chinese)
      text=$(pick "${chinese[@]}")
      note "chinese: $text"
      xdotool type --delay 20 -- "$text" ;;
    keys)
      seq_keys=()
      for _ in $(seq $((1 + RANDOM % 12))); do seq_keys+=("$(pick "${keys[@]}")"); done
      note "keys: ${seq_keys[*]}"
      xdotool key --clearmodifiers --delay 5 "${seq_keys[@]}" ;;
    paging)
      seq_keys=()
      for _ in $(seq $((1 + RANDOM % 6))); do seq_keys+=("$(pick Prior Next Next ctrl+Home ctrl+End)"); done
      note "paging: ${seq_keys[*]}"
      xdotool key --clearmodifiers --delay 20 "${seq_keys[@]}" ;;
    click)
      x=$((RANDOM % 1133)) y=$((RANDOM % 709))
      note "click: $x $y"
      xdotool mousemove --window "$win" $x $((y + bar)) click 1 ;;
    drag)
      x1=$((RANDOM % 1133)) y1=$((RANDOM % 709)) x2=$((RANDOM % 1133)) y2=$((RANDOM % 709))
      note "drag: $x1 $y1 -> $x2 $y2"
      xdotool mousemove --window "$win" $x1 $((y1 + bar)) mousedown 1 sleep 0.05 \
        mousemove --window "$win" $(((x1 + x2) / 2)) $(((y1 + y2) / 2 + bar)) sleep 0.05 \
        mousemove --window "$win" $x2 $((y2 + bar)) sleep 0.05 mouseup 1 ;;
    shortcut)
      s=$(pick "${shortcuts[@]}")
      note "shortcut: $s"
      xdotool key --clearmodifiers "$s" ;;
    ime)
      # Esc switches the input method on; the keys go to its list; Esc switches it off again.
      seq_keys=()
      for _ in $(seq $((1 + RANDOM % 15))); do seq_keys+=("$(pick "${ime_keys[@]}")"); done
      note "ime: Escape ${seq_keys[*]} Escape"
      xdotool key --clearmodifiers Escape
      sleep 0.3
      xdotool key --clearmodifiers --delay 30 "${seq_keys[@]}"
      sleep 0.2
      xdotool key --clearmodifiers Escape
      sleep 0.7 ;;  # a tick of the caret timer puts Text1 back at the caret
    save)
      note "save"
      xdotool key --clearmodifiers ctrl+s ;;
  esac
  bursts=$((bursts + 1))
  sleep 0.1
  alive "$kind"
  # The editor answers: a click on the page (which takes the keyboard focus back from wherever a
  # burst left it) and a typed character mark the document changed, 保存 marks it saved.
  # A typed character can give back exactly the saved text (after an undo of the last probe's
  # character): then the caption rightly stays unmarked, and a second character must mark it.
  click 21 30
  xdotool type --delay 5 "#"
  if ! caption_is "soak.txt* — $title" >/dev/null; then
    xdotool type --delay 5 "#"
    caption_is "soak.txt* — $title" || fail "no answer to a typed character after the burst '$kind'"
  fi
  xdotool key --clearmodifiers ctrl+s
  caption_is "soak.txt — $title" || fail "no answer to 保存 after the burst '$kind'"
  saves=$((saves + 1))
  cp "$work/soak.txt" "$work/saves/$saves.txt"
done
echo "$bursts bursts in ${seconds}s, $saves saves, $(wc -c <"$work/soak.txt") bytes in the last save (seed $seed)"

# Every one of the last saves reopens to the same document: opened, a character typed and taken
# back, and saved again, the file is unchanged byte for byte.
end_editor "after the bursts"

# Nothing the bursts do writes a CR or an LF on its own: in every save each CR is followed by LF
# and each LF follows a CR (a split paragraph break reads back as another document).
for n in $(seq 1 "$saves"); do
  if ! perl -0777 -ne 'exit(/\r(?!\n)|(?<!\r)\n/ ? 1 : 0)' "$work/saves/$n.txt"; then
    cp "$work/saves/$n.txt" "$artifacts/soak-saved-$n.txt"
    echo "the bursts before save $n:"; sed -n "$((n > 3 ? n - 3 : 1)),${n}p" "$journal"
    fail "save $n holds a split paragraph break (kept in $artifacts)"
  fi
done
reopened=0
for n in $(seq $((saves > 3 ? saves - 2 : 1)) "$saves"); do
  file="$work/reopen-$n.txt"
  cp "$work/saves/$n.txt" "$file"
  export XDG_DATA_HOME="$work/xdg-data-$n"
  launch_editor "$file"
  caption_is "reopen-$n.txt — $title" || fail "save $n did not reopen"
  # A file the editor wrote opens without a word (a message would tell of mixed line ends or
  # bytes that are no character: the editor wrote something it does not read back as written).
  sleep 0.5
  if [ -n "$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$win" || true)" ]; then
    import -window root "$artifacts/soak-reopen-message-$n.png" 2>/dev/null || true
    cp "$work/saves/$n.txt" "$artifacts/soak-saved-$n.txt"
    fail "save $n reopens with a message (picture and file kept in $artifacts)"
  fi
  xdotool type --delay 20 "x"
  sleep 0.3
  xdotool key --clearmodifiers BackSpace
  sleep 0.3
  xdotool key --clearmodifiers ctrl+s
  caption_is "reopen-$n.txt — $title" || fail "save $n did not save again after reopening"
  cmp -s "$work/saves/$n.txt" "$file" || {
    cp "$work/saves/$n.txt" "$artifacts/soak-saved-$n.txt"
    cp "$file" "$artifacts/soak-reopened-$n.txt"
    cmp "$work/saves/$n.txt" "$file"
    fail "save $n does not reopen to the same document (both kept in $artifacts)"
  }
  end_editor "after reopening save $n"
  reopened=$((reopened + 1))
done
echo "$reopened saves reopened to the same document"
