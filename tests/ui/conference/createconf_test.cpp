// The create-conference page's form on the page test bench: the default name, the name and
// duration checks, the start with its notice, time-out and outcome, the templates shown on the
// form and the conference record built from them, the settings view and saving.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UIMsgDef.h"
#include "serverclient/urlevents.h"
#include "tests/ui/conference/createconf_fixture.h"
#include "ui/conference/ConfStartNotice.h"

namespace createconftest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared both with what ConfNameRefusal returns and with the text of the box a start puts up, so
// the wording here has to match the page's refusal character for character.
constexpr wchar_t kBadName[] =
    L"会议名称仅支持汉字、英文字母、数字、特殊字符'_' '-' '@' '.' '(' ')' '#'，不支持其他特殊符号";

// The limit is measured on the room name before the suffix is added. A 36-byte name stands alone,
// while a 35-byte one still gets the three-character suffix and so ends up longer, at 41 bytes.
TEST_F(CreateConfTest, DefaultNameFollowsTheRoomNameUpTo36Bytes) {
    struct TCase {
        std::wstring room;
        std::wstring name;
    };
    const std::wstring b36(18, L'房');  // 36 bytes in GBK
    // 17 two-byte characters plus one ASCII byte make 35, the longest room name that still takes
    // the suffix.
    const std::wstring b35 = std::wstring(17, L'房') + L"x";
    for (const TCase& c :
         {TCase{L"会议室A", L"会议室A的会议"}, TCase{b36, b36}, TCase{b35, b35 + L"的会议"}}) {
        SetRoom(c.room, "10001", 0);
        Page().InitPage();
        EXPECT_EQ(Get(L"EditName"), c.name) << win32::WideToUtf8(c.room);
    }
}

// A room-info notice rebuilds the default name even over text the user has typed, so the typed
// name is lost rather than merged.
TEST_F(CreateConfTest, RoomInfoReplacesATypedName) {
    Type(L"EditName", L"周会");
    SetRoom(L"大厅", "10001", 0);
    bench.Post(UI_DOV_INFO_NTY);
    EXPECT_EQ(Get(L"EditName"), L"大厅的会议");
}

// Nothing is set up in the body, so these are the values the fixture leaves on a freshly opened
// page. Item 3 of the duration list is 240 minutes, and the single member is the room itself,
// identified by its name, number and address together.
TEST_F(CreateConfTest, InitPageTakesTheDefaultTemplateAndTheRoomAlone) {
    EXPECT_EQ(Get(L"BtnTempSel"), L"默认(2M 1080P)");
    EXPECT_EQ(ComboSel(L"ComboTime"), 3);
    EXPECT_EQ(Get(L"lbNumer"), L"1个");
    ASSERT_EQ(Page().GetMembers().size(), 1u);
    const TAddrEntryInfo& self = Page().GetMembers()[0].m_tEntryInfo;
    EXPECT_EQ(Text(self.m_achName), win32::WideToGbk(L"会议室A"));
    EXPECT_EQ(Text(self.m_achE164), "10001");
    EXPECT_EQ(Text(self.m_achIp), "10.0.2.3");
    EXPECT_EQ(Picker().GetSelPubTemp(), 0);
    EXPECT_EQ(Page().GetPubTemp().atVideoFormat[0].nFrame, 60);
}

TEST_F(CreateConfTest, DurationsOfTheForm) {
    struct TCase {
        // Index in ComboTime. Items 0 to 5 are fixed lengths; item 6 is the custom one, which
        // shows TimeLayout with its hour field and minute list.
        int item;
        std::wstring hours;
        int minuteItem;
        uint32_t minutes;    // sent, when no box
        const wchar_t* box;  // the refusal, or null
    };
    // The minute list moves in quarters of an hour, so item 3 is 45 and "2h" with item 3 gives 2 *
    // 60 + 45 = 165, the trailing letter being ignored. Exactly 24 hours passes and one quarter
    // more is refused. An empty hour field counts as zero, which is refused only when the minutes
    // are zero too. The eleven-digit entry does not fit in 32 bits and still has to be refused as
    // too long, not wrap round to an accepted value.
    const TCase cases[] = {
        {0, L"", -1, 60, nullptr},
        {1, L"", -1, 120, nullptr},
        {2, L"", -1, 180, nullptr},
        {3, L"", -1, 240, nullptr},
        {4, L"", -1, 360, nullptr},
        {5, L"", -1, 480, nullptr},
        {6, L"24", 0, 1440, nullptr},
        {6, L"24", 1, 0, L"自定义会议时长不能超过24小时"},
        {6, L"25", -1, 0, L"自定义会议时长不能超过24小时"},
        {6, L"", 1, 15, nullptr},
        {6, L"2h", 3, 165, nullptr},
        {6, L"", 0, 0, L"会议时长不能为0"},
        {6, L"0", -1, 0, L"会议时长不能为0"},
        {6, L"99999999999", -1, 0, L"自定义会议时长不能超过24小时"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.item);
        SCOPED_TRACE(win32::WideToUtf8(c.hours));
        // Puts the form back to its defaults, so a case does not inherit the hours or minutes of
        // the one before it.
        Page().InitPage();
        Fakes().serverTemp.ClearCalls();
        // Boxes pile up over the loop, unlike the server calls cleared above, so each case is
        // judged by the growth from this count.
        const size_t boxes = bench.Boxes().size();
        SetDuration(c.item, c.hours, c.minuteItem);
        EXPECT_EQ(Visible(L"TimeLayout"), c.item == 6);
        Call();
        if (c.box == nullptr) {
            // An assertion rather than an expectation, because the next line reads the arguments
            // of that call and needs one to exist. Argument 1 is the duration in minutes.
            ASSERT_EQ(Fakes().serverTemp.Count("CreatConf"), 1u);
            EXPECT_EQ(Fakes().serverTemp.Last("CreatConf").Arg<uint32_t>(1), c.minutes);
            EXPECT_EQ(bench.Boxes().size(), boxes);
        } else {
            EXPECT_EQ(Fakes().serverTemp.Count("CreatConf"), 0u);
            ASSERT_EQ(bench.Boxes().size(), boxes + 1);
            EXPECT_EQ(bench.Boxes().back().strText, c.box);
            EXPECT_FALSE(bench.Boxes().back().bShowCancel);
            EXPECT_TRUE(bench.Boxes().back().bConf);
            // A refusal comes before the start, so the calling notice must not appear behind the
            // box.
            EXPECT_FALSE(Visible(L"PageNotice"));
        }
        (void)bench.Click(kPage, L"BtnNoticeBack");
    }
}

