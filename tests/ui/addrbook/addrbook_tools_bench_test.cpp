// The call page's dial tab, entry editor and import page on the page test bench: the edits
// kept or emptied, the dial's watchdog period by the terminal's encryption, the editor's two
// modes, and the import page's lists, ticks, search and count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/UIDataMgr.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "protocol/uimsgid.h"
#include "tests/common/notify.h"
#include "tests/ui/addrbook/addrbook_bench.h"
#include "tests/ui/addrbook/addredit_bench.h"
#include "tests/ui/pagebench/RowOfEntry.h"

namespace {

using namespace addrbooktest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AddrToolsBenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        b.bench.RecordLink(&TPageLinks::AddMsg, L"log");
        b.Open();
        CUIDataMgr::GetInstance()->SetCurBackName(L"AddrBookDlg");
    }
    void TearDown() override { CUIDataMgr::GetInstance()->m_nCallState = 0; }
    void TypeDial(const wchar_t* name, const wchar_t* e164, const wchar_t* ip) {
        b.bench.Find(kPage, kEditDialName)->SetText(name);
        b.bench.Find(kPage, kEditDialE164)->SetText(e164);
        b.bench.Find(kPage, kEditDialIP)->SetText(ip);
    }
    std::vector<std::wstring> BoxTexts() {
        std::vector<std::wstring> texts;
        for (const auto& box : b.bench.Boxes()) texts.push_back(box.strText);
        return texts;
    }
    // The row of the group with that name.
    int GroupRow(const std::wstring& name) {
        const std::vector<std::wstring> looks = b.Looks();
        const auto it = std::find(looks.begin(), looks.end(), name + L" group");
        EXPECT_NE(it, looks.end());
        return static_cast<int>(it - looks.begin());
    }
    DuiLib::CTouchListUI* ListOf(std::wstring_view name) {
        return static_cast<DuiLib::CTouchListUI*>(b.bench.Find(kPage, name));
    }
    // The rows of an import list as "name" or "name ticked".
    std::vector<std::wstring> Rows(std::wstring_view list) {
        std::vector<std::wstring> rows;
        DuiLib::CTouchListUI* l = ListOf(list);
        for (int i = 0; i < l->GetEntryCount(); ++i) {
            std::wstring row =
                b.Pm()->FindSubControlByName(pagebench::RowOfEntry(l, i), kLbAddrName)->GetText();
            auto* tick = static_cast<DuiLib::COptionUI*>(
                b.Pm()->FindSubControlByName(pagebench::RowOfEntry(l, i), kBtnAddrSel));
            if (tick->IsSelected()) row += L" ticked";
            rows.push_back(row);
        }
        return rows;
    }
    // A tap on a row's tick: the click comes before the option turns.
    void TapTick(std::wstring_view list, int i) {
        auto* tick = static_cast<DuiLib::COptionUI*>(
            b.Pm()->FindSubControlByName(pagebench::RowOfEntry(ListOf(list), i), kBtnAddrSel));
        zel_test::Notify(*b.Pm(), tick, L"click");
        tick->Selected(!tick->IsSelected());
        b.bench.Pump();
    }

    CAddrBench b;
};

// ---- the dial tab ----

TEST_F(AddrToolsBenchTest, DialRefusalKeepsTheEditsAndASentCallEmptiesThem) {
    TypeDial(L"Room A", L"3001", L"");
    b.bench.Click(kPage, kBtnAddrInviteOther);
    EXPECT_THAT(
        BoxTexts(),
        ElementsAre(L"会场名称不可以包含空格及括号中的任意字符 [ ; / ? : & = + $，% ^ —— ]"));
    EXPECT_EQ(b.Text(kEditDialName), L"Room A");
    EXPECT_EQ(b.Text(kEditDialE164), L"3001");
    TypeDial(L"RoomA", L"3001", L"10.0.0.9");
    b.bench.Click(kPage, kBtnAddrInviteOther);
    EXPECT_EQ(b.bench.Fakes().conf.Count("MakeCall"), 1u);
    EXPECT_EQ(b.Text(kEditDialName), L"");
    EXPECT_EQ(b.Text(kEditDialE164), L"");
    EXPECT_EQ(b.Text(kEditDialIP), L"");
    EXPECT_TRUE(b.Visible(kPageNotice));
}

