#!/usr/bin/python3
"""A fake conference management server for the console's server client, written apart from
the C++ code (standard library only).

It serves plain HTTP on an address and port (port 0: any free one) from several threads and
speaks the server API as the console uses it:
  - POST /api/v1/system/token: the configured consumer key and secret get a fresh random
    account token ({"success": 1, "account_token": ...}); others {"success": 0, ...};
  - POST /api/v1/system/login: a known token with the configured user and password gets
    "Set-Cookie: SSO_COOKIE_KEY=<random>; Path=/; HttpOnly" and {"success": 1};
  - every other API route checks the account token (query of a GET, form body of a POST) and
    the SSO cookie of the "Cookie" header, and answers {"success": 0, "error_code": 10102}
    without them;
  - POST /api/v1/system/heartbeat, GET /api/v1/vc/ulb, GET /api/v1/nms/domains,
    GET /api/v1/nms/user_domains/<quib>/terminals (pages by "count" and "start",
    "total_count"), POST /api5/ams/getAccountInfo (tagged text "<name>", "<e164>").
  - templates: GET /api/v1/mc/{public,personal}_templates (heads, "total") and .../<id>
    (the whole template), POST of either (creation) and POST .../<id> (change), deletion of a
    personal one (POST with "_method=DELETE"), POST /api/v1/mc/confs (conference creation).
  A POST's "_method" field stands for PUT or DELETE. More routes are added with @route.

Tests drive it through "/__fake/" (no authentication):
  GET  /__fake/log      every request so far, whole: method, path, query, version, client
                        port, headers, body, params (JSON list); ?path=<path as sent> only the
                        requests of that path
  POST /__fake/clear    forgets the log
  POST /__fake/script   {"method", "path", then any of: "status", "body" (text), "body_hex",
                        "json", "headers" [[name, value]], "delay" (s), "mode" ("answer",
                        "noanswer": hold the connection without answer, "close": close it
                        without answer, "pieces": the body in "pieces" parts), "huge" (a
                        JSON body of that many bytes), "times" (default 1, -1 always)}: the
                        next matching requests get this reply instead; {"clear": true} drops
                        every script
  POST /__fake/data     {"ulb": [...], "domains": [...], "terminals": {quib: [...]},
                        "accounts": {user: {"name", "e164"}}, "generate": {"quib", "count",
                        "offline_every"}}: replaces those parts of the served data; also
                        "public_templates", "personal_templates" (lists) and "conf_error"
                        (null or {"error_code", "description"}: how creations are answered)
  GET  /__fake/templates  the stored templates and the recorded conference creations
  POST /__fake/hold     {"hold": true} holds the answers of every API request received from
                        then on (each logged when it arrives) until {"hold": false} lets them
                        all go (a held request waits at most a minute): a slow server whose
                        answers tests release when they choose
                        With a "path" (and optionally "method" and "times", default every
                        one): only the requests of that path are held, until
                        {"hold": false, "path"} lets them go; the others are answered
  POST /__fake/release  while every answer is held: lets the requests held so far go, and holds
                        those received after (a test steps the server one exchange at a time)
  POST /__fake/delay    {"delay": s}: every API answer goes out s seconds after its request
                        came (0: at once); a server that is slow throughout
  POST /__fake/session_error  {"error_code": n}: the code every API request without a valid
                        token and cookie is refused with (default 10102, as --session-error)
  POST /__fake/forget_sessions  {"error_code": n (optional)}: every token and cookie given out
                        is forgotten, as by a restart that keeps the conferences; with a code,
                        the one the old sessions are refused with from then on
  POST /__fake/refuse_sessions  {"error_code": n}: every API request that needs a session (the
                        heartbeat included) is refused with that code, valid session or not,
                        while tokens and logins are served: a server that keeps rejecting the
                        sessions it hands out; 0 ends it (as --refuse-sessions CODE)
  POST /__fake/bad_gateway  {"path", "on"}: while on, the requests of that path (every API
                        request without a path) are logged and answered by a proxy in front of a
                        server that is down: HTTP 502 with an HTML page; {"on": false} without
                        a path ends them all (as --bad-gateway PATH, which may be repeated)
  POST /__fake/link     {"control": "host:port", "ip", "account", "room", "e164"}: the
                        simulated terminal's control port, loopback address, account, room
                        name and E164 number (simterminal.py sends it after each login). From
                        then on a join (POST .../mts) or a created conference that names the
                        account, the number or the address adds the room as an online
                        terminal at that address and tells the terminal to enter the
                        conference ("enter-conf <conf_id> <name>"); the room hung up by the
                        server (DELETE .../online_mts) leaves its call ("conference off").
  POST /__fake/start_template  {"alias", "ip", "account", "room"}: the terminal called a
                        template's alias: the template whose name or id is the alias starts
                        as an ongoing conference with the room as member and chairman;
                        {"success": 1, "conf_id", "name"}, or {"success": 0, "reason": 4}
                        when no template has that alias, 9 when "conf_error" is set

Standard output: "LISTENING <host> <port>" first, then one line per request with its method
and path only (never a query, a body or a header: they carry secrets); with --quiet no
request lines (for callers that never read them: a full pipe would block every thread).

By hand:  python3 confserver.py --host 127.0.0.1 --port 8080 --user demo --password demo123
"""
import argparse
import json
import re
import secrets
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit

DEFAULT_CONSUMER_KEY = "Rm4xQpL9wZeT"
DEFAULT_CONSUMER_SECRET = "hJ2nVbK7sYdM"
ERR_NOT_LOGGED_IN = 10102
ERR_BAD_CONSUMER = 10101
ERR_BAD_PASSWORD = 20101
ERR_NO_ROUTE = 40400
# What a proxy in front of a server that is down or restarting answers (with HTTP 502).
BAD_GATEWAY_PAGE = ("<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
                    "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>proxy</center>\r\n"
                    "</body>\r\n</html>\r\n")

ROUTES = []
# Further "/__fake/data" keys (f(state, command), under the state lock) and "/__fake/<name>"
# views (f(state) -> JSON, under the state lock).
DATA_HOOKS = []
FAKE_VIEWS = {}
# "/__fake/<name>" commands beyond script, confs and data (f(state, command) -> JSON answer,
# under the state lock).
FAKE_POSTS = {}


def route(method, pattern, auth=True):
    """Adds a handler of an API route: f(server, request, match) -> (status, body[, headers]).

    The pattern matches the path as sent (percent-encoded); handlers unquote what they take."""
    def wrap(func):
        ROUTES.append((method, re.compile(pattern + r"\Z"), func, auth))
        return func
    return wrap


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


