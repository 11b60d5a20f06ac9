#!/usr/bin/env bash
# Takes the screenshot the software centres show (desktop/screenshots/main.png)
# from the real window: builds starmap and the map maker, makes the 5,000-system
# sample map, starts the viewer on a private virtual X server and saves its
# window. Run it after a visible change and commit the PNG.
#   scripts/make-screenshot.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build/release}")"
out="$root/desktop/screenshots/main.png"
width=1024 height=720

for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "make-screenshot.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
if [ ! -x "$build/app/starmap" ] || [ ! -x "$build/tools/starmap-mkmap" ]; then
  cmake --preset release -S "$root" >/dev/null
  cmake --build "$root/build/release" --target starmap starmap-mkmap
  build="$root/build/release"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/starmap-mkmap" --systems 5000 --seed 1 -o "$work/mapdata.mdb" >/dev/null

# A display number nobody holds.
n=150
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

cd "$work"
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 XDG_RUNTIME_DIR="$work" "$build/app/starmap" mapdata.mdb >"$work/starmap.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --name '^Main$' 2>/dev/null | head -n 1)" && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "make-screenshot.sh: the main window did not appear" >&2; cat "$work/starmap.log" >&2; exit 1; }
xdotool windowsize "$window" "$width" "$height"
# The map redraws after the resize; the pointer stays off the window so no hover ring shows.
xdotool mousemove 1270 1010
sleep 2
mkdir -p "$(dirname "$out")"
import -window "$window" "png:$out"
echo "$out: $(identify -format '%wx%h' "$out")"
