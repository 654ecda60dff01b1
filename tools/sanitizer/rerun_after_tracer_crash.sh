#!/usr/bin/env bash
# Runs a test program and, when the leak checker's own tracer crashed while
# it stopped the threads at exit ("Tracer caught signal", then the checker's
# fatal error), runs it once more: such a run checked no leak either way.
# Rare, and seen only while threads of the GL driver were still ending. Any
# other failure counts at once.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && grep -q '^Tracer caught signal' "$log" &&
  grep -q 'LeakSanitizer has encountered a fatal error' "$log"; then
  echo "rerun_after_tracer_crash: the leak checker's tracer crashed; the program runs again" >&2
  "$@"
  status=$?
fi
exit "$status"
