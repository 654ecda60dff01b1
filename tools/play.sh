#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORLUNE_TESTS=OFF -DORLUNE_BENCH=OFF
cmake --build "$top/build/release"
game="$top/build/release/game"
mkdir -p "$game/Data"
"$top/build/release/bin/sample_data" "$game/Data"
cd "$game"
exec "$top/build/release/bin/client" -start "$@"
