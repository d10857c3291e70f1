// The join page end to end: the real console against the simulated room terminal (own process,
// 127.0.46.x) linked with the fake conference server, which lists an ongoing and a booked
// conference. A join reaches the server with the room's account and call rate, the server brings
// the room in and the page slides away; a refused join shows "加入会议失败！".
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/MessageBox.h"
#include "app/UIDataMgr.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "tests/app/console_terminal_util.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "ui/conference/AttendMeetLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"

namespace {

using drvtest::PumpUntil;

class AttendMeetTerminalTest : public apptest::ConsoleTerminalTest {
protected:
    AttendMeetTerminalTest() : ConsoleTerminalTest(std::chrono::seconds(90), true) {}
    void SetUp() override {
        ConsoleTerminalTest::SetUp();
        CCurlInterface::SetFacadeUI(&m_ui);
        SetMessageBoxHook([this](const TMessageBoxRequest& r) -> std::optional<bool> {
            m_boxes.push_back(r.strText);
            return true;
        });
    }
    void TearDown() override {
        SetMessageBoxHook({});
        CCurlInterface::SetFacadeUI(nullptr);
        ConsoleTerminalTest::TearDown();
    }

    // The terminal (linked with the server), the console logged in to both (the pages reach
    // the process's server facade), the join page listing the server's conferences.
    void StartLinked(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(
            StartRemembered(ip, {"--room", "Board", "--cloud-server", m_fake.Addr(), "--cloud-user",
                                 "demo", "--control-port", "0"}));
        ASSERT_TRUE(PumpUntil([] { return CMainFrameLogic::IsClockTimerRunning(); },
                              zel_test::kDeadlineMs));
        CCurlInterface* server = CCurlInterface::GetInstance();
        server->InitSession();
        ASSERT_EQ(server->UserLogin(m_fake.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(PumpUntil([server] { return server->GetSysCtrlIF()->IsLogin() != 0; },
                              zel_test::kDeadlineMs));
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        wm->ShowWindow(kAttendMeetNames[nmAttendMeetDlg].strName, true);
        m_page = &wm->GetWindow(kAttendMeetNames[nmAttendMeetDlg].strName)->GetPaintManager();
        CUIDataMgr::GetInstance()->SetCurBackName(L"AttendMeetDlg");
        Click(AppFrame::FindControl(m_page, L"BtnRefresh"));
        ASSERT_TRUE(PumpUntil([this] { return List()->GetCount() == 2; }, zel_test::kDeadlineMs));
    }
    DuiLib::CTouchListUI* List() {
        return static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_page, L"ConfList")->GetInterface(L"TouchList"));
    }
    std::wstring Row(int i) {
        return m_page->FindSubControlByName(List()->GetItemAt(i), L"ConfShowName")->GetText();
    }
    void Click(DuiLib::CControlUI* control) {
        zel_test::Notify(*m_page, control, L"click");
        win32::PumpUntilIdle();
    }
    void Join(int row) {
        Click(m_page->FindSubControlByName(List()->GetItemAt(row), L"BtnConfCall"));
    }

    urltest::FakeServer m_fake{{"--demo"}};
    DuiLib::CPaintManagerUI* m_page = nullptr;
    std::vector<std::wstring> m_boxes;
};

TEST_F(AttendMeetTerminalTest, AJoinBringsTheRoomIntoTheConference) {
    ASSERT_NO_FATAL_FAILURE(StartLinked("127.0.46.20"));
    EXPECT_EQ(Row(0), L"Board review");
    EXPECT_EQ(Row(1), L"Weekly meeting");
    Join(1);
    ASSERT_TRUE(PumpUntil(
        [this] {
            TQemConfInfo conf{};
            return m_facade->GetQemConfInfo(&conf) == 1 &&
                   std::string(conf.m_achConfE164) == "demo-conf";
        },
        zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([] { return CUIDataMgr::GetInstance()->GetCurBackName().empty(); },
                          zel_test::kDeadlineMs));
    EXPECT_FALSE(AppFrame::FindControl(m_page, L"JoinNotice")->IsVisible());
    // The join is the one POST to the endpoints (the panel's refresh reads them with GET).
    std::vector<Json::Value> joins = m_fake.Requests("/api/v1/vc/confs/demo-conf/mts");
    std::erase_if(joins, [](const Json::Value& r) { return r["method"].asString() != "POST"; });
    ASSERT_EQ(joins.size(), 1u);
    Json::Value params;
    Json::Reader().parse(joins[0]["params"]["params"].asString(), params);
    EXPECT_EQ(params["mts"][0]["account"].asString(), "demo");
    EXPECT_EQ(params["mts"][0]["account_type"].asInt(), 5);
    EXPECT_TRUE(params["mts"][0].isMember("bitrate"));
    EXPECT_EQ(params["mts"][0]["forced_call"].asInt(), 1);
    const Json::Value room = m_fake.ConfState()["demo-conf"]["mts"][6];
    EXPECT_EQ(room["alias"].asString(), "Board");
    EXPECT_EQ(room["ip"].asString(), "127.0.46.20");
    EXPECT_EQ(room["online"].asInt(), 1);
}

TEST_F(AttendMeetTerminalTest, ARefusedJoinShowsItsBox) {
    ASSERT_NO_FATAL_FAILURE(StartLinked("127.0.46.21"));
    m_fake.Script(R"({"method": "POST", "path": "/api/v1/vc/confs/demo-booked/mts",
                      "json": "{\"success\": 0, \"error_code\": 20403}"})");
    Join(0);
    ASSERT_TRUE(
        PumpUntil([this] { return !AppFrame::FindControl(m_page, L"JoinNotice")->IsVisible(); },
                  zel_test::kDeadlineMs));
    EXPECT_EQ(m_boxes, std::vector<std::wstring>{L"加入会议失败！"});
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"AttendMeetDlg");
}

}  // namespace
