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

Every process the program starts, and theirs, carries ZEL_SUITE_RUN (the suite's folder): when
the program has ended, or is ended, whatever of it is still running is ended too, in its
process group or not. A program that passed leaves nothing running: what is still running
LEFT_GRACE seconds after it ended (in its process group or carrying the mark) is named, ended,
and fails the suite. An X display among them (Xvfb's socket, /tmp/.X11-unix/X<n>, and the lock
/tmp/.X<n>-lock of a server given its number, are there whatever TMPDIR says) has those removed
once its server has gone: only the displays of the suite, known by the process that held the
listening socket. Should the runner itself be killed (CTest's own limit kills with SIGKILL), a
process it leaves for this does the same and removes the folder.
"""

import argparse
import atexit
import os
import queue
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

RUN = re.compile(r"\[ RUN      \] (\S+)")
END = re.compile(r"\[ +(OK|FAILED|SKIPPED) +\] (\S+?),? ")


def suite_folders(top, tmp=None):
    """The environment that puts the folders a test may write in below top: the temporary
    folder (tmp when given), the home folder and the XDG folders in it (each made, as an
    account has them)."""
    home = os.path.join(top, "home")
    env = {
        "TMPDIR": tmp or os.path.join(top, "tmp"),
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


MARK = "ZEL_SUITE_RUN"
# The seconds the processes a passing program told to end get to do so before they count as
# left running (a peer killed and not waited for, an X server closing its socket).
LEFT_GRACE = 10
X_SOCKET = re.compile(r"/tmp/\.X11-unix/X(\d+)$")


def running(pid):
    """Whether the process has not ended: a zombie has (its files and sockets are closed)."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return f.read().rsplit(b")", 1)[1].split()[0] not in (b"Z", b"X")
    except OSError:
        return False


def carries(pid, top):
    """Whether the process runs and carries the suite's mark (or that of a run inside it: a
    folder below its own); this process does not."""
    if pid == os.getpid() or not running(pid):
        return False
    want = (MARK + "=" + top).encode()
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            env = f.read().split(b"\0")
    except OSError:
        return False  # gone, or another user's
    return any(v == want or v.startswith(want + b"/") for v in env)


def marked(top):
    """The running processes of the suite."""
    return [int(e) for e in os.listdir("/proc") if e.isdigit() and carries(int(e), top)]


def group_members(group):
    """The running processes of the process group."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == group and fields[0] not in (b"Z", b"X"):
            found.append(int(entry))
    return found


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip() or "?"
    except OSError:
        return "?"


def listening():
    """{sockfs inode: display number} of the X displays listening on their sockets."""
    found = {}
    with open("/proc/net/unix") as f:
        for line in f:
            fields = line.split()
            number = X_SOCKET.match(fields[-1]) if len(fields) >= 8 else None
            if number:
                found[fields[6]] = number.group(1)
    return found


def displays(top, known, sockets=None):
    """Adds to known ({number: pid}) the X displays whose server is a process of the suite: the
    processes holding their listening sockets (sockets: listening(), when read already)."""
    sockets = listening() if sockets is None else sockets
    if not sockets:
        return known
    for pid in marked(top):
        try:
            fds = os.listdir(f"/proc/{pid}/fd")
        except OSError:
            continue
        for fd in fds:
            try:
                link = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            if link.startswith("socket:[") and link[8:-1] in sockets:
                known[sockets[link[8:-1]]] = pid
    return known


def end_suite(top, group=None, servers=None):
    """Ends every process of the suite (that carries its mark, or is in group) and removes the
    socket and lock of the X displays among them (and among servers, {number: pid}, seen
    before) once they have gone, unless another server has taken the number since."""
    servers = displays(top, dict(servers or {}))
    deadline = time.monotonic() + 10
    while True:
        if group is not None:
            try:
                os.killpg(group, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        pids = marked(top)
        if not pids or time.monotonic() >= deadline:
            break
        displays(top, servers)
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        time.sleep(0.01)
    # A killed process that no longer shows its mark may still be closing its sockets (a
    # server's, or a copy in a child it started).
    while time.monotonic() < deadline and (
            any(running(pid) for pid in servers.values()) or
            set(servers) & set(listening().values())):
        time.sleep(0.01)
    taken = set(listening().values())
    for number, pid in servers.items():
        if number in taken or running(pid):
            continue  # another server's by now, or still running after all
        remove_file(f"/tmp/.X11-unix/X{number}")
        lock = f"/tmp/.X{number}-lock"  # a server given its number (not -displayfd) has one
        try:
            with open(lock) as f:
                if int(f.read().strip()) == pid:
                    remove_file(lock)
        except (OSError, ValueError):
            pass


def remove_file(path):
    try:
        os.remove(path)
    except OSError:
        pass


def guard(top):
    """Leaves a process that waits for this one to end and then ends what is left of the suite
    and removes its folder: the runner does that itself however it ends, but for SIGKILL, after
    which the displays it started are gone too: the process notes them as they come. Returns
    the pipe's end whose closing (by the runner's end) wakes it."""
    wake, keep = os.pipe()
    first = os.fork()
    if first == 0:
        try:
            os.close(keep)
            os.setsid()
            # A grandchild, no child of the runner: CTest ends a timed-out test's process tree.
            if os.fork() == 0:
                for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                    signal.signal(signum, signal.SIG_IGN)
                # Nothing waits for its output (the runner's, which CTest reads).
                null = os.open(os.devnull, os.O_RDWR)
                for fd in (0, 1, 2):
                    os.dup2(null, fd)
                servers = {}
                seen = set()
                while True:
                    if select.select([wake], [], [], 0.5)[0] and not os.read(wake, 1):
                        break
                    # The suite's processes are looked for only when a display has come.
                    sockets = listening()
                    if not sockets.keys() <= seen:
                        displays(top, servers, sockets)
                        seen = set(sockets)
                end_suite(top, servers=servers)
                remove(top)
        finally:
            os._exit(0)
    os.close(wake)
    os.waitpid(first, 0)
    return keep


_STARTED = time.monotonic()


def time_left(margin=20):
    """For the tests of this runner and of the leftover check: the seconds left of the limit
    CTest gives the test (ZEL_TEST_LIMIT, set with it by tests/CMakeLists.txt), less a margin to
    clean up in. Each of their waits takes at most this: a test too slow for its limit fails by
    its own check, names the step and cleans up, rather than being killed by CTest."""
    limit = float(os.environ.get("ZEL_TEST_LIMIT", "1500"))
    return max(1.0, _STARTED + limit - margin - time.monotonic())


def scratch_folder(prefix):
    """A folder for the tests of this runner and of the leftover check, which the processes
    they start mark as theirs: it goes when this process ends, however it ends (CTest's own
    limit kills with SIGKILL, and its retry must find nothing of the killed try), with every
    marked process still running, as a suite's folder does."""
    top = tempfile.mkdtemp(prefix=prefix)
    os.environ[MARK] = top
    guard(top)
    atexit.register(remove, top)
    return top


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


