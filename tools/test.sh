#!/usr/bin/env bash
# Checks the layering (tools/check_layers.sh) and that GL state changes go
# through the GL state cache (tools/check_gl_state.sh), installs what is
# missing, checks the sources' layout (tools/format.sh), builds everything
# with the sanitizers, checks the built floors (tools/check_symbols.sh: each
# file's process-wide state registers its reset, no floor needs a symbol of a
# floor above it, no class has functions on two floors) and runs every test
# with leak detection on (tests/lsan.supp names the libraries' own leaks),
# builds the release configuration with the tests off and the benchmarks on
# (it must link; nothing of it runs), then runs every fuzz target for 10
# seconds on its seed corpus (tools/fuzz.sh --ci). Fails when a check fails, any test
# fails, a build fails or a target finds a crash.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/check_layers.sh"
"$top/tools/check_gl_state.sh"
"$top/tools/setup.sh"
"$top/tools/format.sh"
build="$top/build/test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLUNE_SANITIZE=ON
cmake --build "$build"
"$top/tools/check_symbols.sh" "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0  # each test sets LSAN_OPTIONS: tests/lsan.supp, whole stacks
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each test program runs its cases in one process in a shuffled order;
# ORLUNE_TEST_SEED repeats an order.
export GTEST_RANDOM_SEED="${ORLUNE_TEST_SEED:-$((RANDOM % 99999 + 1))}"
echo "Test order: shuffled with seed $GTEST_RANDOM_SEED (ORLUNE_TEST_SEED=$GTEST_RANDOM_SEED repeats it)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
bench_build="$top/build/bench_only"
cmake -S "$top" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORLUNE_TESTS=OFF -DORLUNE_BENCH=ON
cmake --build "$bench_build"
"$top/tools/fuzz.sh" --ci
