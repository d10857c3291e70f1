// The main menu's "BtnEndConf" and the hang-up after the server's end result, headless on the
// shipped skin: the window services recorded, the room's call, the multipoint conference and
// the server conference played by stand-ins of their controllers that record the commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/LogicRegistry.h"
#include "app/MainFrameServices.h"
#include "app/MainMenuLogic.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "session/netorder.h"
#include "session/qemconfctrl.h"
#include "session/zelconfctrl.h"
#include "tests/app/appframe_util.h"
#include "tests/app/menu_window_util.h"
#include "tests/common/notify.h"
#include "tests/protocol/print_capture.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using Log = std::vector<std::wstring>;

std::wstring Wide(std::string_view text) {
    return std::wstring(text.begin(), text.end());
}

// The room's call: the hang-up recorded.
class FakeCall : public CZelConfCtrl {
public:
    explicit FakeCall(Log& log) : CZelConfCtrl(nullptr), m_log(log) {}
    uint16_t HangUp() override {
        m_log.push_back(L"hangup");
        return 0;
    }
    Log& m_log;
};

// The multipoint conference: ending, leaving and the cloud sync recorded.
class FakeConf : public CQemConfCtrl {
public:
    explicit FakeConf(Log& log) : CQemConfCtrl(nullptr), m_log(log) {}
    uint16_t HangupConf() override {
        m_log.push_back(L"hangupconf");
        return 0;
    }
    uint16_t SyncCloudMsg() override {
        m_log.push_back(L"synccloud");
        return 0;
    }
    uint16_t HangupDov(const TConfEpID* pEp) override {
        m_log.push_back(L"hangupdov " + std::to_wstring(pEp->m_wConfID) + L" " +
                        std::to_wstring(pEp->m_wEpID));
        return 0;
    }
    uint16_t GetConfInfo(TQemConfInfo& out) override {
        out = m_conf;
        return 0;
    }
    Log& m_log;
    TQemConfInfo m_conf;
};

// The server conference: its endpoints and chair given by the test (the chair read again
// after the first read is the next one of the list), the requests recorded.
class FakeServerConf : public CUrlConfCtrl {
public:
    explicit FakeServerConf(Log& log) : CUrlConfCtrl(nullptr), m_log(log) {}
    void GetConfMtList(std::vector<TUrlMtInfo>* pOut) override { *pOut = m_mts; }
    TUrlMtListSnapshot GetConfMtSnapshot() override {
        return std::make_shared<const std::vector<TUrlMtInfo>>(m_mts);
    }
    void GetChairManMt(TUrlMtInfo* pOut) override {
        *pOut = m_chairs.empty() ? TUrlMtInfo{} : m_chairs[std::min(m_reads, m_chairs.size() - 1)];
        ++m_reads;
    }
    uint16_t HangUpMts(std::vector<TUrlConfMtId> vecMts, uint16_t wCallUp) override {
        for (const TUrlConfMtId& mt : vecMts)
            m_log.push_back(L"hangupmts " + Ids(mt) + L" " + std::to_wstring(wCallUp));
        return m_result;
    }
    uint16_t EndConf(const TUrlConfMtId* pConf) override {
        m_log.push_back(L"endconf " + Ids(*pConf));
        return m_result;
    }
    uint16_t GetConfMts(TUrlConfMtId tConf) override {
        m_log.push_back(L"getconfmts " + Ids(tConf));
        return m_result;
    }
    static std::wstring Ids(const TUrlConfMtId& mt) {
        return Wide(QvxFieldText(mt.achConfId)) + L" " + Wide(QvxFieldText(mt.achMtId));
    }
    Log& m_log;
    std::vector<TUrlMtInfo> m_mts;
    std::vector<TUrlMtInfo> m_chairs;
    size_t m_reads = 0;
    uint16_t m_result = 0;  // of every request (non-zero: it could not be sent)
};

