#!/usr/bin/env bash
# Runs COMMAND for the replay benchmark with tools/bench/present_marks
# preloaded and its main thread (the one it starts on) sampled by perf:
# OUT.presents gets a line a present (see present_marks.cpp), OUT.perf the
# samples with their call stacks (one a millisecond of the thread's CPU,
# stamped on the monotonic clock, unwound from a copy of the stack). perf
# joins the thread just after it starts, long before the frames that the
# benchmark times. A TERM or INT is passed on to the command; the exit
# status is the command's.
#   tools/bench/profiled.sh MARKS OUT COMMAND...
set -uo pipefail
marks=$1 out=$2
shift 2
rm -f "$out.presents" "$out.perf"
# A sanitized client would refuse a library loaded ahead of its runtime.
BENCH_PRESENT_LOG="$out.presents" LD_PRELOAD="$marks" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  "$@" &
command=$!
trap 'kill -TERM "$command" 2> /dev/null' TERM INT
perf record -q --no-inherit -t "$command" -e cpu-clock -c 1000000 -k CLOCK_MONOTONIC --call-graph dwarf \
  -o "$out.perf" > /dev/null 2>&1 &
profiler=$!
wait "$command"
status=$?
while kill -0 "$command" 2> /dev/null; do
  wait "$command"
  status=$?
done
kill -INT "$profiler" 2> /dev/null
wait "$profiler"
exit "$status"
