// The call page end to end in process: the console as start-up builds it (real session, real
// facades, real UI event bus, the page's own services) against the simulated room terminal
// (own process, 127.0.44.x, port 60002) with its generated book, and the fake conference
// management server (own process, a free port) for the directory and the creation.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/MainFrameLogic.h"
#include "app/MessageBox.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxeventids.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/addrbook/addrbook_console_fixture.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"

namespace {

using namespace drvtest;

// The boxes the pages ask for while it lives: recorded and answered OK, never opened.
struct BoxRecorder {
    BoxRecorder() {
        SetMessageBoxHook([this](const TMessageBoxRequest& r) -> std::optional<bool> {
            texts.push_back(r.strText);
            return true;
        });
    }
    ~BoxRecorder() { SetMessageBoxHook(nullptr); }
    std::vector<std::wstring> texts;
};

class AddrBookTerminalTest : public addrtest::AddrBookConsoleTest {
protected:
    void CallRow(int i) {
        ASSERT_GE(i, 0);
        zel_test::Notify(*Pm(), Pm()->FindSubControlByName(List()->GetItemAt(i), kBtnAddrCall),
                         L"click");
    }
    std::wstring Tip() { return AppFrame::GetControlText(Pm(), kLabelTip); }
    // The first room of the generated book and the first group.
    static std::wstring Room0() { return L"张张会议室0"; }
};

// An idle call to a room: the terminal dials it, the call connects, the page leaves for the
// room overview and the call state is 2.
TEST_F(AddrBookTerminalTest, IdleCallConnectsAndThePageLeaves) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.44.10"));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    CallRow(RowOf(Room0()));
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpMakeCall_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return CallState() == 2; }, zel_test::kDeadlineMs));
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"");
    EXPECT_FALSE(AppFrame::FindControl(Pm(), kPageNotice)->IsVisible());
    EXPECT_EQ(g_nCallTimerID, 0u);
}

// A refused call: the notice shows the terminal's reason and the call state falls back.
TEST_F(AddrBookTerminalTest, RefusalShowsItsReason) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.44.11"));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    ASSERT_TRUE(m_peer->Command("refuse on 5"));
    CallRow(RowOf(Room0()));
    EXPECT_TRUE(PumpUntil([this] { return Tip() == L"对端忙"; }, zel_test::kDeadlineMs));
    EXPECT_EQ(CallState(), 0);
    EXPECT_TRUE(AppFrame::FindControl(Pm(), kPageNotice)->IsVisible());
    EXPECT_EQ(g_nCallTimerID, 0u);
}

// A group: an ad-hoc conference of the local room and the group's rooms, which connects.
TEST_F(AddrBookTerminalTest, GroupStartsAnAdhocConference) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.44.12"));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    CallRow(RowOf(L"分组0"));
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpMakeCall_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return CallState() == 2; }, zel_test::kDeadlineMs));
    TQemConfInfo conf;
    ASSERT_EQ(m_facade->GetQemConfInfo(&conf), 1u);
    // The group's three rooms (0, 2 and 4) are in it.
    auto has = [&conf](const wchar_t* name) {
        for (const TDovInfo& d : conf.m_vecDovList)
            if (win32::GbkToWide(d.m_achRoomName) == name) return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(
        [&] {
            (void)m_facade->GetQemConfInfo(&conf);
            return has(L"张张会议室0") && has(L"李张会议室2") && has(L"刘张会议室4");
        },
        zel_test::kDeadlineMs));
    EXPECT_FALSE(has(L"王张会议室1"));
}

