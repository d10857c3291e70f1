"""The simulated terminal's address-book application (0x002E0001), written apart from the C++
code: raw packed records, integers in network order, every body behind a 12-byte header
(reserved, count, new flag, index, total length).

It keeps a book of entries, groups and relations, serves it in pages (entries after the last
index asked, groups likewise, relations by position), answers every edit with its ACK and the
change notice (indexes assigned by the terminal), and the unregistration with 35006.

Faults, switched by the terminal's "abook" command:
  abook nack <request event> <reason>   refuse that request once (its NACK, reason code)
  abook fault count-beyond              the next page claims more records than it holds
  abook fault count0                    the next page claims none
  abook fault extra                     the next page carries more records than asked
  abook fault short-notice              the next deletion list notice is shorter than its length
  abook fault silent                    the next request gets no answer at all
  abook notify-del <index...>           a deletion notice in list form for these entries
  abook grow-during-load <n> [per]      while the console loads (each entry page after the
                                        first), add per (10) entries before the page is
                                        answered, n in all, each in the lowest free index
                                        with its new-entry notice ("新会议室<index>", E164
                                        "0599" and the index in six digits)
A generated book: --addrbook N,G,R[,B] (N entries with Chinese GBK names, G groups of up to 192
members, R relations; B > 0 adds the group "大组" of the last B entries and leaves every entry's
last field, the group-only mark, at 0). A group member request is traced as
"ABOOKREC <record hex>".

The terminal serves the console on one thread and takes its commands on others: the book is
held by one lock, so a change typed while a page is being made waits for that page; and the
book hands its answers to the link (`send`) before it lets the lock go, so that they reach the
console in the order they were made, a page before the notice of a change that waited for it.
"""
import bisect
import struct
import threading

HEAD = struct.Struct(">BIBIH")
LIST_INDEX = 0xFEFEFEFE
BODY_LEN = 6144
ENTRY_DATA = 138
GROUP_DATA = 300
ENTRY_REC = 4 + ENTRY_DATA
GROUP_REC = 4 + GROUP_DATA + 4 + 192 * 4
NONE = 0xFFFFFFFF

EV = {
    "REGISTER_REQ": 35002, "REGISTER_ACK": 35003, "REGISTER_NACK": 35004, "UNREG_CMD": 35005,
    "SAVE_ACK": 35006, "ADD_ENTRY_REQ": 35008, "ADD_MULSETENTRY_REQ": 35011,
    "DEL_ENTRY_REQ": 35014, "DEL_MULSETENTRY_REQ": 35017, "ADD_ENTRYTOMULSET_REQ": 35020,
    "DEL_ENTRYFRMULSET_REQ": 35023, "MODIFYENTRY_REQ": 35026, "MODIFYMULSETENTRY_REQ": 35029,
    "GETENTRYNUM_REQ": 35032, "GETENTRY_REQ": 35035, "GETMULSETENTRYNUM_REQ": 35038,
    "GETMULSETENTRY_REQ": 35041, "REFRESHENTRY_NOTIF": 35044, "DELENTRY_NOTIF": 35045,
    "REFRESHMULSETENTRY_NOTIF": 35046, "DELMULSETENTRY_NOTIF": 35047,
    "GETMULSETRELATIONNUM_REQ": 35054, "GETMULSETRELATION_REQ": 35057,
    "ADD_MULSETTOMULSET_REQ": 35060, "DEL_MULSETFROMMULSET_REQ": 35063,
    "REFRESHMULSETRELATION_NOTIF": 35066,
}
# Requests answered by count or page: the ACK is the request plus one, the NACK plus two.
FIRST, LAST = 35002, 35066


def head(count=0, new=0, index=0, records=b""):
    return HEAD.pack(0, count, new, index, HEAD.size + len(records)) + records


def body(count=0, new=0, index=0, records=b""):
    return head(count, new, index, records).ljust(BODY_LEN, b"\0")