// The name check is first tried directly, one character at a time, and then through the start
// button, where a refusal must appear as a box and stop the request.
TEST_F(CreateConfTest, ForbiddenCharactersAndTheirAcceptedNeighbours) {
    const std::wstring forbidden =
        L" `~!$^&*%+=|{},:;'\\[]<>/?"
        L"\uFF01\u2026\u2014\u3010\u3011\u2018\uFF1B\uFF1A\u201D\u201C"
        L"\u3002\uFF0C\u3001\uFF1F\uFFE5\uFF04\uFF06";
    // 25 ASCII characters, the space included, plus 10 and 7 wide ones. The count catches an
    // escape that is mistyped or swallowed, which would otherwise quietly shrink the set being
    // tried.
    ASSERT_EQ(forbidden.size(), 42u);
    // Each character follows a valid name, so the refusal can come from that character alone and
    // not from an empty or otherwise bad text.
    for (wchar_t ch : forbidden)
        EXPECT_EQ(ConfNameRefusal(std::wstring(L"周会") + ch), kBadName) << int(ch);
    // Close relatives of refused characters that must pass: full-width brackets, the straight
    // double quote although both curly ones are refused, and U+2019 although U+2018 is refused. A
    // check widened to whole ranges of punctuation would break these.
    for (const wchar_t* ok : {L"周会（一）", L"周会\"A\"", L"a_b-c@d.e(f)#g", L"\u2019\u300A"})
        EXPECT_EQ(ConfNameRefusal(ok), L"") << win32::WideToUtf8(ok);
    EXPECT_EQ(ConfNameRefusal(L""), L"请输入模板名称");

    Type(L"EditName", L"周 会");
    Call();
    Type(L"EditName", L"");
    Call();
    // One box for each press and in the order of the presses: the space gives the character
    // refusal, the empty field asks for a name.
    EXPECT_THAT(BoxTexts(), ElementsAre(kBadName, L"请输入模板名称"));
    EXPECT_EQ(Fakes().serverTemp.Count("CreatConf"), 0u);
}

// The page keeps its record in GBK and sends a UTF-8 copy. The sent name is shortened at a whole
// character when it does not fit, while the page's own record keeps the full name.
TEST_F(CreateConfTest, TheStartSendsUtf8CutAtACharacterAndKeepsGbk) {
    struct TCase {
        std::wstring name;
        std::wstring sent;  // as the server reads it
    };
    // Thirty characters take 60 bytes in GBK, which the record holds whole, but 90 in UTF-8. The
    // sent name stops at 21 characters, 63 bytes; a 22nd would need 66.
    const std::wstring long30(30, L'会');
    for (const TCase& c : {TCase{L"周会", L"周会"}, TCase{long30, std::wstring(21, L'会')}}) {
        Fakes().serverTemp.ClearCalls();
        Type(L"EditName", c.name);
        Call();
        ASSERT_EQ(Fakes().serverTemp.Count("CreatConf"), 1u);
        const auto sent = Fakes().serverTemp.Last("CreatConf").Arg<TUrlPersonTemp>(0);
        EXPECT_EQ(Text(sent.tHead.achName), win32::WideToUtf8(c.sent));
        EXPECT_EQ(Text(Page().GetConfTemp().tHead.achName), win32::WideToGbk(c.name));
        EXPECT_EQ(sent.wInviteMemberNum, 1u);
        EXPECT_EQ(Text(sent.atInviteMember[0].achAccount), "room-acc");
        EXPECT_EQ(Text(sent.atInviteMember[0].achName), win32::WideToUtf8(L"会议室A"));
        // Pressing start moves the shared call state to 1, which the conference-state handling
        // later relies on to tell that a start is under way.
        EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 1);
        (void)bench.Click(kPage, L"BtnNoticeBack");
    }
}

