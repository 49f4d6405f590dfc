#!/bin/sh
# Renders the gallery scene under Xvfb and checks the picture loosely. Exit 77 (skipped) when
# xvfb-run is not installed. Options after the two paths go to the game (--gles, --quality low).
set -u
# Under AddressSanitizer builds: the display stack (D-Bus, the GL driver) keeps a few allocations
# until exit, which the leak checker would report as ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
bin=$1
checker=$2
shift 2
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --scene gallery --seconds 1 --size 1280x720 --mute \
     --data-dir "$tmp/data" --screenshot "$tmp/gallery.png" "$@" >"$tmp/log" 2>&1; then
  echo "FAIL: the windowed gallery run failed"; cat "$tmp/log"; exit 1
fi
# The context asked for must be the one drawn with.
case " $* " in
  *" --gles "*) grep -q "OpenGL OpenGL ES" "$tmp/log" || { echo "FAIL: no OpenGL ES context"; cat "$tmp/log"; exit 1; } ;;
esac
# Places and colours of the gallery's marked things (see content/Gallery.cpp); the walker's
# outline is a thin dark edge somewhere about its round path (without it: under 0.2 %).
"$checker" "$tmp/gallery.png" 1280 720 \
  "marker:0.21,0.81,0.29,0.94:ff00ff:40:0.6" \
  "progress-bar:0.025,0.045,0.11,0.065:30d040:40:0.8" \
  "radial-dial:0.945,0.08,0.965,0.14:f2c744:40:0.8" \
  "button:0.815,0.86,0.855,0.94:3a6fd8:45:0.7" \
  "sky:0.1,0.18,0.9,0.24:9cc2dc:35:0.5" \
  "title:0.38,0.07,0.62,0.13:ffffff:60:0.05" \
  "red-box:0.255,0.46,0.3,0.53:d84040:90:0.4" \
  "grass:0.4,0.75,0.6,0.8:6a9455:60:0.5" \
  "walker-outline:0.4,0.3,0.6,0.7:1a0a2a:50:0.005"
