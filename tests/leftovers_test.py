#!/usr/bin/env python3
"""The check of what a run of the suite leaves behind (scripts/leftovers.py, which scripts/test
runs CTest under). The runs checked are shell lines that write, leave or start something.

In the run's rooms (namespaces of its own) the lines use the real names: /tmp, /var/tmp,
/dev/shm, the home and its settings folders, the X displays' sockets and locks, /dev. Where no
rooms can be had here these are skipped, unless this test runs in a run that has them itself
(ZEL_SUITE_ROOMS), where they must work. The shared check (where no rooms can be had) is pointed
at scratch folders in place of the temporary folder, /dev/shm and the home folder."""

import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from run_suite import running, scratch_folder, time_left

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "scripts", "leftovers.py")
SCRATCH = None
# The names the cases write in the shared folders: of this test alone, so that a source tree
# or build folder in /tmp (a clone at /tmp/x, say), which the run sees there too, is never
# written into or deleted.
PROBE = f"zel-probe-{os.getpid()}"
_spec = importlib.util.spec_from_file_location("leftovers", CHECKER)
leftovers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(leftovers)


def setUpModule():
    global SCRATCH
    SCRATCH = scratch_folder("leftovers_test-")


def checker(*args, line, cwd=None, env=None):
    return subprocess.run([sys.executable, CHECKER, *args, "--", "sh", "-c", line],
                          capture_output=True, text=True, timeout=time_left(), cwd=cwd, env=env,
                          stdin=subprocess.DEVNULL)


def started(command):
    """A shell line's end that waits until its last background process runs command (a forked
    shell may not have started it yet when the line ends)."""
    return (f"while [ -e /proc/$! ] && "
            f"[ \"$(tr '\\0' ' ' < /proc/$!/cmdline)\" != '{command} ' ]; do sleep 0.01; done")


def room_in():
    """Where a checked run's home is made: a folder the run sees (not the scratch folder: it is
    below /tmp, which a run in rooms sees fresh)."""
    return os.getcwd()


def tree_names(folder):
    """The names right inside folder that a run in rooms sees there besides its own: the
    source tree's and the run's folder's way down, when they lie in it (a clone in /tmp)."""
    names = set()
    for path in (os.path.dirname(HERE), room_in()):
        path = os.path.realpath(path)
        if path.startswith(folder + "/"):
            names.add(path[len(folder) + 1:].split("/")[0])
    return names


def only(folder, *names):
    """A shell test that folder holds these names and nothing else (the tree's way down
    aside)."""
    want = "\n".join(sorted(set(names) | tree_names(folder)))
    return f'[ "$(ls -A {folder} | LC_ALL=C sort)" = "$(printf \'{want}\' | LC_ALL=C sort)" ]'


