// The main frame's layout, start window and the conference's notices; the title bar, the login
// and panel mode have their own files (mainframe_*_test.cpp).
#include "tests/app/mainframe_fixture.h"

namespace mainframetest {

// The names are looked up before any case is applied. The visibility checks that follow depend on
// order, because each one reads what the last DoCase left on the controls.
TEST_F(MainFrameTest, LayoutHoldsTheFrameControls) {
    for (const wchar_t* name :
         {L"PageLogin",      L"PageDovManage",    L"EdIp",          L"EdUserName", L"EdPassword",
          L"CheckAutoLogin", L"CheckRemPassWord", L"lbSysName",     L"version",    L"StcTitleName",
          L"StcTitleImg",    L"titleTabLeft",     L"titleTabRight", L"BtnBack",    L"BtnExit",
          L"BtnQuit",        L"BtnTip",           L"BtnTipBg",      L"lbDate",     L"lbTime",
          L"StcRoomName",    L"DovManageDlg"})
        EXPECT_NE(Control(name), nullptr) << name;
    // DoCase applies a case as well as reporting whether the skin has it, so after this loop the
    // frame stands in the last case of the list. The checks below therefore choose their own case
    // first.
    for (const wchar_t* c :
         {kCaseShowSubPage, kCaseShowDovManage, kCaseShowConfCtrl, kCaseNoErr, kCaseVedioErr})
        EXPECT_TRUE(pm_->DoCase(c)) << c;
    pm_->DoCase(kCaseShowSubPage);
    EXPECT_TRUE(Visible(L"BtnBack"));
    EXPECT_TRUE(Visible(L"StcTitleName"));
    // Coming straight after the sub-page case, which showed both controls, the two EXPECT_FALSE
    // lines prove that this case hides them.
    pm_->DoCase(kCaseShowDovManage);
    EXPECT_FALSE(Visible(L"BtnBack"));
    EXPECT_FALSE(Visible(L"StcTitleName"));
    EXPECT_TRUE(Visible(L"StcRoomName"));
    // The error label is shown first so that the later check on kCaseNoErr sees it go away, and
    // not merely absent from the start.
    pm_->DoCase(kCaseVedioErr);
    EXPECT_TRUE(Visible(L"LabVideoErr"));
    pm_->DoCase(kCaseNoErr);
    EXPECT_FALSE(Visible(L"LabVideoErr"));
}

// Each row goes through the notice twice, first with an endpoint that is in the conference and
// then with one that is not. The whole message list is compared, so an extra message fails as well
// as a wrong text.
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
    // Endpoint 7 is the number the rows put in m_dwReserve1. The frame finds this record by it and
    // puts its room name into the text, as in 会场东厅%s上线时 for code 10102.
    dov.m_wEpID = 7;
    // The record holds the name as GBK bytes, so the wide text is converted before it is copied.
    // The copy brings no terminator; the zeroed record supplies it.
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
        // Endpoint 8 has no record in the list, so the room name can't be found.
        fake_.reason.m_dwReserve1 = 8;
        Send(UI_QAL_REASON_IND);
        // This checks both directions. Code 10101 names a room and must leave the list empty,
        // while 10000 names none and must still give its message.
        EXPECT_EQ(msgs_.empty(), QalReasonNamesRoom(r.code)) << r.code;
    }
    // Codes without a text add no message. 10012 lies just past 10011, so it shows that the known
    // codes are matched one by one and not as a range running on to 10050.
    for (uint32_t code : {12345u, 0u, 10012u}) {
        msgs_.clear();
        fake_.reason.m_dwReason = code;
        Send(UI_QAL_REASON_IND);
        EXPECT_TRUE(msgs_.empty()) << code;
    }
    // Out of a conference a room reason is dropped, the others stay.
    fake_.confState = 0;
    // Endpoint 7 is still in the list, so the dropped 10102 is due to the conference state and not
    // to a failed lookup.
    fake_.reason.m_dwReserve1 = 7;
    for (uint32_t code : {10102u, 10003u}) {
        msgs_.clear();
        fake_.reason.m_dwReason = code;
        Send(UI_QAL_REASON_IND);
        EXPECT_EQ(msgs_.size(), code == 10003u ? 1u : 0u) << code;
    }
}

