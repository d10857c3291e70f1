// Geometry, z-order, showing and hiding, hit testing and painting.
#include <algorithm>

#include "win32/clock.h"
#include "win32/input.h"
#include "win32/user_private.h"

namespace win32 {
namespace detail {
namespace {

// Keeps each window's rectangle, its place among its siblings, its visible state and its update
// area, and answers questions about them. The functions whose names end in Locked work on shared
// window state and expect WindowState().lock to be held; the public ones take it themselves and
// let go of it before a window procedure runs. MoveWindow, BringWindowToTop and ShowWindow all end
// in SetWindowPos, which does its work on the owner's thread. For painting, an invalidation
// records one update rectangle and wakes the owner's queue, BeginPaint takes that rectangle, and
// EndPaint marks the same area of the screen dirty.
bool IsTopmost(HWND h) {
    Wnd* w = Find(h);
    return w != nullptr && (w->exStyle & WS_EX_TOPMOST);
}

}  // namespace

// Moves w among its siblings as insertAfter says; returns true when the order changed.
bool RestackLocked(Wnd* w, HWND insertAfter) {
    Wnd* p = Find(w->parent);
    if (p == nullptr) return false;
    const bool topLevel = p->hwnd == WindowState().desktop;
    // The old order is kept so that a move to the same place reports false and causes no redraw.
    std::vector<HWND> before = p->children;
    auto& c = p->children;
    // w is taken out first, so positions are counted without it. With children A, B, C, moving A
    // after C leaves B, C, gives position 2 and ends as B, C, A.
    c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
    size_t pos = 0;
    if (insertAfter == HWND_TOPMOST) {
        // A child window asking for the topmost band just goes to the front of its siblings; the
        // style bit is set on top-level windows only.
        if (topLevel) w->exStyle |= WS_EX_TOPMOST;
    } else if (insertAfter == HWND_NOTOPMOST) {
        w->exStyle &= ~WS_EX_TOPMOST;
    } else if (insertAfter == HWND_BOTTOM) {
        w->exStyle &= ~WS_EX_TOPMOST;
        pos = c.size();
    } else if (insertAfter != HWND_TOP) {
        auto it = std::find(c.begin(), c.end(), insertAfter);
        // When insertAfter is not a sibling, or is w itself, the window goes to the top.
        pos = it == c.end() ? 0 : static_cast<size_t>(it - c.begin()) + 1;
    }
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(pos), w->hwnd);
    // This corrects the plain insertion above. With T topmost and siblings T, A, B, putting B at
    // HWND_TOP first gives B, T, A and then T, B, A. Children of other windows have no bands.
    if (topLevel) {
        // The topmost band always lies above the rest; within each band the order stands.
        std::stable_partition(c.begin(), c.end(), [](HWND h) { return IsTopmost(h); });
    }
    return before != c;
}

namespace {

// The right and bottom edges are outside: a rectangle from 0 to 10 holds 9 but not 10. Two windows
// side by side therefore never both claim a point, and an empty rectangle holds none.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Inside the window's rectangle (in its parent's coordinates) and, when it has one, its region.
bool Hits(const Wnd* w, POINT p) {
    if (!Contains(w->rect, p)) return false;
    // The region is relative to the window's own corner, so the point is shifted from parent
    // coordinates first.
    return !w->hasRegion || PtInRoundRect(w->region, POINT{p.x - w->rect.left, p.y - w->rect.top});
}

}  // namespace

// Marks the whole of w and of its descendants for painting and erasing, hidden ones too. Any
// smaller update rectangle is simply overwritten, since the full area covers it.
void InvalidateTreeLocked(Wnd* w) {
    w->update = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    w->updatePending = true;
    w->erase = true;
    for (HWND c : w->children) {
        if (Wnd* cw = Find(c)) InvalidateTreeLocked(cw);
    }
    if (w->queue) Wake(*w->queue);
}

// The window under a screen point, deepest first. Hidden, minimised, transparent and excluded
// windows are passed over. A disabled top-level window takes the point and yields nothing
// (its input is swallowed); a disabled child yields its parent.
HWND HitTestLocked(POINT pt, const std::vector<HWND>& excluded) {
    // A skipped window is never descended into, so its children are passed over with it.
    auto skip = [&](const Wnd* w) {
        return w == nullptr || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) ||
               (w->exStyle & WS_EX_TRANSPARENT) ||
               std::find(excluded.begin(), excluded.end(), w->hwnd) != excluded.end();
    };
    Wnd* desktop = Find(WindowState().desktop);
    for (HWND h : desktop->children) {
        Wnd* w = Find(h);
        if (skip(w) || !Hits(w, pt)) continue;
        if (w->style & WS_DISABLED) return nullptr;
        Wnd* cur = w;
        // Each turn goes one level down. The point is made relative to cur because child
        // rectangles are kept in parent coordinates: with cur at (100, 50), screen point (115, 65)
        // is tested against the children as (15, 15).
        for (;;) {
            POINT o = ScreenOriginLocked(cur);
            POINT local{pt.x - o.x, pt.y - o.y};
            Wnd* next = nullptr;
            for (HWND c : cur->children) {
                Wnd* cw = Find(c);
                if (skip(cw) || !Hits(cw, local)) continue;
                if (!(cw->style & WS_DISABLED)) next = cw;
                // The first child hit in z-order decides, even when it is disabled. Siblings
                // beneath it are not tried, so next stays null and cur is the answer.
                break;
            }
            if (next == nullptr) return cur->hwnd;
            cur = next;
        }
    }
    return nullptr;
}

}  // namespace detail

