// The main frame on the shipped skin's start window, headless: the frame's logic and the login
// page's bound to the layout, the rest of the console a recording fake (windows, session,
// controllers, server conference, message box, bus), the page links recorded, the UI clock and
// the local time virtual.
#include "app/MainFrameLogic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "app/ConfIni.h"
#include "app/LoginLogic.h"
#include "app/ReconnectLogic.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/VersionText.h"
#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "session/dovsessionctrlif.h"
#include "tests/win32/test_util.h"
#include "uiframe/CaseManager.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/codepage.h"
#include "win32/profile.h"
#include "win32/pump.h"
#include "win32/systime.h"

namespace {

// Everything the frame asked of the console, one line per call.
class FakeFrameServices : public IMainFrameServices {
public:
    bool IsDesktopMode() override { return CUIDataMgr::GetInstance()->m_bPcVersion != 0; }
    void ShowWindow(std::wstring_view name, bool bShow) override {
        Log(L"show " + std::wstring(name) + (bShow ? L" 1" : L" 0"));
        visible[std::wstring(name)] = bShow;
    }
    bool IsWindowVisible(std::wstring_view name) override {
        auto it = visible.find(std::wstring(name));
        return it != visible.end() && it->second;
    }
    void SlideWindowLeft(std::wstring_view name, bool bIn) override {
        Log(L"slideleft " + std::wstring(name) + (bIn ? L" 1" : L" 0"));
    }
    void SlideWindowBottom(std::wstring_view name, bool bIn) override {
        Log(L"slidebottom " + std::wstring(name) + (bIn ? L" 1" : L" 0"));
    }
    void SlideWindowScreenLeft(std::wstring_view name, bool bIn) override {
        Log(L"slidescreen " + std::wstring(name) + (bIn ? L" 1" : L" 0"));
    }
    void ResetWindowPos(std::wstring_view name) override { Log(L"home " + std::wstring(name)); }
    void DoCase(std::wstring_view window, std::wstring_view caseName) override {
        Log(L"case " + std::wstring(window) + L" " + std::wstring(caseName));
    }
    bool DoModal(std::wstring_view name) override {
        Log(L"modal " + std::wstring(name));
        return true;
    }
    DuiLib::CControlUI* FindControl(std::wstring_view, std::wstring_view) override {
        return nullptr;
    }
    bool HasSession() override { return true; }
    uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                     const std::wstring& password) override {
        wchar_t ip[16];
        std::swprintf(ip, 16, L"%08x", dwIp);
        Log(L"connect " + std::wstring(ip) + L" " + user + L" " + password);
        return connectResult;
    }
    bool IsConnected() override { return connected; }
    void Disconnect() override { Log(L"disconnect"); }
    void ConnectNubo(uint32_t dwIp, uint32_t dwPort) override {
        Log(L"nubo " + std::to_wstring(dwIp) + L":" + std::to_wstring(dwPort));
    }
    void WantExit() override { Log(L"wantexit"); }
    void ExitNoReconnect() override { Log(L"exitnoreconnect"); }
    std::string GetLoginUserName() override { return "tablet-user"; }
    void SetFacadeLoginUser(const std::string& user) override {
        Log(L"facadeuser " + win32::Utf8ToWide(user));
    }
    uint32_t GetLoginIP() override { return loginIp; }
    void SetDataConf(bool bOn) override { dataConf = bOn; }
    bool IsDataConf() override { return dataConf; }
    int32_t GetConfState() override { return confState; }
    bool GetConfInfo(TQemConfInfo& out) override {
        out = conf;
        return true;
    }
    bool IsChair() override { return chair; }
    bool GetQalReason(TWQQalReasonInd& out) override {
        out = reason;
        return true;
    }
    bool GetJoinConfReq(TWqConfEpInfo& out) override {
        out = joinReq;
        return true;
    }
    void ReplyJoinConf(const TWqConfEpInfo& info) override { replies.push_back(info); }
    bool GetDovInfo(TWQDovInfo& out) override {
        out = dovInfo;
        return true;
    }
    bool GetSelfInspectionInfo(TWQSelfInspectionInfo& out) override {
        out = inspection;
        return true;
    }
    bool GetChairManMt(TUrlMtInfo& out) override {
        out = chairMt;
        return haveServerConf;
    }
    bool IsServerLogin() override { return serverLogin; }
    void RefreshConfUI() override { ++refreshes; }
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel) override {
        boxes.push_back(text + (bShowCancel ? L" [cancel]" : L""));
        return boxAnswer;
    }
    void PostToAllWindows(uint32_t msg, uintptr_t w, intptr_t l) override {
        Log(L"post " + std::to_wstring(msg) + L" " + std::to_wstring(w) + L" " +
            std::to_wstring(l));
    }
    void Quit() override { Log(L"quit"); }

    void Log(std::wstring line) { calls.push_back(std::move(line)); }
    bool Called(const std::wstring& line) const {
        for (const std::wstring& c : calls)
            if (c == line) return true;
        return false;
    }
    bool CalledStarting(const std::wstring& prefix) const {
        for (const std::wstring& c : calls)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::vector<std::wstring> calls;
    std::map<std::wstring, bool> visible;
    std::vector<std::wstring> boxes;
    std::vector<TWqConfEpInfo> replies;
    uint32_t connectResult = 0;
    bool connected = false;
    bool boxAnswer = true;
    bool dataConf = false;
    bool chair = true;
    bool haveServerConf = true;
    bool serverLogin = false;
    uint32_t loginIp = 0x7F001C01;
    int32_t confState = 2;
    int refreshes = 0;
    TQemConfInfo conf;
    TWQQalReasonInd reason{};
    TWqConfEpInfo joinReq{};
    TWQDovInfo dovInfo{};
    TWQSelfInspectionInfo inspection{};
    TUrlMtInfo chairMt{};
};

// The login page's services, only so that its bound logic has them.
class QuietLoginServices : public ILoginServices {
public:
    uint32_t Connect(uint32_t, const std::wstring&, const std::wstring&) override { return 0; }
    bool GetLoginResult(TLoginRet&) override { return false; }
    std::string GetLoginUser() override { return {}; }
    bool SetSelfInspection(bool) override { return false; }
    void ShowMessageBox(const std::wstring&) override {}
    bool IsMessageBoxVisible() override { return false; }
    void PostToAllWindows(uint32_t, uintptr_t, intptr_t) override {}
    void ShowWindow(std::wstring_view, bool) override {}
    bool IsDesktopMode() override { return CUIDataMgr::GetInstance()->m_bPcVersion != 0; }
};

