// The message box built from the skin's layout, answered by injected clicks inside its modal
// loop; its automatic closes on session notifications; requests made while a box is open.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/LogicRegistry.h"
#include "app/MessageBox.h"
#include "app/SysTimeFailTimer.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/ControlUI.h"
#include "duilib/DimWnd.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "tests/app/appframe_util.h"
#include "tests/common/param_name.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/input.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using win32::HWND;

// Steps run one by one from inside whatever message loop is running (the box's modal loop, or a
// waiting request's). Before each step the queue is pumped, so the box is painted and filled. A
// step that returns false is tried again at the next turn.
std::deque<std::function<bool()>> g_steps;
constexpr win32::UINT kMsgStep = win32::WM_APP + 5;
HWND g_hScript = nullptr;

win32::LRESULT ScriptProc(HWND hwnd, win32::UINT msg, win32::WPARAM wParam, win32::LPARAM lParam) {
    static bool s_pumping = false;
    if (msg != kMsgStep) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    if (s_pumping) return 0;  // the turn that pumps posts again when steps remain
    s_pumping = true;
    win32::PumpUntilIdle();
    s_pumping = false;
    if (g_steps.empty()) return 0;
    // Taken off before it runs: a step may open a box and run the next steps in its loop.
    std::function<bool()> step = std::move(g_steps.front());
    g_steps.pop_front();
    bool done = step();
    if (!done) g_steps.push_front(std::move(step));
    // A step waiting for a box that is not open yet is kicked again when one opens (KickingBus).
    if (!g_steps.empty() && (done || IsMessageBoxOpen())) win32::PostMessage(hwnd, kMsgStep, 0, 0);
    return 0;
}

void Script(std::initializer_list<std::function<bool()>> steps) {
    g_steps.insert(g_steps.end(), steps);
    win32::PostMessage(g_hScript, kMsgStep, 0, 0);
}

AppFrame::IWindowManager* Wm() {
    return AppFrame::IWindowManager::GetInstance();
}
DuiLib::CPaintManagerUI* BoxPm() {
    AppFrame::CAppWindow* w = Wm()->GetWindow(kWndMessageBoxDlg);
    return w == nullptr ? nullptr : &w->GetPaintManager();
}
std::wstring Text(const wchar_t* control) {
    return AppFrame::GetControlText(BoxPm(), control);
}
bool Visible(const wchar_t* control) {
    DuiLib::CControlUI* c = AppFrame::FindControl(BoxPm(), control);
    return c != nullptr && c->IsVisible();
}
HWND BoxHwnd() {
    AppFrame::CAppWindow* w = Wm()->GetWindow(kWndMessageBoxDlg);
    return w == nullptr ? nullptr : w->GetHWND();
}

// A press and release in the middle of the control, as a finger would.
void Click(const wchar_t* control) {
    DuiLib::CControlUI* c = AppFrame::FindControl(BoxPm(), control);
    ASSERT_NE(c, nullptr) << control;
    ASSERT_TRUE(c->IsVisible()) << control;
    win32::RECT box{};
    win32::GetWindowRect(BoxHwnd(), &box);
    const win32::RECT& pos = c->GetPos();
    win32::POINT pt{box.left + (pos.left + pos.right) / 2, box.top + (pos.top + pos.bottom) / 2};
    win32::InjectMouse(win32::WM_LBUTTONDOWN, pt);
    win32::InjectMouse(win32::WM_LBUTTONUP, pt);
}

// The top-level windows of the dimmed screen.
std::vector<HWND> DimWindows() {
    std::vector<HWND> dims;
    for (HWND h = win32::GetTopWindow(nullptr); h != nullptr;
         h = win32::GetWindow(h, win32::GW_HWNDNEXT)) {
        wchar_t cls[64] = {};
        win32::GetClassName(h, cls, 64);
        if (std::wstring(cls) == DuiLib::CDimWnd::kClassName) dims.push_back(h);
    }
    return dims;
}

// A press and release at a screen point.
void ClickAt(win32::POINT pt) {
    win32::InjectMouse(win32::WM_LBUTTONDOWN, pt);
    win32::InjectMouse(win32::WM_LBUTTONUP, pt);
}

// Steps that wait for the box to show a text, then act.
std::function<bool()> WhenShowing(std::wstring text, std::function<void()> act) {
    return [text, act] {
        if (!IsMessageBoxOpen() || Text(L"LabelTip") != text) return false;
        act();
        return true;
    };
}

