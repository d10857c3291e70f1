// The roll-call tab on the page test bench: drawing, the deferred reselection, the roller and
// the list, start and stop, calls with their speaker and mix requests, attendance, the server's
// chair, and the terminal's state, attendance and results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/GbkField.h"
#include "app/PageLinks.h"
#include "tests/common/notify.h"
#include "ui/media/ConfRollLogic.h"
#include "tests/ui/media/confpoll_fixture.h"

namespace confpoll_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the roll-call tab through its skin controls and bus messages and checks the drawn rows,
// the logic's own state and the requests recorded by the fakes. A test seeds what the fakes answer
// (rooms, mix, voice activation, the terminal's list), picks a roller and a list on the candidate
// page, then starts, calls or posts a notice. The logic is a singleton, so loops post
// UI_DISCONNECT to empty the roller and list between rounds. A redraw drops the list's selection
// and a short timer restores it, so the clock is advanced before the selected row is checked.
constexpr wchar_t kAttend[] = L"res/confctrl/confroll/attend.png";
constexpr wchar_t kAbsent[] = L"res/confctrl/confroll/absent.png";

// The chair "m0" and four rooms, "m3" offline.
std::vector<TUrlMtInfo> ConfrollServerRooms() {
    // The candidate page leaves offline rooms out, so its row 3 is Delta (m4), not Gamma. The row
    // numbers given to CheckRoll(), PickRoller() and AddRoll() depend on this order.
    return {Mt("m0", "Chair", 1, "7000"), Mt("m1", "Alpha", 1, "7101"), Mt("m2", "Beta", 1, "7102"),
            Mt("m3", "Gamma", 0, "7103"), Mt("m4", "Delta", 1, "7104")};
}

// Fixture of the roll-call tests: helpers that work the candidate page, and readers for both the
// drawn rows and the list held by the logic, so that a test can tell the two apart.
class ConfRoll : public ConfPollFixture {
protected:
    // Set in the constructor, which runs before SetUp(), so the page number is already in place
    // when the base fixture's SetUp() runs.
    ConfRoll() { m_nPage = kRollPage; }
    void SetUp() override {
        ConfPollFixture::SetUp();
        // The second argument is the server's chair, here Chair (m0). A test that picks candidate
        // row 0 as roller therefore starts with the roller already being the chair.
        SetServer(ConfrollServerRooms(), ConfrollServerRooms()[0]);
    }
    CConfRollLogic& Roll() { return *CConfRollLogic::GetInstance(); }
    DuiLib::CListUI* RollRows() {
        return static_cast<DuiLib::CListUI*>(
            m_bench.Find(kPanel, L"RollList")->GetInterface(L"List"));
    }
    // Tests count the rooms offered with GetEntryCount() and reach a room's controls through
    // pagebench::RowOfEntry(), unlike the plain roll list, where GetItemAt() gives the row.
    DuiLib::CTouchListUI* RollCandidates() {
        return static_cast<DuiLib::CTouchListUI*>(
            m_bench.Find(kPanel, L"RollDovConfList")->GetInterface(L"TouchList"));
    }
    DuiLib::CControlUI* InRollRow(int row, const wchar_t* name) {
        // The rows repeat the same control names, so the search starts at the row and not at the
        // window. The row must exist: callers use the result without a null check.
        return Pm()->FindSubControlByName(RollRows()->GetItemAt(row), name);
    }
    // Reads what is drawn. Compare with ListIds(), which reads the logic's list: outside a
    // conference no row is drawn although the list keeps its rooms.
    std::vector<std::wstring> RollNames() {
        std::vector<std::wstring> out;
        for (int i = 0; i < RollRows()->GetCount(); ++i)
            out.push_back(InRollRow(i, L"lbRollName")->GetText());
        return out;
    }
    // A row without an attendance mark gives an empty string, so the result always has one entry
    // per drawn row.
    std::vector<std::wstring> StateIcons() {
        std::vector<std::wstring> out;
        for (int i = 0; i < RollRows()->GetCount(); ++i)
            out.push_back(InRollRow(i, L"lbstateicon")->GetBkImage());
        return out;
    }
    // An online row has no background colour of its own and reads as 0; an offline one reads as
    // kOfflineRowColour.
    std::vector<uint32_t> RollColors() {
        std::vector<uint32_t> out;
        for (int i = 0; i < RollRows()->GetCount(); ++i)
            out.push_back(RollRows()->GetItemAt(i)->GetBkColor());
        return out;
    }
    // Which of "BtnSelect", "RollCtrl", "ctrlpos" a row shows: "S", "C", "P".
    std::string RowControls(int row) {
        // The letters are added in a fixed order, so comparing with "S" also proves that the other
        // two are hidden. In a running roll call a selected online row shows S, the called row C,
        // and a selected row whose room went offline P.
        std::string out;
        if (InRollRow(row, L"BtnSelect")->IsVisible()) out += "S";
        if (InRollRow(row, L"RollCtrl")->IsVisible()) out += "C";
        if (InRollRow(row, L"ctrlpos")->IsVisible()) out += "P";
        return out;
    }
    std::vector<std::string> ListIds() {
        std::vector<std::string> out;
        for (const TRollListItem& i : Roll().GetRollList()) out.emplace_back(i.m_achMtId);
        return out;
    }
    // Ticks or unticks one candidate by its entry number, through the option's own event, so that
    // the logic takes the change as it takes a tap.
    void CheckRoll(int row, bool bChecked) {
        DuiLib::CControlUI* c = Pm()->FindSubControlByName(
            pagebench::RowOfEntry(RollCandidates(), row), L"BtnConfDovSel");
        // The assertion leaves this helper only; the calling test goes on with the row unticked.
        ASSERT_NE(c, nullptr);
        static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option"))->Selected(bChecked, true);
        m_bench.Pump();
    }
    // Picks the candidate row as the roller (online rows: Chair, Alpha, Beta, Delta).
    void PickRoller(int row) {
        // BtnAddRoller and BtnRollAdd open the same candidate page in different modes, and the
        // mode decides what BtnRollPSelOK does with the ticks. A roller who is already in the list
        // is refused, and the page then stays open.
        m_bench.Click(kPanel, L"BtnAddRoller");
        CheckRoll(row, true);
        m_bench.Click(kPanel, L"BtnRollPSelOK");
    }
    // The numbers are candidate rows, not positions in the roll list. Ticks add up in the order
    // given until BtnRollPSelOK takes them.
    void AddRoll(std::vector<int> rows) {
        m_bench.Click(kPanel, L"BtnRollAdd");
        for (int r : rows) CheckRoll(r, true);
        m_bench.Click(kPanel, L"BtnRollPSelOK");
    }
    // The roller Chair (row 0) and the rooms Alpha, Beta, Delta.
    void Prepare() {
        // Candidate rows 1, 2 and 3 become list rows 0, 1 and 2, so in the tests built on this,
        // row 1 of the roll list is Beta (m2) and row 2 is Delta (m4).
        PickRoller(0);
        AddRoll({1, 2, 3});
        m_bench.Advance(20);
    }
    void SelectRow(int row) {
        ASSERT_TRUE(m_bench.SelectItem(kPanel, L"RollList", row));
        // Lets the deferred reselection run, so that the row's buttons are drawn for the new
        // selection before a test looks at them.
        m_bench.Advance(20);
    }
    void Start() {
        // Ticking the box is only a request: the logic can refuse it with a message box, so tests
        // check GetRollState() afterwards.
        m_bench.Select(kPanel, L"CheckStartConfroll", true);
        m_bench.Advance(20);
    }
    std::vector<std::string> ServerCalls() {
        std::vector<std::string> out;
        // rfind(prefix, 0) can match at position 0 only, so this is a "starts with" test. Reads
        // such as GetMixInfo are dropped and requests such as SetConfSpeaker stay, which keeps the
        // expected sequences independent of how often the logic reads.
        for (const std::string& n : Fakes().serverConf.Names())
            if (n.rfind("Get", 0) != 0 && n.rfind("Find", 0) != 0) out.push_back(n);
        return out;
    }
};