// The question names the caller by the alias, then by the E.164 number, then by the IP address,
// taking the first that is not empty. With none of them the question is still asked, just without
// a name.
TEST_F(MainFrameTest, JoinQuestionNamesTheRoomAndAnswers) {
    struct Case {
        const char* alias;
        const char* e164;
        // On a little-endian machine 0x04030201 lies in memory as the bytes 1, 2, 3, 4, which is
        // why the question shows 1.2.3.4.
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
        // The fake keeps adding to these lists, so they are emptied for each row; otherwise the
        // single-entry checks below would fail from the second asked row on.
        fake_.boxes.clear();
        fake_.replies.clear();
        fake_.chair = c.chair;
        fake_.boxAnswer = c.ok;
        fake_.joinReq = TWqConfEpInfo{};
        fake_.joinReq.m_wConfID = 3;
        fake_.joinReq.m_Index = 9;
        // 7 is neither answer, so the check for 1 or 0 below proves that the frame wrote the
        // operator's choice into the reply and did not send the request back as it came.
        fake_.joinReq.m_bPermit = 7;
        std::memcpy(fake_.joinReq.m_tCallAddr.m_tAlias.m_abyAlias, c.alias, std::strlen(c.alias));
        std::memcpy(fake_.joinReq.m_tCallAddr.m_tE164.m_abyAlias, c.e164, std::strlen(c.e164));
        std::memcpy(&fake_.joinReq.m_tCallAddr.m_dwIP, &c.ipNetworkBytes, 4);
        Send(UI_JOIN_CONF_REQ_CHAIR);
        // A terminal that is not the chair neither asks nor answers, although boxAnswer is true in
        // that row.
        if (c.question == nullptr) {
            EXPECT_TRUE(fake_.boxes.empty());
            EXPECT_TRUE(fake_.replies.empty());
            continue;
        }
        EXPECT_EQ(fake_.boxes, std::vector<std::wstring>{c.question});
        // This must stop the test on failure, because the next lines read replies[0].
        ASSERT_EQ(fake_.replies.size(), 1u);
        EXPECT_EQ(fake_.replies[0].m_bPermit, c.ok ? 1u : 0u);
        // The conference and index come back unchanged, so the reply still points to the request
        // it answers.
        EXPECT_EQ(fake_.replies[0].m_wConfID, 3);
        EXPECT_EQ(fake_.replies[0].m_Index, 9);
    }
    // An alias filling its whole field is read within it.
    fake_.chair = true;
    fake_.boxes.clear();
    fake_.joinReq = TWqConfEpInfo{};
    // No zero is left in the field to end the text. The question must hold exactly 65 letters and
    // nothing from the fields behind it.
    std::memset(fake_.joinReq.m_tCallAddr.m_tAlias.m_abyAlias, 'x',
                sizeof fake_.joinReq.m_tCallAddr.m_tAlias.m_abyAlias);
    Send(UI_JOIN_CONF_REQ_CHAIR);
    ASSERT_EQ(fake_.boxes.size(), 1u);
    EXPECT_EQ(fake_.boxes[0], L"是否允许" + std::wstring(65, L'x') + L"加入会议 [cancel]");
}

