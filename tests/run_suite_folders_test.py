#!/usr/bin/env python3
"""The folders run_suite.py gives a suite to write in: a temporary folder, a home and XDG folders
of its own (TMPDIR, HOME, XDG_*), removed once the suite has run, however its program and the
peers that program started ended (a pass, a crash, a hang, the runner itself stopped), so that
the temporary folder and the home folder the runner was started with gain nothing. A test that
runs in a process of its own (ISOLATED) is run by the runner too.

The program under test is a stand-in written here: each of its tests writes into every folder it
was given, starts a peer that goes on writing into the temporary folder until it is killed, and
then, by the test's name, starts an X display (Xvfb, whose lock and socket are in /tmp whatever
TMPDIR says), passes (ending its peer and display), crashes (SIGKILL, so that nothing of it
cleans up) or hangs. A display the
suite started and that was killed leaves nothing in /tmp; another program's display stays."""

import os
import signal
import stat
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

from run_suite import running, scratch_folder, time_left

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "run_suite.py")
LISTING = os.path.join(HERE, "SuiteTests.cmake")
FOLDERS = ("TMPDIR", "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
           "XDG_STATE_HOME", "XDG_RUNTIME_DIR")
# A small X display that picks its own number and writes it to the descriptor that follows.
XVFB = ["/usr/bin/Xvfb", "-nolisten", "tcp", "-screen", "0", "64x64x24", "-displayfd"]


def display_files(number):
    """What an X server leaves in /tmp when it is killed: its socket, and its lock when it was
    given its number (-displayfd takes none)."""
    return ["/tmp/.X11-unix/X" + number, "/tmp/.X%s-lock" % number]

# Lists TESTS (a name per line) for --gtest_list_tests; runs those its filter names. Each test
# appends the folders it was given to SEEN, its peer's pid to PEERS and the number of the display
# it started, if any, to DISPLAYS (all beside the program).
# It runs on this test's own interpreter, never through a version manager's shim found first on
# the path (a shim costs seconds a start on a loaded machine).
WRITER = "#!" + sys.executable + "\n" + textwrap.dedent("""\
    import fnmatch, os, signal, subprocess, sys, time
    here = os.path.dirname(os.path.abspath(__file__))
    tests = open(os.path.join(here, "TESTS")).read().split()
    args = sys.argv[1:]
    if "--gtest_list_tests" in args:
        for t in tests:
            s, n = t.split(".")
            print(s + ".")
            print("  " + n)
        sys.exit(0)
    pattern = [a for a in args if a.startswith("--gtest_filter=")][0].split("=", 1)[1]
    pos, _, neg = pattern.partition("-")
    def matches(t, pats):
        return any(fnmatch.fnmatchcase(t, p) for p in pats.split(":") if p)
    for t in [t for t in tests if matches(t, pos) and not matches(t, neg)]:
        print("[ RUN      ] " + t, flush=True)
        names = %r
        with open(os.path.join(here, "SEEN"), "a") as f:
            f.write(" ".join(os.environ.get(n, "-") for n in names) + "\\n")
        for n in [n for n in names if n in os.environ]:
            folder = os.path.join(os.environ[n], "zel-" + t)
            os.makedirs(folder, exist_ok=True)
            open(os.path.join(folder, "left"), "w").close()
        peer = os.fork()
        if peer == 0:
            os.close(1)  # a peer that does not hold the program's output open
            os.close(2)
            n = 0
            while True:
                n += 1
                try:
                    open(os.path.join(os.environ["TMPDIR"], "simterm-%%d-%%d" %% (os.getpid(), n)),
                         "w").close()
                except OSError:
                    pass  # the folder went: it lives on until it is killed
                time.sleep(0.01)
        with open(os.path.join(here, "PEERS"), "a") as f:
            f.write("%%d\\n" %% peer)
        display = None
        if "Display" in t:
            r, w = os.pipe()
            display = subprocess.Popen(%r + [str(w)], pass_fds=(w,), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(w)
            number = b""
            while not number.endswith(b"\\n"):
                piece = os.read(r, 16)
                if not piece:
                    break
                number += piece
            with open(os.path.join(here, "DISPLAYS"), "a") as f:
                f.write(number.decode())
        if "Crash" in t:
            os.kill(os.getpid(), signal.SIGKILL)
        if "Hang" in t:
            time.sleep(1000)
        # A test that passes ends what it started, as it must.
        os.kill(peer, signal.SIGKILL)
        os.waitpid(peer, 0)
        if display:
            display.terminate()
            display.wait()
        print("[       OK ] %%s (0 ms)" %% t, flush=True)
""" % (FOLDERS, XVFB))


def stale(paths):
    """Those of the paths that are there, but for a socket another display listens on: the
    number of a display that has gone is free for the next one at once."""
    with open("/proc/net/unix") as f:
        listened = f.read().split()
    return [p for p in paths if os.path.lexists(p) and p not in listened]