TEST_F(AddrToolsBenchTest, DialWatchdogRunsLongerWithQtEncryption) {
    struct Case {
        EmWQEncryptType type;
        uint64_t ms;
    };
    for (const Case& c : {Case{emWQEncryptTypeQt, 35000}, Case{emWQEncryptTypeAES, 10000}}) {
        TWqEncryptKey key{};
        key.emWQEncryptType = c.type;
        key.byLen = 16;
        b.bench.Fakes().diag.Set("GetEncryptInfo", key);
        b.bench.Fakes().diag.Set("GetEncryptInfo.result", uint16_t{0});
        b.bench.Click(kPage, kBtnNoticeBack);
        TypeDial(L"", L"3001", L"");
        b.bench.Click(kPage, kBtnAddrInviteOther);
        b.bench.Advance(c.ms - 1);
        EXPECT_EQ(b.Text(kLabelTip), L"正在呼叫..") << c.ms;
        b.bench.Advance(1);
        EXPECT_EQ(b.Text(kLabelTip), L"会议开启失败，请稍后再试") << c.ms;
    }
}

// ---- the entry editor ----

TEST_F(AddrToolsBenchTest, CreateShowsABlankEditorAndASaveHidesIt) {
    b.bench.Find(kPage, kEditName)->SetText(L"old");
    b.bench.SelectSilently(kPage, kOpMonitorTer, true);
    b.bench.Click(kPage, kBtnCreate);
    EXPECT_TRUE(b.Visible(kPageEditAddr));
    EXPECT_EQ(b.Text(kEditName), L"");
    EXPECT_FALSE(static_cast<DuiLib::COptionUI*>(b.bench.Find(kPage, kOpMonitorTer))->IsSelected());
    EXPECT_EQ(b.Page().m_nEditType, 1);
    // A refusal leaves the editor open.
    b.bench.Click(kPage, kBtnAddrOK);
    EXPECT_THAT(BoxTexts(), ElementsAre(L"会场名称不能为空"));
    EXPECT_TRUE(b.Visible(kPageEditAddr));
    b.bench.Find(kPage, kEditName)->SetText(L"新会场");
    b.bench.Find(kPage, kEditIp)->SetText(L"10.0.0.8");
    b.bench.SelectSilently(kPage, kOpOrdinaryTer, true);
    b.bench.Click(kPage, kBtnAddrOK);
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("AddEntry"), 1u);
    const CAddrEntry sent = b.bench.Fakes().addrbook.Last("AddEntry").Arg<CAddrEntry>(0);
    char name[40] = {};
    sent.GetEntryName(name, sizeof name);
    EXPECT_EQ(win32::GbkToWide(name), L"新会场");
    EXPECT_EQ(sent.GetIpAddr(), 0x0800000Au);
    EXPECT_EQ(sent.GetTerType(), 2);
    EXPECT_FALSE(b.Visible(kPageEditAddr));
    EXPECT_EQ(b.Page().m_nEditType, 0);
}

TEST_F(AddrToolsBenchTest, ModifyFillsTheEditorFromTheOneTickedRow) {
    b.AddEntry(L"Cam", "3001", "10.0.0.1", 1);
    b.AddEntry(L"Room", "3002", "");
    b.LoadBook();
    b.Tick(0, true);
    b.bench.Click(kPage, kBtnModify);
    EXPECT_TRUE(b.Visible(kPageEditAddr));
    EXPECT_EQ(b.Text(kEditName), L"Cam");
    EXPECT_EQ(b.Text(kEditE164), L"3001");
    EXPECT_EQ(b.Text(kEditIp), L"10.0.0.1");
    EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(b.bench.Find(kPage, kOpMonitorTer))->IsSelected());
    // Unchanged: nothing sent, the editor closes.
    b.bench.Click(kPage, kBtnAddrOK);
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("ModifyEntry"), 0u);
    EXPECT_FALSE(b.Visible(kPageEditAddr));
    // With two rows ticked the button does nothing.
    b.Tick(1, true);
    b.bench.Click(kPage, kBtnModify);
    EXPECT_FALSE(b.Visible(kPageEditAddr));
}

