#!/usr/bin/python3
"""The simulated terminal's notices sent after a delay go out in the order of their times and,
at one time, in the order the terminal made them, as a terminal answers its commands in turn:
a burst of quick commands each answered late must not come back shuffled."""

import os
import sys
import threading
import time
import unittest
from types import SimpleNamespace

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import simreplies  # noqa: E402


class FakeRecords:
    def event(self, name):
        return SimpleNamespace(id=name)

    def body(self, event_id, *values):
        return values


class FakeTerminal:
    def __init__(self):
        self.args = SimpleNamespace(room_ins=1)
        self.sent = []
        self.cond = threading.Condition()

    def send_xml(self, event, body, src_inst, dst_inst):
        with self.cond:
            self.sent.append((event, body))
            self.cond.notify_all()

    def wait_for(self, count):
        deadline = time.monotonic() + 30
        with self.cond:
            while len(self.sent) < count and time.monotonic() < deadline:
                self.cond.wait(deadline - time.monotonic())
            return list(self.sent)


class LateNotices(unittest.TestCase):
    def setUp(self):
        self.term = FakeTerminal()
        self.area = simreplies.Area(self.term, FakeRecords())

    def test_a_burst_answered_late_keeps_its_order(self):
        for i in range(400):
            self.area.notify("ev_wqpMuteInd", i % 2, i, delay_ms=2)
        sent = self.term.wait_for(400)
        self.assertEqual([body[1] for _, body in sent], list(range(400)))

    def test_a_later_time_goes_after_an_earlier_one_given_after_it(self):
        self.area.notify("late", delay_ms=150)
        self.area.notify("soon", delay_ms=10)
        self.area.notify("now")
        sent = self.term.wait_for(3)
        self.assertEqual([event for event, _ in sent], ["now", "soon", "late"])

    def test_a_send_that_fails_does_not_stop_the_ones_after_it(self):
        calls = []

        def send_xml(event, body, src_inst, dst_inst):
            calls.append(event)
            if event == "broken":
                raise OSError("connection reset")
            FakeTerminal.send_xml(self.term, event, body, src_inst, dst_inst)
        self.term.send_xml = send_xml
        self.area.notify("broken", delay_ms=5)
        self.area.notify("after", delay_ms=5)
        sent = self.term.wait_for(1)
        self.assertEqual([event for event, _ in sent], ["after"])


if __name__ == "__main__":
    unittest.main()
