#!/usr/bin/env python3
"""The real console for bench/conf_start: on a virtual screen (Xvfb) beside the demo peers,
logged in to the simulated terminal and left on the main page, with scripts/uiflood's probe
pinging its window. With "panel" the room is first put in a small conference of the server
(three rooms, "1000 Small") and the conference control panel opened from the menu, and it
must still show after every line. Prints "READY" once there; then, for each line of standard
input (terminal commands separated by ";"), sends them on the terminal's control port, waits
until the console answers pings at once again, and prints one line:

  <longest wait for a ping, ms> <UI thread's processor time, ms> <settled after the last ack, ms>

Ends at the end of its input.  conf_start_probe.py BUILD_DIR ADDRESS [panel]
"""

import os
import re
import sys
import types

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def load(name):
    path = os.path.join(ROOT, "scripts", name)
    module = types.ModuleType("zel_" + name)
    module.__file__ = path
    with open(path, encoding="utf-8") as source:
        exec(compile(source.read(), path, "exec"), module.__dict__)
    return module


def thread_cpu_ms(pid):
    """The main (UI) thread's time on a processor so far."""
    with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as f:
        return int(f.read().split()[0]) / 1e6


def open_panel(screen, shots, control):
    """A small conference of the server, then "会议管理" (the button left of "结束会议")."""
    control.send("remote-rooms 2")
    control.send("conference chair 1000 Small")
    screen.wait_screen(shots.in_conference, "conference (the menu's \"结束会议\")")
    screen.settle()
    buttons = shots.menu_buttons(screen.frame)
    end = [i for i, (_, _, c) in enumerate(buttons) if c == shots.END_CONF][0]
    if end == 0:
        raise shots.Failure("no button before \"结束会议\"")
    left, right, _ = buttons[end - 1]
    screen.click_until((left + right) // 2, shots.MENU_BUTTON_TOP + 40, shots.title_back_shown,
                       "conference control panel")
    screen.settle()


def main():
    build_dir, address = os.path.abspath(sys.argv[1]), sys.argv[2]
    panel = len(sys.argv) > 3 and sys.argv[3] == "panel"
    flood = load("uiflood")
    shots = flood.shots
    import tempfile
    import shutil
    work = tempfile.mkdtemp(prefix="zel-confstart-")
    screen = shots.Screen(work, build_dir, address, in_conf=False)
    probe = None
    try:
        screen.start()
        screen.wait_screen(lambda f: f.at(shots.CENTRE_X, shots.CARD_TOP + 4) == shots.CARD,
                           "login page")
        screen.type_into(shots.EDIT_IP_Y, address)
        screen.type_into(shots.EDIT_USER_Y, "admin")
        screen.type_into(shots.EDIT_PASSWORD_Y, "admin123")
        screen.click_until(shots.CENTRE_X, shots.LOGIN_Y, shots.menu_bar_shown,
                           "main menu after the login")
        screen.settle()
        screen.wait_for(lambda: screen.log_has("CONTROL "), "the terminal's control port")
        with open(screen.terminal_log, errors="replace") as f:
            port = int(re.findall(r"^CONTROL \S+ (\d+)", f.read(), re.M)[-1])
        probe = flood.Probe(screen.display, screen.console.pid)
        screen.wait_for(lambda: probe.find_window() is not None, "the console's window")
        probe.window = probe.find_window()
        probe.start()
        control = flood.Control(address, port)
        if panel:
            open_panel(screen, shots, control)
        flood.step(screen, probe, control, [], quiet=2.0)
        print("READY", flush=True)
        pid = screen.console.pid
        for line in sys.stdin:
            commands = [c.strip() for c in line.split(";") if c.strip()]
            before = thread_cpu_ms(pid)
            longest, settled, _ = flood.step(screen, probe, control, commands, quiet=1.0)
            if panel and not (screen.read() is not None and shots.title_back_shown(screen.frame)):
                raise shots.Failure("the conference control panel is no longer shown")
            print("%.1f %.1f %.1f" % (longest * 1000, thread_cpu_ms(pid) - before,
                                      settled * 1000), flush=True)
    except shots.Failure as e:
        print("FAILED " + str(e), flush=True)
        return 1
    finally:
        if probe is not None:
            probe.close()
        screen.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
