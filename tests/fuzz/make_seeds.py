#!/usr/bin/python3
"""Writes the seed inputs of the fuzz targets, tests/corpus/<target>/seed-*, as the Python peers
(tests/peers/, written apart from the console's code) send them, plus hand-made edge cases.
Run it again after a change of a wire form; inputs that found faults (crash-*) stay.

Input forms (see each tests/fuzz/<target>_fuzz.cpp):
  qvxmsg     event id (u16 little-endian), then the platform message body
  xmldecode  event id (u16 little-endian), an option byte, then the text
  session    messages: event index (u8), length (u16 little-endian), body
  node       raw-application choice (u8), then the byte stream of a node
  addrbook   messages: event - 35000 (u8), length (u16 little-endian), body
  lzw        a code stream; base64 a text; profile an INI file; layout an encoding byte and
             a layout file
  telnet     the bytes a telnet client sends to the debug shell
  cmdline    one command line typed at the debug shell
  xmldepth   an XML text (the nesting scan against the depth TinyXML builds)
"""
import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "peers"))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import bexpeer  # noqa: E402
import qvxxml  # noqa: E402
import simterminal  # noqa: E402

CORPUS = os.path.join(ROOT, "tests", "corpus")
EV = simterminal.EV


def lzw(data):
    """The message texts' LZW code stream: codes of 9 to 12 bits, most significant bit first,
    widened by the all-ones code of the current width; codes up to 4094 are assigned."""
    out, acc, nbits, bits = bytearray(), 0, 0, 9

    def put(code, width):
        nonlocal acc, nbits
        acc, nbits = (acc << width) | code, nbits + width
        while nbits >= 8:
            nbits -= 8
            out.append((acc >> nbits) & 0xFF)

    def write(code):
        nonlocal bits
        if code >= (1 << bits) - 1 and bits < 12:
            put((1 << bits) - 1, bits)
            bits += 1
        put(code, bits)

    if not data:
        return b""
    table, next_code, s = {bytes([i]): i for i in range(256)}, 256, data[:1]
    for c in data[1:]:
        joined = s + bytes([c])
        if joined in table:
            s = joined
            continue
        if next_code <= 4094:
            table[joined] = next_code
            next_code += 1
        write(table[s])
        s = bytes([c])
    write(table[s])
    if nbits:
        out.append((acc << (8 - nbits)) & 0xFF)
    return bytes(out)


def write(target, name, data, kind="seed"):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, kind + "-" + name), "wb") as f:
        f.write(data)


