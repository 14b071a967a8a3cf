#!/usr/bin/env python3
"""Fails where the source tree breaks its layers: a file that includes a header of a layer above
its own, a file outside platform/x11/ that includes xcb (but for bench/x11/, the benchmarks' own
watcher of X events, and tests/x11/wm/, the window manager the tests run, which plays the X
server's other side: neither is part of the program), or any file that includes one of Qt's
private headers. Names each such include with its file and line.

The layers, lowest first (a layer may include its own headers and those of the layers below):
  runtime   platform/runtime
  system    platform/system
  x11       platform/x11
  startup   platform/startup
  widgets   platform/widgets
  desktop   platform/desktop
  app       controls, resources, app, sysinfo, info
Tests, benchmarks and fuzz targets stand above every layer.

usage: scripts/check_layers.py [source dir]
"""
import os
import re
import sys
from pathlib import Path

LAYERS = [
    ("runtime", ["platform/runtime"]),
    ("system", ["platform/system"]),
    ("x11", ["platform/x11"]),
    ("startup", ["platform/startup"]),
    ("widgets", ["platform/widgets"]),
    ("desktop", ["platform/desktop"]),
    ("app", ["controls", "resources", "app", "sysinfo", "info"]),
]
ABOVE_ALL = ["tests", "bench", "fuzz"]
X11_FOLDER = "platform/x11/"
# The folders where xcb may be included: the program's X11 layer, the benchmarks' watcher, and the
# tests' own window manager, which talks to the X server as a manager does.
XCB_FOLDERS = (X11_FOLDER, "bench/x11/", "tests/x11/wm/")
SOURCES = (".cpp", ".h")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
PRIVATE_QT = re.compile(r"(^|/)(qpa|private)/|_p\.h$")


def layer_of(path):
    for rank, (_, folders) in enumerate(LAYERS):
        if any(path == folder or path.startswith(folder + "/") for folder in folders):
            return rank
    if any(path.startswith(folder + "/") for folder in ABOVE_ALL):
        return len(LAYERS)
    return None


def source_files(root):
    """Every file under root but in the build folders and hidden ones, which are never entered: a
    build folder may hold anything, a whole system's tree with its /proc among it."""
    for folder, folders, files in os.walk(root):
        at_top = Path(folder) == root
        folders[:] = sorted(name for name in folders
                            if not name.startswith(".") and not (at_top and name.startswith("build")))
        for name in sorted(files):
            if not name.startswith("."):
                yield Path(folder) / name


def problems(root):
    for file in source_files(root):
        relative = file.relative_to(root).as_posix()
        if file.suffix not in SOURCES:
            continue
        own = layer_of(relative)
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, header = match.groups()
            where = f"{relative}:{number}: {line.strip()}"
            if header.startswith("xcb/") and not relative.startswith(XCB_FOLDERS):
                yield f"{where}: xcb outside {X11_FOLDER}"
            if quote == "<" and PRIVATE_QT.search(header):
                yield f"{where}: a private Qt header"
            if quote == '"' and own is not None:
                included = layer_of(header)
                if included is not None and included > own:
                    yield f"{where}: {LAYERS[own][0]} includes the {LAYERS[included][0]} layer"


def main(argv):
    root = Path(argv[1] if len(argv) > 1 else Path(__file__).resolve().parent.parent)
    found = list(problems(root))
    for problem in found:
        print(problem, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