TEST_F(AddrToolsBenchTest, ATickedGroupIsNoRoomToModify) {
    const uint32_t room = b.AddEntry(L"Room", "3002", "");
    b.AddGroup(L"Team", {room});
    b.LoadBook();
    ASSERT_EQ(b.Look(0), L"Team group");
    b.Tick(0, true);
    EXPECT_FALSE(b.Enabled(kBtnModify));  // grey for a group row
    EXPECT_TRUE(b.Enabled(kBtnDelete));
    // A press that still arrives opens no room form: the page says where groups are changed.
    b.bench.Click(kPage, kBtnModify);
    EXPECT_FALSE(b.Visible(kPageEditAddr));
    EXPECT_THAT(BoxTexts(), ElementsAre(L"分组请在地址簿管理中修改"));
    // An editor left open for a room whose tick went to the group: its save says why it sends
    // nothing and stays open.
    b.Tick(0, false);
    b.Tick(1, true);
    b.bench.Click(kPage, kBtnModify);
    ASSERT_TRUE(b.Visible(kPageEditAddr));
    b.Tick(1, false);
    b.Tick(0, true);
    b.bench.Find(kPage, kEditName)->SetText(L"Renamed");
    b.bench.Click(kPage, kBtnAddrOK);
    EXPECT_TRUE(b.Visible(kPageEditAddr));
    EXPECT_EQ(BoxTexts().back(), L"分组请在地址簿管理中修改");
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("ModifyEntry"), 0u);
}

TEST_F(AddrToolsBenchTest, DeleteEmptiesTheSelectionAndLocksTheButtons) {
    b.AddEntry(L"A", "3001", "");
    b.AddEntry(L"B", "3002", "");
    b.LoadBook();
    b.Tick(0, true);
    b.Tick(1, true);
    EXPECT_TRUE(b.Enabled(kBtnDelete));
    b.bench.Click(kPage, kBtnDelete);
    EXPECT_THAT(BoxTexts(), ElementsAre(L"是否将所选条目从通讯录中删除"));
    EXPECT_TRUE(b.bench.Boxes()[0].bShowCancel);
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("DelEntries"), 1u);
    EXPECT_THAT(b.Page().m_ticked.Ticks(), IsEmpty());
    EXPECT_EQ(b.Text(kLabSelCount), L"");
    EXPECT_FALSE(b.Enabled(kBtnDelete));
    EXPECT_FALSE(b.Enabled(kBtnModify));
    EXPECT_THAT(b.Looks(), ElementsAre(L"A offline", L"B offline"));  // the ticks are gone
}

// 删除 and 修改 act on the ticks in view only. A room ticked under one search and hidden by the
// next keeps its tick (it is still called with the others) but is neither deleted nor opened; a
// tick in view beside it is deleted alone.
TEST_F(AddrToolsBenchTest, DeleteAndModifyNeverActOnATickTheSearchHides) {
    b.AddEntry(L"陈高会议室285X", "0571285", "");
    const uint32_t wang = b.AddEntry(L"王会议室105A", "0571105", "");
    b.AddEntry(L"李会议室105B", "0572105", "");
    b.LoadBook();
    b.Type(L"285");
    ASSERT_THAT(b.Looks(), ElementsAre(L"陈高会议室285X offline"));
    b.Tick(0, true);
    b.Type(L"105");
    ASSERT_THAT(b.Looks(), ElementsAre(L"李会议室105B offline", L"王会议室105A offline"));
    EXPECT_EQ(b.Text(kLabSelCount), L"");  // the count is that of the ticks in view
    EXPECT_FALSE(b.Enabled(kBtnModify));
    EXPECT_FALSE(b.Enabled(kBtnDelete));
    // Presses that still arrive ask nothing, delete nothing and open no form.
    b.bench.Click(kPage, kBtnDelete);
    b.bench.Click(kPage, kBtnModify);
    EXPECT_THAT(BoxTexts(), IsEmpty());
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("DelEntry"), 0u);
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("DelEntries"), 0u);
    EXPECT_FALSE(b.Visible(kPageEditAddr));

    b.Tick(b.Find(L"王会议室105A"), true);
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
    EXPECT_TRUE(b.Enabled(kBtnDelete));
    b.bench.Click(kPage, kBtnDelete);
    EXPECT_THAT(BoxTexts(), ElementsAre(L"是否将所选条目从通讯录中删除"));
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("DelEntry"), 1u);
    EXPECT_EQ(b.bench.Fakes().addrbook.Last("DelEntry").Arg<uint32_t>(0), wang);
    EXPECT_EQ(b.bench.Fakes().addrbook.Count("DelEntries"), 0u);
    EXPECT_EQ(b.Text(kLabSelCount), L"");

    // In view again, the hidden room still has its tick, and 修改 opens its form.
    b.Type(L"");
    EXPECT_EQ(b.Look(b.Find(L"陈高会议室285X")), L"陈高会议室285X offline ticked");
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
    EXPECT_TRUE(b.Enabled(kBtnModify));
    b.bench.Click(kPage, kBtnModify);
    EXPECT_TRUE(b.Visible(kPageEditAddr));
    EXPECT_EQ(b.Text(kEditName), L"陈高会议室285X");
}

