#!/usr/bin/env bash
# The script cipher command: two runs over one text write different filler
# and both decode back to the text.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'fog 1000 5000 0.5\nsound "a b"\n' > "$work/a.txt"
"$bin/script_cipher" encode "$work/a.txt" "$work/1.csc"
sleep 0.01  # the second run starts at a later millisecond: another seed
"$bin/script_cipher" encode "$work/a.txt" "$work/2.csc"
if cmp -s "$work/1.csc" "$work/2.csc"; then echo "FAIL: the same filler on two runs"; exit 1; fi
for n in 1 2; do
  "$bin/script_cipher" decode "$work/$n.csc" "$work/$n.txt"
  cmp "$work/a.txt" "$work/$n.txt" || { echo "FAIL: run $n does not decode back"; exit 1; }
done
echo "script cipher: 2 passed, 0 failed"
