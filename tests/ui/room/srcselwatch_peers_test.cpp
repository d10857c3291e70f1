// Select-to-watch end to end with both real peers at once, each in its own process: the console
// as start-up builds it (real session, real server client, real UI event bus) against the
// simulated room terminal (127.0.58.x) linked with the fake conference server, whose demo
// conference holds about twenty endpoints and a picture composition. The room enters that
// conference, the room overview slides the page in, a row dropped onto screen 1 becomes the
// terminal's cloud view, a monitor at the terminal's receive address, the screen's label and the
// stream key at the terminal (in no output of the console); the conference ended at the server
// hangs the room up, which ends the watch and brings the overview back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/UIDataMgr.h"
#include "duilib/ListUI.h"
#include "duilib/TouchListUI.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/settings/settings_console_util.h"
#include "ui/room/SrcSelWatchLogic.h"
#include "win32/codepage.h"
#include "win32/window.h"

namespace {

using drvtest::PumpUntil;

constexpr char kDemoConfId[] = "demo-conf";

class SrcSelWatchPeersTest : public settingstest::SettingsConsoleTest {
protected:
    SrcSelWatchPeersTest() : SettingsConsoleTest(std::chrono::seconds(90), true) {}
    void SetUp() override {
        SettingsConsoleTest::SetUp();
        CCurlInterface::SetFacadeUI(&m_ui);
    }
    void TearDown() override {
        CCurlInterface::SetFacadeUI(nullptr);
        SettingsConsoleTest::TearDown();
    }

    // The server conference's state as the conference panel reads it.
    void ReadConference() {
        CUrlConfCtrlIF* server = CCurlInterface::GetInstance()->GetConfCtrlIF();
        TUrlConfMtId id{};
        std::strcpy(id.achConfId, kDemoConfId);
        ASSERT_EQ(server->GetConfMts(id), 0);
        ASSERT_EQ(server->GetConfMtMxrs(id), 0);
        ASSERT_EQ(server->GetConfInspections(id), 0);
    }
    static CSrcSelWatchLogic* Page() { return CSrcSelWatchLogic::GetInstance(); }
    DuiLib::CPaintManagerUI* PagePm() {
        AppFrame::CAppWindow* w =
            AppFrame::IWindowManager::GetInstance()->GetWindow(L"SrcSelWatchDlg");
        return w != nullptr ? &w->GetPaintManager() : nullptr;
    }
    DuiLib::CControlUI* ScreenItem(int s) {
        return static_cast<DuiLib::CListUI*>(
                   AppFrame::FindControl(PagePm(), L"SelConfInfoList")->GetInterface(L"List"))
            ->GetItemAt(s);
    }
    std::wstring Label(int s) {
        return AppFrame::GetControlText(PagePm(), L"lbName", ScreenItem(s));
    }
    bool PageShown() {
        AppFrame::CAppWindow* w =
            AppFrame::IWindowManager::GetInstance()->GetWindow(L"SrcSelWatchDlg");
        return w != nullptr && win32::IsWindowVisible(w->GetHWND());
    }

    urltest::FakeServer m_fake{{"--demo", "--demo-sources"}};
};

TEST_F(SrcSelWatchPeersTest, ADropOntoScreenOneWatchedUntilTheConferenceEnds) {
    ASSERT_NO_FATAL_FAILURE(
        LogIn("127.0.58.10", {"--room", "Board", "--cloud-server", m_fake.Addr(), "--cloud-user",
                              "demo", "--control-port", "0"}));
    ASSERT_TRUE(
        PumpUntil([] { return CMainFrameLogic::IsClockTimerRunning(); }, zel_test::kDeadlineMs));
    CCurlInterface* server = CCurlInterface::GetInstance();
    server->InitSession();
    ASSERT_EQ(server->UserLogin(m_fake.Addr(), "demo", "demo123"), 0);
    ASSERT_TRUE(PumpUntil([server] { return server->GetSysCtrlIF()->IsLogin() != 0; },
                          zel_test::kDeadlineMs));

    // The room enters the server's demo conference.
    ASSERT_TRUE(Knob("conference demo-conf Weekly meeting"));
    ASSERT_TRUE(PumpUntil(
        [this] {
            TQemConfInfo conf{};
            return m_facade->GetQemConfInfo(&conf) == 1 &&
                   std::string(conf.m_achConfE164) == kDemoConfId;
        },
        zel_test::kDeadlineMs));
    ASSERT_NO_FATAL_FAILURE(ReadConference());
    ASSERT_TRUE(PumpUntil(
        [server] {
            std::vector<TUrlMtInfo> mts;
            server->GetConfCtrlIF()->GetConfMtList(&mts);
            return mts.size() == 21;  // twenty and the room
        },
        zel_test::kDeadlineMs));

    // The overview's select-to-watch button on the first screen slides the page in: sixteen
    // sources (not the room, nor the offline ones, nor types 7 and 8) under the composition.
    DuiLib::CControlUI* overview = AppFrame::FindControl(m_pm, L"DovScreenList");
    ASSERT_NE(overview, nullptr);
    auto* screens = static_cast<DuiLib::CListUI*>(overview->GetInterface(L"List"));
    ASSERT_TRUE(PumpUntil([screens] { return screens->GetCount() == 3; }, zel_test::kDeadlineMs));
    DuiLib::CControlUI* button =
        AppFrame::FindControl(m_pm, L"BtnScrSelWatch", screens->GetItemAt(0));
    ASSERT_NE(button, nullptr);
    zel_test::Notify(*m_pm, button, L"click");
    ASSERT_TRUE(
        PumpUntil([this] { return PageShown() && Page() != nullptr; }, zel_test::kDeadlineMs));
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"SrcSelWatchDlg");
    ASSERT_TRUE(PumpUntil([] { return Page()->Rows().size() == 17; }, zel_test::kDeadlineMs))
        << Page()->Rows().size();
    EXPECT_EQ(Page()->Rows()[0].m_wMtType, srcselwatch::kMtTypeComposition);
    const auto& rows = Page()->Rows();
    const auto bj = std::find_if(rows.begin(), rows.end(), [](const TSelWatchRecord& r) {
        return win32::GbkToWide(r.m_achName) == L"北京会场";
    });
    ASSERT_NE(bj, rows.end());
    const int row = static_cast<int>(bj - rows.begin());
    const std::string mtId = bj->m_achMtId;

