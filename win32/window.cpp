// Window classes, creation and destruction, window data, text, properties and the tree.
#include <algorithm>
#include <cstring>
#include <cwctype>

#include <unistd.h>

#include "win32/clock.h"
#include "win32/user_private.h"

namespace win32 {
namespace detail {
namespace {

// The procedure of the built-in "Static" class. It reads the style through GetWindowLong, which
// takes the state lock, so it must be called with that lock released.
LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A static control lets clicks through to what lies below unless it asks for them.
    constexpr DWORD SS_NOTIFY = 0x0100;
    if (msg == WM_NCHITTEST && !(GetWindowLong(hwnd, GWL_STYLE) & SS_NOTIFY)) {
        return HTTRANSPARENT;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Packs the generation into the upper 32 bits and index + 1 into the lower 32, so slot 0 still
// gives a non-null handle. Slot 3 in generation 2 becomes 0x0000000200000004; Find undoes this. It
// relies on 64-bit pointers.
HWND MakeHandle(uint32_t index, uint32_t generation) {
    return reinterpret_cast<HWND>((static_cast<uintptr_t>(generation) << 32) |
                                  (static_cast<uintptr_t>(index) + 1));
}

// Builds the state with the desktop and the "Static" class in place. It works on s directly,
// because calling WindowState from here would re-enter the initialisation of its static variable.
State* MakeState() {
    auto* s = new State;
    // Slot 0: the desktop, parent of every top-level window.
    s->slots.emplace_back();
    auto desktop = std::make_unique<Wnd>();
    // Generation 1 matches the starting value of a new Slot. The desktop gets no class, queue or
    // thread id, so code that can reach it must not assume them.
    desktop->hwnd = MakeHandle(0, 1);
    desktop->style = WS_VISIBLE;
    desktop->rect = RECT{0, 0, s->screenWidth, s->screenHeight};
    s->desktop = desktop->hwnd;
    s->slots[0].wnd = std::move(desktop);

    auto cls = std::make_shared<WndClass>();
    cls->name = L"Static";
    cls->wc.cbSize = sizeof(WNDCLASSEX);
    cls->wc.lpfnWndProc = StaticWndProc;
    cls->system = true;
    cls->atom = s->nextAtom++;
    // The map key is the lower-case name, while cls->name keeps the spelling that GetClassName
    // reports.
    s->classes[L"static"] = cls;
    return s;
}

// Looks a class up without regard to case; null when the name is null or unknown. The lock must be
// held. The shared pointer keeps the class alive for a window even after it leaves the map.
std::shared_ptr<WndClass> FindClassLocked(LPCWSTR name) {
    if (name == nullptr) return nullptr;
    auto it = WindowState().classes.find(Lower(name));
    return it == WindowState().classes.end() ? nullptr : it->second;
}

void Unlink(Wnd* parent, HWND child) {
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), child), c.end());
}

// First pass of destruction: marks each window and sends WM_DESTROY, parent before children. The
// lock is dropped around CallProc, so the window is looked up again afterwards, since its
// procedure may have removed it.
void SendDestroyTree(HWND hwnd) {
    std::vector<HWND> children;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr) return;
        w->destroying = true;
    }
    CallProc(hwnd, WM_DESTROY, 0, 0);
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr) return;
        // Copied after WM_DESTROY ran, so children that the procedure destroyed or added are
        // accounted for, and the recursion does not walk a list that changes under it.
        children = w->children;
    }
    for (HWND c : children) SendDestroyTree(c);
}

// Second pass: frees the children before the window itself, so WM_NCDESTROY arrives bottom up and
// each child can still find its parent when PurgeWindowLocked unlinks it. A window that is already
// gone ends the call quietly.
void FreeTree(HWND hwnd) {
    std::vector<HWND> children;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr) return;
        children = w->children;
    }
    for (HWND c : children) FreeTree(c);
    CallProc(hwnd, WM_NCDESTROY, 0, 0);
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr) return;
    PurgeWindowLocked(w);
}

}  // namespace

// The static local makes first use from several threads build one state only. The lock inside it
// is not taken here; callers do that.
State& WindowState() {
    static State* state = MakeState();
    return *state;
}

