/*
 * Builds a window over the screen that swallows mouse input while its owner shows something in
 * front. Open allocates the object and creates the window; WM_CREATE gives the paint manager a
 * single coloured control as root and sets the alpha of the window. Other messages go to the paint
 * manager first, then to the base class. The final message deletes the object, so callers keep
 * just the handle.
 */
#include "duilib/DimWnd.h"

#include "duilib/ControlUI.h"
#include "win32/win32.h"

namespace DuiLib {

HWND CDimWnd::Open(DWORD color, BYTE alpha) {
    auto* wnd = new CDimWnd(color, alpha);
    const int cx = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    const int cy = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    HWND hwnd = wnd->Create(nullptr, L"", win32::WS_POPUP | win32::WS_CLIPSIBLINGS,
                            win32::WS_EX_LAYERED | win32::WS_EX_NOACTIVATE |
                                win32::WS_EX_TOOLWINDOW | win32::WS_EX_TOPMOST,
                            0, 0, cx, cy);
    if (hwnd == nullptr) {
        delete wnd;
        return nullptr;
    }
    // WS_VISIBLE is not among the creation styles, so this call shows the veil, without activating
    // it.
    win32::SetWindowPos(hwnd, win32::HWND_TOPMOST, 0, 0, cx, cy,
                        win32::SWP_NOACTIVATE | win32::SWP_SHOWWINDOW);
    return hwnd;
}

LRESULT CDimWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Presses, moves and wheel turns end here: nothing behind sees them, and the veil takes
    // neither focus nor activation from the box in front.
    if (uMsg >= win32::WM_MOUSEFIRST && uMsg <= win32::WM_MOUSELAST) return 0;
    if (uMsg == win32::WM_CREATE) {
        m_pm.Init(m_hWnd);
        auto* veil = new CControlUI;
        veil->SetBkColor(m_dwColor);
        m_pm.AttachDialog(veil);
        win32::SetLayeredWindowAttributes(m_hWnd, 0, m_byAlpha, win32::LWA_ALPHA);
        return 0;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CDimWnd::OnFinalMessage(HWND) {
    delete this;
}

}  // namespace DuiLib
