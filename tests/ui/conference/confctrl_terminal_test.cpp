// The conference control panel's dual-stream and switch tabs against the simulated room terminal
// (tests/peers/simterminal.py, its own process on 127.0.49.x, one address a test): the logic on
// the panel's shipped skin with its real services over the real session and facade; the UI ids
// reach it through the real UI event bus. Only the message log and the boxes are recorded.
#include <arpa/inet.h>

#include <gmock/gmock.h>

#include "app/CommonInterface.h"
#include "app/MessageBox.h"
#include "app/PageLinks.h"
#include "app/ZelMsgManager.h"
#include "duilib/DialogBuilder.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/zelconfctrlif.h"
#include "session/zelconfigif.h"
#include "tests/app/appframe_util.h"
#include "tests/app/terminal_session_util.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/win32/test_util.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using namespace drvtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

uint32_t HostIp(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    return ntohl(a.s_addr);
}

CConfCtrlLogic* g_logic = nullptr;

win32::LRESULT PageProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    bool handled = false;
    if (g_logic != nullptr && msg >= 0x900) g_logic->MessageHandler(msg, w, l, handled);
    return win32::DefWindowProc(hWnd, msg, w, l);
}

void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    PostUIMsg(m, w, l);
}

// The console's services, with the message boxes recorded instead of shown.
class CRecordingServices : public CConfCtrlServices {
public:
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        m_boxes.push_back(text);
        return true;
    }
    std::vector<std::wstring> m_boxes;
};

class ConfCtrlTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        apptest::StartAppFrame();
        m_bus = std::make_unique<CZelMsgManager>();
        Open(&ToBus);
        if (HasFatalFailure()) return;
        m_savedLinks = PageLinks();
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_msgs.push_back(text); };
        m_pm = std::make_unique<DuiLib::CPaintManagerUI>();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"confctrl.xml", {}, nullptr, m_pm.get());
        ASSERT_NE(root, nullptr);
        m_pm->AttachDialog(root);
        m_logic = std::make_unique<CConfCtrlLogic>(m_services);
        m_logic->SetPaintManager(m_pm.get());
        m_pm->AddNotifier(m_logic.get());
        g_logic = m_logic.get();
        m_hWnd = apptest::CreateHelperWindow(L"ConfCtrlTerminalPage", &PageProc);
        m_bus->AddWindow(m_hWnd);
    }
    void TearDown() override {
        PumpUntil([] { return false; }, 50);
        for (win32::UINT_PTR* id : {&g_nDualCheckTimer, &g_nConfRefreshTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
        g_logic = nullptr;
        if (m_bus && m_hWnd != nullptr) m_bus->RemoveWindow(m_hWnd);
        if (m_hWnd != nullptr) win32::DestroyWindow(m_hWnd);
        if (m_pm) m_pm->RemoveNotifier(m_logic.get());
        m_logic.reset();
        m_pm.reset();
        Close();
        m_bus.reset();
        PageLinks() = m_savedLinks;
        apptest::EndAppFrame();
    }

    // The terminal on ip with these command lines first; the console logged in to it with the
    // dual-stream tab shown (rows of a hidden page cannot be selected).
    void Login(const std::string& ip, const std::vector<std::string>& knobs) {
        Tap(L"confdual", true);
        ASSERT_NO_FATAL_FAILURE(StartTerminal(ip));
        for (const std::string& k : knobs) ASSERT_TRUE(Knob(k)) << k;
        ASSERT_EQ(m_facade->Connect(HostIp(ip), L"admin", L"admin123"), 0);
        ASSERT_TRUE(PumpUntil([&] { return m_session->IsConnected(); }, 10000));
        ASSERT_EQ(m_session->LoginIns(1), 0);
        ASSERT_EQ(AwaitPeer("LOGININS "), "LOGININS 1");
    }
    std::string AwaitPeer(const std::string& prefix) {
        std::string line;
        PumpUntil([&] { return !(line = m_peer->ReadUntil(prefix, 10)).empty(); }, 10000);
        return line;
    }
    bool Knob(const std::string& line) {
        m_peer->Send(line);
        return !m_peer->ReadUntil("OK " + line.substr(0, line.find(' ')), 5000).empty();
    }
    CZelConfCtrlIF* Zel() { return m_facade->GetConfCtrlIF(); }
    DuiLib::COptionUI* Option(const wchar_t* name) {
        return static_cast<DuiLib::COptionUI*>(
            AppFrame::FindControl(m_pm.get(), name)->GetInterface(L"Option"));
    }
    bool Enabled(const wchar_t* name) {
        return AppFrame::FindControl(m_pm.get(), name)->IsEnabled();
    }
    void Tap(const wchar_t* name, bool bChecked) {
        Option(name)->SelectedNoMsg(!bChecked);
        Option(name)->Selected(bChecked);
    }
    DuiLib::CTouchListUI* Sources() {
        return static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_pm.get(), L"VedioSourceList")->GetInterface(L"TouchList"));
    }
    std::vector<std::wstring> SourceNames() {
        std::vector<std::wstring> out;
        DuiLib::CTouchListUI* list = Sources();
        for (int i = 0; i < list->GetCount(); ++i)
            out.push_back(
                AppFrame::GetControlText(m_pm.get(), L"vedioItemName", list->GetItemAt(i)));
        return out;
    }
    // Waits a quiet moment for answers that should not come.
    void Settle() {
        PumpUntil([] { return false; }, 150);
    }

    std::unique_ptr<CZelMsgManager> m_bus;
    CRecordingServices m_services;
    std::unique_ptr<DuiLib::CPaintManagerUI> m_pm;
    std::unique_ptr<CConfCtrlLogic> m_logic;
    win32::HWND m_hWnd = nullptr;
    std::vector<std::wstring> m_msgs;
    TPageLinks m_savedLinks;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(90)};
};