// The group view shows no tick of the top level, counts none and calls none; the member ticked
// in view is the one called.
TEST_F(AddrToolsBenchTest, TheGroupViewsCallNeverCallsATickTheGroupHides) {
    b.AddEntry(L"张陈会议室100", "0571000100", "");
    const uint32_t chen = b.AddEntry(L"陈陈会议室2505", "0571002505", "");
    b.AddGroup(L"分组0", {chen});
    b.LoadBook();
    b.Tick(b.Find(L"张陈会议室100"), true);
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
    b.TapInRow(GroupRow(L"分组0"), kImgAddrLabel);
    ASSERT_THAT(b.Looks(), ElementsAre(L"陈陈会议室2505 offline"));
    EXPECT_EQ(b.Text(kLabSelCount), L"");
    EXPECT_FALSE(b.Enabled(kBtnDovIsSel));
    b.bench.Click(kPage, kBtnInviteDov);
    EXPECT_EQ(b.bench.Fakes().conf.Count("MakeCall"), 0u);

    b.Tick(0, true);
    EXPECT_EQ(b.Text(kLabSelCount), L"(1)");
    b.bench.Click(kPage, kBtnInviteDov);
    ASSERT_EQ(b.bench.Fakes().conf.Count("MakeCall"), 1u);
    const TWQDialParam dial = b.bench.Fakes().conf.Last("MakeCall").Arg<TWQDialParam>(0);
    EXPECT_EQ(std::string(dial.tCalledAddr.achE164), "0571002505");
}

// 删除 deletes what it asked about, as the address-book editor does: in a group view the ticked
// member leaves the group (and stays in the book); at the top level a ticked group is deleted
// (its rooms stay).
TEST_F(AddrToolsBenchTest, DeleteInAGroupTakesTheMemberOutAndAtTheTopDeletesTheGroup) {
    const uint32_t chen = b.AddEntry(L"陈陈会议室2505", "0571002505", "");
    const uint32_t li = b.AddEntry(L"李会议室105B", "0572105", "");
    const uint32_t group0 = b.AddGroup(L"分组0", {chen});
    const uint32_t group1 = b.AddGroup(L"分组1", {li});
    b.LoadBook();
    b.TapInRow(GroupRow(L"分组0"), kImgAddrLabel);
    ASSERT_THAT(b.Looks(), ElementsAre(L"陈陈会议室2505 offline"));
    b.Tick(0, true);
    EXPECT_TRUE(b.Enabled(kBtnDelete));
    b.bench.Click(kPage, kBtnDelete);
    EXPECT_THAT(BoxTexts(), ElementsAre(L"是否将所选条目从通讯录中删除"));
    pagebench::CFakeRecorder& book = b.bench.Fakes().addrbook;
    ASSERT_EQ(book.Count("DelEntryFromGroup"), 1u);
    EXPECT_EQ(
        addredittest::DecodeMembers(book.Last("DelEntryFromGroup").Arg<std::vector<uint8_t>>(0)),
        (addredittest::TSentMembers{group0, {chen}}));
    EXPECT_EQ(book.Count("DelEntry") + book.Count("DelEntries") + book.Count("DelGroup"), 0u);
    EXPECT_THAT(b.Page().m_ticked.Ticks(), IsEmpty());

    b.bench.Click(kPage, kBtnAddrMainPath);
    b.Tick(GroupRow(L"分组1"), true);
    b.bench.Click(kPage, kBtnDelete);
    ASSERT_EQ(book.Count("DelGroup"), 1u);
    EXPECT_EQ(book.Last("DelGroup").Arg<uint32_t>(0), group1);
    EXPECT_EQ(book.Count("DelEntry") + book.Count("DelEntries"), 0u);
}

