#!/bin/sh
# A crash writes crash.log into the data folder: private, naming the cause, the version, the scene,
# the replay of the run and the last log lines. An uncaught error saves the money first; a fatal
# signal does not try. A run that ends well leaves no crash log. The crash is asked for with
# BONECALL_TEST_CRASH, which nothing in the game sets.
# Usage: check_crash_log.sh BONECALL
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
seed='{"Gems":3,"Money":25}'

# case KIND SIGNAL-EXIT CAUSE MONEY
case_() {
  kind=$1 code=$2 cause=$3 money=$4
  data=$tmp/$kind
  mkdir -p "$data"
  printf '%s\n' "$seed" >"$data/Player.json"
  BONECALL_TEST_CRASH=$kind "$bin" --headless --seconds 5 --data-dir "$data" --record "$tmp/$kind.rep" >"$tmp/$kind.out" 2>&1
  got=$?
  [ $got -eq "$code" ] || { echo "FAIL: $kind: exited $got, not $code"; fail=1; }
  log=$data/crash.log
  [ -f "$log" ] && [ ! -L "$log" ] || { echo "FAIL: $kind: no crash log"; cat "$tmp/$kind.out"; fail=1; return; }
  [ "$(stat -c %a "$log")" = 600 ] || { echo "FAIL: $kind: the crash log is mode $(stat -c %a "$log")"; fail=1; }
  for want in "bonecall crashed: $cause" "money: $money" 'version: ' 'scene: game' 'level: home' \
              "replay of this run: $tmp/$kind.rep" 'BONECALL_TEST_CRASH: crashing on purpose'; do
    grep -qF "$want" "$log" || { echo "FAIL: $kind: the crash log lacks '$want':"; cat "$log"; fail=1; return; }
  done
  # The replay stops at the crash, complete up to its last whole second.
  "$bin" --headless --replay "$tmp/$kind.rep" >"$tmp/$kind.replay" 2>&1 ||
    { echo "FAIL: $kind: the crashed run's replay exited $?"; cat "$tmp/$kind.replay"; fail=1; }
  grep -q 'the recording has no end' "$tmp/$kind.replay" || { echo "FAIL: $kind: replay said:"; cat "$tmp/$kind.replay"; fail=1; }
}
case_ segv 139 'signal SIGSEGV' 'not saved at the crash'
case_ abort 134 'signal SIGABRT' 'not saved at the crash'
case_ throw 134 'an uncaught error: a test error from BONECALL_TEST_CRASH' 'saved before this report'
# The save after the uncaught error keeps the old file as its backup; the signals wrote nothing.
[ "$(cat "$tmp/throw/Player.json.bak" 2>/dev/null)" = "$seed" ] || { echo "FAIL: the uncaught error did not save"; fail=1; }
[ -e "$tmp/segv/Player.json.bak" ] && { echo "FAIL: the SIGSEGV handler saved"; fail=1; }

# A good run leaves none, and a crash log of an earlier run stays until the next crash.
mkdir -p "$tmp/good"
"$bin" --headless --seconds 1 --data-dir "$tmp/good" >/dev/null 2>&1 || { echo "FAIL: a good run failed"; fail=1; }
[ -e "$tmp/good/crash.log" ] && { echo "FAIL: a good run left a crash log"; fail=1; }
"$bin" --headless --seconds 1 --data-dir "$tmp/segv" >/dev/null 2>&1
grep -q 'bonecall crashed' "$tmp/segv/crash.log" 2>/dev/null || { echo "FAIL: a good run removed the last crash's log"; fail=1; }
# Never through a link planted in its place.
mkdir -p "$tmp/link"
ln -s "$tmp/elsewhere" "$tmp/link/crash.log"
BONECALL_TEST_CRASH=segv "$bin" --headless --seconds 5 --data-dir "$tmp/link" >"$tmp/link.out" 2>&1
[ -e "$tmp/elsewhere" ] && { echo "FAIL: the crash log followed a symbolic link"; fail=1; }
grep -q 'cannot open the crash log' "$tmp/link.out" || { echo "FAIL: the refused link was not reported"; cat "$tmp/link.out"; fail=1; }
exit $fail