using namespace detail;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // The window's procedure may run only on its own thread, so the call is repeated there with
    // copied arguments and then passes this test.
    if (!OwnedByCurrentThread(hwnd)) {
        return static_cast<BOOL>(OnOwnerThread(hwnd, [=] {
            return static_cast<LRESULT>(SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags));
        }));
    }
    // This copy goes to WM_WINDOWPOSCHANGING by pointer, so the procedure can change the position,
    // size, order or flags before they are applied.
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    RECT old;
    RECT oldArea;  // where the window and its children were on screen
    {
        Lock lk(WindowState().lock);
        Wnd* w = FindOrError(hwnd);
        if (w == nullptr) return FALSE;
        old = w->rect;
        // Must be read before the rectangle changes; afterwards the area the window has left could
        // no longer be worked out.
        oldArea = TreeScreenRectLocked(w);
        // Filling in the current values lets the new rectangle be built below without looking at
        // these flags again.
        if (flags & SWP_NOMOVE) {
            wp.x = old.left;
            wp.y = old.top;
        }
        if (flags & SWP_NOSIZE) {
            wp.cx = old.right - old.left;
            wp.cy = old.bottom - old.top;
        }
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        CallProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    }
    // Clamped after the procedure has run, so negative sizes from the caller and from the
    // procedure both become 0.
    wp.cx = std::max(wp.cx, 0);
    wp.cy = std::max(wp.cy, 0);
    bool moved, sized, hidden = false, visibleNow, topLevel, canActivate;
    {
        Lock lk(WindowState().lock);
        // Looked up again because the procedure ran without the lock and may have destroyed the
        // window; the earlier pointer must not be reused.
        Wnd* w = Find(hwnd);
        if (w == nullptr) return FALSE;
        RECT nr{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
        moved = nr.left != old.left || nr.top != old.top;
        sized = (nr.right - nr.left) != (old.right - old.left) ||
                (nr.bottom - nr.top) != (old.bottom - old.top);
        w->rect = nr;
        bool restacked = !(wp.flags & SWP_NOZORDER) && RestackLocked(w, wp.hwndInsertAfter);
        bool shown = false;
        // Only a real change of the style bit counts as shown or hidden. Showing a visible window
        // does not invalidate it.
        if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
            w->style |= WS_VISIBLE;
            shown = true;
        } else if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
            w->style &= ~WS_VISIBLE;
            hidden = true;
        }
        visibleNow = IsVisibleLocked(w);
        if (visibleNow && (shown || sized)) InvalidateTreeLocked(w);
        // The old area is redrawn to uncover what lay beneath, and the window is then marked at
        // its new place. Both are needed when it moves.
        if (moved || sized || hidden) MarkScreenAreaDirtyLocked(oldArea);
        if (moved || sized || restacked || shown) MarkWindowDirtyLocked(w);
        topLevel = w->parent == WindowState().desktop;
        canActivate = !(w->style & (WS_DISABLED | WS_MINIMIZE));
    }
    // Activation comes after the lock is released, using the values saved while it was held.
    if (hidden) ActivateOther(hwnd);
    if (!(flags & SWP_NOACTIVATE) && topLevel && visibleNow && canActivate) {
        ActivateImpl(hwnd, WA_ACTIVE);
    }
    // The procedure learns from these flags what stayed the same. A window moved from (10, 10) to
    // (20, 10) at the same size gets SWP_NOCLIENTSIZE but not SWP_NOCLIENTMOVE.
    WINDOWPOS done = wp;
    if (!moved) done.flags |= SWP_NOCLIENTMOVE;
    if (!sized) done.flags |= SWP_NOCLIENTSIZE;
    CallProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    return TRUE;
}

