// The picture-composition tab's room picker and terminal compositors on the page test bench:
// the endpoint fills and search, the check boxes and select all, placing checked endpoints into
// the channels, the terminal rooms' screen choice (rooms seeded), the compositor combo fed from
// the terminal session, the choice of a compositor, and storing or recalling its layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/GbkField.h"
#include "duilib/ComboUI.h"
#include "duilib/ContainerUI.h"
#include "duilib/TouchListUI.h"
#include "tests/common/notify.h"
#include "tests/common/param_name.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/ui/media/vidmix_fixture.h"
#include "win32/codepage.h"

namespace vidmix_test {
namespace {

using ::testing::ElementsAre;

// The strings are borrowed, not copied. They have to live until SetMtList has written them into
// the records.
struct TMt {
    const char* id;
    const wchar_t* alias;
    uint16_t online = 1;
    const char* e164 = "";
    const char* ip = "";
};

class VidMixPickerTest : public VidMixFixture {
protected:
    // Changes only what the faked server answers. The picker shows the new endpoints after its
    // next fill, so a test calls Refresh or changes the search text afterwards.
    void SetMtList(const std::vector<TMt>& mts) {
        std::vector<TUrlMtInfo> list;
        for (const TMt& m : mts) {
            // Zeroed first, so that fields the tests do not set compare and print the same in each
            // run.
            TUrlMtInfo mt{};
            mt.wOnline = m.online;
            mt.wType = 9;
            QvxSetText(mt.achMtId, m.id);
            // The alias is held as GBK bytes, unlike the id, number and address, which are plain
            // text. Writing it with QvxSetText would need the conversion done beforehand.
            SetGbkField(mt.achAlias, m.alias);
            QvxSetText(mt.achE164, m.e164);
            QvxSetText(mt.achIp, m.ip);
            list.push_back(mt);
        }
        Fakes().serverConf.Set("GetConfMtList", list);
    }
    // Looks the list up on each call, so no pointer is kept while the page changes. GetInterface
    // gives an untyped pointer, and the cast is right only as long as its type matches the
    // interface name asked for.
    DuiLib::CTouchListUI* List() {
        return static_cast<DuiLib::CTouchListUI*>(
            m_bench.Find(kPanel, L"VidMixDovConfList")->GetInterface(L"TouchList"));
    }
    // The row of entry i (the picker makes rows for the entries in view only).
    DuiLib::CControlUI* Row(int i) { return pagebench::RowOfEntry(List(), i); }
    // Reads the names from the rows and not from the data, in the order shown. Going through Row
    // also reaches entries that are outside the view.
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> out;
        for (int i = 0; i < List()->GetEntryCount(); ++i)
            out.push_back(Pm()->FindSubControlByName(Row(i), L"MixAddrEntryName")->GetText());
        return out;
    }
    DuiLib::COptionUI* Box(int i, const wchar_t* name = L"BtnMixRoomSel") {
        return static_cast<DuiLib::COptionUI*>(
            Pm()->FindSubControlByName(Row(i), name)->GetInterface(L"Option"));
    }
    // Works as a tap does: the second argument of Selected makes the box report its change, and
    // Pump lets the tab handle it before the test looks at the result.
    void Check(int i, bool bOn, const wchar_t* name = L"BtnMixRoomSel") {
        Box(i, name)->Selected(bOn, true);
        m_bench.Pump();
    }
    // The screen box s of row i.
    DuiLib::COptionUI* Screen(int i, int s) {
        // Screens sit in a list of their own inside the room's row, so two lookups are needed. The
        // outer one takes the item at index i directly, which suits the short seeded room lists.
        auto* row = static_cast<DuiLib::CTouchListUI*>(
            Pm()->FindSubControlByName(List()->GetItemAt(i), L"MixScreenSlectList")
                ->GetInterface(L"TouchList"));
        return static_cast<DuiLib::COptionUI*>(
            Pm()->FindSubControlByName(row->GetItemAt(s), L"MixCheckSrceen")
                ->GetInterface(L"Option"));
    }
    void CheckScreen(int i, int s, bool bOn) {
        Screen(i, s)->Selected(bOn, true);
        m_bench.Pump();
    }
    // The room-list notice, the picker open (as a channel's "+" opens it).
    void Refresh() {
        // The page is shown directly, without a tap on a channel, so no channel is chosen by this.
        // Tests that place endpoints still have to call TapInItem.
        m_bench.Find(kPanel, L"PageVidMixSelConfList")->SetVisible(true);
        m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    }
    // A list of the panel's tab, in front, after the room-list notice.
    DuiLib::CTouchListUI* RefreshedList(int tab, const wchar_t* name) {
        // The tab has to be in front before the notice arrives. Callers wrap this in
        // ASSERT_NO_FATAL_FAILURE, because a fatal failure inside a helper does not by itself stop
        // the test that called it.
        ShowTab(tab);
        Refresh();
        return static_cast<DuiLib::CTouchListUI*>(
            m_bench.Find(kPanel, name)->GetInterface(L"TouchList"));
    }
    // The ids come in the order of checking, not in list order. Placement follows this order, so
    // tests compare it exactly.
    std::vector<std::string> SelIds() {
        std::vector<std::string> out;
        for (const TUrlMtInfo& mt : Tab().GetSelMts()) out.emplace_back(QvxFieldText(mt.achMtId));
        return out;
    }
};

// ---- fills ------------------------------------------------------------------------------------

TEST_F(VidMixPickerTest, TheFullFillListsOnlineEndpointsByTheirInitials) {
    // The offline m2 is left out and the order is B before G by the initials of the names, not the
    // order the server sent.
    SetMtList({{"m1", L"广州"}, {"m2", L"上海", 0}, {"m3", L"北京"}});
    Refresh();
    EXPECT_THAT(Names(), ElementsAre(L"北京", L"广州"));
    // Outside a conference nothing is reloaded.
    SetConf(0);
    // The server's answer changes, but with the conference gone the notice must not fetch it, so
    // the old names stay.
    SetMtList({{"m9", L"x"}});
    Refresh();
    EXPECT_THAT(Names(), ElementsAre(L"北京", L"广州"));
}

struct TSearchCase {
    const wchar_t* text;
    std::vector<std::wstring> names;
};

class VidMixSearchTest : public VidMixPickerTest,
                         public ::testing::WithParamInterface<TSearchCase> {};

TEST_P(VidMixSearchTest, ASearchMatchesAliasE164OrIp) {
    // Alpine is offline and shares both the beginning of its name and its number with Alpha. The
    // searches "alp" and "0511" would find it if a search forgot to leave offline endpoints out.
    SetMtList({{"m1", L"Alpha", 1, "0511", "10.0.0.1"},
               {"m2", L"Beta", 1, "0622", "10.0.0.2"},
               {"m3", L"Alpine", 0, "0511", "10.0.0.3"}});
    Refresh();
    m_bench.SetText(kPanel, L"EdtVidMixSearch", GetParam().text);
    EXPECT_EQ(Names(), GetParam().names);
}

// "alp" finds Alpha, so case does not matter, and "062" finds 0622, so part of a number is enough.
// The empty text brings back both online endpoints.
INSTANTIATE_TEST_SUITE_P(
    Table, VidMixSearchTest,
    ::testing::Values(TSearchCase{L"alp", {L"Alpha"}}, TSearchCase{L"062", {L"Beta"}},
                      TSearchCase{L"10.0.0.1", {L"Alpha"}}, TSearchCase{L"0511", {L"Alpha"}},
                      TSearchCase{L"zzz", {}}, TSearchCase{L"", {L"Alpha", L"Beta"}}),
    zel_test::NameBy(&TSearchCase::text, "search"));

TEST_F(VidMixPickerTest, ChecksAreKeptAcrossRefilters) {
    SetMtList({{"m1", L"Alpha"}, {"m2", L"Beta"}});
    Refresh();
    // Beta is entry 1 in the full list but entry 0 once "be" is searched. The tick has to move
    // with the endpoint's id; if it were kept by index, Alpha would be ticked after the search is
    // cleared.
    Check(1, true);
    m_bench.SetText(kPanel, L"EdtVidMixSearch", L"be");
    ASSERT_THAT(Names(), ElementsAre(L"Beta"));
    EXPECT_TRUE(Box(0)->IsSelected());
    m_bench.SetText(kPanel, L"EdtVidMixSearch", L"");
    EXPECT_TRUE(Box(1)->IsSelected());
    EXPECT_FALSE(Box(0)->IsSelected());
    EXPECT_THAT(SelIds(), ElementsAre("m2"));
}

// The button offers to clear only once the last unchecked row is checked, and one row unchecked
// turns it back. The row background follows its box both ways.
TEST_F(VidMixPickerTest, TheToggleFollowsTheChecks) {
    SetMtList({{"m1", L"A"}, {"m2", L"B"}, {"m3", L"C"}});
    Refresh();
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"全 选");
    Check(0, true);
    Check(1, true);
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"全 选");
    Check(2, true);
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"取消全选");
    EXPECT_TRUE(Tab().IsSelAll());
    EXPECT_EQ(Row(2)->GetBkImage(), L"res\\list\\item_sel.png");
    Check(1, false);
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"全 选");
    EXPECT_FALSE(Tab().IsSelAll());
    EXPECT_EQ(Row(1)->GetBkImage(), L"res\\list\\item_normal.png");
    EXPECT_THAT(SelIds(), ElementsAre("m1", "m3"));
}

