// The start window and the main menu built by the window manager from the shipped skin,
// headless: the menu's logic bound to its window, the frame's services given by the test, the
// page links and the UI clock the test's own.
#pragma once

#include <gtest/gtest.h>

#include "app/MainFrameLogic.h"
#include "app/MainMenuLogic.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "tests/app/appframe_util.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace apptest {

class MenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::SetClock(&clock_);
        UseShippedSkin();
        PageLinks() = TPageLinks{};
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
    }
    void TearDown() override {
        StopMenu();
        PageLinks() = TPageLinks{};
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        DuiLib::CPaintManagerUI::SetResourcePath(L"");
        win32::SetClock(nullptr);
    }

    // Starts the window manager, shows the start window and the menu and lets them draw, then
    // gives the shell its services (the shell started without them leaves the windows alone).
    void StartMenu(IMainFrameServices* services) {
        StartAppFrame();
        started_ = true;
        ASSERT_TRUE(Wm()->ShowWindow(kWndZel, true));
        ASSERT_TRUE(Wm()->ShowWindow(kWndMainMenu, true));
        win32::PumpUntilIdle();
        menu_ = CMainMenuLogic::GetInstance();
        ASSERT_NE(menu_, nullptr);
        hMenu_ = Wm()->GetWindow(kWndMainMenu)->GetHWND();
        ShellSlot().Set(services);
    }
    // Takes the services away and ends what StartMenu started.
    void StopMenu() {
        ShellSlot().Set(nullptr);
        if (!started_) return;
        DestroyAppWindows({kWndMainMenu, kWndZel});
        AppFrame::ExitAppFrame();
        ShellSlot().Withdraw();
        started_ = false;
    }

    static AppFrame::IWindowManager* Wm() { return AppFrame::IWindowManager::GetInstance(); }
    DuiLib::CPaintManagerUI* Pm() { return &Wm()->GetWindow(kWndMainMenu)->GetPaintManager(); }
    DuiLib::CControlUI* Control(const wchar_t* name) { return AppFrame::FindControl(Pm(), name); }

    win32::VirtualClock clock_;
    win32_test::TempDir tmp_;
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", tmp_.path()};
    bool started_ = false;
    CMainMenuLogic* menu_ = nullptr;
    win32::HWND hMenu_ = nullptr;
};

}  // namespace apptest