    // The row pressed, dragged and dropped onto screen 1.
    DuiLib::CPaintManagerUI* pm = PagePm();
    auto* list = static_cast<DuiLib::CTouchListUI*>(
        AppFrame::FindControl(pm, L"ConfInfoList")->GetInterface(L"TouchList"));
    ASSERT_TRUE(list->SelectItem(row));
    DuiLib::CControlUI* dragged = pagebench::RowOfEntry(list, row);
    zel_test::Notify(*pm, dragged, L"dragstart");
    zel_test::Notify(*pm, ScreenItem(1), L"dragenter");
    zel_test::Notify(*pm, ScreenItem(1), L"dragdrop", reinterpret_cast<DuiLib::WPARAM>(dragged), 0);
    zel_test::Notify(*pm, dragged, L"dragdone");
    zel_test::Notify(*pm, ScreenItem(1), L"dragdone");

    // The terminal opens its cloud view; the server streams to its receive address.
    auto monitors = [this] { return m_fake.ConfState()[kDemoConfId]["monitors"]; };
    ASSERT_TRUE(PumpUntil([&] { return monitors().size() == 1; }, zel_test::kDeadlineMs))
        << m_fake.Lines();
    const Json::Value monitor = monitors()[0];
    EXPECT_EQ(monitor["src"]["mt_id"].asString(), mtId);
    // The receive address the simulated terminal reports for screen 1.
    EXPECT_EQ(monitor["dst"]["ip"].asString(), "127.0.22.11");
    EXPECT_EQ(monitor["dst"]["port"].asInt(), 7002);

    // The server's monitor list labels screen 1 and hands its key to the terminal.
    TUrlConfMtId id{};
    std::strcpy(id.achConfId, kDemoConfId);
    ASSERT_EQ(server->GetConfCtrlIF()->GetConfMonitors(id), 0);
    const std::string key = monitor["src"]["encrypt"]["key"].asString();
    ASSERT_EQ(key.size(), 24u);
    // Earlier monitor lists handed screen 1 an empty key; this one hands it the stream's.
    EXPECT_EQ(AwaitPeer("CLOUDKEY 1 len 24"), "CLOUDKEY 1 len 24");
    EXPECT_TRUE(PumpUntil([this] { return Label(1) == L"北京会场"; }, zel_test::kDeadlineMs))
        << win32::WideToUtf8(Label(1));
    EXPECT_STREQ(Page()->m_atScreenWatch[1].m_achMtId, mtId.c_str());
    EXPECT_EQ(Printed().find(key), std::string::npos);
    EXPECT_EQ(Printed().find(settingstest::Hex(key)), std::string::npos);

    // The conference ends at the server: the room is hung up, the page ends the monitor, resets
    // and gives the overview back.
    m_fake.Confs(R"({"end":"demo-conf"})");
    ASSERT_TRUE(PumpUntil([] { return CUIDataMgr::GetInstance()->GetCurBackName().empty(); },
                          zel_test::kDeadlineMs));
    // The page slides out on the (virtual) animation clock.
    for (int i = 0; i < 20 && PageShown(); ++i) {
        m_clock.Advance(100);
        PumpUntil([] { return false; }, 20);
    }
    EXPECT_FALSE(PageShown());
    EXPECT_EQ(Label(1), srcselwatch::kTextNoWatch);
    EXPECT_TRUE(Page()->Rows().empty());
    const std::string ended = "/api/v1/vc/confs/demo-conf/monitors/127.0.22.11/7002";
    EXPECT_TRUE(PumpUntil([&] { return !m_fake.Requests(ended).empty(); }, zel_test::kDeadlineMs))
        << m_fake.Lines();
}

}  // namespace
