// The main frame's title bar: date and time, back and exit, the title tabs, the message tip and
// quitting.
#include "tests/app/mainframe_fixture.h"

namespace mainframetest {

// Hours and minutes are padded to two digits, but month and day are not, so 9 January 2026 reads
// 2026-1-9.
TEST_F(MainFrameTest, DateAndTimeTexts) {
    EXPECT_EQ(FrameTimeText(9, 5), L"09:05");
    EXPECT_EQ(FrameTimeText(0, 0), L"00:00");
    EXPECT_EQ(FrameTimeText(23, 59), L"23:59");
    EXPECT_EQ(FrameTimeText(10, 10), L"10:10");
    EXPECT_EQ(FrameDateText(2026, 1, 9), L"2026-1-9");
}

// Every branch of back and exit: (current page, previous page, tablet flag, mode) gives the
// title, image, the window calls and the new current page.
TEST_F(MainFrameTest, BackAndExitBranches) {
    // A row holds the state before the click and the result expected after it. The rows share one
    // frame, so the loop sets up the state for each and resets the frame at its end.
    struct Case {
        const wchar_t* button;
        const wchar_t* cur;
        const wchar_t* prev;
        // The page the address-book editor was opened from. Back returns to InviteDovDlg or
        // SysConfigDlg when it names one of them, and to AddrBookDlg when it is empty.
        const wchar_t* backName2;
        bool tablet;
        bool desktop;
        const wchar_t* title;  // nullptr: not changed
        // Compared whole and in order. The window that moves need not be the current page: for
        // InviteDovDlg it is AddrBookDlg that slides out. Panel exit hides the pages at once with
        // "show ... 0", slides out "zel" and ends with "wantexit".
        std::vector<std::wstring> calls;
        // Empty means the overview. Two rows keep their page: back on TvWallChildDlg only posts a
        // message, and desktop exit only disconnects, leaving the reset to the notice of the lost
        // link.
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
         {L"case zel caseShowSubPage", L"slideleft AddrEditDlg 0"},
         L"InviteDovDlg"},
        {L"BtnBack",
         L"AddrEditDlg",
         L"",
         L"",
         false,
         true,
         L"呼叫",
         {L"case zel caseShowSubPage", L"slideleft AddrEditDlg 0"},
         L"AddrBookDlg"},
        // Opened from the settings menu, the editor gives the menu back with its title.
        {L"BtnBack",
         L"AddrEditDlg",
         L"",
         L"SysConfigDlg",
         false,
         true,
         L"系统设置",
         {L"case zel caseShowConfCtrl", L"slideleft AddrEditDlg 0"},
         L"SysConfigDlg"},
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
        // Opening the message log makes the frame remember the page it was opened from, which is
        // c.prev here. A ConfMsgDlg row clicks even when c.prev is empty, so that an empty page is
        // remembered and not one from an earlier row.
        if (std::wstring_view(c.prev).size() > 0 || std::wstring_view(c.cur) == L"ConfMsgDlg")
            Click(L"BtnTipBg");
        // This notice is what turns the tablet flag on. It is sent in the desktop row too, which
        // shows that back ignores it there.
        if (c.tablet) Send(UI_NUBO_SHOW_CENTER_CTRL_NTY);
        // The current page is set only now because the steps above change it; the click on
        // BtnTipBg, for one, makes ConfMsgDlg current.
        Cur(c.cur);
        // The mark makes a written title visible. The DualViewDlg row expects an empty title,
        // which passes only if the frame really overwrites the "-".
        AppFrame::SetControlText(L"-", pm_, L"StcTitleName");
        fake_.connected = true;
        // The set-up above may have recorded calls of its own, so the list is emptied just before
        // the click under test.
        fake_.calls.clear();
        Click(c.button);
        EXPECT_EQ(fake_.calls, c.calls);
        // Rows with nullptr leave the title unchecked; an empty string is a real expectation.
        if (c.title != nullptr) {
            EXPECT_EQ(Text(L"StcTitleName"), c.title);
        }
        EXPECT_EQ(Cur(), c.newCur);
        // Back in panel mode must leave the tablet flag off, or the next page opened would still
        // count as the tablet's. Exit rows and desktop rows are not held to this.
        EXPECT_FALSE(frameObj_->IsTabletPage() && c.button == std::wstring_view(L"BtnBack") &&
                     !c.desktop);
        // Leave the next row a clean frame.
        Send(UI_DISCONNECT);
    }
}

// Back from the address-book editor the call page keeps the title and image the menu opened
// it with, not the editor's.
TEST_F(MainFrameTest, BackFromTheEditorTitlesTheCallPageAsTheMenuOpenedIt) {
    // An empty name is what sends the editor back to the call page; SysConfigDlg or InviteDovDlg
    // here would lead to those pages instead.
    CUIDataMgr::GetInstance()->m_strBackName2 = L"";
    Cur(L"AddrEditDlg");
    Click(L"BtnBack");
    EXPECT_EQ(Cur(), L"AddrBookDlg");
    EXPECT_EQ(Text(L"StcTitleName"), L"呼叫");
    // The image is checked here because the table of back and exit rows compares titles but no
    // images.
    EXPECT_EQ(AppFrame::FindControl(pm_, L"StcTitleImg")->GetBkImage(), L"res/title/imgCall.png");
}

