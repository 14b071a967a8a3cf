#!/usr/bin/env python3
"""scripts/check_layers.py on small trees of its own: each kind of include it must refuse, what it
must let through, and the tree itself."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"


def check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return run.returncode, run.stderr


class CheckLayers(unittest.TestCase):
    def test_refused(self):
        cases = {
            "a lower layer including a higher one": {
                "platform/runtime/a.cpp": '#include "platform/widgets/canvas.h"\n'},
            "the widgets including the program's own": {
                "platform/widgets/a.cpp": '#include "app/tform1.h"\n'},
            "the start-up including a widget": {
                "platform/startup/a.cpp": '#include "platform/widgets/application.h"\n'},
            "the widgets including the desktop": {
                "platform/widgets/a.cpp": '#include "platform/desktop/screen.h"\n'},
            "xcb outside the X11 folder": {"platform/widgets/a.cpp": "#include <xcb/xcb.h>\n"},
            "xcb in a test": {"tests/x11/a.cpp": "#include <xcb/randr.h>\n"},
            "xcb in a test beside the test's window manager": {
                "tests/x11/wm_like.cpp": "#include <xcb/xcb.h>\n"},
            "xcb in a benchmark outside its watcher's folder": {
                "bench/first_frame.cpp": "#include <xcb/xcb.h>\n"},
            "xcb in a folder named like the watcher's elsewhere": {
                "tests/bench/x11/a.cpp": "#include <xcb/record.h>\n"},
            "a private Qt header": {"app/a.cpp": "#include <qpa/qplatformscreen.h>\n"},
            "a private Qt header by its module": {"tests/a.cpp": "#include <QtGui/private/qscreen_p.h>\n"},
        }
        for name, files in cases.items():
            with self.subTest(name):
                code, output = check(files)
                self.assertEqual(code, 1, output)
                self.assertIn(next(iter(files)), output)

    def test_allowed(self):
        code, output = check({
            "platform/x11/a.cpp": '#include <xcb/xcb.h>\n#include "platform/x11/frames.h"\n',
            "bench/x11/first_frame.cpp": "#include <xcb/record.h>\n#include <xcb/damage.h>\n",
            "platform/widgets/a.cpp": '#include "platform/x11/frames.h"\n'
                                      '#include "platform/system/system.h"\n',
            "platform/widgets/b.cpp": '#include "platform/startup/platform_choice.h"\n',
            "platform/desktop/a.cpp": '#include "platform/widgets/canvas.h"\n'
                                      '#include "platform/x11/frames.h"\n',
            "app/a.cpp": '#include "platform/widgets/canvas.h"\n#include "info/info.h"\n',
            "tests/app/a.cpp": '#include "app/tform1.h"\n#include "support/modal.h"\n',
            "tests/x11/wm/test_wm.cpp": "#include <xcb/xcb.h>\n",
            "platform/system/a.cpp": '#include <QtGlobal>\n// #include "app/tform1.h" in a comment\n',
        })
        self.assertEqual(code, 0, output)

    def test_the_tree_keeps_its_layers(self):
        run = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)


if __name__ == "__main__":
    unittest.main()
