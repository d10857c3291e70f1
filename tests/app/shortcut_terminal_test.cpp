// The main menu's shortcut bar against the simulated room terminal (tests/peers/simterminal.py,
// its own process on 127.0.29.110 and .111, one address a test): the start window and the menu
// built by the window manager from the shipped skin, the frame's real services over the real
// session and facade, the real UI event bus; the console logs in by itself from a remembered login.
// Only the message box and the quit are recorded.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/ConfIni.h"
#include "protocol/qvxeventids.h"
#include "app/LogicRegistry.h"
#include "app/LoginServices.h"
#include "app/MainFrameLogic.h"
#include "app/MainFrameServices.h"
#include "app/MainMenuLogic.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/ZelMsgManager.h"
#include "duilib/ButtonUI.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "session/zelconfctrlif.h"
#include "tests/app/terminal_session_util.h"
#include "tests/protocol/msgdriver_test_util.h"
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
    bool ShowMessageBox(const std::wstring& text, bool) override {
        boxes.push_back(text);
        return true;
    }
    void Quit() override {}
    std::vector<std::wstring> boxes;
};

class MenuTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
        DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
        AppFrame::InitAppFrame(nullptr);
        RegisterLogics();
        m_bus = new CZelMsgManager;
        Open(ToBus);
        if (HasFatalFailure()) return;
        m_login = std::make_unique<CLoginServices>(m_facade.get());
        m_frame = std::make_unique<RecordingFrameServices>(m_facade.get(), nullptr);
        SetLoginServices(m_login.get());
        SetMainFrameServices(m_frame.get());
    }
    void TearDown() override {
        PumpUntil([] { return false; }, 50);
        Close();
        SetLoginServices(nullptr);
        SetMainFrameServices(nullptr);
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        for (const wchar_t* name : {L"ReconnectBox", L"MainMenu", L"zel"}) {
            if (AppFrame::CAppWindow* w = wm->GetWindow(name)) win32::DestroyWindow(w->GetHWND());
        }
        win32::PumpUntilIdle();
        delete m_bus;
        AppFrame::ExitAppFrame();
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        DuiLib::CPaintManagerUI::SetResourcePath(L"");
    }
    // Starts the terminal and the console, which logs in by itself; waits for the bar.
    void StartLoggedIn(const std::string& ip) {
        StartTerminal(ip);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WriteConfLoginInfo(std::wstring(ip.begin(), ip.end()), L"admin", L"admin123",
                                       TConfLoginChecks{true, true}));
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        ASSERT_TRUE(wm->ShowWindow(L"zel"));
        m_bus->AddWindow(wm->GetWindow(L"zel")->GetHWND());
        ASSERT_FALSE(AwaitPeer("LOGIN ").empty());
        ASSERT_TRUE(PumpUntil(
            [&] { return wm->IsWindowVisible(L"MainMenu") && Item(1) != nullptr; }, 10000));
    }
    std::string AwaitPeer(const std::string& prefix) {
        std::string line;
        PumpUntil([&] { return !(line = m_peer->ReadUntil(prefix, 10)).empty(); }, 10000);
        return line;
    }
    DuiLib::CPaintManagerUI* Pm() {
        return &AppFrame::IWindowManager::GetInstance()->GetWindow(L"MainMenu")->GetPaintManager();
    }
    DuiLib::CContainerUI* List() {
        return dynamic_cast<DuiLib::CContainerUI*>(AppFrame::FindControl(Pm(), L"ShortCutList"));
    }
    DuiLib::CControlUI* Item(uint32_t id) {
        AppFrame::CAppWindow* w = AppFrame::IWindowManager::GetInstance()->GetWindow(L"MainMenu");
        if (w == nullptr || List() == nullptr) return nullptr;
        for (int i = 0; i < List()->GetCount(); ++i)
            if (List()->GetItemAt(i)->GetTag() == id) return List()->GetItemAt(i);
        return nullptr;
    }
    std::wstring Text(uint32_t id) {
        DuiLib::CControlUI* item = Item(id);
        return item != nullptr ? Pm()->FindSubControlByName(item, L"lbName")->GetText() : L"";
    }
    std::wstring Image(uint32_t id) {
        auto* b = dynamic_cast<DuiLib::CButtonUI*>(
            Pm()->FindSubControlByName(Item(id), L"BtnShortCutState"));
        return b->GetNormalImage();
    }
    void Tap(uint32_t id) {
        Pm()->SendNotify(Pm()->FindSubControlByName(Item(id), L"BtnShortCutState"), L"click");
    }
    bool Visible(const wchar_t* name) { return AppFrame::FindControl(Pm(), name)->IsVisible(); }

    CZelMsgManager* m_bus = nullptr;
    std::unique_ptr<CLoginServices> m_login;
    std::unique_ptr<RecordingFrameServices> m_frame;
    win32_test::TempDir m_tmp;
    win32_test::ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_tmp.path()};
    win32_test::Watchdog m_watchdog{std::chrono::seconds(60)};
};

