// The main menu with the real services, the real UI event bus and the real session against the
// simulated room terminal (tests/peers/simterminal.py, own process, 127.0.29.10 to 19): ending
// a call or a conference from the bar and the hang-up after the server's end result; and with
// the fake conference management server (tests/peers/confserver.py) logged in or not,
// "BtnAttendMeet" opening its page or refusing. Only the message box and the quit are
// recorded (every question is answered OK).
#include <gtest/gtest.h>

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
#include "tests/app/terminal_session_util.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/pump.h"

namespace {

using namespace drvtest;

void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    PostUIMsg(m, w, l);
}

class RecordingFrameServices : public CMainFrameServices {
public:
    using CMainFrameServices::CMainFrameServices;
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel) override {
        boxes.push_back(text + (bShowCancel ? L" [cancel]" : L""));
        return true;
    }
    void Quit() override {}
    std::vector<std::wstring> boxes;
};

class MainMenuTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
        DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
        AppFrame::InitAppFrame(nullptr);
        RegisterLogics();
        m_bus = std::make_unique<CZelMsgManager>();
        Open(ToBus);
        if (HasFatalFailure()) return;
        m_server = std::make_unique<CCurlInterface>();
        m_login = std::make_unique<CLoginServices>(m_facade.get());
        m_frame = std::make_unique<RecordingFrameServices>(m_facade.get(), m_server.get());
        SetLoginServices(m_login.get());
        SetMainFrameServices(m_frame.get());
    }
    void TearDown() override {
        PumpUntil([] { return false; }, 50);
        Close();
        m_server.reset();
        SetLoginServices(nullptr);
        SetMainFrameServices(nullptr);
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        for (const wchar_t* name : {kWndMainMenu, kWndZel}) {
            if (AppFrame::CAppWindow* w = wm->GetWindow(name)) win32::DestroyWindow(w->GetHWND());
        }
        win32::PumpUntilIdle();
        m_bus.reset();
        AppFrame::ExitAppFrame();
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        CUIDataMgr::GetInstance()->m_nCallState = 0;
        DuiLib::CPaintManagerUI::SetResourcePath(L"");
    }
    // Starts the terminal, and the console that logs in to it by itself (remembered login).
    void LogIn(const std::string& ip) {
        StartTerminal(ip, {"--room", "Board"});
        ASSERT_TRUE(WriteConfLoginInfo(std::wstring(ip.begin(), ip.end()), L"admin", L"admin123",
                                       TConfLoginChecks{true, true}));
        ShowConsole();
        ASSERT_FALSE(m_peer->ReadUntil("LOGIN admin 0", 10000).empty());
        ASSERT_TRUE(PumpUntil([] { return CMainFrameLogic::IsClockTimerRunning(); }, 10000));
        ASSERT_TRUE(AppFrame::IWindowManager::GetInstance()->IsWindowVisible(kWndMainMenu));
    }
    // Shows the start window as start-up does (registered with the bus) and lets it draw.
    void ShowConsole() {
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        ASSERT_TRUE(wm->ShowWindow(kWndZel));
        m_bus->AddWindow(wm->GetWindow(kWndZel)->GetHWND());
        win32::PumpUntilIdle();
    }
    DuiLib::CPaintManagerUI* Menu() {
        return &AppFrame::IWindowManager::GetInstance()->GetWindow(kWndMainMenu)->GetPaintManager();
    }
    void ClickMenu(const wchar_t* name) {
        Menu()->SendNotify(AppFrame::FindControl(Menu(), name), L"click");
    }
    int32_t ConfState() { return m_frame->GetConfState(); }
    // The terminal got the command (its "CMD <event>" line).
    bool TerminalGot(uint16_t event) {
        const std::string prefix = "CMD " + std::to_string(event) + " ";
        bool got = false;
        PumpUntil([&] { return got = !m_peer->ReadUntil(prefix, 10).empty(); }, 10000);
        return got;
    }

    std::unique_ptr<CZelMsgManager> m_bus;
    std::unique_ptr<CCurlInterface> m_server;
    std::unique_ptr<CLoginServices> m_login;
    std::unique_ptr<RecordingFrameServices> m_frame;
    win32_test::TempDir m_tmp;
    win32_test::ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_tmp.path()};
    win32_test::Watchdog m_watchdog{std::chrono::seconds(90)};
};

// A point-to-point call: "BtnEndConf" asks to end it and hangs it up; the terminal's notice
// ends it. A second call ends by the server's end result 51103 alone.
TEST_F(MainMenuTerminalTest, PointToPointCallEndsFromTheBarAndAfterTheServerResult) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.29.10"));
    const TMakeCallReq call{2, "Room A"};
    ASSERT_EQ(m_facade->MakeCall(call), 0);
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2; }, 10000));

    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes,
              std::vector<std::wstring>{std::wstring(kMenuEndConfQuestion) + L" [cancel]"});
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, kMenuCallStateEnding);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangUp_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, 10000));

    ASSERT_EQ(m_facade->MakeCall(call), 0);
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2; }, 10000));
    PostUIMsg(UI_END_CONF_NTY, 51102, 0);
    PostUIMsg(UI_END_CONF_NTY, kMenuEndConfHangUpResult, 0);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangUp_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, 10000));
    EXPECT_EQ(m_frame->boxes.size(), 1u);
}

// A multipoint conference the room chairs, no server: the question is to leave (the server
// names no chair), and OK ends the conference on the terminal as its chair.
TEST_F(MainMenuTerminalTest, ChairedConferenceWithoutServerEndsOnTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.29.11"));
    TZvAddr a{}, b{};
    std::strcpy(a.achAlias, "Room A");
    std::strcpy(b.achAlias, "Room B");
    ASSERT_EQ(m_facade->StartAdhocConf({a, b}), 0);
    ASSERT_TRUE(PumpUntil([this] { return ConfState() == 2 && m_facade->IsChair(); }, 10000));

    ClickMenu(L"BtnEndConf");
    EXPECT_EQ(m_frame->boxes,
              std::vector<std::wstring>{std::wstring(kMenuLeaveConfQuestion) + L" [cancel]"});
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangupConf_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return ConfState() == 0; }, 10000));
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
    ASSERT_TRUE(PumpUntil([this] { return m_server->GetSysCtrlIF()->IsLogin() != 0; }, 10000));
    ClickMenu(L"BtnAttendMeet");
    EXPECT_EQ(m_frame->boxes.size(), 1u);
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), kWndAttendMeetDlg);
    EXPECT_EQ(AppFrame::GetControlText(zel, L"StcTitleName"), L"参加会议");
}

}  // namespace