TEST_F(MainFrameTest, RoomNameVideoErrorAndChairChange) {
    std::string name = win32::WideToGbk(L"东厅");
    std::memcpy(fake_.dovInfo.m_achRoomName, name.data(), name.size());
    Send(UI_DOV_INFO_NTY);
    EXPECT_EQ(Text(L"StcRoomName"), L"东厅");
    // The error flag alone picks the case, 1 for caseVedioErr and 0 for caseNoErr. The call list
    // is not cleared after the room name notice, so the exact match also shows that the name made
    // no recorded call.
    fake_.inspection.m_bHaveError = 1;
    Send(UI_SELF_INSPECTION_IND, 1);
    fake_.inspection.m_bHaveError = 0;
    Send(UI_SELF_INSPECTION_IND, 1);
    EXPECT_EQ(fake_.calls,
              (std::vector<std::wstring>{L"case zel caseVedioErr", L"case zel caseNoErr"}));
    // The chair moved to another room while the address book shows: back to the overview.
    std::memcpy(fake_.chairMt.achIp, "127.0.28.9", 10);
    // The notice acts on the page that is current when it arrives, so the page is set before
    // sending.
    Cur(L"AddrBookDlg");
    fake_.calls.clear();
    Send(UI_FRESH_CONF_CHAIRMAN_NTY, 1);
    EXPECT_EQ(fake_.calls, (std::vector<std::wstring>{L"case zel caseShowDovManage",
                                                      L"slideleft AddrBookDlg 0"}));
    // An empty current page name stands for the overview.
    EXPECT_EQ(Cur(), L"");
    // Still the chair (the login's address), another page, or wParam 0: nothing.
    for (auto [ip, page, w] :
         {std::tuple{"127.0.28.1", L"AddrBookDlg", 1}, std::tuple{"127.0.28.9", L"ConfCtrlDlg", 1},
          std::tuple{"127.0.28.9", L"AddrBookDlg", 0}}) {
        // The copy below leaves out the terminator, so the field is zeroed first. Each row differs
        // from the case above in one value only: the address, the page or wParam.
        std::memset(fake_.chairMt.achIp, 0, sizeof fake_.chairMt.achIp);
        std::memcpy(fake_.chairMt.achIp, ip, std::strlen(ip));
        Cur(page);
        fake_.calls.clear();
        Send(UI_FRESH_CONF_CHAIRMAN_NTY, static_cast<DuiLib::WPARAM>(w));
        EXPECT_TRUE(fake_.calls.empty()) << ip;
    }
}

TEST_F(MainFrameTest, OverviewPressClearsTheScreenSelection) {
    Click(L"DovManageDlg", L"buttondown");
    EXPECT_EQ(fake_.calls, std::vector<std::wstring>{L"link ClearScreenSel"});
    // Without the link nothing happens.
    PageLinks().ClearScreenSel = nullptr;
    Click(L"DovManageDlg", L"buttondown");
    // The list was not cleared, so the one entry is still that of the first press.
    EXPECT_EQ(fake_.calls.size(), 1u);
}

// The input has the form of the __DATE__ macro, where a one-digit day is padded with a space: "jan
// 1 2027" becomes 20270101, and the month matches in either case. An unknown month or an empty
// text zeroes the whole date, not just the month.
TEST(VersionText, IsTheVersionAndTheBuildDate) {
    EXPECT_EQ(VersionTextForDate("Dec 14 2026"), "5.2.1.4.5.20261214");
    EXPECT_EQ(VersionTextForDate("jan  1 2027"), "5.2.1.4.5.20270101");
    EXPECT_EQ(VersionTextForDate("Foo 14 2026"), "5.2.1.4.5.00000000");
    EXPECT_EQ(VersionTextForDate(""), "5.2.1.4.5.00000000");
    EXPECT_LE(GetVersionText().size(), 37u);
}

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
        // The place is half the difference of the sizes, rounded down: (1280 - 427) / 2 gives 426
        // and (800 - 213) / 2 gives 293. The last parent is 960 by 600 like the second, so both
        // give 320, 220; adding its position would give 420, 270.
        win32::POINT at = ReconnectBoxPlace(c.parent, c.box);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

}  // namespace mainframetest
