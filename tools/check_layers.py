#!/usr/bin/env python3
"""Checks who may include whom; tools/check_layers.sh runs it.

    check_layers.py ROOT

Prints each offending `file:line: #include` and fails when
- a client floor includes a floor above it or beside it, in the order
  core < net < world < character < session < scene, ui < app (scene and
  ui stand side by side: neither includes the other; client/main.cpp
  stands with app); only `#include "client/<floor>/..."` lines count;
- a source outside platform/ includes a header of a library that only the
  platform wraps (SDL, OpenAL, FreeType, fontconfig, iconv, libcurl, POSIX
  sockets), or the client or the updater's core includes the GTK toolkit;
- an include circle inside a floor passes its bound (include_circles.py),
  whose circles it prints first.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_circles  # noqa: E402  the circles inside the floors

FLOORS = ["core", "net", "world", "character", "session", "scene", "ui", "app"]
# How high each floor stands; floors of one height stand side by side.
HEIGHTS = {"core": 0, "net": 1, "world": 2, "character": 3, "session": 4, "scene": 5, "ui": 5, "app": 6}
FILES_WITH_A_FLOOR = {"client/main.cpp": "app"}
SCANNED_FOLDERS = ["client", "updater", "tools", "tests"]
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"][^>"]*[>"])')

# (what, header pattern, folders where the header is allowed)
LIBRARY_RULES = [
    ("a platform library", re.compile(
        r"^(SDL2?/|SDL[_.]|AL/|ft2build\.h$|freetype2?/|fontconfig/|iconv\.h$|curl/|dbus/|X11/"
        r"|sys/socket\.h$|netinet/|arpa/inet\.h$|netdb\.h$)"),
     # The benchmarks time these libraries as the floors they compare with;
     # the leak probe drops fontconfig's blocks to test the suppressions;
     # the input-method signals' fuzz target and the clients' tests build
     # the bus's messages, the tests beside a stand-in method on a bus; the
     # bounded X display's test talks to it as a silent X server.
     ("platform/", "tools/bench/", "tests/tools/leak_probe/", "tests/fuzz/input_method_signals_fuzz.cpp",
      "tests/support/input_method_signals.h", "tests/platform/dbus_input_method_test.cpp",
      "tests/platform/bounded_x_display_test.cpp")),
    ("the GTK toolkit", re.compile(r"^(gtk/|gdk/|gdk-pixbuf/|glib|gio/|webkit2/)"),
     # The tools and tests stand outside the programs.
     ("platform/", "updater/gtk/", "tools/", "tests/")),
]


def may_reach(own, target):
    """Whether floor index own may use floor index target: its own, or one that stands lower."""
    return own == target or HEIGHTS[FLOORS[target]] < HEIGHTS[FLOORS[own]]


def floor_order():
    """The floors bottom up as the findings name them, side by side ones joined by a comma."""
    rows = {}
    for floor in FLOORS:
        rows.setdefault(HEIGHTS[floor], []).append(floor)
    return " < ".join(", ".join(rows[height]) for height in sorted(rows))


def floor_of(path):
    """The floor index of a client path, or None when it names no floor."""
    if path in FILES_WITH_A_FLOOR:
        return FLOORS.index(FILES_WITH_A_FLOOR[path])
    parts = path.split("/")
    if len(parts) > 2 and parts[0] == "client" and parts[1] in FLOORS:
        return FLOORS.index(parts[1])
    return None


def sources(root):
    """Every source and header of the scanned folders, as sorted root-relative paths."""
    found = []
    for top in SCANNED_FOLDERS:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders[:] = [name for name in subfolders if not name.startswith(".")]
            for name in files:
                if name.endswith(SOURCE_SUFFIXES):
                    found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(found)


def includes(root, path):
    """(line number, the include as written, the header's path) of each #include of a file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as lines:
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                written = match.group(1)
                yield number, "#include " + written, written[1:-1]


def layer_findings(path, number, written, header):
    if not header.startswith("client/"):
        return []
    own, target = floor_of(path), floor_of(header)
    if target is None:
        return [f"{path}:{number}: {written}  (client/ holds only the floors {floor_order()})"]
    if own is not None and not may_reach(own, target):
        where = "beside" if HEIGHTS[FLOORS[target]] == HEIGHTS[FLOORS[own]] else "above"
        return [f"{path}:{number}: {written}  ({FLOORS[own]} includes {FLOORS[target]}, a floor {where} it)"]
    return []


def library_findings(path, number, written, header):
    findings = []
    for what, pattern, allowed in LIBRARY_RULES:
        if pattern.match(header) and not path.startswith(allowed):
            findings.append(f"{path}:{number}: {written}  ({what} outside {', '.join(allowed)})")
    return findings


def check(root):
    """Every finding of the tree at root, in file and line order."""
    findings = []
    for path in sources(root):
        if path.startswith("client/") and floor_of(path) is None:
            findings.append(f"{path}: in no floor of {floor_order()}")
        for number, written, header in includes(root, path):
            findings += layer_findings(path, number, written, header)
            findings += library_findings(path, number, written, header)
    return findings


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: check_layers.py ROOT", file=sys.stderr)
        return 2
    circles, bounded = include_circles.report(argv[1])
    for line in circles:
        print(line)
    findings = check(argv[1]) + bounded
    for finding in findings:
        print(finding)
    if findings:
        print(f"check_layers: {len(findings)} findings")
        return 1
    print("check_layers: every floor includes only the floors below it, each library header stands where it may, "
          "no include circle passes its bound")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
