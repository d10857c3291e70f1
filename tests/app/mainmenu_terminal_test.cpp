// The main menu with the real services, the real UI event bus and the real session against the
// simulated room terminal (tests/peers/simterminal.py, own process, 127.0.29.10 to 21): ending
// a call or a conference from the bar and the hang-up after the server's end result; and with
// the fake conference management server (tests/peers/confserver.py) logged in or not,
// "BtnAttendMeet" opening its page or refusing. Only the message box and the quit are
// recorded (every question is answered OK).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfIni.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "app/LoginLogic.h"
#include "app/LoginServices.h"
#include "app/MainFrameLogic.h"
#include "app/MainFrameServices.h"
#include "app/MainMenuLogic.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "tests/app/console_terminal_util.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/app/terminal_session_util.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/pump.h"

namespace {

using namespace drvtest;

class MainMenuTerminalTest : public apptest::ConsoleTerminalTest {
protected:
    MainMenuTerminalTest() : ConsoleTerminalTest(std::chrono::seconds(90), true) {}

    // Starts the terminal (room "Board", these arguments more), and the console that logs in
    // to it by itself (remembered login).
    void LogIn(const std::string& ip, std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), {"--room", "Board"});
        ASSERT_NO_FATAL_FAILURE(StartRemembered(ip, extra));
        ASSERT_TRUE(PumpUntil([] { return CMainFrameLogic::IsClockTimerRunning(); },
                              zel_test::kDeadlineMs));
        ASSERT_TRUE(AppFrame::IWindowManager::GetInstance()->IsWindowVisible(kWndMainMenu));
    }
    DuiLib::CPaintManagerUI* Menu() {
        return &AppFrame::IWindowManager::GetInstance()->GetWindow(kWndMainMenu)->GetPaintManager();
    }
    void ClickMenu(const wchar_t* name) {
        zel_test::Notify(*Menu(), AppFrame::FindControl(Menu(), name), L"click");
    }
    int32_t ConfState() { return m_frame->GetConfState(); }
    // The terminal's own multipoint conference of the room, "Room A" and "Room B", which the
    // room chairs.
    void StartGroupConference() {
        TZvAddr a{}, b{};
        std::strcpy(a.achAlias, "Room A");
        std::strcpy(b.achAlias, "Room B");
        ASSERT_EQ(m_facade->StartAdhocConf({a, b}), 0);
        ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2 && m_facade->IsChair(); },
                              zel_test::kDeadlineMs));
    }
    // The server conference's endpoints and chairman read, as the conference panel reads them
    // (until both are known).
    void ReadListAndChair(CUrlConfCtrlIF& conf, const char* confId) {
        TUrlConfMtId id{};
        std::strcpy(id.achConfId, confId);
        ASSERT_EQ(conf.GetConfMts(id), 0);
        TUrlConfIdText text{};
        std::strcpy(text.achConfId, confId);
        ASSERT_EQ(conf.GetConfChairMan(text), 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                std::vector<TUrlMtInfo> mts;
                conf.GetConfMtList(&mts);
                TUrlMtInfo chair{};
                conf.GetChairManMt(&chair);
                return mts.size() == 4 && chair.achMtId[0] != '\0';
            },
            zel_test::kDeadlineMs));
    }
    // The terminal got the command (its "CMD <event>" line).
    bool TerminalGot(uint16_t event) {
        const std::string prefix = "CMD " + std::to_string(event) + " ";
        bool got = false;
        PumpUntil([&] { return got = !m_peer->ReadUntil(prefix, 10).empty(); },
                  zel_test::kDeadlineMs);
        return got;
    }
};

// A point-to-point call: "BtnEndConf" asks to end it and hangs it up; the terminal's notice
// ends it. A second call ends by the server's end result 51103 alone.
TEST_F(MainMenuTerminalTest, PointToPointCallEndsFromTheBarAndAfterTheServerResult) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.29.10"));
    const TMakeCallReq call{2, "Room A"};
    ASSERT_EQ(m_facade->MakeCall(call), 0);
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2; }, zel_test::kDeadlineMs));

    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes,
              std::vector<std::wstring>{std::wstring(kMenuEndConfQuestion) + L" [cancel]"});
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, kMenuCallStateEnding);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangUp_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));

    ASSERT_EQ(m_facade->MakeCall(call), 0);
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2; }, zel_test::kDeadlineMs));
    PostUIMsg(UI_END_CONF_NTY, 51102, 0);
    PostUIMsg(UI_END_CONF_NTY, kMenuEndConfHangUpResult, 0);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangUp_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
    // Another result is told (the room stays in for it), and hangs nothing up.
    ASSERT_EQ(m_frame->boxes.size(), 2u);
    EXPECT_EQ(m_frame->boxes[1], UrlPressFailureText(ev_Url_EndConf));
}

