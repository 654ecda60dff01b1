"""The include circles inside the client's floors and the platform, for tools/check_layers.py.

A unit is a header with the sources named after it: ui_win.h with
ui_win.cpp, and a source whose name extends a header's name
(ui_win_inven_draw.cpp) with that header. Units of one folder (a floor, or
platform/) stand in one circle when each reaches the other through
`#include "client/<floor>/..."` (or `"platform/..."`) lines of that folder.
report() describes every circle of more than one unit, the largest first,
and finds each folder whose largest circle passes its bound or holds a unit
that must stand outside every circle.
"""

import os
import re

INCLUDE = re.compile(r'^\s*#\s*include\s*"(client/[a-z_]+|platform)/([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".h")

# The largest circle each folder may hold (the platform none), and the units
# that stand outside every circle of it: the base window and what every
# window uses.
BOUNDS = {"client/ui": 9, "platform": 1}
OUTSIDE = {"client/ui": ("ui_win", "ui_button", "ui_tooltip", "ui_item_grid", "ui_win_inven")}


def stem(name):
    return name.rsplit(".", 1)[0]


def unit_of(name, headers):
    """A file's unit: its own header's stem, else the longest header stem its name extends."""
    own = stem(name)
    if own in headers:
        return own
    extended = [h for h in headers if own.startswith(h + "_")]
    return max(extended, key=len) if extended else own


def graph(root, where):
    """Each unit of the folder and the units of the same folder it includes."""
    folder = os.path.join(root, where)
    files = sorted(f for f in os.listdir(folder) if f.endswith(SOURCE_SUFFIXES))
    headers = {stem(f) for f in files if f.endswith(".h")}
    edges = {}
    for name in files:
        unit = edges.setdefault(unit_of(name, headers), set())
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as lines:
            for line in lines:
                match = INCLUDE.match(line)
                if match and match.group(1) == where:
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


def folders(root):
    """The client's floors, then the platform when the tree has one."""
    client = os.path.join(root, "client")
    found = sorted("client/" + f for f in os.listdir(client) if os.path.isdir(os.path.join(client, f)))
    return found + (["platform"] if os.path.isdir(os.path.join(root, "platform")) else [])


def report(root):
    """(the lines that describe every circle, the findings that fail the check)."""
    lines, findings = [], []
    for where in folders(root):
        found = circles(graph(root, where))
        for circle in found:
            lines.append(f"{where}: a circle of {len(circle)} units: {' '.join(circle)}")
        largest = len(found[0]) if found else 0
        if where in BOUNDS and largest > BOUNDS[where]:
            findings.append(f"{where}: an include circle of {largest} units, more than {BOUNDS[where]}")
        for circle in found:
            for unit in OUTSIDE.get(where, ()):
                if unit in circle:
                    findings.append(f"{where}/{unit}: in an include circle, where it must not stand")
    return lines, findings

