// A settings page on the shipped skin, headless: the start window and the page's window built
// by the window manager, only the page's logic registered (made by the test with its fake
// services), the UI clock virtual and the settings folder a temporary one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/ComboUI.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "tests/app/appframe_util.h"
#include "tests/common/notify.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace settingstest {

class SettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::SetClock(&clock_);
        apptest::UseShippedSkin();
        // The page runs without the other pages' links; the program's own (filled when it
        // starts) come back afterwards for the tests that run the whole console.
        links_ = PageLinks();
        PageLinks() = TPageLinks{};
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
    }
    void TearDown() override {
        if (started_) {
            apptest::DestroyAppWindows({page_.c_str(), kWndZel});
            AppFrame::ExitAppFrame();
            started_ = false;
        }
        PageLinks() = links_;
        DuiLib::CPaintManagerUI::SetResourcePath(L"");
        win32::SetClock(nullptr);
    }

    // Starts the window manager with only the page's logic, shows the start window and the
    // page and lets them draw ("windowinit" runs).
    void StartPage(const wchar_t* window, const wchar_t* logicClass,
                   AppFrame::LogicCreator creator) {
        page_ = window;
        AppFrame::InitAppFrame(nullptr);
        started_ = true;
        AppFrame::ILogicFactory::GetInstance()->RegisterLogic(logicClass, creator);
        ASSERT_TRUE(Wm()->ShowWindow(kWndZel, true));
        ASSERT_TRUE(Wm()->ShowWindow(window, true));
        win32::PumpUntilIdle();
    }

    static AppFrame::IWindowManager* Wm() { return AppFrame::IWindowManager::GetInstance(); }
    win32::HWND Hwnd() { return Wm()->GetWindow(page_)->GetHWND(); }
    DuiLib::CPaintManagerUI* Pm() { return &Wm()->GetWindow(page_)->GetPaintManager(); }
    DuiLib::CControlUI* Control(const wchar_t* name) { return AppFrame::FindControl(Pm(), name); }
    std::wstring Text(const wchar_t* name) { return AppFrame::GetControlText(Pm(), name); }
    void SetText(const wchar_t* name, const std::wstring& text) {
        ASSERT_NE(Control(name), nullptr) << name;
        Control(name)->SetText(text);
    }
    bool Visible(const wchar_t* name) {
        return Control(name) != nullptr && Control(name)->IsVisible();
    }
    bool Enabled(const wchar_t* name) {
        return Control(name) != nullptr && Control(name)->IsEnabled();
    }
    bool Selected(const wchar_t* name) { return AppFrame::IsOptionSelected(Pm(), name); }
    // The operator's touch: the notifying selection.
    void Select(const wchar_t* name, bool bSelected) {
        AppFrame::SetOptionSelected(bSelected, Pm(), name);
        win32::PumpUntilIdle();
    }
    void Click(const wchar_t* name) {
        ASSERT_NE(Control(name), nullptr) << name;
        zel_test::Notify(*Pm(), Control(name), L"click");
        win32::PumpUntilIdle();
    }
    // A UI id as the bus delivers it to the page's window.
    void Post(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0) {
        win32::SendMessage(Hwnd(), id, wParam, lParam);
        win32::PumpUntilIdle();
    }
    void Advance(uint64_t ms) { win32::AdvanceAndPump(clock_, ms); }

    TPageLinks links_;
    win32::VirtualClock clock_;
    win32_test::TempDir tmp_;
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", tmp_.path()};
    std::wstring page_;
    bool started_ = false;
};

}  // namespace settingstest
