/*
 * Drives the window manager through windows of the win32 layer: creation, logic binding, showing
 * and hiding, modal runs, closing, hit tests, slides and round corners. The fixture installs a
 * virtual clock and a recording logger, starts the framework and registers two logics; the tests
 * then act on windows by name and read the result back through their handles. Some effects come at
 * once and others wait in the message queue, so tests pump it where they need the later ones. The
 * logics append to g_events and count themselves in g_aliveLogics, which has to be back at zero
 * after teardown.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/ControlUI.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/WindowManager.h"
#include "tests/common/param_name.h"
#include "test_support.h"
#include "win32/clock.h"
#include "win32/pump.h"
#include "win32/region.h"
#include "win32/window.h"

using namespace AppFrame;
using DuiLib::TNotifyUI;
using win32::HWND;
using win32::RECT;

namespace {

std::vector<std::wstring> g_events;
// Raised by the logics' constructors and lowered by their destructors, so a logic that outlives
// its window makes TearDown fail.
int g_aliveLogics = 0;

// Records what reaches it: notifications by their map rows, one window message.
class CTestA : public CNotifyUIImpl, public AutoUIFactory::Singleton<CTestA> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    CTestA() { ++g_aliveLogics; }
    ~CTestA() override { --g_aliveLogics; }
    bool OnCreate(TNotifyUI&) { return Record(L"A.windowcreate"); }
    bool OnInit(TNotifyUI&) { return Record(L"A.windowinit"); }
    bool OnPageCreate(TNotifyUI&) { return Record(L"A.pagecreate"); }
    bool OnUiMessage(win32::WPARAM w, win32::LPARAM, bool& handled) {
        // wParam 1 claims the message, so a logic bound later does not see it; any other value
        // lets it through.
        handled = (w == 1);
        return Record(L"A.ui");
    }
    bool Record(const wchar_t* what) {
        g_events.emplace_back(what);
        return true;
    }
};

// OnCreate and OnPageCreate share the type windowcreate and differ in the sender's name, so the
// log tells the two roots apart.
APPFRAME_BEGIN_MSG_MAP(CTestA)
MSG_NOTIFY(L"windowcreate", L"root", OnCreate)
MSG_NOTIFY(L"windowinit", L"root", OnInit)
MSG_NOTIFY(L"windowcreate", L"pageRoot", OnPageCreate)
MSG_WNDMSG(0x0906, OnUiMessage)
APPFRAME_END_MSG_MAP()

class CTestB : public CNotifyUIImpl {
    APPFRAME_DECLARE_MSG_MAP()
public:
    CTestB() { ++g_aliveLogics; }
    ~CTestB() override { --g_aliveLogics; }
    bool OnCreate(TNotifyUI&) { return g_events.emplace_back(L"B.windowcreate"), true; }
    bool OnInit(TNotifyUI&) { return g_events.emplace_back(L"B.windowinit"), true; }
    bool OnDestroy(TNotifyUI&) { return g_events.emplace_back(L"B.windowdestroy"), true; }
    bool OnUiMessage(win32::WPARAM, win32::LPARAM, bool&) {
        return g_events.emplace_back(L"B.ui"), true;
    }
};

// The destroy row names pageRoot, so a window whose root is called "root" ends without an entry in
// the log.
APPFRAME_BEGIN_MSG_MAP(CTestB)
MSG_NOTIFY(L"windowcreate", L"root", OnCreate)
MSG_NOTIFY(L"windowinit", L"root", OnInit)
MSG_NOTIFY(L"windowdestroy", L"pageRoot", OnDestroy)
MSG_WNDMSG(0x0906, OnUiMessage)
APPFRAME_END_MSG_MAP()

class RecordingLogger : public ILogger {
public:
    // Copies the text, because the view need not stay valid after the call. Lines and levels grow
    // together, so the same index belongs to the same call.
    bool Log(std::wstring_view text, int level) override {
        lines.emplace_back(text);
        levels.push_back(level);
        return true;
    }
    std::vector<std::wstring> lines;
    std::vector<int> levels;
};

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        // Set before any window exists, so that slides move only when a test advances this clock.
        win32::SetClock(&clock);
        logger = new RecordingLogger;  // takes the logger's place before the framework starts
        DuiLib::CPaintManagerUI::SetResourcePath(uiframe_test::DataDir() + L"wm/");
        InitAppFrame(nullptr);
        // Has to happen before the first show, as windows look their logics up by name while they
        // are created.
        ILogicFactory::GetInstance()->RegisterLogic(L"CTestA",
                                                    []() -> CNotifyUIImpl* { return new CTestA; });
        ILogicFactory::GetInstance()->RegisterLogic(L"CTestB",
                                                    []() -> CNotifyUIImpl* { return new CTestB; });
        wm = IWindowManager::GetInstance();
    }
    void TearDown() override {
        // Main comes last because destroying a parent also destroys its children. Each name is
        // looked up afresh, so windows that a test never made or has already ended are skipped.
        for (const wchar_t* name :
             {L"Page", L"Tiny", L"Dialog", L"Tool", L"Round", L"Frame", L"Main"}) {
            if (CAppWindow* w = wm->GetWindow(name)) win32::DestroyWindow(w->GetHWND());
        }
        // Lets windows that are still closing finish while the framework is up.
        win32::PumpUntilIdle();
        ExitAppFrame();
        // Scale and resource path are static settings and would otherwise carry over into the next
        // test.
        DuiLib::CPaintManagerUI::SetLayoutScale(false);
        DuiLib::CPaintManagerUI::SetResourcePath(L"");
        // The clock is a member of the fixture, so the win32 layer must let go of it before the
        // fixture is destroyed.
        win32::SetClock(nullptr);
        EXPECT_EQ(g_aliveLogics, 0);
    }
    // Uses the lookup's result unchecked, so the window has to exist; the same goes for Rect and
    // Pos.
    HWND Hwnd(const wchar_t* name) { return wm->GetWindow(name)->GetHWND(); }
    RECT Rect(const wchar_t* name) {
        RECT rc{};
        win32::GetWindowRect(Hwnd(name), &rc);
        return rc;
    }
    // Position in the parent's client area.
    win32::POINT Pos(const wchar_t* name) {
        // Starts from screen coordinates, and a window without a parent keeps them.
        RECT rc = Rect(name);
        win32::POINT pt{rc.left, rc.top};
        if (HWND parent = win32::GetParent(Hwnd(name))) win32::ScreenToClient(parent, &pt);
        return pt;
    }
    // Advances the clock by one slide interval and runs what has become due, which is one step of
    // a running slide.
    void Tick() { win32::AdvanceAndPump(clock, AppFrame::CAppWindow::kSlideElapse); }

    win32::VirtualClock clock;
    RecordingLogger* logger = nullptr;
    IWindowManager* wm = nullptr;
};

TEST(WindowStyles, FollowTheStyleTable) {
    // The last two rows show the fallback: the empty name and "Child" with a capital get the same
    // style as "frame".
    struct Row {
        const wchar_t* name;
        win32::DWORD style, exStyle;
    } rows[] = {{L"child", 0x56000000, 0},         {L"dialog", 0x96C80000, 0x81},
                {L"tool", 0x96C80000, 0x08000088}, {L"frame", 0x10CF0000, 0x100},
                {L"", 0x10CF0000, 0x100},          {L"Child", 0x10CF0000, 0x100}};
    for (const Row& r : rows) {
        TWindowStyle s = StyleFromName(r.name);
        EXPECT_EQ(s.dwStyle, r.style) << r.name;
        EXPECT_EQ(s.dwExStyle, r.exStyle) << r.name;
    }
}

TEST_F(WindowManagerTest, CreationBindsLogicsInOrderAndSendsWindowCreateThenWindowInit) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    CAppWindow* main = wm->GetWindow(L"Main");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetLogics().size(), 2u);  // unknown and empty names bind nothing
    EXPECT_NE(dynamic_cast<CTestA*>(main->GetLogics()[0]), nullptr);
    EXPECT_NE(dynamic_cast<CTestB*>(main->GetLogics()[1]), nullptr);
    // Binding gives the logic the window's own paint manager.
    EXPECT_EQ(main->GetLogics()[0]->GetPaintManager(), &main->GetPaintManager());
    // windowcreate has arrived by the time ShowWindow returns, while windowinit shows up only
    // after the queue is pumped.
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"A.windowcreate", L"B.windowcreate"}));
    win32::PumpUntilIdle();
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"A.windowcreate", L"B.windowcreate",
                                                   L"A.windowinit", L"B.windowinit"}));
    // The window takes the layout's size, loses its caption and is centred on the screen.
    RECT rc = Rect(L"Main");
    EXPECT_EQ(rc.right - rc.left, 800);
    EXPECT_EQ(rc.bottom - rc.top, 600);
    // Centred on a 1920 by 1200 screen: left is 560 and top is 300.
    EXPECT_EQ(rc.left, (1920 - 800) / 2);
    EXPECT_EQ(rc.top, (1200 - 600) / 2);
    win32::LONG style = win32::GetWindowLong(Hwnd(L"Main"), win32::GWL_STYLE);
    EXPECT_EQ(style & win32::WS_CAPTION, 0);
    EXPECT_NE(style & win32::WS_CLIPCHILDREN, 0);
    EXPECT_EQ(wm->FindControl(L"Main", L"title")->GetText(), L"Main");
    // An unknown control and an unknown window both give null.
    EXPECT_EQ(wm->FindControl(L"Main", L"nothing"), nullptr);
    EXPECT_EQ(wm->FindControl(L"Nobody", L"title"), nullptr);
}

TEST_F(WindowManagerTest, WindowMessagesReachTheLogicsUntilOneHandlesThem) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    win32::PumpUntilIdle();
    g_events.clear();
    // wParam 0 leaves the message unclaimed, so both logics log it in binding order.
    win32::SendMessage(Hwnd(L"Main"), 0x0906, 0, 0);
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"A.ui", L"B.ui"}));
    g_events.clear();
    // Posted this time, so it is handled during the pump; wParam 1 lets the first logic claim it
    // and B is not reached.
    win32::PostMessage(Hwnd(L"Main"), 0x0906, 1, 0);
    win32::PumpUntilIdle();
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"A.ui"}));
}

TEST_F(WindowManagerTest, ShowingAChildEntryCreatesItVisibleButReportsFalse) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    // False does not mean failure here: the window exists and is visible, so a caller has to ask
    // GetWindow to find out.
    EXPECT_FALSE(wm->ShowWindow(L"Page"));
    ASSERT_NE(wm->GetWindow(L"Page"), nullptr);
    EXPECT_TRUE(wm->IsWindowVisible(L"Page"));
    EXPECT_EQ(win32::GetParent(Hwnd(L"Page")), Hwnd(L"Main"));
    // The null parent name does not prevent creation, and the false result again goes with a
    // visible window.
    EXPECT_FALSE(wm->DoModal(L"Tiny", nullptr));  // created by the show, never run modally
    EXPECT_TRUE(wm->IsWindowVisible(L"Tiny"));
    // Without its parent a child entry is not created at all.
    EXPECT_FALSE(wm->ShowWindow(L"Orphan"));
    EXPECT_EQ(wm->GetWindow(L"Orphan"), nullptr);
}

TEST_F(WindowManagerTest, EntriesWithoutALayoutCreateNothing) {
    for (const wchar_t* name : {L"NoFile", L"EmptyFile", L"Absent"}) {
        EXPECT_FALSE(wm->ShowWindow(name)) << name;
        EXPECT_FALSE(wm->ShowWindow(name, true)) << name;
        // Passing style and size directly does not help either, and no name is left behind by the
        // failed attempts.
        EXPECT_EQ(wm->CreateWindow(name, name, nullptr, 0x10CF0000, 0x100, 0, 0, 0, 10, 10),
                  nullptr);
        EXPECT_EQ(wm->GetWindow(name), nullptr);
    }
}

TEST_F(WindowManagerTest, ShowWithFlagFalseCreatesTheWindowHidden) {
    // Returns true although the window stays hidden, so the result does not tell whether it can be
    // seen.
    EXPECT_TRUE(wm->ShowWindow(L"Frame", false));
    ASSERT_NE(wm->GetWindow(L"Frame"), nullptr);
    EXPECT_FALSE(wm->IsWindowVisible(L"Frame"));
    EXPECT_EQ(Rect(L"Frame").left, 0);  // placed at 0, 0 and not centred
    EXPECT_TRUE(wm->ShowWindow(L"Frame", true));
    EXPECT_TRUE(wm->IsWindowVisible(L"Frame"));
    EXPECT_TRUE(wm->HideWindow(L"Frame"));
    EXPECT_FALSE(wm->IsWindowVisible(L"Frame"));
    // Showing by name alone centres it again every time.
    win32::SetWindowPos(Hwnd(L"Frame"), nullptr, 5, 5, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER);
    // The window was moved to 5, 5 above; at 300 pixels wide it comes back to (1920 - 300) / 2 =
    // 810.
    EXPECT_TRUE(wm->ShowWindow(L"Frame"));
    EXPECT_TRUE(wm->IsWindowVisible(L"Frame"));
    EXPECT_EQ(Rect(L"Frame").left, (1920 - 300) / 2);
}

TEST_F(WindowManagerTest, CreatedWindowsCarryTheirIndexStyle) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    ASSERT_TRUE(wm->ShowWindow(L"Tool"));
    ASSERT_TRUE(wm->ShowWindow(L"Dialog"));
    // Compares with the whole mask, since a plain non-zero test would pass with just one of the
    // bits set. Other bits are left open.
    EXPECT_EQ(static_cast<win32::DWORD>(win32::GetWindowLong(Hwnd(L"Tool"), win32::GWL_EXSTYLE)) &
                  0x08000088u,
              0x08000088u);
    EXPECT_NE(win32::GetWindowLong(Hwnd(L"Dialog"), win32::GWL_STYLE) & win32::WS_POPUP, 0);
    // As a popup the dialog has Main for its owner and not for its parent, so it is read with
    // GW_OWNER.
    EXPECT_EQ(win32::GetWindow(Hwnd(L"Dialog"), win32::GW_OWNER), Hwnd(L"Main"));
}

TEST_F(WindowManagerTest, HidingAnUnknownWindowLogsAndFails) {
    EXPECT_FALSE(wm->HideWindow(L"Nobody"));
    // HideWindow is the one call in this test that logs: the count is still 1 at the end.
    ASSERT_EQ(logger->lines.size(), 1u);
    EXPECT_EQ(logger->levels[0], 4);
    // Searching backwards from position 0 is a prefix test. The path and line number that follow
    // depend on the build and are not compared.
    EXPECT_EQ(logger->lines[0].rfind(L"窗口未创建\n filepath=", 0), 0u);
    EXPECT_NE(logger->lines[0].find(L" line="), std::wstring::npos);
    EXPECT_FALSE(wm->IsWindowVisible(L"Nobody"));
    EXPECT_FALSE(wm->SlideWindowLeft(L"Nobody", true));
    EXPECT_FALSE(wm->SlideWindowBottom(L"Nobody", true));
    EXPECT_FALSE(wm->SlideWindowScreenLeft(L"Nobody", true));
    EXPECT_FALSE(wm->SlideWindowRight(L"Nobody", true));
    EXPECT_FALSE(wm->ResetWindowPos(L"Nobody"));
    EXPECT_FALSE(wm->SetForegroundWindow(L"Nobody"));
    EXPECT_FALSE(wm->DoCase(L"Nobody", L"Dark"));
    // Closing a window that does not exist counts as success, unlike the other calls here.
    EXPECT_TRUE(wm->CloseWindow(L"Nobody", 1));
    EXPECT_EQ(logger->lines.size(), 1u);
}

// The result code sent with the close message and what DoModal should return for it.
struct ModalCase {
    const char* what;
    win32::UINT result;
    bool expected;
};

// Takes WithParamInterface because the fixture already derives from Test; TestWithParam would
// bring in a second Test base.
class Modal : public WindowManagerTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(Modal, ReportsTrueExactlyForResultOne) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    ASSERT_TRUE(wm->ShowWindow(L"Frame"));
    HWND frame = Hwnd(L"Frame");
    // Posted beforehand because DoModal does not return until the window ends: the close must
    // already be waiting in the queue. Its wParam carries the result.
    win32::PostMessage(frame, win32::WM_CLOSE, GetParam().result, 0);
    EXPECT_EQ(wm->DoModal(L"Frame", L"Main"), GetParam().expected);
    EXPECT_FALSE(win32::IsWindow(frame));
    EXPECT_EQ(wm->GetWindow(L"Frame"), nullptr);  // its end took its name with it
    // The owner has to be usable again whatever the result was.
    EXPECT_TRUE(win32::IsWindowEnabled(Hwnd(L"Main")));
}

INSTANTIATE_TEST_SUITE_P(Results, Modal,
                         ::testing::Values(ModalCase{"result one", 1, true},
                                           ModalCase{"result two", 2, false}),
                         zel_test::NameBy(&ModalCase::what));

TEST_F(WindowManagerTest, CloseThenShowMakesASecondWindowWhileTheFirstIsClosing) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    EXPECT_FALSE(wm->ShowWindow(L"Page"));
    win32::PumpUntilIdle();
    HWND firstHwnd = Hwnd(L"Page");
    // Two logics belong to Main and one to Page.
    EXPECT_EQ(g_aliveLogics, 3);
    // Closing gives up the name at once but destroys the window later: the name is free while the
    // old handle is still valid.
    EXPECT_TRUE(wm->CloseWindow(L"Page", 0));
    EXPECT_EQ(wm->GetWindow(L"Page"), nullptr);
    EXPECT_TRUE(win32::IsWindow(firstHwnd));
    // The name is free, so this builds a new window; false is the usual answer for a child entry.
    EXPECT_FALSE(wm->ShowWindow(L"Page"));
    CAppWindow* second = wm->GetWindow(L"Page");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetHWND(), firstHwnd);
    // Main's two logics plus one for each of the two pages.
    EXPECT_EQ(g_aliveLogics, 4);
    // Cleared after the second page was made, so that the log holds only what the pump brings.
    g_events.clear();
    win32::PumpUntilIdle();
    EXPECT_FALSE(win32::IsWindow(firstHwnd));
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"B.windowdestroy"}));
    EXPECT_EQ(g_aliveLogics, 3);                // the first window's logic went with it
    EXPECT_EQ(wm->GetWindow(L"Page"), second);  // its end left the new window's name alone
}

TEST_F(WindowManagerTest, AWindowThatEndsOnItsOwnLeavesNoName) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    wm->ShowWindow(L"Page");
    // Closes through the window and not through the manager, so the name has to be released when
    // the window itself ends.
    wm->GetWindow(L"Page")->Close(0);
    win32::PumpUntilIdle();
    EXPECT_EQ(wm->GetWindow(L"Page"), nullptr);
    // Direct destruction frees the name without any pumping and takes the logics along, so the
    // CTestA instance is gone too.
    win32::DestroyWindow(Hwnd(L"Main"));
    EXPECT_EQ(wm->GetWindow(L"Main"), nullptr);
    EXPECT_EQ(CTestA::GetInstance(), nullptr);
}

TEST_F(WindowManagerTest, CaptionAreaDragsExceptOverButtons) {
    ASSERT_TRUE(
        wm->ShowWindow(L"Main"));  // caption: the top 40 pixels; "close" is the bar's last 40
    win32::PumpUntilIdle();
    RECT rc = Rect(L"Main");
    // Takes offsets from the window's corner and adds the corner, because WM_NCHITTEST expects
    // screen coordinates.
    auto hit = [&](int x, int y) {
        return win32::SendMessage(Hwnd(L"Main"), win32::WM_NCHITTEST, 0,
                                  win32::MAKELPARAM(rc.left + x, rc.top + y));
    };
    EXPECT_EQ(hit(10, 10), win32::HTCAPTION);  // the title label
    // The button covers x from 760 to 799 of the 800 pixel wide bar, so 780 falls on it.
    EXPECT_EQ(hit(780, 10), win32::HTCLIENT);  // the close button
    EXPECT_EQ(hit(10, 100), win32::HTCLIENT);  // below the caption
    win32::MINMAXINFO info{};
    win32::SendMessage(Hwnd(L"Main"), win32::WM_GETMINMAXINFO, 0,
                       reinterpret_cast<win32::LPARAM>(&info));
    // The window limits its tracking size to the screen.
    EXPECT_EQ(info.ptMaxTrackSize.x, 1920);
    EXPECT_EQ(info.ptMaxTrackSize.y, 1200);
}

TEST_F(WindowManagerTest, DoCaseAppliesTheWindowsCase) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    EXPECT_TRUE(wm->DoCase(L"Main", L"Dark"));
    EXPECT_EQ(wm->FindControl(L"Main", L"title")->GetText(), L"dark");
    // Case names are matched exactly: "dark" is the text that the case sets, not its name.
    EXPECT_FALSE(wm->DoCase(L"Main", L"dark"));
}

// Slides: the page is 300 by 200 inside Main (800 by 600), so steps are 30 and 20 pixels.
TEST_F(WindowManagerTest, BottomSlideTickByTick) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    wm->ShowWindow(L"Page");
    // Starts one page height down, at 200, and rises by 20 a tick. From 80 the next step would be
    // 60, above the home top of 79, so the page is placed at 79 and stays there.
    ASSERT_TRUE(wm->SlideWindowBottom(L"Page", true));
    EXPECT_EQ(Pos(L"Page").x, 0);
    EXPECT_EQ(Pos(L"Page").y, 200);
    for (int y : {180, 160, 140, 120, 100, 80, 79, 79}) {
        Tick();
        EXPECT_EQ(Pos(L"Page").y, y);
    }
    ASSERT_TRUE(wm->SlideWindowBottom(L"Page", false));
    // Leaves from 79, so the positions are 99, 119 and so on. 399 is one pixel short of 400, twice
    // the height, and the page is still visible there.
    for (int y = 99; y <= 399; y += 20) {
        Tick();
        EXPECT_EQ(Pos(L"Page").y, y);
        EXPECT_TRUE(wm->IsWindowVisible(L"Page"));
    }
    Tick();  // 419: twice its height below the origin
    EXPECT_EQ(Pos(L"Page").y, 419);
    EXPECT_FALSE(wm->IsWindowVisible(L"Page"));
}

TEST_F(WindowManagerTest, HomeTopFollowsTheLayoutScale) {
    DuiLib::CPaintManagerUI::SetLayoutScale(true, 0.5, 0.5);
    // Half of 79 is 39.5, which is cut to 39.
    EXPECT_EQ(CAppWindow::HomeTop(), 39);
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    wm->ShowWindow(L"Page");  // 150 by 100 once scaled
    wm->SlideWindowBottom(L"Page", true);
    // From 100 in steps of 10, six ticks reach 40; the seventh would give 30 and is stopped at 39.
    for (int i = 0; i < 7; ++i) Tick();
    EXPECT_EQ(Pos(L"Page").y, 39);
    // Moves the page away, and the next call hides it, so that the reset has to restore both
    // position and visibility.
    win32::SetWindowPos(Hwnd(L"Page"), nullptr, 7, 7, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER);
    win32::ShowWindow(Hwnd(L"Page"), win32::SW_HIDE);
    EXPECT_TRUE(wm->ResetWindowPos(L"Page"));
    EXPECT_EQ(Pos(L"Page").x, 0);
    EXPECT_EQ(Pos(L"Page").y, 39);
    EXPECT_TRUE(wm->IsWindowVisible(L"Page"));
}

TEST_F(WindowManagerTest, LeftSlideInAndOut) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    wm->ShowWindow(L"Page");
    // A row other than 0 shows that a sideways slide keeps the window's y.
    win32::SetWindowPos(Hwnd(L"Page"), nullptr, 0, 50, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER);
    wm->SlideWindowLeft(L"Page", true);
    // Starts just outside the parent's left edge and takes ten steps of 30 to reach 0.
    EXPECT_EQ(Pos(L"Page").x, -300);
    EXPECT_EQ(Pos(L"Page").y, 50);
    for (int x = -270; x <= 0; x += 30) {
        Tick();
        EXPECT_EQ(Pos(L"Page").x, x);
    }
    // A further tick changes nothing: the slide has ended at 0.
    Tick();
    EXPECT_EQ(Pos(L"Page").x, 0);
    wm->SlideWindowLeft(L"Page", false);
    // Nine steps stay visible; the tenth, to -300, puts the page wholly outside and hides it.
    for (int x = -30; x > -300; x -= 30) {
        Tick();
        EXPECT_EQ(Pos(L"Page").x, x);
        EXPECT_TRUE(wm->IsWindowVisible(L"Page"));
    }
    Tick();
    EXPECT_EQ(Pos(L"Page").x, -300);
    EXPECT_FALSE(wm->IsWindowVisible(L"Page"));
}

TEST_F(WindowManagerTest, RightSlideStopsAtTheParentsRightEdge) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    wm->ShowWindow(L"Page");
    wm->SlideWindowRight(L"Page", true);
    EXPECT_EQ(Pos(L"Page").x, 800);
    // Nine steps, from 770 down to 530.
    for (int x = 770; x >= 530; x -= 30) {
        Tick();
        EXPECT_EQ(Pos(L"Page").x, x);
    }
    Tick();  // 500 would reach the edge: placed at 800 - 300
    EXPECT_EQ(Pos(L"Page").x, 500);
    Tick();
    EXPECT_EQ(Pos(L"Page").x, 500);
    wm->SlideWindowRight(L"Page", false);
    // At 800 the page is already outside the parent but still counts as visible; hiding takes one
    // more tick.
    for (int x = 530; x <= 800; x += 30) {
        Tick();
        EXPECT_EQ(Pos(L"Page").x, x);
        EXPECT_TRUE(wm->IsWindowVisible(L"Page"));
    }
    Tick();  // began at or right of the edge: the last step, then hidden
    EXPECT_EQ(Pos(L"Page").x, 830);
    EXPECT_FALSE(wm->IsWindowVisible(L"Page"));
}

TEST_F(WindowManagerTest, ScreenLeftReversalStopsTheSlideOut) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));  // 800 wide: steps of 80
    wm->SlideWindowScreenLeft(L"Main", false);
    Tick();
    Tick();
    // Centred, Main starts at 560; two steps of 80 bring it to 400.
    EXPECT_EQ(Rect(L"Main").left, 560 - 160);
    wm->SlideWindowScreenLeft(L"Main", true);  // the tablet asks for the console again
    // The new slide does not go on from 400 but starts afresh one window width left of the screen,
    // at the top.
    EXPECT_EQ(Rect(L"Main").left, -800);
    EXPECT_EQ(Rect(L"Main").top, 0);
    // Ten ticks cover the 800 pixels. The other ten would move or hide the window if the slide out
    // were still running.
    for (int i = 0; i < 20; ++i) Tick();
    EXPECT_EQ(Rect(L"Main").left, 0);
    EXPECT_TRUE(wm->IsWindowVisible(L"Main"));
}

TEST_F(WindowManagerTest, SlidesNeedAParentAndTinyWindowsStillArrive) {
    ASSERT_TRUE(wm->ShowWindow(L"Frame"));
    RECT before = Rect(L"Frame");
    // True says only that the window was found, not that a slide began.
    EXPECT_TRUE(wm->SlideWindowLeft(L"Frame", true));  // no parent: nothing happens
    Tick();
    EXPECT_EQ(Rect(L"Frame").left, before.left);

    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    wm->ShowWindow(L"Tiny");  // 6 pixels wide
    wm->SlideWindowLeft(L"Tiny", true);
    EXPECT_EQ(Pos(L"Tiny").x, -6);
    // A tenth of 6 is 0 in whole numbers, so the step has to be at least 1 or the window would
    // never arrive: six ticks lead from -6 to 0.
    for (int x = -5; x <= 0; ++x) {
        Tick();
        EXPECT_EQ(Pos(L"Tiny").x, x);
    }
}

}  // namespace

// A layout with round corners shapes its window: the window below shows through a corner and
// takes a press there; inside the corner's curve the window is drawn and hit as before.
TEST_F(WindowManagerTest, RoundCornersShapeTheWindowForDrawingAndHits) {
    ASSERT_TRUE(wm->ShowWindow(L"Main"));
    ASSERT_TRUE(wm->ShowWindow(L"Round"));
    win32::PumpUntilIdle();
    const RECT rc = Rect(L"Round");
    ASSERT_EQ(rc.right - rc.left, 200);
    win32::TRoundRect shape;
    ASSERT_TRUE(win32::GetWindowRoundRect(Hwnd(L"Round"), &shape));
    // The shape reaches one pixel past the 200 pixel width, because a region leaves out its right
    // and bottom edges.
    EXPECT_EQ(shape.rc.right, 201);
    EXPECT_EQ(shape.w, 12);
    // Hits: the corner pixel belongs to the window below, the middle and the edges' middles to
    // the round window.
    EXPECT_EQ(win32::WindowFromPoint({rc.left, rc.top}), Hwnd(L"Main"));
    // The right and bottom of the rectangle lie just outside the window, so its last pixel is one
    // less in both directions.
    EXPECT_EQ(win32::WindowFromPoint({rc.right - 1, rc.bottom - 1}), Hwnd(L"Main"));
    // The corner ellipse is 12 wide, so a point 6 in from the edge is past the curve.
    EXPECT_EQ(win32::WindowFromPoint({rc.left + 6, rc.top + 6}), Hwnd(L"Round"));
    EXPECT_EQ(win32::WindowFromPoint({rc.left, rc.top + 80}), Hwnd(L"Round"));
    EXPECT_EQ(win32::WindowFromPoint({rc.left + 100, rc.top}), Hwnd(L"Round"));
    // Drawing: the screen below (Main's colour) in the corner, the round window's red inside.
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1200);
    cairo_t* cr = cairo_create(screen);
    // Listed from bottom to top: Round has to come after Main to be drawn over it.
    DuiLib::CPaintManagerUI::ComposeWindows(cr, {Hwnd(L"Main"), Hwnd(L"Round")});
    cairo_destroy(cr);
    // Cairo may hold drawing back, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(screen);
    auto pixel = [&](int x, int y) {
        auto* row =
            cairo_image_surface_get_data(screen) + y * cairo_image_surface_get_stride(screen);
        // Rows are found by the stride, which need not equal the width times four. A pixel is one
        // 32-bit word with alpha in the top byte.
        return reinterpret_cast<const uint32_t*>(row)[x];
    };
    EXPECT_EQ(pixel(rc.left, rc.top), 0xFF203040u);
    EXPECT_EQ(pixel(rc.left + 100, rc.top + 80), 0xFFFF0000u);
    EXPECT_EQ(pixel(rc.left + 8, rc.top + 8), 0xFFFF0000u);
    cairo_surface_destroy(screen);
    // A region is freed once; one given to a window belongs to it.
    win32::HRGN free = win32::CreateRoundRectRgn(0, 0, 10, 10, 4, 4);
    EXPECT_TRUE(win32::DeleteObject(free));
    EXPECT_FALSE(win32::DeleteObject(free));
    // Left and right are both 5, so the rectangle is empty and there is no region to make.
    EXPECT_EQ(win32::CreateRoundRectRgn(5, 5, 5, 9, 4, 4), nullptr);
}
