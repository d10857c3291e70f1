/*
 * Opens a pop-up with the focus and routes its messages: OpenAt creates and shows the window, and
 * HandleMessage runs the hooks of the derived class around the paint manager's own handling.
 */
#include "duilib/PopupWnd.h"

#include "win32/input.h"

namespace DuiLib {

bool CPopupWnd::OpenAt(HWND hwndOwner, DWORD dwExStyle, int x, int y, int cx, int cy) {
    if (Create(hwndOwner, nullptr, win32::WS_POPUP, dwExStyle, x, y, cx, cy) == nullptr)
        return false;
    ShowWindow(true, true);
    win32::SetFocus(m_hWnd);
    return true;
}

bool CPopupWnd::OnKeyDown(WPARAM key) {
    if (key != win32::VK_ESCAPE) return false;
    Close();
    return true;
}

LRESULT CPopupWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case win32::WM_CREATE:
            m_pm.Init(m_hWnd);
            OnCreate();
            m_pm.AddNotifier(this);
            return 0;
        case win32::WM_KILLFOCUS:
            // wParam is the window that gains the focus, or null when none does; Close runs in
            // that case too.
            if (m_hWnd != reinterpret_cast<HWND>(wParam)) Close();
            break;
        case win32::WM_KEYDOWN:
            // A key that OnKeyDown takes ends here, so the paint manager does not see Escape.
            if (OnKeyDown(wParam)) return 0;
            break;
        case win32::WM_DESTROY:
            OnDestroy();
            m_pm.RemoveNotifier(this);
            break;
        default:
            break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace DuiLib
