#!/usr/bin/env bash
# Fails, printing each offending file:line: #include, when a client floor
# includes a floor above or beside it (core < net < world < character <
# session < scene, ui < app) or a library header that only platform/ may
# include stands elsewhere, or when an include circle inside a floor passes its bound
# (the circles are printed first); see check_layers.py and
# include_circles.py.
#   tools/check_layers.sh [ROOT]    ROOT defaults to this tree
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/check_layers.py" "${1:-$here/..}"
