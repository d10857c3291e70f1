#!/usr/bin/python3
"""The simulated terminal's "conference" knob and the fake conference server agree: the
conference the room enters is held by the server under its E164 with the room's terminal at
the terminal's address (as chairman when asked); leaving drops the room, and the conference
when the knob made it; an answer hold keeps requests logged but unanswered until released (all
of them, or those held so far); a bad gateway answers its path (or every path) with an HTML 502 page until switched off."""

import json
import os
import subprocess
import sys
import threading
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
TERMINAL_HOST = "127.0.62.41"


def start(argv):
    proc = subprocess.Popen([sys.executable] + argv, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    if not line.startswith("LISTENING "):
        proc.kill()
        raise RuntimeError("no LISTENING line: %r" % line)
    return proc, int(line.split()[2])


class ConferenceKnob(unittest.TestCase):
    def setUp(self):
        self.server, port = start([os.path.join(HERE, "confserver.py"), "--host", "127.0.0.1",
                                   "--port", "0", "--demo"])
        self.base = "http://127.0.0.1:%d" % port
        self.term, _ = start([os.path.join(HERE, "simterminal.py"), "--host", TERMINAL_HOST,
                              "--port", "0", "--cloud-server", "127.0.0.1:%d" % port])

    def tearDown(self):
        for proc in (self.term, self.server):
            proc.kill()
            proc.wait()
            proc.stdout.close()
            proc.stdin.close()

    def knob(self, line):
        self.term.stdin.write(line + "\n")
        self.term.stdin.flush()
        while True:
            out = self.term.stdout.readline()
            self.assertNotEqual(out, "", "the terminal ended")
            self.assertFalse(out.startswith("ERROR"), out)
            if out.startswith("OK "):
                return

    def call(self, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        with urllib.request.urlopen(urllib.request.Request(self.base + path, data=data),
                                    timeout=10) as answer:
            return json.loads(answer.read())

    def confs(self):
        return self.call("/__fake/confs")

    def room_of(self, conf):
        return [m for m in conf["mts"] if m["ip"] == TERMINAL_HOST]

    def test_entering_and_leaving(self):
        cases = [
            # knob line, conference id, name, room is chairman, conference kept after leaving
            ("conference chair 0512777 Quarterly review", "0512777", "Quarterly review", True,
             False),
            ("conference 0512778 Plain", "0512778", "Plain", False, False),
            ("conference demo-conf Weekly meeting", "demo-conf", "Weekly meeting", False, True),
        ]
        for line, conf_id, name, chair, kept in cases:
            with self.subTest(line=line):
                self.knob(line)
                conf = self.confs()[conf_id]
                self.assertEqual(conf["name"], name)
                mine = self.room_of(conf)
                self.assertEqual(len(mine), 1)
                self.assertEqual(mine[0]["alias"], "Room 1")
                if chair:
                    self.assertEqual(conf["chairman"], mine[0]["mt_id"])
                else:
                    self.assertNotEqual(conf["chairman"], mine[0]["mt_id"])
                self.knob("conference off")
                confs = self.confs()
                self.assertEqual(conf_id in confs, kept)
                if kept:
                    self.assertEqual(self.room_of(confs[conf_id]), [])

    def test_entering_another_conference_leaves_the_first(self):
        self.knob("conference 0512780 First")
        self.knob("conference 0512781 Second")
        confs = self.confs()
        self.assertNotIn("0512780", confs)
        self.assertEqual(len(self.room_of(confs["0512781"])), 1)

    def test_held_answers_are_logged_and_go_out_when_released(self):
        self.call("/__fake/hold", {"hold": True})
        answers = []
        asker = threading.Thread(target=lambda: answers.append(self.call("/api/v1/vc/confs")))
        asker.start()
        for _ in range(200):
            if any(r["path"] == "/api/v1/vc/confs" for r in self.call("/__fake/log")):
                break
            asker.join(0.01)
        self.assertEqual(answers, [])
        self.assertTrue(asker.is_alive())
        self.call("/__fake/hold", {"hold": False})
        asker.join(10)
        self.assertEqual(len(answers), 1)
        self.assertEqual(answers[0]["error_code"], 10102)  # no login: refused, but answered

    def test_a_release_lets_the_held_answers_go_and_holds_the_later_ones(self):
        self.call("/__fake/hold", {"hold": True})
        path = "/api/v1/vc/confs"
        answers = []

        def ask():
            logged = len(self.call("/__fake/log"))
            asker = threading.Thread(target=lambda: answers.append(self.call(path)))
            asker.start()
            for _ in range(200):
                if len(self.call("/__fake/log")) > logged:
                    break
                asker.join(0.01)
            return asker

        first = ask()
        self.call("/__fake/release", {})
        first.join(10)
        self.assertEqual(len(answers), 1)
        second = ask()
        second.join(0.2)
        self.assertTrue(second.is_alive(), "held after the release")
        self.call("/__fake/hold", {"hold": False})
        second.join(10)
        self.assertEqual(len(answers), 2)

    def test_a_bad_gateway_answers_its_path_with_an_html_page_until_off(self):
        def status_and_body(path):
            try:
                with urllib.request.urlopen(urllib.request.Request(self.base + path, data=b""),
                                            timeout=10) as answer:
                    return answer.status, answer.read().decode()
            except urllib.error.HTTPError as error:
                return error.code, error.read().decode()

        self.call("/__fake/bad_gateway", {"path": "/api/v1/system/login", "on": True})
        status, body = status_and_body("/api/v1/system/login")
        self.assertEqual(status, 502)
        self.assertIn("<html>", body)
        self.assertEqual(status_and_body("/api/v1/system/token")[0], 200)
        logged = [r["path"] for r in self.call("/__fake/log")]
        self.assertIn("/api/v1/system/login", logged)
        self.call("/__fake/bad_gateway", {"on": True})
        self.assertEqual(status_and_body("/api/v1/system/token")[0], 502)
        self.call("/__fake/bad_gateway", {"on": False})
        status, body = status_and_body("/api/v1/system/login")
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(body)["success"], 0)


if __name__ == "__main__":
    unittest.main()
