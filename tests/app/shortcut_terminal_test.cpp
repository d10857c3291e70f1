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

class MenuTerminalTest : public apptest::ConsoleTerminalTest {
protected:
    // Starts the terminal and the console, which logs in by itself; waits for the bar.
    void StartLoggedIn(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(StartRemembered(ip));
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        ASSERT_TRUE(
            PumpUntil([&] { return wm->IsWindowVisible(L"MainMenu") && Item(1) != nullptr; },
                      zel_test::kDeadlineMs));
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
        zel_test::Notify(*Pm(), Pm()->FindSubControlByName(Item(id), L"BtnShortCutState"),
                         L"click");
    }
    bool Visible(const wchar_t* name) { return AppFrame::FindControl(Pm(), name)->IsVisible(); }
};

// The speaker item sends the quiet command; the terminal's answer turns the item over. With
// the link gone the command cannot be sent: "操作失败", and the item stays as it is.
TEST_F(MenuTerminalTest, SpeakerItemFollowsTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn("127.0.29.110"));
    EXPECT_EQ(Text(1), L"关闭扬声器");
    EXPECT_EQ(Image(1), L"res\\mainmenu\\SilenceOff.png");

    Tap(1);
    EXPECT_FALSE(AwaitPeer("CMD " + std::to_string(qvxev::ev_wqpQuiet_Cmd) + " ").empty());
    ASSERT_TRUE(PumpUntil([&] { return Text(1) == L"开启扬声器"; }, zel_test::kDeadlineMs));
    EXPECT_EQ(Image(1), L"res\\mainmenu\\SilenceOn.png");
    EXPECT_TRUE(m_frame->boxes.empty());

    // And back.
    Tap(1);
    ASSERT_TRUE(PumpUntil([&] { return Text(1) == L"关闭扬声器"; }, zel_test::kDeadlineMs));

    // The terminal drops the link: the command fails at once.
    m_peer->Send("close");
    ASSERT_TRUE(PumpUntil([&] { return !m_session->IsConnected(); }, zel_test::kDeadlineMs));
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
    ASSERT_TRUE(
        PumpUntil([&] { return CMainMenuLogic::GetInstance()->GetShortCutList().size() == 5; },
                  zel_test::kDeadlineMs));
    EXPECT_EQ(Item(5), nullptr);  // not in a conference

    TMakeCallReq req{1, "1234"};
    ASSERT_EQ(m_facade->MakeCall(req), 0);
    ASSERT_TRUE(PumpUntil([&] { return Visible(L"BtnEndConf"); }, zel_test::kDeadlineMs));
    EXPECT_FALSE(Visible(L"BtnAttendMeet"));
    EXPECT_FALSE(Visible(L"BtnInviteDov"));
    EXPECT_NE(Item(5), nullptr);

    ASSERT_EQ(m_facade->GetConfCtrlIF()->HangUp(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !Visible(L"BtnEndConf"); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(Visible(L"BtnAttendMeet"));
    EXPECT_EQ(Item(5), nullptr);
}

}  // namespace
