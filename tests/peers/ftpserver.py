#!/usr/bin/python3
"""A real FTP server (pyftpdlib) for the console's FTP client, with a recording handler.

It serves one folder to one user on a loopback address, on the given port or (port 0) on a
free one, and prints, one line each, flushed:
  LISTENING <host> <port>
  CMD <verb> <argument>        every command it gets (the password shown as ***)
  DROPPED <bytes>              a data connection it cut on purpose
Faults and made-up answers, chosen on the command line:
  --list-line TEXT   LIST answers with these lines (repeatable) in place of the folder's
  --no-size          SIZE is refused (502)
  --throttle N       data goes at about N bytes per second each way
  --drop-after N     a data connection of a RETR or STOR is cut after N bytes
  --encoding NAME    how paths on the wire are read (default utf8; the terminal speaks gbk)
It ends when its standard input closes or the process is killed.

By hand:  python3 ftpserver.py --host 127.0.0.1 --port 2121 --root ./share --user u --password p
"""
import argparse
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

RECORDED = {"USER", "PASS", "TYPE", "PASV", "EPSV", "PORT", "SIZE", "RETR", "STOR", "DELE",
            "MKD", "CWD", "LIST", "NLST", "QUIT"}


def emit(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


# Paced data goes in slices of this many seconds, so that a client sees it arrive steadily.
SLICE = 0.05


class PacedDTP(ThrottledDTPHandler):
    """Data at about --throttle bytes per second each way, a slice at a time (the base class
    sends a whole second's worth at once, then pauses)."""

    def _throttle_bandwidth(self, len_chunk, max_speed):
        self._datacount += len_chunk
        if self._datacount < max_speed:
            return
        self._datacount = 0
        now = time.monotonic()
        if self._timenext > now:
            def unsleep():
                self.add_channel(events=self.ioloop.READ if self.receive else self.ioloop.WRITE)

            self.del_channel()
            self._cancel_throttler()
            self._throttler = self.ioloop.call_later(self._timenext - now, unsleep,
                                                     _errback=self.handle_error)
        self._timenext = max(now, self._timenext) + SLICE


def make_dtp(base, drop_after):
    class DroppingDTP(base):
        """Cuts a file transfer's data connection after drop_after bytes."""

        def _over(self):
            return (drop_after is not None and self.file_obj is not None
                    and self.get_transmitted_bytes() >= drop_after)

        def _drop(self):
            emit("DROPPED %d" % self.get_transmitted_bytes())
            # Mark the transfer as failed so that the control channel answers 426.
            self.transfer_finished = False
            self._resp = ("426 Connection closed; transfer aborted.", lambda *a: None)
            self.close()

        def send(self, data):
            sent = super().send(data)
            if self._over():
                self._drop()
            return sent

        def handle_read(self):
            super().handle_read()
            if self._over() and not self._closed:
                self._drop()

        handle_read_event = handle_read

    return DroppingDTP


def make_handler(args):
    class RecordingHandler(FTPHandler):
        def decode(self, raw):
            return raw.decode(args.encoding, self.unicode_errors)

        def pre_process_command(self, line, cmd, arg):
            if cmd in RECORDED:
                shown = "***" if cmd == "PASS" else (arg or "")
                emit("CMD %s %s" % (cmd, shown))
            return super().pre_process_command(line, cmd, arg)

        def ftp_SIZE(self, path):
            if args.no_size:
                self.respond("502 SIZE not implemented.")
                return None
            return super().ftp_SIZE(path)

        def ftp_LIST(self, path):
            if not args.list_line:
                return super().ftp_LIST(path)
            data = "".join(l + "\r\n" for l in args.list_line).encode(args.encoding)
            self.push_dtp_data(data, cmd="LIST")
            return path

    base = PacedDTP if args.throttle else DTPHandler
    if args.throttle:
        PacedDTP.read_limit = max(1, int(args.throttle * SLICE))
        PacedDTP.write_limit = max(1, int(args.throttle * SLICE))
    RecordingHandler.dtp_handler = make_dtp(base, args.drop_after)
    # Throttling and dropping need the plain send path, not sendfile().
    if args.throttle or args.drop_after is not None:
        RecordingHandler.use_sendfile = False
    return RecordingHandler


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", default="ftpuser")
    ap.add_argument("--password", default="ftppass")
    ap.add_argument("--list-line", action="append", default=[])
    ap.add_argument("--no-size", action="store_true")
    ap.add_argument("--throttle", type=int, default=0)
    ap.add_argument("--drop-after", type=int, default=None)
    ap.add_argument("--encoding", default="utf8")
    args = ap.parse_args()

    auth = DummyAuthorizer()
    auth.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = make_handler(args)
    handler.authorizer = auth
    handler.passive_ports = None
    handler.banner = "zel test ftp ready"
    # A refused login is answered at once (the default waits 3 seconds).
    handler.auth_failed_timeout = 0
    server = FTPServer((args.host, args.port), handler)
    host, port = server.socket.getsockname()[:2]
    emit("LISTENING %s %d" % (host, port))

    def watch_stdin():
        for _ in sys.stdin:
            pass
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