win32::SYSTEMTIME At(int year, int month, int day, int hour, int minute) {
    win32::SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(year);
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(day);
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    return t;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::SetClock(&clock_);
        win32::SetSystemTimeSource(&time_);
        std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
        DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
        DuiLib::CCaseManager::Install();
        Rebuild();
        SetMainFrameServices(&fake_);
        SetLoginServices(&loginServices_);
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        CUIDataMgr::GetInstance()->m_strBackName2.clear();
        PageLinks() = TPageLinks{};
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { msgs_.push_back(text); };
        PageLinks().UpdateTimeLabels = [this] { ++timeLabels_; };
        PageLinks().SaveShortCutList = [this] { ++shortcutSaves_; };
        PageLinks().ResetTempSel = [this] { fake_.Log(L"link ResetTempSel"); };
        PageLinks().ResetTvWallPage = [this] { fake_.Log(L"link ResetTvWallPage"); };
        PageLinks().ClearScreenSel = [this] { fake_.Log(L"link ClearScreenSel"); };
        PageLinks().InitScreenList = [this] { fake_.Log(L"link InitScreenList"); };
    }
    void TearDown() override {
        SetMainFrameServices(nullptr);
        SetLoginServices(nullptr);
        PageLinks() = TPageLinks{};
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        SetTabletHostAddress(0x7F000001, 60888);
        DuiLib::CPaintManagerUI::SetResourcePath(L"");
        win32::SetSystemTimeSource(nullptr);
    }
    ~MainFrameTest() override {
        frameObj_.reset();
        loginObj_.reset();
        pmObj_.reset();
        win32::SetClock(nullptr);
    }
    // A fresh start window with fresh logic objects.
    void Rebuild() {
        frameObj_.reset();
        loginObj_.reset();
        pmObj_ = std::make_unique<DuiLib::CPaintManagerUI>();
        pm_ = pmObj_.get();
        frameObj_ = std::make_unique<CMainFrameLogic>();
        loginObj_ = std::make_unique<CLoginLogic>();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"zel.xml", {}, nullptr, pm_);
        ASSERT_NE(root, nullptr);
        pm_->AttachDialog(root);
        frameObj_->SetPaintManager(pm_);
        loginObj_->SetPaintManager(pm_);
        pm_->AddNotifier(frameObj_.get());
        pm_->AddNotifier(loginObj_.get());
    }

    DuiLib::CControlUI* Control(const wchar_t* name) { return AppFrame::FindControl(pm_, name); }
    bool Visible(const wchar_t* name) { return Control(name)->IsVisible(); }
    bool Selected(const wchar_t* name) { return AppFrame::IsOptionSelected(pm_, name); }
    std::wstring Text(const wchar_t* name) { return AppFrame::GetControlText(pm_, name); }
    void Send(uint32_t msg, DuiLib::WPARAM w = 0, DuiLib::LPARAM l = 0) {
        bool handled = false;
        frameObj_->MessageHandler(msg, w, l, handled);
        loginObj_->MessageHandler(msg, w, l, handled);
    }
    void Click(const wchar_t* name, const wchar_t* type = L"click") {
        pm_->SendNotify(Control(name), type);
    }
    void Init() {
        DuiLib::TNotifyUI msg;
        frameObj_->OnInit(msg);
    }
    void Cur(const std::wstring& page) { CUIDataMgr::GetInstance()->SetCurBackName(page); }
    std::wstring Cur() { return CUIDataMgr::GetInstance()->GetCurBackName(); }
    // Writes [LoginInfo] as an earlier login with both boxes checked would have.
    void StoreLogin(const wchar_t* ip, const wchar_t* user, const wchar_t* password,
                    int autoLogin) {
        ASSERT_TRUE(WriteConfLoginInfo(ip, user, password, TConfLoginChecks{true, true}));
        win32::WritePrivateProfileString(L"LoginInfo", L"AutoLogin",
                                         std::to_wstring(autoLogin).c_str(),
                                         GetConfIniPath().c_str());
        if (std::wstring(password).empty())
            win32::WritePrivateProfileString(L"LoginInfo", L"RemberPW", L"0",
                                             GetConfIniPath().c_str());
    }

    win32::VirtualClock clock_;
    win32::FakeSystemTime time_{At(2026, 3, 7, 9, 5)};
    win32_test::TempDir tmp_;
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", tmp_.path()};
    std::unique_ptr<DuiLib::CPaintManagerUI> pmObj_;
    std::unique_ptr<CMainFrameLogic> frameObj_;
    std::unique_ptr<CLoginLogic> loginObj_;
    DuiLib::CPaintManagerUI* pm_ = nullptr;
    FakeFrameServices fake_;
    QuietLoginServices loginServices_;
    std::vector<std::wstring> msgs_;
    int timeLabels_ = 0;
    int shortcutSaves_ = 0;
};

TEST_F(MainFrameTest, LayoutHoldsTheFrameControls) {
    for (const wchar_t* name :
         {L"PageLogin",      L"PageDovManage",    L"EdIp",          L"EdUserName", L"EdPassword",
          L"CheckAutoLogin", L"CheckRemPassWord", L"lbSysName",     L"version",    L"StcTitleName",
          L"StcTitleImg",    L"titleTabLeft",     L"titleTabRight", L"BtnBack",    L"BtnExit",
          L"BtnQuit",        L"BtnTip",           L"BtnTipBg",      L"lbDate",     L"lbTime",
          L"StcRoomName",    L"DovManageDlg"})
        EXPECT_NE(Control(name), nullptr) << name;
    for (const wchar_t* c :
         {kCaseShowSubPage, kCaseShowDovManage, kCaseShowConfCtrl, kCaseNoErr, kCaseVedioErr})
        EXPECT_TRUE(pm_->DoCase(c)) << c;
    pm_->DoCase(kCaseShowSubPage);
    EXPECT_TRUE(Visible(L"BtnBack"));
    EXPECT_TRUE(Visible(L"StcTitleName"));
    pm_->DoCase(kCaseShowDovManage);
    EXPECT_FALSE(Visible(L"BtnBack"));
    EXPECT_FALSE(Visible(L"StcTitleName"));
    EXPECT_TRUE(Visible(L"StcRoomName"));
    pm_->DoCase(kCaseVedioErr);
    EXPECT_TRUE(Visible(L"LabVideoErr"));
    pm_->DoCase(kCaseNoErr);
    EXPECT_FALSE(Visible(L"LabVideoErr"));
}

