"""The configuration side of the simulated terminal: the room's identity, network, SIP,
gatekeeper and NAT registration, presentation inputs, network-management servers, panoramic
cameras, encryption, lock and cloud server (see simreplies.py for how areas answer commands).

After login the terminal reports its version and model, the own room, the network, its SIP
settings (as ev_wqpRegisterRs_Req) and five presentation inputs. Each command is answered
with its indication, success unless a knob says otherwise; the registration commands must
name instance 255 and the main-room and data-server commands instance 1, or they are refused
("ERROR wrong instance" on the terminal's output, no answer).

Knobs (terminal command lines):
  config-model <n>            EmZvModel reported after login (default 3)
  config-fail <event> on|off  the indication of that event name reports failure
  config-nm <n>               reports n current NM servers numbered 1..n after login
  config-report               sends the login reports again
"""

from bexpeer import say
from simreplies import Area

ALL_INST = 255
MAIN_INST = 1


def ip(dotted):
    return int.from_bytes(bytes(int(p) for p in dotted.split(".")), "little")


class Config(Area):
    def __init__(self, term, recs):
        super().__init__(term, recs)
        self.model = 3
        self.failing = set()
        self.nm_count = 0
        self.own = {"m_achRoomName": term.args.room, "m_achE164": "8001", "m_wScreenNum": 3,
                    "m_emLevel": 1, "m_adwIP": [ip("10.1.2.3")]}
        self.sip = {"bUsed": 1, "dwRegIP": ip("10.1.2.100"), "wRegPort": 5060,
                    "achRegDomain": "sip.example", "wExpire": 60}

    def ok(self, event):
        return 0 if event in self.failing else 1

    def register(self, table):
        on = table.on
        on("ev_ZvCfgDovInfo_Cmd", self.on_dov_info)
        on("ev_ZvCfgEthnet_Cmd",
           lambda c: self.notify("ev_ZvCfgEthnet_Ind", c.fields[0]))
        on("ev_wqpRegisterRs_Req", self.on_register_sip)
        on("ev_DovGKReg_Cmd", self.on_register_gk)
        on("ev_wqpNatReg_Cmd", self.on_nat)
        on("ev_ZvSetMainRoom_Cmd", self.on_main_room)
        on("ev_wqpSetDataServerInfo_Cmd", self.on_data_server)
        on("ev_ZvGetSysTime_Req",
           lambda c: self.notify("ev_ZvGetSysTime_Rsp", {"m_wYear": 2026, "m_byMonth": 12,
                                                         "m_byMDay": 14, "m_byHour": 9}))
        on("ev_WqpSelDualInputPort_Cmd", lambda c: self.notify(
            "ev_WqpSelDualInputPort_Ind", self.ok("ev_WqpSelDualInputPort_Ind"),
            c.fields[0][0], 0))
        on("ev_Zv_SetSleepInfoCmd", lambda c: self.notify(
            "ev_Zv_SetSleepInfoInd", c.fields[0], self.ok("ev_Zv_SetSleepInfoInd")))
        for cmd, ind in (("ev_ZvAgtAddNMServerCmd", "ev_wqpZvAgtAddNMServer_Ind"),
                         ("ev_ZvAgtModifyNMServerCmd", "ev_wqpZvAgtModifyNMServer_Ind"),
                         ("ev_ZvAgtDelNMServerCmd", "ev_wqpZvAgtDelNMServer_Ind")):
            on(cmd, lambda c, ind=ind: self.notify(ind, c.fields[0], 1 - self.ok(ind)))
        on("ev_ZvSetVedioInfo_Cmd", lambda c: self.notify(
            "ev_ZvSetVedioInfo_Ind", c.fields[0], c.fields[1], self.ok("ev_ZvSetVedioInfo_Ind")))
        on("ev_Dov_SetPanCamOpenCmd", lambda c: self.notify(
            "ev_Dov_SetPanCamOpenInd", self.ok("ev_Dov_SetPanCamOpenInd"), 0))
        on("ev_WqpSetVidCutLine_Cmd", lambda c: self.notify(
            "ev_WqpSetVidCutLine_Ind", c.fields[0], self.ok("ev_WqpSetVidCutLine_Ind")))
        on("ev_wqpSetQtEncryptInfo_Cmd", lambda c: self.notify(
            "ev_wqpSetQtEncryptInfo_Ind", c.fields[0], self.ok("ev_wqpSetQtEncryptInfo_Ind"), 0))
        on("ev_wqpSuperadmin_Cmd", lambda c: self.notify(
            "ev_wqpSuperadmin_Ind", c.fields[0], self.ok("ev_wqpSuperadmin_Ind")))
        on("ev_ZvNuboPasswordUpdate_Cmd", lambda c: self.notify(
            "ev_ZvNuboPasswordUpdate_Ind", c.fields[0], self.ok("ev_ZvNuboPasswordUpdate_Ind")))
        on("ev_wqpCloudPlatServerCfgCmd", lambda c: self.notify(
            "ev_wqpCloudPlatServerCfgInd", c.fields[0], self.ok("ev_wqpCloudPlatServerCfgInd")))

    def on_login(self):
        self.notify("ev_ZvVerInfo_Nty", "V6.0.1", self.model)
        self.notify("ev_ZvCfgDovInfo_Ind", self.own, 1)
        self.notify("ev_ZvCfgEthnet_Ind", {"bEnable": 1, "dwIP": ip("10.1.2.3"),
                                           "dwMask": ip("255.255.255.0"),
                                           "dwGateWay": ip("10.1.2.1")})
        self.notify("ev_wqpRegisterRs_Req", self.sip)
        inputs = [{"m_emVgaType": i + 1, "m_achAlias": "Input %d" % (i + 1)} for i in range(5)]
        self.notify("ev_WqpCurrentVgaInfo_Nty", inputs, inputs[1], 2,
                    {"m_emCurrentType": 2, "m_achVgaOutputFstName": "Out 1"})
        for n in range(1, self.nm_count + 1):
            self.notify("ev_wqpCurAgtNMServerInfo_Nty",
                        {"bIsServerOn": 1, "dwNMServerIP": ip("10.9.0.%d" % (n % 250)),
                         "wNMServerNO": n})

    def right_inst(self, cmd, inst):
        if cmd.dst_inst == inst:
            return True
        say("ERROR wrong instance %d for %s" % (cmd.dst_inst, cmd.name))
        return False

    def on_dov_info(self, cmd):
        ok = self.ok("ev_ZvCfgDovInfo_Ind")
        if ok:
            self.own = cmd.fields[0]
        self.notify("ev_ZvCfgDovInfo_Ind", cmd.fields[0], 1 if ok else 2)

    def on_register_sip(self, cmd):
        if self.right_inst(cmd, ALL_INST):
            self.sip = cmd.fields[0]
            self.notify("ev_wqpRegisterRs_Req", self.sip)

    def on_register_gk(self, cmd):
        if self.right_inst(cmd, ALL_INST):
            self.notify("ev_DovGKReg_Nty", cmd.fields[0])

    def on_nat(self, cmd):
        if self.right_inst(cmd, ALL_INST):
            self.notify("ev_wqpNatReg_Nty", cmd.fields[0])

    def on_main_room(self, cmd):
        if self.right_inst(cmd, MAIN_INST):
            self.notify("ev_ZvSetMainRoom_Ind", cmd.fields[0])

    def on_data_server(self, cmd):
        if self.right_inst(cmd, MAIN_INST):
            self.notify("ev_wqpSetDataServerInfo_Ind", cmd.fields[0],
                        self.ok("ev_wqpSetDataServerInfo_Ind"))

    def knob(self, op, args):
        if op == "config-model":
            self.model = int(args[0], 0)
        elif op == "config-fail":
            (self.failing.add if args[1] == "on" else self.failing.discard)(args[0])
        elif op == "config-nm":
            self.nm_count = int(args[0], 0)
        elif op == "config-report":
            self.on_login()
        else:
            return False
        return True
