// The main menu on the shipped skin, headless: the start window and the menu built by the
// window manager, the menu's logic bound to its window, the UI clock virtual.
#include "app/MainMenuLogic.h"

#include <gtest/gtest.h>

#include <string>

#include "app/LogicRegistry.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::SetClock(&clock_);
        std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
        DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
    }
    void TearDown() override {
        AppFrame::IWindowManager* wm = Wm();
        for (const wchar_t* name : {kWndMainMenu, kWndZel}) {
            AppFrame::CAppWindow* w = wm != nullptr ? wm->GetWindow(name) : nullptr;
            if (w != nullptr) win32::DestroyWindow(w->GetHWND());
        }
        win32::PumpUntilIdle();
        if (started_) AppFrame::ExitAppFrame();
        DuiLib::CPaintManagerUI::SetLayoutScale(false);
        CUIDataMgr::GetInstance()->m_nScreenWidth = 1920;
        CUIDataMgr::GetInstance()->m_nScreenHeight = 1200;
        DuiLib::CPaintManagerUI::SetResourcePath(L"");
        win32::SetClock(nullptr);
    }
    // Starts the window manager and shows the start window and the menu.
    void Start() {
        AppFrame::InitAppFrame(nullptr);
        started_ = true;
        RegisterLogics();
        ASSERT_TRUE(Wm()->ShowWindow(kWndZel, true));
        ASSERT_TRUE(Wm()->ShowWindow(kWndMainMenu, true));
        win32::PumpUntilIdle();
        menu_ = CMainMenuLogic::GetInstance();
        ASSERT_NE(menu_, nullptr);
        hMenu_ = Wm()->GetWindow(kWndMainMenu)->GetHWND();
    }
    static AppFrame::IWindowManager* Wm() { return AppFrame::IWindowManager::GetInstance(); }
    DuiLib::CPaintManagerUI* Pm() { return &Wm()->GetWindow(kWndMainMenu)->GetPaintManager(); }
    DuiLib::CControlUI* Control(const wchar_t* name) { return AppFrame::FindControl(Pm(), name); }
    win32::RECT Rect() {
        win32::RECT rc{};
        win32::GetWindowRect(hMenu_, &rc);
        return rc;
    }
    // A button's top on the screen.
    int ScreenTop(const wchar_t* name) { return Rect().top + Control(name)->GetPos().top; }
    void Click(const wchar_t* name) { Pm()->SendNotify(Control(name), L"click"); }
    void Tick() { win32::AdvanceAndPump(clock_, kMainMenuSlideMs); }

    win32::VirtualClock clock_;
    win32_test::TempDir tmp_;
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", tmp_.path()};
    bool started_ = false;
    CMainMenuLogic* menu_ = nullptr;
    win32::HWND hMenu_ = nullptr;
};

TEST_F(MainMenuTest, LayoutHoldsTheButtonsAndCases) {
    Start();
    for (const wchar_t* name : {L"BtnExtend", L"BtnAttendMeet", L"BtnAddrBook", L"BtnCreateConf",
                                L"BtnRoomCtrl", L"BtnConfCtrl", L"BtnSysCfg", L"BtnInviteDov",
                                L"BtnEndConf", L"BtnMsg", L"ShortCutList", L"MainMenuInitLayout"})
        EXPECT_NE(Control(name), nullptr) << name;
    for (const wchar_t* c : {kCaseMainMenuExtend, kCaseMainMenuBack, kCaseMenuNotInConf,
                             kCaseMenuInP2PConf, kCaseMenuInConf, kCaseMenuInConfMultNoChair})
        EXPECT_TRUE(Pm()->DoCase(c)) << c;
    // The window reaches below the bar.
    EXPECT_GT(Rect().bottom - Rect().top, kMainMenuHeight);
}

TEST_F(MainMenuTest, StandsAtTheBottomOfTheScreen) {
    Start();
    EXPECT_EQ(menu_->GetMenuHeight(), 279);
    EXPECT_EQ(Rect().top, 921);
    EXPECT_EQ(Rect().left, 0);
    EXPECT_FALSE(menu_->IsExtended());
}

TEST_F(MainMenuTest, ScaledScreenKeepsTheScaledBarInView) {
    DuiLib::CPaintManagerUI::SetLayoutScale(true, 1280.0 / 1920, 800.0 / 1200);
    CUIDataMgr::GetInstance()->m_nScreenWidth = 1280;
    CUIDataMgr::GetInstance()->m_nScreenHeight = 800;
    Start();
    EXPECT_EQ(menu_->GetMenuHeight(), static_cast<int>(279 * (800.0 / 1200)));
    EXPECT_EQ(Rect().top, 800 - menu_->GetMenuHeight());
}

