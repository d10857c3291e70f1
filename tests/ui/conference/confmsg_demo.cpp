// The conference message log on the SDL display for its screen test under Xvfb: the console's
// start window "zel" with the log created hidden beneath it, as the main frame does; three pages'
// messages logged (the last one showing the log), at 9:05 on 7 March 2024. It prints where the
// log window stands in design pixels ("RECT ConfMsgDlg left top right bottom") and "READY" once
// the log has slid up to its place.
#include <cstdio>
#include <memory>
#include <string>

#include "tests/common/page_demo.h"
#include "app/LogicRegistry.h"
#include "app/PageLinks.h"
#include "app/ZelMsgManager.h"
#include "duilib/DisplayChoice.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/display.h"
#include "win32/systime.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kLog[] = L"ConfMsgDlg";

using pagedemo::Wm;

// Looks every 50 ms whether the log has reached its place.
win32::LRESULT WatchProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
    if (msg != win32::WM_TIMER) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    AppFrame::CAppWindow* log = Wm()->GetWindow(kLog);
    if (log == nullptr || !Wm()->IsWindowVisible(kLog)) return 0;
    win32::RECT rc{};
    win32::GetWindowRect(log->GetHWND(), &rc);
    if (rc.top != AppFrame::CAppWindow::HomeTop()) return 0;
    win32::KillTimer(hwnd, 1);
    pagedemo::PrintRect("ConfMsgDlg", rc);
    std::printf("READY\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main() {
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("confmsg_demo");
    if (display == nullptr) return 1;
    win32::FakeSystemTime clock(win32::SYSTEMTIME{2024, 3, 4, 7, 9, 5, 0, 0});
    win32::SetSystemTimeSource(&clock);
    pagedemo::UseConsolePages();

    if (!Wm()->ShowWindow(L"zel", true) || !Wm()->ShowWindow(kLog, false)) {
        std::fprintf(stderr, "confmsg_demo: the windows cannot be built\n");
        return 1;
    }
    CallPageLink(PageLinks().AddMsg, std::wstring(L"呼叫会场失败：对端忙"), false);
    CallPageLink(PageLinks().AddMsg, std::wstring(L"设置发言人失败"), false);
    CallPageLink(PageLinks().AddMsg, std::wstring(L"开启画面合成失败：会场不在线"), true);

    pagedemo::StartWatch(&WatchProc);

    return pagedemo::Loop();
}
