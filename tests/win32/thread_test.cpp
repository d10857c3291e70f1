// Messages between threads. These tests use the real clock but no timers: every wait ends on a
// message, and a watchdog turns a deadlock into a failure.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "test_util.h"
#include "win32/win32.h"

using namespace win32;

namespace {

constexpr UINT kCompute = WM_USER + 1;
constexpr UINT kEnterModal = WM_USER + 2;
constexpr UINT kBack = WM_USER + 3;
constexpr UINT kRelay = WM_USER + 4;
constexpr UINT kPosted = WM_USER + 5;

constexpr int kSenders = 8;
constexpr int kSendsEach = 200;

struct Receiver {
    DWORD uiThread = 0;
    std::atomic<int> served{0};
    std::atomic<int> wrongThread{0};
    std::atomic<int> nestedServed{0};
    int depth = 0;
    int total = 0;
    std::map<WPARAM, WPARAM> lastPosted;  // per sender: posts arrive in order
    int postedOutOfOrder = 0;
    int posted = 0;
    int postedTotal = 0;
    std::promise<void> modalEntered;
};
Receiver* g_rx = nullptr;

void Done(Receiver& rx) {
    if (rx.served == rx.total && rx.posted == rx.postedTotal) PostQuitMessage(0);
}

LRESULT ReceiverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Creation and destruction messages come while no receiver is set.
    if (g_rx == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    Receiver& rx = *g_rx;
    switch (msg) {
        case kCompute:
            if (GetCurrentThreadId() != rx.uiThread) ++rx.wrongThread;
            if (rx.depth > 0) ++rx.nestedServed;
            ++rx.served;
            Done(rx);
            return static_cast<LRESULT>(wParam * 2 + 1);
        case kEnterModal: {
            // A modal loop: pump until everything has arrived, then leave; a WM_QUIT seen here
            // is posted again for the outer loop, as modal loops do.
            ++rx.depth;
            rx.modalEntered.set_value();
            MSG m;
            while (rx.served < rx.total) {
                if (GetMessage(&m, nullptr, 0, 0) == 0) {
                    PostQuitMessage(static_cast<int>(m.wParam));
                    break;
                }
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            --rx.depth;
            return 0;
        }
        case kBack:
            return static_cast<LRESULT>(wParam * 10);
        case kPosted: {
            auto it = rx.lastPosted.find(wParam);
            if (it != rx.lastPosted.end() && static_cast<LPARAM>(it->second) >= lParam) {
                ++rx.postedOutOfOrder;
            }
            rx.lastPosted[wParam] = static_cast<WPARAM>(lParam);
            ++rx.posted;
            Done(rx);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void RegisterReceiver() {
    win32_test::RegisterTestClass(L"ZelReceiver", ReceiverProc);
}

HWND MakeReceiver() {
    RegisterReceiver();
    return CreateWindowEx(0, L"ZelReceiver", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
}

void RunLoop() {
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

class CrossThreadSend : public ::testing::TestWithParam<bool> {};

TEST_P(CrossThreadSend, EightSendersServedByTheUiThread) {
    win32_test::Watchdog watchdog;
    const bool modal = GetParam();
    Receiver rx;
    rx.uiThread = GetCurrentThreadId();
    rx.total = kSenders * kSendsEach;
    g_rx = &rx;
    HWND hwnd = MakeReceiver();
    ASSERT_NE(hwnd, nullptr);
    std::shared_future<void> start;
    if (modal) {
        // The senders start once the UI thread sits in its modal loop.
        start = rx.modalEntered.get_future().share();
        PostMessage(hwnd, kEnterModal, 0, 0);
    } else {
        rx.modalEntered.set_value();
        start = rx.modalEntered.get_future().share();
    }

    std::atomic<int> wrongResults{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kSenders; ++t) {
        senders.emplace_back([&, t, start] {
            start.wait();
            for (int i = 0; i < kSendsEach; ++i) {
                WPARAM v = static_cast<WPARAM>(t * 100000 + i);
                if (SendMessage(hwnd, kCompute, v, 0) != static_cast<LRESULT>(v * 2 + 1)) {
                    ++wrongResults;
                }
            }
        });
    }
    RunLoop();
    for (auto& s : senders) s.join();
    EXPECT_EQ(rx.served, rx.total);
    EXPECT_EQ(wrongResults, 0);
    EXPECT_EQ(rx.wrongThread, 0);
    if (modal) {
        EXPECT_EQ(rx.nestedServed, rx.total);
    }
    DestroyWindow(hwnd);
    g_rx = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Loops, CrossThreadSend, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ModalLoop" : "MainLoop"; });

// Thread B's window relays a send back to the UI thread while the UI thread is itself blocked
// in its send to B: the UI thread must serve the inner send while it waits.
LRESULT RelayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kRelay) {
        HWND back = reinterpret_cast<HWND>(lParam);
        return SendMessage(back, kBack, wParam, 0) + 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(CrossThread, SendWhileTheReceiverIsInItsOwnSend) {
    win32_test::Watchdog watchdog;
    Receiver rx;
    g_rx = &rx;
    HWND ui = MakeReceiver();
    win32_test::RegisterTestClass(L"ZelRelay", RelayProc);

    std::promise<HWND> made;
    std::atomic<int> bad{0};
    std::thread b([&] {
        HWND relay = CreateWindowEx(0, L"ZelRelay", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    nullptr, nullptr);
        made.set_value(relay);
        // B also sends to the UI thread on its own while the UI thread sends to B.
        for (int i = 0; i < 100; ++i) {
            if (SendMessage(ui, kBack, static_cast<WPARAM>(i), 0) != i * 10) ++bad;
        }
        RunLoop();
        DestroyWindow(relay);
    });
    HWND relay = made.get_future().get();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(SendMessage(relay, kRelay, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(ui)),
                  i * 10 + 1);
    }
    PostMessage(relay, WM_QUIT, 0, 0);
    // Serve B's own sends that may still be on the way until B has ended.
    while (IsWindow(relay)) {
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0) {
            PumpUntilIdle();
        }
    }
    b.join();
    EXPECT_EQ(bad, 0);
    DestroyWindow(ui);
    g_rx = nullptr;
}

// Eight threads post 1,000 messages each to a window of this thread, which runs its loop.
void ExpectPostsInOrderPerSender() {
    Receiver rx;
    rx.uiThread = GetCurrentThreadId();
    rx.postedTotal = kSenders * 1000;
    g_rx = &rx;
    HWND hwnd = MakeReceiver();
    std::vector<std::thread> posters;
    for (int t = 0; t < kSenders; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) PostMessage(hwnd, kPosted, static_cast<WPARAM>(t), i);
        });
    }
    RunLoop();
    for (auto& p : posters) p.join();
    EXPECT_EQ(rx.posted, rx.postedTotal);
    EXPECT_EQ(rx.postedOutOfOrder, 0);
    DestroyWindow(hwnd);
    g_rx = nullptr;
}

TEST(CrossThread, PostsFromManyThreadsArriveInOrderPerSender) {
    win32_test::Watchdog watchdog;
    ExpectPostsInOrderPerSender();
}

// The same while the owner waits in its display backend: each post that finds it asleep wakes
// it once, and none is missed.
TEST(CrossThread, PostsWakeAnOwnerWaitingInItsDisplay) {
    win32_test::Watchdog watchdog;
    HeadlessDisplay display;
    SetDisplayBackend(&display);
    ExpectPostsInOrderPerSender();
    SetDisplayBackend(nullptr);
}

TEST(CrossThread, WindowCallsFromAnotherThreadRunOnTheOwner) {
    win32_test::Watchdog watchdog;
    Receiver rx;
    g_rx = &rx;
    HWND hwnd = MakeReceiver();
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        ShowWindow(hwnd, SW_SHOWNA);
        SetWindowPos(hwnd, nullptr, 30, 40, 50, 60, SWP_NOZORDER | SWP_NOACTIVATE);
        finished = true;
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    });
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        DispatchMessage(&m);
        if (!IsWindow(hwnd)) break;
    }
    worker.join();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(IsWindow(hwnd));
    g_rx = nullptr;
}