// Started and stopped: the terminal's answer and notice move the box; the box rests 3,000 ms
// of virtual time after each request.
TEST_F(ConfCtrlTerminalTest, OwnDualStreamStartedAndStoppedWithTheGuard) {
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.49.2", {"config-vga-result 2", "conference chair 0512001 Board"}));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCount() == 5; }, 10000));

    Tap(L"CheckDovDual", true);
    EXPECT_FALSE(Enabled(L"CheckDovDual"));
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsDual() != 0; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, 10000));
    EXPECT_THAT(m_msgs, ElementsAre(L"开启投屏成功"));
    EXPECT_TRUE(Option(L"CheckDovDual")->IsSelected());
    win32::AdvanceAndPump(m_clock, 2999);
    EXPECT_FALSE(Enabled(L"CheckDovDual"));
    win32::AdvanceAndPump(m_clock, 1);
    EXPECT_TRUE(Enabled(L"CheckDovDual"));

    Tap(L"CheckDovDual", false);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsDual() == 0; }, 10000));
    Settle();
    EXPECT_FALSE(Option(L"CheckDovDual")->IsSelected());
    EXPECT_THAT(m_msgs, ElementsAre(L"开启投屏成功"));
    win32::AdvanceAndPump(m_clock, 3000);
    EXPECT_TRUE(Enabled(L"CheckDovDual"));
    EXPECT_THAT(m_services.m_boxes, IsEmpty());
}

// Refused starts and stops: each reason's text is logged and the box follows the terminal;
// reasons 4 and 6 of a stop (the peer or the room ended it) are not failures.
TEST_F(ConfCtrlTerminalTest, RefusedStartsAndStopsAreLoggedWithTheirReasons) {
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.49.3", {"config-vga-result 2", "conference chair 0512001 Board"}));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCount() == 5; }, 10000));
    struct TCase {
        int reason;
        const wchar_t* text;
    };
    const TCase starts[] = {{1, L"开启投屏失败：双流源忙"},
                            {5, L"开启投屏失败：无视频源"},
                            {9, L"开启投屏失败：投屏开启失败：码率为0"}};
    for (const TCase& c : starts) {
        SCOPED_TRACE(c.reason);
        m_msgs.clear();
        ASSERT_TRUE(Knob("dual-reason " + std::to_string(c.reason)));
        Tap(L"CheckDovDual", true);
        ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, 10000));
        EXPECT_THAT(m_msgs, ElementsAre(c.text));
        EXPECT_FALSE(Option(L"CheckDovDual")->IsSelected());
        EXPECT_EQ(Zel()->IsDual(), 0u);
        win32::AdvanceAndPump(m_clock, 3000);
    }

    ASSERT_TRUE(Knob("dual-reason 0"));
    Tap(L"CheckDovDual", true);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsDual() != 0; }, 10000));
    win32::AdvanceAndPump(m_clock, 3000);
    const TCase stops[] = {{3, L"关闭投屏失败：对端拒绝"}, {4, nullptr}, {6, nullptr}};
    for (const TCase& c : stops) {
        SCOPED_TRACE(c.reason);
        m_msgs.clear();
        ASSERT_TRUE(Knob("dual-reason " + std::to_string(c.reason)));
        Tap(L"CheckDovDual", false);
        if (c.text != nullptr) {
            ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, 10000));
            EXPECT_THAT(m_msgs, ElementsAre(c.text));
            EXPECT_TRUE(Option(L"CheckDovDual")->IsSelected());
        } else {
            Settle();
            EXPECT_THAT(m_msgs, IsEmpty());
        }
        EXPECT_NE(Zel()->IsDual(), 0u);
        win32::AdvanceAndPump(m_clock, 3000);
    }
}

