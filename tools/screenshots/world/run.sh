#!/usr/bin/env bash
# Builds the world screenshot tool and the sample data, then draws one frame
# of the sample map over the town on a real context under Xvfb as a PNG.
#   tools/screenshots/world/run.sh [out.png] [camera distance 700..2800]
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
build="$top/build/shot"
out=$(realpath -m "${1:-world_screenshot.png}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target world_screenshot sample_data > /dev/null
"$build/bin/sample_data" "$work/Data"
xvfb-run -a -s "-screen 0 800x600x24" env SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null \
  "$build/bin/world_screenshot" "$work/Data" "$out" "${@:2}"
