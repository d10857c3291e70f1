"""The media side of the simulated terminal in a conference: far-end cameras and video
sources, polling, the video mix and its saved layouts, join requests, the TV-wall decoders
and the cloud view (see simreplies.py for how areas answer commands).

Far-end camera commands are only recorded (the terminal prints every command); changing the
source is answered with ev_H323SendVideoFeccInfo_Nty. Polling: pausing is answered with
ev_Zv_Conf_SuspendPoll_Ind and the poll status, a turn-list page from the console with
ev_Zv_UpdateConfTurnlist_Ind (the ids received so far in the exchange). The video mix: reserving, setting and broadcasting are
answered with their indications; reserving and setting also change the terminal's list of
mixers (ev_Zv_BrdMxr_Ntfy: add, update). Saving a layout: the first page is answered with
ev_ZvSaveMxrCfg_Ind (flag 77, result scriptable), later pages are kept. TV-wall plays, stops,
volumes and channel modes are answered with their indications (success), the cloud view
with ev_ZvCloudView_Ind, ev_ZvCloudView_Nty and the view's ev_ZvAVPortInfo_Nty.

The TV wall keeps its plan: an accepted play puts the source on its channel's picture (picture
0 of a single-picture channel, the request's picture of a four-picture one), a stop takes it
off, a mode change switches the channel (back to one picture: pictures 1 to 3 emptied), a
volume is stored; after a play, a stop or a mode change the whole plan goes out again, as the
terminal reports its wall. Once a plan is given, a play, stop, volume or mode change on a
channel outside it is refused with reason (result) 1, the invalid index.

Knobs (terminal command lines):
  media-sources [n]          the video sources of every conference room (n each, default 2)
                             as ev_SendFeccVidSrcInfo_Nty pages of at most 3, and the point-
                             to-point sources (ev_H323SendVideoInfo_Nty)
  media-poll <n> [flag] [interval]
                             a turn list of n endpoint ids in pages of at most 64 with that
                             m_nFlag, then the poll status (running)
  media-poll-ack [flag]      a new turn-list exchange: the acknowledgment of nothing received
                             (m_wCurRcvNum 0) with that m_nFlag; each page of the console is
                             then acknowledged with the ids received so far
  media-save-fail on|off     layout-save indications report failure
  media-push-layout [n]      the saved layout (n named channels, default 25) as four
                             ev_Zv_SaveMxrCfg_Cmd pages (8, 8, 8, 1)
  media-join <alias>         a room asks to join (ev_QalToZelJoinConf_Req)
  media-pvk-plan <units> [columns] [four-picture] [unregistered] [invalid]
                             a TV-wall plan of that many units, 4 a packet, in that many
                             columns (default 2); the channels named (-1: none) are in four-
                             picture mode, not registered, not usable; no channel plays. The
                             plan is sent again after each login
  media-pvk-play-reason <n>  TV-wall play indications carry reason n (0: success; any other
                             leaves the plan as it was)
  media-keyframe <screen>    the terminal asks for a key frame of that screen's cloud view
                             (ev_wqpSndKeyFrame_Req)

Broadcast compositors (the terminal's mixers of the conference):
  media-mxr add|update|del <eqp> [state] [style] [chans] [alias...]
                             announces one compositor (ev_Zv_BrdMxr_Ntfy, m_emOpr 0 add,
                             2 update, 1 delete) with that EmBrdMxrStat (default 2, composing),
                             EMMxrStyle (default 0), channels ("ep:screen,ep:screen", in channel
                             order; "-" or left out: none) and alias (default "Mixer <eqp>")
The stored-configuration pages and the compositor set requests the console sends are printed:
"MXRSAVE first <0|1> flag <n> style <s> speaker <i> dual <j> eps <n> chans <scr:alias|->,.."
per page (at most 8 entries) and "MXRSET conf <c> eqp <id> style <s> speaker <i> dual <j> num
<n> chans <index:ep:scr>,.." (the channels that name a room, at most 25, "-" when none).
"""

from bexpeer import say
from simreplies import Area