TEST(CrossThread, SenderIsReleasedWhenTheReceiverThreadEnds) {
    win32_test::Watchdog watchdog;
    RegisterReceiver();
    std::promise<HWND> made;
    std::promise<void> go;
    std::thread b([&] {
        HWND h = CreateWindowEx(0, L"ZelReceiver", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
        made.set_value(h);
        go.get_future().wait();
        // Ends without ever taking a message: its windows go with it.
    });
    HWND h = made.get_future().get();
    go.set_value();
    EXPECT_EQ(SendMessage(h, kBack, 5, 0), 0);
    b.join();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostThreadMessage(0x7FFFFFF0, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(CrossThread, SendTimeoutGivesUpOnABusyOwner) {
    win32_test::Watchdog watchdog;
    VirtualClock clock;
    SetClock(&clock);
    RegisterReceiver();
    std::promise<HWND> made;
    std::promise<void> release;
    std::thread b([&] {
        HWND h = CreateWindowEx(0, L"ZelReceiver", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
        made.set_value(h);
        release.get_future().wait();  // busy: takes no messages
        DestroyWindow(h);
    });
    HWND h = made.get_future().get();
    std::atomic<bool> returned{false};
    std::thread mover([&] {
        while (!returned) {
            clock.Advance(10);
            std::this_thread::yield();
        }
    });
    DWORD_PTR result = 99;
    EXPECT_EQ(SendMessageTimeout(h, kBack, 1, 0, SMTO_NORMAL, 200, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    returned = true;
    mover.join();
    release.set_value();
    b.join();
    SetClock(nullptr);
}

}  // namespace
