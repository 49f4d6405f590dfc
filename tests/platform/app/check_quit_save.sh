#!/bin/sh
# Every way a run of the real executable ends saves what it had: the end of a headless or windowed
# run, and SIGINT, SIGTERM or SIGHUP in either. The seeded save is read, then written back (the
# seed stays as the backup), and the process exits 0.
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
seed='{"Gems":3,"Money":25}'
windowed=1
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: windowed cases skipped"; windowed=0; }

# case NAME MODE SIGNAL: MODE headless|windowed, SIGNAL a name or "end" (the run ends by --seconds)
case_() {
  name=$1 mode=$2 sig=$3
  data=$tmp/$name/data
  mkdir -p "$data"
  printf '%s\n' "$seed" >"$data/Player.json"
  set -- --data-dir "$data" --mute
  [ "$sig" = end ] && set -- "$@" --seconds 1
  [ "$mode" = headless ] && set -- "$@" --headless
  # A background job of this shell would start with SIGINT ignored, which the game respects.
  launch='echo $$ >"$0"; exec env --default-signal=INT "$@"'
  if [ "$mode" = windowed ]; then
    xvfb-run -a -s "-screen 0 640x480x24" timeout -s KILL 60 sh -c "$launch" "$tmp/$name/pid" "$bin" "$@" \
      >"$tmp/$name/out" 2>"$tmp/$name/err" &
  else
    timeout -s KILL 60 sh -c "$launch" "$tmp/$name/pid" "$bin" "$@" >"$tmp/$name/out" 2>"$tmp/$name/err" &
  fi
  runner=$!
  if [ "$sig" != end ]; then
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
[ $fail -eq 0 ] && echo "bonecall quit saves: all checks passed"
exit $fail
