// The poll tab's start and stop on the page test bench: the interval check, the server's poll
// state with the buttons, the list and the colours, the terminal's list and the page-by-page
// exchange on its acknowledgments, and the logged results with their reasons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "tests/ui/media/confpoll_fixture.h"

namespace confpoll_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<TUrlMtInfo> ConfpollRunServerRooms() {
    return {Mt("m0", "Chair"), Mt("m1", "Alpha"), Mt("m2", "Beta", 0), Mt("m3", "Gamma")};
}

// The tests drive two separate paths: the server's calls (StartConfPoll, ChangeConfPoll) and the
// terminal's paged list, where TerminalList sets the ids, Ack plays the terminal's answers and
// Pages reads back what the tab sent.
class ConfPollRun : public ConfPollFixture {
protected:
    void SetUp() override {
        ConfPollFixture::SetUp();
        SetServer(ConfpollRunServerRooms(), ConfpollRunServerRooms()[0]);
    }
    std::vector<pagebench::TFakeCall> Starts() {
        return Fakes().serverConf.CallsOf("StartConfPoll");
    }
    std::vector<pagebench::TFakeCall> Changes() {
        return Fakes().serverConf.CallsOf("ChangeConfPoll");
    }
    // The terminal reports the ids 1..n as its poll list at the interval.
    void TerminalList(int n, uint32_t interval = 45) {
        // The list must be on the fake before the message goes out, because the message carries
        // just the interval and the tab fetches the ids itself.
        std::vector<uint16_t> ids(static_cast<size_t>(n));
        std::iota(ids.begin(), ids.end(), uint16_t{1});
        Fakes().qem.Set("GetPollList", ids);
        m_bench.Post(UI_POLL_LIST_NTY, interval, 0);
    }
    // received is the number of ids the terminal holds so far, which is also where the next page
    // starts. A ret other than 0 refuses the page.
    void Ack(uint16_t received, uint16_t ret = 0, int32_t flag = 0x55) {
        TWqPollListInd ind{};
        // Matches the conference number that SetConf gives the room.
        ind.m_wConfID = 7;
        ind.m_nFlag = flag;
        ind.m_wRet = ret;
        ind.m_wCurRcvNum = received;
        // The message carries the address of a local, so this relies on Post having the message
        // handled before it returns.
        m_bench.Post(UI_POLL_LIST_IND, 0, reinterpret_cast<win32::LPARAM>(&ind));
    }
    std::vector<TWqPollListNtfy> Pages() {
        // Collects the pages sent since the fake's calls were last cleared, so the counts in a
        // test add up over its acknowledgments.
        std::vector<TWqPollListNtfy> out;
        for (const auto& c : Fakes().qem.CallsOf("UpdatePollList"))
            out.push_back(c.Arg<TWqPollListNtfy>(0));
        return out;
    }
};

