// The conference message log: its logic with fake services (the log, the slides and the posts it
// asks for), and on the page test bench with the console's services (the rows of "MsgList", the
// window's place, the frame's tip, the names table on the real skin).
#include "ui/conference/ConfMsgDlgLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "app/ZelMsgManager.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfMsgDlgServices.h"
#include "uiframe/AppWindow.h"
#include "win32/systime.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks that the log holds ten messages, newest first, each stamped with the local time, and that
// login and disconnect empty it. The first group works on a bare logic object, through AddMsg or
// its message map, and compares the call strings its fake services recorded. The second group
// sends text through the page link to the window's own logic, moves the bench's time on and reads
// back rows, position and posts. Both need a clock that stands still: the fixture installs one,
// and the bench's starts at 09:05:00 on 7 March 2024.
constexpr wchar_t kLog[] = L"ConfMsgDlg";

class FakeConfMsgServices : public pagebench::CFakePageServices<IConfMsgDlgServices> {};

// ---- the logic with fakes ----

class ConfMsgLogicTest : public ::testing::Test {
protected:
    // The time source is global and only points at m_time, so it is in place before a test body
    // logs its first message.
    void SetUp() override { win32::SetSystemTimeSource(&m_time); }
    // Takes the pointer out while m_time still lives; a later test would otherwise read a clock
    // that died with this fixture.
    void TearDown() override { win32::SetSystemTimeSource(nullptr); }

    bool Send(uint32_t msg, win32::WPARAM wParam) {
        bool handled = false;
        AppFrame::DispatchWindowMessage(&m_logic, m_logic.GetMessageMap(), msg, wParam, 0, handled);
        return handled;
    }

    // The third field is the day of the week, so 2024, 3, 4, 7 means Thursday, 7 March 2024, not
    // the 4th.
    win32::FakeSystemTime m_time{win32::SYSTEMTIME{2024, 3, 4, 7, 9, 5, 0, 0}};
    // Declared before m_logic, which is built on it: members are made in this order and destroyed
    // in reverse, so the logic never outlives its services.
    FakeConfMsgServices m_services;
    CConfMsgDlgLogic m_logic{m_services};
};

TEST(ConfMsgTimeTextTest, DateWithoutLeadingZerosTimeWithThem) {
    struct Case {
        win32::SYSTEMTIME st;
        const wchar_t* text;
    };
    // The weekday must not reach the text: 2024, 3, 4, 7 gives "2024-3-7". The 999 milliseconds of
    // the second row are cut, not rounded up into the next day. The three spaces in the middle and
    // the two at the end are part of the format.
    const Case cases[] = {
        {{2024, 3, 4, 7, 9, 5, 0, 0}, L"2024-3-7   09:05:00  "},
        {{2026, 12, 1, 31, 23, 59, 59, 999}, L"2026-12-31   23:59:59  "},
        {{2025, 1, 3, 1, 0, 0, 7, 0}, L"2025-1-1   00:00:07  "},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfMsgTimeText(c.st), c.text);
}

TEST_F(ConfMsgLogicTest, KeepsTheTenNewestNewestFirstWithTheLocalTime) {
    for (int i = 1; i <= 11; ++i) {
        // The second equals the message number, so each time text shows which AddMsg took it. The
        // stamp is taken when the message is logged: m2 still reads 09:05:02 after the clock has
        // gone on to 11.
        m_time.SetLocalTime(win32::SYSTEMTIME{2024, 3, 4, 7, 9, 5, static_cast<uint16_t>(i), 0});
        m_logic.AddMsg(L"m" + std::to_wstring(i), 0);
    }
    const auto& log = m_logic.GetMsgList();
    // Eleven went in and ten remain; m1 is the one dropped, which makes m2 the last.
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log.front().first, L"m11");
    EXPECT_EQ(log.front().second, L"2024-3-7   09:05:11  ");
    EXPECT_EQ(log.back().first, L"m2");
    EXPECT_EQ(log.back().second, L"2024-3-7   09:05:02  ");
}

TEST_F(ConfMsgLogicTest, HiddenLogPostsOneTipAndShownLogSlidesIn) {
    m_logic.AddMsg(L"quiet", 0);
    // ElementsAre compares the whole record, so a quiet message must post once and must not slide
    // the window as well.
    EXPECT_THAT(m_services.calls, ElementsAre(L"post 2505 0 0"));
    m_services.calls.clear();
    m_logic.AddMsg(L"loud", 1);
    EXPECT_THAT(m_services.calls, ElementsAre(L"slidebottom ConfMsgDlg 1"));
}