TEST_F(MainFrameTest, TitleTabs) {
    frameObj_->UpdateTitleTabs(L"AddrEditDlg", true);
    EXPECT_TRUE(Visible(L"titleTabLeft"));
    EXPECT_TRUE(Visible(L"titleTabRight"));
    EXPECT_EQ(Text(L"titleTabLeft"), L"本地地址簿");
    EXPECT_EQ(Text(L"titleTabRight"), L"在线地址簿");
    // The right tab is selected on purpose. Only then does the later check on titleTabLeft prove
    // that a change of page moves the selection back to the left tab.
    AppFrame::SetOptionSelected(true, pm_, L"titleTabRight");
    frameObj_->UpdateTitleTabs(L"InviteDovDlg", true);
    EXPECT_EQ(Text(L"titleTabLeft"), L"地址簿");
    EXPECT_EQ(Text(L"titleTabRight"), L"其它");
    EXPECT_TRUE(Selected(L"titleTabLeft"));
    frameObj_->UpdateTitleTabs(L"ConfCtrlDlg", true);
    EXPECT_EQ(Text(L"titleTabLeft"), L"地址簿");
    // With false both tabs are hidden, whatever texts they still hold.
    frameObj_->UpdateTitleTabs(L"", false);
    EXPECT_FALSE(Visible(L"titleTabLeft"));
    EXPECT_FALSE(Visible(L"titleTabRight"));
}

// Ten messages in a row must share one timer. If each had started its own, the image would flip
// ten times in a step and end where it began, and the alternating list below would not come out.
TEST_F(MainFrameTest, TenTipsMakeOneBlinkingTimer) {
    for (int i = 0; i < 10; ++i) Send(UI_SHOW_MSG_NTY);
    EXPECT_TRUE(CMainFrameLogic::IsTipTimerRunning());
    EXPECT_TRUE(Control(L"BtnTipBg")->IsEnabled());
    // A message only enables the background button. BtnTip itself stays hidden until the first
    // blink, 500 ms later.
    EXPECT_FALSE(Visible(L"BtnTip"));
    std::vector<std::wstring> images;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(win32::AdvanceAndPump(clock_, 500) >= 0, true);
        // One image is taken after each half second, so the list gives the order of the blinks,
        // beginning with the "down" picture.
        images.push_back(Control(L"BtnTip")->GetBkImage());
        EXPECT_TRUE(Visible(L"BtnTip"));
    }
    EXPECT_EQ(images, (std::vector<std::wstring>{kFrameTipDown, kFrameTipNormal, kFrameTipDown,
                                                 kFrameTipNormal}));
    // Opening the log stops the tip.
    Click(L"BtnTipBg");
    EXPECT_FALSE(CMainFrameLogic::IsTipTimerRunning());
    EXPECT_FALSE(Visible(L"BtnTip"));
    // With the log open there is nothing left to announce, so the button that opens it is disabled
    // again until a new message comes.
    EXPECT_FALSE(Control(L"BtnTipBg")->IsEnabled());
    EXPECT_EQ(Cur(), L"ConfMsgDlg");
    EXPECT_EQ(Text(L"StcTitleName"), L"消息提示");
    EXPECT_TRUE(fake_.Called(L"slidebottom ConfMsgDlg 1"));
    // While the log shows, a new message lights nothing.
    Send(UI_SHOW_MSG_NTY);
    EXPECT_FALSE(CMainFrameLogic::IsTipTimerRunning());
}

// The blink and the clock are set together when the tip starts blinking after a login: the
// clock's next tick falls on the blink's second, a second after the message, not a second
// after the login; and so on, every other blink.
TEST_F(MainFrameTest, TheClockTicksWithTheBlinkOnceTheTipBlinks) {
    // Counted from this login, the message comes at 300 ms and the blinks fall at 800, 1300, 1800
    // and 2300 ms. The clock is set anew with the blink, so it ticks at 1300 and 2300 ms.
    Send(UI_CONNECT_RSP, 1, 0);
    win32::AdvanceAndPump(clock_, 300);
    Send(UI_SHOW_MSG_NTY);
    // This brings the time to 1299 ms. A clock still running from the login would have ticked at
    // 1000 ms, so the count of 0 shows that it was restarted. The one blink so far, at 800 ms,
    // left the "down" picture.
    win32::AdvanceAndPump(clock_, 999);
    EXPECT_EQ(timeLabels_, 0);
    EXPECT_EQ(Control(L"BtnTip")->GetBkImage(), kFrameTipDown);
    // The single millisecond up to 1300 brings the clock's tick and the second blink together.
    // Splitting the second into 999 and 1 pins the tick to its exact moment.
    win32::AdvanceAndPump(clock_, 1);
    EXPECT_EQ(timeLabels_, 1);
    EXPECT_EQ(Control(L"BtnTip")->GetBkImage(), kFrameTipNormal);
    win32::AdvanceAndPump(clock_, 999);
    EXPECT_EQ(timeLabels_, 1);
    // At 2300 ms the clock ticks with the fourth blink. Two blinks pass between ticks, so the
    // picture at a tick is the "normal" one again.
    win32::AdvanceAndPump(clock_, 1);
    EXPECT_EQ(timeLabels_, 2);
    EXPECT_EQ(Control(L"BtnTip")->GetBkImage(), kFrameTipNormal);
}

TEST_F(MainFrameTest, QuitAsksThenSavesAndEnds) {
    // The operator cancels first. Neither the quit nor the saving of the shortcuts may happen
    // before the answer is known.
    fake_.boxAnswer = false;
    Click(L"BtnQuit");
    EXPECT_EQ(fake_.boxes, std::vector<std::wstring>{L"是否确定要关闭系统 [cancel]"});
    EXPECT_FALSE(fake_.Called(L"quit"));
    EXPECT_EQ(shortcutSaves_, 0);
    fake_.boxAnswer = true;
    Click(L"BtnQuit");
    EXPECT_TRUE(fake_.Called(L"quit"));
    // The count is 1 after two clicks, so only the confirmed quit saved the shortcuts, and it did
    // so once.
    EXPECT_EQ(shortcutSaves_, 1);
}

}  // namespace mainframetest
