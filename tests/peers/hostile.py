"""Hostile behaviours of the simulated terminal (simterminal.py --hostile NAME[:ARG[:ARG]]).

Each scenario is an attack that a broken or hostile room terminal can make on the console:
  login-pair           answers a login with result 2 (wrong password) and result 0 (success)
                       in one write
  login-short:N        answers a login with a body of N bytes (0 to 15) in place of the
                       16-byte TLoginRet; the bytes given are zero
  login-drop           closes the link on a login request, without an answer
  user-flood:N[:K]     after a successful login sends N ev_DOVAddUser_Notify in one burst,
                       the names cycling over K users (default N: all different)

The terminal prints "HOSTILE <name> <what it did>" after each attack. The scenarios build
their frames with bexpeer.py and send them in one write, as one TCP stream.
"""
import struct

import bexpeer

EV_LOGIN_RSP = 42464
EV_ADD_USER_NTY = 43054
EV_LAST_USER_NTY = 43848


def login_rsp(result):
    # TLoginRet: result, error code and number in network order, as the terminal sends it.
    return struct.pack(">IIIBBxx", result, 1, result, 0, 3)


class Scenario:
    def __init__(self, scenario):
        words = scenario.split(":")
        self.name = words[0]
        self.args = [int(w, 0) for w in words[1:]]
        if self.name not in ("login-pair", "login-short", "login-drop", "user-flood"):
            raise ValueError("unknown hostile scenario: " + scenario)
        if self.name in ("login-short", "user-flood") and not self.args:
            raise ValueError(self.name + " needs a count")

    def write(self, term, data):
        sock = term.sock
        if sock is not None:
            bexpeer.send_all(sock, data)

    def on_login(self, term, user):
        """Answers a login request in place of the terminal; False leaves it to the terminal."""
        if self.name == "login-pair":
            self.write(term, term.frame(EV_LOGIN_RSP, login_rsp(2)) +
                       term.frame(EV_LOGIN_RSP, login_rsp(0)))
            bexpeer.say("HOSTILE login-pair %s 2 0" % user)
            return True
        if self.name == "login-short":
            self.write(term, term.frame(EV_LOGIN_RSP, bytes(self.args[0])))
            bexpeer.say("HOSTILE login-short %s %d" % (user, self.args[0]))
            return True
        if self.name == "login-drop":
            bexpeer.say("HOSTILE login-drop %s" % user)
            term.close_link()
            return True
        return False

    def after_login(self, term, user_record):
        """Runs after the terminal's own answers to a successful login."""
        if self.name != "user-flood":
            return
        count = self.args[0]
        names = self.args[1] if len(self.args) > 1 else count
        data = bytearray()
        for i in range(count):
            name = "u%d" % (i % names)
            data += term.frame(EV_ADD_USER_NTY, user_record(name, "%032x" % i))
        self.write(term, bytes(data))
        bexpeer.say("HOSTILE user-flood %d %d" % (count, names))
