// What the page demos share, the programs that show pages on the SDL display for their screen
// tests under Xvfb: the display with the source tree's skin, the window frame with every
// page's logic and the console's bus; the hidden window that watches the screen; and the
// message loop. A demo target defines ZEL_SOURCE_DIR.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "app/ZelMsgManager.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/app/shell_logic_util.h"
#include "duilib/DialogBuilder.h"
#include "duilib/DisplayChoice.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "duilib/WindowWnd.h"
#include "session/zelconfctrlif.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/MsgManager.h"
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

// The console's window manager.
inline AppFrame::IWindowManager* Wm() {
    return AppFrame::IWindowManager::GetInstance();
}

// A UI id on the console's bus, as the facades post theirs.
inline void Post(uint32_t msg, win32::WPARAM wParam = 0, win32::LPARAM lParam = 0) {
    const tagMsgParam param{msg, wParam, lParam};
    CZelMsgManager::GetInstance()->PostMsg(&param);
}

// The page test bench's recording fakes (a pagebench::TBenchFakes: a template, so that demos
// without the bench need not see its header) behind both facades, the room's call connected
// as a conference; the call's status the fakes answer, for a demo to change.
template <class TBenchFakes>
TWQDovConfStatus& AttachFakesInCall(TBenchFakes& fakes) {
    fakes.WireSlots({});
    CCommonInterface::GetInstance()->AttachSession(&fakes.session);
    CCurlInterface::GetInstance()->AttachSession(&fakes.server);
    static TWQDovConfStatus status{};
    status.emState = em_CALL_CONNECTED;
    status.m_emCallType = emCallType_Conf;
    fakes.conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&status));
    return status;
}

// The start window "zel" shown, and the page's window over it; false (the reason on stderr
// after the program's name) when one cannot be built.
inline bool ShowOverStart(const char* program, const wchar_t* page) {
    if (Wm()->ShowWindow(L"zel", true) && Wm()->ShowWindow(page, true)) return true;
    std::fprintf(stderr, "%s: the windows cannot be built\n", program);
    return false;
}

// The panel's tab of that index shown, as its tab button shows it.
inline void ShowPanelTab(DuiLib::CPaintManagerUI& pm, int index) {
    if (DuiLib::CControlUI* pages = pm.FindControl(L"ConfCtrlSlideTab"))
        static_cast<DuiLib::CSlideTabLayoutUI*>(pages->GetInterface(L"SlideTabLayout"))
            ->SelectItem(index);
}

// The watch's last step: its timer stopped and "READY" printed.
inline void Ready(win32::HWND watch) {
    win32::KillTimer(watch, 1);
    std::printf("READY\n");
    std::fflush(stdout);
}

// Checks the rows of a selection list (their "BtnConfDovSel"), as taps would; rows past the
// list's end are passed over.
inline void CheckRows(DuiLib::CPaintManagerUI& pm, const wchar_t* list,
                      std::initializer_list<int> rows) {
    auto* touch =
        static_cast<DuiLib::CTouchListUI*>(pm.FindControl(list)->GetInterface(L"TouchList"));
    // A list shown just now is laid out first: it may make rows for the entries in view only.
    if (touch->HasBoundRows() && pm.GetRoot() != nullptr)
        pm.GetRoot()->SetPos(pm.GetRoot()->GetPos(), false);
    for (int i : rows) {
        DuiLib::CControlUI* row =
            i < touch->GetEntryCount() ? pagebench::RowOfEntry(touch, i) : nullptr;
        if (row == nullptr) continue;
        static_cast<DuiLib::COptionUI*>(
            pm.FindSubControlByName(row, L"BtnConfDovSel")->GetInterface(L"Option"))
            ->Selected(true);
    }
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

// The demo's own window in place of the console's frame: "zel" at the top left, showing one
// skin file (or a layout's XML text, which the window does not copy), its paint manager the
// demo's to fill and watch.
class CHostWnd : public DuiLib::CWindowWnd {
public:
    explicit CHostWnd(const wchar_t* skin) : m_skin(skin) {}

    // Shown width by height; false (the reason on stderr after the program's name) when the
    // window or its skin cannot be built.
    bool Show(const char* program, int width, int height) {
        if (Create(nullptr, L"zel", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 0, width, height) !=
            nullptr)
            return true;
        std::fprintf(stderr, "%s: cannot create the host window\n", program);
        return false;
    }

    DuiLib::CPaintManagerUI m_pm;

protected:
    const wchar_t* GetWindowClassName() const override { return L"PageDemoHost"; }
    win32::LRESULT HandleMessage(win32::UINT uMsg, win32::WPARAM wParam,
                                 win32::LPARAM lParam) override {
        if (uMsg == win32::WM_CREATE) {
            m_pm.Init(m_hWnd);
            DuiLib::CDialogBuilder builder;
            DuiLib::CControlUI* root = builder.Create(m_skin, {}, nullptr, &m_pm);
            if (root == nullptr) return -1;
            m_pm.AttachDialog(root);
            return 0;
        }
        win32::LRESULT lRes = 0;
        if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    const wchar_t* m_skin;
};

// A place on the screen for the screen test to find: "RECT <name> <left> <top> <right>
// <bottom>", moved by dx, dy (a control's place in its window to the screen's).
inline void PrintRect(std::string_view name, const win32::RECT& rc, int dx = 0, int dy = 0) {
    std::printf("RECT %.*s %ld %ld %ld %ld\n", static_cast<int>(name.size()), name.data(),
                static_cast<long>(rc.left + dx), static_cast<long>(rc.top + dy),
                static_cast<long>(rc.right + dx), static_cast<long>(rc.bottom + dy));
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
