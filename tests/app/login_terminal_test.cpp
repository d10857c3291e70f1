// The login page of the start window, built by the window manager from the shipped skin, with
// the terminal facade and the real session against the simulated room terminal
// (tests/peers/simterminal.py, demo user admin/admin123) in its own process. Each test listens on
// its own loopback address and the terminal's port 60002. The facade's UI ids reach the page the
// way the event bus hands them on: posted to the window, taken on the UI thread. While the test
// waits for the terminal it keeps pumping: the connect worker's login runs on the UI thread.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/LogicRegistry.h"
#include "app/LoginLogic.h"
#include "app/LoginServices.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "tests/app/appframe_util.h"
#include "tests/app/terminal_session_util.h"
#include "tests/common/notify.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"

namespace {

using namespace drvtest;

std::mutex g_loginTerminal_lock;
std::vector<uint32_t> g_busIds;  // every id the facade handed to the bus
win32::HWND g_hPage = nullptr;   // the start window, set and cleared on the UI thread only
struct BusPost {
    uint32_t m;
    win32::WPARAM w;
    win32::LPARAM l;
};
std::vector<BusPost> g_busPosts;  // the same with their parameters

void PostToPage(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    std::lock_guard<std::mutex> lock(g_loginTerminal_lock);
    g_busIds.push_back(m);
    g_busPosts.push_back({m, w, l});
    if (g_hPage != nullptr) win32::PostMessage(g_hPage, m, w, l);
}
bool BusCarried(uint32_t id) {
    std::lock_guard<std::mutex> lock(g_loginTerminal_lock);
    return std::find(g_busIds.begin(), g_busIds.end(), id) != g_busIds.end();
}

// The console's services with the message box recorded instead of shown.
class PageServices : public CLoginServices {
public:
    using CLoginServices::CLoginServices;
    void ShowMessageBox(const std::wstring& text) override { boxes.push_back(text); }
    void PostToAllWindows(uint32_t msg, uintptr_t w, intptr_t l) override { PostToPage(msg, w, l); }
    std::vector<std::wstring> boxes;
};

class LoginTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> lock(g_loginTerminal_lock);
            g_busIds.clear();
            g_busPosts.clear();
        }
        Open(PostToPage);
        if (HasFatalFailure()) return;
        m_services = std::make_unique<PageServices>(m_facade.get());

        apptest::StartAppFrame();
        apptest::LoginSlot().Set(m_services.get());
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        ASSERT_TRUE(wm->ShowWindow(L"zel", true));
        AppFrame::CAppWindow* zel = wm->GetWindow(L"zel");
        ASSERT_NE(zel, nullptr);
        m_pm = &zel->GetPaintManager();
        // Drawn (the main frame fills the login page at its first paint) before anyone types.
        win32::PumpUntilIdle();
        std::lock_guard<std::mutex> lock(g_loginTerminal_lock);
        g_hPage = zel->GetHWND();
    }
    void TearDown() override {
        // The worker may still wait for its login on the UI thread.
        PumpUntil([] { return false; }, 50);
        Close();
        {
            std::lock_guard<std::mutex> lock(g_loginTerminal_lock);
            g_hPage = nullptr;
        }
        apptest::LoginSlot().Set(nullptr);
        apptest::DestroyAppWindows({L"MainMenu", L"zel"});
        apptest::EndAppFrame();
    }
    void Login(const wchar_t* ip, const wchar_t* user, const wchar_t* password) {
        AppFrame::SetControlText(ip, m_pm, L"EdIp");
        AppFrame::SetControlText(user, m_pm, L"EdUserName");
        AppFrame::SetControlText(password, m_pm, L"EdPassword");
        zel_test::Notify(*m_pm, AppFrame::FindControl(m_pm, L"BtnLogin"), L"click");
    }
    bool ButtonEnabled() { return AppFrame::FindControl(m_pm, L"BtnLogin")->IsEnabled(); }
    bool PageLoginVisible() { return AppFrame::FindControl(m_pm, L"PageLogin")->IsVisible(); }
    bool MainMenuVisible() {
        return AppFrame::IWindowManager::GetInstance()->IsWindowVisible(L"MainMenu");
    }
    // Pumps until the page took the login's answer (the button is enabled again).
    bool AwaitAnswer() {
        return PumpUntil([this] { return ButtonEnabled(); }, zel_test::kDeadlineMs);
    }

    win32_test::TempDir m_tmp;
    win32_test::ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_tmp.path()};
    std::unique_ptr<PageServices> m_services;
    DuiLib::CPaintManagerUI* m_pm = nullptr;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(40)};
};

TEST_F(LoginTerminalTest, DemoUserLogsInAndTheOverviewShows) {
    StartTerminal("127.0.0.70");
    Login(L"127.0.0.070", L"admin", L"admin123");
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_EQ(AwaitPeer("LOGIN "), "LOGIN admin 0");
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_TRUE(m_services->boxes.empty());
    EXPECT_FALSE(PageLoginVisible());
    EXPECT_TRUE(MainMenuVisible());
    EXPECT_TRUE(m_session->IsConnected());
    // The page's services read the session's record of the accepted login.
    TLoginRet ret{};
    ret.m_emRet = wq_LoginQal_locking;
    ASSERT_TRUE(m_services->GetLoginResult(ret));
    EXPECT_EQ(ret.m_emRet, wq_LoginQal_sucess);
    EXPECT_EQ(ret.m_byNumber, 0);
}

