// The main frame's login: the login page at start, the automatic login, the login's answer, the
// check boxes and the reset after a logout or a lost link.
#include "tests/app/mainframe_fixture.h"

namespace mainframetest {

// Start: both modes, "AutoLogin" 0, 1 and 2, a stored password or none.
TEST_F(MainFrameTest, StartFillsTheLoginPageAndLogsInWhenRemembered) {
    // The first three columns are the input, the rest what is expected. menuShown and menuHidden
    // are separate because they stand for two different calls, and with AutoLogin 2 in desktop
    // mode neither is made.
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
        // A new window for each row, so that texts and check marks of the row before cannot pass
        // for results of this one. The fake lives on through all rows, hence the cleared log.
        Rebuild();
        fake_.calls.clear();
        CUIDataMgr::GetInstance()->m_bPcVersion = c.desktop ? 1 : 0;
        // The login is stored for the panel rows too. Their expectations then show that panel mode
        // ignores it: no connect, and an empty address field.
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
        // Row five is the telling one: StoreLogin wrote RemberPW 0 because the password is empty,
        // yet the box is expected checked, since checking the automatic login checks it as well.
        // With AutoLogin 2 both boxes stay clear, although the stored password still fills its
        // field.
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
        // The menu and "zel" lines have expectations of their own above; what remains must be the
        // page set alone.
        for (const std::wstring& call : fake_.calls)
            if (call.rfind(L"show ", 0) == 0 && call != L"show MainMenu 0" &&
                call != L"show MainMenu 1" && call != L"show zel 0")
                pages.push_back(call);
        // Has to be an ASSERT, because the loop below indexes up to 18.
        ASSERT_EQ(pages.size(), 19u);
        for (size_t i = 0; i < 19; ++i)
            EXPECT_EQ(pages[i], L"show " + std::wstring(kFramePageSet[i]) + L" 0");
        EXPECT_EQ(fake_.calls.back(), L"link InitScreenList");
    }
}

TEST_F(MainFrameTest, AStoredAddressThePageWouldRefuseIsNotTried) {
    // A broadcast address, one with an empty part and plain text. The valid login is stored first
    // and only the IP key is then overwritten in the file, so the bad address arrives without
    // passing through WriteConfLoginInfo.
    for (const wchar_t* ip : {L"255.255.255.255", L"10.0..1", L"abc"}) {
        fake_.calls.clear();
        StoreLogin(L"127.0.28.1", L"admin", L"admin123", 1);
        win32::WritePrivateProfileString(L"LoginInfo", L"IP", ip, GetConfIniPath().c_str());
        Init();
        EXPECT_FALSE(fake_.CalledStarting(L"connect ")) << ip;
        EXPECT_TRUE(Visible(L"PageLogin"));
        EXPECT_TRUE(fake_.Called(L"show MainMenu 0"));
        // The refused text is still shown, so the user can correct it instead of typing it anew.
        EXPECT_EQ(Text(L"EdIp"), ip);
        EXPECT_EQ(Text(L"EdPassword"), L"admin123");
    }
}

TEST_F(MainFrameTest, AConnectThatCannotStartShowsTheLoginPage) {
    // Any non-zero result means that the connect did not start. No answer message follows in that
    // case, so the frame has to show the page right after the call.
    fake_.connectResult = 27501;
    StoreLogin(L"127.0.28.2", L"admin", L"admin123", 1);
    Init();
    EXPECT_TRUE(fake_.CalledStarting(L"connect "));
    EXPECT_TRUE(Visible(L"PageLogin"));
    EXPECT_FALSE(fake_.Called(L"show MainMenu 1"));
    // The button must be usable, or the user could not try again by hand.
    EXPECT_TRUE(Control(L"BtnLogin")->IsEnabled());
}

