#!/usr/bin/env bash
# Builds the interface screenshot tool and the sample data, then draws the
# base window, buttons, check boxes, line lists, loading screen and the window
# manager's pass (bottom bar and HP window, side windows, the dialog), the
# trade request and trade, the bank, both vendor pages and the exit window
# from that data on a real context under Xvfb, one PNG each, into the output
# folder.
#   tools/screenshots/ui/run.sh [output folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
build="$top/build/shot"
out=$(mkdir -p "${1:-ui_screenshots}" && cd "${1:-ui_screenshots}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target ui_screenshot sample_data > /dev/null
"$build/bin/sample_data" "$work/Data"
xvfb-run -a -s "-screen 0 800x600x24" env SDL_VIDEODRIVER=x11 "$build/bin/ui_screenshot" "$work/Data" "$out"
