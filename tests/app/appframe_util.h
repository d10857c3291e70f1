// The window manager on the shipped skin for the app tests that build the console's windows:
// started and ended as the console does, its windows closed, and hidden helper windows of a
// test's own class.
#pragma once

#include <initializer_list>
#include <string>

#include "app/LogicRegistry.h"
#include "tests/app/shell_logic_util.h"
#include "duilib/PaintManagerUI.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace apptest {

// Points the paint manager at the skin of the source tree.
inline void UseShippedSkin() {
    const std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
    DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
}

// The window manager on the shipped skin with the console's logics, as start-up starts it; the
// shell's logic objects ask the services of ShellSlot() (none until the test sets them).
inline void StartAppFrame() {
    UseShippedSkin();
    AppFrame::InitAppFrame(nullptr);
    RegisterLogics();
    ShellSlot().Provide();
}

// Ends what StartAppFrame started.
inline void EndAppFrame() {
    AppFrame::ExitAppFrame();
    ShellSlot().Set(nullptr);
    ShellSlot().Withdraw();
    DuiLib::CPaintManagerUI::SetResourcePath(L"");
}

// Destroys those of the named windows the window manager holds, then lets the thread take the
// closing.
inline void DestroyAppWindows(std::initializer_list<const wchar_t*> names) {
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    for (const wchar_t* name : names) {
        AppFrame::CAppWindow* w = wm != nullptr ? wm->GetWindow(name) : nullptr;
        if (w != nullptr) win32::DestroyWindow(w->GetHWND());
    }
    win32::PumpUntilIdle();
}

// A hidden popup window of the test's own class whose messages go to proc.
inline win32::HWND CreateHelperWindow(const wchar_t* className, win32::WNDPROC proc) {
    win32_test::RegisterTestClass(className, proc);
    return win32::CreateWindowEx(0, className, L"", win32::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr);
}

}  // namespace apptest