// A model-5 terminal (M815E_4K) reports three inputs, its document camera (type 4) the second
// row; a tap on a row switches the input in a conference, and a refused switch is logged and
// returns the list to the terminal's current input.
TEST_F(ConfCtrlTerminalTest, AModelFiveTerminalsInputsAndASwitch) {
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.49.4", {"config-model 5", "config-vga 0,4,1 4", "config-vga-result 2",
                             "conference chair 0512001 Board"}));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCount() == 3; }, 10000));
    EXPECT_EQ(SourceNames(), (std::vector<std::wstring>{L"Input 0", L"Input 4", L"Input 1"}));
    // The conference brought the endpoint tab forward; back on the dual tab the next report
    // selects the current input's row.
    Tap(L"confdual", true);
    ASSERT_TRUE(Knob("config-vga 0,4,1 4"));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCurSel() == 1; }, 10000));

    (void)Sources()->SelectItem(2, false);
    EXPECT_FALSE(Sources()->IsEnabled());
    ASSERT_TRUE(PumpUntil(
        [&] { return static_cast<int>(m_facade->GetConfigIF()->GetCurrentVgaType()) == 1; },
        10000));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->IsEnabled(); }, 10000));
    EXPECT_EQ(Sources()->GetCurSel(), 2);

    ASSERT_TRUE(Knob("config-vga-result 3"));
    (void)Sources()->SelectItem(0, false);
    ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, 10000));
    EXPECT_THAT(m_msgs, ElementsAre(L"当前投屏源无输入"));
    EXPECT_TRUE(Sources()->IsEnabled());
    EXPECT_EQ(Sources()->GetCurSel(), 2);

    // A later report renames the rows in place.
    ASSERT_TRUE(Knob("config-vga 0,4,2 2"));
    ASSERT_TRUE(PumpUntil([&] { return SourceNames().back() == L"Input 2"; }, 10000));
    EXPECT_EQ(Sources()->GetCount(), 3);
}

// Outside a conference a tap names the default input instead.
TEST_F(ConfCtrlTerminalTest, OutsideAConferenceATapNamesTheDefaultInput) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.49.5", {}));
    ASSERT_TRUE(PumpUntil([&] { return Sources()->GetCount() == 5; }, 10000));
    (void)Sources()->SelectItem(3, false);
    EXPECT_FALSE(Sources()->IsEnabled());
    EXPECT_EQ(AwaitPeer("DUALPORTNAME "), "DUALPORTNAME 3 1");
    // The answer gives the list back (it stayed disabled for good before).
    ASSERT_TRUE(PumpUntil([&] { return Sources()->IsEnabled(); }, 10000));
    (void)Sources()->SelectItem(0, false);
    EXPECT_EQ(AwaitPeer("DUALPORTNAME "), "DUALPORTNAME 0 1");
    Settle();
    EXPECT_THAT(m_msgs, IsEmpty());
}

// Picture-in-picture on screen 1: the terminal's answer and notice keep the box with it.
TEST_F(ConfCtrlTerminalTest, PictureInPictureSwitchedOnAndOff) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.49.6", {"conference chair 0512001 Board"}));
    Tap(L"CheckPIP", true);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsViewLocalPIP() != 0; }, 10000));
    Settle();
    EXPECT_TRUE(Option(L"CheckPIP")->IsSelected());
    Tap(L"CheckPIP", false);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsViewLocalPIP() == 0; }, 10000));
    Settle();
    EXPECT_FALSE(Option(L"CheckPIP")->IsSelected());
    EXPECT_THAT(m_msgs, IsEmpty());
}

// Seat voice activation: refused with a box outside a conference (nothing sent), switched on
// and off by the terminal in one.
TEST_F(ConfCtrlTerminalTest, SeatVoiceActivationOutsideAndInAConference) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.49.7", {}));
    Tap(L"CheckSeatArouse", true);
    EXPECT_THAT(m_services.m_boxes, ElementsAre(L"不在会议中，不能开启"));
    EXPECT_FALSE(Option(L"CheckSeatArouse")->IsSelected());
    Settle();
    EXPECT_EQ(Zel()->IsMixUsed(), 0u);

    ASSERT_TRUE(Knob("conference chair 0512001 Board"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            TWQDovConfStatus status{};
            m_facade->GetConfStatus(status);
            return status.emState == em_CALL_CONNECTED;
        },
        10000));
    Tap(L"CheckSeatArouse", true);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsMixUsed() != 0; }, 10000));
    Settle();
    EXPECT_TRUE(Option(L"CheckSeatArouse")->IsSelected());
    Tap(L"CheckSeatArouse", false);
    ASSERT_TRUE(PumpUntil([&] { return Zel()->IsMixUsed() == 0; }, 10000));
    Settle();
    EXPECT_FALSE(Option(L"CheckSeatArouse")->IsSelected());
    EXPECT_THAT(m_services.m_boxes, ElementsAre(L"不在会议中，不能开启"));
    EXPECT_THAT(m_msgs, IsEmpty());
}

}  // namespace