// The bus, which every box joins when it opens: it also gives the waiting steps their turn.
struct KickingBus : CZelMsgManager {
    void AddWindow(HWND hWnd) override {
        CZelMsgManager::AddWindow(hWnd);
        win32::PostMessage(g_hScript, kMsgStep, 0, 0);
    }
};

struct MessageboxFakeSession : IMessageBoxSession {
    void GetConfStatus(TWQDovConfStatus& status) override {
        status.emState = static_cast<EmCALLSTATE>(state);
    }
    bool GetSelfInspectionInfo(TWQSelfInspectionInfo& info) override {
        if (!present) return false;
        std::memset(&info, 0, sizeof(info));
        for (int i = 0; i < 4; ++i) info.m_abHaveSrc[i] = sources[i];
        return true;
    }
    int state = 0;
    bool present = true;
    int sources[4] = {1, 0, 1, 0};
};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::SetClock(&clock);
        apptest::StartAppFrame();
        bus = new KickingBus;
        SetMessageBoxSession(&session);
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        g_hScript = apptest::CreateHelperWindow(L"MsgBoxScript", &ScriptProc);
        g_steps.clear();
    }
    void TearDown() override {
        win32::PumpUntilIdle();
        SetMessageBoxSession(nullptr);
        win32::DestroyWindow(g_hScript);
        delete bus;
        apptest::EndAppFrame();
        win32::SetClock(nullptr);
    }
    // A modal loop that nobody answers would wait for ever: fail instead.
    win32_test::Watchdog watchdog;
    win32::VirtualClock clock;
    MessageboxFakeSession session;
    CZelMsgManager* bus = nullptr;
};

struct AnswerCase {
    const wchar_t* button;
    bool expected;
};
class Answer : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answer, TheOperatorsButtonIsTheCallersAnswer) {
    bool registeredWhileOpen = false;
    Script({WhenShowing(L"是否删除该条目？", [&] {
        registeredWhileOpen = bus->IsWindowRegistered(BoxHwnd());
        EXPECT_TRUE(Visible(L"BtnCancel"));
        EXPECT_EQ(Text(L"BtnOk"), L"确定");  // the layout's caption when none is given
        Click(GetParam().button);
    })});
    EXPECT_EQ(ShowMessageBox(L"是否删除该条目？", true), GetParam().expected);
    EXPECT_TRUE(registeredWhileOpen);
    EXPECT_FALSE(IsMessageBoxOpen());
    EXPECT_EQ(bus->GetWindowCount(), 0u);  // the closed box left the bus
}

INSTANTIATE_TEST_SUITE_P(Buttons, Answer,
                         ::testing::Values(AnswerCase{L"BtnOk", true},
                                           AnswerCase{L"BtnCancel", false}),
                         zel_test::NameBy(&AnswerCase::button));

// As any dialog box: Enter answers OK, Escape Cancel, also for a notice without Cancel.
TEST_F(MessageBoxTest, EnterIsOkAndEscapeIsCancel) {
    struct Case {
        win32::UINT key;
        bool showCancel;
        bool expected;
    } cases[] = {{win32::VK_RETURN, true, true},
                 {win32::VK_ESCAPE, true, false},
                 {win32::VK_RETURN, false, true},
                 {win32::VK_ESCAPE, false, false}};
    for (const Case& c : cases) {
        Script({WhenShowing(L"是否删除该条目？", [&] {
            win32::InjectKey(win32::WM_KEYDOWN, c.key);
            win32::InjectKey(win32::WM_KEYUP, c.key);
        })});
        EXPECT_EQ(ShowMessageBox(L"是否删除该条目？", c.showCancel), c.expected) << c.key;
        EXPECT_FALSE(IsMessageBoxOpen());
    }
}

TEST_F(MessageBoxTest, ANoticeHasNoCancelAndCaptionsReplaceTheLayouts) {
    Script({WhenShowing(L"双流视频源掉线，视频源重新连接中！", [] {
        EXPECT_FALSE(Visible(L"BtnCancel"));
        EXPECT_EQ(Text(L"BtnOk"), L"退出");
        Click(L"BtnOk");
    })});
    EXPECT_TRUE(ShowMessageBox(L"双流视频源掉线，视频源重新连接中！", false, L"退出"));
    Script({WhenShowing(L"该模板已存在，是否覆盖已有模板或重命名后保存为新模板？", [] {
        EXPECT_EQ(Text(L"BtnOk"), L"覆盖已有");
        EXPECT_EQ(Text(L"BtnCancel"), L"重命名");
        Click(L"BtnCancel");
    })});
    EXPECT_FALSE(ShowConfMessageBox(L"该模板已存在，是否覆盖已有模板或重命名后保存为新模板？", true,
                                    L"覆盖已有", L"重命名"));
}

