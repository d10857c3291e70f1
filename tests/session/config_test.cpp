// The configuration controller against the simulated terminal (tests/peers/simterminal.py
// with sim_config.py) over a real loopback node: every command as the terminal decodes it,
// every notice as the pages see it, the algorithms, the link break and the secrets.
// Each test's terminal listens on its own 127.0.0.<x> (190 to 219) and the terminal's port.
#include <functional>

#include "session/zelconfig.h"
#include "tests/session/conf_test_util.h"

namespace {

using namespace conftest;
using namespace qvxev;

// Fixture for tests that need a logged-in session. It adds to ConfTest the session's configuration
// interface and a login helper that leaves the controller filled with the terminal's reports and
// the UI log empty, so each test counts only the messages it causes itself.
class ConfigTest : public ConfTest {
protected:
    // The base set-up comes first because m_if and m_hUi are used right after it. A failed ASSERT
    // here makes gtest skip the test body, so tests may use m_cfgIf without checking it for null.
    void SetUp() override {
        ConfTest::SetUp();
        ASSERT_EQ(m_if->GetConfigIF(m_cfgIf), 0);
        // The UI messages that the tests read back through g_ui, UiCount and UiLast go to this
        // window, so the handle must be set before the login produces any.
        m_cfgIf->m_hNotifyWnd = m_hUi;
    }
    // Logs in to the terminal numbered x and waits until its reports are in. An ASSERT that fails
    // in here leaves only this helper, not the calling test, so tests that depend on the five
    // inputs may assert them again.
    void LoginConfig(int x) {
        Login(x);
        // The five VGA inputs serve as the sign that the login reports are arriving. The number
        // belongs to the simulated terminal's starting model; a terminal set to model 5 beforehand
        // would yield three and this wait would fail.
        ASSERT_TRUE(PumpUntil([this] { return Cfg().GetVgaInfoList().size() == 5; }));
        Settle();
        // Has to follow Settle: messages of the login that arrived after the clearing would be
        // counted as the test's own.
        g_ui.clear();
    }
    // Gives access to the getters and DispEvent of the concrete class. The cast is unchecked, so
    // it holds only while GetConfigIF hands out a CZelConfig.
    CZelConfig& Cfg() { return *static_cast<CZelConfig*>(m_cfgIf); }
    CZelConfigIF* m_cfgIf = nullptr;
};

// ---- commands ---------------------------------------------------------------------------

struct ConfigCmdRow {
    const char* name;
    // Takes the interface as an argument rather than capturing it, so one table can run both
    // against the logged-in controller and against one that has no session.
    std::function<uint16_t(CZelConfigIF&)> call;
    uint16_t wEvent;
    // The values 255 and 1 in the rows are literal instances; -1 tells the check to expect the
    // instance that the session got at login.
    int nDstInst;  // below 0: the session's
    // Expected body as hex text, two digits a byte. A dash stands for a command without a body.
    std::string hex;
};

// Builds a network management server from a zeroed record, so the bytes not set here are known
// when the whole record is compared as hex. The number lands both in wNMServerNO and in the last
// byte of the IP, which keeps servers with different numbers distinct. The community string must
// fit its field with its terminator, since strcpy does not check.
TWQNMServerCfg NMServer(uint16_t no, const char* community = "rdcomm-51") {
    auto t = Zeroed<TWQNMServerCfg>();
    t.bIsServerOn = 1;
    t.dwNMServerIP = Ip(10, 9, 0, static_cast<uint8_t>(no));
    t.wNMGetSetPort = 161;
    t.WNMTrapPort = 162;
    std::strcpy(t.achNMReadCommunity, community);
    std::strcpy(t.achNMWriteCommunity, "wrcomm-52");
    t.wNMServerNO = no;
    return t;
}
// Builds a cloud server record in which the user name is fixed, so two records differ only in what
// the caller passes. The defaults are enabled and port 8080. Server and password must fit their
// fields with a terminator.
TWQCloudPlatServerCfg Cloud(const char* server, const char* pwd, uint32_t enable = 1,
                            uint16_t port = 8080) {
    auto t = Zeroed<TWQCloudPlatServerCfg>();
    t.m_bEnable = static_cast<int32_t>(enable);
    std::strcpy(t.m_achServerIP, server);
    t.m_wServerPort = port;
    std::strcpy(t.m_achUsrName, "clouduser");
    std::strcpy(t.m_achPwd, pwd);
    return t;
}

// Builds the table of commands with the bytes expected at the terminal. The lambdas capture the
// records by value because the rows outlive this function's locals. Argument and expected hex come
// from the same record, so a row fails when the controller changes, drops or reorders a byte on
// the way.
std::vector<ConfigCmdRow> ConfigCommandRows() {
    auto sip = Zeroed<TWQSipRegistrarCfg>();
    sip.bUsed = 1;
    sip.dwRegIP = Ip(10, 1, 2, 100);
    sip.wRegPort = 5060;
    auto gk = Zeroed<TWQGKCfg>();
    gk.bUsed = 1;
    gk.dwGKIP = Ip(10, 1, 2, 101);
    std::strcpy(gk.achGKPasswd, "gkpass-77");
    auto eth = Zeroed<TWQEthnetInfo>();
    eth.bEnable = 1;
    eth.dwIP = Ip(10, 1, 2, 9);
    auto dov = Zeroed<TWQDovInfo>();
    std::strcpy(dov.m_achRoomName, "Board");
    std::strcpy(dov.m_achE164, "8001");
    dov.m_wScreenNum = 3;
    // Filled before the password policy further down, which embeds a copy of it; fields set after
    // that copy would be missing there.
    auto time = Zeroed<TWQTime>();
    time.m_wYear = 2026;
    time.m_byMonth = 12;
    auto vga = Zeroed<TVgaInfo>();
    vga.m_emVgaType = static_cast<EmVgaType>(2);
    std::strcpy(vga.m_achAlias, "Laptop");
    auto nat = Zeroed<TWQNatCfg>();
    nat.bUsed = 1;
    nat.dwNatIP = Ip(1, 2, 3, 4);
    auto sleep = Zeroed<TCenDevSleepInfo>();
    sleep.bSleepUsed = 1;
    sleep.wSleepWaitTime = 300;
    auto name = Zeroed<TPanCamName>();
    std::strcpy(name.achPanCamName, "Door");
    auto qt = Zeroed<TWqQtEncryptCfg>();
    qt.m_bOpen = 1;
    qt.m_dwQtIP = Ip(10, 3, 3, 3);
    qt.m_dwQtID = 77;
    auto pwd = Zeroed<TWqPasswordUpdateInfo>();
    pwd.m_bOpen = 1;
    pwd.m_tTime = time;
    // SetSuperadmin takes two plain numbers, so this is not an argument but the record the
    // controller has to assemble from them: 3 and 600 in the row must match the values here.
    auto superUser = Zeroed<TWqSuperUser>();
    superUser.m_byLockNumber = 3;
    superUser.m_dwLockTime = 600;
    const TWQCloudPlatServerCfg cloud = Cloud("cloud.example", "cloudpw-88");
    const TWQNMServerCfg nm = NMServer(4);
    // The synchronisation argument 1 as a four-byte integer. It follows the record in the
    // SetEthnet, SetDovInfo and SetNat bodies, and those rows pass the same 1 in their calls.
    const std::string syn = Bytes().i32(1).hex();
    char mainRoom[65]{};
    std::memset(mainRoom, 'M', 64);
    // Longer than the room name field on purpose: of the 80 characters the terminal should see the
    // first 64 and then a zero, 65 bytes in all.
    const std::string longName(80, 'M');

    using C = CZelConfigIF;
    // The order on the wire is not always that of the arguments. SetVideoInfo(2, 5) is expected as
    // the byte 5 followed by the integer 2, and SetPanCamOpen(2, 1) as the integer 1 followed by
    // the byte 2. In SetDovInfo the middle argument 0 travels as a single byte between the record
    // and the synchronisation value. When adding a row, take the order from the body, not from the
    // method's signature.
    return {
        {"RegisterSip", [sip](C& c) { return c.RegisterSip(sip); }, ev_wqpRegisterRs_Req, 255,
         RecHex(sip)},
        {"UnRegisterSip", [](C& c) { return c.UnRegisterSip(); }, ev_wqpUnRegisterRs_Req, 255, "-"},
        {"RegisterGk", [gk](C& c) { return c.RegisterGk(gk); }, ev_DovGKReg_Cmd, 255, RecHex(gk)},
        {"SetEthnet", [eth](C& c) { return c.SetEthnet(eth, static_cast<EmWqIpNameNatSyn>(1)); },
         ev_ZvCfgEthnet_Cmd, -1, RecHex(eth) + syn},
        {"SetDovInfo",
         [dov](C& c) { return c.SetDovInfo(dov, 0, static_cast<EmWqIpNameNatSyn>(1)); },
         ev_ZvCfgDovInfo_Cmd, -1, RecHex(dov) + "00" + syn},
        {"SetMainRoomCut", [longName](C& c) { return c.SetMainRoom(longName.c_str()); },
         ev_ZvSetMainRoom_Cmd, 1, Bytes().text(std::string(64, 'M'), 65).hex()},
        {"SetSysTime", [time](C& c) { return c.SetSysTime(time); }, ev_ZvSetSysTime_Cmd, -1,
         RecHex(time)},
        {"ReqSysTime", [](C& c) { return c.ReqSysTime(); }, ev_ZvGetSysTime_Req, -1, "-"},
        // The catalogue's body holds two types; the second travels from the zeroed buffer.
        {"SelDualInputPort", [](C& c) { return c.SelDualInputPort(static_cast<EmVgaType>(3)); },
         ev_WqpSelDualInputPort_Cmd, -1, Bytes().i32(3).i32(0).hex()},
        {"SetDualInputPortName", [vga](C& c) { return c.SetDualInputPortName(vga, 1); },
         ev_WqpSetDualInputPortName_Cmd, -1, RecHex(vga) + Bytes().i32(1).hex()},
        {"SetNat", [nat](C& c) { return c.SetNat(nat, static_cast<EmWqIpNameNatSyn>(1)); },
         ev_wqpNatReg_Cmd, 255, RecHex(nat) + syn},
        {"SetSleepInfo", [sleep](C& c) { return c.SetSleepInfo(sleep); }, ev_Zv_SetSleepInfoCmd, -1,
         RecHex(sleep)},
        {"AddNMServer", [nm](C& c) { return c.AddNMServer(nm); }, ev_ZvAgtAddNMServerCmd, -1,
         RecHex(nm)},
        {"ModifyNMServer", [nm](C& c) { return c.ModifyNMServer(nm); }, ev_ZvAgtModifyNMServerCmd,
         -1, RecHex(nm)},
        {"DelNMServer", [nm](C& c) { return c.DelNMServer(nm); }, ev_ZvAgtDelNMServerCmd, -1,
         RecHex(nm)},
        {"SetDataServerInfo", [](C& c) { return c.SetDataServerInfo(Ip(10, 4, 4, 4)); },
         ev_wqpSetDataServerInfo_Cmd, 1, Bytes().u8(10).u8(4).u8(4).u8(4).hex()},
        {"SetVideoInfo", [](C& c) { return c.SetVideoInfo(static_cast<EmWQMtVideoPort>(2), 5); },
         ev_ZvSetVedioInfo_Cmd, -1, Bytes().u8(5).i32(2).hex()},
        {"SetPanCamOpen", [](C& c) { return c.SetPanCamOpen(2, 1); }, ev_Dov_SetPanCamOpenCmd, -1,
         Bytes().i32(1).u8(2).hex()},
        {"SelectPanCam", [](C& c) { return c.SelectPanCam(1); }, ev_Dov_PanCamSelectCmd, -1, "01"},
        {"PanCamPT",
         [](C& c) { return c.PanCamPT(static_cast<EmDirection>(2), static_cast<EmZvAction>(1)); },
         ev_Dov_PanCamPTCmd, -1, Bytes().i32(2).i32(1).hex()},
        {"PanCamZoom",
         [](C& c) { return c.PanCamZoom(static_cast<EmZoom>(1), static_cast<EmZvAction>(0)); },
         ev_Dov_PanCamZoomCmd, -1, Bytes().i32(1).i32(0).hex()},
        {"PanCamBackLight",
         [](C& c) {
             return c.PanCamBackLight(static_cast<EmPanCamBright>(1), static_cast<EmZvAction>(1));
         },
         ev_Dov_PanCamBackLightCmd, -1, Bytes().i32(1).i32(1).hex()},
        {"PanCamFocus",
         [](C& c) { return c.PanCamFocus(static_cast<EmFocus>(1), static_cast<EmZvAction>(1)); },
         ev_Dov_PanCamFocusCmd, -1, Bytes().i32(1).i32(1).hex()},
        {"PanCamAutoFocus", [](C& c) { return c.PanCamAutoFocus(); }, ev_Dov_PanCamAutoFocusCmd, -1,
         "-"},
        {"PanCamSavePreset", [](C& c) { return c.PanCamSavePreset(7); }, ev_Dov_PanCamSavePresetCmd,
         -1, "07"},
        {"PanCamPresetMove", [](C& c) { return c.PanCamPresetMove(8); }, ev_Dov_PanCamPresetMoveCmd,
         -1, "08"},
        {"PanCamPresetDelete", [](C& c) { return c.PanCamPresetDelete(9); },
         ev_Dov_PanCamPresetDeleteCmd, -1, "09"},
        {"SetPanCamName", [name](C& c) { return c.SetPanCamName(6, name); },
         ev_Dov_SetPanCamNameCmd, -1, Bytes().u8(6).hex() + RecHex(name)},
        {"SetVidCutLine", [](C& c) { return c.SetVidCutLine(1); }, ev_WqpSetVidCutLine_Cmd, -1,
         Bytes().i32(1).hex()},
        {"SetQtEncryptInfo", [qt](C& c) { return c.SetQtEncryptInfo(qt); },
         ev_wqpSetQtEncryptInfo_Cmd, -1, RecHex(qt)},
        {"SetNtpUsed", [](C& c) { return c.SetNtpUsed(1); }, ev_ZvNtpIsUsed_Cmd, -1,
         Bytes().i32(1).hex()},
        {"SetPasswordUpdateInfo", [pwd](C& c) { return c.SetPasswordUpdateInfo(pwd); },
         ev_ZvNuboPasswordUpdate_Cmd, -1, RecHex(pwd)},
        {"SetSuperadmin", [](C& c) { return c.SetSuperadmin(3, 600); }, ev_wqpSuperadmin_Cmd, -1,
         RecHex(superUser)},
        {"ClearSuperadmin", [](C& c) { return c.ClearSuperadmin(); }, ev_wqpSuperadminClear_Cmd, -1,
         Bytes().i32(1).hex()},
        {"SetCloudPlatServerCfg", [cloud](C& c) { return c.SetCloudPlatServerCfg(cloud); },
         ev_wqpCloudPlatServerCfgCmd, -1, RecHex(cloud)},
    };
}

TEST_F(ConfigTest, EveryCommandReachesTheTerminalAsTheCatalogueCarriesIt) {
    LoginConfig(190);
    // Runs the table through the interface pointer, the way the pages' side would call it, with
    // the session's own instance standing in for the rows marked -1.
    ExpectEveryCommand(ConfigCommandRows(), *m_cfgIf);
}

// Uses no fixture and no terminal: the controller gets a null session, so each command in the
// table has to return the error before it needs a session.
TEST(ConfigNoSession, EveryCommandAnswers27501) {
    CZelConfig cfg(nullptr);
    // Must run before the last check of this test: the table's SetPanCamOpen row passes 1 as the
    // open flag, and that is the value GetPanCamOpen is expected to return afterwards.
    ExpectEveryCallAnswers(ConfigCommandRows(), ZEL_ERR_NO_SESSION, cfg);
    // Checked separately because the command table has no row for it.
    EXPECT_EQ(cfg.ReqRegInfo(emGetRegInfoType_ALL), ZEL_ERR_NO_SESSION);
    EXPECT_TRUE(cfg.GetDovRegList().empty());
    EXPECT_TRUE(cfg.GetQalRegList().empty());
    // The open flag is stored before the command fails.
    EXPECT_EQ(cfg.GetPanCamOpen(), 1u);
}

// ---- notices ----------------------------------------------------------------------------

struct ConfigNoticeRow {
    const char* name;
    uint16_t wEvent;
    // The notice body as hex, sent as if by the terminal. Where a notice carries a result, the
    // integer for it is part of this text.
    std::string hex;
    win32::UINT ui;  // 0: no UI message
    int64_t w, l;    // -1: a pointer (checked by `check`)
    // Looks at what the controller stored and, if needed, at the UI message. Rows whose ui is 0
    // must not touch the message argument, since there is none to look at.
    std::function<void(CZelConfig&, const UiMsg*)> check;
};

// Builds the notices in an order that matters, because they all run against one controller and
// later rows build on what earlier ones stored. DovInfoFailure expects the room name set by
// DovInfoSuccess, and DataServerIndFail expects the address set by DataServerNty. PwdIndFail,
// CutLineFail and CloudIndFail stand before their successful twins so that the untouched value can
// still be told from the new one.
std::vector<ConfigNoticeRow> ConfigNoticeRows() {
    auto dov = Zeroed<TWQDovInfo>();
    std::strcpy(dov.m_achRoomName, "Renamed");
    std::strcpy(dov.m_achE164, "8009");
    auto gk = Zeroed<TWQGKCfg>();
    gk.bUsed = 1;
    gk.dwGKIP = Ip(10, 7, 7, 7);
    auto eth = Zeroed<TWQEthnetInfo>();
    eth.dwIP = Ip(10, 8, 8, 8);
    auto nat = Zeroed<TWQNatCfg>();
    nat.bUsed = 1;
    nat.dwNatIP = Ip(5, 6, 7, 8);
    auto time = Zeroed<TWQTime>();
    time.m_wYear = 2027;
    time.m_byMonth = 3;
    auto sleep = Zeroed<TCenDevSleepInfo>();
    sleep.wSleepWaitTime = 120;
    auto qt = Zeroed<TWqQtEncryptCfg>();
    qt.m_dwQtID = 5;
    auto pwd = Zeroed<TWqPasswordUpdateInfo>();
    pwd.m_bOpen = 1;
    pwd.m_emUpdateFrequency = static_cast<EmUpdateFrequency>(2);
    auto lock = Zeroed<TWqSuperUser>();
    lock.m_byLockNumber = 4;
    lock.m_dwLockTime = 90;
    const TWQCloudPlatServerCfg cloud = Cloud("cloud2.example", "cloudpw-99");
    auto gkRet = Zeroed<TUCSipRegResult>();
    gkRet.m_emWqDovRegQal = static_cast<EmWqDovRegQal>(1);
    // A 65-byte name field as it stands on the wire, shared by the three registration rows. In the
    // success notice it follows the result; in the failure notice it comes first.
    const std::string name = Bytes().text("Guest", 65).hex();
    const std::string dovHex = RecHex(dov);
    // Used alone, before a flag and after two integers. In the NTP rows the integers are the
    // requested flag and the result: 1 with result 0 expects the UI to get 0, and 1 with result 1
    // expects 1. It is a string, so the lambda that compares it captures a copy.
    const std::string timeHex = RecHex(time);
    using Cf = CZelConfig;
    // For rows where the event, w and l of the UI message already say everything and nothing
    // stored is checked.
    const auto none = [](Cf&, const UiMsg*) {};
    // Some bodies are laid out by hand and depend on record sizes. DovInfoFailure uses 65 + 91 =
    // 156 bytes in place of a TWQDovInfo, so the result behind it is read from the right place.
    // Both registration failure bodies come to 377 bytes: 65 + 4 + 308, or 65 + 4 + 4 + 304 when
    // the second reason is set. If a record changes its size, these paddings have to change with
    // it. Results are not treated alike: most refusals keep the old value, but the dual port and
    // sleep rows expect the new one to be stored.
    return {
        {"DovInfoSuccess", ev_ZvCfgDovInfo_Ind, dovHex + Bytes().i32(1).hex(), UI_DOV_INFO_NTY, 0,
         1, [](Cf& c, const UiMsg*) { EXPECT_STREQ(c.GetDovInfo().m_achRoomName, "Renamed"); }},
        {"DovInfoFailure", ev_ZvCfgDovInfo_Ind, Bytes().text("Other", 65).zeros(91).i32(2).hex(),
         UI_DOV_INFO_NTY, 0, 2,
         [](Cf& c, const UiMsg*) { EXPECT_STREQ(c.GetDovInfo().m_achRoomName, "Renamed"); }},
        {"RegisterResult", ev_wqRegisterResult_Nty, Bytes().i32(1).hex() + name, UI_REG_RESULT_NTY,
         1, -1, [](Cf&, const UiMsg* u) { EXPECT_EQ(u->pointed, "Guest"); }},
        {"RegisterFail", ev_wqRegisterResultFail_Nty, name + Bytes().i32(3).zeros(308).hex(),
         UI_REG_RESULT_NTY, 3, -1, [](Cf&, const UiMsg* u) { EXPECT_EQ(u->pointed, "Guest"); }},
        {"RegisterAliasRepeat", ev_wqRegisterResultFail_Nty,
         name + Bytes().i32(5).i32(1).zeros(304).hex(), UI_REG_ALIAS_REPEAT_NTY, -1, -1,
         [](Cf&, const UiMsg* u) { EXPECT_EQ(u->pointed, "Guest"); }},
        {"GkRet", ev_DovGKReg_Ret, RecHex(gkRet), UI_GK_RSP, -1, 0,
         [](Cf& c, const UiMsg* u) {
             // The message carries the address of the controller's own stored result, not of a
             // copy, so it is compared with what the getter refers to. This is why the row gives
             // -1 for w.
             EXPECT_EQ(u->w, reinterpret_cast<win32::WPARAM>(&c.GetGkRegResult()));
             EXPECT_EQ(c.GetGkRegResult().m_emWqDovRegQal, 1);
         }},
        {"GkNty", ev_DovGKReg_Nty, RecHex(gk), UI_GK_NTY, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetGkCfg().dwGKIP, Ip(10, 7, 7, 7)); }},
        {"Ethnet", ev_ZvCfgEthnet_Ind, RecHex(eth), UI_ETHNET_INFO_NTY, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetEthnetInfo().dwIP, Ip(10, 8, 8, 8)); }},
        {"MainRoom", ev_ZvSetMainRoom_Ind, Bytes().text(std::string(65, 'R'), 65).hex(),
         UI_MAIN_ROOM_NTY, 0, 0,
         [](Cf& c, const UiMsg*) {
             // The notice fills all 65 bytes with letters and leaves no terminator. The stored
             // name must stop at 64 so that it still ends inside its field.
             EXPECT_EQ(std::string(c.GetMainRoomName()), std::string(64, 'R'));
         }},
        {"SysTimeRsp", ev_ZvGetSysTime_Rsp, timeHex, UI_SYS_TIME_RSP, -1, 0,
         [timeHex](Cf&, const UiMsg* u) { EXPECT_EQ(ToHex(u->pointed.data(), 8), timeHex); }},
        {"DualPortName", ev_WqpSetDualInputPortName_Ind, Bytes().i32(1).hex(),
         UI_SEL_DEFAULT_DUAL_PORT_IND, 1, 0, none},
        {"SelDualPortFailStoresAnyway", ev_WqpSelDualInputPort_Ind,
         Bytes().i32(0).i32(4).i32(3).hex(), UI_SEL_DUAL_PORT_IND, 4, 3,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetCurrentVgaType(), 4); }},
        {"ConfVga", ev_WqpConfVgaInfo_Nty, Bytes().i32(5).hex(), UI_CONF_VGA_INFO_NTY, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetCurrentVgaType(), 5); }},
        {"Nat", ev_wqpNatReg_Nty, RecHex(nat), UI_NAT_INFO_NTY, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetNatCfg().dwNatIP, Ip(5, 6, 7, 8)); }},
        {"CutLineFail", ev_WqpSetVidCutLine_Ind, Bytes().i32(1).i32(0).hex(), UI_VID_CUT_LINE_IND,
         1, 0, [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetVidCutLine(), 0u); }},
        {"CutLineOk", ev_WqpSetVidCutLine_Ind, Bytes().i32(1).i32(1).hex(), UI_VID_CUT_LINE_IND, 1,
         1, [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetVidCutLine(), 1u); }},
        {"SleepFailStoresAnyway", ev_Zv_SetSleepInfoInd, RecHex(sleep) + Bytes().i32(0).hex(),
         UI_SLEEP_INFO_NTY, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetSleepInfo().wSleepWaitTime, 120u); }},
        {"DataServerNty", ev_wqpSetDataServerInfo_Nty, Bytes().u8(10).u8(0).u8(0).u8(1).hex(),
         UI_WB_SERVICE_IP_NTY, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetDataConfInfo().dwSerIP, Ip(10, 0, 0, 1)); }},
        {"DataServerIndFail", ev_wqpSetDataServerInfo_Ind,
         Bytes().u8(10).u8(0).u8(0).u8(2).i32(0).hex(), UI_WB_SERVER_IND, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetDataConfInfo().dwSerIP, Ip(10, 0, 0, 1)); }},
        {"DataServerIndOk", ev_wqpSetDataServerInfo_Ind,
         Bytes().u8(10).u8(0).u8(0).u8(3).i32(1).hex(), UI_WB_SERVER_IND, 0, 1,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetDataConfInfo().dwSerIP, Ip(10, 0, 0, 3)); }},
        {"VideoInfoFail", ev_ZvSetVedioInfo_Ind, Bytes().u8(3).i32(2).i32(0).hex(),
         UI_MAIN_VIDEO_SET_IND, 0, 3,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetVideoPortMap().count(3), 0u); }},
        {"VideoInfoOk", ev_ZvSetVedioInfo_Ind, Bytes().u8(3).i32(2).i32(1).hex(),
         UI_MAIN_VIDEO_SET_IND, 1, 3,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetVideoPortMap().at(3), 2); }},
        {"SnapShotPreset", ev_wqpSetSnapShotInd, Bytes().i32(1).i32(1).u8(2).u8(6).hex(),
         UI_PAN_CAM_PRESET_SAVE_NTY, 1, 6, none},
        {"SnapShotDoc", ev_wqpSetSnapShotInd, Bytes().i32(2).i32(0).u8(2).u8(6).hex(),
         UI_DOC_SNAPSHOT_IND, 0, 6, none},
        {"SnapShotOther", ev_wqpSetSnapShotInd, Bytes().i32(3).i32(1).u8(2).u8(6).hex(), 0, 0, 0,
         none},
        {"PresetDelete", ev_Dov_PanCamPresetDeleteInd, Bytes().u8(4).i32(1).hex(),
         UI_PAN_CAM_PRESET_DELETE_NTY, 1, 4, none},
        {"PresetMove", ev_Dov_PanCamPresetMoveInd, Bytes().u8(5).i32(0).hex(),
         UI_PAN_CAM_PRESET_IMPLE_NTY, 0, 5, none},
        {"PresetName", ev_Dov_SetPanCamNameInd, Bytes().u8(6).i32(1).hex(),
         UI_PAN_CAM_PRESET_NAME_IND, 1, 6, none},
        {"PanCamSelect", ev_Dov_PanCamSelectInd, Bytes().u8(1).i32(1).hex(), UI_PAN_CAM_SELECT_IND,
         1, 1, none},
        {"VidSrc", ev_WqpGetVidSrc_Nty, Bytes().u8(2).i32(1).hex(), UI_VID_SRC_NTY, 1, 2, none},
        {"VideoTool", ev_ZvSetVedioInfo_Nty,
         Bytes().i32(4).zeros(sizeof(TWQVideoInfoTool) - 4).hex(), UI_SET_VIDEO_INFO_NTY, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetVideoInfoTool().m_aemBigVideoSource[0], 4); }},
        {"QtNty", ev_wqpSetQtEncryptInfo_Nty, RecHex(qt), UI_QT_ENCRYPT_NTY, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetQtEncryptCfg().m_dwQtID, 5u); }},
        {"SysTimeToZel", ev_ZvSysTimeToZel_Nty, timeHex + Bytes().i32(1).hex(),
         UI_ZV_SYS_TIME_TO_ZEL, -1, 1,
         [](Cf& c, const UiMsg* u) {
             // The time is stored as well as announced, and the next check shows that the UI gets
             // a pointer to that stored copy. SysTimeRsp is checked differently, by the 8 bytes
             // its message points to.
             EXPECT_EQ(c.GetTime().m_wYear, 2027);
             EXPECT_EQ(u->w, reinterpret_cast<win32::WPARAM>(&c.GetTime()));
         }},
        {"NtpFailNegates", ev_ZvNtpIsUsed_Ind, Bytes().i32(1).i32(0).hex() + timeHex,
         UI_ZV_SYS_TIME_TO_ZEL, -1, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetTime().m_byMonth, 3); }},
        {"NtpOk", ev_ZvNtpIsUsed_Ind, Bytes().i32(1).i32(1).hex() + timeHex, UI_ZV_SYS_TIME_TO_ZEL,
         -1, 1, none},
        {"PwdIndFail", ev_ZvNuboPasswordUpdate_Ind, RecHex(pwd) + Bytes().i32(0).hex(),
         UI_CHANGE_PASSWORD_UPDATE_INFO, -1, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetPasswordUpdateInfo().m_bOpen, 0); }},
        {"PwdIndOk", ev_ZvNuboPasswordUpdate_Ind, RecHex(pwd) + Bytes().i32(1).hex(),
         UI_CHANGE_PASSWORD_UPDATE_INFO, -1, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetPasswordUpdateInfo().m_emUpdateFrequency, 2); }},
        {"PwdNty", ev_ZvNuboPasswordUpdate_Nty, Bytes().zeros(sizeof(TWqPasswordUpdateInfo)).hex(),
         UI_ZV_PASSWORD_UPDATE_NTY, -1, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetPasswordUpdateInfo().m_bOpen, 0); }},
        // A refused change keeps the policy the terminal reported at login (5 times).
        {"SuperIndFail", ev_wqpSuperadmin_Ind, RecHex(lock) + Bytes().i32(0).hex(),
         UI_SUPERADMIN_NTY, -1, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetSuperUser().m_byLockNumber, 5); }},
        {"SuperIndOk", ev_wqpSuperadmin_Ind, RecHex(lock) + Bytes().i32(1).hex(), UI_SUPERADMIN_NTY,
         -1, 0, [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetSuperUser().m_dwLockTime, 90u); }},
        {"SuperNty", ev_wqpSuperadmin_Nty, Bytes().zeros(sizeof(TWqSuperUser)).hex(),
         UI_SUPERADMIN_NTY, -1, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetSuperUser().m_dwLockTime, 0u); }},
        {"VerInfo", ev_ZvVerInfo_Nty, Bytes().text("V9", 38).i32(5).hex(), 0, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_EQ(c.GetModel(), M815E_4K); }},
        {"CloudIndFail", ev_wqpCloudPlatServerCfgInd, RecHex(cloud) + Bytes().i32(0).hex(), 0, 0, 0,
         [](Cf& c, const UiMsg*) { EXPECT_STREQ(c.GetCloudPlatServerCfg().m_achServerIP, ""); }},
        {"CloudIndOk", ev_wqpCloudPlatServerCfgInd, RecHex(cloud) + Bytes().i32(1).hex(),
         UI_CLOUD_SERVER_IND, 1, 0,
         [](Cf& c, const UiMsg*) {
             // The refused notice one row earlier carried the same record and had to leave the
             // address empty, so only the accepted one can have put this value here.
             EXPECT_STREQ(c.GetCloudPlatServerCfg().m_achServerIP, "cloud2.example");
         }},
    };
}

