#!/usr/bin/env bash
# Fails, printing each finding, when in the libraries of a build a file's
# process-wide state registers no reset, a floor needs a symbol that only a
# floor above it defines, or a class has functions defined on two floors;
# see check_symbols.py.
#   tools/check_symbols.sh [BUILD [ROOT]]    BUILD defaults to this tree's
#   build/test, ROOT (the sources, which say what floors there are) to this tree
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/check_symbols.py" "${1:-$here/../build/test}" "${2:-$here/..}"
