#!/bin/sh
# Runs recorded with --record play back with --replay: the same seed gives the same recording, a
# replay matches at every state check, a changed input is reported at the first check after it,
# and files that are no replay are refused with one line, never a crash. Under Xvfb a played
# session (keys and the mouse from xdotool) replays headless exactly.
# Usage: check_replay.sh BONECALL
set -u
# Under AddressSanitizer builds: the display stack (D-Bus, the GL driver) keeps a few allocations
# until exit, which the leak checker would report as ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
bin=$1
here=$(dirname "$0")
tool="python3 $here/replay_file.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
export TMPDIR="$tmp"

# The same seed twice: byte-identical recordings, state hashes included.
for n in 1 2; do
  "$bin" --headless --autopilot --seed 41 --seconds 8 --data-dir "$tmp/d$n" --record "$tmp/a$n.rep" >"$tmp/rec$n" 2>&1 ||
    { echo "FAIL: recording $n exited $?"; cat "$tmp/rec$n"; fail=1; }
done
cmp -s "$tmp/a1.rep" "$tmp/a2.rep" || { echo "FAIL: two runs of one seed recorded different files"; fail=1; }
$tool summary "$tmp/a1.rep" | grep -q 'frames=480 .*checks=9' || { echo "FAIL: the recording holds:"; $tool summary "$tmp/a1.rep"; fail=1; }

# A replay matches at every check and leaves no folder behind.
"$bin" --headless --replay "$tmp/a1.rep" >"$tmp/out" 2>&1 || { echo "FAIL: the replay exited $?"; cat "$tmp/out"; fail=1; }
grep -q 'replay: 480 frames, 9 state checks, all as recorded' "$tmp/out" || { echo "FAIL: the replay said:"; cat "$tmp/out"; fail=1; }
ls "$tmp" | grep -q bonecall-replay && { echo "FAIL: the replay's data folder was left behind"; fail=1; }

# One frame's stick changed: the first check after it (frame 180, at 3 s) differs.
$tool stick "$tmp/a1.rep" "$tmp/t.rep" 150 1 0
"$bin" --headless --replay "$tmp/t.rep" >"$tmp/out" 2>&1
got=$?
[ $got -eq 1 ] || { echo "FAIL: the changed replay exited $got"; fail=1; }
grep -q 'replay differs from the recording at frame 180 (game time 3.000 s; frame 120 still matched)' "$tmp/out" || { echo "FAIL: the changed replay said:"; cat "$tmp/out"; fail=1; }

# Files that are no replay, or no longer a whole one: exit 1 with the reason.
size=$(wc -c <"$tmp/a1.rep")
head -c $((size / 2)) "$tmp/a1.rep" >"$tmp/cut.rep"
printf 'BCREPLAY\377\0\0\0' >"$tmp/newer.rep"
refuse() {  # FILE TEXT
  "$bin" --headless --replay "$1" >"$tmp/out" 2>&1
  got=$?
  [ $got -eq 1 ] && grep -q "$2" "$tmp/out" || { echo "FAIL: --replay $1 exited $got:"; cat "$tmp/out"; fail=1; }
}
refuse "$tmp/rec1" 'is not usable: it is no bonecall replay'
refuse "$tmp/cut.rep" 'is not usable: the file is cut short'
refuse "$tmp/newer.rep" 'format version 255; this game reads version 1'
refuse "$tmp/missing.rep" 'cannot read the replay'
"$bin" --headless --replay "$tmp/a1.rep" --seed 3 >"$tmp/out" 2>&1
[ $? -eq 2 ] || { echo "FAIL: --replay with --seed was not a usage error"; fail=1; }

# A played session under Xvfb, replayed headless. The run lasts well past the input's 3.5 s, so a
# window that maps late on a busy machine still records every key.
if command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
  drive='bin=$1 rep=$2 data=$3
timeout -s KILL 60 "$bin" --data-dir "$data" --mute --offline --size 640x480 --seconds 10 --record "$rep" &
game=$!
if w=$(timeout 30 xdotool search --sync --onlyvisible --name "^Bonecall\$"); then
  set -- $w
  xdotool windowfocus --sync "$1"
  xdotool keydown w; sleep 0.8; xdotool keyup w
  xdotool keydown d; sleep 0.5; xdotool keydown s; sleep 0.4; xdotool keyup d; xdotool keyup s
  xdotool key space
  xdotool mousemove --window "$1" 120 300 mousedown 1; sleep 0.3
  xdotool mousemove --window "$1" 180 240; sleep 0.4; xdotool mouseup 1
  xdotool keydown Left; sleep 0.6; xdotool keyup Left
else
  echo "the window did not show" >&2
fi
wait $game'
  mkdir -p "$tmp/dw"
  printf '%s\n' '{"Gems":3,"Money":25}' >"$tmp/dw/Player.json"
  xvfb-run -a -s "-screen 0 640x480x24" sh -c "$drive" drive "$bin" "$tmp/w.rep" "$tmp/dw" >"$tmp/wout" 2>&1 ||
    { echo "FAIL: the played session exited $?"; cat "$tmp/wout"; fail=1; }
  # The player's save changes after the session; the replay must start from the recorded one.
  printf '%s\n' '{"Gems":7,"Money":999}' >"$tmp/dw/Player.json"
  cp "$tmp/dw/Player.json" "$tmp/played.json"
  $tool summary "$tmp/w.rep" >"$tmp/wsum"
  grep -q 'keys=[1-9]' "$tmp/wsum" && ! grep -q 'events=0 ' "$tmp/wsum" ||
    { echo "FAIL: the session recorded no keys or no mouse:"; cat "$tmp/wsum"; fail=1; }
  "$bin" --headless --replay "$tmp/w.rep" >"$tmp/out" 2>&1 || { echo "FAIL: the session's replay exited $?"; cat "$tmp/out"; fail=1; }
  grep -q 'state checks, all as recorded' "$tmp/out" || { echo "FAIL: the session's replay said:"; cat "$tmp/out"; fail=1; }
  # The money of the recorded save is in every state hash: the match shows the replay started from it
  # and not from the folder's later save, which the replay, playing in a folder of its own, leaves be.
  cmp -s "$tmp/dw/Player.json" "$tmp/played.json" || { echo "FAIL: the replay wrote into the player's folder"; fail=1; }
else
  echo "xvfb-run or xdotool is not installed: the played session is skipped"
fi
exit $fail