TEST(ConfRollNames, EveryNameIsOnTheSkin) {
    pagebench::CPageBench bench;
    // CheckPageNames() has to report nothing: the logic finds its controls by these names, so
    // renaming one in the skin or in kConfRollNames alone shows up here.
    EXPECT_THAT(bench.CheckPageNames(kConfRollNames), IsEmpty());
}

TEST(ConfRollTexts, ResultsAndNotices) {
    EXPECT_EQ(RollResultText(101), L"资源不足，开启点名失败");
    EXPECT_EQ(RollResultText(303), L"点名下一个时，点名者发生了变化，终止点名");
    // Code 404 has a text as a notice but none as a result, so the two functions are not
    // interchangeable.
    EXPECT_EQ(RollResultText(404), L"");
    EXPECT_EQ(RollNoticeText(404), L"被点者掉线");
    // Codes without a text give an empty string from both functions; the tests of the log below
    // expect such codes to write no line.
    for (uint32_t none : {0u, 100u, 200u, 250u, 400u, 1000u}) {
        EXPECT_EQ(RollResultText(none), L"") << none;
        EXPECT_EQ(RollNoticeText(none), L"") << none;
    }
}

TEST_F(ConfRoll, RollerPageIsARadioGroupAndTheListTakesOnlineRooms) {
    m_bench.Click(kPanel, L"BtnAddRoller");
    EXPECT_EQ(Roll().GetSelPageMode(), 1);
    EXPECT_FALSE(Visible(L"BtnRollPSelAll"));
    ASSERT_EQ(RollCandidates()->GetEntryCount(), 4);  // Gamma is offline
    CheckRoll(1, true);
    // Ticking Beta while Alpha is ticked has to untick Alpha, because the roller page is
    // single-choice: the logic's checked list must hold m2 alone and Alpha's box must be drawn
    // unticked.
    CheckRoll(2, true);
    EXPECT_FALSE(
        static_cast<DuiLib::COptionUI*>(
            Pm()->FindSubControlByName(pagebench::RowOfEntry(RollCandidates(), 1), L"BtnConfDovSel")
                ->GetInterface(L"Option"))
            ->IsSelected());
    ASSERT_EQ(Roll().GetChecked().size(), 1u);
    EXPECT_STREQ(Roll().GetChecked()[0].achMtId, "m2");
    m_bench.Click(kPanel, L"BtnRollPSelOK");
    EXPECT_STREQ(Roll().GetRollerMt().achMtId, "m2");
    EXPECT_EQ(Text(L"lbRollerName"), L"Beta");
    EXPECT_TRUE(Enabled(L"CheckStartConfroll"));
    EXPECT_FALSE(Visible(L"PageRollSelConfList"));
    // A roller already in the list is refused.
    AddRoll({1});
    // Row 1 is Alpha, just added to the list. OK raises the box, keeps Beta as the roller and
    // leaves the page open for another choice.
    PickRoller(1);
    EXPECT_THAT(
        BoxTexts(),
        ElementsAre(L"此被点名人已被加入到点名列表中，点名人和被点名人必须是不同会场，请重新选择"));
    EXPECT_STREQ(Roll().GetRollerMt().achMtId, "m2");
    EXPECT_TRUE(Visible(L"PageRollSelConfList"));
}

TEST_F(ConfRoll, AddingSkipsDuplicatesAndRemovesTheRoller) {
    PickRoller(0);
    AddRoll({1, 2});
    AddRoll({2, 0, 3});  // Beta again, the roller, Delta
    // The second round ticked m2, m0 and m4. m2 is already listed and is dropped without a word,
    // m0 is the roller and is dropped with a box, and m4 is appended.
    EXPECT_THAT(ListIds(), ElementsAre("m1", "m2", "m4"));
    EXPECT_THAT(BoxTexts(), ElementsAre(L"被点名者中包含已选点名者，已自动去除"));
    EXPECT_THAT(RollNames(), ElementsAre(L"Alpha", L"Beta", L"Delta"));
    // Nothing is ticked this time. The box asking for a room shows that the ticks of the round
    // before did not survive the reopening of the page.
    m_bench.Click(kPanel, L"BtnRollAdd");
    m_bench.Click(kPanel, L"BtnRollPSelOK");
    EXPECT_EQ(BoxTexts().back(), L"请选择添加的会场");
}

// A room-list notice during a search keeps the search: a tick then takes the room of the row
// ticked, and after clearing the search a tick takes that row's room.
TEST_F(ConfRoll, ATickAfterARefreshDuringASearchTakesTheRowsRoom) {
    m_bench.Click(kPanel, L"BtnRollAdd");
    // The search ignores case: "del" leaves Delta as the single entry.
    m_bench.SetText(kPanel, L"EdtRollPSearch", L"del");
    ASSERT_EQ(RollCandidates()->GetEntryCount(), 1);
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    ASSERT_EQ(RollCandidates()->GetEntryCount(), 1);  // Delta
    // Entry 0 is Delta in the filtered page but Chair in the full one, so an index applied to the
    // unfiltered rooms would take the wrong room.
    CheckRoll(0, true);
    m_bench.SetText(kPanel, L"EdtRollPSearch", L"");
    ASSERT_EQ(RollCandidates()->GetEntryCount(), 4);  // Chair, Alpha, Beta, Delta
    CheckRoll(1, true);
    // Delta's tick outlived the clearing of the search. The checked rooms stand in the order of
    // ticking, Delta before Alpha, not in the order of the page.
    ASSERT_EQ(Roll().GetChecked().size(), 2u);
    EXPECT_STREQ(Roll().GetChecked()[0].achAlias, "Delta");
    EXPECT_STREQ(Roll().GetChecked()[1].achAlias, "Alpha");
}

