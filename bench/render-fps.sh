#!/bin/sh
# Frame rate of a windowed run under Xvfb on the software rasteriser: the 200-enemy fight at
# 1280x720 by default. Prints the run's summary line (fps, draw calls, triangles, frame times).
#   bench/render-fps.sh [BIN] [SECONDS] [bonecall options...]
# LP_NUM_THREADS=2 in the environment limits the rasteriser's threads. The run has no frame cap
# (the game's own is 60 fps, which a rate measured under it could never pass); add
# `--quality low` to leave out the first frames that auto quality draws at high.
set -eu
bin=${1:-build/bonecall}
seconds=${2:-8}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The game clamps long frames, so the run lasts about the asked game time only at a good rate;
# the summary's rate is over wall time either way.
# CPU time over all threads as well: on a busy machine the wall-clock rate says little, the work
# per frame still does.
xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -f "cpu %U user %S system seconds" -o "$tmp/cpu" "$bin" --scene fight-horde --size 1280x720 --mute --seed 7 --frame-cap 0 \
    --seconds "$seconds" --data-dir "$tmp/data" --stats "$tmp/stats.json" "$@" >"$tmp/log" 2>&1 || {
  echo "the run failed:"; cat "$tmp/log"; exit 1; }
grep "windowed run:" "$tmp/log" || { echo "no summary line:"; cat "$tmp/log"; exit 1; }
frames=$(sed -n 's/.*"frames": \([0-9]*\).*/\1/p' "$tmp/stats.json")
awk -v f="$frames" '/^cpu/ { printf "cpu %.1f ms per frame over all threads (%s frames)\n", ($2 + $4) * 1000 / f, f }' "$tmp/cpu"
