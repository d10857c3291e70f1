// The template call page end to end: the real console (start window, session, services) against
// the simulated room terminal (own process, 127.0.46.x) linked with the fake conference server.
// The registrar lists the server's three template aliases; the refresh fills the page; a tap
// makes the terminal call the alias, the server starts the template's conference with the room
// as chairman, the room enters it and the page slides away; a refused start shows its reason.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/UIDataMgr.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "tests/app/console_terminal_util.h"
#include "tests/common/child_process.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "ui/conference/ConfTempLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"

namespace {

using drvtest::PumpUntil;

class ConfTempTerminalTest : public apptest::ConsoleTerminalTest {
protected:
    ConfTempTerminalTest() : ConsoleTerminalTest(std::chrono::seconds(90), true) {}

    // The terminal (linked with the server) and the console logged in to it, the page's list
    // filled by its refresh.
    void StartLinked(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(
            StartRemembered(ip, {"--room", "Board", "--cloud-server", m_fake.Addr(), "--cloud-user",
                                 "board-acc", "--control-port", "0"}));
        ASSERT_TRUE(m_peer->Command("reg-server-aliases Weekly%20meeting,All%20hands,Team%20call"));
        ASSERT_TRUE(PumpUntil([] { return CMainFrameLogic::IsClockTimerRunning(); },
                              zel_test::kDeadlineMs));
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        wm->ShowWindow(kConfTempNames[nmConfTempDlg].strName, true);
        m_page = &wm->GetWindow(kConfTempNames[nmConfTempDlg].strName)->GetPaintManager();
        CUIDataMgr::GetInstance()->SetCurBackName(L"ConfTempDlg");
        Click(AppFrame::FindControl(m_page, L"BtnRefresh"));
        ASSERT_TRUE(PumpUntil([this] { return List()->GetCount() == 3; }, zel_test::kDeadlineMs));
    }
    DuiLib::CTouchListUI* List() {
        return static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_page, L"ConfTempList")->GetInterface(L"TouchList"));
    }
    std::wstring Row(int i) {
        return m_page->FindSubControlByName(List()->GetItemAt(i), L"ConfTempName")->GetText();
    }
    void Click(DuiLib::CControlUI* control) {
        zel_test::Notify(*m_page, control, L"click");
        win32::PumpUntilIdle();
    }
    void Start(int row) {
        Click(m_page->FindSubControlByName(List()->GetItemAt(row), L"BtnTmpCall"));
    }

    urltest::FakeServer m_fake{{"--demo"}};
    DuiLib::CPaintManagerUI* m_page = nullptr;
};

TEST_F(ConfTempTerminalTest, ATapStartsTheTemplatesConferenceAndThePageSlidesAway) {
    ASSERT_NO_FATAL_FAILURE(StartLinked("127.0.46.10"));
    EXPECT_EQ(Row(0), L"All hands");
    EXPECT_EQ(Row(1), L"Team call");
    EXPECT_EQ(Row(2), L"Weekly meeting");

    // The tap shows the notice at once: it is looked at before anything is pumped, as the
    // room may be in the conference by the next look.
    zel_test::Notify(*m_page, m_page->FindSubControlByName(List()->GetItemAt(2), L"BtnTmpCall"),
                     L"click");
    EXPECT_TRUE(AppFrame::FindControl(m_page, L"PageNotice")->IsVisible());
    ASSERT_TRUE(PumpUntil([] { return CUIDataMgr::GetInstance()->m_nCallState == 2; },
                          zel_test::kDeadlineMs));
    EXPECT_FALSE(AppFrame::FindControl(m_page, L"PageNotice")->IsVisible());
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"");
    EXPECT_EQ(g_nConfTempCallTimer, 0u);
    TQemConfInfo conf{};
    ASSERT_EQ(m_facade->GetQemConfInfo(&conf), 1u);
    const std::string e164 = conf.m_achConfE164;
    EXPECT_EQ(e164.rfind("tmpl-", 0), 0u) << e164;
    EXPECT_STREQ(conf.m_achConfName, "Weekly meeting");
    // The server holds it with the room online at the terminal's address, as its chairman.
    const Json::Value held = m_fake.ConfState()[e164];
    ASSERT_TRUE(held.isObject());
    EXPECT_EQ(held["mts"][0]["alias"].asString(), "Board");
    EXPECT_EQ(held["mts"][0]["ip"].asString(), "127.0.46.10");
    EXPECT_EQ(held["mts"][0]["online"].asInt(), 1);
    EXPECT_EQ(held["chairman"].asString(), held["mts"][0]["mt_id"].asString());
}

TEST_F(ConfTempTerminalTest, ARefusedStartShowsItsReasonOnTheNotice) {
    ASSERT_NO_FATAL_FAILURE(StartLinked("127.0.46.11"));
    m_fake.Data(R"({"conf_error": {"error_code": 20500, "description": "full"}})");
    Start(0);
    ASSERT_TRUE(
        PumpUntil([this] { return AppFrame::GetControlText(m_page, L"LabelTip") == L"对端拒绝"; },
                  zel_test::kDeadlineMs));
    EXPECT_TRUE(AppFrame::FindControl(m_page, L"PageNotice")->IsVisible());
    EXPECT_EQ(g_nConfTempCallTimer, 0u);
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"ConfTempDlg");
}

}  // namespace
