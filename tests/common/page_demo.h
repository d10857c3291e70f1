// What the page demos share, the programs that show pages on the SDL display for their screen
// tests under Xvfb: the display with the source tree's skin, the window frame with every
// page's logic and the console's bus; the hidden window that watches the screen; and the
// message loop. A demo target defines ZEL_SOURCE_DIR.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "app/LogicRegistry.h"
#include "app/ZelMsgManager.h"
#include "tests/app/shell_logic_util.h"
#include "duilib/DisplayChoice.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/AppFrame.h"
#include "win32/display.h"
#include "win32/window.h"

namespace pagedemo {

// The SDL display installed and the frame set up with the source tree's skin; null (the
// reason on stderr after the program's name) when there is no display.
inline std::unique_ptr<win32::DisplayBackend> Open(const char* program) {
    std::string error;
    std::unique_ptr<win32::DisplayBackend> display =
        DuiLib::CreateDisplay(DuiLib::DisplayChoice::Sdl, &error);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: no display: %s\n", program, error.c_str());
        return nullptr;
    }
    win32::SetDisplayBackend(display.get());
    const std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
    DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
    AppFrame::InitAppFrame(nullptr);
    return display;
}

// Every page's logic registered and the console's bus made, as the console starts them.
inline void UseConsolePages() {
    RegisterLogics();
    // The shell runs with the services a demo sets (apptest::ShellSlot), none until then.
    apptest::ShellSlot().Provide();
    IZelMsgManager::CreateInstance<CZelMsgManager>();
}

// A hidden window whose procedure watches the demo's screen: proc gets WM_TIMER every periodMs
// (timer 1) and prints "READY" once the screen stands.
inline win32::HWND StartWatch(win32::WNDPROC proc, unsigned periodMs = 50) {
    win32::WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.lpszClassName = L"PageDemoWatch";
    win32::RegisterClassEx(&wc);
    win32::HWND watch = win32::CreateWindowEx(0, L"PageDemoWatch", L"", win32::WS_POPUP, 0, 0, 0, 0,
                                              nullptr, nullptr, nullptr, nullptr);
    win32::SetTimer(watch, 1, periodMs, nullptr);
    return watch;
}

// The message loop, as the console runs it; returns when the loop ends.
inline int Loop() {
    win32::MSG msg{};
    while (win32::GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
            win32::TranslateMessage(&msg);
            win32::DispatchMessage(&msg);
        }
    }
    return 0;
}

}  // namespace pagedemo