// A multipoint conference the room chairs, no server: the terminal's chair decides, so the
// question is to end, and OK ends the conference on the terminal as its chair.
TEST_F(MainMenuTerminalTest, ChairedConferenceWithoutServerEndsOnTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.29.11"));
    ASSERT_NO_FATAL_FAILURE(StartGroupConference());

    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes,
              std::vector<std::wstring>{std::wstring(kMenuEndConfQuestion) + L" [cancel]"});
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangupConf_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
}

// After a server conference the room chaired and ended from the bar, a conference the terminal
// makes itself (a group's rooms called): "BtnEndConf" ends it on the terminal, as on a fresh
// console. The test reads the server's endpoints and clears the conference's data as the
// conference panel does when the conference starts and ends.
TEST_F(MainMenuTerminalTest, AGroupConferenceAfterAServerConferenceEndsOnTheTerminal) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.29.14", {"--cloud-server", server.Addr(), "--cloud-user",
                                                  "demo", "--control-port", "0"}));
    m_server->InitSession();
    ASSERT_EQ(m_server->UserLogin(server.Addr(), "demo", "demo123"), 0);
    ASSERT_TRUE(PumpUntil([this] { return m_server->GetSysCtrlIF()->IsLogin() != 0; },
                          zel_test::kDeadlineMs));
    CUrlConfCtrlIF* conf = m_server->GetConfCtrlIF();
    auto serverMts = [conf] {
        std::vector<TUrlMtInfo> mts;
        conf->GetConfMtList(&mts);
        return mts.size();
    };

    // The server conference of four rooms, the room its chairman; ended from the bar.
    ASSERT_TRUE(Knob("conference chair 0512001 Weekly"));
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2; }, zel_test::kDeadlineMs));
    ASSERT_NO_FATAL_FAILURE(ReadListAndChair(*conf, "0512001"));
    ASSERT_EQ(serverMts(), 4u);
    ClickMenu(L"BtnEndConf");
    // The word stays while the end waits for the server, until the room is out.
    EXPECT_EQ(m_frame->boxes,
              (std::vector<std::wstring>{std::wstring(kMenuEndConfQuestion) + L" [cancel]",
                                         kMenuEndingConf}));
    ASSERT_TRUE(PumpUntil([&] { return ConfState() == 0; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([&] { return !m_frame->closed.empty(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_frame->closed, std::vector<std::wstring>{kMenuEndingConf});
    conf->ClearConfData(true);
    EXPECT_EQ(serverMts(), 0u) << "the ended conference's endpoints are forgotten";

    // The group's conference: the terminal's own, which the server does not know.
    ASSERT_NO_FATAL_FAILURE(StartGroupConference());
    m_frame->boxes.clear();
    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes.size(), 1u);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangupConf_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
    // The server login is the process's: the next test starts without it.
    m_server->GetSysCtrlIF()->Logout();
}

// A conference of the fake server the room takes part in (not as chair), the server logged in
// and its ongoing conferences read.
class MainMenuLeaveTest : public MainMenuTerminalTest {
protected:
    static constexpr const char* kConf = "0512001";
    // The terminal's address: one per suite, which CTest may run side by side.
    virtual std::string Address() const { return "127.0.29.16"; }
    void SetUp() override {
        MainMenuTerminalTest::SetUp();
        // The server client's ids reach the pages through the bus, as in the console.
        CCurlInterface::SetFacadeUI(&m_ui);
        ASSERT_NO_FATAL_FAILURE(LogIn(Address(), {"--cloud-server", m_fake.Addr(), "--cloud-user",
                                                  "demo", "--control-port", "0"}));
        m_server->InitSession();
        ASSERT_EQ(m_server->UserLogin(m_fake.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(PumpUntil([this] { return m_server->GetSysCtrlIF()->IsLogin() != 0; },
                              zel_test::kDeadlineMs));
        m_conf = m_server->GetConfCtrlIF();
        ASSERT_TRUE(Knob(std::string("conference ") + kConf + " Weekly"));
        ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2; }, zel_test::kDeadlineMs));
        ASSERT_EQ(m_conf->GetStartConfList(), 0);
        ASSERT_TRUE(PumpUntil([this] { return m_conf->FindStartConf(nullptr, kConf) == 0; },
                              zel_test::kDeadlineMs));
    }
    void TearDown() override {
        // The server login is the process's: the next test starts without it.
        if (CUrlSysCtrlIF* sys = m_server != nullptr ? m_server->GetSysCtrlIF() : nullptr)
            sys->Logout();
        CCurlInterface::SetFacadeUI(nullptr);
        MainMenuTerminalTest::TearDown();
    }
    size_t ServerMts() {
        std::vector<TUrlMtInfo> mts;
        m_conf->GetConfMtList(&mts);
        return mts.size();
    }
    // The room leaves the conference and joins it again (the server gives it a new terminal
    // id), as its chairman with bChair, with the server's answers that many seconds late; its
    // endpoint list is forgotten at the leave, as the conference panel does, and not read again
    // yet (nor the chairman).
    void Rejoin(double delay, bool bChair = false) {
        TUrlConfMtId id{};
        std::strcpy(id.achConfId, kConf);
        ASSERT_EQ(m_conf->GetConfMts(id), 0);
        ASSERT_TRUE(PumpUntil([this] { return ServerMts() == 4; }, zel_test::kDeadlineMs));
        m_fake.Delay(delay);
        ASSERT_TRUE(Knob("conference off"));
        ASSERT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
        m_conf->ClearConfData(true);
        ASSERT_TRUE(
            Knob(std::string("conference ") + (bChair ? "chair " : "") + kConf + " Weekly"));
        ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2; }, zel_test::kDeadlineMs));
        ASSERT_EQ(ServerMts(), 0u) << "the list is read already";
        if (bChair) {
            ASSERT_TRUE(PumpUntil([this] { return m_facade->IsChair(); }, zel_test::kDeadlineMs));
        }
    }
    bool EndedOnTheServer() {
        return !m_fake.Requests(std::string("/api/v1/mc/confs/") + kConf).empty();
    }
    // "METHOD path" of every request the server got, in order ("_method" of a form as sent).
    std::vector<std::string> Exchanges() {
        std::vector<std::string> out;
        for (const Json::Value& r : m_fake.Log()) {
            const std::string method = r["params"].isObject() && r["params"].isMember("_method")
                                           ? r["params"]["_method"].asString()
                                           : r["method"].asString();
            out.push_back(method + " " + r["path"].asString());
        }
        return out;
    }
    bool LeftThroughTheServer() {
        for (const std::string& change : m_fake.ConfChanges(kConf))
            if (change == "DELETE /online_mts") return true;
        return false;
    }
    std::vector<std::wstring> Asked() {
        return {std::wstring(kMenuLeaveConfQuestion) + L" [cancel]", kMenuLeavingConf};
    }

    urltest::FakeServer m_fake;
    apptest::FacadeUIStub m_ui{
        [](uint32_t m, win32::WPARAM w, win32::LPARAM l) { PostUIMsg(m, w, l); }};
    CUrlConfCtrlIF* m_conf = nullptr;
};

