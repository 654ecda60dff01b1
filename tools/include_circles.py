"""The include circles inside the client's floors, for tools/check_layers.py.

A unit is a header with the sources named after it: ui_win.h with
ui_win.cpp, and a source whose name extends a header's name
(ui_win_inven_draw.cpp) with that header. Units of one floor stand in one
circle when each reaches the other through `#include "client/<floor>/..."`
lines of that floor. report() describes every circle of more than one unit,
the largest first, and finds each floor whose largest circle passes its bound
or holds a unit that must stand outside every circle.
"""

import os
import re

INCLUDE = re.compile(r'^\s*#\s*include\s*"client/([a-z_]+)/([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".h")

# The largest circle each floor may hold, and the units that stand outside
# every circle of it: the base window and what every window uses.
BOUNDS = {"ui": 9}
OUTSIDE = {"ui": ("ui_win", "ui_button", "ui_tooltip", "ui_item_grid", "ui_win_inven")}


def stem(name):
    return name.rsplit(".", 1)[0]


def unit_of(name, headers):
    """A file's unit: its own header's stem, else the longest header stem its name extends."""
    own = stem(name)
    if own in headers:
        return own
    extended = [h for h in headers if own.startswith(h + "_")]
    return max(extended, key=len) if extended else own


def graph(root, floor):
    """Each unit of the floor and the units of the same floor it includes."""
    folder = os.path.join(root, "client", floor)
    files = sorted(f for f in os.listdir(folder) if f.endswith(SOURCE_SUFFIXES))
    headers = {stem(f) for f in files if f.endswith(".h")}
    edges = {}
    for name in files:
        unit = edges.setdefault(unit_of(name, headers), set())
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as lines:
            for line in lines:
                match = INCLUDE.match(line)
                if match and match.group(1) == floor:
                    unit.add(unit_of(match.group(2), headers))
    for unit, targets in edges.items():
        targets.discard(unit)
    return edges


def circles(edges):
    """The strongly connected sets of more than one unit, each sorted, the largest first."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    for start in sorted(edges):
        if start in index:
            continue
        # Tarjan's search without recursion: (unit, the targets still to visit).
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            unit, targets = work[-1]
            target = next(targets, None)
            if target is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[unit])
                if low[unit] == index[unit]:
                    circle = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        circle.append(member)
                        if member == unit:
                            break
                    if len(circle) > 1:
                        found.append(sorted(circle))
            elif target not in edges:
                continue
            elif target not in index:
                index[target] = low[target] = len(index)
                stack.append(target)
                on_stack.add(target)
                work.append((target, iter(sorted(edges[target]))))
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
    return sorted(found, key=lambda c: (-len(c), c))


def floors(root):
    client = os.path.join(root, "client")
    return sorted(f for f in os.listdir(client) if os.path.isdir(os.path.join(client, f)))


def report(root):
    """(the lines that describe every circle, the findings that fail the check)."""
    lines, findings = [], []
    for floor in floors(root):
        found = circles(graph(root, floor))
        for circle in found:
            lines.append(f"client/{floor}: a circle of {len(circle)} units: {' '.join(circle)}")
        largest = len(found[0]) if found else 0
        if floor in BOUNDS and largest > BOUNDS[floor]:
            findings.append(f"client/{floor}: an include circle of {largest} units, more than {BOUNDS[floor]}")
        for circle in found:
            for unit in OUTSIDE.get(floor, ()):
                if unit in circle:
                    findings.append(f"client/{floor}/{unit}: in an include circle, where it must not stand")
    return lines, findings

