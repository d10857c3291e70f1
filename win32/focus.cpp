// Activation, keyboard focus, mouse capture and enabling. One console, one active window: the
// active window is also the foreground window.
#include "win32/user_private.h"

namespace win32 {
namespace detail {

// Changes the shared state under the lock but sends each message with it released, because a
// window procedure may call back into functions that take it. Any such call can also destroy or
// activate windows, so handles are checked again after every round.
void ActivateImpl(HWND hwnd, WORD how) {
    HWND old;
    {
        Lock lk(WindowState().lock);
        if (hwnd != nullptr) {
            Wnd* w = Find(hwnd);
            // Only a direct child of the desktop can be active; other handles are ignored without
            // an error. Null skips this test and leaves no window active.
            if (w == nullptr || w->parent != WindowState().desktop) return;
        }
        old = WindowState().active;
        if (old == hwnd) return;
        // Set before any message goes out, so a handler that asks for the foreground window
        // already sees the new one.
        WindowState().active = hwnd;
        // The active window comes to the top of its band.
        if (hwnd != nullptr && RestackLocked(Find(hwnd), HWND_TOP))
            MarkWindowDirtyLocked(Find(hwnd));
    }
    if (old != nullptr && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(hwnd));
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, static_cast<WORD>(IsIconic(old))),
                    reinterpret_cast<LPARAM>(hwnd));
    }
    // The old window's handlers may have destroyed hwnd in the meantime.
    if (hwnd != nullptr && IsWindow(hwnd)) {
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(how, static_cast<WORD>(IsIconic(hwnd))),
                    reinterpret_cast<LPARAM>(old));
    }
    // Focus never stays in a window that is no longer active.
    HWND stale = nullptr;
    {
        Lock lk(WindowState().lock);
        HWND f = WindowState().focus;
        // Compared with the active window as it is now, not with hwnd, since a handler may have
        // activated yet another one. Focus that a handler has already put inside the active window
        // is kept.
        if (f != nullptr && RootLocked(f) != WindowState().active) {
            stale = f;
            WindowState().focus = nullptr;
        }
    }
    if (stale != nullptr) SendMessage(stale, WM_KILLFOCUS, 0, 0);
}

// Finds a successor when the active window is leaving or a descendant of it; otherwise nothing
// changes. The owner is preferred, then the first eligible window in the desktop's list of
// children. With no candidate next stays null, and ActivateImpl then leaves no window active.
void ActivateOther(HWND leaving) {
    HWND next = nullptr;
    {
        Lock lk(WindowState().lock);
        HWND active = WindowState().active;
        if (active == nullptr || (active != leaving && !IsDescendantLocked(leaving, active))) {
            return;
        }
        auto eligible = [&](Wnd* w) {
            return w != nullptr && w->hwnd != leaving && !w->destroying &&
                   (w->style & WS_VISIBLE) && !(w->style & (WS_DISABLED | WS_MINIMIZE)) &&
                   !(w->exStyle & WS_EX_NOACTIVATE);
        };
        Wnd* lw = Find(leaving);
        if (lw != nullptr && eligible(Find(lw->owner))) {
            next = lw->owner;
        } else {
            for (HWND h : Find(WindowState().desktop)->children) {
                if (eligible(Find(h))) {
                    next = h;
                    break;
                }
            }
        }
    }
    ActivateImpl(next, WA_ACTIVE);
}

}  // namespace detail

using namespace detail;

// Takes only windows of the calling thread, which is why ActivateImpl can be called directly. A
// child stands for its root, and null deactivates.
HWND SetActiveWindow(HWND hwnd) {
    HWND prev = GetActiveWindow();
    HWND root;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (hwnd != nullptr && (w == nullptr || w->tid != CurrentTid())) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        root = hwnd != nullptr ? RootLocked(hwnd) : nullptr;
    }
    ActivateImpl(root, WA_ACTIVE);
    return prev;
}

HWND GetActiveWindow() {
    Lock lk(WindowState().lock);
    return IfOwnedHereLocked(WindowState().active);
}

