#!/usr/bin/env python3
"""Prints what a screen reader finds of one program on the accessibility bus.

usage: atspi_tree.py <program name> [<seconds to wait for it>]

One line per object, depth first, tab-separated: depth, role, name, and the states "showing"
and "visible" where set, e.g. "1<TAB>frame<TAB>Lumirett 1.0<TAB>showing,visible". Exits with 1
when no program of that name shows up on the bus in time.
"""

import sys
import time

import pyatspi

MARKED_STATES = (("showing", pyatspi.STATE_SHOWING), ("visible", pyatspi.STATE_VISIBLE))


def find_program(name, seconds):
    deadline = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for program in desktop:
            if program is not None and program.name == name and program.childCount > 0:
                return program
        if time.monotonic() > deadline:
            return None
        time.sleep(0.2)


def dump(node, depth, out):
    states = node.getState()
    marked = ",".join(word for word, state in MARKED_STATES if states.contains(state))
    out.append(f"{depth}\t{node.getRoleName()}\t{node.name}\t{marked}")
    for child in node:
        if child is not None:
            dump(child, depth + 1, out)


def main():
    name = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    program = find_program(name, seconds)
    if program is None:
        print(f"no program named {name!r} on the accessibility bus", file=sys.stderr)
        return 1
    lines = []
    dump(program, 0, lines)
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
