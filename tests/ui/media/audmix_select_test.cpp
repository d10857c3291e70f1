// The discussion tab's selection page and membership on the page test bench: the candidates,
// search, select all, confirming an add or a replacement, removing members, the list operation
// of a running discussion and its result.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/media/audmix_fixture.h"
#include "tests/ui/pagebench/RowOfEntry.h"

namespace audmix_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds access to the candidate list by entry index and a way to script the results of list
// operations. Rows exist for the entries in view only, so tests go through Candidate() and Box()
// instead of holding row pointers across a refresh or a search.
class AudMixSelectTest : public AudMixFixture {
protected:
    DuiLib::CTouchListUI* Candidates() {
        return static_cast<DuiLib::CTouchListUI*>(
            m_bench.Find(kPanel, L"OnlinDovConfList")->GetInterface(L"TouchList"));
    }
    // The row of candidate i (the page makes rows for the candidates in view only).
    DuiLib::CControlUI* Candidate(int i) { return pagebench::RowOfEntry(Candidates(), i); }
    std::vector<std::wstring> CandidateNames() {
        std::vector<std::wstring> out;
        // Counts entries, not rows, and has each row made on demand, so names outside the visible
        // part are read too.
        for (int i = 0; i < Candidates()->GetEntryCount(); ++i)
            out.push_back(Pm()->FindSubControlByName(Candidate(i), L"ConfDovName")->GetText());
        return out;
    }
    DuiLib::COptionUI* Box(int i) {
        return static_cast<DuiLib::COptionUI*>(
            Pm()->FindSubControlByName(Candidate(i), L"BtnConfDovSel")->GetInterface(L"Option"));
    }
    // Checks (or clears) the candidate row whose name is `name`, as a tap.
    void Check(const std::wstring& name, bool bChecked = true) {
        // The names are those of the list as currently filtered, so index i matches the entry that
        // Box(i) will find. A room hidden by a search cannot be checked this way and ends in the
        // failure below.
        const std::vector<std::wstring> names = CandidateNames();
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] != name) continue;
            // The second argument makes the box send its notice as a tap would; without it the tab
            // would not learn of the change.
            Box(static_cast<int>(i))->Selected(bChecked, true);
            m_bench.Pump();
            return;
        }
        ADD_FAILURE() << "no candidate row";
    }
    // The conference: rooms 1..rooms ("R1"...), members 1..members, then the candidates.
    void Setup(int rooms, int members, bool started = false, uint16_t screens = 1) {
        // Posts the room notice, where Members() posts the discussion notice. This one fills the
        // member pages as well: the removal tests tap member rows right after Setup.
        std::vector<uint16_t> ids;
        for (int i = 1; i <= members; ++i) ids.push_back(static_cast<uint16_t>(i));
        SetConf(2, Rooms(rooms, screens), ids, started);
        m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    }
    // Plays the terminal's answer to a list operation. The posted message carries no data; the tab
    // fetches the record with GetDiscussList, so the record must be set before the post. Give one
    // result code for each id, 0 meaning success.
    void ListResult(EmDisListOprType type, std::vector<uint16_t> ids, std::vector<uint32_t> rets,
                    uint16_t num = 0) {
        TDiscussListOpr opr{};
        opr.m_wConfId = 7;
        // A num other than 0 replaces the true count, which lets a test claim more ids than were
        // filled in. The unfilled places stay zero.
        opr.m_wNum = num != 0 ? num : static_cast<uint16_t>(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            opr.m_awEpId[i] = ids[i];
            opr.m_aemRet[i] = static_cast<EmDiscussOprRes>(rets[i]);
        }
        opr.m_emOprType = type;
        Fakes().qem.Set("GetDiscussList", opr);
        m_bench.Post(UI_AUD_MIX_DIS_LIST_OPR_IND, 0, 0);
    }
    static std::vector<uint16_t> OprIds(const TDiscussListOpr& opr) {
        // Reads as many ids as the operation claims, so a wrong m_wNum shows up as extra or
        // missing ids in the comparison.
        return std::vector<uint16_t>(opr.m_awEpId, opr.m_awEpId + opr.m_wNum);
    }
};