TEST_F(ConfigTest, EveryNoticeReachesThePagesAndTheGetters) {
    LoginConfig(191);
    // The wrapper hands each row's check this fixture's controller, which the row itself does not
    // know.
    ExpectEveryNotice(ConfigNoticeRows(),
                      [this](const ConfigNoticeRow& row, const UiMsg* u) { row.check(Cfg(), u); });
}

// ---- algorithms -------------------------------------------------------------------------

TEST_F(ConfigTest, TheLoginReportsFillTheGetters) {
    // Nothing is sent after the login: the values below are what the simulated terminal reports on
    // its own. Other tests rely on them as their starting point, above all the room name, the
    // model and the five inputs.
    LoginConfig(192);
    EXPECT_STREQ(Cfg().GetDovInfo().m_achRoomName, "Board");
    EXPECT_EQ(Cfg().GetSipRegCfg().dwRegIP, Ip(10, 1, 2, 100));
    EXPECT_EQ(Cfg().GetEthnetInfo().dwIP, Ip(10, 1, 2, 3));
    EXPECT_EQ(Cfg().GetModel(), M815E);
    EXPECT_EQ(Cfg().GetDefaultVgaType(), 1);
    EXPECT_EQ(Cfg().GetCurrentVgaType(), 1);
    EXPECT_STREQ(Cfg().GetVgaMixInfo().m_achVgaOutputFstName, "Out 1");
}