// The poll and roll-call pickers' rows carry check boxes of one name in one window, so each
// tick reaches both tabs: each tab takes only the rows of its own picker, and takes the very
// row ticked.
TEST_F(ConfRoll, ATickInOneTabsPickerChangesOnlyThatTabsChoice) {
    m_bench.Click(kPanel, L"BtnRollAdd");
    // The poll's tab in front: its picker's rows are made as it shows them.
    ShowTab(kPollPage);
    m_bench.Click(kPanel, L"BtnAddPoll");
    ASSERT_GE(Candidates()->GetEntryCount(), 3);
    ASSERT_GE(RollCandidates()->GetEntryCount(), 3);
    CConfPollLogic& poll = *CConfPollLogic::GetInstance();
    auto names = [](const std::vector<TUrlMtInfo>& mts) {
        std::vector<std::string> out;
        for (const TUrlMtInfo& mt : mts) out.emplace_back(mt.achAlias);
        return out;
    };
    // Finds a row by the room's name, because the two pickers need not offer the same rooms and
    // one room can stand at different rows in them.
    auto rowOf = [this](DuiLib::CTouchListUI* list, const wchar_t* name) {
        for (int i = 0; i < list->GetEntryCount(); ++i)
            if (Pm()->FindSubControlByName(pagebench::RowOfEntry(list, i), L"ConfDovName")
                    ->GetText() == name)
                return i;
        // The assertions below stop the test on -1 before it can be used as a row number.
        return -1;
    };
    const int pollAlpha = rowOf(Candidates(), L"Alpha");
    const int pollBeta = rowOf(Candidates(), L"Beta");
    const int rollBeta = rowOf(RollCandidates(), L"Beta");
    ASSERT_GE(pollAlpha, 0);
    ASSERT_GE(pollBeta, 0);
    ASSERT_GE(rollBeta, 0);

    Check(pollAlpha, true);
    EXPECT_THAT(names(poll.GetChecked()), ElementsAre("Alpha"));
    EXPECT_THAT(Roll().GetChecked(), IsEmpty());
    // Beta is ticked here and later in the poll picker too. With the same room in both, a mix-up
    // by name or by row would show in one of the two checked lists.
    CheckRoll(rollBeta, true);
    EXPECT_THAT(names(Roll().GetChecked()), ElementsAre("Beta"));
    EXPECT_THAT(names(poll.GetChecked()), ElementsAre("Alpha"));
    Check(pollBeta, true);
    EXPECT_THAT(names(poll.GetChecked()), ElementsAre("Alpha", "Beta"));
    EXPECT_THAT(names(Roll().GetChecked()), ElementsAre("Beta"));
    // Unticking has to stay within its own tab as well: Beta remains chosen in the roll-call
    // picker although the poll picker's choice changes.
    Check(pollAlpha, false);
    EXPECT_THAT(names(poll.GetChecked()), ElementsAre("Beta"));
    EXPECT_THAT(names(Roll().GetChecked()), ElementsAre("Beta"));
    CheckRoll(rollBeta, false);
    EXPECT_THAT(Roll().GetChecked(), IsEmpty());
    EXPECT_THAT(names(poll.GetChecked()), ElementsAre("Beta"));
}

TEST_F(ConfRoll, DrawingShowsIconsOfflineColourAndNothingOutsideAConference) {
    Prepare();
    SetServer({Mt("m0", "Chair"), Mt("m1", "Alpha"), Mt("m2", "Beta", 0), Mt("m4", "Delta")},
              Mt("m0", "Chair"));
    // SetServer() changes what the fake answers; this notice makes the tab read the rooms again
    // and redraw.
    m_bench.Post(UI_REFRESH_DOV_LIST);
    EXPECT_THAT(RollColors(), ElementsAre(0u, kOfflineRowColour, 0u));
    SelectRow(0);
    EXPECT_TRUE(Enabled(L"BtnRollDown"));
    EXPECT_FALSE(Enabled(L"BtnNextConf"));  // calls wait for the start
    SetConf(false, 0);
    // The notice asks for a redraw, which draws nothing outside a conference. The list itself is
    // kept; it is UI_DISCONNECT that empties it.
    m_bench.Post(UI_ROLLEE_ATTEND_STATE_NTY);
    EXPECT_EQ(RollRows()->GetCount(), 0);
    EXPECT_EQ(Roll().GetRollList().size(), 3u);
}

TEST_F(ConfRoll, ReselectionRunsOnTimerHundredOnly) {
    Prepare();
    SelectRow(1);
    m_bench.Post(UI_ROLLEE_ATTEND_STATE_NTY);  // redraws, and reselects on the timer
    EXPECT_EQ(RollRows()->GetCurSel(), -1);
    DuiLib::TNotifyUI other{};
    other.pSender = m_bench.Find(kPanel, L"RollList");
    other.sType = L"timer";
    // A timer event with another id must not restore the selection. The tab's own timer is still
    // pending and does so once the clock advances.
    other.wParam = 7;
    Roll().OnTimerRollList(other);
    EXPECT_EQ(RollRows()->GetCurSel(), -1);
    m_bench.Advance(20);
    EXPECT_EQ(RollRows()->GetCurSel(), 1);
    EXPECT_EQ(InRollRow(1, L"lbicom")->GetBkImage(), L"res/confctrl/confroll/icon_sel.png");
}

