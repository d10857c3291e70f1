// Every page's doors on the console's own windows, headless: the start window, the main menu and
// the page set built by the window manager from the shipped skin with every page's logic, the
// shell on the console's services without facades (the server counted logged in, so that its
// pages open), the UI clock virtual so that the slides run to their end. Each row opens a page
// the way the operator does, leaves it by one door (the title bar's "返回", the page's own
// "返 回" or "退 出", a main-menu button) and checks what comes up: the title bar's text, image,
// back button and tabs, the current page, and which pages of the page set show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainFrameLogic.h"
#include "app/MainFrameServices.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/TabLayoutUI.h"
#include "duilib/PaintManagerUI.h"
#include "tests/app/appframe_util.h"
#include "tests/common/notify.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace pagedoors {

// The console's frame services without facades; the server counts as logged in.
class DoorsFrameServices : public CMainFrameServices {
public:
    DoorsFrameServices() : CMainFrameServices(nullptr, nullptr) {}
    bool IsServerLogin() override { return true; }
};

// A touch on a control of a window.
struct TTouch {
    const wchar_t* window;
    const wchar_t* control;
};

constexpr TTouch kTitleBack{L"zel", L"BtnBack"};

// The overview: no page title, no back button.
constexpr const wchar_t* kOverview = L"";

struct TDoorCase {
    const char* name;
    std::vector<TTouch> open;   // from the overview to the page
    std::vector<TTouch> leave;  // the door (a few touches where one door leads to the next)
    const wchar_t* page;        // the current page afterwards (kOverview for the overview)
    const wchar_t* title;
    const wchar_t* image;
    bool tabs;                          // the address-book title tabs show
    std::vector<std::wstring> showing;  // the pages of the page set on screen, in set order
};

constexpr TTouch kSettings{L"MainMenu", L"BtnSysCfg"};
constexpr TTouch kEditorFromSettings{L"SysConfigDlg", L"BtnAddrManager"};
constexpr TTouch kMenuRoomCtrl{L"MainMenu", L"BtnRoomCtrl"};
constexpr const wchar_t* kSysTitle = L"系统设置";
constexpr const wchar_t* kSysImage = L"res/title/imgSysCfg.png";
constexpr const wchar_t* kRoomTitle = L"会场管理";
constexpr const wchar_t* kRoomImage = L"res/title/imgRoomCtrl.png";

// The settings pages with their entries and own buttons ("" for none).
struct TSettingsPage {
    const wchar_t* window;
    const wchar_t* entry;
    const wchar_t* ownBack;
    const wchar_t* ownExit;
};
constexpr TSettingsPage kSettingsPages[] = {
    {L"UserManagerDlg", L"BtnUserManager", L"BtnBack", L"BtnExit"},
    {L"ConfCallCfgDlg", L"BtnrConfCallCfg", L"BtnBack", L"BtnExit"},
    {L"LocalRoomCfgDlg", L"BtnRoomControl", L"", L""},
    {L"RegServiceDlg", L"BtnRegService", L"BtnBack", L""},
    {L"UserDefinedDlg", L"BtnUserDefined", L"BtnBack", L"BtnExit"},
};

