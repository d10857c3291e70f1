// The screen and injected mouse and key input.
#include <algorithm>
#include <cstdlib>

#include "win32/clock.h"
#include "win32/input.h"
#include "win32/user_private.h"

namespace win32 {
namespace detail {
// InjectMouse fills excluded with the windows that answered HTTRANSPARENT, to reach what lies
// beneath them.
HWND HitTestLocked(POINT pt, const std::vector<HWND>& excluded);

namespace {

constexpr uint64_t kDoubleClickMs = 500;
// The full width of the allowed area; InjectMouse halves it, so a second press may be up to 2
// pixels off either way.
constexpr int kDoubleClickSize = 4;

// Reads the shared key table, so the lock must be held. InjectMouse runs TrackKeyState first, and
// a WM_LBUTTONDOWN therefore already carries MK_LBUTTON.
WPARAM KeyFlagsLocked() {
    const bool* k = WindowState().keys;
    WPARAM f = 0;
    if (k[VK_LBUTTON]) f |= MK_LBUTTON;
    if (k[VK_RBUTTON]) f |= MK_RBUTTON;
    if (k[VK_MBUTTON]) f |= MK_MBUTTON;
    if (k[VK_SHIFT]) f |= MK_SHIFT;
    if (k[VK_CONTROL]) f |= MK_CONTROL;
    return f;
}

}  // namespace

void TrackKeyState(bool* k, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            // The mask keeps the index within 0 to 255.
            const UINT vk = static_cast<UINT>(wParam) & 0xFF;
            k[vk] = down;
            // A left or right key also sets its general code, which is the one KeyFlagsLocked
            // looks at.
            if (vk == VK_LSHIFT || vk == VK_RSHIFT) k[VK_SHIFT] = down;
            if (vk == VK_LCONTROL || vk == VK_RCONTROL) k[VK_CONTROL] = down;
            if (vk == VK_LMENU || vk == VK_RMENU) k[VK_MENU] = down;
            break;
        }
        case WM_LBUTTONDOWN:
            k[VK_LBUTTON] = true;
            break;
        case WM_LBUTTONUP:
            k[VK_LBUTTON] = false;
            break;
        case WM_RBUTTONDOWN:
            k[VK_RBUTTON] = true;
            break;
        case WM_RBUTTONUP:
            k[VK_RBUTTON] = false;
            break;
        case WM_MBUTTONDOWN:
            k[VK_MBUTTON] = true;
            break;
        case WM_MBUTTONUP:
            k[VK_MBUTTON] = false;
            break;
        default:
            break;
    }
}

