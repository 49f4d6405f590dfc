#!/bin/sh
# Without a display the windowed mode says what to do instead and exits 2. SDL is pointed at
# x11 so that it cannot fall back to an invisible driver.
set -u
# Under AddressSanitizer builds: the display stack (D-Bus, the GL driver) keeps a few allocations
# until exit, which the leak checker would report as ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$bin" --seconds 1 --mute --offline --data-dir "$tmp/data" >"$tmp/out" 2>&1
got=$?
[ "$got" -eq 2 ] || { echo "FAIL: exited $got without a display, wanted 2"; cat "$tmp/out"; exit 1; }
grep -q -e "--headless" "$tmp/out" || { echo "FAIL: no hint at --headless"; cat "$tmp/out"; exit 1; }
echo "no display: exit 2 with a hint"
