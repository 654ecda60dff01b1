#!/usr/bin/env python3
"""Checks that every name of the design stands in the code; tools/check_layers.sh runs it.

    check_design_names.py ROOT [LIST]

LIST (tools/design_names.txt by default) holds a line per name of the
design, `Class::Method`, and for a method whose work moved into another
class, that class after it: `gMouse::PickChar gWorldPick`. A constructor
or destructor that the compiler provides, where the design asks nothing of
it, stands as `Class::Class implicit`: only its class is looked for. A name
whose work no longer exists as one step stands as `Class::Method - why`,
and is not looked for. `#` starts a comment.

A name stands when its class (or namespace) in client/, platform/ or
updater/ declares a function of that name in its own body (a constructor
or destructor by the class's name, an operator by its sign); the calls
inside inline bodies and nested classes do not count. Prints each name
that does not stand, with where it was looked for, and fails when one
does not; fails on a line it cannot read, too.
"""

import os
import re
import sys

SCANNED_FOLDERS = ["client", "platform", "updater"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")

# Comments and literals go first, so that neither a brace nor a name inside them counts.
COMMENTS_AND_LITERALS = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
    re.S)
# A class, struct or union with a body, or a named namespace (nested ones `a::b` by their last name).
SCOPE_HEAD = re.compile(
    r"\b(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?(?::[^{;()]*)?\{"
    r"|\bnamespace\s+(?:\w+\s*::\s*)*(\w+)\s*\{")
DECLARED = re.compile(r"\boperator\s*(\(\)|\[\]|[^\s\w(]+)\s*\(|(~?\b\w+)\s*\(")
IMPLICIT = "implicit"
LINE = re.compile(r"^(\w+)::(~?\w+|operator\S+)(?:\s+(?:(\w+)|-\s+(.+)))?$")


def without_comments(text):
    return COMMENTS_AND_LITERALS.sub(lambda m: "\n" * m.group(0).count("\n") if m.group(0)[0] == "/" else '""', text)


def body_at(text, start):
    """The text between the brace at start and its partner, and the index after the partner."""
    depth = 0
    for index in range(start, len(text)):
        if text[index] == "{":
            depth += 1
        elif text[index] == "}":
            depth -= 1
            if depth == 0:
                return text[start + 1:index], index + 1
    return text[start + 1:], len(text)


def outer_level(body):
    """The body without what nested braces hold (inline bodies, nested classes, initialisers)."""
    kept, depth = [], 0
    for char in body:
        if char == "{":
            depth += 1
        elif char == "}":
            depth -= 1
        elif depth == 0:
            kept.append(char)
    return "".join(kept)


def declared_names(text, found):
    """Adds to found, by scope name, the functions each class or namespace body of text declares."""
    for head in SCOPE_HEAD.finditer(text):
        scope = head.group(1) or head.group(2)
        body, _ = body_at(text, head.end() - 1)
        names = found.setdefault(scope, set())
        for decl in DECLARED.finditer(outer_level(body)):
            names.add("operator" + decl.group(1) if decl.group(1) else decl.group(2))


def scan(root):
    found = {}
    for folder in SCANNED_FOLDERS:
        for here, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    with open(os.path.join(here, name), encoding="utf-8", errors="replace") as source:
                        declared_names(without_comments(source.read()), found)
    return found


def read_list(path):
    """(line number, class, method, class now doing its work) for each name looked for; unreadable lines."""
    wanted, unreadable = [], []
    with open(path, encoding="utf-8") as listing:
        for number, raw in enumerate(listing, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            match = LINE.match(line)
            if not match:
                unreadable.append(f"{path}:{number}: cannot read '{line}'")
            elif not match.group(4):
                wanted.append((number, match.group(1), match.group(2), match.group(3) or match.group(1)))
    return wanted, unreadable


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root = argv[1]
    listed = argv[2] if len(argv) == 3 else os.path.join(root, "tools", "design_names.txt")
    try:
        wanted, problems = read_list(listed)
    except OSError as error:
        print(f"check_design_names: {error}", file=sys.stderr)
        return 2
    found = scan(root)
    for number, design_class, method, home in wanted:
        if home == IMPLICIT:
            if method.lstrip("~") != design_class:
                problems.append(f"{listed}:{number}: only a constructor or destructor can be implicit")
            elif design_class not in found:
                problems.append(f"{listed}:{number}: {design_class}::{method} has no class {design_class}")
        elif method not in found.get(home, ()):
            where = f"class {home}" if home in found else f"class {home}, which is nowhere"
            problems.append(f"{listed}:{number}: {design_class}::{method} does not stand in {where}")
    for problem in problems:
        print(problem)
    print(f"design names: {len(wanted)} looked for, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