def sample_events(cat, rng, count=12):
    """Events with a body, spread over the catalogue, and the session's own."""
    with_body = [e for e in cat.events if e.body_length() > 0]
    step = max(1, len(with_body) // count)
    chosen = with_body[::step][:count]
    for name in ("ev_ZvList_Nty", "ev_ZvLoginIns_Rsp", "ev_DOVLastUser_Notify"):
        ev = cat.event_by_id.get(EV[name])
        if ev is not None and ev not in chosen:
            chosen.append(ev)
    return chosen


def protocol_seeds(cat, rng):
    for ev in sample_events(cat, rng):
        body = bytes(rng.randrange(256) for _ in range(ev.body_length()))
        payload = bexpeer.terminal_payload(ev.id, body, 1, 2)
        text = payload[4:]
        write("qvxmsg", "%d" % ev.id, struct.pack("<H", ev.id) + payload)
        write("xmldecode", "%d" % ev.id, struct.pack("<HB", ev.id, 0) + text)
        write("xmldecode", "%d-compress" % ev.id, struct.pack("<HB", ev.id, 16 | 2) + text)
        write("xmldecode", "%d-lzw" % ev.id, struct.pack("<HB", ev.id, 8 | 1) + lzw(text))
        write("lzw", "%d" % ev.id, lzw(text))
    room = struct.pack("<HB65s", 1, 3, b"Room 1")
    write("qvxmsg", "raw", struct.pack("<H", EV["ev_ZvList_Nty"]) + bytes(4) + room)
    write("qvxmsg", "prefix-only", struct.pack("<H", EV["ev_ZvLoginIns_Req"]) + bytes(4))
    # A text whose name is another event's than the platform's id says.
    other = bexpeer.terminal_payload(EV["ev_ZvList_Nty"], room)
    write("qvxmsg", "renamed", struct.pack("<H", EV["ev_ZvLoginIns_Rsp"]) + other)
    write("lzw", "widening", lzw(bytes(range(256)) * 40))
    write("lzw", "repeats", lzw(b"abababababababababababab" * 50))
    write("base64", "text", b"TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu")
    write("base64", "padded", b"YQ==Yg==")
    write("base64", "junk", b"QUJD\r\n-*&RE\x00VG==")


def session_seeds(cat, rng):
    from_fuzz = [  # the order of kEvents in session_fuzz.cpp
        "ev_ZvLogin_Rsp", "ev_ZvList_Nty", "ev_ZvLoginIns_Rsp", "ev_wqRoomOnline_Nty",
        "ev_wqRoomOffline_Nty", "ev_ZvOnline_Nty", "ev_DOVLoginByOther_Notify",
        "ev_Zv_CentreSleepNty", "ev_wqp_NewConfCall_Req", "ev_NuboLoginInfo_Nty",
        "ev_NuboHomeKey_Nty", "ev_WBConfStateNty", "ev_OpenCenterCtrl_Nty", "ev_OpenSysConfig_Nty",
        "ev_OpenDovManage_Nty", "ev_DovDisconnect_Nty", "ev_DOVAddUserRet", "ev_DOVChangePWDRet",
        "ev_DOVDelUserRet", "ev_DOVAddUser_Notify", "ev_DOVUpdateUser_Notify",
        "ev_DOVDelUser_Notify", "ev_DOVLastUser_Notify"]
    ids = {"ev_wqRoomOnline_Nty": 42454, "ev_wqRoomOffline_Nty": 42455, "ev_ZvOnline_Nty": 42642,
           "ev_DOVLoginByOther_Notify": 43057, "ev_Zv_CentreSleepNty": 43541,
           "ev_wqp_NewConfCall_Req": 43074}
    ids.update(EV)

    def msg(name, body):
        return struct.pack("<BH", from_fuzz.index(name), len(body)) + body

    def xml(name, body):
        return msg(name, bexpeer.terminal_payload(ids[name], body, 3, 0))

    user = simterminal.user_record
    login = (msg("ev_ZvLogin_Rsp", struct.pack(">IIIBBxx", 0, 1, 0, 0, 3)) +
             xml("ev_ZvList_Nty", struct.pack("<HB65s", 1, 3, b"Room 1")) +
             msg("ev_DOVAddUser_Notify", user("admin", simterminal.digest("admin123"))) +
             msg("ev_DOVAddUser_Notify", user("guest", simterminal.digest("x"), 2, "Guest")) +
             xml("ev_DOVLastUser_Notify", struct.pack("<i", 1)) +
             xml("ev_ZvLoginIns_Rsp", struct.pack("<iIIBBxx", 0, 1, 0, 0, 0)))
    write("session", "login", login)
    write("session", "refused", msg("ev_ZvLogin_Rsp", struct.pack(">IIIBBxx", 2, 1, 2, 1, 3)))
    write("session", "rooms",
          xml("ev_wqRoomOnline_Nty", b"Room 2".ljust(65, b"\0")) +
          xml("ev_wqRoomOffline_Nty", b"Room 2".ljust(65, b"\0")) +
          xml("ev_ZvOnline_Nty", struct.pack("<i", 1)))
    write("session", "users",
          msg("ev_DOVAddUser_Notify", user("a" * 64, "d" * 32)) +
          msg("ev_DOVUpdateUser_Notify", user("a" * 64, "e" * 32)) +
          msg("ev_DOVDelUser_Notify", user("a" * 64, "")) +
          msg("ev_DOVAddUserRet", struct.pack(">I", 1)) +
          msg("ev_DOVDelUser_Notify", b"short"))
    nubo = struct.pack("<II", 0x7F000001, 0x7F000002) + bytes(65 + 65)
    write("session", "tablet",
          msg("ev_NuboLoginInfo_Nty", nubo) + msg("ev_WBConfStateNty", b"\1") +
          msg("ev_DovDisconnect_Nty", struct.pack("<I", 1)) + msg("ev_NuboHomeKey_Nty", b"") +
          msg("ev_DOVLoginByOther_Notify", bytes([10, 0, 0, 9])))


def node_seeds(cat, rng):
    head = bexpeer.header
    payload = bexpeer.terminal_payload(EV["ev_ZvList_Nty"], struct.pack("<HB65s", 1, 3, b"R"))
    frame = head(0x021C0001, 0x022A0001, 0, EV["ev_ZvList_Nty"], len(payload)) + payload
    write("node", "messages", b"\0" + frame + head(bexpeer.NODEMAN, 0, 0, bexpeer.ECHO, 0) + frame)
    write("node", "alias", b"\0" + head(0x021C0001, 0, 0, 7, 2, aliaslen=3) + b"hiabc")
    raw = bexpeer.MAGIC + struct.pack(">I", 5) + b"hello"
    write("node", "raw-skipped", b"\0" + raw + frame)
    write("node", "raw-taken", b"\1" + raw + bexpeer.MAGIC + struct.pack(">I", 0))
    write("node", "raw-huge", b"\1" + bexpeer.MAGIC + struct.pack(">I", 0xFFFFFFFF))
    write("node", "refused", b"\0" + head(0x021C0001, 0, 0, 0xFFFF, 0) + frame)
    write("node", "truncated", b"\0" + frame[:60])


def frames(stream):
    """The (event, body) pairs of a byte stream of whole platform frames."""
    at = 0
    while at + bexpeer.HEAD.size <= len(stream):
        fields = bexpeer.HEAD.unpack_from(stream, at)
        event, length, aliaslen = fields[5], fields[6], fields[12]
        at += bexpeer.HEAD.size
        yield event, stream[at:at + length]
        at += length + aliaslen


def reproducer_seeds():
    """The attacks of tests/corpus/xml/ and tests/corpus/wire/ in each target's input form, as
    repro-* entries, so that the fuzz runs and the corpus replays start from them."""
    login_rsp = struct.pack("<B", 0)  # ev_ZvLogin_Rsp is the session target's first event
    for folder, handle in (("xml", "payload"), ("wire", "stream")):
        path = os.path.join(CORPUS, folder)
        for name in sorted(os.listdir(path)):
            with open(os.path.join(path, name), "rb") as f:
                data = f.read()
            stem = os.path.splitext(name)[0]
            if handle == "payload":
                event = EV["ev_ZvList_Nty"]
                write("qvxmsg", stem, struct.pack("<H", event) + data, "repro")
                write("xmldecode", stem, struct.pack("<HB", event, 0) + data[4:], "repro")
                continue
            write("node", stem, b"\0" + data, "repro")
            messages = b"".join(login_rsp + struct.pack("<H", len(body)) + body
                                for event, body in frames(data) if event == EV["ev_ZvLogin_Rsp"])
            write("session", stem, messages, "repro")


def file_seeds():
    layouts = [os.path.join(ROOT, "skin", n) for n in ("index.xml", "zel.xml", "messagebox.xml")]
    layouts.append(os.path.join(ROOT, "tests", "duilib", "data", "layouts", "all_elements.xml"))
    for path in layouts:
        with open(path, "rb") as f:
            write("layout", os.path.basename(path), b"\0" + f.read())
    write("layout", "utf16", b"\1" + '<Window size="10,10"><Button text="\u4f1a"/></Window>'
          .encode("utf-16-le"))
    write("layout", "gbk", b"\2" + '<Window><Label text="\u4f1a\u573a"/></Window>'.encode("gbk"))
    write("profile", "login",
          b"; comment\r\n[LoginInfo]\r\n  IP = 10.1.2.3  \r\nUserName=\"admin \"\r\nEmpty=\r\n"
          b"AutoLogin=1\r\nNeg=-12abc\r\n[SysNameInfo]\nname=" + "\u4f1a\u573a".encode() +
          b"\n[logininfo]\nIP=shadowed\n")
    write("profile", "gbk", b"[\xbb\xe1]\nkey=\xb3\xa1\n")
    write("profile", "odd", b"[unclosed\nkey\n=value\n[]\n=\n[a]]\nk==v\n\n\x00[b]\nk=\"\n")


def addrbook_seeds():
    """The answers of the simulated terminal's address book to a whole load and to edits, as
    they reach the controller; trailing zeros cut, so the readers also meet short bodies."""
    import sim_addrbook as ab
    book = ab.AddrBook("30,3,2")
    none = ab.NONE

    def req(event, count=0, index=0, records=b""):
        return book.handle(event, ab.head(count, 0, index, records))

    def enc(answers, trim=True):
        out = bytearray()
        for event, payload in answers:
            data = payload.rstrip(b"\0") if trim else payload
            out += struct.pack("<BH", event - 35000, len(data)) + data
        return bytes(out)

    ev = ab.EV
    load = req(ev["REGISTER_REQ"]) + req(ev["GETENTRYNUM_REQ"])
    load += req(ev["GETENTRY_REQ"], 25, none) + req(ev["GETENTRY_REQ"], 25, 24)
    load += req(ev["GETMULSETENTRYNUM_REQ"]) + req(ev["GETMULSETENTRY_REQ"], 5, none)
    load += req(ev["GETMULSETRELATIONNUM_REQ"]) + req(ev["GETMULSETRELATION_REQ"], 40, 0)
    write("addrbook", "load", enc(load))
    write("addrbook", "load-full", enc(load[:4], trim=False))
    edits = req(ev["ADD_ENTRY_REQ"], 1, none, ab.entry_rec(none, ab.entry_data("新会场", "123")))
    edits += req(ev["DEL_ENTRY_REQ"], 1, 3)
    edits += req(ev["ADD_MULSETTOMULSET_REQ"], 1, 0, struct.pack(">II", 2, 0))
    edits += req(ev["DEL_MULSETENTRY_REQ"], 1, 1)
    write("addrbook", "edits", enc(load + edits))
    lst = struct.pack(">I", 5) + struct.pack(">I", 6)
    write("addrbook", "list-delete",
          enc(load + [(ev["DELENTRY_NOTIF"], ab.head(2, 0, ab.LIST_INDEX, lst))]))


def shell_seeds():
    IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
    write("telnet", "options", bytes([IAC, DO, 1, IAC, WILL, 3, IAC, DONT, 34, IAC, WONT, 31]) +
          b"dev\r\n")
    write("telnet", "subneg", bytes([IAC, SB, 24, 0]) + b"xterm" + bytes([IAC, SE]) + b"ls\r\0")
    write("telnet", "long-subneg", bytes([IAC, SB]) + bytes(range(120)) + b"after")
    write("telnet", "illegal", bytes([IAC, IAC, IAC, SE, IAC, 1, IAC, SB, IAC, SB, IAC, WILL]) +
          b"x")
    write("telnet", "data", b"BexInstShow 122\r\n\x7f\x08\x13\x12")
    write("cmdline", "forms", b"TelTestMix \"a b\" 'c' 0x10 -3")
    write("cmdline", "eleven", b"x 1 2 3 4 5 6 7 8 9 10 11")
    write("cmdline", "parens", b"f(word, 12abc, '', +4)")
    write("cmdline", "open-quote", b"x \"open")
    write("cmdline", "late-char", b"x 'ab'")
    write("cmdline", "ranges", b"\"t\" 128 65536 -2147483649 18446744073709551615 \"u\" 'q' "
          b"-9223372036854775808 256 \"v\"")
    write("cmdline", "empty", b"")


def xmldepth_seeds(cat, rng):
    """Texts as the terminal sends them, and the families of texts on which a scan of the text
    and TinyXML once disagreed about nesting, each some 100 levels deep for TinyXML."""
    for ev in sample_events(cat, rng):
        body = bytes(rng.randrange(256) for _ in range(ev.body_length()))
        write("xmldepth", "%d" % ev.id, bexpeer.terminal_payload(ev.id, body, 1, 2)[4:-1])
    deep = b"<a>" * 100
    families = {
        # A decimal reference read up to the next ';' hides a comment or CDATA opener.
        "decimal-ref-comment": b"<Root>&#<!--#5;" + deep + b"-->",
        "decimal-ref-cdata": b"<Root>&#<![CDATA[#5;" + deep + b"]]>",
        "decimal-X-ref": b"<Root>&#X<!--#5;" + deep + b"-->",
        "decimal-ref-attribute": b'<Root a="&#"><!--#5;">' + deep + b"-->",
        "hex-ref-quote": b"<Root x=\"&#x\"x41;\">" + deep,
        # A comment or CDATA section that never ends.
        "open-comment": b"<Root>&#<!--#5;" + deep,
        "open-cdata": b"<Root>&#<![CDATA[#5;" + deep,
        # In UTF-8 mode a lead byte steps over the closing quote.
        "utf8-lead-declaration": b'<?xml version="1.0"?><Root a="\xc2"><!--"/>' + deep + b"-->",
        "utf8-lead-bom": b'\xef\xbb\xbf<Root a="\xc2"><!--"/>' + deep + b"-->",
        "utf8-lead-text": b'<?xml version="1.0"?><Root>\xe4<!--' + deep + b"-->",
        # Declarations and processing instructions read differently.
        "declaration-value": b"<Root>" + b'<a><?xml version="></a>" ?>' * 100,
        "declaration-space": b"<Root>" + b"<a><?xml foo=\"x version='y\" ?></a>'?>" * 100,
        "pi-quote": b'<Root><?pi "?>' + deep + b'"?>',
        "plain": b"<Root>" + deep,
        "wide": b"<Root>" + b"<a/><!-- <b> --><![CDATA[<c>]]></x>" * 50 + b"</Root>",
    }
    for name, text in families.items():
        write("xmldepth", name, text)


def main():
    rng = random.Random(33)
    xmldepth_seeds(bexpeer.catalogue(), random.Random(65))
    addrbook_seeds()
    file_seeds()
    shell_seeds()
    cat = bexpeer.catalogue()
    protocol_seeds(cat, rng)
    session_seeds(cat, rng)
    node_seeds(cat, rng)
    reproducer_seeds()


if __name__ == "__main__":
    main()
