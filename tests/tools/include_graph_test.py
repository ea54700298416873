"""The include check over game/: a small tree per case, written to a temporary folder, and what
the check says about it; then the real game/ folder, which must be clean."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import include_graph  # noqa: E402


def tree(files):
    """A temporary game/ folder holding `files` ({path: text})."""
    folder = tempfile.TemporaryDirectory()
    for path, text in files.items():
        full = os.path.join(folder.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return folder


class IncludeGraphTest(unittest.TestCase):
    def faults(self, files):
        with tree(files) as root:
            return include_graph.faults(root)

    def test_cases(self):
        cases = [
            # (what, files, texts the faults hold (one fault may hold several), number of faults)
            ("a clean downward tree",
             {"data/A.h": "", "data/A.cpp": '#include "data/A.h"\n',
              "app/B.cpp": '#include "data/A.h"\n#include "rules/R.h"\n', "rules/R.h": "",
              "battle/S.cpp": '#include "app/B.h"\n#include "menu/M.h"\n', "app/B.h": "",
              "menu/M.h": ""},
             [], 0),
            # The header and source of one class are one node: B.cpp -> A.h and A.cpp -> B.h.
            ("a cycle through source files",
             {"menu/A.h": "", "menu/A.cpp": '#include "menu/A.h"\n#include "battle/B.h"\n',
              "battle/B.h": "", "battle/B.cpp": '#include "menu/A.h"\n'},
             ["include cycle of 2 classes [battle/B menu/A]",
              "battle/B -> menu/A (battle/B.cpp:1)", "menu/A -> battle/B (menu/A.cpp:2)"], 1),
            ("a three-class loop named with its includes",
             {"data/A.h": '#include "data/B.h"\n', "data/B.h": '\n\n#include "data/C.h"\n',
              "data/C.h": "", "data/C.cpp": '#include "A.h"\n', "data/D.h": '#include "data/A.h"\n'},
             ["include cycle of 3 classes [data/A data/B data/C]",
              "data/A -> data/B (data/A.h:1), data/B -> data/C (data/B.h:3), "
              "data/C -> data/A (data/C.cpp:1)"], 1),
            ("a service reaching up into a screen",
             {"app/Controller.cpp": '#include "menu/Alert.h"\n', "menu/Alert.h": ""},
             ["app/Controller.cpp:1: app/ may not include menu/Alert.h (layer rule)"], 1),
            ("tables reaching up into the services",
             {"data/Model.cpp": '#include "app/Trace.h"\n', "app/Trace.h": ""},
             ["data/Model.cpp:1: data/ may not include app/Trace.h (layer rule)"], 1),
            ("rules and bridge side by side",
             {"rules/R.cpp": '#include "bridge/L.h"\n', "bridge/L.h": ""},
             ["rules/R.cpp:1: rules/ may not include bridge/L.h (layer rule)"], 1),
            ("a game/ prefix that the layer folders would not see",
             {"battle/S.cpp": '#include "game/data/A.h"\n', "data/A.h": ""},
             ['battle/S.cpp:1: spell the include from game/: "data/A.h"'], 1),
            ("system and engine headers are not part of the graph",
             {"data/A.cpp": '#include <vector>\n#include "engine/base/Ref.h"\n'},
             [], 0),
        ]
        for what, files, expected, count in cases:
            with self.subTest(what):
                found = self.faults(files)
                for text in expected:
                    self.assertTrue(any(text in f for f in found), f"{text!r} not in {found}")
                self.assertEqual(len(found), count, found)

    def test_the_program_exits_1_and_names_the_cycle(self):
        files = {"menu/A.cpp": '#include "battle/B.h"\n', "battle/B.cpp": '#include "menu/A.h"\n',
                 "menu/A.h": "", "battle/B.h": ""}
        with tree(files) as root:
            run = subprocess.run([sys.executable, os.path.join(TOOLS, "include_graph.py"), root],
                                 capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("include cycle of 2 classes [battle/B menu/A]", run.stdout)

    def test_the_game_has_no_cycle_and_follows_the_layers(self):
        game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "game")
        self.assertEqual(include_graph.faults(game), [])


if __name__ == "__main__":
    unittest.main()