NO_ID = 0xFFFF
POLL_PAGE = 64
FECC_PAGE = 3
SAVE_FLAG = 77
LAYOUT = [8, 8, 8, 1]
PVK_UNITS = 4


class Media(Area):
    def __init__(self, term, recs):
        super().__init__(term, recs)
        self.save_ok = True
        self.saved_pages = []
        self.mixers = {}
        self.poll_received = 0
        self.pvk_plan = None      # the knob's arguments, for the plan after a login
        self.pvk_units = []       # the wall's channels as the plan reports them
        self.pvk_play_reason = 0

    def conference(self):
        import sim_conference
        return next(a for a in self.term.replies.areas
                    if isinstance(a, sim_conference.Conference))

    def register(self, table):
        on = table.on
        on("ev_Zv_FeccChangeSrc_Cmd", lambda c: self.notify(
            "ev_H323SendVideoFeccInfo_Nty", 1, c.fields[1]))
        on("ev_Zv_Conf_SuspendPoll_Req", self.on_suspend_poll)
        on("ev_Zv_UpdateConfTurnlist_Nty", self.on_turnlist_page)
        on("ev_Zv_RervesBrdMxr_Req", self.on_reserve)
        on("ev_Zv_SetBrdMxr_Req", self.on_set_mxr)
        on("ev_Zv_BrdMxr_Req", lambda c: self.notify(
            "ev_Zv_BrdMxr_Ind", {"m_wConfID": c.fields[0]["m_wConfID"], "m_tReq": c.fields[0],
                                 "m_emRet": 0}))
        on("ev_Zv_SaveMxrCfg_Cmd", self.on_save_page)
        on("ev_WqDOV_QAL_PvkPlay_Req", self.on_pvk_play)
        on("ev_WqDOV_QAL_PvkStopPlay_Req", self.on_pvk_stop)
        on("ev_WqDOV_QAL_PvkSetVol_Req", self.on_pvk_volume)
        on("ev_WqPvkChangeChanMode_Req", self.on_pvk_mode)
        on("ev_ZvCloudView_Cmd", self.on_cloud_view)

    @staticmethod
    def base(req):
        return {"m_wIndex": req["m_wIndex"], "m_bySubIndex": req["m_bySubIndex"]}

    # ---- behaviour ----
    def on_turnlist_page(self, cmd):
        # Acknowledged with the ids received so far in this exchange; the whole list ends it.
        page = cmd.fields[0]
        self.poll_received = min(self.poll_received + page["m_wCurNum"], page["m_wTotalNum"])
        self.notify("ev_Zv_UpdateConfTurnlist_Ind",
                    {"m_wConfID": page["m_wConfID"], "m_nFlag": page["m_nFlag"], "m_wRet": 0,
                     "m_wCurRcvNum": self.poll_received})
        if self.poll_received >= page["m_wTotalNum"]:
            self.poll_received = 0

    def on_suspend_poll(self, cmd):
        conf = self.conference()
        self.notify("ev_Zv_Conf_SuspendPoll_Ind", 0)
        self.notify("ev_ZvPollStatus_Nty",
                    {"m_wConfID": 7 if conf.state == 2 else NO_ID,
                     "m_emStat": 2 if cmd.fields[0] else 1})

    def mixer_changed(self, opr, conf_id, eqp, style=None, stat=2):
        entry = {"m_wConfID": conf_id, "m_emStat": stat, "m_tEqpInfo": eqp, "m_emOpr": opr}
        if style is not None:
            entry["m_tMxrStyle"] = style
        if opr == 1:
            self.mixers.pop(eqp["m_byEqpID"], None)
        else:
            self.mixers[eqp["m_byEqpID"]] = entry
        self.notify("ev_Zv_BrdMxr_Ntfy", {"m_wNum": 1, "m_atMxrNtfy": entry})

    def on_reserve(self, cmd):
        req = cmd.fields[0]
        self.notify("ev_Zv_RervesBrdMxr_Ind",
                    {"m_wConfID": req["m_wConfID"], "m_emRet": 0, "m_tRersvesReq": req})
        known = req["m_tEqp"]["m_byEqpID"] in self.mixers
        if req["m_bRersves"]:
            self.mixer_changed(2 if known else 0, req["m_wConfID"], req["m_tEqp"])

    def on_set_mxr(self, cmd):
        req = cmd.fields[0]
        self.print_set_mxr(req)
        self.notify("ev_Zv_SetBrdMxr_Ind",
                    {"m_wConfID": req["m_wConfID"], "m_tReq": req, "m_emRet": 0})
        known = self.mixers.get(req["m_tEqp"]["m_byEqpID"], {})
        self.mixer_changed(2, req["m_wConfID"], req["m_tEqp"], req["m_tStyle"],
                           known.get("m_emStat", 2))

    def on_save_page(self, cmd):
        page = cmd.fields[0]
        self.print_save_page(page)
        self.saved_pages.append(page)
        if page["m_bFirst"]:
            self.saved_pages = [page]
            self.notify("ev_ZvSaveMxrCfg_Ind", {"m_wConfID": page["m_wConfID"],
                                                "m_wFlag": SAVE_FLAG,
                                                "m_bRet": int(self.save_ok)})

    def on_cloud_view(self, cmd):
        index, sel, comp = cmd.fields
        self.notify("ev_ZvCloudView_Ind", index, sel)
        self.notify("ev_ZvCloudView_Nty", index, 1)
        port = 7000 + 2 * index
        self.notify("ev_ZvAVPortInfo_Nty", index, comp,
                    {"m_tRtpPort": {"m_dwIP": "127.0.22.%d" % (index + 10), "m_wPort": port},
                     "m_tRtcpPort": {"m_dwIP": "127.0.22.%d" % (index + 10),
                                     "m_wPort": port + 1}})

    # ---- compositors: what the console sent, printed ----
    @staticmethod
    def print_save_page(page):
        chans = []
        for e in page["m_atEpList"][:min(page["m_wEpNum"], 8)]:
            alias = e["m_tEpAlias"]["m_abyAlias"]
            chans.append("%d:%s" % (e["m_wScrIndx"], alias.replace(" ", "_").replace(",", "_"))
                         if alias else "-")
        say("MXRSAVE first %d flag %d style %d speaker %d dual %d eps %d chans %s" % (
            page["m_bFirst"], page["m_wFlag"], page["m_emStyle"], page["m_wSpeakerIndx"],
            page["m_wDualIndx"], page["m_wEpNum"], ",".join(chans) or "-"))

    @staticmethod
    def print_set_mxr(req):
        style = req["m_tStyle"]
        chans = ["%d:%d:%d" % (i, c["m_wEpID"], c["m_wScrIndx"])
                 for i, c in enumerate(style["m_atMxrChnl"][:min(style["m_wChnlNum"], 25)])
                 if c["m_wEpID"] != NO_ID]
        say("MXRSET conf %d eqp %d style %d speaker %d dual %d num %d chans %s" % (
            req["m_wConfID"], req["m_tEqp"]["m_byEqpID"], style["m_emMxrStyle"],
            style["m_wSpeakerIndx"], style["m_wDualIndx"], style["m_wChnlNum"],
            ",".join(chans) or "-"))

    def knob_mxr(self, args):
        opr = {"add": 0, "update": 2, "del": 1}[args[0]]
        eqp_id = int(args[1], 0)
        stat = int(args[2], 0) if len(args) > 2 else 2
        style = int(args[3], 0) if len(args) > 3 else 0
        chans = []
        for pair in (args[4].split(",") if len(args) > 4 and args[4] != "-" else []):
            ep, _, scr = pair.partition(":")
            chans.append({"m_wEpID": int(ep, 0), "m_wScrIndx": int(scr or "0", 0)})
        alias = " ".join(args[5:]) or "Mixer %d" % eqp_id
        self.mixer_changed(opr, 7, {"m_byEqpID": eqp_id, "m_emEqpType": 7,
                                    "m_szEqpAlias": alias.encode("latin-1")[:31]},
                           {"m_emMxrStyle": style, "m_wChnlNum": len(chans),
                            "m_atMxrChnl": chans + [{"m_wEpID": NO_ID}] * (25 - len(chans))},
                           stat)

    # ---- scripted reports ----
    def send_sources(self, count):
        sources = {"m_byNum": count,
                   "m_atVidInfo": [{"m_byIndex": i, "m_abyAlias": "Camera %d" % (i + 1)}
                                   for i in range(min(count, 10))]}
        self.notify("ev_H323SendVideoInfo_Nty", sources)
        rooms = [r for r in self.conference().rooms if r["m_wEpID"] != 1]
        infos = [{"m_wEpID": r["m_wEpID"], "m_bAllowFecc": 1, "m_byVidno": 0,
                  "m_tVidSourceInfo": sources} for r in rooms]
        for at in range(0, len(infos), FECC_PAGE):
            page = infos[at:at + FECC_PAGE]
            self.notify("ev_SendFeccVidSrcInfo_Nty",
                        {"m_emOpr": 2, "m_bLastPack": int(at + FECC_PAGE >= len(infos)),
                         "m_wConfID": 7, "m_wNum": len(page), "m_atVidFeccList": page})

    def send_poll(self, count, flag, interval):
        ids = [100 + i for i in range(count)]
        for at in range(0, len(ids), POLL_PAGE) if ids else [0]:
            page = ids[at:at + POLL_PAGE]
            self.notify("ev_Zv_UpdateConfTurnlist_Nty",
                        {"m_wConfID": 7, "m_nFlag": flag, "m_wInterval": interval,
                         "m_wTotalNum": count, "m_wCurNum": len(page), "m_awList": page})
        self.notify("ev_ZvPollStatus_Nty", {"m_wConfID": 7, "m_emStat": 1})

    def push_layout(self, named):
        rooms = [r["m_achRoomName"] for r in self.conference().rooms] or ["Room A"]
        chans = [{"m_wScrIndx": i % 3,
                  "m_tEpAlias": {"m_byType": 2, "m_abyAlias": rooms[i % len(rooms)]}
                  if i < named else {}} for i in range(25)]
        at = 0
        for n, count in enumerate(LAYOUT):
            self.notify("ev_Zv_SaveMxrCfg_Cmd",
                        {"m_wConfID": 7, "m_emStyle": 5, "m_wFlag": SAVE_FLAG,
                         "m_wTotalNum": 25, "m_wEpNum": count, "m_wSpeakerIndx": 0,
                         "m_wDualIndx": 1, "m_bFirst": int(n == 0),
                         "m_atEpList": chans[at:at + count]})
            at += count

    # ---- the TV wall ----
    @staticmethod
    def pvk_idle():
        return {"m_wConfID": NO_ID, "m_wDstID": NO_ID}

    def make_pvk_plan(self, units, columns=2, mxr=-1, unreged=-1, invalid=-1):
        self.pvk_plan = (units, columns, mxr, unreged, invalid)
        self.pvk_units = [{"m_byReged": int(ch != unreged), "m_byValid": int(ch != invalid),
                           "m_wIndex": ch, "m_achAlias": "Decoder %d" % ch,
                           "m_byMxr": int(ch == mxr), "m_byVol": 15, "m_byChanIndex": ch,
                           "m_atPlayInfo": [self.pvk_idle() for _ in range(4)]}
                          for ch in range(units)]

    def send_pvk_plan(self):
        units, columns = self.pvk_plan[0], self.pvk_plan[1]
        packets = max(1, (units + PVK_UNITS - 1) // PVK_UNITS)
        for n in range(packets):
            page = self.pvk_units[n * PVK_UNITS:(n + 1) * PVK_UNITS]
            self.notify("ev_WqQAL_DOV_PvkPlan_Nty",
                        {"m_byRow": 2, "m_byCol": columns, "m_wNum": units,
                         "m_byFirst": int(n == 0), "m_CurentNum": len(page), "m_atUnits": page})

    def pvk_unit(self, index):
        return self.pvk_units[index] if 0 <= index < len(self.pvk_units) else None

    def pvk_refusal(self, unit, reason=0):
        """The answer's reason: 1 (invalid index) for a channel outside a given plan."""
        return 1 if unit is None and self.pvk_plan is not None else reason

    def pvk_picture(self, req):
        """The picture a play or stop names: the request's on a four-picture channel, else 0."""
        return min(req["m_bySubIndex"], 3) if req["m_bMxr"] else 0

    def on_pvk_play(self, cmd):
        req = cmd.fields[0]
        unit = self.pvk_unit(req["m_wIndex"])
        reason = self.pvk_refusal(unit, self.pvk_play_reason)
        self.notify("ev_WqQAL_DOV_PvkPlay_Ind", self.base(req), reason)
        if reason != 0 or unit is None:
            return
        unit["m_atPlayInfo"][self.pvk_picture(req)] = {
            "m_wConfID": req["m_wConfID"], "m_wDstID": req["m_wDstID"],
            "m_achAlias": req["m_achAlias"], "m_wScreenNum": req["m_wScreenNum"],
            "m_emType": req["m_emType"], "m_emStatus": 2}
        self.send_pvk_plan()

    def on_pvk_stop(self, cmd):
        req = cmd.fields[0]
        unit = self.pvk_unit(req["m_wIndex"])
        self.notify("ev_WqQAL_DOV_PvkStopPlay_Ind", self.base(req), self.pvk_refusal(unit))
        if unit is not None:
            unit["m_atPlayInfo"][self.pvk_picture(req)] = self.pvk_idle()
            self.send_pvk_plan()

    def on_pvk_volume(self, cmd):
        info = cmd.fields[0]
        unit = self.pvk_unit(info["m_tInfo"]["m_wIndex"])
        self.notify("ev_WqQAL_DOV_PvkSetVol_Ind", info, self.pvk_refusal(unit))
        if unit is not None:
            unit["m_byVol"], unit["m_byMute"] = info["m_byVol"], int(bool(info["m_bMute"]))

    def on_pvk_mode(self, cmd):
        info = cmd.fields[0]
        unit = self.pvk_unit(info["m_wIndex"])
        self.notify("ev_WqPvkChangeChanMode_Ind", info, self.pvk_refusal(unit))
        if unit is None:
            return
        unit["m_byMxr"] = int(bool(info["m_byMode"]))
        if not unit["m_byMxr"]:
            unit["m_atPlayInfo"][1:] = [self.pvk_idle() for _ in range(3)]
        self.send_pvk_plan()

    def on_login(self):
        if self.pvk_plan is not None:
            self.send_pvk_plan()

    def knob(self, op, args):
        if op == "media-sources":
            self.send_sources(int(args[0], 0) if args else 2)
        elif op == "media-poll":
            self.send_poll(int(args[0], 0), int(args[1], 0) if len(args) > 1 else 1,
                           int(args[2], 0) if len(args) > 2 else 30)
        elif op == "media-poll-ack":
            self.poll_received = 0
            self.notify("ev_Zv_UpdateConfTurnlist_Ind",
                        {"m_wConfID": 7, "m_nFlag": int(args[0], 0) if args else 1, "m_wRet": 0,
                         "m_wCurRcvNum": 0})
        elif op == "media-save-fail":
            self.save_ok = args[0] != "on"
        elif op == "media-push-layout":
            self.push_layout(int(args[0], 0) if args else 25)
        elif op == "media-join":
            self.notify("ev_QalToZelJoinConf_Req",
                        {"m_wConfID": 7, "m_tCallAddr": {"m_tAlias": {
                            "m_byType": 2, "m_abyAlias": " ".join(args)}},
                         "m_Index": 3, "m_bPermit": 0})
        elif op == "media-pvk-plan":
            self.make_pvk_plan(*[int(a, 0) for a in args[:5]])
            self.send_pvk_plan()
        elif op == "media-pvk-play-reason":
            self.pvk_play_reason = int(args[0], 0)
        elif op == "media-mxr":
            self.knob_mxr(args)
        elif op == "media-keyframe":
            self.notify("ev_wqpSndKeyFrame_Req", {"wPos": int(args[0], 0), "emCope": 1})
        else:
            return False
        return True