// The speaker item sends the quiet command; the terminal's answer turns the item over. With
// the link gone the command cannot be sent: "操作失败", and the item stays as it is.
TEST_F(MenuTerminalTest, SpeakerItemFollowsTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn("127.0.29.110"));
    EXPECT_EQ(Text(1), L"关闭扬声器");
    EXPECT_EQ(Image(1), L"res\\mainmenu\\SilenceOff.png");

    Tap(1);
    EXPECT_FALSE(AwaitPeer("CMD " + std::to_string(qvxev::ev_wqpQuiet_Cmd) + " ").empty());
    ASSERT_TRUE(PumpUntil([&] { return Text(1) == L"开启扬声器"; }, 10000));
    EXPECT_EQ(Image(1), L"res\\mainmenu\\SilenceOn.png");
    EXPECT_TRUE(m_frame->boxes.empty());

    // And back.
    Tap(1);
    ASSERT_TRUE(PumpUntil([&] { return Text(1) == L"关闭扬声器"; }, 10000));

    // The terminal drops the link: the command fails at once.
    m_peer->Send("close");
    ASSERT_TRUE(PumpUntil([&] { return !m_session->IsConnected(); }, 10000));
    PumpUntil([] { return false; }, 100);
    m_frame->boxes.clear();
    Tap(1);
    EXPECT_EQ(m_frame->boxes, std::vector<std::wstring>{L"操作失败"});
    EXPECT_EQ(Text(1), L"关闭扬声器");
}

// A call that connects puts the menu into the point-to-point case and rebuilds the bar with the
// conference's items; the end of the call puts it back.
TEST_F(MenuTerminalTest, ConferenceStartingChangesTheMenuCase) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn("127.0.29.111"));
    EXPECT_FALSE(Visible(L"BtnEndConf"));
    EXPECT_TRUE(Visible(L"BtnAttendMeet"));
    PostUIMsg(UI_SHORTCUT_NTY, 5, 1);
    ASSERT_TRUE(PumpUntil(
        [&] { return CMainMenuLogic::GetInstance()->GetShortCutList().size() == 5; }, 5000));
    EXPECT_EQ(Item(5), nullptr);  // not in a conference

    TMakeCallReq req{1, "1234"};
    ASSERT_EQ(m_facade->MakeCall(req), 0);
    ASSERT_TRUE(PumpUntil([&] { return Visible(L"BtnEndConf"); }, 10000));
    EXPECT_FALSE(Visible(L"BtnAttendMeet"));
    EXPECT_FALSE(Visible(L"BtnInviteDov"));
    EXPECT_NE(Item(5), nullptr);

    ASSERT_EQ(m_facade->GetConfCtrlIF()->HangUp(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !Visible(L"BtnEndConf"); }, 10000));
    EXPECT_TRUE(Visible(L"BtnAttendMeet"));
    EXPECT_EQ(Item(5), nullptr);
}

}  // namespace