TEST_F(ConfPollRun, StartChecksTheInterval) {
    struct Case {
        const wchar_t* text;
        const wchar_t* reset;  // null: accepted
        uint16_t keep;
    };
    AddRows({0, 2});
    // Values below 5 and text without digits are reset to 5, values above 7200 to 7200. 65541 is
    // 65536 + 5: cut to 16 bits it would pass as 5, so the range must be checked on the wider
    // number. The fourteen nines do the same for 32 bits. "45s" is read by its leading digits as
    // 45.
    for (const Case& c : {Case{L"4", L"5", 0}, Case{L"0", L"5", 0}, Case{L"abc", L"5", 0},
                          Case{L"", L"5", 0}, Case{L"7201", L"7200", 0}, Case{L"65541", L"7200", 0},
                          Case{L"99999999999999", L"7200", 0}, Case{L"5", nullptr, 5},
                          Case{L"7200", nullptr, 7200}, Case{L"45s", nullptr, 45}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        Fakes().serverConf.ClearCalls();
        // Boxes pile up over the cases, so each case compares with the count before its own click.
        const size_t boxes = m_bench.Boxes().size();
        m_bench.SetText(kPanel, L"edtPollInterval", c.text);
        m_bench.Click(kPanel, L"BtnCheckConfPoll");
        if (c.reset != nullptr) {
            // A value out of range is corrected in the edit but starts nothing; the corrected
            // value takes effect with another click.
            EXPECT_THAT(Starts(), IsEmpty());
            ASSERT_EQ(m_bench.Boxes().size(), boxes + 1);
            EXPECT_EQ(m_bench.Boxes().back().strText, L"轮询间隔范围为5s-7200s");
            EXPECT_EQ(Text(L"edtPollInterval"), c.reset);
        } else {
            EXPECT_EQ(m_bench.Boxes().size(), boxes);
            const std::vector<pagebench::TFakeCall> starts = Starts();
            ASSERT_EQ(starts.size(), 1u);
            const pagebench::TFakeCall& s = starts[0];
            // The conference is named by its E164 number and the endpoint id stays empty. The
            // arguments after it are mode 11, a 0, the interval and the ids in list order.
            EXPECT_STREQ(s.Arg<TUrlConfMtId>(0).achConfId, "7001");
            EXPECT_STREQ(s.Arg<TUrlConfMtId>(0).achMtId, "");
            EXPECT_EQ(s.Arg<uint16_t>(1), 11);
            EXPECT_EQ(s.Arg<uint16_t>(2), 0);
            EXPECT_EQ(s.Arg<uint16_t>(3), c.keep);
            EXPECT_EQ(s.Arg<std::vector<std::string>>(4), (std::vector<std::string>{"m1", "m3"}));
        }
    }
}

TEST_F(ConfPollRun, StartWithAnEmptyListOrOutsideAConference) {
    // A valid interval, so the box below can come from the empty list alone.
    m_bench.SetText(kPanel, L"edtPollInterval", L"30");
    m_bench.Click(kPanel, L"BtnCheckConfPoll");
    EXPECT_THAT(BoxTexts(), ElementsAre(L"请添加轮询终端，再开启轮询"));
    // Outside a conference the button and the shortcut both do nothing, not even show a box, so
    // the count stays at the one from before.
    SetConf(false, 0);
    m_bench.Click(kPanel, L"BtnCheckConfPoll");
    m_bench.Post(UI_SHORTCUT_POLL);
    EXPECT_EQ(m_bench.Boxes().size(), 1u);
    EXPECT_THAT(Starts(), IsEmpty());
    EXPECT_THAT(Changes(), IsEmpty());
}

TEST_F(ConfPollRun, ARunningOrPausedPollIsStoppedWhateverTheIntervalAndList) {
    for (uint16_t state : {1, 2}) {
        Fakes().serverConf.ClearCalls();
        SetPoll(Poll(state));
        // An interval that would be refused at a start, with an empty list as well: stopping must
        // skip both checks.
        m_bench.SetText(kPanel, L"edtPollInterval", L"abc");
        m_bench.Click(kPanel, L"BtnCheckConfPoll");
        m_bench.Post(UI_SHORTCUT_POLL);
        // One call from the button and one from the shortcut message. ClearCalls at the top of the
        // round keeps state 1's calls out of state 2's count.
        ASSERT_EQ(Changes().size(), 2u);
        for (const auto& c : Changes()) {
            EXPECT_STREQ(c.Arg<TUrlConfMtId>(0).achConfId, "7001");
            EXPECT_EQ(c.Arg<uint16_t>(1), 0);
            EXPECT_EQ(c.Arg<uint16_t>(2), 11);
        }
    }
    EXPECT_THAT(BoxTexts(), IsEmpty());
    EXPECT_THAT(Starts(), IsEmpty());
}

TEST_F(ConfPollRun, ServerStateSetsIntervalComboAndVoiceBox) {
    struct Case {
        TUrlPollInfo poll;
        const wchar_t* text;
        int item;
        bool bCustom;
        bool bVoice;
    };
    // 15, 30 and 60 pick items 0, 1 and 2; 45 is no preset, so it picks item 3 and shows the edit.
    // With state 0 the server's 45 is ignored and the tab goes back to 30. Mode 11 ticks the voice
    // box and mode 3 clears it.
    for (const Case& c :
         {Case{Poll(1, 45), L"45", 3, true, true}, Case{Poll(2, 15, 3), L"15", 0, false, false},
          Case{Poll(1, 60), L"60", 2, false, true}, Case{Poll(0, 45), L"30", 1, false, false}}) {
        SCOPED_TRACE(c.text);
        SetPoll(c.poll);
        m_bench.Post(UI_CLOUD_REFRESH_POLL);
        EXPECT_EQ(Text(L"edtPollInterval"), c.text);
        EXPECT_EQ(ComboSel(), c.item);
        EXPECT_EQ(Visible(L"edtPollInterval"), c.bCustom);
        // The voice box is compared just while a poll runs or is paused.
        if (c.poll.wState != 0) {
            EXPECT_EQ(Selected(L"CheckConfPollVoice"), c.bVoice);
        }
    }
}

TEST_F(ConfPollRun, ServerStateDrawsTheMembersThePolledRoomBlueEvenOffline) {
    // "gone" is not among the server's endpoints, so it gets no row and the numbers close up to 1,
    // 2, 3. m2 is offline and being polled at once: the polled colour wins.
    SetPoll(Poll(1, 30, 11, "m2"), {"m3", "gone", "m2", "m1"});
    m_bench.Post(UI_CLOUD_REFRESH_POLL);
    EXPECT_THAT(RowNames(), ElementsAre(L"Gamma", L"Beta", L"Alpha"));
    EXPECT_THAT(RowNumbers(), ElementsAre(L"1", L"2", L"3"));
    EXPECT_THAT(RowColors(), ElementsAre(0u, kPolledRowColour, 0u));
    SetPoll(Poll(1, 30, 11, "m3"), {"m3", "gone", "m2", "m1"});
    m_bench.Post(UI_CLOUD_REFRESH_POLL);
    // Once m3 is polled, m2 falls back to the offline colour, so the colours are worked out anew
    // at each refresh.
    EXPECT_THAT(RowColors(), ElementsAre(kPolledRowColour, kOfflineRowColour, 0u));
    EXPECT_EQ(Tab().GetPollMt().size(), 3u);
    EXPECT_EQ(Tab().GetCloudPollMt().size(), 3u);
}

TEST_F(ConfPollRun, ButtonsFollowTheServerState) {
    struct Case {
        uint16_t state;
        bool bPause;
        const wchar_t* check;
        const wchar_t* pause;
        bool bEditable;
    };
    const wchar_t* kBegin =
        L"res/confctrl/confpoll/beginpoll.png|res/confctrl/confpoll/beginpoll_select.png";
    const wchar_t* kStop =
        L"res/confctrl/confpoll/stoppoll.png|res/confctrl/confpoll/stoppoll_select.png";
    const wchar_t* kPause =
        L"res/confctrl/confpoll/pausepoll.png|res/confctrl/confpoll/pausepoll_select.png";
    const wchar_t* kRestart =
        L"res/confctrl/confpoll/restartpoll.png|res/confctrl/confpoll/restartpoll_select.png";
    AddRows({0});
    // Leaves the candidate page open, so the first refresh with a poll running has something to
    // close.
    m_bench.Click(kPanel, L"BtnAddPoll");
    // State 7 stands for a value other than 0, 1 and 2 and is shown like a paused poll. State 0
    // comes last, so it must enable again what the earlier rounds disabled.
    for (const Case& c :
         {Case{1, true, kStop, kPause, false}, Case{2, true, kStop, kRestart, false},
          Case{7, true, kStop, kRestart, false}, Case{0, false, kBegin, kRestart, true}}) {
        SCOPED_TRACE(c.state);
        SetPoll(Poll(c.state), {"m1"});
        m_bench.Post(UI_CLOUD_REFRESH_POLL);
        EXPECT_EQ(Visible(L"pauselayout"), c.bPause);
        EXPECT_EQ(Images(L"BtnCheckConfPoll"), c.check);
        EXPECT_EQ(Images(L"BtnCheckPause"), c.pause);
        // The pause button is the reverse of the editing controls: usable just while they are
        // locked.
        EXPECT_EQ(Enabled(L"BtnCheckPause"), !c.bEditable);
        for (const wchar_t* name :
             {L"BtnAddPoll", L"edtPollInterval", L"ComboPollTime", L"CheckConfPollVoice"})
            EXPECT_EQ(Enabled(name), c.bEditable) << testing::PrintToString(std::wstring(name));
        EXPECT_FALSE(Enabled(L"BtnTop"));  // the list was redrawn: no row selected
        EXPECT_FALSE(Visible(L"PagePollSelConfList"));
    }
}

TEST_F(ConfPollRun, ServerRefusalIsLogged) {
    m_bench.Post(UI_CLOUD_START_POLL_RSP, 0, 0);
    m_bench.Post(UI_CLOUD_START_POLL_RSP, 1, 0);
    // Two answers give one line, so only one of the wParam values 0 and 1 counts as a refusal.
    EXPECT_THAT(m_log, ElementsAre(L"开启会议轮询失败"));
}

TEST_F(ConfPollRun, TerminalListShowsRoomsItKnowsNumberedByPlace) {
    SetConf(true, 4, {3});
    // Room 9 is not among the terminal's four rooms. It gets no row but keeps its place, so the
    // numbers run 1, 3, 4, unlike the server's list, which closes the gap.
    Fakes().qem.Set("GetPollList", std::vector<uint16_t>{4, 9, 3, 1});
    m_bench.Post(UI_POLL_LIST_NTY, 60, 0);
    EXPECT_THAT(RowNames(), ElementsAre(L"R4", L"R3", L"R1"));
    EXPECT_THAT(RowNumbers(), ElementsAre(L"1", L"3", L"4"));
    EXPECT_THAT(RowColors(), ElementsAre(0u, kOfflineRowColour, 0u));
    EXPECT_EQ(Text(L"edtPollInterval"), L"60");
    // The list to send keeps the unknown 9, since the terminal counts its acknowledgments over all
    // the ids.
    EXPECT_THAT(Tab().GetSendPollList(), ElementsAre(4, 9, 3, 1));
}

TEST_F(ConfPollRun, OneHundredFiftyIdsTravelInPagesOnTheAcknowledgments) {
    SetConf(true, 150);
    TerminalList(150);
    ASSERT_EQ(List()->GetCount(), 150);
    // An acknowledgment of 0 asks for the first page. Each later one names the ids already
    // received: 64 brings ids 65 to 128, and 128 brings 129 to 150.
    Ack(0, 0, 0x55);
    Ack(64, 0, 0x99);  // the flag of the first acknowledgment holds for the exchange
    Ack(128, 0, 0x99);
    const std::vector<TWqPollListNtfy> pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    const uint16_t counts[] = {64, 64, 22};
    for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(pages[p].m_wConfID, 7);
        EXPECT_EQ(pages[p].m_nFlag, 0x55);
        EXPECT_EQ(pages[p].m_wInterval, 45);
        EXPECT_EQ(pages[p].m_wTotalNum, 150);
        EXPECT_EQ(pages[p].m_wCurNum, counts[p]);
        EXPECT_EQ(pages[p].m_awList[0], 64 * p + 1);
        EXPECT_EQ(pages[p].m_awList[counts[p] - 1], 64 * p + counts[p]);
        // The last page holds 22 ids, and its other 42 places must be 0.
        for (size_t i = counts[p]; i < 64; ++i) EXPECT_EQ(pages[p].m_awList[i], 0);
    }
    // The poll must not start while part of the list is still on its way; the acknowledgment of
    // all 150 below starts it.
    EXPECT_THAT(Fakes().conf.CallsOf("SetPoll"), IsEmpty());
    Ack(150, 0, 0x99);
    EXPECT_EQ(Pages().size(), 3u);
    const auto starts = Fakes().conf.CallsOf("SetPoll");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].Arg<uint32_t>(0), 1u);
    // The finished exchange clears its flag and waits for a first acknowledgment again, so the
    // next one can bring its own flag.
    EXPECT_TRUE(Tab().IsFirstAck());
    EXPECT_EQ(Tab().GetPollListFlag(), 0);
    EXPECT_THAT(m_log, IsEmpty());
}