TEST_F(ConfRoll, MovesAndDelete) {
    struct Case {
        const wchar_t* button;
        int sel;
        std::vector<std::string> ids;
        int newSel;
    };
    // The first two cases are moves at the edges, which change nothing. In the others the
    // selection follows the moved room: Top on row 2 takes m4 to the front, m1 and m2 keep their
    // order behind it, and the selection becomes 0.
    for (const Case& c : {Case{L"BtnRollUp", 0, {"m1", "m2", "m4"}, 0},
                          Case{L"BtnRollDown", 2, {"m1", "m2", "m4"}, 2},
                          Case{L"BtnRollTop", 2, {"m4", "m1", "m2"}, 0},
                          Case{L"BtnRollBottom", 0, {"m2", "m4", "m1"}, 2},
                          Case{L"BtnRollDown", 0, {"m2", "m1", "m4"}, 1},
                          Case{L"BtnRollUp", 2, {"m1", "m4", "m2"}, 1}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.button)) + " " + std::to_string(c.sel));
        // Empties the list of the round before. Otherwise Prepare() would skip the rooms as
        // duplicates and the earlier order would remain.
        m_bench.Post(UI_DISCONNECT);
        Prepare();
        SelectRow(c.sel);
        m_bench.Click(kPanel, c.button);
        m_bench.Advance(20);
        EXPECT_EQ(ListIds(), c.ids);
        // The logic's index and the control's selection are kept apart and restored at different
        // moments, so both are checked after the timer has run.
        EXPECT_EQ(Roll().GetSelIndex(), c.newSel);
        EXPECT_EQ(RollRows()->GetCurSel(), c.newSel);
        // The names in the list are fields in GBK; they are converted to compare the order drawn
        // with the order held.
        std::vector<std::wstring> names;
        for (const TRollListItem& i : Roll().GetRollList())
            names.push_back(GbkFieldText(i.m_achName));
        EXPECT_EQ(RollNames(), names);
    }
    // Delete asks; Cancel keeps the row.
    m_bench.ScriptBoxAnswers({false, true});
    // The last case left m1, m4, m2 with row 1 selected, so the confirmed delete takes m4 and
    // leaves m1 and m2.
    m_bench.Click(kPanel, L"BtnRollDel");
    EXPECT_EQ(ListIds().size(), 3u);
    m_bench.Click(kPanel, L"BtnRollDel");
    EXPECT_THAT(ListIds(), ElementsAre("m1", "m2"));
    EXPECT_THAT(BoxTexts(), ElementsAre(L"是否删除会场？", L"是否删除会场？"));
    EXPECT_EQ(Roll().GetSelIndex(), -1);
    // No row is selected after the delete, so another click neither asks nor removes anything: the
    // count of boxes stays at two.
    m_bench.Click(kPanel, L"BtnRollDel");
    EXPECT_EQ(m_bench.Boxes().size(), 2u);
}

TEST_F(ConfRoll, StartIsRefusedOutsideAConferenceWithVoiceActivationAnEmptyListOrNoRoller) {
    struct Case {
        const char* setup;
        const wchar_t* text;
        bool bChecked;  // the box afterwards
    };
    for (const Case& c : {Case{"noconf", L"不在会议中，不能进行点名设置", true},
                          Case{"vad", L"会议点名和语音激励不能同时开启", false},
                          Case{"empty", L"无被点名人，开启点名失败", false},
                          Case{"noroller", L"请先设置点名人会场", false}}) {
        SCOPED_TRACE(c.setup);
        m_bench.Post(UI_DISCONNECT);
        SetConf(true, 0);
        TUrlVadInfo vad{};
        Fakes().serverConf.Set("GetVadState", vad);
        const std::string setup = c.setup;
        // The roller was emptied by UI_DISCONNECT, so skipping the pick leaves none. Each case
        // lacks one condition and meets the others, which ties the box to that condition.
        if (setup != "noroller") PickRoller(0);
        if (setup != "empty") AddRoll({1, 2});
        // Voice activation and the missing conference are set after the roller and the list are in
        // place, so the start itself is the step they refuse.
        if (setup == "vad") {
            vad.wState = 1;
            Fakes().serverConf.Set("GetVadState", vad);
        }
        if (setup == "noconf") SetConf(false, 0);
        Fakes().serverConf.ClearCalls();
        // Boxes pile up over the rounds of the loop, so the count before the start is the base for
        // the check.
        const size_t boxes = m_bench.Boxes().size();
        Start();
        ASSERT_EQ(m_bench.Boxes().size(), boxes + 1);
        EXPECT_EQ(m_bench.Boxes().back().strText, c.text);
        EXPECT_EQ(Selected(L"CheckStartConfroll"), c.bChecked);
        EXPECT_THAT(ServerCalls(), IsEmpty());
        EXPECT_EQ(Roll().GetRollState(), kRollStopped);
        // The case outside a conference leaves the box ticked. It is unticked without an event, so
        // the next Start() is a real change and no stop runs in between.
        m_bench.SelectSilently(kPanel, L"CheckStartConfroll", false);
    }
}

TEST_F(ConfRoll, StartMakesTheRollerChairAndSpeakerUnlessItIsTheChair) {
    Prepare();  // the roller is the chair
    m_bench.ClearPosts();
    Start();
    // Roller and chair are both m0, so no chair or speaker request is sent; ending the server's
    // composition remains.
    EXPECT_THAT(ServerCalls(), ElementsAre("EndConfMxrs"));
    EXPECT_EQ(Roll().GetRollState(), kRollRunning);
    // Starting calls nobody: the call index stays at -1 until a row is called.
    EXPECT_EQ(Roll().GetCallIndex(), -1);
    EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_STATE_NTY), 1);
    // Item 11 is the roll call on the shortcut bar, and lParam carries the new state, 1 for
    // running.
    EXPECT_EQ(m_bench.Posts().back().wParam, 11u);
    EXPECT_EQ(m_bench.Posts().back().lParam, 1);
    EXPECT_TRUE(PageLinks().IsConfRollStarted());
    // Another roller: chair and speaker first.
    m_bench.Post(UI_DISCONNECT);
    // Candidate row 1 is Alpha (m1), who is not the chair.
    PickRoller(1);
    AddRoll({2});
    Fakes().serverConf.ClearCalls();
    Start();
    EXPECT_THAT(ServerCalls(), ElementsAre("SetConfChairMan", "SetConfSpeaker", "EndConfMxrs"));
    const auto chair = Fakes().serverConf.Last("SetConfChairMan").Arg<TUrlConfMtId>(0);
    EXPECT_STREQ(chair.achConfId, "7001");
    EXPECT_STREQ(chair.achMtId, "m1");
    // The composition is ended for the conference as a whole, so the request names no room.
    EXPECT_STREQ(Fakes().serverConf.Last("EndConfMxrs").Arg<TUrlConfMtId>(0).achMtId, "");
}

