#!/usr/bin/env python3
"""Runs the tests of one GoogleTest suite in one process, as CTest's test of that suite.

    run_suite.py --timeout SECONDS PROGRAM FILTER

Each test may take up to SECONDS (from its "[ RUN      ]" line to its end; the program's start
and end get as long). A test that runs longer is ended with its program, a test whose program
ends under it (a crash, an abort, an exit) is counted as failed, and either way the suite goes on
in a new process with the tests that have not run yet. The last lines name every test that
failed and why; the exit status is 0 only when every test passed and the program ended well.
The program runs with ZEL_TEST_TIMEOUT set to SECONDS.

What the tests and the peers they start write in the temporary folder, the home folder or the
user's settings, caches and runtime folder goes into a folder of the suite's own (TMPDIR, HOME
and the XDG folders point into it), which is removed once the program and its process group
have ended, however they ended: a peer ended with SIGKILL leaves nothing behind.
"""

import argparse
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

RUN = re.compile(r"\[ RUN      \] (\S+)")
END = re.compile(r"\[ +(OK|FAILED|SKIPPED) +\] (\S+?),? ")


def suite_folders(top):
    """The environment that puts the folders a test may write in below top: the temporary
    folder, the home folder and the XDG folders in it (each made, as an account has them)."""
    home = os.path.join(top, "home")
    env = {
        "TMPDIR": os.path.join(top, "tmp"),
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_RUNTIME_DIR": os.path.join(top, "run"),
    }
    for folder in env.values():
        os.makedirs(folder, mode=0o700, exist_ok=True)
    return env


def remove(folder):
    """Removes folder and what it holds; a process killed a moment ago may still be finishing a
    write in it, so a removal that left something is tried again for a few seconds."""
    deadline = time.monotonic() + 10
    while True:
        shutil.rmtree(folder, ignore_errors=True)
        if not os.path.lexists(folder) or time.monotonic() >= deadline:
            return
        time.sleep(0.1)


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


class Suite:
    def __init__(self, program, pattern, timeout):
        self.program = program
        self.pattern = pattern
        self.timeout = timeout
        self.started = []  # in the order they ran, over every process
        self.failed = []  # (test, why)
        self.troubles = []  # what went wrong outside any test
        self.child = None

    def command(self):
        gtest_filter = self.pattern
        if self.started:
            gtest_filter += "-" + ":".join(self.started)
        return [self.program, "--gtest_filter=" + gtest_filter, "--gtest_color=no"]

    def kill(self):
        child = self.child
        if child is not None and child.poll() is None:
            try:
                os.killpg(child.pid, signal.SIGKILL)  # the peers and displays it started too
            except ProcessLookupError:
                pass

    def kill_group(self):
        """Ends what is left of the ended program's process group."""
        try:
            os.killpg(self.child.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass

    def run_once(self):
        """Runs the tests not run yet in one process; True when another process must go on."""
        lines = queue.Queue()
        self.child = subprocess.Popen(self.command(), stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                      preexec_fn=os.setpgrp)

        def read(stream):
            for raw in iter(stream.readline, b""):
                lines.put(raw.decode("utf-8", "replace"))
            lines.put(None)

        reader = threading.Thread(target=read, args=(self.child.stdout,), daemon=True)
        reader.start()
        current = None
        deadline = time.monotonic() + self.timeout
        hung = False
        ended = False
        while True:
            try:
                line = lines.get(timeout=min(1.0, max(0.0, deadline - time.monotonic())))
            except queue.Empty:
                if ended:
                    if time.monotonic() >= deadline:
                        break  # a process outside its group holds the output open
                    continue
                if self.child.poll() is not None:
                    # Ended, yet its output is still open: a process it started (a peer) holds
                    # it, or the reader has not caught up, as on a starved machine. Its group
                    # goes with it, and what the program wrote is read to the end.
                    ended = True
                    self.kill_group()
                    deadline = time.monotonic() + 30
                    continue
                if time.monotonic() >= deadline:
                    hung = True
                    self.kill()
                    break
                continue
            if line is None:
                break
            sys.stdout.write(line)
            sys.stdout.flush()
            run = RUN.search(line)
            end = END.search(line)
            if run:
                current = run.group(1)
                self.started.append(current)
                deadline = time.monotonic() + self.timeout
            elif end and end.group(2) == current:
                if end.group(1) == "FAILED":
                    self.failed.append((current, "failed"))
                current = None
                deadline = time.monotonic() + self.timeout
        reader.join(timeout=2)  # the pipe ends with the process group, or is left to the daemon
        code = self.child.wait()
        self.kill_group()  # what the program left running goes with it
        self.child = None
        how = f"killed by signal {-code}" if code < 0 else f"exit code {code}"
        if hung and current is not None:
            self.failed.append((current, f"still running after {self.timeout:g} s: ended"))
            return True
        if hung:
            self.troubles.append(f"the program did not end within {self.timeout:g} s "
                                 f"after its last test: ended")
            return False
        if current is not None:
            self.failed.append((current, f"the program ended during the test ({how})"))
            return True
        if code != 0 and not self.failed:
            self.troubles.append(f"the program ended with {how} outside any test")
        return False

    def run(self):
        while self.run_once():
            say(f"[ run_suite ] going on with the tests after {self.failed[-1][0]} "
                "in a new process")
        if not self.started and not self.troubles:
            self.troubles.append(f"no test matches {self.pattern}")
        for test, why in self.failed:
            say(f"[ run_suite ] FAILED {test}: {why}")
        for trouble in self.troubles:
            say(f"[ run_suite ] FAILED {self.pattern}: {trouble}")
        if self.failed or self.troubles:
            say(f"[ run_suite ] {len(self.failed)} of {len(self.started)} tests failed")
            return 1
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--timeout", type=float, required=True,
                        help="seconds a single test may take")
    parser.add_argument("program")
    parser.add_argument("filter", help="the suite's tests, e.g. Suite.*")
    args = parser.parse_args()
    suite = Suite(args.program, args.filter, args.timeout)
    # The tests' own hang guards (tests/common/watchdog.h) leave a hung test to this time-out.
    os.environ["ZEL_TEST_TIMEOUT"] = f"{args.timeout:g}"

    def stop(signum, _frame):
        suite.kill()
        sys.exit(128 + signum)

    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop)
    top = tempfile.mkdtemp(prefix="zel-suite-")
    try:
        os.environ.update(suite_folders(top))
        code = suite.run()
    finally:
        suite.kill()  # a stop signal on the way ends the program first
        remove(top)
    sys.exit(code)


if __name__ == "__main__":
    main()