// Folds character by character with towlower, so the length stays the same and the result follows
// the C locale. Classes, properties and title searches all compare text folded this way.
std::wstring Lower(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

// Turns a handle into its window, or null when the handle is malformed, out of range or stale. The
// desktop is found too. The pointer is good only while the lock is held, as another thread could
// purge the window after that.
Wnd* Find(HWND hwnd) {
    auto v = reinterpret_cast<uintptr_t>(hwnd);
    uint32_t low = static_cast<uint32_t>(v & 0xFFFFFFFFu);
    uint32_t generation = static_cast<uint32_t>(v >> 32);
    if (low == 0 || generation == 0) return nullptr;
    auto& slots = WindowState().slots;
    if (low - 1 >= slots.size()) return nullptr;
    Slot& s = slots[low - 1];
    // A reused slot has a higher generation: a handle from generation 1 fails here once the slot
    // is at 2, even though a new window lives there.
    if (s.generation != generation || !s.wnd) return nullptr;
    return s.wnd.get();
}

Wnd* FindOrDesktop(HWND hwnd) {
    return hwnd == nullptr ? Find(WindowState().desktop) : Find(hwnd);
}

Wnd* FindOrError(HWND hwnd) {
    Wnd* w = Find(hwnd);
    if (w == nullptr || w->hwnd == WindowState().desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return w;
}

HWND IfOwnedHereLocked(HWND hwnd) {
    Wnd* w = Find(hwnd);
    return w != nullptr && w->tid == CurrentTid() ? w->hwnd : nullptr;
}

// A window counts as visible only when it and every ancestor below the desktop have WS_VISIBLE.
// The desktop itself gives true; null, or a parent that cannot be found, gives false.
bool IsVisibleLocked(const Wnd* w) {
    while (w != nullptr && w->hwnd != WindowState().desktop) {
        if (!(w->style & WS_VISIBLE)) return false;
        w = Find(w->parent);
    }
    return w != nullptr;
}

// Climbs from hwnd towards the desktop. A window is not its own descendant, and the loop stops at
// a top-level window, so the desktop does not match as an ancestor.
bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
    Wnd* w = Find(hwnd);
    while (w != nullptr && w->parent != WindowState().desktop) {
        if (w->parent == ancestor) return true;
        w = Find(w->parent);
    }
    return false;
}

// Gives the top-level window above hwnd, or hwnd itself when it is top-level. A stale handle or
// the desktop gives null, which CreateWindowEx and SetWindowLongPtr rely on to mean "no owner".
HWND RootLocked(HWND hwnd) {
    Wnd* w = Find(hwnd);
    if (w == nullptr || w->hwnd == WindowState().desktop) return nullptr;
    while (w->parent != WindowState().desktop) {
        Wnd* p = Find(w->parent);
        if (p == nullptr) break;
        w = p;
    }
    return w->hwnd;
}

// Adds up the offsets of the window and its ancestors, as each rect is relative to its parent. A
// child at (10, 20) in a top-level window at (100, 50) has its origin at (110, 70).
POINT ScreenOriginLocked(const Wnd* w) {
    POINT p{0, 0};
    while (w != nullptr && w->hwnd != WindowState().desktop) {
        p.x += w->rect.left;
        p.y += w->rect.top;
        w = Find(w->parent);
    }
    return p;
}

// Moves the window's size to its screen origin. Unlike ScreenOriginLocked, it needs w to be
// non-null.
RECT ScreenRectLocked(const Wnd* w) {
    POINT o = ScreenOriginLocked(w);
    return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left),
                o.y + (w->rect.bottom - w->rect.top)};
}

// Forgets a window whose WM_NCDESTROY has run: its timers, queued messages, the global
// references to it and finally its slot, whose generation moves on so the handle goes stale.
void PurgeWindowLocked(Wnd* w) {
    State& s = WindowState();
    // Kept as a copy, because w is freed near the end while the handle's index is still needed.
    HWND h = w->hwnd;
    if (s.focus == h) s.focus = nullptr;
    if (s.capture == h) s.capture = nullptr;
    if (s.active == h) s.active = nullptr;
    if (s.moving == h) s.moving = nullptr;
    if (s.lastClickHwnd == h) s.lastClickHwnd = nullptr;
    if (s.trackLeave == h) s.trackLeave = nullptr;
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [&](const Timer& t) { return t.hwnd == h; }),
                   s.timers.end());
    auto drop = [&](std::deque<MSG>& list) {
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const MSG& m) { return m.hwnd == h; }),
            list.end());
    };
    drop(w->queue->posted);
    drop(w->queue->input);
    // Windows that h owned live on without an owner rather than keep a stale handle. This covers
    // those DestroyWindow leaves alone because they belong to another thread.
    for (Slot& slot : s.slots) {
        if (slot.wnd && slot.wnd->owner == h) slot.wnd->owner = nullptr;
    }
    if (Wnd* parent = Find(w->parent)) Unlink(parent, h);
    // The count that UnregisterClass checks; it was raised in CreateWindowEx.
    if (w->cls) --w->cls->windows;
    if ((w->style & WS_VISIBLE) && w->parent == s.desktop) MarkDisplayDirtyLocked();
    uint32_t index = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(h) & 0xFFFFFFFFu) - 1);
    s.slots[index].wnd.reset();
    // The generation must move on before the slot can be handed out again, otherwise the old
    // handle would name the next window placed there.
    ++s.slots[index].generation;
    s.freeSlots.push_back(index);
}

}  // namespace detail