namespace {

bool IsButtonDown(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

// Stamps the message with the shared cursor, so callers must update that first. Input for a window
// that no longer exists is dropped.
void QueueInputLocked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Wnd* w = Find(hwnd);
    if (w == nullptr) return;
    w->queue->input.push_back(
        MSG{hwnd, message, wParam, lParam, GetTickCount(), WindowState().cursor});
    Wake(*w->queue);
}

// A caption drag in progress takes the mouse: moves move the window, the release ends it.
bool HandleCaptionMove(UINT message, POINT pt) {
    HWND moving;
    POINT to;
    {
        Lock lk(WindowState().lock);
        moving = WindowState().moving;
        if (moving == nullptr || Find(moving) == nullptr) return false;
        // The window keeps its offset from the point where the drag began: origin (100, 50),
        // anchor (300, 60) and mouse (310, 75) give (110, 65).
        to = POINT{WindowState().moveOrigin.x + pt.x - WindowState().moveAnchor.x,
                   WindowState().moveOrigin.y + pt.y - WindowState().moveAnchor.y};
        // Cleared under the lock before WM_EXITSIZEMOVE goes out, so later mouse input is routed
        // normally again.
        if (message == WM_LBUTTONUP) WindowState().moving = nullptr;
    }
    if (message == WM_MOUSEMOVE) {
        SetWindowPos(moving, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (message == WM_LBUTTONUP) {
        OnOwnerThread(moving, [moving] {
            ReleaseCapture();
            SendMessage(moving, WM_EXITSIZEMOVE, 0, 0);
            return LRESULT{0};
        });
    }
    // Every other message during the drag, such as a right press, is swallowed too.
    return true;
}

}  // namespace
}  // namespace detail

using namespace detail;

void SetScreenSize(int width, int height) {
    std::vector<HWND> tops;
    {
        Lock lk(WindowState().lock);
        WindowState().screenWidth = width;
        WindowState().screenHeight = height;
        Find(WindowState().desktop)->rect = RECT{0, 0, width, height};
        // A copy, so that the messages can be sent without the lock while handlers create or
        // destroy windows.
        tops = Find(WindowState().desktop)->children;
        MarkDisplayDirtyLocked();
    }
    for (HWND h : tops) {
        // Width goes in the low word and height in the high one: 1920 by 1200 gives 0x04B00780.
        SendMessage(h, WM_DISPLAYCHANGE, 32,
                    MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    }
}

int GetSystemMetrics(int index) {
    Lock lk(WindowState().lock);
    switch (index) {
        case SM_CXSCREEN:
            return WindowState().screenWidth;
        case SM_CYSCREEN:
            return WindowState().screenHeight;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return kDoubleClickSize;
        default:
            return 0;
    }
}

// Updates cursor and key state, lets a caption drag take the message, picks the target, offers
// activation on a press and finally queues the input. The lock is dropped around every
// SendMessage, so each stage looks its windows up again.
BOOL InjectMouse(UINT message, POINT pt, int wheelDelta) {
    {
        Lock lk(WindowState().lock);
        // Cursor and key state follow the input even when no window takes it and the result is
        // FALSE.
        WindowState().cursor = pt;
        TrackKeyState(WindowState().keys, message, 0);
        HWND tracked = WindowState().trackLeave;
        if (tracked != nullptr && HitTestLocked(pt, {}) != tracked) {
            // Tracking ends as the message is queued, so one request yields one WM_MOUSELEAVE.
            WindowState().trackLeave = nullptr;
            QueueInputLocked(tracked, WM_MOUSELEAVE, 0, 0);
        }
    }
    if (HandleCaptionMove(message, pt)) return TRUE;

    HWND target = nullptr;
    LRESULT ht = HTCLIENT;
    bool captured = false;
    {
        Lock lk(WindowState().lock);
        // Captured input skips WM_NCHITTEST and the z-order; ht stays HTCLIENT, so it arrives as
        // client messages wherever the mouse is.
        if (Find(WindowState().capture) != nullptr) {
            target = WindowState().capture;
            captured = true;
        }
    }
    if (!captured) {
        std::vector<HWND> passed;
        // Each HTTRANSPARENT answer sends the search on to the next window below. After 32 such
        // answers target is null and the input is refused, so the loop always ends.
        for (int tries = 0; tries < 32; ++tries) {
            {
                Lock lk(WindowState().lock);
                target = HitTestLocked(pt, passed);
            }
            if (target == nullptr) return FALSE;
            ht = SendMessage(target, WM_NCHITTEST, 0,
                             MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
            if (ht != HTTRANSPARENT) break;
            passed.push_back(target);
            target = nullptr;
        }
        if (target == nullptr || ht == HTNOWHERE || ht == HTERROR) return FALSE;
    }

    if (IsButtonDown(message)) {
        HWND root;
        bool activatable;
        {
            Lock lk(WindowState().lock);
            root = RootLocked(target);
            Wnd* r = Find(root);
            // A press in the window that is already active, or in one with WS_EX_NOACTIVATE, asks
            // nothing and goes straight to the queue.
            activatable =
                r != nullptr && root != WindowState().active && !(r->exStyle & WS_EX_NOACTIVATE);
        }
        if (activatable) {
            LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                     MAKELPARAM(static_cast<WORD>(ht), static_cast<WORD>(message)));
            // Activating and passing on the press are separate choices: MA_ACTIVATE does both,
            // MA_NOACTIVATE only passes it on, and the two EAT answers drop it, with TRUE returned
            // since a window did take it.
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) {
                OnOwnerThread(root, [root] {
                    ActivateImpl(root, WA_CLICKACTIVE);
                    return LRESULT{0};
                });
            }
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return TRUE;
        }
    }

    Lock lk(WindowState().lock);
    // The handlers called above may have destroyed the target. From here on the lock is held to
    // the end, so w stays valid.
    Wnd* w = Find(target);
    if (w == nullptr) return FALSE;
    WPARAM keys = KeyFlagsLocked();
    // Wheel input keeps screen coordinates whatever the hit test said. The signed delta fills the
    // high word of wParam: -120 becomes 0xFF88.
    if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
        QueueInputLocked(target, message,
                         MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(wheelDelta)),
                         MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        return TRUE;
    }
    if (message == WM_LBUTTONDOWN && w->cls && (w->cls->wc.style & CS_DBLCLKS)) {
        uint64_t now = GetClock().NowMs();
        State& s = WindowState();
        // After a press at 1000 ms and x 10, one at 1500 ms and x 12 still pairs with it; 1501 ms
        // or x 13 starts a new pair.
        if (s.lastClickHwnd == target && now - s.lastClickTime <= kDoubleClickMs &&
            std::abs(pt.x - s.lastClickPoint.x) <= kDoubleClickSize / 2 &&
            std::abs(pt.y - s.lastClickPoint.y) <= kDoubleClickSize / 2) {
            message = WM_LBUTTONDBLCLK;
            // Forgetting the first press keeps a quick third one from making another double click.
            s.lastClickHwnd = nullptr;
        } else {
            s.lastClickHwnd = target;
            s.lastClickTime = now;
            s.lastClickPoint = pt;
        }
    }
    if (ht == HTCLIENT) {
        // Client coordinates may be negative under capture: mouse x 95 with the origin at 100
        // gives -5, stored as 0xFFFB, so receivers must read the words as signed.
        POINT o = ScreenOriginLocked(w);
        QueueInputLocked(target, message, keys,
                         MAKELPARAM(static_cast<WORD>(pt.x - o.x), static_cast<WORD>(pt.y - o.y)));
    } else {
        // Non-client messages carry the hit-test code and the screen point.
        const UINT nc = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        // Non-client codes run parallel to the client ones: WM_LBUTTONDOWN, 0x0201, becomes 0x0201
        // - 0x0200 + 0x00A0 = 0x00A1, WM_NCLBUTTONDOWN.
        QueueInputLocked(target, nc, static_cast<WPARAM>(ht),
                         MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
    return TRUE;
}

BOOL InjectKey(UINT message, UINT virtualKey) {
    if (virtualKey == 0 || virtualKey > 0xFF) return FALSE;
    Lock lk(WindowState().lock);
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // Must be read before TrackKeyState overwrites the entry, or every press would look like a
    // repeat.
    const bool wasDown = WindowState().keys[virtualKey];
    TrackKeyState(WindowState().keys, message, virtualKey);
    HWND target = Find(WindowState().focus) != nullptr ? WindowState().focus : WindowState().active;
    if (Find(target) == nullptr) return FALSE;
    // The low bits hold a repeat count of 1. Bit 30 says the key was down before and bit 31 that
    // it is being released: a held key repeats as 0x40000001, and a release has 0xC0000001 in its
    // low 32 bits.
    LPARAM lp = 1;
    if (down && wasDown) lp |= 1 << 30;
    if (!down) lp |= static_cast<LPARAM>(0xC0000000u);
    QueueInputLocked(target, message, virtualKey, lp);
    return TRUE;
}

BOOL InjectChar(wchar_t ch) {
    Lock lk(WindowState().lock);
    HWND target = Find(WindowState().focus) != nullptr ? WindowState().focus : WindowState().active;
    if (Find(target) == nullptr) return FALSE;
    // The key table is untouched, as a character says nothing about which keys are down.
    QueueInputLocked(target, WM_CHAR, static_cast<WPARAM>(ch), 1);
    return TRUE;
}

// The handle is just a fixed non-null value that GetMonitorInfo accepts. The flags are ignored, so
// even MONITOR_DEFAULTTONULL gets the monitor.
HMONITOR MonitorFromWindow(HWND, DWORD) {
    return reinterpret_cast<HMONITOR>(1);
}
HMONITOR MonitorFromPoint(POINT, DWORD) {
    return reinterpret_cast<HMONITOR>(1);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    if (monitor == nullptr || info == nullptr) return FALSE;
    Lock lk(WindowState().lock);
    info->rcMonitor = RECT{0, 0, WindowState().screenWidth, WindowState().screenHeight};
    info->rcWork = info->rcMonitor;
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT) {
    // Work area is the one query answered, and value must then point to a RECT.
    if (action != SPI_GETWORKAREA || value == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    Lock lk(WindowState().lock);
    *static_cast<RECT*>(value) = RECT{0, 0, WindowState().screenWidth, WindowState().screenHeight};
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lk(WindowState().lock);
    // A request without TME_LEAVE, such as hover alone, succeeds but changes nothing.
    if (!(track->dwFlags & TME_LEAVE)) return TRUE;
    if (track->dwFlags & TME_CANCEL) {
        // Cancelling for a window that is not the tracked one leaves the other's tracking alone.
        if (WindowState().trackLeave == track->hwndTrack) WindowState().trackLeave = nullptr;
        return TRUE;
    }
    if (FindOrError(track->hwndTrack) == nullptr) return FALSE;
    // The mouse is already elsewhere, so the message is queued now and tracking is not armed,
    // which would send a second one.
    if (HitTestLocked(WindowState().cursor, {}) != track->hwndTrack) {
        QueueInputLocked(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // There is a single slot: a request for another window replaces the earlier one.
    WindowState().trackLeave = track->hwndTrack;
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    if (point == nullptr) return FALSE;
    Lock lk(WindowState().lock);
    *point = WindowState().cursor;
    return TRUE;
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    Lock lk(WindowState().lock);
    // Reads the calling thread's own table, while GetAsyncKeyState reads the shared one that
    // injection updates at once. The 0x8000 bit makes the SHORT negative for a key that is down.
    return q->keys[virtualKey] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    Lock lk(WindowState().lock);
    return WindowState().keys[virtualKey] ? static_cast<SHORT>(0x8000) : 0;
}

}  // namespace win32