// Start: both modes, "AutoLogin" 0, 1 and 2, a stored password or none.
TEST_F(MainFrameTest, StartFillsTheLoginPageAndLogsInWhenRemembered) {
    struct Case {
        bool desktop;
        int autoLogin;
        bool password;
        bool connects, loginPage, menuShown, menuHidden, remChecked, autoChecked;
    } cases[] = {
        {true, 0, true, false, true, false, true, true, false},
        {true, 0, false, false, true, false, true, false, false},
        {true, 1, true, true, false, true, false, true, true},
        // The page would refuse an empty password: nothing is tried, the page shows.
        {true, 1, false, false, true, false, true, true, true},
        {true, 2, true, false, true, false, false, false, false},
        {true, 2, false, false, true, false, false, false, false},
        {false, 0, true, false, false, true, false, false, false},
        {false, 1, true, false, false, true, false, false, false},
        {false, 2, false, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "desktop " << c.desktop << " auto " << c.autoLogin
                                        << " password " << c.password);
        Rebuild();
        fake_.calls.clear();
        CUIDataMgr::GetInstance()->m_bPcVersion = c.desktop ? 1 : 0;
        StoreLogin(L"127.0.28.1", L"admin", c.password ? L"admin123" : L"", c.autoLogin);
        WriteConfSysName(L"东厅");
        Init();
        EXPECT_EQ(fake_.CalledStarting(L"connect "), c.connects);
        if (c.connects) {
            EXPECT_TRUE(fake_.Called(L"connect 7f001c01 admin admin123"));
        }
        EXPECT_EQ(Visible(L"PageLogin"), c.loginPage);
        EXPECT_EQ(Visible(L"PageDovManage"), !c.loginPage);
        EXPECT_EQ(fake_.Called(L"show MainMenu 1"), c.menuShown);
        EXPECT_EQ(fake_.Called(L"show MainMenu 0"), c.menuHidden);
        EXPECT_EQ(Selected(L"CheckRemPassWord"), c.remChecked);
        EXPECT_EQ(Selected(L"CheckAutoLogin"), c.autoChecked);
        if (c.desktop) {
            EXPECT_EQ(Text(L"EdIp"), L"127.0.28.1");
            EXPECT_EQ(Text(L"EdUserName"), L"admin");
            EXPECT_EQ(Text(L"EdPassword"), c.password ? L"admin123" : L"");
            EXPECT_EQ(Text(L"lbSysName"), L"东厅");
            EXPECT_EQ(Text(L"version"), L"ZEL-Fz-V" + win32::Utf8ToWide(GetVersionText()));
            EXPECT_FALSE(fake_.CalledStarting(L"nubo "));
        } else {
            EXPECT_TRUE(fake_.Called(L"nubo 2130706433:60888"));
            EXPECT_TRUE(fake_.Called(L"show zel 0"));
            EXPECT_EQ(Text(L"EdIp"), L"");
        }
        // The page set, hidden, in its order, then the overview's screens.
        std::vector<std::wstring> pages;
        for (const std::wstring& call : fake_.calls)
            if (call.rfind(L"show ", 0) == 0 && call != L"show MainMenu 0" &&
                call != L"show MainMenu 1" && call != L"show zel 0")
                pages.push_back(call);
        ASSERT_EQ(pages.size(), 19u);
        for (size_t i = 0; i < 19; ++i)
            EXPECT_EQ(pages[i], L"show " + std::wstring(kFramePageSet[i]) + L" 0");
        EXPECT_EQ(fake_.calls.back(), L"link InitScreenList");
    }
}

TEST_F(MainFrameTest, AStoredAddressThePageWouldRefuseIsNotTried) {
    for (const wchar_t* ip : {L"255.255.255.255", L"10.0..1", L"abc"}) {
        fake_.calls.clear();
        StoreLogin(L"127.0.28.1", L"admin", L"admin123", 1);
        win32::WritePrivateProfileString(L"LoginInfo", L"IP", ip, GetConfIniPath().c_str());
        Init();
        EXPECT_FALSE(fake_.CalledStarting(L"connect ")) << ip;
        EXPECT_TRUE(Visible(L"PageLogin"));
        EXPECT_TRUE(fake_.Called(L"show MainMenu 0"));
        EXPECT_EQ(Text(L"EdIp"), ip);
        EXPECT_EQ(Text(L"EdPassword"), L"admin123");
    }
}

TEST_F(MainFrameTest, AConnectThatCannotStartShowsTheLoginPage) {
    fake_.connectResult = 27501;
    StoreLogin(L"127.0.28.2", L"admin", L"admin123", 1);
    Init();
    EXPECT_TRUE(fake_.CalledStarting(L"connect "));
    EXPECT_TRUE(Visible(L"PageLogin"));
    EXPECT_FALSE(fake_.Called(L"show MainMenu 1"));
    EXPECT_TRUE(Control(L"BtnLogin")->IsEnabled());
}