using namespace detail;

// The address of a static byte serves as a unique, non-null instance handle for this program. A
// module name gives null, whatever it is.
HINSTANCE GetModuleHandle(LPCWSTR moduleName) {
    static char self;
    return moduleName == nullptr ? reinterpret_cast<HINSTANCE>(&self) : nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Windows live inside this process, so the process id is its own. The return value is the id
    // of the thread that owns the window.
    if (processId != nullptr) *processId = static_cast<DWORD>(getpid());
    return w->tid;
}

// Adds a class under its lower-case name and returns its atom, or 0 with the last error set. Names
// that differ only in case collide. "Static" takes the first atom, 0xC000, so the first class
// registered here gets 0xC001.
ATOM RegisterClassEx(const WNDCLASSEX* wc) {
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEX) || wc->lpszClassName == nullptr ||
        wc->lpszClassName[0] == L'\0' || wc->lpfnWndProc == nullptr || wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lk(WindowState().lock);
    std::wstring key = Lower(wc->lpszClassName);
    if (WindowState().classes.count(key) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WndClass>();
    cls->name = wc->lpszClassName;
    cls->wc = *wc;
    cls->wc.lpszClassName = nullptr;  // the caller's text may not live on
    cls->wc.lpszMenuName = nullptr;
    cls->atom = WindowState().nextAtom++;
    WindowState().classes[key] = cls;
    return cls->atom;
}

// Removes a class that no window uses; the instance is ignored. The built-in class is reported as
// not existing, so it cannot be removed.
BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
    Lock lk(WindowState().lock);
    auto cls = FindClassLocked(className);
    if (!cls || cls->system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    WindowState().classes.erase(Lower(className));
    return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, LPCWSTR className, WNDCLASSEX* wc) {
    Lock lk(WindowState().lock);
    auto cls = FindClassLocked(className);
    if (!cls || wc == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = cls->wc;
    // The stored name pointer was cleared at registration, so the caller's own pointer is handed
    // back; it lasts only as long as the caller's text.
    wc->lpszClassName = className;
    return TRUE;
}

int GetClassName(HWND hwnd, LPWSTR className, int maxCount) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || !w->cls || className == nullptr || maxCount <= 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Leaves room for the terminator: with maxCount 4, "Static" is cut to "Sta" and 3 is returned.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), maxCount - 1);
    std::wmemcpy(className, w->cls->name.data(), n);
    className[n] = L'\0';
    return n;
}

HWND GetDesktopWindow() {
    return WindowState().desktop;
}

// The desktop counts as a window. The lock is released before returning, so another thread can
// make the answer out of date at once; code that goes on to use the window must look it up again.
BOOL IsWindow(HWND hwnd) {
    Lock lk(WindowState().lock);
    return Find(hwnd) != nullptr ? TRUE : FALSE;
}