// Left right after a re-join, on a server that answers late: the menu reads the list, says that
// the room is leaving while it waits for the answer, however late, and the room leaves through
// the server (the terminal hangs nothing up itself).
TEST_F(MainMenuLeaveTest, ALeaveRightAfterARejoinWaitsForTheListAndLeavesThroughTheServer) {
    ASSERT_NO_FATAL_FAILURE(Rejoin(1.0));
    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes, Asked());
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(LeftThroughTheServer());
    EXPECT_TRUE(
        m_peer->ReadUntil("CMD " + std::to_string(qvxev::ev_WqpHangupDov_Cmd) + " ", 10).empty());
    EXPECT_EQ(m_frame->boxes, Asked()) << "no failure told";
}

// The same on a server whose leave answers late: the word still shows while the leave itself
// waits at the server (the list read answered already), and closes once the room is out.
TEST_F(MainMenuLeaveTest, TheWordStaysWhileTheLeaveWaitsForTheServer) {
    ASSERT_NO_FATAL_FAILURE(Rejoin(0));
    const std::string leave = std::string("/api/v1/vc/confs/") + kConf + "/online_mts";
    m_fake.HoldPath(leave, true);
    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes, Asked());
    // The leave reaches the server only after the list read's end has been handled.
    ASSERT_TRUE(PumpUntil([&] { return !m_fake.Requests(leave).empty(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(m_frame->closed.empty()) << "the word closed before the leave's answer";
    EXPECT_EQ(ConfState(), 2);
    m_fake.HoldPath(leave, false);
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([this] { return !m_frame->closed.empty(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_frame->closed, std::vector<std::wstring>{kMenuLeavingConf});
    EXPECT_EQ(m_frame->boxes, Asked()) << "no failure told";
}

// A chair's 结束会议 right after a re-join, on a server that answers late, before the server's
// chairman is read: the terminal's record says the room chairs, so the question is to end, and
// the conference ends on the server (the room is not merely taken out of it).
class MainMenuChairEndTest : public MainMenuLeaveTest {
protected:
    std::string Address() const override { return "127.0.29.15"; }
};

TEST_F(MainMenuChairEndTest, AChairsEndRightAfterARejoinEndsTheConference) {
    ASSERT_NO_FATAL_FAILURE(Rejoin(1.0, true));
    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes,
              (std::vector<std::wstring>{std::wstring(kMenuEndConfQuestion) + L" [cancel]",
                                         kMenuEndingConf}));
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(EndedOnTheServer());
    EXPECT_FALSE(LeftThroughTheServer());
    EXPECT_EQ(m_frame->boxes.size(), 2u) << "nothing more told (no chair released)";
}

// The server no longer holds the conference (it answers the end with 20400) while the terminal
// still has the room in it as chair: the room's part ends on the terminal's side, with the word
// that says so.
class MainMenuGoneConfTest : public MainMenuLeaveTest {
protected:
    std::string Address() const override { return "127.0.29.19"; }
};

TEST_F(MainMenuGoneConfTest, AnEndOfAConferenceTheServerNoLongerHoldsEndsOnTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(Rejoin(0, true));
    // The list and the chairman read, as the panel reads them.
    ASSERT_NO_FATAL_FAILURE(ReadListAndChair(*m_conf, kConf));
    ASSERT_EQ(ServerMts(), 4u);
    // The server forgets it without telling the terminal.
    m_fake.Confs(R"({"reset":true})");
    ClickMenu(L"BtnEndConf");
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangupConf_Cmd));
    ASSERT_TRUE(PumpUntil([this] { return m_frame->boxes.size() >= 3; }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_frame->boxes,
              (std::vector<std::wstring>{std::wstring(kMenuEndConfQuestion) + L" [cancel]",
                                         kMenuEndingConf, kMenuConfGoneEnded}));
}

// The leave's steps go back to back: its read of the list, then at once its hang-up, though a
// page's round read waited meanwhile (it goes after).
class MainMenuBackToBackTest : public MainMenuLeaveTest {
protected:
    std::string Address() const override { return "127.0.29.20"; }
};

TEST_F(MainMenuBackToBackTest, NoPagesReadGoesBetweenTheLeavesListReadAndItsHangUp) {
    ASSERT_NO_FATAL_FAILURE(Rejoin(0));
    const std::string mts = std::string("/api/v1/vc/confs/") + kConf + "/mts";
    const std::string detail = std::string("/api/v1/vc/confs/") + kConf;
    m_fake.HoldPath(mts, true, "GET", 1);
    m_fake.Clear();
    ClickMenu(L"BtnEndConf");
    ASSERT_TRUE(PumpUntil([&] { return !m_fake.Requests(mts).empty(); }, zel_test::kDeadlineMs));
    {
        // A page's round read of the conference, waiting while the leave's read is at the server.
        const CUrlPeriodicReads reads(m_conf);
        TUrlConfMtId id{};
        std::strcpy(id.achConfId, kConf);
        ASSERT_EQ(m_conf->GetConfInfo(id), 0);
    }
    m_fake.HoldPath(mts, false);
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
    ASSERT_TRUE(PumpUntil([&] { return !m_fake.Requests(detail).empty(); }, zel_test::kDeadlineMs));
    const std::vector<std::string> seen = Exchanges();
    const auto read = std::find(seen.begin(), seen.end(), "GET " + mts);
    ASSERT_NE(read, seen.end());
    ASSERT_NE(read + 1, seen.end());
    EXPECT_EQ(*(read + 1), "DELETE " + mts.substr(0, mts.size() - 4) + "/online_mts");
    const auto page = std::find(seen.begin(), seen.end(), "GET " + detail);
    EXPECT_GT(page - seen.begin(), read + 1 - seen.begin());
}

// A leave whose exchange with the server (the path's) is closed unanswered: the press shows
// the question and the word, then the failure, and the room stays. "times" -1: every one.
struct TLostExchange {
    const char* name;
    const char* path;  // after the conference's own
    int times;
};

class MainMenuLostLeaveTest : public MainMenuLeaveTest,
                              public ::testing::WithParamInterface<TLostExchange> {
protected:
    std::string Address() const override { return "127.0.29.18"; }
};

TEST_P(MainMenuLostLeaveTest, ALostExchangeIsToldAndTheNextPressStillLeaves) {
    ASSERT_NO_FATAL_FAILURE(Rejoin(0));
    m_fake.Script(std::string(R"({"path":"/api/v1/vc/confs/)") + kConf + GetParam().path +
                  R"(","mode":"close","times":)" + std::to_string(GetParam().times) + "}");
    ClickMenu(L"BtnEndConf");
    std::vector<std::wstring> told = Asked();
    told.push_back(UrlPressFailureText(ev_Url_LeaveConf));
    ASSERT_TRUE(
        PumpUntil([&] { return m_frame->boxes.size() >= told.size(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_frame->boxes, told);
    // The word closed before the failure was told.
    EXPECT_EQ(m_frame->closed, std::vector<std::wstring>{kMenuLeavingConf});
    EXPECT_EQ(ConfState(), 2);
    // Pressed again, the room leaves: through the server when the list came, else (every list
    // read lost) on the terminal's side.
    ClickMenu(L"BtnEndConf");
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
}

INSTANTIATE_TEST_SUITE_P(Exchanges, MainMenuLostLeaveTest,
                         ::testing::Values(TLostExchange{"EveryListRead", "/mts", -1},
                                           TLostExchange{"TheLeaveItself", "/online_mts", 1}),
                         [](const ::testing::TestParamInfo<TLostExchange>& info) {
                             return info.param.name;
                         });

// The simulated terminal as a room: its own endpoint hung up on the terminal's side (no server
// logged in) takes it out of the conference.
TEST_F(MainMenuTerminalTest, TheOwnEndpointHungUpOnTheTerminalTakesTheRoomOut) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.29.17"));
    ASSERT_TRUE(Knob("conference 0512009 Weekly"));
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2; }, zel_test::kDeadlineMs));
    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes,
              std::vector<std::wstring>{std::wstring(kMenuLeaveConfQuestion) + L" [cancel]"});
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangupDov_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
}