TEST_F(VidMixPickerTest, SelectAllChecksAndUnchecksEveryRow) {
    SetMtList({{"m1", L"A"}, {"m2", L"B"}, {"m3", L"C"}});
    Refresh();
    // One endpoint is checked beforehand to show that selecting all adds only the missing ones: m2
    // keeps its first place, m1 and m3 follow in list order, and m2 does not appear twice.
    Check(1, true);
    m_bench.Click(kPanel, L"BtnVidMixSelAll");
    EXPECT_THAT(SelIds(), ElementsAre("m2", "m1", "m3"));
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"取消全选");
    // With everything checked the same button clears, so the second click must empty the selection
    // and restore the text.
    m_bench.Click(kPanel, L"BtnVidMixSelAll");
    EXPECT_TRUE(Tab().GetSelMts().empty());
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"全 选");
}

// ---- placing ----------------------------------------------------------------------------------

TEST_F(VidMixPickerTest, OkWithNothingCheckedAsksForARoom) {
    Fresh(Mxr(1, 5));
    // The picker is opened through a channel, so a target exists and the missing check is the only
    // reason for the message. The picker stays open for another try.
    TapInItem(1, L"BtnVidMixAddDov");
    m_bench.Click(kPanel, L"BtnVidMixSelOK");
    EXPECT_THAT(BoxTexts(), ElementsAre(L"请选择要添加的会场"));
    EXPECT_TRUE(Visible(L"PageVidMixSelConfList"));
    EXPECT_EQ(Count("ChangeConfMxrs"), 0u);
}

