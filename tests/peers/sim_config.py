"""The configuration side of the simulated terminal: the room's identity, network, SIP,
gatekeeper and NAT registration, presentation inputs, network-management servers, panoramic
cameras, encryption, lock and cloud server (see simreplies.py for how areas answer commands).

After login the terminal reports its version and model, the own room, the network, its SIP
settings (as ev_wqpRegisterRs_Req) and five presentation inputs. Each command is answered
with its indication, success unless a knob says otherwise; the registration commands must
name instance 255 and the main-room and data-server commands instance 1, or they are refused
("ERROR wrong instance" on the terminal's output, no answer).

Settings of the custom and server pages: after login the terminal also reports its time
with the NTP state (ev_ZvSysTimeToZel_Nty), standby, the password reminder and the lock
policy. A registrar command is answered by the SIP settings and a registration result, a GK
command by the GK settings and its result (ev_DovGKReg_Ret), both success unless a knob sets
a code. ev_ZvSetSysTime_Cmd sets the terminal's clock, which ev_ZvGetSysTime_Req reads back
and prints as "SYSTIME <y-m-d h:m:s>"; ev_ZvNtpIsUsed_Cmd answers with the state and the time.

Knobs (terminal command lines):
  config-model <n>            EmZvModel reported after login (default 3)
  config-fail <event> on|off  the indication of that event name reports failure
  config-nm <n>               reports n current NM servers numbered 1..n after login
  config-report               sends the login reports again
  config-reg-result <code> [<dup>]   the next registrar results: code 1 success, else a failure
                              code (EmWqDovRegQal); with 5, dup names the duplicates: alias,
                              e164 or both
  config-gk-result <code> [<dup>]    the same for the GK results (dup: alias, e164 or both)
  config-time <y> <m> <d> <h> <mi> <s> [<ntp>]   sets the terminal's clock and reports it
                              with the NTP state (ev_ZvSysTimeToZel_Nty); a zero date is sent
                              as it is
  config-superuser <count> <minutes>  the lock policy reported (default 5, 30)
  config-pwupdate <open> <freq> <y> <m> <d>  the password reminder reported (default off)
  config-vga <types> [<cur>]  the presentation inputs reported after login: their EmVgaType
                              values ("0,4,1"; default 0,1,2,3,4 as a terminal lists its five,
                              5 being no input), named "Input <type>", the current one cur
                              (default the second); sent at once
  config-vga-result <n>       the EmVgaSwitchResult of an input switch (default 0; 2 switches it
                              and makes it current). Naming the default input
                              (ev_WqpSetDualInputPortName_Cmd) prints "DUALPORTNAME <type> <bSet>"
                              and answers success
  pancam-count <n>            panoramic cameras reported (default 2, at most 4), sent at once
  pancam-open 0|1             whether the cameras are switched on (default 0), sent at once
  pancam-name <c> <n> <name>  names preset n of camera c, reported at once

Panoramic cameras: last after login the terminal reports two cameras, switched off, camera 0 current,
with named presets (camera 0: 0 "门口" and 3 "讲台"; camera 1: 15 "后排"), whose snapshots it
keeps as usr/snapshot/pancam<c>_<n>.jpg in the FTP service's folder. Choosing, switching,
saving, recalling, deleting and naming are answered with their indications (config-fail makes
them fail). A preset save writes a small JPEG as usr/snapshot/pancam<c>_<n>.jpg into the FTP
service's folder (open or not), prints "PANCAM SNAPSHOT <path>" and then answers with the
snapshot indication of type 1; a save names the preset after its number when it had no name.
  config-dov-refusal <code>   the result a refused room record reports (config-fail
                              ev_ZvCfgDovInfo_Ind on): 2 duplicate number (default), 3 duplicate
                              name
"""

import os

from bexpeer import say
from sim_center import snapshot_jpeg
from simreplies import Area

ALL_INST = 255
MAIN_INST = 1


def ip(dotted):
    return int.from_bytes(bytes(int(p) for p in dotted.split(".")), "little")


