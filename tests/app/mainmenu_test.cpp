// The main menu on the shipped skin, headless: the start window and the menu built by the
// window manager, the menu's logic bound to its window, the UI clock virtual.
#include "app/MainMenuLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/LogicRegistry.h"
#include "app/MainFrameLogic.h"
#include "app/MainFrameServices.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "tests/app/menu_window_util.h"
#include "tests/common/notify.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

// The console's window services without facades, the page moves, cases and boxes recorded and
// the conference and server state set by the test.
class RecordingMenuServices : public CMainFrameServices {
public:
    RecordingMenuServices() : CMainFrameServices(nullptr, nullptr) {}
    void SlideWindowLeft(std::wstring_view name, bool bIn) override {
        calls.push_back(L"slideleft " + std::wstring(name) + (bIn ? L" 1" : L" 0"));
    }
    void SlideWindowBottom(std::wstring_view name, bool bIn) override {
        calls.push_back(L"slidebottom " + std::wstring(name) + (bIn ? L" 1" : L" 0"));
    }
    void DoCase(std::wstring_view window, std::wstring_view caseName) override {
        calls.push_back(L"case " + std::wstring(window) + L" " + std::wstring(caseName));
    }
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel) override {
        calls.push_back(L"box " + text + (bShowCancel ? L" [cancel]" : L""));
        return true;
    }
    // Hidden windows are recorded apart (the page moves' order stays as it was); the settings
    // menu is shown as the test says.
    void ShowWindow(std::wstring_view name, bool bShow) override {
        if (!bShow) hidden.emplace_back(name);
        CMainFrameServices::ShowWindow(name, bShow);
    }
    bool IsWindowVisible(std::wstring_view name) override {
        if (name == L"SysConfigDlg") return sysConfigShown;
        return CMainFrameServices::IsWindowVisible(name);
    }
    bool IsServerLogin() override { return serverLogin; }
    int32_t GetConfState() override { return confState; }
    bool GetConfInfo(TQemConfInfo& out) override {
        out.m_emCallType = callType;
        return true;
    }

    std::vector<std::wstring> calls;
    std::vector<std::wstring> hidden;
    bool sysConfigShown = false;
    bool serverLogin = false;
    int32_t confState = 0;
    EmCallType callType = emCallType_Invalid;
};

class MainMenuTest : public apptest::MenuWindowTest {
protected:
    void TearDown() override {
        MenuWindowTest::TearDown();
        DuiLib::CPaintManagerUI::SetLayoutScale(false);
        CUIDataMgr::GetInstance()->m_nScreenWidth = 1920;
        CUIDataMgr::GetInstance()->m_nScreenHeight = 1200;
    }
    // Starts the window manager and shows the start window and the menu.
    void Start() { StartMenu(&services_); }
    win32::RECT Rect() {
        win32::RECT rc{};
        win32::GetWindowRect(hMenu_, &rc);
        return rc;
    }
    // A button's top on the screen.
    int ScreenTop(const wchar_t* name) { return Rect().top + Control(name)->GetPos().top; }
    void Click(const wchar_t* name) { zel_test::Notify(*Pm(), Control(name), L"click"); }
    void Tick() { win32::AdvanceAndPump(clock_, kMainMenuSlideMs); }

    RecordingMenuServices services_;
};

TEST_F(MainMenuTest, LayoutHoldsTheButtonsAndCases) {
    Start();
    for (const wchar_t* name :
         {L"BtnExtend", L"BtnAttendMeet", L"BtnAddrBook", L"BtnCreateConf", L"BtnRoomCtrl",
          L"BtnConfCtrl", L"BtnSysCfg", L"BtnInviteDov", L"BtnEndConf", L"BtnMsg", L"ShortCutList",
          L"MainMenuInitLayout", L"BtnConfTemp"})
        EXPECT_NE(Control(name), nullptr) << name;
    for (const wchar_t* c : {kCaseMainMenuExtend, kCaseMainMenuBack, kCaseMenuNotInConf,
                             kCaseMenuInP2PConf, kCaseMenuInConf, kCaseMenuInConfMultNoChair})
        EXPECT_TRUE(Pm()->DoCase(c)) << c;
    // The window reaches below the bar.
    EXPECT_GT(Rect().bottom - Rect().top, kMainMenuHeight);
}

