"""The registrar side of the simulated terminal: the rooms, gatekeeper terminals and servers
registered with the registrar the terminal uses (see simreplies.py for how areas answer
commands).

ev_wqpGetRegInfo_Req is answered by its type:
  0 (rooms)    the gatekeeper terminals as ev_wqpGetRegGKInfo_Nty pages of at most 64, then
               the rooms as ev_wqpGetRegInfoDOV_Rsp pages of at most 20;
  1 (servers)  ev_wqpGetRegInfoQAL_Rsp pages of at most 3 servers; a page holds fewer when
               its XML would pass the 64 KiB message limit (long aliases);
  2 (both)     ev_wqpGetRegInfo_Rsp pages of at most 64 aliases: the rooms' (own type 1),
               then the servers' (own type 2).
A page is the last when its sequence number equals the page count.

Room n is "Reg room n" (E164 "7000n", address 127.0.22.n); gatekeeper terminal n is
"GK term n" (E164 "6000n"); server n has the aliases "Server n-a", "Server n-b", ...

Knobs (terminal command lines):
  reg-rooms <n>              registered rooms (default 3)
  reg-gk <n>                 gatekeeper terminals (default 2)
  reg-gk-room <n>            the first n gatekeeper terminals carry the names of rooms 1..n
  reg-servers <n> [aliases]  servers and aliases a server (default 2 and 2)
  reg-long-aliases on|off    server aliases of 64 characters
  reg-no-last on|off         no page is marked the last (the count is one more)
  reg-over-count on|off      every page's count is above what its record holds
  reg-self <n>               the own type of ev_wqpGetRegInfo_Rsp pages (default 1 and 2)
  reg-server-aliases <a,b,...>
                             one server whose aliases are these texts (percent-quoted), in
                             place of the generated ones; a call of one is a template start
                             (sim_conference.py)
"""

from urllib.parse import unquote

from bexpeer import terminal_payload
from simreplies import Area

GK_PAGE = 64
ROOM_PAGE = 20
SERVER_PAGE = 3
ALIAS_PAGE = 64
MAX_PAYLOAD = 65535
E164, H323 = 1, 2