TEST_F(ConfPollRun, AcknowledgmentOfTheWholeListOrPastItSendsNoPage) {
    SetConf(true, 100);
    TerminalList(64);
    // Exactly one full page: 64 received of 64 is complete, so the poll starts and no empty page
    // follows.
    Ack(64);
    EXPECT_THAT(Pages(), IsEmpty());
    EXPECT_EQ(Fakes().conf.CallsOf("SetPoll").size(), 1u);
    TerminalList(100);
    // 128 received of 100 fits no page of this list. Nothing is sent, the SetPoll count stays at
    // the 1 from before, and the exchange stays open.
    Ack(128);
    EXPECT_THAT(Pages(), IsEmpty());
    EXPECT_EQ(Fakes().conf.CallsOf("SetPoll").size(), 1u);
    EXPECT_FALSE(Tab().IsFirstAck());
}

TEST_F(ConfPollRun, StartRefusedOrUnsentIsLogged) {
    SetConf(true, 10);
    TerminalList(10);
    // Makes the fake's SetPoll return a value other than 0, which the tab must treat as a request
    // that failed to go out.
    Fakes().conf.Set("SetPoll", uint16_t{1});
    Ack(10);
    EXPECT_THAT(m_log, ElementsAre(L"保存会议轮询设置请求发送失败"));
}