// ---- candidates and search ---------------------------------------------------------------------

TEST_F(AudMixSelectTest, CandidatesAreTheOnlineRoomsInNameOrder) {
    // The columns are id, name, screens, online and type. Offline room 2 and types 2 and 5 drop
    // out; types 1, 3, 7 and 8 stay and are sorted by name, which moves Charlie up from last
    // place.
    SetConf(2, {{1, "Bravo", 1, 1, 1},
                {2, "Alpha", 1, 0, 1},  // offline
                {3, "Srv", 1, 1, 2},    // the conference server
                {4, "Mcu", 1, 1, 5},    // an MCU
                {5, "Gate", 1, 1, 7},
                {6, "Rec", 1, 1, 8},
                {7, "Charlie", 1, 1, 3}});
    const size_t from = m_bench.Cases().size();
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    m_bench.Click(kPanel, L"BtnAdd");  // the rows are drawn as the page shows them
    EXPECT_THAT(CandidateNames(), ElementsAre(L"Bravo", L"Charlie", L"Gate", L"Rec"));
    std::vector<std::wstring> rowCases;
    for (const std::wstring& c : TabCases(from))
        if (c.rfind(L"caseDiscList", 0) != 0) rowCases.push_back(c);
    // The caseDiscList cases belong to the member pages and are filtered out. Four rooms are
    // listed but three cases are expected, so one of the rooms applies none that TabCases
    // collects.
    EXPECT_THAT(rowCases, ElementsAre(L"caseOrdinary", L"caseMonitor", L"caseStudio"));
}

TEST_F(AudMixSelectTest, SearchListsTheMatchesAndEmptyTextListsAllAgain) {
    SetConf(2, {{1, "Bravo"}, {2, "\xBB\xE1\xD2\xE9\xCA\xD2"}, {3, "Charlie"}});
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    m_bench.Click(kPanel, L"BtnAdd");
    Check(L"Bravo");
    m_bench.SetText(kPanel, L"EdtConfSearch", L"hy");  // pinyin initials of the Chinese name
    EXPECT_THAT(CandidateNames(), ElementsAre(L"会议室"));
    // The search hides the tick and keeps it.
    EXPECT_EQ(Tab().GetChecked().size(), 1u);
    EXPECT_TRUE(Tab().IsSearching());
    // A match may lie inside the name: "ar" finds Charlie but not Bravo.
    m_bench.SetText(kPanel, L"EdtConfSearch", L"ar");
    EXPECT_THAT(CandidateNames(), ElementsAre(L"Charlie"));
    // Charlie is the one match, so checking it completes the matches and the caption turns to
    // clearing. With the search emptied, two of three rooms are checked and the caption turns
    // back.
    Check(L"Charlie");
    EXPECT_EQ(Text(L"BtnSelAll"), L"取消全选");  // all the matches
    m_bench.SetText(kPanel, L"EdtConfSearch", L"");
    EXPECT_EQ(CandidateNames().size(), 3u);
    EXPECT_EQ(Tab().GetChecked().size(), 2u);
    EXPECT_EQ(Text(L"BtnSelAll"), L"全 选");
}

TEST_F(AudMixSelectTest, ASearchAfterARoomIsRenamedFindsItByItsNewNameOnly) {
    // Guards against search data left over from the old names. The number of rooms stays at two,
    // so a refresh that went by the count alone would miss the rename.
    SetConf(2, {{1, "Alice"}, {2, "Bob"}});
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    m_bench.Click(kPanel, L"BtnAdd");
    m_bench.SetText(kPanel, L"EdtConfSearch", L"ali");
    ASSERT_THAT(CandidateNames(), ElementsAre(L"Alice"));
    // Alice becomes Carol: as many rooms as before, Bob now first.
    SetConf(2, {{1, "Carol"}, {2, "Bob"}});
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    // The search text survives the notice and is applied to the new names at once, so the list is
    // empty instead of showing both rooms.
    EXPECT_EQ(Text(L"EdtConfSearch"), L"ali");
    EXPECT_TRUE(Tab().IsSearching());
    EXPECT_THAT(CandidateNames(), IsEmpty());
    m_bench.SetText(kPanel, L"EdtConfSearch", L"car");
    EXPECT_THAT(CandidateNames(), ElementsAre(L"Carol"));
    m_bench.SetText(kPanel, L"EdtConfSearch", L"ALI");
    EXPECT_THAT(CandidateNames(), IsEmpty());
}