// The window services without facades: the boxes answered and recorded in the same log, the
// conference state, chair and login given by the test, the controllers the stand-ins.
class EndConfServices : public CMainFrameServices {
public:
    EndConfServices() : CMainFrameServices(nullptr, nullptr) {}
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel) override {
        log.push_back(L"box " + text + (bShowCancel ? L" [cancel]" : L""));
        return answer;
    }
    void CloseMessageBox(const std::wstring& text) override { log.push_back(L"close " + text); }
    bool IsServerLogin() override { return serverLogin; }
    int32_t GetConfState() override { return confState; }
    bool GetConfInfo(TQemConfInfo& out) override { return conf.GetConfInfo(out) == 0; }
    bool IsChair() override { return chair; }
    bool GetDovInfo(TWQDovInfo& out) override {
        out = dov;
        return true;
    }
    uint32_t GetLoginIP() override { return 0x7F001D02; }  // 127.0.29.2
    bool GetChairManMt(TUrlMtInfo& out) override {
        server.GetChairManMt(&out);
        return true;
    }
    CZelConfCtrlIF* GetZelConfCtrlIF() override { return &call; }
    CQemConfCtrlIF* GetQemConfCtrlIF() override { return &conf; }
    CUrlConfCtrlIF* GetUrlConfCtrlIF() override { return withServer ? &server : nullptr; }

    Log log;
    bool answer = true;
    bool serverLogin = false;
    bool withServer = true;
    int32_t confState = 2;
    bool chair = false;
    TWQDovInfo dov{};
    FakeCall call{log};
    FakeConf conf{log};
    FakeServerConf server{log};
};

constexpr const char* kLogin = "127.0.29.2";
constexpr const char* kOwnE164 = "8001";
const wchar_t* const kLeaveFailed = UrlPressFailureText(ev_Url_LeaveConf);

TUrlMtInfo Mt(const char* id, const char* ip) {
    TUrlMtInfo mt{};
    QvxSetText(mt.achMtId, id);
    QvxSetText(mt.achIp, ip);
    return mt;
}

class MainMenuEndConfTest : public apptest::MenuWindowTest {
protected:
    void SetUp() override {
        MenuWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartMenu(&services_));
        CUIDataMgr::GetInstance()->m_nCallState = 0;

        // A multipoint conference of the own room "Board" (endpoint 3, with the own room's
        // E164 number) and one other room.
        TQemConfInfo& conf = services_.conf.m_conf;
        conf.m_emCallType = emCallType_Conf;
        conf.m_wConfID = 7;
        QvxSetText(conf.m_achConfE164, "0512001");
        for (auto [ep, name] : {std::pair<uint16_t, const char*>{2, "Room A"}, {3, "Board"}}) {
            TDovInfo room{};
            room.m_wEpID = ep;
            QvxSetText(room.m_achRoomName, name);
            if (ep == 3) QvxSetText(room.m_achRoomE164, kOwnE164);
            conf.m_vecDovList.push_back(room);
        }
        QvxSetText(services_.dov.m_achRoomName, "Board");
        QvxSetText(services_.dov.m_achE164, kOwnE164);
    }
    // The terminal's record no longer names the own room by what only it has.
    void ForgetOwnIdentity() { QvxSetText(services_.dov.m_achE164, "8999"); }
    void TearDown() override {
        MenuWindowTest::TearDown();
        CUIDataMgr::GetInstance()->m_nCallState = 0;
    }
    void ClickEndConf() { zel_test::Notify(*Pm(), Control(L"BtnEndConf"), L"click"); }

    EndConfServices services_;
};

std::wstring Asked(const wchar_t* question) {
    return std::wstring(L"box ") + question + L" [cancel]";
}

