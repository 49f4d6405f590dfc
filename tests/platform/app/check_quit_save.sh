#!/bin/sh
# Every way a run of the real executable ends saves what it had: the end of a headless or windowed
# run, SIGINT, SIGTERM or SIGHUP in either, and in a window the Esc key and closing the window, both
# arriving as X events from the server. The seeded save is read, then written back (the seed stays
# as the backup), and the process exits 0.
# Usage: check_quit_save.sh BONECALL [X_CLOSE_WINDOW]; the second program asks a window to close
# the way a window manager does, and without it the close case is skipped.
set -u
# Under AddressSanitizer builds: the display stack (D-Bus, the GL driver) keeps a few allocations
# until exit, which the leak checker would report as ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
bin=$1
closer=${2:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
seed='{"Gems":3,"Money":25}'
windowed=1
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: windowed cases skipped"; windowed=0; }
player=1
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed: the Esc and close cases skipped"; player=0; }
[ -n "$closer" ] && [ -x "$closer" ] || { [ $player -eq 0 ] || echo "no window closer: the close case skipped"; closer=; }

# Inside the X server of xvfb-run: starts the game, waits for its window to be mapped, then quits it
# as a player would, by the Esc key (XTEST, to the focused window) or by asking the window to close.
# A window that never shows, or a quit the game ignores for 20 seconds, ends in SIGKILL and so in
# a failure.
drive='how=$1 closer=$2; shift 2
timeout -s KILL 60 "$@" &
game=$!
if w=$(timeout 30 xdotool search --sync --onlyvisible --name "^Bonecall\$"); then
  set -- $w
  case $how in
  esc) timeout 10 xdotool windowfocus --sync "$1" key Escape ;;
  close) timeout 10 "$closer" "$1" ;;
  esac || echo "cannot reach the window" >&2
  i=0
  while kill -0 $game 2>/dev/null && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
  kill -0 $game 2>/dev/null && echo "the game ignored the quit" >&2
else
  echo "the window did not show" >&2
fi
kill -KILL $game 2>/dev/null
wait $game'

# case NAME MODE HOW: MODE headless|windowed; HOW a signal name, "end" (the run ends by --seconds),
# or in a window "esc" or "close"
case_() {
  name=$1 mode=$2 sig=$3
  data=$tmp/$name/data
  mkdir -p "$data"
  printf '%s\n' "$seed" >"$data/Player.json"
  set -- --data-dir "$data" --mute --offline
  [ "$sig" = end ] && set -- "$@" --seconds 1
  [ "$mode" = headless ] && set -- "$@" --headless
  # A background job of this shell would start with SIGINT ignored, which the game respects.
  launch='echo $$ >"$0"; exec env --default-signal=INT "$@"'
  if [ "$sig" = esc ] || [ "$sig" = close ]; then
    # No --seconds: only the player's quit ends this run with 0.
    xvfb-run -a -s "-screen 0 640x480x24" sh -c "$drive" "$tmp/$name/drive" "$sig" "$closer" "$bin" "$@" \
      >"$tmp/$name/out" 2>"$tmp/$name/err" &
  elif [ "$mode" = windowed ]; then
    xvfb-run -a -s "-screen 0 640x480x24" timeout -s KILL 60 sh -c "$launch" "$tmp/$name/pid" "$bin" "$@" \
      >"$tmp/$name/out" 2>"$tmp/$name/err" &
  else
    timeout -s KILL 60 sh -c "$launch" "$tmp/$name/pid" "$bin" "$@" >"$tmp/$name/out" 2>"$tmp/$name/err" &
  fi
  runner=$!
  if [ "$sig" != end ] && [ "$sig" != esc ] && [ "$sig" != close ]; then
    # The handlers are in place once the log file exists.
    i=0
    while [ ! -e "$data/bonecall.log" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
    sleep 0.3
    kill -s "$sig" "$(cat "$tmp/$name/pid")"
  fi
  # A run the signal does not end is killed by timeout after a minute, and fails.
  wait "$runner"
  got=$?
  [ "$got" -eq 0 ] || { echo "FAIL: $name: exited $got"; cat "$tmp/$name/err"; fail=1; return; }
  [ "$(cat "$data/Player.json.bak" 2>/dev/null)" = "$seed" ] || { echo "FAIL: $name: the quit did not save"; fail=1; return; }
  grep -Eq '"Money": ?25(\.0)?([,}[:space:]]|$)' "$data/Player.json" && grep -Eq '"Gems": ?3(\.0)?([,}[:space:]]|$)' "$data/Player.json" ||
    { echo "FAIL: $name: the save lost what the run had:"; cat "$data/Player.json"; fail=1; }
}

for mode in headless windowed; do
  [ "$mode" = windowed ] && [ $windowed -eq 0 ] && continue
  for sig in end INT TERM HUP; do case_ "$mode-$sig" "$mode" "$sig"; done
done
if [ $windowed -eq 1 ] && [ $player -eq 1 ]; then
  case_ windowed-esc windowed esc
  [ -n "$closer" ] && case_ windowed-close windowed close
fi
[ $fail -eq 0 ] && echo "bonecall quit saves: all checks passed"
exit $fail
