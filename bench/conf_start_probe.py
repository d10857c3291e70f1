#!/usr/bin/env python3
"""The real console for bench/conf_start: on a virtual screen (Xvfb) beside the demo peers,
logged in to the simulated terminal and left on the main page, with scripts/uiflood's probe
pinging its window. With "panel" the room is first put in a small conference of the server
(three rooms, "1000 Small") and the conference control panel opened from the menu, and it
must still show after every line. Prints "READY" once there; then, for each line of standard
input (terminal commands separated by ";"), sends them on the terminal's control port, waits
until the console answers pings at once again, and prints one line:

  <longest wait for a ping, ms> <UI thread's processor time, ms> <settled after the last ack, ms>

or "FAILED <why>". A command "server-conf <conf_id> <endpoints> <name...>" is the probe's own,
done before the line is timed: the fake conference server of the peers then holds an ongoing
conference of that id and name with that many endpoints ("Room 0" on), which the room's joining
makes one more. With the panel open, the line then fails unless, once settled, the console has
read that conference's endpoints from the server and the panel's endpoint list is full to its
bottom (more rows than it shows; a conference of four rooms leaves it mostly empty).

With ZEL_BENCH_SHOTS set to a folder, the screen after each line is saved there
(step<n>.png).

Ends at the end of its input.  conf_start_probe.py BUILD_DIR ADDRESS [panel]
"""

import http.client
import json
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


# The fake conference server of scripts/peers.
SERVER_PORT = 8080
# The panel's endpoint list (skin/confctrl/dovlist.xml: "ConfDovList", rows 88 high, its
# background #1F3044): a column through its rows' left part, from its top to its bottom.
LIST_BACKGROUND = 0x1F3044
LIST_PROBE_X = 200
LIST_TOP, LIST_BOTTOM = 270, 1090


def fake_server(address, what, body=None):
    """A "/__fake/" request to the fake conference server; its JSON answer."""
    connection = http.client.HTTPConnection(address, SERVER_PORT, timeout=60)
    try:
        if body is None:
            connection.request("GET", "/__fake/" + what)
        else:
            connection.request("POST", "/__fake/" + what, json.dumps(body),
                               {"Content-Type": "application/json"})
        answer = connection.getresponse().read()
    finally:
        connection.close()
    return json.loads(answer or b"null")


def hold_conference(address, conf_id, count, name):
    """The server holds an ongoing conference of count endpoints (replacing one of that id), and
    forgets its request log, so that the console's reads after the start can be told."""
    fake_server(address, "confs", {"confs": [{"conf_id": conf_id, "name": name,
                                              "mt_count": count}]})
    fake_server(address, "clear", {})


def panel_lists(screen, address, conf_id):
    """Why the panel does not list the conference the server holds, or None when it does: the
    console read its endpoints after the start, and the panel's list is full to its bottom."""
    read = fake_server(address, "log?path=/api/v1/vc/confs/%s/mts" % conf_id)
    if not any(r.get("method") == "GET" for r in read or []):
        return "the console did not read the endpoints of conference %s" % conf_id
    if screen.read() is None:
        return "no screen"
    empty = sum(1 for y in range(LIST_TOP, LIST_BOTTOM)
                if screen.frame.at(LIST_PROBE_X, y) == LIST_BACKGROUND)
    if empty > (LIST_BOTTOM - LIST_TOP) // 4:
        return "the panel's endpoint list is not full (%d of %d lines empty)" % (
            empty, LIST_BOTTOM - LIST_TOP)
    return None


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
        steps = 0
        for line in sys.stdin:
            commands = [c.strip() for c in line.split(";") if c.strip()]
            held = None
            for command in [c for c in commands if c.startswith("server-conf ")]:
                _, conf_id, count, name = command.split(None, 3)
                hold_conference(address, conf_id, int(count), name)
                held = conf_id
            commands = [c for c in commands if not c.startswith("server-conf ")]
            before = thread_cpu_ms(pid)
            longest, settled, _ = flood.step(screen, probe, control, commands, quiet=1.0)
            if panel and not (screen.read() is not None and shots.title_back_shown(screen.frame)):
                raise shots.Failure("the conference control panel is no longer shown")
            why = panel_lists(screen, address, held) if panel and held is not None else None
            shots_dir = os.environ.get("ZEL_BENCH_SHOTS")
            if shots_dir and screen.read() is not None:
                steps += 1
                screen.frame.save_png(os.path.join(shots_dir, "step%d.png" % steps))
            if why is not None:
                raise shots.Failure(why)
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