// After the room instance's login the page asks the terminal to inspect its video inputs;
// the answer reaches the bus and the facade's record (sources one and three missing here).
TEST_F(LoginTerminalTest, TheInstanceLoginAsksForTheSelfInspection) {
    StartTerminal("127.0.0.177", {"--room-ins", "4"});
    ASSERT_TRUE(m_peer->Command("missing 1,3"));
    Login(L"127.0.0.177", L"admin", L"admin123");
    ASSERT_TRUE(AwaitAnswer());
    ASSERT_EQ(m_session->LoginIns(4), 0);
    EXPECT_EQ(AwaitPeer("CMD 43859 "), "CMD 43859 4 00000000");
    ASSERT_TRUE(
        PumpUntil([] { return BusCarried(UI_SELF_INSPECTION_IND); }, zel_test::kDeadlineMs));
    {
        std::lock_guard<std::mutex> lock(g_loginTerminal_lock);
        auto it = std::find_if(g_busPosts.begin(), g_busPosts.end(),
                               [](const BusPost& p) { return p.m == UI_SELF_INSPECTION_IND; });
        ASSERT_NE(it, g_busPosts.end());
        EXPECT_EQ(it->w, 1u);  // the check succeeded
        EXPECT_EQ(it->l, 1);   // show the error
    }
    TWQSelfInspectionInfo info{};
    ASSERT_TRUE(m_facade->GetSelfInspectionInfo(info));
    EXPECT_EQ(info.m_abHaveSrc[0], 0);
    EXPECT_EQ(info.m_abHaveSrc[1], 1);
    EXPECT_EQ(info.m_abHaveSrc[2], 0);
    EXPECT_EQ(info.m_abHaveSrc[3], 1);
    // Without a session the services ask nobody.
    EXPECT_FALSE(CLoginServices(nullptr).SetSelfInspection(false));
}

TEST_F(LoginTerminalTest, WrongPasswordTellsTheTriesLeft) {
    StartTerminal("127.0.0.71", {"--lock-after", "5"});
    Login(L"127.0.0.71", L"admin", L"wrong");
    EXPECT_EQ(AwaitPeer("LOGIN "), "LOGIN admin 2");
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(
        m_services->boxes,
        std::vector<std::wstring>{L"登录失败:用户名或密码错误,还有4次输入机会,否则将会锁定登录"});
    EXPECT_TRUE(PageLoginVisible());
    EXPECT_FALSE(MainMenuVisible());
    EXPECT_EQ(AppFrame::GetControlText(m_pm, L"EdPassword"), L"wrong");
    EXPECT_FALSE(m_session->IsConnected());
    TLoginRet ret{};
    ASSERT_TRUE(m_services->GetLoginResult(ret));
    // The record is kept as the terminal sent it: network byte order.
    EXPECT_EQ(ntohl(ret.m_emRet), static_cast<uint32_t>(wq_LoginQal_PwdError));
    EXPECT_EQ(ret.m_byNumber, 1);
    EXPECT_EQ(ret.m_byLockNumber, 5);
}

TEST_F(LoginTerminalTest, UnansweredLoginTimesOutOnTheUiClock) {
    StartTerminal("127.0.0.72", {"--no-login-answer"});
    Login(L"127.0.0.72", L"admin", L"admin123");
    ASSERT_EQ(AwaitPeer("LOGIN "), "LOGIN admin unanswered");
    win32::AdvanceAndPump(m_clock, 2999);
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_TRUE(m_services->boxes.empty());
    win32::AdvanceAndPump(m_clock, 1);
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(m_services->boxes, std::vector<std::wstring>{L"连接超时"});
    EXPECT_TRUE(PageLoginVisible());
    EXPECT_FALSE(m_session->IsConnected());
    // The console closed the link it gave up on.
    EXPECT_EQ(AwaitPeer("CLOSED"), "CLOSED");
}

TEST_F(LoginTerminalTest, LostLinkIsReportedAndTheNextLoginConnectsAgain) {
    StartTerminal("127.0.0.73");
    Login(L"127.0.0.73", L"admin", L"admin123");
    ASSERT_EQ(AwaitPeer("LOGIN "), "LOGIN admin 0");
    ASSERT_TRUE(AwaitAnswer());
    ASSERT_TRUE(m_session->IsConnected());

    m_peer->Send("close");
    ASSERT_EQ(AwaitPeer("OK close"), "OK close");
    ASSERT_TRUE(PumpUntil([] { return BusCarried(UI_BEX_DISCONNECT); }, zel_test::kDeadlineMs));
    EXPECT_FALSE(m_session->IsConnected());
    EXPECT_TRUE(m_services->boxes.empty());

    // The operator logs in again from the login page: a fresh link, a fresh login.
    AppFrame::SetControlVisible(true, m_pm, L"PageLogin");
    Login(L"127.0.0.73", L"admin", L"admin123");
    EXPECT_EQ(AwaitPeer("LOGIN "), "LOGIN admin 0");
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_TRUE(m_services->boxes.empty());
    EXPECT_TRUE(m_session->IsConnected());
}

}  // namespace