TEST_F(MessageBoxTest, AConferenceQuestionClosesWhenTheRoomEntersAConferenceAPlainOneStays) {
    session.state = 2;
    bool stayed = false;
    Script({WhenShowing(L"普通问题", [] { PostUIMsg(UI_CONF_STATE_NTY, 0, 0); }), [&] {
                stayed = IsMessageBoxOpen() && Text(L"LabelTip") == L"普通问题";
                Click(L"BtnOk");
                return true;
            }});
    EXPECT_TRUE(ShowMessageBox(L"普通问题", true));
    EXPECT_TRUE(stayed);
    Script({WhenShowing(L"会议问题", [] { PostUIMsg(UI_CONF_STATE_NTY, 0, 0); })});
    EXPECT_FALSE(ShowConfMessageBox(L"会议问题", true));
}

struct AutoCloseCase {
    const char* what;
    const wchar_t* text;
    uint32_t id;
    int confState;
    bool closes;
};
class AutoClose : public MessageBoxTest, public ::testing::WithParamInterface<AutoCloseCase> {};

TEST_P(AutoClose, NotificationsCloseOnlyWhatTheyMakeMoot) {
    const AutoCloseCase& c = GetParam();
    session.state = c.confState;
    bool stillOpen = false;
    Script({WhenShowing(c.text, [&] { PostUIMsg(c.id, 0, 0); }), [&] {
                stillOpen = IsMessageBoxOpen();
                if (stillOpen) Click(L"BtnOk");
                return true;
            }});
    bool answer = ShowMessageBox(c.text, true);
    EXPECT_EQ(stillOpen, !c.closes);
    EXPECT_EQ(answer, !c.closes);  // closed by the box itself: false; answered OK: true
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoClose,
    ::testing::Values(
        AutoCloseCase{"end conference out of conference", L"是否要结束会议", UI_CONF_STATE_NTY, 0,
                      true},
        AutoCloseCase{"leave conference out of conference", L"是否要退出会议", UI_CONF_STATE_NTY, 0,
                      true},
        AutoCloseCase{"end conference still in conference", L"是否要结束会议", UI_CONF_STATE_NTY, 2,
                      false},
        AutoCloseCase{"other conference question stays", L"是否要删除会议", UI_CONF_STATE_NTY, 0,
                      false},
        AutoCloseCase{"locked account stays at disconnect", L"登录失败:账号被锁定", UI_DISCONNECT,
                      0, false},
        AutoCloseCase{"time out stays at disconnect", L"连接超时", UI_DISCONNECT, 0, false},
        AutoCloseCase{"other notice closes at disconnect", L"操作失败", UI_DISCONNECT, 0, true},
        AutoCloseCase{"source reconnecting closes when online",
                      L"双流视频源掉线，视频源重新连接中！", UI_ZV_CALL_ONLINE_NTY, 0, true},
        AutoCloseCase{"other notice stays when online", L"操作失败", UI_ZV_CALL_ONLINE_NTY, 0,
                      false}),
    zel_test::NameBy(&AutoCloseCase::what));

TEST_F(MessageBoxTest, TheGrabbedLoginNoticeReplacesAnOpenQuestionInPlace) {
    HWND first = nullptr;
    Script({WhenShowing(L"是否保存配置？",
                        [&] {
                            first = BoxHwnd();
                            PostUIMsg(UI_QAL_GRAB_LOGIN, 0x0100007F, 0);
                        }),
            WhenShowing(L"其他客户端抢登",
                        [&] {
                            EXPECT_EQ(BoxHwnd(), first);  // the same box, not a new one
                            EXPECT_FALSE(Visible(L"BtnCancel"));
                            // The disconnect that follows a grabbed login leaves the notice up.
                            PostUIMsg(UI_DISCONNECT, 0, 0);
                        }),
            [] {
                EXPECT_TRUE(IsMessageBoxOpen());
                Click(L"BtnOk");
                return true;
            }});
    EXPECT_TRUE(ShowMessageBox(L"是否保存配置？", true));
}

TEST_F(MessageBoxTest, InPanelModeTheGrabbedLoginLeavesTheBoxAlone) {
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    bool untouched = false;
    Script({WhenShowing(L"是否保存配置？", [] { PostUIMsg(UI_QAL_GRAB_LOGIN, 0, 0); }), [&] {
                untouched = Text(L"LabelTip") == L"是否保存配置？" && Visible(L"BtnCancel");
                Click(L"BtnCancel");
                return true;
            }});
    EXPECT_FALSE(ShowMessageBox(L"是否保存配置？", true));
    EXPECT_TRUE(untouched);
}