class State:
    def __init__(self, args):
        self.lock = threading.Lock()
        self.consumer = (args.consumer_key, args.consumer_secret)
        self.users = {args.user: args.password}
        self.tokens = set()
        self.cookies = set()
        self.log = []
        self.scripts = []
        self.data = {"ulb": [], "domains": [], "terminals": {}, "accounts": {}}
        self.confs = {}
        # Set: API answers go out; clear: they are held. A request waits for the gate it met
        # when it was logged; "/__fake/release" lets those go and puts a new gate up.
        self.gate = threading.Event()
        self.gate.set()
        # "/__fake/hold" with a path: (method or None, path) -> [event, count left (-1 every)]
        self.path_holds = {}
        self.delay = 0.0  # "/__fake/delay": seconds before every API answer
        # "/__fake/session_error": the code of a request without a valid session
        self.session_error = args.session_error
        # "/__fake/refuse_sessions": the code every request needing a session is refused with
        # (0: none)
        self.refuse_sessions = args.refuse_sessions
        # "/__fake/bad_gateway": the paths answered by the proxy's error page (None: every one)
        self.bad_gateway = set(args.bad_gateway or [])

    def behind_bad_gateway(self, path):
        with self.lock:
            return None in self.bad_gateway or path in self.bad_gateway

    def take_path_hold(self, method, path):
        """The event a request of this method and path waits for, or None."""
        with self.lock:
            for key in ((method, path), (None, path)):
                hold = self.path_holds.get(key)
                if hold is None or hold[1] == 0:
                    continue
                if hold[1] > 0:
                    hold[1] -= 1
                return hold[0]
        return None

    def take_script(self, method, path):
        with self.lock:
            for s in self.scripts:
                if s.get("method", method) == method and s.get("path") == path:
                    if s.get("times", 1) > 0:
                        s["times"] = s.get("times", 1) - 1
                        if s["times"] == 0:
                            self.scripts.remove(s)
                    return s
        return None


class Request:
    """One parsed request as the routes see it."""

    def __init__(self, handler, method, body):
        parts = urlsplit(handler.path)
        self.http_method = method
        self.path = unquote(parts.path)
        self.raw_path = parts.path
        self.query = parts.query
        self.body = body
        self.headers = handler.headers
        self.params = {}
        for text in (parts.query, body.decode("latin-1") if method == "POST" else ""):
            for key, values in parse_qs(text, keep_blank_values=True, encoding="latin-1").items():
                self.params[key] = values[0]
        self.method = self.params.get("_method", method).upper()

    def text(self, key):
        """A form value as the console's UTF-8 text."""
        return self.params.get(key, "").encode("latin-1").decode("utf-8", "replace")

    def cookie(self):
        raw = self.headers.get("Cookie", "")
        m = re.search(r"SSO_COOKIE_KEY=([^;]*)", raw)
        return m.group(1) if m else None


def ok(**members):
    return 200, dict({"success": 1}, **members)


def refused(code):
    return 200, {"success": 0, "error_code": code}


@route("POST", "/api/v1/system/token", auth=False)
def token(server, req, match):
    if (req.text("oauth_consumer_key"), req.text("oauth_consumer_secret")) != server.state.consumer:
        return refused(ERR_BAD_CONSUMER)
    value = secrets.token_hex(16)
    with server.state.lock:
        server.state.tokens.add(value)
    return ok(account_token=value)


@route("POST", "/api/v1/system/login", auth=False)
def login(server, req, match):
    with server.state.lock:
        known = req.params.get("account_token") in server.state.tokens
        password = server.state.users.get(req.text("username"))
    if not known:
        return refused(ERR_NOT_LOGGED_IN)
    if password is None or password != req.text("password"):
        return refused(ERR_BAD_PASSWORD)
    cookie = secrets.token_hex(16)
    with server.state.lock:
        server.state.cookies.add(cookie)
    return 200, {"success": 1}, [("Set-Cookie", "SSO_COOKIE_KEY=%s; Path=/; HttpOnly" % cookie)]


@route("POST", "/api/v1/system/heartbeat")
def heartbeat(server, req, match):
    return ok()


@route("GET", "/api/v1/vc/ulb")
def ulb(server, req, match):
    with server.state.lock:
        return ok(ulb=list(server.state.data["ulb"]), total=len(server.state.data["ulb"]))


@route("GET", "/api/v1/nms/domains")
def domains(server, req, match):
    with server.state.lock:
        return ok(domains=list(server.state.data["domains"]))


@route("GET", "/api/v1/nms/user_domains/([^/]+)/terminals")
def terminals(server, req, match):
    start = int(req.params.get("start", "0") or 0)
    count = int(req.params.get("count", "0") or 0)
    with server.state.lock:
        every = server.state.data["terminals"].get(unquote(match.group(1)), [])
        page = every[start:start + count] if count > 0 else every[start:]
        return ok(total_count=len(every), terminals=page)


@route("POST", "/api5/ams/getAccountInfo")
def account(server, req, match):
    with server.state.lock:
        acc = server.state.data["accounts"].get(req.text("username"))
    if acc is None:
        return 200, "<result><error>no such user</error></result>"
    return 200, "<result><name>%s</name><e164>%s</e164></result>" % (acc["name"], acc["e164"])


# ---- conference templates and conference creation -------------------------------------------
# Public and personal templates live in state.data["templates"]: {"public": [...], "personal":
# [...], "next": n, "confs": [...], "conf_error": null or {"error_code", "description"}}. Each
# template is the whole JSON object the server keeps, "template_id" included; the lists answer
# the head members only. A creation stores the "params" object under a new id, a change
# replaces it, a deletion removes it; a conference creation is recorded in "confs" and answered
# with a new "conf_id", or with the scripted "conf_error".

TEMPLATE_HEAD_KEYS = ("template_id", "name", "bitrate", "closed_conf", "safe_conf",
                      "encrypted_type", "conf_type", "public_conf", "mute", "silence",
                      "video_quality", "one_reforming", "encrypted_key", "dual_mode",
                      "voice_activity_detection", "resolution", "max_join_mt")
ERR_NO_TEMPLATE = 20401
ERR_BAD_PARAMS = 20402


def template_store(state):
    return state.data.setdefault("templates", {"public": [], "personal": [], "next": 1,
                                               "confs": [], "conf_error": None})


def template_params(req):
    try:
        value = json.loads(req.text("params"))
    except ValueError:
        return None
    return value if isinstance(value, dict) else None


def template_kind(match_kind):
    return "public" if match_kind == "public" else "personal"


def find_template(store, kind, template_id):
    for t in store[kind]:
        if t.get("template_id") == template_id:
            return t
    return None


@route("GET", "/api/v1/mc/(public|personal)_templates")
def template_list(server, req, match):
    kind = template_kind(match.group(1))
    with server.state.lock:
        every = template_store(server.state)[kind]
        heads = [{k: t[k] for k in TEMPLATE_HEAD_KEYS if k in t} for t in every]
    return ok(total=len(heads), **{kind + "_templates": heads})


