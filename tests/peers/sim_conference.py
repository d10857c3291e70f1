"""The conference side of the simulated terminal: the room's call and the multipoint
conference it takes part in (see simreplies.py for how areas answer commands).

World: the own room (--room, endpoint 1) and a few remote rooms; three screens are reported
after login. The own room is listed with its E164 number and address (those of the room record,
sim_config.py), as the one that chairs when it does (m_bIsChair); the remote rooms with neither. A call goes calling -> connected: point-to-point, or a conference when the call
record asks to create one (bCreateConf); a conference's rooms arrive in ev_ZvConfEpList_Nty
pages of at most three, then the chair information (the own room chairs). The running time
in the state notices is the seconds the conference has run. A room's dual stream reaches the
own room as its sending (its own) or receiving (another room's) dual state.

Knobs (terminal command lines):
  invite-reason <n>          EmDovCallReason of the invitation replies (0: the room joins)
  speaker answer|withhold|late <ms>
                             ev_WqpConfApplySpeaker_Ind at once, never, or after ms
  refuse on|off [reason]     calls are refused: ev_WqpHangUp_Ind with reason (9) and idle
  delay <ms>                 time from calling to connected (0)
  answer-lag <ms>            time from a mute or quiet command to its notice (0)
  remote-rooms <n>           the remote rooms are "Room 1" to "Room n" (default three)
  twin-room on|off           a remote room carrying the own room's name takes part in every
                             conference started from now on (listed first, before the own
                             room), and joins the conference running now (on); it has neither
                             the own room's E164 number nor its address
  room-screens <n> <name...> the room of that name reports n screens (m_wSpeakerNum)
  room-join <name...>        in a conference: a room of that name joins (a new endpoint id,
                             announced now as an added room)
  room-leave <name...>       in a conference: the room of that name leaves (announced now as a
                             removed room)
  room-mute <0|1> <name...>  in a conference: the room of that name is muted (1) or not, as
                             when its own people or another chair did it (its update now)
  room-quiet <0|1> <name...> the same for its speaker
  ran-for <seconds>          a new call reports it has run that long already
  confstate <state>          sends the call state as it stands with emState changed
  conference [chair] <e164> <name...>
                             the room is in a multipoint conference of that E164 and name
                             (state and rooms sent now and after each login); the fake
                             conference server of --cloud-server holds that conference (its
                             "conf_id" is the E164) with the room among its terminals at the
                             terminal's address, as its chairman with "chair" (then the chair
                             information names the room)
  conference off             the room leaves that conference (idle state sent; the server
                             drops the room, and the conference when it made it)
  conf-switches <mix> <poll> <mxr> <dis> <dual> <vac> <ulb> <ops>
                             the conference's switches (0 or 1 each: audio mix, poll,
                             composition, discussion, dual stream, voice activation,
                             recording, ops), reported as a terminal does
                             (ev_WqConfSwInfo_Nty) whenever a multipoint conference starts,
                             after each login in one, and now when in one; none by default
  screens <order> [names]    the screens reported after login, in that order ("2,0,1"), with
                             the names given (default "Screen 1" to "Screen 3")
  screen <index> <pic>       reports one screen's picture state (EMPosPic) now
  screen-result <cmd> <n>    the result of the screen commands: local, cancel-local, dual,
                             cancel-dual (result codes), spare-dual (EmWqDualIdleReason, 2 ok),
                             tvs, cancel-tvs (1 ok, 0 failed)
  enter-conf <conf_id> <name...>
                             the conference server brings the room into its conference:
                             calling, then as "conference" (sim_cloud.py)
  discuss-code <ep> <n>      the result (EmDiscussOprRes) of that room in discussion list
                             operations (0, the default, adds or removes it)
  discuss-refuse <n>         starting the discussion is refused with EmDiscussRspRet n (1-6);
                             0 starts again
  dual-reason <n>            the reason (EmDualReason) of the room's own dual-stream start and
                             stop answers; 0, the default, starts or stops it, any other leaves
                             the dual state as it was
  flood-rooms <n>            a conference (state sent), then n room notices of one new room
                             each (ids 10000 to 65534 in turn) as fast as the link takes them;
                             acknowledged once all are written
  audmix mode <m> [ep...]    the room's audio-mix mode (EmAudMixMode: 0 idle, 1 smart,
                             2 custom) with its member endpoints, announced now
                             (evwqConfAudMixMode_Nty)
  audmix mode-result <m> <n> the result EmAudMixRes n of a mode change to m, now
                             (evConfAudMixMode_Ind)
  audmix list-result <n...>  the results of a list change, one code per endpoint (ids 2 up),
                             now (evConfAudMixList_Ind)

When a call or conference ends (the idle state sent), each screen reports its state again,
as after login.

Desktop microphones: after login the terminal reports them present with all nine of power
style 1 (three on the first row, three pairs on the second) and all switched off; a power
command (ev_ZvSetMicPower_Cmd) switches the microphone and its pair partner (1-2, 4-5, 7-8) and
answers ev_ZvSetMicPower_Rsp, printing "MICPOWER <n> <state>". Knob:
  desktop-mics <n>           the microphones of style 1 are the first n of 0..8 (others 0);
                             0 reports no desktop microphones; sent at once

The discussion (the auxiliary audio mix) keeps its members, started and voice-activation
flags; each change is answered and then announced (ev_WqpConfAMixUpdate_Nty). The first
voice-activation switch after each login fails (m_wOprRet 0xFFFF).

A call of one of the registrar's server aliases (sim_registrar.py) starts that template's
conference on the linked server (sim_cloud.py) and enters it as its chairman; a refusal ends
the call with the server's reason.

Hanging up the room's own endpoint (ev_WqpHangupDov_Cmd with endpoint 1, or 65530 as the
terminal names the room itself) takes the room out of its multipoint conference, as a terminal
does: ev_WqpHangupDov_Ind, then ev_WqpHangUp_Ind (1, hung up) and the idle state; the linked
conference server drops the room. The terminal prints "LEFT <conference>". Another endpoint
hung up only goes offline in the list.

A call (not a conference) to an address with nothing to dial (no number, no IP, no alias for
the registrar) is refused, as a terminal refuses it: calling, then ev_WqpHangUp_Ind with reason
4 (dstnotfind) and idle; the terminal prints "CALL REFUSED no address".
"""