// Builds the window under the lock, then sends the creation messages with the lock released. Any
// of those procedures may destroy the window, so it is checked again between steps and null is
// returned when it did not survive.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    HWND hwnd;
    // Remembered here because the window starts out hidden: WS_VISIBLE is left out of the stored
    // style until ShowWindow runs at the end.
    const bool wantVisible = (style & WS_VISIBLE) != 0;
    POINT screen;
    {
        Lock lk(WindowState().lock);
        State& s = WindowState();
        auto cls = FindClassLocked(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        HWND parentHwnd = s.desktop;
        HWND owner = nullptr;
        if (style & WS_CHILD) {
            // A child needs a real parent; the desktop, null and stale handles are refused.
            Wnd* p = Find(parent);
            if (p == nullptr || parent == s.desktop) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            parentHwnd = parent;
        } else if (parent != nullptr && parent != HWND_MESSAGE) {
            if (Find(parent) == nullptr) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            // An owner is always top-level, so a child passed as parent is replaced by its root.
            // Passing the desktop gives no owner.
            owner = RootLocked(parent);
        }
        if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
        if (!(style & WS_CHILD)) style |= WS_CLIPSIBLINGS;
        const bool overlapped = !(style & (WS_CHILD | WS_POPUP));
        screen = POINT{s.screenWidth, s.screenHeight};
        // A default x also sets y to 0, whatever the caller passed for it.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) {
            // On a 1920 by 1200 screen an overlapped window gets 1440 by 900; a child or popup
            // gets 0 by 0. A default width replaces the height too.
            width = overlapped ? s.screenWidth * 3 / 4 : 0;
            height = overlapped ? s.screenHeight * 3 / 4 : 0;
        }
        width = std::max(width, 0);
        height = std::max(height, 0);

        uint32_t index;
        // Reuses the slot freed last; PurgeWindowLocked has already moved its generation on.
        if (!s.freeSlots.empty()) {
            index = s.freeSlots.back();
            s.freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(s.slots.size());
            s.slots.emplace_back();
        }
        auto w = std::make_unique<Wnd>();
        hwnd = MakeHandle(index, s.slots[index].generation);
        w->hwnd = hwnd;
        w->tid = q->tid;
        w->queue = q;
        w->cls = cls;
        w->proc = cls->wc.lpfnWndProc;
        // The show, minimise and maximise bits are held back here; ShowWindow is given the
        // matching command once creation has succeeded.
        w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        w->exStyle = exStyle;
        w->parent = parentHwnd;
        w->owner = owner;
        w->rect = RECT{x, y, x + width, y + height};
        w->restore = w->rect;
        w->instance = instance;
        // For a child the menu argument carries the control id; for other windows the stored id is
        // 0.
        w->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
        w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
        ++cls->windows;
        Wnd* p = Find(parentHwnd);
        p->children.insert(p->children.begin(), hwnd);
        // The new handle was just put in front. With topmost windows T1 and T2 and a normal A, the
        // order N, T1, T2, A becomes T1, T2, N, A; the stable partition keeps the order inside
        // each band.
        if (!(exStyle & WS_EX_TOPMOST) && parentHwnd == s.desktop) {
            // A new window goes to the top of its band: below the topmost windows.
            std::stable_partition(p->children.begin(), p->children.end(), [&](HWND c) {
                // The new window is not in its slot yet, so Find would not see it and w is asked
                // directly.
                Wnd* cw = c == hwnd ? w.get() : Find(c);
                return cw != nullptr && (cw->exStyle & WS_EX_TOPMOST);
            });
        }
        // From here on Find resolves the handle, which the messages below depend on.
        s.slots[index].wnd = std::move(w);
    }

    // Holds the normalised position and size, but the caller's original parent, and a style that
    // still has WS_VISIBLE. It lives on the stack, so a procedure may use it only during the call.
    CREATESTRUCT cs{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    if (!(style & WS_CHILD) || (style & WS_THICKFRAME)) {
        MINMAXINFO mmi{};
        mmi.ptMaxSize = screen;
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        CallProc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    // 0 means the procedure refused the window. It is then freed without WM_DESTROY, as WM_CREATE
    // was never sent. CallProc also gives 0 when the window is already gone, and FreeTree then has
    // nothing to do.
    if (CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
        FreeTree(hwnd);
        return nullptr;
    }
    NCCALCSIZE_PARAMS ncp{};
    {
        Lock lk(WindowState().lock);
        if (Wnd* w = Find(hwnd)) ncp.rgrc[0] = w->rect;
    }
    CallProc(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&ncp.rgrc[0]));
    if (CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // After WM_CREATE the full path is taken, so the procedure gets WM_DESTROY and can release
        // what it set up before it failed.
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window without returning -1.
    if (!IsWindow(hwnd)) return nullptr;
    CallProc(hwnd, WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    // Negative positions survive the cast to WORD: -8 is sent as 0xFFF8, and GET_X_LPARAM extends
    // its sign back to -8.
    CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        SendMessage(parent, WM_PARENTNOTIFY,
                    MAKEWPARAM(static_cast<WORD>(WM_CREATE),
                               static_cast<WORD>(reinterpret_cast<uintptr_t>(menu))),
                    reinterpret_cast<LPARAM>(hwnd));
    }
    if (wantVisible && IsWindow(hwnd)) {
        int cmd = SW_SHOW;
        if (style & WS_MINIMIZE) cmd = SW_SHOWMINIMIZED;
        // Maximise is tested last, so it wins when both bits are set.
        if (style & WS_MAXIMIZE) cmd = SW_SHOWMAXIMIZED;
        ShowWindow(hwnd, cmd);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Destroys a window and everything below it, in order: hide it or pass activation on, notify the
// parent, destroy owned windows, release the capture, then WM_DESTROY and WM_NCDESTROY through the
// tree. Only the thread that owns the window may do this; others get ERROR_ACCESS_DENIED.
BOOL DestroyWindow(HWND hwnd) {
    DWORD tid = CurrentTid();
    bool visible;
    bool isChild;
    HWND parent;
    DWORD exStyle;
    LONG_PTR id;
    std::vector<HWND> owned;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr || hwnd == WindowState().desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->tid != tid) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Stops recursion when a procedure calls DestroyWindow again for a window that is already
        // on its way out. FALSE is returned without setting an error.
        if (w->destroying) return FALSE;
        w->destroying = true;
        // Everything needed later is copied now, because w must not be used once the lock is
        // released.
        visible = (w->style & WS_VISIBLE) != 0;
        isChild = w->parent != WindowState().desktop;
        parent = w->parent;
        exStyle = w->exStyle;
        id = w->id;
        // Handles are collected first and destroyed after the lock is released, since destroying
        // them runs procedures and changes the slots. Windows owned by hwnd but belonging to other
        // threads are not collected.
        for (Slot& s : WindowState().slots) {
            if (s.wnd && s.wnd->owner == hwnd && s.wnd->tid == tid) owned.push_back(s.wnd->hwnd);
        }
    }
    if (visible) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    } else {
        ActivateOther(hwnd);
    }
    if (isChild && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        SendMessage(parent, WM_PARENTNOTIFY,
                    MAKEWPARAM(static_cast<WORD>(WM_DESTROY), static_cast<WORD>(id)),
                    reinterpret_cast<LPARAM>(hwnd));
    }
    // One of these may already have gone during an earlier one's messages; its call then simply
    // fails.
    for (HWND o : owned) DestroyWindow(o);
    {
        Lock lk(WindowState().lock);
        HWND cap = WindowState().capture;
        // Tests whether the captured window is hwnd or lies below it. This needs the parent links,
        // so it has to come before FreeTree removes the windows.
        bool inTree = cap != nullptr && (cap == hwnd || IsDescendantLocked(hwnd, cap));
        // The lock is not recursive, so it is given up before calling a function of the public
        // layer.
        lk.unlock();
        if (inTree) ReleaseCapture();
    }
    // The whole tree gets WM_DESTROY before any window in it is freed, so a parent's handler can
    // still reach its children.
    SendDestroyTree(hwnd);
    FreeTree(hwnd);
    return TRUE;
}

