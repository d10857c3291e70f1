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
                        port, headers, body, params (JSON list)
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

Standard output: "LISTENING <host> <port>" first, then one line per request with its method
and path only (never a query, a body or a header: they carry secrets).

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

ROUTES = []
# Further "/__fake/data" keys (f(state, command), under the state lock) and "/__fake/<name>"
# views (f(state) -> JSON, under the state lock).
DATA_HOOKS = []
FAKE_VIEWS = {}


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
        say("%s %s" % (method, req.raw_path))
        if req.raw_path.startswith("/__fake/"):
            return self.fake(req)
        with self.server.state.lock:
            self.server.state.log.append({
                "method": method, "path": req.raw_path, "query": req.query,
                "version": self.request_version, "client_port": self.client_address[1],
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.decode("latin-1"), "params": req.params})
        script = self.server.state.take_script(req.method, req.path)
        if script is not None:
            return self.scripted(script)
        for rmethod, pattern, func, auth in ROUTES:
            # Routes see the path as sent: an encoded "/" stays inside its segment.
            m = pattern.match(req.raw_path)
            if m is None or rmethod != req.method:
                continue
            if auth and not self.authorised(req):
                return self.answer(*refused(ERR_NOT_LOGGED_IN))
            return self.answer(*func(self.server, req, m))
        return self.answer(404, {"success": 0, "error_code": ERR_NO_ROUTE})

    def authorised(self, req):
        with self.server.state.lock:
            return (req.params.get("account_token") in self.server.state.tokens and
                    req.cookie() in self.server.state.cookies)

    def answer(self, status, body, headers=(), pieces=1):
        if isinstance(body, (dict, list)):
            data, ctype = json.dumps(body, ensure_ascii=False).encode("utf-8"), "application/json"
        elif isinstance(body, str):
            data, ctype = body.encode("utf-8"), "text/plain; charset=utf-8"
        else:
            data, ctype = body, "application/json"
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
            with state.lock:
                return self.answer(200, list(state.log))
        if what in FAKE_VIEWS:
            with state.lock:
                return self.answer(200, FAKE_VIEWS[what](state))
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
    allow_reuse_address = True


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
    args = p.parse_args()
    server = Server((args.host, args.port), Handler)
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
    host, port = server.server_address[:2]
    say("LISTENING %s %d" % (host, port))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