// In a point-to-point call a room becomes a temporary server conference: the terminal hangs up,
// the fake server gets a creation with three members, and when the terminal enters the
// conference the page leaves.
TEST_F(AddrBookTerminalTest, PointToPointCallBecomesAServerConference) {
    urltest::FakeServer server;
    CCurlInterface* cloud = CCurlInterface::GetInstance();
    cloud->InitSession();
    ASSERT_EQ(cloud->UserLogin(server.Addr(), "demo", "demo123"), 0);
    ASSERT_TRUE(PumpUntil([cloud] { return cloud->GetSysCtrlIF()->IsLogin() != 0; },
                          zel_test::kDeadlineMs));
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.44.13"));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    CallRow(RowOf(Room0()));
    ASSERT_TRUE(PumpUntil([this] { return CallState() == 2; }, zel_test::kDeadlineMs));

    // The page again, for the second room.
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    CallRow(RowOf(L"王张会议室1"));
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangUp_Cmd));
    std::vector<Json::Value> creations;
    ASSERT_TRUE(PumpUntil(
        [&] {
            creations = server.Requests("/api/v1/mc/confs");
            return !creations.empty();
        },
        zel_test::kDeadlineMs));
    const std::string body = creations[0]["body"].asString();
    EXPECT_NE(body.find("invite_members"), std::string::npos);
    EXPECT_NE(body.find("0571000000"), std::string::npos);  // the peer's E164
    EXPECT_NE(body.find("0571000001"), std::string::npos);  // the new room's
    // The replaced call's end is no outcome: the page waits on.
    EXPECT_TRUE(PumpUntil([this] { return m_facade->IsConnected() && CallState() == 1; },
                          zel_test::kDeadlineMs));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(CallState(), 1);
    EXPECT_TRUE(AppFrame::FindControl(Pm(), kPageNotice)->IsVisible());
    EXPECT_NE(g_nCallTimerID, 0u);
    // The terminal enters the server's conference.
    m_peer->Send("confstate 2");
    EXPECT_TRUE(PumpUntil([this] { return CallState() == 2; }, zel_test::kDeadlineMs));
    EXPECT_EQ(g_nCallTimerID, 0u);
}

// Online rows: the server's login brings its directory, and the book's rows that it lists are
// drawn online.
TEST_F(AddrBookTerminalTest, RowsTheDirectoryListsAreOnline) {
    urltest::FakeServer server;
    server.Data(
        R"({"domains": [{"quib": "hq", "parent_quib": "", "type": "user", "name": "HQ"}],
            "terminals": {"hq": [{"quib": "t0", "domain_quib": "hq", "e164": "0571000000",
                                  "name": "张张会议室0", "online": "online",
                                  "ip": "10.0.0.1"}]}})");
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.44.14"));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    auto online = [this](const std::wstring& text) {
        const int i = RowOf(text);
        return i >= 0 &&
               Pm()->FindSubControlByName(List()->GetItemAt(i), L"imgOnlineMark")->IsVisible();
    };
    EXPECT_FALSE(online(Room0()));
    // The server client's ids reach the pages through the bus, as start-up wires them.
    CCurlInterface::SetFacadeUI(&m_ui);
    CCurlInterface* cloud = CCurlInterface::GetInstance();
    cloud->InitSession();
    ASSERT_EQ(cloud->UserLogin(server.Addr(), "demo", "demo123"), 0);
    EXPECT_TRUE(PumpUntil([&] { return online(Room0()); }, zel_test::kDeadlineMs));
    CCurlInterface::SetFacadeUI(nullptr);
    EXPECT_FALSE(online(L"王张会议室1"));
    EXPECT_EQ(Page()->m_vecOnlineAddr.size(), 1u);
}

// In a multipoint conference a room is added on the server: the join goes to the server client,
// whose answer (refused: the terminal's ad-hoc conference is none of the server's) ends the
// notice with the failure in the log. The join page hears the same answer and shows its own
// box (it reports every failed join): the boxes are recorded here, never opened, or the test
// would wait in that box's modal loop.
TEST_F(AddrBookTerminalTest, MultipointJoinAndItsResult) {
    BoxRecorder boxes;
    urltest::FakeServer server;
    CCurlInterface::SetFacadeUI(&m_ui);
    CCurlInterface* cloud = CCurlInterface::GetInstance();
    cloud->InitSession();
    ASSERT_EQ(cloud->UserLogin(server.Addr(), "demo", "demo123"), 0);
    ASSERT_TRUE(PumpUntil([cloud] { return cloud->GetSysCtrlIF()->IsLogin() != 0; },
                          zel_test::kDeadlineMs));
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.44.15"));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    CallRow(RowOf(L"分组0"));
    ASSERT_TRUE(PumpUntil([this] { return CallState() == 2; }, zel_test::kDeadlineMs));

    std::vector<std::wstring> log;
    PageLinks().AddMsg = [&log](const std::wstring& text, bool) { log.push_back(text); };
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    CallRow(RowOf(L"王张会议室1"));
    EXPECT_EQ(CallState(), 1);
    EXPECT_TRUE(AppFrame::FindControl(Pm(), kPageNotice)->IsVisible());
    EXPECT_TRUE(PumpUntil([&] { return !log.empty(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(log, std::vector<std::wstring>{L"加入会议失败！"});
    EXPECT_FALSE(AppFrame::FindControl(Pm(), kPageNotice)->IsVisible());
    // The call page's refusal is logged; the join page, which asked nothing, raises no box.
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.size();
    PageLinks().AddMsg = nullptr;
    CCurlInterface::SetFacadeUI(nullptr);
}

}  // namespace