TEST_F(ConfRoll, CallingSetsTheSpeakerAndTheMix) {
    struct Case {
        uint16_t mode;
        std::vector<std::string> calls;
    };
    // The mix the client holds decides the requests. A mix of chosen members (mode 2) has its
    // members exchanged, one of mode 1 is ended and a new one started, and with no mix (mode 0)
    // one is started.
    for (const Case& c : {Case{2, {"SetConfSpeaker", "DelConfMixMembers", "AddConfMixMembers"}},
                          Case{1, {"SetConfSpeaker", "EndConfMix", "StartConfMix"}},
                          Case{0, {"SetConfSpeaker", "StartConfMix"}}}) {
        SCOPED_TRACE(c.mode);
        m_bench.Post(UI_DISCONNECT);
        Prepare();
        Start();
        TUrlMixInfo mix{};
        mix.wMode = c.mode;
        // The count covers slots 0 to 3: m0, x9, an empty one and m2. Calling Beta removes x9
        // alone, since m0 is the roller, slot 2 is empty, m2 is the room called, and x8 in slot 5
        // lies past the count.
        mix.wMemberNum = 4;
        std::strcpy(mix.aachMtId[0], "m0");
        std::strcpy(mix.aachMtId[1], "x9");
        std::strcpy(mix.aachMtId[3], "m2");
        std::strcpy(mix.aachMtId[5], "x8");  // past the member count
        Fakes().serverConf.Set("GetMixInfo", mix);
        Fakes().serverConf.ClearCalls();
        SelectRow(1);  // Beta
        EXPECT_EQ(RowControls(1), "S");
        m_bench.Click(kPanel, L"BtnSelect");
        m_bench.Advance(20);
        EXPECT_EQ(ServerCalls(), c.calls);
        EXPECT_EQ(Roll().GetCallIndex(), 1);
        EXPECT_EQ(RowControls(1), "C");
        EXPECT_STREQ(Fakes().serverConf.Last("SetConfSpeaker").Arg<TUrlConfMtId>(0).achMtId, "m2");
        if (c.mode == 2) {
            EXPECT_EQ(Fakes().serverConf.Last("DelConfMixMembers").Arg<std::vector<std::string>>(1),
                      (std::vector<std::string>{"x9"}));
            // The roller and the called room are both sent, even though this mix holds them
            // already.
            EXPECT_EQ(Fakes().serverConf.Last("AddConfMixMembers").Arg<std::vector<std::string>>(1),
                      (std::vector<std::string>{"m0", "m2"}));
        } else {
            const auto sent = Fakes().serverConf.Last("StartConfMix").Arg<TUrlMixInfo>(1);
            // The new mix is one of chosen members, also when the mix it replaces was of mode 1.
            EXPECT_EQ(sent.wMode, 2);
            // The roller and the called room only: the server's other slots are not sent back.
            EXPECT_EQ(sent.wMemberNum, 2);
            EXPECT_STREQ(sent.aachMtId[0], "m0");
            EXPECT_STREQ(sent.aachMtId[1], "m2");
            EXPECT_STREQ(sent.aachMtId[3], "");
            EXPECT_STREQ(sent.aachMtId[5], "");
        }
    }
}

TEST_F(ConfRoll, NextAndPreviousPassOfflineRoomsAndWrap) {
    struct Case {
        const wchar_t* button;
        int from;
        int to;
    };
    // Alpha, Beta (offline), Delta.
    Prepare();
    SetServer({Mt("m0", "Chair"), Mt("m1", "Alpha"), Mt("m2", "Beta", 0), Mt("m4", "Delta")},
              Mt("m0", "Chair"));
    m_bench.Post(UI_REFRESH_DOV_LIST);
    Start();
    // With Beta at row 1 offline, Next from 0 goes to 2 and from 2 wraps to 0, and Previous does
    // the same the other way round. The last case starts on the offline row itself and moves on to
    // 2.
    for (const Case& c :
         {Case{L"BtnNextConf", 0, 2}, Case{L"BtnNextConf", 2, 0}, Case{L"BtnPreConf", 0, 2},
          Case{L"BtnPreConf", 2, 0}, Case{L"BtnNextConf", 1, 2}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.button)) + " " + std::to_string(c.from));
        SelectRow(c.from);
        Fakes().serverConf.ClearCalls();
        m_bench.Click(kPanel, c.button);
        m_bench.Advance(20);
        EXPECT_EQ(Roll().GetSelIndex(), c.to);
        EXPECT_EQ(Roll().GetCallIndex(), c.to);
        EXPECT_EQ(RollRows()->GetCurSel(), c.to);
        EXPECT_STREQ(Fakes().serverConf.Last("SetConfSpeaker").Arg<TUrlConfMtId>(0).achMtId,
                     Roll().GetRollList()[static_cast<size_t>(c.to)].m_achMtId);
    }
    // With no online room after the wrap point the selection lands on the wrapped index.
    SetServer({Mt("m0", "Chair"), Mt("m1", "Alpha", 0), Mt("m2", "Beta", 0), Mt("m4", "Delta")},
              Mt("m0", "Chair"));
    m_bench.Post(UI_REFRESH_DOV_LIST);
    // Delta is the one online room left, so Next from its row passes Alpha and Beta and ends on
    // Delta again.
    SelectRow(2);
    Fakes().serverConf.ClearCalls();
    m_bench.Click(kPanel, L"BtnNextConf");
    EXPECT_EQ(Roll().GetSelIndex(), 2);
    SelectRow(1);
    m_bench.Click(kPanel, L"BtnPreConf");
    EXPECT_EQ(Roll().GetSelIndex(), 0);  // Alpha, offline: no room before it is online
}

