// The room-device controller against the simulated terminal (tests/peers/simterminal.py with
// sim_center.py) over a real loopback node: every command as the terminal decodes it, every
// notice as the records and the pages see it, the terminal's state after login, the
// self-inspection texts, the link break and the rules for what a peer may send.
// Each test's terminal listens on its own 127.0.0.<x> (170 to 189) and the terminal's port.
#include <functional>

#include "session/zelcenterctrl.h"
#include "tests/session/conf_test_util.h"

namespace {

using namespace conftest;
using namespace qvxev;

// Adds the room-device controller to the shared conference fixture. The base SetUp must run first,
// because the interface and the recording window used here come from it. Pointing the controller
// at that window is what lets the tests see its UI messages.
class CenterTest : public ConfTest {
protected:
    void SetUp() override {
        ConfTest::SetUp();
        ASSERT_EQ(m_if->GetCenterCtrlIF(m_centerIf), 0);
        ASSERT_NE(m_centerIf, nullptr);
        m_centerIf->m_hNotifyWnd = m_hUi;
    }
    // The notice rows are written against the concrete class, hence the downcast. It is unchecked,
    // so it holds only as long as GetCenterCtrlIF hands out a CZelCenterCtrl.
    CZelCenterCtrl& Center() { return *static_cast<CZelCenterCtrl*>(m_centerIf); }