// A refused automatic login brings the login page back with the stored values and no menu.
TEST_F(MainFrameTest, ARefusedLoginHidesTheMenuInDesktopMode) {
    StoreLogin(L"127.0.28.3", L"admin", L"wrong", 1);
    Init();
    ASSERT_FALSE(Visible(L"PageLogin"));
    fake_.calls.clear();
    Send(UI_CONNECT_RSP, 0, 27514);
    EXPECT_TRUE(Visible(L"PageLogin"));
    EXPECT_FALSE(Visible(L"PageDovManage"));
    EXPECT_TRUE(fake_.Called(L"show MainMenu 0"));
    EXPECT_EQ(Text(L"EdPassword"), L"wrong");
    EXPECT_TRUE(Control(L"BtnLogin")->IsEnabled());
    EXPECT_FALSE(CMainFrameLogic::IsClockTimerRunning());
    // Panel mode: a refusal changes nothing on the frame.
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    AppFrame::SetControlVisible(false, pm_, L"PageLogin");
    fake_.calls.clear();
    Send(UI_CONNECT_RSP, 0, 27514);
    EXPECT_FALSE(Visible(L"PageLogin"));
    EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(MainFrameTest, ASuccessStartsTheClockOnceAndRemembersTheLogin) {
    AppFrame::SetControlText(L"127.0.28.4", pm_, L"EdIp");
    AppFrame::SetControlText(L"admin", pm_, L"EdUserName");
    AppFrame::SetControlText(L"s3cret", pm_, L"EdPassword");
    AppFrame::SetOptionSelected(true, pm_, L"CheckAutoLogin");
    Send(UI_CONNECT_RSP, 1, 0);
    EXPECT_EQ(Text(L"lbDate"), L"2026-3-7");
    EXPECT_EQ(Text(L"lbTime"), L"09:05");
    EXPECT_TRUE(CMainFrameLogic::IsClockTimerRunning());
    EXPECT_TRUE(CMainFrameLogic::IsRefreshTimerRunning());
    TConfLoginInfo stored = ReadConfLoginInfo();
    EXPECT_EQ(stored.strIp, L"127.0.28.4");
    EXPECT_EQ(stored.strUserName, L"admin");
    EXPECT_EQ(stored.strPassword, L"s3cret");
    EXPECT_EQ(stored.nAutoLogin, 1);
    EXPECT_EQ(stored.nRemberPW, 1);
    // The file holds the protected form only.
    wchar_t raw[256] = {};
    win32::GetPrivateProfileString(L"LoginInfo", L"PassWord", L"", raw, 256,
                                   GetConfIniPath().c_str());
    EXPECT_NE(std::wstring(raw), L"s3cret");
    EXPECT_FALSE(std::wstring(raw).empty());

    time_ = win32::FakeSystemTime(At(2026, 12, 31, 0, 0));
    win32::AdvanceAndPump(clock_, 999);
    EXPECT_EQ(timeLabels_, 0);
    win32::AdvanceAndPump(clock_, 1);
    EXPECT_EQ(timeLabels_, 1);
    EXPECT_EQ(Text(L"lbDate"), L"2026-12-31");
    EXPECT_EQ(Text(L"lbTime"), L"00:00");
    EXPECT_EQ(fake_.refreshes, 0);
    win32::AdvanceAndPump(clock_, 1000);
    EXPECT_EQ(fake_.refreshes, 1);
    EXPECT_FALSE(CMainFrameLogic::IsRefreshTimerRunning());
    win32::AdvanceAndPump(clock_, 4000);
    EXPECT_EQ(fake_.refreshes, 1);
    EXPECT_EQ(timeLabels_, 6);
    // A second success: still one clock, a new refresh.
    Send(UI_CONNECT_RSP, 1, 0);
    win32::AdvanceAndPump(clock_, 1000);
    EXPECT_EQ(timeLabels_, 7);
    win32::AdvanceAndPump(clock_, 1000);
    EXPECT_EQ(fake_.refreshes, 2);
    EXPECT_EQ(timeLabels_, 8);
}

TEST_F(MainFrameTest, DateAndTimeTexts) {
    EXPECT_EQ(FrameTimeText(9, 5), L"09:05");
    EXPECT_EQ(FrameTimeText(0, 0), L"00:00");
    EXPECT_EQ(FrameTimeText(23, 59), L"23:59");
    EXPECT_EQ(FrameTimeText(10, 10), L"10:10");
    EXPECT_EQ(FrameDateText(2026, 1, 9), L"2026-1-9");
}

TEST_F(MainFrameTest, CheckBoxRules) {
    auto set = [this](const wchar_t* name, bool on) { AppFrame::SetOptionSelected(on, pm_, name); };
    set(L"CheckAutoLogin", true);
    EXPECT_TRUE(Selected(L"CheckRemPassWord"));
    set(L"CheckRemPassWord", false);
    EXPECT_FALSE(Selected(L"CheckAutoLogin"));
    set(L"CheckRemPassWord", true);
    EXPECT_FALSE(Selected(L"CheckAutoLogin"));
    set(L"CheckAutoLogin", true);
    set(L"CheckAutoLogin", false);
    EXPECT_TRUE(Selected(L"CheckRemPassWord"));
}

// Every branch of back and exit: (current page, previous page, tablet flag, mode) gives the
// title, image, the window calls and the new current page.
TEST_F(MainFrameTest, BackAndExitBranches) {
    struct Case {
        const wchar_t* button;
        const wchar_t* cur;
        const wchar_t* prev;
        const wchar_t* backName2;
        bool tablet;
        bool desktop;
        const wchar_t* title;  // nullptr: not changed
        std::vector<std::wstring> calls;
        const wchar_t* newCur;
    } cases[] = {
        {L"BtnBack",
         L"CenterControlDlg",
         L"",
         L"",
         true,
         false,
         nullptr,
         {L"show MainMenu 1", L"case zel caseShowDovManage", L"show CenterControlDlg 0",
          L"slidescreen zel 0"},
         L""},
        {L"BtnBack",
         L"SysConfigDlg",
         L"",
         L"",
         true,
         false,
         nullptr,
         {L"show MainMenu 1", L"case zel caseShowDovManage", L"show SysConfigDlg 0",
          L"slidescreen zel 0"},
         L""},
        // The tablet flag counts in panel mode only.
        {L"BtnBack",
         L"SysConfigDlg",
         L"",
         L"",
         true,
         true,
         nullptr,
         {L"case zel caseShowDovManage", L"slidebottom SysConfigDlg 0"},
         L""},
        {L"BtnBack",
         L"TvWallChildDlg",
         L"",
         L"",
         false,
         true,
         nullptr,
         {L"post 2554 0 0"},
         L"TvWallChildDlg"},
        {L"BtnBack",
         L"InviteDovDlg",
         L"",
         L"",
         false,
         true,
         nullptr,
         {L"case zel caseShowDovManage", L"slideleft AddrBookDlg 0"},
         L""},
        {L"BtnBack",
         L"AddrEditDlg",
         L"",
         L"InviteDovDlg",
         false,
         true,
         L"邀请会场",
         {L"slideleft AddrEditDlg 0"},
         L"InviteDovDlg"},
        {L"BtnBack",
         L"AddrEditDlg",
         L"",
         L"",
         false,
         true,
         L"地址簿",
         {L"slideleft AddrEditDlg 0"},
         L"AddrBookDlg"},
        {L"BtnBack",
         L"UserManagerDlg",
         L"",
         L"",
         false,
         true,
         L"系统设置",
         {L"case zel caseShowConfCtrl", L"slideleft UserManagerDlg 0"},
         L"SysConfigDlg"},
        {L"BtnBack",
         L"RegServiceDlg",
         L"",
         L"",
         false,
         false,
         L"系统设置",
         {L"case zel caseShowConfCtrl", L"slideleft RegServiceDlg 0"},
         L"SysConfigDlg"},
        {L"BtnBack",
         L"CreateConfDlg",
         L"",
         L"",
         false,
         true,
         nullptr,
         {L"link ResetTempSel", L"case zel caseShowDovManage", L"slideleft CreateConfDlg 0"},
         L""},
        {L"BtnBack",
         L"RoomControlDlg",
         L"",
         L"",
         false,
         true,
         nullptr,
         {L"case zel caseShowDovManage", L"slideleft RoomControlDlg 0"},
         L""},
        {L"BtnBack",
         L"ConfMsgDlg",
         L"AddrEditDlg",
         L"",
         false,
         true,
         L"地址簿管理",
         {L"case zel caseShowSubPage", L"slidebottom ConfMsgDlg 0"},
         L"AddrEditDlg"},
        {L"BtnBack",
         L"ConfMsgDlg",
         L"DualViewDlg",
         L"",
         false,
         true,
         L"",
         {L"case zel caseShowSubPage", L"slidebottom ConfMsgDlg 0"},
         L"DualViewDlg"},
        {L"BtnBack",
         L"ConfMsgDlg",
         L"",
         L"",
         false,
         true,
         nullptr,
         {L"case zel caseShowDovManage", L"slidebottom ConfMsgDlg 0"},
         L""},
        {L"BtnBack",
         L"SysConfigDlg",
         L"",
         L"",
         false,
         true,
         nullptr,
         {L"case zel caseShowDovManage", L"slidebottom SysConfigDlg 0"},
         L""},
        // Exit, desktop: logs out when connected (the link's loss resets the rest).
        {L"BtnExit",
         L"RoomControlDlg",
         L"",
         L"",
         false,
         true,
         nullptr,
         {L"disconnect"},
         L"RoomControlDlg"},
        // Exit, panel mode.
        {L"BtnExit",
         L"",
         L"",
         L"",
         false,
         false,
         nullptr,
         {L"slidescreen zel 0", L"wantexit"},
         L""},
        {L"BtnExit",
         L"CenterControlDlg",
         L"",
         L"",
         true,
         false,
         nullptr,
         {L"show MainMenu 1", L"case zel caseShowDovManage", L"show CenterControlDlg 0",
          L"slidescreen zel 0", L"wantexit"},
         L""},
        {L"BtnExit",
         L"ConfMsgDlg",
         L"RoomControlDlg",
         L"",
         false,
         false,
         nullptr,
         {L"show RoomControlDlg 0", L"case zel caseShowDovManage", L"show ConfMsgDlg 0",
          L"slidescreen zel 0", L"wantexit"},
         L""},
        {L"BtnExit",
         L"UserDefinedDlg",
         L"",
         L"",
         false,
         false,
         nullptr,
         {L"show SysConfigDlg 0", L"case zel caseShowDovManage", L"show UserDefinedDlg 0",
          L"slidescreen zel 0", L"wantexit"},
         L""},
        {L"BtnExit",
         L"InviteDovDlg",
         L"",
         L"",
         false,
         false,
         nullptr,
         {L"case zel caseShowDovManage", L"show AddrBookDlg 0", L"slidescreen zel 0", L"wantexit"},
         L""},
        {L"BtnExit",
         L"AddrEditDlg",
         L"",
         L"",
         false,
         false,
         nullptr,
         {L"show AddrBookDlg 0", L"case zel caseShowDovManage", L"show AddrEditDlg 0",
          L"slidescreen zel 0", L"wantexit"},
         L""},
        {L"BtnExit",
         L"TvWallChildDlg",
         L"",
         L"",
         false,
         false,
         nullptr,
         {L"link ResetTvWallPage", L"show ConfCtrlDlg 0", L"case zel caseShowDovManage",
          L"show TvWallChildDlg 0", L"slidescreen zel 0", L"wantexit"},
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << win32::WideToUtf8(c.cur) << " prev "
                                        << win32::WideToUtf8(c.prev) << " tablet " << c.tablet
                                        << " desktop " << c.desktop);
        CUIDataMgr::GetInstance()->m_bPcVersion = c.desktop ? 1 : 0;
        CUIDataMgr::GetInstance()->m_strBackName2 = c.backName2;
        // The flag and the previous page come the way the frame sets them.
        Cur(c.prev);
        if (std::wstring_view(c.prev).size() > 0 || std::wstring_view(c.cur) == L"ConfMsgDlg")
            Click(L"BtnTipBg");
        if (c.tablet) Send(UI_NUBO_SHOW_CENTER_CTRL_NTY);
        Cur(c.cur);
        AppFrame::SetControlText(L"-", pm_, L"StcTitleName");
        fake_.connected = true;
        fake_.calls.clear();
        Click(c.button);
        EXPECT_EQ(fake_.calls, c.calls);
        if (c.title != nullptr) {
            EXPECT_EQ(Text(L"StcTitleName"), c.title);
        }
        EXPECT_EQ(Cur(), c.newCur);
        EXPECT_FALSE(frameObj_->IsTabletPage() && c.button == std::wstring_view(L"BtnBack") &&
                     !c.desktop);
        // Leave the next row a clean frame.
        Send(UI_DISCONNECT);
    }
}

TEST_F(MainFrameTest, TitleTabs) {
    frameObj_->UpdateTitleTabs(L"AddrEditDlg", true);
    EXPECT_TRUE(Visible(L"titleTabLeft"));
    EXPECT_TRUE(Visible(L"titleTabRight"));
    EXPECT_EQ(Text(L"titleTabLeft"), L"本地地址簿");
    EXPECT_EQ(Text(L"titleTabRight"), L"在线地址簿");
    AppFrame::SetOptionSelected(true, pm_, L"titleTabRight");
    frameObj_->UpdateTitleTabs(L"InviteDovDlg", true);
    EXPECT_EQ(Text(L"titleTabLeft"), L"地址簿");
    EXPECT_EQ(Text(L"titleTabRight"), L"其它");
    EXPECT_TRUE(Selected(L"titleTabLeft"));
    frameObj_->UpdateTitleTabs(L"ConfCtrlDlg", true);
    EXPECT_EQ(Text(L"titleTabLeft"), L"地址簿");
    frameObj_->UpdateTitleTabs(L"", false);
    EXPECT_FALSE(Visible(L"titleTabLeft"));
    EXPECT_FALSE(Visible(L"titleTabRight"));
}

TEST_F(MainFrameTest, TenTipsMakeOneBlinkingTimer) {
    for (int i = 0; i < 10; ++i) Send(UI_SHOW_MSG_NTY);
    EXPECT_TRUE(CMainFrameLogic::IsTipTimerRunning());
    EXPECT_TRUE(Control(L"BtnTipBg")->IsEnabled());
    EXPECT_FALSE(Visible(L"BtnTip"));
    std::vector<std::wstring> images;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(win32::AdvanceAndPump(clock_, 500) >= 0, true);
        images.push_back(Control(L"BtnTip")->GetBkImage());
        EXPECT_TRUE(Visible(L"BtnTip"));
    }
    EXPECT_EQ(images, (std::vector<std::wstring>{kFrameTipDown, kFrameTipNormal, kFrameTipDown,
                                                 kFrameTipNormal}));
    // Opening the log stops the tip.
    Click(L"BtnTipBg");
    EXPECT_FALSE(CMainFrameLogic::IsTipTimerRunning());
    EXPECT_FALSE(Visible(L"BtnTip"));
    EXPECT_FALSE(Control(L"BtnTipBg")->IsEnabled());
    EXPECT_EQ(Cur(), L"ConfMsgDlg");
    EXPECT_EQ(Text(L"StcTitleName"), L"消息提示");
    EXPECT_TRUE(fake_.Called(L"slidebottom ConfMsgDlg 1"));
    // While the log shows, a new message lights nothing.
    Send(UI_SHOW_MSG_NTY);
    EXPECT_FALSE(CMainFrameLogic::IsTipTimerRunning());
}