// Stacking and activation are left alone, so the null insertAfter is not used.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The zeros are ignored because of the flags. SWP_NOACTIVATE is absent, so a visible, enabled
// top-level window is activated as well. A window outside the topmost band still ends up below
// that band.
BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Turns the command into a target state and a set of flags, updates the style bits and leaves the
// rest to SetWindowPos. The result tells whether the window was visible before, not whether the
// call worked: showing a hidden window returns FALSE.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
    if (!OwnedByCurrentThread(hwnd)) {
        return static_cast<BOOL>(
            OnOwnerThread(hwnd, [=] { return static_cast<LRESULT>(ShowWindow(hwnd, cmdShow)); }));
    }
    bool wasVisible, topLevel;
    {
        Lock lk(WindowState().lock);
        Wnd* w = FindOrError(hwnd);
        if (w == nullptr) return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = w->parent == WindowState().desktop;
    }
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    if (cmdShow == SW_HIDE) {
        // Hiding a hidden window sends no messages.
        if (!wasVisible) return FALSE;
        CallProc(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        return TRUE;
    }
    // kUnchanged serves SW_SHOW and SW_SHOWNA: the window is shown, but a minimised or maximised
    // one stays so.
    enum class State { kNormal, kMinimized, kMaximized, kUnchanged } target = State::kUnchanged;
    bool activate = true;
    switch (cmdShow) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            target = State::kMinimized;
            activate = false;
            break;
        case SW_SHOWMAXIMIZED:
            target = State::kMaximized;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            target = State::kNormal;
            break;
        case SW_SHOWNOACTIVATE:
            target = State::kNormal;
            activate = false;
            break;
        case SW_SHOWNA:
            activate = false;
            break;
        default:
            break;  // SW_SHOW
    }
    if (!topLevel) activate = false;
    UINT flags = keep | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE);
    // Used only when SWP_NOMOVE and SWP_NOSIZE are cleared below; otherwise SetWindowPos replaces
    // these zeros with the current rectangle.
    RECT place{};
    bool stateChanged = false;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr) return FALSE;
        const bool isMin = w->style & WS_MINIMIZE, isMax = w->style & WS_MAXIMIZE;
        if (target == State::kMinimized && !isMin) {
            // The restore rectangle is saved only from the normal state. A 400 by 300 window that
            // is maximised, then minimised, then restored comes back at 400 by 300, because
            // minimising it did not overwrite the saved rectangle. Minimising leaves the window's
            // rectangle as it is.
            if (!isMax) w->restore = w->rect;
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            stateChanged = true;
        } else if (target == State::kMaximized && !isMax) {
            if (!isMin) w->restore = w->rect;
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            Wnd* p = Find(w->parent);
            // Starts at 0, 0 because the rectangle is relative to the parent; for a top-level
            // window this fills the desktop.
            place = RECT{0, 0, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top};
            flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
            stateChanged = true;
        } else if (target == State::kNormal && (isMin || isMax)) {
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            place = w->restore;
            flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
            stateChanged = true;
        }
    }
    if (stateChanged) flags |= SWP_STATECHANGED | SWP_FRAMECHANGED;
    // Sent while the window is still hidden, before SetWindowPos sets WS_VISIBLE.
    if (!wasVisible) CallProc(hwnd, WM_SHOWWINDOW, TRUE, 0);
    SetWindowPos(hwnd, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, flags);
    // Runs last, when the window already carries WS_MINIMIZE and its position messages have been
    // delivered.
    if (target == State::kMinimized && stateChanged) ActivateOther(hwnd);
    return wasVisible ? TRUE : FALSE;
}

