#!/usr/bin/env bash
# Our own leaks through the libraries that tests/lsan.supp names are still
# reported: the probe drops a GLib copy, a fontconfig pattern and a matched
# font of its own, and each must show with the suppressions in force.
set -u
probe=$1
out=$(LSAN_OPTIONS="suppressions=$2:fast_unwind_on_malloc=0" "$probe" 2>&1) && {
  echo "FAIL: the probe's leaks went unreported"
  exit 1
}
for frame in g_strdup FcPatternCreate FcFontMatch; do
  if ! grep -q "in $frame " <<< "$out"; then
    echo "FAIL: the leak through $frame is hidden"
    echo "$out"
    exit 1
  fi
done