TEST_F(ConfigTest, Model5KeepsThreeInputsAndASecondReportReplaces) {
    LoginConfig(193);
    ASSERT_EQ(Cfg().GetVgaInfoList().size(), 5u);
    PeerCmd("config-report");  // the same five again: never ten
    Settle();
    EXPECT_EQ(Cfg().GetVgaInfoList().size(), 5u);
    // Only changes what the terminal will say; the controller learns of it through the report
    // requested next, so the order of the two commands matters.
    PeerCmd("config-model 5");
    PeerCmd("config-report");
    Settle();
    // The new report replaces the five stored inputs with three instead of adding to them. The
    // alias of the third entry then pins down which inputs are kept, not just how many.
    ASSERT_EQ(Cfg().GetVgaInfoList().size(), 3u);
    EXPECT_STREQ(Cfg().GetVgaInfoList()[2].m_achAlias, "Input 2");
    // The log was emptied after the login, so these messages stem from the two reports requested
    // here. The check sets a lower bound and leaves open how many messages one report makes.
    EXPECT_GE(UiCount(UI_VGA_INFO_NTY), 2u);
}

TEST_F(ConfigTest, NMServersAddModifyDeleteAndTheCurrentServerCap) {
    LoginConfig(194);
    // Added in the order 2, 3, 0, so that a list kept in order of arrival would differ from one
    // sorted by number.
    ASSERT_EQ(m_cfgIf->AddNMServer(NMServer(2)), 0);
    ASSERT_EQ(m_cfgIf->AddNMServer(NMServer(3)), 0);
    ASSERT_EQ(m_cfgIf->AddNMServer(NMServer(0)), 0);
    Settle();
    // Starts with a stale entry to show that GetNMServerList replaces the caller's contents: the
    // size must be 3, not 4.
    std::vector<TWQNMServerCfg> list{NMServer(99)};
    ASSERT_EQ(m_cfgIf->GetNMServerList(list).size(), 3u);
    // Server 0 was added last yet comes first, so the list is ordered by server number.
    EXPECT_EQ(list[0].wNMServerNO, 0);
    EXPECT_EQ(list[1].wNMServerNO, 2);
    // Modify and delete of a server that is not there change nothing but still report.
    g_ui.clear();
    ASSERT_EQ(m_cfgIf->ModifyNMServer(NMServer(7)), 0);
    ASSERT_EQ(m_cfgIf->DelNMServer(NMServer(8)), 0);
    Settle();
    EXPECT_EQ(UiCount(UI_MODIFY_NM_SERVER_IND), 1u);
    EXPECT_EQ(UiCount(UI_DEL_NM_SERVER_IND), 1u);
    EXPECT_EQ(m_cfgIf->GetNMServerList(list).size(), 3u);
    // The number identifies the server and the port is the only difference, so the stored entry 2
    // should change its port from 161 to 1161 while staying a single entry. Once server 0 is
    // deleted, entries 2 and 3 remain.
    auto changed = NMServer(2);
    changed.wNMGetSetPort = 1161;
    ASSERT_EQ(m_cfgIf->ModifyNMServer(changed), 0);
    ASSERT_EQ(m_cfgIf->DelNMServer(NMServer(0)), 0);
    Settle();
    m_cfgIf->GetNMServerList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].wNMGetSetPort, 1161);
    EXPECT_EQ(list[1].wNMServerNO, 3);
    // A failing add leaves the list alone and reports the result.
    PeerCmd("config-fail ev_wqpZvAgtAddNMServer_Ind on");
    g_ui.clear();
    // Returns 0 although the terminal is about to refuse: the return value covers the sending
    // only, and the outcome arrives later as the w of the UI message.
    ASSERT_EQ(m_cfgIf->AddNMServer(NMServer(5)), 0);
    Settle();
    ASSERT_NE(UiLast(UI_ADD_NM_SERVER_IND), nullptr);
    EXPECT_EQ(UiLast(UI_ADD_NM_SERVER_IND)->w, 1u);
    EXPECT_EQ(m_cfgIf->GetNMServerList(list).size(), 2u);
    // The terminal's current servers are appended, at most 64 kept.
    PeerCmd("config-nm 70");
    PeerCmd("config-report");
    Settle();
    // Two servers were left, and 70 more are reported, so 72 would be stored without the cap of
    // 64.
    EXPECT_EQ(m_cfgIf->GetNMServerList(list).size(), CZelConfig::kMaxNMServers);
    // The UI hears of each of the 70 reported servers, including those that no longer fit in the
    // stored list.
    EXPECT_EQ(UiCount(UI_CUR_NM_SERVER_INFO_NTY), 70u);
    // The copy is the caller's: changing it leaves the stored list alone.
    list.clear();
    EXPECT_EQ(m_cfgIf->GetNMServerList(list).size(), CZelConfig::kMaxNMServers);
}

