#!/usr/bin/env python3
"""Runs the test suite's command in rooms of its own and fails when the run left anything behind.

    leftovers.py [--rooms] [--grace SECONDS] [--stop-grace SECONDS] -- COMMAND ...
    leftovers.py --shared [--tmp DIR] [--shm DIR] [--home DIR] [--grace SECONDS] -- COMMAND ...

The command (CTest, as scripts/test starts it) runs in namespaces of its own (unshare):
- a process namespace, with /proc mounted for it: every process of the run is in it, and
  nothing else is;
- a network namespace whose only link is the loopback: the tests' fixed loopback addresses and
  ports meet nothing outside the run;
- a mount namespace in which /tmp, /var/tmp and /dev/shm are fresh, empty memory folders
  (tmpfs), and so is the run's home: HOME, the XDG folders below it (XDG_CONFIG_HOME,
  XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME) and XDG_RUNTIME_DIR, all below a folder made
  for the run in the current folder (--room-in); so is /var/lib/xkb, where X servers started
  by root write their keymaps. The account's own home, which a program without HOME takes
  from the user database, is the run's home too: /etc/passwd is a copy that says so (the
  machine's home stays where it is, with what is installed in it). TMPDIR is /tmp, and
  ZEL_SUITE_ROOMS=1 says
  that the run has its rooms (the session's DISPLAY, XAUTHORITY, WAYLAND_DISPLAY and
  DBUS_SESSION_BUS_ADDRESS, which it cannot reach, are left out). The rest of the file system
  (the source tree, the build folder) is the machine's; /dev is read-only in it, so that no test
  can remove, replace or add a device (/dev/null was once found a regular file), while the
  devices themselves work as ever. The source tree and the build folder stay where they are,
  at any depth below a fresh folder: each is bound again at its place in it.
Started by root, the command runs as root. Otherwise the namespaces are a user namespace's (the
process that sets them up is its root), and the command runs in a second one that gives it back
its own user and group: the tests that need root still skip.

When the command has ended, the processes of the run get GRACE seconds to end (a runner killed
by CTest's own limit leaves one that cleans up after it), and the run fails when:
- a process is still running in its process namespace, whatever its environment (it is named,
  then ended);
- /tmp, /var/tmp, /dev/shm, the home folders or /var/lib/xkb hold anything
  at any depth but the empty folders the run began with: the home's settings folders, the way
  down to the tree or the build folder, and /tmp/.X11-unix, which an X server makes and keeps
  (as on any machine); a display's socket in it, or its lock /tmp/.X<n>-lock, is the run's own
  and is named as such;
- /dev/null is no longer a character device.
Nothing another program on the machine does is seen by the run. Its folders go with it.

A run that is stopped (SIGINT, as Ctrl-C sends it, SIGTERM or SIGHUP) stops: the command is
sent SIGINT, and it and every process of the run get STOP_GRACE seconds to end (a second stop
ends them at once); what was still running is named and ended, what the run left is named, and
the exit status is 128 and the signal's number. Without --rooms the run first tries whether the
rooms can be had (a probe, which costs as long as a run of `true`); --rooms skips that and
fails when they cannot.

Where the namespaces cannot be had (unshare missing or refused, as in a container without the
right, or with user namespaces turned off), this says so and falls back to the shared check
(--shared asks for it): the command runs with a temporary folder of its own (TMPDIR, made in the
temporary folder this is started with) and ZEL_SUITE_RUN naming it, which every process of the
run inherits unless it clears its environment, and the run fails when:
- a process carrying that mark is still running after the grace (named, then ended);
- the run's own temporary folder holds anything;
- the temporary folder (and /tmp), /dev/shm or the home folder (and its settings, cache, data
  and state folders) hold a name right inside them that was not there before, unless a running
  process that is not of the run uses it (an open file, a working folder, a mapped file or a
  listening socket in it, or a folder its arguments or its environment name). A file that
  another program made and does not hold open cannot be told from the run's; litter below a
  folder that was there before, in /var/tmp, and the sockets and locks of X displays
  (/tmp/.X11-unix/X<n>, /tmp/.X<n>-lock: others' come and go) are not seen.
--tmp, --shm and --home choose the folders the shared check watches.

The exit status is the command's, or 1 when the command passed and the run left something.
"""

import argparse
import ctypes
import fcntl
import os
import re
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time

# The suite's runner, whose mark (ZEL_SUITE_RUN) the processes of a shared run carry.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from run_suite import MARK, marked, running, suite_folders  # noqa: E402

