// Message queues: posting, cross-thread sending, taking and dispatching messages, timers and
// the wait of an idle thread.
//
// A thread's queue holds three lists and two generated kinds. Taking a message first runs every
// message sent from other threads (those never come out of GetMessage), then looks in order at
// posted messages, the quit flag, input, windows that need painting and due timers; posted
// messages that keep coming without a pause give the display (read without waiting), input,
// paint and timers a turn every kStreamTurnMs, so that a flood does not freeze the screen. A thread
// that finds nothing presents to its display backend (if it has one) and waits on its condition
// variable, or in the backend, until woken or until its next timer is due. Senders wait the same
// way and keep running messages sent to them meanwhile, so two threads sending to each other
// never deadlock.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "win32/clock.h"
#include "win32/input.h"
#include "win32/pump.h"
#include "win32/user_private.h"

namespace win32 {
namespace detail {
namespace {

thread_local int t_inSend = 0;
// How long a stream of posted messages runs before the display, input, paint and timers get a
// turn: a frame or so, so that the operator sees and is heard while a flood is handled.
constexpr uint64_t kStreamTurnMs = 20;
thread_local MSG t_lastMsg{};

// Ends the thread's use of windows: its windows are destroyed (as Windows does when a thread
// ends), its timers killed and senders still waiting on it released with 0. The main thread
// skips the destruction: at process exit other objects the procedures use may be gone.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) return;
        if (static_cast<pid_t>(queue->tid) != getpid()) {
            std::vector<HWND> mine;
            {
                Lock lk(WindowState().lock);
                for (Slot& s : WindowState().slots) {
                    if (s.wnd && s.wnd->tid == queue->tid &&
                        s.wnd->parent == WindowState().desktop) {
                        mine.push_back(s.wnd->hwnd);
                    }
                }
            }
            for (HWND h : mine) DestroyWindow(h);
        }
        Lock lk(WindowState().lock);
        auto& timers = WindowState().timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [&](const Timer& t) { return t.tid == queue->tid; }),
                     timers.end());
        queue->alive = false;
        for (auto& sm : queue->sent) {
            sm->done = true;
            sm->sender->cv.notify_all();
        }
        queue->sent.clear();
        WindowState().queues.erase(queue->tid);
    }
};
thread_local QueueHolder t_queue;

// Posts one message under lk. The owner, when it sleeps on its condition variable, is returned
// to be woken by the caller after it released the lock (WakeAfterUnlock), so that it does not
// wake into a lock its poster still holds; one wake-up per sleep, later posts find it awake.
std::shared_ptr<ThreadQueue> PostOne(const std::shared_ptr<ThreadQueue>& q, HWND hwnd, UINT msg,
                                     WPARAM wParam, LPARAM lParam) {
    q->posted.push_back(MSG{hwnd, msg, wParam, lParam, GetTickCount(), WindowState().cursor});
    if (!q->waiting) return nullptr;
    q->waiting = false;
    if (q->backend != nullptr) {
        q->backend->Wake();
        return nullptr;
    }
    return q;
}

void WakeAfterUnlock(Lock& lk, const std::shared_ptr<ThreadQueue>& q) {
    lk.unlock();
    if (q) q->cv.notify_all();
}

bool InRange(UINT msg, UINT min, UINT max) {
    if (min == 0 && max == 0) return true;
    return msg >= min && msg <= max;
}

bool MatchesWindow(HWND msgHwnd, HWND filter) {
    if (filter == nullptr) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return msgHwnd == nullptr;
    return msgHwnd == filter || IsDescendantLocked(filter, msgHwnd);
}

bool TakeFrom(std::deque<MSG>& list, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (InRange(it->message, min, max) && MatchesWindow(it->hwnd, filter)) {
            *out = *it;
            if (remove) list.erase(it);
            return true;
        }
    }
    return false;
}

