/*
 * Checks how a control dispatches events to its registered handlers and how it sends messages to a
 * window. A small control registers its handlers in its constructor, and each handler leaves a
 * trace in a list that the tests compare. For the window part, a window procedure notes the
 * message in two globals and returns a fixed result, which shows both the delivery and the way
 * back.
 */
#include "protocol/qvxdispevent.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/uimsgid.h"
#include "win32/window.h"

namespace {

class CTestCtrl : public CQvxDispEvent {
public:
    CTestCtrl() {
        RegisterHandler(100, &CTestCtrl::OnFirst);
        RegisterHandler(100, &CTestCtrl::OnSecond);  // replaces OnFirst
    }
    void OnTimeOut(uint16_t wEvent) override { timeouts.push_back(wEvent); }
    void OnFirst(CMessage*) { calls.push_back(1); }
    // Records the length, so a message of length 7 leaves a 7 and cannot be confused with the 1 of
    // OnFirst.
    void OnSecond(CMessage* m) { calls.push_back(m->length); }
    std::vector<int> calls;
    std::vector<uint16_t> timeouts;
};

CMessage Msg(uint16_t event, uint16_t length = 0) {
    CMessage m{};
    m.event = event;
    m.length = length;
    return m;
}

TEST(QvxDispEvent, OnlyTheLaterHandlerRuns) {
    CTestCtrl ctrl;
    CMessage m = Msg(100, 7);
    ctrl.DispEvent(&m);
    EXPECT_EQ(ctrl.calls, std::vector<int>{7});
}

TEST(QvxDispEvent, UnhandledEventDoesNothing) {
    CTestCtrl ctrl;
    CMessage m = Msg(101);
    EXPECT_FALSE(ctrl.HasHandler(101));
    ctrl.DispEvent(&m);
    EXPECT_TRUE(ctrl.calls.empty());
    ctrl.ClearHandlers();
    EXPECT_FALSE(ctrl.HasHandler(100));
}

win32::UINT g_seenMsg = 0;
win32::WPARAM g_seenWParam = 0;
win32::LRESULT CALLBACK_Proc(win32::HWND h, win32::UINT msg, win32::WPARAM wp, win32::LPARAM lp) {
    // Messages below the band, such as those sent while the window is destroyed, go to the default
    // procedure and leave the globals alone.
    if (msg >= UI_MSG_ID_BAND1_FIRST) {
        g_seenMsg = msg;
        g_seenWParam = wp;
        return 77;
    }
    return win32::DefWindowProc(h, msg, wp, lp);
}

TEST(QvxDispEvent, SendUIMessageNeedsAWindow) {
    CTestCtrl ctrl;
    // Must run before m_hNotifyWnd is set: without a window the result is 0.
    EXPECT_EQ(ctrl.SendUIMessage(UI_COMMAND_TIMEOUT, 42463, 0), 0);
    win32::HWND hwnd = win32::CreateWindowEx(0, L"Static", L"ui", 0, 0, 0, 10, 10, nullptr, nullptr,
                                             nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    win32::SetWindowLongPtr(hwnd, win32::GWLP_WNDPROC,
                            reinterpret_cast<win32::LONG_PTR>(CALLBACK_Proc));
    ctrl.m_hNotifyWnd = hwnd;
    // Same thread: a direct call whose result comes back.
    EXPECT_EQ(ctrl.SendUIMessage(UI_COMMAND_TIMEOUT, 42463, 0), 77);
    EXPECT_EQ(g_seenMsg, UI_COMMAND_TIMEOUT);
    EXPECT_EQ(g_seenWParam, 42463u);
    win32::DestroyWindow(hwnd);
}

}  // namespace
