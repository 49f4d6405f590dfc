#!/bin/sh
# Exit codes and outputs of the bonecall command line.
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
expect() {  # expect CODE ARGS...: run and compare the exit code
  want=$1; shift
  (cd "$tmp" && "$bin" "$@" >"$tmp/out" 2>"$tmp/err")
  got=$?
  if [ "$got" -ne "$want" ]; then echo "FAIL: bonecall $* exited $got, wanted $want"; cat "$tmp/err"; fail=1; fi
}
expect 2 --bogus
grep -q "unknown option '--bogus'" "$tmp/err" || { echo "FAIL: no reason for --bogus"; fail=1; }
grep -q "^usage: bonecall" "$tmp/err" || { echo "FAIL: no usage after a bad option"; fail=1; }
expect 2 --seconds
expect 2 --seed x
expect 2 --headless --scene nowhere
expect 0 --help
grep -q "^usage: bonecall" "$tmp/out" || { echo "FAIL: --help prints no usage"; fail=1; }
# Every scene --scene starts is listed in the usage.
for scene in game gallery gallery-stress fight; do
  grep -q "^  --scene NAME .*[ ,]$scene[ ,]" "$tmp/out" || grep -q "^  --scene NAME .*[ ,]$scene\$" "$tmp/out" ||
    { echo "FAIL: --help does not list the scene $scene"; fail=1; }
done
for scene in game gallery gallery-stress fight showcase arena; do expect 0 --headless --seconds 0 --scene "$scene" --data-dir "$tmp/data"; done
expect 0 --version
grep -q "^bonecall " "$tmp/out" || { echo "FAIL: --version prints no version"; fail=1; }
expect 0 --headless --seconds 1 --seed 3 --data-dir "$tmp/data" --stats "$tmp/stats.json"
grep -q '"frames": 60' "$tmp/stats.json" || { echo "FAIL: stats lack 60 frames"; cat "$tmp/stats.json"; fail=1; }
for key in simMsMean simMsP99 frameMsMean frameMsP99 fps; do
  grep -q "\"$key\": [0-9]" "$tmp/stats.json" || { echo "FAIL: stats lack $key"; cat "$tmp/stats.json"; fail=1; }
done
# A summary that cannot be written fails the run, with one line saying so.
for stats in "$tmp/missing/stats.json" "$tmp"; do
  expect 1 --headless --seconds 0.2 --data-dir "$tmp/data" --stats "$stats"
  lines=$(wc -l <"$tmp/err")
  { [ "$lines" -eq 1 ] && grep -q "cannot write the stats file $stats" "$tmp/err"; } ||
    { echo "FAIL: --stats $stats: wanted one line about it, got:"; cat "$tmp/err"; fail=1; }
done
# A usage error is found before anything is written: no data folder appears.
n=0
for args in "--level nowhere" "--scene fight --level corridor-1" "--scene nowhere" "--screenshot shot.png" \
            "--seconds 1 --bogus"; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  expect 2 --headless $args --data-dir "$tmp/refused-$n"
  [ "$args" = "--screenshot shot.png" ] && expect 2 $args --data-dir "$tmp/refused-$n"
  [ -e "$tmp/refused-$n" ] && { echo "FAIL: bonecall $args wrote into the data folder before refusing"; fail=1; }
done
# Nothing may be written into the working directory.
leftovers=$(ls "$tmp" | grep -v -e '^data$' -e '^stats.json$' -e '^out$' -e '^err$')
[ -z "$leftovers" ] || { echo "FAIL: wrote into the working directory: $leftovers"; fail=1; }
[ $fail -eq 0 ] && echo "bonecall command line: all checks passed"
exit $fail
