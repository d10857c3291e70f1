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

import threading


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
            timer = threading.Timer(delay_ms / 1000.0, send)
            timer.daemon = True
            timer.start()
        else:
            send()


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