TEST_F(AudMixSelectTest, ARoomNoticeKeepsThePlaceAndTheSearchAndTheChecksOfTheSameRooms) {
    Setup(40, 0);
    m_bench.Click(kPanel, L"BtnAdd");
    // All forty names contain "r", so a search is active while the list stays long enough to
    // scroll.
    m_bench.SetText(kPanel, L"EdtConfSearch", L"r");
    Check(L"R12");
    ASSERT_EQ(Candidates()->GetEntryCount(), 40);
    Candidates()->SetScrollPos(win32::SIZE{0, 300});
    m_bench.Pump();
    // Read back instead of assuming 300, as the list may settle on another value. It must be above
    // 0, or the later comparisons would also pass after a jump to the top.
    const int y = Candidates()->GetScrollPos().cy;
    ASSERT_GT(y, 0);

    // The same rooms again.
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_EQ(Candidates()->GetScrollPos().cy, y);
    EXPECT_EQ(Text(L"EdtConfSearch"), L"r");
    EXPECT_EQ(Candidates()->GetEntryCount(), 40);
    ASSERT_EQ(Tab().GetChecked().size(), 1u);
    EXPECT_EQ(Tab().GetChecked()[0].m_wEpID, 12);

    // Another room goes offline: the tick stays with its room (never with a row); the place and
    // the search stay.
    std::vector<TRoom> rooms = Rooms(40);
    // Index 39 is R40, since ids start at 1. One entry fewer moves rows about, which would show a
    // tick tied to a row instead of a room.
    rooms[39].online = 0;
    SetConf(2, rooms);
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_EQ(Candidates()->GetScrollPos().cy, y);
    EXPECT_EQ(Text(L"EdtConfSearch"), L"r");
    EXPECT_EQ(Candidates()->GetEntryCount(), 39);
    ASSERT_EQ(Tab().GetChecked().size(), 1u);
    EXPECT_EQ(Tab().GetChecked()[0].m_wEpID, 12);
    for (int i = 0; i < Candidates()->GetEntryCount(); ++i)
        EXPECT_EQ(Box(i)->IsSelected(), CandidateNames()[static_cast<size_t>(i)] == L"R12") << i;

    // The ticked room goes offline: its tick goes with it.
    rooms[11].online = 0;  // R12
    SetConf(2, rooms);
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_THAT(Tab().GetChecked(), IsEmpty());
}

// The caption depends on whether all candidates are checked, however that came about: three of
// three by the button or by a single tap offers clearing, two of three offers selecting. The last
// click therefore clears.
TEST_F(AudMixSelectTest, SelectAllCaptionsFollowTheChecks) {
    Setup(3, 0);
    m_bench.Click(kPanel, L"BtnAdd");
    m_bench.Click(kPanel, L"BtnSelAll");
    EXPECT_EQ(Text(L"BtnSelAll"), L"取消全选");
    EXPECT_EQ(Tab().GetChecked().size(), 3u);
    Check(L"R2", false);
    EXPECT_EQ(Text(L"BtnSelAll"), L"全 选");
    EXPECT_EQ(Tab().GetChecked().size(), 2u);
    Check(L"R2");
    EXPECT_EQ(Text(L"BtnSelAll"), L"取消全选");
    m_bench.Click(kPanel, L"BtnSelAll");
    EXPECT_EQ(Text(L"BtnSelAll"), L"全 选");
    EXPECT_THAT(Tab().GetChecked(), IsEmpty());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Box(i)->IsSelected());
}

