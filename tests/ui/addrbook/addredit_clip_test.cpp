// The management page's copy, move, paste and delete on the page test bench: the requests the
// controller receives (group records decoded from their bytes, lists of indexes), the marks of
// moved entries, the paste captions, and the questions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "tests/common/param_name.h"
#include "tests/ui/addrbook/addredit_bench.h"

namespace {

using namespace addredittest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

uint16_t MarkOf(const CAddrEntry& e) {
    return e.Data().wCallRate;
}

class AddrEditClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 12; ++i)
            top.push_back(b.AddEntry(L"T" + std::to_wstring(10 + i), "", ""));
        std::vector<uint32_t> members;
        for (int i = 0; i < 185; ++i)
            members.push_back(b.AddEntry(L"M" + std::to_wstring(100 + i), "", ""));
        big = b.AddGroup(L"Big", members);
        moved = b.AddEntry(L"Moved", "", "", 0, 1);  // lives only in Team
        copied = b.AddEntry(L"Copied", "", "");
        team = b.AddGroup(L"Team", {moved, copied});
        subOnly = b.AddEntry(L"SubOnly", "", "", 0, 1);
        sub = b.AddGroup(L"Sub", {subOnly, copied}, static_cast<int32_t>(team));
        other = b.AddGroup(L"Other");
        b.Open();
        b.LoadBook();
        b.bench.RecordLink(&TPageLinks::AddMsg, L"addmsg");
    }
    pagebench::FakeZelAddrbookIF& Ctrl() { return b.bench.Fakes().addrbook; }
    std::vector<std::vector<uint32_t>> Lists(const std::string& op) {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& c : Ctrl().CallsOf(op)) out.push_back(c.Arg<std::vector<uint32_t>>(0));
        return out;
    }
    std::vector<uint32_t> Singles(const std::string& op) {
        std::vector<uint32_t> out;
        for (const auto& c : Ctrl().CallsOf(op)) out.push_back(c.Arg<uint32_t>(0));
        return out;
    }
    // Ops of the controller other than the model reads.
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        for (const std::string& n : Ctrl().Names())
            if (n != "GetAddrBook") out.push_back(n);
        return out;
    }

    CEditBench b;
    std::vector<uint32_t> top;
    uint32_t big = 0, moved = 0, copied = 0, team = 0, subOnly = 0, sub = 0, other = 0;
};

TEST_F(AddrEditClipTest, CaptionsDecideCopyMoveAndPaste) {
    b.Check(L"T10");
    EXPECT_TRUE(b.Enabled(nmAeBtnCopy));
    b.Click(nmAeBtnCopy);
    EXPECT_EQ(b.Text(nmAeBtnCopy), L"取 消");
    EXPECT_EQ(b.Text(nmAeBtnCut), L"粘 贴");
    EXPECT_EQ(b.Page().m_vecClipboard.size(), 1u);
    b.Click(nmAeBtnCopy);  // cancel
    EXPECT_EQ(b.Text(nmAeBtnCopy), L"复 制");
    EXPECT_EQ(b.Text(nmAeBtnCut), L"移 动");
    EXPECT_THAT(b.Page().m_vecClipboard, IsEmpty());
    EXPECT_EQ(b.Page().m_localTicked.Ticks().size(), 1u);
    b.Click(nmAeBtnCut);
    EXPECT_EQ(b.Page().m_nClipMode, 1);
    EXPECT_EQ(b.Text(nmAeBtnCut), L"粘 贴");
    b.EnterGroup(L"Other");
    b.Click(nmAeBtnCut);  // paste
    EXPECT_EQ(b.Text(nmAeBtnCut), L"移 动");
    EXPECT_THAT(b.Members("AddEntryToGroup"), ElementsAre(TSentMembers{other, {top[0]}}));
}

