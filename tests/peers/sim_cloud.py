"""The simulated terminal's link with the fake conference server (confserver.py), written
apart from the C++ code (standard library only).

With --cloud-server HOST:PORT and --control-port the terminal tells the fake, after every
login, where its control port is, which loopback address the room has, the account the
terminal reports in its server settings, the room's name and its E164 number (POST
/__fake/link). The fake then brings the room into the conferences that name that account, or
the room's number or address: it sends the terminal
the knob line "enter-conf <conf_id> <name>" (sim_conference.py) on the control port.

The other way round, a call of one of the registrar's server aliases is a template start:
the terminal asks the fake to start that template's conference with the room as member and
chair (POST /__fake/start_template) and enters it itself.
"""

import json
import urllib.error
import urllib.request

import sim_config

TIMEOUT_S = 3


def server(term):
    """The fake's "host:port", or None while the terminal has no server."""
    return term.args.cloud_server or None


def post(term, what, body):
    """POSTs body (JSON) to the fake's /__fake/<what>; its JSON answer, None when unreachable."""
    address = server(term)
    if address is None:
        return None
    req = urllib.request.Request("http://%s/__fake/%s" % (address, what),
                                 data=json.dumps(body).encode("utf-8"), method="POST",
                                 headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=TIMEOUT_S) as reply:
            return json.loads(reply.read().decode("utf-8") or "null")
    except (OSError, ValueError, urllib.error.URLError):
        return None


def room(term):
    """The room as the server knows it: its address, its account, its name and the E164 number
    it registered with (a creation may name the room by that number)."""
    config = term.area(sim_config.Config)
    e164 = config.own.get("m_achE164", "") if config is not None else ""
    return {"ip": term.args.host, "account": term.args.cloud_user, "room": term.args.room,
            "e164": e164}


def link(term, control_port):
    """Tells the fake where the terminal's control port is; True when it took it."""
    if control_port is None:
        return False
    body = dict(room(term), control="%s:%d" % (term.args.host, control_port))
    answer = post(term, "link", body)
    return bool(answer and answer.get("success"))


def start_template(term, alias):
    """Asks the fake to start the conference of the template registered as alias.
    Returns (conf_id, name) or the call-end reason of a refusal (4: no such template,
    9: the server refused, 2: the server is unreachable)."""
    answer = post(term, "start_template", dict(room(term), alias=alias))
    if not answer:
        return 2
    if not answer.get("success"):
        return int(answer.get("reason", 9))
    return answer["conf_id"], answer.get("name", alias)