TEST_F(AudMixSelectTest, OtherListsCheckBoxesAreNotOurs) {
    Setup(3, 0);
    m_bench.Click(kPanel, L"BtnAdd");
    // A check box of the same name outside "OnlinDovConfList" (the panel's endpoint rows).
    DuiLib::CControlUI* box = m_bench.Find(kPanel, L"BtnConfDovSel");
    ASSERT_NE(box, nullptr);
    DuiLib::CControlUI* row = Candidate(0);
    DuiLib::TNotifyUI msg{};
    msg.pSender = row;  // its grandparent is the candidate page, not the list
    msg.sType = L"selectchanged";
    // False leaves the notice to other handlers, and no check is recorded.
    EXPECT_FALSE(Tab().OnCheckConfItem(msg));
    EXPECT_THAT(Tab().GetChecked(), IsEmpty());
}

// ---- confirm -----------------------------------------------------------------------------------

TEST_F(AudMixSelectTest, ConfirmWithNothingChecked) {
    // All eight rooms are members already, but nothing is checked, so the prompt about an empty
    // choice comes first.
    Setup(8, 8);
    m_bench.Click(kPanel, L"BtnAdd");
    m_bench.Click(kPanel, L"BtnSelOK");
    // The selection page is still open from the add. The change button switches it to replacing,
    // which is why the second confirm gives a different text.
    TapInRow(0, 1, L"btnChange");
    m_bench.Click(kPanel, L"BtnSelOK");
    EXPECT_THAT(BoxTexts(), ElementsAre(L"请选择添加的会场", L"请选择替换的会场"));
    EXPECT_TRUE(Visible(L"PageDiscSelConfList"));
    EXPECT_EQ(Fakes().qem.Count("UpdateAudMix"), 0u);
}

TEST_F(AudMixSelectTest, ReplaceTakesTheMemberOfTheButtonsRow) {
    Setup(10, 8);
    m_bench.Click(kPanel, L"btnListRight");
    TapInRow(1, 1, L"btnChange");
    // Page 1, row 1 is member 1 * 6 + 1 = 7, counted from 0, which is R8. Using the row alone
    // would replace R2.
    EXPECT_EQ(Tab().GetReplaceIndex(), 7);
    EXPECT_TRUE(Visible(L"PageDiscSelConfList"));
    // Two rooms, then a member: refused, the page stays with its checks.
    Check(L"R9");
    Check(L"R10");
    m_bench.Click(kPanel, L"BtnSelOK");
    Check(L"R9", false);
    Check(L"R10", false);
    Check(L"R3");
    m_bench.Click(kPanel, L"BtnSelOK");
    EXPECT_THAT(BoxTexts(),
                ElementsAre(L"替换的会场不能多选", L"要替换的会场已在列表中，请重新选择"));
    EXPECT_TRUE(Visible(L"PageDiscSelConfList"));
    Check(L"R3", false);
    Check(L"R10");
    m_bench.Click(kPanel, L"BtnSelOK");
    ASSERT_EQ(Fakes().qem.Count("UpdateAudMix"), 1u);
    // R10 takes R8's place in the list and the other members keep theirs. Success also ends
    // replace mode and puts the index back to -1.
    EXPECT_THAT(Ids(Fakes().qem.Last("UpdateAudMix").Arg<TConfAuxMixInfo>(0)),
                ElementsAre(1, 2, 3, 4, 5, 6, 7, 10));
    EXPECT_EQ(Tab().GetMembers()[7].m_strName, L"R10");
    EXPECT_FALSE(Tab().IsReplaceMode());
    EXPECT_EQ(Tab().GetReplaceIndex(), -1);
    EXPECT_FALSE(Visible(L"PageDiscSelConfList"));
}

