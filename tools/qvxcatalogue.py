"""Reader of the terminal protocol's catalogue (protocol/catalogue/*.txt).

Shared by the C++ generator (tools/qvxgen.py) and the Python test peers: it parses the four
data files, resolves every type name, lays the records out by the protocol's rule (natural
alignment: 1 for u8 and s8, 2 for u16, 4 for the other atoms and for enumerations; a record
aligns as its strictest member and its size is rounded up to that) and checks the tables
against themselves. Python 3 standard library only.

    cat = Catalogue.load('/path/to/protocol/catalogue')
    cat.event_by_name['ev_CfgDHCPIPInd'].fields    # [Field('BOOL', 1)]
    cat.records['TWQFTPFileInfo'].members[1].offset  # 4
    cat.enums['EmWQDevRegUpdateSer'].values        # [('emDevInvalid', -1), ...]
"""

import os
import re

ATOM_BASE, ENUM_BASE, RECORD_BASE, TYPE_END = 0, 20, 400, 1000
ENUM_SIZE = 4


class CatalogueError(Exception):
    pass


class Atom:
    def __init__(self, position, name, type_id, size):
        self.position, self.name, self.type_id, self.size = position, name, type_id, size
        self.align = size
        self.kind = 'atom'


class Enum:
    def __init__(self, type_id, name, tables_only, has_values):
        self.type_id, self.name = type_id, name
        self.tables_only, self.has_values = tables_only, has_values
        self.values = []          # (name or None, value) in declaration order
        self.size = self.align = ENUM_SIZE
        self.kind = 'enum'


class Member:
    def __init__(self, name, type_name, dims, secret):
        self.name, self.type_name, self.dims, self.secret = name, type_name, dims, secret
        self.type = None          # Atom, Enum or Record once resolved
        self.offset = 0

    @property
    def count(self):
        n = 1
        for d in self.dims:
            n *= d
        return n

    @property
    def rows(self):
        """Number of texts of a list of texts ([r][n]); 0 otherwise."""
        return self.dims[0] if len(self.dims) == 2 else 0


class Record:
    def __init__(self, type_id, name, size, tables_only):
        self.type_id, self.name, self.size, self.tables_only = type_id, name, size, tables_only
        self.members = []
        self.align = 0
        self.kind = 'record'


class Field:
    def __init__(self, type_name, count):
        self.type_name, self.count = type_name, count
        self.type = None


class Event:
    def __init__(self, event_id, name, fields):
        self.id, self.name, self.fields = event_id, name, fields

    def body_length(self):
        return sum(f.type.size * f.count for f in self.fields)


def qvx_hash(name, kind=1):
    """The name hashes of the event name map; bytes count as signed values."""
    data = name.encode('latin-1') if isinstance(name, str) else bytes(name)
    h = 0
    for b in data:
        c = b - 256 if b > 127 else b
        if kind == 1:
            h = (h * 65599 + c) & 0xFFFFFFFF
        elif kind == 2:
            h = ((h << 4) + c) & 0xFFFFFFFF
            g = h & 0xF0000000
            if g:
                h = (h ^ (g >> 24)) & ~g & 0xFFFFFFFF
        else:
            raise ValueError('hash kind')
    return h & 0x7FFFFFFF if kind == 2 else h


def _lines(path):
    """(line number, words) of every line that is not blank or a comment, with indentation."""
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            text = line.split('#', 1)[0].rstrip()
            if text.strip():
                yield no, text[0].isspace(), text.split()


_TYPE_RE = re.compile(r'^([A-Za-z_][A-Za-z_0-9]*)((?:\[\d+\])*)$')


def _parse_type(text, where):
    m = _TYPE_RE.match(text)
    if not m:
        raise CatalogueError('%s: bad type %r' % (where, text))
    dims = [int(d) for d in re.findall(r'\[(\d+)\]', m.group(2))]
    if len(dims) > 2 or any(d < 1 for d in dims):
        raise CatalogueError('%s: bad dimensions %r' % (where, text))
    return m.group(1), dims


