// The management page's entry and group forms on the page test bench: the checks in their
// order with their texts, the requests, the group member record against its bytes, and the
// placing of this form's own creations into the browsed group.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/ComboUI.h"
#include "tests/ui/addrbook/addredit_bench.h"
#include "tests/ui/addrbook/addrbook_notices.h"

namespace {

using namespace addredittest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fills in and saves the page's entry and group forms as an operator would, then checks the
// message box shown and the request recorded by the fake address book. The fixture builds a small
// book and opens the page on it. SaveEntry and SaveGroup open a new form from the action menu,
// press OK and return the box text, so a test row is mostly an input and an expected text. Changes
// to existing items start from a tap in their row instead. Where the terminal's answer matters,
// the test posts the notice itself after the request.
std::string NameOf(const CAddrEntry& e) {
    char name[33] = {};
    e.GetEntryName(name, sizeof name);
    return name;
}

class AddrEditFormTest : public ::testing::Test {
protected:
    // Alice holds a name, a number and an address, so each duplicate check has something to hit.
    // Cam is a monitoring terminal (type 1) with an address but no number. Sub lies inside Team,
    // which gives the depth check a second-level group. The book is loaded last, once the page is
    // open to receive it.
    void SetUp() override {
        alice = b.AddEntry(L"Alice", "3001", "10.0.0.1");
        cam = b.AddEntry(L"Cam", "", "10.0.0.9", 1);
        team = b.AddGroup(L"Team", {alice});
        sub = b.AddGroup(L"Sub", {}, static_cast<int32_t>(team));
        b.Open();
        b.LoadBook();
    }
    // The entry form filled and saved; the box it showed, or "" when none.
    std::wstring SaveEntry(const std::wstring& name, const std::wstring& e164,
                           const std::wstring& ip, int type) {
        // Item 1 of the action menu opens an empty entry form; item 2, used by SaveGroup, opens
        // the group form.
        b.ComboMore(1);
        b.Type(nmAeEditName, name);
        b.Type(nmAeEditE164, e164);
        b.Type(nmAeEditIp, ip);
        // Type 0 presses neither option, so the form keeps the terminal type it opened with.
        if (type == 1) b.bench.Select(kEditWnd, Nm(nmAeOpMonitorTer), true);
        if (type == 2) b.bench.Select(kEditWnd, Nm(nmAeOpOrdinaryTer), true);
        // Boxes pile up over a test, so the count before the click tells a new box from one left
        // by an earlier save.
        const size_t boxes = b.bench.Boxes().size();
        b.Click(nmAeBtnAddrOK);
        return b.bench.Boxes().size() > boxes ? b.bench.Boxes().back().strText : L"";
    }
    // A refusal leaves the form open, as with SaveEntry. The caller either cancels, corrects the
    // text in place or calls again, which opens and fills the form anew.
    std::wstring SaveGroup(const std::wstring& name) {
        b.ComboMore(2);
        b.Type(nmAeEditName, name);
        const size_t boxes = b.bench.Boxes().size();
        b.Click(nmAeBtnAddrOK);
        return b.bench.Boxes().size() > boxes ? b.bench.Boxes().back().strText : L"";
    }