// A remote room carries the own room's name and is listed before it: the leave on the
// terminal's side hangs up the own room (its E164 number and address tell it), never the
// other.
TEST_F(MainMenuTerminalTest, TheTerminalSideLeaveHangsUpTheOwnRoomNotItsNamesake) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.29.12"));
    ASSERT_TRUE(Knob("twin-room on"));
    ASSERT_TRUE(Knob("conference 0512009 Weekly"));
    ASSERT_TRUE(PumpUntil(
        [this] {
            TQemConfInfo conf;
            return ConfState() == 2 && m_facade->GetQemConfInfo(&conf) == 1 &&
                   conf.m_vecDovList.size() == 5;
        },
        zel_test::kDeadlineMs));
    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes,
              std::vector<std::wstring>{std::wstring(kMenuLeaveConfQuestion) + L" [cancel]"});
    EXPECT_FALSE(AwaitPeer("LEFT 0512009").empty()) << "the own room was not hung up";
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, zel_test::kDeadlineMs));
}

// "BtnAttendMeet" refuses while the server is not logged in, and opens the page once it is.
TEST_F(MainMenuTerminalTest, AttendMeetNeedsTheServerLogin) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(ShowConsole());
    AppFrame::IWindowManager::GetInstance()->ShowWindow(kWndMainMenu, true);
    win32::PumpUntilIdle();
    DuiLib::CPaintManagerUI* zel =
        &AppFrame::IWindowManager::GetInstance()->GetWindow(kWndZel)->GetPaintManager();

    m_server->InitSession();
    ClickMenu(L"BtnAttendMeet");
    EXPECT_EQ(m_frame->boxes, std::vector<std::wstring>{kMenuServerLoginFailed});
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"");

    ASSERT_EQ(m_server->UserLogin(server.Addr(), "demo", "demo123"), 0);
    ASSERT_TRUE(PumpUntil([this] { return m_server->GetSysCtrlIF()->IsLogin() != 0; },
                          zel_test::kDeadlineMs));
    ClickMenu(L"BtnAttendMeet");
    EXPECT_EQ(m_frame->boxes.size(), 1u);
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), kWndAttendMeetDlg);
    EXPECT_EQ(AppFrame::GetControlText(zel, L"StcTitleName"), L"参加会议");
}

// "BtnConfTemp" asks the terminal for its registrar's templates as it opens their page, so that
// the page does not open empty until its "刷新" is pressed.
TEST_F(MainMenuTerminalTest, TheTemplatePageAsksForTheTemplatesAsItOpens) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.29.13"));
    ClickMenu(L"BtnConfTemp");
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), kWndConfTempDlg);
    EXPECT_TRUE(TerminalGot(qvxev::ev_wqpGetRegInfo_Req));
}

}  // namespace
