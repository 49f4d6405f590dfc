#!/bin/sh
# Two bonecall processes on one data folder: the second is told and leaves the first one's files alone.
set -u
bin=$1
tmp=$(mktemp -d)
first=
trap '[ -n "$first" ] && kill "$first" 2>/dev/null; rm -rf "$tmp"' EXIT
fail=0
data=$tmp/data
mkdir -p "$data"
seed='{"Gems": 3, "Money": 25}'
printf '%s\n' "$seed" >"$data/Player.json"
# A commit's temporary file that a crash left behind: the first process cleans it up when it loads.
: >"$data/Player.json.tmp-aaaaaa"

(cd "$tmp" && exec "$bin" --headless --data-dir "$data" >"$tmp/first.out" 2>"$tmp/first.err") &
first=$!
i=0
while [ -e "$data/Player.json.tmp-aaaaaa" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
[ -e "$data/Player.json.tmp-aaaaaa" ] && { echo "FAIL: the first process never loaded"; cat "$tmp/first.err"; exit 1; }

# The first process is now in the middle of a commit, as far as the second can tell.
: >"$data/Player.json.tmp-bbbbbb"
(cd "$tmp" && "$bin" --headless --seconds 0.5 --data-dir "$data" >"$tmp/second.out" 2>"$tmp/second.err")
got=$?
[ "$got" -eq 0 ] || { echo "FAIL: the second process exited $got"; cat "$tmp/second.err"; fail=1; }
grep -q "another bonecall is using the data folder" "$tmp/second.err" ||
  { echo "FAIL: the second process was not told"; cat "$tmp/second.err"; fail=1; }
[ -e "$data/Player.json.tmp-bbbbbb" ] || { echo "FAIL: the second process removed the first one's temporary file"; fail=1; }
[ "$(cat "$data/Player.json")" = "$seed" ] || { echo "FAIL: the second process saved over the first one's save"; fail=1; }
[ -e "$data/Player.json.bak" ] && { echo "FAIL: the second process committed a save"; fail=1; }

# The first one still saves when it quits.
kill -TERM "$first"
wait "$first"
got=$?
first=
[ "$got" -eq 0 ] || { echo "FAIL: the first process exited $got"; cat "$tmp/first.err"; fail=1; }
[ "$(cat "$data/Player.json.bak" 2>/dev/null)" = "$seed" ] || { echo "FAIL: the first process did not save on quitting"; fail=1; }
[ $fail -eq 0 ] && echo "bonecall on one folder twice: all checks passed"
exit $fail
