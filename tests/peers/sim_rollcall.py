"""The roll-call side of the simulated terminal in a conference (see simreplies.py for how areas
answer commands).

The terminal keeps its own view of a roll call: whether it runs, the roller, the list of endpoint
ids to call, the room being called, and the attendance of each room.
  - evConfRollCallUpdate_Cmd (start or stop) is answered with evConfRollCallUpdate_Ind carrying
    the command and its result; a start or stop that succeeds then changes the roll call and
    announces it (evConfRollCallUpdate_Nty; a stop also forgets the attendance);
  - evConfRollCallNextEp_Cmd is answered with evConfRollCallNextEp_Ind; on success the room
    named becomes the one called and the state is announced;
  - evConfRollCallUpdataList_Cmd adds or removes ids (result per id in
    evConfRollCallUpdataList_Ind), then announces the state;
  - evwqRollUpdate_PresentState (an attendance mark of the console) is recorded per endpoint id
    for its valid entries (at most 64) and the attendance of every marked room is announced
    (evwqRoll_PresentState_Nty, in the order the rooms were first marked).
Each command is printed: "ROLLCALL start|stop roller <ep> ids <id,..|-> ret <n>", "ROLLNEXT
<ep> ret <n>", "ROLLLIST add|del ids <id,..|-> ret <n>", "ROLLPRESENT <ep> <state>" per entry.
After a login a running roll call and the attendance are announced again.

Knobs (terminal command lines):
  roll-result start|next|list <n>
                          the result (EmRollCallRspRet) of those commands (0, the default,
                          carries them out; any other refuses them with that code)
  roll-state <start> <roller> <target> <id,id,..|-> [notice]
                          the terminal's roll call as given (ids 0xFFFF: "-1" is taken as
                          none), announced now with m_emRet notice (default 0)
  roll-present <ep>:<state> ...
                          attendance as the terminal reports it, announced now in that order
  roll-forget             the attendance recorded so far is forgotten (nothing is sent)
"""

from bexpeer import say
from simreplies import Area

NO_ID = 0xFFFF
CONF_ID = 7
MAX_IDS = 64


def ids_text(ids):
    return ",".join(str(i) for i in ids) or "-"


def parse_id(text):
    n = int(text, 0)
    return NO_ID if n < 0 else n & 0xFFFF


class RollCall(Area):
    def __init__(self, term, recs):
        super().__init__(term, recs)
        self.started = False
        self.roller, self.target = NO_ID, NO_ID
        self.ids = []
        self.present = {}  # endpoint id -> EmRollCallPresentState, in the order first marked
        self.results = {"start": 0, "next": 0, "list": 0}

    def register(self, table):
        on = table.on
        on("evConfRollCallUpdate_Cmd", self.on_update)
        on("evConfRollCallNextEp_Cmd", self.on_next)
        on("evConfRollCallUpdataList_Cmd", self.on_list)
        on("evwqRollUpdate_PresentState", self.on_present)

    # ---- records ----
    def info(self, ret=0):
        ids = self.ids[:MAX_IDS]
        return {"m_wConfID": CONF_ID, "m_bStart": int(self.started),
                "m_atRollCallMemList": {"m_wNum": len(ids), "m_awList": ids + [NO_ID] * (MAX_IDS - len(ids)),
                                        "m_wRollCaller": self.roller, "m_wCallTarget": self.target},
                "m_emRet": ret}

    def send_state(self, ret=0):
        self.notify("evConfRollCallUpdate_Nty", self.info(ret))

    def send_present(self, marks=None):
        marks = list(self.present.items() if marks is None else marks)[:MAX_IDS]
        entries = [{"m_wEpID": ep, "m_wEpState": st} for ep, st in marks]
        entries += [{"m_wEpID": NO_ID, "m_wEpState": 0}] * (MAX_IDS - len(entries))
        self.notify("evwqRoll_PresentState_Nty",
                    {"m_wConfID": CONF_ID, "m_wValidNum": len(marks), "m_atEpState": entries})

    # ---- behaviour ----
    def on_update(self, cmd):
        req = cmd.fields[0]
        lst = req["m_atRollCallMemList"]
        ids = lst["m_awList"][:min(lst["m_wNum"], MAX_IDS)]
        ret = self.results["start"] if req["m_bStart"] else 0
        say("ROLLCALL %s roller %d ids %s ret %d" % ("start" if req["m_bStart"] else "stop",
                                                     lst["m_wRollCaller"], ids_text(ids), ret))
        answer = dict(req)
        answer["m_emRet"] = ret
        self.notify("evConfRollCallUpdate_Ind", answer)
        if ret != 0:
            return
        if req["m_bStart"]:
            self.started, self.roller, self.ids = True, lst["m_wRollCaller"], list(ids)
            self.target = lst["m_wCallTarget"]
        else:
            self.started, self.roller, self.target, self.ids = False, NO_ID, NO_ID, []
            self.present = {}
        self.send_state()

    def on_next(self, cmd):
        req = cmd.fields[0]
        ret = self.results["next"]
        say("ROLLNEXT %d ret %d" % (req["m_wCallTarget"], ret))
        answer = dict(req)
        answer["m_emRet"] = ret
        self.notify("evConfRollCallNextEp_Ind", answer)
        if ret == 0:
            self.target = req["m_wCallTarget"]
            self.send_state()

    def on_list(self, cmd):
        req = cmd.fields[0]
        lst = req["m_atRollCallMemList"]
        ids = lst["m_awList"][:min(lst["m_wNum"], MAX_IDS)]
        ret = self.results["list"]
        add = bool(req["m_bAdd"])
        say("ROLLLIST %s ids %s ret %d" % ("add" if add else "del", ids_text(ids), ret))
        if ret == 0:
            for ep in ids:
                if add and ep not in self.ids and len(self.ids) < MAX_IDS:
                    self.ids.append(ep)
                elif not add and ep in self.ids:
                    self.ids.remove(ep)
        self.notify("evConfRollCallUpdataList_Ind",
                    {"m_wConfID": req["m_wConfID"], "m_bAdd": req["m_bAdd"],
                     "m_atRollCallMemList": lst, "m_emRet": [ret] * len(ids)})
        if ret == 0:
            self.send_state()

    def on_present(self, cmd):
        msg = cmd.fields[0]
        for entry in msg["m_atEpState"][:min(msg["m_wValidNum"], MAX_IDS)]:
            ep, state = entry["m_wEpID"], entry["m_wEpState"]
            say("ROLLPRESENT %d %d" % (ep, state))
            if ep in self.present or len(self.present) < MAX_IDS:
                self.present[ep] = state
        self.send_present()

    def on_login(self):
        if self.started:
            self.send_state()
        if self.present:
            self.send_present()

    # ---- knobs ----
    def knob(self, op, args):
        if op == "roll-result":
            self.results[args[0]] = int(args[1], 0)
        elif op == "roll-state":
            self.started = args[0] not in ("0", "off")
            self.roller, self.target = parse_id(args[1]), parse_id(args[2])
            self.ids = [] if args[3] == "-" else [parse_id(i) for i in args[3].split(",")]
            self.send_state(int(args[4], 0) if len(args) > 4 else 0)
        elif op == "roll-present":
            marks = []
            for pair in args:
                ep, _, state = pair.partition(":")
                marks.append((parse_id(ep), int(state, 0)))
                self.present[marks[-1][0]] = marks[-1][1]
            self.send_present(marks)
        elif op == "roll-forget":
            self.present = {}
        else:
            return False
        return True