    CEditBench b;
    uint32_t alice = 0, cam = 0, team = 0, sub = 0;
};

TEST_F(AddrEditFormTest, EntryChecksInOrder) {
    struct Case {
        std::wstring name, e164, ip;
        int type;
        std::wstring box;  // "" when sent
    };
    const std::wstring badChar =
        L"会场名称不可以包含空格及括号中的任意字符 [ ; / ? : & = + $，% ^ —— ]";
    // Rows follow the order of the checks. The first has a number but still fails, because a
    // monitoring terminal needs an address; the second has the address but neither name nor
    // number. A leading zero (010) and a part above 255 both make an address illegal. The accepted
    // Dave must stay last, since the checks after the loop read the last request sent.
    const Case cases[] = {
        {L"", L"1234", L"", 1, L"监控终端IP地址不能为空"},
        {L"", L"", L"10.1.1.1", 1, L"会场名称、会场号码不能全为空"},
        {L"", L"", L"", 0, L"会场名称、会场号码、IP地址不能全为空"},
        {L"", L"", L"", 2, L"会场名称、会场号码、IP地址不能全为空"},
        {L"12*,3", L"", L"", 0, L"会场名称不能全为数字及*,号"},
        {L"a b", L"", L"", 0, badChar},
        {L"甲，乙", L"", L"", 0, badChar},
        {L"Room[1]", L"", L"", 0, badChar},
        {L"Dave", L"12a", L"", 0, L"会场号码不合法，E164号只能包含数字及*,号"},
        {L"Dave", L"", L"10.0.0", 0, L"IP地址非法"},
        {L"Dave", L"", L"010.1.1.1", 0, L"IP地址非法"},
        {L"Dave", L"", L"10.0.0.256", 0, L"IP地址非法"},
        {L"Alice", L"", L"", 0, L"会场名称已存在"},
        {L"Dave", L"3001", L"", 0, L"会场号码已存在"},
        {L"Dave", L"", L"10.0.0.1", 2, L"IP地址已存在"},
        // A monitoring terminal may share an address; its name is not checked without one.
        {L"Cam2", L"", L"10.0.0.9", 1, L""},
        {L"", L"5555", L"10.1.1.1", 1, L""},
        {L"Dave", L"4001", L"10.2.2.2", 2, L""},
    };
    for (const Case& c : cases) {
        // Read afresh for each row, because accepted rows raise the count: a refusal must leave it
        // as it was, a save must add exactly one.
        const size_t adds = b.bench.Fakes().addrbook.Count("AddEntry");
        EXPECT_EQ(SaveEntry(c.name, c.e164, c.ip, c.type), c.box) << win32::WideToGbk(c.name);
        EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddEntry"), adds + (c.box.empty() ? 1 : 0));
        // A refusal leaves the form open with its texts; a save closes it.
        EXPECT_EQ(b.Visible(nmAePageEditAddr), !c.box.empty());
        if (!c.box.empty()) {
            EXPECT_EQ(b.Text(nmAeEditName), c.name);
        }
        b.Click(nmAeBtnAddrCancle);
    }
    const CAddrEntry sent = b.bench.Fakes().addrbook.Last("AddEntry").Arg<CAddrEntry>(0);
    EXPECT_EQ(NameOf(sent), "Dave");
    EXPECT_EQ(sent.GetTerType(), 2);
    char ip[16] = {};
    sent.GetIPStr(ip, sizeof ip);
    EXPECT_STREQ(ip, "10.2.2.2");
}

TEST_F(AddrEditFormTest, TheFiveThousandFirstEntryIsRefusedAModifyNever) {
    // The book starts with Alice and Cam, so i runs from 2 to 4999 and 4998 entries are added,
    // which makes exactly 5000.
    for (int i = static_cast<int>(b.book.GetAddrEntryNum()); i < 5000; ++i)
        b.AddEntry(L"E" + std::to_wstring(i), "", "");
    b.LoadBook();
    EXPECT_EQ(SaveEntry(L"Dave", L"", L"", 0), L"会场条目已达到最大值5000个");
    b.Click(nmAeBtnAddrCancle);
    // The limit applies to new entries only: in the same full book, changing Alice still sends a
    // request.
    b.TapInRow(b.Find(L"Alice"), nmAeBtnAddrCall);
    b.Type(nmAeEditName, L"Alicia");
    b.Click(nmAeBtnAddrOK);
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("ModifyEntry"), 1u);
    const CAddrEntry sent = b.bench.Fakes().addrbook.Last("ModifyEntry").Arg<CAddrEntry>(0);
    EXPECT_EQ(NameOf(sent), "Alicia");
    // The index must be Alice's own, as it names the entry to change.
    EXPECT_EQ(sent.GetEntryIndex(), alice);
}

TEST_F(AddrEditFormTest, ModifyChecksOnlyWhatChanged) {
    b.TapInRow(b.Find(L"Alice"), nmAeBtnAddrCall);
    EXPECT_TRUE(b.Visible(nmAePageEditAddr));
    EXPECT_EQ(b.Text(nmAeEditName), L"Alice");
    EXPECT_EQ(b.Text(nmAeEditE164), L"3001");
    EXPECT_EQ(b.Text(nmAeEditIp), L"10.0.0.1");
    // The edit mode is 2 while an existing entry is open and returns to 0 when the form closes.
    EXPECT_EQ(b.Page().m_nEditMode, 2);
    b.Click(nmAeBtnAddrOK);  // unchanged: nothing sent, closed
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("ModifyEntry"), 0u);
    EXPECT_FALSE(b.Visible(nmAePageEditAddr));
    EXPECT_EQ(b.Page().m_nEditMode, 0);

    struct Case {
        EmAddrEditName field;
        std::wstring text;
        std::wstring box;
    };
    // Each row changes one field of Alice. The first two collide with Cam: his address is refused
    // here, although a new monitoring terminal may share it, because Alice is not one. The empty
    // number passes since her name and address remain.
    const Case cases[] = {
        {nmAeEditName, L"Cam", L"会场名称已存在"},
        {nmAeEditIp, L"10.0.0.9", L"Ip地址已存在"},
        {nmAeEditE164, L"", L""},  // the number cleared
    };
    for (const Case& c : cases) {
        b.TapInRow(b.Find(L"Alice"), nmAeBtnAddrCall);
        b.Type(c.field, c.text);
        const size_t boxes = b.bench.Boxes().size();
        b.Click(nmAeBtnAddrOK);
        EXPECT_EQ(b.bench.Boxes().size() > boxes ? b.bench.Boxes().back().strText : L"", c.box);
        b.Click(nmAeBtnAddrCancle);
    }
    // Only the cleared number was sent; the unchanged save and the two refusals sent nothing.
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("ModifyEntry"), 1u);
    const CAddrEntry sent = b.bench.Fakes().addrbook.Last("ModifyEntry").Arg<CAddrEntry>(0);
    char e164[17] = {};
    sent.GetE164(e164, sizeof e164);
    EXPECT_STREQ(e164, "");
    EXPECT_EQ(NameOf(sent), "Alice");
}

