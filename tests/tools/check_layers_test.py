#!/usr/bin/env python3
"""tools/check_layers.sh on small trees: a clean one passes, every planted offence is printed."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.sh")

# Includes that are allowed: downward and sideways floors, main.cpp at the top,
# relative includes and comments, the libraries where they belong.
CLEAN_TREE = {
    "client/main.cpp": '#include "client/app/app_wiring.h"\n#include "client/core/log.h"\n',
    "client/core/log.h": '#pragma once\n#include <cstdio>\n#include "client/core/util.h"\n#include "util.h"\n',
    "client/net/frame.cpp": '#include "client/core/log.h"\n// #include "client/app/game_core.h"\n',
    "client/world/map.cpp": '#include "client/net/frame.h"\n#include "client/core/log.h"\n',
    "client/character/char.h": '#include "client/world/map.h"\n',
    "client/session/party.h": '#include "client/character/char.h"\n',
    "client/ui/win.h": '#include "client/session/party.h"\n',
    "client/scene/draw.h": '#include "client/session/party.h"\n',
    "client/app/game_core.cpp": ''.join(f'#include "client/{f}/x.h"\n' for f in
                                        ["core", "net", "world", "character", "session", "scene", "ui", "app"]),
    "platform/gl_window.cpp": "#include <SDL2/SDL.h>\n#include <AL/al.h>\n#include <sys/socket.h>\n",
    "tools/bench/net_bench.cpp": "#include <sys/socket.h>\n#include <curl/curl.h>\n#include <ft2build.h>\n",
    "tools/screenshots/x_screenshot/x_screenshot.cpp": '#include <gdk/gdk.h>\n#include "client/ui/win.h"\n',
    "updater/gtk/main.cpp": "#include <gtk/gtk.h>\n#include <glib.h>\n",
    "tests/updater/gtk/window_test.cpp": "#include <webkit2/webkit2.h>\n",
    "tests/client/core/log_test.cpp": '#include "client/app/app_wiring.h"\n',
    "client/CMakeLists.txt": "# not a source\n",
}

# (file, the offending line, what the check says after the include)
OFFENCES = [
    ("client/core/a.h", '#include "client/net/frame.h"', "(core includes net, a floor above it)"),
    ("client/world/b.cpp", '#  include "client/character/char.h"', "(world includes character, a floor above it)"),
    ("client/ui/c.cpp", '#include "client/app/game_core.h"', "(ui includes app, a floor above it)"),
    ("client/character/u.cpp", '#include "client/session/party.h"', "(character includes session, a floor above it)"),
    ("client/session/v.cpp", '#include "client/ui/win.h"', "(session includes ui, a floor above it)"),
    ("client/character/w.cpp", '#include "client/scene/draw.h"', "(character includes scene, a floor above it)"),
    ("client/scene/x.cpp", '#include "client/ui/win.h"', "(scene includes ui, a floor beside it)"),
    ("client/ui/y.cpp", '#include "client/scene/draw.h"', "(ui includes scene, a floor beside it)"),
    ("client/net/d.cpp", '#include "client/tools/x.h"', "(client/ holds only the floors"),
    ("client/core/e.cpp", "#include <SDL2/SDL.h>", "(a platform library outside"),
    ("client/core/f.cpp", '#include "SDL_keycode.h"', "(a platform library outside"),
    ("client/core/g.cpp", "#include <AL/alext.h>", "(a platform library outside"),
    ("client/core/h.cpp", "#include <ft2build.h>", "(a platform library outside"),
    ("client/core/i.cpp", "#include <fontconfig/fontconfig.h>", "(a platform library outside"),
    ("client/core/j.cpp", "#include <iconv.h>", "(a platform library outside"),
    ("updater/k.cpp", "#include <curl/curl.h>", "(a platform library outside"),
    ("client/net/l.cpp", "#include <sys/socket.h>", "(a platform library outside"),
    ("client/net/m.cpp", "#include <netinet/tcp.h>", "(a platform library outside"),
    ("client/net/n.cpp", "#include <arpa/inet.h>", "(a platform library outside"),
    ("client/net/o.cpp", "#include <netdb.h>", "(a platform library outside"),
    ("tests/client/p.cpp", "#include <SDL2/SDL_events.h>", "(a platform library outside"),
    ("tools/local_servers/q.cpp", "#include <sys/socket.h>", "(a platform library outside"),
    ("updater/r.h", "#include <gtk/gtk.h>", "(the GTK toolkit outside"),
    ("client/ui/s.cpp", "#include <glib.h>", "(the GTK toolkit outside"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def run_check(root):
    done = subprocess.run(["bash", CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


class CheckLayersTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_TREE)
            code, lines = run_check(root)
            self.assertEqual(code, 0, lines)

    def test_every_offence_is_printed_with_its_file_and_line(self):
        with tempfile.TemporaryDirectory() as root:
            planted = {path: f"// {path}\n\n{line}\n" for path, line, _ in OFFENCES}
            planted["client/extra/t.cpp"] = '#include "client/core/log.h"\n'
            write_tree(root, {**CLEAN_TREE, **planted})
            code, lines = run_check(root)
            self.assertEqual(code, 1)
            self.assertEqual(lines[-1], f"check_layers: {len(OFFENCES) + 1} findings")
            findings = lines[:-1]
            self.assertIn("client/extra/t.cpp: in no floor of core < net < world < character < session < scene, ui < app", findings)
            for path, line, reason in OFFENCES:
                written = "#include " + line.split("include", 1)[1].strip()
                expected = f"{path}:3: {written}  {reason}"
                self.assertTrue(any(f.startswith(expected) for f in findings), (expected, findings))
            self.assertEqual(len(findings), len(OFFENCES) + 1, findings)

    def test_include_circles_are_printed_and_the_ui_circle_is_bounded(self):
        # The inventory's drawing source counts with its header; the base
        # window may stand in no circle.
        circle = {
            "client/ui/ui_win.h": '#include "client/ui/ui_win_inven.h"\n',
            "client/ui/ui_win_inven.h": "#pragma once\n",
            "client/ui/ui_win_inven_draw.cpp": '#include "client/ui/ui_win.h"\n',
            "client/session/a.h": '#include "client/session/b.h"\n',
            "client/session/b.cpp": '#include "client/session/a.h"\n',
            "client/session/b.h": "#pragma once\n",
        }
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**CLEAN_TREE, **circle})
            code, lines = run_check(root)
            self.assertEqual(code, 1)
            self.assertEqual(lines[:2], ["client/session: a circle of 2 units: a b",
                                         "client/ui: a circle of 2 units: ui_win ui_win_inven"])
            self.assertEqual(lines[2:], ["client/ui/ui_win: in an include circle, where it must not stand",
                                         "client/ui/ui_win_inven: in an include circle, where it must not stand",
                                         "check_layers: 2 findings"])
        wide = {f"client/ui/w{i}.h": f'#include "client/ui/w{(i + 1) % 10}.h"\n' for i in range(10)}
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**CLEAN_TREE, **wide})
            code, lines = run_check(root)
            self.assertEqual(code, 1)
            self.assertIn("client/ui: an include circle of 10 units, more than 9", lines)
        platform = {"platform/a.h": '#include "platform/b.h"\n', "platform/b.cpp": '#include "platform/a.h"\n',
                    "platform/b.h": "#pragma once\n"}
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**CLEAN_TREE, **platform})
            code, lines = run_check(root)
            self.assertEqual(code, 1)
            self.assertEqual(lines, ["platform: a circle of 2 units: a b",
                                     "platform: an include circle of 2 units, more than 1", "check_layers: 1 findings"])

    def test_refuses_a_missing_root(self):
        code, _ = run_check(os.path.join(tempfile.gettempdir(), "no-such-tree-for-check-layers"))
        self.assertEqual(code, 2)


if __name__ == "__main__":
    sys.exit(unittest.main())
