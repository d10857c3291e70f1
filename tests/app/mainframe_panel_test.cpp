// The main frame in panel mode: the tablet host's notices, its login and the data conference.
#include "tests/app/mainframe_fixture.h"

namespace mainframetest {

TEST_F(MainFrameTest, DualViewRefusals) {
    // The message's second parameter picks the column: 1 for the view text, 0 for the receive
    // text. Code 5 and the unlisted 99 both end in the general text without a reason.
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
    // The log is cleared for each row, so the comparison also proves that each refusal adds
    // exactly one message.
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
    // The order matters: the window slides out first, then the exit is asked for.
    EXPECT_EQ(fake_.calls, (std::vector<std::wstring>{L"slidescreen zel 0", L"wantexit"}));
}

TEST_F(MainFrameTest, TabletRequests) {
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    Send(UI_NUBO_SHOW_CENTER_CTRL_NTY);
    // Compared as a whole: the menu goes and the page is put in its place before "zel" slides in,
    // so the screen does not show the page on its way there.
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
    // This request only brings the window in: no page is set and no title case is run, hence a
    // single call.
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
    // Sixteen recognisable bytes; the rest of the structure, the user name included, stays zero.
    std::memcpy(info.tLoginInfo.achPassword, "0123456789abcdef", 16);
    // The pointer travels as a number and is valid only while Send runs, which is enough because
    // both handlers are called directly.
    Send(UI_NUBO_LOGIN_INFO_NTY, reinterpret_cast<DuiLib::WPARAM>(&info), 5);
    EXPECT_EQ(fake_.calls,
              (std::vector<std::wstring>{L"facadeuser tablet-user", L"post 2318 0 5"}));
}

TEST_F(MainFrameTest, DataConferenceNoticeInPanelMode) {
    // Written directly into the fake's map, because the message depends on whether "zel" is
    // visible and no call has shown it yet.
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
    // The message needs both conditions. First the window is hidden while the conference is on,
    // then the conference is off while the window is visible; the count stays at 1 through both.
    fake_.visible[L"zel"] = false;
    Send(UI_NEW_CONF_CALL_REQ);
    Send(UI_WB_CONF_STATE_NTY, 0);
    fake_.visible[L"zel"] = true;
    Send(UI_NEW_CONF_CALL_REQ);
    EXPECT_EQ(msgs_.size(), 1u);
}

}  // namespace mainframetest
