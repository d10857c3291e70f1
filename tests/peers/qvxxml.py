#!/usr/bin/python3
"""An encoder of terminal-protocol message texts written apart from the console's codec, for
tests that compare the two: the body of an event becomes the XML document of the protocol,
printed the way TinyXML 1 prints it (four-space indent, a line feed after each line, empty
elements as <X a="b" />).

Run as a peer: every line "<event-id> <body-hex>" on standard input is answered on standard
output with "TEXT <hex of the text>" or "ERROR <reason>". Python 3 standard library only.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from qvxcatalogue import Catalogue, qvx_hash  # noqa: E402

SIGNED = {1, 2, 3, 7, 10}          # s32 BOOL32 BOOL u32 time_t: signed decimal of 4 bytes
U8, S8, U16, IP, BLOB = 4, 5, 6, 8, 9


def escape(value):
    """TinyXML's escaping of an attribute value (bytes as latin-1 text)."""
    out = []
    for ch in value:
        c = ord(ch)
        if ch == '&':
            out.append('&amp;')
        elif ch == '<':
            out.append('&lt;')
        elif ch == '>':
            out.append('&gt;')
        elif ch == '"':
            out.append('&quot;')
        elif ch == "'":
            out.append('&apos;')
        elif c < 32:
            out.append('&#x%02X;' % c)
        else:
            out.append(ch)
    return ''.join(out)


class Element:
    def __init__(self, name, attrs):
        self.name, self.attrs, self.children = name, attrs, []

    def add(self, name, attrs):
        child = Element(name, attrs)
        self.children.append(child)
        return child

    def lines(self, depth, out):
        attrs = ''
        for key, value in self.attrs:
            value = str(value)
            quote = "'" if '"' in value else '"'
            attrs += ' %s=%s%s%s' % (key, quote, escape(value), quote)
        pad = '    ' * depth
        if not self.children:
            out.append('%s<%s%s />' % (pad, self.name, attrs))
            return
        out.append('%s<%s%s>' % (pad, self.name, attrs))
        for child in self.children:
            child.lines(depth + 1, out)
        out.append('%s</%s>' % (pad, self.name))


