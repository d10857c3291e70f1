#!/usr/bin/env python3
"""The check of what a run of the suite leaves behind (scripts/leftovers.py, which scripts/test
runs CTest under), pointed at scratch folders in place of the temporary folder, /dev/shm and
the home folder: the runs checked are shell lines that write, leave or hold something."""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

from run_suite import running

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "scripts", "leftovers.py")


class LeftoversTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="leftovers_test-")

    def tearDown(self):
        self.dir.cleanup()

    def check(self, line, grace=60):
        """The checker's exit status and report for a run of the shell line in fresh scratch
        folders, which the line knows as $T (the temporary folder), $S (/dev/shm) and $H (the
        home folder); $PY is this interpreter. What was there before the run is no run's."""
        base = tempfile.mkdtemp(dir=self.dir.name)
        self.tmp, self.shm, self.home = (os.path.join(base, n) for n in ("tmp", "shm", "home"))
        for folder in (self.tmp, self.shm, os.path.join(self.home, ".config")):
            os.makedirs(folder)
        open(os.path.join(self.tmp, "old.txt"), "w").close()
        env = dict(os.environ, T=self.tmp, S=self.shm, H=self.home, PY=sys.executable,
                   TMPDIR=self.tmp)
        r = subprocess.run([sys.executable, CHECKER, "--tmp", self.tmp, "--shm", self.shm,
                            "--home", self.home, "--grace", str(grace), "--", "sh", "-c", line],
                           capture_output=True, text=True, timeout=300, env=env)
        # Its own temporary folder goes, whatever it held.
        self.assertEqual(os.listdir(self.tmp), [n for n in os.listdir(self.tmp)
                                                if not n.startswith("zel-tests-")])
        return r.returncode, r.stderr

    def test_what_the_run_leaves_fails_it_and_nothing_else_does(self):
        cases = [
            # shell line, exit status, what the report names (below $T, $S or $H)
            ("true", 0, []),
            ("exit 3", 3, []),
            ('mkdir "$TMPDIR/x" && rmdir "$TMPDIR/x"', 0, []),
            ('rm "$T/old.txt"', 0, []),
            ('touch "$TMPDIR/x.txt"', 1, ["/x.txt"]),  # in its own temporary folder
            ('touch "$T/x.txt"', 1, ["tmp/x.txt"]),
            ('touch "$S/x"', 1, ["shm/x"]),
            ('touch "$H/x"', 1, ["home/x"]),
            ('mkdir "$H/.config/x"', 1, ["home/.config/x"]),
            ('touch "$T/x.txt"; exit 3', 3, ["tmp/x.txt"]),
        ]
        for line, status, named in cases:
            with self.subTest(line=line):
                code, report = self.check(line)
                self.assertEqual(code, status, report)
                lines = report.splitlines()[1:]
                self.assertEqual(len(lines), len(named), report)
                for name, reported in zip(named, lines):
                    self.assertTrue(reported.endswith(name), report)

    def test_a_process_of_the_run_left_running_fails_it_and_is_ended(self):
        pid_file = os.path.join(self.dir.name, "pid")
        code, report = self.check(f'sleep 1000 & echo $! > "{pid_file}"', grace=0)
        self.assertEqual(code, 1, report)
        with open(pid_file) as f:
            pid = int(f.read())
        self.assertIn(f"a process still running (ended now): {pid} sleep 1000", report)
        try:
            os.waitpid(pid, 0)
        except ChildProcessError:
            pass  # not this process's child: it is reaped by another
        self.assertFalse(running(pid))

    def test_another_programs_files_are_not_the_runs(self):
        # Another program (without the run's mark) that makes a file, a folder it works in and
        # a socket during the run and keeps them as long as it runs.
        pid_file = os.path.join(self.dir.name, "other")
        other = ('env -u ZEL_SUITE_RUN sh -c \'exec 3>"$T/held.txt"; mkdir "$S/cwd"; cd "$S/cwd"'
                 ' && exec "$PY" -c "import socket, sys, time; '
                 's = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(); '
                 'time.sleep(1000)" "$H/sock"\' </dev/null >/dev/null 2>&1 &'
                 f' echo $! > "{pid_file}"; '
                 'while ! grep -q "$H/sock" /proc/net/unix; do sleep 0.01; done')
        try:
            code, report = self.check(other)
            self.assertEqual(code, 0, report)
            self.assertEqual(report, "")
        finally:
            with open(pid_file) as f:
                os.kill(int(f.read()), signal.SIGKILL)


if __name__ == "__main__":
    unittest.main()
