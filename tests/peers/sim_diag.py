"""The system, camera and diagnostics side of the simulated terminal: load, main cameras,
audio ports, mixer and equalizers, packet loss, the projection, tablets, upgrade, call and
upgrade servers, formats and rates, polling and discussion, logos and banners, the media key
and the FTP and telnet services (see simreplies.py for how areas answer commands).

After login the terminal reports its load, three cameras (camera 0 current), the call and
upgrade servers, formats, rates, polling and discussion, logos, banners, the media key, and
its FTP and telnet services (closed). Each command is answered with its indication, success
unless a knob says otherwise.

ev_ZvSetFtp_Req opens or closes a real FTP server (pyftpdlib) on the terminal's own address
with the service's user and password over a temporary folder: the knob's port when one is set,
else port 21 when it can bind it, else a free one. It prints "FTP LISTENING <host> <port>" when open and
"FTP CLOSED" when closed, then answers ev_ZvSetFtp_Rsp. The folder (ftp_root) is made once and
kept while the service is closed, so that files the terminal writes (snapshots) wait there.

Knobs (terminal command lines):
  diag-fail <event> on|off    the indication of that event name reports failure
  diag-lost <n>               the first value of the packet-loss reply (default 3)
  diag-ftp-port <n>           the FTP port (default 0: 21 when it can be bound, else a free one)
  diag-ftp-password <text>    the FTP service's password, reported with its state (default empty)
  diag-report                 sends the login reports again
  diag-logs <name>[:<bytes>],...   log files in usr/qvxlog/log/ of the FTP folder (written
                              when the service opens, at once when it is open; default 4,096
                              bytes of numbered lines each; "none" for no files); each file
                              is printed as "FTP LOGFILE <name> <path>"
  diag-ftp open|closed        opens or closes the FTP service now, as a request would, and
                              reports ev_ZvFtpInfo_Nty
"""

import atexit
import os
import shutil
import tempfile
import threading

from bexpeer import say
from simreplies import Area


def ip(dotted):
    return int.from_bytes(bytes(int(p) for p in dotted.split(".")), "little")


# Camera commands answered by "value, flag" indications: command, indication, camera field.
CAMERA_VALUES = [
    ("ev_Zv_CameraOSDShowCmd", "ev_Zv_CameraOSDShowInd"),
    ("ev_Zv_CameraAutoFocusCmd", "ev_Zv_CameraAutoFocusInd"),
    ("ev_Zv_CameraAutoExposureCmd", "ev_Zv_CameraAutoExposureInd"),
    ("ev_Zv_CameraGainCmd", "ev_Zv_CameraGainInd"),
    ("ev_Zv_CameraShutSpdCmd", "ev_Zv_CameraShutSpdInd"),
    ("ev_Zv_CameraApertureCmd", "ev_Zv_CameraApertureInd"),
    ("ev_Zv_CameraAutoWBCmd", "ev_Zv_CameraAutoWBInd"),
    ("ev_Zv_CameraRGainCmd", "ev_Zv_CameraRGainInd"),
    ("ev_Zv_CameraBGainCmd", "ev_Zv_CameraBGainInd"),
    ("ev_Zv_CameraPicSceneModeCmd", "ev_Zv_CameraPicSceneModeInd"),
    ("ev_Zv_CameraGammaCmd", "ev_Zv_CameraGammaInd"),
    ("ev_Zv_CameraPicSceAptCmd", "ev_Zv_CameraPicSceAptInd"),
    ("ev_Zv_CameraContrastCmd", "ev_Zv_CameraContrastInd"),
    ("ev_Zv_CameraHueCmd", "ev_Zv_CameraHueInd"),
    ("ev_Zv_CameraSaturatCmd", "ev_Zv_CameraSaturatInd"),
    ("ev_Zv_CameraBrightCmd", "ev_Zv_CameraBrightInd"),
    ("ev_Zv_CameraNRStmCleanCmd", "ev_Zv_CameraNRStmCleanInd"),
    ("ev_Zv_Camera3DNRCmd", "ev_Zv_Camera3DNRInd"),
    ("ev_Zv_SetCameraZoomCmd", "ev_Zv_SetCameraZoomInd"),
    ("ev_Zv_CameraFocusCmd", "ev_Zv_CameraFocusInd"),
    ("ev_Zv_CameraPresetCmd", "ev_Zv_CameraPresetInd"),
]