TEST_F(ConfRoll, AttendanceMarksTheRowAndTellsTheTerminal) {
    SetConf(true, 0);
    // The terminal knows Alpha and Beta by name, not Delta.
    TQemConfInfo conf;
    conf.m_emCallType = static_cast<EmCallType>(2);
    conf.m_wConfID = 7;
    QvxSetText(conf.m_achConfE164, "7001");
    // Rooms picked from the server carry no endpoint id, so the terminal's id is found by the
    // room's name. The names here have to match the aliases Alpha and Beta.
    for (const auto& [ep, name] : {std::pair<uint16_t, const char*>{11, "Alpha"}, {12, "Beta"}}) {
        TDovInfo d{};
        d.m_wEpID = ep;
        QvxSetText(d.m_achRoomName, name);
        d.m_bOnline = 1;
        conf.m_vecDovList.push_back(d);
    }
    Fakes().qem.Set("GetConfInfo", conf);
    Prepare();
    Start();
    // Without a selected row the buttons do nothing.
    DuiLib::TNotifyUI none{};
    Roll().OnBtnAttend(none);
    EXPECT_THAT(Fakes().conf.CallsOf("UpdateRollCallPresentState"), IsEmpty());
    SelectRow(0);
    m_bench.Click(kPanel, L"BtnSelect");
    m_bench.Advance(20);
    // The attendance buttons belong to the controls of the called row, so the row is called before
    // it is marked.
    ASSERT_EQ(RowControls(0), "C");
    DuiLib::CControlUI* attend = InRollRow(0, L"BtnAttend");
    zel_test::Notify(*Pm(), attend, L"click");
    SelectRow(1);
    m_bench.Click(kPanel, L"BtnSelect");
    m_bench.Advance(20);
    zel_test::Notify(*Pm(), InRollRow(1, L"BtnAbsent"), L"click");
    EXPECT_THAT(StateIcons(), ElementsAre(kAttend, kAbsent, L""));
    const auto sent = Fakes().conf.CallsOf("UpdateRollCallPresentState");
    ASSERT_EQ(sent.size(), 2u);
    const auto first = sent[0].Arg<TWqRollCallPresentStateMsg>(0);
    EXPECT_EQ(first.m_wConfID, 7);
    // Each click sends one entry. The slots behind it keep the endpoint id 0xFFFF, which stands
    // for no room.
    EXPECT_EQ(first.m_wValidNum, 1);
    EXPECT_EQ(first.m_atEpState[0].m_wEpID, 11);
    EXPECT_EQ(first.m_atEpState[0].m_wEpState, em_RollCallPresentState_Ok);
    EXPECT_EQ(first.m_atEpState[1].m_wEpID, 0xFFFF);
    EXPECT_EQ(sent[1].Arg<TWqRollCallPresentStateMsg>(0).m_atEpState[0].m_wEpID, 12);
    EXPECT_EQ(sent[1].Arg<TWqRollCallPresentStateMsg>(0).m_atEpState[0].m_wEpState,
              em_RollCallPresentState_Absent);
    // A room the terminal does not know is marked on the row only: a mark without an endpoint
    // id would name no room.
    SelectRow(2);
    m_bench.Click(kPanel, L"BtnSelect");
    m_bench.Advance(20);
    zel_test::Notify(*Pm(), InRollRow(2, L"BtnAttend"), L"click");
    EXPECT_THAT(StateIcons(), ElementsAre(kAttend, kAbsent, kAttend));
    EXPECT_EQ(Fakes().conf.CallsOf("UpdateRollCallPresentState").size(), 2u);
    // The terminal's attendance comes back to the rows by their endpoint ids; an entry without
    // one marks no row.
    TWqRollCallPresentStateMsg states;
    // Beta (12) turns to attended and Alpha (11) to absent. Delta has no endpoint id, and the
    // 0xFFFF entry must not be matched to it, so its attended mark stays.
    states.m_wValidNum = 3;
    states.m_atEpState[0] = {12, 0};
    states.m_atEpState[1] = {0xFFFF, 2};
    states.m_atEpState[2] = {11, 2};
    Fakes().conf.Set("GetRollCallPresentState", states);
    m_bench.Post(UI_ROLLEE_ATTEND_STATE_NTY);
    EXPECT_THAT(StateIcons(), ElementsAre(kAbsent, kAttend, kAttend));
    // Stopping clears the icons and ends the mix.
    Fakes().serverConf.ClearCalls();
    m_bench.ClearPosts();
    m_bench.Select(kPanel, L"CheckStartConfroll", false);
    m_bench.Advance(20);
    EXPECT_THAT(StateIcons(), ElementsAre(L"", L"", L""));
    EXPECT_THAT(ServerCalls(), ElementsAre("EndConfMxrs", "EndConfMix"));
    EXPECT_EQ(Roll().GetRollState(), kRollStopped);
    EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_STATE_NTY), 1);
    EXPECT_FALSE(PageLinks().IsConfRollStarted());
}

TEST_F(ConfRoll, StopGoesThroughWhateverTheChecks) {
    Prepare();
    Start();
    TUrlVadInfo vad{};
    // Voice activation would refuse a start; a running roll call must still be stoppable with it
    // on.
    vad.wState = 1;
    Fakes().serverConf.Set("GetVadState", vad);
    m_bench.Select(kPanel, L"CheckStartConfroll", false);
    EXPECT_THAT(BoxTexts(), IsEmpty());
    EXPECT_EQ(Roll().GetRollState(), kRollStopped);
}

TEST_F(ConfRoll, ShortcutsPostItemEleven) {
    m_bench.ClearPosts();
    m_bench.Select(kPanel, L"CheckConfrollShortCut", true);
    ASSERT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 1);
    EXPECT_EQ(m_bench.Posts().back().wParam, 11u);
    EXPECT_EQ(m_bench.Posts().back().lParam, 1);
    // The shortcut bar's switch starts a stopped roll call as a tap would.
    Prepare();
    // The notice toggles: it starts a stopped roll call and, posted again, stops it. The start box
    // follows both times.
    m_bench.Post(UI_SHORTCUT_ROLL);
    EXPECT_TRUE(Selected(L"CheckStartConfroll"));
    EXPECT_EQ(Roll().GetRollState(), kRollRunning);
    m_bench.Post(UI_SHORTCUT_ROLL);
    EXPECT_FALSE(Selected(L"CheckStartConfroll"));
    EXPECT_EQ(Roll().GetRollState(), kRollStopped);
}

TEST_F(ConfRoll, ServerChairChangeStopsTheRollCallUnlessItIsTheRoller) {
    Prepare();
    Start();
    m_bench.Post(UI_FRESH_CONF_CHAIRMAN_NTY, 1);  // the chair is the roller
    EXPECT_EQ(Roll().GetRollList().size(), 3u);
    EXPECT_EQ(Roll().GetRollState(), kRollRunning);
    // Element 4 is Delta, who is also in the list. As the new chair it becomes the roller, and the
    // list is emptied with the roll call stopped.
    SetServer(ConfrollServerRooms(), ConfrollServerRooms()[4]);
    // The answer to a chair request of the console: the chair held is not yet the new one.
    m_bench.Post(UI_FRESH_CONF_CHAIRMAN_NTY, 0);
    EXPECT_EQ(Roll().GetRollList().size(), 3u);
    EXPECT_EQ(Roll().GetRollState(), kRollRunning);
    // Only the notice with wParam 1 says that the new chair has been read, so the same change that
    // was ignored with 0 takes effect here.
    m_bench.Post(UI_FRESH_CONF_CHAIRMAN_NTY, 1);
    EXPECT_THAT(Roll().GetRollList(), IsEmpty());
    EXPECT_EQ(RollRows()->GetCount(), 0);
    EXPECT_EQ(Roll().GetRollState(), kRollStopped);
    EXPECT_FALSE(Selected(L"CheckStartConfroll"));
    EXPECT_STREQ(Roll().GetRollerMt().achMtId, "m4");
    EXPECT_EQ(Text(L"lbRollerName"), L"Delta");
}

