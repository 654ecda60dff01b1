#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs
# every test with leak detection on (tests/lsan.supp names the libraries'
# own leaks), then every fuzz target for 10 seconds on its seed corpus
# (tools/fuzz.sh --ci). Fails when any test fails or a target finds a crash.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
build="$top/build/test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLUNE_SANITIZE=ON
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0  # each test sets LSAN_OPTIONS to tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
"$top/tools/fuzz.sh" --ci
