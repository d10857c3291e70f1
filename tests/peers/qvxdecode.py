#!/usr/bin/python3
"""A decoder of terminal-protocol message texts written apart from the console's codec: the
inverse of qvxxml.py's encoder. It reads the XML document of a message (as TinyXML prints it)
with the standard library's parser and rebuilds the event's body record byte for byte from
the catalogue's description of the body.

    decode(catalogue, text) -> (event id, body bytes)

Raises ValueError for a text that is not a message of the catalogue. Python 3 standard
library only.
"""

import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))

SIGNED = {1, 2, 3, 7, 10}
U8, S8, U16, IP, BLOB = 4, 5, 6, 8, 9
# TinyXML writes control characters as &#xHH;, which XML 1.0 parsers refuse: they travel
# through the parser as characters of a private range and are turned back afterwards.
CONTROL_REF = re.compile(r'&#x([0-9A-Fa-f]{1,2});')
PRIVATE = 0xE000


class Decoder:
    def __init__(self, catalogue, length):
        self.cat, self.body = catalogue, bytearray(length)

    def put_atom(self, type_id, at, text):
        text = text.strip()
        if type_id in SIGNED:
            struct.pack_into('<I', self.body, at, int(text) & 0xFFFFFFFF)
        elif type_id == U8:
            self.body[at] = int(text) & 0xFF
        elif type_id == S8:
            struct.pack_into('<b', self.body, at, int(text))
        elif type_id == U16:
            struct.pack_into('<H', self.body, at, int(text) & 0xFFFF)
        elif type_id == IP:
            self.body[at:at + 4] = bytes(int(p) for p in text.split('.'))
        else:
            raise ValueError('no value for atom %d' % type_id)

    def put_values(self, type_id, size, count, at, text):
        values = text.split(',') if text else []
        for i, v in enumerate(values[:count]):
            self.put_atom(type_id, at + i * size, v)

    def put_text(self, count, at, value):
        value = ''.join(chr(ord(c) - PRIVATE) if ord(c) >= PRIVATE else c for c in value)
        raw = value.encode('latin-1')[:count]
        self.body[at:at + len(raw)] = raw

    def members(self, el, record, at, matrix_allowed):
        children = list(el)
        for m, child in zip(record.members, children):
            place = at + m.offset
            if matrix_allowed and m.count > 1 and m.rows > 1:
                columns = m.count // m.rows
                for i, row in enumerate(list(child)[:m.rows]):
                    self.member(row, m.type, columns, place + i * m.type.size * columns)
            else:
                self.member(child, m.type, m.count, place)

    def member(self, el, t, count, at):
        if t.kind == 'record':
            if count > 1:
                for i, item in enumerate(list(el)[:count]):
                    self.members(item, t, at + i * t.size, False)
            else:
                self.members(el, t, at, False)
        elif count > 1 and t.kind == 'atom' and t.type_id == S8:
            self.put_text(count, at, el.get('Value', ''))
        elif count > 1:
            type_id = 1 if t.kind == 'enum' else t.type_id
            self.put_values(type_id, t.size, count, at, el.get('Value', ''))
        else:
            type_id = 1 if t.kind == 'enum' else t.type_id
            self.put_atom(type_id, at, el.get('Value', '0'))

    def field(self, el, f, at):
        t = f.type
        if t.kind == 'atom':
            row = self.cat.atom_at_position(t.type_id)
            if f.count < 2:
                self.put_atom(row.type_id, at, el.get('Value', '0'))
            elif row.type_id == S8:
                self.put_text(f.count, at, el.get('Value', ''))
            else:
                self.put_values(row.type_id, row.size, f.count, at, el.get('Value', ''))
        elif t.kind == 'enum':
            if f.count < 2:
                self.put_atom(1, at, el.get('Value', '0'))
            else:
                self.put_values(1, 4, f.count, at, el.get('Value', ''))
        elif f.count < 2:
            self.members(el, t, at, True)
        else:
            for i, item in enumerate(list(el)[:f.count]):
                self.members(item, t, at + i * t.size, True)


def decode(catalogue, text):
    """(event id, body bytes) of one message text (str of latin-1 characters or bytes)."""
    if isinstance(text, (bytes, bytearray)):
        text = bytes(text).rstrip(b'\0').decode('latin-1')
    text = CONTROL_REF.sub(lambda m: chr(PRIVATE + int(m.group(1), 16)), text)
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        raise ValueError('not XML: %s' % e)
    msg = root.find('MSG_BODY')
    if msg is None:
        raise ValueError('no MSG_BODY')
    event = catalogue.event_by_id.get(int(msg.get('EventID', '-1')))
    if event is None:
        raise ValueError('unknown event %s' % msg.get('EventID'))
    dec = Decoder(catalogue, event.body_length())
    at = 0
    for f, child in zip(event.fields, list(msg)):
        dec.field(child, f, at)
        at += f.type.size * f.count
    return event.id, bytes(dec.body)