// Runs one message sent from another thread; false when none waits.
bool ServeOneSent(Lock& lk, ThreadQueue& q) {
    if (q.sent.empty()) return false;
    std::shared_ptr<SentMessage> sm = q.sent.front();
    q.sent.pop_front();
    lk.unlock();
    ++t_inSend;
    LRESULT r = sm->call ? sm->call() : CallProc(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
    --t_inSend;
    lk.lock();
    sm->result = r;
    sm->done = true;
    if (sm->sender->backend != nullptr) sm->sender->backend->Wake();
    // The sender is woken once the lock is free for it (sm keeps its queue alive).
    lk.unlock();
    sm->sender->cv.notify_all();
    lk.lock();
    return true;
}

// On the real clock a timer keeps its phase (its next time is the first whole number of
// periods after the last one that lies ahead) and counts as due a little before its time, a
// sixteenth of its period and 8 ms at most: timers whose periods divide one another and that
// were set together (a blinking tip and the clock beside it) then share the thread's wakes, for
// good, instead of each waking it on its own. The tests' virtual clock keeps exact times.
uint64_t TimerSlackMs(const Timer& t) {
    return GetClock().IsVirtual() ? 0 : std::min<uint64_t>(t.elapse / 16, 8);
}

uint64_t NextTimerDue(const Timer& t, uint64_t now) {
    if (GetClock().IsVirtual() || t.elapse == 0) return now + t.elapse;
    if (now < t.due) return t.due + t.elapse;  // taken a little early
    return t.due + t.elapse * ((now - t.due) / t.elapse + 1);
}

Timer* NextDueTimer(ThreadQueue& q, HWND filter, uint64_t now) {
    Timer* best = nullptr;
    for (Timer& t : WindowState().timers) {
        if (t.tid != q.tid || t.due > now + TimerSlackMs(t) || !MatchesWindow(t.hwnd, filter))
            continue;
        if (best == nullptr || t.due < best->due) best = &t;
    }
    return best;
}

HWND WindowToPaint(ThreadQueue& q, HWND filter) {
    for (Slot& s : WindowState().slots) {
        Wnd* w = s.wnd.get();
        if (w != nullptr && w->tid == q.tid && w->updatePending && IsVisibleLocked(w) &&
            MatchesWindow(w->hwnd, filter)) {
            return w->hwnd;
        }
    }
    return nullptr;
}

// Input, then a window to paint, then a due timer.
bool FetchInputPaintTimer(ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    if (TakeFrom(q.input, out, filter, min, max, remove)) {
        if (remove) TrackKeyState(q.keys, out->message, out->wParam);
        return true;
    }
    if (InRange(WM_PAINT, min, max)) {
        if (HWND h = WindowToPaint(q, filter)) {
            *out = MSG{h, WM_PAINT, 0, 0, GetTickCount(), WindowState().cursor};
            return true;
        }
    }
    if (InRange(WM_TIMER, min, max)) {
        uint64_t now = GetClock().NowMs();
        if (Timer* t = NextDueTimer(q, filter, now)) {
            *out = MSG{t->hwnd,
                       WM_TIMER,
                       t->id,
                       reinterpret_cast<LPARAM>(t->proc),
                       static_cast<DWORD>(now),
                       WindowState().cursor};
            if (remove) t->due = NextTimerDue(*t, now);
            return true;
        }
    }
    return false;
}

bool PresentIfDirty(Lock& lk, ThreadQueue& q);

// True when posted messages have come without a pause for kStreamTurnMs: then the display is
// read without waiting (its native input handed on, a window manager's ping answered) and what
// changed on screen presented, before input, paint and due timers get their turn.
bool StreamTurn(Lock& lk, ThreadQueue& q) {
    const uint64_t now = GetClock().NowMs();
    if (!q.inStream || now - q.streamSinceMs < kStreamTurnMs) return false;
    q.streamSinceMs = now;
    if (q.backend != nullptr) {
        DisplayBackend* backend = q.backend;
        lk.unlock();
        backend->Wait(0);
        lk.lock();
    }
    PresentIfDirty(lk, q);
    return true;
}

bool Fetch(Lock& lk, ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
    while (ServeOneSent(lk, q)) {
    }
    const bool remove = (flags & PM_REMOVE) != 0;
    // A stream of posted messages (a flood of notices handled a slice at a time) does not keep
    // the operator's input, the paint and the timers waiting until it ends.
    if (remove && !q.posted.empty() && StreamTurn(lk, q) &&
        FetchInputPaintTimer(q, out, filter, min, max, remove))
        return true;
    if (TakeFrom(q.posted, out, filter, min, max, remove)) {
        if (remove && !q.inStream) {
            q.inStream = true;
            q.streamSinceMs = GetClock().NowMs();
        }
        return true;
    }
    q.inStream = false;
    if (q.quit && InRange(WM_QUIT, min, max) && MatchesWindow(nullptr, filter)) {
        *out = MSG{nullptr, WM_QUIT,        static_cast<WPARAM>(q.quitCode),
                   0,       GetTickCount(), WindowState().cursor};
        if (remove) q.quit = false;
        return true;
    }
    return FetchInputPaintTimer(q, out, filter, min, max, remove);
}

// Presents to the thread's backend when something on screen changed. True when it presented
// (the lock was released meanwhile, so the caller looks at the queue again).
bool PresentIfDirty(Lock& lk, ThreadQueue& q) {
    State& s = WindowState();
    if (q.backend == nullptr || !s.displayDirty) return false;
    std::vector<RECT> changed;
    if (s.displayWhole)
        changed.push_back(RECT{0, 0, s.screenWidth, s.screenHeight});
    else
        changed.swap(s.displayAreas);
    s.displayDirty = false;
    s.displayWhole = false;
    s.displayAreas.clear();
    if (changed.empty()) return false;
    std::vector<HWND> shown;
    Wnd* desktop = Find(WindowState().desktop);
    for (auto it = desktop->children.rbegin(); it != desktop->children.rend(); ++it) {
        Wnd* w = Find(*it);
        if (w != nullptr && (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE)) {
            shown.push_back(w->hwnd);
        }
    }
    DisplayBackend* backend = q.backend;
    lk.unlock();
    backend->Present(shown, changed);
    lk.lock();
    return true;
}

// Sleeps until woken, or until the next timer of this thread (or deadline) is due.
void WaitForWork(Lock& lk, ThreadQueue& q, const uint64_t* deadline) {
    Clock& clock = GetClock();
    uint64_t next = deadline != nullptr ? *deadline : UINT64_MAX;
    for (const Timer& t : WindowState().timers) {
        if (t.tid == q.tid) next = std::min(next, t.due);
    }
    uint64_t now = clock.NowMs();
    if (next <= now) return;
    DWORD timeout = INFINITE;
    if (!clock.IsVirtual() && next != UINT64_MAX) {
        timeout = static_cast<DWORD>(std::min<uint64_t>(next - now, 0x7FFFFFFF));
    }
    q.waiting = true;
    if (q.backend != nullptr) {
        DisplayBackend* backend = q.backend;
        lk.unlock();
        backend->Wait(timeout);
        lk.lock();
    } else if (timeout == INFINITE) {
        q.cv.wait(lk);
    } else {
        q.cv.wait_for(lk, std::chrono::milliseconds(timeout));
    }
    q.waiting = false;
}

void Remember(const MSG& m) {
    t_lastMsg = m;
}

}  // namespace

