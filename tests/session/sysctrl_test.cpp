// The system and camera controller against the simulated terminal (tests/peers/simterminal.py
// with sim_diag.py) over a real loopback node: every command as the terminal decodes it,
// every notice as a window bound by hand sees it, the current camera, the link break.
// Each test's terminal listens on its own 127.0.23.<x> (1 to 19).
#include <functional>

#include "session/zelsysctrl.h"
#include "tests/session/conf_test_util.h"

namespace {

using namespace conftest;
using namespace qvxev;

// The fixture binds the system and camera controller to the test's window, so that each notice can
// be checked twice: as the message posted to g_ui and as the value a getter returns.
class SysCtrlTest : public ConfTest {
protected:
    void SetUp() override {
        ConfTest::SetUp();
        ASSERT_EQ(m_if->GetSysCtrlIF(m_sysIf), 0);
        // No page binds this controller: the test does it by hand.
        m_sysIf->m_hNotifyWnd = m_hUi;
    }
    // Logs in and waits for the terminal's reports, without touching the cameras' getters
    // (they would make a camera current).
    void LoginSys(int x) {
        // A CPU rate of 37 is part of what the terminal reports after login, so seeing it means
        // that the reports are coming in. Settling takes in the rest, and g_ui is cleared last so
        // that tests start without the login's messages.
        LoginAt("127.0.23." + std::to_string(x));
        ASSERT_TRUE(PumpUntil([this] { return Sys().GetSysInfo().m_byCpuRate == 37; }));
        Settle();
        g_ui.clear();
    }
    // The cast gives tests the concrete class, which the row checks and DeliverOldLinkBreak take.
    CZelSysCtrl& Sys() { return *static_cast<CZelSysCtrl*>(m_sysIf); }
    CZelSysCtrlIF* m_sysIf = nullptr;
};

// Zoom and gain are the values tests use to tell one camera from another; the remaining fields
// stay zero.
TZvCameraCfg Camera(uint16_t zoom, int gain) {
    auto t = Zeroed<TZvCameraCfg>();
    t.bUsed = 1;
    t.wZoom = zoom;
    t.emGain = static_cast<EmGain>(gain);
    return t;
}
// Builds the body of a camera report: three cameras, then the index. The zooms count up from the
// base, so Cameras(2, 200) carries 200, 201 and 202 and a zoom read back names its camera.
std::string Cameras(uint8_t index, uint16_t base = 100) {
    return RecHex(Camera(base, 1)) + RecHex(Camera(base + 1, 2)) + RecHex(Camera(base + 2, 3)) +
           Bytes().u8(index).hex();
}

// ---- commands ---------------------------------------------------------------------------

using SysctrlCmdRow = CmdRowOf<CZelSysCtrlIF>;

// Lets the rows pass plain numbers as enum values, so that the number in the call and the number
// in the expected bytes can be compared by eye.
template <class E>
E En(int v) {
    return static_cast<E>(v);
}

// Each row pairs a call with the event and the bytes the terminal must decode, where "-" stands
// for a command without a body. The same rows run against a live terminal and against a controller
// without a session.
std::vector<SysctrlCmdRow> SysctrlCommandRows() {
    using C = CZelSysCtrlIF;
    // The width is part of what is tested: a 32-bit value, a 16-bit value and a single byte give
    // bodies of different length, so a parameter sent in the wrong size shows up.
    const auto i32 = [](int v) { return Bytes().i32(v).hex(); };
    const auto u16 = [](int v) { return Bytes().u16(static_cast<uint32_t>(v)).hex(); };
    return {
        {"ReqSysInfo", [](C& c) { return c.ReqSysInfo(); }, ev_wqpGetSysInfo_Req, "-"},
        {"SelectCamera", [](C& c) { return c.SelectCamera(2); }, ev_Zv_CameraSelectCmd, "02"},
        {"ResetCamera", [](C& c) { return c.ResetCamera(); }, ev_Zv_CameraResetCmd, "-"},
        {"SetCameraZoomValue", [](C& c) { return c.SetCameraZoomValue(777); },
         ev_Zv_SetCameraZoomCmd, u16(777)},
        // Only the zoom is sent; the catalogue's second part comes from the zeroed buffer.
        {"CameraZoom", [](C& c) { return c.CameraZoom(En<EmZoom>(1)); }, ev_Zv_CameraZoomCmd,
         Bytes().i32(1).i32(0).hex()},
        {"SetCamOSDCmd", [](C& c) { return c.SetCamOSDCmd(En<EmOSDShow>(1)); },
         ev_Zv_CameraOSDShowCmd, i32(1)},
        {"SetCameraAutoFocus", [](C& c) { return c.SetCameraAutoFocus(En<EmFocusMode>(1)); },
         ev_Zv_CameraAutoFocusCmd, i32(1)},
        {"SetCameraFocus", [](C& c) { return c.SetCameraFocus(En<EmFocus>(1), En<EmZvAction>(1)); },
         ev_Zv_CameraFocusCmd, Bytes().i32(1).i32(1).hex()},
        {"CamPresetSaveCmd", [](C& c) { return c.CamPresetSaveCmd(); }, ev_Zv_CameraPersetSaveCmd,
         "-"},
        {"SetCamPresetCmd", [](C& c) { return c.SetCamPresetCmd(1); }, ev_Zv_CameraPresetCmd,
         i32(1)},
        {"CamAutoExposureCmd", [](C& c) { return c.CamAutoExposureCmd(En<EmExpMode>(2)); },
         ev_Zv_CameraAutoExposureCmd, i32(2)},
        {"CamGainCmd", [](C& c) { return c.CamGainCmd(En<EmGain>(3)); }, ev_Zv_CameraGainCmd,
         i32(3)},
        {"CamShutSpdCmd", [](C& c) { return c.CamShutSpdCmd(En<EmShutSpd>(4)); },
         ev_Zv_CameraShutSpdCmd, i32(4)},
        {"CamBackLightCmd", [](C& c) { return c.CamBackLightCmd(En<EmBackLightType>(2), 9); },
         ev_Zv_CameraBackLightCmd, Bytes().i32(2).u8(9).hex()},
        {"SetCameraAperture", [](C& c) { return c.SetCameraAperture(12); }, ev_Zv_CameraApertureCmd,
         "0c"},
        {"CamAutoWBCmd", [](C& c) { return c.CamAutoWBCmd(En<EmWBMode>(1)); },
         ev_Zv_CameraAutoWBCmd, i32(1)},
        {"SetCameraRGain", [](C& c) { return c.SetCameraRGain(300); }, ev_Zv_CameraRGainCmd,
         u16(300)},
        {"SetCameraBGain", [](C& c) { return c.SetCameraBGain(301); }, ev_Zv_CameraBGainCmd,
         u16(301)},
        {"CamPicSceneModeCmd", [](C& c) { return c.CamPicSceneModeCmd(En<EmPicSceMode>(2)); },
         ev_Zv_CameraPicSceneModeCmd, i32(2)},
        {"CamGammaCmd", [](C& c) { return c.CamGammaCmd(En<EmGamma>(1)); }, ev_Zv_CameraGammaCmd,
         i32(1)},
        {"CamPicSceAptCmd", [](C& c) { return c.CamPicSceAptCmd(7); }, ev_Zv_CameraPicSceAptCmd,
         "07"},
        {"CamContrastCmd", [](C& c) { return c.CamContrastCmd(40); }, ev_Zv_CameraContrastCmd,
         u16(40)},
        {"CamHueCmd", [](C& c) { return c.CamHueCmd(41); }, ev_Zv_CameraHueCmd, u16(41)},
        {"CamSaturatCmd", [](C& c) { return c.CamSaturatCmd(42); }, ev_Zv_CameraSaturatCmd,
         u16(42)},
        {"CamBrightCmd", [](C& c) { return c.CamBrightCmd(43); }, ev_Zv_CameraBrightCmd, u16(43)},
        {"CamNRStmCleanCmd", [](C& c) { return c.CamNRStmCleanCmd(En<EmStmClean>(1)); },
         ev_Zv_CameraNRStmCleanCmd, i32(1)},
        {"Cam3DNRCmd", [](C& c) { return c.Cam3DNRCmd(En<Em3DNR>(1)); }, ev_Zv_Camera3DNRCmd,
         i32(1)},
        {"SetLoadCameraFileNty", [](C& c) { return c.SetLoadCameraFileNty(); },
         ev_Zv_LoadCameraFileNty, "-"},
        {"SetCameraType", [](C& c) { return c.SetCameraType(En<EmCamType>(1)); },
         ev_Zv_SetCamType_Cmd, i32(1)},
        {"SetSonyBackLight", [](C& c) { return c.SetSonyBackLight(1); }, ev_Zv_SonyBackLightCmd,
         i32(1)},
        {"SetSonyStmClean", [](C& c) { return c.SetSonyStmClean(1, 3); }, ev_Zv_SonyStmClenCmd,
         Bytes().i32(1).u8(3).hex()},
    };
}

TEST_F(SysCtrlTest, EveryCommandReachesTheTerminalAsTheCatalogueCarriesIt) {
    LoginSys(1);
    // The calls go through the interface pointer, as users of the controller make them.
    ExpectEveryCommand(SysctrlCommandRows(), *m_sysIf);
}

// Without a session each command must return the error and send nothing, and the getters must
// still answer from the start values.
TEST(SysCtrlNoSession, EveryCommandAnswers27501AndTheStartValues) {
    CZelSysCtrl sys(nullptr);
    ExpectEveryCallAnswers(SysctrlCommandRows(), ZEL_ERR_NO_SESSION, sys);
    // These start values are not zero, unlike the state after a link break, where both fields read
    // 0.
    EXPECT_EQ(sys.GetDovConfStatus().wConfID, 0xFFFF);
    EXPECT_EQ(sys.GetDovConfStatus().m_bMixMotive, 1);
    // Before any report: every camera getter 0, the index 0.
    EXPECT_EQ(sys.GetCurCameraIndex(), 0);
    EXPECT_EQ(sys.GetCameraZoom(), 0);
    EXPECT_EQ(sys.GetCameraGain(), 0);
    EXPECT_EQ(sys.IsCameraUsed(), 0);
}

// The share is alloc x 100 / total. For 1,000,000,000 of 4,000,000,000 the product is
// 100,000,000,000, which doesn't fit in 32 bits, yet the result must be 25. A total of 0 gives 0
// instead of a division.
TEST(SysCtrlRam, ThePercentageIn64BitsAnd0ForNoTotal) {
    struct Case {
        uint32_t total, alloc;
        uint64_t percent;
    };
    // The last case shows that the result is not capped at 100: 4,000,000,000 of 100 gives
    // 4,000,000,000 percent, which is why the result is compared as 64 bits.
    for (const Case& c : {Case{0, 5, 0}, Case{200, 50, 25}, Case{4000000000u, 1000000000u, 25},
                          Case{100, 4000000000u, 4000000000ull}}) {
        TWQSysInfo t{};
        t.m_dwTotalByte = c.total;
        t.m_dwAllocByte = c.alloc;
        EXPECT_EQ(CZelSysCtrl::RamPercent(t), c.percent) << c.total << " " << c.alloc;
    }
}

// ---- notices ----------------------------------------------------------------------------

struct SysctrlNoticeRow {
    // Shown when a row fails, to tell which notice it was.
    const char* name;
    uint16_t wEvent;
    std::string hex;
    win32::UINT ui;  // 0: none
    // The two parameters the window message must carry. In most indications the second one is the
    // terminal's success flag.
    int64_t w, l;
    // Runs after the notice has been delivered and reads the controller's getters.
    std::function<void(CZelSysCtrl&)> check;
};

// The rows build on each other and can't be reordered freely. The failed reset expects the zoom
// 556 that an earlier row stored, the good reset replaces it with 900, and a reset for index 3,
// outside the three cameras, leaves that 900 in place although the window is still told.
std::vector<SysctrlNoticeRow> SysctrlNoticeRows() {
    using S = CZelSysCtrl;
    auto status = Zeroed<TWQDovConfStatus>();
    status.wConfID = 9;
    std::strcpy(status.achConfName, "Weekly");
    auto info = Zeroed<TWQZvConfInfo>();
    // 768 lies above 255, so a field read as a single byte would not give it back.
    info.wDualCallBit = 768;
    auto sys = Zeroed<TWQSysInfo>();
    sys.m_byCpuRate = 55;
    sys.m_dwTotalByte = 0;  // no total: the trace's figure is 0, nothing divides by it
    // Builds the common indication body, a value followed by a 32-bit success flag. The type of
    // the value picks its width, so uint16_t{556} takes two bytes where a plain 556 would take
    // four and shift the flag.
    const auto ind = [](auto value, int ok) {
        Bytes b;
        if constexpr (sizeof value == 1) {
            b.u8(value);
        } else if constexpr (sizeof value == 2) {
            b.u16(value);
        } else {
            b.i32(value);
        }
        return b.i32(ok).hex();
    };
    // For rows where the window message is the whole check.
    const auto none = [](S&) {};
    // The rows run in order on the camera made current by the first one (camera 0).
    return {
        {"SysInfoRsp", ev_wqpGetSysInfo_Rsp, RecHex(sys), 0, 0, 0,
         [](S& c) { EXPECT_EQ(c.GetSysInfo().m_byCpuRate, 37); }},
        {"SysInfoNty", ev_wqpGetSysInfo_Nty, RecHex(sys), UI_SYS_INFO_NTY, 0, 0,
         [](S& c) { EXPECT_EQ(c.GetSysInfo().m_byCpuRate, 55); }},
        {"ConfInfo", ev_wqpZvConfInfo_Nty, RecHex(status) + RecHex(info), UI_ZV_CONF_INFO_NTY, 0, 0,
         [](S& c) {
             // One notice carries both records back to back, so a wrong size for the first would
             // spoil the second, which the last check reads.
             EXPECT_EQ(c.GetDovConfStatus().wConfID, 9);
             EXPECT_STREQ(c.GetDovConfStatus().achConfName, "Weekly");
             EXPECT_EQ(c.GetZvConfInfo().wDualCallBit, 768);
         }},
        {"ZoomInd", ev_Zv_CameraZoomInd, Bytes().i32(1).u16(555).i32(0).hex(), UI_CAMERA_ZOOM_IND,
         0, 0, [](S& c) { EXPECT_EQ(c.GetCameraZoom(), 555); }},
        {"SetZoomInd", ev_Zv_SetCameraZoomInd, ind(uint16_t{556}, 1), UI_CAMERA_ZOOM_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraZoom(), 556); }},
        {"OSD", ev_Zv_CameraOSDShowInd, ind(1, 1), UI_CAMERA_OSD_SHOW_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraOSDShow(), 1); }},
        {"AutoFocus", ev_Zv_CameraAutoFocusInd, ind(2, 1), UI_CAMERA_AUTO_FOCUS_IND, 2, 1, none},
        {"Focus", ev_Zv_CameraFocusInd, ind(1, 0), UI_CAMERA_FOCUS_IND, 1, 0, none},
        {"PresetSave", ev_Zv_CameraPersetSaveInd, Bytes().i32(1).hex(), UI_CAMERA_PRESET_SAVE_IND,
         0, 1, none},
        {"Preset", ev_Zv_CameraPresetInd, Bytes().i32(0).i32(1).hex(), UI_CAMERA_PRESET_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.IsCameraUsed(), 0); }},
        // A failing indication stores its value all the same.
        {"ExposureFail", ev_Zv_CameraAutoExposureInd, ind(3, 0), UI_CAMERA_AUTO_EXPOSURE_IND, 0, 0,
         [](S& c) { EXPECT_EQ(c.GetCameraExpMode(), 3); }},
        {"Gain", ev_Zv_CameraGainInd, ind(4, 1), UI_CAMERA_GAIN_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraGain(), 4); }},
        {"ShutSpd", ev_Zv_CameraShutSpdInd, ind(5, 1), UI_CAMERA_SHUT_SPD_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraShutSpd(), 5); }},
        {"BackLight", ev_Zv_CameraBackLightInd, Bytes().i32(2).u8(7).i32(1).hex(),
         UI_CAMERA_BACK_LIGHT_IND, 0, 1,
         [](S& c) {
             // The type takes four bytes and the multiplier one, ahead of the flag, and both have
             // to be stored from the same notice.
             EXPECT_EQ(c.GetCameraBackLightType(), 2);
             EXPECT_EQ(c.GetCameraBackLightMulti(), 7);
         }},
        {"Aperture", ev_Zv_CameraApertureInd, ind(uint8_t{9}, 1), UI_CAMERA_APERTURE_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraAperture(), 9); }},
        {"AutoWB", ev_Zv_CameraAutoWBInd, ind(2, 1), UI_CAMERA_AUTO_WB_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraWBMode(), 2); }},
        {"RGain", ev_Zv_CameraRGainInd, ind(uint16_t{310}, 1), UI_CAMERA_R_GAIN_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraRGain(), 310); }},
        {"BGain", ev_Zv_CameraBGainInd, ind(uint16_t{311}, 1), UI_CAMERA_B_GAIN_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraBGain(), 311); }},
        {"PicScene", ev_Zv_CameraPicSceneModeInd, ind(3, 1), UI_CAMERA_PIC_SCENE_MODE_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraPicSceneMode(), 3); }},
        {"Gamma", ev_Zv_CameraGammaInd, ind(2, 1), UI_CAMERA_GAMMA_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraGamma(), 2); }},
        {"PicSceApt", ev_Zv_CameraPicSceAptInd, ind(uint8_t{6}, 1), UI_CAMERA_PIC_SCE_APT_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraPicSceApt(), 6); }},
        {"Contrast", ev_Zv_CameraContrastInd, ind(uint16_t{60}, 1), UI_CAMERA_CONTRAST_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraContrast(), 60); }},
        {"Hue", ev_Zv_CameraHueInd, ind(uint16_t{61}, 1), UI_CAMERA_HUE_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraHue(), 61); }},
        {"Saturat", ev_Zv_CameraSaturatInd, ind(uint16_t{62}, 1), UI_CAMERA_SATURAT_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraSaturat(), 62); }},
        {"Bright", ev_Zv_CameraBrightInd, ind(uint16_t{63}, 1), UI_CAMERA_BRIGHT_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraBright(), 63); }},
        {"StmClean", ev_Zv_CameraNRStmCleanInd, ind(2, 1), UI_CAMERA_NR_STM_CLEAN_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCameraStmClean(), 2); }},
        {"3DNR", ev_Zv_Camera3DNRInd, ind(1, 1), UI_CAMERA_3DNR_IND, 0, 1,
         [](S& c) { EXPECT_EQ(c.GetCamera3DNR(), 1); }},
        {"PowerOn", ev_Zv_CameraPowerOnNty, Bytes().i32(1).hex(), UI_CAMERA_POWER_ON_NTY, 0, 1,
         none},
        {"ResetFailKeeps", ev_Zv_CameraResetInd,
         RecHex(Camera(900, 9)) + Bytes().u8(0).i32(0).hex(), UI_CAMERA_RESET_IND, 0, 0,
         [](S& c) { EXPECT_EQ(c.GetCameraZoom(), 556); }},
        {"ResetOk", ev_Zv_CameraResetInd, RecHex(Camera(900, 9)) + Bytes().u8(0).i32(1).hex(),
         UI_CAMERA_RESET_IND, 0, 1, [](S& c) { EXPECT_EQ(c.GetCameraZoom(), 900); }},
        {"ResetOutside", ev_Zv_CameraResetInd, RecHex(Camera(901, 9)) + Bytes().u8(3).i32(1).hex(),
         UI_CAMERA_RESET_IND, 0, 1, [](S& c) { EXPECT_EQ(c.GetCameraZoom(), 900); }},
        {"Select", ev_Zv_CameraSelectInd, Bytes().u8(1).i32(1).hex(), UI_CAMERA_SELECT_IND, 0, 1,
         [](S& c) {
             EXPECT_EQ(c.GetCurCameraIndex(), 1);
             // 101 is the zoom from the report sent before the rows. The changes made by the
             // earlier rows went to camera 0 and left camera 1 alone.
             EXPECT_EQ(c.GetCameraZoom(), 101);
         }},
    };
}

