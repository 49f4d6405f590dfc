#!/bin/sh
# --level on the real executable: a known corridor plays, an unknown one is a usage error.
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
(cd "$tmp" && "$bin" --headless --level corridor-1 --seconds 1 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err")
got=$?
[ "$got" -eq 0 ] || { echo "FAIL: --level corridor-1 exited $got"; cat "$tmp/err"; fail=1; }
(cd "$tmp" && "$bin" --headless --level corridor-99 --seconds 1 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err")
got=$?
[ "$got" -eq 2 ] || { echo "FAIL: --level corridor-99 exited $got, wanted 2"; fail=1; }
grep -q "unknown level 'corridor-99'" "$tmp/err" || { echo "FAIL: no reason for the unknown level"; cat "$tmp/err"; fail=1; }
grep -q "^usage: bonecall" "$tmp/err" || { echo "FAIL: no usage after an unknown level"; fail=1; }
(cd "$tmp" && "$bin" --headless --scene fight --level corridor-1 --seconds 1 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err")
got=$?
[ "$got" -eq 2 ] || { echo "FAIL: --scene fight --level corridor-1 exited $got, wanted 2"; fail=1; }
grep -q "the fight scene has no levels" "$tmp/err" || { echo "FAIL: no reason for a level in the fight scene"; cat "$tmp/err"; fail=1; }
[ $fail -eq 0 ] && echo "bonecall --level: all checks passed"
exit $fail