def tree(top):
    """Every path below top, relative to it."""
    found = []
    for folder, dirs, files in os.walk(top):
        for name in dirs + files:
            found.append(os.path.relpath(os.path.join(folder, name), top))
    return sorted(found)


SCRATCH = None


def setUpModule():
    global SCRATCH
    SCRATCH = scratch_folder("run_suite_folders_test-")


class SuiteFoldersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="case-", dir=SCRATCH)
        self.program = os.path.join(self.dir.name, "writer_tests")
        with open(self.program, "w") as f:
            f.write(WRITER)
        os.chmod(self.program, stat.S_IRWXU)
        # The temporary folder and the home the runner is started with, as CI gives them.
        self.tmp = os.path.join(self.dir.name, "tmp")
        self.home = os.path.join(self.dir.name, "home")
        os.makedirs(self.tmp)
        os.makedirs(os.path.join(self.home, ".config"))
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        self.env.update(TMPDIR=self.tmp, HOME=self.home)

    def tearDown(self):
        # What a failing runner left running (peers, displays): the processes given a folder
        # of the suite's, and the sockets no display listens on any more.
        want = ("TMPDIR=" + self.tmp + os.sep).encode()
        left = []
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if any(v.startswith(want) for v in f.read().split(b"\0")):
                        os.kill(int(entry), signal.SIGKILL)
                        left.append(int(entry))
            except OSError:
                pass
        deadline = time.monotonic() + 30
        while any(running(pid) for pid in left) and time.monotonic() < deadline:
            time.sleep(0.05)
        for path in stale([display_files(number)[0] for number in self.read("DISPLAYS")]):
            os.remove(path)
        self.dir.cleanup()

    def plan(self, *tests):
        with open(os.path.join(self.dir.name, "TESTS"), "w") as f:
            f.write("\n".join(tests) + "\n")

    def read(self, name):
        path = os.path.join(self.dir.name, name)
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return f.read().splitlines()

    def peers(self):
        return [int(line) for line in self.read("PEERS")]

    def run_runner(self, timeout):
        return subprocess.run([sys.executable, RUNNER, "--timeout", f"{timeout:g}", self.program,
                               "S.*"], capture_output=True, text=True, timeout=time_left(), env=self.env)

    def time_out(self, test="S.Pass"):
        """A test's time-out for the runs below: what a passing test needs here and now, timed
        as the runner's run of one (its start, the program's and the test's), with room to
        spare: a loaded machine stretches that run as it stretches the runs under test."""
        self.plan(test)
        began = time.monotonic()
        r = self.run_runner(300)
        pace = time.monotonic() - began
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assert_nothing_left(r.stdout + r.stderr)
        for name in ("SEEN", "PEERS", "DISPLAYS"):
            if os.path.exists(os.path.join(self.dir.name, name)):
                os.remove(os.path.join(self.dir.name, name))
        return 3 + 3 * pace

    def assert_nothing_left(self, out, settle=False):
        """Nothing the suite's tests made is left; settle: the runner was killed, and what it
        leaves to end the suite after it is waited for."""
        seen = [line.split() for line in self.read("SEEN")]
        self.assertTrue(seen, out)
        left = [path for number in self.read("DISPLAYS") for path in display_files(number)]
        for folders in seen:
            self.assertEqual(len(folders), len(FOLDERS), out)
            for name, folder in zip(FOLDERS, folders):
                # Each folder the program was given was one of the suite's own, now gone.
                self.assertNotEqual(folder, "-", name)
                self.assertTrue(folder.startswith(self.tmp + os.sep), (name, folder))
                left.append(folder)
        deadline = time.monotonic() + (30 if settle else 0)
        while (stale(left) or tree(self.tmp)) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(stale(left), [], out)
        deadline = time.monotonic() + 30
        while any(running(pid) for pid in self.peers()) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertFalse(any(running(pid) for pid in self.peers()), "a peer is still running")
        self.assertEqual(tree(self.tmp), [], out)
        self.assertEqual(tree(self.home), [".config"], out)

    def test_the_suite_writes_only_in_folders_of_its_own_that_go_with_it(self):
        timeout = self.time_out()
        cases = [
            # tests, the runner's exit status
            (["S.Pass", "S.Other"], 0),
            (["S.Crash", "S.Pass"], 1),
            (["S.Hang", "S.Pass"], 1),
        ]
        for tests, status in cases:
            with self.subTest(tests=tests):
                self.plan(*tests)
                open(os.path.join(self.dir.name, "SEEN"), "w").close()
                r = self.run_runner(timeout)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                self.assertEqual(len(self.read("SEEN")), len(tests), r.stdout)
                self.assert_nothing_left(r.stdout + r.stderr)

    def test_a_display_the_suite_started_leaves_nothing_and_another_ones_stays(self):
        # Another program's display, running all along.
        r, w = os.pipe()
        other = subprocess.Popen(XVFB + [str(w)], pass_fds=(w,), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        try:
            with os.fdopen(r) as f:
                number = f.readline().strip()
            self.assertTrue(number, "Xvfb did not start")
            timeout = self.time_out("S.DisplayPass")  # the display ended with the program
            cases = [
                # tests, the runner's exit status
                (["S.DisplayCrash", "S.Pass"], 1),  # ended with what the program left
                (["S.DisplayHang"], 1),  # ended with the hung program
            ]
            for tests, status in cases:
                with self.subTest(tests=tests):
                    self.plan(*tests)
                    for name in ("SEEN", "DISPLAYS"):
                        open(os.path.join(self.dir.name, name), "w").close()
                    r = self.run_runner(timeout)
                    self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                    self.assertEqual(len(self.read("DISPLAYS")), 1, r.stdout)
                    self.assert_nothing_left(r.stdout + r.stderr)
            self.assertIsNone(other.poll(), "another program's display was ended")
            self.assertTrue(os.path.lexists(display_files(number)[0]))
        finally:
            other.terminate()
            other.wait(timeout=60)

    def test_a_runner_ended_by_ctests_own_limit_leaves_nothing(self):
        # CTest kills a test that overruns its limit with SIGKILL, and the processes below it.
        limit = 2 * self.time_out("S.DisplayPass")
        # The runner's own time-out for the hung test lies beyond CTest's limit, however long
        # a loaded machine made that, and beyond this test's own.
        runner_timeout = 2 * limit + time_left()
        self.plan("S.DisplayHang")
        build = os.path.join(self.dir.name, "build")
        os.makedirs(build)
        with open(os.path.join(build, "CTestTestfile.cmake"), "w") as f:
            f.write(textwrap.dedent(f"""\
                add_test(hang [==[{sys.executable}]==] [==[{RUNNER}]==]
                         --timeout {runner_timeout:.0f} [==[{self.program}]==] S.*)
                set_tests_properties(hang PROPERTIES TIMEOUT {limit:.0f})
                """))
        r = subprocess.run([os.environ.get("ZEL_CTEST", "ctest"), "--output-on-failure"],
                           cwd=build, capture_output=True, text=True, timeout=time_left(), env=self.env)
        out = r.stdout + r.stderr
        self.assertIn("***Timeout", out)
        self.assertEqual(len(self.read("DISPLAYS")), 1, out)
        self.assert_nothing_left(out, settle=True)

    def test_a_runner_stopped_during_a_test_removes_the_folders_too(self):
        self.plan("S.Hang")
        # The hung test outlasts this test: only the stop ends it.
        runner = subprocess.Popen([sys.executable, RUNNER, "--timeout", f"{2 * time_left():.0f}",
                                   self.program, "S.*"], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True, env=self.env)
        deadline = time.monotonic() + time_left()
        while not self.peers() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(self.peers(), "the test did not start")
        runner.send_signal(signal.SIGTERM)
        out, _ = runner.communicate(timeout=time_left())
        self.assertEqual(runner.returncode, 128 + signal.SIGTERM, out)
        self.assert_nothing_left(out)

    def test_a_test_in_a_process_of_its_own_runs_in_the_suite_folders_too(self):
        self.plan("Iso.Crash", "Iso.Pass")
        build = os.path.join(self.dir.name, "build")
        os.makedirs(build)
        suites = os.path.join(build, "writer_suites.cmake")
        with open(os.path.join(build, "CTestTestfile.cmake"), "w") as f:
            f.write(textwrap.dedent(f"""\
                set(ZEL_NAME writer_tests)
                set(ZEL_PROGRAM [==[{self.program}]==])
                set(ZEL_WORKDIR [==[{build}]==])
                set(ZEL_SUITES_FILE [==[{suites}]==])
                set(ZEL_TIMEOUT 300)
                set(ZEL_PROPERTIES "")
                set(ZEL_ISOLATED Iso)
                set(ZEL_EACH FALSE)
                set(ZEL_PYTHON [==[{sys.executable}]==])
                set(ZEL_RUNNER [==[{RUNNER}]==])
                include([==[{LISTING}]==])
                include([==[{suites}]==])
                """))
        r = subprocess.run([os.environ.get("ZEL_CTEST", "ctest"), "--output-on-failure"],
                           cwd=build, capture_output=True, text=True, timeout=time_left(), env=self.env)
        out = r.stdout + r.stderr
        self.assertIn("1 tests failed out of 2", out)
        self.assertEqual(len(self.read("SEEN")), 2, out)
        self.assert_nothing_left(out)


if __name__ == "__main__":
    unittest.main()
