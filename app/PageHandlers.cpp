/*
 * Ties a page's window to the UI event bus between its creation and its destruction, and passes
 * edit focus on to the touch keyboard.
 */
#include "app/PageHandlers.h"

#include "duilib/PaintManagerUI.h"
#include "uiframe/AppWindow.h"
#include "win32/window.h"

bool PageOnCreate(DuiLib::CPaintManagerUI* pm, IPageServices& services) {
    win32::HWND hWnd = pm != nullptr ? pm->GetPaintWindow() : nullptr;
    if (hWnd == nullptr) return false;
    services.AddWindow(hWnd);
    // The flags make the call use only x and y; the null and the zero sizes are ignored.
    win32::SetWindowPos(hWnd, nullptr, 0, AppFrame::CAppWindow::HomeTop(), 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    return false;
}

bool PageOnEditSetFocus(IPageServices& services) {
    services.ShowTouchKeyboard();
    return true;
}

bool PageOnDestroy(DuiLib::CPaintManagerUI* pm, IPageServices& services) {
    win32::HWND hWnd = pm != nullptr ? pm->GetPaintWindow() : nullptr;
    if (hWnd != nullptr) services.RemoveWindow(hWnd);
    return true;
}
