#!/usr/bin/env python3
"""Checks the built libraries of the floors; tools/check_symbols.sh runs it.

    check_symbols.py BUILD [ROOT]

Reads `nm` of the platform's library and of each client floor's library in
the build folder BUILD (platform/libplatform.a, client/<floor>/libclient_<floor>.a)
and prints each finding, failing when there is one:
- an object file holds process-wide state and registers no reset
  (plat::ProcessReset), save the state that KEPT_FOR_THE_RUN names with its
  reason and the members-less objects of WITHOUT_MEMBERS;
- an object file needs a symbol that only a higher floor defines, or only
  the floor beside it (scene and ui): what the include check cannot see, a
  header of a low floor that declares what a higher one defines;
- a class (or namespace) has functions defined out of line on two floors.
"""

import fnmatch
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import FLOORS, HEIGHTS, may_reach  # noqa: E402  the client's floors, bottom up

# The floors of the built tree, bottom up, and where their libraries lie.
LIBRARIES = [("platform", "platform/libplatform.a")] + [
    (floor, f"client/{floor}/libclient_{floor}.a") for floor in FLOORS]

# A reset registration's constructor, as nm names it (complete or base object).
REGISTRATION = re.compile(r"^_ZN4plat12ProcessResetC[12]E")

# Sections of data that a program may change.
MUTABLE_SECTION = re.compile(r"^\.(bss|data|tbss|tdata)(\.|$)")
READ_ONLY_SECTION = re.compile(r"^\.data\.rel\.ro(\.|$)")
# What the compiler and the sanitizers add beside the program's own objects.
GENERATED = re.compile(r"^(guard variable for |DW\.ref\.|__asan|___asan|__odr_asan|__sancov|\.L|vtable for "
                       r"|typeinfo|VTT for |construction vtable )")
# The project's constants are named kSomething; a table that is built at
# start-up lands among the writable data all the same.
CONSTANT = re.compile(r"^k[A-Z0-9]")

# State that no registered reset puts back, by the object file (a pattern)
# and the symbol's last name, with the reason.
KEPT_FOR_THE_RUN = {
    ("platform/clock.cpp.o", "g_clock"): "a lent handler: the test support drops it before the resets",
    ("platform/log_output.cpp.o", "handler"): "a lent handler: the test support drops it before the resets",
    ("platform/message_box.cpp.o", "handler"): "a lent handler: the test support drops it before the resets",
    ("platform/process.cpp.o", "g_webAddressHandler"): "a lent handler: the test support drops it before the resets",
    ("platform/process.cpp.o", "g_programBesideHandler"): "a lent handler: the test support drops it before the resets",
    ("platform/system_info.cpp.o", "probe"): "a lent handler: the test support drops it before the resets",
    ("platform/paths.cpp.o", "dir"): "the current folder, which the test support puts back",
    ("platform/clock.cpp.o", "g_systemClock"): "the system clock, which has no state",
    ("platform/ftp_download.cpp.o", "done"): "libcurl's set-up, once a process",
    ("platform/heap_settings.cpp.o", "done"): "the C heap's settings, once a process",
    ("platform/text_surface.cpp.o", "library"): "FreeType, set up once a process",
    ("platform/text_surface.cpp.o", "config"): "fontconfig, set up once a process",
    ("platform/text_surface.cpp.o", "cd"): "the code page converter, opened once a process",
    ("platform/text_surface.cpp.o", "table"): "the code page's table, built once a process",
    ("platform/music_stream.cpp.o", "OV_CALLBACKS_*"): "libvorbisfile's header defines them in each file that includes it",
    ("platform/frame_log.cpp.o", "log"): "the frame log that the environment names, opened once a process",
    ("platform/gl_window.cpp.o", "classes"): "the window classes, registered once a process",
    ("platform/gl_window.cpp.o", "windows"): "the open windows; a window leaves the list as it closes",
    ("platform/picture_scaler.cpp.o", "g_fb"): "the framebuffer entry points, loaded anew for each context",
    ("core/notice.cpp.o", "g_sink"): "an interface that app::WireSubsystems registers again after the resets",
    ("character/player_events.cpp.o", "g_listener"): "an interface that app::WireSubsystems registers again "
                                                     "after the resets",
    ("session/session_events.cpp.o", "g_listener"): "an interface that app::WireSubsystems registers again "
                                                    "after the resets",
    ("character/skill_icon.cpp.o", "g_look"): "an interface that app::WireSubsystems registers again after the resets",
    ("ui/ui_win_host.cpp.o", "g_host"): "an interface that app::WireSubsystems registers again after the resets",
    ("core/scratch_vertex_buffer.cpp.o", "gScratchVertexBuffer"): "scratch space that each user fills before it reads",
    ("world/path_finder.cpp.o", "store"): "scratch space that each search empties first",
    ("world/effect_*.cpp.o", "s_instance"): "the live object's own address, set and cleared by the object",
    ("ui/ui_win_*.cpp.o", "s_first"): "the window's own address, set and cleared by the window that gUIWinCtrl owns",
    ("ui/ui_win_loading.cpp.o", "g_current"): "the loading screen's own address, set and cleared by the screen",
}