// Layout 5 has channels 0 to 3. Starting at 3 there is room for one endpoint, so the second one
// checked is dropped.
TEST_F(VidMixPickerTest, TwoFromChannelThreeOfFourPlaceOneAndKeepTheFollowEntry) {
    // Entry 0 follows the speaker on channel 0: no mt_id, but not free.
    Fresh(Mxr(1, 5, 0, {{emMxrSpeaker, 0}}));
    SetMtList({{"m1", L"A"}, {"m2", L"B"}});
    Refresh();
    TapInItem(3, L"BtnVidMixAddDov");
    EXPECT_EQ(Tab().GetCurChnl(), 3);
    EXPECT_TRUE(Visible(L"PageVidMixSelConfList"));
    // m2 is checked before m1 although it comes second in the list, which shows that the order of
    // checking decides who gets the last channel.
    Check(1, true);
    Check(0, true);
    m_bench.Click(kPanel, L"BtnVidMixSelOK");
    ASSERT_EQ(Count("ChangeConfMxrs"), 1u);
    const TUrlMxrInfo sent = LastChange();
    EXPECT_EQ(sent.atMember[0].wMemberType, emMxrSpeaker);
    EXPECT_EQ(sent.atMember[0].wChnIdx, 0);
    // The new entry goes to the first free place in the table, index 1, while its channel is the
    // tapped one, 3. The two numbers are independent of each other.
    EXPECT_EQ(QvxFieldText(sent.atMember[1].achMtId), "m2");
    EXPECT_EQ(sent.atMember[1].wMemberType, emMxrMt);
    EXPECT_EQ(sent.atMember[1].wChnIdx, 3);
    // m1 had no channel left, so its entry must stay free with an empty id and not be half
    // written.
    EXPECT_EQ(sent.atMember[2].wMemberType, emMxrFree);
    EXPECT_EQ(QvxFieldText(sent.atMember[2].achMtId), "");
    // Closed and reset.
    EXPECT_FALSE(Visible(L"PageVidMixSelConfList"));
    EXPECT_TRUE(Tab().GetSelMts().empty());
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"全 选");
}

TEST_F(VidMixPickerTest, PlacementCutsTheIdAndSkipsWhenEveryEntryIsUsed) {
    // Longer than the id field can take: of the 60 characters 48 arrive. The string is a local of
    // its own because TMt keeps only the pointer.
    const std::string longId(60, 'x');
    Fresh(Mxr(1, 5));
    SetMtList({{longId.c_str(), L"A"}, {"m2", L"B"}});
    Refresh();
    TapInItem(0, L"BtnVidMixAddDov");
    Check(0, true);
    Check(1, true);
    m_bench.Click(kPanel, L"BtnVidMixSelOK");
    TUrlMxrInfo sent = LastChange();
    EXPECT_EQ(QvxFieldText(sent.atMember[0].achMtId), std::string(48, 'x'));
    EXPECT_EQ(QvxFieldText(sent.atMember[1].achMtId), "m2");
    // The second endpoint takes the next channel after the tapped one, 0 + 1.
    EXPECT_EQ(sent.atMember[1].wChnIdx, 1);

    // All 192 entries used: the first is skipped but uses its channel; nothing is written.
    TUrlMxrInfo full = Mxr(1, 5);
    // Both fields are set, so that no entry counts as free, neither by its type nor by its id.
    for (size_t i = 0; i < URL_MAX_MEMBERS; ++i) {
        full.atMember[i].wMemberType = emMxrMt;
        QvxSetText(full.atMember[i].achMtId, "old");
    }
    Fresh(full);
    TapInItem(2, L"BtnVidMixAddDov");
    Check(0, true);
    m_bench.Click(kPanel, L"BtnVidMixSelOK");
    // The change is sent even though no entry could be written, so the count rises to 2 and the
    // loop below checks that the old ids came through untouched.
    ASSERT_EQ(Count("ChangeConfMxrs"), 2u);
    sent = LastChange();
    for (size_t i = 0; i < URL_MAX_MEMBERS; ++i)
        EXPECT_EQ(QvxFieldText(sent.atMember[i].achMtId), "old");
}

// A rebuild drops the chosen channel but keeps the checks. OK then has endpoints but no channel to
// start from, and must not treat -1 as an index.
TEST_F(VidMixPickerTest, ARebuiltAreaPlacesNothingButStillSends) {
    Fresh(Mxr(1, 5));
    SetMtList({{"m1", L"A"}});
    Refresh();
    TapInItem(1, L"BtnVidMixAddDov");
    Check(0, true);
    Fresh(Mxr(1, 5));  // the area rebuilt while the picker is open
    EXPECT_EQ(Tab().GetCurChnl(), -1);
    m_bench.Click(kPanel, L"BtnVidMixSelOK");
    ASSERT_EQ(Count("ChangeConfMxrs"), 1u);
    EXPECT_EQ(QvxFieldText(LastChange().atMember[0].achMtId), "");
}

TEST_F(VidMixPickerTest, OutsideAConferenceNothingIsSent) {
    Fresh(Mxr(1, 5));
    SetMtList({{"m1", L"A"}});
    Refresh();
    TapInItem(0, L"BtnVidMixAddDov");
    Check(0, true);
    // The conference ends after the check is made, so the selection is valid and only the missing
    // conference holds the change back.
    SetConf(0);
    m_bench.Click(kPanel, L"BtnVidMixSelOK");
    EXPECT_EQ(Count("ChangeConfMxrs"), 0u);
}

