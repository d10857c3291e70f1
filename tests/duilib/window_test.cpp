/*
 * Drives kit windows with injected mouse input, posted messages and a virtual clock, then checks
 * what each window logged, the state of its controls and the pixels of its snapshots. A test
 * usually opens a window, acts on it and compares the log with a literal vector, which fixes the
 * order of notifications as well as their number. Windows from Open belong to the fixture, which
 * destroys them after the test body. Those made with deleteOnFinal belong to themselves, so the
 * test has to see to their end. Filters are locals of a test and are removed from the manager
 * before it returns.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>

#include "duilib/UILib.h"
#include "window_support.h"

using namespace DuiLib;
using duilib_test::TestWindow;
using duilib_test::TrackedButton;

namespace {

constexpr DWORD kPopup = win32::WS_POPUP | win32::WS_VISIBLE;

class WindowTest : public duilib_test::WindowTestBase {
protected:
    // A 200x100 window of buttons.xml at (100,100): btn 0-60, o1 60-100, o2 100-140,
    // solo 140-180.
    TestWindow* Open(DWORD style = kPopup) {
        auto* w = new TestWindow(L"layouts/buttons.xml");
        // The vector is the only owner. deleteOnFinal stays false for these windows, since
        // deleting themselves as well would free them twice.
        windows.emplace_back(w);
        // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_NE(w->Create(nullptr, L"test", style, 0, 100, 100, 200, 100), nullptr);
        win32::PumpUntilIdle();
        return w;
    }
    // The body runs before the vector is destroyed, so OnFinalMessage, which writes to the object,
    // still finds it alive. Windows that a test has already destroyed fail IsWindow and are passed
    // over.
    ~WindowTest() override {
        for (auto& w : windows)
            if (win32::IsWindow(w->GetHWND())) win32::DestroyWindow(w->GetHWND());
        win32::PumpUntilIdle();
    }
    std::vector<std::unique_ptr<TestWindow>> windows;
};

// The process id in the name keeps test processes that run side by side from writing to the same
// file.
std::string TempPng(const char* name) {
    return testing::TempDir() + name + std::to_string(getpid()) + ".png";
}

// Reads a PNG written by a test (and removes the file).
class Png {
public:
    // Cairo decodes the whole image into memory here, so the file can go at once and is removed
    // even if a later check fails.
    explicit Png(const std::string& path) : m_s(cairo_image_surface_create_from_png(path.c_str())) {
        unlink(path.c_str());
    }
    ~Png() { cairo_surface_destroy(m_s); }
    uint32_t At(int x, int y) const {
        // A file that could not be read yields 0, fully transparent black. The pixels the tests
        // expect are opaque, so a failed load shows up as a wrong colour instead of a crash.
        if (cairo_surface_status(m_s) != CAIRO_STATUS_SUCCESS) return 0;
        // The stride counts bytes, so the row is found on the byte pointer; only then is x applied
        // to 32-bit pixels. A pixel reads as 0xAARRGGBB, so 0xFF0000C0 is an opaque blue of 0xC0.
        auto* row = cairo_image_surface_get_data(m_s) + y * cairo_image_surface_get_stride(m_s);
        return reinterpret_cast<uint32_t*>(row)[x];
    }

private:
    cairo_surface_t* m_s;
};

}  // namespace

TEST_F(WindowTest, ButtonClicksOnReleaseInsideAfterButtondown) {
    TestWindow* w = Open();
    Click(w->GetHWND(), 30, 50);
    EXPECT_EQ(w->Log({L"buttondown", L"click", L"selectchanged"}),
              (std::vector<std::wstring>{L"buttondown:btn", L"click:btn"}));
    // Pressed inside, released outside: no click.
    Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, 30, 50);
    // x = 190 is past solo, which ends at 180, but still inside the 200 wide window, so the
    // release lands on no button.
    Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, 190, 50);
    Mouse(w->GetHWND(), win32::WM_LBUTTONUP, 190, 50);
    // The log has not been cleared, so the 1 is the click of the first part and the second press
    // added none.
    EXPECT_EQ(w->Log({L"click"}).size(), 1u);
}

TEST_F(WindowTest, OnlyTheNewlySelectedOptionOfAGroupNotifies) {
    TestWindow* w = Open();
    auto* o1 = static_cast<COptionUI*>(w->Find(L"o1"));
    auto* o2 = static_cast<COptionUI*>(w->Find(L"o2"));
    auto* solo = static_cast<COptionUI*>(w->Find(L"solo"));
    Click(w->GetHWND(), 120, 50);
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_FALSE(o1->IsSelected());
    Click(w->GetHWND(), 120, 50);  // clicking the selected one of a group keeps it selected
    EXPECT_TRUE(o2->IsSelected());
    Click(w->GetHWND(), 160, 50);
    // An option outside a group toggles: the first click selects it, the second deselects it, and
    // each of them notifies.
    Click(w->GetHWND(), 160, 50);
    EXPECT_FALSE(solo->IsSelected());
    // The second "click:o2" has no "selectchanged" after it because the selection did not change.
    // o1 loses its selection to o2 without a notification of its own.
    EXPECT_EQ(
        w->Log({L"click", L"selectchanged"}),
        (std::vector<std::wstring>{L"click:o2", L"selectchanged:o2", L"click:o2", L"click:solo",
                                   L"selectchanged:solo", L"click:solo", L"selectchanged:solo"}));
    // Selecting by code: with and without the notification.
    w->log.clear();
    // The second argument switches the notification off, yet the group is still kept: o2 gives up
    // its selection. The log at the end has no entry for o1.
    o1->Selected(true, false);
    EXPECT_TRUE(o1->IsSelected());
    EXPECT_FALSE(o2->IsSelected());
    o2->Selected(true);
    // Deselects o2 without a notification, so the one entry expected below comes from
    // Selected(true) just before.
    o2->SetAttribute(L"selectednomsg", L"false");
    EXPECT_FALSE(o2->IsSelected());
    EXPECT_FALSE(o1->IsSelected());  // "selectednomsg" leaves the group alone
    EXPECT_EQ(w->Log({L"selectchanged"}), (std::vector<std::wstring>{L"selectchanged:o2"}));
}

TEST_F(WindowTest, HotAndPushedFollowThePointerWhileTheButtonHoldsTheCapture) {
    TestWindow* w = Open();
    HWND h = w->GetHWND();
    auto* btn = static_cast<CButtonUI*>(w->Find(L"btn"));
    auto* o2 = static_cast<CButtonUI*>(w->Find(L"o2"));
    Mouse(h, win32::WM_MOUSEMOVE, 30, 50);
    // The mask leaves out the other state bits, so the comparison says that the button is hot and
    // not pushed, whatever else is set.
    EXPECT_EQ(btn->GetButtonState() & (UISTATE_HOT | UISTATE_PUSHED), UISTATE_HOT);
    Mouse(h, win32::WM_LBUTTONDOWN, 30, 50);
    EXPECT_EQ(btn->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED),
              UISTATE_PUSHED | UISTATE_CAPTURED);
    EXPECT_EQ(win32::GetCapture(), h);
    Mouse(h, win32::WM_MOUSEMOVE, 120, 50);  // over o2, but btn holds the press
    // Leaving the button takes away hot and pushed but not the capture. That is why coming back to
    // (40,40) makes it pushed again without a new press.
    EXPECT_EQ(btn->GetButtonState() & (UISTATE_HOT | UISTATE_PUSHED), 0u);
    EXPECT_TRUE(btn->GetButtonState() & UISTATE_CAPTURED);
    EXPECT_EQ(o2->GetButtonState() & UISTATE_HOT, 0u);
    Mouse(h, win32::WM_MOUSEMOVE, 40, 40);  // back over btn
    EXPECT_EQ(btn->GetButtonState() & (UISTATE_HOT | UISTATE_PUSHED), UISTATE_HOT | UISTATE_PUSHED);
    Mouse(h, win32::WM_MOUSEMOVE, 120, 50);
    Mouse(h, win32::WM_LBUTTONUP, 120, 50);
    // The release over o2 ends both the press and the window's mouse capture, and since it fell
    // outside btn there is no click.
    EXPECT_EQ(btn->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u);
    EXPECT_EQ(win32::GetCapture(), nullptr);
    EXPECT_TRUE(w->Log({L"click"}).empty());
    Mouse(h, win32::WM_MOUSEMOVE, 121, 50);  // after the release o2 turns hot
    EXPECT_TRUE(o2->GetButtonState() & UISTATE_HOT);
    // Injected directly because (5,5) is already a screen point. Mouse would add the window's
    // origin of (100,100) and land inside the window again.
    win32::InjectMouse(win32::WM_MOUSEMOVE, POINT{5, 5});  // off the window: it cools
    win32::PumpUntilIdle();
    EXPECT_EQ(o2->GetButtonState() & UISTATE_HOT, 0u);
}

TEST_F(WindowTest, WindowinitIsSentOnceAtTheFirstPaintOfAVisibleWindow) {
    TestWindow* shown = Open();
    EXPECT_EQ(shown->Log({L"windowinit"}), (std::vector<std::wstring>{L"windowinit:root"}));
    // A repaint and a resize both give the window a reason to paint again; neither may send a
    // second "windowinit".
    win32::InvalidateRect(shown->GetHWND(), nullptr, FALSE);
    win32::SetWindowPos(shown->GetHWND(), nullptr, 0, 0, 300, 120,
                        win32::SWP_NOMOVE | win32::SWP_NOZORDER);
    win32::PumpUntilIdle();
    EXPECT_EQ(shown->Log({L"windowinit"}).size(), 1u);

    // Created without WS_VISIBLE, so the notification has to wait for ShowWindow. Hiding and
    // showing the window again afterwards must not repeat it.
    TestWindow* hidden = Open(win32::WS_POPUP);
    EXPECT_TRUE(hidden->Log({L"windowinit"}).empty());
    hidden->ShowWindow(true);
    win32::PumpUntilIdle();
    hidden->ShowWindow(false);
    hidden->ShowWindow(true);
    win32::PumpUntilIdle();
    EXPECT_EQ(hidden->Log({L"windowinit"}).size(), 1u);
}

TEST_F(WindowTest, ControlTimersUseWindowTimerIdsFrom17AndSkipTheReservedOnes) {
    win32::VirtualClock clock;
    win32::SetClock(&clock);
    TestWindow* w = Open();
    std::vector<WPARAM> ids;
    // Collects the raw window timer ids before the manager turns them into notifications.
    // Returning false is essential: true would keep WM_TIMER from the manager and nothing would
    // reach onNotify.
    w->onMessage = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
        if (msg == win32::WM_TIMER) ids.push_back(wParam);
        return false;
    };
    CControlUI* a = w->Find(L"rest");
    CControlUI* b = w->Find(L"btn");
    std::vector<std::pair<std::wstring, WPARAM>> fired;
    w->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"timer") fired.emplace_back(msg.pSender->GetName(), msg.wParam);
    };
    // Both controls use id 1, so a timer belongs to the pair of control and id. The notification
    // carries the control's own id in wParam, not the window timer id.
    ASSERT_TRUE(w->pm.SetTimer(a, 1, 100));
    ASSERT_TRUE(w->pm.SetTimer(b, 1, 50));
    win32::SetTimer(w->GetHWND(), 5, 100, nullptr);  // a slide timer of the window itself
    win32::AdvanceAndPump(clock, 100);
    // Sorted because the test does not depend on which of two timers due at the same moment comes
    // first. In 100 ms the 50 ms timer fires twice and the 100 ms timer once.
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, (std::vector<std::pair<std::wstring, WPARAM>>{
                         {L"btn", 1}, {L"btn", 1}, {L"rest", 1}}));
    // The window's own timer 5 passes through the hook once but yields no "timer" notification:
    // the three entries above are all from controls.
    EXPECT_TRUE(std::count(ids.begin(), ids.end(), 5) == 1);
    ASSERT_TRUE(w->pm.KillTimer(b, 1));
    win32::KillTimer(w->GetHWND(), 5);

    // Thousands of timers: ids run upward from 17 and pass over 4096 and 4097.
    for (UINT i = 2; i < 4200; ++i) ASSERT_TRUE(w->pm.SetTimer(a, i, 10));
    // Emptied so that the next 10 ms hold only the new batch, ids 2 to 4199, which makes 4198
    // timers due once each. The 100 ms timer of the same control fired at 100 and is next due at
    // 200, so it adds nothing at 110.
    ids.clear();
    fired.clear();
    win32::AdvanceAndPump(clock, 10);
    std::set<WPARAM> distinct(ids.begin(), ids.end());
    // 4198 different ids that start no lower than 17 must reach at least 17 + 4197 = 4214, so the
    // range has to cross 4096 and 4097, and their absence shows they were passed over.
    EXPECT_EQ(distinct.size(), 4198u);
    EXPECT_GE(*distinct.begin(), 17u);
    EXPECT_EQ(distinct.count(4096), 0u);
    EXPECT_EQ(distinct.count(4097), 0u);
    EXPECT_EQ(fired.size(), 4198u);
    // Without an id it ends every timer of the control, the 100 ms one included. The 200 ms that
    // follow would be long enough for each of them to fire.
    w->pm.KillTimer(a);
    ids.clear();
    win32::AdvanceAndPump(clock, 200);
    EXPECT_TRUE(ids.empty());
    // The clock is a local variable, so it is taken out of use before it goes out of scope.
    win32::SetClock(nullptr);
}

TEST_F(WindowTest, ControlsRemovedInAHandlerAreDeletedAfterTheDispatch) {
    TestWindow* w = Open();
    auto* root = static_cast<CContainerUI*>(w->root);
    // Proves that the handler ran; without it the checks inside the lambda could be skipped
    // unnoticed.
    bool checked = false;
    w->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType != L"click") return;
        // Remove takes the control out of the tree and the name lookup at once, but the deletion
        // waits, because the button's own event code is still on the call stack.
        root->Remove(msg.pSender);
        checked = true;
        EXPECT_EQ(TrackedButton::destroyed, 0);
        EXPECT_EQ(w->Find(L"btn"), nullptr);
        EXPECT_FALSE(w->pm.IsControlAlive(msg.pSender));
        EXPECT_EQ(msg.pSender->GetName(), L"btn");  // still readable inside the dispatch
    };
    Click(w->GetHWND(), 30, 50);
    EXPECT_TRUE(checked);
    // Exactly 1 once Click returns: the deferred deletion has taken place, and only once.
    EXPECT_EQ(TrackedButton::destroyed, 1);
    EXPECT_EQ(root->GetCount(), 4);
    Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, 10, 50);  // nothing left pointing at it
}

// A box left open inside a window's dispatch (a modal loop run by a click handler) while the
// window rebuilds a list again and again: the rows made and removed inside the loop are deleted
// as each rebuild's dispatch ends, not kept until the box closes; the button that opened the
// box, removed before the loop, lives until the click's dispatch has ended.
TEST_F(WindowTest, RowsRebuiltWhileAModalLoopRunsAreDeletedWithoutWaitingForIt) {
    TestWindow* w = Open();
    auto* root = static_cast<CContainerUI*>(w->root);
    auto* box = new TestWindow(L"layouts/buttons.xml", true);
    box->Create(nullptr, L"box", win32::WS_POPUP, 0, 0, 0, 50, 50);
    // The handle is copied because the box deletes itself when it closes, so the object may not be
    // asked for it later.
    const HWND boxHwnd = box->GetHWND();
    constexpr UINT kRebuild = win32::WM_USER + 2;
    constexpr int kRebuilds = 20;
    constexpr int kRows = 10;
    std::vector<CControlUI*> rows;
    int rebuilds = 0;
    size_t mostDelayed = 0;
    struct Rebuilder : IMessageFilterUI {
        std::function<void()> run;
        LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) override {
            if (uMsg != kRebuild) return 0;
            run();
            bHandled = true;
            return 0;
        }
    } rebuilder;
    // One rebuild: drop the rows of the previous one, add ten new ones, then post the next. The
    // first run has no rows to remove. Posting instead of looping gives each rebuild a dispatch of
    // its own, at whose end its removed rows can be deleted.
    rebuilder.run = [&] {
        // Measured before this run removes anything, so it counts only what earlier dispatches
        // have left waiting.
        mostDelayed = std::max(mostDelayed, w->pm.GetDelayedCleanupCount());
        for (CControlUI* row : rows) root->Remove(row);
        rows.clear();
        for (int i = 0; i < kRows; ++i) {
            rows.push_back(new TrackedButton);
            root->Add(rows.back());
        }
        // Runs 1 to 19 post another rebuild; run 20 closes the box instead. The 1 in wParam
        // becomes the result that ShowModal returns.
        if (++rebuilds < kRebuilds)
            w->PostMessage(kRebuild);
        else
            win32::PostMessage(boxHwnd, win32::WM_CLOSE, 1, 0);
    };
    w->pm.AddMessageFilter(&rebuilder);
    int destroyedInLoop = -1;
    w->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType != L"click" || msg.pSender->GetName() != L"btn") return;
        root->Remove(msg.pSender);
        // Posted before the box opens, so it is the modal loop that picks it up, with the click's
        // dispatch still on the stack.
        w->PostMessage(kRebuild);
        EXPECT_EQ(box->ShowModal(), 1u);
        // Taken while still inside the click, so the button that was removed above is not yet
        // counted.
        destroyedInLoop = TrackedButton::destroyed;
        EXPECT_EQ(msg.pSender->GetName(), L"btn");  // still readable inside the click
    };
    Click(w->GetHWND(), 30, 50);
    // The filter is a local object while the window lives on until the fixture's teardown, so the
    // manager must let go of it here.
    w->pm.RemoveMessageFilter(&rebuilder);
    EXPECT_EQ(rebuilds, kRebuilds);
    // The rows of all rebuilds but the last, and the box's own button as the box closed.
    EXPECT_EQ(destroyedInLoop, (kRebuilds - 1) * kRows + 1);
    EXPECT_LE(mostDelayed, 1u) << "only the button that opened the box waits";
    // The end of the click adds the button that opened the box: 19 * 10 + 2 = 192. The ten rows of
    // the last rebuild still sit in the layout and are not counted.
    EXPECT_EQ(TrackedButton::destroyed, (kRebuilds - 1) * kRows + 2);
}

// The sender's fate is the notification's result: a handler that removes it makes it "gone"
// (it is deleted only once the dispatch has ended); a notification without sender is never gone.
TEST_F(WindowTest, SendNotifyTellsWhetherTheSenderStillLives) {
    TestWindow* w = Open();
    auto* root = static_cast<CContainerUI*>(w->root);
    CControlUI* btn = w->Find(L"btn");
    ASSERT_NE(btn, nullptr);
    w->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"remove") root->Remove(msg.pSender);
    };
    using Result = CPaintManagerUI::EmSendResult;
    // The handler reacts only to "remove", so "stay" leaves the sender in place.
    EXPECT_EQ(w->pm.SendNotify(btn, L"stay"), Result::senderAlive);
    EXPECT_EQ(w->pm.SendNotify(nullptr, L"stay"), Result::senderAlive);
    EXPECT_EQ(w->pm.SendNotify(btn, L"remove"), Result::senderGone);
    // No other dispatch is open around this call, so the button has already been deleted when
    // SendNotify returns. btn dangles from here on and must not be used.
    EXPECT_EQ(TrackedButton::destroyed, 1);
    EXPECT_EQ(w->Find(L"btn"), nullptr);
}

TEST_F(WindowTest, PreMessageFiltersSeeQueuedMessagesFirst) {
    struct Filter : IPreMessageFilterUI, ITranslateAccelerator {
        std::vector<UINT> seen;
        LRESULT TranslateAccelerator(const win32::MSG* m) override {
            // Returning 1 does not consume the message: both messages go on from here to the
            // pre-message filter, and WM_USER + 6 gets to the window.
            seen.push_back(m->message);
            return 1;
        }
        LRESULT PreMessageHandler(const win32::MSG* m) override {
            seen.push_back(m->message);
            // Here a nonzero result does consume the message, which is why only WM_USER + 6 is
            // counted in reached.
            return m->message == win32::WM_USER + 5 ? 1 : 0;
        }
    } filter;
    TestWindow* w = Open();
    int reached = 0;
    w->onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == win32::WM_USER + 5 || msg == win32::WM_USER + 6) ++reached;
        return false;
    };
    w->pm.AddTranslateAccelerator(&filter);
    w->pm.AddPreMessageFilter(&filter);
    w->PostMessage(win32::WM_USER + 5);
    w->PostMessage(win32::WM_USER + 6);
    win32::MSG msg{};
    // The test runs its own loop because these filters are called from TranslateMessage, on
    // messages taken from the queue. When that returns true the message must not be dispatched.
    while (win32::PeekMessage(&msg, nullptr, 0, 0, win32::PM_REMOVE)) {
        if (!CPaintManagerUI::TranslateMessage(&msg)) win32::DispatchMessage(&msg);
    }
    EXPECT_EQ(reached, 1);  // the filter consumed the first one
    // Each message appears twice because the same object is registered in both roles.
    EXPECT_EQ(filter.seen, (std::vector<UINT>{win32::WM_USER + 5, win32::WM_USER + 5,
                                              win32::WM_USER + 6, win32::WM_USER + 6}));
    w->pm.RemovePreMessageFilter(&filter);
    w->pm.RemoveTranslateAccelerator(&filter);
}

TEST_F(WindowTest, ModalLoopsNestAndReturnTheCloseResult) {
    TestWindow* owner = Open();
    auto* outer = new TestWindow(L"layouts/buttons.xml", true);
    auto* inner = new TestWindow(L"layouts/buttons.xml", true);
    outer->Create(owner->GetHWND(), L"outer", win32::WS_POPUP, 0, 0, 0, 100, 50);
    HWND outerHwnd = outer->GetHWND();
    // The start values differ from the expected ones, so the test also fails if the outer window's
    // hook does not run.
    UINT innerResult = 99;
    bool ownerEnabledInside = true;
    outer->onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg != win32::WM_USER + 1) return false;
        ownerEnabledInside = win32::IsWindowEnabled(owner->GetHWND()) != 0;
        inner->Create(outerHwnd, L"inner", win32::WS_POPUP, 0, 0, 0, 50, 50);
        // Closed before its modal loop starts: ShowModal must still return at once with the 7 and
        // not wait for another close.
        inner->Close(7);
        innerResult = inner->ShowModal();
        win32::PostMessage(outerHwnd, win32::WM_CLOSE, 3, 0);
        return true;
    };
    // Posted before ShowModal, so the outer loop delivers it and the inner loop runs nested in
    // that dispatch.
    outer->PostMessage(win32::WM_USER + 1);
    UINT outerResult = outer->ShowModal();
    EXPECT_EQ(innerResult, 7u);
    EXPECT_EQ(outerResult, 3u);
    // The owner is disabled for as long as the outer box is modal and must be usable again once it
    // has closed.
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(win32::IsWindowEnabled(owner->GetHWND()));
    EXPECT_FALSE(win32::IsWindow(outerHwnd));
}

TEST_F(WindowTest, ModalLoopEndsOnQuitAndPostsItAgain) {
    auto* dlg = new TestWindow(L"layouts/buttons.xml", true);
    dlg->Create(nullptr, L"dlg", win32::WS_POPUP, 0, 0, 0, 100, 50);
    HWND h = dlg->GetHWND();
    // The quit message is already waiting when the modal loop starts, so the loop ends on it with
    // result 0 and not with a close result.
    win32::PostQuitMessage(4);
    EXPECT_EQ(dlg->ShowModal(), 0u);
    win32::MSG msg{};
    // The quit has to be back in the queue with its exit code, or a loop further out would not
    // learn that the program is to end. Taking it out here also keeps it from the loops of the
    // teardown.
    ASSERT_TRUE(win32::PeekMessage(&msg, nullptr, 0, 0, win32::PM_REMOVE));
    EXPECT_EQ(msg.message, win32::WM_QUIT);
    EXPECT_EQ(msg.wParam, 4u);
    // dlg is not in the fixture's list, so the test destroys the window itself; deleteOnFinal then
    // frees the object.
    win32::DestroyWindow(h);
}

TEST_F(WindowTest, WindowAndScreenSnapshotsArePng) {
    TestWindow* w = Open();
    std::string path = TempPng("window_");
    ASSERT_TRUE(w->pm.SaveSnapshot(path));
    Png window(path);
    EXPECT_EQ(window.At(10, 10), 0xFF0000C0u);   // the button's background
    EXPECT_EQ(window.At(190, 90), 0xFF10E040u);  // the layout's
    win32::SetScreenSize(400, 300);              // a small screen keeps the file small
    std::string screen = TempPng("screen_");
    // Kept in a variable so that the screen size is set back before ASSERT_TRUE can leave the
    // test.
    bool saved = CPaintManagerUI::SaveScreenSnapshot(screen);
    win32::SetScreenSize(1920, 1200);
    ASSERT_TRUE(saved);
    Png all(screen);
    // Screen point (110,110) is client point (10,10) of the window at (100,100), the same pixel of
    // the button as in the window snapshot.
    EXPECT_EQ(all.At(110, 110), 0xFF0000C0u);
    EXPECT_EQ(all.At(50, 50), 0xFF000000u);  // no window there
}

// The veil behind a modal box: the screen under it is drawn at half its brightness, presses
// on it reach no window behind, and it is never the active window; closing it gives both back.
TEST_F(WindowTest, TheDimmedScreenDarkensAndHoldsOffTheWindowsBehind) {
    win32::SetScreenSize(400, 300);  // a small screen keeps the file small
    TestWindow* w = Open();
    HWND active = win32::GetActiveWindow();
    HWND dim = CDimWnd::Open();
    ASSERT_NE(dim, nullptr);
    win32::PumpUntilIdle();
    win32::RECT rc{};
    win32::GetWindowRect(dim, &rc);
    EXPECT_EQ(rc.right - rc.left, 400);
    EXPECT_EQ(rc.bottom - rc.top, 300);
    // The veil covers the screen but must not take the activation when it opens; the click below
    // must not give it either.
    EXPECT_EQ(win32::GetActiveWindow(), active);
    std::string screen = TempPng("dimmed_");
    ASSERT_TRUE(CPaintManagerUI::SaveScreenSnapshot(screen));
    {
        Png all(screen);
        // The button's 0xC0 blue at half.
        EXPECT_EQ(all.At(110, 110) & 0xFFFFFF00u, 0xFF000000u);
        // 0xC0 is 192 and half of it 96, or 0x60. The margin of 1 leaves room for rounding in the
        // blend.
        EXPECT_NEAR(static_cast<int>(all.At(110, 110) & 0xFF), 0x60, 1);
        EXPECT_EQ(all.At(50, 50), 0xFF000000u);
    }
    // Client (30,50) is screen (130,150), which lies under the 400x300 veil, so the button hears
    // nothing of the click.
    Click(w->GetHWND(), 30, 50);
    EXPECT_TRUE(w->Log({L"buttondown", L"click"}).empty());
    EXPECT_EQ(win32::GetActiveWindow(), active);
    win32::DestroyWindow(dim);
    win32::PumpUntilIdle();
    Click(w->GetHWND(), 30, 50);
    EXPECT_EQ(w->Log({L"click"}).size(), 1u);
    ASSERT_TRUE(CPaintManagerUI::SaveScreenSnapshot(screen));
    win32::SetScreenSize(1920, 1200);
    Png all(screen);
    EXPECT_EQ(all.At(110, 110), 0xFF0000C0u);
}

TEST_F(WindowTest, CentersOnTheOwnerOrTheScreen) {
    TestWindow* owner = Open();  // (100,100) 200x100
    auto* popup = new TestWindow(L"layouts/buttons.xml", true);
    popup->Create(owner->GetHWND(), L"popup", kPopup, 0, 0, 0, 100, 50);
    popup->CenterWindow();
    RECT rc{};
    win32::GetWindowRect(popup->GetHWND(), &rc);
    // The owner's middle is (200,150). Less half of the popup's 100x50 this gives 200 - 50 = 150
    // and 150 - 25 = 125.
    EXPECT_EQ(rc.left, 150);
    EXPECT_EQ(rc.top, 125);
    win32::ShowWindow(owner->GetHWND(), win32::SW_HIDE);  // a hidden owner: the screen
    popup->CenterWindow();
    win32::GetWindowRect(popup->GetHWND(), &rc);
    // The same sum with the middle of the screen: at 1920x1200 the popup would stand at (910,575).
    EXPECT_EQ(rc.left, win32::GetSystemMetrics(win32::SM_CXSCREEN) / 2 - 50);
    EXPECT_EQ(rc.top, win32::GetSystemMetrics(win32::SM_CYSCREEN) / 2 - 25);
    win32::DestroyWindow(popup->GetHWND());
}

TEST_F(WindowTest, SubclassedWindowsReachTheObjectUntilTheirEnd) {
    struct Spy : CWindowWnd {
        std::vector<UINT> seen;
        int finals = 0;
        const wchar_t* GetWindowClassName() const override { return L"Spy"; }
        LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
            // Only messages from WM_USER up are kept, so those the system sends by itself do not
            // disturb the expected list.
            if (uMsg >= win32::WM_USER) seen.push_back(uMsg);
            return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        }
        void OnFinalMessage(HWND) override { ++finals; }
    } spy;
    HWND h = win32::CreateWindowEx(0, L"Static", L"", win32::WS_POPUP, 0, 0, 10, 10, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_EQ(spy.Subclass(h), h);
    win32::SendMessage(h, win32::WM_USER + 1, 0, 0);
    spy.Unsubclass();
    win32::SendMessage(h, win32::WM_USER + 2, 0, 0);  // back to the original procedure
    // Subclassing the same window again after Unsubclass is allowed, and this time the object
    // stays attached until the window is destroyed.
    spy.Subclass(h);
    win32::SendMessage(h, win32::WM_USER + 3, 0, 0);
    win32::DestroyWindow(h);
    EXPECT_EQ(spy.seen, (std::vector<UINT>{win32::WM_USER + 1, win32::WM_USER + 3}));
    // Only the real end of the window counts as final, so Unsubclass adds nothing here. The handle
    // is cleared as well, so the object no longer points at a dead window.
    EXPECT_EQ(spy.finals, 1);
    EXPECT_EQ(spy.GetHWND(), nullptr);
}

TEST_F(WindowTest, MessageFiltersRunInOrderUntilOneHandles) {
    struct Filter : IMessageFilterUI {
        Filter(std::vector<int>& log, int id, bool handles) : log(log), id(id), handles(handles) {}
        LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) override {
            if (uMsg != win32::WM_USER + 9) return 0;
            log.push_back(id);
            // bHandled alone decides whether the chain stops. The first filter returns 42 too but
            // leaves the flag false, so the second still gets its turn.
            bHandled = handles;
            return 42;
        }
        std::vector<int>& log;
        int id;
        bool handles;
    };
    std::vector<int> log;
    Filter first(log, 1, false), second(log, 2, true), third(log, 3, false);
    TestWindow* w = Open();
    w->pm.AddMessageFilter(&first);
    w->pm.AddMessageFilter(&second);
    w->pm.AddMessageFilter(&third);
    EXPECT_FALSE(w->pm.AddMessageFilter(&first));  // once only
    EXPECT_EQ(w->SendMessage(win32::WM_USER + 9), 42);
    // The third filter is missing because the second handled the message. Once the second is
    // removed, the next message runs past the first to the third.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    w->pm.RemoveMessageFilter(&second);
    w->SendMessage(win32::WM_USER + 9);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1, 3}));
    w->pm.RemoveMessageFilter(&first);
    w->pm.RemoveMessageFilter(&third);
}

TEST_F(WindowTest, KeysGoToTheFocusedControlUntilItIsHidden) {
    struct KeyButton : CButtonUI {
        std::vector<wchar_t> keys;
        void DoEvent(TEventUI& e) override {
            // Recorded before the base class gets the event, so the list shows what was delivered,
            // whatever the button then does with it.
            if (e.Type == UIEVENT_KEYDOWN) keys.push_back(e.chKey);
            CButtonUI::DoEvent(e);
        }
    };
    TestWindow* w = Open();
    auto* key = new KeyButton;
    key->SetName(L"key");
    key->SetFixedWidth(10);
    static_cast<CContainerUI*>(w->root)->Add(key);
    key->SetFocus();
    EXPECT_EQ(w->pm.GetFocus(), key);
    EXPECT_EQ(w->Log({L"setfocus"}), (std::vector<std::wstring>{L"setfocus:key"}));
    // SendMessage returns only after the window has dealt with the key, so no pumping is needed.
    w->SendMessage(win32::WM_KEYDOWN, 'A');
    // Hiding the control takes the focus from it and sends "killfocus". With no control in focus,
    // the 'B' that follows goes nowhere.
    key->SetVisible(false);
    EXPECT_EQ(w->pm.GetFocus(), nullptr);
    w->SendMessage(win32::WM_KEYDOWN, 'B');
    EXPECT_EQ(key->keys, std::vector<wchar_t>{L'A'});
    EXPECT_EQ(w->Log({L"killfocus"}), (std::vector<std::wstring>{L"killfocus:key"}));
}

TEST_F(WindowTest, ADragStartedOnAPassingButtonScrollsASlideableLayout) {
    // Open is tied to buttons.xml, so this window is created by hand and given to the fixture's
    // list in the same way.
    auto* w = new TestWindow(L"layouts/slide.xml");
    windows.emplace_back(w);
    w->Create(nullptr, L"slide", kPopup, 0, 100, 100, 100, 100);
    win32::PumpUntilIdle();
    auto* list = static_cast<CContainerUI*>(w->Find(L"list"));
    HWND h = w->GetHWND();
    // Content 180 high in 100: 80 to scroll. Drag up by 30 from the passing button.
    Mouse(h, win32::WM_LBUTTONDOWN, 50, 50);
    Mouse(h, win32::WM_MOUSEMOVE, 60, 50);  // sideways only: nothing moves
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    // From y = 50 up to 20 makes 30, which scrolls the content by 30; the top of row1 then stands
    // at 30.
    Mouse(h, win32::WM_MOUSEMOVE, 50, 20);
    Mouse(h, win32::WM_LBUTTONUP, 50, 20);
    EXPECT_EQ(list->GetScrollPos().cy, 30);
    EXPECT_EQ(w->Find(L"row1")->GetPos().top, 30);
    // A button without "passmove" drags the layout just as well, and is not pressed.
    w->log.clear();
    Mouse(h, win32::WM_LBUTTONDOWN, 50, 50);  // row1, now at 30-90
    Mouse(h, win32::WM_MOUSEMOVE, 50, 30);
    Mouse(h, win32::WM_LBUTTONUP, 50, 30);
    // The second drag goes from 50 to 30 and adds its 20 to the 30 already scrolled.
    EXPECT_EQ(list->GetScrollPos().cy, 50);
    EXPECT_EQ(w->Log({L"buttondown", L"click"}), std::vector<std::wstring>{});
    // A press on the layout's own area (row2 is a plain control, events reach the layout).
    Mouse(h, win32::WM_LBUTTONDOWN, 50, 95);
    Mouse(h, win32::WM_MOUSEMOVE, 50, 45);
    Mouse(h, win32::WM_LBUTTONUP, 50, 45);
    // Row1 now covers 10 to 70, so the press at 95 lies below it. The drag of 95 - 45 = 50 would
    // lead to 100, but 180 - 100 = 80 is the end of the range.
    EXPECT_EQ(list->GetScrollPos().cy, 80);  // clamped to the range
}
