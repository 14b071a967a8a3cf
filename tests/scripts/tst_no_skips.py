#!/usr/bin/env python3
"""scripts/no_skips.py on small JUnit reports as CTest writes them (reports/<case>/junit.xml):
a suite skipped with exit code 77 and a QtTest function skipped inside a passing suite both fail
the run, each named with its reason."""
import contextlib
import io
import sys
import tempfile
import unittest
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here.parents[1] / "scripts"))
import no_skips  # noqa: E402


def run_in(*builds):
    """The exit code and the lines that no_skips prints for the build directories."""
    printed = io.StringIO()
    with contextlib.redirect_stderr(printed):
        code = no_skips.main([str(build) for build in builds])
    return code, printed.getvalue().splitlines()


def run(*cases):
    """The same for the build directories of the report cases."""
    return run_in(*(here / "reports" / case for case in cases))


class NoSkipsTest(unittest.TestCase):
    def test_every_test_and_function_ran(self):
        # A row name or the totals line that only mention a skip are no skip.
        self.assertEqual(run("all_ran"), (0, []))

    def test_suite_skipped_with_exit_code_77(self):
        build = here / "reports" / "exit_77"
        self.assertEqual(run("exit_77"), (1, [
            f"FAIL: deb_package did not run (notrun) in {build}",
            "    lintian is missing (Debian package lintian)",
        ]))

    def test_qtest_function_skipped_in_a_passing_suite(self):
        build = here / "reports" / "qtest_skip"
        self.assertEqual(run("qtest_skip"), (1, [
            f"FAIL: tst_hostile_start skipped HostileStartTest::start(foreign owner)"
            f" the kernel refuses a user namespace in {build}",
            f"FAIL: tst_hostile_start skipped HostileStartTest::start(FIFO)"
            f" the kernel refuses a user namespace in {build}",
        ]))

    def test_skip_in_a_failed_suite_is_named_too(self):
        build = here / "reports" / "failed_with_skip"
        self.assertEqual(run("failed_with_skip"), (1, [
            f"FAIL: tst_textfile skipped TextFileTest::saveOnHostileFiles(FIFO) no child process"
            f" in {build}",
        ]))

    def test_cut_output_cannot_prove_that_nothing_skipped(self):
        code, lines = run("cut")
        self.assertEqual(code, 1)
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("FAIL: tst_convert: its output was cut"), lines[0])

    def test_cut_output_of_another_program_is_no_skip(self):
        # Only a QtTest suite prints skips: a fuzzer's long output cut short hides none.
        self.assertEqual(run("cut_fuzzer"), (0, []))

    def test_report_without_tests(self):
        build = here / "reports" / "none_ran"
        self.assertEqual(run("none_ran"), (1, [f"FAIL: no test ran in {build}"]))

    def test_missing_report(self):
        with tempfile.TemporaryDirectory() as build:
            self.assertEqual(run_in(build), (1, [
                f"FAIL: no test report {Path(build) / 'junit.xml'}: run the CI test preset first"]))

    def test_every_build_directory_is_read(self):
        code, lines = run("all_ran", "exit_77", "qtest_skip")
        self.assertEqual(code, 1)
        self.assertEqual([line.split()[1] for line in lines if line.startswith("FAIL")],
                         ["deb_package", "tst_hostile_start", "tst_hostile_start"])


if __name__ == "__main__":
    unittest.main()