TEST_F(VidMixPickerTest, CancelClosesAndReopeningKeepsTheListButClearsTheSearch) {
    Fresh(Mxr(1, 5));
    SetMtList({{"m1", L"Alpha"}, {"m2", L"Beta"}});
    Refresh();
    TapInItem(0, L"BtnVidMixAddDov");
    Check(0, true);
    // Cancel drops the selection and also clears the box in the row; a tick left behind would
    // disagree with the empty selection.
    m_bench.Click(kPanel, L"BtnVidMixSelCancel");
    EXPECT_FALSE(Visible(L"PageVidMixSelConfList"));
    EXPECT_TRUE(Tab().GetSelMts().empty());
    EXPECT_FALSE(Box(0)->IsSelected());
    EXPECT_EQ(Count("ChangeConfMxrs"), 0u);

    m_bench.SetText(kPanel, L"EdtVidMixSearch", L"be");
    ASSERT_THAT(Names(), ElementsAre(L"Beta"));
    // Changed while the picker is closed and without a room-list notice. That Gamma appears shows
    // that emptying the search text on reopening fills the list anew; an unchanged text would have
    // left Beta standing.
    SetMtList({{"m3", L"Gamma"}});
    TapInItem(0, L"BtnVidMixAddDov");
    EXPECT_EQ(Text(L"EdtVidMixSearch"), L"");
    // The list is refilled by the cleared search text from the endpoints it already holds.
    EXPECT_THAT(Names(), ElementsAre(L"Gamma"));
}

// ---- the panel's letter strips ----------------------------------------------------------------

TEST_F(VidMixPickerTest, EachLetterStripOfThePanelJumpsToTheFirstShownEndpointOfTheLetter) {
    // Fifteen endpoints a letter, in the server's order, which is not by name.
    std::vector<std::string> ids;
    std::vector<std::wstring> aliases;
    // Five letters of fifteen endpoints give 75, far more than fit in the view. D is missing on
    // purpose, and the mixed order shows that the strip works on the sorted list.
    for (wchar_t letter : {L'C', L'Z', L'A', L'E', L'B'})
        for (int i = 0; i < 15; ++i) {
            ids.push_back(std::to_string(ids.size() + 1));
            // Two-digit numbers from 10 to 24 keep the text order equal to the number order within
            // a letter.
            aliases.push_back(std::wstring(1, letter) + std::to_wstring(10 + i));
        }
    std::vector<TMt> mts;
    // The pointers are taken only after both vectors are complete. Growing a vector moves its
    // strings, and pointers taken earlier could be left dangling.
    for (size_t i = 0; i < ids.size(); ++i) mts.push_back({ids[i].c_str(), aliases[i].c_str()});
    SetMtList(mts);
    struct TStrip {
        const wchar_t* index;
        const wchar_t* list;
        int tab;
        // Fetches the entries behind the list at the time of the call, so the expected position
        // comes from the same order the list shows.
        std::function<std::vector<TUrlMtInfo>()> shown;
    };
    // The two lists keep their entries in different places: the conference logic for the first
    // tab, the composition tab for the picker.
    const TStrip strips[] = {
        {L"ConfDovListIndex", L"ConfDovList", 0,
         []() { return CConfCtrlLogic::GetInstance()->GetShowList(); }},
        {L"VidMixListIndex", L"VidMixDovConfList", 2, [this]() { return Tab().GetShowMts(); }},
    };
    for (const TStrip& strip : strips) {
        SCOPED_TRACE(win32::WideToUtf8(strip.index));
        DuiLib::CTouchListUI* list = nullptr;
        ASSERT_NO_FATAL_FAILURE(list = RefreshedList(strip.tab, strip.list));
        ASSERT_EQ(list->GetEntryCount(), 75);
        // The panel laid out as the next paint lays it out (the picker's page was hidden).
        const DuiLib::RECT client = Pm()->GetRoot()->GetPos();
        // Positions are compared next, so the layout is forced here. Without it the scroll range
        // could still be that of the hidden page.
        Pm()->UpdateLayout(client, true);
        // The list's columns and a row's height with its spacing: the first entry that
        // scrolls the list when brought to the top begins the second row.
        int columns = 1;
        // Bringing an entry of the first row to the top leaves the position at 0, so the loop
        // stops at the first entry of the second row. With two columns entry 1 does not scroll but
        // entry 2 does, which gives columns 2.
        while (columns < 75 && (list->ScrollToItem(columns), list->GetScrollPos().cy == 0))
            ++columns;
        const int stride = list->GetScrollPos().cy;
        ASSERT_GT(stride, 0);
        // The measuring above left the list scrolled. Cell 0 takes it back to the top before the
        // jumps begin.
        m_bench.LetterClick(kPanel, strip.index, 0);
        ASSERT_EQ(list->GetScrollPos().cy, 0);
        // D has no endpoint: the first E comes up.
        for (int cell : {2, 5, 1, 4, 3, 0}) {
            const std::vector<TUrlMtInfo>& shown = strip.shown();
            // Cell 0 is the top of the strip and cell 1 is A, so cell 5 is E. The zero character
            // for cell 0 matches the first entry, whatever its name begins with.
            const char letter = cell == 0 ? '\0' : static_cast<char>('A' + cell - 1);
            const auto first = std::find_if(shown.begin(), shown.end(), [letter](const auto& mt) {
                return mt.achAlias[0] >= letter;
            });
            m_bench.LetterClick(kPanel, strip.index, cell);
            // The division comes first and drops the remainder, giving the row of the entry. With
            // two columns the first B, entry 15, is in row 7, so the position is 7 times the
            // stride.
            EXPECT_EQ(list->GetScrollPos().cy, (first - shown.begin()) / columns * stride)
                << "cell " << cell;
        }
    }
}

// ---- rows shown again -------------------------------------------------------------------------