std::vector<TDoorCase> Cases() {
    std::vector<TDoorCase> cases = {
        // The address-book editor from the settings menu: each door gives the menu back with
        // its own title, the editor gone; the next back leads home.
        {"editor from settings, title back",
         {kSettings, kEditorFromSettings},
         {kTitleBack},
         L"SysConfigDlg",
         kSysTitle,
         kSysImage,
         false,
         {L"SysConfigDlg"}},
        {"editor from settings, title back twice",
         {kSettings, kEditorFromSettings},
         {kTitleBack, kTitleBack},
         kOverview,
         L"",
         L"",
         false,
         {}},
        {"editor from settings, bottom back",
         {kSettings, kEditorFromSettings},
         {{L"SysConfigDlg", L"BtnBack"}},
         L"SysConfigDlg",
         kSysTitle,
         kSysImage,
         false,
         {L"SysConfigDlg"}},
        {"editor from settings, bottom back then the menu's back",
         {kSettings, kEditorFromSettings},
         {{L"SysConfigDlg", L"BtnBack"}, {L"SysConfigDlg", L"BtnBack"}},
         kOverview,
         L"",
         L"",
         false,
         {}},
        {"editor from settings, bottom exit",
         {kSettings, kEditorFromSettings},
         {{L"SysConfigDlg", L"BtnExit"}},
         L"SysConfigDlg",
         kSysTitle,
         kSysImage,
         false,
         {L"SysConfigDlg"}},
        {"editor from settings, main menu",
         {kSettings, kEditorFromSettings},
         {kMenuRoomCtrl},
         L"RoomControlDlg",
         kRoomTitle,
         kRoomImage,
         false,
         {L"RoomControlDlg"}},
        {"editor from settings, main menu's settings",
         {kSettings, kEditorFromSettings},
         {kSettings},
         L"SysConfigDlg",
         kSysTitle,
         kSysImage,
         false,
         {L"SysConfigDlg"}},
        // The editor from the call page, in both modes.
        {"editor from the call page, title back",
         {{L"MainMenu", L"BtnAddrBook"}, {L"AddrBookDlg", L"BtnAddrConfig"}},
         {kTitleBack},
         L"AddrBookDlg",
         L"呼叫",
         L"res/title/imgCall.png",
         false,
         {L"AddrBookDlg"}},
        {"editor from the invite page, title back",
         {{L"MainMenu", L"BtnInviteDov"}, {L"AddrBookDlg", L"BtnAddrConfig"}},
         {kTitleBack},
         L"InviteDovDlg",
         L"邀请会场",
         L"res/title/imgInvite.png",
         true,
         {L"AddrBookDlg"}},
        {"editor from the call page, main menu",
         {{L"MainMenu", L"BtnAddrBook"}, {L"AddrBookDlg", L"BtnAddrConfig"}},
         {kMenuRoomCtrl},
         L"RoomControlDlg",
         kRoomTitle,
         kRoomImage,
         false,
         {L"RoomControlDlg"}},
        // The message log over the editor (the tip) gives the editor back, tabs and all.
        {"log over the editor, title back",
         {kSettings, kEditorFromSettings, {L"zel", L"BtnTipBg"}},
         {kTitleBack},
         L"AddrEditDlg",
         L"地址簿管理",
         L"res/title/imgAddrbook.png",
         true,
         {L"AddrEditDlg", L"SysConfigDlg"}},
        // The log from the menu lies over its page and gives it back too.
        {"log from the menu over a page, title back",
         {kMenuRoomCtrl, {L"MainMenu", L"BtnMsg"}},
         {kTitleBack},
         L"RoomControlDlg",
         kRoomTitle,
         kRoomImage,
         false,
         {L"RoomControlDlg"}},
        {"log from the menu, title back",
         {{L"MainMenu", L"BtnMsg"}},
         {kTitleBack},
         kOverview,
         L"",
         L"",
         false,
         {}},
        // The settings menu itself.
        {"settings menu, title back", {kSettings}, {kTitleBack}, kOverview, L"", L"", false, {}},
        {"settings menu, own back",
         {kSettings},
         {{L"SysConfigDlg", L"BtnBack"}},
         kOverview,
         L"",
         L"",
         false,
         {}},
        {"settings menu, own exit",
         {kSettings},
         {{L"SysConfigDlg", L"BtnExit"}},
         kOverview,
         L"",
         L"",
         false,
         {}},
        {"settings menu, main menu",
         {kSettings},
         {kMenuRoomCtrl},
         L"RoomControlDlg",
         kRoomTitle,
         kRoomImage,
         false,
         {L"RoomControlDlg"}},
        // The room control page and its own buttons.
        {"room control, title back", {kMenuRoomCtrl}, {kTitleBack}, kOverview, L"", L"", false, {}},
        {"room control, own back",
         {kMenuRoomCtrl},
         {{L"RoomControlDlg", L"BtnBack"}},
         kOverview,
         L"",
         L"",
         false,
         {}},
        {"room control, own exit",
         {kMenuRoomCtrl},
         {{L"RoomControlDlg", L"BtnExit"}},
         kOverview,
         L"",
         L"",
         false,
         {}},
        {"room control, main menu",
         {kMenuRoomCtrl},
         {{L"MainMenu", L"BtnAddrBook"}},
         L"AddrBookDlg",
         L"呼叫",
         L"res/title/imgCall.png",
         false,
         {L"AddrBookDlg"}},
    };
    // The menu's other pages: the title bar's back leads home, the menu's buttons to their page.
    const struct {
        const wchar_t* button;
        const wchar_t* window;
    } menuPages[] = {
        {L"BtnAddrBook", L"AddrBookDlg"},     {L"BtnInviteDov", L"AddrBookDlg"},
        {L"BtnAttendMeet", L"AttendMeetDlg"}, {L"BtnCreateConf", L"CreateConfDlg"},
        {L"BtnConfCtrl", L"ConfCtrlDlg"},     {L"BtnConfTemp", L"ConfTempDlg"},
    };
    for (const auto& p : menuPages) {
        cases.push_back({"a menu page, title back",
                         {{L"MainMenu", p.button}},
                         {kTitleBack},
                         kOverview,
                         L"",
                         L"",
                         false,
                         {}});
        cases.push_back({"a menu page, main menu",
                         {{L"MainMenu", p.button}},
                         {kMenuRoomCtrl},
                         L"RoomControlDlg",
                         kRoomTitle,
                         kRoomImage,
                         false,
                         {L"RoomControlDlg"}});
    }
    // Each settings page: every door gives the settings menu back with its title.
    for (const TSettingsPage& page : kSettingsPages) {
        std::vector<TTouch> doors = {kTitleBack};
        if (*page.ownBack != L'\0') doors.push_back({page.window, page.ownBack});
        if (*page.ownExit != L'\0') doors.push_back({page.window, page.ownExit});
        for (const TTouch& door : doors)
            cases.push_back({"a settings page",
                             {kSettings, {L"SysConfigDlg", page.entry}},
                             {door},
                             L"SysConfigDlg",
                             kSysTitle,
                             kSysImage,
                             false,
                             {L"SysConfigDlg"}});
        cases.push_back({"a settings page, main menu",
                         {kSettings, {L"SysConfigDlg", page.entry}},
                         {kMenuRoomCtrl},
                         L"RoomControlDlg",
                         kRoomTitle,
                         kRoomImage,
                         false,
                         {L"RoomControlDlg"}});
    }
    return cases;
}

class PageDoorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::SetClock(&clock_);
        links_ = PageLinks();
        PageLinks() = TPageLinks{};
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        apptest::StartAppFrame();
        ASSERT_TRUE(Wm()->ShowWindow(kWndZel, true));
        ASSERT_TRUE(Wm()->ShowWindow(kWndMainMenu, true));
        for (const wchar_t* page : kFramePageSet) Wm()->ShowWindow(page, false);
        win32::PumpUntilIdle();
        apptest::ShellSlot().Set(&services_);
        started_ = true;
    }
    void TearDown() override {
        if (started_) {
            apptest::ShellSlot().Set(nullptr);
            std::vector<const wchar_t*> windows(std::begin(kFramePageSet), std::end(kFramePageSet));
            for (const wchar_t* w : windows)
                if (AppFrame::CAppWindow* window = Wm()->GetWindow(w))
                    win32::DestroyWindow(window->GetHWND());
            apptest::DestroyAppWindows({kWndMainMenu, kWndZel});
            apptest::EndAppFrame();
        }
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        CUIDataMgr::GetInstance()->m_strBackName2.clear();
        PageLinks() = links_;
        win32::SetClock(nullptr);
    }

    static AppFrame::IWindowManager* Wm() { return AppFrame::IWindowManager::GetInstance(); }
    static DuiLib::CPaintManagerUI* Pm(const wchar_t* window) {
        AppFrame::CAppWindow* w = Wm()->GetWindow(window);
        return w != nullptr ? &w->GetPaintManager() : nullptr;
    }
    // The touch, then the slides it starts run to their end.
    void Touch(const TTouch& touch) {
        DuiLib::CPaintManagerUI* pm = Pm(touch.window);
        ASSERT_NE(pm, nullptr) << win32::WideToUtf8(touch.window);
        DuiLib::CControlUI* control = AppFrame::FindControl(pm, touch.control);
        ASSERT_NE(control, nullptr) << win32::WideToUtf8(touch.control);
        zel_test::Notify(*pm, control, L"click");
        win32::PumpUntilIdle();
        for (int i = 0; i < 30; ++i) win32::AdvanceAndPump(clock_, 10);
    }
    // Back to the overview with nothing open, as after a login.
    void Home() {
        for (const wchar_t* window : {kWndZel, kWndMainMenu})
            win32::SendMessage(Wm()->GetWindow(window)->GetHWND(), UI_DISCONNECT, 0, 0);
        win32::PumpUntilIdle();
        Wm()->ShowWindow(kWndMainMenu, true);
        win32::PumpUntilIdle();
    }
    std::vector<std::wstring> Showing() {
        std::vector<std::wstring> showing;
        for (const wchar_t* page : kFramePageSet)
            if (Wm()->IsWindowVisible(page)) showing.emplace_back(page);
        return showing;
    }
    bool ZelVisible(const wchar_t* control) {
        DuiLib::CControlUI* c = AppFrame::FindControl(Pm(kWndZel), control);
        return c != nullptr && c->IsVisible();
    }

    DoorsFrameServices services_;
    TPageLinks links_;
    win32::VirtualClock clock_;
    win32_test::TempDir tmp_;
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", tmp_.path()};
    bool started_ = false;
};

