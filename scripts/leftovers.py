#!/usr/bin/env python3
"""Runs the test suite's command and fails when the run left anything behind.

    leftovers.py [--tmp DIR] [--shm DIR] [--home DIR] [--grace SECONDS] -- COMMAND ...

The command (CTest, as scripts/test starts it) runs with a temporary folder of its own (TMPDIR,
made in the temporary folder this is started with), below which the runner makes the folders of
each suite run, and with ZEL_SUITE_RUN naming it, which every process of the run inherits (the
runner names its own folder below it). When the command has ended, this waits for the processes
of the run to end (a runner killed by CTest's own limit leaves one that cleans up after it; 60 s
at most) and then fails the run when:

- a process of the run is still running (it is named, then ended);
- the run's own temporary folder holds anything;
- the temporary folder (and /tmp), /dev/shm or the home folder (and its settings, cache, data
  and state folders) hold an entry that was not there before, unless a running process that is
  not of the run uses it (an open file, a working folder, a mapped file or a listening socket
  in it, or a folder its arguments or its environment name): that is another program's. A file
  that another program made and does not hold open (or left when it ended) cannot be told from
  the run's; on CI nothing else runs. The sockets and locks of X displays (/tmp/.X11-unix/X<n>,
  /tmp/.X<n>-lock) are no test's to name: the runner removes those of the displays of the run
  it ends, and other programs' come and go.

The run's own temporary folder is removed at the end, whatever it held. The exit status is the
command's, or 1 when the command passed and the run left something. --tmp, --shm and --home
choose the folders to watch (the checker's own test points them at scratch folders).
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The suite's runner, whose mark (ZEL_SUITE_RUN) the processes of the run carry.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from run_suite import MARK, marked, running  # noqa: E402

X_NAMES = re.compile(r"^/tmp/(\.X11-unix(/.*)?|\.t?X\d+-lock)$")


def entries(folders):
    """The entries right inside the folders."""
    found = set()
    for folder in folders:
        try:
            found.update(os.path.join(folder, name) for name in os.listdir(folder))
        except OSError:
            pass
    return found


def processes():
    """(pid, environment values) of every running process but this one that can be read."""
    me = os.getpid()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == me or not running(int(entry)):
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                env = [v.decode("utf-8", "replace") for v in f.read().split(b"\0") if v]
        except OSError:
            continue
        yield int(entry), env


def of_run(env, own):
    mark = MARK + "=" + own
    return any(v == mark or v.startswith(mark + "/") for v in env)


def used_by_others(paths, own):
    """The paths among these that a running process not of the run uses."""
    if not paths:
        return set()
    sockets = {}
    with open("/proc/net/unix") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 8 and fields[7].startswith("/"):
                sockets[fields[6]] = fields[7]

    def under(ref):
        for path in paths:
            if ref == path or ref.startswith(path + "/"):
                return path
        return None

    used = set()
    for pid, env in processes():
        if of_run(env, own):
            continue
        refs = [v.split("=", 1)[1] for v in env if "=/" in v]
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                refs.extend(a.decode("utf-8", "replace") for a in f.read().split(b"\0"))
            refs.append(os.readlink(f"/proc/{pid}/cwd"))
            for fd in os.listdir(f"/proc/{pid}/fd"):
                try:
                    link = os.readlink(f"/proc/{pid}/fd/{fd}")
                except OSError:
                    continue
                if link.startswith("socket:["):
                    link = sockets.get(link[8:-1], "")
                refs.append(link)
            with open(f"/proc/{pid}/maps") as f:
                refs.extend(line.split(None, 5)[5].strip() for line in f
                            if len(line.split(None, 5)) == 6)
        except OSError:
            pass
        for ref in refs:
            path = under(ref.removesuffix(" (deleted)"))
            if path:
                used.add(path)
    return used


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tmp", help="the temporary folder (default: TMPDIR, and /tmp)")
    parser.add_argument("--shm", default="/dev/shm")
    parser.add_argument("--home", default=os.path.expanduser("~"))
    parser.add_argument("--grace", type=float, default=60,
                        help="seconds the run's processes get to end after the command")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    tmp = args.tmp or os.environ.get("TMPDIR") or "/tmp"
    home = args.home
    watched = sorted({tmp, args.tmp or "/tmp", args.shm, home, os.path.join(home, ".config"),
                      os.path.join(home, ".cache"), os.path.join(home, ".local", "share"),
                      os.path.join(home, ".local", "state")})
    own = tempfile.mkdtemp(prefix="zel-tests-", dir=tmp)
    before = entries(watched)
    env = dict(os.environ, TMPDIR=own)
    env[MARK] = own
    try:
        code = subprocess.call(args.command, env=env)
    except KeyboardInterrupt:
        code = 130
    # What a runner leaves to clean up after it ends (after CTest's limit) ends in seconds.
    deadline = time.monotonic() + args.grace
    while marked(own) and time.monotonic() < deadline:
        time.sleep(0.1)
    found = []
    for pid in marked(own):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
            os.kill(pid, signal.SIGKILL)
        except OSError:
            continue
        found.append(f"a process still running (ended now): {pid} {command}")
    found += sorted(os.path.join(own, name) for name in os.listdir(own))
    new = {p for p in entries(watched) - before - {own} if not X_NAMES.match(p)}
    found += sorted(new - used_by_others(new, own))
    shutil.rmtree(own, ignore_errors=True)
    if found:
        print("The suite left these behind (in its temporary folder, the temporary folder, "
              "/dev/shm or the home folder):", file=sys.stderr)
        for what in found:
            print("  " + what, file=sys.stderr)
        return code or 1
    return code


if __name__ == "__main__":
    sys.exit(main())