# The folders every program of the machine shares, fresh for a run in its rooms.
SHARED_FOLDERS = ("/tmp", "/var/tmp", "/dev/shm")
# Made and kept by X servers, as on any machine; a display's socket in it is litter.
X_FOLDER = "/tmp/.X11-unix"
X_NAMES = re.compile(r"^/tmp/(\.X11-unix/X(\d+)|\.X(\d+)-lock)$")
# The shared check sees only names right inside /tmp: X's folder and locks (another
# program's display comes and goes) are left out there.
X_SHARED = re.compile(r"^/tmp/(\.X11-unix|\.t?X\d+-lock)$")
# Set in the run's environment when it has its rooms.
ROOMS = "ZEL_SUITE_ROOMS"
# What the machine's session names and the run cannot reach.
SESSION = ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")
SHOWN = 60  # leftovers named, at most
# Where X servers started by root write the keymaps they compile.
XKB = "/var/lib/xkb"
STOPS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
SI_KERNEL = 0x80  # a signal's origin: the kernel (a terminal's Ctrl-C), not a process


def unshare_command():
    command = ["unshare", "--mount", "--pid", "--net", "--fork", "--kill-child", "--mount-proc"]
    if os.geteuid() != 0:
        command.append("--map-root-user")
    return command


def inside_command(here, room_in):
    """The command that makes the rooms and runs in them (the first process of the
    namespaces)."""
    return unshare_command() + [sys.executable, here, "--inside", "--room-in", room_in]


def rooms_refused(here, room_in):
    """None when the run can have its rooms here, else why not."""
    try:
        r = subprocess.run(inside_command(here, room_in) + ["--probe"], capture_output=True,
                           text=True, timeout=60, stdin=subprocess.DEVNULL)
    except (OSError, subprocess.SubprocessError) as e:
        return str(e)
    if r.returncode != 0:
        why = (r.stderr.strip() or f"exit status {r.returncode}").splitlines()[-1]
        return f"{' '.join(unshare_command())} was refused ({why})"
    return None


def fresh_itself(room_in):
    """Why the rooms cannot hold a run whose tree or folder is one they make fresh (/tmp
    itself, say: the fresh one would hide it), else None."""
    for path in (TREE, room_in):
        real = os.path.realpath(path)
        if real in (top for top, _ in fresh_folders()):
            return f"{real} is a folder the rooms make fresh (run from a folder below it)"
    return None


# ---- the run in its rooms (this process is the first of its process namespace) ----------

def mount(*args):
    subprocess.run(["mount", *args], check=True, capture_output=True, text=True)


def fresh(folder, mode):
    mount("-t", "tmpfs", "-o", f"mode={mode:o},nosuid,nodev", "zel-run", folder)


def loopback_up():
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        flags = struct.unpack("16sH22x", fcntl.ioctl(s, siocgifflags,
                                                     struct.pack("16sH22x", b"lo", 0)))[1]
        fcntl.ioctl(s, siocsifflags, struct.pack("16sH22x", b"lo", flags | iff_up))


def read_only_dev():
    """/dev read-only in this namespace: no device can be removed, replaced or added; the
    devices work, and the folders mounted below it (/dev/pts, /dev/shm) stay as they are. The
    flags the machine mounted /dev with are kept (a user namespace may not drop them)."""
    mount("--rbind", "/dev", "/dev")
    flags = os.statvfs("/dev").f_flag
    kept = [name for bit, name in ((os.ST_NOSUID, "nosuid"), (os.ST_NODEV, "nodev"),
                                   (os.ST_NOEXEC, "noexec"), (os.ST_NOATIME, "noatime"),
                                   (os.ST_NODIRATIME, "nodiratime"),
                                   (os.ST_RELATIME, "relatime")) if flags & bit]
    mount("-o", ",".join(["remount", "bind", "ro"] + kept), "/dev")


# The source tree (the folder above scripts/): seen by the run wherever it lies.
TREE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def through_shared(folders, fresh_ones=SHARED_FOLDERS):
    """The folders of the run that lie in a folder made fresh (a clone in /tmp, say): the fresh
    folder would hide them. Outermost first, each once."""
    found = []
    for path in sorted({os.path.realpath(f) for f in folders}):
        if any(under(path, top) for top in fresh_ones) and \
                not any(under(path, kept) for kept in found):
            found.append(path)
    return found


def way_down(paths, fresh_ones):
    """The folders between a fresh folder and each path bound again in it: made for the run,
    and empty but for the way on."""
    found = set()
    for path in paths:
        folder = os.path.dirname(path)
        while folder not in fresh_ones and folder != "/":
            found.add(folder)
            folder = os.path.dirname(folder)
    return found


