#!/usr/bin/env python3
"""Fails when the last CTest run of a build directory left a test or a test function unrun: CI
installs every tool that a suite needs, so there a skip means a broken set-up, not a machine
without an X server. Two kinds of skip count alike: a suite that CTest did not run or counted as
skipped (exit code 77), and a QtTest function that skipped (QSKIP) inside a suite that passed,
which prints a line `SKIP   : <suite>::<function>() <reason>`. Reads the JUnit report that the CI
test presets write (junit.xml), whose presets keep each test's whole output, and names each skip
with its reason.

usage: scripts/no_skips.py <build dir>...
"""
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

QTEST_START = "********* Start testing of "
QTEST_SKIP = "SKIP   : "
CUT = "[This part of the test output was removed since it exceeds the threshold of"


def cases(report):
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        yield case.get("name"), case.get("status"), (case.findtext("system-out") or "").strip()


def skips(name, status, output):
    """Why the test, or a function in it, did not run, each as a line and the lines that show it;
    empty when it all ran."""
    lines = output.splitlines()
    if status not in ("run", "fail"):
        return [(f"{name} did not run ({status})", lines)]
    found = [(f"{name} skipped {line[len(QTEST_SKIP):]}", []) for line in lines
             if line.startswith(QTEST_SKIP)]
    # Only a QtTest suite prints skips; another program's long output (a fuzzer's) may be cut.
    qtest = any(line.startswith(QTEST_START) for line in lines)
    if qtest and any(line.startswith(CUT) for line in lines):
        found.append((f"{name}: its output was cut, so a skip in the rest cannot be seen "
                      "(raise maxPassedTestOutputSize in CMakePresets.json)", []))
    return found


def check(build):
    """The failures of one build directory's last CTest run."""
    report = Path(build) / "junit.xml"
    if not report.is_file():
        return [(f"no test report {report}: run the CI test preset first", [])]
    tests = list(cases(report))
    if not tests:
        return [(f"no test ran in {build}", [])]
    return [(f"{why} in {build}", shown) for test in tests for why, shown in skips(*test)]


def main(builds):
    failures = [failure for build in builds for failure in check(build)]
    for why, shown in failures:
        print(f"FAIL: {why}", file=sys.stderr)
        for line in shown:
            print(f"    {line}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(sys.argv[1:]))