TEST_F(CreateConfTest, NoticeAndTimeOut) {
    Call();
    EXPECT_TRUE(Visible(L"PageNotice"));
    EXPECT_EQ(Get(L"LabelTip"), kNoticeCalling);
    // One millisecond short of the 35-second limit; the single step that follows lands exactly on
    // it, so the pair pins the time-out from both sides.
    bench.Advance(34999);
    EXPECT_EQ(Get(L"LabelTip"), kNoticeCalling);
    bench.Advance(1);
    EXPECT_EQ(Get(L"LabelTip"), L"模板会议开启失败，请稍后再试");
    EXPECT_EQ(g_nCreateConfTimer, 0u);
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 1);  // left as it was
    (void)bench.Click(kPage, L"BtnNoticeBack");
    // Leaving the notice also puts its text back to the calling words. Otherwise the next start
    // would open on the old failure message.
    EXPECT_FALSE(Visible(L"PageNotice"));
    EXPECT_EQ(Get(L"LabelTip"), kNoticeCalling);
}

// A creation the server did not take (its failure notice from the server client) ends the start
// at once with the time-out's words; another press's failure leaves the start waiting.
TEST_F(CreateConfTest, AFailedCreationEndsTheStartAtOnce) {
    Call();
    bench.Post(UI_SHOW_ERROR_MESSAGE, ev_Url_SetConfSpeaker, 0);
    EXPECT_EQ(Get(L"LabelTip"), kNoticeCalling);
    EXPECT_NE(g_nCreateConfTimer, 0u);
    bench.Post(UI_SHOW_ERROR_MESSAGE, ev_Url_CreatConf, 20401);
    EXPECT_EQ(Get(L"LabelTip"), L"模板会议开启失败，请稍后再试");
    // The timer has to go together with the failure, or it would run out later and report the same
    // start a second time.
    EXPECT_EQ(g_nCreateConfTimer, 0u);
    EXPECT_TRUE(Visible(L"PageNotice"));
    (void)bench.Click(kPage, L"BtnNoticeBack");
    // With no start waiting, a late failure changes nothing.
    bench.Post(UI_SHOW_ERROR_MESSAGE, ev_Url_CreatConf, 0);
    EXPECT_EQ(Get(L"LabelTip"), kNoticeCalling);
}

// Whether the room is among a template's members decides how the start ends. With the room
// invited, the start goes on waiting for it to join; without it, the conference appearing in the
// server's list is enough to finish.
TEST_F(CreateConfTest, APersonalTemplateNamesTheRoomByItsAccountNumberOrAddress) {
    // The room: account "room-acc", E164 10001, address 10.0.2.3.
    struct TCase {
        const char* account;
        // Says how the account text is to be read: 1 goes with an account, 5 with an E164 number
        // and 7 with an IP address.
        uint8_t accountType;
        bool withRoom;
    };
    const TCase cases[] = {
        {"room-acc", 1, true},  {"10001", 5, true},     {"10.0.2.3", 7, true},
        {"10.0.2.4", 7, false}, {"3.2.0.10", 7, false},  // the address's bytes the other way round
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.account);
        TUrlPersonTemp p = PersonTemp(L"周会", 90);
        p.wInviteMemberNum = 1;
        // Deliberately not the room's name, so a match can come only through the account text and
        // its type.
        Put(p.atInviteMember[0].achName, "member");
        Put(p.atInviteMember[0].achAccount, c.account);
        p.atInviteMember[0].byAccountType = c.accountType;
        Page().SetPersonTemp(p);
        Page().UpdateTempInfo();
        // A fresh name for each case, so the listed conference belongs to this start and cannot be
        // taken for one from an earlier round.
        const std::wstring name = L"分会" + std::to_wstring(++n);
        Type(L"EditName", name);
        // The list is empty at the press, so the entry put in afterwards is a conference that was
        // not there before the start.
        Fakes().serverConf.Set("GetStartConfs", std::vector<TUrlConfInfo>{});
        Call();
        // The server lists the new conference while the room is being called in.
        TUrlConfInfo started{};
        Put(started.achConfId, "c" + std::to_string(n));
        Put(started.achName, win32::WideToGbk(name));
        Fakes().serverConf.Set("GetStartConfs", std::vector<TUrlConfInfo>{started});
        bench.Post(UI_REFRESH_CONF_LIST);
        EXPECT_EQ(Get(L"LabelTip"),
                  c.withRoom ? std::wstring(kNoticeCalling) : kCreateConfStartedWithoutRoom);
        EXPECT_EQ(g_nCreateConfTimer != 0, c.withRoom) << "the start waits for the room";
        // In the cases that wait for the room the timer is still running. It is a global, so it is
        // killed by hand before the next case checks whether it is set.
        if (g_nCreateConfTimer != 0) win32::KillTimer(nullptr, g_nCreateConfTimer);
        g_nCreateConfTimer = 0;
        (void)bench.Click(kPage, L"BtnNoticeBack");
    }
}

