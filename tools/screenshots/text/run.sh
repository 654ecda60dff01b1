#!/usr/bin/env bash
# Builds the text screenshot tool and writes the login-size frame (800 x 600,
# or the width and height given) with a few lines of Korean text as a PNG.
#   tools/screenshots/text/run.sh out.png [width height]
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
build="$top/build/shot"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target text_screenshot > /dev/null
SDL_VIDEODRIVER=offscreen "$build/bin/text_screenshot" "${1:-text_screenshot.png}" "${@:2}"