TEST_F(MainMenuTest, StandsAtTheBottomOfTheScreen) {
    Start();
    EXPECT_EQ(menu_->GetMenuHeight(), 279);
    EXPECT_EQ(Rect().top, 921);
    EXPECT_EQ(Rect().left, 0);
    EXPECT_FALSE(menu_->IsExtended());
}

// Every window of the thread (top-level windows and their children) with the title.
void CollectTitled(win32::HWND first, const wchar_t* title, std::vector<win32::HWND>& out) {
    for (win32::HWND h = first; h != nullptr; h = win32::GetWindow(h, win32::GW_HWNDNEXT)) {
        if (win32::GetWindowTextString(h) == title) out.push_back(h);
        CollectTitled(win32::GetWindow(h, win32::GW_CHILD), title, out);
    }
}

// The console's own start order: the frame's services are set before "zel" is shown. The menu
// is made once, as a child of "zel", hidden under the login page; shown after a login it stands
// at its place, and one tick of its slide moves it one step.
TEST_F(MainMenuTest, TheConsolesStartOrderMakesOneMenuInsideTheFrame) {
    apptest::StartAppFrame();
    started_ = true;
    apptest::ShellSlot().Set(&services_);
    ASSERT_TRUE(Wm()->ShowWindow(kWndZel));
    win32::PumpUntilIdle();
    std::vector<win32::HWND> menus;
    CollectTitled(win32::GetTopWindow(nullptr), kWndMainMenu, menus);
    ASSERT_EQ(menus.size(), 1u);
    hMenu_ = menus.front();
    EXPECT_EQ(Wm()->GetWindow(kWndMainMenu)->GetHWND(), hMenu_);
    EXPECT_EQ(win32::GetParent(hMenu_), Wm()->GetWindow(kWndZel)->GetHWND());
    EXPECT_FALSE(win32::IsWindowVisible(hMenu_));

    services_.ShowWindow(kWndMainMenu, true);  // as after a login
    win32::PumpUntilIdle();
    menus.clear();
    CollectTitled(win32::GetTopWindow(nullptr), kWndMainMenu, menus);
    EXPECT_EQ(menus.size(), 1u);
    menu_ = CMainMenuLogic::GetInstance();
    ASSERT_NE(menu_, nullptr);
    EXPECT_EQ(menu_->GetPaintManager(), Pm());
    EXPECT_EQ(Rect().top, 921);
    const int step = (Rect().bottom - Rect().top) / 10;
    Click(L"BtnExtend");
    Tick();
    EXPECT_EQ(Rect().top, 921 - step);
}

TEST_F(MainMenuTest, ScaledScreenKeepsTheScaledBarInView) {
    DuiLib::CPaintManagerUI::SetLayoutScale(true, 1280.0 / 1920, 800.0 / 1200);
    CUIDataMgr::GetInstance()->m_nScreenWidth = 1280;
    CUIDataMgr::GetInstance()->m_nScreenHeight = 800;
    Start();
    EXPECT_EQ(menu_->GetMenuHeight(), static_cast<int>(279 * (800.0 / 1200)));
    EXPECT_EQ(Rect().top, 800 - menu_->GetMenuHeight());
}