class Encoder:
    def __init__(self, catalogue, body):
        self.cat, self.body = catalogue, body

    def atom_text(self, type_id, at):
        b = self.body
        if type_id in SIGNED:
            return str(struct.unpack_from('<i', b, at)[0])
        if type_id == U8:
            return str(b[at])
        if type_id == S8:
            return str(struct.unpack_from('<b', b, at)[0])
        if type_id == U16:
            return str(struct.unpack_from('<H', b, at)[0])
        if type_id == IP:
            return '%d.%d.%d.%d' % tuple(b[at:at + 4])
        raise ValueError('no value text for atom %d' % type_id)

    def values(self, type_id, size, count, at):
        return ','.join(self.atom_text(type_id, at + i * size) for i in range(count))

    def text(self, count, at):
        raw = self.body[at:at + count]
        end = raw.find(b'\0')
        return (raw if end < 0 else raw[:end]).decode('latin-1')

    # Members of one record item at offset `at`; matrices only at the first level.
    def members(self, parent, record, at, matrix_allowed):
        for m in record.members:
            place = at + m.offset
            if matrix_allowed and m.count > 1 and m.rows > 1:
                self.matrix(parent, m, place)
            else:
                self.member(parent, m.name, m.type, m.count, place)

    def member(self, parent, name, t, count, at):
        if t.kind == 'record':
            if count > 1:
                e = parent.add(name, [('Type', t.name), ('Typeex', 'array'), ('Num', count)])
                for i in range(count):
                    item = e.add(t.name, [('Type', t.name)])
                    self.members(item, t, at + i * t.size, False)
            else:
                e = parent.add(name, [('Type', t.name)])
                self.members(e, t, at, False)
        elif count > 1 and t.kind == 'atom' and t.type_id == S8:
            value = self.text(count, at)
            parent.add(name, [('Type', t.name), ('Typeex', 'string'), ('Size', count),
                              ('Strlen', len(value)), ('Value', value)])
        elif count > 1:
            type_id = 1 if t.kind == 'enum' else t.type_id
            parent.add(name, [('Type', t.name), ('Typeex', 'array'), ('Num', count),
                              ('Value', self.values(type_id, t.size, count, at))])
        else:
            type_id = 1 if t.kind == 'enum' else t.type_id
            parent.add(name, [('Type', t.name), ('Value', self.atom_text(type_id, at))])

    def matrix(self, parent, m, at):
        columns = m.count // m.rows
        prefix = {'record': 'struct', 'enum': 'enum'}.get(m.type.kind, 'atom')
        e = parent.add(m.name, [('Prefix', prefix), ('Type', m.type.name), ('Typeex', 'matrix'),
                                ('Dimension', '%d,%d' % (m.rows, columns))])
        for i in range(m.rows):
            self.member(e, m.name, m.type, columns, at + i * m.type.size * columns)

    def field(self, body_el, f, at):
        t = f.type
        if t.kind == 'atom':
            row = self.cat.atom_at_position(t.type_id)   # positional: u32_ip finds time_t
            if f.count < 2:
                body_el.add(row.name, [('Prefix', 'atom'),
                                       ('Value', self.atom_text(row.type_id, at))])
            elif row.type_id == S8:
                value = self.text(f.count, at)
                body_el.add('s8', [('Prefix', 'atom'), ('Typeex', 'string'), ('Size', f.count),
                                   ('Strlen', len(value)), ('Value', value)])
            elif row.type_id == BLOB:
                raise ValueError('byte blocks are not written here')
            else:
                body_el.add(row.name, [('Prefix', 'atom'), ('Typeex', 'array'), ('Num', f.count),
                                       ('Value', self.values(row.type_id, row.size, f.count, at))])
        elif t.kind == 'enum':
            if f.count < 2:
                body_el.add(t.name, [('Prefix', 'enum'), ('Value', self.atom_text(1, at))])
            else:
                body_el.add(t.name, [('Prefix', 'enum'), ('Typeex', 'array'), ('Num', f.count),
                                     ('Value', self.values(1, 4, f.count, at))])
        else:
            if f.count < 2:
                e = body_el.add(t.name, [('Prefix', 'struct')])
                self.members(e, t, at, True)
            else:
                e = body_el.add(t.name, [('Prefix', 'struct'), ('Typeex', 'array'),
                                         ('Num', f.count)])
                for i in range(f.count):
                    item = e.add(t.name, [('Prefix', 'struct')])
                    self.members(item, t, at + i * t.size, True)


def encode(catalogue, event, body):
    hash_value = qvx_hash(event.name)
    if hash_value >= 1 << 31:
        hash_value -= 1 << 32
    root = Element('Root', [('Version', '1.0')])
    msg = root.add('MSG_BODY', [('EventID', event.id), ('EventName', event.name),
                                ('EventHash', hash_value)])
    enc = Encoder(catalogue, body)
    at = 0
    for f in event.fields:
        enc.field(msg, f, at)
        at += f.type.size * f.count
    lines = []
    root.lines(0, lines)
    return ''.join(line + '\n' for line in lines)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'protocol',
                          'catalogue')
    catalogue = Catalogue.load(folder)
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        try:
            event = catalogue.event_by_id[int(parts[0])]
            body = bytes.fromhex(parts[1]) if len(parts) > 1 else b''
            text = encode(catalogue, event, body)
            sys.stdout.write('TEXT %s\n' % text.encode('latin-1').hex())
        except (KeyError, ValueError, IndexError, struct.error) as e:
            sys.stdout.write('ERROR %s\n' % e)
        sys.stdout.flush()


if __name__ == '__main__':
    main()