TEST_F(ConfigTest, QuantumEncryptionChangedFlag) {
    LoginConfig(195);
    auto qt = Zeroed<TWqQtEncryptCfg>();
    qt.m_dwQtID = 9;
    // One indication and its outcome: the id sent, the result and origin byte that follow the
    // record, then the expected w of the UI message and the id stored afterwards.
    struct Case {
        uint32_t id;
        int ok;
        int origin;
        uint64_t changed;
        uint32_t storedId;
    };
    // The cases build on each other. Id 9 is new, so the change flag is 1; the same 9 again gives
    // 0. Id 10 with origin 16 is stored, but the flag stays 0. Id 11 is refused, so 10 remains
    // stored and the flag is 0.
    for (const Case& c : {Case{9, 1, 0, 1, 9}, Case{9, 1, 0, 0, 9}, Case{10, 1, 16, 0, 10},
                          Case{11, 0, 0, 0, 10}}) {
        qt.m_dwQtID = c.id;
        // Emptied in every round, otherwise UiLast could return the previous round's message and
        // hide a missing one.
        g_ui.clear();
        Notice(ev_wqpSetQtEncryptInfo_Ind, RecHex(qt) + Bytes().i32(c.ok).u8(c.origin).hex());
        Settle();
        ASSERT_NE(UiLast(UI_QT_ENCRYPT_IND), nullptr);
        EXPECT_EQ(UiLast(UI_QT_ENCRYPT_IND)->w, c.changed) << c.id;
        // The result is passed on as it came, even for the refused case, where l is 0.
        EXPECT_EQ(UiLast(UI_QT_ENCRYPT_IND)->l, static_cast<uint64_t>(c.ok));
        EXPECT_EQ(Cfg().GetQtEncryptCfg().m_dwQtID, c.storedId);
    }
}