// Up tick by tick to the screen's bottom and down again to home; the two buttons stay still
// on the screen, the flag changes only at the end of each way.
TEST_F(MainMenuTest, SlidesUpAndBackTickByTick) {
    Start();
    const int height = Rect().bottom - Rect().top;
    const int step = height / 10;
    const int home = 1200 - 279;
    const int msgTop = ScreenTop(L"BtnMsg");
    const int cfgTop = ScreenTop(L"BtnSysCfg");
    const int extendTop = Control(L"BtnExtend")->GetPos().top;

    Click(L"BtnExtend");
    EXPECT_TRUE(CMainMenuLogic::IsSlideTimerRunning());
    EXPECT_EQ(Control(L"BtnExtend")->GetText(), L"收起");
    int expected = home;
    while (expected + height > 1200 && expected - step + height > 1200) {
        Tick();
        expected -= step;
        ASSERT_EQ(Rect().top, expected);
        EXPECT_FALSE(menu_->IsExtended());
        EXPECT_EQ(ScreenTop(L"BtnMsg"), msgTop);
        EXPECT_EQ(ScreenTop(L"BtnSysCfg"), cfgTop);
    }
    Tick();  // the last step is clipped at the screen's bottom
    EXPECT_EQ(Rect().bottom, 1200);
    EXPECT_TRUE(menu_->IsExtended());
    EXPECT_FALSE(CMainMenuLogic::IsSlideTimerRunning());
    EXPECT_EQ(ScreenTop(L"BtnMsg"), msgTop);
    EXPECT_EQ(ScreenTop(L"BtnSysCfg"), cfgTop);
    // The other buttons went up with the bar.
    EXPECT_EQ(Rect().top, 1200 - height);
    EXPECT_EQ(Control(L"BtnExtend")->GetPos().top, extendTop);

    Click(L"BtnExtend");
    int ticks = 0;
    while (CMainMenuLogic::IsSlideTimerRunning() && ticks < 20) {
        Tick();
        ++ticks;
        EXPECT_LE(Rect().top, home);
        EXPECT_EQ(ScreenTop(L"BtnMsg"), msgTop);
        if (CMainMenuLogic::IsSlideTimerRunning()) {
            EXPECT_TRUE(menu_->IsExtended());
        }
    }
    EXPECT_EQ(Rect().top, home);
    EXPECT_FALSE(menu_->IsExtended());
    EXPECT_EQ(Control(L"BtnExtend")->GetText(), L"更多");
    EXPECT_EQ(ScreenTop(L"BtnSysCfg"), cfgTop);
    EXPECT_EQ(ticks, (height - 279 + step - 1) / step);
}

// The bar is laid out again whenever its contents change (a notice turning a shortcut item over,
// the extend button's own case): "BtnMsg" and "BtnSysCfg" stay still on the screen through a
// layout between any two ticks of the slide and after it, up and back.
TEST_F(MainMenuTest, ALayoutDuringOrAfterTheSlideKeepsTheTwoButtonsStill) {
    Start();
    const int msgTop = ScreenTop(L"BtnMsg");
    const int cfgTop = ScreenTop(L"BtnSysCfg");
    auto layOut = [this] {
        win32::RECT client{};
        win32::GetClientRect(hMenu_, &client);
        Pm()->UpdateLayout(client, true);
    };
    for (const char* way : {"up", "back"}) {
        SCOPED_TRACE(way);
        Click(L"BtnExtend");
        for (int i = 0; i < 20 && CMainMenuLogic::IsSlideTimerRunning(); ++i) {
            Tick();
            layOut();
            ASSERT_EQ(ScreenTop(L"BtnMsg"), msgTop) << "tick " << i;
            ASSERT_EQ(ScreenTop(L"BtnSysCfg"), cfgTop) << "tick " << i;
        }
        layOut();
        EXPECT_EQ(ScreenTop(L"BtnMsg"), msgTop);
        EXPECT_EQ(ScreenTop(L"BtnSysCfg"), cfgTop);
    }
    EXPECT_EQ(Rect().top, 921);
}