// ---- the import page ----

TEST_F(AddrToolsBenchTest, ImportPageDrawsTheDirectoryAndKeepsTicksAcrossArrivals) {
    b.SetDirectory({Terminal("Alpha", "3001", ""), Terminal("Beta", "3002", ""),
                    Terminal("Gamma", "3003", "10.0.0.3")});
    b.bench.Click(kPage, kBtnImport);
    EXPECT_TRUE(b.Visible(kPageImportAddr));
    EXPECT_EQ(b.bench.Fakes().serverAddr.Count("GetDoMains"), 1u);
    EXPECT_THAT(Rows(kAddrOnlineList), ElementsAre(L"Alpha", L"Beta", L"Gamma"));
    TapTick(kAddrOnlineList, 1);
    // A new directory: Beta is still listed, so it stays ticked.
    b.SetDirectory({Terminal("Beta", "3002", ""), Terminal("Delta", "3004", "")});
    b.bench.Post(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY);
    EXPECT_THAT(Rows(kAddrOnlineList), ElementsAre(L"Beta ticked", L"Delta"));
    b.bench.Click(kPage, kBtnRollAdd);
    EXPECT_THAT(Rows(kAddrOnlineSelList), ElementsAre(L"Beta"));
    EXPECT_EQ(b.Text(kSelCountLeb), L"已选 1");
    b.bench.Click(kPage, kBtnAddrAddAll);
    EXPECT_THAT(Rows(kAddrOnlineSelList), ElementsAre(L"Beta", L"Delta"));
    EXPECT_EQ(b.Text(kSelCountLeb), L"已选 2");
    // A tick of the chosen list stays drawn through a redraw: 移除 removes what shows ticked.
    TapTick(kAddrOnlineSelList, 0);
    b.bench.Click(kPage, kBtnAddrAddAll);
    EXPECT_THAT(Rows(kAddrOnlineSelList), ElementsAre(L"Beta ticked", L"Delta"));
    b.bench.Click(kPage, kBtnRolldel);
    EXPECT_THAT(Rows(kAddrOnlineSelList), ElementsAre(L"Delta"));
    EXPECT_EQ(b.Text(kSelCountLeb), L"已选 1");
}

// Under a search the import page acts on the rooms in view: 全部添加 chooses the rooms the search
// shows, 添加 is grey while its ticks are out of view, and they wait there until the search is
// cleared. A redraw of the chosen list shows its ticks, so 移除 removes the rooms shown ticked.
TEST_F(AddrToolsBenchTest, ImportUnderASearchActsOnTheRoomsInView) {
    b.SetDirectory({Terminal("Alpha", "3001", ""), Terminal("Beta", "3002", ""),
                    Terminal("Gamma", "3003", ""), Terminal("Delta", "3004", "")});
    b.bench.Click(kPage, kBtnImport);
    EXPECT_FALSE(b.Enabled(kBtnRollAdd));
    EXPECT_FALSE(b.Enabled(kBtnRolldel));
    TapTick(kAddrOnlineList, 0);  // Alpha
    EXPECT_TRUE(b.Enabled(kBtnRollAdd));
    b.bench.SetText(kPage, kEdtSearchOnlineAddr, L"ta");
    ASSERT_THAT(Rows(kAddrOnlineList), ElementsAre(L"Beta", L"Delta"));
    EXPECT_FALSE(b.Enabled(kBtnRollAdd));
    b.bench.Click(kPage, kBtnAddrAddAll);
    EXPECT_THAT(Rows(kAddrOnlineSelList), ElementsAre(L"Beta", L"Delta"));
    EXPECT_EQ(b.Text(kSelCountLeb), L"已选 2");

    b.bench.SetText(kPage, kEdtSearchOnlineAddr, L"");
    EXPECT_THAT(Rows(kAddrOnlineList), ElementsAre(L"Alpha ticked", L"Beta", L"Gamma", L"Delta"));
    b.bench.Click(kPage, kBtnRollAdd);
    EXPECT_THAT(Rows(kAddrOnlineSelList), ElementsAre(L"Beta", L"Delta", L"Alpha"));

    TapTick(kAddrOnlineSelList, 0);  // Beta
    EXPECT_TRUE(b.Enabled(kBtnRolldel));
    b.bench.Click(kPage, kBtnAddrAddAll);  // Gamma joins; the chosen list is drawn again
    EXPECT_THAT(Rows(kAddrOnlineSelList),
                ElementsAre(L"Beta ticked", L"Delta", L"Alpha", L"Gamma"));
    b.bench.Click(kPage, kBtnRolldel);
    EXPECT_THAT(Rows(kAddrOnlineSelList), ElementsAre(L"Delta", L"Alpha", L"Gamma"));
    EXPECT_FALSE(b.Enabled(kBtnRolldel));
}