// Stored rectangles are relative to the parent, so they are converted to screen coordinates; the
// desktop's is returned as it stands.
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Lock lk(WindowState().lock);
    Wnd* w = hwnd == WindowState().desktop ? Find(hwnd) : FindOrError(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = w->hwnd == WindowState().desktop ? w->rect : ScreenRectLocked(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Lock lk(WindowState().lock);
    Wnd* w = hwnd == WindowState().desktop ? Find(hwnd) : FindOrError(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT o = ScreenOriginLocked(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT o = ScreenOriginLocked(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Shifts points by the difference of the two origins: from (100, 50) to (30, 20) adds 70 and 30.
// The result packs the shifts into 16 bits each, horizontal in the low word. It is 0 on failure
// but also when both origins are the same.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    Lock lk(WindowState().lock);
    Wnd* a = FindOrDesktop(from);
    Wnd* b = FindOrDesktop(to);
    if (a == nullptr || b == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    POINT oa = ScreenOriginLocked(a), ob = ScreenOriginLocked(b);
    int dx = oa.x - ob.x, dy = oa.y - ob.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL IsWindowVisible(HWND hwnd) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    return w != nullptr && IsVisibleLocked(w) ? TRUE : FALSE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, DWORD key, BYTE alpha, DWORD flags) {
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr || !(w->exStyle & WS_EX_LAYERED)) {
            SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        w->layeredFlags = flags;
        w->layeredAlpha = alpha;
        w->layeredKey = key;
    }
    // Called after the block ends because InvalidateRect takes the lock itself.
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

// Each output pointer may be null when the caller does not want that value.
BOOL GetLayeredWindowAttributes(HWND hwnd, DWORD* key, BYTE* alpha, DWORD* flags) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
    if (key != nullptr) *key = w->layeredKey;
    if (alpha != nullptr) *alpha = w->layeredAlpha;
    if (flags != nullptr) *flags = w->layeredFlags;
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    return w != nullptr && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    return w != nullptr && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

HWND WindowFromPoint(POINT point) {
    Lock lk(WindowState().lock);
    return HitTestLocked(point, {});
}

// Unlike HitTestLocked, this looks at direct children only and pays no heed to hidden or disabled
// state or to regions. A point outside the parent's client area gives null; one inside that meets
// no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
    Lock lk(WindowState().lock);
    Wnd* p = Find(parent);
    if (p == nullptr) return nullptr;
    RECT client{0, 0, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top};
    if (!Contains(client, clientPoint)) return nullptr;
    for (HWND c : p->children) {
        Wnd* cw = Find(c);
        if (cw != nullptr && Contains(cw->rect, clientPoint)) return c;
    }
    return parent;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Lock lk(WindowState().lock);
    if (hwnd == nullptr) {
        // A visible child may be reached both here and through its parent; marking it twice gives
        // the same result.
        for (Slot& s : WindowState().slots) {
            if (s.wnd && s.wnd->hwnd != WindowState().desktop && IsVisibleLocked(s.wnd.get())) {
                InvalidateTreeLocked(s.wnd.get());
            }
        }
        return TRUE;
    }
    Wnd* w = Find(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!IsVisibleLocked(w)) return TRUE;  // a hidden window is painted whole when shown
    RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    RECT r = client;
    // The rectangle is clipped to the client area. One that lies wholly outside adds nothing and
    // still counts as success.
    if (rect != nullptr && !IntersectRect(&r, rect, &client)) return TRUE;
    if (w->updatePending) {
        // Only the bounding rectangle is kept: (0, 0, 10, 10) joined with (50, 50, 60, 60) becomes
        // (0, 0, 60, 60), so more may be painted than was asked for.
        UnionRect(&w->update, &w->update, &r);
    } else {
        w->update = r;
    }
    w->updatePending = true;
    // Once set, the erase request lasts until the area is painted or validated; a later call with
    // erase FALSE does not withdraw it.
    if (erase) w->erase = true;
    Wake(*w->queue);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr) return FALSE;
    // The update area is kept as one rectangle: only a rectangle that covers it validates.
    RECT covered;
    // The intersection equals the update area just when rect covers it. For an update of (10, 10,
    // 20, 20), (0, 0, 30, 30) clears it, while (0, 0, 15, 30) leaves it whole.
    if (rect == nullptr ||
        (IntersectRect(&covered, rect, &w->update) && EqualRect(&covered, &w->update))) {
        w->updatePending = false;
        w->erase = false;
        w->update = RECT{};
    }
    return TRUE;
}

// Only reads the update area: it stays pending, and the unnamed erase argument has no effect.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || !w->updatePending) {
        if (rect != nullptr) *rect = RECT{};
        return FALSE;
    }
    if (rect != nullptr) *rect = w->update;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    bool paint;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr) return FALSE;
        paint = w->updatePending && IsVisibleLocked(w);
    }
    // Sent directly rather than waiting for the queue to yield WM_PAINT, and without the lock,
    // which BeginPaint needs to take.
    if (paint) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (paint == nullptr) return nullptr;
    *paint = PAINTSTRUCT{};
    bool erase;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr) return nullptr;
        paint->rcPaint = w->updatePending ? w->update : RECT{};
        erase = w->erase;
        // The update area is taken before any procedure is called, so an invalidation made during
        // painting starts a new one and leads to another WM_PAINT.
        w->updatePending = false;
        w->erase = false;
        w->update = RECT{};
    }
    // The device context is the window handle itself under another type; WindowFromDC relies on
    // this and just casts back.
    auto dc = reinterpret_cast<HDC>(hwnd);
    paint->hdc = dc;
    // WM_ERASEBKGND returning 0 means the background was not erased, so fErase becomes TRUE and
    // the painter must do it.
    paint->fErase =
        erase ? (CallProc(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) : FALSE;
    return dc;
}