TEST_F(MainFrameTest, EveryServerReasonCode) {
    struct Row {
        uint32_t code;
        const wchar_t* text;
    } rows[] = {
        {10000, L"主席是QAL"},
        {10001, L"主席是MT"},
        {10002, L"主席是MCU"},
        {10003, L"上级掉线"},
        {10004, L"接入板掉线"},
        {10005, L"所有会场挂断"},
        {10006, L"适配板掉线"},
        {10007, L"适配开启失败"},
        {10008, L"转发板掉线"},
        {10009, L"主席未上线"},
        {10010, L"主席是老版本DOV"},
        {10011, L"系统异常，请检查"},
        {10351, L"系统异常，请检查"},
        {10050, L"资源不足，进入电视墙通道失败"},
        {10051, L"无效终端，进入电视墙通道失败"},
        {10052, L"带宽不足，进入电视墙通道失败"},
        {10053, L"合成器掉线，进入电视墙通道失败"},
        {10054, L"合成能力不足"},
        {10055, L"多画面通道不支持选看画面合成器"},
        {10101, L"统一开启讨论时，会场东厅%s进入讨论失败"},
        {10102, L"会场东厅%s上线时，进入讨论失败"},
        {10103, L"讨论内无有效成员，讨论结束"},
        {10104, L"混音板掉线，讨论结束"},
        {10105, L"适配板掉线，讨论结束"},
        {10106, L"合成板掉线，讨论结束"},
        {10150, L"合成器vip不足，普通会场进入合成器无图像"},
        {10151, L"合成器vip不足，发言会场东厅%s进入合成器无图像"},
        {10152, L"合成器vip不足，会场东厅%s的双流进入合成器无图像"},
        {10153, L"码流调度失败，会场东厅%s进入合成器无图像"},
        {10200, L"适配掉线，轮询停止"},
        {10201, L"合成掉线，轮询停止"},
        {10202, L"轮询跳过会场东厅%s：适配资源不足"},
        {10203, L"轮询跳过会场东厅%s：带宽资源不足"},
        {10250, L"适配不足，选看停止"},
        {10251, L"已关闭画面合成，选看停止"},
        {10252, L"带宽不足，选看停止"},
        {10253, L"无视频源，选看停止"},
        {10254, L"无法收看合成图像：画面合成资源不足"},
        {10300, L"适配掉线，双流停止"},
        {10301, L"混音器掉线，双流停止"},
        {10302, L"开启双流失败：适配资源不足"},
        {10350, L"点名人离开，点名结束"},
        {10352, L"上调码流或PUT音频错误"},
        {10353, L"无被点名人在线，点名结束"},
        {10354, L"未选择被点名人，点名开启失败"},
        {10370, L"会议混音，混音器错误"},
        {10371, L"无在线会场，混音关闭"},
        {10372, L"会议混音，混音通道满"},
        {10373, L"会议混音时不能删除发言会场"},
        {10380, L"摄像机远摇时非323终端"},
        {10381, L"摄像机远摇时远遥通道未打开"},
        {15000, L"会议语音激励关闭：资源不足"},
    };
    // A room name holding "%s" stays text: it is never read as a format.
    TDovInfo dov{};
    dov.m_wEpID = 7;
    std::string name = win32::WideToGbk(L"东厅%s");
    std::memcpy(dov.m_achRoomName, name.data(), name.size());
    fake_.conf.m_vecDovList.push_back(dov);
    for (const Row& r : rows) {
        msgs_.clear();
        fake_.reason = TWQQalReasonInd{};
        fake_.reason.m_dwReason = r.code;
        fake_.reason.m_dwReserve1 = 7;
        Send(UI_QAL_REASON_IND);
        EXPECT_EQ(msgs_, std::vector<std::wstring>{r.text}) << r.code;
        // A room reason whose endpoint is not in the conference adds nothing.
        msgs_.clear();
        fake_.reason.m_dwReserve1 = 8;
        Send(UI_QAL_REASON_IND);
        EXPECT_EQ(msgs_.empty(), QalReasonNamesRoom(r.code)) << r.code;
    }
    for (uint32_t code : {12345u, 0u, 10012u}) {
        msgs_.clear();
        fake_.reason.m_dwReason = code;
        Send(UI_QAL_REASON_IND);
        EXPECT_TRUE(msgs_.empty()) << code;
    }
    // Out of a conference a room reason is dropped, the others stay.
    fake_.confState = 0;
    fake_.reason.m_dwReserve1 = 7;
    for (uint32_t code : {10102u, 10003u}) {
        msgs_.clear();
        fake_.reason.m_dwReason = code;
        Send(UI_QAL_REASON_IND);
        EXPECT_EQ(msgs_.size(), code == 10003u ? 1u : 0u) << code;
    }
}

