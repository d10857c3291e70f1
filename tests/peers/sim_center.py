"""The room's central control as the simulated terminal drives it (see simreplies.py for how
areas answer commands): the schedule unit (system power, lights, temperature), three TVs, two
document cameras (index 0 and 1), up to three air conditioners, six curtains, the display
configuration, six matrix scenes, lifting screens in five groups, the document camera's
serial ports, the main cameras' power and the self-inspection of the video inputs.

After login the state notices go out. Each command is answered with its indication (result
TRUE unless the result knob says otherwise) and, where a terminal does, the feedback notice
that follows (power and light: the _Ind, then the _FB_Notify).

Knobs (terminal command lines):
  center-result 0|1          the result of every indication (default 1)
  missing <list>|none        the video sources the self-inspection finds missing, e.g.
                             "missing 1,3" (1 to 3 the main sources, 4 the dual-stream source)
  ac-flags <f1> <f2> <f3>    which air conditioners are in use (default 1 1 0)
  display 0|1                reports the display configuration with the TV-wall output
                             configured (1) or not (ev_ZvCfgDisplay_Ind)
  snapshot-result 0|1        whether the document camera's snapshot succeeds (default 1)

The document camera's snapshot (ev_Zv_DocSetSnapShotCmd) writes a small JPEG of the current
camera's preset as usr/snapshot/document_<preset>.jpg in the FTP service's folder (whether the
service is open or not), prints "SNAPSHOT <path>" and answers ev_wqpSetSnapShotInd of the
document-camera type; a failed one writes nothing and prints "SNAPSHOT FAILED".
"""

import os

from bexpeer import say
from simreplies import Area


def snapshot_jpeg(preset, name=None):
    """An 8x8 grey baseline JPEG whose comment names the preset (or is the name given): one
    block, DC only, with a one-code Huffman table each for DC and AC."""
    comment = (name or "document_%d" % preset).encode()
    return b"".join([
        bytes.fromhex("ffd8ffe000104a46494600010100000100010000"),
        bytes.fromhex("fffe") + (len(comment) + 2).to_bytes(2, "big") + comment,
        bytes.fromhex("ffdb004300") + b"\x01" * 64,
        bytes.fromhex("ffc0000b080008000801011100"),
        bytes.fromhex("ffc400140001") + b"\x00" * 15 + b"\x00",
        bytes.fromhex("ffc400141001") + b"\x00" * 15 + b"\x00",
        bytes.fromhex("ffda0008010100003f00"),
        bytes.fromhex("3fffd9"),
    ])

SCENES = 6
GROUPS = 5


class Center(Area):
    def __init__(self, term, recs):
        super().__init__(term, recs)
        self.ok = 1
        self.missing = set()
        self.ac_flags = [1, 1, 0]
        self.sch = {"emCenSchGateType": 1, "emSerialType": 1, "emSchPower": 1, "emSchLight": 1,
                    "emSchMidLight": 0, "emSchScrLight": 0, "wSchTem": 24}
        self.tvs = [{"emSerialType": 1, "emTvPowerMode": 1, "emTvModle": 1} for _ in range(3)]
        self.dcams = {0: {"bDCamUsed": 1, "emDCamPowerMode": 1, "emDCamRecallNum": 0},
                      1: {"bDCamUsed": 1, "emDCamPowerMode": 0, "emDCamRecallNum": 1}}
        self.cur_dcam = 0
        self.acs = [{"byID": i + 1, "emACPower": 1, "bySetTemp": 24 + i, "byCurTemp": 26}
                    for i in range(3)]
        self.curtains = [1] * 6
        self.scenes = [{"bySceneId": i + 1, "achSceneName": "Scene %d" % (i + 1)}
                       for i in range(SCENES)]
        self.groups = [{"achGroupName": "Group %d" % (i + 1), "emAddrCode": i}
                       for i in range(GROUPS)]
        self.select_df = [0] * GROUPS
        self.coms = [0, 1]
        self.snapshot_ok = 1

    # ---- the state notices ----
    def send_ac_state(self):
        self.notify("ev_dov_centreACStateNty",
                    {"tCentreACCfg": self.acs, "byACNum": sum(1 for f in self.ac_flags if f == 1),
                     "bACFlag": self.ac_flags})

    def send_tv_state(self):
        self.notify("ev_dov_centreTVStateNty", self.tvs)

    def on_login(self):
        self.notify("ev_dov_centreSchStateNty", self.sch)
        self.send_tv_state()
        for index, cam in sorted(self.dcams.items()):
            self.notify("ev_dov_centreDCamStateNty", cam, index)
        self.send_ac_state()
        self.notify("ev_Zv_CamPowerStateNty", [1, 1, 0])
        self.notify("ev_Zv_centreCurInfoNty",
                    {"bCurOpen": 1, "byCurNum": 6,
                     "tCenCurName": [{"achCurName": "Curtain %d" % (i + 1)} for i in range(6)]})
        self.notify("ev_ZvCurMatrixSceneInfo_Nty", self.scenes, None)
        self.notify("ev_Zv_CentreDFScreenConfig_Nty",
                    {"m_HaveDF": 1, "emDeviceType": 1, "tSerialCfg": {"dwBaudRate": 9600},
                     "dwGroupNum": GROUPS, "tCenDownOrFlipScreenCfg": self.groups})
        self.notify("ev_dov_SelectDFScreen_Nty", self.select_df)
        self.notify("ev_Zv_SelectCom_Nty", *self.coms)

    # ---- commands ----
    def register(self, table):
        on = table.on
        on("ev_Zv_Sch_Power_Cmd", self.on_power)
        on("ev_Zv_Sch_Light_Cmd", self.on_light)
        on("ev_Zv_Sch_ScrLight_Cmd",
           lambda c: self.notify("ev_Zv_Sch_ScrLight_Ind", self.ok, c.fields[0]))
        on("ev_dov_centreselectTV_cmd",
           lambda c: self.notify("ev_dov_centreselectTV_Ind", c.fields[0], self.ok))
        on("ev_dov_centreTVMode_cmd", self.on_tv_mode)
        on("ev_dov_centreTVAudVisMode_cmd",
           lambda c: self.notify("ev_dov_centreTVAudVisMode_Ind", c.fields[0], self.ok))
        on("ev_dov_centreTVDisMode_cmd",
           lambda c: self.notify("ev_dov_centreTVDisMode_Ind", c.fields[0], self.ok))
        on("ev_dov_centreTVInpSelect_cmd",
           lambda c: self.notify("ev_dov_centreTVInpSelect_Ind", c.fields[0], c.fields[1],
                                 self.ok))
        on("ev_Dov_DCamSelectCmd", self.on_dcam_select)
        on("ev_Zv_DCamPower_Cmd", self.on_dcam_power)
        on("ev_Zv_DCamAFMode_Cmd",
           lambda c: self.notify("ev_Zv_DCamAFMode_Ind", self.ok, c.fields[0], self.cur_dcam))
        on("ev_Zv_DCamWBMode_Cmd",
           lambda c: self.notify("ev_Zv_DCamWBMode_Ind", self.ok, c.fields[0], self.cur_dcam))
        on("ev_Zv_DCamZoom_Cmd",
           lambda c: self.notify("ev_Zv_DCamZoom_Ind", self.ok, c.fields[1], 0, self.cur_dcam))
        on("ev_Zv_DCamPreset_Cmd",
           lambda c: self.notify("ev_Zv_DCamPreset_Ind", self.ok, c.fields[0], self.cur_dcam))
        on("ev_Zv_DCamRecall_Cmd", self.on_dcam_recall)
        on("ev_Zv_DocSetSnapShotCmd", self.on_doc_snapshot)
        on("ev_Zv_CentreSetACModeCmd",
           lambda c: self.notify("ev_Zv_CentreSetACModeInd", c.fields[0], self.ok))
        on("ev_Zv_CentreSetACTempCmd",
           lambda c: self.notify("ev_Zv_CentreSetACTempInd", c.fields[0], self.ok))
        on("ev_Zv_CentreSetACAirVolCmd",
           lambda c: self.notify("ev_Zv_CentreSetAirVolInd", c.fields[0], self.ok))
        on("ev_dov_centreSelectAC_Cmd",
           lambda c: self.notify("ev_dov_centreSelectAC_Ind", c.fields[0], self.ok))
        on("ev_Zv_CentreSetACPowerCmd", self.on_ac_power)
        on("ev_dov_centreACCopyCmd",
           lambda c: self.notify("ev_dov_centreACCopyInd", c.fields[1], self.ok))
        on("ev_ZvCfgDisplay_Cmd",
           lambda c: self.notify("ev_ZvCfgDisplay_Ind", c.fields[0], c.fields[1], self.ok))
        on("ev_Zv_centreCurActCmd", self.on_curtains)
        on("ev_ZvSetMatrixScene_Cmd", self.on_set_scene)
        on("ev_ZvSelMatrixScene_Cmd",
           lambda c: self.notify("ev_ZvSelMatrixScene_Ind", c.fields[0], self.ok))
        on("ev_dov_SelectDFScreen_Cmd", self.on_select_df)
        on("ev_Zv_DFScreenCommand_Cmd",
           lambda c: self.notify("ev_Zv_DFScreenCommand_Ind", c.fields[0], self.ok))
        on("ev_wqpSelfInspection_Cmd", self.on_self_inspection)
        on("ev_wqpRestoreVideoTypeDefaultCfg_Cmd",
           lambda c: self.notify("ev_wqpRestoreVideoTypeDefaultCfg_Ind", self.ok))

    def on_power(self, cmd):
        self.notify("ev_Zv_Sch_Power_Ind", self.ok, cmd.fields[0])
        if self.ok:
            self.sch["emSchPower"] = cmd.fields[0]
            self.notify("ev_Zv_Sch_Power_FB_Notify", cmd.fields[0])

    def on_light(self, cmd):
        self.notify("ev_Zv_Sch_Light_Ind", self.ok, cmd.fields[0])
        if self.ok:
            self.sch["emSchLight"] = cmd.fields[0]
            self.notify("ev_Zv_Sch_Light_FB_Notify", cmd.fields[0])

    def on_tv_mode(self, cmd):
        mode, index = cmd.fields
        self.notify("ev_dov_centreTVMode_Ind", mode, index, self.ok)
        if self.ok and index < len(self.tvs):
            self.tvs[index]["emTvPowerMode"] = mode
            self.send_tv_state()

    def on_dcam_select(self, cmd):
        self.notify("ev_Dov_DCamSelectInd", cmd.fields[0], self.ok)
        if self.ok:
            self.cur_dcam = cmd.fields[0]
            self.notify("ev_Dov_DCamCurIdxNty", self.cur_dcam)

    def on_dcam_power(self, cmd):
        self.notify("ev_Zv_DCamPower_Ind", self.ok, cmd.fields[0])
        if self.ok and self.cur_dcam in self.dcams:
            self.dcams[self.cur_dcam]["emDCamPowerMode"] = cmd.fields[0]

    def on_dcam_recall(self, cmd):
        self.notify("ev_Zv_DCamRecall_Ind", self.ok, cmd.fields[0], self.cur_dcam)
        if self.ok and self.cur_dcam in self.dcams:
            self.dcams[self.cur_dcam]["emDCamRecallNum"] = cmd.fields[0]
            self.notify("ev_dov_centreDCamStateNty", self.dcams[self.cur_dcam], self.cur_dcam)

    def snapshot_root(self):
        """The folder of the terminal's FTP service (the diagnostics area keeps it)."""
        for area in self.term.replies.areas:
            if area is not self and hasattr(area, "ftp_root"):
                return area.ftp_root()
        return None

    def on_doc_snapshot(self, cmd):
        preset = self.dcams.get(self.cur_dcam, {}).get("emDCamRecallNum", 0)
        root = self.snapshot_root()
        ok = 1 if self.snapshot_ok and root is not None else 0
        if ok:
            folder = os.path.join(root, "usr", "snapshot")
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, "document_%d.jpg" % preset)
            with open(path, "wb") as f:
                f.write(snapshot_jpeg(preset))
            say("SNAPSHOT %s" % path)
        else:
            say("SNAPSHOT FAILED")
        # Type 2: the document camera.
        self.notify("ev_wqpSetSnapShotInd", 2, ok, self.cur_dcam, preset)

    def on_ac_power(self, cmd):
        index, power = cmd.fields
        self.notify("ev_Zv_CentreSetACPowerInd", index, power, self.ok)
        if self.ok and index < len(self.acs):
            self.acs[index]["emACPower"] = power
            self.send_ac_state()

    def on_curtains(self, cmd):
        flags, action = cmd.fields
        self.notify("ev_Zv_centreCurActInd", flags, action, flags)

    def on_set_scene(self, cmd):
        scene = cmd.fields[0]
        self.notify("ev_ZvSetMatrixScene_Ind", scene, self.ok)
        if self.ok:
            for at, s in enumerate(self.scenes):
                if s["bySceneId"] == scene["bySceneId"]:
                    self.scenes[at] = scene
                    break

    def on_select_df(self, cmd):
        flags = cmd.fields[0]
        self.notify("ev_dov_SelectDFScreen_Ind", flags, self.ok)
        if self.ok:
            self.select_df = flags
            self.notify("ev_dov_SelectDFScreen_Nty", flags)

    def on_self_inspection(self, cmd):
        have = [0 if i + 1 in self.missing else 1 for i in range(4)]
        banner = {"achBannerName": "Welcome", "bIsShowBanner": 1}
        info = {"m_bHaveError": int(bool(self.missing)), "m_abHaveSrc": have,
                "m_tBannerBackupInfo": {"tFirstBannerInfo": banner, "tSeconfBannerInfo": banner,
                                        "tThirdBannerInfo": banner}}
        # Show the error when a source is missing; the check itself succeeded.
        self.notify("ev_wqpSelfInspection_Ind", info, int(bool(self.missing)), 1)

    def knob(self, op, args):
        if op == "center-result":
            self.ok = int(args[0], 0)
        elif op == "missing":
            self.missing = (set() if args[0] == "none"
                            else {int(x) for x in args[0].split(",") if x})
        elif op == "snapshot-result":
            self.snapshot_ok = int(args[0], 0)
        elif op == "ac-flags":
            self.ac_flags = [int(x, 0) for x in args[:3]]
            self.send_ac_state()
        elif op == "display":
            self.notify("ev_ZvCfgDisplay_Ind", int(args[0], 0), None, 1)
        else:
            return False
        return True
