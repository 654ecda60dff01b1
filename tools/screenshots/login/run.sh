#!/usr/bin/env bash
# Builds the login screenshot tool and the sample data, then draws the logo
# and the login screens from that data through the login core on a real
# context under Xvfb, one PNG each, into the output folder.
#   tools/screenshots/login/run.sh [output folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
build="$top/build/shot"
out=$(mkdir -p "${1:-login_screenshots}" && cd "${1:-login_screenshots}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target login_screenshot sample_data > /dev/null
"$build/bin/sample_data" "$work/Data"
cd "$work"
xvfb-run -a -s "-screen 0 800x600x24" env SDL_VIDEODRIVER=x11 "$build/bin/login_screenshot" "$work/Data" "$out"