// Up tick by tick to the screen's bottom and down again to home; the two buttons stay still
// on the screen, the flag changes only at the end of each way.
TEST_F(MainMenuTest, SlidesUpAndBackTickByTick) {
    Start();
    const int height = Rect().bottom - Rect().top;
    const int step = height / 10;
    const int home = 1200 - 279;
    const int msgTop = ScreenTop(L"BtnMsg");
    const int cfgTop = ScreenTop(L"BtnSysCfg");
    const int extendTop = Control(L"BtnExtend")->GetPos().top;

    Click(L"BtnExtend");
    EXPECT_TRUE(CMainMenuLogic::IsSlideTimerRunning());
    EXPECT_EQ(Control(L"BtnExtend")->GetText(), L"收起");
    int expected = home;
    while (expected + height > 1200 && expected - step + height > 1200) {
        Tick();
        expected -= step;
        ASSERT_EQ(Rect().top, expected);
        EXPECT_FALSE(menu_->IsExtended());
        EXPECT_EQ(ScreenTop(L"BtnMsg"), msgTop);
        EXPECT_EQ(ScreenTop(L"BtnSysCfg"), cfgTop);
    }
    Tick();  // the last step is clipped at the screen's bottom
    EXPECT_EQ(Rect().bottom, 1200);
    EXPECT_TRUE(menu_->IsExtended());
    EXPECT_FALSE(CMainMenuLogic::IsSlideTimerRunning());
    EXPECT_EQ(ScreenTop(L"BtnMsg"), msgTop);
    EXPECT_EQ(ScreenTop(L"BtnSysCfg"), cfgTop);
    // The other buttons went up with the bar.
    EXPECT_EQ(Rect().top, 1200 - height);
    EXPECT_EQ(Control(L"BtnExtend")->GetPos().top, extendTop);

    Click(L"BtnExtend");
    int ticks = 0;
    while (CMainMenuLogic::IsSlideTimerRunning() && ticks < 20) {
        Tick();
        ++ticks;
        EXPECT_LE(Rect().top, home);
        EXPECT_EQ(ScreenTop(L"BtnMsg"), msgTop);
        if (CMainMenuLogic::IsSlideTimerRunning()) {
            EXPECT_TRUE(menu_->IsExtended());
        }
    }
    EXPECT_EQ(Rect().top, home);
    EXPECT_FALSE(menu_->IsExtended());
    EXPECT_EQ(Control(L"BtnExtend")->GetText(), L"更多");
    EXPECT_EQ(ScreenTop(L"BtnSysCfg"), cfgTop);
    EXPECT_EQ(ticks, (height - 279 + step - 1) / step);
}

TEST_F(MainMenuTest, SecondPressMidSlideStartsNoSecondTimer) {
    Start();
    const int height = Rect().bottom - Rect().top;
    Click(L"BtnExtend");
    Tick();
    const int top = Rect().top;
    Click(L"BtnExtend");  // goes on up
    Tick();
    EXPECT_EQ(Rect().top, top - height / 10);
    EXPECT_FALSE(menu_->IsExtended());
    for (int i = 0; i < 20 && CMainMenuLogic::IsSlideTimerRunning(); ++i) Tick();
    EXPECT_TRUE(menu_->IsExtended());
    EXPECT_EQ(Rect().bottom, 1200);
    // One timer only: no further move once it stopped.
    Tick();
    EXPECT_EQ(Rect().bottom, 1200);
}

TEST_F(MainMenuTest, DisconnectWhileExtendedPutsEverythingHome) {
    Start();
    const int msgTop = Control(L"BtnMsg")->GetPos().top;
    const int cfgTop = Control(L"BtnSysCfg")->GetPos().top;
    Pm()->DoCase(kCaseMenuInConf);
    Click(L"BtnExtend");
    for (int i = 0; i < 20 && CMainMenuLogic::IsSlideTimerRunning(); ++i) Tick();
    ASSERT_TRUE(menu_->IsExtended());
    ASSERT_NE(Control(L"BtnMsg")->GetPos().top, msgTop);

    win32::SendMessage(hMenu_, UI_DISCONNECT, 0, 0);
    EXPECT_FALSE(menu_->IsExtended());
    EXPECT_FALSE(CMainMenuLogic::IsSlideTimerRunning());
    EXPECT_EQ(Rect().top, 921);
    EXPECT_EQ(Control(L"BtnMsg")->GetPos().top, msgTop);
    EXPECT_EQ(Control(L"BtnSysCfg")->GetPos().top, cfgTop);
    EXPECT_EQ(Control(L"BtnExtend")->GetText(), L"更多");
    EXPECT_FALSE(Control(L"BtnEndConf")->IsVisible());
    EXPECT_FALSE(win32::IsWindowVisible(hMenu_));
}

TEST_F(MainMenuTest, DisconnectMidSlideStopsTheSlide) {
    Start();
    Click(L"BtnExtend");
    Tick();
    win32::SendMessage(hMenu_, UI_DISCONNECT, 0, 0);
    EXPECT_FALSE(CMainMenuLogic::IsSlideTimerRunning());
    EXPECT_EQ(Rect().top, 921);
    Tick();
    EXPECT_EQ(Rect().top, 921);
}

}  // namespace
