#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs
# every test, then every fuzz target for 10 seconds on its seed corpus
# (tools/fuzz.sh --ci). Fails when any test fails or a target finds a crash.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
build="$top/build/test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLUNE_SANITIZE=ON
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each test program runs its cases in one process in a shuffled order;
# ORLUNE_TEST_SEED repeats an order.
export GTEST_RANDOM_SEED="${ORLUNE_TEST_SEED:-$((RANDOM % 99999 + 1))}"
echo "Test order: shuffled with seed $GTEST_RANDOM_SEED (ORLUNE_TEST_SEED=$GTEST_RANDOM_SEED repeats it)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
"$top/tools/fuzz.sh" --ci