TEST_F(AudMixSelectTest, AddStoppedAppendsSendsAndWarnsBeyond27Screens) {
    // Seven rooms of three screens make 21. R10 and R8 bring the total to 27, and R9 would make
    // 30, which triggers the warning.
    Setup(10, 7, false, 3);  // 21 screens
    EXPECT_EQ(Tab().GetScreenTotal(), 21);
    m_bench.Click(kPanel, L"BtnAdd");
    Check(L"R10");
    Check(L"R8");
    Check(L"R9");
    Check(L"R1");  // a member: skipped
    m_bench.Click(kPanel, L"BtnSelOK");
    ASSERT_EQ(Fakes().qem.Count("UpdateAudMix"), 1u);
    // New rooms are appended in the order they were checked, not in name order. R9 is in the sent
    // list too, in spite of the warning.
    EXPECT_THAT(Ids(Fakes().qem.Last("UpdateAudMix").Arg<TConfAuxMixInfo>(0)),
                ElementsAre(1, 2, 3, 4, 5, 6, 7, 10, 8, 9));
    EXPECT_THAT(BoxTexts(), ElementsAre(L"超过27个屏的部分，将不会添加到会议讨论"));
    EXPECT_FALSE(Visible(L"PageDiscSelConfList"));
    EXPECT_THAT(Tab().GetChecked(), IsEmpty());
    // A stopped discussion is changed by sending the whole list; the list operation is for a
    // running one.
    EXPECT_EQ(Fakes().qem.Count("AudMixDisListOpr"), 0u);
}