TEST_F(MainFrameTest, DualViewRefusals) {
    struct Row {
        uint32_t code;
        const wchar_t* view;
        const wchar_t* receive;
    } rows[] = {
        {1, L"观看投屏失败：当前未处于接收双流状态", L"接收投屏视频失败：当前未处于接收双流状态"},
        {2, L"观看投屏失败：通道非法", L"接收投屏视频失败：通道非法"},
        {3, L"观看投屏失败：无空闲通道", L"接收投屏视频失败：无空闲通道当前无投屏"},
        {4, L"观看投屏失败：当前已处于双流状态", L"接收投屏视频失败：当前已处于双流状态"},
        {5, L"观看投屏失败", L"接收投屏视频失败"},
        {99, L"观看投屏失败", L"接收投屏视频失败"},
    };
    for (const Row& r : rows) {
        msgs_.clear();
        Send(UI_NUBO_SHOW_DUAL, r.code, 1);
        Send(UI_NUBO_SHOW_DUAL, r.code, 0);
        EXPECT_EQ(msgs_, (std::vector<std::wstring>{r.view, r.receive})) << r.code;
    }
    // Code 0: nothing in desktop mode, the exit in panel mode.
    msgs_.clear();
    fake_.calls.clear();
    Send(UI_NUBO_SHOW_DUAL, 0, 1);
    EXPECT_TRUE(msgs_.empty());
    EXPECT_TRUE(fake_.calls.empty());
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    Send(UI_NUBO_SHOW_DUAL, 0, 1);
    EXPECT_EQ(fake_.calls, (std::vector<std::wstring>{L"slidescreen zel 0", L"wantexit"}));
}

TEST_F(MainFrameTest, JoinQuestionNamesTheRoomAndAnswers) {
    struct Case {
        const char* alias;
        const char* e164;
        uint32_t ipNetworkBytes;  // as the record holds it
        bool chair;
        bool ok;
        const wchar_t* question;  // nullptr: not asked
    } cases[] = {
        {"Room%sA", "100", 0x04030201, true, true, L"是否允许Room%sA加入会议 [cancel]"},
        {"", "100200", 0x04030201, true, false, L"是否允许100200加入会议 [cancel]"},
        {"", "", 0x04030201, true, true, L"是否允许1.2.3.4加入会议 [cancel]"},
        {"", "", 0, true, false, L"是否允许加入会议 [cancel]"},
        {"Room A", "", 0, false, true, nullptr},
    };
    for (const Case& c : cases) {
        fake_.boxes.clear();
        fake_.replies.clear();
        fake_.chair = c.chair;
        fake_.boxAnswer = c.ok;
        fake_.joinReq = TWqConfEpInfo{};
        fake_.joinReq.m_wConfID = 3;
        fake_.joinReq.m_Index = 9;
        fake_.joinReq.m_bPermit = 7;
        std::memcpy(fake_.joinReq.m_tCallAddr.m_tAlias.m_abyAlias, c.alias, std::strlen(c.alias));
        std::memcpy(fake_.joinReq.m_tCallAddr.m_tE164.m_abyAlias, c.e164, std::strlen(c.e164));
        std::memcpy(&fake_.joinReq.m_tCallAddr.m_dwIP, &c.ipNetworkBytes, 4);
        Send(UI_JOIN_CONF_REQ_CHAIR);
        if (c.question == nullptr) {
            EXPECT_TRUE(fake_.boxes.empty());
            EXPECT_TRUE(fake_.replies.empty());
            continue;
        }
        EXPECT_EQ(fake_.boxes, std::vector<std::wstring>{c.question});
        ASSERT_EQ(fake_.replies.size(), 1u);
        EXPECT_EQ(fake_.replies[0].m_bPermit, c.ok ? 1u : 0u);
        EXPECT_EQ(fake_.replies[0].m_wConfID, 3);
        EXPECT_EQ(fake_.replies[0].m_Index, 9);
    }
    // An alias filling its whole field is read within it.
    fake_.chair = true;
    fake_.boxes.clear();
    fake_.joinReq = TWqConfEpInfo{};
    std::memset(fake_.joinReq.m_tCallAddr.m_tAlias.m_abyAlias, 'x',
                sizeof fake_.joinReq.m_tCallAddr.m_tAlias.m_abyAlias);
    Send(UI_JOIN_CONF_REQ_CHAIR);
    ASSERT_EQ(fake_.boxes.size(), 1u);
    EXPECT_EQ(fake_.boxes[0], L"是否允许" + std::wstring(65, L'x') + L"加入会议 [cancel]");
}

