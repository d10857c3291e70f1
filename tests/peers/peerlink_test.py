#!/usr/bin/python3
"""The simulated terminal and the fake conference server linked on loopback: the terminal's
control port, the fake bringing the room into joined and created conferences, and template
starts. Both peers run as separate processes on free ports of 127.0.0.1."""
import json
import os
import socket
import subprocess
import sys
import threading
import unittest
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))


class Peer:
    """A peer process whose output lines are collected; wait() blocks for a line."""

    def __init__(self, args):
        self.proc = subprocess.Popen([sys.executable] + args, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.lines, self.cond = [], threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.proc.stdout:
            with self.cond:
                self.lines.append(line.strip())
                self.cond.notify_all()

    def wait(self, prefix, timeout=10):
        with self.cond:
            ok = self.cond.wait_for(lambda: any(l.startswith(prefix) for l in self.lines),
                                    timeout)
            if not ok:
                raise AssertionError("no %r in %r" % (prefix, self.lines))
            return next(l for l in self.lines if l.startswith(prefix))

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        self.proc.stdout.close()
        self.proc.stdin.close()


class LinkTest(unittest.TestCase):
    def setUp(self):
        self.server = Peer([os.path.join(HERE, "confserver.py"), "--host", "127.0.0.1",
                            "--port", "0", "--demo"])
        self.addCleanup(self.server.stop)
        port = int(self.server.wait("LISTENING").split()[2])
        self.base = "http://127.0.0.1:%d" % port
        self.term = Peer([os.path.join(HERE, "simterminal.py"), "--host", "127.0.0.1",
                          "--port", "0", "--control-port", "0", "--cloud-server",
                          "127.0.0.1:%d" % port, "--cloud-user", "room-acc",
                          "--room", "Demo Room"])
        self.addCleanup(self.term.stop)
        self.control = int(self.term.wait("CONTROL").split()[2])

    def post(self, what, body):
        req = urllib.request.Request(self.base + "/__fake/" + what,
                                     data=json.dumps(body).encode(), method="POST")
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read())

    def confs(self):
        with urllib.request.urlopen(self.base + "/__fake/confs", timeout=5) as r:
            return json.loads(r.read())

    def link(self, **more):
        self.assertEqual(self.post("link", dict({"control": "127.0.0.1:%d" % self.control,
                                                 "ip": "127.0.0.1", "account": "room-acc",
                                                 "room": "Demo Room"}, **more)),
                         {"success": 1})

    def test_control_port_takes_knob_lines(self):
        with socket.create_connection(("127.0.0.1", self.control), timeout=5) as c:
            c.sendall(b"enter-conf conf-9 Big room\n")
            self.assertEqual(c.makefile().readline().strip(), "OK enter-conf")
        self.term.wait("ENTERED conf-9")

    def api(self, path, params, method=None):
        """An authorised POST of the server API (token, login, cookie), params as JSON; method
        ("PUT", "DELETE") as the form's "_method"."""
        def call(p, form, cookie=None):
            req = urllib.request.Request(self.base + p, data=urllib.parse.urlencode(form).encode(),
                                         method="POST")
            if cookie:
                req.add_header("Cookie", "SSO_COOKIE_KEY=" + cookie)
            with urllib.request.urlopen(req, timeout=5) as r:
                return json.loads(r.read()), r.headers.get("Set-Cookie", "")
        token = call("/api/v1/system/token", {"oauth_consumer_key": "Rm4xQpL9wZeT",
                                              "oauth_consumer_secret": "hJ2nVbK7sYdM"})[0]
        form = {"account_token": token["account_token"]}
        _, cookie = call("/api/v1/system/login", dict(form, username="demo", password="demo123"))
        cookie = cookie.split("=", 1)[1].split(";")[0]
        if method:
            form["_method"] = method
        return call(path, dict(form, params=json.dumps(params)), cookie)[0]

    def test_a_join_naming_the_account_brings_the_room_in(self):
        self.link()
        answer = self.api("/api/v1/vc/confs/demo-booked/mts",
                          {"mts": [{"account": "room-acc", "bitrate": 1024, "protocol": 1}]})
        self.assertEqual(answer["mts"][0]["account"], "room-acc")
        self.term.wait("ENTERED demo-booked")
        room = self.confs()["demo-booked"]["mts"][-1]
        self.assertEqual((room["alias"], room["ip"], room["online"], room["bitrate"]),
                         ("Demo Room", "127.0.0.1", 1, 1024))

    def test_the_demo_conferences_rooms_have_cameras_to_steer(self):
        rooms = self.confs()["demo-conf"]["mts"]
        self.assertEqual(len(rooms), 6)
        self.assertEqual({m["type"] for m in rooms}, {2})
        self.assertTrue(all(len(m["videos"]) == 2 for m in rooms))

    def test_a_join_of_another_account_leaves_the_room_out(self):
        self.link()
        self.api("/api/v1/vc/confs/demo-conf/mts", {"mts": [{"account": "someone"}]})
        self.api("/api/v1/mc/confs", {"name": "Ad hoc", "invite_members": [
            {"name": "Demo Room", "account": "room-acc"}, {"name": "Other", "account": "x-1"}]})
        self.term.wait("ENTERED conf-1")  # the creation named the room, the join did not
        self.assertFalse(any(l.startswith("ENTERED demo-conf") for l in self.term.lines))
        created = self.confs()["conf-1"]
        self.assertEqual([(m["alias"], m["online"]) for m in created["mts"]],
                         [("Demo Room", 1), ("Other", 0)])

    def test_a_template_start_makes_the_room_member_and_chair(self):
        answer = self.post("start_template", {"alias": "Weekly meeting", "ip": "127.0.0.1",
                                              "account": "room-acc", "room": "Demo Room"})
        self.assertEqual(answer["success"], 1)
        started = self.confs()[answer["conf_id"]]
        self.assertEqual(started["name"], "Weekly meeting")
        room = started["mts"][0]
        self.assertEqual((room["alias"], room["ip"], room["online"]),
                         ("Demo Room", "127.0.0.1", 1))
        self.assertEqual(started["chairman"], room["mt_id"])

    def test_a_conference_ended_at_the_server_hangs_the_room_up(self):
        self.link()
        self.term.proc.stdin.write("conference demo-conf Weekly meeting\n")
        self.term.proc.stdin.flush()
        self.term.wait("OK conference")
        self.assertEqual([m["ip"] for m in self.confs()["demo-conf"]["mts"]].count("127.0.0.1"), 1)
        # Another conference's end leaves the room in; its own conference's end hangs it up.
        self.post("confs", {"end": "demo-booked"})
        self.server.wait("END demo-booked")
        self.post("confs", {"end": "demo-conf"})
        self.server.wait("END demo-conf")
        with self.term.cond:
            self.assertTrue(self.term.cond.wait_for(
                lambda: self.term.lines.count("OK conference") == 2, 10), self.term.lines)
        self.assertEqual(self.confs(), {})

    def test_a_creation_naming_the_rooms_number_or_address_brings_it_in(self):
        # The terminal links itself with its E164 number; a call turned into a temporary
        # conference names the room by that number (or by its address without one).
        self.link(e164="8001")
        for n, account in enumerate(("8001", "127.0.0.1"), 1):
            self.api("/api/v1/mc/confs", {"name": "Temp %d" % n, "invite_members": [
                {"name": "Demo Room", "account": account, "account_type": 5},
                {"name": "", "account": "", "account_type": 0}]})
            self.term.wait("ENTERED conf-%d" % n)
            room = self.confs()["conf-%d" % n]["mts"][0]
            self.assertEqual((room["online"], room["ip"]), (1, "127.0.0.1"))

    def test_the_room_hung_up_by_the_server_leaves_its_call(self):
        self.link()
        self.api("/api/v1/mc/confs", {"name": "TestConf", "invite_members": [
            {"name": "Demo Room", "account": "room-acc", "account_type": 5}]})
        self.term.wait("ENTERED conf-1")
        mt_id = self.confs()["conf-1"]["mts"][0]["mt_id"]
        self.api("/api/v1/vc/confs/conf-1/online_mts", {"mts": [{"mt_id": mt_id}]}, "DELETE")
        self.server.wait("HUNG UP conf-1")
        with self.term.cond:
            self.assertTrue(self.term.cond.wait_for(
                lambda: "OK conference" in self.term.lines, 10), self.term.lines)
        self.assertEqual(self.confs()["conf-1"]["mts"], [])

    def test_a_created_conference_chaired_by_the_room_names_it_chairman(self):
        self.link()
        self.api("/api/v1/mc/confs", {"name": "Chaired", "chairman": {"account": "room-acc"},
                                      "invite_members": [{"name": "x", "account": "x-1"},
                                                         {"name": "r", "account": "room-acc"}]})
        self.term.wait("ENTERED conf-1")
        conf = self.confs()["conf-1"]
        self.assertEqual(conf["chairman"], conf["mts"][1]["mt_id"])

    def test_a_room_that_left_and_joined_again_has_an_id_never_used_before(self):
        # The room chairs a conference, two rooms join, the chair goes to the last of them and
        # the room is hung up: the terminal leaves and the server drops it. Joined again, it
        # has an id of its own, so that hanging it up leaves the others in.
        self.link()
        self.api("/api/v1/mc/confs", {"name": "Weekly meeting",
                                      "chairman": {"account": "room-acc"},
                                      "invite_members": [{"name": "r", "account": "room-acc"}]})
        self.term.wait("ENTERED conf-1")
        self.api("/api/v1/vc/confs/conf-1/mts", {"mts": [{"account": "x-1"}, {"account": "x-2"}]})
        ids = [m["mt_id"] for m in self.confs()["conf-1"]["mts"]]
        self.assertEqual(len(set(ids)), 3)
        room, chair = ids[0], ids[2]
        self.api("/api/v1/vc/confs/conf-1/chairman", {"mt_id": chair}, "PUT")

        def leave(mt_id):
            # Counted before the request: the server tells the terminal from a thread of its
            # own, and the line may be in before the request has returned.
            with self.term.cond:
                done = self.term.lines.count("OK conference") + 1
            self.api("/api/v1/vc/confs/conf-1/online_mts", {"mts": [{"mt_id": mt_id}]}, "DELETE")
            with self.term.cond:
                self.assertTrue(self.term.cond.wait_for(
                    lambda: self.term.lines.count("OK conference") == done, 10), self.term.lines)
            for _ in range(100):  # the terminal tells the server as it leaves
                if all(m["ip"] != "127.0.0.1" for m in self.confs()["conf-1"]["mts"]):
                    return
                threading.Event().wait(0.05)
            self.fail("the room is still listed: %r" % self.confs()["conf-1"]["mts"])
        leave(room)

        self.api("/api/v1/vc/confs/conf-1/mts", {"mts": [{"account": "room-acc"}]})
        with self.term.cond:
            self.assertTrue(self.term.cond.wait_for(
                lambda: self.term.lines.count("ENTERED conf-1") == 2, 10), self.term.lines)
        conf = self.confs()["conf-1"]
        again = [m["mt_id"] for m in conf["mts"] if m["ip"] == "127.0.0.1"]
        self.assertEqual(len(again), 1)
        self.assertNotIn(again[0], ids)
        self.assertEqual(conf["chairman"], chair)
        leave(again[0])
        self.assertEqual([m["mt_id"] for m in self.confs()["conf-1"]["mts"]], ids[1:])
        self.assertEqual(self.confs()["conf-1"]["chairman"], chair)

    def test_a_chinese_conference_name_reaches_the_terminal_in_gbk(self):
        # The knob line as the terminal's control port gets it: GBK, as the terminal's records
        # carry text ("\u4e9d" holds the byte 0x85, no blank).
        name = "Demo Room周例会\u4e9d"
        with socket.create_server(("127.0.0.1", 0)) as port:
            self.link(control="127.0.0.1:%d" % port.getsockname()[1])
            self.api("/api/v1/mc/confs", {"name": name, "invite_members": [
                {"name": "Demo Room", "account": "room-acc"}]})
            port.settimeout(10)
            conn, _ = port.accept()
            with conn:
                line = conn.makefile("rb").readline()
                conn.sendall(b"OK enter-conf\n")
        self.assertEqual(line, b"enter-conf conf-1 " + name.encode("gbk") + b"\n")
        # The terminal takes the line (its words part at ASCII blanks only).
        with socket.create_connection(("127.0.0.1", self.control), timeout=5) as c:
            c.sendall(line.replace(b"conf-1", b"conf-7"))
            self.assertEqual(c.makefile("rb").readline().strip(), b"OK enter-conf")
        self.term.wait("ENTERED conf-7")

    def test_template_start_refusals_carry_a_reason(self):
        self.assertEqual(self.post("start_template", {"alias": "No such", "account": "a"}),
                         {"success": 0, "reason": 4})
        self.post("data", {"conf_error": {"error_code": 1, "description": "x"}})
        self.assertEqual(self.post("start_template", {"alias": "All hands", "account": "a"}),
                         {"success": 0, "reason": 9})


if __name__ == "__main__":
    sys.path.insert(0, HERE)
    unittest.main()