// Calls a procedure directly on the current thread, as a replacement procedure does to pass a
// message to the one it replaced. A null procedure gives 0.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Negative indexes name fixed fields; indexes from 0 up are byte offsets into the class's extra
// bytes. 0 can be a stored value as well as a failure.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || hwnd == WindowState().desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWLP_HWNDPARENT:
            // A child reports its parent, a top-level window its owner, which may be null.
            return reinterpret_cast<LONG_PTR>(w->parent != WindowState().desktop ? w->parent
                                                                                 : w->owner);
        case GWLP_ID:
            return w->id;
        case GWL_STYLE:
            // Going through LONG extends the sign: a style with the top bit set comes back
            // negative, so callers should cast to DWORD before comparing whole values.
            return static_cast<LONG>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(w->exStyle);
        case GWLP_USERDATA:
            return w->userData;
        default:
            break;
    }
    // The whole 8-byte value must fit: with 16 extra bytes, offsets 0 to 8 are accepted and 9 is
    // not.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR v;
    // memcpy because the offset need not be aligned for a LONG_PTR.
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
}

// Replaces one value and returns the old one. Style changes take a path of their own, as they send
// messages and so cannot hold the lock throughout; the other values change in a single locked
// step.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT ss{};
        {
            Lock lk(WindowState().lock);
            Wnd* w = Find(hwnd);
            if (w == nullptr || hwnd == WindowState().desktop) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
        }
        ss.styleNew = static_cast<DWORD>(value);
        // The procedure receives a pointer to ss and may alter styleNew; what it leaves there is
        // what gets stored below.
        SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&ss));
        {
            Lock lk(WindowState().lock);
            // Looked up again, because the window may have been destroyed while it handled the
            // message.
            Wnd* w = Find(hwnd);
            if (w == nullptr) return 0;
            (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
            MarkDisplayDirtyLocked();
        }
        SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&ss));
        return static_cast<LONG>(ss.styleOld);
    }
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || hwnd == WindowState().desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_WNDPROC:
            // A window must keep a procedure to call, so null is refused.
            if (value == 0) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        case GWLP_HWNDPARENT: {
            // On a top-level window this sets the owner.
            old = reinterpret_cast<LONG_PTR>(w->owner);
            auto owner = reinterpret_cast<HWND>(value);
            // As in CreateWindowEx, the owner is raised to its top-level window; 0 or a stale
            // handle clears it.
            w->owner = owner != nullptr ? RootLocked(owner) : nullptr;
            return old;
        }
        case GWLP_ID:
            old = w->id;
            w->id = value;
            return old;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            return old;
        default:
            break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

