#!/usr/bin/env bash
# Checks the layering (tools/check_layers.sh), that the design's names stand
# in the code (tools/check_design_names.py) and that GL state changes go
# through the GL state cache (tools/check_gl_state.sh), installs what is
# missing, checks the sources' layout (tools/format.sh), builds the release
# client and updater (the programs players run; the release configuration,
# with the tests off and the benchmarks on, must generate), builds
# everything with the sanitizers (the tests, the tools and the benchmark
# programs, which must link; nothing of them runs), checks the built floors
# (tools/check_symbols.sh: each file's process-wide state registers its
# reset, no floor needs a symbol of a floor above it, no class has functions
# on two floors) and runs every test with leak detection on and stacks
# unwound through the libraries (tests/lsan.supp names the libraries' own
# leaks), the stop signals' test
# also against the release client and updater, then builds the fuzz targets
# and runs each for 10 seconds on its seed corpus (tools/fuzz.sh --ci).
# Prints each step's time as it ends and all of them at the end. Fails when
# a check fails, any test fails, a build fails or a target finds a crash.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

times=()
started=$SECONDS
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
print_times() {
  echo "Step times (min:s):"
  for line in "${times[@]}"; do echo "  $line"; done
  echo "  whole: $(minutes $((SECONDS - started)))"
}
trap print_times EXIT
# Runs a step and keeps its time.
step() {
  local name=$1 begin=$SECONDS
  shift
  "$@"
  times+=("$name: $(minutes $((SECONDS - begin)))")
  echo "== $name took $(minutes $((SECONDS - begin)))"
}

checks() {
  "$top/tools/check_layers.sh"
  python3 "$top/tools/check_design_names.py" "$top"
  "$top/tools/check_gl_state.sh"
  "$top/tools/setup.sh"
  "$top/tools/format.sh"
}

# The programs players run, as they get them, for the stop signals' test:
# only the release client and updater are built.
release="$top/build/release_test"
release_build() {
  cmake -S "$top" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORLUNE_TESTS=OFF -DORLUNE_BENCH=ON
  cmake --build "$release" --target client updater
}

# Line tables are all the sanitizers' reports read (a tenth off the build),
# and lld links these large programs in a third of the time.
build="$top/build/test"
sanitizer_build() {
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLUNE_SANITIZE=ON -DORLUNE_TESTS=ON -DORLUNE_BENCH=ON \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DORLUNE_RELEASE_PROGRAMS="$release/bin"
  cmake --build "$build"
}

run_tests() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0  # each test sets LSAN_OPTIONS: tests/lsan.supp, stacks through the libraries
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Each test program runs its cases in one process in a shuffled order;
  # ORLUNE_TEST_SEED repeats an order.
  export GTEST_RANDOM_SEED="${ORLUNE_TEST_SEED:-$((RANDOM % 99999 + 1))}"
  echo "Test order: shuffled with seed $GTEST_RANDOM_SEED (ORLUNE_TEST_SEED=$GTEST_RANDOM_SEED repeats it)"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
}

step "checks and setup" checks
step "release build (client, updater)" release_build
step "sanitizer build" sanitizer_build
step "floor symbols and resets" "$top/tools/check_symbols.sh" "$build"
step "tests" run_tests
step "fuzz build and runs" "$top/tools/fuzz.sh" --ci
