// Drag and drop between two top-level windows: the notification sequence, refusals, drop
// data, the placeholder, automatic scrolling, the foreground check, the drag window and the
// payload, driven by injected mouse input through the kit's own message translation.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "duilib/DragController.h"
#include "duilib/ListUI.h"
#include "duilib/SdlDisplay.h"
#include "duilib/SystemControls.h"
#include "duilib/TouchListUI.h"
#include "duilib/VerticalLayoutUI.h"
#include "pixel_support.h"
#include "win32/clock.h"
#include "win32/input.h"
#include "window_support.h"

using namespace DuiLib;
using duilib_test::TestWindow;

namespace {

// Source window at (0, 0), 200 by 400: rows of 40 pixels.
const wchar_t* kSourceLayout =
    L"<Window><VerticalLayout name=\"srcbox\">"
    L"<Control name=\"row1\" height=\"40\" drag=\"true\" bkcolor=\"#FF0000FF\"/>"
    L"<HorizontalLayout name=\"row2\" height=\"40\" drag=\"true\"><Button name=\"btn\" "
    L"width=\"50\"/><Option name=\"opt\" width=\"50\"/><Edit name=\"edit\" width=\"50\"/>"
    L"<Control name=\"cell\"/></HorizontalLayout>"
    L"<Control name=\"off\" height=\"40\" drag=\"true\" enabled=\"false\"/>"
    L"<Control name=\"plain\" height=\"40\"/>"
    L"<Control name=\"shadow\" height=\"40\" width=\"100\" drag=\"true\" "
    L"dragshadowsize=\"50,20\" dragshadowalpha=\"300\"/>"
    L"</VerticalLayout></Window>";

// Target window at (300, 0), 200 by 400: a drop box of three rows, then empty space.
const wchar_t* kTargetLayout =
    L"<Window><VerticalLayout><VerticalLayout name=\"box\" height=\"300\" drop=\"true\" "
    L"virtualctrlsize=\"200,20\" virtualctrlbkcolor=\"#FF00FF00\">"
    L"<Control name=\"c0\" height=\"40\"/><Control name=\"c1\" height=\"40\"/>"
    L"<Control name=\"c2\" height=\"40\"/></VerticalLayout>"
    L"<Control name=\"empty\"/></VerticalLayout></Window>";

// Fixture for the tests below: two windows side by side, a clock that moves only when told to, and
// one log of the drag notifications. A test injects mouse input, lets each event be handled
// completely, then compares the log and the controller's state. The controller and the payload
// manager are process-wide singletons, so whatever a test leaves in them has to be removed when it
// ends.
class DragTest : public duilib_test::WindowTestBase {
protected:
    DragTest() {
        // The clock goes in before the controller and the windows exist, so nothing they time is
        // ever measured in real time.
        win32::SetClock(&clock);
        CDragController::Install();
        src = Open(kSourceLayout, 0);
        dst = Open(kTargetLayout, 300);
        // Both windows write to one log, which makes the order between source and target
        // checkable.
        for (TestWindow* w : {src, dst})
            w->onNotify = [this, w](TNotifyUI& msg) {
                // rfind with position 0 is a prefix test: a name with "drag" further in does not
                // match, and other notifications stay out of the log.
                if (msg.sType.rfind(L"drag", 0) != 0) return;
                seq.push_back(msg.sType + L":" + msg.pSender->GetName());
                // Runs after the entry is logged and gets the message itself, so a handler can
                // write through its parameters before the sender reads them back.
                if (onDrag) onDrag(msg);
            };
    }
    ~DragTest() override {
        // Many tests end in mid-drag, so the drag is ended first, while the windows and controls
        // it refers to still exist.
        CDragController::Instance().Reset();
        CDragController::Install(false);
        CDragDataMgr::Instance().Clear();
        // A test may have destroyed a window already. The objects stay alive through the pump,
        // since messages still queued for them are delivered there, and are freed only afterwards.
        for (auto& w : windows)
            if (win32::IsWindow(w->GetHWND())) win32::DestroyWindow(w->GetHWND());
        Pump();
        windows.clear();
        // The clock is a member of this fixture, so it must be taken out before it dies with it.
        win32::SetClock(nullptr);
    }
    // Opens a window 200 by 400 with its left edge at x. The pointer returned is borrowed: the
    // list of windows owns the object until the destructor runs.
    TestWindow* Open(const wchar_t* layout, int x) {
        auto* w = new TestWindow(layout);
        windows.emplace_back(w);
        EXPECT_NE(w->Create(nullptr, L"w", win32::WS_POPUP | win32::WS_VISIBLE, 0, x, 0, 200, 400),
                  nullptr);
        // Handles the messages the creation queued before a caller asks for control positions.
        Pump();
        return w;
    }
    // The kit's own loop: queued messages go through the kit's translation (and the hook).
    static void Pump() {
        win32::MSG msg;
        // The limit keeps a message that queues another one each time from hanging the test.
        for (int i = 0; i < 10000 && win32::PeekMessage(&msg, nullptr, 0, 0, win32::PM_REMOVE);
             ++i) {
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                win32::TranslateMessage(&msg);
                win32::DispatchMessage(&msg);
            }
        }
    }
    // Moves the clock in steps of 10 ms and handles messages after each, so a timer of 300 ms is
    // seen at its own time and not after one big jump. Other values are rounded up: 25 gives 30.
    void Advance(int ms) {
        for (; ms > 0; ms -= 10) {
            clock.Advance(10);
            Pump();
        }
    }
    // Handling the queue after each injected event gives the code under test each move by itself,
    // which the exact counts of dragover rely on.
    static void Input(UINT message, POINT pt) {
        win32::InjectMouse(message, pt);
        Pump();
    }
    // The middle of a control, shifted by dx and dy, in screen coordinates. For c0, at 0 to 40 in
    // the window at x 300, that is (400, 20). The position is read at the call, so points put into
    // one path do not follow a layout that changes during the drag.
    static POINT At(TestWindow* w, CControlUI* c, int dx = 0, int dy = 0) {
        RECT rc = c->GetPos();
        POINT pt{(rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2 + dy};
        win32::ClientToScreen(w->GetHWND(), &pt);
        return pt;
    }
    // Presses on the source, starts the drag with a move of one pixel, moves to each point
    // in turn and (optionally) releases at the last one.
    void Drag(POINT from, std::vector<POINT> path, bool release = true) {
        Input(win32::WM_MOUSEMOVE, from);
        Input(win32::WM_LBUTTONDOWN, from);
        // One pixel is enough, because a drag waits only until the mouse is somewhere other than
        // the press point.
        Input(win32::WM_MOUSEMOVE, POINT{from.x + 1, from.y});
        for (POINT p : path) Input(win32::WM_MOUSEMOVE, p);
        // An empty path has no last element to read, so the release then goes to the press point.
        if (release) Input(win32::WM_LBUTTONUP, path.empty() ? from : path.back());
    }
    CControlUI* S(const wchar_t* name) { return src->Find(name); }
    CControlUI* D(const wchar_t* name) { return dst->Find(name); }
    auto* Box() { return static_cast<CVerticalLayoutUI*>(D(L"box")); }
    // Position of the gap among the box's children, the gap itself counted, or -1 without one.
    // With 1 the order is c0, gap, c1, c2.
    int GapIndex() {
        CControlUI* p = Box()->GetPlaceholder();
        return p == nullptr ? -1 : Box()->GetItemIndex(p);
    }

    win32::VirtualClock clock;
    // Owns the windows; src and dst only point into it.
    std::vector<std::unique_ptr<TestWindow>> windows;
    TestWindow* src = nullptr;
    TestWindow* dst = nullptr;
    std::vector<std::wstring> seq;
    std::function<void(TNotifyUI&)> onDrag;
    CDragController& ctl = CDragController::Instance();
};

TEST_F(DragTest, NotificationSequenceFromStartToDrop) {
    POINT from = At(src, S(L"row1"));
    // The first move onto the box gives dragenter alone; the two after it give one dragover each,
    // even where the child underneath changes, because the target is the box. On the release the
    // target hears dragdrop first, then source and target hear dragdone in that order.
    Drag(from, {At(dst, D(L"c0")), At(dst, D(L"c0"), 0, 3), At(dst, D(L"c1"))});
    EXPECT_EQ(seq, (std::vector<std::wstring>{L"dragstart:row1", L"dragenter:box", L"dragover:box",
                                              L"dragover:box", L"dragdrop:box", L"dragdone:row1",
                                              L"dragdone:box"}));
    EXPECT_FALSE(ctl.IsDragging());
    EXPECT_FALSE(ctl.IsPending());
    EXPECT_EQ(ctl.GetDragWnd(), nullptr);
    EXPECT_EQ(Box()->GetPlaceholder(), nullptr);  // removed by the final leave event
}

TEST_F(DragTest, LeavingToNothingAndReleasingThereCancels) {
    POINT from = At(src, S(L"row1"));
    // The last move has already left the box, so at the release there is no target and only the
    // source hears dragcancel.
    Drag(from, {At(dst, D(L"c0")), At(dst, D(L"empty"))});
    EXPECT_EQ(seq, (std::vector<std::wstring>{L"dragstart:row1", L"dragenter:box", L"dragleave:box",
                                              L"dragcancel:row1"}));
}

TEST_F(DragTest, MovingToAnotherTargetLeavesTheOldOne) {
    // Makes the source's own container a target for this test only. The move that starts the drag
    // lies inside it too, yet the log shows no dragenter for it before the one for the box: that
    // move only starts the drag.
    S(L"srcbox")->SetDropEnabled(true);
    POINT from = At(src, S(L"row1"));
    Drag(from, {At(dst, D(L"c0")), At(src, S(L"plain"))}, false);
    // The old target is left before the new one is entered, so there are never two targets at
    // once.
    EXPECT_EQ(seq, (std::vector<std::wstring>{L"dragstart:row1", L"dragenter:box", L"dragleave:box",
                                              L"dragenter:srcbox"}));
    EXPECT_EQ(ctl.GetTarget(), S(L"srcbox"));
    EXPECT_EQ(Box()->GetPlaceholder(), nullptr);
}

TEST_F(DragTest, DragEventsGoAlongWithTheNotifications) {
    auto* box = Box();
    // The box's own placeholder shows that 1001 to 1003 arrived: 1002 opens the gap and
    // 1003 closes it; watch it through the notifications that follow each event.
    POINT from = At(src, S(L"row1"));
    Drag(from, {At(dst, D(L"c0"))}, false);
    EXPECT_EQ(box->GetPlaceholder(), nullptr);  // enter only
    // The second move inside the box is the first to count as dragover, hence the first to open a
    // gap. It is at y 10, above the middle of c0 at 20, which puts the gap at index 0.
    Input(win32::WM_MOUSEMOVE, At(dst, D(L"c0"), 0, -10));
    EXPECT_EQ(GapIndex(), 0);  // over: the gap opens
    Input(win32::WM_MOUSEMOVE, At(dst, D(L"empty")));
    EXPECT_EQ(box->GetPlaceholder(), nullptr);  // leave: closed
}

TEST_F(DragTest, RefusedPressesStartNothing) {
    // Three kinds of refusal: btn, opt and edit are controls that use the press themselves
    // although their row can be dragged, off can be dragged but is disabled, and plain has no drag
    // attribute.
    for (const wchar_t* name : {L"btn", L"opt", L"edit", L"off", L"plain"}) {
        SCOPED_TRACE(std::wstring(name).c_str());
        seq.clear();
        POINT from = At(src, S(name));
        Drag(from, {POINT{from.x + 10, from.y}, At(dst, D(L"c0"))});
        EXPECT_TRUE(seq.empty());
        EXPECT_FALSE(ctl.IsDragging());
    }
    // The cell beside them in the same row starts one.
    Drag(At(src, S(L"cell")), {At(dst, D(L"c0"))});
    ASSERT_FALSE(seq.empty());
    // The press was on the cell, but the sender is row2: the source is the enclosing control that
    // has drag set, not the one under the mouse.
    EXPECT_EQ(seq.front(), L"dragstart:row2");
}

TEST_F(DragTest, AMoveBackOntoThePressPointStartsNothing) {
    POINT from = At(src, S(L"row1"));
    Input(win32::WM_LBUTTONDOWN, from);
    Input(win32::WM_MOUSEMOVE, from);
    // The mouse event came but the position is the same, so the press is still waiting for a real
    // move, and the release below has to end that wait.
    EXPECT_TRUE(ctl.IsPending());
    EXPECT_FALSE(ctl.IsDragging());
    EXPECT_TRUE(seq.empty());
    Input(win32::WM_LBUTTONUP, from);
    EXPECT_FALSE(ctl.IsPending());
}

TEST_F(DragTest, DropDataMustMatchThePayloadType) {
    POINT from = At(src, S(L"row1"));
    Drag(from, {At(dst, D(L"c0")), At(dst, D(L"c1"))});
    // Here no payload is held and the box names no type, and the two empty types count as a match.
    EXPECT_NE(std::find(seq.begin(), seq.end(), L"dragdrop:box"), seq.end());
    seq.clear();
    // Now the payload has a type while the box still names none. The box is then no target at all:
    // the log below lacks even a dragenter.
    CDragDataMgr::Instance().SetData(L"source", "x", 1);
    Drag(from, {At(dst, D(L"c0")), At(dst, D(L"c1"))});
    EXPECT_EQ(seq, (std::vector<std::wstring>{L"dragstart:row1", L"dragcancel:row1"}));
    seq.clear();
    // The payload is not set again, so it has to outlast the cancelled drag for this third one to
    // match.
    Box()->SetDropData(L"source");
    Drag(from, {At(dst, D(L"c0")), At(dst, D(L"c1"))});
    EXPECT_NE(std::find(seq.begin(), seq.end(), L"dragdrop:box"), seq.end());
}

TEST_F(DragTest, TheGapMovesWhenTheMiddleOfAChildIsCrossed) {
    POINT from = At(src, S(L"row1"));
    // c1 lies at 40 to 80 with its middle at 60, so y 55 is still before it and after c0, which
    // gives index 1.
    Drag(from, {At(dst, D(L"c0")), At(dst, D(L"c1"), 0, -5)}, false);
    EXPECT_EQ(GapIndex(), 1);  // above the middle of c1
    CControlUI* gap = Box()->GetPlaceholder();
    Input(win32::WM_MOUSEMOVE, At(dst, D(L"c0"), 0, 10));  // below c0's middle: same gap
    // The insertion place is unchanged, so the same gap object must stay; replacing it on each
    // move would lay the box out again for nothing.
    EXPECT_EQ(Box()->GetPlaceholder(), gap);
    EXPECT_EQ(GapIndex(), 1);
    // The position of c1 is read anew here, since the open gap has pushed it down. Past its middle
    // the order becomes c0, c1, gap.
    Input(win32::WM_MOUSEMOVE, At(dst, D(L"c1"), 0, 5));  // past c1's middle
    EXPECT_EQ(GapIndex(), 2);
    EXPECT_EQ(Box()->GetPlaceholder()->GetBkColor(), 0xFF00FF00u);
    Input(win32::WM_MOUSEMOVE, At(dst, D(L"c0"), 0, -5));
    EXPECT_EQ(GapIndex(), 0);
}

TEST_F(DragTest, InsertionIndexAlongBothAxesWithPaddingBands) {
    CPaintManagerUI pm;
    struct Case {
        // Null keeps the window of the case before, so the first entry must have a layout.
        const wchar_t* layout;
        // x runs along the layout and y across it. A point outside across the axis gives the
        // number of children, 2, whatever x is.
        int x, y, index;
    } cases[] = {
        // Horizontal: children at 0-40 and 60-100 (padding 10 each side of the second).
        {L"<HorizontalLayout><Control width=\"40\"/><Control width=\"40\" "
         L"padding=\"20,0,10,0\"/></HorizontalLayout>",
         19, 5, 0},
        {nullptr, 20, 5, 1},
        {nullptr, 45, 5, 1},  // the padding band before the second child
        {nullptr, 70, 5, 1},
        {nullptr, 75, 5, 2},  // band 40-110: middle 75
        {nullptr, 105, 5, 2},
        {nullptr, 150, 5, 2},   // past everything
        {nullptr, 20, 500, 2},  // outside across the axis
        {nullptr, 20, -1, 2},
    };
    CDialogBuilder builder;
    CControlUI* root = nullptr;
    TestWindow* w = nullptr;
    for (const Case& c : cases) {
        if (c.layout != nullptr) {
            w = new TestWindow(std::wstring(L"<Window>") + c.layout + L"</Window>");
            windows.emplace_back(w);
            w->Create(nullptr, L"h", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 500, 200, 100);
            Pump();
            root = w->root;
        }
        SCOPED_TRACE(c.x);
        // The middle itself counts as past: for the first child, at 0 to 40, x 19 gives 0 and x 20
        // gives 1. The second child's padding belongs to its band, 20 + 40 + 10 from 40 to 110, so
        // x 70 gives 1 although it is well inside the child.
        EXPECT_EQ(root->InsertionIndex(c.x, c.y), c.index);
    }
}

TEST_F(DragTest, InAListTheGapIsAListElementAndTheSelectionIsCleared) {
    auto* w = new TestWindow(
        L"<Window><List name=\"list\" drop=\"true\" virtualctrlsize=\"0,20\"><ListLabelElement "
        L"name=\"a\" height=\"40\"/><ListLabelElement name=\"b\" height=\"40\"/></List></Window>");
    windows.emplace_back(w);
    w->Create(nullptr, L"l", win32::WS_POPUP | win32::WS_VISIBLE, 0, 600, 0, 200, 400);
    Pump();
    auto* list = static_cast<CListUI*>(w->Find(L"list"));
    ASSERT_NE(list, nullptr);
    list->SelectItem(1);
    // Checked first, so that the -1 at the end shows a selection being cleared and not one that
    // was never made.
    ASSERT_EQ(list->GetCurSel(), 1);
    POINT from = At(src, S(L"row1"));
    // The first point only enters the list. The second is at y 30, past the middle of a at 20, so
    // the gap opens between a and b.
    Drag(from, {At(w, w->Find(L"a")), At(w, w->Find(L"a"), 0, 10)}, false);
    CControlUI* gap = list->GetPlaceholder();
    ASSERT_NE(gap, nullptr);
    EXPECT_NE(gap->GetInterface(L"ListItem"), nullptr);
    EXPECT_EQ(list->GetItemIndex(gap), 1);
    // Index 1 meant b before and is the gap now, so a selection kept by index would point at the
    // gap.
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(DragTest, AutomaticScrollNearTheEdgeEvery300Ms) {
    std::vector<std::pair<int, int>> scrolls;  // (wParam, count)
    int zeroCounts = 0;
    onDrag = [&](TNotifyUI& msg) {
        if (msg.sType != L"dragscroll") return;
        // lParam is the address of the number of lines about to be scrolled. It can be changed
        // before the scroll happens, and 0 stops it.
        int* count = reinterpret_cast<int*>(msg.lParam);
        scrolls.push_back({static_cast<int>(msg.wParam), *count});
        if (zeroCounts > 0) *count = 0;
    };
    // Enough rows below the box's bottom to scroll down.
    Box()->EnableScrollBar(true);
    // With c0 to c2 that makes 15 rows of 40, 600 pixels in a box 300 high, so there is room for
    // the eleven lines scrolled below.
    for (int i = 0; i < 12; ++i) {
        auto* row = new CControlUI;
        row->SetFixedHeight(40);
        Box()->Add(row);
    }
    Pump();
    RECT box = Box()->GetPos();  // 0..300 in the target
    auto inBox = [&](int y) {
        POINT pt{100, y};
        win32::ClientToScreen(dst->GetHWND(), &pt);
        return pt;
    };
    POINT from = At(src, S(L"row1"));
    // The last point is y 280, 20 from the lower edge, where one line is scrolled at a time.
    Drag(from, {inBox(100), inBox(box.bottom - 20)}, false);  // 12 to 25 from the edge
    seq.clear();
    Advance(290);
    EXPECT_TRUE(scrolls.empty());
    int start = Box()->GetScrollPos().cy;
    // Completes the 300 ms, which shows that the first scroll waits a full period and does not
    // come on reaching the edge.
    Advance(10);
    EXPECT_EQ(scrolls, (std::vector<std::pair<int, int>>{{0, 1}}));
    // A dragover follows the scroll though the mouse has not moved, as other children may now lie
    // under it.
    EXPECT_EQ(seq, (std::vector<std::wstring>{L"dragscroll:box", L"dragover:box"}));
    // The height of a line is measured here and not assumed, so the check of ten more lines below
    // is 1 + 10 = 11 times this value from the start.
    int line = Box()->GetScrollPos().cy - start;
    EXPECT_GT(line, 0);  // one line down
    scrolls.clear();
    Input(win32::WM_MOUSEMOVE, inBox(box.bottom - 5));  // closer than 12
    Advance(300);
    EXPECT_EQ(scrolls, (std::vector<std::pair<int, int>>{{1, 10}}));
    EXPECT_EQ(Box()->GetScrollPos().cy, start + 11 * line);  // ten lines more
    scrolls.clear();
    seq.clear();
    zeroCounts = 1;
    int before = Box()->GetScrollPos().cy;
    Advance(300);
    // The dragover still comes when the handler has set the count to 0; only the scrolling is left
    // out.
    EXPECT_EQ(seq, (std::vector<std::wstring>{L"dragscroll:box", L"dragover:box"}));
    EXPECT_EQ(Box()->GetScrollPos().cy, before);  // the handler stopped it
    scrolls.clear();
    Input(win32::WM_MOUSEMOVE, inBox(150));  // the middle: no scrolling
    Advance(600);
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(DragTest, ForegroundLossCancelsWithin200Ms) {
    POINT from = At(src, S(L"row1"));
    Drag(from, {At(dst, D(L"c0"))}, false);
    ASSERT_TRUE(ctl.IsDragging());
    // Two whole check periods pass with the kit's window active, so the check itself does not end
    // a drag.
    Advance(400);
    EXPECT_TRUE(ctl.IsDragging());  // our windows stay in front
    seq.clear();
    win32::SetActiveWindow(nullptr);
    Advance(200);
    EXPECT_FALSE(ctl.IsDragging());
    // The box had been entered and not left, so it hears the cancel as well, after the source.
    EXPECT_EQ(seq, (std::vector<std::wstring>{L"dragcancel:row1", L"dragcancel:box"}));
}

TEST_F(DragTest, SdlFocusLossCancelsTheDrag) {
    // Has to be set before the display is made, which is when the video driver is chosen; the
    // dummy driver needs no screen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    CSdlDisplay display;
    if (!display.IsOpen()) GTEST_SKIP() << "SDL has no video driver here";
    POINT from = At(src, S(L"row1"));
    Drag(from, {At(dst, D(L"c0"))}, false);
    ASSERT_TRUE(ctl.IsDragging());
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Sent through SDL's own queue and polled back, so the display gets it the way it gets a real
    // event.
    SDL_PushEvent(&event);
    SDL_Event got{};
    while (SDL_PollEvent(&got)) display.HandleEvent(got);
    Advance(200);
    EXPECT_FALSE(ctl.IsDragging());
    // The log still holds the start of the drag, so the entry is searched for instead of comparing
    // the whole list.
    EXPECT_NE(std::find(seq.begin(), seq.end(), L"dragcancel:row1"), seq.end());
}

TEST_F(DragTest, ShadowSizeScalesTheOffsetAndAlphaIsClamped) {
    CControlUI* shadow = S(L"shadow");
    EXPECT_EQ(shadow->GetDragShadowAlpha(), 255);  // 300 clamped
    // A value other than the clamped 255 shows below that the window takes its alpha from the
    // control.
    shadow->SetDragShadowAlpha(100);
    RECT rc = shadow->GetPos();  // 100 by 40, shadow 50 by 20
    POINT from{rc.left + 80, rc.top + 20};
    win32::ClientToScreen(src->GetHWND(), &from);
    Drag(from, {POINT{from.x + 1, from.y}}, false);
    ASSERT_TRUE(ctl.IsDragging());
    // The press was 80 across and 20 down in a control of 100 by 40. The shadow is half as large
    // both ways, so the offset is 80 * 50 / 100 = 40 and 20 * 20 / 40 = 10, negative because the
    // image starts left of and above the mouse.
    EXPECT_EQ(ctl.GetImageOffset().x, -40);
    EXPECT_EQ(ctl.GetImageOffset().y, -10);
    CDragWnd* wnd = ctl.GetDragWnd();
    ASSERT_NE(wnd, nullptr);
    RECT wr{};
    win32::GetWindowRect(wnd->GetHWND(), &wr);
    EXPECT_EQ(wr.right - wr.left, 50);
    EXPECT_EQ(wr.bottom - wr.top, 20);
    EXPECT_EQ(wr.left, from.x + 1 - 40);
    win32::BYTE alpha = 0;
    win32::DWORD flags = 0;
    ASSERT_TRUE(win32::GetLayeredWindowAttributes(wnd->GetHWND(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 100);
    EXPECT_EQ(flags, win32::LWA_ALPHA);
    // This style lets the mouse reach what lies beneath, which matters because the drag window is
    // under the cursor all the time.
    EXPECT_NE(win32::GetWindowLong(wnd->GetHWND(), win32::GWL_EXSTYLE) & win32::WS_EX_TRANSPARENT,
              0);
}

TEST_F(DragTest, TheDragImageIsPreferredOverTheCaptureAndDrawnWithItsAlpha) {
    POINT from = At(src, S(L"row1"));
    Drag(from, {POINT{from.x + 1, from.y}}, false);
    CDragWnd* wnd = ctl.GetDragWnd();
    ASSERT_NE(wnd, nullptr);
    // The capture of the blue row.
    cairo_surface_t* image = wnd->GetImage();
    ASSERT_NE(image, nullptr);
    // Cairo may still hold drawing back, so it is flushed before the pixels are read directly.
    cairo_surface_flush(image);
    auto pixel = [](cairo_surface_t* s, int x, int y) {
        // The stride is in bytes, so the row is found on the byte pointer before x counts whole
        // 32-bit pixels.
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                 y * cairo_image_surface_get_stride(s))[x];
    };
    EXPECT_EQ(pixel(image, 100, 20), 0xFF0000FFu);
    // Ends the first drag, as the window takes its picture at the start and a new image needs a
    // new drag.
    Input(win32::WM_LBUTTONUP, from);
    cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(red);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    S(L"row1")->SetDragImage(red);
    // Gives up only the test's own reference. The row must hold another, since the same surface is
    // used for the drag below.
    cairo_surface_destroy(red);
    Drag(from, {POINT{from.x + 1, from.y}}, false);
    wnd = ctl.GetDragWnd();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->GetImage(), S(L"row1")->GetDragImage());
    // On the composed screen the window is red at alpha 150 over the row (blue).
    std::string path = ::testing::TempDir() + "drag_screen_" + std::to_string(getpid()) + ".png";
    // The file name holds the process id, so test processes running side by side do not overwrite
    // each other's picture. The file is deleted before the first assertion that could end the
    // test.
    const bool saved = CPaintManagerUI::SaveScreenSnapshot(path);
    cairo_surface_t* screen = cairo_image_surface_create_from_png(path.c_str());
    std::remove(path.c_str());
    ASSERT_TRUE(saved);
    ASSERT_EQ(cairo_surface_status(screen), CAIRO_STATUS_SUCCESS);
    RECT wr{};
    win32::GetWindowRect(wnd->GetHWND(), &wr);
    uint32_t p = pixel(screen, wr.left + 5, wr.top + 5);
    cairo_surface_destroy(screen);
    // 150/255 red over blue.
    EXPECT_TRUE(duilib_test::NearColour(p, 0xFF960069, 3)) << std::hex << p;
}

// A page's list of rooms whose rows can be dragged onto the drop box (select-to-watch): bound
// rows of 40 pixels, each named and keyed after its room.
struct DraggedRooms : IRowBinder {
    CControlUI* MakeRow() override {
        auto* row = new CListContainerElementUI;
        row->SetFixedHeight(40);
        row->SetDragEnabled(true);
        return row;
    }
    // A row is named again each time it is bound to another entry, so its name tells what it shows
    // now and not what it showed when a drag began. That is why the third case below logs
    // dragdone:A for a drag that carried B.
    void BindRow(CControlUI* row, int entry) override {
        row->SetName(names[static_cast<size_t>(entry)]);
    }
    std::string RowKey(int entry) const override {
        const std::wstring& name = names[static_cast<size_t>(entry)];
        // Copies character by character, which is enough for the plain ASCII names used here.
        return std::string(name.begin(), name.end());
    }
    std::vector<std::wstring> names{L"A", L"B", L"C", L"D"};
};

// A finger on room B's row (the second, y 40 to 80) of a list in a third window; the list
// changes, then the finger goes sideways to the drop box and lifts. A room joining above puts A
// under the finger: the kit drops the press and no drag starts (before, the drag started from
// the row under the press point, showing A). A room joining below keeps the press: the drag is
// B's. A room joining above once the drag runs changes nothing of it: the drop carries B.
TEST_F(DragTest, ADragBelongsToItsPressAndCarriesTheRoomItBeganOn) {
    struct Case {
        const char* name;
        // With both flags false the room joins below, between the press and the first move.
        bool bAboveBeforeTheDrag;
        bool bAboveDuringTheDrag;
        std::vector<std::wstring> seq;
        std::string dropped;
    };
    const Case cases[] = {
        {"a room joins above before the drag", true, false, {}, ""},
        {"a room joins below before the drag",
         false,
         false,
         {L"dragstart:B", L"dragenter:box", L"dragdrop:box", L"dragdone:B", L"dragdone:box"},
         "B"},
        {"a room joins above during the drag",
         false,
         true,
         {L"dragstart:B", L"dragenter:box", L"dragover:box", L"dragdrop:box", L"dragdone:A",
          L"dragdone:box"},
         "B"},
    };
    RegisterSystemControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow* lw = Open(
            L"<Window><VerticalLayout><TouchList name=\"rooms\" height=\"160\" "
            L"vscrollbar=\"false\"/><Control/></VerticalLayout></Window>",
            600);
        auto* rooms = static_cast<CTouchListUI*>(lw->Find(L"rooms"));
        ASSERT_NE(rooms, nullptr);
        // Lives only for this round of the loop while the window stays open until the fixture
        // ends, so the list is unbound from it before the round is over.
        DraggedRooms binder;
        rooms->SetBoundRows(&binder, 4);
        Pump();
        std::string dropped;
        seq.clear();
        // The constructor connects only the first two windows, so this one needs its own handler
        // to reach the common log.
        lw->onNotify = [this](TNotifyUI& msg) {
            if (msg.sType.rfind(L"drag", 0) == 0)
                seq.push_back(msg.sType + L":" + msg.pSender->GetName());
        };
        // The dragdrop comes from the box and so through the target window's handler. Its wParam
        // is the source control, and the controller is asked for the key because the row may show
        // another room by then.
        onDrag = [&](TNotifyUI& msg) {
            if (msg.sType == L"dragdrop")
                dropped = ctl.KeyOfDrag(reinterpret_cast<CControlUI*>(msg.wParam));
        };
        auto join = [&](size_t at) {
            binder.names.insert(binder.names.begin() + static_cast<std::ptrdiff_t>(at), L"N");
            // The list learns of the new entry only through this call, so the names are changed
            // first and the new count passed with them.
            rooms->SetBoundRows(&binder, static_cast<int>(binder.names.size()), EmBoundKeep::place);
            Pump();
        };
        // The window starts at x 600, so this is (100, 60) in it, on the second row.
        POINT from{700, 60};
        Input(win32::WM_MOUSEMOVE, from);
        Input(win32::WM_LBUTTONDOWN, from);
        if (c.bAboveBeforeTheDrag)
            join(0);
        else if (!c.bAboveDuringTheDrag)
            join(4);
        Input(win32::WM_MOUSEMOVE, POINT{from.x - 40, from.y + 2});
        Input(win32::WM_MOUSEMOVE, At(dst, D(L"c1")));
        if (c.bAboveDuringTheDrag) {
            join(0);
            // A second move inside the box, which accounts for the one dragover that only this
            // case expects.
            Input(win32::WM_MOUSEMOVE, At(dst, D(L"c1"), 0, 2));
        }
        Input(win32::WM_LBUTTONUP, At(dst, D(L"c1"), 0, 2));
        EXPECT_EQ(seq, c.seq);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_FALSE(ctl.IsDragging());
        rooms->SetBoundRows(nullptr, 0);
        // The handler refers to a local of this round, so it must not stay set.
        onDrag = nullptr;
    }
}

TEST_F(DragTest, DataManagerHoldsOnePayloadForOneReader) {
    CDragDataMgr& data = CDragDataMgr::Instance();
    char buf[8] = {};
    size_t len = 99;
    // Relies on the fixture having cleared the shared manager after the test before.
    EXPECT_FALSE(data.GetData(buf, sizeof buf, &len));  // nothing held
    EXPECT_FALSE(data.Clear());
    // Returns false as there are no bytes to hold, but the type is kept and can still be matched
    // against a target.
    EXPECT_FALSE(data.SetData(L"t", "abc", 0));  // length 0: type only
    EXPECT_EQ(data.GetDataType(), L"t");
    EXPECT_FALSE(data.GetData(buf, sizeof buf, &len));
    EXPECT_TRUE(data.SetData(L"screen", "abcdef", 6));
    EXPECT_FALSE(data.GetData(nullptr, 8, &len));
    EXPECT_FALSE(data.GetData(buf, 5, &len));  // too small: the payload stays
    EXPECT_EQ(data.GetDataType(), L"screen");
    EXPECT_TRUE(data.GetData(buf, sizeof buf, &len));
    EXPECT_EQ(len, 6u);
    // The length is passed because six bytes are copied without a terminator.
    EXPECT_EQ(std::string(buf, len), "abcdef");
    // A successful read takes the payload and its type away, unlike the failed ones above.
    EXPECT_FALSE(data.GetData(buf, sizeof buf, &len));  // one reader only
    EXPECT_EQ(data.GetDataType(), L"");
    EXPECT_TRUE(data.SetData(L"x", "1", 1));
    EXPECT_TRUE(data.Clear());
    EXPECT_EQ(data.GetDataType(), L"");
    EXPECT_FALSE(data.Clear());
}

TEST_F(DragTest, DeletingTheSourceMidDragCancelsToTheTarget) {
    POINT from = At(src, S(L"row1"));
    Drag(from, {At(dst, D(L"c0"))}, false);
    ASSERT_TRUE(ctl.IsDragging());
    static_cast<CContainerUI*>(S(L"srcbox"))->RemoveAll();
    // The controller forgets the deleted row at once, but the drag itself ends only at the next
    // mouse move.
    EXPECT_EQ(ctl.GetSource(), nullptr);
    seq.clear();
    Input(win32::WM_MOUSEMOVE, At(dst, D(L"c1")));
    EXPECT_FALSE(ctl.IsDragging());
    // The deleted source cannot be notified, so the target alone hears the cancel.
    EXPECT_EQ(seq, (std::vector<std::wstring>{L"dragcancel:box"}));
    // Longer than both the 200 ms foreground check and the 300 ms scroll period.
    Advance(500);  // no timer touches anything dead
}

TEST_F(DragTest, DeletingTheTargetOrClosingItsWindowMidDrag) {
    POINT from = At(src, S(L"row1"));
    Drag(from, {At(dst, D(L"c0"))}, false);
    ASSERT_EQ(ctl.GetTarget(), Box());
    win32::DestroyWindow(dst->GetHWND());
    Pump();
    seq.clear();
    Input(win32::WM_MOUSEMOVE, At(src, S(L"plain")));
    EXPECT_EQ(ctl.GetTarget(), nullptr);
    // Losing the target does not end the drag, unlike losing the source: it goes on without one
    // and can still be released or cancelled.
    EXPECT_TRUE(ctl.IsDragging());
    Advance(400);
    Input(win32::WM_LBUTTONUP, At(src, S(L"plain")));
    EXPECT_EQ(seq, (std::vector<std::wstring>{L"dragcancel:row1"}));
    EXPECT_FALSE(ctl.IsDragging());
}

}  // namespace