// Keeps only the low 32 bits, which is enough for styles; pointers need GetWindowLongPtr.
LONG GetWindowLong(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Goes through WM_SETTEXT so that the window's own procedure sees the change. Null text is
    // sent as an empty string, and the procedure's result decides the return value.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : L""))
               ? TRUE
               : FALSE;
}

// Returns a copy of the stored title, made under the lock without sending a message, so a
// procedure with its own WM_GETTEXT answer is not asked. A missing window gives an empty string.
std::wstring GetWindowTextString(HWND hwnd) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    return w != nullptr ? w->text : std::wstring();
}

int GetWindowText(HWND hwnd, LPWSTR text, int maxCount) {
    if (text == nullptr || maxCount <= 0) return 0;
    if (OwnedByCurrentThread(hwnd)) {
        // Makes the buffer a valid empty string in case the procedure writes nothing.
        text[0] = L'\0';
        return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                            reinterpret_cast<LPARAM>(text)));
    }
    // Another thread's window: read the stored title rather than block on its owner.
    std::wstring t = GetWindowTextString(hwnd);
    // Leaves room for the terminator: "Console" with maxCount 5 gives "Cons" and 4.
    int n = std::min<int>(static_cast<int>(t.size()), maxCount - 1);
    std::wmemcpy(text, t.data(), n);
    text[n] = L'\0';
    return n;
}

// Splits the cases as GetWindowText does: a window of this thread is asked by message, another
// thread's stored title is measured. The terminator is not counted in the latter.
int GetWindowTextLength(HWND hwnd) {
    if (OwnedByCurrentThread(hwnd)) {
        return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
    }
    return static_cast<int>(GetWindowTextString(hwnd).size());
}

namespace {

// The window's property of that name (names compare without regard to case), or end().
auto FindProp(Wnd* w, LPCWSTR name) {
    // SetProp stores names already folded, so only the name searched for is folded here. The
    // iterator returned is valid only while the lock is held and props is unchanged.
    std::wstring key = Lower(name);
    return std::find_if(w->props.begin(), w->props.end(),
                        [&](const auto& p) { return p.first == key; });
}

}  // namespace

// Sets or replaces a property. Only the handle value is kept: what it refers to stays the
// caller's, and purging the window does not free it.
BOOL SetProp(HWND hwnd, LPCWSTR name, HANDLE data) {
    Lock lk(WindowState().lock);
    Wnd* w = FindOrError(hwnd);
    if (w == nullptr || name == nullptr) return FALSE;
    auto it = FindProp(w, name);
    if (it != w->props.end()) {
        it->second = data;
    } else {
        w->props.emplace_back(Lower(name), data);
    }
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCWSTR name) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = FindProp(w, name);
    return it != w->props.end() ? it->second : nullptr;
}