// A row's look without its texts: each control's visibility, background and tick, in order.
std::wstring LookOf(DuiLib::CControlUI* c) {
    // Walks the row and its children and joins what it finds into one string. Texts are left out
    // because they differ between endpoints, and two rows in the same state have to compare equal.
    std::wstring look = c->IsVisible() ? L"+" : L"-";
    look += c->GetBkImage();
    // Only options have a tick, so other controls add no mark. An unticked option still adds "[
    // ]", which keeps it apart from a control that is no option.
    if (auto* option = static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")))
        look += option->IsSelected() ? L"[x]" : L"[ ]";
    // Children are taken in order and closed in brackets, so the same controls nested in another
    // way give a different string.
    if (auto* box = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"))) {
        look += L"(";
        for (int i = 0; i < box->GetCount(); ++i) look += LookOf(box->GetItemAt(i)) + L",";
        look += L")";
    }
    return look;
}

TEST_F(VidMixPickerTest, ARowShowingAnotherEndpointTakesTheTemplatesLookFirst) {
    // Seventy-five endpoints; in the panel's list every seventh is offline.
    std::vector<TUrlMtInfo> mts;
    for (int i = 0; i < 75; ++i) {
        TUrlMtInfo mt{};
        // Entries 0, 7, 14 and so on up to 70 are offline, 11 of 75. The picker leaves them out
        // and still has 64, enough to scroll.
        mt.wOnline = i % 7 == 0 ? 0 : 1;
        QvxSetText(mt.achMtId, std::to_string(100 + i));
        QvxSetText(mt.achAlias, "A" + std::to_string(100 + i));
        mts.push_back(mt);
    }
    Fakes().serverConf.Set("GetConfMtList", mts);
    struct TList {
        const wchar_t* name;
        int tab;
        // Whether entry e is drawn with the other look (offline, or ticked).
        std::function<bool(int)> other;
    };
    const TList lists[] = {
        {L"ConfDovList", 0,
         [](int e) {
             return CConfCtrlLogic::GetInstance()->GetShowList()[static_cast<size_t>(e)].wOnline ==
                    0;
         }},
        {L"VidMixDovConfList", 2, [](int e) { return e == 0 || e == 3; }},
    };
    for (const TList& l : lists) {
        SCOPED_TRACE(win32::WideToUtf8(l.name));
        DuiLib::CTouchListUI* list = nullptr;
        ASSERT_NO_FATAL_FAILURE(list = RefreshedList(l.tab, l.name));
        ASSERT_GT(list->GetEntryCount(), 20);
        // Ticked before the looks are taken, so that the first six entries of the picker contain
        // both kinds.
        if (l.tab == 2) {
            Check(0, true);
            Check(3, true);
        }
        // The looks of rows made for their entries, before any row shows another.
        std::wstring fresh[2];
        // The first rows serve as the model: index 0 keeps the normal look, index 1 the other.
        // GetRowOfEntry does not scroll the list, so these rows must already exist.
        for (int e = 0; e < 6; ++e) {
            ASSERT_NE(list->GetRowOfEntry(e), nullptr);
            fresh[l.other(e) ? 1 : 0] = LookOf(list->GetRowOfEntry(e));
        }
        ASSERT_FALSE(fresh[0].empty());
        ASSERT_FALSE(fresh[1].empty());
        // If both looks were equal, the long loop below would pass without showing anything.
        ASSERT_NE(fresh[0], fresh[1]);
        // Down the list and back: the rows go from entry to entry.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < list->GetEntryCount(); ++i) {
                // The second pass runs backwards, for 64 entries from 63 to 0, so a row meets the
                // other look from both directions. A tick or picture left over from the entry it
                // showed before makes the comparison fail.
                const int e = pass == 0 ? i : list->GetEntryCount() - 1 - i;
                DuiLib::CControlUI* row = pagebench::RowOfEntry(list, e);
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(LookOf(row), fresh[l.other(e) ? 1 : 0]) << "entry " << e;
            }
    }
}

// ---- the terminal rooms -----------------------------------------------------------------------

TDovInfo Dov(uint16_t id, const char* name, uint32_t type, uint16_t screens = 1) {
    // Zeroed first, then given only what the picker tests look at. The number of screens goes into
    // m_wSpeakerNum and is 1 unless a test asks for more.
    TDovInfo d{};
    d.m_wEpID = id;
    QvxSetText(d.m_achRoomName, name);
    d.m_emEpType = static_cast<EmWQEndpointType>(type);
    d.m_wSpeakerNum = screens;
    d.m_bOnline = 1;
    return d;
}

TEST_F(VidMixPickerTest, TheRoomListLeavesServersOutAndShowsTheKind) {
    // Types 5 and 2 must not appear. The seeds are out of order, so the result also shows the
    // sorting by name, and the picture checks below use the sorted index: Alpha of type 1 has
    // none, Bravo of type 8 has the studio picture.
    Tab().SeedDovsForTest({Dov(1, "Delta", 7), Dov(2, "Bravo", 8), Dov(3, "Mcu", 5),
                           Dov(4, "Alpha", 1, 3), Dov(5, "Qal", 2), Dov(6, "Echo", 9)});
    EXPECT_THAT(Names(), ElementsAre(L"Alpha", L"Bravo", L"Delta", L"Echo"));
    auto pic = [this](int i) {
        return Pm()->FindSubControlByName(List()->GetItemAt(i), L"MiximgAddrLabel")->GetBkImage();
    };
    EXPECT_EQ(pic(0), L"");
    EXPECT_EQ(pic(1), L"res\\list\\imgStudio.png");
    EXPECT_EQ(pic(2), L"res\\list\\imgMonitor.png");
    EXPECT_EQ(pic(3), L"res\\list\\imgOrdinary.png");
}