def fresh_folders():
    """The folders made fresh for the run, each with its mode."""
    found = [(folder, 0o1777) for folder in SHARED_FOLDERS]
    if os.path.isdir(XKB):
        found.append((XKB, 0o755))
    return found


def bind_fd(fd, path):
    """Binds the folder open as fd at path. The system call itself: mount(8) would read the
    fd's link as a path, which names the hidden folder's place in the fresh one."""
    libc = ctypes.CDLL(None, use_errno=True)
    ms_bind, ms_rec = 0x1000, 0x4000
    if libc.mount(f"/proc/self/fd/{fd}".encode(), path.encode(), None, ms_bind | ms_rec,
                  None) != 0:
        e = ctypes.get_errno()
        raise OSError(e, f"bind {path}: {os.strerror(e)}")


def make_rooms(room_in, room):
    """Mounts the run's fresh folders, and its home's in room (made by the starting process;
    None for a probe). The source tree and the run's folder stay where they are, also when they
    lie in a fresh folder: each is bound again at its place in it (and the leftover check
    passes it by)."""
    loopback_up()
    read_only_dev()
    tops = fresh_folders()
    keep = through_shared([TREE, room_in], tuple(top for top, _ in tops))
    handles = {path: os.open(path, os.O_PATH | os.O_DIRECTORY) for path in keep}
    for folder, mode in tops:
        fresh(folder, mode)
    for path, fd in handles.items():
        os.makedirs(path, exist_ok=True)
        bind_fd(fd, path)
        os.close(fd)
    os.mkdir(X_FOLDER, 0o1777)
    os.chmod(X_FOLDER, 0o1777)
    if room:
        fresh(room, 0o755)


def become(ids):
    """In a user namespace of its own, this process's user and group are ids (uid:gid): the
    user that started the run."""
    uid, gid = ids.split(":")
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(0x10000000) != 0:  # CLONE_NEWUSER
        raise OSError(ctypes.get_errno(), "unshare(CLONE_NEWUSER)")
    for name, text in (("setgroups", "deny"), ("uid_map", f"{uid} 0 1"),
                       ("gid_map", f"{gid} 0 1")):
        with open(f"/proc/self/{name}", "w") as f:
            f.write(text)


def start(command, env, ids):
    pid = os.fork()
    if pid == 0:
        try:
            for signum in STOPS:
                signal.signal(signum, signal.SIG_DFL)
            if ids:
                become(ids)
            os.execvpe(command[0], command, env)
        except BaseException as e:  # noqa: B036 (the child must end here whatever happened)
            print(f"leftovers.py: cannot run {command[0]}: {e}", file=sys.stderr)
        os._exit(127)
    return pid


def reap():
    """Takes the ended processes: every orphan of the run comes to this one."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def others():
    """{pid: command line} of the processes of the run still running, but this one."""
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) != os.getpid() and running(int(entry)):
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    line = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
            except OSError:
                continue
            found[int(entry)] = line or "?"
    return found


def what(path, named):
    """The leftover as the report names it: a display's socket or lock as such, a path of the
    run's home by its variable (named: {folder: name})."""
    for folder, name in named.items():
        if path == folder or path.startswith(folder + "/"):
            return name + path[len(folder):]
    x = X_NAMES.match(path)
    if x and x.group(2):
        return f"{path} (the socket of X display :{x.group(2)})"
    if x:
        return f"{path} (the lock of X display :{x.group(3)})"
    return path


def litter(tops, kept, passed=()):
    """Everything below the tops but the empty folders kept and the folders passed by (the
    tree bound again in them): each file, link or other entry, and each folder that holds
    nothing and is not kept."""
    found = []
    for top in tops:
        for folder, dirs, files in os.walk(top, onerror=lambda e: found.append(e.filename)):
            dirs[:] = [d for d in dirs if os.path.join(folder, d) not in passed]
            dirs.sort()
            links = [d for d in dirs if os.path.islink(os.path.join(folder, d))]
            found += [os.path.join(folder, name) for name in sorted(files + links)]
            if not dirs and not files and folder not in kept:
                found.append(folder)
    return found


def null_wrecked():
    try:
        return not stat.S_ISCHR(os.lstat("/dev/null").st_mode)
    except OSError:
        return True


def end_all():
    """Ends every process of the run at once (this one is the first of its namespace);
    returns them as others() does."""
    found = others()
    for pid in found:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    return found