class Catalogue:
    def __init__(self):
        self.atoms = []            # in table order
        self.atom_by_name = {}     # name -> Atom (first row of that name)
        self.enums = {}            # name -> Enum
        self.enum_list = []        # in id order
        self.records = {}          # name -> Record
        self.record_list = []      # in id order
        self.events = []           # in id order
        self.event_by_name = {}
        self.event_by_id = {}

    @classmethod
    def load(cls, folder):
        cat = cls()
        cat._load_atoms(os.path.join(folder, 'atoms.txt'))
        cat._load_enums(os.path.join(folder, 'enums.txt'))
        cat._load_records(os.path.join(folder, 'records.txt'))
        cat._load_events(os.path.join(folder, 'events.txt'))
        cat._resolve()
        return cat

    # ---- parsing

    def _load_atoms(self, path):
        for no, _, w in _lines(path):
            if len(w) != 4:
                raise CatalogueError('%s:%d: expected position, name, id, size' % (path, no))
            atom = Atom(int(w[0]), w[1], int(w[2]), int(w[3]))
            if atom.position != len(self.atoms):
                raise CatalogueError('%s:%d: atoms out of order' % (path, no))
            self.atoms.append(atom)
            self.atom_by_name.setdefault(atom.name, atom)

    def _load_enums(self, path):
        cur = None
        for no, indented, w in _lines(path):
            where = '%s:%d' % (path, no)
            if not indented:
                if w[0] != 'enum' or len(w) < 3:
                    raise CatalogueError(where + ': expected "enum <id> <name> [flags]"')
                flags = set(w[3:])
                if flags - {'tables-only', 'no-values'}:
                    raise CatalogueError(where + ': unknown flag')
                cur = Enum(int(w[1]), w[2], 'tables-only' in flags, 'no-values' not in flags)
                if cur.name in self.enums:
                    raise CatalogueError(where + ': enumeration named twice')
                self.enums[cur.name] = cur
                self.enum_list.append(cur)
            elif cur is None or not cur.has_values:
                raise CatalogueError(where + ': value outside an enumeration with values')
            elif w[0] == 'range' and len(w) == 3:
                cur.values += [(None, v) for v in range(int(w[1]), int(w[2]) + 1)]
            elif len(w) == 2:
                cur.values.append((None if w[0] == '-' else w[0], int(w[1])))
            else:
                raise CatalogueError(where + ': expected "<name> <value>"')

    def _load_records(self, path):
        cur = None
        for no, indented, w in _lines(path):
            where = '%s:%d' % (path, no)
            if not indented:
                if w[0] != 'record' or len(w) not in (4, 5) or w[4:] not in ([], ['tables-only']):
                    raise CatalogueError(where + ': expected "record <id> <name> <size> [tables-only]"')
                cur = Record(int(w[1]), w[2], int(w[3]), len(w) == 5)
                if cur.name in self.records:
                    raise CatalogueError(where + ': record named twice')
                self.records[cur.name] = cur
                self.record_list.append(cur)
            else:
                if cur is None or len(w) not in (2, 3) or w[2:] not in ([], ['secret']):
                    raise CatalogueError(where + ': expected "<member> <type> [secret]"')
                t, dims = _parse_type(w[1], where)
                cur.members.append(Member(w[0], t, dims, len(w) == 3))

    def _load_events(self, path):
        for no, _, w in _lines(path):
            where = '%s:%d' % (path, no)
            if len(w) < 3:
                raise CatalogueError(where + ': expected "<id> <name> <fields>|-"')
            fields = []
            if w[2:] != ['-']:
                for text in w[2:]:
                    t, dims = _parse_type(text, where)
                    if len(dims) > 1:
                        raise CatalogueError(where + ': a body field has one count')
                    fields.append(Field(t, dims[0] if dims else 1))
            ev = Event(int(w[0]), w[1], fields)
            if ev.name in self.event_by_name or ev.id in self.event_by_id:
                raise CatalogueError(where + ': event named or numbered twice')
            if self.events and ev.id <= self.events[-1].id:
                raise CatalogueError(where + ': events out of id order')
            self.events.append(ev)
            self.event_by_name[ev.name] = ev
            self.event_by_id[ev.id] = ev

    # ---- resolving and layout

    def type_by_name(self, name):
        """Atom, enumeration or record of that exact (case-sensitive) name, or None."""
        return self.atom_by_name.get(name) or self.enums.get(name) or self.records.get(name)

    def type_by_id(self, type_id):
        """The type whose own id is type_id (atoms by their id, not by position), or None."""
        if ATOM_BASE < type_id < ENUM_BASE:
            return next((a for a in self.atoms if a.type_id == type_id), None)
        if ENUM_BASE < type_id < RECORD_BASE and type_id - ENUM_BASE - 1 < len(self.enum_list):
            return self.enum_list[type_id - ENUM_BASE - 1]
        if RECORD_BASE < type_id < TYPE_END and type_id - RECORD_BASE - 1 < len(self.record_list):
            return self.record_list[type_id - RECORD_BASE - 1]
        return None

    def atom_at_position(self, type_id):
        """The atom row that a lookup by position finds for an atom id (id 8 gives time_t)."""
        pos = type_id - ATOM_BASE - 1
        return self.atoms[pos] if 0 <= pos < len(self.atoms) else None

    def _resolve(self):
        for i, e in enumerate(self.enum_list):
            if e.type_id != ENUM_BASE + 1 + i:
                raise CatalogueError('enumeration %s: ids are not contiguous' % e.name)
        for i, r in enumerate(self.record_list):
            if r.type_id != RECORD_BASE + 1 + i:
                raise CatalogueError('record %s: ids are not contiguous' % r.name)
        names = [set(self.atom_by_name), set(self.enums), set(self.records)]
        if names[0] & names[1] or names[0] & names[2] or names[1] & names[2]:
            raise CatalogueError('a type name is used by two kinds')
        for r in self.record_list:
            for m in r.members:
                m.type = self.type_by_name(m.type_name)
                if m.type is None:
                    raise CatalogueError('%s.%s: unknown type %s' % (r.name, m.name, m.type_name))
                if len(m.dims) == 2 and m.type_name != 's8':
                    raise CatalogueError('%s.%s: only texts come in lists' % (r.name, m.name))
        for ev in self.events:
            for f in ev.fields:
                f.type = self.type_by_name(f.type_name)
                if f.type is None:
                    raise CatalogueError('%s: unknown type %s' % (ev.name, f.type_name))
        done = set()
        for r in self.record_list:
            self._layout(r, done, [])

    def _layout(self, rec, done, stack):
        if rec.name in done:
            return
        if rec.name in stack:
            raise CatalogueError('record %s contains itself' % rec.name)
        end, align = 0, 1
        for m in rec.members:
            if isinstance(m.type, Record):
                self._layout(m.type, done, stack + [rec.name])
            a = m.type.align
            m.offset = (end + a - 1) // a * a
            end = m.offset + m.type.size * m.count
            align = max(align, a)
        size = (end + align - 1) // align * align
        if not rec.members or size != rec.size:
            raise CatalogueError('record %s: laid out as %d bytes, the table says %d'
                                 % (rec.name, size, rec.size))
        rec.align = align
        done.add(rec.name)

    def dependency_order(self):
        """Records so that every record comes after the records it contains."""
        out, seen = [], set()

        def visit(r):
            if r.name in seen:
                return
            seen.add(r.name)
            for m in r.members:
                if isinstance(m.type, Record):
                    visit(m.type)
            out.append(r)
        for r in self.record_list:
            visit(r)
        return out
