#!/usr/bin/env python3
"""How CTest meets a GoogleTest program's suites: run_suite.py (a suite's tests in one process,
each with its own time-out, a crash or a hang named and the rest run in a new process) and
SuiteTests.cmake (the listing that registers them, its failures turned into failing tests).

The programs under test are stand-ins written here: each prints what a GoogleTest program
prints and, by the name of a test, passes, fails, crashes, exits or hangs."""

import math
import os
import stat
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

import run_suite
from run_suite import scratch_folder, time_left

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "run_suite.py")
LISTING = os.path.join(HERE, "SuiteTests.cmake")

# A GoogleTest program's output for its tests, the tests and their fates from TESTS (a name per
# line: Suite.Name). Names that hold Crash end the program by a signal, Exit by exit(3), Hang
# sleep, Fail fail, Linger pass and leave a process behind that holds the output open and writes
# its pid to LINGER, Split pass with their end line split by another thread's line, as the
# parts of GoogleTest's line are written one by one; each started test is also written to the
# file STARTED, and LIST=fail makes the listing fail. It runs on this test's own interpreter, as the runner does (see
# tests/CMakeLists.txt), never through a version manager's shim found first on the path.
FAKE = "#!" + sys.executable + "\n" + textwrap.dedent("""\
    import fnmatch, os, signal, sys, time
    here = os.path.dirname(os.path.abspath(__file__))
    tests = open(os.path.join(here, "TESTS")).read().split()
    args = sys.argv[1:]
    if "--gtest_list_tests" in args:
        if os.environ.get("LIST") == "fail":
            print("cannot start: a library is missing", file=sys.stderr)
            sys.exit(127)
        suite = None
        for t in tests:
            s, n = t.split(".")
            if s != suite:
                print(s + ".")
                suite = s
            print("  " + n)
        sys.exit(0)
    pattern = [a for a in args if a.startswith("--gtest_filter=")][0].split("=", 1)[1]
    pos, _, neg = pattern.partition("-")
    def matches(t, pats):
        return any(fnmatch.fnmatchcase(t, p) for p in pats.split(":") if p)
    chosen = [t for t in tests if matches(t, pos) and not matches(t, neg)]
    failed = []
    print("[==========] Running %d tests" % len(chosen), flush=True)
    for t in chosen:
        print("[ RUN      ] " + t, flush=True)
        with open(os.path.join(here, "STARTED"), "a") as f:
            f.write(t + "\\n")
        if "Crash" in t:
            os.kill(os.getpid(), signal.SIGSEGV)
        if "Exit" in t:
            os._exit(3)
        if "Hang" in t:
            time.sleep(1000)
        if "Linger" in t and os.fork() == 0:
            with open(os.path.join(here, "LINGER"), "w") as f:
                f.write(str(os.getpid()))
            time.sleep(1000)
            os._exit(0)
        if "Fail" in t:
            print("x_test.cpp:1: Failure", flush=True)
            print("[  FAILED  ] %s (0 ms)" % t, flush=True)
            failed.append(t)
        elif "Split" in t:
            print("[       OK ] ", end="", flush=True)
            print("\\n\\tanother thread's line", flush=True)
            print("%s (0 ms)" % t, flush=True)
        else:
            print("[       OK ] %s (0 ms)" % t, flush=True)
    for t in failed:
        print("[  FAILED  ] " + t, flush=True)
    if not failed:
        print("[  PASSED  ] %d tests." % len(chosen), flush=True)
    sys.exit(1 if failed else 0)
""")


SCRATCH = None


def setUpModule():
    global SCRATCH
    SCRATCH = scratch_folder("run_suite_test-")


class Fixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="case-", dir=SCRATCH)
        self.program = os.path.join(self.dir.name, "fake_tests")
        with open(self.program, "w") as f:
            f.write(FAKE)
        os.chmod(self.program, stat.S_IRWXU)

    def tearDown(self):
        self.dir.cleanup()

    def plan(self, *tests):
        with open(os.path.join(self.dir.name, "TESTS"), "w") as f:
            f.write("\n".join(tests) + "\n")

    def started(self):
        path = os.path.join(self.dir.name, "STARTED")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return f.read().split()


