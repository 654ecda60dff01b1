#!/usr/bin/env bash
# Builds the benchmark programs in a release build and prints one Markdown
# table: a row per ratio (what is compared, the project's median, the
# floor's median, the ratio and its goal), headed by the date, the
# processor, the cores the run had, the software renderer's threads and
# the load of the machine. Each program's own output goes to
# build/bench/logs/. Arguments go to every program (for example
# --benchmark_repetitions=15). JOBS sets the build's parallel jobs (3),
# BUILD the build folder (build/bench). The start and the replay benchmarks
# time whole processes of the built client on an X display: each runs on a
# new Xvfb screen of 800 x 600.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
"$top/tools/setup.sh"
build="${BUILD:-$top/build/bench}"
programs=()
for source in "$top"/tools/bench/*_bench.cpp; do programs+=("$(basename "$source" .cpp)"); done
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-3}" --target "${programs[@]}" client logo_window local_servers sample_data >/dev/null
mkdir -p "$build/logs"

# The downloads measure the downloaders, not the disk: their files go to
# memory where it can hold them.
download_tmp=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then download_tmp=/dev/shm; fi

processor=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
# Mesa's software renderer rasterizes on a thread a core unless told otherwise.
renderer_threads=${LP_NUM_THREADS:-$(nproc)}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
rows=()
for program in "${programs[@]}"; do
  log="$build/logs/$program.txt"
  run=("$build/bin/$program" "$@")
  case "$program" in
    updater_download_bench) run=(env TMPDIR="$download_tmp" "${run[@]}") ;;
    start_bench | replay_bench) run=(xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" "${run[@]}") ;;
  esac
  "${run[@]}" >"$log" 2>&1 || echo "$program failed, see $log" >&2
  while IFS= read -r line; do rows+=("$line"); done < <(grep '^ratio |' "$log" || true)
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "$(date -u +%Y-%m-%d), $processor, $(nproc) cores for the run, the software renderer on $renderer_threads threads;"
echo "load average $load_before before, $load_after after."
echo "Medians of interleaved rounds, wall time unless the row says CPU (the benchmark thread's). A time ratio"
echo "is project / floor (lower is better), a speed ratio floor / project (higher is better)."
echo
echo "| benchmark | project | floor | ratio | goal |"
echo "|---|---|---|---|---|"
for row in "${rows[@]}"; do echo "|${row#ratio |} |"; done
