// Private state of the window and message layer. One process-wide lock guards all of it;
// window procedures, timer procedures and backend calls always run with the lock released.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/display.h"
#include "win32/region.h"
#include "win32/window.h"

namespace win32::detail {

using Lock = std::unique_lock<std::mutex>;

struct ThreadQueue;

// A message sent to a window of another thread: queued on the owner's queue, run there, and
// completed for the sender, who waits for done.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<LRESULT()> call;  // when set, run on the owner thread instead of the procedure
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

// One per thread that uses windows or messages. Written by any thread under the lock; the
// messages are taken only by the owning thread.
struct ThreadQueue {
    DWORD tid = 0;
    std::condition_variable cv;
    bool waiting = false;  // the owner sleeps on cv (or in the backend): wake it
    bool alive = true;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quitCode = 0;
    DisplayBackend* backend = nullptr;
    // The owner has taken posted messages without finding none since streamSinceMs (its
    // clock): a stream of them gives the display's input, paint and timers a turn now and then.
    bool inStream = false;
    uint64_t streamSinceMs = 0;
    // Key state as of the last input message this thread took (GetKeyState), as opposed to
    // the state of the devices (GetAsyncKeyState).
    bool keys[256] = {};
};

struct WndClass {
    std::wstring name;
    WNDCLASSEX wc{};
    ATOM atom = 0;
    bool system = false;
    int windows = 0;
};

struct Wnd {
    HWND hwnd = nullptr;
    DWORD tid = 0;
    std::shared_ptr<ThreadQueue> queue;
    std::shared_ptr<WndClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // the desktop for top-level windows
    HWND owner = nullptr;
    RECT rect{};     // in the parent's client coordinates
    RECT restore{};  // size and place before minimise or maximise
    std::wstring text;
    std::vector<std::pair<std::wstring, HANDLE>> props;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::vector<uint8_t> extra;
    std::vector<HWND> children;  // top of the z-order first
    RECT update{};
    bool updatePending = false;
    bool erase = false;
    HWND lastFocus = nullptr;  // of a top-level window: the focus to give back on activation
    bool destroying = false;
    // Set by SetLayeredWindowAttributes; used while the window has WS_EX_LAYERED.
    DWORD layeredFlags = 0;
    BYTE layeredAlpha = 255;
    DWORD layeredKey = 0;  // COLORREF
    // The window's region (SetWindowRgn), in window coordinates, while hasRegion.
    bool hasRegion = false;
    TRoundRect region{};
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    DWORD tid = 0;
    uint64_t due = 0;
};

struct Slot {
    uint32_t generation = 1;
    std::unique_ptr<Wnd> wnd;
};

struct State {
    std::mutex lock;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::map<std::wstring, std::shared_ptr<WndClass>> classes;  // by lower-case name
    ATOM nextAtom = 0xC000;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::vector<Timer> timers;  // in creation order: equal due times fire in that order
    UINT_PTR nextThreadTimerId = 1;
    HWND desktop = nullptr;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    int screenWidth = 1920;
    int screenHeight = 1200;
    POINT cursor{};
    bool keys[256] = {};
    // What changed on screen since the last present: nothing, the whole screen, or the
    // rectangles of displayAreas (screen coordinates, within the screen, none overlapping).
    bool displayDirty = false;
    bool displayWhole = false;
    std::vector<RECT> displayAreas;
    // Caption drag started by DefWindowProc(WM_NCLBUTTONDOWN, HTCAPTION).
    HWND moving = nullptr;
    POINT moveAnchor{};
    POINT moveOrigin{};
    // Last left press, for double clicks.
    HWND lastClickHwnd = nullptr;
    uint64_t lastClickTime = 0;
    POINT lastClickPoint{};
    // Window that asked for WM_MOUSELEAVE (TrackMouseEvent).
    HWND trackLeave = nullptr;
};

// The one state of the window layer, made on first use and never destroyed.
State& WindowState();

// Lookups; the lock must be held.
Wnd* Find(HWND hwnd);
Wnd* FindOrDesktop(HWND hwnd);
// Find that sets ERROR_INVALID_WINDOW_HANDLE when the window is gone (or is the desktop).
Wnd* FindOrError(HWND hwnd);
// hwnd when it is a window of the calling thread, else null.
HWND IfOwnedHereLocked(HWND hwnd);
bool IsVisibleLocked(const Wnd* w);
bool IsDescendantLocked(HWND ancestor, HWND hwnd);
HWND RootLocked(HWND hwnd);
POINT ScreenOriginLocked(const Wnd* w);
RECT ScreenRectLocked(const Wnd* w);
std::wstring Lower(std::wstring_view text);

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
DWORD CurrentTid();
void Wake(ThreadQueue& q);
void WakeAll();
// The whole screen is to be presented again.
void MarkDisplayDirtyLocked();
// A part of the screen (screen coordinates) is to be presented again.
void MarkScreenAreaDirtyLocked(const RECT& area);
// The screen area a visible window and its visible descendants cover (empty when hidden).
RECT TreeScreenRectLocked(const Wnd* w);
// The area of a window that is visible, or was: TreeScreenRectLocked, marked.
void MarkWindowDirtyLocked(const Wnd* w);
// Records the key or button state an input message carries, when the thread takes it.
void TrackKeyState(bool* keys, UINT message, WPARAM wParam);

// Calls the window procedure on the calling (owner) thread; 0 when the window is gone.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Sends to the window's owner thread; when call is set it runs there instead of the procedure.
LRESULT SendImpl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::function<LRESULT()> call);
// The same with a limit on the clock in use; false when the window is gone or time ran out.
bool SendCore(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::function<LRESULT()> call,
              DWORD timeoutMs, LRESULT* result);
bool OwnedByCurrentThread(HWND hwnd);
template <typename F>
LRESULT OnOwnerThread(HWND hwnd, F&& f) {
    if (OwnedByCurrentThread(hwnd)) return f();
    return SendImpl(hwnd, WM_NULL, 0, 0, std::function<LRESULT()>(std::forward<F>(f)));
}

// Activation of a top-level window (null: none), with the messages Windows sends.
void ActivateImpl(HWND hwnd, WORD how);
// After hwnd went away or hid: activates the next candidate when hwnd held activation.
void ActivateOther(HWND leaving);
void InvalidateTreeLocked(Wnd* w);
bool RestackLocked(Wnd* w, HWND insertAfter);
void PurgeWindowLocked(Wnd* w);
void BeginCaptionMove(HWND hwnd);

}  // namespace win32::detail