DWORD CurrentTid() {
    // Asked on every dispatch: kept per thread rather than one system call each time.
    thread_local const DWORD tid = static_cast<DWORD>(syscall(SYS_gettid));
    return tid;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!t_queue.queue) {
        auto q = std::make_shared<ThreadQueue>();
        q->tid = CurrentTid();
        Lock lk(WindowState().lock);
        WindowState().queues[q->tid] = q;
        t_queue.queue = q;
    }
    return t_queue.queue;
}

void Wake(ThreadQueue& q) {
    if (!q.waiting) return;
    q.cv.notify_all();
    if (q.backend != nullptr) q.backend->Wake();
}

void WakeAll() {
    Lock lk(WindowState().lock);
    for (auto& [tid, q] : WindowState().queues) Wake(*q);
}

void MarkDisplayDirtyLocked() {
    State& s = WindowState();
    s.displayDirty = true;
    s.displayWhole = true;
    s.displayAreas.clear();
}

void MarkScreenAreaDirtyLocked(const RECT& area) {
    State& s = WindowState();
    const RECT screen{0, 0, s.screenWidth, s.screenHeight};
    RECT r;
    if (!IntersectRect(&r, &area, &screen)) return;
    s.displayDirty = true;
    if (s.displayWhole) return;
    // Kept apart while they do not meet, so that a tip in one corner and a clock in another
    // stay two small areas; a rectangle that meets others takes them in.
    std::vector<RECT>& areas = s.displayAreas;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = areas.begin(); it != areas.end(); ++it) {
            if (it->left > r.right || r.left > it->right || it->top > r.bottom ||
                r.top > it->bottom)
                continue;
            UnionRect(&r, &r, &*it);
            areas.erase(it);
            grew = true;
            break;
        }
    }
    areas.push_back(r);
    // Many scattered areas cost more to present one by one than their bounds at once.
    constexpr size_t kMostAreas = 16;
    if (areas.size() > kMostAreas) {
        RECT all = areas.front();
        for (const RECT& a : areas) UnionRect(&all, &all, &a);
        areas.assign(1, all);
    }
}

