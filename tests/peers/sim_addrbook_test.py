#!/usr/bin/python3
"""The simulated terminal's address book changed from one thread while another makes a page of
it, as when entries are deleted by a command while the console still loads the book: the page
is made whole from the book as it was, and the change comes after it, never in the middle."""

import os
import socket
import struct
import sys
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bexpeer  # noqa: E402
import sim_addrbook  # noqa: E402
from sim_addrbook import ENTRY_REC, EV, HEAD, NONE  # noqa: E402


def request(index, count):
    return sim_addrbook.head(count=count, index=index)


def page_indexes(payload):
    _res, count, _new, _index, _total = HEAD.unpack(payload[:HEAD.size])
    recs = payload[HEAD.size:]
    return [struct.unpack(">I", recs[i * ENTRY_REC:i * ENTRY_REC + 4])[0] for i in range(count)]


class EntriesThatCallBack(dict):
    """The book's entries; the first read of one runs `during` once (from inside the page)."""

    during = None

    def __getitem__(self, key):
        during, self.during = self.during, None
        if during is not None:
            during()
        return dict.__getitem__(self, key)


class ChangedWhileServed(unittest.TestCase):
    def setUp(self):
        self.book = sim_addrbook.AddrBook("60,0,0")
        self.book.entries = EntriesThatCallBack(self.book.entries)

    def change_during_the_page(self, words):
        """Has `words` typed on another thread once the page's first record is being read;
        the page goes on after that command ended or, held back by the book, a while later.
        Returns the page's answers and the command's."""
        done = threading.Event()
        result = {}

        def typed():
            try:
                result["answers"] = self.book.command(words)
            except Exception as e:  # noqa: BLE001 (any failure of the command is the test's)
                result["error"] = e
            done.set()

        worker = threading.Thread(target=typed)

        def during():
            worker.start()
            done.wait(1.0)

        self.book.entries.during = during
        answers = self.book.handle(EV["GETENTRY_REQ"], request(NONE, 25))
        worker.join(30)
        self.assertFalse(worker.is_alive())
        self.assertNotIn("error", result)
        return answers, result["answers"]

    def test_entries_deleted_during_a_page_leave_the_page_whole_and_go_after_it(self):
        answers, notice = self.change_during_the_page(["notify-del", "5", "6", "7", "30"])
        self.assertEqual([event for event, _ in answers], [EV["GETENTRY_REQ"] + 1])
        self.assertEqual(page_indexes(answers[0][1]), list(range(25)))
        self.assertEqual([event for event, _ in notice], [EV["DELENTRY_NOTIF"]])
        # The next page starts after the deleted ones.
        answers = self.book.handle(EV["GETENTRY_REQ"], request(24, 25))
        self.assertEqual(page_indexes(answers[0][1]), list(range(25, 30)) + list(range(31, 51)))
        self.assertEqual(len(self.book.entries), 56)

    def test_pages_and_deletions_on_two_threads_never_fail(self):
        self.book.entries = dict(self.book.entries)
        for i in range(60, 3000):
            self.book.entries[i] = self.book.entries[i % 60]
        failures = []

        def load():
            try:
                for _ in range(20):
                    index = NONE
                    while True:
                        answers = self.book.handle(EV["GETENTRY_REQ"], request(index, 25))
                        got = page_indexes(answers[-1][1])
                        if not got:
                            break
                        index = got[-1]
            except Exception as e:  # noqa: BLE001
                failures.append(e)

        loader = threading.Thread(target=load)
        loader.start()
        deleted = 0
        while loader.is_alive() and deleted < 2900:
            self.book.command(["notify-del"] + [str(deleted + i) for i in range(10)])
            deleted += 10
        loader.join(120)
        self.assertEqual(failures, [])


class OrderOnTheLink(unittest.TestCase):
    """A page and the notice of a deletion typed while it was made, as the console reads them
    from the terminal's link: the page first."""

    def test_a_page_goes_out_before_the_notice_of_a_change_that_waited_for_it(self):
        terminal, console = socket.socketpair()
        self.addCleanup(terminal.close)
        self.addCleanup(console.close)
        notice_sent = threading.Event()

        def send(event, payload):
            if event == EV["GETENTRY_REQ"] + 1:
                # A notice that could be sent meanwhile goes first: the page is held back a
                # while for it, as a thread that loses the processor here would be.
                notice_sent.wait(1.0)
            bexpeer.send_all(terminal, bexpeer.header(0x021D0001, 0x002E0001, 0, event,
                                                      len(payload)) + payload)
            if event == EV["DELENTRY_NOTIF"]:
                notice_sent.set()

        book = sim_addrbook.AddrBook("60,0,0", send)
        book.entries = EntriesThatCallBack(book.entries)
        typed = threading.Thread(target=book.command, args=(["notify-del", "5"],))
        book.entries.during = typed.start  # the deletion, typed while the page is made
        book.handle(EV["GETENTRY_REQ"], request(NONE, 25))
        typed.join(30)
        self.assertFalse(typed.is_alive())
        on_the_link = []
        for _ in range(2):
            fields = bexpeer.HEAD.unpack(bexpeer.recv_exact(console, bexpeer.HEAD.size))
            payload = bexpeer.recv_exact(console, fields[6])
            on_the_link.append(fields[5])
            if fields[5] == EV["GETENTRY_REQ"] + 1:
                self.assertEqual(page_indexes(payload), list(range(25)))
        self.assertEqual(on_the_link, [EV["GETENTRY_REQ"] + 1, EV["DELENTRY_NOTIF"]])


if __name__ == "__main__":
    unittest.main()