    // Set in SetUp by the session interface; the fixture does not delete it.
    CZelCenterCtrlIF* m_centerIf = nullptr;
};

// Turns a plain number into an enum, so the tables can use the value that appears in the message
// body. It also allows numbers without a named enumerator.
template <class E>
E Em(int v) {
    return static_cast<E>(v);
}

// The record starts zeroed because its raw bytes are compared as hex. The name is copied unchecked
// and must fit its field with the terminator.
TWQMatrixSceneInfo Scene(uint8_t id, const char* name) {
    auto t = Zeroed<TWQMatrixSceneInfo>();
    t.bySceneId = id;
    std::strcpy(t.achSceneName, name);
    return t;
}
// The first number goes to emWQM815Type and the second to emWQPvkType, the order in which the two
// appear in the expected bodies.
TWQDisplayType DisplayType(int a, int b) {
    auto t = Zeroed<TWQDisplayType>();
    t.emWQM815Type = Em<EmTVInputSelect>(a);
    t.emWQPvkType = Em<EmTVInputSelect>(b);
    return t;
}

// ---- commands ---------------------------------------------------------------------------

using CenterCmdRow = CmdRowOf<CZelCenterCtrlIF>;

// Builds one row per command: a name for failures, the call, the event the terminal should see and
// the body in hex. The same table serves two tests, one with a session and one without, so a row
// must not depend on a login.
std::vector<CenterCmdRow> CommandRows() {
    using C = CZelCenterCtrlIF;
    // The lambdas capture these by value, since the rows are run after this function has returned.
    const TWQMatrixSceneInfo scene = Scene(3, "Lecture");
    const TWQDisplayType t1 = DisplayType(1, 2), t3 = DisplayType(5, 7);
    // Argument order and body order can differ: SetTVPowerMode(1, 2) sends the mode first and the
    // TV index after it, while SetTVInpSelect keeps the index in front. Enums take four bytes,
    // indexes one, and "-" stands for no body. SelectDFScreen spreads the low five bits of its
    // mask over five 32-bit flags, so 0xF0 keeps just bit 4 and yields 0, 0, 0, 0, 1. A null scene
    // is sent as a zeroed record.
    return {
        {"SetSchPower", [](C& c) { return c.SetSchPower(Em<EmSchPower>(1)); }, ev_Zv_Sch_Power_Cmd,
         Bytes().i32(1).hex()},
        {"SetSchLight", [](C& c) { return c.SetSchLight(Em<EmSchLight>(2)); }, ev_Zv_Sch_Light_Cmd,
         Bytes().i32(2).hex()},
        {"SetSchScrLight", [](C& c) { return c.SetSchScrLight(Em<EmSchScrLight>(1)); },
         ev_Zv_Sch_ScrLight_Cmd, Bytes().i32(1).hex()},
        {"SelectTV", [](C& c) { return c.SelectTV(2); }, ev_dov_centreselectTV_cmd, "02"},
        {"SetTVPowerMode", [](C& c) { return c.SetTVPowerMode(1, Em<EmTvPowerMode>(2)); },
         ev_dov_centreTVMode_cmd, Bytes().i32(2).u8(1).hex()},
        {"SetTVAudVisMode", [](C& c) { return c.SetTVAudVisMode(Em<EmTVAudVisMode>(3)); },
         ev_dov_centreTVAudVisMode_cmd, Bytes().i32(3).hex()},
        {"SetTVDisMode", [](C& c) { return c.SetTVDisMode(Em<EmTVDisplayMode>(1)); },
         ev_dov_centreTVDisMode_cmd, Bytes().i32(1).hex()},
        {"SetTVInpSelect", [](C& c) { return c.SetTVInpSelect(2, Em<EmTVInputSelect>(4)); },
         ev_dov_centreTVInpSelect_cmd, Bytes().u8(2).i32(4).hex()},
        {"SelectDCam", [](C& c) { return c.SelectDCam(1); }, ev_Dov_DCamSelectCmd, "01"},
        {"SetDCamPower", [](C& c) { return c.SetDCamPower(Em<EmDCamPower>(1)); },
         ev_Zv_DCamPower_Cmd, Bytes().i32(1).hex()},
        {"SetDCamAFMode", [](C& c) { return c.SetDCamAFMode(Em<EmDCamAFMode>(2)); },
         ev_Zv_DCamAFMode_Cmd, Bytes().i32(2).hex()},
        {"SetDCamWBMode", [](C& c) { return c.SetDCamWBMode(Em<EmDCamWBMode>(1)); },
         ev_Zv_DCamWBMode_Cmd, Bytes().i32(1).hex()},
        // The action goes first, then the zoom.
        {"SetDCamZoom", [](C& c) { return c.SetDCamZoom(Em<EmDCamZoom>(1), Em<EmZvAction>(2)); },
         ev_Zv_DCamZoom_Cmd, Bytes().i32(2).i32(1).hex()},
        {"SetDCamPreset", [](C& c) { return c.SetDCamPreset(Em<EmDCamPresetNum>(2)); },
         ev_Zv_DCamPreset_Cmd, Bytes().i32(2).hex()},
        {"RecallDCamPreset", [](C& c) { return c.RecallDCamPreset(Em<EmDCamRecallNum>(1)); },
         ev_Zv_DCamRecall_Cmd, Bytes().i32(1).hex()},
        {"SetDocSetSnapShotCmd", [](C& c) { return c.SetDocSetSnapShotCmd(); },
         ev_Zv_DocSetSnapShotCmd, "-"},
        {"SetACMode", [](C& c) { return c.SetACMode(Em<EmCentreACMode>(3)); },
         ev_Zv_CentreSetACModeCmd, Bytes().i32(3).hex()},
        {"SetACTemp", [](C& c) { return c.SetACTemp(26); }, ev_Zv_CentreSetACTempCmd, "1a"},
        {"SetACAirVol", [](C& c) { return c.SetACAirVol(Em<EmCentreACAirVol>(2)); },
         ev_Zv_CentreSetACAirVolCmd, Bytes().i32(2).hex()},
        {"SelectAC", [](C& c) { return c.SelectAC(1); }, ev_dov_centreSelectAC_Cmd, "01"},
        {"SetACPower", [](C& c) { return c.SetACPower(2, Em<EmCentreACPower>(1)); },
         ev_Zv_CentreSetACPowerCmd, Bytes().u8(2).i32(1).hex()},
        {"SetACApplyToAll",
         [](C& c) {
             // Each flag travels as a 32-bit value behind the one-byte index of the air
             // conditioner to copy from, so the body has 13 bytes.
             const uint32_t apply[3] = {1, 0, 1};
             return c.SetACApplyToAll(1, apply);
         },
         ev_dov_centreACCopyCmd, Bytes().u8(1).i32(1).i32(0).i32(1).hex()},
        {"SetDisplayCfg", [t1, t3](C& c) { return c.SetDisplayCfg(1, t1, t3); },
         ev_ZvCfgDisplay_Cmd, Bytes().i32(1).i32(1).i32(2).i32(5).i32(7).hex()},
        {"SetCurtainState",
         [](C& c) {
             // The array must have six elements, one per curtain. The action follows them, giving
             // seven 32-bit values.
             const uint32_t on[6] = {1, 0, 0, 1, 0, 1};
             return c.SetCurtainState(on, Em<EmCurAction>(2));
         },
         ev_Zv_centreCurActCmd, Bytes().i32(1).i32(0).i32(0).i32(1).i32(0).i32(1).i32(2).hex()},
        {"SetMatrixScene", [scene](C& c) { return c.SetMatrixScene(&scene); },
         ev_ZvSetMatrixScene_Cmd, RecHex(scene)},
        {"SetMatrixSceneNull", [](C& c) { return c.SetMatrixScene(nullptr); },
         ev_ZvSetMatrixScene_Cmd, Bytes().zeros(sizeof(TWQMatrixSceneInfo)).hex()},
        {"SelMatrixScene", [scene](C& c) { return c.SelMatrixScene(scene); },
         ev_ZvSelMatrixScene_Cmd, RecHex(scene)},
        // Bits 0 and 2 of the mask: TRUE, FALSE, TRUE, FALSE, FALSE.
        {"SelectDFScreen", [](C& c) { return c.SelectDFScreen(0x05); }, ev_dov_SelectDFScreen_Cmd,
         Bytes().i32(1).i32(0).i32(1).i32(0).i32(0).hex()},
        {"SelectDFScreenHighBitsIgnored", [](C& c) { return c.SelectDFScreen(0xF0); },
         ev_dov_SelectDFScreen_Cmd, Bytes().i32(0).i32(0).i32(0).i32(0).i32(1).hex()},
        {"SendDFScreenCommand", [](C& c) { return c.SendDFScreenCommand(Em<EmCommandType>(2)); },
         ev_Zv_DFScreenCommand_Cmd, Bytes().i32(2).hex()},
        {"SetSelfInspection", [](C& c) { return c.SetSelfInspection(0); }, ev_wqpSelfInspection_Cmd,
         Bytes().i32(0).hex()},
        {"RestoreVideoTypeDefault", [](C& c) { return c.RestoreVideoTypeDefault(); },
         ev_wqpRestoreVideoTypeDefaultCfg_Cmd, "-"},
    };
}

TEST_F(CenterTest, EveryCommandReachesTheTerminalAsTheCatalogueCarriesIt) {
    Login(170);
    // Runs the table through the interface pointer, so virtual dispatch and the real connection
    // are part of what is tested.
    ExpectEveryCommand(CommandRows(), *m_centerIf);
    // The conference light has no command: nothing travels.
    EXPECT_EQ(m_centerIf->SetSchMidLight(1), 1);
    // Serves as a marker for the call before it: had SetSchMidLight sent anything, the next CMD
    // line read from the terminal would be that command and not this one.
    EXPECT_EQ(m_centerIf->SelectTV(0), 0);
    EXPECT_EQ(
        m_peer->ReadUntil("CMD ", zel_test::kDeadlineMs),
        "CMD " + std::to_string(ev_dov_centreselectTV_cmd) + " " + std::to_string(kInst) + " 00");
}

// A controller built with a null session must answer each command with the error code and not
// touch the session. SetSchMidLight never gets that far and gives 1 as it does with a session.
TEST(CenterCtrlNoSession, EveryCommandAnswers27501) {
    CZelCenterCtrl center(nullptr);
    ExpectEveryCallAnswers(CommandRows(), ZEL_ERR_NO_SESSION, center);
    EXPECT_EQ(center.SetSchMidLight(0), 1);
}

// ---- notices ----------------------------------------------------------------------------

struct CenterNoticeRow {
    // One notice from the terminal with its expected effects. The body in hex is sent under the
    // event number, then the UI message and its two parameters are compared, and finally the
    // stored state is read.
    const char* name;
    uint16_t wEvent;
    std::string hex;
    win32::UINT ui;  // 0: no UI message
    // Compared with the first message parameter. Pointer values cannot be predicted; the bytes
    // behind them are checked by the test with its own window.
    int64_t w;       // -1: a pointer, checked apart
    int64_t l;
    // Empty for notices that leave nothing to read back, so it has to be tested before it is
    // called.
    std::function<void(CZelCenterCtrl&)> after;  // getters afterwards
};

// Marks the camera as used and sets just the two values that the rows read back; the rest stays
// zero.
TCentreDCamCfg DCam(int power, int recall) {
    auto t = Zeroed<TCentreDCamCfg>();
    t.bDCamUsed = 1;
    t.emDCamPowerMode = Em<EmDCamPower>(power);
    t.emDCamRecallNum = Em<EmDCamRecallNum>(recall);
    return t;
}
// Reads one camera. A row that expects 77 shows that the controller holds no record for that
// index.
TCentreDCamCfg DCamOf(CZelCenterCtrl& c, uint8_t index) {
    auto t = Zeroed<TCentreDCamCfg>();
    t.emSerialType = Em<EmSerialType>(77);  // a marker: stays when the camera is unknown
    c.GetDCamCfg(t, index);
    return t;
}
// Returns a copy, so each check sees the state at that moment.
TCentreSchCfg Sch(CZelCenterCtrl& c) {
    TCentreSchCfg t;
    c.GetCentreSchCfg(t);
    return t;
}

// The rows form a sequence and not a set: they run against one controller, and many expect what an
// earlier row stored. SchPowerIndFalseKeepsPower, for example, expects power 2 because the row
// before it set it. Inserting, removing or moving a row can therefore change what later rows
// should see.
std::vector<CenterNoticeRow> NoticeRows() {
    // The records below are filled once and turned into hex while the table is being built, so
    // none of them has to outlive this function.
    auto sch = Zeroed<TCentreSchCfg>();
    sch.emSchPower = Em<EmSchPower>(1);
    sch.emSchLight = Em<EmSchLight>(1);
    sch.emSchMidLight = Em<EmSchMidLight>(1);
    sch.wSchTem = 22;
    TCentreTVCfg tvs[3];
    std::memset(tvs, 0, sizeof tvs);
    // Gives each TV its own index as power mode, so a mix-up of positions would show.
    for (int i = 0; i < 3; ++i) tvs[i].emTvPowerMode = Em<EmTvPowerMode>(i);
    tvs[2].emTvModle = Em<EmTVModle>(2);
    auto ac = Zeroed<TCentreACInfo>();
    // The identifiers 10, 11 and 12 together with the flags 1, 0, 1 separate two readings:
    // selecting by flag gives 10 and 12, while taking the first byACNum units would give 10 and
    // 11.
    for (uint8_t i = 0; i < 3; ++i) ac.tCentreACCfg[i].byID = static_cast<uint8_t>(10 + i);
    ac.byACNum = 2;
    ac.bACFlag[0] = 1;
    ac.bACFlag[2] = 1;
    auto cur = Zeroed<TCentreCurInfo>();
    cur.bCurOpen = 1;
    cur.byCurNum = 4;
    std::strcpy(cur.tCenCurName[0].achCurName, "Window");
    // The notice carries seven scenes. The checks on the stored list read indexes 0 to 5.
    TWQMatrixSceneInfo scenes[7];
    std::memset(scenes, 0, sizeof scenes);
    for (uint8_t i = 0; i < 7; ++i) {
        // Identifiers start at 1, so the scene with identifier 6 is found at index 5.
        scenes[i].bySceneId = static_cast<uint8_t>(i + 1);
        std::snprintf(scenes[i].achSceneName, sizeof scenes[i].achSceneName, "Plan %d", i + 1);
    }
    auto df = Zeroed<TCenDownOrFlipScreenInfo>();
    df.m_HaveDF = 1;
    df.emDeviceType = Em<EmComConfigType>(2);
    df.tSerialCfg.dwBaudRate = 9600;
    df.dwGroupNum = 3;
    std::strcpy(df.tCenDownOrFlipScreenCfg[0].achGroupName, "Front");
    TCenDownOrFlipScreenCfg groups[5];
    std::memset(groups, 0, sizeof groups);
    std::strcpy(groups[0].achGroupName, "Rear");
    groups[0].emAddrCode = Em<EmAddrCode>(1);
    auto serial = Zeroed<TSerialCfg>();
    serial.dwBaudRate = 19200;
    const std::string scenesHex = Bytes().raw(scenes, sizeof scenes).hex();
    // The camera's index is a single byte after the record. Camera 2 is new to the controller and
    // camera 0 is known since login.
    const std::string dcam0 = RecHex(DCam(1, 2)) + "00";
    const std::string dcam2 = RecHex(DCam(0, 1)) + "02";

    using Z = CZelCenterCtrl;
    // Many indications carry a result and a value. As a rule here the page is told both in either
    // case, while the stored value changes only when the result is 1. Some rows differ on purpose
    // and say so in their names: a few are silent on success, and the display configuration is
    // stored whatever the result. A ui of 0 means that a message would be an error.
    return {
        // ---- schedule unit ----
        {"SchState", ev_dov_centreSchStateNty, RecHex(sch), UI_CENTER_STATE_NTY, 0, 0,
         [](Z& c) {
             // Both values come from the one state record, which replaces the schedule unit's
             // state as a whole.
             EXPECT_EQ(Sch(c).emSchMidLight, 1);
             EXPECT_EQ(Sch(c).wSchTem, 22);
         }},
        {"SchTemp", ev_Zv_Sch_Temp_FB_Notify, Bytes().u16(25).hex(), UI_SCH_TEMP_NTY, 25, 0,
         [](Z& c) { EXPECT_EQ(Sch(c).wSchTem, 25); }},
        {"SchPowerIndTrue", ev_Zv_Sch_Power_Ind, Bytes().i32(1).i32(2).hex(), UI_CENTER_POWER_IND,
         1, 2, [](Z& c) { EXPECT_EQ(Sch(c).emSchPower, 2); }},
        {"SchPowerIndFalseKeepsPower", ev_Zv_Sch_Power_Ind, Bytes().i32(0).i32(1).hex(),
         UI_CENTER_POWER_IND, 0, 1, [](Z& c) { EXPECT_EQ(Sch(c).emSchPower, 2); }},
        {"SchPowerFeedback", ev_Zv_Sch_Power_FB_Notify, Bytes().i32(1).hex(), 0, 0, 0,
         [](Z& c) { EXPECT_EQ(Sch(c).emSchPower, 1); }},
        {"SchLightIndTrue", ev_Zv_Sch_Light_Ind, Bytes().i32(1).i32(2).hex(), UI_ALL_LIGHT_IND, 1,
         2, [](Z& c) { EXPECT_EQ(Sch(c).emSchLight, 2); }},
        {"SchLightIndFalse", ev_Zv_Sch_Light_Ind, Bytes().i32(0).i32(3).hex(), UI_ALL_LIGHT_IND, 0,
         3, [](Z& c) { EXPECT_EQ(Sch(c).emSchLight, 2); }},
        {"SchLightFeedback", ev_Zv_Sch_Light_FB_Notify, Bytes().i32(3).hex(), UI_SCH_LIGHT_NTY, 3,
         0, [](Z& c) { EXPECT_EQ(Sch(c).emSchLight, 3); }},
        {"SchMidLightIndTrue", ev_Zv_Sch_MidLight_Ind, Bytes().i32(1).i32(2).hex(),
         UI_CONF_LIGHT_IND, 1, 2, [](Z& c) { EXPECT_EQ(Sch(c).emSchMidLight, 2); }},
        {"SchMidLightIndFalse", ev_Zv_Sch_MidLight_Ind, Bytes().i32(0).i32(0).hex(),
         UI_CONF_LIGHT_IND, 0, 0, [](Z& c) { EXPECT_EQ(Sch(c).emSchMidLight, 2); }},
        {"SchScrLightIndTrue", ev_Zv_Sch_ScrLight_Ind, Bytes().i32(1).i32(1).hex(), UI_BG_LIGHT_IND,
         1, 1, [](Z& c) { EXPECT_EQ(Sch(c).emSchScrLight, 1); }},
        {"SchScrLightIndFalse", ev_Zv_Sch_ScrLight_Ind, Bytes().i32(0).i32(0).hex(),
         UI_BG_LIGHT_IND, 0, 0, [](Z& c) { EXPECT_EQ(Sch(c).emSchScrLight, 1); }},
        // ---- TVs ----
        {"TVState", ev_dov_centreTVStateNty, Bytes().raw(tvs, sizeof tvs).hex(),
         UI_MONITOR_STATE_NTY, 0, 0,
         [](Z& c) {
             // The three records arrive in TV order; the power mode equals the index, so TV 1 must
             // show 1.
             EXPECT_EQ(c.GetCentreTVCfg()[1].emTvPowerMode, 1);
             EXPECT_EQ(c.GetCentreTVCfg()[2].emTvModle, 2);
         }},
        {"TVModelOne", ev_Zv_centreTVModleInd, Bytes().i32(3).i32(1).hex(), UI_MONITOR_STATE_NTY, 0,
         0, [](Z& c) { EXPECT_EQ(c.GetCentreTVCfg()[0].emTvModle, 3); }},
        {"TVModelNotOne", ev_Zv_centreTVModleInd, Bytes().i32(4).i32(0).hex(), 0, 0, 0,
         [](Z& c) { EXPECT_EQ(c.GetCentreTVCfg()[0].emTvModle, 3); }},
        {"SelectTVInd", ev_dov_centreselectTV_Ind, Bytes().u8(2).i32(0).hex(),
         UI_SELECT_MONITOR_IND, 2, 0, nullptr},
        {"TVModeIndTrueIsSilent", ev_dov_centreTVMode_Ind, Bytes().i32(1).u8(2).i32(1).hex(), 0, 0,
         0, nullptr},
        {"TVModeIndFalse", ev_dov_centreTVMode_Ind, Bytes().i32(1).u8(2).i32(0).hex(),
         UI_MONITOR_POWER_IND, 2, 1, nullptr},
        {"TVAudVisInd", ev_dov_centreTVAudVisMode_Ind, Bytes().i32(1).i32(1).hex(), 0, 0, 0,
         nullptr},
        {"TVDisInd", ev_dov_centreTVDisMode_Ind, Bytes().i32(1).i32(0).hex(), 0, 0, 0, nullptr},
        {"TVInpSelectInd", ev_dov_centreTVInpSelect_Ind, Bytes().u8(1).i32(3).i32(1).hex(), 0, 0, 0,
         nullptr},
        // ---- document cameras ----
        {"DCamState0", ev_dov_centreDCamStateNty, dcam0, UI_DCAM_STATE_NTY, 0, 0,
         [](Z& c) { EXPECT_EQ(DCamOf(c, 0).emDCamRecallNum, 2); }},
        {"DCamState2", ev_dov_centreDCamStateNty, dcam2, UI_DCAM_STATE_NTY, 0, 0,
         [](Z& c) {
             // A state notice for an unknown index adds a camera. This differs from the
             // single-value indications further down, which ignore unknown cameras.
             std::map<uint8_t, TCentreDCamCfg> m;
             c.GetDCamMap(m);
             ASSERT_EQ(m.size(), 3u);  // cameras 0 and 1 since login, and 2
             EXPECT_EQ(m.begin()->first, 0);
             EXPECT_EQ(m.rbegin()->first, 2);
             EXPECT_EQ(DCamOf(c, 5).emSerialType, 77);  // never reported: left as it was
         }},
        {"DCamCurIdx", ev_Dov_DCamCurIdxNty, "02", UI_DCAM_SELECTED_IND, 1, 2, nullptr},
        {"DCamSelectInd", ev_Dov_DCamSelectInd, Bytes().u8(1).i32(0).hex(), UI_DCAM_SELECTED_IND, 0,
         1, nullptr},
        // The catalogue's body ends before the index byte: camera 0.
        {"DCamPowerIndTrue", ev_Zv_DCamPower_Ind, Bytes().i32(1).i32(0).hex(), UI_DCAM_POWER_IND, 1,
         0, [](Z& c) { EXPECT_EQ(DCamOf(c, 0).emDCamPowerMode, 0); }},
        {"DCamPowerIndFalse", ev_Zv_DCamPower_Ind, Bytes().i32(0).i32(1).hex(), UI_DCAM_POWER_IND,
         0, 1, [](Z& c) { EXPECT_EQ(DCamOf(c, 0).emDCamPowerMode, 0); }},
        {"DCamAFModeCamera2", ev_Zv_DCamAFMode_Ind, Bytes().i32(1).i32(2).u8(2).hex(), 0, 0, 0,
         [](Z& c) { EXPECT_EQ(DCamOf(c, 2).tDCamCurPresetInfo.emDCamAFMode, 2); }},
        {"DCamAFModeUnknownCameraStoresNothing", ev_Zv_DCamAFMode_Ind,
         Bytes().i32(1).i32(1).u8(5).hex(), 0, 0, 0,
         [](Z& c) {
             // The map must still hold three cameras. Looking camera 5 up with operator[] would
             // insert an empty record, and this count would then be 4.
             std::map<uint8_t, TCentreDCamCfg> m;
             c.GetDCamMap(m);
             EXPECT_EQ(m.size(), 3u);
             EXPECT_EQ(DCamOf(c, 5).emSerialType, 77);
         }},
        {"DCamWBModeFalse", ev_Zv_DCamWBMode_Ind, Bytes().i32(0).i32(3).u8(2).hex(), 0, 0, 0,
         [](Z& c) { EXPECT_EQ(DCamOf(c, 2).tDCamCurPresetInfo.emDCamWBMode, 0); }},
        {"DCamWBMode", ev_Zv_DCamWBMode_Ind, Bytes().i32(1).i32(3).u8(2).hex(), 0, 0, 0,
         [](Z& c) { EXPECT_EQ(DCamOf(c, 2).tDCamCurPresetInfo.emDCamWBMode, 3); }},
        {"DCamZoomInd", ev_Zv_DCamZoom_Ind, Bytes().i32(1).i32(2).u16(9).u8(2).hex(),
         UI_DCAM_ZOOM_IND, 1, 2, nullptr},
        {"DCamPresetInd", ev_Zv_DCamPreset_Ind, Bytes().i32(1).i32(2).u8(0).hex(), 0, 0, 0,
         nullptr},
        {"DCamRecallInd", ev_Zv_DCamRecall_Ind, Bytes().i32(1).i32(3).u8(2).hex(),
         UI_DOC_CAM_PREPOS_SEL_IND, 1, 3, [](Z& c) { EXPECT_EQ(DCamOf(c, 2).emDCamRecallNum, 3); }},
        {"DCamRecallIndUnknownCamera", ev_Zv_DCamRecall_Ind, Bytes().i32(1).i32(2).u8(9).hex(),
         UI_DOC_CAM_PREPOS_SEL_IND, 1, 2, [](Z& c) { EXPECT_EQ(DCamOf(c, 9).emSerialType, 77); }},
        {"DocTypeAsValues", ev_Zv_DocSetTypeInd, Bytes().i32(2).i32(1).u8(0).hex(),
         UI_DOC_CAM_TYPE_IND, 2, 1, nullptr},
        {"SelectComNty", ev_Zv_SelectCom_Nty, Bytes().i32(3).i32(4).hex(), UI_SELECT_COM_IND, 0, 0,
         [](Z& c) { EXPECT_EQ(c.GetSelectCom()[1], 4); }},
        {"SelectComIndFalseIsSilent", ev_Zv_SelectCom_Ind, Bytes().i32(5).i32(6).i32(0).hex(), 0, 0,
         0, [](Z& c) { EXPECT_EQ(c.GetSelectCom()[0], 3); }},
        {"SelectComInd", ev_Zv_SelectCom_Ind, Bytes().i32(5).i32(6).i32(1).hex(), UI_SELECT_COM_IND,
         0, 0, [](Z& c) { EXPECT_EQ(c.GetSelectCom()[0], 5); }},
        // ---- air conditioners ----
        {"ACStateFlags101", ev_dov_centreACStateNty, RecHex(ac), UI_AC_STATE_NTY, 2, 0,
         [](Z& c) {
             // The flags choose the units: index 1 has flag 0 and is skipped, so the second
             // element is the unit with identifier 12.
             std::vector<TCentreACCfg> list;
             c.GetCentreACList(list);
             ASSERT_EQ(list.size(), 2u);
             EXPECT_EQ(list[0].byID, 10);
             EXPECT_EQ(list[1].byID, 12);
         }},
        {"ACTempInd", ev_Zv_CentreSetACTempInd, Bytes().u8(24).i32(1).hex(), 0, 0, 0, nullptr},
        {"ACModeInd", ev_Zv_CentreSetACModeInd, Bytes().i32(2).i32(1).hex(), 0, 0, 0, nullptr},
        {"ACAirVolInd", ev_Zv_CentreSetAirVolInd, Bytes().i32(2).i32(0).hex(), 0, 0, 0, nullptr},
        {"ACPowerIndTrueIsSilent", ev_Zv_CentreSetACPowerInd, Bytes().u8(1).i32(1).i32(1).hex(), 0,
         0, 0, nullptr},
        {"ACPowerIndFalse", ev_Zv_CentreSetACPowerInd, Bytes().u8(1).i32(2).i32(0).hex(),
         UI_AIR_POWER_IND, 2, 1, nullptr},
        {"SelectACInd", ev_dov_centreSelectAC_Ind, Bytes().u8(2).i32(1).hex(), UI_SELECT_AIR_IND, 2,
         1, nullptr},
        {"ACCopyInd", ev_dov_centreACCopyInd, Bytes().i32(1).i32(0).i32(1).i32(0).hex(), 0, 0, 0,
         [](Z& c) {
             // The three flags are kept although the value that follows them in the body is 0.
             EXPECT_EQ(c.GetACCopyInfo()[0], 1u);
             EXPECT_EQ(c.GetACCopyInfo()[2], 1u);
         }},
        // ---- cameras, displays, video inputs ----
        {"CamPowerState", ev_Zv_CamPowerStateNty, Bytes().i32(1).i32(0).i32(2).hex(),
         UI_CAM_POWER_STATE_NTY, -1, 0, nullptr},
        {"CfgDisplayIndStoredWhateverTheResult", ev_ZvCfgDisplay_Ind,
         Bytes().i32(1).i32(3).i32(4).i32(5).i32(6).i32(0).hex(), UI_CFG_DISPLAY_IND, 0, 0,
         [](Z& c) {
             // The body holds the display flag, the pair 3, 4, the pair 5, 6 and a result of 0.
             // The first pair lands in display type 1 and the second in type 3, so 4 and 5
             // identify one field of each.
             EXPECT_EQ(c.GetDisplayCfg()->bDisplay, 1u);
             EXPECT_EQ(c.GetDisplayType1()->emWQPvkType, 4);
             EXPECT_EQ(c.GetDisplayType3()->emWQM815Type, 5);
         }},
        {"DisplayShowNtyLowByte", ev_ZvCfgDisplayShow_Nty, Bytes().i32(0x101).hex(),
         UI_DISPLAY_SHOW_NTY, 1, 0, nullptr},
        {"DisplayShowIndTrue", ev_ZvCfgDisplayShow_Ind, Bytes().i32(1).i32(1).hex(),
         UI_DISPLAY_SHOW_NTY, 1, 0, nullptr},
        {"DisplayShowIndFalseGivesTheOther", ev_ZvCfgDisplayShow_Ind, Bytes().i32(1).i32(0).hex(),
         UI_DISPLAY_SHOW_NTY, 0, 0, nullptr},
        {"MinVideoId1", ev_ZvMinVedioInfo_Nty, Bytes().u8(1).i32(3).hex(), UI_MIN_VIDEO_INFO_NTY, 3,
         0, nullptr},
        {"MinVideoId2IsSilent", ev_ZvMinVedioInfo_Nty, Bytes().u8(2).i32(3).hex(), 0, 0, 0,
         nullptr},
        {"RestoreVideoDefault", ev_wqpRestoreVideoTypeDefaultCfg_Ind, Bytes().i32(0).hex(),
         UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND, 0, 0, nullptr},
        // ---- curtains ----
        {"CurInfo", ev_Zv_centreCurInfoNty, RecHex(cur), UI_CURTAIN_STATE_NTY, 0, 0,
         [](Z& c) {
             TCentreCurInfo got;
             c.GetCentreCurInfo(got);
             EXPECT_EQ(got.byCurNum, 4);
             EXPECT_STREQ(got.tCenCurName[0].achCurName, "Window");
             // Starts with two elements so that an empty result shows that the call cleared the
             // list and did not merely leave it alone.
             std::vector<TCentreCurName> names(2);
             c.GetCurtainList(names);
             EXPECT_TRUE(names.empty());
         }},
        {"CurActInd", ev_Zv_centreCurActInd,
         Bytes().i32(1).i32(1).i32(0).i32(0).i32(0).i32(1).i32(2).zeros(24).hex(), 0, 0, 0,
         [](Z& c) {
             // The body begins with the six flags 1, 1, 0, 0, 0, 1 and then the action 2. Checking
             // indexes 1 and 5 would reveal an offset by one value.
             EXPECT_EQ(c.GetCurtainCtrl()[1], 1u);
             EXPECT_EQ(c.GetCurtainCtrl()[5], 1u);
         }},
        // ---- matrix scenes ----
        {"MatrixScenes", ev_ZvCurMatrixSceneInfo_Nty, scenesHex, UI_MATRIX_SCENE_NTY, 0, 0,
         [](Z& c) {
             // The last index checked of the stored scenes, which shows that the list was copied
             // past its first elements with the right record size.
             EXPECT_EQ(c.GetMatrixSceneInfo()[5].bySceneId, 6);
             EXPECT_STREQ(c.GetMatrixSceneInfo()[5].achSceneName, "Plan 6");
         }},
        {"SetMatrixSceneInd", ev_ZvSetMatrixScene_Ind,
         RecHex(Scene(4, "Debate")) + Bytes().i32(1).hex(), UI_SET_MATRIX_SCENE_IND, -1, -1,
         [](Z& c) { EXPECT_STREQ(c.GetMatrixSceneInfo()[3].achSceneName, "Debate"); }},
        {"SetMatrixSceneIndFalse", ev_ZvSetMatrixScene_Ind,
         RecHex(Scene(4, "Nope")) + Bytes().i32(0).hex(), UI_SET_MATRIX_SCENE_IND, -1, -1,
         [](Z& c) { EXPECT_STREQ(c.GetMatrixSceneInfo()[3].achSceneName, "Debate"); }},
        {"SetMatrixSceneIndUnknownId", ev_ZvSetMatrixScene_Ind,
         RecHex(Scene(40, "Other")) + Bytes().i32(1).hex(), UI_SET_MATRIX_SCENE_IND, -1, -1,
         [](Z& c) {
             // Identifier 40 belongs to no stored scene. The page still gets its message, but no
             // record may be overwritten, neither the first one nor one computed from the
             // identifier.
             for (int i = 0; i < 6; ++i)
                 EXPECT_STRNE(c.GetMatrixSceneInfo()[i].achSceneName, "Other");
         }},
        {"SelMatrixSceneInd", ev_ZvSelMatrixScene_Ind, RecHex(Scene(2, "B")) + Bytes().i32(1).hex(),
         UI_SEL_MATRIX_SCENE_IND, -1, -1, nullptr},
        {"RQFMatrixCfg", ev_dov_RQF_MatrixConfig_Nty, Bytes().i32(1).hex(), UI_RQF_MATRIX_CFG_NTY,
         1, 0, nullptr},
        // ---- lifting or flipping screens ----
        {"DFScreenConfig", ev_Zv_CentreDFScreenConfig_Nty, RecHex(df),
         UI_CENTRE_DF_SCREEN_CONFIG_NTY, 0, 0,
         [](Z& c) {
             TCenDownOrFlipScreenInfo got;
             // The getter fills its argument and returns a reference to that same object, so a
             // caller can read from the result directly and no second copy exists.
             EXPECT_EQ(&c.GetDFScreenInfo(got), &got);
             EXPECT_EQ(got.dwGroupNum, 3u);
             EXPECT_STREQ(got.tCenDownOrFlipScreenCfg[0].achGroupName, "Front");
         }},
        {"SelectDFScreenNty", ev_dov_SelectDFScreen_Nty, Bytes().i32(1).i32(1).zeros(12).hex(),
         UI_CENTRE_SELECT_DF_SCREEN_NTY, 0, 0,
         [](Z& c) { EXPECT_EQ(c.GetSelectDFScreen()[1], 1u); }},
        {"ModifyGroupIndFalse", ev_Zv_ModifyDFScreenGroup_Ind,
         Bytes().u16(4).zeros(2).raw(groups, sizeof groups).i32(0).hex(),
         UI_MODIFY_DF_SCREEN_GROUP_IND, 0, 0,
         [](Z& c) {
             // The refused change names four groups, while the stored count stays at the three
             // from the configuration notice.
             TCenDownOrFlipScreenInfo got;
             c.GetDFScreenInfo(got);
             EXPECT_EQ(got.dwGroupNum, 3u);
         }},
        {"ModifyGroupInd", ev_Zv_ModifyDFScreenGroup_Ind,
         Bytes().u16(4).zeros(2).raw(groups, sizeof groups).i32(1).hex(),
         UI_MODIFY_DF_SCREEN_GROUP_IND, 1, 0,
         [](Z& c) {
             // The same body with a result of 1 takes effect: four groups, and the first is
             // renamed from "Front" to "Rear".
             TCenDownOrFlipScreenInfo got;
             c.GetDFScreenInfo(got);
             EXPECT_EQ(got.dwGroupNum, 4u);
             EXPECT_STREQ(got.tCenDownOrFlipScreenCfg[0].achGroupName, "Rear");
         }},
        {"DFScreenCommandInd", ev_Zv_DFScreenCommand_Ind, Bytes().i32(3).i32(1).hex(),
         UI_CENTRE_DF_SCREEN_CMD_IND, 1, 0, nullptr},
        {"SelectDFScreenIndFalse", ev_dov_SelectDFScreen_Ind, Bytes().zeros(16).i32(1).i32(0).hex(),
         UI_SELECT_DF_SCREEN_IND, 0, 0, [](Z& c) { EXPECT_EQ(c.GetSelectDFScreen()[4], 0u); }},
        {"SelectDFScreenInd", ev_dov_SelectDFScreen_Ind, Bytes().zeros(16).i32(1).i32(1).hex(),
         UI_SELECT_DF_SCREEN_IND, 1, 0,
         [](Z& c) {
             // The selection is replaced as a whole. Screen 1 was on since SelectDFScreenNty and
             // is off now, because the new body has just the last flag set.
             EXPECT_EQ(c.GetSelectDFScreen()[4], 1u);
             EXPECT_EQ(c.GetSelectDFScreen()[1], 0u);
         }},
        {"ModifyDFScreenCfgFalseDoesNothing", ev_Zv_ModifyDFScreenCfg_Ind,
         Bytes().i32(0).i32(1).raw(&serial, sizeof serial).i32(0).hex(), 0, 0, 0,
         [](Z& c) {
             // Device type 2 dates from the configuration notice; the refused change to 1 must
             // neither be stored nor reported.
             TCenDownOrFlipScreenInfo got;
             c.GetDFScreenInfo(got);
             EXPECT_EQ(got.emDeviceType, 2);
         }},
        {"ModifyDFScreenCfg", ev_Zv_ModifyDFScreenCfg_Ind,
         Bytes().i32(0).i32(1).raw(&serial, sizeof serial).i32(1).hex(),
         UI_CENTRE_DF_SCREEN_CONFIG_NTY, 0, 0,
         [](Z& c) {
             // Device type and serial settings are taken from the body, and the page receives the
             // same message as for a complete configuration.
             TCenDownOrFlipScreenInfo got;
             c.GetDFScreenInfo(got);
             EXPECT_EQ(got.emDeviceType, 1);
             EXPECT_EQ(got.tSerialCfg.dwBaudRate, 19200u);
             EXPECT_EQ(got.dwGroupNum, 4u);  // the groups stay
         }},
    };
}

TEST_F(CenterTest, EveryNoticeReachesRecordsAndPagesAsSpecified) {
    // The login matters for the expectations: it supplies cameras 0 and 1, which the rows on the
    // camera map count.
    Login(171);
    ExpectEveryNotice(NoticeRows(), [this](const CenterNoticeRow& row, const UiMsg*) {
        // Runs after the notice has been handled, so the getters see its effect and not yet that
        // of the next row.
        if (row.after) row.after(Center());
    });
}

// The addresses in the UI parameters point at the notice's own values during the call.
TEST_F(CenterTest, AddressParametersShowTheNoticeDuringTheCall) {
    Login(172);
    // Uses a window procedure of its own because the two parameters are addresses of values that
    // live only during the call. The bytes have to be copied inside the procedure; reading them
    // later from the recorded message would follow dangling pointers. The lambda captures nothing
    // and so converts to the plain function pointer a window class needs.
    win32_test::RegisterTestClass(
        L"CenterPointed", [](win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
            // Three 32-bit camera power states make 12 bytes behind the first parameter.
            if (m == UI_CAM_POWER_STATE_NTY)
                g_ui.push_back({m, w, l, std::string(reinterpret_cast<const char*>(w), 12)});
            // The first parameter points to the scene record of 257 bytes, one for the identifier
            // and 256 for the name. The second points to the 32-bit result.
            if (m == UI_SET_MATRIX_SCENE_IND)
                g_ui.push_back({m, w, l,
                                std::string(reinterpret_cast<const char*>(w), 257) +
                                    std::string(reinterpret_cast<const char*>(l), 4)});
            return win32::DefWindowProc(h, m, w, l);
        });
    win32::HWND h = win32::CreateWindowEx(0, L"CenterPointed", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                          nullptr, nullptr);
    // Redirects the messages first and clears the record afterwards, so that what the login
    // reported does not count in the size check below.
    m_centerIf->m_hNotifyWnd = h;
    g_ui.clear();
    Notice(ev_Zv_CamPowerStateNty, Bytes().i32(1).i32(0).i32(2).hex());
    const TWQMatrixSceneInfo scene = Scene(9, "Nine");
    Notice(ev_ZvSetMatrixScene_Ind, RecHex(scene) + Bytes().i32(1).hex());
    Settle();
    // Two notices were sent, so two copies are expected; a missing entry would make the indexes
    // below invalid, hence ASSERT.
    ASSERT_EQ(g_ui.size(), 2u);
    EXPECT_EQ(g_ui[0].pointed, FromHexString(Bytes().i32(1).i32(0).i32(2).hex()));
    // The copies of record and result joined together must equal the whole body that was sent.
    EXPECT_EQ(g_ui[1].pointed, FromHexString(RecHex(scene) + Bytes().i32(1).hex()));
    win32::DestroyWindow(h);
}

// ---- the terminal's state after login, the knobs, the link break ------------------------

TEST_F(CenterTest, TheTerminalsStateArrivesAfterLoginAndAnswersFollowCommands) {
    // No notice is sent by hand here: the values checked next come from what the terminal reports
    // by itself once the login is done.
    Login(173);
    std::vector<TCentreACCfg> list;
    m_centerIf->GetCentreACList(list);
    ASSERT_EQ(list.size(), 2u);  // flags 1 1 0
    EXPECT_EQ(list[1].byID, 2);
    EXPECT_EQ(Sch(Center()).wSchTem, 24);
    EXPECT_STREQ(m_centerIf->GetMatrixSceneInfo()[2].achSceneName, "Scene 3");
    std::map<uint8_t, TCentreDCamCfg> cams;
    m_centerIf->GetDCamMap(cams);
    EXPECT_EQ(cams.size(), 2u);
    TCenDownOrFlipScreenInfo df;
    EXPECT_EQ(m_centerIf->GetDFScreenInfo(df).dwGroupNum, 5u);

    // Flags 1, 0, 1: the first and the third.
    PeerCmd("ac-flags 1 0 1");
    // The new flags travel from the terminal over the connection, so the messages have to be
    // handled before the list is read again.
    Settle();
    m_centerIf->GetCentreACList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].byID, 1);
    EXPECT_EQ(list[1].byID, 3);

    // Power: the indication, then the feedback.
    g_ui.clear();
    // A return value of 0 means that the command went out. Whether the terminal obeyed is known
    // only from the indication that arrives later.
    EXPECT_EQ(m_centerIf->SetSchPower(Em<EmSchPower>(2)), 0);
    Settle();
    ASSERT_NE(UiLast(UI_CENTER_POWER_IND), nullptr);
    EXPECT_EQ(UiLast(UI_CENTER_POWER_IND)->w, 1u);
    // Reads back the value that was requested, which shows that the state follows the terminal's
    // answer.
    EXPECT_EQ(Sch(Center()).emSchPower, 2);

    // A refusing terminal: the result reaches the page, the stored state stays.
    PeerCmd("center-result 0");
    g_ui.clear();
    EXPECT_EQ(m_centerIf->SetSchPower(Em<EmSchPower>(1)), 0);
    EXPECT_EQ(m_centerIf->SelectDFScreen(0x03), 0);
    Settle();
    ASSERT_NE(UiLast(UI_CENTER_POWER_IND), nullptr);
    // Result 0 comes in the first parameter and the refused value 1 in the second, so the page can
    // tell what failed. The stored power remains 2 from the accepted command.
    EXPECT_EQ(UiLast(UI_CENTER_POWER_IND)->w, 0u);
    EXPECT_EQ(UiLast(UI_CENTER_POWER_IND)->l, 1);
    EXPECT_EQ(Sch(Center()).emSchPower, 2);
    EXPECT_EQ(m_centerIf->GetSelectDFScreen()[0], 0u);
    PeerCmd("center-result 1");
    // The mask 0x03 sets screens 0 and 1. The same call that changed nothing before now takes
    // effect, so the refusal was the only reason.
    EXPECT_EQ(m_centerIf->SelectDFScreen(0x03), 0);
    Settle();
    EXPECT_EQ(m_centerIf->GetSelectDFScreen()[1], 1u);
}