RECT TreeScreenRectLocked(const Wnd* w) {
    RECT all{};
    if (w == nullptr || !IsVisibleLocked(w)) return all;
    // Children are drawn where they are, even outside their parent.
    std::vector<const Wnd*> todo{w};
    while (!todo.empty()) {
        const Wnd* cur = todo.back();
        todo.pop_back();
        const RECT r = ScreenRectLocked(cur);
        if (r.right > r.left && r.bottom > r.top) UnionRect(&all, &all, &r);
        for (HWND c : cur->children) {
            const Wnd* cw = Find(c);
            if (cw != nullptr && (cw->style & WS_VISIBLE)) todo.push_back(cw);
        }
    }
    return all;
}

void MarkWindowDirtyLocked(const Wnd* w) {
    const RECT r = TreeScreenRectLocked(w);
    if (r.right > r.left && r.bottom > r.top) MarkScreenAreaDirtyLocked(r);
}

bool OwnedByCurrentThread(HWND hwnd) {
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    return w == nullptr || w->tid == CurrentTid();
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        Lock lk(WindowState().lock);
        Wnd* w = Find(hwnd);
        if (w == nullptr || w->hwnd == WindowState().desktop) return 0;
        proc = w->proc;
    }
    return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT SendImpl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::function<LRESULT()> call) {
    LRESULT result = 0;
    SendCore(hwnd, msg, wParam, lParam, std::move(call), INFINITE, &result);
    return result;
}

bool SendCore(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::function<LRESULT()> call,
              DWORD timeoutMs, LRESULT* result) {
    *result = 0;
    std::shared_ptr<ThreadQueue> self = CurrentQueue();
    Lock lk(WindowState().lock);
    Wnd* w = Find(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (w->hwnd == WindowState().desktop) return true;
    if (w->tid == self->tid) {
        lk.unlock();
        *result = call ? call() : CallProc(hwnd, msg, wParam, lParam);
        return true;
    }
    std::shared_ptr<ThreadQueue> target = w->queue;
    if (!target->alive) return true;
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->msg = msg;
    sm->wParam = wParam;
    sm->lParam = lParam;
    sm->call = std::move(call);
    sm->sender = self;
    target->sent.push_back(sm);
    if (target->backend != nullptr) target->backend->Wake();
    // The owner is woken after the lock is released: it takes the lock first thing.
    lk.unlock();
    target->cv.notify_all();
    lk.lock();
    Clock& clock = GetClock();
    const uint64_t deadline = timeoutMs == INFINITE ? UINT64_MAX : clock.NowMs() + timeoutMs;
    while (!sm->done) {
        if (ServeOneSent(lk, *self)) continue;
        if (deadline == UINT64_MAX) {
            self->cv.wait(lk);
            continue;
        }
        uint64_t now = clock.NowMs();
        if (now >= deadline) {
            // Withdraw the message if the owner has not taken it yet; one already running
            // completes on its own.
            auto& q = target->sent;
            q.erase(std::remove(q.begin(), q.end(), sm), q.end());
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
        self->waiting = true;  // a virtual clock's Advance wakes us
        if (clock.IsVirtual()) {
            self->cv.wait(lk);
        } else {
            self->cv.wait_for(lk, std::chrono::milliseconds(deadline - now));
        }
        self->waiting = false;
    }
    *result = sm->result;
    return true;
}

}  // namespace detail

using namespace detail;

DWORD GetCurrentThreadId() {
    return CurrentTid();
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    Lock lk(WindowState().lock);
    auto it = WindowState().queues.find(threadId);
    if (it == WindowState().queues.end() || !it->second->alive) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    WakeAfterUnlock(lk, PostOne(it->second, nullptr, msg, wParam, lParam));
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == nullptr) {
        CurrentQueue();
        return PostThreadMessage(CurrentTid(), msg, wParam, lParam);
    }
    Lock lk(WindowState().lock);
    if (hwnd == HWND_BROADCAST) {
        std::vector<std::shared_ptr<ThreadQueue>> sleepers;
        for (HWND h : Find(WindowState().desktop)->children)
            if (auto q = PostOne(Find(h)->queue, h, msg, wParam, lParam)) sleepers.push_back(q);
        lk.unlock();
        for (auto& q : sleepers) q->cv.notify_all();
        return TRUE;
    }
    Wnd* w = FindOrError(hwnd);
    if (w == nullptr) return FALSE;
    WakeAfterUnlock(lk, PostOne(w->queue, hwnd, msg, wParam, lParam));
    return TRUE;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                           DWORD_PTR* result) {
    LRESULT r = 0;
    bool done = SendCore(hwnd, msg, wParam, lParam, nullptr, timeoutMs, &r);
    if (result != nullptr) *result = static_cast<DWORD_PTR>(r);
    return done ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        {
            Lock lk(WindowState().lock);
            tops = Find(WindowState().desktop)->children;
        }
        for (HWND h : tops) SendImpl(h, msg, wParam, lParam, nullptr);
        return 0;
    }
    return SendImpl(hwnd, msg, wParam, lParam, nullptr);
}