class RunSuiteTest(Fixture):
    def run_suite(self, pattern="S.*", timeout=300):
        began = time.monotonic()
        r = subprocess.run([sys.executable, RUNNER, "--timeout", str(timeout), self.program,
                            pattern], capture_output=True, text=True, timeout=time_left())
        return r.returncode, r.stdout, time.monotonic() - began

    def pace(self):
        """How long the runner takes here and now for a suite of three tests that pass in one
        process: the machine's pace, which a loaded machine stretches as it stretches the run
        measured against it (the bounds on a run's length are this and the waits under test)."""
        self.plan("S.A", "S.B", "S.C")
        code, out, took = self.run_suite()
        self.assertEqual(code, 0, out)
        os.remove(os.path.join(self.dir.name, "STARTED"))
        return took

    def summary(self, out):
        return [l for l in out.splitlines() if l.startswith("[ run_suite ] FAILED")]

    def test_a_suite_that_passes_passes_in_one_process(self):
        cases = [
            # tests, those of suite S
            (["S.A", "S.B", "T.C"], ["S.A", "S.B"]),
            (["S.A", "S.Split"], ["S.A", "S.Split"]),  # the last end line split
            (["S.Split", "S.A"], ["S.Split", "S.A"]),
        ]
        for tests, run in cases:
            with self.subTest(tests=tests):
                self.plan(*tests)
                open(os.path.join(self.dir.name, "STARTED"), "w").close()
                code, out, _ = self.run_suite()
                self.assertEqual(code, 0, out)
                self.assertEqual(self.started(), run)
                self.assertEqual(out.count("[==========] Running"), 1)

    def test_every_failure_is_named_and_the_other_tests_still_run(self):
        cases = [
            # tests, the failures named, why
            (["S.A", "S.Fail1", "S.B"], ["S.Fail1"], "failed"),
            (["S.A", "S.Crash", "S.B"], ["S.Crash"], "killed by signal 11"),
            (["S.Exit", "S.A"], ["S.Exit"], "exit code 3"),
            (["S.Crash1", "S.Crash2", "S.Fail", "S.A"], ["S.Crash1", "S.Crash2", "S.Fail"], ""),
        ]
        for tests, named, why in cases:
            with self.subTest(tests=tests):
                self.plan(*tests)
                open(os.path.join(self.dir.name, "STARTED"), "w").close()
                code, out, _ = self.run_suite()
                self.assertEqual(code, 1, out)
                self.assertEqual(self.started(), tests, out)  # each once, in order
                lines = self.summary(out)
                self.assertEqual([l.split()[4].rstrip(":") for l in lines], named, out)
                self.assertIn(why, lines[0])

    def test_a_hung_test_costs_its_own_time_out_and_the_rest_still_runs(self):
        pace = self.pace()
        # Room for a passing test at this pace (a program's start and its test).
        timeout = 10 + 3 * math.ceil(pace)
        self.plan("S.A", "S.Hang", "S.B", "S.C")
        code, out, took = self.run_suite(timeout=timeout)
        self.assertEqual(code, 1, out)
        self.assertEqual(self.summary(out),
                         [f"[ run_suite ] FAILED S.Hang: still running after {timeout} s: ended"])
        self.assertEqual(self.started(), ["S.A", "S.Hang", "S.B", "S.C"])
        # Its time-out and two processes' runs: well short of a second time-out.
        self.assertLess(took, timeout + 5 + 2 * pace)

    def test_a_process_a_passing_program_left_running_fails_the_suite_named_and_is_ended(self):
        # It holds the program's output open and keeps the suite's mark, as a leaked peer does.
        pace = self.pace()
        self.plan("S.Linger", "S.A", "S.B")
        code, out, took = self.run_suite()
        self.assertEqual(code, 1, out)
        self.assertEqual(self.started(), ["S.Linger", "S.A", "S.B"])
        self.assertIn("[       OK ] S.B", out)
        with open(os.path.join(self.dir.name, "LINGER")) as f:
            pid = int(f.read())
        self.assertEqual(self.summary(out), [
            f"[ run_suite ] FAILED S.*: a process still running after the program passed "
            f"(ended now): {pid} {sys.executable} {self.program} --gtest_filter=S.* "
            "--gtest_color=no"], out)
        self.assertIn("[ run_suite ] 0 of 3 tests failed (and what went wrong outside them, "
                      "above)", out)
        # The grace it had to end, and no wait for the output to close: well short of the
        # 30 s the runner grants a program's last output once the program has ended.
        self.assertLess(took, pace + run_suite.LEFT_GRACE + 15)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            try:
                os.kill(pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.05)
        else:
            self.fail("the process left behind still runs")

    def test_a_pattern_that_matches_no_test_fails(self):
        self.plan("S.A")
        code, out, _ = self.run_suite("Nothing.*")
        self.assertEqual(code, 1, out)
        self.assertIn("no test matches Nothing.*", out)