// Were the first timer left alive, it would fire at 35 seconds, inside the second wait, which ends
// at 40. The second start is due 35 seconds after its own press, so 20000 and then 15000 reach its
// limit exactly.
TEST_F(CreateConfTest, ASecondStartRestartsTheTimeOut) {
    Call();
    bench.Advance(20000);
    (void)bench.Click(kPage, L"BtnNoticeBack");
    Call();
    bench.Advance(20000);  // the first time-out would have run out here
    EXPECT_EQ(Get(L"LabelTip"), kNoticeCalling);
    bench.Advance(15000);
    EXPECT_EQ(Get(L"LabelTip"), L"模板会议开启失败，请稍后再试");
}

// The page closes when the state becomes 2, whatever the call state is. The call state decides
// something else: with 1 or 2 it ends as 2 and the time-out stops, with 0 it stays 0 and the timer
// is left running.
TEST_F(CreateConfTest, TheRoomInTheConferenceClosesThePage) {
    struct TCase {
        int state;
        int32_t callState;
        // The page to go back to. When it is empty the page still closes, but no switch to
        // caseShowDovManage is made.
        std::wstring back;
        bool closes;
        int32_t callStateAfter;
        bool timerStopped;
    };
    const TCase cases[] = {
        {2, 1, L"CreateConfDlg", true, 2, true},   {2, 2, L"", true, 2, true},
        {2, 0, L"CreateConfDlg", true, 0, false},  // another page reset it: the page still goes
        {1, 1, L"CreateConfDlg", false, 1, false}, {0, 1, L"CreateConfDlg", false, 1, false},
    };
    for (const TCase& c : cases) {
        // Packs both inputs into one number for the failure message: state 2 with call state 1
        // reads 21.
        SCOPED_TRACE(c.state * 10 + c.callState);
        SetState(0);
        Call();
        // Set after the press, because the press itself puts 1 here and would overwrite the case's
        // value.
        CUIDataMgr::GetInstance()->m_nCallState = c.callState;
        CUIDataMgr::GetInstance()->SetCurBackName(c.back);
        // The template button is pressed in beforehand so that closing can be seen to release it;
        // in the cases that stay open it must remain pressed.
        ASSERT_TRUE(bench.Select(kPage, L"BtnTempSel", true));
        // Cases switched in earlier rounds stay in the bench's record, so the search below starts
        // from here.
        const size_t cases0 = bench.Cases().size();
        SetState(c.state);
        bench.Post(UI_CONF_STATE_NTY);
        EXPECT_EQ(Visible(L"PageNotice"), !c.closes);
        EXPECT_EQ(Checked(L"BtnTempSel"), !c.closes);
        EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, c.callStateAfter);
        EXPECT_EQ(g_nCreateConfTimer == 0, c.timerStopped);
        bool dovManage = false;
        for (size_t i = cases0; i < bench.Cases().size(); ++i)
            dovManage |= bench.Cases()[i].strCase == L"caseShowDovManage";
        EXPECT_EQ(dovManage, c.closes && !c.back.empty());
        // Closing uses up the back name. If it stayed, a later close could return to a page that
        // no longer applies.
        EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), c.closes ? L"" : c.back);
        if (g_nCreateConfTimer != 0) win32::KillTimer(nullptr, g_nCreateConfTimer);
        g_nCreateConfTimer = 0;
        ASSERT_TRUE(bench.Select(kPage, L"BtnTempSel", false));
        (void)bench.Click(kPage, L"BtnNoticeBack");
    }
}

// Losing the server takes down the notice and returns to the normal view, but the members chosen
// so far survive.
TEST_F(CreateConfTest, DisconnectKeepsTheTemplateAndTheMembers) {
    Type(L"EditName", L"周会");
    Call();
    bench.Post(UI_DISCONNECT);
    EXPECT_FALSE(Visible(L"PageNotice"));
    EXPECT_EQ(Get(L"LabelTip"), kNoticeCalling);
    EXPECT_NE(g_nCreateConfTimer, 0u);  // the time-out is left to run
    EXPECT_EQ(Page().GetMembers().size(), 1u);
    EXPECT_THAT(PageCases(), ::testing::Contains(L"casePageNormal"));
}

// ---- templates ----