TEST_F(ConfRoll, OnlineRefreshRedrawsTheSelectedRow) {
    Prepare();
    Start();
    SelectRow(1);
    ASSERT_EQ(RowControls(1), "S");
    SetServer({Mt("m0", "Chair"), Mt("m1", "Alpha"), Mt("m2", "Beta", 0), Mt("m4", "Delta")},
              Mt("m0", "Chair"));
    m_bench.Post(UI_REFRESH_DOV_LIST);
    EXPECT_THAT(RollColors(), ElementsAre(0u, kOfflineRowColour, 0u));
    // The selected room went offline, so the row no longer offers the call and shows the
    // placeholder instead.
    EXPECT_EQ(RowControls(1), "P");
}

// The terminal's state: the conference's rooms 1..5 ("R1".."R5"), the ids 2, 9, 4 in its list.
TEST_F(ConfRoll, TerminalStateBuildsTheListAndLogsNotices) {
    SetConf(true, 5, {}, "R1");
    TWqConfRollCallInfo info;
    info.m_bStart = 1;
    info.m_atRollCallMemList.m_wNum = 3;
    info.m_atRollCallMemList.m_awList[0] = 2;
    info.m_atRollCallMemList.m_awList[1] = 9;  // gone
    // No room has the id 9, so it is left out and the list holds 2 and 4. The call index is a
    // position in that shortened list: target 4 stands at 1, not at 2.
    info.m_atRollCallMemList.m_awList[2] = 4;
    info.m_atRollCallMemList.m_wRollCaller = 3;
    info.m_atRollCallMemList.m_wCallTarget = 4;
    info.m_emRet = static_cast<EmRollCallRspRet>(404);
    Fakes().conf.Set("GetRollCallInfo", info);
    m_bench.Post(UI_ROLL_STATE_NTY);
    EXPECT_THAT(RollNames(), ElementsAre(L"R2", L"R4"));
    EXPECT_EQ(Roll().GetCallIndex(), 1);
    EXPECT_EQ(Text(L"lbRollerName"), L"R3");
    EXPECT_EQ(Roll().GetRoller().m_wEpID, 3);
    EXPECT_THAT(m_log, ElementsAre(L"被点者掉线"));
    EXPECT_TRUE(Selected(L"CheckStartConfroll"));
    // While the terminal reports its roll call as started, the roller cannot be changed here; the
    // button comes back once it reports a stop.
    EXPECT_FALSE(Enabled(L"BtnAddRoller"));
    EXPECT_EQ(Roll().GetRollState(), kRollStopped);  // only the tab's own start changes it
    // The chair does not replace a reported roller; 1000 logs nothing.
    info.m_emRet = static_cast<EmRollCallRspRet>(1000);
    Fakes().conf.Set("GetRollCallInfo", info);
    m_bench.Post(UI_ROLL_STATE_NTY);
    m_bench.Post(UI_CHAIR_CONF_INFO_NTY);
    EXPECT_EQ(Text(L"lbRollerName"), L"R3");
    EXPECT_EQ(m_log.size(), 1u);
    // No roller reported, not started: the chair's room is the default roller.
    info.m_bStart = 0;
    // 0xFFFF means that no roller is reported, which lets the chair's room R1 take the place.
    info.m_atRollCallMemList.m_wRollCaller = 0xFFFF;
    Fakes().conf.Set("GetRollCallInfo", info);
    m_bench.Post(UI_ROLL_STATE_NTY);
    EXPECT_EQ(Text(L"lbRollerName"), L"R1");
    EXPECT_EQ(Roll().GetRoller().m_wEpID, 1);
    EXPECT_TRUE(Enabled(L"BtnAddRoller"));
    EXPECT_FALSE(Selected(L"CheckStartConfroll"));
}

TEST_F(ConfRoll, TerminalListIsWalkedForAtMostSixtyFourIds) {
    SetConf(true, 70);
    TWqConfRollCallInfo info;
    // The count claims far more ids than are filled in; the walk has to stop at 64 whatever the
    // count says.
    info.m_atRollCallMemList.m_wNum = 500;
    for (uint16_t i = 0; i < 64; ++i) info.m_atRollCallMemList.m_awList[i] = i + 1;
    // Endpoint 70 exists but is not among the listed ids 1 to 64, so no listed room is also the
    // roller.
    info.m_atRollCallMemList.m_wRollCaller = 70;
    Fakes().conf.Set("GetRollCallInfo", info);
    m_bench.Post(UI_ROLL_STATE_NTY);
    EXPECT_EQ(Roll().GetRollList().size(), 64u);
}

TEST_F(ConfRoll, AttendanceComesBackByEndpointId) {
    SetConf(true, 6);
    TWqConfRollCallInfo info;
    info.m_atRollCallMemList.m_wNum = 3;
    info.m_atRollCallMemList.m_awList[0] = 1;
    info.m_atRollCallMemList.m_awList[1] = 3;
    info.m_atRollCallMemList.m_awList[2] = 5;
    Fakes().conf.Set("GetRollCallInfo", info);
    TWqRollCallPresentStateMsg states;
    states.m_wValidNum = 3;
    // The entries come in another order than the rows, which hold endpoints 1, 3 and 5. Matching
    // by id gives row 0 absent, row 1 no mark and row 2 attended.
    states.m_atEpState[0] = {5, 0};  // attended
    states.m_atEpState[1] = {1, 2};  // absent
    states.m_atEpState[2] = {3, 4};  // pending: no mark
    Fakes().conf.Set("GetRollCallPresentState", states);
    m_bench.Post(UI_ROLL_STATE_NTY);
    EXPECT_THAT(StateIcons(), ElementsAre(kAbsent, L"", kAttend));
    // Entries past the valid count are not read; a count past the record is held to it.
    states.m_wValidNum = 1;
    states.m_atEpState[0] = {3, 2};
    Fakes().conf.Set("GetRollCallPresentState", states);
    m_bench.Post(UI_ROLLEE_ATTEND_STATE_NTY);
    EXPECT_THAT(StateIcons(), ElementsAre(kAbsent, kAbsent, kAttend));
    states.m_wValidNum = 9999;
    // With the count held to the record, the entries are applied in order: slot 0 marks room 3
    // absent, and the later {3, 4} clears the mark again.
    states.m_atEpState[1] = {3, 4};
    Fakes().conf.Set("GetRollCallPresentState", states);
    m_bench.Post(UI_ROLLEE_ATTEND_STATE_NTY);
    EXPECT_THAT(StateIcons(), ElementsAre(kAbsent, L"", kAttend));
}

