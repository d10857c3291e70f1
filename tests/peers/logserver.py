#!/usr/bin/python3
"""A network log server for the console's logging client (UDP, port 5678 by default).

It decodes what the client sends and prints one line each, flushed:
  READY <host> <port>
  REG <client name>                                   register request (1000)
  REC idx=<i> mod=<m> lvl=<l> flags=<f> len=<b> ts=<t> text=<text>
                                                      one print record (1006), or one of a pack
  PACK count=<n> used=<u>                             a pack (1009), its records follow
  FLUSH                                               flush the log files (1012)
  PROBEACK                                            answer to a probe (1016)
  BAD <why>                                           a datagram it does not understand
Commands on standard input, answered with "OK <command>":
  reply ack <index> | reply nack <code> | reply again | reply none | reply short
        how the following register requests are answered (default: none)
  probe                                               sends a probe (1015) to the client
It ends when its standard input closes.

By hand (watch the console's lines after "logenable" at its debug shell):
  python3 tests/peers/logserver.py --host 127.0.0.1 --ack 1
"""
import argparse
import socket
import struct
import sys
import threading

HEADER = struct.Struct(">HIIHHH")


def emit(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def packet(msg_type, index=0, data=b"", error=0, length=None):
    n = len(data) if length is None else length
    return HEADER.pack(msg_type, index, 0, n, error, 0) + data


def records(data):
    """Yields (record, problem) for the print records one after the other in data."""
    at = 0
    while at < len(data):
        if at + 11 > len(data):
            yield None, "short record"
            return
        size = data[at + 2] + 2
        if size < 11 or at + size > len(data):
            yield None, "record length %d" % data[at + 2]
            return
        yield data[at:at + size], None
        at += size


def show(rec):
    # A record of length byte 9 (a text too long to carry) ends before its level byte.
    flags, _, lenbyte, ts, idx, mod = struct.unpack(">BBBIHH", rec[:11])
    lvl = str(rec[11]) if len(rec) > 11 else "-"
    text = rec[12:].decode("latin-1")
    emit("REC idx=%d mod=%d lvl=%s flags=%d len=%d ts=%d text=%s"
         % (idx, mod, lvl, flags, lenbyte, ts, text.replace("\n", "\\n")))


class Server:
    def __init__(self, host, port, reply):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((host, port))
        self.reply = reply
        self.client = None
        self.lock = threading.Lock()

    def serve(self):
        while True:
            data, addr = self.sock.recvfrom(2048)
            with self.lock:
                self.client = addr
            if len(data) < HEADER.size:
                emit("BAD short header")
                continue
            msg_type, index, _, length, _, _ = HEADER.unpack(data[:HEADER.size])
            body = data[HEADER.size:]
            if length != len(body):
                emit("BAD length %d of %d" % (length, len(body)))
                continue
            if msg_type == 1000:
                emit("REG " + body.rstrip(b"\0").decode("latin-1"))
                self.answer_register(addr)
            elif msg_type == 1006:
                for rec, problem in records(body):
                    if problem:
                        emit("BAD " + problem)
                    else:
                        show(rec)
            elif msg_type == 1009:
                count, used = struct.unpack(">HH", body[:4])
                emit("PACK count=%d used=%d" % (count, used))
                for rec, problem in records(body[4:4 + used]):
                    if problem:
                        emit("BAD " + problem)
                    else:
                        show(rec)
            elif msg_type == 1012:
                emit("FLUSH")
            elif msg_type == 1016:
                emit("PROBEACK")
            else:
                emit("BAD type %d" % msg_type)

    def answer_register(self, addr):
        kind = self.reply[0]
        if kind == "ack":
            index = int(self.reply[1])
            # The index travels low byte first.
            self.sock.sendto(packet(1001, data=bytes([index & 0xFF, index >> 8]) + bytes(6)), addr)
        elif kind == "short":
            self.sock.sendto(packet(1001, length=8, data=bytes([9])), addr)
        elif kind == "nack":
            self.sock.sendto(packet(1002, error=int(self.reply[1])), addr)
        elif kind == "again":
            self.sock.sendto(packet(1003), addr)

    def probe(self):
        with self.lock:
            client = self.client
        if client:
            self.sock.sendto(packet(1015), client)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=5678)
    ap.add_argument("--ack", type=int, help="acknowledge registrations with this index")
    args = ap.parse_args()
    server = Server(args.host, args.port, ["ack", args.ack] if args.ack is not None else ["none"])
    threading.Thread(target=server.serve, daemon=True).start()
    emit("READY %s %d" % (args.host, server.sock.getsockname()[1]))
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "reply":
            server.reply = words[1:]
        elif words[0] == "probe":
            server.probe()
        emit("OK " + words[0])


if __name__ == "__main__":
    main()
