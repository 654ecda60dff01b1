#!/usr/bin/env python3
"""tools/check_symbols.sh on small built trees: a clean one passes, every planted offence is printed."""

import os
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CHECK = os.path.join(TOP, "tools", "check_symbols.sh")
COMPILER = os.environ.get("CXX", "c++")

# (floor, file, source); each floor's files become its library.
CLEAN_TREE = [
    ("platform", "twice.cpp", "namespace plat { int Twice(int x) { return 2 * x; } }\n"),
    ("core", "pointer.cpp", """
#include <string>
#include "platform/process_reset.h"
namespace plat { int Twice(int); }
class gPointer { public: int Moves(); };
namespace {
int g_moves = 0;
const std::string kNames[] = {"normal", "skill"};  // a constant built at start-up
const plat::ProcessReset kReset(plat::Floor::kCore, "gPointer", [] { g_moves = 0; });
}
int gPointer::Moves() { return plat::Twice(++g_moves) + static_cast<int>(kNames[0].size()); }
"""),
    ("core", "counter.h", "#pragma once\ninline int& Counter() { static int n; return n; }\n"),
    ("scene", "frame.cpp", "class gFrame { public: int Count(); };\nint gFrame::Count() { return 1; }\n"),
    ("app", "router.cpp", """
class gPointer { public: int Moves(); };
class gRouter { public: int Route(); };
int gRouter::Route() { return gPointer().Moves(); }
"""),
]

# (floor, file, source, what the finding says)
OFFENCES = [
    ("world", "forgotten.cpp", "namespace { int g_count = 0; }\nint Bump() { return ++g_count; }\n",
     "world/forgotten.cpp.o: process-wide state ((anonymous namespace)::g_count) and no reset registered"),
    # State in a header's inline function lands in each file that uses it.
    ("core", "counter_user.cpp", '#include "client/core/counter.h"\nint Use() { return ++Counter(); }\n',
     "core/counter_user.cpp.o: process-wide state (Counter()::n) and no reset registered"),
    # A low floor's header that declares what only a higher floor defines.
    ("core", "asks_up.cpp", "class gRouter { public: int Route(); };\nint AskRouter() { return gRouter().Route(); }\n",
     "core/asks_up.cpp.o: needs gRouter::Route(), which app defines, a floor above it"),
    # The window floor beside the scene uses none of it.
    ("ui", "asks_beside.cpp", "class gFrame { public: int Count(); };\nint AskFrame() { return gFrame().Count(); }\n",
     "ui/asks_beside.cpp.o: needs gFrame::Count(), which scene defines, a floor beside it"),
    # One class whose functions stand on two floors (the router's in app).
    ("world", "router_pick.cpp", "class gRouter { public: int Pick(); };\nint gRouter::Pick() { return 1; }\n",
     "gRouter: functions defined on 2 floors (world/router_pick.cpp.o, app/router.cpp.o)"),
]


def build_tree(root, files):
    """Compiles each floor's files into its library where a build folder puts it; the headers stay as sources."""
    objects = {}
    for floor, name, source in files:
        folder = os.path.join(root, "src", "platform" if floor == "platform" else f"client/{floor}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
            out.write(source)
    for floor, name, _ in files:
        if not name.endswith(".cpp"):
            continue
        source = os.path.join(root, "src", "platform" if floor == "platform" else f"client/{floor}", name)
        out = os.path.join(root, "objects", floor, name + ".o")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run([COMPILER, "-std=c++20", "-c", "-I", TOP, "-I", os.path.join(root, "src"), source, "-o", out],
                       check=True)
        objects.setdefault(floor, []).append(out)
    for floor, members in objects.items():
        library = "platform/libplatform.a" if floor == "platform" else f"client/{floor}/libclient_{floor}.a"
        os.makedirs(os.path.join(root, "build", os.path.dirname(library)), exist_ok=True)
        subprocess.run(["ar", "rcs", os.path.join(root, "build", library)] + members, check=True)


def run_check(root):
    done = subprocess.run(["bash", CHECK, os.path.join(root, "build"), os.path.join(root, "src")],
                          capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


class CheckSymbolsTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            build_tree(root, CLEAN_TREE)
            code, lines = run_check(root)
            self.assertEqual(code, 0, lines)

    def test_every_offence_is_printed(self):
        with tempfile.TemporaryDirectory() as root:
            build_tree(root, CLEAN_TREE + [(floor, name, source) for floor, name, source, _ in OFFENCES])
            code, lines = run_check(root)
            self.assertEqual(code, 1, lines)
            self.assertEqual(lines[-1], f"check_symbols: {len(OFFENCES)} findings", lines)
            for *_, finding in OFFENCES:
                self.assertTrue(any(line.startswith(finding) for line in lines), (finding, lines))

    def test_a_floor_of_the_tree_that_was_not_built_fails(self):
        with tempfile.TemporaryDirectory() as root:
            build_tree(root, CLEAN_TREE)
            os.makedirs(os.path.join(root, "src", "client", "ui"))
            code, lines = run_check(root)
            self.assertEqual(code, 1)
            self.assertTrue(lines[0].endswith("client/ui/libclient_ui.a: not built"), lines)


if __name__ == "__main__":
    sys.exit(unittest.main())
