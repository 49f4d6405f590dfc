#!/bin/sh
# Memory of a long headless run stays flat: the peak RSS after 10 simulated hours is within 2 MB of
# the peak after 1 hour. The gallery scene keeps it quick; the frame loop and summary are the same.
# Exit 77 (skipped) without GNU time, and in sanitizer builds (BONECALL_SANITIZED set), whose
# allocator keeps freed memory in quarantine and so measures itself rather than the game.
set -u
bin=$1
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed: skipped"; exit 77; }
[ -z "${BONECALL_SANITIZED:-}" ] || { echo "a sanitizer build's memory says nothing of the game's: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
peak() {  # peak SECONDS: max RSS in KB of a headless run that long
  (cd "$tmp" && /usr/bin/time -f %M -o "$tmp/rss" "$bin" --headless --scene gallery --seconds "$1" \
     --data-dir "$tmp/data" --stats "$tmp/stats.json" >/dev/null 2>&1) || { echo "FAIL: a $1 s run failed"; exit 1; }
  cat "$tmp/rss"
}
hour=$(peak 3600)
tenHours=$(peak 36000)
grep -q '"frames": 2160000' "$tmp/stats.json" || { echo "FAIL: the long run's summary lacks its frames"; exit 1; }
echo "peak RSS: $hour KB after 1 hour, $tenHours KB after 10 hours"
[ $((tenHours - hour)) -lt 2048 ] || { echo "FAIL: memory grew by $((tenHours - hour)) KB"; exit 1; }