TEST_F(ConfPollRun, RefusedPageFallsBackToTheTerminalList) {
    SetConf(true, 100);
    TerminalList(100);
    Ack(0);
    // A refusal after the first page: the second is not sent, the exchange ends, and the 100 ids
    // are taken from the terminal again for both the send list and the rows.
    Ack(64, 3, 0x77);
    EXPECT_THAT(m_log, ElementsAre(L"列表更新失败,请稍后再试"));
    EXPECT_EQ(Pages().size(), 1u);
    EXPECT_TRUE(Tab().IsFirstAck());
    EXPECT_EQ(Tab().GetPollListFlag(), 0);
    EXPECT_EQ(Tab().GetSendPollList().size(), 100u);
    EXPECT_EQ(List()->GetCount(), 100);
    // The next exchange takes the flag of its own first acknowledgment.
    Ack(0, 0, 0x66);
    ASSERT_EQ(Pages().size(), 2u);
    // Index 1 is the second page sent in this test. Its flag is 0x66, not the 0x55 of the refused
    // exchange.
    EXPECT_EQ(Pages()[1].m_nFlag, 0x66);
}

TEST_F(ConfPollRun, PagesNeedAConferenceAListAndAnInterval) {
    SetConf(true, 100);
    TerminalList(100);
    // The interval is read from the edit when a page is built, so an edit changed after the
    // terminal's report can still hold the page back.
    m_bench.SetText(kPanel, L"edtPollInterval", L"4");
    Ack(0);
    EXPECT_THAT(BoxTexts(), ElementsAre(L"轮询间隔为 5 ~ 7200 间的整数"));
    EXPECT_THAT(Pages(), IsEmpty());
    m_bench.SetText(kPanel, L"edtPollInterval", L"45");
    SetConf(false, 100);
    Ack(64);
    EXPECT_THAT(Pages(), IsEmpty());
    // 100 of 100 would normally start the poll. Outside the conference there is no SetPoll call,
    // and the two acknowledgments together add a single box.
    Ack(100);
    EXPECT_THAT(BoxTexts(),
                ElementsAre(L"轮询间隔为 5 ~ 7200 间的整数", L"不在会议中，不可进行此操作"));
    EXPECT_THAT(Fakes().conf.CallsOf("SetPoll"), IsEmpty());
}