TEST_F(AddrEditClipTest, PasteIntoTheSourceGroupSendsNothing) {
    b.EnterGroup(L"Team");
    b.Check(L"Moved");
    b.Click(nmAeBtnCut);
    Ctrl().ClearCalls();
    b.Click(nmAeBtnCut);
    EXPECT_THAT(Requests(), IsEmpty());
    EXPECT_THAT(b.Page().m_vecClipboard, IsEmpty());
    EXPECT_THAT(b.Page().m_localTicked.Ticks(), IsEmpty());
    EXPECT_FALSE(b.Checked(b.Find(L"Moved")));
}

TEST_F(AddrEditClipTest, MovingTenIntoTheFullerGroupPastesSevenAndLogsOnce) {
    for (int i = 0; i < 10; ++i) b.Check(L"T" + std::to_wstring(10 + i));
    b.Click(nmAeBtnCut);
    b.EnterGroup(L"Big");
    b.Click(nmAeBtnCut);
    const std::vector<uint32_t> seven(top.begin(), top.begin() + 7);
    EXPECT_THAT(b.Members("AddEntryToGroup"), ElementsAre(TSentMembers{big, seven}));
    EXPECT_EQ(Ctrl().Count("DelEntryFromGroup"), 0u);  // from the top level nothing is taken
    // The seven get their group-only mark.
    ASSERT_EQ(Ctrl().Count("ModifyEntry"), 7u);
    for (const auto& c : Ctrl().CallsOf("ModifyEntry")) EXPECT_EQ(MarkOf(c.Arg<CAddrEntry>(0)), 1);
    EXPECT_THAT(b.bench.LinkCalls(), ElementsAre(L"addmsg 分组中的会场最多192个 false"));
    EXPECT_THAT(b.Page().m_localTicked.Ticks(), IsEmpty());
}

TEST_F(AddrEditClipTest, CopyAndMoveBetweenLevels) {
    struct Case {
        std::wstring from;  // group entered to check, "" the top level
        std::wstring row;
        bool move;
        std::wstring to;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        // Copy from the top into a group: added, no mark.
        {L"", L"T10", false, L"Other", {"AddEntryToGroup"}},
        // Copy out of a group to the top: every entry is listed there already.
        {L"Team", L"Copied", false, L"", {}},
        // Move out of a group to the top: the mark is cleared, the entry taken out.
        {L"Team", L"Moved", true, L"", {"ModifyEntry", "DelEntryFromGroup"}},
        // Move between groups: out of one, into the other.
        {L"Team", L"Copied", true, L"Other", {"DelEntryFromGroup", "AddEntryToGroup"}},
        // A group moved to the top is unlinked from its parent; a copied group is skipped.
        {L"Team", L"Sub", true, L"", {"DelGroupFromGroup"}},
        {L"Team", L"Sub", false, L"", {}},
        {L"", L"Team", true, L"Other", {"AddGroupToGroup"}},
    };
    for (const Case& c : cases) {
        b.Click(nmAeBtnAddrMainPath);
        if (!c.from.empty()) b.EnterGroup(c.from);
        b.Check(c.row);
        b.Click(c.move ? nmAeBtnCut : nmAeBtnCopy);
        b.Click(nmAeBtnAddrMainPath);
        if (!c.to.empty()) b.EnterGroup(c.to);
        Ctrl().ClearCalls();
        b.Click(nmAeBtnCut);
        EXPECT_EQ(Requests(), c.requests) << win32::WideToGbk(c.row) << " " << c.move;
    }
    // The details of the moves out of Team.
    b.Click(nmAeBtnAddrMainPath);
    b.EnterGroup(L"Team");
    b.Check(L"Moved");
    b.Click(nmAeBtnCut);
    b.Click(nmAeBtnAddrMainPath);
    Ctrl().ClearCalls();
    b.Click(nmAeBtnCut);
    EXPECT_EQ(MarkOf(Ctrl().Last("ModifyEntry").Arg<CAddrEntry>(0)), 0);
    EXPECT_THAT(b.Members("DelEntryFromGroup"), ElementsAre(TSentMembers{team, {moved}}));
}