TEST_F(CenterTest, LinkBreakClearsAllButScenesAndSerialPorts) {
    Login(174);
    // Ports 3 and 2 differ from the defaults 0 and 1, so the last checks can tell values that were
    // kept from values that were reset.
    Notice(ev_Zv_SelectCom_Nty, Bytes().i32(3).i32(2).hex());
    // This and the next notices put a non-zero value into each area first; without them the zeros
    // after the break would prove nothing.
    Notice(ev_dov_centreACCopyInd, Bytes().i32(1).i32(1).i32(1).i32(1).hex());
    Notice(ev_Zv_centreCurActInd, Bytes().i32(1).zeros(48).hex());
    Notice(ev_ZvCfgDisplay_Ind, Bytes().i32(1).zeros(16).i32(1).hex());
    // Makes the next self-inspection find a fault, so that the error flag is set before the break
    // and can be seen to go.
    PeerCmd("missing 2");
    EXPECT_EQ(m_centerIf->SetSelfInspection(0), 0);
    Settle();
    TWQSelfInspectionInfo self;
    m_centerIf->GetSelfInspectionInfo(self);
    EXPECT_EQ(self.m_bHaveError, 1);

    PeerCmd("close");
    // The break is noticed asynchronously, so messages are pumped until the page has been told.
    // The getters are read after that, when the controller should have cleared its state.
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_BEX_DISCONNECT) == 1; }));
    // Begins with one element: an empty list afterwards shows that the getter clears what the
    // caller passes in.
    std::vector<TCentreACCfg> list(1);
    m_centerIf->GetCentreACList(list);
    EXPECT_TRUE(list.empty());
    std::map<uint8_t, TCentreDCamCfg> cams;
    m_centerIf->GetDCamMap(cams);
    EXPECT_TRUE(cams.empty());
    EXPECT_EQ(Sch(Center()).wSchTem, 0);
    EXPECT_EQ(m_centerIf->GetCentreTVCfg()[0].emTvPowerMode, 0);
    EXPECT_EQ(m_centerIf->GetACCopyInfo()[0], 0u);
    // Goes through the concrete class; the neighbouring checks use the interface.
    EXPECT_EQ(Center().GetCurtainCtrl()[0], 0u);
    EXPECT_EQ(m_centerIf->GetDisplayCfg()->bDisplay, 0u);
    TCentreCurInfo cur;
    m_centerIf->GetCentreCurInfo(cur);
    EXPECT_EQ(cur.byCurNum, 0);
    TCenDownOrFlipScreenInfo df;
    EXPECT_EQ(m_centerIf->GetDFScreenInfo(df).dwGroupNum, 0u);
    m_centerIf->GetSelfInspectionInfo(self);
    // Read into the same record that held 1 before the break, so the getter must overwrite the old
    // flag.
    EXPECT_EQ(self.m_bHaveError, 0);
    // Kept.
    EXPECT_STREQ(m_centerIf->GetMatrixSceneInfo()[0].achSceneName, "Scene 1");
    EXPECT_EQ(m_centerIf->GetSelectCom()[0], 3);
    EXPECT_EQ(m_centerIf->GetSelectCom()[1], 2);
}