TEST_F(ConfPollRun, ResultsAreLoggedWithTheirReasons) {
    struct Case {
        uint32_t msg;
        win32::WPARAM wParam;
        win32::LPARAM lParam;
        const wchar_t* text;  // null: nothing logged
    };
    // For the start answer wParam chooses the wording, 1 for start and 0 for stop, and lParam is
    // the reason. For the pause answer wParam is the reason. Reason 0 logs nothing, and a reason
    // without a text of its own, such as 9, logs the bare failure.
    for (const Case& c :
         {Case{UI_START_POLL_RSP, 1, 3, L"开启轮询失败:资源不足"},
          Case{UI_START_POLL_RSP, 0, 8, L"关闭轮询失败:服务器忙"},
          Case{UI_START_POLL_RSP, 1, 9, L"开启轮询失败"}, Case{UI_START_POLL_RSP, 1, 0, nullptr},
          Case{UI_POLL_PAUSE_IND, 1, 0, L"恢复轮询失败:未知错误"},
          Case{UI_POLL_PAUSE_IND, 9, 0, L"恢复轮询失败"}, Case{UI_POLL_PAUSE_IND, 0, 0, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.msg << " " << c.wParam << " " << c.lParam);
        // Clears the earlier case's line, so a case that expects silence is judged on its own
        // message.
        m_log.clear();
        m_bench.Post(c.msg, c.wParam, c.lParam);
        if (c.text != nullptr) {
            EXPECT_THAT(m_log, ElementsAre(c.text));
        } else {
            EXPECT_THAT(m_log, IsEmpty());
        }
    }
}

TEST_F(ConfPollRun, FailedPauseRedrawsThePauseButtonFromTheTerminalState) {
    // The button must follow what the terminal reports, not the result that failed: a running poll
    // shows pause, a suspended one shows restart. The server's poll state stays 0 here and plays
    // no part.
    TWqPollStat stat{};
    stat.m_emStat = EmPollStat_Start;
    Fakes().qem.Set("GetPollStat", stat);
    m_bench.Post(UI_POLL_PAUSE_IND, 2, 0);
    EXPECT_EQ(Images(L"BtnCheckPause"),
              L"res/confctrl/confpoll/pausepoll.png|res/confctrl/confpoll/pausepoll_select.png");
    stat.m_emStat = EmPollStat_Suspend;
    Fakes().qem.Set("GetPollStat", stat);
    m_bench.Post(UI_POLL_PAUSE_IND, 2, 0);
    EXPECT_EQ(
        Images(L"BtnCheckPause"),
        L"res/confctrl/confpoll/restartpoll.png|res/confctrl/confpoll/restartpoll_select.png");
}

}  // namespace
}  // namespace confpoll_test