TEST_F(AddrEditClipTest, DeletingTwelveHundredTopLevelRowsSendsThreeLists) {
    for (int i = 0; i < 1200 - 200; ++i) b.AddEntry(L"X" + std::to_wstring(1000 + i), "", "");
    b.LoadBook();
    b.Click(nmAeBtnAllSel);
    ASSERT_EQ(b.Page().m_localTicked.Ticks().size(), 1200u);
    Ctrl().ClearCalls();
    b.Click(nmAeBtnDelete);
    EXPECT_THAT(b.Boxes(), ElementsAre(L"是否将所选条目从地址簿中删除"));
    EXPECT_TRUE(b.bench.Boxes().back().bShowCancel);
    const auto lists = Lists("DelEntries");
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].size(), 512u);
    EXPECT_EQ(lists[1].size(), 512u);
    EXPECT_EQ(lists[2].size(), 176u);
    EXPECT_THAT(b.Page().m_localTicked.Ticks(), IsEmpty());
}

TEST_F(AddrEditClipTest, DeletingInsideAGroupRemovesOrDeletesByMark) {
    b.EnterGroup(L"Team");
    b.Check(L"Moved");
    b.Check(L"Copied");
    b.Check(L"Sub");
    Ctrl().ClearCalls();
    b.Click(nmAeBtnDelete);
    EXPECT_THAT(b.Members("DelEntryFromGroup"), ElementsAre(TSentMembers{team, {copied}}));
    EXPECT_THAT(Singles("DelEntry"), ElementsAre(moved));
    EXPECT_THAT(Singles("DelGroup"), ElementsAre(sub));  // its entries stay
}

TEST_F(AddrEditClipTest, DeletingTwoHundredInsideAGroupGoesInRecordsOf192) {
    // A group listed deeper than the form allows can be browsed with all its members checked.
    b.EnterGroup(L"Big");
    b.Click(nmAeBtnAllSel);
    ASSERT_EQ(b.Page().m_localTicked.Ticks().size(), 185u);
    // Fifteen rows more, each its own, checked in view: deleted with the rest.
    CAddrEditLogic& page = b.Page();
    std::vector<TAddrItem> source = page.m_localTicked.Source();
    std::vector<TAddrItem> extra;
    for (uint32_t i = 0; i < 15; ++i) {
        TAddrItem row;
        row.m_tEntryInfo.m_nEntryIdx = static_cast<int32_t>(top[i % 12]);
        row.m_tEntryInfo.m_nGroupIdx = static_cast<int32_t>(big);
        std::snprintf(row.m_tEntryInfo.m_achName, sizeof row.m_tEntryInfo.m_achName, "E%u", i);
        extra.push_back(row);
        source.push_back(row);
        page.m_vecShownLocal.push_back(row);
    }
    page.m_localTicked.SetSource(source);
    ShowAddrRows(page.m_localTicked, page.m_vecShownLocal);
    for (const TAddrItem& row : extra) (void)page.m_localTicked.SetTicked(row, true);
    Ctrl().ClearCalls();
    b.Click(nmAeBtnDelete);
    const auto records = b.Members("DelEntryFromGroup");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].vecEntries.size(), 192u);
    EXPECT_EQ(records[1].vecEntries.size(), 8u);
    EXPECT_EQ(Ctrl().Count("DelEntry") + Ctrl().Count("DelEntries"), 0u);
}

TEST_F(AddrEditClipTest, AHighlightedGroupGoesWithItsLowerGroupsAndTheirOwnEntries) {
    b.PressRow(b.Find(L"Team"));
    Ctrl().ClearCalls();
    b.Click(nmAeBtnDelete);
    EXPECT_THAT(b.Boxes(), ElementsAre(L"是否删除所选分组"));
    EXPECT_THAT(Lists("DelEntries"), ElementsAre(std::vector<uint32_t>{moved, subOnly}));
    EXPECT_THAT(Lists("DelGroups"), ElementsAre(std::vector<uint32_t>{team, sub}));
    EXPECT_TRUE(b.Page().m_tSelItem.IsEmpty());
    // The same group checked: the groups only.
    b.Check(L"Team");
    Ctrl().ClearCalls();
    b.Click(nmAeBtnDelete);
    EXPECT_THAT(Lists("DelGroups"), ElementsAre(std::vector<uint32_t>{team, sub}));
    EXPECT_EQ(Ctrl().Count("DelEntries") + Ctrl().Count("DelEntry"), 0u);
}

