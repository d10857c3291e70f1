// The start window built by the window manager from the shipped skin, with the main frame's
// and the login page's real services, the real UI event bus and the real session against the
// simulated room terminal (tests/peers/simterminal.py) in its own process on its own loopback
// address (127.0.28.x). In panel mode the simulator plays the tablet host (--tablet); the frame
// is told its address through the test seam. Only the message box and the quit are recorded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/ConfIni.h"
#include "app/LogicRegistry.h"
#include "app/LoginLogic.h"
#include "app/LoginServices.h"
#include "app/MainFrameLogic.h"
#include "app/MainFrameServices.h"
#include "app/ReconnectLogic.h"
#include "app/UIDataMgr.h"
#include "app/ZelMsgManager.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "tests/app/appframe_util.h"
#include "tests/app/console_terminal_util.h"
#include "tests/app/terminal_session_util.h"
#include "tests/common/notify.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/pump.h"

namespace {

using namespace drvtest;

// A window of the bus that runs a step when a UI id reaches it. The bus posts each id to its
// windows in turn, so an id that opens a modal box at the start window reaches this window
// inside the box's loop, while the box is up.
class BusStep {
public:
    explicit BusStep(CZelMsgManager* bus) {
        m_hWnd = apptest::CreateHelperWindow(L"FrameBusStep", &Proc);
        bus->AddWindow(m_hWnd);
        s_self = this;
    }
    ~BusStep() {
        s_self = nullptr;
        win32::DestroyWindow(m_hWnd);
    }
    void On(uint32_t id, std::function<void()> step) {
        m_id = id;
        m_step = std::move(step);
        m_done = false;
    }
    bool Done() const { return m_done; }

private:
    static win32::LRESULT Proc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
        BusStep* self = s_self;
        if (self == nullptr || m != self->m_id || self->m_done)
            return win32::DefWindowProc(h, m, w, l);
        self->m_done = true;
        self->m_step();
        return 0;
    }
    static inline BusStep* s_self = nullptr;
    win32::HWND m_hWnd = nullptr;
    uint32_t m_id = 0;
    std::function<void()> m_step;
    bool m_done = true;
};

class MainFrameTerminalTest : public apptest::ConsoleTerminalTest {
protected:
    bool Visible(const wchar_t* name) { return AppFrame::FindControl(m_pm, name)->IsVisible(); }
    bool WindowVisible(const wchar_t* name) {
        return AppFrame::IWindowManager::GetInstance()->IsWindowVisible(name);
    }
    // The window's left edge on the screen (slides move it).
    int WindowLeft(const wchar_t* name) {
        AppFrame::CAppWindow* w = AppFrame::IWindowManager::GetInstance()->GetWindow(name);
        win32::RECT rc{};
        win32::GetWindowRect(w->GetHWND(), &rc);
        return rc.left;
    }
    void Click(const wchar_t* name) {
        zel_test::Notify(*m_pm, AppFrame::FindControl(m_pm, name), L"click");
    }
    bool LoggedInOnScreen() {
        return !Visible(L"PageLogin") && Visible(L"PageDovManage") && WindowVisible(L"MainMenu");
    }
    bool LoginPageOnScreen() {
        return Visible(L"PageLogin") && !Visible(L"PageDovManage") && !WindowVisible(L"MainMenu");
    }
};