TEST_F(ConfMsgLogicTest, LoginResultAndDisconnect) {
    struct Case {
        win32::WPARAM connect;
        std::vector<std::wstring> callsOnConnect;
        std::vector<std::wstring> callsOnDisconnect;
    };
    const Case cases[] = {
        {1, {L"slidebottom ConfMsgDlg 0"}, {L"slidebottom ConfMsgDlg 0"}},
        // A failed login leaves the window where it is at the disconnect.
        {0, {L"slidebottom ConfMsgDlg 0"}, {}},
    };
    for (const Case& c : cases) {
        FakeConfMsgServices services;
        CConfMsgDlgLogic logic(services);
        // Gives the login something to clear; the post it causes is wiped from the record so that
        // only the login's own calls are compared.
        logic.AddMsg(L"before the login", 0);
        services.calls.clear();
        bool handled = false;
        AppFrame::DispatchWindowMessage(&logic, logic.GetMessageMap(), UI_CONNECT_RSP, c.connect, 0,
                                        handled);
        // The log reacts but leaves the message unhandled, whether the login succeeded or not.
        EXPECT_FALSE(handled);
        EXPECT_EQ(services.calls, c.callsOnConnect) << "login " << c.connect;
        EXPECT_THAT(logic.GetMsgList(), IsEmpty());
        // Only a wParam of 1 counts as connected. The messages and the window's place are reset by
        // a failed login too.
        EXPECT_EQ(logic.IsConnected(), c.connect == 1);

        logic.AddMsg(L"in the session", 0);
        services.calls.clear();
        AppFrame::DispatchWindowMessage(&logic, logic.GetMessageMap(), UI_DISCONNECT, 0, 0,
                                        handled);
        EXPECT_FALSE(handled);
        EXPECT_EQ(services.calls, c.callsOnDisconnect) << "login " << c.connect;
        // The stored messages go at every disconnect, even after a failed login, where no slide is
        // asked for.
        EXPECT_THAT(logic.GetMsgList(), IsEmpty());
        EXPECT_FALSE(logic.IsConnected());
    }
}

// ---- on the bench ----

// The texts of the rows of "MsgList", top first: message and time.
std::vector<std::wstring> Rows(pagebench::CPageBench& bench) {
    // Stays empty if the window or its list cannot be found, just as it does for a list without
    // rows.
    std::vector<std::wstring> rows;
    DuiLib::CPaintManagerUI* pm = bench.Pm(kLog);
    DuiLib::CControlUI* control = bench.Find(kLog, ConfMsgName(nmMsgList));
    auto* list = control != nullptr
                     ? static_cast<DuiLib::CContainerUI*>(control->GetInterface(L"Container"))
                     : nullptr;
    if (pm == nullptr || list == nullptr) return rows;
    for (int i = 0; i < list->GetCount(); ++i) {
        DuiLib::CControlUI* row = list->GetItemAt(i);
        // Every row has labels of the same names, so the search starts at the row and not at the
        // window's root.
        DuiLib::CControlUI* msg = pm->FindSubControlByName(row, ConfMsgName(nmLbMsg));
        DuiLib::CControlUI* time = pm->FindSubControlByName(row, ConfMsgName(nmLbTime));
        // A missing label shows up as "?", for example "m1|?", instead of a call on a null
        // pointer.
        rows.push_back((msg != nullptr ? msg->GetText() : L"?") + L"|" +
                       (time != nullptr ? time->GetText() : L"?"));
    }
    return rows;
}

void Log(const std::wstring& text, bool bShow) {
    // Takes the road other pages use, so it also works before the log window has been opened.
    CallPageLink(PageLinks().AddMsg, text, bShow);
}

TEST(ConfMsgBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kConfMsgNames), IsEmpty());
}

TEST(ConfMsgBenchTest, EleventhMessageDropsTheOldestRow) {
    pagebench::CPageBench bench;
    bench.Open(kLog);
    for (int i = 1; i <= 11; ++i) Log(L"m" + std::to_wstring(i), false);
    bench.Pump();
    std::vector<std::wstring> rows = Rows(bench);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front(), L"m11|2024-3-7   09:05:00  ");
    EXPECT_EQ(rows.back(), L"m2|2024-3-7   09:05:00  ");
    // One post per quiet message: the row that drops out does not take its post back.
    EXPECT_EQ(bench.PostCount(UI_SHOW_MSG_NTY), 11);
}

TEST(ConfMsgBenchTest, MessagesLoggedBeforeTheWindowShowWithTheNextOne) {
    pagebench::CPageBench bench;
    Log(L"early", false);
    // Moves the clock on between the two messages; "early" must keep 09:05:00 although its row is
    // only built at 09:06:30.
    bench.SetLocalTime({2024, 3, 4, 7, 9, 6, 30, 0});
    bench.Open(kLog);
    EXPECT_THAT(Rows(bench), IsEmpty());
    // This message makes the list show all stored messages, including the one from before the
    // window.
    Log(L"later", false);
    EXPECT_THAT(Rows(bench),
                ElementsAre(L"later|2024-3-7   09:06:30  ", L"early|2024-3-7   09:05:00  "));
}