TEST_F(PageDoorsTest, EveryDoorOfEveryPageLandsOnATitledPageWithNothingBehind) {
    for (const TDoorCase& c : Cases()) {
        std::string trace = c.name;
        for (const TTouch& t : c.open) trace += " " + win32::WideToUtf8(t.control);
        trace += " |";
        for (const TTouch& t : c.leave)
            trace += " " + win32::WideToUtf8(t.window) + "." + win32::WideToUtf8(t.control);
        SCOPED_TRACE(trace);
        Home();
        for (const TTouch& t : c.open) ASSERT_NO_FATAL_FAILURE(Touch(t));
        for (const TTouch& t : c.leave) ASSERT_NO_FATAL_FAILURE(Touch(t));
        DuiLib::CPaintManagerUI* zel = Pm(kWndZel);
        EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), c.page);
        const bool overview = std::wstring_view(c.page).empty();
        EXPECT_EQ(ZelVisible(L"BtnBack"), !overview);
        EXPECT_EQ(ZelVisible(L"StcTitleName"), !overview);
        EXPECT_EQ(ZelVisible(L"StcRoomName"), overview);
        if (!overview) {
            EXPECT_EQ(AppFrame::GetControlText(zel, L"StcTitleName"), c.title);
            EXPECT_EQ(AppFrame::FindControl(zel, L"StcTitleImg")->GetBkImage(), c.image);
        }
        EXPECT_EQ(ZelVisible(L"titleTabLeft"), c.tabs);
        EXPECT_EQ(ZelVisible(L"titleTabRight"), c.tabs);
        EXPECT_EQ(Showing(), c.showing);
    }
}

// The message log over a page with title tabs, on its right tab: back from the log the right tab
// is chosen and the right list shows, whichever door opened the log.
TEST_F(PageDoorsTest, BackFromTheLogShowsTheTabThatWasChosen) {
    struct TTabCase {
        const char* name;
        std::vector<TTouch> open;
        const wchar_t* window;  // that holds the list layout
        const wchar_t* layout;
    };
    const TTabCase pages[] = {
        {"editor from settings",
         {kSettings, kEditorFromSettings},
         L"AddrEditDlg",
         L"AddrEditSlideTab"},
        {"editor from the call page",
         {{L"MainMenu", L"BtnAddrBook"}, {L"AddrBookDlg", L"BtnAddrConfig"}},
         L"AddrEditDlg",
         L"AddrEditSlideTab"},
        // The invite page with its title tabs: back from the editor it opened.
        {"invite page",
         {{L"MainMenu", L"BtnInviteDov"}, {L"AddrBookDlg", L"BtnAddrConfig"}, kTitleBack},
         L"AddrBookDlg",
         L"AddrBookLayout"},
    };
    const TTouch logDoors[] = {{L"zel", L"BtnTipBg"}, {L"MainMenu", L"BtnMsg"}};
    auto chosen = [this](const wchar_t* tab) {
        auto* option = static_cast<DuiLib::COptionUI*>(AppFrame::FindControl(Pm(kWndZel), tab));
        return option != nullptr && option->IsSelected();
    };
    auto shownList = [this](const TTabCase& page) {
        auto* layout =
            static_cast<DuiLib::CTabLayoutUI*>(AppFrame::FindControl(Pm(page.window), page.layout));
        return layout != nullptr ? layout->GetCurSel() : -1;
    };
    for (const TTabCase& page : pages) {
        for (const TTouch& door : logDoors) {
            SCOPED_TRACE(std::string(page.name) + ", log by " + win32::WideToUtf8(door.control));
            Home();
            for (const TTouch& t : page.open) ASSERT_NO_FATAL_FAILURE(Touch(t));
            auto* right = static_cast<DuiLib::COptionUI*>(
                AppFrame::FindControl(Pm(kWndZel), L"titleTabRight"));
            ASSERT_NE(right, nullptr);
            right->Selected(true);
            win32::PumpUntilIdle();
            for (int i = 0; i < 30; ++i) win32::AdvanceAndPump(clock_, 10);
            ASSERT_EQ(shownList(page), 1);
            ASSERT_NO_FATAL_FAILURE(Touch(door));
            ASSERT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"ConfMsgDlg");
            ASSERT_NO_FATAL_FAILURE(Touch(kTitleBack));
            EXPECT_TRUE(ZelVisible(L"titleTabRight"));
            EXPECT_TRUE(chosen(L"titleTabRight"));
            EXPECT_FALSE(chosen(L"titleTabLeft"));
            EXPECT_EQ(shownList(page), 1);
        }
    }
}

}  // namespace pagedoors
