#!/usr/bin/env bash
# Runs a test program and, when its only failure was the leak checker's own
# tracer crashing while it stopped the threads at exit ("Tracer caught
# signal", then the checker's fatal error), runs it again, up to three runs
# in all: such a run checked no leak. The crash seen most was the tracer
# reading a dynamic TLS block whose bounds the runtime had guessed wrong; the
# tests' leak options (ORLUNE_LSAN_OPTIONS) now turn that bookkeeping off.
# A failed case, a leak found or any other failure counts at once, with or
# without a tracer crash beside it.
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