// Needs no session, since it reads just the initial state. The port numbers are the one part that
// does not start empty, which is why a break that reset them would be hard to tell from a new
// controller unless other values were set first.
TEST(CenterCtrlState, ANewControllerHasPorts0And1AndNothingElse) {
    CZelCenterCtrl c(nullptr);
    EXPECT_EQ(c.GetSelectCom()[0], 0);
    EXPECT_EQ(c.GetSelectCom()[1], 1);
    std::vector<TCentreACCfg> list;
    c.GetCentreACList(list);
    EXPECT_TRUE(list.empty());
    // The caller's own copy of the map: nothing happens.
    std::map<uint8_t, TCentreDCamCfg> m;
    c.GetDCamMap(m);
    EXPECT_TRUE(m.empty());
}

// ---- self-inspection --------------------------------------------------------------------

struct SelfRow {
    // Source numbers separated by commas, or "none". It is passed to the terminal as written and
    // also searched for '1' when the first source is checked.
    const char* missing;
    std::string gbkHex;  // "": the banner names as received
};

TEST_F(CenterTest, SelfInspectionTextsReachTheThreeBannerNamesInGbk) {
    Login(175);
    // The combinations cover a single source, several sources and source 4, alone and together
    // with the others. The expected texts are raw bytes in hex, so the encoding of this source has
    // no influence on them.
    const SelfRow rows[] = {
        {"1,3", "d6f7cad3c6b5d4b4d2bba1a2c8fdcae4c8ebd2ecb3a3a3acc7ebc1aacfb5d4cbceacc8cbd4b1"},
        {"2", "d6f7cad3c6b5d4b4b6fecae4c8ebd2ecb3a3a3acc7ebc1aacfb5d4cbceacc8cbd4b1"},
        {"4", "cbabc1f7d4b4cae4c8ebd2ecb3a3a3acc7ebc1aacfb5d4cbceacc8cbd4b1"},
        // All four: 50 GBK bytes (75 in UTF-8 would not fit in 64).
        {"1,2,3,4",
         "d6f7cad3c6b5d4b4d2bba1a2b6fea1a2c8fda1a2cbabc1f7d4b4cae4c8ebd2ecb3a3a3acc7ebc1aacfb5d4cb"
         "ceacc8cbd4b1"},
        {"none", ""},
    };
    for (const SelfRow& row : rows) {
        SCOPED_TRACE(row.missing);
        // Sets what the terminal will report as missing at its next inspection. It has to come
        // before the command, which triggers that report.
        PeerCmd(std::string("missing ") + row.missing);
        g_ui.clear();
        EXPECT_EQ(m_centerIf->SetSelfInspection(0), 0);
        // Waits for the command at the terminal and checks its body: the argument 0 as four zero
        // bytes.
        EXPECT_EQ(NextCmd(ev_wqpSelfInspection_Cmd), std::to_string(kInst) + " 00000000");
        Settle();
        const UiMsg* ui = UiLast(UI_SELF_INSPECTION_IND);
        // ASSERT, because the pointer is dereferenced below and is null when no message arrived.
        ASSERT_NE(ui, nullptr);
        const bool bMissing = std::string(row.missing) != "none";
        // The check itself succeeds even when a source is missing. The second parameter tells the
        // page whether there is an error to show.
        EXPECT_EQ(ui->w, 1u);                // check succeeded
        EXPECT_EQ(ui->l, bMissing ? 1 : 0);  // show the error
        TWQSelfInspectionInfo info;
        m_centerIf->GetSelfInspectionInfo(info);
        // With nothing missing the name that the terminal sent must come through unchanged, and
        // that is "Welcome".
        const std::string expected = row.gbkHex.empty() ? "Welcome" : FromHexString(row.gbkHex);
        const TWQBannerInfo& b = info.m_tBannerBackupInfo;
        // The same text goes to each of the three banners, so a page may show any of them.
        for (const TWQShowBanner* p :
             {&b.tFirstBannerInfo, &b.tSeconfBannerInfo, &b.tThirdBannerInfo})
            EXPECT_EQ(std::string(p->achBannerName), expected);
        // The first source counts as present unless '1' is in the list: false for "1,3", true for
        // "2" and for "none".
        EXPECT_EQ(info.m_abHaveSrc[0], std::string(row.missing).find('1') == std::string::npos);
    }
}

