// The default window procedure: what a window does with a message its own procedure passes on.
#include <algorithm>
#include <cwchar>

#include "win32/input.h"
#include "win32/user_private.h"

namespace win32 {
namespace detail {

// Works in two locked steps with the lock dropped between them, so that BeginHostMove, SendMessage
// and SetCapture are called after it is released. A missing or maximized window is left where it
// is.
void BeginCaptionMove(HWND hwnd) {
    DisplayBackend* backend = nullptr;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr || (w->style & WS_MAXIMIZE)) return;
        // A top-level window over the whole screen never moves inside it: dragging it drags
        // the screen, which the display moves on its desktop where it can.
        const RECT& rc = w->rect;
        // On a 1920 by 1080 screen a window at (0, 0, 1920, 1080) or reaching beyond it counts as
        // covering; one ending at 1079 does not and moves the ordinary way.
        if (w->parent == WindowState().desktop && rc.left <= 0 && rc.top <= 0 &&
            rc.right >= WindowState().screenWidth && rc.bottom >= WindowState().screenHeight) {
            backend = CurrentQueue()->backend;
            // Returning here keeps a covering window without a backend from falling through to the
            // ordinary move, which a null backend selects below.
            if (backend == nullptr) return;
        }
    }
    if (backend != nullptr) {
        (void)backend->BeginHostMove();  // false: the display cannot, and nothing moves
        return;
    }
    {
        // The handle is looked up again because the window may have gone while the lock was
        // released.
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr) return;
        WindowState().moving = hwnd;
        WindowState().moveAnchor = WindowState().cursor;
        WindowState().moveOrigin = POINT{w->rect.left, w->rect.top};
    }
    // The move state is stored before this message goes out, so a procedure that handles it
    // already finds the move under way.
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
}

}  // namespace detail

using namespace detail;

// Cases that read or change a Wnd take the lock and look the handle up themselves; those that send
// messages or move the focus do so after releasing it.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (cs != nullptr && cs->lpszName != nullptr) {
                Lock lk(WindowState().lock);
                if (Wnd* w = Find(hwnd)) w->text = cs->lpszName;
            }
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SETTEXT: {
            Lock lk(WindowState().lock);
            Wnd* w = Find(hwnd);
            if (w == nullptr) return FALSE;
            auto* text = reinterpret_cast<LPCWSTR>(lParam);
            w->text = text != nullptr ? text : L"";
            if (w->parent == WindowState().desktop) MarkDisplayDirtyLocked();
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<LPWSTR>(lParam);
            // wParam counts the terminator too. Zero must be refused, or the subtraction below
            // would wrap to a huge size. With the text "Hello" and wParam 4, n is 3, "Hel" and a
            // terminator are written and 3 is returned.
            if (out == nullptr || wParam == 0) return 0;
            Lock lk(WindowState().lock);
            Wnd* w = Find(hwnd);
            if (w == nullptr) return 0;
            size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
            std::wmemcpy(out, w->text.data(), n);
            out[n] = L'\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: {
            Lock lk(WindowState().lock);
            Wnd* w = Find(hwnd);
            return w != nullptr ? static_cast<LRESULT>(w->text.size()) : 0;
        }
        case WM_NCHITTEST: {
            RECT r;
            // The macros keep the sign, so points left of or above the screen origin compare
            // correctly with the window rectangle.
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            return GetWindowRect(hwnd, &r) && PtInRect(&r, pt) ? HTCLIENT : HTNOWHERE;
        }
        case WM_NCLBUTTONDOWN:
            if (wParam == static_cast<WPARAM>(HTCAPTION)) BeginCaptionMove(hwnd);
            return 0;
        case WM_MOUSEACTIVATE: {
            HWND parent = GetParent(hwnd);
            if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) && parent != nullptr) {
                // The parent is asked first and a nonzero answer wins. A parent that passes the
                // message on here asks its own parent in turn, so the question climbs to the
                // top-level window.
                if (LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
            }
            return MA_ACTIVATE;
        }
        case WM_ACTIVATE:
            // The high word is nonzero for a minimized window, which gets no focus.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
                // Give the focus back to where it was in this window, or to the window itself.
                HWND target = hwnd;
                {
                    Lock lk(WindowState().lock);
                    Wnd* w = Find(hwnd);
                    // The remembered window may have been destroyed or moved to another parent
                    // since, hence both checks; otherwise the window itself is the target.
                    if (w != nullptr && w->lastFocus != nullptr && Find(w->lastFocus) != nullptr &&
                        IsDescendantLocked(hwnd, w->lastFocus)) {
                        target = w->lastFocus;
                    }
                    HWND f = WindowState().focus;
                    // Focus already inside this window stays where it is.
                    if (f != nullptr && (f == hwnd || IsDescendantLocked(hwnd, f))) return 0;
                }
                SetFocus(target);
            }
            return 0;
        case WM_NCACTIVATE:
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The pair draws nothing but validates the update region, without which WM_PAINT would
            // keep coming.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_WINDOWPOSCHANGED: {
            auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (wp == nullptr) return 0;
            if (!(wp->flags & SWP_NOCLIENTMOVE)) {
                // The WORD casts keep negative positions: -8 travels as 0xFFF8 and GET_X_LPARAM
                // reads it back as -8.
                SendMessage(hwnd, WM_MOVE, 0,
                            MAKELPARAM(static_cast<WORD>(wp->x), static_cast<WORD>(wp->y)));
            }
            // A state change sends WM_SIZE even when the client size stayed the same, so the
            // window still learns its new state.
            if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_STATECHANGED)) {
                WPARAM type = IsIconic(hwnd)   ? SIZE_MINIMIZED
                              : IsZoomed(hwnd) ? SIZE_MAXIMIZED
                                               : SIZE_RESTORED;
                SendMessage(hwnd, WM_SIZE, type,
                            MAKELPARAM(static_cast<WORD>(wp->cx), static_cast<WORD>(wp->cy)));
            }
            return 0;
        }
        case WM_SYSCOMMAND:
            // The low four bits are masked off before comparing, so 0xF063 is still SC_CLOSE
            // (0xF060).
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Goes through WM_CLOSE instead of destroying directly, so the window's own
                    // procedure can decline.
                    SendMessage(hwnd, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(hwnd, SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(hwnd, SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_SETCURSOR: {
            HWND parent = GetParent(hwnd);
            if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) && parent != nullptr) {
                // Unlike WM_MOUSEACTIVATE, the parent's answer is final even when it is zero.
                return SendMessage(parent, WM_SETCURSOR, wParam, lParam);
            }
            return FALSE;
        }
        case WM_QUERYENDSESSION:
            return TRUE;
        default:
            return 0;
    }
}

}  // namespace win32
