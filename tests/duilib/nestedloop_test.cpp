// Controls removed while a modal box's loop runs inside a window's dispatch: each lives for as
// long as a dispatch that may still hold it runs, and no longer than that.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "duilib/UILib.h"
#include "window_support.h"

namespace nestedloop {

using namespace DuiLib;
using duilib_test::TestWindow;
using duilib_test::TrackedButton;

constexpr UINT kBuild = win32::WM_USER + 31;   // makes rows and has them removed
constexpr UINT kRemove = win32::WM_USER + 32;  // removes the row in wParam (a nested dispatch)
constexpr UINT kCheck = win32::WM_USER + 33;   // looks at what was deleted, then closes the box

// Runs the window's own messages given to it (a filter of its paint manager, so that each runs
// inside the manager's dispatch as a window message does).
struct CMessageHook : IMessageFilterUI {
    std::function<void(UINT, WPARAM)> run;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) override {
        if (uMsg < kBuild || uMsg > kCheck) return 0;
        run(uMsg, wParam);
        bHandled = true;
        return 0;
    }
};

class NestedLoopTest : public duilib_test::WindowTestBase {
protected:
    NestedLoopTest() {
        window = std::make_unique<TestWindow>(L"layouts/buttons.xml");
        EXPECT_NE(window->Create(nullptr, L"test", win32::WS_POPUP | win32::WS_VISIBLE, 0, 100, 100,
                                 200, 100),
                  nullptr);
        win32::PumpUntilIdle();
        root = static_cast<CContainerUI*>(window->root);
        window->pm.AddMessageFilter(&hook);
        box = new TestWindow(L"layouts/buttons.xml", true);  // deleted at its final message
        box->Create(nullptr, L"box", win32::WS_POPUP, 0, 0, 0, 50, 50);
        boxHwnd = box->GetHWND();
    }
    ~NestedLoopTest() override {
        window->pm.RemoveMessageFilter(&hook);
        if (win32::IsWindow(boxHwnd)) win32::DestroyWindow(boxHwnd);
        if (win32::IsWindow(window->GetHWND())) win32::DestroyWindow(window->GetHWND());
        win32::PumpUntilIdle();
    }
    // A click on the window's button (0-60 across) that opens the box, after prepare; the box's
    // loop then runs until a message closes it.
    void ClickThatOpensTheBox(const std::function<void()>& prepare,
                              const std::function<void()>& after) {
        window->onNotify = [&, prepare, after](TNotifyUI& msg) {
            if (msg.sType != L"click" || msg.pSender->GetName() != L"btn") return;
            prepare();
            EXPECT_EQ(box->ShowModal(), 1u);
            after();
        };
        Click(window->GetHWND(), 30, 50);
    }
    TrackedButton* AddRow() {
        auto* row = new TrackedButton;
        row->SetName(L"row");
        root->Add(row);
        return row;
    }
    void CloseTheBox() { win32::PostMessage(boxHwnd, win32::WM_CLOSE, 1, 0); }

    std::unique_ptr<TestWindow> window;
    CContainerUI* root = nullptr;
    TestWindow* box = nullptr;
    HWND boxHwnd = nullptr;
    CMessageHook hook;
};

// A dispatch of the window above the box's loop makes two rows; one is removed by a dispatch
// nested in it, the other by the dispatch itself, which goes on reading both. Neither is
// deleted before that dispatch returns; both are as soon as it has, with the box still open.
TEST_F(NestedLoopTest, RowsRemovedAboveTheLoopLiveUntilTheDispatchThatHoldsThemReturns) {
    int destroyedAfterNested = -1;
    int destroyedAfterOwn = -1;
    std::wstring readAfterRemoval;
    int destroyedOnceReturned = -1;
    hook.run = [&](UINT msg, WPARAM wParam) {
        if (msg == kRemove) {
            root->Remove(reinterpret_cast<CControlUI*>(wParam));
        } else if (msg == kBuild) {
            TrackedButton* nested = AddRow();
            TrackedButton* own = AddRow();
            win32::SendMessage(window->GetHWND(), kRemove, reinterpret_cast<WPARAM>(nested), 0);
            destroyedAfterNested = TrackedButton::destroyed;
            root->Remove(own);
            destroyedAfterOwn = TrackedButton::destroyed;
            readAfterRemoval = nested->GetName() + own->GetName();  // still in use
            window->PostMessage(kCheck);
        } else if (msg == kCheck) {
            destroyedOnceReturned = TrackedButton::destroyed;
            CloseTheBox();
        }
    };
    ClickThatOpensTheBox([&] { window->PostMessage(kBuild); }, [] {});
    EXPECT_EQ(destroyedAfterNested, 0) << "deleted on the nested dispatch's return";
    EXPECT_EQ(destroyedAfterOwn, 0) << "deleted at its removal";
    EXPECT_EQ(readAfterRemoval, L"rowrow");
    EXPECT_EQ(destroyedOnceReturned, 2) << "kept until the box closes";
}

// The last control made before the box opened belongs to the dispatch that opened it: removed
// by a dispatch inside the loop, it lives until the opening dispatch has returned.
TEST_F(NestedLoopTest, AControlMadeJustBeforeTheBoxOpenedLivesUntilItsOpenerReturns) {
    TrackedButton* held = nullptr;
    int destroyedInLoop = -1;
    int destroyedAfterTheBox = -1;
    std::wstring readAfterTheBox;
    hook.run = [&](UINT msg, WPARAM) {
        if (msg == kRemove) {
            root->Remove(held);
            window->PostMessage(kCheck);
        } else if (msg == kCheck) {
            destroyedInLoop = TrackedButton::destroyed;
            CloseTheBox();
        }
    };
    ClickThatOpensTheBox(
        [&] {
            held = AddRow();
            window->PostMessage(kRemove);
        },
        [&] {
            destroyedAfterTheBox = TrackedButton::destroyed;
            readAfterTheBox = held->GetName();
        });
    EXPECT_EQ(destroyedInLoop, 0);
    EXPECT_EQ(destroyedAfterTheBox, 1) << "only the box's own button";
    EXPECT_EQ(readAfterTheBox, L"row");
    EXPECT_EQ(TrackedButton::destroyed, 2) << "deleted once the click's dispatch returned";
}

}  // namespace nestedloop
