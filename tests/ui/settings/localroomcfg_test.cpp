// The local room settings page's parameter tab: edit mode, the save's checks, order and
// combination codes, the room record's refusals, the server account's name and number, the
// self-inspection box, the restore texts and the disconnect.
#include <gmock/gmock.h>

#include "tests/ui/pagebench/PageBench.h"
#include "tests/ui/settings/localroomcfg_util.h"

namespace {

using lrctest::Ip;
using lrctest::LocalRoomCfgTest;
using lrctest::Put;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// CheckPageNames returns a list, and the test wants it empty, so a failure prints what it holds.
// This test needs no fixture: the bench is its own object.
TEST(LocalRoomCfgBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kLocalRoomCfgNames), IsEmpty());
}

TEST_F(LocalRoomCfgTest, OpensWithTheTerminalsValuesAndThreeScreensPerList) {
    // The fake terminal's values are set before Start, because the page takes its first texts from
    // them while opening.
    s_.nat = {1, Ip(61, 2, 3, 4)};
    s_.eth.dwGateWay = 0;
    Start();
    EXPECT_EQ(fake_->calls.front(), L"addwindow");
    EXPECT_EQ(Text(L"lbConfName"), L"会场A");
    EXPECT_EQ(Text(L"lbE64"), L"1001");
    EXPECT_EQ(Text(L"lbIP"), L"192.168.1.10");
    EXPECT_EQ(Text(L"edtSubnetMask"), L"255.255.255.0");
    // A gateway of 0 is shown as an empty text, not as 0.0.0.0. SavedValuesAreNormalisedAndCut
    // checks the way back, from empty to 0.
    EXPECT_EQ(Text(L"lbGateWay"), L"");
    EXPECT_EQ(Text(L"lbIsNAT"), L"开启");
    EXPECT_EQ(Text(L"lbNATIp"), L"61.2.3.4");
    EXPECT_TRUE(Selected(L"CheckIsNAT"));
    EXPECT_EQ(Text(L"lbIsVidCurLine"), L"关闭");
    // BtnOk belongs to edit mode, so a freshly opened page must hide it.
    EXPECT_FALSE(Visible(L"BtnOk"));
    for (const wchar_t* list : {L"ConfScreenLogoList", L"ConfScreenBannerList"}) {
        auto* l = dynamic_cast<DuiLib::CListUI*>(Control(list));
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->GetCount(), 3);
        // Rows count from 0 and the labels from 1 with two digits, so item 2 reads 显示器03.
        EXPECT_EQ(AppFrame::GetControlText(Pm(), L"lbScreenLogo", l->GetItemAt(2)), L"显示器03");
    }
    // The page opens on the logo tab; the parameter texts above are filled although their tab
    // isn't the current one.
    EXPECT_EQ(page_->GetCurTab(), kTabLogo);
    Select(L"confparameter", true);
    EXPECT_EQ(page_->GetCurTab(), kTabParam);
}

TEST_F(LocalRoomCfgTest, InAConferenceNeitherEditNorSave) {
    Start();
    // The conference begins after the page was opened, so the page has to ask for this state at
    // the click and can't keep an answer from Start.
    s_.inConf = true;
    Click(L"BtnFixOrCancel");
    EXPECT_FALSE(page_->IsEditing());
    EXPECT_FALSE(Visible(L"BtnOk"));
    EXPECT_EQ(Text(L"BtnFixOrCancel"), L"修 改");
    // Second half: edit mode is entered outside a conference and the conference begins before the
    // save. The save must ask again, send nothing and stay in edit mode.
    s_.inConf = false;
    Edit();
    SetText(L"edtConfName", L"会场B");
    s_.inConf = true;
    Click(L"BtnOk");
    EXPECT_THAT(Boxes(), ElementsAre(L"会议中，不能修改会场参数"));
    EXPECT_THAT(s_.cmds, IsEmpty());
    EXPECT_TRUE(page_->IsEditing());
}

