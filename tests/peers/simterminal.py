#!/usr/bin/python3
"""A simulated room terminal for the console, written apart from the C++ code.

It listens on an address and port, accepts consoles one after the other (a console that
reconnects gets a fresh link) and speaks the platform's wire form (bexpeer.py) with the
terminal protocol's bodies (qvxxml.py):
  - heartbeat echoes are answered unless the link is silenced;
  - ev_ZvLogin_Req (raw login record: user name, MD5 hex digest of the password) is checked
    against the configured user and password and answered with ev_ZvLogin_Rsp (raw TLoginRet,
    result in network order): 0 success, 1 unknown user, 2 wrong password (tries counted,
    the account locks after --lock-after wrong tries: then 8), or the result forced by
    --login-result; --no-login-answer leaves the request unanswered;
  - after a successful login the room list (ev_ZvList_Nty) and the user list
    (ev_DOVAddUser_Notify per user, then ev_DOVLastUser_Notify) follow, and with
    --cloud-server the room's conference server settings (ev_wqpCloudPlatServerCfgNty);
  - ev_ZvLoginIns_Req is answered with ev_ZvLoginIns_Rsp, the requested instance in the
    source-instance byte of the codec prefix;
  - the user commands (add, change password, delete; raw 417-byte records) change its user
    list and are answered with a raw result word and the matching notice ("userrefuse on"
    answers them with 0 and changes nothing; "users <n>" fills the list up to n users);
  - with --control-port it also takes its command lines on a loopback control port (one line
    each, answered "OK <command>"), and with --cloud-server too it tells that server where
    the port is after each login, so that the server can bring the room into its
    conferences (sim_cloud.py);
  - with --tablet it plays the tablet host instead (sim_tablet.py): the console's login is
    printed, not checked nor answered, ev_ZelSelView_Nty is answered with a successful
    ev_ZvLogin_Rsp, and the host's notices are sent by the "tablet" command;
  - with --hostile NAME it attacks the console as a broken or hostile terminal would
    (hostile.py lists the scenarios);
  - every other XML command is decoded (qvxdecode.py) and printed as "CMD <event> <dstinst>
    <body hex>", then answered by the reply table (simreplies.py) with the notices of the
    area that registered it (the areas of AREAS, each in its own module: the room's call and
    conference in sim_conference.py, the room's devices in sim_center.py, its media in
    sim_media.py, its registrar in sim_registrar.py, the roll call in sim_rollcall.py, ...), which also
    report the room after login.

Standard output, one line per event: "LISTENING <host> <port>", "CONNECTED", "LOGIN <user>
<result>", "TABLET <flag>", "GOT <event> <body hex>" for every other message (a body above 2,048 bytes as
"<hex of its first 4 bytes>+<length>"), "CMD <event> <dstinst> <body hex>" for each decoded
XML command, "USERCMD <event> <name> <result> actor <n>" for each user command (the record
decoded: its name and actor, never its digest), "CLOUDKEY <screen> len <n>" after the
lines of a screen's stream key (ev_ZvCloudViewEncryptKey_Cmd, kept), "CLOSED".
Commands on standard input, one per line (and from --script FILE: run before the first console
is accepted, they are its starting state):
  raw <event> <body hex> [srcinst]        a raw body (no codec prefix)
  nopfx <event> <body hex>                a raw body exactly as given
  xml <event> <body hex> [srcinst] [dstinst]   a catalogue body as XML
  file <event> <path>                     a payload exactly as the file holds it
  abook <command>                         the address book's faults (sim_addrbook.py)
  silent on|off                           stop or resume answering heartbeats
  nologin on|off                          leave login requests unanswered
  result <n|name>                         force the login result (-1: check the password)
  close                                   close the current link
  tablet <notice> [value]                 a tablet host's notice (sim_tablet.py)
  users <n>                               fill the user list up to n users ("userNNN")
  userrefuse on|off                       refuse the user commands (result 0)
  quit                                    end
  <knob> ...                              a knob of an area (e.g. sim_conference.py's)
Each command is acknowledged with "OK <command>".

By hand:  python3 simterminal.py --host 127.0.0.1 --port 60002 --user admin --password admin123
(with standard input closed, e.g. "< /dev/null &", it serves until it is stopped).
"""
import argparse
import hashlib
import os
import socket
import struct
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bexpeer  # noqa: E402
import hostile  # noqa: E402
import sim_addrbook  # noqa: E402
import qvxdecode  # noqa: E402
import sim_center  # noqa: E402
import sim_cloud  # noqa: E402
import sim_conference  # noqa: E402
import sim_config  # noqa: E402
import sim_media  # noqa: E402
import sim_registrar  # noqa: E402
import sim_tablet  # noqa: E402
import sim_diag  # noqa: E402
# ---- roll call ----
import sim_rollcall  # noqa: E402
import simrecords  # noqa: E402
import simreplies  # noqa: E402
from bexpeer import ECHO, ECHO_ACK, NODEMAN, header, recv_exact, say  # noqa: E402

