#!/usr/bin/python3
"""The simulated terminal's "conference" knob and the fake conference server agree: the
conference the room enters is held by the server under its E164 with the room's terminal at
the terminal's address (as chairman when asked); leaving drops the room, and the conference
when the knob made it; an answer hold keeps requests logged but unanswered until released."""

import json
import os
import subprocess
import sys
import threading
import unittest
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


if __name__ == "__main__":
    unittest.main()