# Commands whose indication repeats the command's body and adds the flag.
ECHO_WITH_FLAG = [
    ("ev_wqpSetAudioPort_Cmd", "ev_wqpSetAudioPort_Ind"),
    ("ev_wqpSetAudiotMixer_Cmd", "ev_wqpSetAudiotMixer_Ind"),
    ("ev_wqpSetAudioEqualizer_Cmd", "ev_wqpSetAudioEqualizer_Ind"),
    ("ev_wqpSetCallServerInfo_Cmd", "ev_wqpSetCallServerInfo_Ind"),
    ("ev_wqpSetUpgradeServerInfo_Cmd", "ev_wqpSetUpgradeServerInfo_Ind"),
    ("ev_wqpSetEncryptInfo_Cmd", "ev_wqpSetEncryptInfo_Ind"),
]

# Commands answered by the flag alone.
FLAG_ONLY = [
    ("ev_wqpAudioRestoreDefaults_Cmd", "ev_wqpAudioRestoreDefaults_Ind"),
    ("ev_wqpMixRestoreDefaults_Cmd", "ev_wqpMixRestoreDefaults_Ind"),
    ("ev_wqpEqualizerReDefaults_Cmd", "ev_wqpEqualizerReDefaults_Ind"),
    ("ev_wqpUpdate_Cmd", "ev_wqpUpdate_Ind"),
    ("ev_Zv_CameraPersetSaveCmd", "ev_Zv_CameraPersetSaveInd"),
]

# Settings the terminal takes as they are and reports back.
SETTINGS = [
    ("ev_ZvCfgVideoFormat_Cmd", "ev_ZvCfgVideoFormat_Ind"),
    ("ev_ZvCfgDualVideoFormat_Cmd", "ev_ZvCfgDualVideoFormat_Ind"),
    ("ev_ZvCfgCallRate_Cmd", "ev_ZvCfgCallRate_Ind"),
    ("ev_ZvCfgDualCallRate_Cmd", "ev_ZvCfgDualCallRate_Ind"),
    ("ev_ZvCfgConfPoll_Cmd", "ev_ZvCfgConfPoll_Ind"),
    ("ev_ZvCfgConfDis_Cmd", "ev_ZvCfgConfDis_Ind"),
    ("ev_ZvCfgAudioFormat_Cmd", "ev_ZvCfgAudioFormat_Ind"),
]


