// The date picker on the SDL display for its test under Xvfb: a window standing for the
// console's (the page placeholder over the whole design screen) with the picker shown over it
// at a point, on 15 June 2024 with today 20 June 2024. It prints where the picker and its
// controls are in design pixels ("RECT <name> left top right bottom"; the display scales them
// to the screen), "READY", then "PICKED <date>" for each date the picker hands back and
// "HIDDEN" once it has hidden.
#include <cstdio>
#include <string>

#include "app/CalendarLogic.h"
#include "app/LogicRegistry.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/DialogBuilder.h"
#include "duilib/DisplayChoice.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "duilib/WindowWnd.h"
#include "tests/common/page_demo.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/display.h"
#include "win32/pump.h"
#include "win32/systime.h"
#include "win32/window.h"

namespace {

constexpr win32::UINT kMsgCheckHidden = win32::WM_APP + 1;

using pagedemo::Wm;

win32::LRESULT RecorderProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                            win32::LPARAM lParam) {
    if (msg == UI_CALENDAR_DATE_SEL && wParam != 0) {
        std::printf("PICKED %s\n",
                    win32::WideToUtf8(reinterpret_cast<const wchar_t*>(wParam)).c_str());
        std::fflush(stdout);
        win32::PostMessage(hwnd, kMsgCheckHidden, 0, 0);
        return 0;
    }
    if (msg == kMsgCheckHidden || msg == win32::WM_TIMER) {
        if (!Wm()->IsWindowVisible(kWndCalendarDlg)) {
            std::printf("HIDDEN\n");
            std::fflush(stdout);
            win32::KillTimer(hwnd, 1);
        }
        return 0;
    }
    return win32::DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<win32::DisplayBackend> display =
        DuiLib::CreateDisplay(DuiLib::DisplayChoice::Sdl, &error);
    if (display == nullptr) {
        std::fprintf(stderr, "calendar_demo: no display: %s\n", error.c_str());
        return 1;
    }
    win32::SetDisplayBackend(display.get());
    win32::SYSTEMTIME today{};
    today.wYear = 2024;
    today.wMonth = 6;
    today.wDay = 20;
    win32::FakeSystemTime clock(today);
    win32::SetSystemTimeSource(&clock);
    const std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
    DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
    AppFrame::InitAppFrame(nullptr);
    RegisterLogics();
    IZelMsgManager::CreateInstance<CZelMsgManager>();

    win32::WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &RecorderProc;
    wc.lpszClassName = L"CalendarDemoRecorder";
    win32::RegisterClassEx(&wc);
    win32::HWND recorder = win32::CreateWindowEx(0, L"CalendarDemoRecorder", L"", win32::WS_POPUP,
                                                 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    CZelMsgManager::GetInstance()->AddWindow(recorder);

    // The console's window under the picker.
    pagedemo::CHostWnd host(L"placeholder.xml");
    if (!host.Show("calendar_demo", 1920, 1200)) {
        return 1;
    }
    // As in the console: the frame creates the picker hidden at start; the settings page
    // shows it (activating it), then places it.
    Wm()->ShowWindow(kWndCalendarDlg, false);
    Wm()->ShowWindow(kWndCalendarDlg);
    CCalendarLogic* calendar = CCalendarLogic::GetInstance();
    if (calendar == nullptr) {
        std::fprintf(stderr, "calendar_demo: no calendar logic\n");
        return 1;
    }
    win32::SYSTEMTIME start = today;
    start.wDay = 15;
    calendar->ShowAt(960, 840, start);
    win32::PumpUntilIdle();

    AppFrame::CAppWindow* window = Wm()->GetWindow(kWndCalendarDlg);
    win32::RECT rc{};
    win32::GetWindowRect(window->GetHWND(), &rc);
    pagedemo::PrintRect("CalendarDlg", rc);
    DuiLib::CPaintManagerUI* pm = &window->GetPaintManager();
    for (const wchar_t* name : {L"BtnLast", L"BtnNext", L"lbYandM"}) {
        if (DuiLib::CControlUI* c = AppFrame::FindControl(pm, name))
            pagedemo::PrintRect(win32::WideToUtf8(name), c->GetPos(), rc.left, rc.top);
    }
    auto* list = dynamic_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, L"DateList"));
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const std::string name = "cell" + std::to_string(i);
        pagedemo::PrintRect(name, list->GetItemAt(i)->GetPos(), rc.left, rc.top);
    }
    std::printf("READY\n");
    std::fflush(stdout);
    // Hiding on deactivation is seen here too: the picker is looked at every 50 ms.
    win32::SetTimer(recorder, 1, 50, nullptr);

    win32::MSG msg{};
    while (win32::GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
            win32::TranslateMessage(&msg);
            win32::DispatchMessage(&msg);
        }
    }
    return 0;
}
