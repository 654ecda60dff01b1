#!/usr/bin/env bash
# Checks that every .cpp and .h file the repository tracks is laid out as
# clang-format-14 lays it out with the tree's .clang-format; prints those
# that are not and fails.
#   tools/format.sh          check
#   tools/format.sh --fix    format those files in place
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
case "${1:-}" in
  "" | --fix) ;;
  *) sed -n '2,6p' "$0"; exit 2 ;;
esac
if ! command -v clang-format-14 > /dev/null; then
  echo "format.sh: clang-format-14 is missing (apt-get install clang-format-14)" >&2
  exit 2
fi

# The tracked files that clang-format would change, sorted.
unformatted() {
  git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r -n 16 -P 4 bash -c '
    for f; do
      [ -f "$f" ] || continue  # deleted, the deletion not yet staged
      clang-format-14 --style=file "$f" | cmp -s - "$f" || echo "$f"
    done' _ | LC_ALL=C sort
}

mapfile -t files < <(unformatted)
total=$(git ls-files -- '*.cpp' '*.h' | wc -l)
if [ "${1:-}" = --fix ]; then
  for f in "${files[@]}"; do
    clang-format-14 -i --style=file "$f"
    echo "formatted: $f"
  done
  echo "format.sh: ${#files[@]} of $total files formatted"
  exit 0
fi
for f in "${files[@]}"; do echo "$f"; done
echo "format.sh: ${#files[@]} of $total files are not formatted (tools/format.sh --fix)"
((${#files[@]} == 0))