@route("GET", "/api/v1/mc/(public|personal)_templates/([^/]+)")
def template_detail(server, req, match):
    kind = template_kind(match.group(1))
    with server.state.lock:
        t = find_template(template_store(server.state), kind, unquote(match.group(2)))
        if t is None:
            return refused(ERR_NO_TEMPLATE)
        return ok(**t)


@route("POST", "/api/v1/mc/(public|personal)_templates")
def template_create(server, req, match):
    kind = template_kind(match.group(1))
    params = template_params(req)
    if params is None:
        return refused(ERR_BAD_PARAMS)
    with server.state.lock:
        store = template_store(server.state)
        params["template_id"] = "%s-%d" % (kind[:3], store["next"])
        store["next"] += 1
        store[kind].append(params)
    return ok(template_id=params["template_id"])


@route("POST", "/api/v1/mc/(public|personal)_templates/([^/]+)")
def template_modify(server, req, match):
    kind = template_kind(match.group(1))
    params = template_params(req)
    if params is None:
        return refused(ERR_BAD_PARAMS)
    with server.state.lock:
        store = template_store(server.state)
        t = find_template(store, kind, unquote(match.group(2)))
        if t is None:
            return refused(ERR_NO_TEMPLATE)
        t.clear()
        t.update(params, template_id=unquote(match.group(2)))
    return ok()


@route("DELETE", "/api/v1/mc/personal_templates/([^/]+)")
def template_delete(server, req, match):
    with server.state.lock:
        store = template_store(server.state)
        t = find_template(store, "personal", unquote(match.group(1)))
        if t is None:
            return refused(ERR_NO_TEMPLATE)
        store["personal"].remove(t)
    return ok()


@route("POST", "/api/v1/mc/confs")
def conf_create(server, req, match):
    params = template_params(req)
    with server.state.lock:
        store = template_store(server.state)
        store["confs"].append(params)
        error = store["conf_error"]
        conf_id = "conf-%d" % len(store["confs"])
    if error is not None:
        return 200, dict({"success": 0}, **error)
    if params is None:
        return refused(ERR_BAD_PARAMS)
    with server.state.lock:
        chair = (params.get("chairman") or {}).get("account") or None
        start_conference(server.state, conf_id, params.get("name", ""),
                         params.get("invite_members", []), chair_account=chair)
    return ok(conf_id=conf_id, name=params.get("name", ""))


def template_data(state, command):
    """"/__fake/data" keys of the templates: "public_templates", "personal_templates" (whole
    lists) and "conf_error" (null: creations succeed)."""
    store = template_store(state)
    for key, kind in (("public_templates", "public"), ("personal_templates", "personal")):
        if key in command:
            store[kind] = command[key]
    if "conf_error" in command:
        store["conf_error"] = command["conf_error"]


def template_view(state):
    """"/__fake/templates": the stored templates and the recorded conference creations."""
    store = template_store(state)
    return {"public_templates": store["public"], "personal_templates": store["personal"],
            "confs": store["confs"]}


def demo_templates():
    def formats(n):
        return [{"format": 5, "resolution": 12 + i, "frame": 30, "bitrate": 2048 >> i}
                for i in range(n)]
    head = {"bitrate": 2048, "closed_conf": 0, "safe_conf": 0, "encrypted_type": 0,
            "conf_type": 0, "public_conf": 1, "mute": 0, "silence": 0, "video_quality": 1,
            "one_reforming": 0, "encrypted_key": "", "dual_mode": 1,
            "voice_activity_detection": 0, "resolution": 12, "max_join_mt": 8,
            "call_mode": 2, "call_times": 3, "call_interval": 20, "vacinterval": 5,
            "cascade_mode": 0, "cascade_upload": 0, "cascade_return": 0,
            "cascade_return_para": 0, "auto_end": 1, "preoccpuy_resource": 0,
            "video_formats": formats(1), "dcs": {"mode": 0}}
    public = [dict(head, template_id="pub-1", name="Weekly meeting"),
              dict(head, template_id="pub-2", name="All hands", max_join_mt=64)]
    person = dict(head, password="", duration=60, video_formats=formats(4),
                  speaker={"name": "Demo Room", "account": "0512001", "account_type": 1},
                  chairman={"name": "Demo Room", "account": "0512001", "account_type": 1})
    personal = [dict(person, template_id="per-1", name="Team call",
                     invite_members=[{"name": "hq room 0", "account": "0000000",
                                      "account_type": 1, "protocol": 0}]),
                dict(person, template_id="per-2", name="Board", password="1234",
                     invite_members=[{"name": "br room %d" % i, "account": "%07d" % i,
                                      "account_type": 1, "protocol": 0} for i in range(3)])]
    return {"public": public, "personal": personal, "next": 3, "confs": [],
            "conf_error": None}


DATA_HOOKS.append(template_data)
FAKE_VIEWS["templates"] = template_view
# ---- conferences ---------------------------------------------------------------------------
# The conference state: booked and ongoing conferences keyed by "conf_id", each with its
# terminals (and their video sources), chairman, speaker, poll, composition, mix, recordings,
# voice activation, select-views and monitors. The console's changes (POSTs) change it, so a
# change and the refresh that follows it can be followed; scripted replies still come first.
# Tests shape it through POST /__fake/confs and read it through GET /__fake/confs.

ERR_NO_CONF = 20400
ERR_NO_MT = 20401
ERR_NO_RECORDER = 20402
CONF_SETTINGS = ("need_password", "safe_conf", "preoccupy_resource", "public_conf", "duration",
                 "vacinterval", "voice_activity_detection", "mute", "force_broadcast",
                 "conf_type", "conf_level", "max_join_mt", "dual_mode", "auto_end",
                 "encrypted_type", "closed_conf", "silence", "video_quality")
MT_STATES = ("online", "type", "bitrate", "silence", "mute", "dual", "mix", "mxr",
             "inspection", "rec", "poll", "upload", "protocol", "call_mode")