// Every way through "BtnEndConf": the question asked (with Cancel), then what ends or leaves.
TEST_F(MainMenuEndConfTest, EndsOrLeavesByConferenceKindServerAndChair) {
    const TUrlMtInfo own = Mt("mt-own", kLogin);
    const TUrlMtInfo other = Mt("mt-other", "127.0.29.9");
    // The word shown while a way out through the server waits for its answer.
    const std::wstring kLeaving = std::wstring(L"box ") + kMenuLeavingConf;
    const std::wstring kEnding = std::wstring(L"box ") + kMenuEndingConf;
    struct Case {
        const char* name;
        EmCallType kind;
        bool serverLogin;
        bool terminalChair;
        std::vector<TUrlMtInfo> mts;
        std::vector<TUrlMtInfo> chairs;  // first read, read again
        Log log;
    } cases[] = {
        {"point-to-point ends the call",
         emCallType_P2P,
         true,
         false,
         {own},
         {other},
         {Asked(kMenuEndConfQuestion), L"hangup"}},
        {"another room chairs: the own endpoint leaves through the server",
         emCallType_Conf,
         true,
         false,
         {other, own},
         {other},
         {Asked(kMenuLeaveConfQuestion), L"hangupmts 0512001 mt-own 0", kLeaving}},
        {"the console chairs: cloud sync, then the server conference ends",
         emCallType_Conf,
         true,
         false,
         {other, own},
         {own},
         {Asked(kMenuEndConfQuestion), L"synccloud", L"endconf 0512001 mt-own", kEnding}},
        {"the chair went elsewhere while asking: told so, the own endpoint leaves",
         emCallType_Conf,
         true,
         false,
         {own},
         {own, other},
         {Asked(kMenuEndConfQuestion), std::wstring(L"box ") + kMenuChairReleased,
          L"hangupmts 0512001 mt-own 0", kLeaving}},
        {"re-joined with a new id while another room chairs: the own endpoint leaves",
         emCallType_Conf,
         true,
         false,
         {Mt("mt-1", "127.0.29.9"), Mt("mt-3", kLogin)},
         {Mt("mt-1", "127.0.29.9")},
         {Asked(kMenuLeaveConfQuestion), L"hangupmts 0512001 mt-3 0", kLeaving}},
        {"re-joined with the id the chair holds: the room leaves on the terminal's side",
         emCallType_Conf,
         true,
         false,
         {Mt("mt-1", "127.0.29.9"), Mt("mt-2", "127.0.29.8"), Mt("mt-2", kLogin)},
         {Mt("mt-2", "127.0.29.8")},
         {Asked(kMenuLeaveConfQuestion), L"hangupdov 7 3"}},
        {"re-joined with a chair's former id, the chair gone: the own endpoint leaves",
         emCallType_Conf,
         true,
         false,
         {Mt("mt-1", "127.0.29.9"), Mt("mt-2", kLogin)},
         {Mt("mt-2", "127.0.29.8")},
         {Asked(kMenuLeaveConfQuestion), L"hangupmts 0512001 mt-2 0", kLeaving}},
        {"own endpoint listed without an id: no hang-up without an id, the room leaves on the "
         "terminal's side",
         emCallType_Conf,
         true,
         false,
         {other, Mt("", kLogin)},
         {other},
         {Asked(kMenuLeaveConfQuestion), L"hangupdov 7 3"}},
        {"own endpoint not on the server: the terminal ends as chair",
         emCallType_Conf,
         true,
         true,
         {other},
         {own},
         {Asked(kMenuEndConfQuestion), L"hangupconf"}},
        {"no server login, terminal chair: asked to end, ends",
         emCallType_Conf,
         false,
         true,
         {},
         {},
         {Asked(kMenuEndConfQuestion), L"hangupconf"}},
        {"no server login, not chair: the own room leaves",
         emCallType_Conf,
         false,
         false,
         {},
         {},
         {Asked(kMenuLeaveConfQuestion), L"hangupdov 7 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_.log.clear();
        services_.conf.m_conf.m_emCallType = c.kind;
        services_.serverLogin = c.serverLogin;
        services_.chair = c.terminalChair;
        services_.server.m_mts = c.mts;
        services_.server.m_chairs = c.chairs;
        services_.server.m_reads = 0;
        CUIDataMgr::GetInstance()->m_nCallState = 2;
        ClickEndConf();
        EXPECT_EQ(services_.log, c.log);
        EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, kMenuCallStateEnding);
        // The room is out: the word closes.
        win32::SendMessage(hMenu_, UI_DISCONNECT, 0, 0);
    }
}

// A server request that cannot be sent falls back to the terminal: asked to leave, the room
// leaves even where the terminal says it chairs; asked to end, the terminal's chair ends.
TEST_F(MainMenuEndConfTest, AnUnsentServerRequestLeavesOrEndsOnTheTerminal) {
    services_.serverLogin = true;
    services_.chair = true;
    services_.server.m_result = 1;
    services_.server.m_mts = {Mt("mt-other", "127.0.29.9"), Mt("mt-own", kLogin)};
    services_.server.m_chairs = {Mt("mt-other", "127.0.29.9")};
    ClickEndConf();
    EXPECT_EQ(services_.log, (Log{Asked(kMenuLeaveConfQuestion), L"hangupmts 0512001 mt-own 0",
                                  L"hangupdov 7 3"}));

    services_.log.clear();
    services_.server.m_reads = 0;
    services_.server.m_chairs = {Mt("mt-own", kLogin)};
    ClickEndConf();
    EXPECT_EQ(services_.log, (Log{Asked(kMenuEndConfQuestion), L"synccloud",
                                  L"endconf 0512001 mt-own", L"hangupconf"}));
}

// Cancel leaves the conference alone; the call state stays at the asking value.
TEST_F(MainMenuEndConfTest, CancelDoesNothingMoreAndKeepsTheCallState) {
    services_.answer = false;
    services_.serverLogin = true;
    services_.server.m_mts = {Mt("mt-own", kLogin)};
    services_.server.m_chairs = {Mt("mt-own", kLogin)};
    for (EmCallType kind : {emCallType_P2P, emCallType_Conf}) {
        services_.log.clear();
        services_.conf.m_conf.m_emCallType = kind;
        CUIDataMgr::GetInstance()->m_nCallState = 2;
        ClickEndConf();
        EXPECT_EQ(services_.log, Log{Asked(kMenuEndConfQuestion)});
        EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, kMenuCallStateEnding);
    }
}

