"""The reply table of the simulated terminal: what the terminal sends back for each command
of the console.

Each area of the terminal is a module beside this one (sim_conference.py, ...) with one
class derived from Area. An area registers, per command event, a handler that gets the
decoded command and answers with notices built from the catalogue's records; it may also
react to the login and take knobs from the terminal's command lines. The terminal builds
one ReplyTable with every area of AREAS and hands it every XML command it receives.

    class MyArea(Area):
        def register(self, table):
            table.on("ev_SomeCmd", self.on_some_cmd)
        def on_some_cmd(self, cmd):
            self.notify("ev_Some_Ind", cmd.fields[0])

Python 3 standard library only.
"""

import heapq
import itertools
import threading
import time


class Command:
    """One command of the console: event id and name, the codec prefix's instances, the body
    bytes and the body's fields as simrecords reads them."""

    def __init__(self, event, name, src_inst, dst_inst, body, fields):
        self.event, self.name = event, name
        self.src_inst, self.dst_inst = src_inst, dst_inst
        self.body, self.fields = body, fields


class Area:
    """Base of a terminal area. `term` is the Terminal (its send_xml, args), `recs` a
    simrecords.Records over the catalogue."""

    def __init__(self, term, recs):
        self.term, self.recs = term, recs

    def register(self, table):
        pass

    def on_login(self):
        """After a successful login, once the room list has gone out."""

    def knob(self, op, args):
        """A command line of the terminal that no one else took; True when taken."""
        return False

    # ---- sending ----
    def notify(self, event, *values, src_inst=None, delay_ms=0):
        """Sends the event with a body built from the values (one per field), from the room's
        instance unless src_inst is given; after delay_ms on a timer when it is above 0."""
        ev = self.recs.event(event)
        body = self.recs.body(ev.id, *values)
        inst = self.term.args.room_ins if src_inst is None else src_inst

        def send():
            self.term.send_xml(ev.id, body, inst, 0)
        if delay_ms > 0:
            later_sender(self.term).put(delay_ms, send)
        else:
            send()


class LaterSender:
    """Sends what is given a delay from one thread, in the order of the times and, at one
    time, in the order given: a terminal answers its commands in turn, where a timer thread
    per notice lets a busy machine wake them in any order."""

    def __init__(self):
        self._cond = threading.Condition()
        self._due = []   # (time, sequence, send)
        self._seq = itertools.count()
        threading.Thread(target=self._run, daemon=True).start()

    def put(self, delay_ms, send):
        with self._cond:
            heapq.heappush(self._due, (time.monotonic() + delay_ms / 1000.0, next(self._seq), send))
            self._cond.notify()

    def _run(self):
        while True:
            with self._cond:
                while not self._due or self._due[0][0] > time.monotonic():
                    self._cond.wait(self._due[0][0] - time.monotonic() if self._due else None)
                send = heapq.heappop(self._due)[2]
            try:
                send()
            except OSError:
                pass   # a closed link: the notices after it still have their turn


_senders_lock = threading.Lock()


def later_sender(term):
    """The terminal's one LaterSender, made at its first delayed notice."""
    with _senders_lock:
        sender = getattr(term, "later_sender", None)
        if sender is None:
            sender = term.later_sender = LaterSender()
        return sender


class ReplyTable:
    def __init__(self):
        self.handlers = {}   # event id -> handler(Command)
        self.areas = []

    def add(self, area):
        self.areas.append(area)
        area.register(self)

    def on(self, event, handler):
        ev = self.areas[-1].recs.event(event)
        self.handlers[ev.id] = handler

    def handle(self, cmd):
        """True when an area answered the command."""
        handler = self.handlers.get(cmd.event)
        if handler is None:
            return False
        handler(cmd)
        return True

    def login(self):
        for area in self.areas:
            area.on_login()
        # What the console reads other areas' state for comes last (see Config.late_login).
        for area in self.areas:
            if hasattr(area, "late_login"):
                area.late_login()

    def knob(self, words):
        return any(area.knob(words[0], words[1:]) for area in self.areas)