TEST_F(ConfigTest, CloudNoticeEqualButForEnableAndPortSendsNothing) {
    LoginConfig(196);
    Notice(ev_wqpCloudPlatServerCfgNty, RecHex(Cloud("c.example", "pw-1", 1, 80)));
    Settle();
    EXPECT_EQ(UiCount(UI_CLOUD_SERVER_IND), 1u);
    // Only the enable flag and the port differ from the stored record. The notice is dropped as a
    // whole: no message, and the stored port stays 80 instead of becoming 81.
    Notice(ev_wqpCloudPlatServerCfgNty, RecHex(Cloud("c.example", "pw-1", 0, 81)));
    Settle();
    EXPECT_EQ(UiCount(UI_CLOUD_SERVER_IND), 1u);
    EXPECT_EQ(Cfg().GetCloudPlatServerCfg().m_wServerPort, 80);
    // The password differs this time, so the whole record is taken over, including the port 81
    // that was ignored a moment ago.
    Notice(ev_wqpCloudPlatServerCfgNty, RecHex(Cloud("c.example", "pw-2", 0, 81)));
    Settle();
    EXPECT_EQ(UiCount(UI_CLOUD_SERVER_IND), 2u);
    EXPECT_EQ(Cfg().GetCloudPlatServerCfg().m_wServerPort, 81);
    // Addresses that differ only past the 64th character are two addresses.
    const std::string longA = std::string(70, 'a') + ".example";
    // 82 characters against the 78 of the first address, and equal to it up to the end of the
    // shorter one.
    const std::string longB = std::string(70, 'a') + ".example.org";
    Notice(ev_wqpCloudPlatServerCfgNty, RecHex(Cloud(longA.c_str(), "pw-2")));
    Notice(ev_wqpCloudPlatServerCfgNty, RecHex(Cloud(longB.c_str(), "pw-2")));
    Settle();
    // Two messages more than before. If the comparison stopped at 64 characters, the second
    // address would count as a repeat and the number would be 3.
    EXPECT_EQ(UiCount(UI_CLOUD_SERVER_IND), 4u);
    EXPECT_EQ(Cfg().GetCloudPlatServerCfg().m_achServerIP, longB);
}