// What was painted (rcPaint, client coordinates) is what the screen shows anew.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || !IsVisibleLocked(w)) return TRUE;
    if (paint == nullptr) {
        MarkWindowDirtyLocked(w);
        return TRUE;
    }
    const RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    RECT r;
    // Clipped again because the window may have shrunk since BeginPaint. An empty rcPaint marks
    // nothing.
    if (!IntersectRect(&r, &paint->rcPaint, &client)) return TRUE;
    const POINT o = ScreenOriginLocked(w);
    // Shifted to screen coordinates: (5, 5, 20, 20) in a window at (100, 50) marks (105, 55, 120,
    // 70).
    MarkScreenAreaDirtyLocked(RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y});
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    return IsWindow(hwnd) ? reinterpret_cast<HDC>(hwnd) : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
    if (dc == nullptr) return 0;
    Lock lk(WindowState().lock);
    // No rectangle was recorded for what was drawn through the context, so the display is marked
    // rather than one area.
    MarkDisplayDirtyLocked();
    return 1;
}

HWND WindowFromDC(HDC dc) {
    return reinterpret_cast<HWND>(dc);
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (rect == nullptr) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

// A null pointer counts as empty, and so does a rectangle whose edges have crossed.
BOOL IsRectEmpty(const RECT* rect) {
    return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return rect != nullptr && Contains(*rect, point) ? TRUE : FALSE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (rect == nullptr) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// Each side moves, so the width grows by twice dx. Negative values shrink and may cross the edges:
// 0 to 10 with dx of -6 becomes 6 to 4, which IsRectEmpty treats as empty.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (rect == nullptr) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    // Built in a local first, so dst may be the same rectangle as a or b. Rectangles that only
    // touch, such as 0 to 10 and 10 to 20, do not intersect, and dst is then zeroed.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    // Empty inputs are left out, since a zeroed rectangle would otherwise stretch the union to the
    // origin. If both are empty, dst receives b and the result is FALSE.
    if (IsRectEmpty(a)) {
        *dst = *b;
    } else if (IsRectEmpty(b)) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(dst) ? FALSE : TRUE;
}

// Neither pointer may be null. The edges are compared as numbers, so two empty rectangles at
// different places are not equal.
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom
               ? TRUE
               : FALSE;
}

}  // namespace win32