def inside(args):
    try:
        make_rooms(args.room_in, args.room)
        if not args.probe:
            uid = int(args.ids.split(":")[0]) if args.ids else os.getuid()
            home = suite_folders(args.room, tmp="/tmp")["HOME"]
            passwd = account_home_is(args.room, home, uid)
    except (OSError, subprocess.CalledProcessError) as e:
        why = getattr(e, "stderr", None) or str(e)
        print(f"cannot make the run's rooms: {why.strip()}", file=sys.stderr)
        return 1
    if args.probe:
        return 0
    try:
        return run_inside(args, passwd)
    finally:
        subprocess.run(["umount", "--lazy", args.room], capture_output=True)


def account_home_is(room, home, uid):
    """Binds over /etc/passwd a copy (kept in room) in which the account of uid has home as its
    home: a program without HOME, which takes it from there, writes in the run's home. Returns
    the folder of the copy."""
    folder = os.path.join(room, ".account")
    os.mkdir(folder, 0o755)
    with open("/etc/passwd") as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        fields = line.split(":")
        if len(fields) == 7 and fields[2] == str(uid):
            fields[5] = home
            lines[i] = ":".join(fields)
    copy = os.path.join(folder, "passwd")
    with open(copy, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.chmod(copy, 0o644)
    mount("--bind", copy, "/etc/passwd")
    return folder


def run_inside(args, passwd):
    room = args.room
    env = {k: v for k, v in os.environ.items() if k not in SESSION and k != MARK}
    env.update(suite_folders(room, tmp="/tmp"))
    env[ROOMS] = "1"
    home = env["HOME"]
    tops = tuple(top for top, _ in fresh_folders())
    bound = through_shared([TREE, args.room_in], tops)
    kept = {*tops, X_FOLDER, room, home, env["XDG_RUNTIME_DIR"], os.path.join(home, ".local"),
            *way_down(bound, tops)}
    kept.update(env[k] for k in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                 "XDG_STATE_HOME"))
    stops = []

    def stopped():
        """Tells of the first stop, once; then, as a second stop or the stop's grace asks, ends
        every process of the run."""
        nonlocal stop_by
        if stops and stop_by is None:
            stop_by = time.monotonic() + args.stop_grace
            print(f"leftovers.py: stopped ({signal.Signals(stops[0]).name}): the run's processes "
                  f"get {args.stop_grace:g} s to end; stop it again to end them at once",
                  file=sys.stderr, flush=True)
            try:
                os.kill(child, signal.SIGINT)
            except OSError:
                pass
        if len(stops) > 1 or (stop_by is not None and time.monotonic() >= stop_by):
            # The first name each had: one ended a moment ago may be dying, and nameless.
            for pid, line in end_all().items():
                ended.setdefault(pid, line)
            return True
        return False

    for signum in STOPS:
        signal.signal(signum, lambda signum, _frame: stops.append(signum))
    child = start(args.command, env, args.ids)
    code = None
    stop_by = None
    ended = {}  # {pid: command line} of the processes a stop ended
    while code is None:
        stopped()
        try:
            pid, status = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            break
        if pid == child:
            code = os.waitstatus_to_exitcode(status)
            code = 128 - code if code < 0 else code
        elif pid == 0:
            time.sleep(0.05)
    deadline = time.monotonic() + args.grace
    while others() and time.monotonic() < deadline and not stopped():
        reap()
        time.sleep(0.05)
    found = [f"a process still running (ended now): {pid} {line}"
             for pid, line in sorted({**others(), **ended}.items())]
    deadline = time.monotonic() + 10
    while others() and time.monotonic() < deadline:
        end_all()
        reap()
        time.sleep(0.01)
    named = {home: "~", env["XDG_RUNTIME_DIR"]: "$XDG_RUNTIME_DIR", room: "(the run's home)"}
    found += [what(p, named) for p in litter(tops + (room,), kept, {*bound, passwd})]
    if null_wrecked():
        found.append("/dev/null is no longer a character device")
    if stops:
        code = 128 + stops[0]
        print(f"leftovers.py: the run was stopped ({signal.Signals(stops[0]).name})"
              + ("" if found else "; it left nothing behind"), file=sys.stderr)
    if found:
        print(f"The suite left these behind (in /tmp, /var/tmp, /dev/shm, its home or {XKB}, all "
              "the run's own, or running in its process namespace):",
              file=sys.stderr)
        for line in found[:SHOWN]:
            print("  " + line, file=sys.stderr)
        if len(found) > SHOWN:
            print(f"  ... and {len(found) - SHOWN} more", file=sys.stderr)
        return code or 1
    return code


