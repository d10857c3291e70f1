#!/usr/bin/python3
"""A peer that speaks the message platform's wire form, written apart from the C++ code.

Frames on the wire:
  message frame: a 39-byte header in network byte order, then the body, then the alias:
    0 srcnode u32 | 4 dstnode u32 | 8 dstid u32 | 12 srcid u32 | 16 type u16 | 18 event u16
    20 length u16 | 22 content ref (4) | 26 output ref (4) | 30 outlen u16 | 32 reserved u16
    34 dstalias ref (4) | 38 dstaliaslen u8
  raw frame: the 7 bytes "vuskorn", a u32 payload length, the payload.

The peer listens on 127.0.0.1 (port 0: the system picks) or connects to a port, and prints
"PORT <n>" or "CONNECTED" on standard output. It then prints one line per frame it receives:
  MSG <header hex> <body hex> <alias hex>
  RAW <length> <payload hex>
and obeys commands read from standard input, one per line:
  send <dstid> <srcid> <type> <event> <body hex> [split]   a message frame (split: byte by byte)
  sendref <dstid> <type> <event> <body hex>   a message frame with nonzero reference fields
  alias <dstapp> <event> <alias hex> <body hex>   a frame addressed by alias
  raw <payload hex> [split]                      a raw frame
  rawhead <length>                               only the raw prefix, announcing length
  rawfill <length>                               a raw frame of length zero bytes
  bytes <hex>                                    bytes as they are
  reply <hex>                                    body of the answers to requests (types 1, 3)
  noreply on|off                                 leave requests unanswered
  delayreply on|off                              answer a request only with the next request
  silent on|off                                  leave heartbeat echoes unanswered
  xml <dstid> <srcid> <event> <srcinst> <dstinst> <body hex>
                                                 a terminal message: codec prefix and the XML
                                                 text of the body record (qvxxml.py)
  burst <count> <dstid> <srcid> <event> [size]   count messages in one write; body i is the
                                                 prefix 00000000 and i as u32 little-endian,
                                                 padded with a5 to size bytes (default 8)
  answer <event> <reply event> <delay ms>|never [body hex]
                                                 answer every message of event, after the
                                                 delay, with reply event (to its source, from
                                                 its destination); body hex is the reply
                                                 record's, sent as XML when the reply event is
                                                 in the catalogue, else raw after a zero prefix
  unanswer <event>                               forget the answer rule of event
  close                                          close the connection
  quit                                           end
Requests are answered at once: type 3 with a type-4 reply and type 1 with a type-2 reply,
event 60001, to the request's source, from its destination. Echo requests (265) to the node
manager are answered with 272 unless silent.
"""
import os
import socket
import struct
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))

HEAD = struct.Struct(">IIIIHHHIIHHIB")
assert HEAD.size == 39
MAGIC = b"vuskorn"
NODEMAN = 0x007A0001
SYNC_REPLY = 60001
ECHO, ECHO_ACK = 265, 272

out_lock = threading.Lock()
send_lock = threading.Lock()
state = {"reply": b"", "noreply": False, "delay": False, "pending": None, "silent": False}
rules = {}  # event -> (reply event, delay seconds or None for never, reply payload)
_catalogue = None


def catalogue():
    global _catalogue
    if _catalogue is None:
        import qvxcatalogue
        _catalogue = qvxcatalogue.Catalogue.load(os.path.join(ROOT, "protocol", "catalogue"))
    return _catalogue


def terminal_payload(event, body, src_inst=0, dst_inst=0):
    """A terminal message as the terminal sends it: the codec prefix, then the XML text of the
    body record (tests/peers/qvxxml.py, written apart from the console's codec) and a zero
    byte. An event without a body is the prefix alone; an event the catalogue does not hold
    carries its body raw after a zero prefix."""
    import qvxxml
    ev = catalogue().event_by_id.get(event)
    length = ev.body_length() if ev is not None else 0
    if ev is None or length == 0:
        return bytes([0, src_inst, dst_inst, 0]) + (body if ev is None else b"")
    body = body[:length] + bytes(max(0, length - len(body)))
    text = qvxxml.encode(catalogue(), ev, body).encode("latin-1")
    return bytes([2, src_inst, dst_inst, 0]) + text + b"\0"


def apply_rule(sock, fields):
    _, _, dstid, srcid, typ, event = fields[:6]
    rule = rules.get(event)
    if rule is None or typ != 0:
        return
    reply_event, delay, payload = rule
    if delay is None:
        say("IGNORED %d" % event)
        return
    frame = header(srcid, dstid, 0, reply_event, len(payload)) + payload

    def later():
        try:
            send_all(sock, frame)
            say("ANSWERED %d %d" % (event, reply_event))
        except OSError:
            pass
    if delay <= 0:
        later()
    else:
        threading.Timer(delay, later).start()


def say(line):
    with out_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def header(dstid, srcid, typ, event, length, aliaslen=0, refs=(0, 0, 0, 0)):
    content, output, outlen, dstalias = refs
    return HEAD.pack(0, 0, dstid, srcid, typ, event, length, content, output, outlen, 0, dstalias, aliaslen)


def send_all(sock, data, split=False):
    with send_lock:
        if not split:
            sock.sendall(data)
            return
        for i in range(len(data)):
            sock.sendall(data[i:i + 1])
            time.sleep(0.001)


def recv_exact(sock, n):
    buf = b""
    while len(buf) < n:
        chunk = sock.recv(n - len(buf))
        if not chunk:
            raise EOFError
        buf += chunk
    return buf