TEST(CenterCtrlBannerName, CopiesAtMost64BytesOnACharacterBoundary) {
    // 64 bytes of text and the terminator.
    char name[65];
    // The 'x' filling ensures that the terminator found below was written by the copy.
    std::memset(name, 'x', sizeof name);
    // 33 two-byte characters: 66 bytes, 32 of them fit.
    std::string text;
    // Each pass adds one two-byte character, so a cut at an odd offset would leave half of one at
    // the end.
    for (int i = 0; i < 33; ++i) text += "\xd6\xf7";
    CZelCenterCtrl::CopyBannerName(name, text);
    EXPECT_EQ(std::strlen(name), 64u);
    EXPECT_EQ(name[64], '\0');
    // One byte first: the last character would straddle byte 64, so it stays out.
    CZelCenterCtrl::CopyBannerName(name, "a" + text);
    // One byte plus 31 characters of two bytes make 63. The next character would end at byte 65,
    // so it is dropped whole.
    EXPECT_EQ(std::strlen(name), 63u);
    // Byte 63 held the second half of a character after the first copy, so it must have been
    // cleared this time. Leaving it would put a stray half character at the end.
    EXPECT_EQ(name[63], '\0');
    EXPECT_EQ(name[64], '\0');
}

// ---- what a peer may send ---------------------------------------------------------------