// The report gives the three cameras known zooms of 100, 101 and 102 and sets the index to 0,
// which the rows rely on.
TEST_F(SysCtrlTest, EveryNoticeReachesTheWindowAndTheGetters) {
    LoginSys(2);
    Notice(ev_Zv_CameraCfgNty, Cameras(0));
    Settle();
    // The checks need just the controller, so the message handed over with each row is left
    // unused.
    ExpectEveryNotice(SysctrlNoticeRows(),
                      [this](const SysctrlNoticeRow& row, const UiMsg*) { row.check(Sys()); });
}

// ---- the current camera -----------------------------------------------------------------

TEST_F(SysCtrlTest, TheCameraReportMovesTheIndexButNotTheCurrentCamera) {
    // The controller keeps two things apart: the index the terminal last named, and the camera
    // that getters read and indications change. This test moves them separately.
    LoginSys(3);
    g_ui.clear();
    Notice(ev_Zv_CameraCfgNty, Cameras(1));
    Settle();
    ASSERT_NE(UiLast(UI_CAMERA_CFG_NTY), nullptr);
    ASSERT_NE(UiLast(UI_CAMERA_SELECT_IND), nullptr);
    // The report also announces its index as if it were a selection, with the index in the second
    // parameter.
    EXPECT_EQ(UiLast(UI_CAMERA_SELECT_IND)->l, 1u);
    // No camera was current: the first getter makes camera 1 current.
    EXPECT_EQ(m_sysIf->GetCameraZoom(), 101);
    Notice(ev_Zv_CameraCfgNty, Cameras(2, 200));
    Settle();
    // The index follows the second report at once, while the zoom getter stays with camera 1 and
    // returns its new value, 200 + 1.
    EXPECT_EQ(m_sysIf->GetCurCameraIndex(), 2);
    EXPECT_EQ(m_sysIf->GetCameraZoom(), 201);  // still camera 1
    auto cfg = Zeroed<TZvCameraCfg>();
    // Unlike the zoom getter, this call goes by the index, so it fetches camera 2 and makes it
    // current.
    EXPECT_EQ(m_sysIf->GetCurCameraCfg(cfg).wZoom, 202);
    EXPECT_EQ(m_sysIf->GetCameraZoom(), 202);  // moved to camera 2
    // A selection of index 3 stores the index and keeps the camera.
    Notice(ev_Zv_CameraSelectInd, Bytes().u8(3).i32(1).hex());
    Notice(ev_Zv_CameraGainInd, Bytes().i32(8).i32(1).hex());
    Settle();
    EXPECT_EQ(m_sysIf->GetCurCameraIndex(), 3);
    // The gain arrived while the index was 3, which names no camera. It went to camera 2, the one
    // still current.
    EXPECT_EQ(m_sysIf->GetCameraGain(), 8);
    std::vector<TZvCameraCfg> list;
    (void)m_sysIf->GetCameraCfgList(list);
    ASSERT_EQ(m_sysIf->GetCameraCfgList(list), 0);
    // Each call appends its three cameras to the list without clearing it, so two calls give six.
    // Index 2 is camera 2 of the first call and index 4 is camera 1 of the second.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[2].emGain, 8);
    EXPECT_EQ(list[4].wZoom, 201);
    // The list holds copies.
    list[2].emGain = static_cast<EmGain>(1);
    EXPECT_EQ(m_sysIf->GetCameraGain(), 8);
}