TEST_F(AddrEditClipTest, ARefusedQuestionSendsNothing) {
    b.Check(L"T10");
    b.bench.ScriptBoxAnswers({false, false});
    Ctrl().ClearCalls();
    b.Click(nmAeBtnDelete);
    EXPECT_THAT(Requests(), IsEmpty());
    EXPECT_EQ(b.Page().m_localTicked.Ticks().size(), 1u);
    b.Check(L"T10", false);
    b.PressRow(b.Find(L"T11"));
    b.Click(nmAeBtnDelete);
    EXPECT_THAT(b.Boxes(), ElementsAre(L"是否将所选条目从地址簿中删除", L"是否删除所选地址簿条目"));
    EXPECT_THAT(Requests(), IsEmpty());
    EXPECT_TRUE(b.Page().m_tSelItem.IsEmpty());
    b.PressRow(b.Find(L"T12"));
    b.Click(nmAeBtnDelete);  // OK
    EXPECT_THAT(Singles("DelEntry"), ElementsAre(top[2]));
}

}  // namespace

namespace {

// A check the search hides: 删除, 复制 and 移动 are grey, a press that still arrives asks and
// takes nothing, and the check in view is the one they act on.
struct TEditHiddenCase {
    EmAddrEditName button;
    const char* what;
};

class AddrEditHiddenCheckTest : public AddrEditClipTest,
                                public ::testing::WithParamInterface<TEditHiddenCase> {};

TEST_P(AddrEditHiddenCheckTest, TheButtonsActOnlyOnTheChecksInView) {
    const EmAddrEditName button = GetParam().button;
    const std::wstring caption = b.Text(button);
    b.Type(nmAeEdtSearch, L"T10");
    b.Check(L"T10");
    b.Type(nmAeEdtSearch, L"T11");
    ASSERT_THAT(b.Shown(), ElementsAre(L"T11"));
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"");
    EXPECT_FALSE(b.Enabled(button));
    Ctrl().ClearCalls();
    b.Click(button);
    EXPECT_THAT(b.Boxes(), IsEmpty());
    EXPECT_THAT(Requests(), IsEmpty());
    EXPECT_THAT(b.Page().m_vecClipboard, IsEmpty());
    EXPECT_EQ(b.Text(button), caption);

    b.Check(L"T11");
    EXPECT_EQ(b.Text(nmAeLabSelCount), L"(1)");
    EXPECT_TRUE(b.Enabled(button));
    b.Click(button);
    if (button == nmAeBtnDelete) {
        EXPECT_THAT(b.Boxes(), ElementsAre(L"是否将所选条目从地址簿中删除"));
        EXPECT_THAT(Singles("DelEntry"), ElementsAre(top[1]));
        EXPECT_EQ(Ctrl().Count("DelEntries"), 0u);
    } else {
        ASSERT_EQ(b.Page().m_vecClipboard.size(), 1u);
        EXPECT_EQ(b.Page().m_vecClipboard[0].m_tEntryInfo.m_nEntryIdx,
                  static_cast<int32_t>(top[1]));
    }
    // The hidden check waits for its row.
    b.Type(nmAeEdtSearch, L"");
    EXPECT_TRUE(b.Checked(b.Find(L"T10")));
}

INSTANTIATE_TEST_SUITE_P(Table, AddrEditHiddenCheckTest,
                         ::testing::Values(TEditHiddenCase{nmAeBtnDelete, "delete"},
                                           TEditHiddenCase{nmAeBtnCopy, "copy"},
                                           TEditHiddenCase{nmAeBtnCut, "move"}),
                         zel_test::NameBy(&TEditHiddenCase::what));

}  // namespace