TEST_F(CreateConfTest, PersonalTemplateDurationsOnTheForm) {
    struct TCase {
        uint16_t duration;
        int item;
        std::wstring hours;
        int minuteItem;
        uint32_t started;  // the duration a start sends with the form untouched
    };
    // A length that matches a fixed item selects it; others go to the custom item, split into
    // hours and quarters. 90 gives 1 hour and item 2. 100 leaves 40 minutes, which is no quarter,
    // so the list shows item 0, yet an untouched form still sends 100.
    const TCase cases[] = {
        {60, 0, L"", -1, 60},      {120, 1, L"", -1, 120}, {180, 2, L"", -1, 180},
        {240, 3, L"", -1, 240},    {360, 4, L"", -1, 360}, {480, 5, L"", -1, 480},
        {90, 6, L"1", 2, 90},      {100, 6, L"1", 0, 100}, {45, 6, L"0", 3, 45},
        {1440, 6, L"24", 0, 1440},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.duration);
        Page().SetPersonTemp(PersonTemp(L"周会模板", c.duration));
        Page().UpdateTempInfo();
        bench.Pump();
        EXPECT_EQ(ComboSel(L"ComboTime"), c.item);
        EXPECT_EQ(Visible(L"TimeLayout"), c.item == 6);
        if (c.item == 6) {
            EXPECT_EQ(Get(L"EditHour"), c.hours);
            EXPECT_EQ(ComboSel(L"ComboMinute"), c.minuteItem);
        }
        EXPECT_EQ(Get(L"EditName"), L"周会模板");
        EXPECT_EQ(Get(L"BtnTempSel"), L"周会模板(1M 720P)");
        Fakes().serverTemp.ClearCalls();
        Call();
        ASSERT_EQ(Fakes().serverTemp.Count("CreatConf"), 1u);
        EXPECT_EQ(Fakes().serverTemp.Last("CreatConf").Arg<uint32_t>(1), c.started);
        (void)bench.Click(kPage, L"BtnNoticeBack");
    }
}

TEST_F(CreateConfTest, TouchingTheDurationDropsTheTemplatesOwn) {
    Page().SetPersonTemp(PersonTemp(L"周会模板", 100));
    Page().UpdateTempInfo();
    // Item 1 is 15 minutes, so the form now reads 1 hour 15 and the start sends 75. The template's
    // own 100 applies only until the user changes the duration.
    ASSERT_TRUE(bench.SelectItem(kPage, L"ComboMinute", 1));
    Call();
    EXPECT_EQ(Fakes().serverTemp.Last("CreatConf").Arg<uint32_t>(1), 75u);
}

TEST_F(CreateConfTest, QualityLabels) {
    struct TCase {
        TUrlVideoFormat format;
        std::wstring label;
    };
    // The label adds a quality only when resolution, frame rate and bitrate all fit one known set.
    // In the last two rows a single value is off, 30 frames instead of 60 and 2048 instead of
    // 1024, and the bare name is shown.
    const TCase cases[] = {
        {{4, 13, 60, 2048}, L"模板(2M 1080P)"},
        {{4, 12, 30, 1024}, L"模板(1M 720P)"},
        {{4, 15, 25, 512}, L"模板(512k W4CIF)"},
        {{4, 14, 25, 192}, L"模板(192k WCIF)"},
        {{4, 13, 30, 2048}, L"模板"},
        {{4, 12, 30, 2048}, L"模板"},
    };
    for (const TCase& c : cases) {
        const TUrlPubTemp t = PubTemp(L"模板", c.format);
        EXPECT_EQ(TempLabel(t.tHead.achName, t.atVideoFormat[0]), c.label);
    }
}

TEST_F(CreateConfTest, ThePublicTemplateBuildsTheRecordFieldByField) {
    TUrlPubTemp t = PubTemp(L"公共", {4, 15, 25, 512});
    Put(t.tHead.achPassword, "pw");
    Put(t.tHead.achEncryptedKey, "key16");
    // The 25 fields get the values 1 to 25, all different, so a field that is skipped or copied
    // into its neighbour shows up. The reading list below must keep the same order as this one.
    uint16_t v = 1;
    for (uint16_t* f : {&t.tHead.wBitrate,
                        &t.tHead.wClosedConf,
                        &t.tHead.wSafeConf,
                        &t.tHead.wEncryptedType,
                        &t.tHead.wConfType,
                        &t.tHead.wPublicConf,
                        &t.tHead.wMute,
                        &t.tHead.wSilence,
                        &t.tHead.wVideoQuality,
                        &t.tHead.wOneReforming,
                        &t.tHead.wDualMode,
                        &t.tHead.wVoiceActivityDetection,
                        &t.tHead.wResolution,
                        &t.tHead.wMaxJoinMt,
                        &t.wCallMode,
                        &t.wCallTimes,
                        &t.wCallInterval,
                        &t.wVacInterval,
                        &t.wCascadeMode,
                        &t.wCascadeUpload,
                        &t.wCascadeReturn,
                        &t.wCascadeReturnPara,
                        &t.wAutoEnd,
                        &t.wPreoccupyResource,
                        &t.wDcsMode})
        *f = v++;
    // Fills a later slot too, so the byte comparison fails if just the first format is copied.
    t.atVideoFormat[3] = TUrlVideoFormat{1, 2, 3, 4};
    Page().SetPublicTemp(t);
    const TUrlPersonTemp& r = Page().GetConfTemp();
    // The record describes a new conference, not the template: it takes no template id, and its
    // name is the room's default instead of the template's.
    EXPECT_EQ(Text(r.tHead.achTemplateId), "");
    EXPECT_EQ(Text(r.tHead.achName), win32::WideToGbk(L"会议室A的会议"));
    EXPECT_EQ(Text(r.tHead.achPassword), "pw");
    EXPECT_EQ(Text(r.tHead.achEncryptedKey), "key16");
    v = 1;
    for (uint16_t f : {r.tHead.wBitrate,
                       r.tHead.wClosedConf,
                       r.tHead.wSafeConf,
                       r.tHead.wEncryptedType,
                       r.tHead.wConfType,
                       r.tHead.wPublicConf,
                       r.tHead.wMute,
                       r.tHead.wSilence,
                       r.tHead.wVideoQuality,
                       r.tHead.wOneReforming,
                       r.tHead.wDualMode,
                       r.tHead.wVoiceActivityDetection,
                       r.tHead.wResolution,
                       r.tHead.wMaxJoinMt,
                       r.wCallMode,
                       r.wCallTimes,
                       r.wCallInterval,
                       r.wVacInterval,
                       r.wCascadeMode,
                       r.wCascadeUpload,
                       r.wCascadeReturn,
                       r.wCascadeReturnPara,
                       r.wAutoEnd,
                       r.wPreoccupyResource,
                       r.wDcsMode})
        EXPECT_EQ(f, v++);
    EXPECT_EQ(std::memcmp(r.atVideoFormat, t.atVideoFormat, sizeof r.atVideoFormat), 0);
    EXPECT_EQ(r.wDuration, 240u);
    EXPECT_EQ(Text(r.tSpeaker.achName), "");
    ASSERT_EQ(r.wInviteMemberNum, 1u);
    EXPECT_EQ(Text(r.atInviteMember[0].achName), win32::WideToGbk(L"会议室A"));
    EXPECT_EQ(Text(r.atInviteMember[0].achAccount), "room-acc");
    EXPECT_EQ(r.atInviteMember[0].byAccountType, 5u);
    EXPECT_EQ(r.atInviteMember[0].wProtocol, 1u);
}