# The terminal's areas that answer commands, each in its own module.
AREAS = [sim_conference.Conference, sim_config.Config, sim_center.Center, sim_media.Media,
         sim_registrar.Registrar, sim_diag.Diag]
# ---- roll call ----
AREAS.append(sim_rollcall.RollCall)

EV = {
    "ev_wqRoomOnline_Nty": 42454, "ev_wqRoomOffline_Nty": 42455, "ev_ZvList_Nty": 42459,
    "ev_ZvLoginIns_Req": 42460, "ev_ZvLoginIns_Rsp": 42461, "ev_ZvLogin_Req": 42463,
    "ev_ZvLogin_Rsp": 42464, "ev_DOVAddUserReq": 43048, "ev_DOVAddUserRet": 43049,
    "ev_DOVDelUserReq": 43050, "ev_DOVDelUserRet": 43051, "ev_DOVChangePWDReq": 43052,
    "ev_DOVChangePWDRet": 43053, "ev_DOVAddUser_Notify": 43054, "ev_DOVDelUser_Notify": 43055,
    "ev_DOVUpdateUser_Notify": 43056, "ev_DOVLastUser_Notify": 43848, "ev_ZelSelView_Nty": 3218,
    "ev_wqpCloudPlatServerCfgNty": 43835,
    # ---- select-to-watch ----
    "ev_ZvCloudViewEncryptKey_Cmd": 43840,
}
TERMINAL_IID = 0x022A0001
# The login results the terminal answers with, by the names --login-result also takes.
LOGIN_RESULTS = {"success": 0, "name": 1, "password": 2, "max-login": 3, "logged": 4, "initing": 5,
                 "steals-success": 6, "steals-quit": 7, "locked": 8}


def login_result_arg(text):
    return LOGIN_RESULTS[text] if text in LOGIN_RESULTS else int(text, 0)
USER_LEN = 417
NAME_AT, PWD_AT, ACTOR_AT = 92, 157, 222


def digest(text):
    return hashlib.md5(text.encode()).hexdigest()


def cstr(data):
    z = data.find(b"\0")
    return (data if z < 0 else data[:z]).decode("latin-1")


def user_record(name, password_digest, actor=1, full_name="", description=""):
    rec = bytearray(USER_LEN)
    for at, size, text in ((NAME_AT, 64, name), (PWD_AT, 64, password_digest), (223, 64, full_name),
                           (288, 128, description)):
        raw = text.encode("latin-1")[:size]
        rec[at:at + len(raw)] = raw
    rec[ACTOR_AT] = actor
    return bytes(rec)