TEST_F(ConfRoll, ResultsAreLogged) {
    struct Case {
        uint32_t msg;
        win32::WPARAM wParam;
        win32::LPARAM lParam;
        const wchar_t* text;
    };
    // The result code is in lParam for the next and state messages but in wParam for the list
    // message. Codes without a text log nothing.
    for (const Case& c :
         {Case{UI_ROLL_NEXT_IND, 4, 303, L"点名下一个时，点名者发生了变化，终止点名"},
          Case{UI_ROLL_NEXT_IND, 4, 250, nullptr},
          Case{UI_ROLL_STATE_IND, 0, 102, L"讨论已开启，开启点名失败，请关闭讨论"},
          Case{UI_ROLL_LIST_FIXED_IND, 204, 0, L"更新点名列表, 会场不在线"},
          Case{UI_ROLL_LIST_FIXED_IND, 404, 0, nullptr}}) {
        SCOPED_TRACE(c.msg);
        m_log.clear();
        m_bench.Post(c.msg, c.wParam, c.lParam);
        if (c.text != nullptr) {
            EXPECT_THAT(m_log, ElementsAre(c.text));
        } else {
            EXPECT_THAT(m_log, IsEmpty());
        }
    }
    // In the state message wParam is the roll call's state: 1 ticks the start box.
    m_bench.Post(UI_ROLL_STATE_IND, 1, 104);
    EXPECT_TRUE(Selected(L"CheckStartConfroll"));
}

TEST_F(ConfRoll, RowsOfTheTerminalListAreNotCalledOnTheServer) {
    SetConf(true, 3);
    PickRoller(0);
    TWqConfRollCallInfo info;
    info.m_atRollCallMemList.m_wNum = 3;
    for (uint16_t i = 0; i < 3; ++i) info.m_atRollCallMemList.m_awList[i] = i + 1;
    Fakes().conf.Set("GetRollCallInfo", info);
    m_bench.Post(UI_ROLL_STATE_NTY);
    // Alpha is appended behind the three rooms of the terminal's list, as row 3, and is the one
    // row with a server id.
    AddRoll({1});  // Alpha, known to the server
    ASSERT_EQ(Roll().GetRollList().size(), 4u);
    Start();
    Fakes().serverConf.ClearCalls();
    SelectRow(0);
    m_bench.Click(kPanel, L"BtnSelect");
    // A row without a server id cannot be made speaker or mixed on the server, so the click sends
    // nothing.
    EXPECT_THAT(ServerCalls(), IsEmpty());
    // Next passes the rows without an mt_id and calls the server's room.
    m_bench.Click(kPanel, L"BtnNextConf");
    // From row 0, Next passes rows 1 and 2, which have no server id. No mix is set in the fake,
    // hence a new one is started rather than members exchanged.
    EXPECT_EQ(Roll().GetSelIndex(), 3);
    EXPECT_THAT(ServerCalls(), ElementsAre("SetConfSpeaker", "StartConfMix"));
}

// A call made before the client has read back the mix of the call before it still removes the
// room called before, which the client's mix does not hold yet.
TEST_F(ConfRoll, QuickCallsRemoveTheRoomCalledBefore) {
    Prepare();  // the roller Chair (m0); Alpha (m1), Beta (m2), Delta (m4)
    Start();
    TUrlMixInfo mix{};  // the mix as the client holds it: the roller and x9
    mix.wMode = 2;
    mix.wMemberNum = 2;
    std::strcpy(mix.aachMtId[0], "m0");
    std::strcpy(mix.aachMtId[1], "x9");
    Fakes().serverConf.Set("GetMixInfo", mix);
    SelectRow(0);
    m_bench.Click(kPanel, L"BtnSelect");
    EXPECT_EQ(Fakes().serverConf.Last("DelConfMixMembers").Arg<std::vector<std::string>>(1),
              (std::vector<std::string>{"x9"}));
    // The client still holds m0 and x9, as Alpha's mix has not been read back. The logic adds m1
    // from its own memory of the last call, so Alpha does not stay in the mix beside Beta.
    m_bench.Click(kPanel, L"BtnNextConf");
    EXPECT_EQ(Fakes().serverConf.Last("DelConfMixMembers").Arg<std::vector<std::string>>(1),
              (std::vector<std::string>{"x9", "m1"}));
    EXPECT_EQ(Fakes().serverConf.Last("AddConfMixMembers").Arg<std::vector<std::string>>(1),
              (std::vector<std::string>{"m0", "m2"}));
    // Once the client holds the room called before, it is removed once.
    std::strcpy(mix.aachMtId[1], "m2");
    // Now m2 is both in the client's mix and remembered as the last call; it must appear once in
    // the removal.
    Fakes().serverConf.Set("GetMixInfo", mix);
    m_bench.Advance(20);
    m_bench.Click(kPanel, L"BtnNextConf");
    EXPECT_EQ(Fakes().serverConf.Last("DelConfMixMembers").Arg<std::vector<std::string>>(1),
              (std::vector<std::string>{"m2"}));
    // After a stop nothing is left to remove.
    m_bench.Select(kPanel, L"CheckStartConfroll", false);
    Start();
    std::strcpy(mix.aachMtId[1], "x9");
    Fakes().serverConf.Set("GetMixInfo", mix);
    SelectRow(0);
    m_bench.Click(kPanel, L"BtnSelect");
    EXPECT_EQ(Fakes().serverConf.Last("DelConfMixMembers").Arg<std::vector<std::string>>(1),
              (std::vector<std::string>{"x9"}));
}

TEST_F(ConfRoll, DisconnectResetsTheTab) {
    Prepare();
    Start();
    // Leaves the candidate page open, so that the reset also has to close it and empty its rows
    // and search text.
    m_bench.Click(kPanel, L"BtnRollAdd");
    m_bench.ClearPosts();
    m_bench.Post(UI_DISCONNECT);
    EXPECT_EQ(Text(L"lbRollerName"), L"点名人");
    EXPECT_FALSE(Selected(L"CheckStartConfroll"));
    EXPECT_EQ(RollRows()->GetCount(), 0);
    EXPECT_EQ(RollCandidates()->GetCount(), 0);
    EXPECT_EQ(Text(L"EdtRollPSearch"), L"");
    EXPECT_FALSE(Visible(L"PageRollSelConfList"));
    // A stop by the user posts the shortcut state; the reset ends the running roll call without
    // that notice.
    EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_STATE_NTY), 0);
    EXPECT_EQ(Roll().GetRollState(), kRollStopped);
    EXPECT_STREQ(Roll().GetRollerMt().achMtId, "");
}

}  // namespace
}  // namespace confpoll_test
