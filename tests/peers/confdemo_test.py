#!/usr/bin/python3
"""The fake conference server's demo data: --demo alone keeps its six-room conference (tests
count it), --demo-sources fills the ongoing conference with about twenty endpoints of every
kind and a picture composition with follow entries."""
import json
import os
import subprocess
import sys
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))


def start(extra):
    proc = subprocess.Popen([sys.executable, os.path.join(HERE, "confserver.py"), "--host",
                             "127.0.0.1", "--port", "0", "--quiet"] + extra,
                            stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    if not line.startswith("LISTENING "):
        proc.kill()
        raise RuntimeError("no LISTENING line: %r" % line)
    return proc, "http://127.0.0.1:%s" % line.split()[2]


class DemoData(unittest.TestCase):
    def conf(self, extra):
        proc, base = start(extra)
        try:
            with urllib.request.urlopen(base + "/__fake/confs", timeout=5) as r:
                return json.loads(r.read())["demo-conf"]
        finally:
            proc.kill()
            proc.wait()
            proc.stdout.close()

    def test_demo_alone_keeps_six_rooms_and_no_composition(self):
        conf = self.conf(["--demo"])
        self.assertEqual([m["alias"] for m in conf["mts"]], ["Room %d" % i for i in range(6)])
        self.assertIsNone(conf["mxr"])

    def test_demo_sources(self):
        conf = self.conf(["--demo", "--demo-sources"])
        mts = conf["mts"]
        self.assertEqual(len(mts), 20)
        self.assertEqual(len({m["mt_id"] for m in mts}), 20)
        self.assertEqual(len({m["ip"] for m in mts}), 20)
        kinds = {
            "type 7": [m for m in mts if m["type"] == 7 and m["online"]],
            "type 8": [m for m in mts if m["type"] == 8 and m["online"]],
            "offline": [m for m in mts if not m["online"] and m["type"] == 1],
            "multi-stream": [m for m in mts if m["v_snd_chn_num"] > 1 and m["online"]],
            "no alias": [m for m in mts if m["alias"] == "" and m["e164"] and m["online"]],
            "Chinese": [m for m in mts if m["alias"].endswith("会场") and m["online"]],
        }
        for kind, found in kinds.items():
            with self.subTest(kind=kind):
                self.assertTrue(found)
        self.assertGreaterEqual(len(kinds["Chinese"]), 6)
        # Nine pictures: follow entries (speaker, chair, poll) and four rooms of the conference.
        mxr = conf["mxr"]
        self.assertEqual((mxr["mode"], mxr["layout"]), (1, 8))
        members = mxr["members"]
        self.assertEqual(sorted(m["chn_idx"] for m in members), list(range(7)))
        follows = [m for m in members if m["member_type"] != 1]
        self.assertEqual(sorted(m["member_type"] for m in follows), [2, 3, 4])
        self.assertTrue(all("mt_id" not in m for m in follows))
        online = {m["mt_id"] for m in mts if m["online"] and m["type"] == 1}
        rooms = [m["mt_id"] for m in members if m["member_type"] == 1]
        self.assertEqual(len(rooms), 4)
        self.assertTrue(set(rooms) <= online)


if __name__ == "__main__":
    unittest.main()
