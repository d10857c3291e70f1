/*
 * Checks window handling from creation to destruction: message order, stale handles, subclassing,
 * z-order, geometry, activation, capture and properties. The fixture puts a virtual clock and a
 * fresh log in place, and Make creates windows whose procedure writes the messages it receives to
 * that log under a short tag. A test acts, then compares what Take returns with the exact list it
 * expects; Take also empties the log, so a test calls it once beforehand to drop messages it
 * doesn't care about. The window procedures reach the log through globals, which are valid only
 * between SetUp and TearDown.
 */
#include "win32/window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_util.h"
#include "win32/clock.h"
#include "win32/input.h"
#include "win32/pump.h"

using namespace win32;

namespace {

// Records every message its windows receive, as "tag:message".
struct Log {
    // Tags stay after a window is destroyed, so its last messages, such as WM_NCDESTROY, are still
    // logged under its name.
    std::map<HWND, std::string> tags;
    std::vector<std::string> entries;
    bool enabled = true;
};
// Null outside a running test; the window procedures then only pass messages on.
Log* g_log = nullptr;

// A message missing from the table comes out as its decimal number, so an unexpected one still
// shows up in a failed comparison instead of being lost.
std::string Name(UINT m) {
    static const std::map<UINT, const char*> names = {
        {WM_GETMINMAXINFO, "GETMINMAXINFO"},
        {WM_NCCREATE, "NCCREATE"},
        {WM_NCCALCSIZE, "NCCALCSIZE"},
        {WM_CREATE, "CREATE"},
        {WM_SIZE, "SIZE"},
        {WM_MOVE, "MOVE"},
        {WM_SHOWWINDOW, "SHOWWINDOW"},
        {WM_WINDOWPOSCHANGING, "POSCHANGING"},
        {WM_WINDOWPOSCHANGED, "POSCHANGED"},
        {WM_NCACTIVATE, "NCACTIVATE"},
        {WM_ACTIVATE, "ACTIVATE"},
        {WM_SETFOCUS, "SETFOCUS"},
        {WM_KILLFOCUS, "KILLFOCUS"},
        {WM_DESTROY, "DESTROY"},
        {WM_NCDESTROY, "NCDESTROY"},
        {WM_PARENTNOTIFY, "PARENTNOTIFY"},
        {WM_CLOSE, "CLOSE"},
        {WM_PAINT, "PAINT"},
        {WM_ERASEBKGND, "ERASEBKGND"},
        {WM_TIMER, "TIMER"},
        {WM_USER, "USER"},
        {WM_LBUTTONDOWN, "LBUTTONDOWN"},
        {WM_LBUTTONUP, "LBUTTONUP"},
        {WM_MOUSEACTIVATE, "MOUSEACTIVATE"},
        {WM_NCHITTEST, "NCHITTEST"},
        {WM_CAPTURECHANGED, "CAPTURECHANGED"},
        {WM_KEYDOWN, "KEYDOWN"},
        {WM_CHAR, "CHAR"},
        {WM_ENABLE, "ENABLE"},
        {WM_DISPLAYCHANGE, "DISPLAYCHANGE"},
    };
    auto it = names.find(m);
    return it != names.end() ? it->second : std::to_string(m);
}

// Logs the message before passing it to DefWindowProc, so messages that the default handling sends
// in turn come after the one that caused them. The four messages filtered out here never appear in
// an expected list.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_log != nullptr && g_log->enabled && msg != WM_NCHITTEST && msg != WM_SETCURSOR &&
        msg != WM_GETTEXT && msg != WM_GETTEXTLENGTH) {
        auto it = g_log->tags.find(hwnd);
        std::string tag = it != g_log->tags.end() ? it->second : "?";
        std::string entry = tag + ":" + Name(msg);
        // The low word of wParam holds the activation state; the high word is the minimized flag
        // and must not take part in the comparison.
        if (msg == WM_ACTIVATE) entry += LOWORD(wParam) == WA_INACTIVE ? "(off)" : "(on)";
        g_log->entries.push_back(entry);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Tags the window being created from inside WM_GETMINMAXINFO or WM_NCCREATE: the handle is
// not known to the test before CreateWindowEx returns.
std::string g_nextTag;
// Only a window without a tag takes g_nextTag. While child "c" is being created, its parent gets
// WM_PARENTNOTIFY with g_nextTag still "c"; the count check keeps the parent logged as "p".
LRESULT TaggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_log != nullptr && !g_nextTag.empty() && g_log->tags.count(hwnd) == 0) {
        g_log->tags[hwnd] = g_nextTag;
    }
    return RecordingProc(hwnd, msg, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        g_log = &log_;
        // The 16 extra bytes are what ExtraBytesOwnerAndStyles reads and writes at offset 8.
        win32_test::RegisterTestClass(L"ZelTestWindow", TaggingProc, CS_DBLCLKS, 16);
    }
    void TearDown() override {
        // Newest first, so children and owned windows normally go before the windows they depend
        // on. IsWindow skips those that the test destroyed itself or that went along with a parent
        // or owner.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            if (IsWindow(*it)) DestroyWindow(*it);
        }
        // The log must still be set here, as messages left in the queue may reach the window
        // procedures.
        PumpUntilIdle();
        g_log = nullptr;
        g_nextTag.clear();
        SetClock(nullptr);
    }
    // Creates a window of the test class and notes it for TearDown. The id travels in the menu
    // parameter, which for a child window holds its control id. On failure it returns null and
    // records nothing.
    HWND Make(const std::string& tag, DWORD style, int x, int y, int w, int h,
              HWND parent = nullptr, DWORD exStyle = 0, int id = 0) {
        g_nextTag = tag;
        HWND hwnd =
            CreateWindowEx(exStyle, L"ZelTestWindow", L"", style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        // Cleared at once, so that a window created by other means does not inherit this tag.
        g_nextTag.clear();
        if (hwnd != nullptr) {
            log_.tags[hwnd] = tag;
            made_.push_back(hwnd);
        }
        return hwnd;
    }
    std::vector<std::string> Take() {
        // The swap leaves the log empty, so each call returns only what came in since the call
        // before.
        std::vector<std::string> out;
        out.swap(log_.entries);
        return out;
    }
    // Top-level windows made by this test, top of the z-order first.
    std::vector<std::string> ZOrder() {
        std::vector<std::string> out;
        // Walks hidden windows too, which the z-order test relies on, since it never shows its
        // windows. Windows without a tag are passed over.
        for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
            auto it = log_.tags.find(h);
            if (it != log_.tags.end()) out.push_back(it->second);
        }
        return out;
    }

    VirtualClock clock_;
    Log log_;
    std::vector<HWND> made_;
};