TEST_F(MessageBoxTest, ASelfInspectionViewIsOneAndAHalfTimesTheLayout) {
    win32::SIZE layout{};
    win32::RECT viewRect{};
    std::wstring texts[4];
    std::wstring colors[4];
    Script({[&] {
        if (!IsMessageBoxOpen() || !Visible(L"BtnOk2")) return false;
        layout = BoxPm()->GetInitSize();
        win32::GetWindowRect(BoxHwnd(), &viewRect);
        const wchar_t* names[] = {L"LabMainVideo1", L"LabMainVideo2", L"LabMainVideo3",
                                  L"LabDoubleVideo"};
        for (int i = 0; i < 4; ++i) texts[i] = Text(names[i]);
        EXPECT_FALSE(Visible(L"LabelTip"));
        Click(L"BtnOk2");
        return true;
    }});
    EXPECT_TRUE(ShowSelfInspectionBox());
    EXPECT_EQ(viewRect.right - viewRect.left, layout.cx * 3 / 2);
    EXPECT_EQ(viewRect.bottom - viewRect.top, layout.cy * 3 / 2);
    EXPECT_EQ(texts[0], L"连接");
    EXPECT_EQ(texts[1], L"断开");
    EXPECT_EQ(texts[2], L"连接");
    EXPECT_EQ(texts[3], L"断开");

    // A message box uses the layout's own size, centred on the screen.
    win32::RECT boxRect{};
    Script({WhenShowing(L"完成", [&] {
        win32::GetWindowRect(BoxHwnd(), &boxRect);
        Click(L"BtnOk");
    })});
    EXPECT_TRUE(ShowMessageBox(L"完成"));
    EXPECT_EQ(boxRect.right - boxRect.left, layout.cx);
    EXPECT_EQ(boxRect.left, (1920 - layout.cx) / 2);
}

TEST_F(MessageBoxTest, WithoutTheRoomCentreEverySourceShowsDisconnected) {
    session.present = false;
    std::wstring first;
    Script({[&] {
        if (!IsMessageBoxOpen() || !Visible(L"BtnOk2")) return false;
        first = Text(L"LabMainVideo1");
        Click(L"BtnOk2");
        return true;
    }});
    ShowSelfInspectionBox();
    EXPECT_EQ(first, L"断开");
}

TEST_F(MessageBoxTest, ARequestWhileABoxIsOpenWaitsAndEachCallerGetsItsOwnAnswer) {
    bool innerAnswer = true;
    bool innerShownAfterFirstClosed = false;
    HWND firstBox = nullptr;
    Script({WhenShowing(L"是否继续？", [&] {
        firstBox = BoxHwnd();
        // A notification handled inside the open box's loop asks something else.
        Script({WhenShowing(L"是否继续？", [] { Click(L"BtnOk"); }), WhenShowing(L"新的通知", [&] {
                    innerShownAfterFirstClosed = !win32::IsWindow(firstBox);
                    EXPECT_EQ(DimWindows().size(), 1u);  // one dimmed screen, the inner box's
                    Click(L"BtnCancel");
                })});
        innerAnswer = ShowMessageBox(L"新的通知", true);
    })});
    EXPECT_TRUE(ShowMessageBox(L"是否继续？", true));  // the first caller's own OK
    EXPECT_FALSE(innerAnswer);                         // the second caller's own Cancel
    EXPECT_TRUE(innerShownAfterFirstClosed);
    EXPECT_FALSE(IsMessageBoxOpen());
}