// Takes the property off the window and returns its value, so the caller can release what it
// stands for. Null means it was not there, or that null was stored.
HANDLE RemoveProp(HWND hwnd, LPCWSTR name) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = FindProp(w, name);
    if (it == w->props.end()) return nullptr;
    HANDLE v = it->second;
    w->props.erase(it);
    return v;
}

// Searches the direct children of parent (null: the desktop), topmost first, and does not go
// deeper. A null class or title matches everything; otherwise the full text must match without
// regard to case.
HWND FindWindowEx(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    Lock lk(WindowState().lock);
    Wnd* p = FindOrDesktop(parent);
    if (p == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::wstring cls = className != nullptr ? Lower(className) : std::wstring();
    std::wstring title = windowName != nullptr ? Lower(windowName) : std::wstring();
    // With childAfter given, matching begins at the sibling after it. If it is not a child of this
    // parent, the search never starts and the result is null.
    bool started = childAfter == nullptr;
    for (HWND c : p->children) {
        if (!started) {
            started = c == childAfter;
            continue;
        }
        Wnd* w = Find(c);
        // Windows on their way out are passed over, so a search does not return one that is being
        // destroyed.
        if (w == nullptr || w->destroying) continue;
        if (className != nullptr && Lower(w->cls->name) != cls) continue;
        if (windowName != nullptr && Lower(w->text) != title) continue;
        return c;
    }
    return nullptr;
}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
    return FindWindowEx(nullptr, nullptr, className, windowName);
}

HWND GetParent(HWND hwnd) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Decided by the style bits: a child gives its parent and a popup its owner. An overlapped
    // window gives null even when it has an owner.
    if (w->style & WS_CHILD) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Moves a window under another parent (null: the desktop), at the top of its children, and returns
// the old parent, which is the desktop for a top-level window. The style and rect stay as they
// are, so the same offsets now count from the new parent.
HWND SetParent(HWND child, HWND newParent) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(child);
    Wnd* np = FindOrDesktop(newParent);
    // A window may not go under itself or its own descendant: that would make a loop in the parent
    // links, and the walks up the tree would not end.
    if (w == nullptr || np == nullptr || child == WindowState().desktop || np == w ||
        IsDescendantLocked(child, np->hwnd)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND old = w->parent;
    if (Wnd* op = Find(old)) Unlink(op, child);
    np->children.insert(np->children.begin(), child);
    w->parent = np->hwnd;
    MarkDisplayDirtyLocked();
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr || hwnd == WindowState().desktop) return nullptr;
    switch (flags) {
        case GA_PARENT:
            // For a top-level window this is the desktop, where GetParent would give its owner or
            // null.
            return w->parent;
        case GA_ROOT:
            return RootLocked(hwnd);
        case GA_ROOTOWNER: {
            HWND root = RootLocked(hwnd);
            // Climbs from owner to owner until a window has none. Owners are stored as top-level
            // windows, so no parent step is needed in between.
            for (Wnd* r = Find(root); r != nullptr && r->owner != nullptr; r = Find(r->owner)) {
                root = r->owner;
            }
            return root;
        }
        default:
            return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER) return w->owner;
    // The remaining commands look among the siblings. The desktop has no parent, so it gives null.
    Wnd* p = Find(w->parent);
    if (p == nullptr) return nullptr;
    const auto& sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (cmd) {
        case GW_HWNDFIRST:
            return sib.front();
        case GW_HWNDLAST:
            return sib.back();
        case GW_HWNDNEXT:
            // Next means lower in the z-order, as children are kept topmost first. The last window
            // has no next and the first no previous; both give null.
            return it != sib.end() && it + 1 != sib.end() ? *(it + 1) : nullptr;
        case GW_HWNDPREV:
            return it != sib.begin() && it != sib.end() ? *(it - 1) : nullptr;
        default:
            return nullptr;
    }
}

// Gives the topmost child, or the topmost top-level window when hwnd is null.
HWND GetTopWindow(HWND hwnd) {
    Lock lk(WindowState().lock);
    Wnd* w = FindOrDesktop(hwnd);
    return w == nullptr || w->children.empty() ? nullptr : w->children.front();
}

// True at any depth below parent, but not for parent itself. Top-level windows do not count as
// children of the desktop here.
BOOL IsChild(HWND parent, HWND hwnd) {
    Lock lk(WindowState().lock);
    return parent != WindowState().desktop && IsDescendantLocked(parent, hwnd) ? TRUE : FALSE;
}

}  // namespace win32