TEST_F(LocalRoomCfgTest, EditShowsTheFieldsAndCancelRestoresTheTerminalsValues) {
    Start();
    Edit();
    EXPECT_TRUE(Visible(L"BtnOk"));
    EXPECT_TRUE(Visible(L"edtConfName"));
    EXPECT_FALSE(Visible(L"lbConfName"));
    EXPECT_EQ(Text(L"BtnFixOrCancel"), L"取 消");
    SetText(L"edtConfName", L"别的");
    SetText(L"edtIP", L"10.0.0.1");
    // BtnFixOrCancel is one button with two roles: in view mode it starts editing, in edit mode it
    // cancels. Its text follows the mode.
    Click(L"BtnFixOrCancel");
    EXPECT_FALSE(page_->IsEditing());
    EXPECT_EQ(Text(L"edtConfName"), L"会场A");
    EXPECT_EQ(Text(L"edtIP"), L"192.168.1.10");
    EXPECT_FALSE(Visible(L"BtnOk"));
    EXPECT_TRUE(Visible(L"lbConfName"));
    EXPECT_EQ(Text(L"BtnFixOrCancel"), L"修 改");
}

TEST_F(LocalRoomCfgTest, NoChangeSendsNothingAndReturnsToView) {
    Start();
    Edit();
    // With nothing altered the save counts as done: it leaves edit mode with no command and no
    // box, unlike a refused save, which stays in edit mode.
    Click(L"BtnOk");
    EXPECT_THAT(s_.cmds, IsEmpty());
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_FALSE(page_->IsEditing());
    EXPECT_FALSE(Visible(L"BtnOk"));
}

// Which settings change picks the combination code; they go name, NAT, display, network.
TEST_F(LocalRoomCfgTest, CombinationCodesAndOrder) {
    // The flags say which settings the round alters; cmds is the exact list of commands expected,
    // in order.
    struct TCase {
        bool name, nat, vid, ip;
        std::vector<std::string> cmds;
    };
    // The code depends on name, NAT and network together: one alone gives 0, name with network 1,
    // NAT with network 2, name with NAT 3, all three 4. Each command of the save carries the same
    // code. The display setting is no part of it: SetVidCutLine has 1 both alone and beside code
    // 4.
    const TCase cases[] = {
        {true, true, true, true, {"SetDovInfo 4", "SetNat 4", "SetVidCutLine 1", "SetEthnet 4"}},
        {true, true, false, false, {"SetDovInfo 3", "SetNat 3"}},
        {false, true, false, true, {"SetNat 2", "SetEthnet 2"}},
        {true, false, false, true, {"SetDovInfo 1", "SetEthnet 1"}},
        {true, false, false, false, {"SetDovInfo 0"}},
        {false, false, true, false, {"SetVidCutLine 1"}},
        {false, false, false, true, {"SetEthnet 0"}},
    };
    Start();
    for (const TCase& c : cases) {
        // Each round starts from the terminal's values (it took nothing of the last one).
        Edit();
        // The fake doesn't take over what was sent, but the edits still hold the last round's
        // input. Cancelling reloads the terminal's values, and the button only cancels in edit
        // mode, hence an Edit before and after it.
        Click(L"BtnFixOrCancel");
        Edit();
        if (c.name) SetText(L"edtConfName", L"会场B");
        if (c.nat) {
            Select(L"CheckIsNAT", true);
            SetText(L"edtNATIp", L"61.2.3.4");
        }
        if (c.vid) Select(L"CheckIsVidCurLine", true);
        if (c.ip) SetText(L"edtIP", L"192.168.1.20");
        Click(L"BtnOk");
        // On a failure the four flags are printed as digits: 1100 is the round with name and NAT.
        EXPECT_EQ(s_.cmds, c.cmds) << c.name << c.nat << c.vid << c.ip;
        EXPECT_FALSE(page_->IsEditing());
    }
}

