#!/usr/bin/env python3
"""tools/check_design_names.py on small trees: every listed form that stands passes, each that does not is named."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_design_names.py")

# Declarations of every shape the check reads: out of line and inline,
# constructors and destructors, operators, a nested class, a namespace
# whose functions are spread over two files, a template base.
TREE = {
    "client/core/mouse.h": """#pragma once
class gMouse : public gBase<gMouse> {
 public:
  // PickChar() used to live here.
  gMouse();
  virtual ~gMouse() = default;
  int Update() { return Cursor(); }  // Cursor is only called here
  const char* m_label = "Pick({\\")";
  struct Hold {
    int Release();
  };
  bool operator==(const gMouse& other) const;
  float operator[](int i) const;
  int m_kind = 0;
};
""",
    "client/core/util.h": "namespace gUtil {\nvoid FatalError(int code, const char* text);\n}\n",
    "client/core/util_files.h": "namespace gUtil {\nlong FileLength(void* file);\n}\n",
    "client/scene/world_pick.h": "class gWorldPick final : public gScenePart {\n public:\n  int PickChar();\n};\n",
    "platform/base.h": "template <class T>\nclass gBase {\n public:\n  static T* GetInstance();\n};\n",
    "updater/dlg.h": "class CUpdaterDlg;\nclass CUpdaterDlg {\n public:\n  int Run(int argc);\n};\n",
    "tests/client/fake.h": "class gMouse {\n public:\n  void FromATest();\n};\n",
}

# (listed line, what the check says of it)
FINE = [
    "gMouse::Update",
    "gMouse::gMouse",
    "gMouse::~gMouse",
    "gMouse::operator==",
    "gMouse::operator[]",
    "Hold::Release",
    "gUtil::FatalError",
    "gUtil::FileLength",
    "gMouse::PickChar gWorldPick   # the pick moved",
    "gMouse::GetInstance gBase",
    "CUpdaterDlg::Run",
    "CUpdaterDlg::CUpdaterDlg implicit",
    "gMouse::DrawList - the design keeps no such list",
]
PROBLEMS = [
    ("gMouse::Cursor", "gMouse::Cursor does not stand in class gMouse"),           # only called inline
    ("gMouse::PickChar", "gMouse::PickChar does not stand in class gMouse"),       # only in a comment
    ("gMouse::Pick", "gMouse::Pick does not stand in class gMouse"),               # only in a string
    ("gMouse::m_kind", "gMouse::m_kind does not stand in class gMouse"),           # a field, no function
    ("gMouse::FromATest", "gMouse::FromATest does not stand in class gMouse"),     # tests/ is not the code
    ("gMouse::Release", "gMouse::Release does not stand in class gMouse"),         # the nested class's
    ("gMouse::operator!=", "gMouse::operator!= does not stand in class gMouse"),
    ("gMouse::Update gWorldPick", "gMouse::Update does not stand in class gWorldPick"),
    ("gMouse::Update gInputRouter", "gMouse::Update does not stand in class gInputRouter, which is nowhere"),
    ("gLight::gLight implicit", "gLight::gLight has no class gLight"),
    ("gMouse::Update implicit", "only a constructor or destructor can be implicit"),
    ("gMouse:Update", "cannot read 'gMouse:Update'"),
    ("gMouse::Update gWorldPick extra", "cannot read 'gMouse::Update gWorldPick extra'"),
]


def run_check(root, lines):
    listed = os.path.join(root, "names.txt")
    with open(listed, "w", encoding="utf-8") as out:
        out.write("# the names\n\n" + "\n".join(lines) + "\n")
    done = subprocess.run([sys.executable, CHECK, root, listed], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


class CheckDesignNamesTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory()
        for path, text in TREE.items():
            full = os.path.join(self.root.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)

    def tearDown(self):
        self.root.cleanup()

    def test_every_form_that_stands_passes(self):
        code, lines = run_check(self.root.name, FINE)
        self.assertEqual(code, 0, lines)
        self.assertEqual(lines, [f"design names: {len(FINE) - 1} looked for, 0 problems"])

    def test_each_name_that_does_not_stand_is_printed_with_its_line(self):
        code, lines = run_check(self.root.name, FINE + [line for line, _ in PROBLEMS])
        self.assertEqual(code, 1)
        first = len(FINE) + 3  # the comment, the empty line
        expected = [f"{os.path.join(self.root.name, 'names.txt')}:{first + i}: {said}"
                    for i, (_, said) in enumerate(PROBLEMS)]
        self.assertEqual(sorted(lines[:-1]), sorted(expected))
        self.assertTrue(lines[-1].endswith(f", {len(PROBLEMS)} problems"), lines[-1])

    def test_a_missing_list_is_refused(self):
        done = subprocess.run([sys.executable, CHECK, self.root.name, os.path.join(self.root.name, "none.txt")],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 2, done.stdout + done.stderr)


if __name__ == "__main__":
    sys.exit(unittest.main())