// The raised bar reaches over the bottom of an open page: it comes above the page, so that
// "收起" and the band stay in reach; a page opened from the band finds the bar home. Out of a
// conference the band holds the template page's door, gone in a conference.
TEST_F(MainMenuTest, TheRaisedBarStaysAbovePagesAndAPageOpensWithTheBarHome) {
    Start();
    win32::HWND parent = win32::GetParent(hMenu_);
    ASSERT_NE(parent, nullptr);
    // A sibling above the menu, as a page shown after it.
    win32::HWND page =
        win32::CreateWindowEx(0, L"Static", L"page", win32::WS_CHILD | win32::WS_VISIBLE, 0, 79,
                              1920, 842, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    win32::SetWindowPos(page, win32::HWND_TOP, 0, 0, 0, 0,
                        win32::SWP_NOMOVE | win32::SWP_NOSIZE | win32::SWP_NOACTIVATE);
    ASSERT_EQ(win32::GetWindow(parent, win32::GW_CHILD), page);
    Pm()->DoCase(kCaseMenuNotInConf);
    EXPECT_TRUE(Control(L"BtnConfTemp")->IsVisible());
    Click(L"BtnExtend");
    EXPECT_EQ(win32::GetWindow(parent, win32::GW_CHILD), hMenu_);
    for (int i = 0; i < 20 && CMainMenuLogic::IsSlideTimerRunning(); ++i) Tick();
    ASSERT_TRUE(menu_->IsExtended());
    // The door lies in the band, on the screen once the bar is raised.
    const int doorTop = Rect().top + Control(L"BtnConfTemp")->GetPos().top;
    EXPECT_GE(doorTop, 1200 - 200);
    EXPECT_LE(Rect().top + Control(L"BtnConfTemp")->GetPos().bottom, 1200);
    Click(L"BtnConfTemp");
    EXPECT_FALSE(menu_->IsExtended());
    EXPECT_FALSE(CMainMenuLogic::IsSlideTimerRunning());
    EXPECT_EQ(Rect().top, 921);
    EXPECT_EQ(Control(L"BtnExtend")->GetText(), L"更多");
    Pm()->DoCase(kCaseMenuInConf);
    EXPECT_FALSE(Control(L"BtnConfTemp")->IsVisible());
    win32::DestroyWindow(page);
}

TEST_F(MainMenuTest, SecondPressMidSlideStartsNoSecondTimer) {
    Start();
    const int height = Rect().bottom - Rect().top;
    Click(L"BtnExtend");
    Tick();
    const int top = Rect().top;
    Click(L"BtnExtend");  // goes on up
    Tick();
    EXPECT_EQ(Rect().top, top - height / 10);
    EXPECT_FALSE(menu_->IsExtended());
    for (int i = 0; i < 20 && CMainMenuLogic::IsSlideTimerRunning(); ++i) Tick();
    EXPECT_TRUE(menu_->IsExtended());
    EXPECT_EQ(Rect().bottom, 1200);
    // One timer only: no further move once it stopped.
    Tick();
    EXPECT_EQ(Rect().bottom, 1200);
}

TEST_F(MainMenuTest, DisconnectWhileExtendedPutsEverythingHome) {
    Start();
    const int msgTop = Control(L"BtnMsg")->GetPos().top;
    const int cfgTop = Control(L"BtnSysCfg")->GetPos().top;
    Pm()->DoCase(kCaseMenuInConf);
    Click(L"BtnExtend");
    for (int i = 0; i < 20 && CMainMenuLogic::IsSlideTimerRunning(); ++i) Tick();
    ASSERT_TRUE(menu_->IsExtended());
    ASSERT_NE(Control(L"BtnMsg")->GetPos().top, msgTop);

    win32::SendMessage(hMenu_, UI_DISCONNECT, 0, 0);
    EXPECT_FALSE(menu_->IsExtended());
    EXPECT_FALSE(CMainMenuLogic::IsSlideTimerRunning());
    EXPECT_EQ(Rect().top, 921);
    EXPECT_EQ(Control(L"BtnMsg")->GetPos().top, msgTop);
    EXPECT_EQ(Control(L"BtnSysCfg")->GetPos().top, cfgTop);
    EXPECT_EQ(Control(L"BtnExtend")->GetText(), L"更多");
    EXPECT_FALSE(Control(L"BtnEndConf")->IsVisible());
    EXPECT_FALSE(win32::IsWindowVisible(hMenu_));
}

TEST_F(MainMenuTest, DisconnectMidSlideStopsTheSlide) {
    Start();
    Click(L"BtnExtend");
    Tick();
    win32::SendMessage(hMenu_, UI_DISCONNECT, 0, 0);
    EXPECT_FALSE(CMainMenuLogic::IsSlideTimerRunning());
    EXPECT_EQ(Rect().top, 921);
    Tick();
    EXPECT_EQ(Rect().top, 921);
}

// Each page button with its precondition: the calls in order (links included), the title,
// the current page, or the refusal alone.
// A page opened from the menu takes the place of the page that stood there and of what stood
// under it (the call page under the address-book editor, the settings menu under a settings
// page): going home later shows the overview, not a page left behind. The message log lies over
// its page.
TEST_F(MainMenuTest, APageFromTheMenuHidesThePageItReplaces) {
    struct TCase {
        const wchar_t* cur;
        bool sysConfigShown;
        const wchar_t* button;
        std::vector<std::wstring> hidden;
        const wchar_t* editorOpener = L"";  // the page the address-book editor was opened from
    };
    const TCase cases[] = {
        {L"AddrEditDlg", false, L"BtnAddrBook", {L"AddrEditDlg"}},
        {L"AddrEditDlg", false, L"BtnRoomCtrl", {L"AddrEditDlg", L"AddrBookDlg"}},
        {L"AddrEditDlg", true, L"BtnRoomCtrl", {L"AddrEditDlg", L"SysConfigDlg"}, L"SysConfigDlg"},
        {L"AddrEditDlg", true, L"BtnSysCfg", {L"AddrEditDlg"}, L"SysConfigDlg"},
        {L"AddrBookDlg", false, L"BtnRoomCtrl", {L"AddrBookDlg"}},
        {L"InviteDovDlg", false, L"BtnSysCfg", {L"AddrBookDlg"}},
        {L"UserManagerDlg", true, L"BtnAddrBook", {L"UserManagerDlg", L"SysConfigDlg"}},
        {L"RoomControlDlg", false, L"BtnRoomCtrl", {}},
        {L"AddrBookDlg", false, L"BtnMsg", {}},
        {L"", false, L"BtnRoomCtrl", {}},
    };
    Start();
    PageLinks().SetAddrBookInviteMode = [](bool) {};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::wstring(c.cur) + L" then " + c.button);
        CUIDataMgr::GetInstance()->SetCurBackName(c.cur);
        CUIDataMgr::GetInstance()->m_strBackName2 = c.editorOpener;
        services_.sysConfigShown = c.sysConfigShown;
        // Only the row's pages stand there (a page the last row opened is gone).
        for (const wchar_t* page : kFramePageSet)
            if (Wm()->IsWindowVisible(page)) Wm()->ShowWindow(page, false);
        services_.hidden.clear();
        Click(c.button);
        EXPECT_EQ(services_.hidden, c.hidden);
    }
}