TEST_F(VidMixPickerTest, ScreenChecksKeepTheRoomsScreens) {
    Tab().SeedDovsForTest({Dov(4, "Alpha", 1, 3)});
    // One screen is enough to create the room's record and mark its row, but not to tick the
    // room's box, which needs all three.
    CheckScreen(0, 2, true);
    ASSERT_EQ(Tab().GetSelDovScreens().size(), 1u);
    EXPECT_THAT(Tab().GetSelDovScreens()[0].vecScreen, ElementsAre(2));
    EXPECT_EQ(List()->GetItemAt(0)->GetBkImage(), L"res\\list\\item_sel.png");
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"全 选");  // a three-screen room with one screen
    CheckScreen(0, 0, true);
    CheckScreen(0, 1, true);
    // Screens are kept in the order of checking, 2, 0, 1, and are not sorted.
    EXPECT_THAT(Tab().GetSelDovScreens()[0].vecScreen, ElementsAre(2, 0, 1));
    EXPECT_TRUE(Box(0)->IsSelected());  // silently: no endpoint was added
    EXPECT_TRUE(Tab().GetSelMts().empty());
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"取消全选");
    // Taking one of the three screens away unticks the room and turns the button text back, while
    // the record stays with the other two.
    CheckScreen(0, 0, false);
    EXPECT_FALSE(Box(0)->IsSelected());
    EXPECT_EQ(Text(L"BtnVidMixSelAll"), L"全 选");
    CheckScreen(0, 2, false);
    CheckScreen(0, 1, false);
    // The record goes with its last screen. An empty one left behind would still count as a
    // selected room.
    EXPECT_TRUE(Tab().GetSelDovScreens().empty());
    EXPECT_EQ(List()->GetItemAt(0)->GetBkImage(), L"res\\list\\item_normal.png");
}

TEST_F(VidMixPickerTest, ShowingScreensEnablesTheWatchButtons) {
    m_bench.Find(kPanel, L"PageVidMixSelConfList")->SetVisible(true);
    Tab().SeedDovsForTest({Dov(4, "Alpha", 1, 3)});
    DuiLib::CControlUI* show =
        Pm()->FindSubControlByName(List()->GetItemAt(0), L"BtnMixShowScreen");
    // Remembers how many cases there were, so that the check of the last one cannot be met by a
    // case from the set-up.
    const size_t before = m_bench.Cases().size();
    zel_test::Notify(*Pm(), show, L"click");
    m_bench.Pump();
    // The click also makes the row the current one, which the button by itself would not do.
    EXPECT_EQ(List()->GetCurSel(), 0);
    ASSERT_GT(m_bench.Cases().size(), before);
    EXPECT_EQ(m_bench.Cases().back().strCase, L"caseMixShowScreenOption");
    DuiLib::CControlUI* hide =
        Pm()->FindSubControlByName(List()->GetItemAt(0), L"BtnMixHideScreen");
    zel_test::Notify(*Pm(), hide, L"click");
    m_bench.Pump();
    EXPECT_EQ(m_bench.Cases().back().strCase, L"caseMixHideScreenOption");
}

TEST_F(VidMixPickerTest, ARoomWithCheckedScreensIsMarkedWhenTheListIsRedrawn) {
    Tab().SeedDovsForTest({Dov(4, "Alpha", 1, 3), Dov(6, "Bravo", 1)});
    CheckScreen(1, 0, true);
    // Seeding the same rooms draws the rows again. The checked screens are kept apart from the
    // rows, so Bravo must come back marked and Alpha must not.
    Tab().SeedDovsForTest({Dov(4, "Alpha", 1, 3), Dov(6, "Bravo", 1)});
    EXPECT_FALSE(Box(0, L"BtnMixConfDovSel")->IsSelected());
    EXPECT_TRUE(Box(1, L"BtnMixConfDovSel")->IsSelected());
}

// The rows find their entry by the key they were made with. The end of the conference empties
// the terminal rooms and leaves their items: a screen checked on one acts on nothing and says why
// (the pointer the item kept read a record that was gone).
TEST_F(VidMixPickerTest, ARowWhoseEntryWentActsOnNothingAndSaysSo) {
    Tab().SeedDovsForTest({Dov(4, "Alpha", 1, 3), Dov(6, "Bravo", 1)});
    // The conference number alone changes nothing on the page; the notice posted next is what
    // empties the rooms. Both are needed to get rows without entries.
    SetConf(0);
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    ASSERT_EQ(List()->GetCount(), 2);
    CheckScreen(1, 0, true);
    EXPECT_TRUE(Tab().GetSelDovScreens().empty());
    // The box is set back, since a tick without a selection behind it would mislead. One message
    // is expected, not one for each box or screen.
    EXPECT_FALSE(Screen(1, 0)->IsSelected());
    ASSERT_EQ(m_bench.Boxes().size(), 1u);
    EXPECT_EQ(m_bench.Boxes()[0].strText, L"该会场已不在会议中");
}

// A terminal room's own box is no endpoint: it ticks none.
TEST_F(VidMixPickerTest, ARoomsBoxTicksNoEndpoint) {
    Tab().SeedDovsForTest({Dov(6, "Bravo", 1)});
    // The row gets the selected background, yet the endpoint selection stays empty and no message
    // appears, because the room's entry does exist.
    Box(0)->Selected(true, true);
    m_bench.Pump();
    EXPECT_TRUE(Tab().GetSelMts().empty());
    EXPECT_EQ(List()->GetItemAt(0)->GetBkImage(), L"res\\list\\item_sel.png");
    EXPECT_TRUE(m_bench.Boxes().empty());
}