# Implementations of interfaces without members of their own, with the
# number of interfaces each implements: an object of that many virtual-table
# pointers, which no case can change. A member added makes it state.
WITHOUT_MEMBERS = {
    ("ui/ui_notice.cpp.o", "notice"): 1,
    ("ui/ui_player_events.cpp.o", "events"): 2,
    ("ui/ui_text_out.cpp.o", "out"): 1,
    ("character/player_events.cpp.o", "none"): 1,
    ("session/session_events.cpp.o", "none"): 1,
    ("ui/ui_win_host.cpp.o", "none"): 1,
    ("app/login_messages.cpp.o", "handlers"): 1,
    ("app/post_handlers.cpp.o", "handlers"): 1,
    ("app/server_act.cpp.o", "handlers"): 1,
}
POINTER_SIZE = 8


def nm(library):
    """(object file, symbol, class letter, section, size) of every symbol of an archive, the names mangled."""
    listing = subprocess.run(["nm", "-f", "sysv", library], capture_output=True, text=True, check=True).stdout
    member = None
    for line in listing.splitlines():
        header = re.match(r"^Symbols from .*\[(.*)\]:$", line)
        if header:
            member = header.group(1)
            continue
        fields = line.split("|")
        if member and len(fields) == 7:
            size = int(fields[4].strip() or "0", 16)
            yield member, fields[0].strip(), fields[2].strip(), fields[6].strip(), size


def demangle(names):
    """The demangled form of each name, in a dict."""
    names = sorted(set(names))
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(names, out))