void PostQuitMessage(int exitCode) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    Lock lk(WindowState().lock);
    q->quit = true;
    q->quitCode = exitCode;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    Lock lk(WindowState().lock);
    if (hwnd != nullptr && hwnd != reinterpret_cast<HWND>(-1) && Find(hwnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    while (!Fetch(lk, *q, msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
        if (PresentIfDirty(lk, *q)) continue;
        WaitForWork(lk, *q, nullptr);
    }
    Remember(*msg);
    return msg->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    Lock lk(WindowState().lock);
    if (Fetch(lk, *q, msg, hwnd, filterMin, filterMax, removeMsg)) {
        Remember(*msg);
        return TRUE;
    }
    PresentIfDirty(lk, *q);
    return FALSE;
}

BOOL WaitMessage() {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    Lock lk(WindowState().lock);
    MSG m;
    while (!Fetch(lk, *q, &m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (PresentIfDirty(lk, *q)) continue;
        WaitForWork(lk, *q, nullptr);
    }
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD timeoutMs, DWORD) {
    if (count != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    Lock lk(WindowState().lock);
    uint64_t deadline = timeoutMs == INFINITE ? UINT64_MAX : GetClock().NowMs() + timeoutMs;
    MSG m;
    for (;;) {
        if (Fetch(lk, *q, &m, nullptr, 0, 0, PM_NOREMOVE)) return WAIT_OBJECT_0;
        if (PresentIfDirty(lk, *q)) continue;
        if (GetClock().NowMs() >= deadline) return WAIT_TIMEOUT;
        WaitForWork(lk, *q, &deadline);
    }
}

BOOL InSendMessage() {
    return t_inSend > 0 ? TRUE : FALSE;
}
DWORD GetMessageTime() {
    return t_lastMsg.time;
}
DWORD GetMessagePos() {
    return static_cast<DWORD>(
        MAKELONG(static_cast<WORD>(t_lastMsg.pt.x), static_cast<WORD>(t_lastMsg.pt.y)));
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    UINT vk = static_cast<UINT>(msg->wParam);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    // Ctrl with a letter makes the control character of that letter (Ctrl+A is 1), as on
    // Windows; Ctrl with a digit makes none.
    bool ctrl = msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0;
    wchar_t ch = 0;
    if (vk >= 'A' && vk <= 'Z') {
        ch = ctrl    ? static_cast<wchar_t>(vk - 'A' + 1)
             : shift ? static_cast<wchar_t>(vk)
                     : static_cast<wchar_t>(vk - 'A' + 'a');
    } else if (vk >= '0' && vk <= '9' && !shift && !ctrl) {
        ch = static_cast<wchar_t>(vk);
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        ch = static_cast<wchar_t>(L'0' + (vk - VK_NUMPAD0));
    } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB ||
               vk == VK_ESCAPE) {
        ch = vk == VK_RETURN ? L'\r' : static_cast<wchar_t>(vk);
    }
    if (ch == 0) return FALSE;
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    Lock lk(WindowState().lock);
    q->posted.push_front(
        MSG{msg->hwnd, charMsg, static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) return 0;
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only a timer that still exists with this procedure runs it: a posted WM_TIMER with a
        // made-up address must not become a call.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        bool live = false;
        {
            Lock lk(WindowState().lock);
            DWORD tid = CurrentTid();
            for (const Timer& t : WindowState().timers) {
                if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.tid == tid && t.proc == proc) {
                    live = true;
                    break;
                }
            }
        }
        if (live) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr) return 0;
    WNDPROC proc;
    {
        // One look-up for the owner check and the procedure (as CallProc does it).
        Lock lk(WindowState().lock);
        Wnd* w = Find(msg->hwnd);
        if (w == nullptr || w->tid != CurrentTid()) {
            SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
            return 0;
        }
        if (w->hwnd == WindowState().desktop) return 0;
        proc = w->proc;
    }
    return proc != nullptr ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    elapseMs = std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    Lock lk(WindowState().lock);
    uint64_t due = GetClock().NowMs() + elapseMs;
    if (hwnd != nullptr) {
        Wnd* w = Find(hwnd);
        if (w == nullptr || w->hwnd == WindowState().desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->tid != q->tid) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    for (Timer& t : WindowState().timers) {
        bool same = hwnd != nullptr
                        ? (t.hwnd == hwnd && t.id == id)
                        : (t.hwnd == nullptr && id != 0 && t.id == id && t.tid == q->tid);
        if (same) {
            t.elapse = elapseMs;
            t.proc = proc;
            t.due = due;
            return hwnd != nullptr && id == 0 ? 1 : id;
        }
    }
    Timer t;
    t.hwnd = hwnd;
    t.elapse = elapseMs;
    t.proc = proc;
    t.tid = q->tid;
    t.due = due;
    if (hwnd != nullptr) {
        t.id = id;
    } else {
        // A new thread-timer id, unique among all thread timers.
        for (;;) {
            UINT_PTR candidate = WindowState().nextThreadTimerId++;
            if (candidate == 0) continue;
            bool used =
                std::any_of(WindowState().timers.begin(), WindowState().timers.end(),
                            [&](const Timer& o) { return o.hwnd == nullptr && o.id == candidate; });
            if (!used) {
                t.id = candidate;
                break;
            }
        }
    }
    WindowState().timers.push_back(t);
    return hwnd != nullptr && id == 0 ? 1 : t.id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    DWORD tid = CurrentTid();
    Lock lk(WindowState().lock);
    auto& timers = WindowState().timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id && it->tid == tid) {
            timers.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

void SetDisplayBackend(DisplayBackend* backend) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    Lock lk(WindowState().lock);
    q->backend = backend;
    MarkDisplayDirtyLocked();
}

int PumpUntilIdle(bool* quit, int maxMessages) {
    if (quit != nullptr) *quit = false;
    int count = 0;
    MSG msg;
    while (count < maxMessages) {
        if (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
            if (quit != nullptr) *quit = true;
            break;
        }
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

int AdvanceAndPump(VirtualClock& clock, uint64_t ms, PumpFn pump) {
    if (pump == nullptr) pump = [] { return PumpUntilIdle(); };
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    const uint64_t target = clock.NowMs() + ms;
    int count = pump();
    for (;;) {
        uint64_t next = UINT64_MAX;
        {
            Lock lk(WindowState().lock);
            for (const Timer& t : WindowState().timers) {
                if (t.tid == q->tid) next = std::min(next, t.due);
            }
        }
        if (next > target) break;
        if (next > clock.NowMs()) clock.SetNow(next);
        int n = pump();
        count += n;
        if (n == 0) break;  // a due timer that yields nothing: avoid spinning
    }
    if (clock.NowMs() < target) clock.SetNow(target);
    count += pump();
    return count;
}

}  // namespace win32