class Diag(Area):
    def __init__(self, term, recs):
        super().__init__(term, recs)
        self.failing = set()
        self.lost = 3
        self.ftp_port = 0
        self.ftp = None  # (stop event, thread) while the FTP service is open
        self.root = None  # the FTP service's folder, made on first use
        self.ftp_info = {"bOpen": 0, "achUserName": "ftpadmin", "achPassword": ""}
        self.cameras = [{"bUsed": 1, "wZoom": 100 * (i + 1), "emGain": i + 1,
                         "wBright": 50 + i} for i in range(3)]
        self.call_server = {"dwCallServiceIP": ip("10.1.2.50")}
        self.log_files = []  # (name, size) written into the FTP folder's log folder

    def ok(self, event):
        return 0 if event in self.failing else 1

    def register(self, table):
        on = table.on
        on("ev_wqpGetSysInfo_Req", lambda c: self.notify("ev_wqpGetSysInfo_Rsp", self.sys_info()))
        on("ev_Zv_CameraSelectCmd", lambda c: self.notify(
            "ev_Zv_CameraSelectInd", c.fields[0], self.ok("ev_Zv_CameraSelectInd")))
        on("ev_Zv_CameraResetCmd", lambda c: self.notify(
            "ev_Zv_CameraResetInd", self.cameras[0], 0, self.ok("ev_Zv_CameraResetInd")))
        on("ev_Zv_CameraZoomCmd", lambda c: self.notify(
            "ev_Zv_CameraZoomInd", c.fields[0], 321, self.ok("ev_Zv_CameraZoomInd")))
        on("ev_Zv_CameraBackLightCmd", lambda c: self.notify(
            "ev_Zv_CameraBackLightInd", c.fields[0], c.fields[1],
            self.ok("ev_Zv_CameraBackLightInd")))
        for cmd, ind in CAMERA_VALUES + ECHO_WITH_FLAG:
            on(cmd, lambda c, ind=ind: self.notify(ind, c.fields[0], self.ok(ind)))
        for cmd, ind in FLAG_ONLY:
            on(cmd, lambda c, ind=ind: self.notify(ind, self.ok(ind)))
        for cmd, ind in SETTINGS:
            on(cmd, lambda c, ind=ind: self.notify(ind, c.fields[0]))
        on("ev_wqpGetLostPacketInfo_Req", lambda c: self.notify(
            "ev_wqpGetLostPacketInfo_Rsp", self.lost, 7))
        on("ev_wqpSelAVMatrixProject_Cmd", lambda c: self.notify(
            "ev_wqpSelAVMatrixProject_Ind",
            {"m_atPrimVideoInputPort": [{"m_bIsHaveVideoSrcOutput": 1, "m_byFrameRate": 30}] * 3},
            {"m_abDemoAudioPort": [1] * 6}))
        on("ev_wqpStopAVMatrixProject_Req", lambda c: self.notify("ev_wqpStopAVMatrixProject_Rsp"))
        on("ev_wqpGetNuboIpList_Req", lambda c: self.notify(
            "ev_wqpGetNuboIpList_Rsp", {"m_adwNuboIP": [ip("10.1.2.60")], "m_byNuboNum": 1}))
        on("ev_ZvIsShowLogo_Cmd", lambda c: self.notify(
            "ev_ZvIsShowLogo_Ind", self.ok("ev_ZvIsShowLogo_Ind"), c.fields[0]))
        on("ev_ZvIsShowBanner_Cmd", lambda c: self.notify(
            "ev_ZvIsShowBanner_Ind", self.ok("ev_ZvIsShowBanner_Ind"), c.fields[0]))
        on("ev_ZvSetFtp_Req", self.on_set_ftp)

    def sys_info(self):
        return {"m_byCpuRate": 37, "m_dwTotalByte": 4000000000, "m_dwAllocByte": 1000000000}

    def on_login(self):
        self.notify("ev_wqpGetSysInfo_Nty", self.sys_info())
        self.notify("ev_Zv_CameraCfgNty", self.cameras, 0)
        self.notify("ev_wqpSetCallServerInfo_Nty", self.call_server)
        self.notify("ev_wqpSetUpgradeServerInfo_Nty", {"dwSerIP": ip("10.1.2.51")})
        # Formats a terminal offers: 1080P (emWQVHD1080p1920x1080) at 30 fps, both streams.
        self.notify("ev_ZvCfgVideoFormat_Ind", {"emWqVideoQualityLevel": 1,
                                                "emWqVideoResolution": 13, "wVidFrameRate": 30})
        self.notify("ev_ZvCfgDualVideoFormat_Ind", {"emWqVideoQualityLevel": 2,
                                                    "emWqVideoResolution": 13,
                                                    "wVidFrameRate": 30})
        self.notify("ev_ZvCfgCallRate_Ind", 2048)
        self.notify("ev_ZvCfgDualCallRate_Ind", 1024)
        self.notify("ev_ZvCfgConfPoll_Ind", {"bIsPoll": 1, "wPollExpire": 20})
        self.notify("ev_ZvCfgConfDis_Ind", 1)
        self.notify("ev_ZvCfgAudioFormat_Ind", 11)
        self.notify("ev_ZvIsShowLogo_Nty", {"tFirsLogoInfo": {"achLogoName": "Logo1",
                                                              "bIsShowLogo": 1}})
        self.notify("ev_ZvIsShowBanner_Nty", {"tFirstBannerInfo": {"achBannerName": "Welcome",
                                                                   "bIsShowBanner": 1}})
        self.notify("ev_wqpSetEncryptInfo_Nty", {"byLen": 16, "emWQEncryptType": 2})
        self.notify("ev_ZvTelnetInfo_Nty", {"bOpen": 0, "achUserName": "telnetadmin"})
        self.notify("ev_ZvFtpInfo_Nty", self.ftp_info)

    # ---- the FTP service ----
    def on_set_ftp(self, cmd):
        info = cmd.fields[0]
        ok = self.ok("ev_ZvSetFtp_Rsp")
        if ok:
            self.close_ftp()
            if info["bOpen"]:
                ok = 1 if self.open_ftp(info["achUserName"], info["achPassword"]) else 0
            if ok:
                self.ftp_info = info
        self.notify("ev_ZvSetFtp_Rsp", info, ok)

    def ftp_root(self):
        if self.root is None:
            self.root = tempfile.mkdtemp(prefix="simterm-ftp-")
            atexit.register(shutil.rmtree, self.root, True)
            # The folder of the logo and banner bitmaps, writable by the console.
            os.makedirs(os.path.join(self.root, "usr", "conf"), exist_ok=True)
        return self.root

    def open_ftp(self, user, password):
        from pyftpdlib.authorizers import DummyAuthorizer
        from pyftpdlib.handlers import FTPHandler
        from pyftpdlib.servers import FTPServer

        folder = self.ftp_root()
        say("FTP ROOT %s" % folder)
        auth = DummyAuthorizer()
        auth.add_user(user, password, folder, perm="elradfmwMT")

        class Handler(FTPHandler):
            pass

        Handler.authorizer = auth
        Handler.auth_failed_timeout = 0
        Handler.banner = "terminal ftp ready"
        server = None
        # A port set by the knob is the one the console was told of: that one only.
        for port in ((self.ftp_port,) if self.ftp_port else (21, 0)):
            try:
                server = FTPServer((self.term.args.host, port), Handler)
                break
            except OSError:
                continue
        if server is None:
            say("FTP FAILED")
            return False
        stop = threading.Event()

        def run():
            while not stop.is_set():
                server.serve_forever(timeout=0.05, blocking=False, handle_exit=False)
            server.close_all()

        thread = threading.Thread(target=run, daemon=True)
        thread.start()
        self.ftp = (stop, thread)
        self.write_logs()
        host, port = server.socket.getsockname()[:2]
        say("FTP LISTENING %s %d" % (host, port))
        return True

    def write_logs(self):
        if self.ftp is None:
            return
        logs = os.path.join(self.ftp_root(), "usr", "qvxlog", "log")
        os.makedirs(logs, exist_ok=True)
        for name, size in self.log_files:
            path = os.path.join(logs, name)
            text = b"".join(b"%s line %06d\n" % (name.encode(), i) for i in range(size // 8 + 1))
            with open(path, "wb") as f:
                f.write(text[:size])
            say("FTP LOGFILE %s %s" % (name, path))

    def close_ftp(self):
        if self.ftp is None:
            return
        stop, thread = self.ftp
        self.ftp = None
        stop.set()
        thread.join(5)
        say("FTP CLOSED")

    def knob(self, op, args):
        if op == "diag-fail":
            (self.failing.add if args[1] == "on" else self.failing.discard)(args[0])
        elif op == "diag-lost":
            self.lost = int(args[0], 0)
        elif op == "diag-ftp-port":
            self.ftp_port = int(args[0], 0)
        elif op == "diag-ftp-password":
            self.ftp_info = dict(self.ftp_info, achPassword=args[0] if args else "")
            self.notify("ev_ZvFtpInfo_Nty", self.ftp_info)
        elif op == "diag-report":
            self.on_login()
        elif op == "diag-logs":
            self.log_files = []
            for item in args[0].split(",") if args and args[0] != "none" else []:
                name, _, size = item.partition(":")
                self.log_files.append((os.path.basename(name), int(size or "4096", 0)))
            self.write_logs()
        elif op == "diag-ftp":
            self.close_ftp()
            info = dict(self.ftp_info)
            info["bOpen"] = 1 if args[0] == "open" else 0
            if not info["bOpen"] or self.open_ftp(info["achUserName"], info["achPassword"]):
                self.ftp_info = info
            self.notify("ev_ZvFtpInfo_Nty", self.ftp_info)
        else:
            return False
        return True