TEST(ConfMsgBenchTest, CreatedAtItsHomePlaceAndOnTheBus) {
    struct Case {
        int width, height;
        int top;
    };
    // 79 design pixels, scaled with the layouts and truncated.
    const Case cases[] = {{1920, 1200, 79}, {1280, 800, 52}, {1366, 768, 50}};
    for (const Case& c : cases) {
        // The scale is static and shared by all windows, so it is set before the bench builds any
        // and switched off after the inner block has destroyed the bench.
        DuiLib::CPaintManagerUI::SetLayoutScale(c.width != 1920 || c.height != 1200,
                                                c.width / 1920.0, c.height / 1200.0);
        {
            pagebench::CPageBench bench;
            bench.Open(kLog, false);
            EXPECT_EQ(bench.Rect(kLog).left, 0) << c.width;
            EXPECT_EQ(bench.Rect(kLog).top, c.top) << c.width;
            EXPECT_TRUE(
                CZelMsgManager::GetInstance()->IsWindowRegistered(bench.Window(kLog)->GetHWND()))
                << c.width;
        }
        DuiLib::CPaintManagerUI::SetLayoutScale(false);
    }
}

TEST(ConfMsgBenchTest, ShownLogSlidesUpHiddenLogLightsTheFrameTip) {
    pagebench::CPageBench bench;
    bench.Open(kLog, false);
    const win32::RECT home = bench.Rect(kLog);

    Log(L"quiet", false);
    // A second is time enough for a slide to show, so an unchanged top means that none was
    // started.
    bench.Advance(1000);
    EXPECT_EQ(bench.PostCount(UI_SHOW_MSG_NTY), 1);
    EXPECT_EQ(bench.Posts().back().wParam, 0u);
    EXPECT_EQ(bench.Posts().back().lParam, 0);
    EXPECT_EQ(bench.Rect(kLog).top, home.top);
    EXPECT_FALSE(bench.IsVisible(kLog));

    // Without this the quiet message's post would be counted against the loud one below.
    bench.ClearPosts();
    Log(L"loud", true);
    bench.Advance(1000);
    EXPECT_EQ(bench.PostCount(UI_SHOW_MSG_NTY), 0);
    EXPECT_TRUE(bench.IsVisible(kLog));
    EXPECT_EQ(bench.Rect(kLog).top, AppFrame::CAppWindow::HomeTop());
}

TEST(ConfMsgBenchTest, LoginThenDisconnectEmptiesTheListAndSlidesItOut) {
    pagebench::CPageBench bench;
    bench.Open(kLog, false);
    Log(L"shown", true);
    bench.Advance(1000);
    ASSERT_TRUE(bench.IsVisible(kLog));

    bench.Post(UI_CONNECT_RSP, 1, 0);
    bench.Advance(1000);
    EXPECT_FALSE(bench.IsVisible(kLog));
    Log(L"in the session", true);
    bench.Advance(1000);
    // Just the session's message: "shown" was removed by the login.
    ASSERT_EQ(Rows(bench).size(), 1u);
    ASSERT_TRUE(bench.IsVisible(kLog));

    bench.Post(UI_DISCONNECT, 0, 0);
    bench.Advance(1000);
    EXPECT_THAT(Rows(bench), IsEmpty());
    EXPECT_FALSE(bench.IsVisible(kLog));
}

TEST(ConfMsgBenchTest, FailedLoginThenDisconnectLeavesTheWindowWhereItIs) {
    pagebench::CPageBench bench;
    bench.Open(kLog, false);
    bench.Post(UI_CONNECT_RSP, 0, 0);
    Log(L"after the failure", true);
    bench.Advance(1000);
    ASSERT_TRUE(bench.IsVisible(kLog));
    // Taken after the slide has ended, so any later difference would come from the disconnect.
    const win32::RECT before = bench.Rect(kLog);

    bench.Post(UI_DISCONNECT, 0, 0);
    bench.Advance(1000);
    EXPECT_TRUE(bench.IsVisible(kLog));
    EXPECT_EQ(bench.Rect(kLog).top, before.top);
    // The rows stay; only the stored messages went.
    EXPECT_EQ(Rows(bench).size(), 1u);
    EXPECT_THAT(CConfMsgDlgLogic::GetInstance()->GetMsgList(), IsEmpty());
}

// A page's failure reaches the log: the main frame logs a refused dual view through the link,
// the log shows it and the frame lights its tip.
TEST(ConfMsgBenchTest, AFramePageLogsThroughTheLink) {
    pagebench::CPageBench bench;
    // Records the call and still passes it on, since the row below has to appear.
    bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
    bench.Open(kLog, false);
    bench.Post(UI_NUBO_SHOW_DUAL, 2, 1);
    EXPECT_THAT(bench.LinkCalls(), ElementsAre(L"AddMsg 观看投屏失败：通道非法 false"));
    EXPECT_THAT(Rows(bench), ElementsAre(L"观看投屏失败：通道非法|2024-3-7   09:05:00  "));
    EXPECT_EQ(bench.PostCount(UI_SHOW_MSG_NTY), 1);
    // The tip belongs to the frame window "zel", not to the log; the quiet message's post is what
    // lights it.
    DuiLib::CControlUI* tip = bench.Find(L"zel", L"BtnTipBg");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsEnabled());
}

}  // namespace
