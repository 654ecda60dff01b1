#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer:  tools/fuzz.sh TARGET [SECONDS]
#   tools/fuzz.sh --list      the targets
#   tools/fuzz.sh --ci        every target for 10 seconds, two at a time
# TARGET is the name of tests/fuzz/TARGET.cpp (bmx_texture_fuzz ...). The
# build is build/fuzz (clang, a code page 949 copy of the sources); each
# target starts from its seed corpus, which the build makes with the
# target's own seed writer, and keeps what it finds in
# build/fuzz/corpus/TARGET. A crash prints the path of its reproducer and
# fails; so does an input that runs longer than FUZZ_TIMEOUT seconds (25).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/fuzz"
jobs=${FUZZ_BUILD_JOBS:-2}
timeout=${FUZZ_TIMEOUT:-25}

# Runs of several targets side by side build one at a time.
configure_and_build() {
  mkdir -p "$build"
  (
    flock 9
    CC=clang CXX=clang++ cmake -S "$top/tests/fuzz/cp949_build" -B "$build" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j "$jobs"
  ) 9>"$build/.build.lock"
}

targets() { (cd "$top/tests/fuzz" && ls -- *_fuzz.cpp | sed 's/\.cpp$//'); }

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The leak check as the tests have it (ORLUNE_LSAN_OPTIONS in CMakeLists.txt):
# stacks unwound through the libraries 12 frames deep, where the
# suppressions' frames lie, and no dynamic TLS bookkeeping.
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:fast_unwind_on_malloc=0:malloc_context_size=12:intercept_tls_get_addr=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

# Runs TARGET for SECONDS; 0 when it found nothing.
run_target() {
  local name=$1 seconds=$2
  local corpus="$build/corpus/$name" seeds="$build/seeds/$name" found="$build/crashes/$name"
  mkdir -p "$corpus" "$found"
  [ -d "$seeds" ] || { echo "$name: FINDING: the build wrote no seeds"; return 1; }
  local log="$build/logs/$name.log"
  mkdir -p "$build/logs"
  if "$build/$name" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$found/" "$corpus" "$seeds" >"$log" 2>&1; then
    echo "$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
    return 0
  fi
  echo "$name: FINDING"
  tail -n 60 "$log"
  for f in "$found"/*; do [ -e "$f" ] && echo "reproducer: $f (rerun: $build/$name $f)"; done
  return 1
}

case "${1:-}" in
  ""|-h|--help)
    sed -n '2,10p' "$0"; exit 2 ;;
  --list)
    targets; exit 0 ;;
  --ci)
    begin=$SECONDS
    configure_and_build
    echo "fuzz build: $((SECONDS - begin)) s"
    mkdir -p "$build/logs"
    passed=0 failed=0
    mapfile -t all < <(targets)
    for ((i = 0; i < ${#all[@]}; i += 2)); do
      pids=()
      for name in "${all[@]:i:2}"; do
        run_target "$name" 10 > "$build/logs/$name.ci" 2>&1 &
        pids+=($!)
      done
      for pid in "${pids[@]}"; do
        if wait "$pid"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
      done
      for name in "${all[@]:i:2}"; do cat "$build/logs/$name.ci"; done
    done
    echo "fuzz: $passed passed, $failed failed"
    [ "$failed" -eq 0 ] ;;
  *)
    [ -f "$top/tests/fuzz/$1.cpp" ] || { echo "no target $1 (tools/fuzz.sh --list)"; exit 2; }
    configure_and_build
    run_target "$1" "${2:-60}" ;;
esac