// While a box is open the whole screen behind it is dimmed: one half-dark veil right behind the
// box, in front of every other window (also a topmost one), never active, taking the presses
// meant for the windows behind; it goes with the box.
TEST_F(MessageBoxTest, TheScreenBehindAnOpenBoxIsDimmedUntilItCloses) {
    const int cx = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    const int cy = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    HWND behind = win32::CreateWindowEx(win32::WS_EX_TOPMOST, L"Static", L"behind",
                                        win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, cx, cy, nullptr,
                                        nullptr, nullptr, nullptr);
    const win32::POINT outside{20, 20};
    ASSERT_EQ(win32::WindowFromPoint(outside), behind);
    EXPECT_TRUE(DimWindows().empty());
    HWND dim = nullptr;
    Script({WhenShowing(L"是否删除该条目？", [&] {
        std::vector<HWND> dims = DimWindows();
        ASSERT_EQ(dims.size(), 1u);
        dim = dims.front();
        EXPECT_TRUE(win32::IsWindowVisible(dim));
        EXPECT_EQ(win32::GetWindow(BoxHwnd(), win32::GW_HWNDNEXT), dim);  // right behind the box
        win32::RECT rc{};
        win32::GetWindowRect(dim, &rc);
        EXPECT_EQ(rc.left, 0);
        EXPECT_EQ(rc.top, 0);
        EXPECT_EQ(rc.right, cx);
        EXPECT_EQ(rc.bottom, cy);
        win32::BYTE alpha = 0;
        win32::DWORD flags = 0;
        ASSERT_TRUE(win32::GetLayeredWindowAttributes(dim, nullptr, &alpha, &flags));
        EXPECT_TRUE(flags & win32::LWA_ALPHA);
        EXPECT_EQ(alpha, DuiLib::CDimWnd::kDefaultAlpha);
        // A press outside the box lands on the veil; the box stays open and keeps the keys.
        EXPECT_EQ(win32::WindowFromPoint(outside), dim);
        ClickAt(outside);
        EXPECT_NE(win32::GetActiveWindow(), dim);
        EXPECT_TRUE(IsMessageBoxOpen());
        win32::InjectKey(win32::WM_KEYDOWN, win32::VK_RETURN);
        win32::InjectKey(win32::WM_KEYUP, win32::VK_RETURN);
    })});
    EXPECT_TRUE(ShowMessageBox(L"是否删除该条目？", true));
    win32::PumpUntilIdle();
    EXPECT_NE(dim, nullptr);
    EXPECT_FALSE(win32::IsWindow(dim));
    EXPECT_TRUE(DimWindows().empty());
    EXPECT_EQ(win32::WindowFromPoint(outside), behind);
    win32::DestroyWindow(behind);
}

HWND MakeZel(int left) {
    return win32::CreateWindowEx(0, L"Static", kWndZel, win32::WS_POPUP, left, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
}

// Ticks of the deferred failure notice until the box opens and is answered.
int TicksUntilNotice(HWND zel, int moveHomeAfterTicks) {
    int answered = 0;
    Script({WhenShowing(kMsgSetSysTimeFailed, [&] {
        EXPECT_FALSE(Visible(L"BtnCancel"));
        EXPECT_EQ(g_nSysTimeFailTimer, 0u);  // stopped before the box runs
        Click(L"BtnOk");
    })});
    StartSysTimeFailTimer();
    for (int tick = 1; tick <= 10; ++tick) {
        if (tick == moveHomeAfterTicks + 1 && zel != nullptr)
            win32::SetWindowPos(zel, nullptr, 0, 0, 0, 0, win32::SWP_NOSIZE | win32::SWP_NOZORDER);
        win32::AdvanceAndPump(static_cast<win32::VirtualClock&>(win32::GetClock()),
                              kSysTimeFailElapse);
        if (g_steps.empty()) {
            answered = tick;
            break;
        }
    }
    EXPECT_EQ(g_nSysTimeFailTimer, 0u);
    EXPECT_EQ(g_nSysTimeFailTicks, 0);
    return answered;
}

TEST_F(MessageBoxTest, TheTimeFailureNoticeWaitsForTheConsoleAtMostThreeTicks) {
    HWND zel = MakeZel(-800);  // slid out
    EXPECT_EQ(TicksUntilNotice(zel, 100), 4);
    EXPECT_EQ(TicksUntilNotice(zel, 1), 2);  // back home after the first tick
    EXPECT_EQ(TicksUntilNotice(zel, 0), 1);  // at home at once
    win32::DestroyWindow(zel);
    EXPECT_EQ(TicksUntilNotice(nullptr, 0), 1);
    // Another timer's tick is not its business.
    StartSysTimeFailTimer();
    SysTimeFailTimerProc(nullptr, win32::WM_TIMER, g_nSysTimeFailTimer + 1, 0);
    EXPECT_NE(g_nSysTimeFailTimer, 0u);
    EXPECT_EQ(g_nSysTimeFailTicks, 0);
    StopSysTimeFailTimer();
}

TEST_F(MessageBoxTest, IsMainWindowAtLeftFollowsTheStartWindow) {
    EXPECT_FALSE(IsMainWindowAtLeft());  // no such window
    HWND zel = win32::CreateWindowEx(0, L"Static", kWndZel, win32::WS_POPUP, 0, 0, 100, 100,
                                     nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsMainWindowAtLeft());
    win32::SetWindowPos(zel, nullptr, 50, 0, 0, 0, win32::SWP_NOSIZE | win32::SWP_NOZORDER);
    EXPECT_FALSE(IsMainWindowAtLeft());
    win32::DestroyWindow(zel);
}

}  // namespace