TEST_F(ConfigTest, PanoramicOpenFlagFollowsTheIndications) {
    LoginConfig(197);
    // The return value 0 says that the command went out. The flag is checked twice, at once and
    // after the terminal's answer, because it is set without waiting for that answer.
    ASSERT_EQ(m_cfgIf->SetPanCamOpen(1, 1), 0);
    EXPECT_EQ(m_cfgIf->GetPanCamOpen(), 1u);  // stored before the answer
    Settle();
    EXPECT_EQ(m_cfgIf->GetPanCamOpen(), 1u);
    PeerCmd("config-fail ev_Dov_SetPanCamOpenInd on");
    // The call sets the flag to 1 again, and the refusal that follows must take it back to 0.
    ASSERT_EQ(m_cfgIf->SetPanCamOpen(1, 1), 0);
    Settle();
    EXPECT_EQ(m_cfgIf->GetPanCamOpen(), 0u);
    ASSERT_NE(UiLast(UI_PAN_CAM_START_IND), nullptr);
    EXPECT_EQ(UiLast(UI_PAN_CAM_START_IND)->l, 0u);
    // The camera record overwrites the flag; a 16 KB record arrives whole.
    auto cams = Zeroed<TPanCamInfo>();
    // The refusal above left the flag at 0, so reading 1 after this notice shows that the record
    // set it.
    cams.bPanCamOpen = 1;
    cams.byPanCamNum = 2;
    // A name deep inside the nested arrays, so it would be lost if the large record were cut short
    // on its way.
    std::strcpy(cams.tPCamGroupName[3].tPanCamName[15].achPanCamName, "Last");
    g_ui.clear();
    // One more byte follows the record. The w expected below is 2, the value that both this byte
    // and byPanCamNum carry.
    Notice(ev_Dov_PanCamCfgNty, RecHex(cams) + "02");
    Settle();
    EXPECT_EQ(m_cfgIf->GetPanCamOpen(), 1u);
    EXPECT_STREQ(m_cfgIf->GetPanCamInfo().tPCamGroupName[3].tPanCamName[15].achPanCamName, "Last");
    ASSERT_NE(UiLast(UI_PAN_CAM_LIST_NTY), nullptr);
    EXPECT_EQ(UiLast(UI_PAN_CAM_LIST_NTY)->w, 2u);
}

