/*
 * Ties a native window to a C++ object so that its messages arrive as virtual calls. A window made
 * by Create carries the object in its user data from WM_NCCREATE on, while one taken over by
 * Subclass carries it in a window property. Both static procedures look the object up and call
 * HandleMessage, which ends in the procedure held in m_OldWndProc. At WM_NCDESTROY they cut that
 * link and clear the handle before OnFinalMessage, the last use of the object, so it may be
 * deleted there.
 */
#include "duilib/WindowWnd.h"

#include <algorithm>

#include "duilib/PaintManagerUI.h"
#include "win32/input.h"

namespace DuiLib {

namespace {
// Window property that leads a subclassed window's procedure back to its object.
constexpr const wchar_t* kSubclassProp = L"DuiLibWindowObject";
}  // namespace

// HandleMessage calls through this pointer, so it starts as the default procedure and is replaced
// only while a window is subclassed.
CWindowWnd::CWindowWnd() : m_OldWndProc(&win32::DefWindowProc) {}

CWindowWnd::~CWindowWnd() = default;

bool CWindowWnd::RegisterWindowClass() {
    win32::WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.style = GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::WndProc;
    wc.hInstance = static_cast<win32::HINSTANCE>(CPaintManagerUI::GetInstance());
    wc.lpszClassName = GetWindowClassName();
    if (win32::RegisterClassEx(&wc) != 0) return true;
    // A second window of the same class finds the name already registered, which counts as
    // success.
    return win32::GetLastError() == win32::ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, const wchar_t* pstrName, DWORD dwStyle, DWORD dwExStyle,
                        const RECT& rc, win32::HMENU hMenu) {
    // A rectangle with left 10, right 110 becomes x 10 and width 100.
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, const wchar_t* pstrName, DWORD dwStyle, DWORD dwExStyle,
                        int x, int y, int cx, int cy, win32::HMENU hMenu) {
    if (!RegisterWindowClass()) return nullptr;
    // The object travels as the creation parameter. WndProc stores the handle in it at
    // WM_NCCREATE, so handlers that run before CreateWindowEx returns can already use m_hWnd.
    m_hWnd = win32::CreateWindowEx(
        dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
        static_cast<win32::HINSTANCE>(CPaintManagerUI::GetInstance()), this);
    return m_hWnd;
}

HWND CWindowWnd::Subclass(HWND hWnd) {
    if (!win32::IsWindow(hWnd)) return nullptr;
    m_OldWndProc = reinterpret_cast<win32::WNDPROC>(win32::SetWindowLongPtr(
        hWnd, win32::GWLP_WNDPROC, reinterpret_cast<win32::LONG_PTR>(&CWindowWnd::ControlProc)));
    // A null former procedure is taken as a failed swap; the default goes back in so that
    // HandleMessage does not call through null.
    if (m_OldWndProc == nullptr) {
        m_OldWndProc = &win32::DefWindowProc;
        return nullptr;
    }
    // ControlProc finds the object through this property alone; a message arriving before it is
    // set goes to DefWindowProc.
    win32::SetProp(hWnd, kSubclassProp, this);
    m_bSubclassed = true;
    m_hWnd = hWnd;
    return m_hWnd;
}

void CWindowWnd::Unsubclass() {
    // Does nothing for a window that Create made or one already given back, so a second call has
    // no effect. After a successful call m_hWnd still names the window.
    if (!m_bSubclassed || !win32::IsWindow(m_hWnd)) return;
    win32::SetWindowLongPtr(m_hWnd, win32::GWLP_WNDPROC,
                            reinterpret_cast<win32::LONG_PTR>(m_OldWndProc));
    win32::RemoveProp(m_hWnd, kSubclassProp);
    m_OldWndProc = &win32::DefWindowProc;
    m_bSubclassed = false;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!win32::IsWindow(m_hWnd)) return;
    win32::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? win32::SW_SHOWNORMAL : win32::SW_SHOWNOACTIVATE)
                                    : win32::SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
    // The object may be deleted while the loop runs (at the window's final message), so the
    // loop keeps its own copy of the handle.
    HWND hWnd = m_hWnd;
    if (!win32::IsWindow(hWnd)) return 0;
    HWND hWndOwner = win32::GetWindow(hWnd, win32::GW_OWNER);
    win32::ShowWindow(hWnd, win32::SW_SHOWNORMAL);
    // A disabled owner takes no mouse or keyboard input, which is what makes the window modal
    // although the loop serves the whole thread.
    if (hWndOwner != nullptr) win32::EnableWindow(hWndOwner, FALSE);
    UINT nRet = 0;
    bool quit = false;
    WPARAM quitCode = 0;
    win32::MSG msg{};
    const CPaintManagerUI::NestedLoopScope loop;
    while (win32::IsWindow(hWnd)) {
        int got = win32::GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        // GetMessage gives -1 on an error, and msg then holds nothing fit to dispatch.
        if (got < 0) break;
        // The result is read from the queue, so it is picked up from a posted WM_CLOSE, as Close
        // does it; a sent one goes straight to the window procedure and leaves nRet at 0. The
        // owner is enabled before the message is dispatched, because Windows would activate some
        // other window if the owner were still disabled when this one is destroyed.
        if (msg.message == win32::WM_CLOSE && msg.hwnd == hWnd) {
            nRet = static_cast<UINT>(msg.wParam);
            if (hWndOwner != nullptr) {
                win32::EnableWindow(hWndOwner, TRUE);
                win32::SetFocus(hWndOwner);
            }
        }
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            win32::TranslateMessage(&msg);
            win32::DispatchMessage(&msg);
        }
    }
    // Covers the ends without a posted WM_CLOSE, such as a direct destruction or WM_QUIT.
    if (hWndOwner != nullptr) {
        win32::EnableWindow(hWndOwner, TRUE);
        win32::SetFocus(hWndOwner);
    }
    if (quit) win32::PostQuitMessage(static_cast<int>(quitCode));
    return nRet;
}