def entry_data(name, e164="", ip=0, rate=0, kind=0):
    """138 data bytes as the wire carries them (call rate in network order)."""
    raw_name = name.encode("gbk")[:32]
    return (raw_name.ljust(33, b"\0") + b"\0" * 33 + struct.pack(">I", ip) +
            e164.encode()[:16].ljust(17, b"\0") + bytes([kind]) + b"\0" * 48 +
            struct.pack(">H", rate))


def group_data(name):
    return name.encode("gbk")[:32].ljust(33, b"\0") + b"\0" * (GROUP_DATA - 33)


def entry_rec(index, data):
    return struct.pack(">I", index) + data


def group_rec(index, data, members):
    members = members[:192]
    return (struct.pack(">I", index) + data + struct.pack(">I", len(members)) +
            b"".join(struct.pack(">I", m) for m in members) + b"\xff" * 4 * (192 - len(members)))


class AddrBook:
    def __init__(self, shape=None, send=None):
        self.entries = {}    # index -> 138 data bytes
        self.groups = {}     # index -> [300 data bytes, member list]
        self.relations = []  # (lower, upper)
        self.nacks = {}      # request event -> reason
        self.fault = None
        self._sorted = {}    # "entries"/"groups" -> their sorted keys, until an edit
        self.last_group_rec = None  # the last group member record received (for the trace)
        self.grow_left, self.grow_per = 0, 10  # entries still to add during a load, per page
        self.lock = threading.Lock()  # taken by handle() and command(), the two ways in
        self.send = send  # (event, payload) -> None: an answer onto the link, under the lock
        if shape:
            nums = [int(x) for x in shape.split(",")]
            self.generate(*nums)

    def generate(self, n, g, r, big=0):
        surnames = "张王李赵刘陈杨黄周吴徐孙胡朱高林何郭马罗"
        # With a big group the entries carry no group-only mark (the last field 0).
        rate = 0 if big else 1024
        for i in range(n):
            name = "%s%s会议室%d" % (surnames[i % 20], surnames[(i // 20) % 20], i)
            self.entries[i] = entry_data(name, "0571%06d" % i, 0x0A000000 + i + 1, rate)
        for j in range(min(g, 64)):
            members = [k for k in range(j, n, max(g, 1))][:192]
            self.groups[j] = [group_data("分组%d" % j), members]
        if big and len(self.groups) < 64:
            # One more group, "大组", holding the last `big` entries.
            self.groups[len(self.groups)] = [group_data("大组"), list(range(max(n - big, 0), n))[:192]]
        for k in range(min(r, max(g - 1, 0))):
            self.relations.append((k + 1, k // 2))

    def keys_after(self, which, index, count):
        """Up to count + 2 (what a page may take) of the sorted keys of self.entries or
        self.groups after index (from the first for NONE). The sort is kept between pages and
        made again after an edit."""
        keys = self._sorted.get(which)
        if keys is None:
            keys = self._sorted[which] = sorted(getattr(self, which))
        start = 0 if index == NONE else bisect.bisect_right(keys, index)
        return keys[start:start + count + 2]

    # ---- the application's answers: a list of (event, payload) -------------------------
    def handle(self, event, data):
        with self.lock:
            return self._sent(self._handle(event, data))

    def _sent(self, answers):
        """The answers, sent (the lock held) when the book has a link."""
        if self.send is not None:
            for event, payload in answers:
                self.send(event, payload)
        return answers

    def _handle(self, event, data):
        if self.fault == "silent":
            self.fault = None
            return []
        _res, count, new, index, total = HEAD.unpack(data[:HEAD.size].ljust(HEAD.size, b"\0"))
        recs = data[HEAD.size:]
        if event in self.nacks:
            reason = self.nacks.pop(event)
            return [(event + 2, body(records=struct.pack(">I", reason)))]
        if event == EV["REGISTER_REQ"]:
            return [(EV["REGISTER_ACK"], body())]
        if event == EV["UNREG_CMD"]:
            return [(EV["SAVE_ACK"], body())]
        if event == EV["GETENTRYNUM_REQ"]:
            return [(event + 1, body(count=len(self.entries)))]
        if event == EV["GETMULSETENTRYNUM_REQ"]:
            return [(event + 1, body(count=len(self.groups)))]
        if event == EV["GETMULSETRELATIONNUM_REQ"]:
            return [(event + 1, body(count=len(self.relations)))]
        if event == EV["GETENTRY_REQ"]:
            grown = self.grow_during_load(index)
            keys = self.keys_after("entries", index, count)
            return grown + [(event + 1, self.page(keys, count, lambda k: entry_rec(k, self.entries[k]),
                                          ENTRY_REC))]
        if event == EV["GETMULSETENTRY_REQ"]:
            keys = self.keys_after("groups", index, count)
            return [(event + 1, self.page(keys, count, lambda k: group_rec(k, *self.groups[k]),
                                          GROUP_REC))]
        if event == EV["GETMULSETRELATION_REQ"]:
            keys = list(range(index, len(self.relations)))
            rel = lambda k: struct.pack(">II", *self.relations[k])  # noqa: E731
            page = self.page(keys, count, rel, 8)
            return [(event + 1, page[:6] + struct.pack(">I", index) + page[10:])]
        return self.edit(event, index, recs[:max(total - HEAD.size, 0)] if index == LIST_INDEX else recs)

    def page(self, keys, asked, make, size):
        fault, self.fault = self.fault, None
        take = keys[:asked]
        if fault == "extra":
            take = keys[:asked + 2]
        records = b"".join(make(k) for k in take)
        claimed = len(take)
        if fault == "count-beyond":
            claimed = len(take) + 40
        elif fault == "count0":
            claimed, records = 0, b""
        return body(count=claimed, records=records)

    def edit(self, event, index, recs):
        self._sorted = {}
        out = []
        ack = (event + 1, body())
        if event in (EV["ADD_ENTRY_REQ"], EV["MODIFYENTRY_REQ"]):
            (idx,) = struct.unpack(">I", recs[:4])
            data = recs[4:4 + ENTRY_DATA]
            new = event == EV["ADD_ENTRY_REQ"]
            if new:
                idx = next(i for i in range(5000) if i not in self.entries)
            self.entries[idx] = data
            out = [ack, (EV["REFRESHENTRY_NOTIF"], body(new=1 if new else 0,
                                                         records=entry_rec(idx, data)))]
        elif event == EV["DEL_ENTRY_REQ"]:
            idxs = self.indexes(index, recs)
            for i in idxs:
                self.entries.pop(i, None)
                for g in self.groups.values():
                    if i in g[1]:
                        g[1].remove(i)
            out = [ack, (EV["DELENTRY_NOTIF"], self.del_notice(idxs))]
        elif event in (EV["ADD_ENTRYTOMULSET_REQ"], EV["DEL_ENTRYFRMULSET_REQ"]):
            # The record names the group and the entries to add or take out; the group keeps
            # its data and the notice carries the whole group.
            self.last_group_rec = recs[:GROUP_REC]
            (idx,) = struct.unpack(">I", recs[:4])
            (n,) = struct.unpack(">I", recs[4 + GROUP_DATA:8 + GROUP_DATA])
            listed = [struct.unpack(">I", recs[308 + 4 * i:312 + 4 * i])[0] for i in range(min(n, 192))]
            if idx not in self.groups:
                return [(event + 2, body(records=struct.pack(">I", 1)))]
            data, members = self.groups[idx]
            if event == EV["ADD_ENTRYTOMULSET_REQ"]:
                for m in listed:
                    if m in self.entries and m not in members and len(members) < 192:
                        members.append(m)
            else:
                members[:] = [m for m in members if m not in listed]
            out = [ack, (EV["REFRESHMULSETENTRY_NOTIF"],
                         body(new=0, records=group_rec(idx, data, members)))]
        elif event in (EV["ADD_MULSETENTRY_REQ"], EV["MODIFYMULSETENTRY_REQ"]):
            (idx,) = struct.unpack(">I", recs[:4])
            data = recs[4:4 + GROUP_DATA]
            (n,) = struct.unpack(">I", recs[4 + GROUP_DATA:8 + GROUP_DATA])
            members = [struct.unpack(">I", recs[308 + 4 * i:312 + 4 * i])[0] for i in range(min(n, 192))]
            new = event == EV["ADD_MULSETENTRY_REQ"]
            if new:
                idx = next(i for i in range(64) if i not in self.groups)
            self.groups[idx] = [data, members]
            out = [ack, (EV["REFRESHMULSETENTRY_NOTIF"],
                         body(new=1 if new else 0, records=group_rec(idx, data, members)))]
        elif event == EV["DEL_MULSETENTRY_REQ"]:
            idxs = self.indexes(index, recs)
            for i in idxs:
                self.groups.pop(i, None)
                self.relations = [r for r in self.relations if i not in r]
            out = [ack, (EV["DELMULSETENTRY_NOTIF"], self.del_notice(idxs))]
        elif event in (EV["ADD_MULSETTOMULSET_REQ"], EV["DEL_MULSETFROMMULSET_REQ"]):
            low, up = struct.unpack(">II", recs[:8])
            add = event == EV["ADD_MULSETTOMULSET_REQ"]
            if add:
                self.relations = [r for r in self.relations if r[0] != low] + [(low, up)]
            else:
                self.relations = [r for r in self.relations if r != (low, up)]
            out = [ack, (EV["REFRESHMULSETRELATION_NOTIF"],
                         body(new=1 if add else 0, records=struct.pack(">II", low, up)))]
        return out

    @staticmethod
    def indexes(index, recs):
        if index != LIST_INDEX:
            return [index]
        return [struct.unpack(">I", recs[i:i + 4])[0] for i in range(0, len(recs) - 3, 4)][:512]

    def del_notice(self, idxs):
        if len(idxs) == 1:
            return body(index=idxs[0])
        records = b"".join(struct.pack(">I", i) for i in idxs)
        if self.fault == "short-notice":
            self.fault = None
            # The header names more indexes than the message carries.
            return head(index=LIST_INDEX, records=records)[:-4]
        return body(index=LIST_INDEX, records=records)

    def notify_del(self, idxs):
        self._sorted = {}
        for i in idxs:
            self.entries.pop(i, None)
        return [(EV["DELENTRY_NOTIF"], self.del_notice(idxs))]

    def command(self, words):
        with self.lock:
            return self._sent(self._command(words))

    def _command(self, words):
        op = words[0]
        if op == "nack":
            self.nacks[int(words[1], 0)] = int(words[2], 0)
            return []
        if op == "fault":
            self.fault = words[1]
            return []
        if op == "notify-del":
            return self.notify_del([int(w, 0) for w in words[1:]])
        if op == "grow-during-load":
            self.grow_left = int(words[1], 0)
            self.grow_per = int(words[2], 0) if len(words) > 2 else 10
            return []
        raise ValueError(op)

    # ---- entries added while a load runs ----------------------------------------------------
    def grow_during_load(self, index):
        """The notices of the entries added before this page is answered (none for the first
        page, or once n were added)."""
        if index == NONE or self.grow_left <= 0:
            return []
        out = []
        for _ in range(min(self.grow_per, self.grow_left)):
            idx = next((i for i in range(5000) if i not in self.entries), None)
            if idx is None:
                break
            self.grow_left -= 1
            data = entry_data("新会议室%d" % idx, "0599%06d" % idx, 0x0B000000 + idx + 1)
            self.entries[idx] = data
            out.append((EV["REFRESHENTRY_NOTIF"], body(new=1, records=entry_rec(idx, data))))
        self._sorted = {}
        return out