// The server's texts are read within their fields: an address that fills its field without a
// terminator matches no login address, and terminal ids that fill their fields are taken with
// 48 characters.
TEST_F(MainMenuEndConfTest, ServerTextsAreReadWithinTheirFields) {
    TUrlMtInfo longAddr{};
    std::memset(longAddr.achIp, '7', sizeof longAddr.achIp);
    std::memcpy(longAddr.achIp, kLogin, std::strlen(kLogin));
    QvxSetText(longAddr.achMtId, "mt-wrong");
    TUrlMtInfo own = Mt("", kLogin);
    std::memset(own.achMtId, 'x', sizeof own.achMtId);
    TUrlMtInfo chair = own;
    chair.achMtId[48] = 'y';  // differs beyond the 48 characters only
    services_.serverLogin = true;
    services_.server.m_mts = {longAddr, own};
    services_.server.m_chairs = {chair};
    ClickEndConf();
    EXPECT_EQ(services_.log, (Log{Asked(kMenuEndConfQuestion), L"synccloud",
                                  L"endconf 0512001 " + std::wstring(48, L'x'),
                                  L"box " + std::wstring(kMenuEndingConf)}));
}

// Without the server's conference controller the console's own end is the terminal's.
TEST_F(MainMenuEndConfTest, WithoutTheServerControllerTheTerminalEnds) {
    services_.serverLogin = true;
    services_.withServer = false;
    services_.chair = true;
    services_.server.m_chairs = {Mt("mt-own", kLogin)};
    ClickEndConf();
    EXPECT_EQ(services_.log, (Log{Asked(kMenuEndConfQuestion), L"hangupconf"}));
}

// The hang-up itself: by conference kind and chair, or a trace line outside a conference.
TEST_F(MainMenuEndConfTest, HungupConfByKindAndChair) {
    services_.chair = true;
    EXPECT_TRUE(menu_->HungupConf());
    services_.chair = false;
    EXPECT_TRUE(menu_->HungupConf());
    // The own room not in the conference's list: no endpoint is named, no hang-up sent, the
    // operator told.
    ForgetOwnIdentity();
    EXPECT_FALSE(menu_->HungupConf());
    services_.conf.m_conf.m_emCallType = emCallType_P2P;
    EXPECT_TRUE(menu_->HungupConf());
    EXPECT_EQ(services_.log, (Log{L"hangupconf", L"hangupdov 7 3",
                                  std::wstring(L"box ") + kMenuOwnRoomUnknown, L"hangup"}));

    services_.log.clear();
    services_.confState = 0;
    bool result = true;
    print_capture::Printed([&] { result = menu_->HungupConf(); }, false);
    const std::string out = print_capture::Screen();
    EXPECT_FALSE(result);
    EXPECT_NE(out.find("[CConfDovLstLogic::HungupConf]本地DOV不在会议中"), std::string::npos)
        << out;
    EXPECT_TRUE(services_.log.empty());
}