import time

import bexpeer
import sim_cloud
import sim_config
import sim_registrar
from bexpeer import say
from simreplies import Area

OWN_EP = 1
SELF_EP = 65530          # how the terminal names the room itself in conference notices
NO_ID = 0xFFFF
CONF_ID = 7
PAGE = 3
E164_ADDR = 4            # emWqE164Num
NO_ADDRESS_REASON = 4    # EmDovCallReason dstnotfind: a call with nothing to dial
SCREENS_BACK_MS = 500    # from a call's end to the screens' reports
# The conference's switches (WQConfSwInfo) in the order of the "conf-switches" knob.
SWITCHES = ("m_bConfAudioMixOn", "m_bConfPollOn", "m_bConfMxrOn", "m_bConfDisOn",
            "m_bConfDualOn", "m_bConfVacOn", "m_bConfUlbOn", "m_bOpsOn")


class Conference(Area):
    def __init__(self, term, recs):
        super().__init__(term, recs)
        self.mic_count = 9
        self.mic_power = [0] * 9
        self.invite_reason = 0
        self.speaker = ("answer", 0)
        self.refuse, self.refuse_reason = False, 9
        self.delay_ms = 0
        self.answer_lag_ms = 0
        self.ran_for = 0
        self.remote = ["Room A", "Room B", "Room C"]
        self.twin = False         # a remote room carries the own room's name
        self.room_screens = {}
        self.server_conf = None   # E164 of the conference the "conference" knob entered
        self.conf_chair = False   # the room chairs that conference
        self.disc_members, self.disc_started, self.disc_vac = [], 0, 0
        self.disc_codes, self.disc_refuse, self.vac_fail_next = {}, 0, False
        self.reported_state = 0   # the call state last sent
        self.conf_switches = None  # the conference's switches reported, none by default
        self.reset_call()
        self.init_screens()

    def reset_call(self):
        self.state, self.call_type, self.name = 0, 0, ""
        self.disc_members, self.disc_started, self.disc_vac = [], 0, 0
        self.called = {}
        self.started = time.time()
        self.rooms = []

    # ---- records ----
    def room(self, ep, name, ep_type=1, online=1):
        rec = {"m_wEpID": ep, "m_wParentEpID": NO_ID, "m_wChildEpID": NO_ID,
               "m_wBrotherEpID": NO_ID, "m_emEpType": ep_type,
               "m_tCalledAddr": {"m_byType": 3, "m_abyAlias": name}, "m_bOnline": online,
               "m_achRoomName": name, "m_bMute": 0, "m_bQuiet": 0}
        if name in self.room_screens:
            rec["m_wSpeakerNum"] = self.room_screens[name]
        return rec

    def own_room(self, chair=False):
        """The own room as the terminal lists it: its name, and what only it has (the E164
        number and the address of the room record)."""
        rec = self.room(OWN_EP, self.term.args.room, 2)
        config = self.term.area(sim_config.Config)
        if config is not None:
            rec["m_achRoomE164"] = config.own.get("m_achE164", "")
            rec["m_dwRoomIp"] = (config.own.get("m_adwIP") or [0])[0]
        rec["m_bIsChair"] = int(chair)
        return rec

    def conference_rooms(self, own, names):
        """The own room and the remote rooms of those names, in the order listed; with the twin
        knob a remote room of the own room's name comes first, before the own room."""
        names = ([self.term.args.room] if self.twin else []) + list(names)
        remote = [self.room(OWN_EP + 1 + i, n) for i, n in enumerate(names)]
        return remote[:1] + [own] + remote[1:] if self.twin else [own] + remote

    def status(self):
        return {"emState": self.state, "wConfID": CONF_ID if self.state == 2 else NO_ID,
                "achConfName": self.name,
                "m_dwStartTime": int(time.time() - self.started) if self.state == 2 else 0,
                "m_emCallType": self.call_type, "m_bMixMotive": 1, "tCalledAddr": self.called}

    def send_state(self, delay_ms=0):
        self.notify("ev_ZvConfState_Nty", self.status(), delay_ms=delay_ms)
        # A call that ends gives the screens back to the room: each reports its state again,
        # name and picture, once the call's pictures are gone (the console forgets the names a
        # call showed when it sees the idle state).
        if self.state == 0 and self.reported_state != 0:
            for screen in self.screen_order:
                self.send_screen(screen, delay_ms=delay_ms + SCREENS_BACK_MS)
        self.reported_state = self.state

    def send_rooms(self, rooms, opr, delay_ms=0):
        for at in range(0, len(rooms), PAGE):
            page = rooms[at:at + PAGE]
            self.notify("ev_ZvConfEpList_Nty",
                        {"m_emOpr": opr, "m_bLastPack": int(at + PAGE >= len(rooms)),
                         "m_wConfID": CONF_ID, "m_wNum": len(page), "m_tConfDovList": page},
                        delay_ms=delay_ms)

    def find(self, ep):
        return next((r for r in self.rooms if r["m_wEpID"] == ep), None)

    # ---- behaviour ----
    def register(self, table):
        on = table.on
        on("ev_WqpMakeCall_Cmd", self.on_make_call)
        on("ev_WqpHangUp_Cmd", self.on_hang_up)
        on("ev_WqpHangupConf_Cmd", self.on_hang_up)
        on("ev_wqpMute_Cmd", lambda c: self.notify("ev_wqpMuteInd", c.fields[0],
                                                   delay_ms=self.answer_lag_ms))
        on("ev_wqpQuiet_Cmd", lambda c: self.notify("ev_wqpQuietInd", c.fields[0],
                                                    delay_ms=self.answer_lag_ms))
        on("ev_ZvSetMicPower_Cmd", self.on_mic_power)
        on("ev_wqpInputVolumeCmd", lambda c: self.notify("ev_wqpInputVolumeInd", c.fields[0]))
        on("ev_wqpOutputVolumeCmd", lambda c: self.notify("ev_wqpOutputVolumeInd", c.fields[0]))
        on("ev_ZvSetInnerSpeaker_Cmd",
           lambda c: self.notify("ev_ZvSetInnerSpeaker_Ind", c.fields[0]))
        on("ev_WqpStartDual_Cmd", lambda c: self.on_dual(True))
        on("ev_WqpStopDual_Cmd", lambda c: self.on_dual(False))
        on("ev_ZvViewLocalPIP_Cmd", self.on_pip)
        on("ev_ZvMixIsUsed_Cmd", lambda c: self.notify("ev_ZvMixIsUsed_Ind", c.fields[0], 1))
        on("ev_ZvStartPoll_Cmd", lambda c: self.notify("ev_ZvStartPoll_Ind", 0))
        on("ev_ZvStopPoll_Cmd", lambda c: self.notify("ev_ZvStopPoll_Ind", 0))
        on("ev_WqpInviteDovByAlias_Cmd", self.on_invite_alias)
        on("ev_WqpInviteDovByEpId_Cmd", self.on_invite_ep)
        on("ev_WqpHangupDov_Cmd", self.on_hangup_dov)
        on("ev_WqpConfMute_Cmd", self.on_conf_mute_quiet)
        on("ev_WqpConfQuiet_Cmd", self.on_conf_mute_quiet)
        on("ev_WqpConfApplySpeaker_Cmd", self.on_apply_speaker)
        on("ev_WqpConfStartDual_Cmd", self.on_conf_dual)
        on("ev_WqpConfStopDual_Cmd", self.on_conf_dual)
        on("ev_WqpConfAMixUpdate_Cmd", self.on_aux_mix)
        on("ev_WqpAudMixDisListOpr_Cmd", self.on_dis_list)
        on("ev_Zv_ConfAMixVacSwitch_Cmd", self.on_vac_switch)
        self.register_screens(on)

    def send_mics(self):
        self.notify("ev_ZvSetDesktopMicInfo_Nty", 0 if self.mic_count > 0 else 1)
        self.notify("ev_ZvMicPowerStyle_Nty",
                    {"m_byMicState": [1 if n < self.mic_count else 0 for n in range(9)]})
        self.notify("ev_ZvMicPower_Nty", {"m_byMicState": list(self.mic_power)})

    def on_mic_power(self, cmd):
        n, on = cmd.fields[0], 1 if cmd.fields[1] else 0
        if n < 9:
            self.mic_power[n] = on
            partner = {1: 2, 2: 1, 4: 5, 5: 4, 7: 8, 8: 7}.get(n)
            if partner is not None:
                self.mic_power[partner] = on
            say("MICPOWER %d %d" % (n, on))
        self.notify("ev_ZvSetMicPower_Rsp", n, on, 1)

    def on_login(self):
        self.send_mics()
        self.vac_fail_next = True
        for screen in self.screen_order:
            self.send_screen(screen)
        if self.server_conf is not None and self.state == 2:
            self.send_state()
            self.send_rooms(self.rooms, 0)
            self.send_switches()
            if self.conf_chair:
                self.send_chair()

    def on_make_call(self, cmd):
        dial = cmd.fields[0]
        self.reset_call()
        self.called = {k: dial["tCalledAddr"][k] for k in ("emType", "achAlias", "achE164")}
        conference = dial["bCreateConf"] != 0
        self.name = (dial["tConfInfo"]["achConfName"] if conference
                     else dial["tCalledAddr"]["achAlias"] or dial["tCalledAddr"]["achE164"])
        self.state, self.call_type = 1, 2 if conference else 1
        if not conference and self.on_server_alias(dial["tCalledAddr"]["achAlias"]):
            return
        self.send_state()
        if not conference and not self.dialable(dial["tCalledAddr"]):
            say("CALL REFUSED no address")
            self.notify("ev_WqpHangUp_Ind", NO_ADDRESS_REASON)
            self.reset_call()
            self.send_state()
            return
        if self.refuse:
            self.notify("ev_WqpHangUp_Ind", self.refuse_reason, delay_ms=self.delay_ms)
            self.reset_call()
            self.send_state(self.delay_ms)
            return
        self.state, self.started = 2, time.time() - self.ran_for
        self.send_state(self.delay_ms)
        if not conference:
            return
        listed = [a["achAlias"] or a["achE164"] for a in dial["atList"][:dial["byTerNum"]]]
        names = [n for n in listed if n] or self.remote
        self.rooms = self.conference_rooms(self.own_room(chair=True), names)
        self.send_rooms(self.rooms, 0, self.delay_ms)
        self.send_switches(self.delay_ms)
        self.send_chair(self.delay_ms)

    @staticmethod
    def dialable(addr):
        """Whether an address names something to dial: a number, an IP or an alias (which the
        terminal's registrar resolves)."""
        return (bool(addr.get("achE164")) or bool(addr.get("achAlias")) or
                int(addr.get("dwIP") or 0) != 0)

    def on_server_alias(self, alias):
        """A call of a server alias of the registrar: the template's conference on the linked
        server. False when the alias is none of them (an ordinary call)."""
        registrar = self.term.area(sim_registrar.Registrar)
        if not alias or registrar is None or alias not in registrar.server_alias_texts():
            return False
        self.send_state()
        started = sim_cloud.start_template(self.term, alias)
        if isinstance(started, int):
            self.notify("ev_WqpHangUp_Ind", started)
            self.reset_call()
            self.send_state()
        else:
            self.enter_conference(*started, chair=True)
        return True

    def enter_conference(self, conf_id, name, chair=False):
        """The room joins a conference of the conference server: calling, then connected."""
        self.reset_call()
        self.called = {"emType": E164_ADDR, "achAlias": name, "achE164": conf_id}
        self.name = name
        self.state, self.call_type = 1, 2
        self.send_state()
        self.knob_conference((["chair"] if chair else []) + [conf_id, name])
        say("ENTERED %s" % conf_id)

    def on_hang_up(self, cmd):
        if self.state == 0:
            return
        self.notify("ev_WqpHangUp_Ind", 1)
        self.reset_call()
        self.send_state()

    def leave_conference(self):
        """The room's own endpoint hung up: the room leaves the conference as a terminal does:
        the call ends (hung up), the idle state follows, and the conference server, which
        loses the room, drops it (and the conference when it made it)."""
        say("LEFT %s" % (self.server_conf or self.name))
        self.notify("ev_WqpHangUp_Ind", 1)
        self.leave_server_conf()
        self.reset_call()
        self.send_state()

    def on_dual(self, start):
        reason = getattr(self, "dual_reason", 0)
        self.notify("ev_WqpStartDual_Ind" if start else "ev_WqpStopDual_Ind", reason)
        if reason == 0:
            self.notify("ev_WqpIsDual_Nty", int(start))

    def on_pip(self, cmd):
        screen, on = cmd.fields
        self.notify("ev_ZvViewLocalPIP_Ind", screen, 0)
        self.notify("ev_ZvViewLocalPIP_Nty", screen, on)

    def on_invite_alias(self, cmd):
        addr = cmd.fields[0]
        self.notify("ev_WqpInviteDovByAlias_Ind", addr, self.invite_reason)
        name = addr["m_tAlias"]["m_abyAlias"] or addr["m_tE164"]["m_abyAlias"]
        if self.invite_reason == 0 and self.state == 2 and name:
            room = self.room(max([r["m_wEpID"] for r in self.rooms] + [OWN_EP]) + 1, name)
            self.rooms.append(room)
            self.send_rooms([room], 0)

    def on_invite_ep(self, cmd):
        ep = cmd.fields[0]
        self.notify("ev_WqpInviteDovByEpId_Ind", ep, self.invite_reason)
        room = self.find(ep)
        if self.invite_reason == 0 and room is not None and not room["m_bOnline"]:
            room["m_bOnline"] = 1
            self.send_rooms([room], 2)

    def on_hangup_dov(self, cmd):
        ep = cmd.fields[0]
        self.notify("ev_WqpHangupDov_Ind", ep, 1)
        if self.state == 2 and self.call_type == 2 and ep in (OWN_EP, SELF_EP):
            self.leave_conference()
            return
        room = self.find(ep)
        if room is not None and room["m_bOnline"]:
            room["m_bOnline"] = 0
            self.send_rooms([room], 2)

    def on_conf_mute_quiet(self, cmd):
        ep, on = cmd.fields
        mute = cmd.name == "ev_WqpConfMute_Cmd"
        self.notify("ev_WqpConfMute_Ind" if mute else "ev_WqpConfQuiet_Ind", ep, on)
        room = self.find(ep["m_wEpID"])
        if room is None:
            return
        room["m_bMute" if mute else "m_bQuiet"] = on
        self.send_rooms([room], 2)
        if ep["m_wEpID"] == OWN_EP:
            self.notify("ev_WqpConfMute_Nty" if mute else "ev_WqpConfQuiet_Nty",
                        {"m_wConfID": ep["m_wConfID"], "m_wEpID": SELF_EP}, on)

    def on_apply_speaker(self, cmd):
        ep = cmd.fields[0]
        mode, ms = self.speaker
        if mode == "withhold":
            return
        self.notify("ev_WqpConfApplySpeaker_Ind", ep, 0, delay_ms=ms if mode == "late" else 0)
        self.notify("ev_WqpConfApplySpeaker_Nty", ep, delay_ms=ms if mode == "late" else 0)

    def on_conf_dual(self, cmd):
        ep = cmd.fields[0]
        start = cmd.name == "ev_WqpConfStartDual_Cmd"
        self.notify("ev_WqpConfStartDual_Ind" if start else "ev_WqpConfStopDual_Ind", ep, 0)
        self.notify("ev_WqpConfDualEp_Nty",
                    ep if start else {"m_wConfID": ep["m_wConfID"], "m_wEpID": NO_ID})
        # The room sends the dual stream itself, or receives another room's.
        if ep["m_wEpID"] == OWN_EP:
            self.notify("ev_WqpIsDual_Nty", int(start))
        else:
            self.notify("ev_WqpIsRcvDual_Nty", int(start))

    # ---- the discussion ----
    def discussion(self, ret=0):
        ids = (self.disc_members + [NO_ID] * 27)[:27]
        return {"m_wConfID": CONF_ID, "m_bStart": self.disc_started, "m_bVacOn": self.disc_vac,
                "m_atAuxMixList": {"m_awList": ids, "m_bAudMixOn": self.disc_started,
                                   "m_bVacOn": self.disc_vac},
                "m_emRet": ret}

    def on_aux_mix(self, cmd):
        mix = cmd.fields[0]
        if mix["m_bStart"] and not self.disc_started and self.disc_refuse:
            self.notify("ev_WqpConfAMixUpdate_Ind", self.discussion(self.disc_refuse))
            return
        self.disc_members = [i for i in mix["m_atAuxMixList"]["m_awList"][:27] if i != NO_ID]
        self.disc_started = int(bool(mix["m_bStart"]))
        if not self.disc_started:
            self.disc_vac = 0
        self.notify("ev_WqpConfAMixUpdate_Ind", self.discussion())
        self.notify("ev_WqpConfAMixUpdate_Nty", self.discussion())

    def on_dis_list(self, cmd):
        opr = dict(cmd.fields[0])
        count = min(opr["m_wNum"], 27)
        rets = [0] * 27
        for i, ep in enumerate(opr["m_awEpId"][:count]):
            rets[i] = self.disc_codes.get(ep, 0)
            if rets[i]:
                continue
            if opr["m_emOprType"] == 0 and ep not in self.disc_members:
                self.disc_members.append(ep)
            elif opr["m_emOprType"] == 1 and ep in self.disc_members:
                self.disc_members.remove(ep)
        opr["m_aemRet"] = rets
        self.notify("ev_WqpAudMixDisListOpr_Ind", opr)
        self.notify("ev_WqpConfAMixUpdate_Nty", self.discussion())

    def on_vac_switch(self, cmd):
        vac = dict(cmd.fields[0])
        if self.vac_fail_next:
            self.vac_fail_next = False
            vac["m_wOprRet"] = NO_ID
            self.notify("ev_Zv_ConfAMixVacSwitch_Ind", vac)
            return
        self.disc_vac = int(bool(vac["m_bVacOn"]))
        vac["m_wOprRet"] = 0
        self.notify("ev_Zv_ConfAMixVacSwitch_Ind", vac)
        self.notify("ev_WqpConfAMixUpdate_Nty", self.discussion())

    # ---- the room's three screens: local echo, dual stream, TV wall ----
    def init_screens(self):
        self.screen_order = [0, 1, 2]
        self.screen_names = ["Screen %d" % (i + 1) for i in range(3)]
        self.screen_pics = [1, 1, 1]
        self.screen_results = {"local": 0, "cancel-local": 0, "dual": 0, "cancel-dual": 0,
                               "spare-dual": 2, "tvs": 1, "cancel-tvs": 1}

    def send_screen(self, screen, pic=None, delay_ms=0):
        if pic is not None:
            self.screen_pics[screen] = pic
        self.notify("ev_ZvPosAllStatus_Nty", screen, self.screen_pics[screen],
                    self.screen_names[screen], delay_ms=delay_ms)

    def register_screens(self, on):
        # (command, answer, result knob, result that succeeds, picture state after success)
        for cmd, ind, key, ok, pic in (
                ("ev_ZvViewLocal_Cmd", "ev_ZvViewLocal_Ind", "local", 0, 8),
                ("ev_ZvCancelViewLocal_Cmd", "ev_ZvCancelViewLocal_Ind", "cancel-local", 0, 1),
                ("ev_WqpCancelSelDualView_Cmd", "ev_WqpCancelSelDualView_Ind", "cancel-dual",
                 0, 1),
                ("ev_ZvSelTVSView_Cmd", "ev_ZvSelTVSView_Ind", "tvs", 1, 10),
                ("ev_ZvCancelSelTVSView_Cmd", "ev_ZvCancelSelTVSView_Ind", "cancel-tvs", 1, 1)):
            on(cmd, lambda c, ind=ind, key=key, ok=ok, pic=pic: self.on_screen_cmd(
                c.fields[0], ind, key, ok, pic))
        on("ev_WqpSelDualView_Cmd", self.on_sel_dual_view)
        on("ev_wqpSetShowDual_Cmd", self.on_set_show_dual)

    def on_screen_cmd(self, screen, ind, key, ok, pic):
        result = self.screen_results[key]
        self.notify(ind, screen, result)
        if result == ok and screen < 3:
            self.send_screen(screen, pic)

    def on_sel_dual_view(self, cmd):
        screen, result = cmd.fields[0], self.screen_results["dual"]
        self.notify("ev_WqpSelDualView_Ind", screen, result,
                    self.screen_names[screen] if screen < 3 else "")
        if result == 0 and screen < 3:
            self.send_screen(screen, 7)

    def on_set_show_dual(self, cmd):
        screen, show = cmd.fields
        reason = self.screen_results["spare-dual"]
        self.notify("ev_wqpSetShowDual_Ind", screen, int(reason == 2), reason)
        if reason == 2 and screen < 3:
            self.screen_pics[screen] = 7 if show else 1
            self.notify("ev_wqpSetShowDual_Nty", screen, show)

    def screen_knob(self, op, args):
        if op == "screens":
            self.screen_order = [int(i) for i in args[0].split(",")]
            for i, name in enumerate(args[1:4]):
                self.screen_names[i] = name
        elif op == "screen":
            self.send_screen(int(args[0]), int(args[1]))
        elif op == "screen-result":
            self.screen_results[args[0]] = int(args[1], 0)
        else:
            return False
        return True

    # ---- knobs ----
    def knob(self, op, args):
        if self.screen_knob(op, args):
            return True
        if op == "desktop-mics":
            self.mic_count = min(9, int(args[0], 0))
            self.send_mics()
        elif op == "invite-reason":
            self.invite_reason = int(args[0], 0)
        elif op == "speaker":
            self.speaker = (args[0], int(args[1]) if len(args) > 1 else 0)
        elif op == "refuse":
            self.refuse = args[0] == "on"
            if len(args) > 1:
                self.refuse_reason = int(args[1], 0)
        elif op == "delay":
            self.delay_ms = int(args[0])
        elif op == "answer-lag":
            self.answer_lag_ms = int(args[0])
        elif op == "room-screens":
            self.room_screens[" ".join(args[1:])] = int(args[0], 0)
        elif op in ("room-join", "room-leave", "room-mute", "room-quiet"):
            self.knob_room(op, args)
        elif op == "twin-room":
            self.twin = args[0] == "on"
            if self.twin and self.state == 2 and self.call_type == 2:
                self.knob_room("room-join", [self.term.args.room])
        elif op == "remote-rooms":
            self.remote = ["Room %d" % (i + 1) for i in range(int(args[0]))]
        elif op == "ran-for":
            self.ran_for = int(args[0])
        elif op == "enter-conf":
            self.enter_conference(args[0], " ".join(args[1:]) or args[0])
        elif op == "confstate":
            self.state = int(args[0])
            self.send_state()
        elif op == "conference":
            self.knob_conference(args)
        elif op == "discuss-code":
            self.disc_codes[int(args[0])] = int(args[1])
        elif op == "discuss-refuse":
            self.disc_refuse = int(args[0])
        elif op == "flood-rooms":
            self.flood_rooms(int(args[0]))
        elif op == "audmix":
            self.knob_audmix(args)
        elif op == "dual-reason":
            self.dual_reason = int(args[0], 0)
        elif op == "conf-switches":
            self.conf_switches = [int(a, 0) for a in args[:len(SWITCHES)]]
            self.conf_switches += [0] * (len(SWITCHES) - len(self.conf_switches))
            self.send_switches()
        else:
            return False
        return True

    def knob_room(self, op, args):
        """A room of the conference joins, leaves, or has its microphone or speaker switched
        from elsewhere; every change is announced as the terminal announces it."""
        if op == "room-join":
            ep = max([r["m_wEpID"] for r in self.rooms] + [OWN_EP]) + 1
            room = self.room(ep, " ".join(args))
            self.rooms.append(room)
            self.send_rooms([room], 0)
            return
        name = " ".join(args if op == "room-leave" else args[1:])
        room = next((r for r in self.rooms if r["m_achRoomName"] == name), None)
        if room is None:
            raise ValueError("no room " + name)
        if op == "room-leave":
            self.rooms.remove(room)
            self.send_rooms([room], 1)
            return
        room["m_bMute" if op == "room-mute" else "m_bQuiet"] = int(args[0], 0)
        self.send_rooms([room], 2)

    def knob_audmix(self, args):
        """The room's own audio mix as the terminal reports it (see the knob's lines above)."""
        kind, values = args[0], [int(a, 0) for a in args[1:]]
        if kind == "mode":
            eps = values[1:65]
            self.notify("evwqConfAudMixMode_Nty",
                        {"m_wConfId": CONF_ID, "m_emMode": values[0],
                         "m_tMixList": {"m_wNum": len(eps),
                                        "m_awMixEp": eps + [NO_ID] * (64 - len(eps))}})
        elif kind == "mode-result":
            self.notify("evConfAudMixMode_Ind",
                        {"m_wConfId": CONF_ID, "m_emCmdMode": values[0], "m_emRes": values[1]})
        elif kind == "list-result":
            codes = values[:64]
            eps = [OWN_EP + 1 + i for i in range(len(codes))]
            self.notify("evConfAudMixList_Ind",
                        {"m_wConfId": CONF_ID,
                         "m_tList": {"m_wNum": len(codes),
                                     "m_awMixEp": eps + [NO_ID] * (64 - len(eps))},
                         "m_aemRes": codes + [0] * (64 - len(codes))})
        else:
            raise ValueError("audmix " + kind)

    def flood_rooms(self, count):
        self.state = 2
        self.send_state()
        # One notice encoded, the others made from it: the id and the names are the only
        # texts holding the marker, and every id has its five digits.
        marker = b"54321"
        ev = self.recs.event("ev_ZvConfEpList_Nty")
        body = self.recs.body(ev.id, {"m_emOpr": 0, "m_bLastPack": 1, "m_wConfID": CONF_ID,
                                      "m_wNum": 1, "m_tConfDovList": [self.room(54321, "r54321")]})
        payload = bexpeer.terminal_payload(ev.id, body, self.term.args.room_ins, 0)
        frames = []
        for i in range(count):
            frames.append(self.term.frame(ev.id, payload.replace(marker, b"%d" % (10000 + i % 55535))))
            if len(frames) == 500 or i == count - 1:
                sock = self.term.sock
                if sock is None:
                    return
                bexpeer.send_all(sock, b"".join(frames))
                frames = []

    # ---- a conference of the conference server ----
    def knob_conference(self, args):
        self.leave_server_conf()
        if args and args[0] == "off":
            self.reset_call()
            self.send_state()
            return
        chair = bool(args) and args[0] == "chair"
        if chair:
            args = args[1:]
        e164, name = args[0], " ".join(args[1:]) or args[0]
        self.reset_call()
        self.server_conf = e164
        self.name = name
        self.called = {"emType": 4, "achAlias": name, "achE164": e164}
        self.state, self.call_type = 2, 2
        self.started = time.time() - self.ran_for
        self.rooms = self.conference_rooms(self.own_room(chair), self.remote)
        # The room's terminal names its account, as a room the server knows: the server's
        # hang-up of it then takes the room out (confserver.py tells the terminal).
        account = self.term.args.cloud_user or self.term.args.host
        self.tell_server({"join": {"conf_id": e164, "name": name, "chair": chair,
                                   "mt": {"alias": self.term.args.room,
                                          "ip": self.term.args.host, "account": account}}})
        self.send_state()
        self.send_rooms(self.rooms, 0)
        self.send_switches()
        self.conf_chair = chair
        if chair:
            self.send_chair()

    def send_switches(self, delay_ms=0):
        """The conference's switches, when set, while the room is in a multipoint conference."""
        if self.conf_switches is None or self.state != 2 or self.call_type != 2:
            return
        self.notify("ev_WqConfSwInfo_nty", dict(zip(SWITCHES, self.conf_switches)),
                    delay_ms=delay_ms)

    def send_chair(self, delay_ms=0):
        """The chair information: the own room chairs."""
        self.notify("ev_WqpChairConfInfo_Nty",
                    {"m_wConfID": CONF_ID, "m_dwBeginTime": int(self.started),
                     "m_tConfName": {"m_byType": 3, "m_abyAlias": self.name},
                     "m_tChairName": {"m_byType": 3, "m_abyAlias": self.term.args.room}},
                    delay_ms=delay_ms)

    def leave_server_conf(self):
        if self.server_conf is not None:
            self.tell_server({"leave": {"conf_id": self.server_conf, "ip": self.term.args.host}})
        self.server_conf = None

    def tell_server(self, command):
        """Shapes the fake conference server's state (nothing without --cloud-server)."""
        if sim_cloud.server(self.term) and sim_cloud.post(self.term, "confs", command) is None:
            say("ERROR the conference server did not take %s" % list(command))
