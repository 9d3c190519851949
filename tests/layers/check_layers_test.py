#!/usr/bin/env python3
"""The layer lint on small planted trees: each fault it must find, and what it must let pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

LINT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

SUBSYSTEMS = """# test tree
subsystems: state files arena strategy
qt-suffixes: _screen _qt
"""


def lint(files, *args):
    """Runs the lint over a tree of {relative path: text}; (exit code, stdout, stderr)."""
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp)
        (src / "subsystems.txt").write_text(SUBSYSTEMS, encoding="utf-8")
        for rel, text in files.items():
            (src / rel).parent.mkdir(parents=True, exist_ok=True)
            (src / rel).write_text(text, encoding="utf-8")
        run = subprocess.run([sys.executable, str(LINT), str(src), *args], capture_output=True,
                             text=True, check=False)
        return run.returncode, run.stdout, run.stderr


BASE = {
    "state/game_state.h": "#pragma once\n",
    "files/game_path.h": '#include "state/game_state.h"\n',
    "arena/rules.h": '#include "files/game_path.h"\n',
    "ui/text_qt.h": '#include <QString>\n#include "arena/rules.h"\n',
    "arena/arena_screen.h": '#include <QDialog>\n#include "ui/text_qt.h"\n',
    "arena/board_qt.h": '#include <QWidget>\n#include "arena/arena_screen.h"\n',
    "strategy/strategy_screen.h": '#include "arena/rules.h"\n',
    "app/hub_screen.h": '#include "arena/arena_screen.h"\n#include "strategy/strategy_screen.h"\n',
    "cli/main.cpp": '#include "arena/rules.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def test_a_sound_tree_passes_and_a_screen_may_span_files(self):
        code, out, err = lint(BASE)
        self.assertEqual(code, 0, err)
        self.assertIn("no upward include, no cycle", out)

    def test_the_graph_names_each_qt_side_as_its_own_node(self):
        code, out, _ = lint(BASE, "--graph")
        self.assertEqual(code, 0)
        edges = set(out.splitlines())
        self.assertIn("arena[screen] -> ui", edges)
        self.assertIn("files -> state", edges)
        self.assertIn("arena -> files", edges)
        self.assertNotIn("arena[screen] -> arena[screen]", edges)

    def test_faults(self):
        cases = {
            "core uses Qt": ("arena/rules.cpp", "#include <QString>\n", "Qt in the core layer"),
            "core uses a screen": ("arena/rules.cpp", '#include "arena/arena_screen.h"\n',
                                   "the core layer may not use the screen layer"),
            "a file without the suffix is core": (
                "arena/board.h", '#include "ui/text_qt.h"\n',
                "the core layer may not use the ui layer"),
            "a screen uses another subsystem's screen": (
                "strategy/chart_qt.h", '#include "arena/board_qt.h"\n',
                "a screen may not use another subsystem's screen"),
            "ui uses a screen": ("ui/chart_qt.h", '#include "arena/arena_screen.h"\n',
                                 "the ui layer may not use the screen layer"),
            "the terminal uses Qt": ("cli/odds.cpp", "#include <QString>\n", "Qt in the cli layer"),
            "FluidSynth outside audio": ("arena/music.cpp", "#include <fluidsynth.h>\n",
                                         "FluidSynth outside the audio layer"),
            "a folder cycle": ("state/roster.h", '#include "files/game_path.h"\n', "folder cycle"),
        }
        for name, (rel, text, fault) in cases.items():
            with self.subTest(name):
                code, _, err = lint({**BASE, rel: text})
                self.assertEqual(code, 1, err)
                self.assertIn(fault, err)

    def test_a_subsystem_comes_from_the_shared_list(self):
        # A folder missing from the list is no subsystem: its Qt include is not the core's fault.
        code, _, err = lint({**BASE, "extra/thing.h": "#include <QString>\n"})
        self.assertEqual(code, 0, err)


if __name__ == "__main__":
    unittest.main()