// Switching from a personal to a public template must leave nothing of the first behind: duration,
// name, members, speaker and the stored personal template are all replaced or emptied.
TEST_F(CreateConfTest, APublicTemplateAfterAPersonalOne) {
    TUrlPersonTemp p = PersonTemp(L"周会", 90);
    p.wInviteMemberNum = 3;
    Put(p.atInviteMember[0].achName, "a");
    Put(p.atInviteMember[0].achAccount, "acc-a");
    p.atInviteMember[0].byAccountType = 1;
    Put(p.atInviteMember[1].achName, "b");
    Put(p.atInviteMember[1].achAccount, "10.0.0.9");
    p.atInviteMember[1].byAccountType = 7;
    Put(p.atInviteMember[2].achName, "c");
    Put(p.atInviteMember[2].achAccount, "2001");
    p.atInviteMember[2].byAccountType = 5;
    Put(p.tSpeaker.achName, "a");
    Put(p.tChairman.achName, "b");
    Page().SetPersonTemp(p);
    Page().UpdateTempInfo();
    EXPECT_EQ(Get(L"lbNumer"), L"3个");
    ASSERT_EQ(Page().GetMembers().size(), 3u);
    // The account type picks the address-book field that receives the text: type 1 fills the
    // account, 7 the IP address and 5 the E164 number.
    EXPECT_EQ(Text(Page().GetMembers()[0].m_tEntryInfo.m_achAccount), "acc-a");
    EXPECT_EQ(Text(Page().GetMembers()[1].m_tEntryInfo.m_achIp), "10.0.0.9");
    EXPECT_EQ(Text(Page().GetMembers()[2].m_tEntryInfo.m_achE164), "2001");
    EXPECT_EQ(Text(Page().GetConfTemp().tSpeaker.achName), "a");
    EXPECT_EQ(Text(Page().GetConfTemp().tHead.achTemplateId), "p-1");

    Page().SetPublicTemp(PubTemp(L"公共"));
    Page().UpdateTempInfo();
    EXPECT_EQ(ComboSel(L"ComboTime"), 3);
    EXPECT_FALSE(Visible(L"TimeLayout"));
    EXPECT_EQ(Get(L"EditName"), L"会议室A的会议");
    EXPECT_EQ(Get(L"BtnTempSel"), L"公共(2M 1080P)");
    EXPECT_EQ(Get(L"lbNumer"), L"1个");
    EXPECT_EQ(Text(Page().GetConfTemp().tSpeaker.achName), "");
    EXPECT_EQ(Text(Page().GetPersonTemp().tHead.achName), "");
}

TEST_F(CreateConfTest, TheTemplateButtonLocksThePickersListsBeforeAsking) {
    bench.ClearPosts();
    Fakes().serverTemp.ClearCalls();
    ASSERT_TRUE(bench.Select(kPage, L"BtnTempSel", true));
    std::vector<uint32_t> posts;
    for (const auto& p : bench.Posts()) posts.push_back(p.msg);
    // Order matters here as well as content: public before personal, both for the posted refreshes
    // and for the two server requests.
    EXPECT_THAT(posts, ElementsAre(UI_REFRESH_PUBLIC_TEMP, UI_REFRESH_PERSONAL_TEMP));
    EXPECT_THAT(Fakes().serverTemp.Names(), ElementsAre("GetConfTemp", "GetPersonTemp"));
    EXPECT_TRUE(Picker().IsPubLocked());
    EXPECT_TRUE(Picker().IsPersonLocked());
    // A list arriving now rebuilds the rows but taps wait for its details.
    Fakes().serverTemp.Set("GetPubTempList", std::vector<TUrlPubTemp>{PubTemp(L"周会")});
    bench.Post(UI_FRESH_PUBLIC_TEMP_LIST_NTY, 0);
    EXPECT_TRUE(Picker().IsPubLocked());
}

