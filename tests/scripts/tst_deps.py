#!/usr/bin/env python3
"""scripts/deps.sh with stand-ins for id, dpkg-query, sudo and apt-get on its PATH: as root it runs
apt-get itself, as a user through sudo, and as a user without sudo it says in one line what to
install and how, and ends with status 1 (instead of the shell's "sudo: command not found", 127);
with nothing missing it installs nothing."""
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

deps = Path(__file__).resolve().parents[2] / "scripts" / "deps.sh"


def run(uid, installed, with_sudo):
    """Runs deps.sh run; returns its status, its standard error and the commands it ran."""
    with tempfile.TemporaryDirectory() as folder:
        stubs = Path(folder)
        ran = stubs / "ran"

        def stub(name, body):
            path = stubs / name
            path.write_text(f"#!/bin/sh\necho \"{name} $*\" >>{ran}\n{body}\n")
            path.chmod(0o755)

        stub("id", f"echo {uid}")
        stub("dpkg-query", "echo 'install ok installed'" if installed else "exit 1")
        stub("apt-get", "exit 0")
        if with_sudo:
            stub("sudo", 'exec "$@"')
        result = subprocess.run(["/bin/bash", str(deps), "run"], capture_output=True, text=True,
                                env={"PATH": str(stubs)}, check=False)
        commands = [line for line in ran.read_text().splitlines()
                    if not line.startswith(("id ", "dpkg-query "))] if ran.exists() else []
        return result.returncode, result.stderr, commands


class DepsTest(unittest.TestCase):
    def test_root_runs_apt_get_itself(self):
        status, _, commands = run(0, installed=False, with_sudo=False)
        self.assertEqual(status, 0)
        self.assertEqual([c.split()[0] for c in commands], ["apt-get", "apt-get"])
        self.assertIn("install -y -q --no-install-recommends cmake", commands[1])

    def test_user_goes_through_sudo(self):
        status, _, commands = run(1000, installed=False, with_sudo=True)
        self.assertEqual(status, 0)
        self.assertEqual([c.split()[:2] for c in commands],
                         [["sudo", "apt-get"], ["apt-get", "update"], ["sudo", "apt-get"],
                          ["apt-get", "install"]])

    def test_user_without_sudo_is_told_what_to_do(self):
        status, error, commands = run(1000, installed=False, with_sudo=False)
        self.assertEqual(status, 1)
        self.assertEqual(commands, [])
        lines = error.splitlines()
        self.assertEqual(len(lines), 1, error)
        self.assertIn('as root run "apt-get install cmake g++', lines[0])
        self.assertIn("install sudo", lines[0])
        self.assertNotIn("command not found", error)

    def test_nothing_missing_installs_nothing(self):
        for uid, with_sudo in ((0, False), (1000, False), (1000, True)):
            with self.subTest(uid=uid, sudo=with_sudo):
                self.assertEqual(run(uid, installed=True, with_sudo=with_sudo), (0, "", []))


if __name__ == "__main__":
    unittest.main()