// Index 3 is selected before a camera getter is used. From then on a getter finds no camera to
// make current, so the state without one lasts through the test.
TEST_F(SysCtrlTest, WithNoCurrentCameraIndicationsStoreNothingAndTheCopyIsLeftAlone) {
    CMsgPrint::GetInstance()->StartPrint();
    // The test waits for a trace text at the end, so printing is on from before the login.
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    LoginSys(4);
    // The login's report set index 0 without a current camera; index 3 names none.
    Notice(ev_Zv_CameraSelectInd, Bytes().u8(3).i32(1).hex());
    Settle();
    g_ui.clear();
    Notice(ev_Zv_CameraGainInd, Bytes().i32(6).i32(1).hex());
    Settle();
    EXPECT_EQ(UiCount(UI_CAMERA_GAIN_IND), 1u);  // the page hears of it all the same
    // With no camera to read, the getter answers 0, not the 6 that was just indicated.
    EXPECT_EQ(m_sysIf->GetCameraGain(), 0);
    // The copy starts with values that none of the test's notices carry, so any write to it would
    // show.
    auto cfg = Camera(4321, 7);
    // The call returns the caller's own object, not a reference to something inside the
    // controller.
    EXPECT_EQ(&m_sysIf->GetCurCameraCfg(cfg), &cfg);
    EXPECT_EQ(cfg.wZoom, 4321);
    EXPECT_EQ(cfg.emGain, 7);
    std::vector<TZvCameraCfg> list;
    (void)m_sysIf->GetCameraCfgList(list);
    // The gain of 6 must not have ended up in one of the stored cameras either.
    for (const TZvCameraCfg& t : list) EXPECT_NE(t.emGain, 6);
    // The trace may come out later than the notice is handled, hence the wait.
    EXPECT_TRUE(PumpUntil([] {
        return bextest::Output().find("m_pTZvCameraCfg is NULL! EmGain:6") != std::string::npos;
    }));
    // The printer is one shared instance, so it is stopped here and does not go on tracing into
    // the tests that follow.
    CMsgPrint::GetInstance()->StopPrint();
}

