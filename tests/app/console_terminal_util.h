// The console as start-up builds it, against the simulated room terminal
// (tests/peers/simterminal.py) in its own process: the start window and the menu built by the
// window manager from the shipped skin, the login page's and the frame's real services over the
// real session and facade, the real UI event bus. Only the message boxes and the quit are
// recorded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfIni.h"
#include "app/CurlInterface.h"
#include "app/LoginLogic.h"
#include "app/LoginServices.h"
#include "app/MainFrameLogic.h"
#include "app/MainFrameServices.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/PaintManagerUI.h"
#include "session/dovsessionctrlif.h"
#include "tests/app/appframe_util.h"
#include "tests/app/terminal_session_util.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/pump.h"

namespace apptest {

// The login page's services with the message box recorded instead of shown.
class RecordingLoginServices : public CLoginServices {
public:
    using CLoginServices::CLoginServices;
    void ShowMessageBox(const std::wstring& text) override { boxes.push_back(text); }
    std::vector<std::wstring> boxes;
};

// The frame's services with the message box recorded instead of shown (a box that offers Cancel
// with " [cancel]" after its text; every box is answered OK), the boxes closed by their text
// recorded, and the quit counted.
class RecordingFrameServices : public CMainFrameServices {
public:
    using CMainFrameServices::CMainFrameServices;
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel) override {
        boxes.push_back(text + (bShowCancel ? L" [cancel]" : L""));
        return true;
    }
    void CloseMessageBox(const std::wstring& text) override { closed.push_back(text); }
    void Quit() override { ++quits; }
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> closed;
    int quits = 0;
};

class ConsoleTerminalTest : public ::testing::Test, protected TerminalSession {
protected:
    // A test that hangs ends after the limit; with a server, the frame's services have the
    // conference management server's facade too.
    explicit ConsoleTerminalTest(std::chrono::seconds limit = std::chrono::seconds(60),
                                 bool withServer = false)
        : m_withServer(withServer), m_watchdog(limit) {}

    void SetUp() override {
        StartAppFrame();
        m_bus = std::make_unique<CZelMsgManager>();
        Open(&ToBus);
        if (HasFatalFailure()) return;
        if (m_withServer) m_server = std::make_unique<CCurlInterface>();
        m_login = std::make_unique<RecordingLoginServices>(m_facade.get());
        m_frame = std::make_unique<RecordingFrameServices>(m_facade.get(), m_server.get());
        apptest::LoginSlot().Set(m_login.get());
        ShellSlot().Set(m_frame.get());
    }
    void TearDown() override {
        // The connect worker may still wait for its login on the UI thread.
        drvtest::PumpUntil([] { return false; }, 50);
        Close();
        m_server.reset();
        apptest::LoginSlot().Set(nullptr);
        DestroyAppWindows({kWndReconnectBox, kWndMainMenu, kWndZel});
        m_bus.reset();
        EndAppFrame();
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        CUIDataMgr::GetInstance()->m_nCallState = 0;
        SetTabletHostAddress(NUBO_DEFAULT_IP, NUBO_DEFAULT_PORT);
    }

    // Shows the start window as start-up does (registered with the bus) and lets it draw: on the
    // desktop, or hidden until the tablet host asks for it (panel mode).
    void ShowConsole(bool desktop = true) {
        CUIDataMgr::GetInstance()->m_bPcVersion = desktop ? 1 : 0;
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        ASSERT_TRUE(desktop ? wm->ShowWindow(kWndZel) : wm->ShowWindow(kWndZel, true));
        AppFrame::CAppWindow* zel = wm->GetWindow(kWndZel);
        ASSERT_NE(zel, nullptr);
        m_bus->AddWindow(zel->GetHWND());
        m_pm = &zel->GetPaintManager();
        win32::PumpUntilIdle();
    }
    // Starts the terminal and the console on the desktop, which logs in to it by itself (an
    // earlier login with both boxes checked is remembered), and waits until the terminal has the
    // login. The wait pumps: the connect worker hands the login to the UI thread, whose driver
    // sends it, so a wait that does not pump never sees a login whose worker comes after the
    // last pump (as it does on a loaded machine).
    void StartRemembered(const std::string& ip, const std::vector<std::string>& extra = {}) {
        ASSERT_NO_FATAL_FAILURE(StartTerminal(ip, extra));
        ASSERT_TRUE(WriteConfLoginInfo(std::wstring(ip.begin(), ip.end()), L"admin", L"admin123",
                                       TConfLoginChecks{true, true}));
        ASSERT_NO_FATAL_FAILURE(ShowConsole());
        ASSERT_EQ(AwaitPeer("LOGIN "), "LOGIN admin 0");
    }

    const bool m_withServer;
    win32_test::TempDir m_tmp;
    win32_test::ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_tmp.path()};
    std::unique_ptr<CZelMsgManager> m_bus;
    std::unique_ptr<CCurlInterface> m_server;
    std::unique_ptr<RecordingLoginServices> m_login;
    std::unique_ptr<RecordingFrameServices> m_frame;
    DuiLib::CPaintManagerUI* m_pm = nullptr;  // the start window's
    win32_test::Watchdog m_watchdog;

private:
    static void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) { PostUIMsg(m, w, l); }
};

}  // namespace apptest