class Terminal:
    def __init__(self, args):
        self.args = args
        self.users = {args.user: user_record(args.user, digest(args.password), 1)}
        self.order = [args.user]
        self.failures = 0
        self.user_refuse = False
        self.silent = False
        self.nologin = args.no_login_answer
        self.result = args.login_result
        self.hostile = hostile.Scenario(args.hostile) if args.hostile else None
        self.sock = None
        self.console = 0  # IID of the console that logged in
        self.lock = threading.Lock()
        self.abook = sim_addrbook.AddrBook(args.addrbook, self.abook_send)
        self.abook_console = 0x021D0000  # the console's address-book application
        self.recs = simrecords.Records(bexpeer.catalogue())
        self.replies = simreplies.ReplyTable()
        for area in AREAS:
            self.replies.add(area(self, self.recs))
        self.control_port = None  # the loopback control port, once it listens
        self.cloud_view_keys = {}  # screen -> the stream key of its cloud view

    def area(self, cls):
        """The terminal's area of that class, or None."""
        return next((a for a in self.replies.areas if isinstance(a, cls)), None)

    # ---- sending ----
    def frame(self, event, payload, dst=None):
        return header(dst if dst is not None else self.console, TERMINAL_IID, 0, event, len(payload)) + payload

    def send(self, event, payload, dst=None):
        sock = self.sock
        if sock is None:
            return
        frame = self.frame(event, payload, dst)
        try:
            bexpeer.send_all(sock, frame)
        except OSError:
            pass

    def send_xml(self, event, body, src_inst=0, dst_inst=0):
        self.send(event, bexpeer.terminal_payload(event, body, src_inst, dst_inst))

    def abook_send(self, event, payload):
        self.send(event, payload, dst=self.abook_console)

    # ---- the terminal's behaviour ----
    def login_result(self, user, pwd):
        if self.result >= 0:
            return self.result
        rec = self.users.get(user)
        if rec is None:
            return 1
        if self.failures >= self.args.lock_after:
            return 8
        if cstr(rec[PWD_AT:PWD_AT + 65]) != pwd:
            self.failures += 1
            return 8 if self.failures >= self.args.lock_after else 2
        self.failures = 0
        return 0

    def on_login(self, body):
        if self.args.tablet:
            (flag,) = struct.unpack("<I", body[:4].ljust(4, b"\0"))
            say("TABLET %d" % flag)
            return
        user, pwd = cstr(body[0:65]), cstr(body[65:130])
        if self.nologin:
            say("LOGIN %s unanswered" % user)
            return
        if self.hostile is not None and self.hostile.on_login(self, user):
            return
        ret = self.login_result(user, pwd)
        say("LOGIN %s %d" % (user, ret))
        self.send(EV["ev_ZvLogin_Rsp"], struct.pack(">IIIBBxx", ret, 1, ret, self.failures, self.args.lock_after))
        if ret == 0:
            room = struct.pack("<HB65s", 1, self.args.room_ins, self.args.room.encode()[:64])
            self.send_xml(EV["ev_ZvList_Nty"], room)
            for name in self.order:
                self.send(EV["ev_DOVAddUser_Notify"], self.users[name])
            self.send_xml(EV["ev_DOVLastUser_Notify"], struct.pack("<i", 1))
            if self.args.cloud_server:
                self.send_xml(EV["ev_wqpCloudPlatServerCfgNty"], self.cloud_server_cfg())
            self.replies.login()
            sim_cloud.link(self, self.control_port)
            if self.hostile is not None:
                self.hostile.after_login(self, user_record)

    def cloud_server_cfg(self):
        """TWQCloudPlatServerCfg: enable, server address, port, user, password (776 bytes).
        The address is the whole text given (host and port), as the server settings page
        sends it and logs in with it; the port field repeats the port."""
        host, _, port = self.args.cloud_server.rpartition(":")
        return struct.pack("<I256sH256s256sxx", 1, self.args.cloud_server.encode()[:255],
                           int(port),
                           self.args.cloud_user.encode()[:255],
                           self.args.cloud_password.encode()[:255])

    def on_user_cmd(self, event, body):
        rec = body[:USER_LEN].ljust(USER_LEN, b"\0")
        name = cstr(rec[NAME_AT:NAME_AT + 65])
        ok, notice = 0, None
        if self.user_refuse:
            pass
        elif event == EV["ev_DOVAddUserReq"] and name and name not in self.users:
            self.users[name] = rec
            self.order.append(name)
            ok, notice = 1, EV["ev_DOVAddUser_Notify"]
        elif event == EV["ev_DOVChangePWDReq"] and name in self.users:
            old = bytearray(self.users[name])
            old[PWD_AT:PWD_AT + 65] = rec[PWD_AT:PWD_AT + 65]
            self.users[name] = bytes(old)
            ok, notice = 1, EV["ev_DOVUpdateUser_Notify"]
        elif event == EV["ev_DOVDelUserReq"] and name in self.users and name != self.args.user:
            rec = self.users.pop(name)
            self.order.remove(name)
            ok, notice = 1, EV["ev_DOVDelUser_Notify"]
        self.send(event + 1, struct.pack(">I", ok))
        if notice is not None:
            self.send(notice, self.users.get(name, rec))
        say("USERCMD %d %s %d actor %d" % (event, name, ok, rec[ACTOR_AT]))

    def fill_users(self, count):
        """Adds "userNNN" users (password "pass1234") until the list holds count users."""
        n = 0
        while len(self.order) < count:
            name = "user%03d" % n
            n += 1
            if name in self.users:
                continue
            self.users[name] = user_record(name, digest("pass1234"), 2)
            self.order.append(name)
            self.send(EV["ev_DOVAddUser_Notify"], self.users[name])

    def handle(self, fields, body):
        dstid, srcid, typ, event = fields[2], fields[3], fields[4], fields[5]
        if event == ECHO and dstid == NODEMAN:
            if not self.silent:
                bexpeer.send_all(self.sock, header(NODEMAN, NODEMAN, 0, ECHO_ACK, 0))
            return
        if sim_addrbook.FIRST <= event <= sim_addrbook.LAST:
            # The address-book application answers the console's address-book application.
            if srcid != 0:
                self.abook_console = srcid
            say("ABOOK %d" % event)
            self.abook.handle(event, body)  # the book sends its answers
            if self.abook.last_group_rec is not None:
                say("ABOOKREC %s" % self.abook.last_group_rec.hex())
                self.abook.last_group_rec = None
            return
        if srcid != 0:
            self.console = srcid
        if event == EV["ev_ZvLogin_Req"]:
            self.on_login(body)
        elif event == EV["ev_ZvLoginIns_Req"]:
            inst = body[2] if len(body) >= 4 else 0
            say("LOGININS %d" % inst)
            self.send_xml(EV["ev_ZvLoginIns_Rsp"], struct.pack("<iIIBBxx", 0, 1, 0, 0, 0), inst, 0)
        elif event in (EV["ev_DOVAddUserReq"], EV["ev_DOVChangePWDReq"], EV["ev_DOVDelUserReq"]):
            self.on_user_cmd(event, body)
        elif event == EV["ev_ZelSelView_Nty"] and self.args.tablet:
            say("SELVIEW %s" % body.hex())
            self.send(EV["ev_ZvLogin_Rsp"], bytes(16))
        else:
            # A long XML text is shown by its prefix and length only: its body follows in the
            # CMD line, and a reader that drains the output only now and then must not block
            # the terminal on a full pipe.
            shown = body.hex() if len(body) <= 2048 else "%s+%d" % (body[:4].hex(), len(body))
            say("GOT %d %s" % (event, shown or "-"))
            self.on_xml_command(event, body)
            if event == EV["ev_ZvCloudViewEncryptKey_Cmd"]:
                self.on_cloud_view_key(body)

    def on_cloud_view_key(self, payload):
        """A screen's stream key for its cloud view: kept by screen and reported by its length
        (the command's lines above carry the bytes the console sent, for the tests to check)."""
        body = payload[4:]
        if payload[:1] == b"\x02":
            try:
                _, body = qvxdecode.decode(bexpeer.catalogue(), body)
            except ValueError:
                say("ERROR undecodable %d" % EV["ev_ZvCloudViewEncryptKey_Cmd"])
                return
        index, _, key = self.recs.fields(EV["ev_ZvCloudViewEncryptKey_Cmd"], body)
        length = min(int(key["byLen"]), 32)
        self.cloud_view_keys[index] = bytes(key["byKey"][:length])
        say("CLOUDKEY %d len %d" % (index, length))

    def on_xml_command(self, event, payload):
        ev = bexpeer.catalogue().event_by_id.get(event)
        if ev is None or len(payload) < 4 or payload[0] not in (0, 2):
            return
        if payload[0] == 2:
            try:
                _, body = qvxdecode.decode(bexpeer.catalogue(), payload[4:])
            except ValueError as e:
                say("ERROR undecodable %d: %s" % (event, e))
                return
        else:
            body = payload[4:]
        say("CMD %d %d %s" % (event, payload[2], body.hex() or "-"))
        cmd = simreplies.Command(event, ev.name, payload[1], payload[2], body,
                                 self.recs.fields(event, body))
        try:
            self.replies.handle(cmd)
        except (KeyError, ValueError, IndexError, TypeError, struct.error) as e:
            say("ERROR reply to %d: %s" % (event, e))

    def serve(self, sock):
        try:
            while True:
                raw_head = recv_exact(sock, 39)
                fields = bexpeer.HEAD.unpack(raw_head)
                length, aliaslen = fields[6], fields[12]
                body = recv_exact(sock, length) if length else b""
                if aliaslen:
                    recv_exact(sock, aliaslen)
                with self.lock:
                    self.handle(fields, body)
        except (EOFError, OSError):
            pass
        say("CLOSED")

    def accept_loop(self, server):
        while True:
            try:
                sock, _ = server.accept()
            except OSError:
                return
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            old, self.sock = self.sock, sock
            if old is not None:
                try:
                    old.close()
                except OSError:
                    pass
            self.silent = False
            say("CONNECTED")
            threading.Thread(target=self.serve, args=(sock,), daemon=True).start()

    # ---- commands ----
    def command(self, words):
        op, a = words[0], words[1:]
        with self.lock:
            if op == "raw":
                event, body = int(a[0], 0), bytes.fromhex(a[1]) if len(a) > 1 and a[1] != "-" else b""
                self.send(event, body)
            elif op == "xml":
                event, body = int(a[0], 0), bytes.fromhex(a[1]) if len(a) > 1 and a[1] != "-" else b""
                src = int(a[2], 0) if len(a) > 2 else 0
                dst = int(a[3], 0) if len(a) > 3 else 0
                self.send_xml(event, body, src, dst)
            elif op == "file":
                with open(a[1], "rb") as f:
                    self.send(int(a[0], 0), f.read())
            elif op == "abook":
                self.abook.command(a)  # the book sends its notices
            elif op == "silent":
                self.silent = a[0] == "on"
            elif op == "nologin":
                self.nologin = a[0] == "on"
            elif op == "result":
                self.result = login_result_arg(a[0])
            elif op == "close":
                self.close_link()
            elif op == "tablet":
                sim_tablet.command(self, a)
            elif op == "users":
                self.fill_users(int(a[0]))
            elif op == "userrefuse":
                self.user_refuse = a[0] == "on"
            elif not self.replies.knob(words):
                say("ERROR unknown command %s" % op)
        say("OK " + op)

    def control_loop(self, server):
        """Command lines on the control port, one connection after the other."""
        while True:
            try:
                conn, _ = server.accept()
            except OSError:
                return
            threading.Thread(target=self.control_client, args=(conn,), daemon=True).start()

    def control_client(self, conn):
        with conn, conn.makefile("rw", encoding="latin-1", newline="\n") as f:
            for line in f:
                # Words part at ASCII blanks only: a GBK name's bytes 0x85 and 0xA0 are no
                # blanks.
                words = [w.decode("latin-1") for w in line.encode("latin-1").split()]
                if not words:
                    continue
                try:
                    self.command(words)
                except (OSError, ValueError, IndexError) as e:
                    say("ERROR %s" % e)
                f.write("OK %s\n" % words[0])
                f.flush()

    def close_link(self):
        if self.sock is not None:
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
                self.sock.close()
            except OSError:
                pass


def main():
    p = argparse.ArgumentParser(description="Simulated room terminal")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=60002)
    p.add_argument("--user", default="admin")
    p.add_argument("--password", default="admin123")
    p.add_argument("--room", default="Room 1")
    p.add_argument("--room-ins", type=int, default=1)
    p.add_argument("--lock-after", type=int, default=3, help="wrong passwords before the account locks")
    p.add_argument("--login-result", type=login_result_arg, default=-1,
                   help="force this login result: a number or one of " + ", ".join(LOGIN_RESULTS))
    p.add_argument("--no-login-answer", action="store_true")
    p.add_argument("--tablet", action="store_true", help="play the tablet host")
    p.add_argument("--hostile", help="attack the console: a scenario of hostile.py")
    p.add_argument("--addrbook", help="a generated address book: ENTRIES,GROUPS,RELATIONS")
    p.add_argument("--script", help="file of commands run before the first console is accepted")
    p.add_argument("--cloud-server", metavar="HOST:PORT",
                   help="after a login, report this conference management server as the room's")
    p.add_argument("--cloud-user", default="demo")
    p.add_argument("--cloud-password", default="demo123")
    p.add_argument("--control-port", type=int,
                   help="also take command lines on this port of --host (0: any free one)")
    args = p.parse_args()

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        server.bind((args.host, args.port))
    except OSError as e:
        say("ERROR cannot listen on %s:%d: %s" % (args.host, args.port, e))
        sys.exit(2)
    server.listen(4)
    say("LISTENING %s %d" % server.getsockname())
    term = Terminal(args)
    if args.control_port is not None:
        control = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        control.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        control.bind((args.host, args.control_port))
        control.listen(4)
        term.control_port = control.getsockname()[1]
        say("CONTROL %s %d" % control.getsockname())
        threading.Thread(target=term.control_loop, args=(control,), daemon=True).start()
    # The script is the terminal's state when a console comes: it has run before the first
    # console is accepted (one that connects sooner waits in the backlog). Run beside the
    # console's link, a starved main thread applied it after the console had asked.
    errors = (OSError, ValueError, IndexError)
    lines = open(args.script).read().splitlines() if args.script else []
    if bexpeer.run_commands(lines, term.command, errors):
        server.close()
        return
    acceptor = threading.Thread(target=term.accept_loop, args=(server,), daemon=True)
    acceptor.start()
    if not bexpeer.run_commands(iter(sys.stdin.readline, ""), term.command, errors):
        # Started without commands (standard input closed): serve until stopped.
        try:
            acceptor.join()
        except KeyboardInterrupt:
            pass
    server.close()


if __name__ == "__main__":
    main()