void CWindowWnd::Close(UINT nRet) {
    if (win32::IsWindow(m_hWnd)) win32::PostMessage(m_hWnd, win32::WM_CLOSE, nRet, 0);
}

void CWindowWnd::CenterWindow() {
    if (!win32::IsWindow(m_hWnd)) return;
    RECT rcDlg{};
    win32::GetWindowRect(m_hWnd, &rcDlg);
    bool child = (win32::GetWindowLong(m_hWnd, win32::GWL_STYLE) & win32::WS_CHILD) != 0;
    RECT rcArea{0, 0, win32::GetSystemMetrics(win32::SM_CXSCREEN),
                win32::GetSystemMetrics(win32::SM_CYSCREEN)};
    RECT rcCenter = rcArea;
    HWND hWndCenter = child ? win32::GetParent(m_hWnd) : win32::GetWindow(m_hWnd, win32::GW_OWNER);
    // A hidden or minimised owner gives no useful position, so the screen rectangle stays in use.
    if (hWndCenter != nullptr && win32::IsWindowVisible(hWndCenter) &&
        !win32::IsIconic(hWndCenter)) {
        win32::GetWindowRect(hWndCenter, &rcCenter);
    }
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    // With an owner from 100 to 500 and a window 200 wide, x is 300 - 100 = 200.
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    if (child) {
        // Child windows are placed in the parent's client coordinates.
        POINT pt{x, y};
        win32::ScreenToClient(hWndCenter, &pt);
        x = pt.x;
        y = pt.y;
    } else {
        // On a screen 1920 wide, a window 400 wide at x 1700 moves back to 1520. The left and top
        // limits are applied last, so a window larger than the screen keeps its top left corner
        // visible.
        x = std::max<int>(rcArea.left, std::min<int>(x, rcArea.right - w));
        y = std::max<int>(rcArea.top, std::min<int>(y, rcArea.bottom - h));
    }
    win32::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc{};
    if (!win32::GetClientRect(m_hWnd, &rc)) return;
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    win32::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right, rc.bottom,
                        win32::SWP_NOZORDER | win32::SWP_NOMOVE | win32::SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return win32::SendMessage(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return win32::PostMessage(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Derived classes pass on what they do not handle: it reaches DefWindowProc for a created
    // window and the former procedure for a subclassed one.
    return win32::CallWindowProc(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CWindowWnd::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* pThis = nullptr;
    if (uMsg == win32::WM_NCCREATE) {
        auto* cs = reinterpret_cast<win32::CREATESTRUCT*>(lParam);
        pThis = static_cast<CWindowWnd*>(cs->lpCreateParams);
        pThis->m_hWnd = hWnd;
        win32::SetWindowLongPtr(hWnd, win32::GWLP_USERDATA,
                                reinterpret_cast<win32::LONG_PTR>(pThis));
    } else {
        pThis = reinterpret_cast<CWindowWnd*>(win32::GetWindowLongPtr(hWnd, win32::GWLP_USERDATA));
        if (uMsg == win32::WM_NCDESTROY && pThis != nullptr) {
            // The result is kept in a local because OnFinalMessage may delete the object; after
            // that call pThis must not be touched.
            LRESULT lRes = win32::CallWindowProc(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            win32::SetWindowLongPtr(hWnd, win32::GWLP_USERDATA, 0);
            if (pThis->m_bSubclassed) pThis->Unsubclass();
            pThis->m_hWnd = nullptr;
            pThis->OnFinalMessage(hWnd);
            return lRes;
        }
    }
    // Windows sends some messages, WM_GETMINMAXINFO among them, before WM_NCCREATE; they find no
    // object and get the default handling.
    if (pThis != nullptr) return pThis->HandleMessage(uMsg, wParam, lParam);
    return win32::DefWindowProc(hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* pThis = static_cast<CWindowWnd*>(win32::GetProp(hWnd, kSubclassProp));
    if (pThis == nullptr) return win32::DefWindowProc(hWnd, uMsg, wParam, lParam);
    if (uMsg == win32::WM_NCDESTROY) {
        // Copied first, since Unsubclass resets m_OldWndProc to the default and the former
        // procedure must still see WM_NCDESTROY to clean up after itself.
        win32::WNDPROC old = pThis->m_OldWndProc;
        pThis->Unsubclass();
        LRESULT lRes = win32::CallWindowProc(old, hWnd, uMsg, wParam, lParam);
        pThis->m_hWnd = nullptr;
        pThis->OnFinalMessage(hWnd);
        return lRes;
    }
    return pThis->HandleMessage(uMsg, wParam, lParam);
}

}  // namespace DuiLib