def split_scopes(name):
    """The parts of a demangled name between the '::' that stand outside brackets."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(name):
        c = name[i]
        if c in "(<[":
            depth += 1
        elif c in ")>]":
            depth -= 1
        elif depth == 0 and name.startswith("::", i):
            parts.append(name[start:i])
            start = i + 2
            i += 1
        i += 1
    parts.append(name[start:])
    return parts


class Library:
    def __init__(self, floor, path):
        self.floor = floor
        self.path = path
        self.symbols = list(nm(path))


def last_name(name):
    return split_scopes(name)[-1]


def kept_for_the_run(floor, member, name, size):
    path, last = f"{floor}/{member}", last_name(name)
    if (path, last) in WITHOUT_MEMBERS:
        return size == WITHOUT_MEMBERS[(path, last)] * POINTER_SIZE
    return any(fnmatch.fnmatchcase(path, file) and fnmatch.fnmatchcase(last, symbol)
               for file, symbol in KEPT_FOR_THE_RUN)


def reset_findings(libraries, names):
    """Each object file with process-wide state that registers no reset."""
    findings = []
    for library in libraries:
        state, registers = {}, set()
        for member, symbol, letter, section, size in library.symbols:
            if REGISTRATION.match(symbol):
                registers.add(member)
            name = names.get(symbol, symbol)
            if (letter in ("U", "w", "v") or not MUTABLE_SECTION.match(section) or READ_ONLY_SECTION.match(section)
                    or GENERATED.match(name) or CONSTANT.match(last_name(name))
                    or kept_for_the_run(library.floor, member, name, size)):
                continue
            state.setdefault(member, []).append(name)
        for member, objects in sorted(state.items()):
            if member not in registers:
                findings.append(f"{library.floor}/{member}: process-wide state ({', '.join(sorted(set(objects)))}) "
                                f"and no reset registered (plat::ProcessReset)")
    return findings


def reaches(library, other):
    """Whether a library may use what the other defines: its own floor, the platform, or a client floor below."""
    if library.floor == other.floor or other.floor == "platform":
        return True
    if library.floor == "platform":
        return False
    return may_reach(FLOORS.index(library.floor), FLOORS.index(other.floor))


def upward_findings(libraries, names):
    """Each object file that needs a symbol which only the libraries of higher or side floors define."""
    defined = {}  # symbol: the floors (indices into libraries) that define it, bottom up
    for index, library in enumerate(libraries):
        for _, symbol, letter, _, _ in library.symbols:
            if letter not in ("U", "w", "v") and index not in defined.get(symbol, ()):
                defined.setdefault(symbol, []).append(index)
    findings = []
    for library in libraries:
        needs = {}
        for member, symbol, letter, _, _ in library.symbols:
            where = defined.get(symbol, ())
            if letter == "U" and where and not any(reaches(library, libraries[i]) for i in where):
                needs.setdefault((member, symbol), libraries[where[0]].floor)
        for (member, symbol), floor in sorted(needs.items()):
            beside = floor in HEIGHTS and HEIGHTS[floor] == HEIGHTS.get(library.floor)
            findings.append(f"{library.floor}/{member}: needs {names.get(symbol, symbol)}, "
                            f"which {floor} defines, a floor {'beside' if beside else 'above'} it")
    return findings


THUNK = re.compile(r"^(non-virtual |virtual )?thunk to ")


def scope_of(name):
    """The class or namespace of a demangled function name, or None for a free function."""
    return "::".join(split_scopes(THUNK.sub("", name))[:-1]) or None


def spread_findings(libraries, names):
    """Each class or namespace with functions defined (strong, out of line) on two floors or more."""
    floors = {}  # scope: {floor: first object file}
    for library in libraries:
        for member, symbol, letter, _, _ in library.symbols:
            name = names.get(symbol, symbol)
            if letter != "T" or GENERATED.match(name):
                continue
            scope = scope_of(name)
            if scope and not scope.startswith(("std::", "__gnu_cxx::", "(anonymous namespace)")) and scope != "std":
                floors.setdefault(scope, {}).setdefault(library.floor, f"{library.floor}/{member}")
    findings = []
    for scope, where in sorted(floors.items()):
        if len(where) > 1:
            findings.append(f"{scope}: functions defined on {len(where)} floors ({', '.join(where.values())})")
    return findings


def load(build, root):
    """The libraries of the floors that the source tree at root has; a floor without its library is missing."""
    libraries, missing = [], []
    for floor, relative in LIBRARIES:
        path = os.path.join(build, relative)
        if os.path.exists(path):
            libraries.append(Library(floor, path))
        elif os.path.isdir(os.path.join(root, os.path.dirname(relative))):
            missing.append(path)
    return libraries, missing


def check(build, root):
    libraries, missing = load(build, root)
    if missing:
        return [f"{path}: not built" for path in missing]
    names = demangle(symbol for library in libraries for _, symbol, _, _, _ in library.symbols)
    return reset_findings(libraries, names) + upward_findings(libraries, names) + spread_findings(libraries, names)


def main(argv):
    if len(argv) not in (2, 3) or not os.path.isdir(argv[1]):
        print("usage: check_symbols.py BUILD [ROOT]", file=sys.stderr)
        return 2
    root = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    findings = check(argv[1], root)
    for finding in findings:
        print(finding)
    if findings:
        print(f"check_symbols: {len(findings)} findings")
        return 1
    print("check_symbols: every file's process-wide state registers its reset, no floor needs a symbol of a "
          "floor above it, no class has functions on two floors")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