TEST_F(ConfigTest, RoomOfflineForTheOwnAndAnotherRoom) {
    LoginConfig(198);
    // Another room going offline is passed to the UI with its name and l = 0, and the controller's
    // own room name stays.
    Notice(ev_wqRoomOffline_Nty, Bytes().text("Elsewhere", 65).hex());
    Settle();
    ASSERT_NE(UiLast(UI_ROOM_OFFLINE_NTY), nullptr);
    EXPECT_EQ(UiLast(UI_ROOM_OFFLINE_NTY)->l, 0u);
    EXPECT_EQ(UiLast(UI_ROOM_OFFLINE_NTY)->pointed, "Elsewhere");
    EXPECT_STREQ(Cfg().GetDovInfo().m_achRoomName, "Board");
    // A name that fills its field has no terminator on the wire: compared within it.
    Notice(ev_wqRoomOffline_Nty, Bytes().text(std::string(65, 'B'), 65).hex());
    // Sent right after the unterminated name, and so also a check on it: had those 65 letters been
    // taken for the own room, the stored name would already be empty and this notice would no
    // longer match it.
    Notice(ev_wqRoomOffline_Nty, Bytes().text("Board", 65).hex());
    Settle();
    EXPECT_EQ(UiLast(UI_ROOM_OFFLINE_NTY)->l, 1u);
    // When the own room goes offline, its stored name is cleared as well.
    EXPECT_STREQ(Cfg().GetDovInfo().m_achRoomName, "");
}