// An earlier login with both boxes checked logs in by itself at start.
TEST_F(MainFrameTerminalTest, RememberedLoginLogsInAtStart) {
    ASSERT_NO_FATAL_FAILURE(StartRemembered("127.0.28.10"));
    ASSERT_TRUE(
        PumpUntil([] { return CMainFrameLogic::IsClockTimerRunning(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(LoggedInOnScreen());
    EXPECT_TRUE(m_session->IsConnected());
    EXPECT_TRUE(m_login->boxes.empty());
    EXPECT_EQ(AppFrame::GetControlText(m_pm, L"lbTime").size(), 5u);
    TConfLoginInfo stored = ReadConfLoginInfo();
    EXPECT_EQ(stored.nAutoLogin, 1);
    EXPECT_EQ(stored.strPassword, L"admin123");
}

// A wrong stored password: the refusal brings back the login page with the stored values.
TEST_F(MainFrameTerminalTest, WrongStoredPasswordShowsTheLoginPageWithoutMenu) {
    StartTerminal("127.0.28.11");
    ASSERT_TRUE(
        WriteConfLoginInfo(L"127.0.28.11", L"admin", L"wrong", TConfLoginChecks{true, true}));
    ShowConsole();
    EXPECT_EQ(AwaitPeer("LOGIN "), "LOGIN admin 2");
    ASSERT_TRUE(PumpUntil([this] { return !m_login->boxes.empty(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(LoginPageOnScreen());
    EXPECT_EQ(AppFrame::GetControlText(m_pm, L"EdIp"), L"127.0.28.11");
    EXPECT_EQ(AppFrame::GetControlText(m_pm, L"EdUserName"), L"admin");
    EXPECT_EQ(AppFrame::GetControlText(m_pm, L"EdPassword"), L"wrong");
    EXPECT_TRUE(AppFrame::FindControl(m_pm, L"BtnLogin")->IsEnabled());
    EXPECT_FALSE(CMainFrameLogic::IsClockTimerRunning());
}

// "BtnExit" logs out; logging in again and then losing the link shows the login page too.
TEST_F(MainFrameTerminalTest, ExitLogsOutAndADroppedLinkShowsTheLoginPage) {
    StartTerminal("127.0.28.12");
    ASSERT_TRUE(
        WriteConfLoginInfo(L"127.0.28.12", L"admin", L"admin123", TConfLoginChecks{false, true}));
    ShowConsole();
    EXPECT_TRUE(LoginPageOnScreen());
    EXPECT_TRUE(AppFrame::IsOptionSelected(m_pm, L"CheckRemPassWord"));
    Click(L"BtnLogin");
    ASSERT_EQ(AwaitPeer("LOGIN "), "LOGIN admin 0");
    ASSERT_TRUE(PumpUntil([this] { return LoggedInOnScreen(); }, zel_test::kDeadlineMs));

    Click(L"BtnExit");
    EXPECT_EQ(AwaitPeer("CLOSED"), "CLOSED");
    ASSERT_TRUE(PumpUntil([this] { return LoginPageOnScreen(); }, zel_test::kDeadlineMs));
    EXPECT_FALSE(m_session->IsConnected());
    EXPECT_FALSE(CMainFrameLogic::IsClockTimerRunning());
    // The remembered password stays for the next login.
    EXPECT_EQ(AppFrame::GetControlText(m_pm, L"EdPassword"), L"admin123");

    Click(L"BtnLogin");
    ASSERT_EQ(AwaitPeer("LOGIN "), "LOGIN admin 0");
    ASSERT_TRUE(PumpUntil([this] { return LoggedInOnScreen(); }, zel_test::kDeadlineMs));
    m_peer->Send("close");
    ASSERT_TRUE(PumpUntil([this] { return LoginPageOnScreen(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(m_login->boxes.empty());
}

// Panel mode against the simulated tablet host.
TEST_F(MainFrameTerminalTest, TabletShowsAndHidesTheConsoleAndCoversAReconnect) {
    const uint32_t host = 0x7F001C14;  // 127.0.28.20
    StartTerminal("127.0.28.20", {"--tablet"});
    SetTabletHostAddress(host, 60002);
    ShowConsole(false);
    EXPECT_EQ(AwaitPeer("TABLET "), "TABLET 1");
    EXPECT_FALSE(WindowVisible(L"zel"));

    // Show centre control: "zel" slides in from the left of the screen.
    m_peer->Send("tablet centre");
    ASSERT_TRUE(PumpUntil([this] { return WindowVisible(L"zel"); }, zel_test::kDeadlineMs));
    win32::AdvanceAndPump(m_clock, 2000);
    EXPECT_EQ(WindowLeft(L"zel"), 0);
    EXPECT_EQ(AppFrame::GetControlText(m_pm, L"StcTitleName"), L"中控管理");
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"CenterControlDlg");
    // The home key slides it out and tells the host.
    m_peer->Send("tablet home");
    EXPECT_EQ(AwaitPeer("GOT 3219").substr(0, 8), "GOT 3219");
    win32::AdvanceAndPump(m_clock, 2000);
    EXPECT_LT(WindowLeft(L"zel"), 0);
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"");

    // The terminal link is down but coming back: the reconnect box until a new login.
    BusStep step(m_bus.get());
    auto boxUp = [] {
        return AppFrame::IWindowManager::GetInstance()->IsWindowVisible(L"ReconnectBox");
    };
    bool wasUp = false;
    step.On(UI_DOV_DISCONNECT_NTY, [&] {
        wasUp = boxUp();
        m_peer->Send("tablet loginok");
    });
    m_peer->Send("tablet disconnect 0");
    ASSERT_TRUE(PumpUntil([&] { return step.Done() && !boxUp(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(wasUp);
    EXPECT_EQ(CReconnectLogic::GetLastResult(), kReconnectClosed);

    // Again, and this time the operator gives up: the host is told, the console resets.
    step.On(UI_DOV_DISCONNECT_NTY, [&] {
        wasUp = boxUp();
        AppFrame::CAppWindow* box =
            AppFrame::IWindowManager::GetInstance()->GetWindow(L"ReconnectBox");
        zel_test::Notify(box->GetPaintManager(),
                         AppFrame::FindControl(&box->GetPaintManager(), L"BtnExit"), L"click");
    });
    m_peer->Send("tablet overview");
    ASSERT_TRUE(PumpUntil([this] { return WindowVisible(L"zel"); }, zel_test::kDeadlineMs));
    m_peer->Send("tablet disconnect 0");
    EXPECT_EQ(AwaitPeer("GOT 3217").substr(0, 8), "GOT 3217");
    ASSERT_TRUE(PumpUntil([&] { return step.Done() && !boxUp(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(wasUp);
    EXPECT_EQ(CReconnectLogic::GetLastResult(), kReconnectGaveUp);
    ASSERT_TRUE(PumpUntil([this] { return !WindowVisible(L"zel"); }, zel_test::kDeadlineMs));
}

}  // namespace