def repeat_info(dup):
    """TWQRegNameRepeatInfo for a duplicate room name (alias), number (e164) or both."""
    types = {"alias": [3], "e164": [4], "both": [3, 4]}.get(dup, [])
    return {"dwsize": len(types),
            "atWQRegName": [{"emPAAddrType": t, "achUserName": "Room"} for t in types]}


class Config(Area):
    def __init__(self, term, recs):
        super().__init__(term, recs)
        self.model = 3
        self.failing = set()
        self.dov_refusal = 2
        self.nm_count = 0
        self.vga_types, self.vga_current, self.vga_result = [0, 1, 2, 3, 4], 1, 0
        self.own = {"m_achRoomName": term.args.room, "m_achE164": "8001", "m_wScreenNum": 3,
                    "m_emLevel": 1, "m_adwIP": [ip("10.1.2.3")]}
        self.sip = {"bUsed": 1, "dwRegIP": ip("10.1.2.100"), "wRegPort": 5060,
                    "achRegDomain": "sip.example", "wExpire": 60}
        self.gk = {"bUsed": 0, "dwGKIP": 0, "wRegPort": 1719, "wExpire": 40}
        self.reg_result = (1, None)
        self.gk_result = (1, None)
        self.time = [2026, 12, 14, 9, 0, 0]
        self.ntp = 0
        self.sleep = {"bSleepUsed": 1, "wSleepWaitTime": 600}
        self.superuser = {"m_byLockNumber": 5, "m_dwLockTime": 30}
        self.pwupdate = {"m_bOpen": 0, "m_emUpdateFrequency": 0, "m_tTime": {}}
        self.pancam_count = 2
        self.pancam_cur = 0
        self.pancam_open = 0
        self.pancam_names = {(0, 0): "门口".encode("gbk"), (0, 3): "讲台".encode("gbk"),
                             (1, 15): "后排".encode("gbk")}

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
        on("ev_ZvGetSysTime_Req", self.on_get_time)
        on("ev_ZvSetSysTime_Cmd", self.on_set_time)
        on("ev_ZvNtpIsUsed_Cmd", self.on_ntp)
        on("ev_wqpSuperadminClear_Cmd", lambda c: self.notify(
            "ev_wqpSuperadminClear_Ind", self.ok("ev_wqpSuperadminClear_Ind")))
        on("ev_WqpSelDualInputPort_Cmd", self.on_sel_dual_port)
        on("ev_WqpSetDualInputPortName_Cmd", self.on_dual_port_name)
        on("ev_Zv_SetSleepInfoCmd", self.on_sleep)
        for cmd, ind in (("ev_ZvAgtAddNMServerCmd", "ev_wqpZvAgtAddNMServer_Ind"),
                         ("ev_ZvAgtModifyNMServerCmd", "ev_wqpZvAgtModifyNMServer_Ind"),
                         ("ev_ZvAgtDelNMServerCmd", "ev_wqpZvAgtDelNMServer_Ind")):
            on(cmd, lambda c, ind=ind: self.notify(ind, c.fields[0], 1 - self.ok(ind)))
        on("ev_ZvSetVedioInfo_Cmd", lambda c: self.notify(
            "ev_ZvSetVedioInfo_Ind", c.fields[0], c.fields[1], self.ok("ev_ZvSetVedioInfo_Ind")))
        on("ev_Dov_SetPanCamOpenCmd", self.on_pancam_open)
        on("ev_Dov_PanCamSelectCmd", self.on_pancam_select)
        on("ev_Dov_PanCamSavePresetCmd", self.on_pancam_save)
        on("ev_Dov_PanCamPresetMoveCmd", lambda c: self.notify(
            "ev_Dov_PanCamPresetMoveInd", c.fields[0], self.ok("ev_Dov_PanCamPresetMoveInd")))
        on("ev_Dov_PanCamPresetDeleteCmd", self.on_pancam_delete)
        on("ev_Dov_SetPanCamNameCmd", self.on_pancam_name)
        on("ev_WqpSetVidCutLine_Cmd", lambda c: self.notify(
            "ev_WqpSetVidCutLine_Ind", c.fields[0], self.ok("ev_WqpSetVidCutLine_Ind")))
        on("ev_wqpSetQtEncryptInfo_Cmd", lambda c: self.notify(
            "ev_wqpSetQtEncryptInfo_Ind", c.fields[0], self.ok("ev_wqpSetQtEncryptInfo_Ind"), 0))
        on("ev_wqpSuperadmin_Cmd", self.on_superuser)
        on("ev_ZvNuboPasswordUpdate_Cmd", self.on_pwupdate)
        on("ev_wqpCloudPlatServerCfgCmd", lambda c: self.notify(
            "ev_wqpCloudPlatServerCfgInd", c.fields[0], self.ok("ev_wqpCloudPlatServerCfgInd")))

    def late_login(self):
        # The cameras last, after the FTP service's state (Diag): the camera page fetches the
        # presets' snapshots when the cameras are reported and the service is open, so on a
        # busy machine an earlier report could find the service's state not yet read.
        self.report_pancams()

    def on_login(self):
        self.notify("ev_ZvVerInfo_Nty", "V6.0.1", self.model)
        self.notify("ev_ZvCfgDovInfo_Ind", self.own, 1)
        self.notify("ev_ZvCfgEthnet_Ind", {"bEnable": 1, "dwIP": ip("10.1.2.3"),
                                           "dwMask": ip("255.255.255.0"),
                                           "dwGateWay": ip("10.1.2.1")})
        self.notify("ev_wqpRegisterRs_Req", self.sip)
        self.report_vga()
        self.notify("ev_ZvSysTimeToZel_Nty", self.wq_time(), self.ntp)
        self.notify("ev_Zv_SetSleepInfoInd", self.sleep, 1)
        self.notify("ev_ZvNuboPasswordUpdate_Nty", self.pwupdate)
        self.notify("ev_wqpSuperadmin_Nty", self.superuser)
        for n in range(1, self.nm_count + 1):
            self.notify("ev_wqpCurAgtNMServerInfo_Nty",
                        {"bIsServerOn": 1, "dwNMServerIP": ip("10.9.0.%d" % (n % 250)),
                         "wNMServerNO": n})

    # ---- presentation inputs ----

    def report_vga(self):
        inputs = [{"m_emVgaType": t, "m_achAlias": "Input %d" % t} for t in self.vga_types]
        inputs += [{"m_emVgaType": 0, "m_achAlias": ""}] * (5 - len(inputs))
        self.notify("ev_WqpCurrentVgaInfo_Nty", inputs[:5], inputs[1], self.vga_current,
                    {"m_emCurrentType": self.vga_current, "m_achVgaOutputFstName": "Out 1"})

    def on_sel_dual_port(self, cmd):
        if self.vga_result == 2:
            self.vga_current = cmd.fields[0][0]
        self.notify("ev_WqpSelDualInputPort_Ind", self.ok("ev_WqpSelDualInputPort_Ind"),
                    cmd.fields[0][0], self.vga_result)

    def on_dual_port_name(self, cmd):
        say("DUALPORTNAME %d %d" % (cmd.fields[0]["m_emVgaType"], cmd.fields[1]))
        self.notify("ev_WqpSetDualInputPortName_Ind", 1)

    # ---- panoramic cameras ----

    def report_pancams(self):
        # The named presets' snapshots lie in the FTP service's folder, as a terminal keeps them.
        root = self.snapshot_root()
        if root is not None:
            folder = os.path.join(root, "usr", "snapshot")
            os.makedirs(folder, exist_ok=True)
            for (c, n) in self.pancam_names:
                path = os.path.join(folder, "pancam%d_%d.jpg" % (c, n))
                if not os.path.exists(path):
                    with open(path, "wb") as f:
                        f.write(snapshot_jpeg(n, "pancam%d_%d" % (c, n)))
        groups = [{"tPanCamName": [{"achPanCamName": self.pancam_names.get((c, n), b"")}
                                   for n in range(16)]} for c in range(4)]
        self.notify("ev_Dov_PanCamCfgNty",
                    {"bPanCamOpen": self.pancam_open, "byPanCamNum": self.pancam_count,
                     "tPCamGroupName": groups}, self.pancam_cur)

    def on_pancam_open(self, cmd):
        ok = self.ok("ev_Dov_SetPanCamOpenInd")
        if ok:
            self.pancam_open = 1 if cmd.fields[0] else 0
        self.notify("ev_Dov_SetPanCamOpenInd", ok, cmd.fields[1])

    def on_pancam_select(self, cmd):
        ok = self.ok("ev_Dov_PanCamSelectInd")
        if ok and cmd.fields[0] < self.pancam_count:
            self.pancam_cur = cmd.fields[0]
        self.notify("ev_Dov_PanCamSelectInd", cmd.fields[0], ok)

    def snapshot_root(self):
        for area in self.term.replies.areas:
            if area is not self and hasattr(area, "ftp_root"):
                return area.ftp_root()
        return None

    def on_pancam_save(self, cmd):
        preset = cmd.fields[0]
        ok = self.ok("ev_wqpSetSnapShotInd")
        root = self.snapshot_root()
        if ok and root is not None and preset < 16:
            folder = os.path.join(root, "usr", "snapshot")
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, "pancam%d_%d.jpg" % (self.pancam_cur, preset))
            with open(path, "wb") as f:
                f.write(snapshot_jpeg(preset, "pancam%d_%d" % (self.pancam_cur, preset)))
            self.pancam_names.setdefault((self.pancam_cur, preset), b"%d" % preset)
            say("PANCAM SNAPSHOT %s" % path)
        else:
            ok = 0
        # Type 1: a panoramic camera's preset.
        self.notify("ev_wqpSetSnapShotInd", 1, ok, self.pancam_cur, preset)

    def on_pancam_delete(self, cmd):
        ok = self.ok("ev_Dov_PanCamPresetDeleteInd")
        if ok:
            self.pancam_names.pop((self.pancam_cur, cmd.fields[0]), None)
        self.notify("ev_Dov_PanCamPresetDeleteInd", cmd.fields[0], ok)

    def on_pancam_name(self, cmd):
        ok = self.ok("ev_Dov_SetPanCamNameInd")
        name = cmd.fields[1]["achPanCamName"]
        if ok:
            self.pancam_names[(self.pancam_cur, cmd.fields[0])] = (
                name.encode("latin-1") if isinstance(name, str) else bytes(name))
            say("PANCAM NAME %d %d" % (self.pancam_cur, cmd.fields[0]))
        self.notify("ev_Dov_SetPanCamNameInd", cmd.fields[0], ok)

    def right_inst(self, cmd, inst):
        if cmd.dst_inst == inst:
            return True
        say("ERROR wrong instance %d for %s" % (cmd.dst_inst, cmd.name))
        return False

    def on_dov_info(self, cmd):
        ok = self.ok("ev_ZvCfgDovInfo_Ind")
        if ok:
            self.own = cmd.fields[0]
        self.notify("ev_ZvCfgDovInfo_Ind", cmd.fields[0] if ok else self.own,
                    1 if ok else self.dov_refusal)
        if ok:
            # The server knows the room by its new name and number from now on.
            import sim_cloud  # (imports this module)
            sim_cloud.link(self.term, getattr(self.term, "control_port", None))

    def on_register_sip(self, cmd):
        if self.right_inst(cmd, ALL_INST):
            self.sip = cmd.fields[0]
            self.notify("ev_wqpRegisterRs_Req", self.sip)
            code, dup = self.reg_result
            if code == 1:
                self.notify("ev_wqRegisterResult_Nty", 1, self.own["m_achRoomName"])
            else:
                self.notify("ev_wqRegisterResultFail_Nty", self.own["m_achRoomName"], code,
                            repeat_info(dup))

    def on_register_gk(self, cmd):
        if self.right_inst(cmd, ALL_INST):
            self.gk = cmd.fields[0]
            self.notify("ev_DovGKReg_Nty", self.gk)
            code, dup = self.gk_result
            aliases = {"alias": [2], "e164": [1], "both": [2, 1]}.get(dup, [])
            self.notify("ev_DovGKReg_Ret", {
                "m_emWqDovRegQal": code, "m_nAliasNum": len(aliases),
                "m_atWQAlias": [{"m_byType": t, "m_abyAlias": "8001"} for t in aliases]})

    # ---- time, standby and the password policies ----
    def wq_time(self):
        y, mo, d, h, mi, sec = self.time
        return {"m_wYear": y, "m_byMonth": mo, "m_byMDay": d, "m_byHour": h, "m_byMinute": mi,
                "m_bySecond": sec}

    def on_get_time(self, cmd):
        say("SYSTIME %04d-%02d-%02d %02d:%02d:%02d" % tuple(self.time))
        self.notify("ev_ZvGetSysTime_Rsp", self.wq_time())

    def on_set_time(self, cmd):
        t = cmd.fields[0]
        self.time = [t["m_wYear"], t["m_byMonth"], t["m_byMDay"], t["m_byHour"],
                     t["m_byMinute"], t["m_bySecond"]]

    def on_ntp(self, cmd):
        ok = self.ok("ev_ZvNtpIsUsed_Ind")
        if ok:
            self.ntp = 1 if cmd.fields[0] else 0
        self.notify("ev_ZvNtpIsUsed_Ind", cmd.fields[0], ok, self.wq_time())

    def on_sleep(self, cmd):
        ok = self.ok("ev_Zv_SetSleepInfoInd")
        if ok:
            self.sleep = cmd.fields[0]
        self.notify("ev_Zv_SetSleepInfoInd", cmd.fields[0], ok)

    def on_superuser(self, cmd):
        ok = self.ok("ev_wqpSuperadmin_Ind")
        if ok:
            self.superuser = cmd.fields[0]
        self.notify("ev_wqpSuperadmin_Ind", cmd.fields[0], ok)

    def on_pwupdate(self, cmd):
        ok = self.ok("ev_ZvNuboPasswordUpdate_Ind")
        if ok:
            self.pwupdate = cmd.fields[0]
        self.notify("ev_ZvNuboPasswordUpdate_Ind", cmd.fields[0], ok)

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
        elif op == "pancam-count":
            self.pancam_count = min(4, int(args[0], 0))
            self.pancam_cur = 0
            self.report_pancams()
        elif op == "pancam-name":
            # A preset named on the terminal (another console): <camera> <preset> <name...>.
            self.pancam_names[(int(args[0], 0), int(args[1], 0))] = " ".join(args[2:]).encode("gbk")
            self.report_pancams()
        elif op == "pancam-open":
            self.pancam_open = 1 if int(args[0], 0) else 0
            self.report_pancams()
        elif op == "config-dov-refusal":
            self.dov_refusal = int(args[0], 0)
        elif op == "config-vga":
            self.vga_types = [int(t, 0) for t in args[0].split(",")][:5]
            self.vga_current = int(args[1], 0) if len(args) > 1 else self.vga_types[1]
            self.report_vga()
        elif op == "config-vga-result":
            self.vga_result = int(args[0], 0)
        elif op == "config-nm":
            self.nm_count = int(args[0], 0)
        elif op == "config-report":
            self.on_login()
            self.late_login()
        elif op == "config-reg-result":
            self.reg_result = (int(args[0], 0), args[1] if len(args) > 1 else None)
        elif op == "config-gk-result":
            self.gk_result = (int(args[0], 0), args[1] if len(args) > 1 else None)
        elif op == "config-time":
            self.time = [int(a, 0) for a in args[:6]]
            if len(args) > 6:
                self.ntp = int(args[6], 0)
            self.notify("ev_ZvSysTimeToZel_Nty", self.wq_time(), self.ntp)
        elif op == "config-superuser":
            self.superuser = {"m_byLockNumber": int(args[0], 0), "m_dwLockTime": int(args[1], 0)}
            self.notify("ev_wqpSuperadmin_Nty", self.superuser)
        elif op == "config-pwupdate":
            v = [int(a, 0) for a in args[:5]]
            self.pwupdate = {"m_bOpen": v[0], "m_emUpdateFrequency": v[1],
                             "m_tTime": {"m_wYear": v[2], "m_byMonth": v[3], "m_byMDay": v[4]}}
            self.notify("ev_ZvNuboPasswordUpdate_Nty", self.pwupdate)
        else:
            return False
        return True
