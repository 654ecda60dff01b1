#!/usr/bin/env bash
# Runs a test program and, when its only failure was the leak checker's own
# tracer crashing while it stopped the threads at exit ("Tracer caught
# signal", then the checker's fatal error), runs it once more: such a run
# checked no leak. Rare, and seen only while threads of the GL driver were
# still ending. A failed case, a leak found or any other failure counts at
# once, with or without a tracer crash beside it.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_findings.sh"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && tracer_crashed "$log" && ! found_failure "$log"; then
  echo "rerun_after_tracer_crash: the leak checker's tracer crashed; the program runs again" >&2
  "$@"
  status=$?
fi
exit "$status"
