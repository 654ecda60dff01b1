#!/usr/bin/env bash
# Runs a command RUNS times in a row pinned to two cores (CORES, 0,1) while
# two busy loops keep those cores loaded, as on a loaded two-core machine;
# prints each run's time and status and stops at the first failure (its
# output is in loaded_run.log of the current folder).
#   [CORES=a,b] tools/loaded_runs.sh RUNS [COMMAND...]   (COMMAND: tools/test.sh)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:?usage: loaded_runs.sh RUNS [COMMAND...]}
shift
cores=${CORES:-0,1}
(($#)) || set -- "$top/tools/test.sh"
loops=()
stop_loops() { ((${#loops[@]})) && kill "${loops[@]}" 2> /dev/null; }
trap stop_loops EXIT
for _ in 1 2; do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  loops+=($!)
done
for run in $(seq "$runs"); do
  begin=$SECONDS
  taskset -c "$cores" "$@" > loaded_run.log 2>&1
  status=$?
  printf '%s run %d on cores %s: %d:%02d, status %d\n' "$(date -u +%H:%M)" "$run" "$cores" $(((SECONDS - begin) / 60)) $(((SECONDS - begin) % 60)) "$status"
  ((status == 0)) || exit "$status"
done