# ---- the shared check, where no rooms can be had -----------------------------------------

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


def shared(args):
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
    new = {p for p in entries(watched) - before - {own} if not X_SHARED.match(p)}
    found += sorted(new - used_by_others(new, own))
    if null_wrecked():
        found.append("/dev/null is no longer a character device")
    shutil.rmtree(own, ignore_errors=True)
    if found:
        print("The suite left these behind (in its temporary folder, the temporary folder, "
              "/dev/shm or the home folder):", file=sys.stderr)
        for what in found:
            print("  " + what, file=sys.stderr)
        return code or 1
    return code


NO_ROOMS = """\
leftovers.py: this run gets no rooms of its own: {why}.
  It shares /tmp, /var/tmp, /dev/shm, the home, the network and the processes with the rest of
  the machine, and the leftover check falls back to what it can tell there: new names right
  inside the temporary folder, /tmp, /dev/shm and the home's folders that no program outside the
  run holds, and processes that carry the run's mark.
  It misses litter below a folder that was there before, anything in /var/tmp, X displays'
  sockets and locks, and a process started with a cleared environment; another program's file
  that nothing holds open fails the run, and the tests' fixed loopback addresses may meet
  another program's."""


def children(pid):
    """The processes whose parent is pid."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                if int(f.read().rsplit(b")", 1)[1].split()[1]) == pid:
                    found.append(int(entry))
        except (OSError, IndexError, ValueError):
            pass
    return found


def in_rooms(args, here):
    """Runs the command in its rooms and returns its exit status. unshare holds back SIGINT
    and SIGTERM while it waits, and the first process of a namespace hears only the signals it
    has a handler for: a stop sent to this process is passed on to that one (a terminal's
    Ctrl-C reaches it as it reaches this one)."""
    room_in = os.path.abspath(args.room_in)
    room = tempfile.mkdtemp(prefix=".zel-run-", dir=room_in)
    command = inside_command(here, room_in) + ["--room", room, "--grace", str(args.grace),
                                               "--stop-grace", str(args.stop_grace)]
    if os.geteuid() != 0:
        command += ["--ids", f"{os.getuid()}:{os.getgid()}"]
    signal.pthread_sigmask(signal.SIG_BLOCK, STOPS)
    try:
        run = subprocess.Popen(command + ["--"] + args.command, preexec_fn=lambda: (
            signal.pthread_sigmask(signal.SIG_UNBLOCK, STOPS)))
        heard = []
        while run.poll() is None:
            got = signal.sigtimedwait(STOPS, 0.1)
            if got is not None and got.si_code != SI_KERNEL:
                heard.append(got.si_signo)
            for signum in heard[:]:
                first = children(run.pid)
                if not first:
                    break  # not started yet, or ended
                os.kill(first[0], signum)
                heard.remove(signum)
        code = run.returncode
        return 128 - code if code < 0 else code
    finally:
        try:
            os.rmdir(room)
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--shared", action="store_true",
                        help="no rooms: the shared check (also where none can be had)")
    parser.add_argument("--rooms", action="store_true",
                        help="rooms or nothing: no probe first, and no fall-back")
    parser.add_argument("--tmp", help="shared: the temporary folder (default: TMPDIR, and /tmp)")
    parser.add_argument("--shm", default="/dev/shm", help="shared: /dev/shm")
    parser.add_argument("--home", default=os.path.expanduser("~"), help="shared: the home")
    parser.add_argument("--room-in", default=".",
                        help="the folder the run's home is made in (default: the current one)")
    parser.add_argument("--grace", type=float, default=60,
                        help="seconds the run's processes get to end after the command")
    parser.add_argument("--stop-grace", type=float, default=10,
                        help="seconds the run's processes get to end once the run is stopped")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--probe", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--room", help=argparse.SUPPRESS)
    parser.add_argument("--ids", help=argparse.SUPPRESS)
    parser.add_argument("command", nargs="*")
    args = parser.parse_args()
    if args.inside:
        return inside(args)
    if not args.command:
        parser.error("no command")
    if not args.shared:
        here = os.path.abspath(__file__)
        room_in = os.path.abspath(args.room_in)
        why = fresh_itself(room_in)
        if why is None and not args.rooms:
            why = rooms_refused(here, room_in)
        if why is None:
            return in_rooms(args, here)
        if args.rooms:
            print(f"leftovers.py: no rooms: {why}", file=sys.stderr)
            return 1
        print(NO_ROOMS.format(why=why), file=sys.stderr)
    return shared(args)


if __name__ == "__main__":
    sys.exit(main())