def processes_running(command):
    """The processes of this machine's view whose command line is command."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                if f.read().replace(b"\0", b" ").strip() == command.encode():
                    found.append(int(entry))
        except OSError:
            pass
    return [pid for pid in found if running(pid)]


class RoomsTest(unittest.TestCase):
    """A run in rooms of its own: what it leaves in the real folders is named, at any depth,
    and nothing else fails it."""

    @classmethod
    def setUpClass(cls):
        probe = checker(line="true", cwd=room_in())
        refused = "gets no rooms of its own" in probe.stderr
        if refused and os.environ.get("ZEL_SUITE_ROOMS"):
            raise AssertionError("no rooms inside a run that has them:\n" + probe.stderr)
        if refused:
            raise unittest.SkipTest("no namespaces here:\n" + probe.stderr)

    def check(self, line, grace=60, cwd=None):
        # The class's probe stands for each run's own.
        r = checker("--rooms", "--grace", str(grace), line=line, cwd=cwd or room_in())
        # The report: its heading, then one line per leftover.
        report = r.stderr.partition("The suite left these behind")[2].splitlines()[1:]
        return r.returncode, [x.strip() for x in report]

    def test_what_the_run_leaves_is_named_at_any_depth_and_nothing_else_fails_it(self):
        cases = [
            # shell line, exit status, what the report names
            ("true", 0, []),
            ("exit 3", 3, []),
            # Written and deleted at any depth, in every folder of the run.
            (f'for d in /tmp /var/tmp /dev/shm "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" '
             f'{" ".join(self.fresh_too())}; do mkdir -p "$d/{PROBE}/y" && '
             f'touch "$d/{PROBE}/y/z" && rm -r "$d/{PROBE}" || exit 9; done', 0, []),
            (f"mkdir -p /tmp/{PROBE}/b && touch /tmp/{PROBE}/b/c", 1, [f"/tmp/{PROBE}/b/c"]),
            (f"mkdir /tmp/{PROBE}", 1, [f"/tmp/{PROBE}"]),
            (f"touch /var/tmp/{PROBE}", 1, [f"/var/tmp/{PROBE}"]),
            (f"mkdir -p /var/tmp/{PROBE}/b", 1, [f"/var/tmp/{PROBE}/b"]),
            ("touch /dev/shm/s", 1, ["/dev/shm/s"]),
            ('touch "$HOME/h" "$XDG_CONFIG_HOME/c" "$XDG_CACHE_HOME/k" "$XDG_RUNTIME_DIR/r"', 1,
             ["~/h", "~/.cache/k", "~/.config/c", "$XDG_RUNTIME_DIR/r"]),
            # The account's own home (where a program without HOME writes) is the run's, and the
            # X servers' keymaps are the run's own too.
            (f'touch "$(getent passwd "$(id -u)" | cut -d: -f6)/{PROBE}"', 1, [f"~/{PROBE}"]),
            *[(f"mkdir {d}/{PROBE} && touch {d}/{PROBE}/x", 1, [f"{d}/{PROBE}/x"])
              for d in self.fresh_too()],
            ("touch /tmp/.hidden", 1, ["/tmp/.hidden"]),
        ]
        for line, status, named in cases:
            with self.subTest(line=line):
                code, report = self.check(line)
                self.assertEqual(code, status, report)
                self.assertEqual(sorted(report), sorted(named))

    def test_x_displays_names_are_the_runs_own_and_dev_cannot_be_changed(self):
        x_start = ("Xvfb :7 -nolisten tcp >/dev/null 2>&1 & x=$!; "
                   "while [ ! -S /tmp/.X11-unix/X7 ]; do sleep 0.02; done; ")
        cases = [
            # The X displays' names are the run's own: an empty /tmp/.X11-unix is what every
            # machine has, a socket or a lock is litter; other names beside them are not X's.
            (x_start + "kill $x; wait $x; exit 0", 0, []),
            (x_start + "kill -9 $x; wait $x; exit 0", 1,
             ["/tmp/.X7-lock (the lock of X display :7)",
              "/tmp/.X11-unix/X7 (the socket of X display :7)"]),
            ("touch /tmp/.X11-unix/X5", 1, ["/tmp/.X11-unix/X5 (the socket of X display :5)"]),
            ("touch /tmp/.X5-lock /tmp/.X11-unix/x", 1,
             ["/tmp/.X5-lock (the lock of X display :5)", "/tmp/.X11-unix/x"]),
            # /dev cannot be changed: a test that would replace a device fails its own step.
            ("touch /dev/zel-leftovers-probe && exit 9; exit 0", 0, []),
        ]
        try:
            for line, status, named in cases:
                with self.subTest(line=line):
                    code, report = self.check(line)
                    self.assertEqual(code, status, report)
                    self.assertEqual(sorted(report), sorted(named))
        finally:
            if os.path.lexists("/dev/zel-leftovers-probe"):
                os.remove("/dev/zel-leftovers-probe")
                self.fail("a run added to /dev")

    def fresh_too(self):
        """The keymaps' folder, where the run has it fresh."""
        return [d for d in (leftovers.XKB,) if os.path.isdir(d)]

    def test_a_build_folder_two_or_three_folders_below_tmp_and_what_is_left_beside_it(self):
        # A CI's clone deep in /tmp: the way down to it, bound again in the fresh /tmp, is no
        # litter; anything else there is.
        top = SCRATCH if os.path.dirname(SCRATCH) == "/tmp" else \
            tempfile.mkdtemp(prefix=PROBE + "-", dir="/tmp")
        two, three = os.path.join(top, "b"), os.path.join(top, "b", "c")
        os.makedirs(three)
        cases = [
            # the build folder, shell line, exit status, what the report names
            (two, "true", 0, []),
            (three, "true", 0, []),
            (two, f"mkdir {top}/{PROBE}", 1, [f"{top}/{PROBE}"]),
            (three, f"touch {two}/{PROBE}", 1, [f"{two}/{PROBE}"]),
            (three, f"ls {three} >/dev/null && touch {three}/kept && rm {three}/kept", 0, []),
        ]
        try:
            for cwd, line, status, named in cases:
                with self.subTest(cwd=cwd, line=line):
                    code, report = self.check(line, cwd=cwd)
                    self.assertEqual(code, status, report)
                    self.assertEqual(report, named)
                    self.assertEqual(os.listdir(cwd), ["c"] if cwd == two else [])
        finally:
            shutil.rmtree(two)
            if top != SCRATCH:
                os.rmdir(top)

    def test_a_run_from_tmp_itself_falls_back_and_says_why(self):
        # The fresh /tmp would hide a build folder that is /tmp itself.
        why = "/tmp is a folder the rooms make fresh (run from a folder below it)"
        r = checker(line="true", cwd="/tmp")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(f"this run gets no rooms of its own: {why}", r.stderr)
        r = checker("--rooms", line="true", cwd="/tmp")
        self.assertEqual((r.returncode, r.stderr.strip()), (1, f"leftovers.py: no rooms: {why}"))

    def test_a_stopped_run_stops_names_what_it_ended_and_leaves_nothing(self):
        # A process of the run that ignores SIGINT; the checker's grace is far longer than the
        # run may take once it is stopped.
        # "started" once the sleep runs (a process caught in its exec has no command line yet).
        line = "trap '' INT; sleep 987655 & " + started("sleep 987655") + "; echo started; wait"
        cases = [
            # the signals sent, one after the other; the exit status
            ([signal.SIGTERM], 128 + signal.SIGTERM),  # as a CI cancels a run
            ([signal.SIGINT, signal.SIGINT], 128 + signal.SIGINT),  # Ctrl-C, and again
        ]
        folder = tempfile.mkdtemp(prefix="build-", dir=room_in())
        try:
            for signals, status in cases:
                with self.subTest(signals=signals):
                    run = subprocess.Popen(
                        [sys.executable, CHECKER, "--rooms", "--grace", "600", "--stop-grace",
                         "2", "--", "sh", "-c", line], cwd=folder, text=True,
                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    try:
                        self.assertEqual(run.stdout.readline(), "started\n")
                        for signum in signals:
                            run.send_signal(signum)
                        _, err = run.communicate(timeout=time_left())
                    finally:
                        run.kill()
                        run.wait()
                    self.assertEqual(run.returncode, status, err)
                    self.assertNotIn("Traceback", err)
                    self.assertIn(f"the run was stopped ({signal.Signals(signals[0]).name})",
                                  err)
                    report = [x.strip() for x in err.partition(
                        "The suite left these behind")[2].splitlines()[1:]]
                    self.assertEqual([x.split(" ", 7)[7] for x in report],
                                     ["sh -c " + line, "sleep 987655"], err)
                    self.assertEqual(processes_running("sleep 987655"), [])
                    self.assertEqual(os.listdir(folder), [], "the run's folder is left")
        finally:
            shutil.rmtree(folder)

    def test_a_process_of_the_run_is_found_whatever_its_environment_and_ended(self):
        line = "setsid env -i sleep 987654 </dev/null >/dev/null 2>&1 & " + started("sleep 987654")
        code, report = self.check(line, grace=0)
        self.assertEqual(code, 1, report)
        self.assertEqual(len(report), 1, report)
        self.assertRegex(report[0], r"^a process still running \(ended now\): \d+ sleep 987654$")
        self.assertEqual(processes_running("sleep 987654"), [])

    def test_another_programs_files_meet_nothing_of_the_run(self):
        # Another program writes, deletes and leaves files in the machine's folders all along.
        stop = threading.Event()
        made = []

        def write():
            while not stop.is_set():
                for folder in ("/tmp", "/var/tmp", "/dev/shm"):
                    path = os.path.join(folder, f"zel-other-{os.getpid()}-{len(made)}")
                    open(path, "w").close()
                    made.append(path)
                    if len(made) > 3:
                        os.remove(made[-4])

        writer = threading.Thread(target=write)
        writer.start()
        try:
            line = " && ".join((only("/tmp", ".X11-unix"), only("/var/tmp"), only("/dev/shm")))
            for _ in range(3):
                code, report = self.check(line)
                self.assertEqual((code, report), (0, []))
        finally:
            stop.set()
            writer.join()
            for path in made[-3:]:
                os.remove(path)


class SharedTest(unittest.TestCase):
    """The shared check, where no rooms can be had."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="shared-", dir=SCRATCH)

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
        r = checker("--shared", "--tmp", self.tmp, "--shm", self.shm, "--home", self.home,
                    "--grace", str(grace), line=line, env=env)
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
        code, report = self.check(f'sleep 1000 & echo $! > "{pid_file}"; ' +
                                  started("sleep 1000"), grace=0)
        self.assertEqual(code, 1, report)
        with open(pid_file) as f:
            pid = int(f.read())
        self.assertIn(f"a process still running (ended now): {pid} sleep 1000", report)
        deadline = time.monotonic() + 30
        while running(pid) and time.monotonic() < deadline:
            time.sleep(0.01)  # not this process's child: it is reaped by another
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