// Here the button must still open the picker, but it posts no refresh and sets no lock. Saving
// with a valid name likewise passes without a box.
TEST(CreateConfNoServer, TheTemplateButtonOpensThePickerWithoutLocking) {
    pagebench::CPageBench bench;
    bench.AttachFakes({"GetConfTempIF"});
    bench.Open(kPage);
    bench.Open(kPicker, false);
    bench.ClearPosts();
    ASSERT_TRUE(bench.Select(kPage, L"BtnTempSel", true));
    EXPECT_THAT(bench.Posts(), IsEmpty());
    ASSERT_TRUE(bench.SetText(kPage, L"EditName", L"周会"));
    EXPECT_FALSE(CTemplateDlgLogic::GetInstance()->IsPubLocked());
    bench.Advance(2000);
    EXPECT_TRUE(bench.IsVisible(kPicker));
    ASSERT_TRUE(bench.Click(kPage, L"BtnSaveTemp"));
    EXPECT_THAT(bench.Boxes(), IsEmpty());
}

// ---- settings and saving ----

TEST_F(CreateConfTest, SettingsViewShowsTheRecordWithAMaskedPassword) {
    TUrlPersonTemp p = PersonTemp(L"周会", 60);
    Put(p.tHead.achPassword, "s3cret");
    // Ticking the box stores 1, as the next test shows, but a stored 3 has to read as ticked too.
    p.tHead.wSafeConf = 3;
    p.tHead.wEncryptedType = 1;  // not AES
    p.tHead.wConfType = 1;
    Page().SetPersonTemp(p);
    Page().ShowTempSettings();
    EXPECT_EQ(Get(L"EditTempName"), L"周会");
    auto* pwd =
        static_cast<DuiLib::CEditUI*>(bench.Find(kPage, L"EditConfPwd")->GetInterface(L"Edit"));
    // Password mode changes how the field is drawn, not what it holds, so the text read back on
    // the next line is still the plain password.
    EXPECT_TRUE(pwd->IsPasswordMode());
    EXPECT_EQ(Get(L"EditConfPwd"), L"s3cret");
    EXPECT_EQ(ComboSel(L"ComboConfQuality"), 1);
    EXPECT_TRUE(Checked(L"CheckIsConfNoVisible"));
    EXPECT_FALSE(Checked(L"CheckIsConfNoDisturb"));
    EXPECT_FALSE(Checked(L"CheckIsAES"));
    EXPECT_TRUE(Checked(L"CheckIsPortConf"));
}