TEST_F(MainFrameTest, DisconnectResetsEverything) {
    AppFrame::SetControlText(L"127.0.28.5", pm_, L"EdIp");
    AppFrame::SetControlText(L"secret", pm_, L"EdPassword");
    Send(UI_CONNECT_RSP, 1, 0);  // RemberPW 0 is written: no box checked
    Cur(L"RoomControlDlg");
    Click(L"BtnTipBg");
    frameObj_->UpdateTitleTabs(L"AddrEditDlg", true);
    Send(UI_SHOW_MSG_NTY);
    Cur(L"AddrBookDlg");
    Send(UI_SHOW_MSG_NTY);
    ASSERT_TRUE(CMainFrameLogic::IsTipTimerRunning());
    ASSERT_EQ(frameObj_->GetPrevPage(), L"RoomControlDlg");
    fake_.calls.clear();
    Send(UI_DISCONNECT);
    EXPECT_TRUE(Visible(L"PageLogin"));
    EXPECT_FALSE(Visible(L"PageDovManage"));
    EXPECT_EQ(Text(L"EdPassword"), L"");
    EXPECT_EQ(Text(L"EdIp"), L"127.0.28.5");
    EXPECT_TRUE(fake_.Called(L"show MainMenu 0"));
    for (const wchar_t* page : kFramePageSet)
        EXPECT_TRUE(fake_.Called(L"show " + std::wstring(page) + L" 0")) << page;
    EXPECT_TRUE(fake_.Called(L"case zel caseShowDovManage"));
    EXPECT_EQ(fake_.calls.back(), L"case zel caseNoErr");
    EXPECT_FALSE(Visible(L"titleTabLeft"));
    EXPECT_FALSE(CMainFrameLogic::IsTipTimerRunning());
    EXPECT_FALSE(CMainFrameLogic::IsClockTimerRunning());
    EXPECT_FALSE(CMainFrameLogic::IsRefreshTimerRunning());
    EXPECT_FALSE(Visible(L"BtnTip"));
    EXPECT_FALSE(Control(L"BtnTipBg")->IsEnabled());
    EXPECT_EQ(Cur(), L"");
    EXPECT_EQ(frameObj_->GetPrevPage(), L"");
    EXPECT_EQ(shortcutSaves_, 1);
    // A later tip click starts from the overview: back slides the log down to it.
    Click(L"BtnTipBg");
    fake_.calls.clear();
    Click(L"BtnBack");
    EXPECT_EQ(fake_.calls, (std::vector<std::wstring>{L"case zel caseShowDovManage",
                                                      L"slidebottom ConfMsgDlg 0"}));
    // A remembered password stays.
    WriteConfLoginInfo(L"127.0.28.5", L"admin", L"secret", TConfLoginChecks{false, true});
    AppFrame::SetControlText(L"secret", pm_, L"EdPassword");
    Send(UI_DISCONNECT);
    EXPECT_EQ(Text(L"EdPassword"), L"secret");
    // Panel mode hides the console instead.
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    fake_.calls.clear();
    Send(UI_DISCONNECT);
    EXPECT_TRUE(fake_.Called(L"show zel 0"));
    EXPECT_FALSE(fake_.Called(L"show MainMenu 0"));
}

