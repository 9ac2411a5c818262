#!/usr/bin/env bash
# Opens a form with the calendar in Qt Designer with the build's plugin, on a private X display
# (Xvfb and openbox), selects the calendar and saves a picture of the screen; then double-clicks it,
# which opens "Edit Appearance...", and saves a second picture.
# Usage: designer-screenshot.sh [DIR]   (default docs/: designer.png, designer-appearance.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs}")"
"$root/scripts/setup.sh" designer
# A build folder of its own, so that a developer's build/ keeps its own configuration.
build="${BUILD_DIR:-$root/build-designer-screenshot}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target BrookvaleDesignerPlugin

work="$(mktemp -d)"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/config/QtProject" "$out"
printf '[newFormDialog]\nShowOnStartup=false\n' > "$work/config/QtProject/Designer.conf"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox &
pids+=($!)
sleep 1
# Designer looks for designer/ in each folder of QT_PLUGIN_PATH.
XDG_CONFIG_HOME="$work/config" QT_PLUGIN_PATH="$build/plugins" \
  /usr/lib/qt6/bin/designer "$root/docs/designer-form.ui" &
pids+=($!)
xdotool search --sync --name "Qt Designer" >/dev/null
sleep "${DESIGNER_WAIT:-4}"

# The widget box filtered to the calendar's group; the calendar selected on the form.
xdotool mousemove 120 110 click 1 type Calendar
sleep 1
xdotool mousemove 400 260 click 1
sleep 1
# A taller property editor, scrolled to the calendar's own properties at its end.
xdotool mousemove 1020 541 mousedown 1 mousemove 1020 700 sleep 0.2 mousemove 1020 740 sleep 0.3 mouseup 1
sleep 0.5
xdotool mousemove 1020 296 mousedown 1 mousemove 1020 250 sleep 0.2 mousemove 1020 200 sleep 0.3 mouseup 1
sleep 0.5
xdotool mousemove 840 322 click 1 key End
sleep 1
import -window root "$out/designer.png"
xdotool mousemove 400 260 click --repeat 2 1
sleep 2
import -window root "$out/designer-appearance.png"
echo "wrote $out/designer.png and $out/designer-appearance.png"