TEST_F(LocalRoomCfgTest, SavedValuesAreNormalisedAndCut) {
    Start();
    Edit();
    // 1 + 16 double-byte characters = 33 bytes: cut at the last whole character (31 bytes).
    SetText(L"edtConfName", L"a一二三四五六七八九十甲乙丙丁戊己");
    // An empty number is accepted and sent as an empty string, whereas an empty name is refused in
    // InputChecks.
    SetText(L"edtE64", L"");
    // Leading zeros must not turn a part into an octal number: 010 has to become 10, not 8.
    SetText(L"edtIP", L"192.168.001.010");
    SetText(L"edtGateWay", L"");
    Select(L"CheckIsNAT", true);
    // The same for NAT: 061 has to become 61, where an octal reading would give 49.
    SetText(L"edtNATIp", L"061.002.003.004");
    Click(L"BtnOk");
    ASSERT_EQ(s_.sentDov.size(), 1u);
    // The name leaves as GBK bytes. A plain cut at 32 bytes would take in the first half of the
    // last character; converting back to wide text shows that no half character remains.
    const std::string name(s_.sentDov[0].m_achRoomName);
    EXPECT_EQ(name.size(), 31u);
    EXPECT_EQ(win32::GbkToWide(name), L"a一二三四五六七八九十甲乙丙丁戊");
    EXPECT_EQ(std::string(s_.sentDov[0].m_achE164), "");
    ASSERT_EQ(s_.sentEth.size(), 1u);
    EXPECT_EQ(s_.sentEth[0].dwIP, Ip(192, 168, 1, 10));
    EXPECT_EQ(s_.sentEth[0].dwGateWay, 0u);
    EXPECT_EQ(s_.sentEth[0].bEnable, 0);
    ASSERT_EQ(s_.sentNat.size(), 1u);
    EXPECT_EQ(s_.sentNat[0].dwNatIP, Ip(61, 2, 3, 4));
    EXPECT_EQ(Text(L"lbGateWay"), L"");
    // The view shows the normalised address, not the text as it was typed.
    EXPECT_EQ(Text(L"lbIP"), L"192.168.1.10");
    // Same address after normalising: no disconnect warning.
    EXPECT_THAT(Boxes(), IsEmpty());
    // Modify stays usable, since only a really different address locks it, as the next test shows.
    EXPECT_TRUE(Enabled(L"BtnFixOrCancel"));
}

TEST_F(LocalRoomCfgTest, ANewAddressWarnsAndLocksModifyUntilTheNatNotice) {
    Start();
    Edit();
    SetText(L"edtIP", L"192.168.1.77");
    Click(L"BtnOk");
    EXPECT_THAT(Boxes(), ElementsAre(L"修改IP地址将断开连接，请稍等"));
    EXPECT_FALSE(Enabled(L"BtnFixOrCancel"));
    // The view already shows the new address while the page still waits for the terminal.
    EXPECT_EQ(Text(L"lbIP"), L"192.168.1.77");
    // This notice is what unlocks Modify; until it comes, no second edit can begin on top of the
    // pending address change.
    Post(UI_NAT_INFO_NTY);
    EXPECT_TRUE(Enabled(L"BtnFixOrCancel"));
}

