#!/bin/sh
# Renders the 200-enemy fight under Xvfb and checks that the enemies' dark outlines show (about
# 2-3 % of the picture lies within 10 of their colour; without outlines, none of it does). The
# fight has two outline colours, the enemies' and the minions'. Exit 77 (skipped) when xvfb-run
# is not installed. Options after the two paths go to the game (--gles, --quality low).
set -u
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
bin=$1
checker=$2
shift 2
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --scene fight-horde --seed 7 --seconds 2 --size 1280x720 --mute \
     --data-dir "$tmp/data" --screenshot "$tmp/horde.png" "$@" >"$tmp/log" 2>&1; then
  echo "FAIL: the windowed fight run failed"; cat "$tmp/log"; exit 1
fi
"$checker" "$tmp/horde.png" 1280 720 "enemy-outlines:0,0.1,1,1:151018:10:0.008"