def make_mt(conf_id, i, **extra):
    mt = {key: 0 for key in MT_STATES}
    mt.update({"mt_id": "%s-mt%d" % (conf_id, i), "alias": "Room %d" % i,
               "e164": "0512%04d" % i, "ip": "10.2.%d.%d" % (i // 250, i % 250 + 1),
               "online": 1, "type": 1, "bitrate": 2048, "protocol": 1, "v_snd_chn_num": 1,
               "cur_video_idx": 1,
               "videos": [{"video_idx": 1, "video_alise": "Camera %d" % i},
                          {"video_idx": 2, "video_alise": "PC %d" % i}]})
    mt.update(extra)
    return mt


def add_mt(conf, **extra):
    """Appends a joining terminal to conf and returns it. Its number, and so its id, is one the
    conference never gave before: a count of the terminals would give a leaver's successor the
    id of a terminal still there (a room that left and joined again the chairman's)."""
    used = {mt["mt_id"] for mt in conf["mts"]}
    n = max(conf.get("next_mt", 0), len(conf["mts"]))
    while "%s-mt%d" % (conf["conf_id"], n) in used:
        n += 1
    conf["next_mt"] = n + 1
    mt = make_mt(conf["conf_id"], n, **extra)
    conf["mts"].append(mt)
    return mt


def make_conf(desc):
    conf_id = desc["conf_id"]
    conf = {key: 0 for key in CONF_SETTINGS}
    conf.update({"conf_id": conf_id, "name": conf_id, "booked": False, "bitrate": 2048,
                 "encrypted_key": "", "start_time": "2026-12-14T09:00:00+08:00",
                 "end_time": "2026-12-14T18:00:00+08:00",
                 "creator": {"name": "Operator", "account": "operator", "account_type": 1,
                             "mobile": "13800000000", "telephone": "051200000"},
                 "video_formats": [{"format": 5, "resolution": 13, "frame": 30,
                                    "bitrate": 2048}],
                 "mts": [], "chairman": "", "speaker": "",
                 "poll": {"mode": 0, "num": 0, "keep_time": 0, "state": 0, "members": []},
                 "mxr": None, "mix": None, "recorders": [],
                 "vad": {"voice_activity_detection": 0, "vacinterval": 5},
                 "inspections": [], "monitors": [], "key_frames": [], "camera": [],
                 "monitor_beats": 0})
    count = int(desc.get("mt_count", 0))
    conf["mts"] = [make_mt(conf_id, i) for i in range(count)]
    conf.update({k: v for k, v in desc.items() if k != "mt_count"})
    return conf


def conf_entry(conf):
    entry = {key: conf[key] for key in CONF_SETTINGS}
    for key in ("name", "conf_id", "encrypted_key", "start_time", "end_time", "creator",
                "bitrate"):
        entry[key] = conf[key]
    return entry


def mt_entry(mt):
    return {k: v for k, v in mt.items() if k not in ("videos", "cur_video_idx")}


def json_params(req):
    try:
        return json.loads(req.text("params") or "null")
    except ValueError:
        return None


def with_conf(func):
    """Route wrapper: the conference of the first group (refused when unknown), under the lock."""
    def wrap(server, req, match):
        with server.state.lock:
            conf = server.state.confs.get(unquote(match.group(1)))
            if conf is None:
                return refused(ERR_NO_CONF)
            return func(server, req, match, conf)
    return wrap


def find_entry(entries, key, value):
    """The first entry whose key holds value, or None."""
    for entry in entries:
        if entry[key] == value:
            return entry
    return None


def find_mt(conf, mt_id):
    return find_entry(conf["mts"], "mt_id", mt_id)


def find_recorder(conf, rec_id):
    return find_entry(conf["recorders"], "rec_id", rec_id)


def with_entry(find, error):
    """Route wrapper: the conference and its entry named by the second group, found by
    find(conf, name) (refused with error when it has none)."""
    def wrapper(func):
        @with_conf
        def wrap(server, req, match, conf):
            entry = find(conf, unquote(match.group(2)))
            if entry is None:
                return refused(error)
            return func(server, req, match, conf, entry)
        return wrap
    return wrapper


# Route wrappers: the conference and its terminal, or its recorder, of the second group.
with_mt = with_entry(find_mt, ERR_NO_MT)
with_recorder = with_entry(find_recorder, ERR_NO_RECORDER)


def drop_where(conf, key, gone):
    """Takes the entries of conf[key] for which gone holds; refused when there is none."""
    kept = [entry for entry in conf[key] if not gone(entry)]
    if len(kept) == len(conf[key]):
        return refused(ERR_NO_MT)
    conf[key] = kept
    return ok()


def conf_list(server, booked):
    with server.state.lock:
        confs = [conf_entry(c) for c in server.state.confs.values() if c["booked"] == booked]
    return ok(total=len(confs), **{"booked_confs" if booked else "confs": confs})


@route("GET", "/api/v1/mc/booked_confs")
def booked_confs(server, req, match):
    return conf_list(server, True)


@route("GET", "/api/v1/vc/confs")
def ongoing_confs(server, req, match):
    return conf_list(server, False)


@route("GET", "/api/v1/vc/confs/([^/]+)")
@with_conf
def conf_detail(server, req, match, conf):
    return ok(conf_id=conf["conf_id"], name=conf["name"], dual_mode=conf["dual_mode"],
              video_formats=conf["video_formats"])


@route("DELETE", "/api/v1/mc/confs/([^/]+)")
@with_conf
def end_conf(server, req, match, conf):
    end_conference(server.state, conf["conf_id"])
    return ok()


def end_conference(state, conf_id):
    """The conference ends with its monitors, select-views and composition; the linked room,
    when it is among its terminals, is hung up (the terminal's knob "conference off")."""
    conf = state.confs.pop(conf_id, None)
    if conf is None:
        return
    say("END %s" % conf_id)
    ip = state.data.get("link", {}).get("ip")
    if ip and any(m["ip"] == ip for m in conf["mts"]):
        tell_terminal(state, "conference off")


@route("GET", "/api/v1/vc/confs/([^/]+)/(chairman|speaker)")
@with_conf
def get_chair_or_speaker(server, req, match, conf):
    return ok(mt_id=conf[match.group(2)])


@route("PUT", "/api/v1/vc/confs/([^/]+)/(chairman|speaker)")
@with_conf
def set_chair_or_speaker(server, req, match, conf):
    mt_id = (json_params(req) or {}).get("mt_id", "")
    if mt_id and find_mt(conf, mt_id) is None:
        return refused(ERR_NO_MT)
    conf[match.group(2)] = mt_id
    return ok()


@route("GET", "/api/v1/vc/confs/([^/]+)/mts")
@with_conf
def conf_mts(server, req, match, conf):
    return ok(mts=[mt_entry(mt) for mt in conf["mts"]])


@route("POST", "/api/v1/vc/confs/([^/]+)/mts")
@with_conf
def join_mts(server, req, match, conf):
    joined = []
    for asked in (json_params(req) or {}).get("mts", []):
        mt = add_mt(conf, alias=asked.get("account", ""), bitrate=asked.get("bitrate", 0),
                    protocol=asked.get("protocol", 0), account=asked.get("account", ""))
        joined.append({"account": asked.get("account", ""), "mt_id": mt["mt_id"]})
        bring_room_in(server.state, conf, mt)
    return ok(mts=joined)


@route("DELETE", "/api/v1/vc/confs/([^/]+)/mts")
@with_conf
def leave_mts(server, req, match, conf):
    gone = {m.get("mt_id") for m in (json_params(req) or {}).get("mts", [])}
    conf["mts"] = [mt for mt in conf["mts"] if mt["mt_id"] not in gone]
    return ok()


@route("POST", "/api/v1/vc/confs/([^/]+)/online_mts")
@route("DELETE", "/api/v1/vc/confs/([^/]+)/online_mts")
@with_conf
def online_mts(server, req, match, conf):
    for asked in (json_params(req) or {}).get("mts", []):
        mt = find_mt(conf, asked.get("mt_id"))
        if mt is None:
            return refused(ERR_NO_MT)
        mt["online"] = 1 if req.method == "POST" else 0
        if req.method == "DELETE" and is_room(server.state, mt):
            # Hung up by the server: the room's call ends.
            say("HUNG UP %s" % conf["conf_id"])
            tell_terminal(server.state, "conference off")
    return ok()


@route("GET", "/api/v1/vc/confs/([^/]+)/mts/([^/]+)/videos")
@with_mt
def mt_videos(server, req, match, conf, mt):
    return ok(cur_video_idx=mt["cur_video_idx"], mt_videos=mt["videos"])


@route("PUT", "/api/v1/vc/confs/([^/]+)/mts/([^/]+)/videos")
@with_mt
def set_mt_video(server, req, match, conf, mt):
    idx = (json_params(req) or {}).get("video_idx")
    if idx not in [v.get("video_idx") for v in mt["videos"]]:
        return refused(ERR_NO_MT)
    mt["cur_video_idx"] = idx
    return ok()


@route("PUT", "/api/v1/vc/confs/([^/]+)/mts/([^/]+)/(silence|mute)")
@with_mt
def mt_silence_or_mute(server, req, match, conf, mt):
    mt[match.group(3)] = (json_params(req) or {}).get("value", 0)
    return ok()


@route("PUT", "/api/v1/vc/confs/([^/]+)/dualstream")
@route("DELETE", "/api/v1/vc/confs/([^/]+)/dualstream")
@with_conf
def dual_stream(server, req, match, conf):
    mt = find_mt(conf, (json_params(req) or {}).get("mt_id"))
    if mt is None:
        return refused(ERR_NO_MT)
    mt["dual"] = 1 if req.method == "PUT" else 0
    return ok()


@route("POST", "/api/v1/vc/confs/([^/]+)/mts/([^/]+)/camera")
@with_mt
def camera(server, req, match, conf, mt):
    conf["camera"].append(dict(json_params(req) or {}, mt_id=mt["mt_id"]))
    return ok()


@route("GET", "/api/v1/vc/confs/([^/]+)/(inspections|monitors)")
@with_conf
def view_lists(server, req, match, conf):
    return ok(**{match.group(2): conf[match.group(2)]})


@route("POST", "/api/v1/vc/confs/([^/]+)/inspections")
@with_conf
def start_inspection(server, req, match, conf):
    conf["inspections"].append(json_params(req) or {})
    return ok()


@route("DELETE", "/api/v1/vc/confs/([^/]+)/inspections/([^/]+)/([0-9]+)")
@with_conf
def end_inspection(server, req, match, conf):
    dst, mode = unquote(match.group(2)), int(match.group(3))
    return drop_where(conf, "inspections",
                      lambda i: i.get("dst", {}).get("mt_id") == dst and i.get("mode") == mode)


@route("POST", "/api/v1/vc/confs/([^/]+)/monitors")
@with_conf
def start_monitor(server, req, match, conf):
    asked = json_params(req) or {}
    src = dict(asked.get("src", {}), encrypt={"mode": 1, "key": secrets.token_hex(12)})
    conf["monitors"].append({"mode": asked.get("mode", 0), "src": src,
                             "dst": asked.get("dst", {})})
    return ok()


@route("DELETE", "/api/v1/vc/confs/([^/]+)/monitors/([^/]+)/([0-9]+)")
@with_conf
def end_monitor(server, req, match, conf):
    dst = {"ip": unquote(match.group(2)), "port": int(match.group(3))}
    return drop_where(conf, "monitors", lambda m: m.get("dst") == dst)


@route("POST", "/api/v1/vc/confs/([^/]+)/neediframe/monitors")
@with_conf
def key_frame(server, req, match, conf):
    conf["key_frames"].append((json_params(req) or {}).get("dst"))
    return ok()


@route("POST", "/api/v1/vc/confs/([^/]+)/monitors_heartbeat")
@with_conf
def monitors_heartbeat(server, req, match, conf):
    conf["monitor_beats"] += 1
    return ok()


@route("GET", "/api/v1/vc/confs/([^/]+)/chairman_poll")
@with_conf
def get_poll(server, req, match, conf):
    return ok(**conf["poll"])


@route("PUT", "/api/v1/vc/confs/([^/]+)/chairman_poll")
@with_conf
def start_poll(server, req, match, conf):
    asked = json_params(req) or {}
    members = asked.get("members", [])
    if not members:
        return refused(ERR_NO_MT)
    conf["poll"] = {"mode": asked.get("mode", 0), "num": asked.get("num", 0),
                    "keep_time": asked.get("keep_time", 0), "state": 1, "members": members,
                    "cur_poll_mt": {"mt_id": members[0].get("mt_id", "")}}
    return ok()


@route("PUT", "/api/v1/vc/confs/([^/]+)/chairman_poll/state")
@with_conf
def poll_state(server, req, match, conf):
    value = (json_params(req) or {}).get("value", 0)
    if conf["poll"]["state"] == 0:
        return refused(ERR_NO_MT)
    # "value" 0 stops the poll, 1 pauses it (state 2), 2 resumes it (state 1).
    conf["poll"] = dict(conf["poll"], state={1: 2, 2: 1}.get(value, value)) if value else \
        {"mode": 0, "num": 0, "keep_time": 0, "state": 0, "members": []}
    return ok()


# The composition ("mxrs") and the mix ("mixs"), each kept as conf["mxr"] or conf["mix"]: read
# as idle when none runs; ending one that does not run is refused.
@route("GET", "/api/v1/vc/confs/([^/]+)/(mxr|mix)s/1")
@with_conf
def get_mxr_or_mix(server, req, match, conf):
    kept = conf[match.group(2)]
    if kept is None:
        return ok(mode=0, members=[])
    return ok(**kept)


@route("DELETE", "/api/v1/vc/confs/([^/]+)/(mxr|mix)s/1")
@with_conf
def end_mxr_or_mix(server, req, match, conf):
    if conf[match.group(2)] is None:
        return refused(ERR_NO_MT)
    conf[match.group(2)] = None
    return ok()


@route("POST", "/api/v1/vc/confs/([^/]+)/mxrs")
@with_conf
def start_mxr(server, req, match, conf):
    asked = json_params(req) or {}
    conf["mxr"] = dict(asked, members=[])
    return ok()


@route("POST", "/api/v1/vc/confs/([^/]+)/mxrs/1")
@with_conf
def change_mxr(server, req, match, conf):
    if conf["mxr"] is None:
        return refused(ERR_NO_MT)
    conf["mxr"] = dict(json_params(req) or {})
    conf["mxr"].setdefault("members", [])
    return ok()


@route("POST", "/api/v1/vc/confs/([^/]+)/mixs")
@with_conf
def start_mix(server, req, match, conf):
    asked = json_params(req) or {}
    conf["mix"] = {"mode": asked.get("mode", 1), "members": asked.get("members", [])}
    return ok()


@route("POST", "/api/v1/vc/confs/([^/]+)/mixs/1/members")
@route("DELETE", "/api/v1/vc/confs/([^/]+)/mixs/1/members")
@with_conf
def mix_members(server, req, match, conf):
    if conf["mix"] is None:
        return refused(ERR_NO_MT)
    asked = [m.get("mt_id") for m in ((json_params(req) or {}).get("members") or [])]
    have = [m.get("mt_id") for m in conf["mix"]["members"]]
    if req.method == "POST":
        have += [a for a in asked if a not in have]
    else:
        have = [h for h in have if h not in asked]
    conf["mix"]["members"] = [{"mt_id": h} for h in have]
    return ok()


@route("GET", "/api/v1/vc/confs/([^/]+)/recorders")
@with_conf
def recorders(server, req, match, conf):
    return ok(recorders=conf["recorders"])


@route("POST", "/api/v1/vc/confs/([^/]+)/recorders")
@with_conf
def start_recorder(server, req, match, conf):
    asked = json_params(req) or {}
    rec = dict(asked, rec_id="rec-%d" % (len(conf["recorders"]) + 1), state=1,
               current_progress=0)
    rec.pop("ulb_id", None)
    conf["recorders"].append(rec)
    return ok(rec_id=rec["rec_id"])


@route("GET", "/api/v1/vc/confs/([^/]+)/recorders/([^/]+)/state")
@with_recorder
def recorder_state(server, req, match, conf, rec):
    return ok(state=rec["state"])


@route("PUT", "/api/v1/vc/confs/([^/]+)/recorders/([^/]+)/state")
@with_recorder
def change_recorder(server, req, match, conf, rec):
    rec["state"] = (json_params(req) or {}).get("value", rec["state"])
    return ok()


@route("DELETE", "/api/v1/vc/confs/([^/]+)/recorders/([^/]+)")
@with_recorder
def stop_recorder(server, req, match, conf, rec):
    conf["recorders"].remove(rec)
    return ok()


@route("GET", "/api/v1/vc/confs/([^/]+)/vad")
@with_conf
def get_vad(server, req, match, conf):
    return ok(**conf["vad"])


@route("PUT", "/api/v1/vc/confs/([^/]+)/vad")
@with_conf
def set_vad(server, req, match, conf):
    asked = json_params(req) or {}
    conf["vad"] = {"voice_activity_detection": asked.get("state", 0),
                   "vacinterval": asked.get("vacinterval", 0)}
    return ok()


def fake_confs(state, command):
    """POST /__fake/confs: {"reset": true} drops every conference; "confs": [desc] adds or
    replaces conferences (a desc names "conf_id" and any member to set; "mt_count" generates
    that many terminals); "set": {conf_id: {member: value}} changes members of one;
    "join": {"conf_id", "name", "mt": {member: value}, "chair"} puts a room's terminal into a
    conference (made with three more rooms when there is none), as chairman with "chair";
    "leave": {"conf_id", "ip"} takes the terminal of that address out again (and the
    conference, when the join made it); "end": conf_id ends a conference as the server's
    deletion does."""
    if command.get("reset"):
        state.confs.clear()
    if "end" in command:
        end_conference(state, command["end"])
    for desc in command.get("confs", []):
        state.confs[desc["conf_id"]] = make_conf(desc)
    for conf_id, members in command.get("set", {}).items():
        state.confs[conf_id].update(members)
    if "join" in command:
        join_room(state, command["join"])
    if "leave" in command:
        leave_room(state, command["leave"])


def join_room(state, join):
    conf_id = join["conf_id"]
    conf = state.confs.get(conf_id)
    if conf is None:
        conf = make_conf({"conf_id": conf_id, "name": join.get("name", conf_id), "mt_count": 3,
                          "made_by_join": True})
        state.confs[conf_id] = conf
    asked = join.get("mt", {})
    mt = next((m for m in conf["mts"] if m["ip"] == asked.get("ip")), None)
    if mt is None:
        mt = add_mt(conf, **asked)
    if join.get("chair"):
        conf["chairman"] = mt["mt_id"]


def leave_room(state, leave):
    conf = state.confs.get(leave["conf_id"])
    if conf is None:
        return
    if conf.get("made_by_join"):
        del state.confs[leave["conf_id"]]
        return
    gone = [m["mt_id"] for m in conf["mts"] if m["ip"] == leave.get("ip")]
    conf["mts"] = [m for m in conf["mts"] if m["mt_id"] not in gone]
    for role in ("chairman", "speaker"):
        if conf[role] in gone:
            conf[role] = ""


def demo_confs(state, sources=False):
    """The run path's conferences: one ongoing with six rooms, one booked. With sources the
    ongoing one has about twenty endpoints and a picture composition (demo_sources)."""
    fake_confs(state, {"confs": [
        {"conf_id": "demo-conf", "name": "Weekly meeting", "mt_count": 6,
         "chairman": "demo-conf-mt0", "speaker": "demo-conf-mt1"},
        {"conf_id": "demo-booked", "name": "Board review", "booked": True}]})
    # Its rooms are ordinary terminals (type 2): their rows offer the far-end camera, which a
    # plain endpoint's (type 1) do not.
    for mt in state.confs["demo-conf"]["mts"]:
        mt["type"] = 2
    if sources:
        demo_sources(state.confs["demo-conf"])


# The demo conference's further endpoints (--demo-sources): alias, extra members. Rooms with
# Chinese names for the pinyin order and letters, a multi-stream room, a room without alias
# (listed by its E.164), two offline rooms, a monitor (type 7) and a recording server (type 8).
DEMO_SOURCES = [
    ("北京会场", {}), ("上海会场", {}), ("成都会场", {}), ("广州会场", {"v_snd_chn_num": 2}),
    ("深圳会场", {"online": 0}), ("杭州会场", {}), ("武汉会场", {"online": 0}),
    ("西安会场", {}), ("", {"e164": "05120099"}), ("安徽会场", {}), ("赵县会场", {}),
    ("监控点", {"type": 7}), ("录播服务器", {"type": 8}), ("H.323 终端", {"type": 4}),
]


def demo_sources(conf):
    """Adds DEMO_SOURCES to conf and composes nine pictures: channel 0 follows the speaker,
    channel 1 the chair, channels 2 to 5 show four rooms, channel 6 follows the poll."""
    for alias, extra in DEMO_SOURCES:
        add_mt(conf, alias=alias, **extra)
    rooms = [m["mt_id"] for m in conf["mts"] if m["online"] and m["type"] == 1][:4]
    members = [{"chn_idx": 0, "member_type": 2}, {"chn_idx": 1, "member_type": 3}]
    members += [{"chn_idx": 2 + i, "member_type": 1, "mt_id": mt_id}
                for i, mt_id in enumerate(rooms)]
    members.append({"chn_idx": 6, "member_type": 4})
    conf["mxr"] = {"mode": 1, "layout": 8, "broadcast": 1, "voice_hint": 1, "show_mt_name": 1,
                   "members": members}


# ---- the linked terminal -------------------------------------------------------------------
# The simulated terminal (simterminal.py with --control-port) links itself after each login;
# the room is then brought into every conference that names its account.

def tell_terminal(state, line):
    """Sends one knob line to the linked terminal's control port, off the request's thread
    (the terminal may be the one waiting for this server)."""
    host, _, port = state.data.get("link", {}).get("control", "").rpartition(":")
    if not host:
        return

    def send():
        try:
            with socket.create_connection((host, int(port)), timeout=3) as conn:
                # The terminal's text is GBK, as in its records: a Chinese conference name
                # arrives as the room shows it.
                conn.sendall((line + "\n").encode("gbk", "replace"))
                conn.recv(256)  # its "OK"
        except OSError:
            say("LINK unreachable %s:%s" % (host, port))
    threading.Thread(target=send, daemon=True).start()


def is_room(state, mt):
    """Whether a terminal of a conference is the linked room: the member names its account,
    or the E164 number or address the room registered with."""
    link = state.data.get("link")
    if not link or not mt.get("account"):
        return False
    return mt["account"] in {link.get(k) for k in ("account", "e164", "ip") if link.get(k)}


def bring_room_in(state, conf, mt):
    """A terminal of conf that is the linked room: online, at the terminal's address, named
    after it, and the terminal enters the conference."""
    link = state.data.get("link")
    if not is_room(state, mt):
        return
    mt.update(online=1, ip=link.get("ip", ""), alias=link.get("room") or mt["alias"])
    say("ENTER %s" % conf["conf_id"])
    tell_terminal(state, "enter-conf %s %s" % (conf["conf_id"], " ".join(conf["name"].split())))


def start_conference(state, conf_id, name, members, chair_account=None, tell=True):
    """An ongoing conference of the invited members (each {"name", "account", ...}); the
    member with chair_account chairs. Returns it."""
    conf = make_conf({"conf_id": conf_id, "name": name or conf_id})
    for m in members:
        mt = add_mt(conf, alias=m.get("name") or m.get("account", ""),
                    account=m.get("account", ""), online=0)
        if chair_account is not None and mt["account"] == chair_account:
            conf["chairman"] = mt["mt_id"]
        if tell:
            bring_room_in(state, conf, mt)
        elif is_room(state, mt):
            mt.update(online=1, ip=state.data["link"].get("ip", ""))
    state.confs[conf_id] = conf
    return conf


def link_terminal(state, command):
    state.data["link"] = {k: command.get(k, "")
                          for k in ("control", "ip", "account", "room", "e164")}
    return {"success": 1}


def start_template(state, command):
    """The terminal called a template's alias: its conference starts with the room in it (the
    terminal enters by itself)."""
    alias = command.get("alias", "")
    store = template_store(state)
    template = next((t for kind in ("public", "personal") for t in store[kind]
                     if alias in (t.get("name"), t.get("template_id"))), None)
    if template is None:
        return {"success": 0, "reason": 4}
    if store["conf_error"] is not None:
        return {"success": 0, "reason": 9}
    if "link" not in state.data:
        link_terminal(state, command)
    store["next"] = store.get("next", 1) + 1
    conf_id = "tmpl-%d" % store["next"]
    room = {"name": command.get("room", ""), "account": command.get("account", "")}
    others = [m for m in template.get("invite_members", [])
              if m.get("account") != room["account"]]
    conf = start_conference(state, conf_id, template.get("name", alias), [room] + others,
                            chair_account=room["account"], tell=False)
    conf["bitrate"] = template.get("bitrate", conf["bitrate"])
    say("TEMPLATE %s %s" % (alias, conf_id))
    return {"success": 1, "conf_id": conf_id, "name": conf["name"]}


FAKE_POSTS["link"] = link_terminal
FAKE_POSTS["start_template"] = start_template


def forget_sessions(state, command):
    """A restart as the sessions see it: every token and cookie given out is forgotten (the
    conferences stay); with "error_code", the code the old sessions are refused with."""
    state.tokens.clear()
    state.cookies.clear()
    if "error_code" in command:
        state.session_error = int(command["error_code"])
    return {"success": 1}


FAKE_POSTS["forget_sessions"] = forget_sessions


def generate_terminals(shape):
    quib, count = shape["quib"], int(shape["count"])
    every = int(shape.get("offline_every", 0))
    out = []
    for i in range(count):
        offline = every > 0 and i % every == every - 1
        out.append({"quib": "%s-t%d" % (quib, i), "domain_quib": quib, "e164": "%07d" % i,
                    "name": "%s room %d" % (quib, i), "online": "offline" if offline else "online",
                    "ip": "10.1.%d.%d" % (i // 250 % 250, i % 250 + 1)})
    return out


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "confserver"
    # An answer's head and body go out as they are written: on a kept-alive connection the body
    # would otherwise wait for the client's delayed acknowledgement of the head (40 ms).
    disable_nagle_algorithm = True

    def log_message(self, fmt, *args):
        pass  # the request line carries the token

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def handle_any(self, method):
        body = self.read_body()
        req = Request(self, method, body)
        if not self.server.quiet:
            say("%s %s" % (method, req.raw_path))
        if req.raw_path.startswith("/__fake/"):
            return self.fake(req)
        with self.server.state.lock:
            gate = self.server.state.gate
            self.server.state.log.append({
                "method": method, "path": req.raw_path, "query": req.query,
                "version": self.request_version, "client_port": self.client_address[1],
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.decode("latin-1"), "params": req.params})
        if self.server.state.behind_bad_gateway(req.path):
            self.close_connection = True  # as such a proxy does
            return self.answer(502, BAD_GATEWAY_PAGE.encode("utf-8"),
                               ctype="text/html; charset=utf-8")
        if not gate.is_set():
            gate.wait(60)
        held = self.server.state.take_path_hold(req.method, req.path)
        if held is not None:
            held.wait(60)
        if self.server.state.delay > 0:
            time.sleep(self.server.state.delay)
        script = self.server.state.take_script(req.method, req.path)
        if script is not None:
            return self.scripted(script)
        for rmethod, pattern, func, auth in ROUTES:
            # Routes see the path as sent: an encoded "/" stays inside its segment.
            m = pattern.match(req.raw_path)
            if m is None or rmethod != req.method:
                continue
            if auth and self.server.state.refuse_sessions:
                return self.answer(*refused(self.server.state.refuse_sessions))
            if auth and not self.authorised(req):
                return self.answer(*refused(self.server.state.session_error))
            return self.answer(*func(self.server, req, m))
        return self.answer(404, {"success": 0, "error_code": ERR_NO_ROUTE})

    def authorised(self, req):
        with self.server.state.lock:
            return (req.params.get("account_token") in self.server.state.tokens and
                    req.cookie() in self.server.state.cookies)

    def answer(self, status, body, headers=(), pieces=1, ctype=None):
        if isinstance(body, (dict, list)):
            data, kind = json.dumps(body, ensure_ascii=False).encode("utf-8"), "application/json"
        elif isinstance(body, str):
            data, kind = body.encode("utf-8"), "text/plain; charset=utf-8"
        else:
            data, kind = body, "application/json"
        ctype = ctype or kind
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        if self.request_version == "HTTP/1.0":
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        step = max(1, -(-len(data) // max(1, pieces)))
        for at in range(0, len(data), step):
            self.wfile.write(data[at:at + step])
            self.wfile.flush()
            if pieces > 1:
                time.sleep(0.02)

    def scripted(self, s):
        time.sleep(float(s.get("delay", 0)))
        mode = s.get("mode", "answer")
        if mode in ("noanswer", "close"):
            if mode == "noanswer":
                time.sleep(float(s.get("hold", 30)))
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if "huge" in s:
            size = int(s["huge"])
            head, tail = b'{"success":1,"pad":"', b'"}'
            body = head + b"x" * max(0, size - len(head) - len(tail)) + tail
        elif "body_hex" in s:
            body = bytes.fromhex(s["body_hex"])
        elif "json" in s:
            body = s["json"]
        else:
            body = s.get("body", "").encode("utf-8")
        self.answer(int(s.get("status", 200)), body, [tuple(h) for h in s.get("headers", [])],
                    int(s.get("pieces", 1)) if mode == "pieces" else 1)

    def fake(self, req):
        state = self.server.state
        what = req.raw_path[len("/__fake/"):]
        if what == "log":
            # ?path=<path as sent>: only that path's requests (a test that polls for one path
            # then costs the server a few entries a poll, not its whole history).
            only = req.params.get("path")
            with state.lock:
                return self.answer(200, [r for r in state.log if only is None or r["path"] == only])
        if what in FAKE_VIEWS:
            with state.lock:
                return self.answer(200, FAKE_VIEWS[what](state))
        if what == "confs" and req.http_method == "GET":
            with state.lock:
                return self.answer(200, dict(state.confs))
        if what == "clear":
            with state.lock:
                state.log.clear()
            return self.answer(200, {"success": 1})
        try:
            command = json.loads(req.body.decode("utf-8") or "{}")
        except ValueError:
            return self.answer(400, {"success": 0})
        with state.lock:
            if what == "script":
                if command.get("clear"):
                    state.scripts.clear()
                else:
                    state.scripts.append(command)
            elif what == "confs":
                fake_confs(state, command)
            elif what == "hold" and "path" in command:
                # A new hold of a path, or its end, lets what the path held before go.
                for key in [k for k in state.path_holds if k[1] == command["path"]]:
                    state.path_holds.pop(key)[0].set()
                if command.get("hold"):
                    key = (command.get("method"), command["path"])
                    state.path_holds[key] = [threading.Event(), int(command.get("times", -1))]
            elif what == "hold":
                if command.get("hold"):
                    state.gate.clear()
                else:
                    state.gate.set()
            elif what == "release":
                if not state.gate.is_set():
                    held, state.gate = state.gate, threading.Event()
                    held.set()
            elif what == "delay":
                state.delay = float(command.get("delay", 0))
            elif what == "bad_gateway":
                if command.get("on", True):
                    state.bad_gateway.add(command.get("path"))
                elif "path" in command:
                    state.bad_gateway.discard(command["path"])
                else:
                    state.bad_gateway.clear()
            elif what == "session_error":
                state.session_error = int(command.get("error_code", ERR_NOT_LOGGED_IN))
            elif what == "refuse_sessions":
                state.refuse_sessions = int(command.get("error_code") or 0)
            elif what in FAKE_POSTS:
                return self.answer(200, FAKE_POSTS[what](state, command))
            elif what == "data":
                for key in ("ulb", "domains", "terminals", "accounts"):
                    if key in command:
                        state.data[key] = command[key]
                if "generate" in command:
                    shape = command["generate"]
                    state.data["terminals"][shape["quib"]] = generate_terminals(shape)
                for hook in DATA_HOOKS:
                    hook(state, command)
            else:
                return self.answer(404, {"success": 0})
        return self.answer(200, {"success": 1})


class Server(ThreadingHTTPServer):
    daemon_threads = True
    quiet = False  # no request lines on stdout
    allow_reuse_address = True
    # A refresh of a large conference opens a connection per request in quick succession.
    request_queue_size = 128


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--user", default="demo")
    p.add_argument("--password", default="demo123")
    p.add_argument("--consumer-key", default=DEFAULT_CONSUMER_KEY)
    p.add_argument("--consumer-secret", default=DEFAULT_CONSUMER_SECRET)
    p.add_argument("--demo", action="store_true",
                   help="serve a small directory (two domains, a recorder, the user's account)")
    p.add_argument("--demo-sources", action="store_true",
                   help="with --demo: about twenty endpoints of every kind and a picture "
                        "composition in the ongoing demo conference")
    p.add_argument("--quiet", action="store_true", help="no line per request on stdout")
    p.add_argument("--session-error", type=int, default=ERR_NOT_LOGGED_IN,
                   help="the error code of a request without a valid session")
    p.add_argument("--refuse-sessions", type=int, default=0, metavar="CODE",
                   help="refuse every request needing a session with this code while logins "
                        "succeed (see /__fake/refuse_sessions)")
    p.add_argument("--bad-gateway", action="append", metavar="PATH",
                   help="answer this path with a proxy's HTML 502 page (see /__fake/bad_gateway)")
    args = p.parse_args()
    server = Server((args.host, args.port), Handler)
    server.quiet = args.quiet
    server.state = State(args)
    if args.demo:
        d = server.state.data
        d["ulb"] = [{"operator": "recorder", "ip": "127.0.0.1", "ulb_id": "ulb-1", "port": 8090}]
        d["domains"] = [{"quib": "hq", "parent_quib": "", "type": "user", "name": "Headquarters"},
                        {"quib": "br", "parent_quib": "hq", "type": "user", "name": "Branch"}]
        d["terminals"] = {"hq": generate_terminals({"quib": "hq", "count": 12, "offline_every": 4}),
                          "br": generate_terminals({"quib": "br", "count": 5})}
        d["accounts"] = {args.user: {"name": "Demo Room", "e164": "0512001"}}
        d["templates"] = demo_templates()
        demo_confs(server.state, args.demo_sources)
    host, port = server.server_address[:2]
    say("LISTENING %s %d" % (host, port))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