TEST_F(VidMixPickerTest, TheLetterIndexScrollsToTheFirstRoomOfTheLetter) {
    m_bench.Find(kPanel, L"PageVidMixSelConfList")->SetVisible(true);
    auto pos = [this](int cell) {
        m_bench.LetterClick(kPanel, L"VidMixListIndex", cell);
        return List()->GetScrollPos().cy;
    };
    // Every letter of an empty list goes to the top.
    Tab().SeedDovsForTest({});
    // Checked before the rooms are seeded: with no entry to find, the jump must end at 0 and not
    // run past the end of the list.
    EXPECT_EQ(pos(3), 0);
    std::vector<TDovInfo> rooms;
    std::vector<std::string> names;
    // Seeded as C, A, B, so the positions below are right only if the list is sorted first.
    for (char letter : {'C', 'A', 'B'})
        for (int i = 0; i < 10; ++i) names.push_back(std::string(1, letter) + std::to_string(i));
    for (size_t i = 0; i < names.size(); ++i)
        rooms.push_back(Dov(static_cast<uint16_t>(i + 1), names[i].c_str(), 1));
    Tab().SeedDovsForTest(rooms);
    ASSERT_EQ(Names().front(), L"A0");
    // Only the order of the positions is compared, not exact values: C lies below B, which lies
    // below the top. A is the first letter, so cells 0 and 1 both lead to 0.
    const int b = pos(2);
    EXPECT_GT(b, 0);
    EXPECT_GT(pos(3), b);
    EXPECT_EQ(pos(0), 0);
    EXPECT_EQ(pos(1), 0);
}

// ---- the terminal compositors -----------------------------------------------------------------

TBrdMxrResNtfy Brd(uint8_t id, const wchar_t* alias, int32_t stat, int32_t style = 0,
                   int32_t bAuto = 0) {
    TBrdMxrResNtfy m;
    m.m_wConfID = 7;
    m.m_tEqpInfo.m_byEqpID = id;
    SetGbkField(m.m_tEqpInfo.m_szEqpAlias, alias);
    m.m_emStat = static_cast<EmBrdMxrStat>(stat);
    m.m_tMxrStyle.m_emMxrStyle = static_cast<EMMxrStyle>(style);
    // Two channels, of which the first has the room number 11, give the save test something to
    // recognise in the message it sends.
    m.m_tMxrStyle.m_wChnlNum = 2;
    m.m_tMxrStyle.m_atMxrChnl[0].m_wEpID = 11;
    m.m_bMxrAuto = bAuto;
    return m;
}

class VidMixMxrTest : public VidMixPickerTest {
protected:
    void Announce(std::vector<TBrdMxrResNtfy> list) {
        // The list is set before the notice, because the notice carries no data and the page
        // fetches the compositors when it arrives.
        Fakes().qem.Set("GetBrdMxrList", list);
        m_bench.Post(UI_BRD_MXR_NTY, 0, 0);
    }
    std::vector<std::wstring> ComboTexts() {
        auto* combo = static_cast<DuiLib::CComboUI*>(
            m_bench.Find(kPanel, L"ComboSelMix")->GetInterface(L"Combo"));
        std::vector<std::wstring> out;
        for (int i = 0; i < combo->GetCount(); ++i)
            out.push_back(Pm()->FindSubControlByName(combo->GetItemAt(i), L"ItemText")->GetText());
        return out;
    }
    // Sends the selection notice directly with an index, without opening the drop-down list.
    void Choose(int index) { m_bench.Notify(kPanel, L"ComboSelMix", L"itemselect", index); }
};

TEST_F(VidMixMxrTest, TheComboFollowsTheAnnouncedCompositors) {
    Announce({Brd(1, L"合成器一", 2), Brd(2, L"Mix2", 3)});
    EXPECT_THAT(ComboTexts(), ElementsAre(L"合成器一", L"Mix2"));
    // Chooses the compositor with equipment id 2. The next announcement renames it and puts
    // another in front, and the choice has to stay with id 2.
    Choose(1);
    EXPECT_EQ(Tab().GetSelMxr(), 1);
    // An update and an addition keep the chosen one by its equipment id.
    Announce({Brd(3, L"Mix3", 1), Brd(2, L"Mix2b", 3), Brd(1, L"合成器一", 2)});
    EXPECT_THAT(ComboTexts(), ElementsAre(L"Mix3", L"Mix2b", L"合成器一"));
    EXPECT_EQ(Tab().GetSelMxr(), 1);
    // Deleted: nothing is chosen.
    Announce({Brd(3, L"Mix3", 1)});
    // Only id 3 is left. The choice must be dropped and not pass to whatever now stands at the old
    // index.
    EXPECT_EQ(Tab().GetSelMxr(), -1);
    EXPECT_EQ(TabCases().back(), L"caseVidMixNoSelMix");
}

struct TChoiceCase {
    int32_t stat;
    int32_t style;
    int32_t bAuto;
    bool open;
    bool broadcast;
    const wchar_t* pageCase;
    uint32_t on;
    // The text of the style button after the choice; "old" means that the choice leaves the text
    // as it was.
    const wchar_t* button;
};

class VidMixChoiceTest : public VidMixMxrTest, public ::testing::WithParamInterface<TChoiceCase> {};

