"""The XML form of terminal-protocol bodies, written apart from the C++ codec.

Reads the catalogue through tools/qvxcatalogue.py and turns a body record, given as the
bytes it has in memory (little-endian, laid out by the catalogue's rule), into the message
text that the terminal sends, printed the way TinyXML prints a document: four blanks of
indent per level, a line feed after each line, attributes in double quotes.

    cat = load_catalogue()
    text = encode_event(cat, cat.event_by_name['ev_CfgDHCPIPInd'], struct.pack('<i', 1))
    payload = message_payload(text, src_inst=0, dst_inst=1)   # prefix + text + zero byte
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'tools'))

import qvxcatalogue  # noqa: E402

BLOB_ID = 9
CODEC_RAW, CODEC_XML = 0, 2


def load_catalogue():
    return qvxcatalogue.Catalogue.load(os.path.join(ROOT, 'protocol', 'catalogue'))


def _signed32(v):
    return v - (1 << 32) if v >= 1 << 31 else v


def _atom_text(atom, data):
    """Value text of one atom element from its bytes."""
    name = atom.name
    if atom.type_id == 8:  # u32_ip: the four bytes in memory order
        return b'%d.%d.%d.%d' % tuple(data[:4])
    if atom.size == 4:
        return b'%d' % _signed32(struct.unpack('<I', data[:4])[0])
    if atom.size == 2:
        return b'%d' % struct.unpack('<H', data[:2])[0]
    if name == 's8':
        return b'%d' % struct.unpack('<b', data[:1])[0]
    return b'%d' % data[0]


def _enum_text(data):
    return b'%d' % struct.unpack('<i', data[:4])[0]


def _string(data, size):
    data = data[:size]
    z = data.find(b'\0')
    return data if z < 0 else data[:z]


def _escape(value):
    out = bytearray()
    for c in value:
        ch = bytes([c])
        if ch == b'&':
            out += b'&amp;'
        elif ch == b'<':
            out += b'&lt;'
        elif ch == b'>':
            out += b'&gt;'
        elif ch == b'"':
            out += b'&quot;'
        elif ch == b"'":
            out += b'&apos;'
        elif c < 32:
            out += b'&#x%02X;' % c
        else:
            out += ch
    return bytes(out)


class Element:
    def __init__(self, name, attrs=(), children=None):
        self.name = name if isinstance(name, bytes) else name.encode('latin-1')
        self.attrs = [(k.encode() if isinstance(k, str) else k,
                       v if isinstance(v, bytes) else str(v).encode('latin-1')) for k, v in attrs]
        self.children = children or []

    def print(self, depth, out):
        pad = b'    ' * depth
        attrs = b''
        for k, v in self.attrs:
            q = b"'" if b'"' in v else b'"'
            attrs += b' ' + k + b'=' + q + _escape(v) + q
        if not self.children:
            out.append(pad + b'<' + self.name + attrs + b' />\n')
            return
        out.append(pad + b'<' + self.name + attrs + b'>\n')
        for c in self.children:
            c.print(depth + 1, out)
        out.append(pad + b'</' + self.name + b'>\n')


def _join(values):
    return b','.join(values)


def _member_elements(cat, rec, body, base, matrices):
    """Elements of the members of one record item at body offset base."""
    out = []
    for m in rec.members:
        d = base + m.offset
        t = m.type
        n = m.count
        if matrices and n > 1 and m.rows > 1:
            rows, cols = m.dims
            kind = 'atom' if t.kind == 'atom' else t.kind if t.kind == 'enum' else 'struct'
            row_elems = [_member_string_or_array(cat, m.name, t, body, d + i * t.size * cols, cols)
                         for i in range(rows)]
            out.append(Element(m.name, [('Prefix', kind), ('Type', t.name), ('Typeex', 'matrix'),
                                        ('Dimension', '%d,%d' % (rows, cols))], row_elems))
        elif n > 1:
            out.append(_member_string_or_array(cat, m.name, t, body, d, n))
        elif t.kind == 'atom':
            out.append(Element(m.name, [('Type', t.name), ('Value', _atom_text(t, body[d:d + t.size]))]))
        elif t.kind == 'enum':
            out.append(Element(m.name, [('Type', t.name), ('Value', _enum_text(body[d:d + 4]))]))
        else:
            out.append(Element(m.name, [('Type', t.name)], _member_elements(cat, t, body, d, False)))
    return out


def _member_string_or_array(cat, name, t, body, d, n):
    if t.kind == 'atom' and t.name == 's8':
        v = _string(body[d:d + n], n)
        return Element(name, [('Type', 's8'), ('Typeex', 'string'), ('Size', n), ('Strlen', len(v)), ('Value', v)])
    if t.kind == 'record':
        items = [Element(t.name, [('Type', t.name)], _member_elements(cat, t, body, d + i * t.size, False))
                 for i in range(n)]
        return Element(name, [('Type', t.name), ('Typeex', 'array'), ('Num', n)], items)
    if t.kind == 'enum':
        vals = [_enum_text(body[d + 4 * i:d + 4 * i + 4]) for i in range(n)]
    else:
        vals = [_atom_text(t, body[d + t.size * i:d + t.size * (i + 1)]) for i in range(n)]
    return Element(name, [('Type', t.name), ('Typeex', 'array'), ('Num', n), ('Value', _join(vals))])


def body_length(ev):
    return sum(f.type.size * f.count for f in ev.fields)


def encode_event(cat, ev, body):
    """The message text (bytes, without its zero) of event ev with body bytes; b'' when the
    event carries no body."""
    if body_length(ev) == 0:
        return b''
    body = bytes(body) + bytes(max(0, body_length(ev) - len(body)))
    fields = []
    o = 0
    for f in ev.fields:
        t, n = f.type, f.count
        if t.kind == 'atom':
            row = cat.atom_at_position(t.type_id)
            if n < 2:
                fields.append(Element(row.name, [('Prefix', 'atom'), ('Value', _atom_text(row, body[o:o + row.size]))]))
            elif row.name == 's8':
                v = _string(body[o:o + n], n)
                fields.append(Element('s8', [('Prefix', 'atom'), ('Typeex', 'string'), ('Size', n),
                                             ('Strlen', len(v)), ('Value', v)]))
            elif row.type_id == BLOB_ID:
                import base64
                v = base64.b64encode(body[o:o + n])
                fields.append(Element(row.name, [('Prefix', 'atom'), ('Typeex', 'blob'), ('Size', n),
                                                 ('Strlen', len(v)), ('Value', v)]))
            else:
                vals = [_atom_text(row, body[o + row.size * i:o + row.size * (i + 1)]) for i in range(n)]
                fields.append(Element(row.name, [('Prefix', 'atom'), ('Typeex', 'array'), ('Num', n),
                                                 ('Value', _join(vals))]))
            o += row.size * max(n, 1)
        elif t.kind == 'enum':
            if n < 2:
                fields.append(Element(t.name, [('Prefix', 'enum'), ('Value', _enum_text(body[o:o + 4]))]))
            else:
                vals = [_enum_text(body[o + 4 * i:o + 4 * i + 4]) for i in range(n)]
                fields.append(Element(t.name, [('Prefix', 'enum'), ('Typeex', 'array'), ('Num', n),
                                               ('Value', _join(vals))]))
            o += 4 * max(n, 1)
        else:
            if n < 2:
                fields.append(Element(t.name, [('Prefix', 'struct')], _member_elements(cat, t, body, o, True)))
            else:
                items = [Element(t.name, [('Prefix', 'struct')], _member_elements(cat, t, body, o + i * t.size, True))
                         for i in range(n)]
                fields.append(Element(t.name, [('Prefix', 'struct'), ('Typeex', 'array'), ('Num', n)], items))
            o += t.size * max(n, 1)
    msg = Element('MSG_BODY', [('EventID', ev.id), ('EventName', ev.name),
                               ('EventHash', _signed32(qvxcatalogue.qvx_hash(ev.name)))], fields)
    out = []
    Element('Root', [('Version', '1.0')], [msg]).print(0, out)
    return b''.join(out)


def message_payload(text, src_inst=0, dst_inst=0):
    """A platform message body: the codec prefix, then the text and its zero (or the prefix
    alone, form 0, for an empty body)."""
    if not text:
        return bytes([CODEC_RAW, src_inst, dst_inst, 0])
    return bytes([CODEC_XML, src_inst, dst_inst, 0]) + text + b'\0'


# ---- sample bodies for cross-checks ---------------------------------------------------------

_LETTERS = b'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-.'


def _text(rng, room):
    n = rng.randint(0, max(0, min(room, 12)))
    return bytes(rng.choice(_LETTERS) for _ in range(n))


def _fill_members(cat, rec, buf, base, rng, matrices):
    for m in rec.members:
        d = base + m.offset
        _fill(cat, m.type, m.count, m.dims, buf, d, rng, member=True, matrices=matrices)


def _fill(cat, t, n, dims, buf, d, rng, member, matrices):
    """Writes a value that the form carries unchanged: strings end before their last byte,
    padding stays zero, and a text list below the levels that carry lists keeps its first
    row only."""
    if t.kind == 'atom' and t.name == 's8' and n > 1:
        if len(dims) == 2 and dims[0] > 1:
            rows, cols = dims
            for r in range(rows if matrices else 1):
                s = _text(rng, cols - 1)
                buf[d + r * cols:d + r * cols + len(s)] = s
        else:
            s = _text(rng, n - 1)
            buf[d:d + len(s)] = s
        return
    if t.kind == 'record':
        for i in range(n):
            _fill_members(cat, t, buf, d + i * t.size, rng, matrices and not member)
        return
    size = t.size
    for i in range(n):
        buf[d + i * size:d + (i + 1) * size] = bytes(rng.randrange(256) for _ in range(size))


def sample_body(cat, ev, rng):
    buf = bytearray(body_length(ev))
    o = 0
    for f in ev.fields:
        t = f.type
        if t.kind == 'record':
            for i in range(f.count):
                _fill_members(cat, t, buf, o + i * t.size, rng, True)
        else:
            _fill(cat, t, f.count, [f.count] if f.count > 1 else [], buf, o, rng, member=False, matrices=False)
        o += t.size * f.count
    return bytes(buf)


def write_samples(path, seed=1):
    """One line per event with a body: id, the sample body and its text, in hex."""
    import random
    rng = random.Random(seed)
    cat = load_catalogue()
    with open(path, 'w') as out:
        for ev in cat.events:
            if body_length(ev) == 0:
                continue
            body = sample_body(cat, ev, rng)
            text = encode_event(cat, ev, body)
            out.write('%d %s %s\n' % (ev.id, body.hex(), text.hex()))


if __name__ == "__main__" and len(sys.argv) > 1 and sys.argv[1] == "--samples":
    write_samples(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    sys.exit(0)

if __name__ == "__main__":
    # Prints the text of one event: qvxxml.py <event name> <body hex>
    c = load_catalogue()
    e = c.event_by_name[sys.argv[1]]
    sys.stdout.write(encode_event(c, e, bytes.fromhex(sys.argv[2]) if len(sys.argv) > 2 else b'').decode('latin-1'))