TEST_F(AddrEditFormTest, GroupChecks) {
    // Spaces alone count as an empty name.
    EXPECT_EQ(SaveGroup(L"   "), L"分组名称不能为空");
    // The refused group form stays open with what was typed, as a refused entry form does.
    EXPECT_TRUE(b.Visible(nmAePageEditAddr));
    EXPECT_EQ(b.Text(nmAeEditName), L"   ");
    // Typed straight into the open form, because SaveGroup would open a new one and hide whether
    // the refused form can still be used.
    b.Type(nmAeEditName, L"Crew");
    b.Click(nmAeBtnAddrOK);
    EXPECT_FALSE(b.Visible(nmAePageEditAddr));
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddGroup"), 1u);
    EXPECT_EQ(SaveGroup(L"Team"), L"分组名称已存在");
    // Blanks around the name are cut before sending: "  Board " goes out as "Board".
    EXPECT_EQ(SaveGroup(L"  Board "), L"");
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("AddGroup"), 2u);
    char name[33] = {};
    b.bench.Fakes().addrbook.Last("AddGroup").Arg<CAddrMultiSetEntry>(0).GetGroupName(name, 33);
    EXPECT_STREQ(name, "Board");
    // Inside a first-level group a group may be made; inside a second-level one not.
    b.EnterGroup(L"Team");
    // Team is on the first level, so Inner would be on the second. Sub is already on the second,
    // so a group made there would be a third level and is refused.
    EXPECT_EQ(SaveGroup(L"Inner"), L"");
    b.EnterGroup(L"Sub");
    EXPECT_EQ(SaveGroup(L"Third"), L"无法建立三级以上分组");
    b.Click(nmAeBtnAddrCancle);
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddGroup"), 3u);
    // The 65th group.
    b.Click(nmAeBtnAddrMainPath);
    // Filling starts after the return to the top level; inside Sub the depth refusal could show
    // instead of the limit.
    for (int i = static_cast<int>(b.book.GetAddrMultiSetEntryNum()); i < 64; ++i)
        b.AddGroup(L"G" + std::to_wstring(i));
    EXPECT_EQ(SaveGroup(L"More"), L"会场分组已达到最大值64个");
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddGroup"), 3u);
}

// The action box is a menu: the same action chosen twice acts twice, and between choices the
// box shows its caption rather than an empty field.
TEST_F(AddrEditFormTest, TheActionBoxActsOnEveryChoiceAndShowsItsCaption) {
    auto* more = static_cast<DuiLib::CComboUI*>(b.bench.Find(kEditWnd, Nm(nmAeComboMore)));
    ASSERT_NE(more, nullptr);
    // The call is qualified because the combo's own GetText gives the selected item's text, which
    // is empty without a selection; the caption is the control's text.
    EXPECT_EQ(more->DuiLib::CControlUI::GetText(), L"更多操作");
    for (int round = 0; round < 2; ++round) {
        more->SelectItem(2);
        EXPECT_TRUE(b.Visible(nmAePageEditAddr)) << round;
        // The selection must fall back to -1, since a combo ignores the choice of an item that is
        // already selected. The second round would fail if it stayed at 2.
        EXPECT_EQ(more->GetCurSel(), -1) << round;
        b.Click(nmAeBtnAddrCancle);
        EXPECT_FALSE(b.Visible(nmAePageEditAddr)) << round;
    }
}