class Suite:
    def __init__(self, program, pattern, timeout, top):
        self.program = program
        self.top = top
        self.pattern = pattern
        self.timeout = timeout
        self.started = []  # in the order they ran, over every process
        self.failed = []  # (test, why)
        self.troubles = []  # what went wrong outside any test
        self.child = None
        self.left = set()  # processes already named as left running

    def command(self):
        gtest_filter = self.pattern
        if self.started:
            gtest_filter += "-" + ":".join(self.started)
        return [self.program, "--gtest_filter=" + gtest_filter, "--gtest_color=no"]

    def kill(self):
        """Ends the program, the peers and displays it started and what is left of them."""
        child = self.child
        end_suite(self.top, child.pid if child is not None and child.poll() is None else None)

    def kill_group(self):
        """Ends what the ended program left running, in its process group or not."""
        end_suite(self.top, self.child.pid)

    def name_left(self):
        """Once a program has passed: names what it left running (its process group's and the
        suite's processes that have not ended within LEFT_GRACE seconds) as a fault of the
        suite. They are ended by kill_group."""
        def left():
            return sorted(({*group_members(self.child.pid), *marked(self.top)} - {os.getpid()})
                          - self.left)
        deadline = time.monotonic() + LEFT_GRACE
        while left() and time.monotonic() < deadline:
            time.sleep(0.05)
        for pid in left():
            self.left.add(pid)
            self.troubles.append(f"a process still running after the program passed "
                                 f"(ended now): {pid} {command_line(pid)}")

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
        passed = False  # GoogleTest's summary: every test of the process passed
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
                    if self.child.returncode == 0:
                        self.name_left()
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
            passed = passed or "[  PASSED  ] " in line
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
        if code == 0 and not hung:
            self.name_left()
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
        if current is not None and code == 0 and passed:
            # It passed, but its end line was split by a line another thread of the program
            # wrote between its parts.
            current = None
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
            outside = " (and what went wrong outside them, above)" if self.troubles else ""
            say(f"[ run_suite ] {len(self.failed)} of {len(self.started)} tests failed{outside}")
            return 1
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--timeout", type=float, required=True,
                        help="seconds a single test may take")
    parser.add_argument("program")
    parser.add_argument("filter", help="the suite's tests, e.g. Suite.*")
    args = parser.parse_args()
    # The tests' own hang guards (tests/common/watchdog.h) leave a hung test to this time-out.
    os.environ["ZEL_TEST_TIMEOUT"] = f"{args.timeout:g}"
    top = tempfile.mkdtemp(prefix="zel-suite-")
    guard(top)
    suite = Suite(args.program, args.filter, args.timeout, top)

    def stop(signum, _frame):
        suite.kill()
        sys.exit(128 + signum)

    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop)
    try:
        os.environ.update(suite_folders(top))
        os.environ[MARK] = top
        code = suite.run()
    finally:
        suite.kill()  # a stop signal on the way ends the program first
        remove(top)
    sys.exit(code)


if __name__ == "__main__":
    main()