// Accepts a window of any thread, so the activation goes through OnOwnerThread instead of running
// here as in SetActiveWindow.
BOOL SetForegroundWindow(HWND hwnd) {
    HWND root;
    {
        Lock lk(WindowState().lock);
        root = RootLocked(hwnd);
    }
    if (root == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    OnOwnerThread(root, [root] {
        ActivateImpl(root, WA_ACTIVE);
        return LRESULT{0};
    });
    return TRUE;
}

HWND GetForegroundWindow() {
    Lock lk(WindowState().lock);
    // A handle whose window is gone is reported as null.
    return Find(WindowState().active) != nullptr ? WindowState().active : nullptr;
}

HWND SetFocus(HWND hwnd) {
    if (hwnd == nullptr) {
        HWND old;
        {
            Lock lk(WindowState().lock);
            old = WindowState().focus;
            Wnd* w = Find(old);
            // A thread can give up only a focus held by one of its own windows; EnableWindow
            // depends on this when it drops the focus.
            if (w == nullptr || w->tid != CurrentTid()) return nullptr;
            WindowState().focus = nullptr;
        }
        SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    HWND root;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr || w->tid != CurrentTid()) {
            SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
            return nullptr;
        }
        root = RootLocked(hwnd);
    }
    // Must come before old is read: ActivateImpl takes the focus from a window outside the active
    // root and sends it WM_KILLFOCUS itself, so it is not told twice.
    if (GetForegroundWindow() != root) ActivateImpl(root, WA_ACTIVE);
    HWND old;
    {
        Lock lk(WindowState().lock);
        old = WindowState().focus;
    }
    // Also reached when a handler run by the activation has already focused hwnd.
    if (old == hwnd) return old;
    if (old != nullptr && IsWindow(old)) {
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    {
        Lock lk(WindowState().lock);
        // The WM_KILLFOCUS handler may have destroyed hwnd, so it is looked up again before it
        // gets the focus.
        if (Find(hwnd) == nullptr) return nullptr;
        WindowState().focus = hwnd;
        if (Wnd* r = Find(root)) r->lastFocus = hwnd;
    }
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    Lock lk(WindowState().lock);
    return IfOwnedHereLocked(WindowState().focus);
}

HWND SetCapture(HWND hwnd) {
    HWND old;
    {
        Lock lk(WindowState().lock);
        if (FindOrError(hwnd) == nullptr) return nullptr;
        old = WindowState().capture;
        WindowState().capture = hwnd;
    }
    // Capturing again for the same window sends nothing. The loser learns the new holder from
    // lParam, which is 0 when ReleaseCapture ends the capture.
    if (old != nullptr && old != hwnd && IsWindow(old)) {
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return old;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        Lock lk(WindowState().lock);
        old = WindowState().capture;
        WindowState().capture = nullptr;
    }
    if (old != nullptr && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    Lock lk(WindowState().lock);
    return IfOwnedHereLocked(WindowState().capture);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled, dropFocus = false, dropCapture = false;
    {
        Lock lk(WindowState().lock);
        Wnd* w = FindOrError(hwnd);
        if (w == nullptr) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Nothing to change: with enable TRUE and an enabled window both sides are false. The
        // result is always the earlier disabled state, so this call returns FALSE.
        if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
        if (enable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
            // A disabled window may keep neither focus nor capture, for itself or a descendant.
            // The decision is made under the lock and carried out after it, since both steps send
            // messages.
            HWND f = WindowState().focus, c = WindowState().capture;
            dropFocus = f != nullptr && (f == hwnd || IsDescendantLocked(hwnd, f));
            dropCapture = c != nullptr && (c == hwnd || IsDescendantLocked(hwnd, c));
        }
    }
    if (dropCapture) ReleaseCapture();
    if (dropFocus) {
        // SetFocus(nullptr) does nothing on a thread that does not own the focus window, hence the
        // detour; ReleaseCapture has no such test and is called directly.
        OnOwnerThread(hwnd, [] {
            SetFocus(nullptr);
            return LRESULT{0};
        });
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    // Only the window's own style counts; a disabled parent does not make it disabled here.
    return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

}  // namespace win32