TEST_F(AddrToolsBenchTest, ALargeDirectoryHasRowsForTheViewOnlyAndTicksStayWithTheirRooms) {
    std::vector<TUrlTerminal> directory;
    for (int i = 0; i < 300; ++i)
        directory.push_back(Terminal("T" + std::to_string(1000 + i), std::to_string(7000 + i), ""));
    b.SetDirectory(directory);
    b.bench.Click(kPage, kBtnImport);
    DuiLib::CTouchListUI* online = ListOf(kAddrOnlineList);
    EXPECT_EQ(online->GetEntryCount(), 300);
    EXPECT_LT(online->GetCount(), 30) << "rows are made for the view only";
    TapTick(kAddrOnlineList, 250);
    std::vector<std::wstring> rows = Rows(kAddrOnlineList);  // scrolled through, rows rebound
    ASSERT_EQ(rows.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(rows[static_cast<size_t>(i)],
                  L"T" + std::to_wstring(1000 + i) + (i == 250 ? L" ticked" : L""));
    b.bench.Click(kPage, kBtnRollAdd);
    EXPECT_THAT(Rows(kAddrOnlineSelList), ElementsAre(L"T1250"));

    // The chosen list: a room ticked far down is the one removed.
    b.bench.Click(kPage, kBtnAddrAddAll);
    DuiLib::CTouchListUI* chosen = ListOf(kAddrOnlineSelList);
    EXPECT_EQ(chosen->GetEntryCount(), 300);
    EXPECT_LT(chosen->GetCount(), 30);
    TapTick(kAddrOnlineSelList, 299);
    rows = Rows(kAddrOnlineSelList);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::wstring& r) { return r.ends_with(L" ticked"); }),
              1);
    EXPECT_EQ(rows.back(), L"T1299 ticked");
    b.bench.Click(kPage, kBtnRolldel);
    rows = Rows(kAddrOnlineSelList);
    EXPECT_EQ(rows.size(), 299u);
    EXPECT_EQ(std::find(rows.begin(), rows.end(), L"T1299"), rows.end());
    EXPECT_EQ(b.Text(kSelCountLeb), L"已选 299");
}

