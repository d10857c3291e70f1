"""Wire records of the terminal protocol for the simulated terminal, built and read by the
catalogue's layout (tools/qvxcatalogue.py): a record is a dict of member values (nested
records are dicts, arrays are lists, texts are str or bytes); members left out stay zero.

    recs = Records(catalogue)
    body = recs.body("ev_ZvConfState_Nty", {"emState": 2, "wConfID": 1})
    fields = recs.fields("ev_WqpConfMute_Cmd", body)   # [{"m_wConfID": .., ..}, 1]

Python 3 standard library only.
"""

import struct

ATOM_FORMAT = {"s32": "<i", "BOOL32": "<i", "BOOL": "<i", "time_t": "<i", "u8": "<B",
               "s8": "<b", "u16": "<H", "u32": "<I", "u32_ip": "<I"}


class Records:
    def __init__(self, catalogue):
        self.cat = catalogue
        self.event_by_name = {ev.name: ev for ev in catalogue.events}

    def event(self, event):
        return self.cat.event_by_id[event] if isinstance(event, int) else self.event_by_name[event]

    def type(self, name):
        return (self.cat.records.get(name) or self.cat.enums.get(name)
                or self.cat.atom_by_name[name])

    # ---- building ----
    def pack(self, name, value=None):
        t = self.type(name)
        out = bytearray(t.size)
        if value is not None:
            self._write(out, t, 1, 0, value)
        return bytes(out)

    def body(self, event, *values):
        """The body of an event: one value per field (a list for a field with a count)."""
        ev = self.event(event)
        out = bytearray(ev.body_length())
        at = 0
        for f, v in zip(ev.fields, values):
            if v is not None:
                self._write(out, f.type, f.count, at, v)
            at += f.type.size * f.count
        return bytes(out)

    def _write(self, out, t, count, at, value):
        if count > 1 and t.kind == "atom" and t.name == "s8":
            raw = value.encode("latin-1") if isinstance(value, str) else bytes(value)
            raw = raw[:count]
            out[at:at + len(raw)] = raw
        elif count > 1:
            for i, v in enumerate(list(value)[:count]):
                self._write(out, t, 1, at + i * t.size, v)
        elif t.kind == "record":
            for m in t.members:
                if m.name in value:
                    self._write(out, m.type, m.count, at + m.offset, value[m.name])
        elif t.kind == "enum":
            struct.pack_into("<I", out, at, int(value) & 0xFFFFFFFF)
        elif t.name == "u32_ip" and isinstance(value, str):
            out[at:at + 4] = bytes(int(p) for p in value.split("."))
        else:
            fmt = ATOM_FORMAT[t.name]
            bits = 8 * struct.calcsize(fmt)
            v = int(value) & ((1 << bits) - 1)
            struct.pack_into(fmt.upper() if fmt[1] in "ib" else fmt, out, at, v)

    # ---- reading ----
    def unpack(self, name, data, at=0):
        return self._read(data, self.type(name), 1, at)

    def fields(self, event, body):
        ev = self.event(event)
        body = bytes(body) + bytes(max(0, ev.body_length() - len(body)))
        values, at = [], 0
        for f in ev.fields:
            values.append(self._read(body, f.type, f.count, at))
            at += f.type.size * f.count
        return values

    def _read(self, data, t, count, at):
        if count > 1 and t.kind == "atom" and t.name == "s8":
            raw = data[at:at + count]
            z = raw.find(b"\0")
            return (raw if z < 0 else raw[:z]).decode("latin-1")
        if count > 1:
            return [self._read(data, t, 1, at + i * t.size) for i in range(count)]
        if t.kind == "record":
            return {m.name: self._read(data, m.type, m.count, at + m.offset) for m in t.members}
        if t.kind == "enum":
            return struct.unpack_from("<i", data, at)[0]
        return struct.unpack_from(ATOM_FORMAT[t.name], data, at)[0]