// Fills both groups of values, those that a break clears and those that it keeps, then lets the
// terminal close the link. Without the notices and commands at the start, several getters would be
// at their empty values anyway and the checks after the break would prove nothing.
TEST_F(ConfigTest, LinkBreakClearsWhatTheTerminalReportsAndKeepsTheRest) {
    LoginConfig(199);
    auto lock = Zeroed<TWqSuperUser>();
    lock.m_byLockNumber = 2;
    Notice(ev_wqpSuperadmin_Nty, RecHex(lock));
    auto time = Zeroed<TWQTime>();
    time.m_wYear = 2030;
    Notice(ev_ZvSysTimeToZel_Nty, RecHex(time) + Bytes().i32(1).hex());
    Notice(ev_wqpCloudPlatServerCfgNty, RecHex(Cloud("c.example", "pw-1")));
    ASSERT_EQ(m_cfgIf->AddNMServer(NMServer(2)), 0);
    ASSERT_EQ(m_cfgIf->SetPanCamOpen(1, 1), 0);
    Settle();
    // Makes sure there is a list to lose before its emptiness is checked after the break.
    ASSERT_EQ(Cfg().GetVgaInfoList().size(), 5u);
    PeerCmd("close");
    ASSERT_TRUE(PumpUntil([this] { return !m_if->IsConnected(); }));
    // Handles what is still queued once the session reports the link as gone, so that the getters
    // are read after the controller has seen the disconnect.
    win32::PumpUntilIdle();
    EXPECT_STREQ(Cfg().GetDovInfo().m_achRoomName, "");
    EXPECT_EQ(Cfg().GetEthnetInfo().dwIP, 0u);
    EXPECT_EQ(Cfg().GetSipRegCfg().dwRegIP, 0u);
    EXPECT_TRUE(Cfg().GetVgaInfoList().empty());
    // Unlike the cleared records, the two VGA types are expected to be 1 and not 0 after the
    // break, the same value that the login reported.
    EXPECT_EQ(Cfg().GetDefaultVgaType(), 1);
    EXPECT_EQ(Cfg().GetCurrentVgaType(), 1);
    std::vector<TWQNMServerCfg> list;
    EXPECT_TRUE(m_cfgIf->GetNMServerList(list).empty());
    EXPECT_EQ(m_cfgIf->GetPanCamOpen(), 0u);
    // The password must go along with the rest of the cloud record, not just the address.
    EXPECT_STREQ(Cfg().GetCloudPlatServerCfg().m_achPwd, "");
    EXPECT_EQ(Cfg().GetModel(), emUnknownZvModel);
    // Kept: time, lock.
    EXPECT_EQ(Cfg().GetTime().m_wYear, 2030);
    EXPECT_EQ(Cfg().GetSuperUser().m_byLockNumber, 2);
}

TEST_F(ConfigTest, ALateDisconnectOfAnOldLinkClearsNothing) {
    LoginConfig(202);
    // The session delivers the disconnect of a node that is not the current link.
    uint32_t oldNode = m_session->GetNodeId() + 1000;
    CMessage msg{};
    msg.event = BEX_DISCONNECT;
    msg.length = sizeof oldNode;
    // Points to the local variable, which is enough because DispEvent is called directly below and
    // not through a queue.
    msg.content = reinterpret_cast<uint8_t*>(&oldNode);
    Cfg().DispEvent(&msg);
    // The previous test shows these same values being cleared when the current link breaks, so it
    // is the node number in the message that has to make the difference.
    EXPECT_STREQ(Cfg().GetDovInfo().m_achRoomName, "Board");
    EXPECT_EQ(Cfg().GetVgaInfoList().size(), 5u);
    EXPECT_EQ(Cfg().GetModel(), M815E);
}

TEST_F(ConfigTest, SecretsNeverReachTheTrace) {
    // Tracing is switched on before the login so that the login's own lines are searched too, and
    // the output is emptied so that lines of earlier tests are not.
    CMsgPrint::GetInstance()->StartPrint();
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    bextest::ClearOutput();
    LoginConfig(200);
    auto gk = Zeroed<TWQGKCfg>();
    std::strcpy(gk.achGKPasswd, "gkpass-77");
    // Secrets pass in both directions: three commands carry them out to the terminal, and the two
    // notices below bring different ones in. Each has its own text, so a failure names the path
    // that leaked it.
    ASSERT_EQ(m_cfgIf->RegisterGk(gk), 0);
    ASSERT_EQ(m_cfgIf->AddNMServer(NMServer(3, "rdcomm-51")), 0);
    ASSERT_EQ(m_cfgIf->SetCloudPlatServerCfg(Cloud("c.example", "cloudpw-88")), 0);
    Settle();
    // The server name in this notice doubles as the marker awaited below. Without proof that
    // something was printed, the search for secrets would also succeed on an empty trace.
    Notice(ev_wqpCloudPlatServerCfgNty, RecHex(Cloud("c2.example", "cloudpw-89")));
    Notice(ev_wqpCurAgtNMServerInfo_Nty, RecHex(NMServer(9, "rdcomm-53")));
    Settle();
    // The trace did print (its lines reach the sink from the platform's print task).
    EXPECT_TRUE(
        PumpUntil([] { return bextest::Output().find("c2.example") != std::string::npos; }));
    // Printing ends before the output is copied and searched.
    CMsgPrint::GetInstance()->StopPrint();
    const std::string out = bextest::Output();
    // The list has to be kept in step with the texts used above. It includes the write community,
    // which this test never names itself because NMServer puts it into every server.
    for (const char* secret :
         {"gkpass-77", "rdcomm-51", "wrcomm-52", "rdcomm-53", "cloudpw-88", "cloudpw-89"})
        EXPECT_EQ(out.find(secret), std::string::npos) << secret;
}

}  // namespace