// The server's end result 51103 hangs up on the terminal's side; any other failure (0: no
// answer, or none readable) is told, so that the operator can press again; a press refused at
// the cap left on the terminal's side already.
TEST_F(MainMenuEndConfTest, ServerEndResult51103HangsUp) {
    services_.chair = true;
    win32::SendMessage(hMenu_, UI_END_CONF_NTY, URL_ERR_BUSY, 0);
    EXPECT_TRUE(services_.log.empty());
    for (win32::WPARAM result : {win32::WPARAM{0}, win32::WPARAM{51102}, win32::WPARAM{1}})
        win32::SendMessage(hMenu_, UI_END_CONF_NTY, result, 0);
    const std::wstring told = std::wstring(L"box ") + UrlPressFailureText(ev_Url_EndConf);
    EXPECT_EQ(services_.log, (Log{told, told, told}));
    services_.log.clear();
    win32::SendMessage(hMenu_, UI_END_CONF_NTY, 51103, 0);
    EXPECT_EQ(services_.log, Log{L"hangupconf"});
}

// Re-joined before the server's endpoint list was read (the terminal's record does not name
// the room either): the list is read and the menu waits for the read's end, whenever it comes,
// saying meanwhile that the room is leaving; then the room leaves through the server, the word
// still shown; no hang-up that names no endpoint. The leave's lost answer closes the word and
// is told.
TEST_F(MainMenuEndConfTest, ALeaveBeforeTheListIsReadReadsItAndLeavesThroughTheServer) {
    services_.serverLogin = true;
    ForgetOwnIdentity();
    ClickEndConf();
    const Log waiting{Asked(kMenuLeaveConfQuestion), L"getconfmts 0512001 ",
                      std::wstring(L"box ") + kMenuLeavingConf};
    EXPECT_EQ(services_.log, waiting);
    // No fixed time ends the wait, nor the list's notice alone (the terminal's list sends it
    // too): the read's end does.
    win32::AdvanceAndPump(clock_, 60'000);
    services_.server.m_mts = {Mt("mt-other", "127.0.29.9"), Mt("mt-own", kLogin)};
    services_.server.m_chairs = {Mt("mt-other", "127.0.29.9")};
    win32::SendMessage(hMenu_, UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_EQ(services_.log, waiting);
    win32::SendMessage(hMenu_, UI_CONF_MTS_READ_END, URL_MTS_READ_LISTED, 0);
    Log left = waiting;
    left.push_back(L"hangupmts 0512001 mt-own 0");
    EXPECT_EQ(services_.log, left);
    // A later read's end does nothing more; the hang-up's failure is told.
    win32::SendMessage(hMenu_, UI_CONF_MTS_READ_END, URL_MTS_READ_LISTED, 0);
    win32::SendMessage(hMenu_, UI_FRESH_CONF_MTS_NTY, 2, 0);
    left.insert(left.end(),
                {std::wstring(L"close ") + kMenuLeavingConf, std::wstring(L"box ") + kLeaveFailed});
    EXPECT_EQ(services_.log, left);
    // Told once: a later hang-up's answer is the panel's.
    win32::SendMessage(hMenu_, UI_FRESH_CONF_MTS_NTY, 2, 0);
    EXPECT_EQ(services_.log, left);
}

// Every end of the read ends the wait at once: a list (new or as it was) or a refusal (the
// server does not hold the conference) goes the way out with what is known then, the word still
// shown; a lost read closes the word and is told, and the next press goes with what is known
// without waiting again. A room that left meanwhile ends the wait with nothing more to do.
TEST_F(MainMenuEndConfTest, EveryEndOfTheReadEndsTheWaitAtOnce) {
    const std::wstring word = kMenuLeavingConf;
    const Log asked{Asked(kMenuLeaveConfQuestion), L"getconfmts 0512001 ", L"box " + word};
    struct Case {
        const char* name;
        win32::WPARAM end;
        std::vector<TUrlMtInfo> mts;  // the list after the read
        Log then;                     // after the read's end
    } cases[] = {
        {"a list holding the own endpoint: through the server",
         URL_MTS_READ_LISTED,
         {Mt("mt-own", kLogin)},
         {L"hangupmts 0512001 mt-own 0"}},
        {"an answer as it was, no own endpoint: on the terminal's side",
         URL_MTS_READ_LISTED,
         {},
         {L"hangupdov 7 3"}},
        {"a conference the server does not hold: on the terminal's side",
         URL_MTS_READ_REFUSED,
         {},
         {L"hangupdov 7 3"}},
        {"a lost read: told, the room stays",
         URL_MTS_READ_LOST,
         {},
         {L"close " + word, std::wstring(L"box ") + kLeaveFailed}},
    };
    services_.serverLogin = true;
    services_.server.m_chairs = {Mt("mt-other", "127.0.29.9")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_.log.clear();
        services_.server.m_mts.clear();
        services_.server.m_reads = 0;
        ClickEndConf();
        EXPECT_EQ(services_.log, asked);
        services_.server.m_mts = c.mts;
        win32::SendMessage(hMenu_, UI_CONF_MTS_READ_END, c.end, 0);
        Log whole = asked;
        whole.insert(whole.end(), c.then.begin(), c.then.end());
        EXPECT_EQ(services_.log, whole);
    }
    // After the lost read the next press does not wait again: the terminal's side.
    services_.log.clear();
    services_.server.m_mts.clear();
    ClickEndConf();
    EXPECT_EQ(services_.log, (Log{Asked(kMenuLeaveConfQuestion), L"hangupdov 7 3"}));

    // The room left while the menu waited: the word goes, nothing more.
    services_.log.clear();
    ClickEndConf();
    EXPECT_EQ(services_.log, asked);
    services_.confState = 0;
    win32::SendMessage(hMenu_, UI_CONF_STATE_NTY, 1, 0);
    win32::SendMessage(hMenu_, UI_CONF_MTS_READ_END, URL_MTS_READ_LISTED, 0);
    Log whole = asked;
    whole.push_back(L"close " + word);
    EXPECT_EQ(services_.log, whole);
}

// The operator's answer decides, whatever the list read meanwhile shows: asked to leave (another
// room or none chaired at the press), the room leaves even when the list then shows it as the
// chair, so that a leave never ends the conference for every room; asked to end, it ends.
TEST_F(MainMenuEndConfTest, TheAnswerToTheQuestionAskedDecidesAfterTheList) {
    services_.serverLogin = true;
    const TUrlMtInfo own = Mt("mt-own", kLogin);
    struct Case {
        const char* name;
        bool terminalChair;  // decides the question while the list is empty
        Log log;
    } cases[] = {
        {"asked to leave, the list shows the room as chair: it leaves",
         false,
         {Asked(kMenuLeaveConfQuestion), L"getconfmts 0512001 ",
          std::wstring(L"box ") + kMenuLeavingConf, L"hangupmts 0512001 mt-own 0"}},
        {"asked to end, the list shows the room as chair: it ends",
         true,
         {Asked(kMenuEndConfQuestion), L"getconfmts 0512001 ",
          std::wstring(L"box ") + kMenuEndingConf, L"synccloud", L"endconf 0512001 mt-own"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_.log.clear();
        services_.chair = c.terminalChair;
        services_.server.m_mts.clear();
        services_.server.m_chairs = {own};
        services_.server.m_reads = 0;
        ClickEndConf();
        services_.server.m_mts = {Mt("mt-other", "127.0.29.9"), own};
        win32::SendMessage(hMenu_, UI_CONF_MTS_READ_END, URL_MTS_READ_LISTED, 0);
        EXPECT_EQ(services_.log, c.log);
    }
}

// After the list's read the word stays while the way out goes: it closes at the leave's answer
// (a failure then told), at the end's failure (told), or when the room is out (an end the server
// takes, the end's 51103 hang-up, a leave on the terminal's side); a chair released meanwhile
// closes it for its own box.
TEST_F(MainMenuEndConfTest, TheWordStaysUntilTheWayOutAnswersOrTheRoomIsOut) {
    const TUrlMtInfo own = Mt("mt-own", kLogin);
    const TUrlMtInfo other = Mt("mt-other", "127.0.29.9");
    const std::wstring leaving = kMenuLeavingConf;
    const std::wstring ending = kMenuEndingConf;
    const std::wstring endFailed = UrlPressFailureText(ev_Url_EndConf);
    struct TNotice {
        uint32_t msg;
        win32::WPARAM w;
        win32::LPARAM l;
    };
    struct Case {
        const char* name;
        bool terminalChair;              // the question: end (true) or leave
        std::vector<TUrlMtInfo> mts;     // the list the read brings
        std::vector<TUrlMtInfo> chairs;  // first read, read again
        Log way;                         // what goes after the read, the word still shown
        TNotice answer;                  // the way out's answer
        Log then;                        // after it
    } cases[] = {
        {"the leave answered: the word closes",
         false,
         {other, own},
         {other},
         {L"hangupmts 0512001 mt-own 0"},
         {UI_FRESH_CONF_MTS_NTY, 2, 1},
         {L"close " + leaving}},
        {"the leave refused: the word closes, the failure told",
         false,
         {other, own},
         {other},
         {L"hangupmts 0512001 mt-own 0"},
         {UI_FRESH_CONF_MTS_NTY, 2, 0},
         {L"close " + leaving, L"box " + std::wstring(kLeaveFailed)}},
        {"the end refused: the word closes, the failure told",
         true,
         {other, own},
         {own},
         {L"synccloud", L"endconf 0512001 mt-own"},
         {UI_END_CONF_NTY, 51102, 0},
         {L"close " + ending, L"box " + endFailed}},
        {"the end's 51103: the terminal ends, the word stays for the room's leaving",
         true,
         {other, own},
         {own},
         {L"synccloud", L"endconf 0512001 mt-own"},
         {UI_END_CONF_NTY, kMenuEndConfHangUpResult, 0},
         {L"hangupconf"}},
        {"a leave on the terminal's side: the word stays for the room's leaving",
         false,
         {other},
         {other},
         {L"hangupdov 7 3"},
         {UI_CONF_MTS_READ_END, URL_MTS_READ_LISTED, 0},
         {}},
        {"the chair released meanwhile: the word gives way to its box",
         true,
         {other, own},
         {own, other},
         {L"close " + ending, L"box " + std::wstring(kMenuChairReleased),
          L"hangupmts 0512001 mt-own 0"},
         {UI_FRESH_CONF_MTS_NTY, 2, 1},
         {}},
    };
    services_.serverLogin = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_.log.clear();
        services_.confState = 2;
        services_.chair = c.terminalChair;
        services_.server.m_mts.clear();
        services_.server.m_chairs = c.chairs;
        services_.server.m_reads = 0;
        ClickEndConf();
        const std::wstring word = c.terminalChair ? ending : leaving;
        Log whole{Asked(c.terminalChair ? kMenuEndConfQuestion : kMenuLeaveConfQuestion),
                  L"getconfmts 0512001 ", L"box " + word};
        services_.server.m_mts = c.mts;
        win32::SendMessage(hMenu_, UI_CONF_MTS_READ_END, URL_MTS_READ_LISTED, 0);
        whole.insert(whole.end(), c.way.begin(), c.way.end());
        EXPECT_EQ(services_.log, whole);
        win32::SendMessage(hMenu_, c.answer.msg, c.answer.w, c.answer.l);
        whole.insert(whole.end(), c.then.begin(), c.then.end());
        EXPECT_EQ(services_.log, whole);
        // The room out: a word still shown closes, nothing more.
        const bool shown = std::count(whole.begin(), whole.end(), L"close " + word) == 0;
        services_.confState = 0;
        win32::SendMessage(hMenu_, UI_CONF_STATE_NTY, 1, 0);
        if (shown) whole.push_back(L"close " + word);
        EXPECT_EQ(services_.log, whole);
    }
}

// The own room on the terminal's side is the room with its E164 number or its address, never
// the first of its name: with a room of the same name listed before it, the own one is left;
// with an identity that no room (or two rooms) has, nothing is hung up and the operator told.
TEST_F(MainMenuEndConfTest, TheTerminalSideLeaveFindsTheOwnRoomByItsIdentity) {
    TQemConfInfo& conf = services_.conf.m_conf;
    TDovInfo twin{};
    twin.m_wEpID = 1;
    QvxSetText(twin.m_achRoomName, "Board");
    conf.m_vecDovList.insert(conf.m_vecDovList.begin(), twin);
    const std::wstring unknown = std::wstring(L"box ") + kMenuOwnRoomUnknown;
    struct Case {
        const char* name;
        const char* ownE164;  // the terminal's record of the own room
        uint32_t twinIp;      // the other room's address (network order)
        const char* twinE164;
        Log log;
    } cases[] = {
        {"by its E164 number", kOwnE164, 0, "", {Asked(kMenuLeaveConfQuestion), L"hangupdov 7 3"}},
        {"no room has it", "8999", 0, "", {Asked(kMenuLeaveConfQuestion), unknown}},
        {"two rooms have it", kOwnE164, 0, kOwnE164, {Asked(kMenuLeaveConfQuestion), unknown}},
        {"the other room at the login address as well",
         kOwnE164,
         NetSwap32(0x7F001D02),
         "",
         {Asked(kMenuLeaveConfQuestion), unknown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_.log.clear();
        QvxSetText(services_.dov.m_achE164, c.ownE164);
        conf.m_vecDovList.front().m_dwRoomIp = c.twinIp;
        QvxSetText(conf.m_vecDovList.front().m_achRoomE164, c.twinE164);
        ClickEndConf();
        EXPECT_EQ(services_.log, c.log);
        win32::SendMessage(hMenu_, UI_DISCONNECT, 0, 0);
    }
    // Found by the login address alone (no E164 number known).
    services_.log.clear();
    QvxSetText(services_.dov.m_achE164, "");
    conf.m_vecDovList.front().m_dwRoomIp = 0;
    conf.m_vecDovList.back().m_dwRoomIp = NetSwap32(0x7F001D02);
    EXPECT_TRUE(menu_->HungupConf());
    EXPECT_EQ(services_.log, Log{L"hangupdov 7 3"});
}

// The server's chairman not read yet (right after a join or a re-join): the terminal's record
// decides. A chair asked to end ends through the server, and is not told that its chair was
// released; a room the terminal does not record as chair is asked to leave.
TEST_F(MainMenuEndConfTest, BeforeTheServersChairmanIsReadTheTerminalsRecordDecides) {
    services_.serverLogin = true;
    services_.server.m_mts = {Mt("mt-other", "127.0.29.9"), Mt("mt-own", kLogin)};
    services_.server.m_chairs = {};
    services_.chair = true;
    ClickEndConf();
    EXPECT_EQ(services_.log,
              (Log{Asked(kMenuEndConfQuestion), L"synccloud", L"endconf 0512001 mt-own",
                   L"box " + std::wstring(kMenuEndingConf)}));
    win32::SendMessage(hMenu_, UI_DISCONNECT, 0, 0);
    services_.log.clear();
    services_.chair = false;
    ClickEndConf();
    EXPECT_EQ(services_.log, (Log{Asked(kMenuLeaveConfQuestion), L"hangupmts 0512001 mt-own 0",
                                  L"box " + std::wstring(kMenuLeavingConf)}));
}

// The server refuses the end with 20400 (it holds no such conference) while the terminal still
// has the room in it: the room's part ends on the terminal's side and the operator is told so,
// the word of the end closed first.
TEST_F(MainMenuEndConfTest, AnEndRefusedAsNoSuchConferenceEndsOnTheTerminal) {
    services_.serverLogin = true;
    services_.chair = true;
    services_.server.m_mts = {Mt("mt-own", kLogin)};
    services_.server.m_chairs = {Mt("mt-own", kLogin)};
    ClickEndConf();
    services_.log.clear();
    win32::SendMessage(hMenu_, UI_END_CONF_NTY, kMenuEndConfGoneResult, 0);
    EXPECT_EQ(services_.log, (Log{L"close " + std::wstring(kMenuEndingConf), L"hangupconf",
                                  L"box " + std::wstring(kMenuConfGoneEnded)}));
}

}  // namespace
