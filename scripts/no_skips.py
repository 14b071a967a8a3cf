#!/usr/bin/env python3
"""Fails when the last CTest run of a build directory left a test unrun: CI installs every tool
that a suite needs, so there a skipped suite (exit code 77) means a broken set-up, not a
machine without an X server. Reads the JUnit report that the CI test presets write (junit.xml)
and names each such test with what it printed.

usage: scripts/no_skips.py <build dir>...
"""
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path


def cases(report):
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        yield case.get("name"), case.get("status"), (case.findtext("system-out") or "").strip()


def main(builds):
    failed = False
    for build in builds:
        report = Path(build) / "junit.xml"
        if not report.is_file():
            print(f"no test report {report}: run the CI test preset first", file=sys.stderr)
            failed = True
            continue
        tests = list(cases(report))
        if not tests:
            print(f"FAIL: no test ran in {build}", file=sys.stderr)
            failed = True
        for name, status, output in tests:
            if status not in ("run", "fail"):
                print(f"FAIL: {name} did not run in {build} ({status})", file=sys.stderr)
                for line in output.splitlines():
                    print(f"    {line}", file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(sys.argv[1:]))