// Typed values that the save refuses: the text shown and the field selected; nothing sent.
TEST_F(LocalRoomCfgTest, InputChecks) {
    // A null text leaves the field at the terminal's value, while L"" empties it. The difference
    // matters, because empty fields have refusals of their own.
    struct TCase {
        const wchar_t *name, *e164, *ip, *mask, *gw;
        bool natOn;
        const wchar_t* nat;
        const wchar_t* box;
        const wchar_t* focus;
    };
    const TCase cases[] = {
        {L"", L"1001", nullptr, nullptr, nullptr, false, nullptr, L"会场名称不能为空",
         L"edtConfName"},
        {L"会场 B", L"1001", nullptr, nullptr, nullptr, false, nullptr,
         L"会场名称不可以包含空格及括号中的任意字符 [ ; / ? : & = + $，% ^ —— ]", L"edtConfName"},
        {L"会场A", L"10a1", nullptr, nullptr, nullptr, false, nullptr,
         L"会场号码不合法，E164号只能包含数字及*,号", L"edtE64"},
        {nullptr, nullptr, L"", L"255.255.255.0", L"", false, nullptr, L"DOV IP地址不能为空",
         L"edtIP"},
        {nullptr, nullptr, L"abc", L"255.255.255.0", L"", false, nullptr, L"DOV IP地址非法",
         L"edtIP"},
        {nullptr, nullptr, L"127.0.0.5", L"255.0.0.0", L"", false, nullptr, L"DOV IP地址非法",
         L"edtIP"},
        {nullptr, nullptr, L"224.1.1.1", L"255.255.255.0", L"", false, nullptr,
         L"IP 地址无效：224 不是一个有效项，请指定一个介于 1 和 223 之间的数值", L"edtIP"},
        {nullptr, nullptr, L"10.1.1.1", L"", L"", false, nullptr, L"子网掩码不能为空",
         L"edtSubnetMask"},
        {nullptr, nullptr, L"10.1.1.1", L"0.0.0.0", L"", false, nullptr,
         L"子网掩码无效。子网掩码必须是相邻的，请输入有效的掩码", L"edtSubnetMask"},
        {nullptr, nullptr, L"10.1.1.1", L"255.0.255.0", L"", false, nullptr,
         L"子网掩码无效。子网掩码必须是相邻的，请输入有效的掩码", L"edtSubnetMask"},
        {nullptr, nullptr, L"10.1.1.0", L"255.255.255.0", L"", false, nullptr, L"IP地址非法",
         L"edtSubnetMask"},
        {nullptr, nullptr, L"10.1.1.255", L"255.255.255.0", L"", false, nullptr, L"IP地址非法",
         L"edtSubnetMask"},
        {nullptr, nullptr, L"10.1.1.5", L"255.255.255.0", L"0.1.1.1", false, nullptr,
         L"网关IP地址非法", L"edtGateWay"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, true, L"", L"NAT地址不能为空", L"edtNATIp"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, true, L"127.0.0.1", L"NAT地址非法",
         L"edtNATIp"},
    };
    Start();
    for (const TCase& c : cases) {
        // A refused save stays in edit mode, so the next row has to cancel first. The test on
        // IsEditing matters in the first round, where the same click would start editing.
        if (page_->IsEditing()) Click(L"BtnFixOrCancel");  // back to the terminal's values
        Edit();
        if (c.name) SetText(L"edtConfName", c.name);
        if (c.e164) SetText(L"edtE64", c.e164);
        if (c.ip) SetText(L"edtIP", c.ip);
        if (c.mask) SetText(L"edtSubnetMask", c.mask);
        if (c.gw) SetText(L"edtGateWay", c.gw);
        if (c.natOn) {
            Select(L"CheckIsNAT", true);
            SetText(L"edtNATIp", c.nat);
        }
        Click(L"BtnOk");
        EXPECT_THAT(Boxes(), ElementsAre(c.box)) << c.box;
        EXPECT_THAT(s_.cmds, IsEmpty()) << c.box;
        EXPECT_TRUE(page_->IsEditing()) << c.box;
        auto* edit = dynamic_cast<DuiLib::CEditUI*>(Control(c.focus));
        // Without this check a control that isn't found would equal an empty focus, and the
        // comparison below would pass.
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(Pm()->GetFocus(), edit) << c.box;
    }
    Click(L"BtnFixOrCancel");
    // All three network fields empty: refused without a word.
    Edit();
    // A lone empty address gets its own text in the table above; with mask and gateway empty too,
    // the save is refused with no box at all.
    SetText(L"edtIP", L"");
    SetText(L"edtSubnetMask", L"");
    SetText(L"edtGateWay", L"");
    Click(L"BtnOk");
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_TRUE(page_->IsEditing());
}

TEST_F(LocalRoomCfgTest, GatewayOutsideTheSubnetAsksAndCancelKeepsItSelected) {
    Start();
    Edit();
    SetText(L"edtGateWay", L"10.9.9.1");
    // The queued answer false stands for Cancel; the recorded box text then ends in [cancel].
    fake_->boxAnswers = {false};
    Click(L"BtnOk");
    EXPECT_THAT(Boxes(), ElementsAre(L"默认网关不在由IP地址和子网掩码定义的同一网络段(子网)上,"
                                     L"是否保存此配置？ [cancel]"));
    EXPECT_THAT(s_.cmds, IsEmpty());
    EXPECT_TRUE(page_->IsEditing());
    EXPECT_EQ(Pm()->GetFocus(), Control(L"edtGateWay"));
    // The first box is dropped from the record. The page is still in edit mode with the gateway as
    // typed, so a second click repeats the same question.
    fake_->calls.clear();
    fake_->boxAnswers = {true};
    Click(L"BtnOk");
    // Once confirmed, the gateway goes out as a network change alone, hence code 0.
    EXPECT_THAT(s_.cmds, ElementsAre("SetEthnet 0"));
    EXPECT_EQ(s_.sentEth[0].dwGateWay, Ip(10, 9, 9, 1));
}

