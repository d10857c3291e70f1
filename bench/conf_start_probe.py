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
read that conference's endpoints from the server.

With the panel open, a line lasts until the screen shows the chair's panel complete: the bar's
ten tabs, the buttons of every endpoint row shown (four each) and the six buttons under the list
beside the two of select-to-watch; after a "server-conf" line also the endpoint list full to its
bottom (more rows than it shows; a conference of four rooms leaves it mostly empty). The non-chair
view (five tabs, rows with 选看 only, no buttons under the list but select-to-watch's) does not
end a line. Only then do the quiet seconds count, so that a start is timed until its panel is
built and the floor after it finds nothing left to do.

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
# The chair's panel (skin/confctrl.xml, skin/confctrl/dovlist.xml, the rows of subcontrol.xml).
# The tab bar (#22364D, the tab in front #2E7BD6): tabs 168 wide, 8 apart, from 24; their texts
# between these lines.
TAB_BAR, TAB_IN_FRONT = 0x22364D, 0x2E7BD6
TAB_LEFT, TAB_PITCH, TAB_WIDTH = 24, 176, 168
TAB_TEXT_TOP, TAB_TEXT_BOTTOM = 108, 148
CHAIR_TABS = 10
# The rows: the first one's top, and a line 20 below a row's top, through its buttons (120
# wide, #2E4A69 or select-to-watch's #3A9A6B) above their texts; a row shown has its own
# background there where the list has its own.
ROW_TOP, ROW_HEIGHT, ROW_BUTTON_LINE = 267, 88, 20
ROW_BUTTONS = (0x2E4A69, 0x3A9A6B)
CHAIR_ROW_BUTTONS = 4
# The buttons under the list (196 wide: five #2E4A69, hang-up #B03A3A, select-to-watch #3A9A6B
# and its cancel #4A5B6E), along a line above their texts.
UNDER_LIST_Y = 1116
UNDER_LIST_BUTTONS = (0x2E4A69, 0xB03A3A, 0x3A9A6B, 0x4A5B6E)
CHAIR_UNDER_LIST_BUTTONS = 8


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


def endpoints_read(address, conf_id):
    """Why the console has not read the endpoints of the conference the server holds (after the
    start: the log was cleared before it), or None when it has."""
    read = fake_server(address, "log?path=/api/v1/vc/confs/%s/mts" % conf_id)
    if not any(r.get("method") == "GET" for r in read or []):
        return "the console did not read the endpoints of conference %s" % conf_id
    return None


def chair_panel_unready(screen, shots, full):
    """Why the screen does not show the chair's panel complete (with its endpoint list full to
    the bottom when full), or None when it does."""
    frame = screen.read()
    if frame is None:
        return "no screen"
    tabs = sum(1 for i in range(CHAIR_TABS)
               if any(frame.at(x, y) not in (TAB_BAR, TAB_IN_FRONT)
                      for y in range(TAB_TEXT_TOP, TAB_TEXT_BOTTOM, 2)
                      for x in range(TAB_LEFT + i * TAB_PITCH + 8,
                                     TAB_LEFT + i * TAB_PITCH + TAB_WIDTH - 8, 2)))
    if tabs < CHAIR_TABS:
        return "the panel shows %d of the chair's %d tabs" % (tabs, CHAIR_TABS)
    rows = 0
    for top in range(ROW_TOP, LIST_BOTTOM - ROW_BUTTON_LINE, ROW_HEIGHT):
        y = top + ROW_BUTTON_LINE
        if frame.at(LIST_PROBE_X, y) == LIST_BACKGROUND:
            break
        rows += 1
        found = len(shots.buttons_along(frame, y, LIST_PROBE_X, frame.width, ROW_BUTTONS, 100))
        if found < CHAIR_ROW_BUTTONS:
            return "the panel's row %d shows %d of the chair's %d buttons" % (
                rows, found, CHAIR_ROW_BUTTONS)
    if rows == 0:
        return "the panel's endpoint list is empty"
    found = len(shots.buttons_along(frame, UNDER_LIST_Y, 0, frame.width, UNDER_LIST_BUTTONS,
                                    150))
    if found < CHAIR_UNDER_LIST_BUTTONS:
        return "the panel shows %d of the chair's %d buttons under the list" % (
            found, CHAIR_UNDER_LIST_BUTTONS)
    if full:
        empty = sum(1 for y in range(LIST_TOP, LIST_BOTTOM)
                    if frame.at(LIST_PROBE_X, y) == LIST_BACKGROUND)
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
            unready = None
            if panel:
                def unready(full=held is not None):
                    return chair_panel_unready(screen, shots, full)
            before = thread_cpu_ms(pid)
            longest, settled, _ = flood.step(screen, probe, control, commands, quiet=1.0,
                                             unready=unready)
            if panel and not (screen.read() is not None and shots.title_back_shown(screen.frame)):
                raise shots.Failure("the conference control panel is no longer shown")
            why = endpoints_read(address, held) if panel and held is not None else None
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