// ---- link break and trace ---------------------------------------------------------------

TEST_F(SysCtrlTest, LinkBreakZeroesEverythingAndALateOneOfAnOldLinkNothing) {
    // Printing has to be on before the login, because the load line looked for below is traced
    // when the login's report arrives.
    CMsgPrint::GetInstance()->StartPrint();
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    LoginSys(5);
    // The login's load: 1 GB of 4 GB, beyond 32 bits once multiplied by 100.
    EXPECT_TRUE(
        PumpUntil([] { return bextest::Output().find("CPU:37,RAM:25") != std::string::npos; }));
    // The conference id and the selected camera are set to values other than zero, so that both a
    // wrong clearing and a missing one can be seen.
    auto status = Zeroed<TWQDovConfStatus>();
    status.wConfID = 3;
    Notice(ev_wqpZvConfInfo_Nty, RecHex(status) + Bytes().zeros(sizeof(TWQZvConfInfo)).hex());
    Notice(ev_Zv_CameraSelectInd, Bytes().u8(2).i32(1).hex());
    Settle();
    // This getter also makes camera 2 current, so the break happens while a current camera is
    // held.
    ASSERT_EQ(m_sysIf->GetCameraZoom(), 300);
    // A break that belongs to an earlier link must not touch the state of the present one: index 2
    // and conference 3 have to survive it.
    DeliverOldLinkBreak(Sys());
    EXPECT_EQ(m_sysIf->GetCurCameraIndex(), 2);
    EXPECT_EQ(m_sysIf->GetDovConfStatus().wConfID, 3);
    PeerCmd("close");
    ASSERT_TRUE(PumpUntil([this] { return !m_if->IsConnected(); }));
    // The session can already count as disconnected while the controller's own handling of the
    // break is still queued, so the queue is emptied before the state is read.
    win32::PumpUntilIdle();
    // A break zeroes the record and does not bring back the values a new controller starts with,
    // which are 65535 here and 1 for the field below.
    EXPECT_EQ(m_sysIf->GetDovConfStatus().wConfID, 0);  // not 65535
    EXPECT_EQ(m_sysIf->GetDovConfStatus().m_bMixMotive, 0);
    EXPECT_EQ(m_sysIf->GetSysInfo().m_byCpuRate, 0);
    EXPECT_EQ(m_sysIf->GetCurCameraIndex(), 0);
    std::vector<TZvCameraCfg> list;
    (void)m_sysIf->GetCameraCfgList(list);
    for (const TZvCameraCfg& t : list) EXPECT_EQ(t.wZoom, 0);
    // The camera that was current before the break had zoom 300. A 0 here shows that the getter no
    // longer returns the old value.
    EXPECT_EQ(m_sysIf->GetCameraZoom(), 0);
    CMsgPrint::GetInstance()->StopPrint();
}

}  // namespace