TEST_F(LocalRoomCfgTest, SendFailuresStopTheSaveWithTheirTexts) {
    Start();
    struct TCase {
        // Points at the result field in s_ of the one command that is to fail in this round.
        uint16_t* result;
        const wchar_t* text;
        // True if the failure is shown in a box, false if its text goes to the message list.
        bool box;
    };
    for (const TCase& c : {TCase{&s_.dovResult, L"保存会场配置请求发送失败", true},
                           TCase{&s_.natResult, L"保存会场NAT请求发送失败", false},
                           TCase{&s_.vidResult, L"保存会场兼容显示请求发送失败", false},
                           TCase{&s_.ethResult, L"保存会场请求发送失败", false}}) {
        // All results go back to 0, which lets a command through, before one is made to fail.
        // Otherwise the failure of an earlier round would stop the save first and give the wrong
        // text.
        s_.dovResult = s_.natResult = s_.vidResult = s_.ethResult = 0;
        *c.result = 27501;
        s_.msgs.clear();
        Edit();
        // All four settings are altered each time, so that the save gets as far as the command
        // under test.
        SetText(L"edtConfName", L"会场B");
        Select(L"CheckIsNAT", true);
        SetText(L"edtNATIp", L"61.2.3.4");
        Select(L"CheckIsVidCurLine", true);
        SetText(L"edtIP", L"192.168.1.20");
        Click(L"BtnOk");
        if (c.box) {
            EXPECT_THAT(Boxes(), ElementsAre(c.text));
        } else {
            EXPECT_THAT(s_.msgs, ElementsAre(c.text));
        }
        EXPECT_TRUE(page_->IsEditing()) << c.text;
        // The failed save left the page in edit mode; cancelling lets the next round begin with
        // Edit again.
        Click(L"BtnFixOrCancel");
    }
}

TEST_F(LocalRoomCfgTest, RefusedRecordIsLoggedWithTheRoomsNameAndReason) {
    Start();
    struct TCase {
        // Goes out as the last argument of the notice. 2, 3 and 5 are refusals with a reason each;
        // 1, posted after the loop, is the accepted case.
        intptr_t code;
        const wchar_t* reason;
    };
    for (const TCase& c :
         {TCase{3, L"会场名称重复"}, TCase{2, L"会场号码重复"}, TCase{5, L"注册别名重复"}}) {
        s_.msgs.clear();
        s_.cmds.clear();
        Post(UI_DOV_INFO_NTY, 0, c.code);
        EXPECT_THAT(s_.msgs, ElementsAre(std::wstring(L"会场 会场A 注册服务器失败: ") + c.reason));
        // Each refusal also makes the page ask for the account again. The next test checks that
        // the answer doesn't start a loop.
        EXPECT_THAT(s_.cmds, ElementsAre("GetAccountInfo 8001"));
    }
    s_.msgs.clear();
    // The accepted notice logs nothing and makes the page read the terminal's record anew, so the
    // view takes the new name.
    Put(s_.dov.m_achRoomName, "Room B");
    Post(UI_DOV_INFO_NTY, 0, 1);
    EXPECT_THAT(s_.msgs, IsEmpty());
    EXPECT_EQ(Text(L"lbConfName"), L"Room B");
}