TEST_P(VidMixChoiceTest, AChoiceShowsTheCompositor) {
    const TChoiceCase& c = GetParam();
    // A known text is put in first, so that a style for which no text is written can be told from
    // one that writes an empty text.
    m_bench.SetText(kPanel, L"BtnChooseMixStyle", L"old");
    Announce({Brd(1, L"A", c.stat, c.style, c.bAuto)});
    // The announcement posts messages too. They are cleared here so that the count below belongs
    // to the choice alone.
    m_bench.ClearPosts();
    const size_t before = m_bench.Cases().size();
    Choose(0);
    EXPECT_EQ(Selected(L"CheckOpenVidMix"), c.open);
    EXPECT_EQ(Selected(L"CheckMixBroadcast"), c.broadcast);
    EXPECT_EQ(VidMixOn(), c.on);
    EXPECT_EQ(m_bench.PostCount(UI_VID_MIX_STATUS_NTY), 1);
    EXPECT_EQ(Text(L"BtnChooseMixStyle"), c.button);
    const std::vector<std::wstring> cases = TabCases(before);
    ASSERT_FALSE(cases.empty());
    // The order is part of the check: the page is switched on or off first, and the case for a
    // chosen compositor comes last.
    EXPECT_EQ(cases.front(), c.pageCase);
    EXPECT_EQ(cases.back(), L"caseVidMixSelMix");
    EXPECT_EQ(Tab().GetMxrStyle().m_emMxrStyle, c.style);
    EXPECT_EQ(Tab().IsAutoMxr(), static_cast<uint32_t>(c.bAuto));
    // The area is rebuilt from the terminal style, also for the automatic row, so the item count
    // comes from the arrangement function.
    EXPECT_EQ(ItemCount(), static_cast<int>(MixTerminalArrangement(c.style).vecItems.size()));
    // The same index again changes only the case.
    m_bench.ClearPosts();
    // Choosing the same index again must not repeat the status message or the rebuild's side
    // effects, only apply the case.
    Choose(0);
    EXPECT_EQ(m_bench.PostCount(UI_VID_MIX_STATUS_NTY), 0);
    EXPECT_EQ(TabCases().back(), L"caseVidMixSelMix");
}

// States 2 and 3 count as composing, and 3 also ticks broadcast; 1 and 4 do not. In the second row
// the automatic flag wins over style four for the button text. In the last row the style has no
// text, so "old" remains.
INSTANTIATE_TEST_SUITE_P(
    Table, VidMixChoiceTest,
    ::testing::Values(
        TChoiceCase{2, wq_MxrStyle_FOUR, 0, true, false, L"caseVidMixOn", 1, L"四画面"},
        TChoiceCase{3, wq_MxrStyle_FOUR, 1, true, true, L"caseVidMixOn", 1, L"自动"},
        TChoiceCase{1, wq_MxrStyle_FOUR, 0, false, false, L"caseVidMixOff", 0, L"四画面"},
        TChoiceCase{4, wq_MxrStyle_TEN, 0, false, false, L"caseVidMixOff", 0, L"old"}),
    [](const ::testing::TestParamInfo<TChoiceCase>& info) {
        return "state" + std::to_string(info.param.stat) + "_style" +
               std::to_string(info.param.style) + (info.param.bAuto != 0 ? "_auto" : "");
    });

TEST_F(VidMixMxrTest, SaveAndRecallNeedAComposingCompositor) {
    // With nothing chosen both buttons ask for a compositor, which gives the first two messages.
    m_bench.Click(kPanel, L"BtnSaveMxrCfg");
    m_bench.Click(kPanel, L"BtnCallMxrCfg");
    // States 0, 1 and 4 are those that do not compose. Each is chosen and saved in turn, which
    // gives the remaining three messages, and neither request may be sent.
    Announce({Brd(1, L"A", 0), Brd(2, L"B", 1), Brd(3, L"C", 4)});
    for (int i = 0; i < 3; ++i) {
        Choose(i);
        m_bench.Click(kPanel, L"BtnSaveMxrCfg");
    }
    EXPECT_THAT(BoxTexts(),
                ElementsAre(L"请先选择画面合成器", L"请先选择画面合成器", L"请先开启画面合成器",
                            L"请先开启画面合成器", L"请先开启画面合成器"));
    EXPECT_EQ(Fakes().qem.Count("SaveMxrCfg") + Fakes().qem.Count("CallMxrCfgReq"), 0u);
}

TEST_F(VidMixMxrTest, SaveSendsTheStyleAndRecallTheEquipment) {
    Announce({Brd(5, L"A", 2, wq_MxrStyle_FOUR, 1)});
    Choose(0);
    m_bench.Click(kPanel, L"BtnSaveMxrCfg");
    ASSERT_EQ(Fakes().qem.Count("SaveMxrCfg"), 1u);
    const auto saved = Fakes().qem.Last("SaveMxrCfg").Arg<TBrdMxrResNtfy>(0);
    EXPECT_EQ(saved.m_wConfID, 7);
    EXPECT_EQ(saved.m_tEqpInfo.m_byEqpID, 5);
    // The compositor was announced with style four but also as automatic, and the flag wins: style
    // 0 is sent. The channels are still those announced.
    EXPECT_EQ(saved.m_tMxrStyle.m_emMxrStyle, 0);  // automatic
    EXPECT_EQ(saved.m_tMxrStyle.m_wChnlNum, 2);
    EXPECT_EQ(saved.m_tMxrStyle.m_atMxrChnl[0].m_wEpID, 11);
    // The announced state was 2. It is not passed on, so the stored layout carries no running
    // state.
    EXPECT_EQ(saved.m_emStat, 0);
    // Recalling needs only the equipment, so the request carries the equipment record and no
    // style.
    m_bench.Click(kPanel, L"BtnCallMxrCfg");
    ASSERT_EQ(Fakes().qem.Count("CallMxrCfgReq"), 1u);
    EXPECT_EQ(Fakes().qem.Last("CallMxrCfgReq").Arg<TEqpInfo>(0).m_byEqpID, 5);
}

}  // namespace
}  // namespace vidmix_test