class ListingTest(Fixture):
    """The listing as CTest runs it: the generated tests run by CTest in a folder of their own."""

    def ctest(self, isolated="", each="FALSE", env=None):
        build = os.path.join(self.dir.name, "build")
        os.makedirs(build, exist_ok=True)
        suites = os.path.join(build, "fake_suites.cmake")
        with open(os.path.join(build, "CTestTestfile.cmake"), "w") as f:
            f.write(textwrap.dedent(f"""\
                set(ZEL_NAME fake_tests)
                set(ZEL_PROGRAM [==[{self.program}]==])
                set(ZEL_WORKDIR [==[{build}]==])
                set(ZEL_SUITES_FILE [==[{suites}]==])
                set(ZEL_TIMEOUT 300)
                set(ZEL_PROPERTIES "")
                set(ZEL_ISOLATED [==[{isolated}]==])
                set(ZEL_EACH {each})
                set(ZEL_PYTHON [==[{sys.executable}]==])
                set(ZEL_RUNNER [==[{RUNNER}]==])
                include([==[{LISTING}]==])
                include([==[{suites}]==])
                add_test(other_test [==[{sys.executable}]==] -c "print('ran')")
                """))
        r = subprocess.run([os.environ.get("ZEL_CTEST", "ctest"), "--output-on-failure"],
                           cwd=build, capture_output=True, text=True, timeout=time_left(),
                           env={**os.environ, **(env or {})})
        return r.returncode, r.stdout + r.stderr

    def test_suites_and_isolated_tests_are_registered_by_name(self):
        self.plan("S.A", "S.B", "Iso.A", "Iso.B")
        code, out = self.ctest(isolated="Iso")
        self.assertEqual(code, 0, out)
        for name in ("S.*", "Iso.A", "Iso.B", "other_test"):
            self.assertIn(" " + name + " ", out)
        self.assertIn("100% tests passed, 0 tests failed out of 4", out)

    def test_each_test_in_a_process_of_its_own(self):
        self.plan("S.A", "S.B")
        code, out = self.ctest(each="TRUE")
        self.assertEqual(code, 0, out)
        self.assertIn("out of 3", out)

    def test_a_failing_listing_is_a_failing_test_and_the_rest_still_runs(self):
        self.plan("S.A")
        code, out = self.ctest(env={"LIST": "fail"})
        self.assertNotEqual(code, 0, out)
        self.assertIn("fake_tests_NOT_LISTED", out)
        self.assertIn("--gtest_list_tests failed (127), none of its tests ran:", out)
        self.assertIn("cannot start: a library is missing", out)
        self.assertIn("1 tests failed out of 2", out)

    def test_an_unknown_isolated_name_is_a_failing_test(self):
        self.plan("S.A", "Iso.A")
        code, out = self.ctest(isolated="Iso;Misspelt")
        self.assertNotEqual(code, 0, out)
        self.assertIn("fake_tests.ISOLATED.Misspelt", out)
        self.assertIn("ISOLATED names Misspelt, which is no suite of fake_tests "
                      "(its suites: S, Iso)", out)
        self.assertIn("1 tests failed out of 4", out)


if __name__ == "__main__":
    unittest.main()