TEST_F(AddrEditFormTest, GroupRename) {
    b.TapInRow(b.Find(L"Team"), nmAeBtnAddrCall);
    EXPECT_EQ(b.Text(nmAeEditName), L"Team");
    b.Type(nmAeEditName, L"Sub");
    b.Click(nmAeBtnAddrOK);
    EXPECT_THAT(b.Boxes(), ElementsAre(L"分组名称已存在"));
    b.TapInRow(b.Find(L"Team"), nmAeBtnAddrCall);
    b.Type(nmAeEditName, L"Crew");
    b.Click(nmAeBtnAddrOK);
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("ModifyGroup"), 1u);
    const auto group = b.bench.Fakes().addrbook.Last("ModifyGroup").Arg<CAddrMultiSetEntry>(0);
    char name[33] = {};
    group.GetGroupName(name, 33);
    EXPECT_STREQ(name, "Crew");
    EXPECT_EQ(group.GetGroupIndex(), team);
    // Team's only member is Alice; a rename that dropped her would send 0 here.
    EXPECT_EQ(group.GetEntryNum(), 1u);  // the members go along unchanged
}

TEST(AddrGroupMembersTest, BytesInNetworkOrder) {
    const TAddrGroupMembers rec = MakeGroupMembers(0x01020304, {5, 0x0A0B0C0D});
    // The record is the group index, 300 zero bytes, the member count and 192 slots of four bytes:
    // 4 + 300 + 4 + 768 = 1076. Two members end at byte 316, and the 190 unused slots are filled
    // with 0xFF.
    std::vector<uint8_t> want = {0x01, 0x02, 0x03, 0x04};
    want.resize(4 + 300, 0);
    for (uint8_t b : {0, 0, 0, 2, 0, 0, 0, 5, 0x0A, 0x0B, 0x0C, 0x0D}) want.push_back(b);
    want.resize(1076, 0xFF);
    ASSERT_EQ(sizeof rec, 1076u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof rec), want);

    // More than a group holds: the first 192 go.
    std::vector<uint32_t> many(200);
    // Each member equals its position, so the final byte shows which one came last: slot 191
    // covers bytes 1072 to 1075 and holds 191.
    for (uint32_t i = 0; i < 200; ++i) many[i] = i;
    const TAddrGroupMembers full = MakeGroupMembers(7, many);
    const auto* f = reinterpret_cast<const uint8_t*>(&full);
    EXPECT_EQ(DecodeMembers(std::vector<uint8_t>(f, f + 1076)).vecEntries.size(), 192u);
    EXPECT_EQ(f[1075], 191);
}

TEST_F(AddrEditFormTest, OnlyThisFormsCreationsArePlaced) {
    b.EnterGroup(L"Team");
    EXPECT_EQ(SaveEntry(L"Dave", L"4001", L"", 0), L"");
    EXPECT_EQ(SaveGroup(L"Inner"), L"");
    auto entryNotice = [this](uint32_t index, const char* name, const char* e164) {
        addrbooktest::PostEntryNotice(b.bench, index, name, e164);
    };
    // The notice carries a pointer to g, which lives only for this call, so its data must be used
    // or copied before Post returns.
    auto groupNotice = [this](uint32_t index, const char* name) {
        TAddrGroupData g{};
        std::strncpy(g.achGroupName, name, 32);
        b.bench.Post(UI_ADD_GROUP_NTY, index, reinterpret_cast<win32::LPARAM>(&g));
    };
    // Neither notice matches the Dave and Inner requests still waiting, so nothing may be placed
    // in Team.
    entryNotice(40, "Other", "9999");  // the call page's, an import's, another console's
    groupNotice(9, "Elsewhere");
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddEntryToGroup"), 0u);
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddGroupToGroup"), 0u);
    entryNotice(41, "Dave", "4001");
    entryNotice(41, "Dave", "4001");  // once
    groupNotice(10, "Inner");
    // The index in the request comes from the notice (41), as the form did not know it when
    // saving. The repeated notice adds no second request.
    EXPECT_THAT(b.Members("AddEntryToGroup"), ElementsAre(TSentMembers{team, {41}}));
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("AddGroupToGroup"), 1u);
    const auto call = b.bench.Fakes().addrbook.Last("AddGroupToGroup");
    // The new group comes first and the group that receives it second.
    EXPECT_EQ(call.Arg<uint32_t>(0), 10u);
    EXPECT_EQ(call.Arg<uint32_t>(1), team);

    // Made on the local tab, confirmed while the global tab shows: stays at the top level.
    EXPECT_EQ(SaveEntry(L"Erin", L"", L"", 0), L"");
    // Team is still the browsed group, so only the tab differs from Dave's case. The count of 1
    // below is Dave's placement alone.
    b.Page().m_nCurTab = 1;
    entryNotice(42, "Erin", "");
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("AddEntryToGroup"), 1u);
}

}  // namespace