TEST_F(MainFrameTest, LinkLossTurnsIntoTheResetInDesktopModeOnly) {
    Send(UI_BEX_DISCONNECT);
    EXPECT_EQ(fake_.calls, std::vector<std::wstring>{L"post 2575 0 0"});
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    fake_.calls.clear();
    Send(UI_BEX_DISCONNECT);
    EXPECT_TRUE(fake_.calls.empty());
    // Panel: the tablet host's disconnect notice resets (flag 1) or runs the reconnect box.
    Send(UI_DOV_DISCONNECT_NTY, 1);
    Send(UI_DOV_DISCONNECT_NTY, 0);
    EXPECT_EQ(fake_.calls, (std::vector<std::wstring>{L"post 2575 0 0", L"modal ReconnectBox"}));
    // Never in desktop mode.
    CUIDataMgr::GetInstance()->m_bPcVersion = 1;
    fake_.calls.clear();
    Send(UI_DOV_DISCONNECT_NTY, 0);
    EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(MainFrameTest, SleepLogsOutInDesktopModeWhenConnected) {
    fake_.connected = true;
    Send(UI_CENTRE_SLEEP_NTY);
    EXPECT_EQ(fake_.calls, std::vector<std::wstring>{L"disconnect"});
    fake_.calls.clear();
    fake_.connected = false;
    Send(UI_CENTRE_SLEEP_NTY);
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    fake_.connected = true;
    Send(UI_CENTRE_SLEEP_NTY);
    EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(MainFrameTest, TabletRequests) {
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    Send(UI_NUBO_SHOW_CENTER_CTRL_NTY);
    EXPECT_EQ(fake_.calls,
              (std::vector<std::wstring>{L"show MainMenu 0", L"home CenterControlDlg",
                                         L"slidescreen zel 1", L"case zel caseShowSubPage"}));
    EXPECT_EQ(Text(L"StcTitleName"), L"中控管理");
    EXPECT_EQ(Control(L"StcTitleImg")->GetBkImage(), L"res/title/imgCenterCtrl.png");
    EXPECT_EQ(Cur(), L"CenterControlDlg");
    EXPECT_TRUE(frameObj_->IsTabletPage());
    fake_.calls.clear();
    Send(UI_NUBO_SHOW_SYS_CONFIG_NTY);
    EXPECT_EQ(Text(L"StcTitleName"), L"系统设置");
    EXPECT_EQ(Cur(), L"SysConfigDlg");
    EXPECT_TRUE(fake_.Called(L"home SysConfigDlg"));
    fake_.calls.clear();
    Send(UI_NUBO_SHOW_DOV_MANAGE_NTY);
    EXPECT_EQ(fake_.calls, std::vector<std::wstring>{L"slidescreen zel 1"});
    fake_.calls.clear();
    Send(UI_NUBO_HOME_KEY_NTY);
    EXPECT_TRUE(fake_.Called(L"slidescreen zel 0"));
    EXPECT_EQ(fake_.calls.back(), L"wantexit");
    EXPECT_FALSE(frameObj_->IsTabletPage());
    EXPECT_EQ(Cur(), L"");
}

// The tablet's login: the user reaches the facade, never the password digest.
TEST_F(MainFrameTest, TabletLoginCopiesTheUserOnly) {
    TNuboLoginInfo info{};
    std::memcpy(info.tLoginInfo.achPassword, "0123456789abcdef", 16);
    Send(UI_NUBO_LOGIN_INFO_NTY, reinterpret_cast<DuiLib::WPARAM>(&info), 5);
    EXPECT_EQ(fake_.calls,
              (std::vector<std::wstring>{L"facadeuser tablet-user", L"post 2318 0 5"}));
}

TEST_F(MainFrameTest, DataConferenceNoticeInPanelMode) {
    fake_.visible[L"zel"] = true;
    Send(UI_WB_CONF_STATE_NTY, 1);
    Send(UI_NEW_CONF_CALL_REQ);
    EXPECT_FALSE(fake_.dataConf);  // desktop mode ignores both
    EXPECT_TRUE(msgs_.empty());
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    Send(UI_WB_CONF_STATE_NTY, 1);
    EXPECT_TRUE(fake_.dataConf);
    Send(UI_NEW_CONF_CALL_REQ);
    EXPECT_EQ(msgs_, std::vector<std::wstring>{L"数据会议结束"});
    fake_.visible[L"zel"] = false;
    Send(UI_NEW_CONF_CALL_REQ);
    Send(UI_WB_CONF_STATE_NTY, 0);
    fake_.visible[L"zel"] = true;
    Send(UI_NEW_CONF_CALL_REQ);
    EXPECT_EQ(msgs_.size(), 1u);
}

TEST_F(MainFrameTest, RoomNameVideoErrorAndChairChange) {
    std::string name = win32::WideToGbk(L"东厅");
    std::memcpy(fake_.dovInfo.m_achRoomName, name.data(), name.size());
    Send(UI_DOV_INFO_NTY);
    EXPECT_EQ(Text(L"StcRoomName"), L"东厅");
    fake_.inspection.m_bHaveError = 1;
    Send(UI_SELF_INSPECTION_IND, 1);
    fake_.inspection.m_bHaveError = 0;
    Send(UI_SELF_INSPECTION_IND, 1);
    EXPECT_EQ(fake_.calls,
              (std::vector<std::wstring>{L"case zel caseVedioErr", L"case zel caseNoErr"}));
    // The chair moved to another room while the address book shows: back to the overview.
    std::memcpy(fake_.chairMt.achIp, "127.0.28.9", 10);
    Cur(L"AddrBookDlg");
    fake_.calls.clear();
    Send(UI_FRESH_CONF_CHAIRMAN_NTY, 1);
    EXPECT_EQ(fake_.calls, (std::vector<std::wstring>{L"case zel caseShowDovManage",
                                                      L"slideleft AddrBookDlg 0"}));
    EXPECT_EQ(Cur(), L"");
    // Still the chair (the login's address), another page, or wParam 0: nothing.
    for (auto [ip, page, w] :
         {std::tuple{"127.0.28.1", L"AddrBookDlg", 1}, std::tuple{"127.0.28.9", L"ConfCtrlDlg", 1},
          std::tuple{"127.0.28.9", L"AddrBookDlg", 0}}) {
        std::memset(fake_.chairMt.achIp, 0, sizeof fake_.chairMt.achIp);
        std::memcpy(fake_.chairMt.achIp, ip, std::strlen(ip));
        Cur(page);
        fake_.calls.clear();
        Send(UI_FRESH_CONF_CHAIRMAN_NTY, static_cast<DuiLib::WPARAM>(w));
        EXPECT_TRUE(fake_.calls.empty()) << ip;
    }
}

TEST_F(MainFrameTest, QuitAsksThenSavesAndEnds) {
    fake_.boxAnswer = false;
    Click(L"BtnQuit");
    EXPECT_EQ(fake_.boxes, std::vector<std::wstring>{L"是否确定要关闭系统 [cancel]"});
    EXPECT_FALSE(fake_.Called(L"quit"));
    EXPECT_EQ(shortcutSaves_, 0);
    fake_.boxAnswer = true;
    Click(L"BtnQuit");
    EXPECT_TRUE(fake_.Called(L"quit"));
    EXPECT_EQ(shortcutSaves_, 1);
}

TEST_F(MainFrameTest, OverviewPressClearsTheScreenSelection) {
    Click(L"DovManageDlg", L"buttondown");
    EXPECT_EQ(fake_.calls, std::vector<std::wstring>{L"link ClearScreenSel"});
    // Without the link nothing happens.
    PageLinks().ClearScreenSel = nullptr;
    Click(L"DovManageDlg", L"buttondown");
    EXPECT_EQ(fake_.calls.size(), 1u);
}

TEST(VersionText, IsTheVersionAndTheBuildDate) {
    EXPECT_EQ(VersionTextForDate("Dec 14 2026"), "5.2.1.4.5.20261214");
    EXPECT_EQ(VersionTextForDate("jan  1 2027"), "5.2.1.4.5.20270101");
    EXPECT_EQ(VersionTextForDate("Foo 14 2026"), "5.2.1.4.5.00000000");
    EXPECT_EQ(VersionTextForDate(""), "5.2.1.4.5.00000000");
    EXPECT_LE(GetVersionText().size(), 37u);
}

}  // namespace

namespace {

// The reconnect box goes to the middle of its parent in real pixels, scaled or not (the sizes
// it gets are already the real ones), not offset by the parent's position.
TEST(ReconnectBox, IsCentredInRealPixels) {
    struct Case {
        win32::RECT parent;
        win32::SIZE box;
        int x, y;
    } cases[] = {
        {{0, 0, 1920, 1200}, {640, 320}, 640, 440},  // design screen
        {{0, 0, 960, 600}, {320, 160}, 320, 220},    // half scale: all sizes halved
        {{0, 0, 1280, 800}, {427, 213}, 426, 293},   // two thirds, odd sizes round down
        {{100, 50, 1060, 650}, {320, 160}, 320, 220},
    };
    for (const Case& c : cases) {
        win32::POINT at = ReconnectBoxPlace(c.parent, c.box);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

}  // namespace