TEST_F(MainMenuTest, PageButtonsOpenTheirPagesOrRefuse) {
    struct Case {
        const wchar_t* button;
        bool serverLogin;
        int32_t confState;
        EmCallType callType;
        std::vector<std::wstring> calls;
        const wchar_t* title;
        const wchar_t* image;
        const wchar_t* page;  // current page afterwards
    } cases[] = {
        {L"BtnAttendMeet",
         true,
         0,
         emCallType_Invalid,
         {L"slideleft AttendMeetDlg 1", L"case zel caseShowSubPage"},
         L"参加会议",
         L"res/title/imgAttendConf.png",
         L"AttendMeetDlg"},
        {L"BtnAttendMeet",
         false,
         0,
         emCallType_Invalid,
         {std::wstring(L"box ") + kMenuServerLoginFailed},
         L"",
         L"",
         L""},
        {L"BtnAddrBook",
         false,
         0,
         emCallType_Invalid,
         {L"case AddrBookDlg caseShowDialName", L"case AddrBookDlg caseHideInviteDovControl",
          L"link invite 0", L"slideleft AddrBookDlg 1", L"case zel caseShowSubPage"},
         L"呼叫",
         L"res/title/imgCall.png",
         L"AddrBookDlg"},
        {L"BtnInviteDov",
         false,
         2,
         emCallType_Conf,
         {L"case AddrBookDlg caseHideDialName", L"case AddrBookDlg caseShowInviteDovControl",
          L"link invite 1", L"slideleft AddrBookDlg 1", L"case zel caseShowSubPage"},
         L"邀请会场",
         L"res/title/imgInvite.png",
         L"AddrBookDlg"},
        {L"BtnCreateConf",
         true,
         0,
         emCallType_Invalid,
         {L"slideleft CreateConfDlg 1", L"link InitCreateConfPage", L"case zel caseShowSubPage"},
         L"创建会议",
         L"res/title/imgCreateconf.png",
         L"CreateConfDlg"},
        {L"BtnCreateConf",
         false,
         0,
         emCallType_Invalid,
         {std::wstring(L"box ") + kMenuServerLoginFailed},
         L"",
         L"",
         L""},
        {L"BtnRoomCtrl",
         false,
         0,
         emCallType_Invalid,
         {L"slideleft RoomControlDlg 1", L"case zel caseShowSubPage"},
         L"会场管理",
         L"res/title/imgRoomCtrl.png",
         L"RoomControlDlg"},
        {L"BtnConfCtrl",
         true,
         2,
         emCallType_Conf,
         {L"slideleft ConfCtrlDlg 1", L"case zel caseShowSubPage", L"link UpdateShowList",
          L"link UpdateTabs"},
         L"会议管理",
         L"res/title/imgConfCtrl.png",
         L"ConfCtrlDlg"},
        // Point-to-point needs no server.
        {L"BtnConfCtrl",
         false,
         2,
         emCallType_P2P,
         {L"slideleft ConfCtrlDlg 1", L"case zel caseShowSubPage", L"link UpdateShowList",
          L"link UpdateTabs"},
         L"会议管理",
         L"res/title/imgConfCtrl.png",
         L"ConfCtrlDlg"},
        {L"BtnConfCtrl",
         false,
         2,
         emCallType_Conf,
         {std::wstring(L"box ") + kMenuServerLoginFailedInConf},
         L"",
         L"",
         L""},
        // A point-to-point record without a conference is no conference.
        {L"BtnConfCtrl",
         false,
         0,
         emCallType_P2P,
         {std::wstring(L"box ") + kMenuServerLoginFailedInConf},
         L"",
         L"",
         L""},
        {L"BtnSysCfg",
         false,
         0,
         emCallType_Invalid,
         {L"slidebottom SysConfigDlg 1", L"case zel caseShowSubPage"},
         L"系统设置",
         L"res/title/imgSysCfg.png",
         L"SysConfigDlg"},
        {L"BtnMsg",
         false,
         0,
         emCallType_Invalid,
         {L"slidebottom ConfMsgDlg 1", L"case zel caseShowSubPage"},
         L"消息提示",
         L"res/title/imgMessage.png",
         L"ConfMsgDlg"},
        // The template page needs no server login: the terminal calls the template's alias.
        {L"BtnConfTemp",
         false,
         0,
         emCallType_Invalid,
         {L"slideleft ConfTempDlg 1", L"case zel caseShowSubPage"},
         L"会议模板",
         L"res/title/imgConfTemp.png",
         L"ConfTempDlg"},
    };
    Start();
    PageLinks().SetAddrBookInviteMode = [this](bool b) {
        services_.calls.push_back(b ? L"link invite 1" : L"link invite 0");
    };
    PageLinks().InitCreateConfPage = [this] {
        services_.calls.push_back(L"link InitCreateConfPage");
    };
    PageLinks().UpdateConfCtrlShowList = [this] {
        services_.calls.push_back(L"link UpdateShowList");
    };
    PageLinks().UpdateConfCtrlTabs = [this] { services_.calls.push_back(L"link UpdateTabs"); };
    DuiLib::CPaintManagerUI* zel = &Wm()->GetWindow(kWndZel)->GetPaintManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.button) + L" server " + std::to_wstring(c.serverLogin) +
                     L" conf " + std::to_wstring(c.confState));
        services_.calls.clear();
        services_.serverLogin = c.serverLogin;
        services_.confState = c.confState;
        services_.callType = c.callType;
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        AppFrame::SetControlText(L"", zel, L"StcTitleName");
        AppFrame::SetControlBkImage(L"", zel, L"StcTitleImg");
        // The address-book editor's title tabs, as the editor left them.
        for (const wchar_t* tab : {L"titleTabLeft", L"titleTabRight"})
            AppFrame::SetControlVisible(true, zel, tab);
        Click(c.button);
        EXPECT_EQ(services_.calls, c.calls);
        // A page opened takes the place of the editor and its tabs (the message log gives them
        // back when it leaves); a refusal leaves them.
        const bool opened = std::wstring_view(c.page).size() > 0;
        EXPECT_EQ(AppFrame::FindControl(zel, L"titleTabLeft")->IsVisible(), !opened);
        EXPECT_EQ(AppFrame::FindControl(zel, L"titleTabRight")->IsVisible(), !opened);
        EXPECT_EQ(AppFrame::GetControlText(zel, L"StcTitleName"), c.title);
        EXPECT_EQ(AppFrame::FindControl(zel, L"StcTitleImg")->GetBkImage(), c.image);
        EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), c.page);
    }
}

TEST_F(MainMenuTest, MessageButtonStopsTheFrameTip) {
    Start();
    DuiLib::CPaintManagerUI* zel = &Wm()->GetWindow(kWndZel)->GetPaintManager();
    AppFrame::SetControlVisible(true, zel, L"BtnTip");
    AppFrame::SetControlEnabled(true, zel, L"BtnTipBg");
    Click(L"BtnMsg");
    EXPECT_FALSE(AppFrame::FindControl(zel, L"BtnTip")->IsVisible());
    EXPECT_FALSE(AppFrame::FindControl(zel, L"BtnTipBg")->IsEnabled());
}

}  // namespace