// Rooms that report no screens change no screen total: they are added and the list is sent all
// the same, so that the terminal hears of every room the page shows as a member.
TEST_F(AudMixSelectTest, AddStoppedSendsRoomsThatReportNoScreens) {
    Setup(4, 2, false, 0);
    EXPECT_EQ(Tab().GetScreenTotal(), 0);
    m_bench.Click(kPanel, L"BtnAdd");
    Check(L"R3");
    m_bench.Click(kPanel, L"BtnSelOK");
    ASSERT_EQ(Fakes().qem.Count("UpdateAudMix"), 1u);
    EXPECT_THAT(Ids(Fakes().qem.Last("UpdateAudMix").Arg<TConfAuxMixInfo>(0)),
                ElementsAre(1, 2, 3));
    EXPECT_FALSE(Visible(L"PageDiscSelConfList"));
    // The total stays 0, far from the limit of 27, so no warning appears.
    EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(AudMixSelectTest, AddRunningSendsAListOperationOfTheNewRooms) {
    Setup(5, 2, true);
    m_bench.Click(kPanel, L"BtnAdd");
    // R1 is a member already and is dropped, which leaves no room to add. The page then closes as
    // after a normal confirm, without a command.
    Check(L"R1");
    m_bench.Click(kPanel, L"BtnSelOK");  // only members: nothing sent
    EXPECT_EQ(Fakes().qem.Count("AudMixDisListOpr"), 0u);
    EXPECT_FALSE(Visible(L"PageDiscSelConfList"));
    m_bench.Click(kPanel, L"BtnAdd");
    Check(L"R4");
    Check(L"R2");
    Check(L"R3");
    m_bench.Click(kPanel, L"BtnSelOK");
    ASSERT_EQ(Fakes().qem.Count("AudMixDisListOpr"), 1u);
    const auto opr = Fakes().qem.Last("AudMixDisListOpr").Arg<TDiscussListOpr>(0);
    EXPECT_EQ(opr.m_wConfId, 7);
    EXPECT_EQ(opr.m_emOprType, em_DisListOpr_Add);
    // The ids follow the order of checking, with member R2 left out. The place behind them is 0,
    // unlike the whole list, whose free places hold 0xFFFF.
    EXPECT_THAT(OprIds(opr), ElementsAre(4, 3));
    EXPECT_EQ(opr.m_awEpId[2], 0);
    EXPECT_EQ(Tab().GetMembers().size(), 2u);  // the result adds them
    EXPECT_EQ(Fakes().qem.Count("UpdateAudMix"), 0u);
}

// ---- removal -----------------------------------------------------------------------------------

TEST_F(AudMixSelectTest, RemovalRunningWaitsForItsResult) {
    // While a discussion runs, a removal is a request: the member stays until the result arrives,
    // and further delete taps are ignored meanwhile.
    Setup(3, 3, true);
    TapInRow(0, 1, L"btnDelDisc");
    ASSERT_EQ(Fakes().qem.Count("AudMixDisListOpr"), 1u);
    auto opr = Fakes().qem.Last("AudMixDisListOpr").Arg<TDiscussListOpr>(0);
    EXPECT_EQ(opr.m_emOprType, em_DisListOpr_Del);
    EXPECT_THAT(OprIds(opr), ElementsAre(2));
    TapInRow(0, 2, L"btnDelDisc");  // before the answer: nothing
    EXPECT_EQ(Fakes().qem.Count("AudMixDisListOpr"), 1u);
    ListResult(em_DisListOpr_Del, {2}, {0});
    EXPECT_THAT(MemberNames(), ElementsAre(L"R1", L"R3"));
    EXPECT_FALSE(Tab().IsDelPending());
    // R3 moved up to row 1 when R2 went, so this tap must send id 3.
    TapInRow(0, 1, L"btnDelDisc");  // the result cleared the wait
    ASSERT_EQ(Fakes().qem.Count("AudMixDisListOpr"), 2u);
    EXPECT_THAT(OprIds(Fakes().qem.Last("AudMixDisListOpr").Arg<TDiscussListOpr>(0)),
                ElementsAre(3));
}

TEST_F(AudMixSelectTest, RefusedRemovalBlocksNothing) {
    Setup(3, 3, true);
    // The controller refuses the command itself, so no result will follow. A wait left set here
    // would block all later removals; the second tap proves that it is not, by sending again.
    Fakes().qem.Set("AudMixDisListOpr", uint16_t{5});
    TapInRow(0, 0, L"btnDelDisc");
    EXPECT_THAT(m_log, ElementsAre(L"设置会议讨论失败"));
    EXPECT_FALSE(Tab().IsDelPending());
    TapInRow(0, 0, L"btnDelDisc");
    EXPECT_EQ(Fakes().qem.Count("AudMixDisListOpr"), 2u);
}

TEST_F(AudMixSelectTest, ATapStoppedByACheckBlocksNothing) {
    Setup(3, 3, true);
    SetConf(0, {});  // the conference ended; its notice has not come yet
    // The row is still drawn because no notice was posted, but the tab checks the call state and
    // sends nothing. It must not start waiting either, since no answer could end that wait.
    TapInRow(0, 0, L"btnDelDisc");
    EXPECT_EQ(Fakes().qem.Count("AudMixDisListOpr"), 0u);
    EXPECT_FALSE(Tab().IsDelPending());
    SetConf(2, Rooms(3), {1, 2, 3}, true);
    TapInRow(0, 0, L"btnDelDisc");
    EXPECT_EQ(Fakes().qem.Count("AudMixDisListOpr"), 1u);
    EXPECT_TRUE(Tab().IsDelPending());
    m_bench.Post(UI_START_AUD_MIX_IND, 4, 0);  // the start result ends the wait too
    EXPECT_FALSE(Tab().IsDelPending());
}

// Row 0 of the second page is member 6 counted from 0, which is R7, so id 7 is missing from the
// sent list. With the discussion stopped, the member goes at once instead of waiting for a result.
TEST_F(AudMixSelectTest, RemovalStoppedTakesTheMemberOfTheButtonsRow) {
    Setup(8, 8);
    m_bench.Click(kPanel, L"btnListRight");
    TapInRow(1, 0, L"btnDelDisc");
    ASSERT_EQ(Fakes().qem.Count("UpdateAudMix"), 1u);
    EXPECT_THAT(Ids(Fakes().qem.Last("UpdateAudMix").Arg<TConfAuxMixInfo>(0)),
                ElementsAre(1, 2, 3, 4, 5, 6, 8));
    EXPECT_EQ(Tab().GetMembers().size(), 7u);
    // The scripted record still lists all eight rooms and the notice rebuilds from it, so after
    // this point the test looks at the wait alone.
    Notice();  // the terminal's notice ends the wait
    EXPECT_FALSE(Tab().IsDelPending());
}

// ---- list results ------------------------------------------------------------------------------

TEST_F(AudMixSelectTest, OnlyTheFirstFailureOfAResultIsLogged) {
    Setup(10, 2, true);
    // Room 8 fails with 2 and room 9 with 4; the one log line is the text for 2.
    ListResult(em_DisListOpr_Add, {8, 9}, {2, 4});
    EXPECT_THAT(m_log, ElementsAre(L"添加会议讨论失败：屏数不足"));
    m_log.clear();
    // Code 3 has no text for a removal, and the search for a text does not go on to the 7 behind
    // it, so nothing is logged. The next call shows that 7 alone does have one.
    ListResult(em_DisListOpr_Del, {1, 2}, {3, 7});  // the first failure has no text
    EXPECT_THAT(m_log, IsEmpty());
    ListResult(em_DisListOpr_Del, {1}, {7});
    EXPECT_THAT(m_log, ElementsAre(L"删除会议讨论失败"));
    EXPECT_THAT(MemberNames(), ElementsAre(L"R1", L"R2"));
    m_log.clear();
    // Result codes and their texts for an add. Code 7 and the unknown 42 both fall back to the
    // general text without a reason.
    const std::pair<uint32_t, const wchar_t*> texts[] = {
        {1, L"添加会议讨论失败：会场无效"},
        {3, L"添加会议讨论失败：调码流出错"},
        {5, L"添加会议讨论失败：给下级会场分配下传音频通道失败"},
        {6, L"添加会议讨论失败：会议讨论通道不足"},
        {7, L"添加会议讨论失败"},
        {42, L"添加会议讨论失败"},
    };
    for (const auto& [ret, text] : texts) {
        m_log.clear();
        ListResult(em_DisListOpr_Add, {5}, {ret});
        EXPECT_THAT(m_log, ElementsAre(text)) << ret;
    }
}

TEST_F(AudMixSelectTest, SuccessfulIdsChangeTheMembersAndAMissingRoomIsSkipped) {
    Setup(10, 2, true);
    // No room has id 99, so it is skipped though its result is success; the loop goes on and still
    // adds room 9.
    ListResult(em_DisListOpr_Add, {8, 99, 9}, {0, 0, 0});
    EXPECT_THAT(MemberNames(), ElementsAre(L"R1", L"R2", L"R8", L"R9"));
    EXPECT_EQ(RowName(0, 3), L"R9");  // the pages are rebuilt
    // Results count for each id separately: room 1 succeeded and leaves, room 8 failed with 6 and
    // stays.
    ListResult(em_DisListOpr_Del, {1, 8}, {0, 6});
    EXPECT_THAT(MemberNames(), ElementsAre(L"R2", L"R8", L"R9"));
}

TEST_F(AudMixSelectTest, AResultCountBeyond27IsBounded) {
    Setup(3, 1, true);
    // The record claims 60000 ids with one filled in, so reading must stop at the array's 27
    // places. The unfilled ones hold id 0 with result 0; no room has id 0, so they add no member.
    ListResult(em_DisListOpr_Add, {2}, {0}, 60000);
    EXPECT_THAT(MemberNames(), ElementsAre(L"R1", L"R2"));
}

TEST_F(AudMixSelectTest, CancelClosesThePage) {
    Setup(3, 0);
    m_bench.Click(kPanel, L"BtnAdd");
    m_bench.Click(kPanel, L"BtnSelAll");
    // Cancelling drops the three checks and resets the caption, so the next opening starts with a
    // clean choice.
    m_bench.Click(kPanel, L"BtnSelCancel");
    EXPECT_FALSE(Visible(L"PageDiscSelConfList"));
    EXPECT_THAT(Tab().GetChecked(), IsEmpty());
    EXPECT_EQ(Text(L"BtnSelAll"), L"全 选");
}

}  // namespace
}  // namespace audmix_test
