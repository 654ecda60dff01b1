#!/usr/bin/env bash
# Runs a test program and, when its only failure was the leak checker's own
# tracer crashing while it stopped the threads at exit ("Tracer caught
# signal", then the checker's fatal error), runs it again, up to three runs
# in all: such a run checked no leak. Seen only while threads of the GL
# driver were still ending, and more often on a loaded machine. A failed
# case, a leak found or any other failure counts at once, with or without a
# tracer crash beside it.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_findings.sh"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for run in 1 2 3; do
  if ((run > 1)); then
    echo "rerun_after_tracer_crash: the leak checker's tracer crashed; the program runs again" >&2
  fi
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || ! tracer_crashed "$log" || found_failure "$log"; then break; fi
done
exit "$status"