using Strings = std::vector<std::string>;

TEST_F(WindowTest, CreationAndDestructionMessageOrder) {
    HWND parent = Make("p", WS_POPUP, 0, 0, 100, 100);
    ASSERT_NE(parent, nullptr);
    // The window is created hidden, so no show or activation messages follow WM_MOVE.
    EXPECT_EQ(Take(), (Strings{"p:GETMINMAXINFO", "p:NCCREATE", "p:NCCALCSIZE", "p:CREATE",
                               "p:SIZE", "p:MOVE"}));
    HWND child = Make("c", WS_CHILD, 10, 10, 20, 20, parent, 0, 7);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetWindowLongPtr(child, GWLP_ID), 7);
    // The child gets no WM_GETMINMAXINFO, and its parent hears of it only after the child's own
    // creation messages.
    EXPECT_EQ(Take(), (Strings{"c:NCCREATE", "c:NCCALCSIZE", "c:CREATE", "c:SIZE", "c:MOVE",
                               "p:PARENTNOTIFY"}));

    ASSERT_TRUE(DestroyWindow(parent));
    // The parent hears WM_DESTROY before its children and WM_NCDESTROY after them.
    EXPECT_EQ(Take(), (Strings{"p:DESTROY", "c:DESTROY", "c:NCDESTROY", "p:NCDESTROY"}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowTest, VisibleWindowIsShownAndActivatedAtCreation) {
    HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    ASSERT_NE(w, nullptr);
    // Activation and focus happen inside the position change that shows the window, hence between
    // POSCHANGING and POSCHANGED.
    EXPECT_EQ(Take(), (Strings{"w:GETMINMAXINFO", "w:NCCREATE", "w:NCCALCSIZE", "w:CREATE",
                               "w:SIZE", "w:MOVE", "w:SHOWWINDOW", "w:POSCHANGING", "w:NCACTIVATE",
                               "w:ACTIVATE(on)", "w:SETFOCUS", "w:POSCHANGED"}));
    EXPECT_EQ(GetForegroundWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    ASSERT_TRUE(DestroyWindow(w));
    // An active window is first deactivated and loses the focus, and only then hears WM_DESTROY.
    EXPECT_EQ(Take(), (Strings{"w:POSCHANGING", "w:NCACTIVATE", "w:ACTIVATE(off)", "w:KILLFOCUS",
                               "w:POSCHANGED", "w:DESTROY", "w:NCDESTROY"}));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

// Returning -1 from WM_CREATE is how a window procedure refuses its own creation; CreateWindowEx
// must then return null.
LRESULT FailCreateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) return -1;
    return RecordingProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, CreateFailsOnMinusOneFromWmCreateAndOnUnknownClass) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FailCreateProc;
    wc.lpszClassName = L"ZelFailCreate";
    ASSERT_NE(RegisterClassEx(&wc), 0);
    EXPECT_EQ(RegisterClassEx(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // Class names are compared without regard to case, so this spelling refers to the class
    // registered above.
    EXPECT_EQ(CreateWindowEx(0, L"zelfailcreate", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    EXPECT_EQ(CreateWindowEx(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A WS_CHILD window needs a parent, so creation fails although the class exists.
    EXPECT_EQ(
        CreateWindowEx(0, L"Static", L"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    // Win32 refuses to unregister a class that still has windows, so success also shows that the
    // failed creation left none behind.
    EXPECT_TRUE(UnregisterClass(L"ZelFailCreate", nullptr));
}

TEST_F(WindowTest, StaleHandlesAreDetected) {
    HWND first = Make("a", WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(DestroyWindow(first));
    HWND second = Make("b", WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(second, nullptr);
    // The second window is made right after the first is gone, when reuse of its handle value
    // would be most likely. Were the two equal, the old handle would silently address the new
    // window.
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));

    // Clears the error code, so that the value read below must come from PostMessage.
    SetLastError(0);
    EXPECT_FALSE(PostMessage(first, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessage(first, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtr(first, GWLP_USERDATA), 0);
    EXPECT_FALSE(SetWindowText(first, L"x"));
    EXPECT_FALSE(DestroyWindow(first));
    MSG msg;
    // GetMessage returns -1 for an error; 0 would mean WM_QUIT.
    EXPECT_EQ(GetMessage(&msg, first, 0, 0), -1);
    EXPECT_EQ(SetTimer(first, 1, 10, nullptr), 0u);
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x12345)));
}

// Subclassing: each layer sees the message first and hands it on with CallWindowProc.
WNDPROC g_innerPrev = nullptr;
// Each of these holds the procedure its layer replaced: the outer one holds InnerSubclass, the
// inner one the procedure of the class. They must be set before the window gets its next message,
// because the subclass procedures call through them.
WNDPROC g_outerPrev = nullptr;
// Points at a local vector of the test. The subclass procedures use it without a null check, so
// WM_SETTEXT may reach them only while it is set.
std::vector<std::string>* g_chain = nullptr;

LRESULT InnerSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTEXT) g_chain->push_back("inner");
    return CallWindowProc(g_innerPrev, hwnd, msg, wParam, lParam);
}
LRESULT OuterSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTEXT) g_chain->push_back("outer");
    // Answered without calling on, so neither InnerSubclass nor the class procedure sees WM_USER.
    if (msg == WM_USER) return 42;
    return CallWindowProc(g_outerPrev, hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, SubclassingChain) {
    std::vector<std::string> chain;
    g_chain = &chain;
    HWND s =
        CreateWindowEx(0, L"STATIC", L"ZelMsgDriver", WS_DISABLED, CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    // This window is not created through Make, so it is added by hand for TearDown to destroy.
    made_.push_back(s);
    EXPECT_EQ(GetWindowTextString(s), L"ZelMsgDriver");
    EXPECT_FALSE(IsWindowVisible(s));
    EXPECT_FALSE(IsWindowEnabled(s));

    // SetWindowLongPtr returns the value it replaces, which here is the procedure to chain to.
    g_innerPrev = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(s, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InnerSubclass)));
    ASSERT_NE(g_innerPrev, nullptr);
    g_outerPrev = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(s, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OuterSubclass)));
    EXPECT_EQ(g_outerPrev, InnerSubclass);
    EXPECT_EQ(GetWindowLongPtr(s, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(OuterSubclass));

    EXPECT_TRUE(SetWindowText(s, L"renamed"));
    // SetWindowText sends WM_SETTEXT, which enters at the layer installed last and works inwards.
    EXPECT_EQ(chain, (Strings{"outer", "inner"}));
    EXPECT_EQ(GetWindowTextString(s), L"renamed");
    wchar_t buf[4];
    // Four characters hold three of text and the terminator: "renamed" becomes "ren", and the
    // count returned leaves the terminator out.
    EXPECT_EQ(GetWindowText(s, buf, 4), 3);
    EXPECT_STREQ(buf, L"ren");
    EXPECT_EQ(SendMessage(s, WM_USER, 0, 0), 42);
    // Both the class name and the title match without regard to case.
    EXPECT_EQ(FindWindow(L"static", L"RENAMED"), s);

    // Window data slots.
    EXPECT_EQ(SetWindowLongPtr(s, GWLP_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongPtr(s, GWLP_USERDATA), 77);
    // Zero is also a valid slot value, so only the error code tells a bad index from an empty
    // slot; it is cleared first for that reason.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtr(s, 0), 0);  // "Static" has no extra bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    g_chain = nullptr;
}

TEST_F(WindowTest, ExtraBytesOwnerAndStyles) {
    HWND owner = Make("o", WS_POPUP, 0, 0, 10, 10);
    HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    // A slot is 8 bytes wide, so offset 8 covers bytes 8 to 15, the last place that fits in 16.
    // Offset 9 below would need byte 16 and is refused.
    EXPECT_EQ(SetWindowLongPtr(w, 8, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtr(w, 8), 0x1234);
    EXPECT_EQ(GetWindowLongPtr(w, 9), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // The result is the former owner, 0 because the window was created without one.
    EXPECT_EQ(SetWindowLongW(w, GWLP_HWNDPARENT, 0), 0);
    SetWindowLongPtr(w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    EXPECT_EQ(GetWindow(w, GW_OWNER), owner);
    EXPECT_EQ(GetParent(w), owner);  // a popup's parent is its owner
    DWORD style = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
    EXPECT_EQ(style & WS_POPUP, WS_POPUP);
    SetWindowLong(w, GWL_STYLE, static_cast<LONG>(style | WS_DISABLED));
    EXPECT_FALSE(IsWindowEnabled(w));
    // Destroying the owner destroys what it owns.
    ASSERT_TRUE(DestroyWindow(owner));
    // The tie was made after creation through GWLP_HWNDPARENT, and it counts just as much as an
    // owner given to CreateWindowEx.
    EXPECT_FALSE(IsWindow(w));
}

// A window counts as visible only if it and all its ancestors are shown. Hiding an ancestor
// changes the answer for the windows below it but not their own state, which takes effect again
// when the ancestor returns.
TEST_F(WindowTest, VisibilityThroughAncestors) {
    HWND top = Make("t", WS_POPUP, 0, 0, 100, 100);
    HWND mid = Make("m", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
    HWND leaf = Make("l", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, mid);
    struct Step {
        HWND hwnd;
        int cmd;
        bool top, mid, leaf;
    };
    // Steps build on each other. The first row, without a window, checks the state after creation.
    // The leaf is hidden while its parent is hidden, which changes no answer at once, but shows
    // when the parent comes back and the leaf does not.
    const Step steps[] = {
        {nullptr, 0, false, false, false},   {top, SW_SHOWNA, true, true, true},
        {mid, SW_HIDE, true, false, false},  {leaf, SW_HIDE, true, false, false},
        {mid, SW_SHOW, true, true, false},   {leaf, SW_SHOW, true, true, true},
        {top, SW_HIDE, false, false, false},
    };
    for (const Step& s : steps) {
        if (s.hwnd != nullptr) ShowWindow(s.hwnd, s.cmd);
        EXPECT_EQ(IsWindowVisible(top), s.top);
        EXPECT_EQ(IsWindowVisible(mid), s.mid);
        EXPECT_EQ(IsWindowVisible(leaf), s.leaf);
    }
    EXPECT_FALSE(ShowWindow(top, SW_HIDE));  // already hidden: reports the previous state
}

TEST_F(WindowTest, ZOrderWithTopmostBand) {
    // The position and size arguments below are ignored because of these flags, and without
    // SWP_NOACTIVATE a call could also activate the window, which affects the order by itself.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
    HWND b = Make("b", WS_POPUP, 0, 0, 10, 10);
    HWND c = Make("c", WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(ZOrder(), (Strings{"c", "b", "a"}));
    struct Step {
        HWND hwnd;
        HWND after;
        Strings order;
    };
    // Each row starts from the order the row before left. For example, "c" is still topmost when
    // "a" goes to HWND_BOTTOM, so the result is c, b, a; only its own move to HWND_BOTTOM puts "c"
    // below the others.
    const Step steps[] = {
        {a, HWND_TOPMOST, {"a", "c", "b"}},
        {b, HWND_TOP, {"a", "b", "c"}},  // top of the ordinary band, below topmost
        {c, HWND_TOPMOST, {"c", "a", "b"}},
        {b, HWND_TOP, {"c", "a", "b"}},
        {c, a, {"a", "c", "b"}},  // after another topmost window
        {a, HWND_NOTOPMOST, {"c", "a", "b"}},
        {a, HWND_BOTTOM, {"c", "b", "a"}},
        {c, HWND_BOTTOM, {"b", "a", "c"}},  // bottom also ends topmost
    };
    for (const Step& s : steps) {
        SetWindowPos(s.hwnd, s.after, 0, 0, 0, 0, keep);
        EXPECT_EQ(ZOrder(), s.order);
    }
    // A new window goes below the topmost band.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, keep);
    // At this point "a" alone is topmost, so "d" lands in second place, above the other ordinary
    // windows.
    Make("d", WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(ZOrder(), (Strings{"a", "d", "b", "c"}));
    // With WS_EX_TOPMOST the new window goes to the top of the topmost band, above "a".
    Make("e", WS_POPUP, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
    EXPECT_EQ(ZOrder(), (Strings{"e", "a", "d", "b", "c"}));
}

TEST_F(WindowTest, GeometryInParentClientCoordinates) {
    HWND top = Make("t", WS_POPUP, 100, 50, 400, 300);
    HWND child = Make("c", WS_CHILD, 10, 20, 30, 40, top);
    RECT r;
    ASSERT_TRUE(GetWindowRect(child, &r));
    // The child's position counts from the parent's client area, which starts at 100, 50 as the
    // popup has no frame: left 100 + 10, top 50 + 20, right 110 + 30, bottom 70 + 40.
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 140);
    EXPECT_EQ(r.bottom, 110);
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    POINT p{1, 2};
    ClientToScreen(child, &p);
    // The child starts at 110, 70 on the screen, so its point 1, 2 becomes 111, 72; taking off the
    // parent's 100, 50 then gives 11, 22.
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 72);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 22);
    Take();
    // Changes the position and the width, 400 to 200, so both WM_MOVE and WM_SIZE follow.
    ASSERT_TRUE(MoveWindow(top, 0, 0, 200, 300, TRUE));
    EXPECT_EQ(Take(), (Strings{"t:POSCHANGING", "t:POSCHANGED", "t:MOVE", "t:SIZE"}));
    ASSERT_TRUE(GetWindowRect(child, &r));
    // The child keeps its place in the parent and moves along on the screen: 0 + 10.
    EXPECT_EQ(r.left, 10);
    // With SWP_NOSIZE the zero width and height are ignored, so no WM_SIZE is expected.
    SetWindowPos(top, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Take(), (Strings{"t:POSCHANGING", "t:POSCHANGED", "t:MOVE"}));
}

TEST_F(WindowTest, MinimizeMaximizeRestore) {
    HWND w = Make("w", WS_OVERLAPPEDWINDOW, 10, 10, 100, 100);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    // Minimized and maximized exclude each other: minimizing ends the zoomed state, and the window
    // also stops being the foreground one.
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_NE(GetForegroundWindow(), w);
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(GetForegroundWindow(), w);
}

TEST_F(WindowTest, ActivationAndFocus) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND edit = Make("e", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a);
    HWND b = Make("b", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    // Each visible popup activates itself when created, so the one made last holds the foreground
    // and the focus.
    EXPECT_EQ(GetForegroundWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    Take();

    SetFocus(edit);  // activates a first
    // Activating "a" first puts the focus on "a" itself, as it has no earlier focus to return to;
    // then it moves on to the child, which explains the brief SETFOCUS and KILLFOCUS of "a".
    EXPECT_EQ(Take(), (Strings{"b:NCACTIVATE", "b:ACTIVATE(off)", "a:NCACTIVATE", "a:ACTIVATE(on)",
                               "b:KILLFOCUS", "a:SETFOCUS", "a:KILLFOCUS", "e:SETFOCUS"}));
    EXPECT_EQ(GetFocus(), edit);
    // Activation also raises the window, since "b" was on top before.
    EXPECT_EQ(ZOrder().front(), "a");

    SetForegroundWindow(b);
    EXPECT_EQ(GetFocus(), b);
    Take();
    SetForegroundWindow(a);  // focus goes back where it was in a
    EXPECT_EQ(GetFocus(), edit);
    // This time "a" remembers its child, so the focus goes straight there without stopping at "a".
    EXPECT_EQ(Take(), (Strings{"b:NCACTIVATE", "b:ACTIVATE(off)", "a:NCACTIVATE", "a:ACTIVATE(on)",
                               "b:KILLFOCUS", "e:SETFOCUS"}));

    // Hiding the active window hands activation on; disabling the focus drops it.
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetForegroundWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    ShowWindow(a, SW_SHOW);
    // SW_SHOW activates "a" again, and the remembered focus survives hiding as well.
    EXPECT_EQ(GetFocus(), edit);
    EnableWindow(edit, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    // EnableWindow returns whether the window was disabled before the call, so TRUE confirms the
    // step above.
    EXPECT_TRUE(EnableWindow(edit, TRUE));
}

TEST_F(WindowTest, CaptureNotifiesTheLoser) {
    HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
    HWND b = Make("b", WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(SetCapture(a), nullptr);
    Take();
    // SetCapture returns the former holder, and only that window is notified, not the new one.
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(Take(), (Strings{"a:CAPTURECHANGED"}));
    EXPECT_EQ(GetCapture(), b);
    ReleaseCapture();
    // Giving up the capture notifies the holder just as losing it to another window does.
    EXPECT_EQ(Take(), (Strings{"b:CAPTURECHANGED"}));
    EXPECT_EQ(GetCapture(), nullptr);
    SetCapture(a);
    DestroyWindow(a);
    // Destroying the holder must free the capture, or it would stay with a dead handle.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTest, PropsAreCaseInsensitiveAndDieWithTheWindow) {
    HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    int value = 0;
    EXPECT_TRUE(SetProp(w, L"zel", &value));
    EXPECT_EQ(GetProp(w, L"ZEL"), &value);
    EXPECT_EQ(RemoveProp(w, L"Zel"), &value);
    EXPECT_EQ(GetProp(w, L"zel"), nullptr);
    // A non-null value, so that the null read after the destruction shows that the property is
    // gone.
    SetProp(w, L"zel", reinterpret_cast<HANDLE>(1));
    DestroyWindow(w);
    EXPECT_EQ(GetProp(w, L"zel"), nullptr);
    // Setting a property on a destroyed window fails, whatever the value.
    EXPECT_FALSE(SetProp(w, L"zel", nullptr));
}

TEST_F(WindowTest, CloseDestroysThroughDefWindowProc) {
    HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    // Posted, not sent, so nothing happens until the pump dispatches it. RecordingProc then hands
    // it to DefWindowProc, which destroys the window.
    PostMessage(w, WM_CLOSE, 0, 0);
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace
