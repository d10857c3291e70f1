"""The tablet host's side of the simulated terminal (simterminal.py --tablet).

In panel mode the console connects to the tablet host on its own machine; the host logs the
console in (ev_ZvLogin_Req carries only the tablet flag) and tells it by raw notices when to show
and hide itself. With --tablet the simulated terminal plays that host: the console's login is
printed as "TABLET <flag>", and the command
"tablet <notice> [value]" sends one of the host's notices:

  tablet centre               show the centre-control page   (ev_OpenCenterCtrl_Nty, 3214)
  tablet sysconfig            show the settings menu          (ev_OpenSysConfig_Nty, 3215)
  tablet overview             show the console                (ev_OpenDovManage_Nty, 3216)
  tablet home                 the home key                    (ev_NuboHomeKey_Nty, 3211)
  tablet wbconf 0|1           data-conference state           (ev_WBConfStateNty, 3213)
  tablet disconnect 0|1       the terminal link is down; 1: for good, 0: reconnecting
                                                              (ev_DovDisconnect_Nty, 3217)
  tablet loginok              the terminal link is back: a successful ev_ZvLogin_Rsp
  tablet login USER IP        a user logged in on the tablet  (ev_NuboLoginInfo_Nty, 3209)

The console's own notices to the host arrive as "GOT <event> ..." lines (3217: leaves without
reconnecting, 3219: wants to leave).
"""
import hashlib
import socket
import struct

LOGIN_RSP = 42464
NOTICES = {"centre": (3214, None), "sysconfig": (3215, None), "overview": (3216, None),
           "home": (3211, None), "wbconf": (3213, "<B"), "disconnect": (3217, "<I")}
LOGIN_INFO = 3209


def login_ok():
    """A successful login answer (TLoginRet, result in network order)."""
    return struct.pack(">IIIBBxx", 0, 1, 0, 0, 0)


def login_info(user, ip, password="tablet"):
    """TNuboLoginInfo: login and local address (host order), TDovLoginInfo, 2 pad bytes."""
    (addr,) = struct.unpack(">I", socket.inet_aton(ip))
    record = user.encode()[:64].ljust(65, b"\0")
    record += hashlib.md5(password.encode()).hexdigest().encode().ljust(65, b"\0")
    record = record.ljust(218, b"\0")
    return struct.pack("<II", addr, addr) + record + b"\0\0"


def command(term, args):
    """Runs "tablet ..." on the terminal: sends the notice to the console."""
    name = args[0]
    if name == "loginok":
        term.send(LOGIN_RSP, login_ok())
    elif name == "login":
        term.send(LOGIN_INFO, login_info(args[1], args[2]))
    else:
        event, form = NOTICES[name]
        body = struct.pack(form, int(args[1], 0)) if form else b""
        term.send(event, body)