// The directory arrives again while the operator is scrolled down the import page: both lists
// stay where they were, with their ticks, and a search whose text is in the box stays in force
// over the new directory.
TEST_F(AddrToolsBenchTest, TheDirectoryAgainKeepsThePlaceTicksAndSearchOfTheImportLists) {
    std::vector<TUrlTerminal> directory;
    for (int i = 0; i < 200; ++i)
        directory.push_back(Terminal("T" + std::to_string(1000 + i), std::to_string(7000 + i), ""));
    b.SetDirectory(directory);
    b.bench.Click(kPage, kBtnImport);
    b.bench.Click(kPage, kBtnAddrAddAll);
    for (std::wstring_view name : {kAddrOnlineList, kAddrOnlineSelList}) {
        SCOPED_TRACE(std::wstring(name));
        DuiLib::CTouchListUI* list = ListOf(name);
        ASSERT_EQ(list->GetEntryCount(), 200);
        list->SetScrollPos(win32::SIZE{0, 3000});
        b.bench.Pump();
        const int y = list->GetScrollPos().cy;
        ASSERT_GT(y, 0);
        b.bench.Post(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY);
        b.bench.Click(kPage, kBtnAddrAddAll);  // the chosen rooms all over again
        EXPECT_EQ(list->GetScrollPos().cy, y);
    }
    // A tick in view stays with its room.
    DuiLib::CTouchListUI* online = ListOf(kAddrOnlineList);
    int first = online->GetEntryCount();
    for (int i = 0; i < online->GetCount(); ++i)
        if (const int e = online->GetEntryOfRow(online->GetItemAt(i)); e >= 0)
            first = std::min(first, e);
    TapTick(kAddrOnlineList, first + 1);
    const int y = online->GetScrollPos().cy;
    b.bench.Post(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY);
    EXPECT_EQ(online->GetScrollPos().cy, y);
    EXPECT_EQ(Rows(kAddrOnlineList)[static_cast<size_t>(first + 1)],
              L"T" + std::to_wstring(1001 + first) + L" ticked");

    b.bench.SetText(kPage, kEdtSearchOnlineAddr, L"T119");
    EXPECT_THAT(Rows(kAddrOnlineList), ::testing::SizeIs(10));
    directory.push_back(Terminal("T1199x", "7999", ""));
    directory.push_back(Terminal("Other", "8000", ""));
    b.SetDirectory(directory);
    b.bench.Post(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY);
    EXPECT_EQ(b.Text(kEdtSearchOnlineAddr), L"T119");
    const std::vector<std::wstring> rows = Rows(kAddrOnlineList);
    EXPECT_EQ(rows.size(), 11u);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), L"T1199x"), 1);
}

TEST_F(AddrToolsBenchTest, DirectorySearchMatchesNameNumberOrAddressAndThePromptShowsAll) {
    b.SetDirectory({Terminal("Alpha", "3001", ""), Terminal("Beta", "4002", ""),
                    Terminal("Gamma", "5003", "10.0.0.3"),
                    Terminal(win32::WideToGbk(L"张三"), "6004", "")});  // the server client's GBK
    b.bench.Click(kPage, kBtnImport);
    auto* edit = static_cast<DuiLib::CEditUI*>(b.bench.Find(kPage, kEdtSearchOnlineAddr));
    struct Case {
        std::wstring text;
        std::vector<std::wstring> rows;
    };
    const Case cases[] = {
        {L"be", {L"Beta"}},
        {L"400", {L"Beta"}},
        {L"10.0", {L"Gamma"}},
        {L"zs", {L"张三"}},
        {edit->GetTipValue(), {L"Alpha", L"Beta", L"Gamma", L"张三"}},
        {L"", {L"Alpha", L"Beta", L"Gamma", L"张三"}},
    };
    ASSERT_FALSE(edit->GetTipValue().empty());
    for (const Case& c : cases) {
        b.bench.SetText(kPage, kEdtSearchOnlineAddr, c.text);
        EXPECT_EQ(Rows(kAddrOnlineList), c.rows) << c.text;
    }
}

TEST_F(AddrToolsBenchTest, ImportSendsTheNewRoomsAndLeavesThePage) {
    b.AddEntry(L"Alpha", "3001", "");
    b.LoadBook();
    b.SetDirectory({Terminal("Alpha", "3001", ""), Terminal("Beta", "3002", "10.0.0.2")});
    b.bench.Click(kPage, kBtnImport);
    b.bench.Click(kPage, kBtnAddrAddAll);
    b.bench.SetText(kPage, kEdtSearchOnlineAddr, L"Be");
    b.bench.Click(kPage, kBtnImportOK);
    ASSERT_EQ(b.bench.Fakes().addrbook.Count("AddEntry"), 1u);
    const CAddrEntry sent = b.bench.Fakes().addrbook.Last("AddEntry").Arg<CAddrEntry>(0);
    char name[40] = {};
    sent.GetEntryName(name, sizeof name);
    EXPECT_STREQ(name, "Beta");
    EXPECT_EQ(sent.GetTerType(), 2);
    EXPECT_FALSE(b.Visible(kPageImportAddr));
    EXPECT_EQ(b.Text(kEdtSearchOnlineAddr), L"");
    EXPECT_EQ(ListOf(kAddrOnlineList)->GetCount(), 0);
    EXPECT_EQ(ListOf(kAddrOnlineSelList)->GetCount(), 0);
    EXPECT_EQ(b.Text(kSelCountLeb), L"已选 0");
}

}  // namespace