def answer(sock, fields, body):
    _, _, dstid, srcid, typ, event = fields[:6]
    if typ not in (1, 3) or state["noreply"]:
        return
    rtype = 2 if typ == 1 else 4
    frame = header(srcid, dstid, rtype, SYNC_REPLY, len(state["reply"])) + state["reply"]
    if state["delay"]:
        previous, state["pending"] = state["pending"], frame
        if previous is not None:
            send_all(sock, previous)
        return
    send_all(sock, frame)


def reader(sock):
    try:
        while True:
            first = recv_exact(sock, 11)
            if first[:7] == MAGIC:
                (length,) = struct.unpack(">I", first[7:11])
                payload = recv_exact(sock, length) if length else b""
                say("RAW %d %s" % (length, payload.hex()))
                continue
            raw_head = first + recv_exact(sock, 28)
            fields = HEAD.unpack(raw_head)
            length, aliaslen = fields[6], fields[12]
            body = recv_exact(sock, length) if length else b""
            alias = recv_exact(sock, aliaslen) if aliaslen else b""
            say("MSG %s %s %s" % (raw_head.hex(), body.hex() or "-", alias.hex() or "-"))
            dstid, typ, event = fields[2], fields[4], fields[5]
            if event == ECHO and dstid == NODEMAN and typ == 0 and not state["silent"]:
                send_all(sock, header(NODEMAN, NODEMAN, 0, ECHO_ACK, 0))
            else:
                answer(sock, fields, body)
                apply_rule(sock, fields)
    except (EOFError, OSError):
        say("CLOSED")


def command(sock, words):
    op, args = words[0], words[1:]
    if op == "send":
        dstid, srcid, typ, event = (int(a, 0) for a in args[:4])
        body = bytes.fromhex(args[4]) if len(args) > 4 and args[4] != "-" else b""
        send_all(sock, header(dstid, srcid, typ, event, len(body)) + body, "split" in args[5:])
    elif op == "sendref":
        dstid, typ, event = (int(a, 0) for a in args[:3])
        body = bytes.fromhex(args[3]) if len(args) > 3 and args[3] != "-" else b""
        refs = (0x11223344, 0x55667788, 0x9999, 0x0A0B0C0D)
        send_all(sock, header(dstid, 0, typ, event, len(body), 0, refs) + body)
    elif op == "alias":
        dstapp, event = int(args[0], 0), int(args[1], 0)
        alias = bytes.fromhex(args[2])
        body = bytes.fromhex(args[3]) if len(args) > 3 and args[3] != "-" else b""
        send_all(sock, header(dstapp << 16 | 0xFFFB, 0, 0, event, len(body), len(alias)) + body + alias)
    elif op == "raw":
        payload = bytes.fromhex(args[0]) if args and args[0] != "-" else b""
        send_all(sock, MAGIC + struct.pack(">I", len(payload)) + payload, "split" in args[1:])
    elif op == "rawhead":
        send_all(sock, MAGIC + struct.pack(">I", int(args[0], 0)))
    elif op == "rawfill":
        n = int(args[0], 0)
        send_all(sock, MAGIC + struct.pack(">I", n) + bytes(n))
    elif op == "bytes":
        send_all(sock, bytes.fromhex(args[0]))
    elif op == "reply":
        state["reply"] = bytes.fromhex(args[0]) if args and args[0] != "-" else b""
    elif op in ("noreply", "silent"):
        state[op] = args[0] == "on"
    elif op == "delayreply":
        state["delay"] = args[0] == "on"
    elif op == "xml":
        dstid, srcid, event, src_inst, dst_inst = (int(a, 0) for a in args[:5])
        body = bytes.fromhex(args[5]) if len(args) > 5 and args[5] != "-" else b""
        payload = terminal_payload(event, body, src_inst, dst_inst)
        send_all(sock, header(dstid, srcid, 0, event, len(payload)) + payload)
    elif op == "burst":
        count, dstid, srcid, event = (int(a, 0) for a in args[:4])
        size = int(args[4], 0) if len(args) > 4 else 8
        # Whole frames in batches of about a megabyte, sent as they are made: the console
        # reads the first while the rest are built, and a large burst is never one copy.
        frames = []
        for i in range(count):
            body = (bytes(4) + struct.pack("<I", i)).ljust(size, b"\xa5")
            frames.append(header(dstid, srcid, 0, event, len(body)) + body)
            if len(frames) * size >= 1 << 20 or i == count - 1:
                send_all(sock, b"".join(frames))
                frames = []
    elif op == "answer":
        event, reply_event = int(args[0], 0), int(args[1], 0)
        delay = None if args[2] == "never" else int(args[2], 0) / 1000.0
        body = bytes.fromhex(args[3]) if len(args) > 3 and args[3] != "-" else b""
        rules[event] = (reply_event, delay, terminal_payload(reply_event, body))
    elif op == "unanswer":
        rules.pop(int(args[0], 0), None)
    elif op == "close":
        sock.shutdown(socket.SHUT_RDWR)
        sock.close()
    say("OK " + op)


def main():
    mode, port = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0
    if mode == "listen":
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.bind(("127.0.0.1", port))
        server.listen(1)
        say("PORT %d" % server.getsockname()[1])
        sock, _ = server.accept()
        server.close()
    else:
        sock = socket.create_connection(("127.0.0.1", port))
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    say("CONNECTED")
    threading.Thread(target=reader, args=(sock,), daemon=True).start()
    run_commands(sys.stdin, lambda words: command(sock, words))


def run_commands(lines, run, errors=(OSError,)):
    """Runs one command per non-empty line until "quit" (True) or the end (False); an error
    is printed."""
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            return True
        try:
            run(words)
        except errors as e:
            say("ERROR %s" % e)
    return False


if __name__ == "__main__":
    main()