TEST_F(CreateConfTest, ApplyingTheSettingsChangesOnlyWhatChanged) {
    struct TCase {
        const char* what;
        std::function<void(CreateConfTest&)> change;
        std::function<void(const TUrlPersonTemp&)> check;
        // Whether the form's name is replaced by the one in the settings view. Any real change
        // does this, even one that leaves the name alone; pressing OK with nothing changed keeps
        // what the user typed.
        bool nameFollows;
    };
    const TCase cases[] = {
        {"nothing", [](CreateConfTest&) {}, [](const TUrlPersonTemp&) {}, false},
        {"password", [](CreateConfTest& t) { t.Type(L"EditConfPwd", L"new"); },
         [](const TUrlPersonTemp& r) { EXPECT_EQ(Text(r.tHead.achPassword), "new"); }, true},
        {"name", [](CreateConfTest& t) { t.Type(L"EditTempName", L"新名"); },
         [](const TUrlPersonTemp& r) {
             EXPECT_EQ(Text(r.tHead.achName), win32::WideToGbk(L"新名"));
         },
         true},
        {"quality", [](CreateConfTest& t) { t.bench.SelectItem(kPage, L"ComboConfQuality", 3); },
         [](const TUrlPersonTemp& r) {
             EXPECT_EQ(r.atVideoFormat[0].nBitrate, 192);
             EXPECT_EQ(r.atVideoFormat[0].nFormat, 4);
         },
         true},
        {"aes", [](CreateConfTest& t) { t.bench.SelectSilently(kPage, L"CheckIsAES", true); },
         [](const TUrlPersonTemp& r) { EXPECT_EQ(r.tHead.wEncryptedType, 2u); }, true},
        {"visible",
         [](CreateConfTest& t) { t.bench.SelectSilently(kPage, L"CheckIsConfNoVisible", true); },
         [](const TUrlPersonTemp& r) { EXPECT_EQ(r.tHead.wSafeConf, 1u); }, true},
        {"disturb",
         [](CreateConfTest& t) { t.bench.SelectSilently(kPage, L"CheckIsConfNoDisturb", true); },
         [](const TUrlPersonTemp& r) { EXPECT_EQ(r.tHead.wClosedConf, 1u); }, true},
        {"port", [](CreateConfTest& t) { t.bench.SelectSilently(kPage, L"CheckIsPortConf", true); },
         [](const TUrlPersonTemp& r) { EXPECT_EQ(r.tHead.wConfType, 1u); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TUrlPersonTemp p = PersonTemp(L"周会", 60);
        // With no matching quality the combo shows no selection, and pressing OK must then leave
        // the odd 3000 bitrate as it is unless the user picks a quality.
        p.atVideoFormat[0] = TUrlVideoFormat{4, 13, 25, 3000};  // matches no quality
        Put(p.tHead.achPassword, "old");
        Page().SetPersonTemp(p);
        // Differs from the template's name, so it is visible whether OK overwrote the form's name
        // or left it.
        Type(L"EditName", L"原名");
        Page().ShowTempSettings();
        EXPECT_EQ(ComboSel(L"ComboConfQuality"), -1);
        c.change(*this);
        ASSERT_TRUE(bench.Click(kPage, L"BtnOKModify"));
        c.check(Page().GetConfTemp());
        if (std::string(c.what) != "quality") {
            EXPECT_EQ(Page().GetConfTemp().atVideoFormat[0].nBitrate, 3000);
        }
        EXPECT_EQ(Get(L"EditName"), c.nameFollows ? Get(L"EditTempName") : L"原名");
        EXPECT_EQ(PageCases().back(), L"casePageNormal");
    }
}

// The name decides the kind of save: an unknown one creates a template, a known one asks first and
// then changes the existing template or does nothing.
TEST_F(CreateConfTest, SavingNewOverwritingOrRenaming) {
    Fakes().serverTemp.Set("GetPersonTempList",
                           std::vector<TUrlPersonTemp>{PersonTemp(L"周会", 60, "id-7")});
    // One hour plus item 3, 45 minutes, gives the 105 expected in the saved record.
    SetDuration(6, L"1", 3);
    // A new name: created with its UTF-8 name and the duration.
    Type(L"EditName", L"月会");
    ASSERT_TRUE(bench.Click(kPage, L"BtnSaveTemp"));
    ASSERT_EQ(Fakes().serverTemp.Count("CreatePersonTemp"), 1u);
    auto sent = Fakes().serverTemp.Last("CreatePersonTemp").Arg<TUrlPersonTemp>(0);
    EXPECT_EQ(Text(sent.tHead.achName), win32::WideToUtf8(L"月会"));
    EXPECT_EQ(sent.wDuration, 105u);
    EXPECT_EQ(Text(sent.atInviteMember[0].achName), win32::WideToUtf8(L"会议室A"));
    // The names are turned into UTF-8 for sending, while the page's record must still be GBK
    // afterwards, members included; otherwise the form would show garbled text.
    EXPECT_EQ(Text(Page().GetConfTemp().atInviteMember[0].achName), win32::WideToGbk(L"会议室A"));
    EXPECT_EQ(Text(Page().GetConfTemp().tHead.achName), win32::WideToGbk(L"月会"));
    EXPECT_THAT(bench.Boxes(), IsEmpty());

    // An existing name: "重命名" sends nothing, "覆盖已有" changes that template.
    Type(L"EditName", L"周会");
    // Answers are used up in order: the first press gets the cancel button, which is the rename
    // choice, and the second gets OK, which overwrites.
    bench.ScriptBoxAnswers({false, true});
    ASSERT_TRUE(bench.Click(kPage, L"BtnSaveTemp"));
    EXPECT_EQ(Fakes().serverTemp.Count("ModifyPersonTemp"), 0u);
    ASSERT_TRUE(bench.Click(kPage, L"BtnSaveTemp"));
    ASSERT_EQ(bench.Boxes().size(), 2u);
    EXPECT_EQ(bench.Boxes()[0].strText, L"该模板已存在，是否覆盖已有模板或重命名后保存为新模板？");
    EXPECT_TRUE(bench.Boxes()[0].bShowCancel);
    EXPECT_EQ(bench.Boxes()[0].strOkCaption, L"覆盖已有");
    EXPECT_EQ(bench.Boxes()[0].strCancelCaption, L"重命名");
    ASSERT_EQ(Fakes().serverTemp.Count("ModifyPersonTemp"), 1u);
    sent = Fakes().serverTemp.Last("ModifyPersonTemp").Arg<TUrlPersonTemp>(0);
    // The record goes out under the id of the stored template with that name, which is what makes
    // it an overwrite.
    EXPECT_EQ(Text(sent.tHead.achTemplateId), "id-7");
    EXPECT_EQ(Text(sent.tHead.achName), win32::WideToUtf8(L"周会"));
    // Still the one creation from the first save; overwriting must not create a template as well.
    EXPECT_EQ(Fakes().serverTemp.Count("CreatePersonTemp"), 1u);
    // The record's name is GBK again, as the settings view shows it.
    Page().ShowTempSettings();
    EXPECT_EQ(Get(L"EditTempName"), L"周会");
}

}  // namespace
}  // namespace createconftest