class Registrar(Area):
    def __init__(self, term, recs):
        super().__init__(term, recs)
        self.rooms, self.gk, self.gk_rooms = 3, 2, 0
        self.servers, self.server_aliases = 2, 2
        self.long_aliases = self.no_last = self.over_count = False
        self.self_type = None
        self.fixed_aliases = None  # the one server's alias texts, when set

    def register(self, table):
        table.on("ev_wqpGetRegInfo_Req", self.on_request)

    # ---- the registrar's world ----
    def room(self, n):
        return {"m_wAliasNum": 2,
                "m_atAlias": [{"m_byType": H323, "m_abyAlias": "Reg room %d" % n},
                              {"m_byType": E164, "m_abyAlias": "7000%d" % n}],
                "m_emEndpointType": 1, "m_locolIP": "127.0.22.%d" % (n % 250 + 1)}

    def gk_terminal(self, n):
        name = "Reg room %d" % n if n <= self.gk_rooms else "GK term %d" % n
        return {"m_dwIp": "127.0.21.%d" % (n % 250 + 1), "m_emType": 4,
                "m_atAlias": [{"m_byType": H323, "m_abyAlias": name},
                              {"m_byType": E164, "m_abyAlias": "6000%d" % n}]}

    def server_alias_texts(self):
        """Every alias text the registrar's servers have."""
        return [a["m_abyAlias"] for n in range(1, self.server_count() + 1)
                for a in self.server(n)["m_atAlias"]]

    def server_count(self):
        return 1 if self.fixed_aliases is not None else self.servers

    def server_alias(self, n, a):
        text = "Server %d-%s" % (n, chr(ord("a") + a % 26))
        if self.long_aliases:
            text = (text + "-" * 64)[:64]
        return {"m_byType": H323, "m_abyAlias": text}

    def server(self, n):
        if self.fixed_aliases is not None:
            return {"m_wAliasNum": self.count(len(self.fixed_aliases), 64),
                    "m_emEndpointType": 2,
                    "m_atAlias": [{"m_byType": H323, "m_abyAlias": a}
                                  for a in self.fixed_aliases]}
        return {"m_wAliasNum": self.count(self.server_aliases, 64), "m_emEndpointType": 2,
                "m_atAlias": [self.server_alias(n, a) for a in range(self.server_aliases)]}

    # ---- pages ----
    def pack_info(self, seq, total):
        return {"m_wPackSeq": seq, "m_wTotalPackNum": total + (1 if self.no_last else 0)}

    def count(self, n, cap):
        return cap + 7 if self.over_count else n

    def on_request(self, cmd):
        kind = cmd.fields[0]
        if kind == 0:
            self.send_gk()
            self.send_rooms(kind)
        elif kind == 1:
            self.send_servers(kind)
        elif kind == 2:
            self.send_aliases(kind)

    def send_gk(self):
        terms = [self.gk_terminal(n) for n in range(1, self.gk + 1)]
        for at in range(0, len(terms), GK_PAGE):
            page = terms[at:at + GK_PAGE]
            self.notify("ev_wqpGetRegGKInfo_Nty",
                        {"m_wListNum": self.count(len(page), GK_PAGE), "m_atTerminal": page,
                         "m_bIsEnd": int(at + GK_PAGE >= len(terms))})

    def send_rooms(self, kind):
        rooms = [self.room(n) for n in range(1, self.rooms + 1)]
        pages = [rooms[at:at + ROOM_PAGE] for at in range(0, len(rooms), ROOM_PAGE)] or [[]]
        for seq, page in enumerate(pages, 1):
            self.notify("ev_wqpGetRegInfoDOV_Rsp",
                        {"m_tPackInfo": self.pack_info(seq, len(pages)), "m_emType": kind,
                         "m_emEndpointType": 1},
                        kind, {"m_wSize": self.count(len(page), ROOM_PAGE), "m_atRegInfo": page,
                               "m_bIsEnd": int(seq == len(pages))})

    def qal_body(self, seq, total, kind, page):
        return self.recs.body("ev_wqpGetRegInfoQAL_Rsp",
                              {"m_tPackInfo": self.pack_info(seq, total), "m_emType": kind,
                               "m_emEndpointType": 2},
                              kind, {"m_wSize": self.count(len(page), SERVER_PAGE),
                                     "m_atRegInfo": page, "m_bIsEnd": int(seq == total)})

    def fits(self, page, kind):
        ev = self.recs.event("ev_wqpGetRegInfoQAL_Rsp").id
        return len(terminal_payload(ev, self.qal_body(1, 1, kind, page))) <= MAX_PAYLOAD

    def send_servers(self, kind):
        servers = [self.server(n) for n in range(1, self.server_count() + 1)]
        pages, page = [], []
        for s in servers:
            if len(page) == SERVER_PAGE or (page and not self.fits(page + [s], kind)):
                pages.append(page)
                page = []
            page.append(s)
        pages.append(page)
        ev = self.recs.event("ev_wqpGetRegInfoQAL_Rsp").id
        for seq, page in enumerate(pages, 1):
            self.term.send_xml(ev, self.qal_body(seq, len(pages), kind, page),
                               self.term.args.room_ins, 0)

    def send_aliases(self, kind):
        rooms = [a for n in range(1, self.rooms + 1) for a in self.room(n)["m_atAlias"]]
        servers = [{"m_byType": H323, "m_abyAlias": a} for a in self.server_alias_texts()]
        for own, aliases in ((1, rooms), (2, servers)):
            own = self.self_type if self.self_type is not None else own
            pages = [aliases[at:at + ALIAS_PAGE]
                     for at in range(0, len(aliases), ALIAS_PAGE)] or [[]]
            for seq, page in enumerate(pages, 1):
                self.notify("ev_wqpGetRegInfo_Rsp", self.pack_info(seq, len(pages)), kind,
                            {"m_wAliasNum": self.count(len(page), ALIAS_PAGE),
                             "m_atAlias": page, "m_emSelfType": own})

    def knob(self, op, args):
        on = len(args) > 0 and args[0] == "on"
        if op == "reg-rooms":
            self.rooms = int(args[0], 0)
        elif op == "reg-gk":
            self.gk = int(args[0], 0)
        elif op == "reg-gk-room":
            self.gk_rooms = int(args[0], 0)
        elif op == "reg-servers":
            self.servers = int(args[0], 0)
            if len(args) > 1:
                self.server_aliases = int(args[1], 0)
        elif op == "reg-long-aliases":
            self.long_aliases = on
        elif op == "reg-no-last":
            self.no_last = on
        elif op == "reg-over-count":
            self.over_count = on
        elif op == "reg-server-aliases":
            self.fixed_aliases = [unquote(a) for a in args[0].split(",") if a]
        elif op == "reg-self":
            self.self_type = int(args[0], 0)
        else:
            return False
        return True
