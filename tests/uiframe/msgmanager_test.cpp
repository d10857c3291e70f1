/*
 * Checks in what order CMsgManager passes a message on, who deletes the observers, and what
 * happens when the list changes during a walk, and then checks the observer that forwards to a
 * window. The manager tests mostly register recording observers and compare the shared log g_seen
 * with the expected sequence. That log outlives a test, so a test that compares it clears it
 * first. A registered observer belongs to the manager; once removed, it is the caller's to delete.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "uiframe/MsgManager.h"
#include "win32/window.h"

using namespace AppFrame;

namespace {

std::vector<std::string> g_seen;

// Logs its name, the call and the message number: observer "a" sent message 7 adds "a.send7".
class RecordingObserver : public IObserver<tagMsgParam> {
public:
    RecordingObserver(std::string name, int* destroyed = nullptr)
        : m_name(std::move(name)), m_destroyed(destroyed) {}
    ~RecordingObserver() override {
        if (m_destroyed != nullptr) ++*m_destroyed;
    }
    bool Send(const tagMsgParam* p) override {
        g_seen.push_back(m_name + ".send" + std::to_string(p->uMsg));
        // Runs after the entry is logged, so the log shows this call ahead of anything the
        // callback sets off.
        if (onSend) onSend();
        return false;  // a failure does not stop the walk
    }
    bool Post(const tagMsgParam* p) override {
        g_seen.push_back(m_name + ".post" + std::to_string(p->uMsg));
        return false;
    }
    std::function<void()> onSend;

private:
    std::string m_name;
    // Optional counter raised by the destructor; it has to outlive the observer.
    int* m_destroyed;
};

TEST(MsgManager, FansOutInInsertionOrderWithoutDuplicates) {
    g_seen.clear();
    CMsgManager manager;
    auto* a = new RecordingObserver("a");
    auto* b = new RecordingObserver("b");
    manager.AddObserver(a);
    manager.AddObserver(b);
    // The second add of a is ignored; otherwise "a.send7" would appear twice.
    manager.AddObserver(a);
    tagMsgParam p{7, 0, 0};
    manager.SendToAll(&p);
    manager.PostToAll(&p);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"a.send7", "b.send7", "a.post7", "b.post7"}));

    manager.RemoveObserver(a);
    EXPECT_EQ(manager.Observers(), (std::vector<IObserver<tagMsgParam>*>{b}));
    manager.RemoveObserver(a);  // absent: nothing changes
    EXPECT_EQ(manager.Observers().size(), 1u);
    // The manager no longer holds a, so the test deletes it; b is left to the manager's
    // destructor.
    delete a;
}

TEST(MsgManager, DestroysTheObserversStillRegistered) {
    int destroyed = 0;
    auto* kept = new RecordingObserver("kept", &destroyed);
    auto* removed = new RecordingObserver("removed", &destroyed);
    {
        // The inner block ends the manager before the counter is read.
        CMsgManager manager;
        manager.AddObserver(kept);
        manager.AddObserver(removed);
        manager.RemoveObserver(removed);
    }
    EXPECT_EQ(destroyed, 1);
    delete removed;
    EXPECT_EQ(destroyed, 2);
}

TEST(MsgManager, AnObserverMayRemoveAnotherDuringTheWalk) {
    g_seen.clear();
    CMsgManager manager;
    auto* a = new RecordingObserver("a");
    auto* b = new RecordingObserver("b");
    auto* c = new RecordingObserver("c");
    manager.AddObserver(a);
    manager.AddObserver(b);
    manager.AddObserver(c);
    // a's window goes away while it handles the message and takes b with it.
    a->onSend = [&] {
        // Removal comes before the delete, so that the manager is not left with a pointer to a
        // dead object.
        manager.RemoveObserver(b);
        delete b;
        // Ownership of the new observer passes to the manager, but the running walk does not reach
        // it: "late" is missing from the log.
        manager.AddObserver(new RecordingObserver("late"));
    };
    tagMsgParam p{1, 0, 0};
    manager.SendToAll(&p);
    // b is skipped although it was registered when the walk began, and c behind it is still
    // reached.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"a.send1", "c.send1"}));
}

// Answers the test message with its wParam, so the sender picks the result.
win32::LRESULT EchoProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    if (msg == 0x0906) return static_cast<win32::LRESULT>(w);
    return win32::DefWindowProc(hwnd, msg, w, l);
}

TEST(WndObserver, SendsAndPostsToItsWindowAndFailsOnceTheWindowIsGone) {
    win32::WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = EchoProc;
    wc.lpszClassName = L"ObserverTest";
    ASSERT_NE(win32::RegisterClassEx(&wc), 0);
    win32::HWND hwnd = win32::CreateWindowEx(0, L"ObserverTest", L"", 0, 0, 0, 10, 10, nullptr,
                                             nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    CWndObserver observer(hwnd);
    tagMsgParam zero{0x0906, 0, 0};
    tagMsgParam one{0x0906, 1, 0};
    // Send reports the window procedure's answer as a bool: 0 gives false, 1 gives true.
    EXPECT_FALSE(observer.Send(&zero));
    EXPECT_TRUE(observer.Send(&one));
    EXPECT_TRUE(observer.Post(&one));
    win32::MSG msg{};
    // The message is taken from the queue but not dispatched, which is enough to show that Post
    // queued it.
    EXPECT_TRUE(win32::PeekMessage(&msg, hwnd, 0, 0, 1 /* PM_REMOVE */));
    EXPECT_EQ(msg.message, 0x0906u);
    win32::DestroyWindow(hwnd);
    EXPECT_FALSE(observer.Send(&one));
    EXPECT_FALSE(observer.Post(&one));
}

}  // namespace