TEST_F(CenterTest, CountsAndNamesFromTheWireStayWithinTheirFields) {
    Login(176);
    auto cur = Zeroed<TCentreCurInfo>();
    // The record has six curtain names, so the count must come back as 6. A caller that loops up
    // to the count would otherwise read beyond the array.
    cur.byCurNum = 200;
    // Fills the field to its last byte and leaves no terminator. The controller has to place one,
    // which makes the length 63 in a field of 64.
    std::memset(cur.tCenCurName[5].achCurName, 'c', sizeof cur.tCenCurName[5].achCurName);
    Notice(ev_Zv_centreCurInfoNty, RecHex(cur));
    auto df = Zeroed<TCenDownOrFlipScreenInfo>();
    // The same limit for screen groups, of which the record holds five.
    df.dwGroupNum = 1000;
    // 17 bytes are the whole group name field, so 16 characters remain once it is terminated.
    std::memset(df.tCenDownOrFlipScreenCfg[4].achGroupName, 'g', 17);
    Notice(ev_Zv_CentreDFScreenConfig_Nty, RecHex(df));
    Settle();
    TCentreCurInfo gotCur;
    m_centerIf->GetCentreCurInfo(gotCur);
    EXPECT_EQ(gotCur.byCurNum, 6);
    // strlen is usable here only because the stored name is terminated; it is the property under
    // test.
    EXPECT_EQ(std::strlen(gotCur.tCenCurName[5].achCurName), 63u);
    TCenDownOrFlipScreenInfo gotDf;
    (void)m_centerIf->GetDFScreenInfo(gotDf);
    EXPECT_EQ(gotDf.dwGroupNum, 5u);
    EXPECT_EQ(std::strlen(gotDf.tCenDownOrFlipScreenCfg[4].achGroupName), 16u);

    // A group change with a huge count, and scenes whose names fill their fields.
    TCenDownOrFlipScreenCfg groups[5];
    // Fills whole records and not just names, so the other fields hold odd values as well and no
    // name has a terminator.
    std::memset(groups, 'h', sizeof groups);
    // A count this large must be limited before it is used for copying. The result is 5, the size
    // of the array.
    Notice(ev_Zv_ModifyDFScreenGroup_Ind,
           Bytes().i32(0x7FFFFFFF).raw(groups, sizeof groups).i32(1).hex());
    TWQMatrixSceneInfo scenes[7];
    std::memset(scenes, 's', sizeof scenes);
    Notice(ev_ZvCurMatrixSceneInfo_Nty, Bytes().raw(scenes, sizeof scenes).hex());
    // 257 bytes are one scene record, followed by the result 1. The name is again without a
    // terminator, both for setting and for selecting a scene.
    Notice(ev_ZvSetMatrixScene_Ind, Bytes().raw(scenes, 257).i32(1).hex());
    Notice(ev_ZvSelMatrixScene_Ind, Bytes().raw(scenes, 257).i32(1).hex());
    Settle();
    (void)m_centerIf->GetDFScreenInfo(gotDf);
    EXPECT_EQ(gotDf.dwGroupNum, 5u);
    EXPECT_EQ(std::strlen(gotDf.tCenDownOrFlipScreenCfg[0].achGroupName), 16u);
    // The name field has 256 bytes, so 255 characters remain in front of the terminator.
    EXPECT_EQ(std::strlen(m_centerIf->GetMatrixSceneInfo()[5].achSceneName), 255u);

    // Empty bodies read as zero values.
    for (uint16_t ev :
         {ev_dov_centreACStateNty, ev_wqpSelfInspection_Ind, ev_dov_centreDCamStateNty})
        PeerCmd("raw " + std::to_string(ev) + " 00040000");
    // The three notices without a body must be handled without reading past their end; the test
    // then goes on to look at the state.
    Settle();
    std::vector<TCentreACCfg> list;
    m_centerIf->GetCentreACList(list);
    // The login had filled this list. Missing flags read as zero, so no unit is selected and the
    // list is empty.
    EXPECT_TRUE(list.empty());
}

}  // namespace