// A refused automatic login brings the login page back with the stored values and no menu.
TEST_F(MainFrameTest, ARefusedLoginHidesTheMenuInDesktopMode) {
    StoreLogin(L"127.0.28.3", L"admin", L"wrong", 1);
    Init();
    // The automatic login has hidden the page by now; without that, the check that the refusal
    // brings it back would prove nothing.
    ASSERT_FALSE(Visible(L"PageLogin"));
    fake_.calls.clear();
    // For this message the first parameter is the outcome, 0 for refused and 1 for success, and
    // the second carries the error code.
    Send(UI_CONNECT_RSP, 0, 27514);
    EXPECT_TRUE(Visible(L"PageLogin"));
    EXPECT_FALSE(Visible(L"PageDovManage"));
    EXPECT_TRUE(fake_.Called(L"show MainMenu 0"));
    EXPECT_EQ(Text(L"EdPassword"), L"wrong");
    EXPECT_TRUE(Control(L"BtnLogin")->IsEnabled());
    EXPECT_FALSE(CMainFrameLogic::IsClockTimerRunning());
    // Panel mode: a refusal changes nothing on the frame.
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    // The desktop part left the page visible, so it is hidden by hand; only then can the test see
    // that a refusal in panel mode does not bring it back.
    AppFrame::SetControlVisible(false, pm_, L"PageLogin");
    fake_.calls.clear();
    Send(UI_CONNECT_RSP, 0, 27514);
    EXPECT_FALSE(Visible(L"PageLogin"));
    EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(MainFrameTest, ASuccessStartsTheClockOnceAndRemembersTheLogin) {
    // The fields are filled as if typed, with no automatic login before. What the success stores
    // must therefore come from the page.
    AppFrame::SetControlText(L"127.0.28.4", pm_, L"EdIp");
    AppFrame::SetControlText(L"admin", pm_, L"EdUserName");
    AppFrame::SetControlText(L"s3cret", pm_, L"EdPassword");
    // Only this box is set, yet RemberPW 1 is expected below, because checking it checks the other
    // one too.
    AppFrame::SetOptionSelected(true, pm_, L"CheckAutoLogin");
    Send(UI_CONNECT_RSP, 1, 0);
    // Month and day are written without leading zeros, hour and minute with two digits: 7 March,
    // 9:05 gives "2026-3-7" and "09:05". The labels are filled at once, before the first tick.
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
    // Read straight from the file, because ReadConfLoginInfo gives the password back in clear and
    // would not show how it is stored.
    win32::GetPrivateProfileString(L"LoginInfo", L"PassWord", L"", raw, 256,
                                   GetConfIniPath().c_str());
    EXPECT_NE(std::wstring(raw), L"s3cret");
    EXPECT_FALSE(std::wstring(raw).empty());

    // Assigned into the same object, whose address the time source holds, so the new time counts
    // without installing it again.
    time_ = win32::FakeSystemTime(At(2026, 12, 31, 0, 0));
    // One millisecond short of a second nothing may have ticked; the next one brings the first
    // tick. The labels are then read from the new time.
    win32::AdvanceAndPump(clock_, 999);
    EXPECT_EQ(timeLabels_, 0);
    win32::AdvanceAndPump(clock_, 1);
    EXPECT_EQ(timeLabels_, 1);
    EXPECT_EQ(Text(L"lbDate"), L"2026-12-31");
    EXPECT_EQ(Text(L"lbTime"), L"00:00");
    EXPECT_EQ(fake_.refreshes, 0);
    // Two seconds after the login the refresh comes, once, and its timer stops.
    win32::AdvanceAndPump(clock_, 1000);
    EXPECT_EQ(fake_.refreshes, 1);
    EXPECT_FALSE(CMainFrameLogic::IsRefreshTimerRunning());
    // Six seconds have passed in all: six ticks of the clock, and still the one refresh.
    win32::AdvanceAndPump(clock_, 4000);
    EXPECT_EQ(fake_.refreshes, 1);
    EXPECT_EQ(timeLabels_, 6);
    // A second success: still one clock, a new refresh.
    Send(UI_CONNECT_RSP, 1, 0);
    // A second clock running beside the first would make this 8 instead of 7. The refresh needs
    // its full two seconds again, so it comes only with the next step.
    win32::AdvanceAndPump(clock_, 1000);
    EXPECT_EQ(timeLabels_, 7);
    win32::AdvanceAndPump(clock_, 1000);
    EXPECT_EQ(fake_.refreshes, 2);
    EXPECT_EQ(timeLabels_, 8);
}

TEST_F(MainFrameTest, CheckBoxRules) {
    // Sets a box through the option itself, so the rules run on the change of selection and no
    // click is needed. The automatic login depends on the remembered password: checking the first
    // checks the second, and clearing the second clears the first.
    auto set = [this](const wchar_t* name, bool on) { AppFrame::SetOptionSelected(on, pm_, name); };
    set(L"CheckAutoLogin", true);
    EXPECT_TRUE(Selected(L"CheckRemPassWord"));
    set(L"CheckRemPassWord", false);
    EXPECT_FALSE(Selected(L"CheckAutoLogin"));
    set(L"CheckRemPassWord", true);
    // The link does not work backwards: remembering the password again does not bring the
    // automatic login back.
    EXPECT_FALSE(Selected(L"CheckAutoLogin"));
    set(L"CheckAutoLogin", true);
    set(L"CheckAutoLogin", false);
    EXPECT_TRUE(Selected(L"CheckRemPassWord"));
}

TEST_F(MainFrameTest, DisconnectResetsEverything) {
    AppFrame::SetControlText(L"127.0.28.5", pm_, L"EdIp");
    AppFrame::SetControlText(L"secret", pm_, L"EdPassword");
    Send(UI_CONNECT_RSP, 1, 0);  // RemberPW 0 is written: no box checked
    // From here to the asserts the test builds up what the reset must clear: a current page, a
    // previous page kept by the tip click, a title tab, and a running tip timer. The success above
    // has already started the clock and the refresh timer.
    Cur(L"RoomControlDlg");
    Click(L"BtnTipBg");
    frameObj_->UpdateTitleTabs(L"AddrEditDlg", true);
    Send(UI_SHOW_MSG_NTY);
    Cur(L"AddrBookDlg");
    Send(UI_SHOW_MSG_NTY);
    // These asserts make sure there is something to clear; otherwise the checks after the reset
    // would pass for nothing.
    ASSERT_TRUE(CMainFrameLogic::IsTipTimerRunning());
    ASSERT_EQ(frameObj_->GetPrevPage(), L"RoomControlDlg");
    fake_.calls.clear();
    Send(UI_DISCONNECT);
    EXPECT_TRUE(Visible(L"PageLogin"));
    EXPECT_FALSE(Visible(L"PageDovManage"));
    // The password goes because RemberPW is 0 in the file, while the address stays for the next
    // login.
    EXPECT_EQ(Text(L"EdPassword"), L"");
    EXPECT_EQ(Text(L"EdIp"), L"127.0.28.5");
    EXPECT_TRUE(fake_.Called(L"show MainMenu 0"));
    for (const wchar_t* page : kFramePageSet)
        EXPECT_TRUE(fake_.Called(L"show " + std::wstring(page) + L" 0")) << page;
    EXPECT_TRUE(fake_.Called(L"case zel caseShowDovManage"));
    // The last call counts here, so no other case or window call may follow it.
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
    // The exact list shows that the previous page is really forgotten: going back does not lead to
    // RoomControlDlg, which was open before the reset.
    EXPECT_EQ(fake_.calls, (std::vector<std::wstring>{L"case zel caseShowDovManage",
                                                      L"slidebottom ConfMsgDlg 0"}));
    // A remembered password stays.
    WriteConfLoginInfo(L"127.0.28.5", L"admin", L"secret", TConfLoginChecks{false, true});
    // The second of the two flags just written is the remembered password; the automatic login is
    // off. Remembering alone is enough to keep the field.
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
    // The frame posts a message and does not reset by itself. The fake only records it, so no
    // reset runs in this test.
    EXPECT_EQ(fake_.calls, std::vector<std::wstring>{L"post 2575 0 0"});
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    fake_.calls.clear();
    Send(UI_BEX_DISCONNECT);
    EXPECT_TRUE(fake_.calls.empty());
    // Panel: the tablet host's disconnect notice resets (flag 1) or runs the reconnect box.
    Send(UI_DOV_DISCONNECT_NTY, 1);
    Send(UI_DOV_DISCONNECT_NTY, 0);
    // Both notices were sent without clearing the log in between: the first line belongs to flag
    // 1, the second to flag 0.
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
    // Two cases share the one check at the end: desktop without a connection, then panel mode with
    // one. Neither may disconnect.
    Send(UI_CENTRE_SLEEP_NTY);
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    fake_.connected = true;
    Send(UI_CENTRE_SLEEP_NTY);
    EXPECT_TRUE(fake_.calls.empty());
}

}  // namespace mainframetest