TEST_F(LocalRoomCfgTest, AccountGivesNameAndNumberCheckedCutAndNotResentAfterARefusal) {
    Start();
    Put(s_.account.achName, "RoomA");
    Put(s_.account.achE164, "1001");
    // Only the name differs from the terminal's pair, yet name and number go out together in one
    // command.
    Post(UI_SET_ACCOUNT_INFO);
    EXPECT_THAT(s_.cmds, ElementsAre("SetDovInfoFromAccount"));
    EXPECT_EQ(std::string(s_.sentDov[0].m_achRoomName), "RoomA");
    EXPECT_EQ(std::string(s_.sentDov[0].m_achE164), "1001");

    // The terminal refuses it: the notice asks for the account, whose answer is not sent again.
    s_.cmds.clear();
    // The page has to remember the pair it sent last. Otherwise refusal, account request and
    // sending the same pair would follow each other without end.
    Post(UI_DOV_INFO_NTY, 0, 3);
    Post(UI_SET_ACCOUNT_INFO);
    EXPECT_THAT(s_.cmds, ElementsAre("GetAccountInfo 8001"));
    // Another name goes out.
    s_.cmds.clear();
    Put(s_.account.achName, "RoomC");
    Post(UI_SET_ACCOUNT_INFO);
    EXPECT_THAT(s_.cmds, ElementsAre("SetDovInfoFromAccount"));

    // The same pair as the terminal's: nothing.
    s_.cmds.clear();
    // Here the pair is compared with the terminal's own record, not with the pair sent last, which
    // was RoomC.
    Put(s_.account.achName, win32::WideToGbk(L"会场A"));
    Post(UI_SET_ACCOUNT_INFO);
    EXPECT_THAT(s_.cmds, IsEmpty());

    // Checked like typed ones, each on its own: an invalid one keeps the room's own while the
    // other still goes; 40 bytes cut to 32 at a whole character.
    const std::string ownName = win32::WideToGbk(L"会场A");
    struct TCase {
        std::wstring name, e164;
        bool sent;
        std::string sentName, sentE164;
    };
    // An invalid part is replaced by the room's own value, then the pair is compared with the
    // terminal's. Room/A with 1001 becomes 会场A with 1001, so nothing is sent; with 2002 the number
    // still goes. A space passes here, though a typed name with one is refused. In the last row 1
    // + 20 * 2 = 41 bytes become 1 + 15 * 2 = 31, and the empty number keeps 1001.
    const TCase cases[] = {
        {L"Room/A", L"1001", false, "", ""},
        {L"Room/A", L"2002", true, ownName, "2002"},
        {L"Room A", L"1001", true, "Room A", "1001"},
        {L"RoomD", L"10x1", true, "RoomD", "1001"},
        {L"Room/D", L"10x1", false, "", ""},
        {L"a" + std::wstring(20, L'会'), L"", true, "a" + win32::WideToGbk(std::wstring(15, L'会')),
         "1001"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(win32::WideToUtf8(c.name + L" " + c.e164));
        s_.cmds.clear();
        s_.sentDov.clear();
        s_.traces.clear();
        Put(s_.account.achName, win32::WideToGbk(c.name));
        Put(s_.account.achE164, win32::WideToGbk(c.e164));
        Post(UI_SET_ACCOUNT_INFO);
        EXPECT_EQ(s_.cmds.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(std::string(s_.sentDov[0].m_achRoomName), c.sentName);
            EXPECT_EQ(std::string(s_.sentDov[0].m_achE164), c.sentE164);
        }
        // The slash and the x mark the invalid values of the table, so a row with another invalid
        // character needs these two lines changed as well.
        const bool badName = c.name.find(L'/') != std::wstring::npos;
        const bool badNumber = c.e164.find(L'x') != std::wstring::npos;
        // Each refused value leaves one trace, also when nothing is sent: Room/D with 10x1 gives
        // two.
        EXPECT_EQ(s_.traces.size(), (badName ? 1u : 0u) + (badNumber ? 1u : 0u));
    }
}

TEST_F(LocalRoomCfgTest, ServerEnabledLocksNameAndNumber) {
    Start();
    // The message only says that something changed; the page reads the state itself, so the flag
    // is set before the post.
    s_.cloudEnabled = true;
    Post(UI_CLOUD_SERVER_IND);
    EXPECT_FALSE(Enabled(L"edtConfName"));
    EXPECT_FALSE(Enabled(L"edtE64"));
    s_.cloudEnabled = false;
    // The lock isn't one way: once the server is off, both fields can be edited again.
    Post(UI_CLOUD_SERVER_IND);
    EXPECT_TRUE(Enabled(L"edtConfName"));
    EXPECT_TRUE(Enabled(L"edtE64"));
}

TEST_F(LocalRoomCfgTest, SelfInspectionBox) {
    Start();
    // Could not run; no errors to show.
    Post(UI_SELF_INSPECTION_IND, 0, 1);
    // The first argument 0 means that the inspection didn't run, and then the box comes whatever
    // the second one says.
    EXPECT_THAT(Boxes(), ElementsAre(L"正在切换视频源，请稍后自检"));
    // It ran, but the second argument 0 says there is nothing to show: neither the box nor a
    // command.
    Post(UI_SELF_INSPECTION_IND, 1, 0);
    EXPECT_THAT(s_.cmds, IsEmpty());
    // Desktop mode or the main window in place: at once.
    s_.desktop = true;
    Post(UI_SELF_INSPECTION_IND, 1, 1);
    EXPECT_THAT(s_.cmds, ElementsAre("SelfInspectionBox"));
    // 0 means that no timer is waiting. The timer is asked for through the class, not through
    // page_.
    EXPECT_EQ(CLocalRoomCfgLogic::GetSelfInspectionTimer(), 0u);
    // Still sliding: at the latest on the fourth tick.
    s_.desktop = false;
    s_.cmds.clear();
    Post(UI_SELF_INSPECTION_IND, 1, 1);
    EXPECT_NE(CLocalRoomCfgLogic::GetSelfInspectionTimer(), 0u);
    // Three ticks with the window not in place must not open the box; the fourth opens it without
    // waiting any longer.
    Advance(3 * kSelfInspectionTickMs);
    EXPECT_THAT(s_.cmds, IsEmpty());
    Advance(kSelfInspectionTickMs);
    EXPECT_THAT(s_.cmds, ElementsAre("SelfInspectionBox"));
    EXPECT_EQ(CLocalRoomCfgLogic::GetSelfInspectionTimer(), 0u);
    // The timer has to stop once the box is open, or each later tick would open another.
    Advance(5 * kSelfInspectionTickMs);
    EXPECT_EQ(s_.cmds.size(), 1u);
    // In place after two ticks: opens on the next.
    s_.cmds.clear();
    Post(UI_SELF_INSPECTION_IND, 1, 1);
    Advance(2 * kSelfInspectionTickMs);
    // Set between two ticks: the page only looks at the window's place on a tick, so the box comes
    // with the third one.
    s_.mainAtLeft = true;
    Advance(kSelfInspectionTickMs);
    EXPECT_THAT(s_.cmds, ElementsAre("SelfInspectionBox"));
    // A disconnect ends a waiting timer.
    s_.mainAtLeft = false;
    s_.cmds.clear();
    Post(UI_SELF_INSPECTION_IND, 1, 1);
    Post(UI_DISCONNECT);
    EXPECT_EQ(CLocalRoomCfgLogic::GetSelfInspectionTimer(), 0u);
    Advance(5 * kSelfInspectionTickMs);
    EXPECT_THAT(s_.cmds, IsEmpty());
}

TEST_F(LocalRoomCfgTest, RestoreAndCompatibleDisplayResults) {
    Start();
    // Here the first argument is the result: 1 for success, 0 for failure.
    Post(UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND, 1);
    Post(UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND, 0);
    EXPECT_THAT(Boxes(), ElementsAre(L"音视频参数已恢复默认值", L"音视频参数恢复默认值失败"));
    // Here the first argument is the state that was asked for and the second the result: 1, 0
    // means that switching on failed, 0, 0 that switching off failed.
    Post(UI_VID_CUT_LINE_IND, 1, 0);
    Post(UI_VID_CUT_LINE_IND, 0, 0);
    // On success the page shows the terminal's value, so the fake must hold it before the message
    // comes.
    s_.vidCut = 1;
    Post(UI_VID_CUT_LINE_IND, 1, 1);
    EXPECT_THAT(s_.msgs, ElementsAre(L"开启兼容显示失败", L"关闭兼容显示失败"));
    EXPECT_EQ(Text(L"lbIsVidCurLine"), L"开启");
    EXPECT_TRUE(Selected(L"CheckIsVidCurLine"));
}

TEST_F(LocalRoomCfgTest, DisconnectLeavesEditModeWithTheTerminalsValues) {
    Start();
    Edit();
    // Unsaved input and a selected row, both of which the disconnect has to drop.
    SetText(L"edtConfName", L"未保存");
    SelectRow(L"ConfScreenLogoList", 1);
    // Changed with no notice, so Room Z can only reach the edit if the disconnect reloads the
    // record.
    Put(s_.dov.m_achRoomName, "Room Z");
    Post(UI_DISCONNECT);
    EXPECT_FALSE(page_->IsEditing());
    // -1 means that no screen is selected; the hint then takes the place of the logo settings.
    EXPECT_EQ(page_->GetLogoScreen(), -1);
    EXPECT_EQ(Text(L"edtConfName"), L"Room Z");
    EXPECT_FALSE(Visible(L"BtnOk"));
    EXPECT_EQ(Text(L"BtnFixOrCancel"), L"修 改");
    EXPECT_TRUE(Visible(L"LogoHint"));
}

}  // namespace
