// The room pickers of the panel's media tabs over a conference of 1,024 rooms, on the page test
// bench: the discussion's, the audio mix's, the poll's, the roll call's and the composition's.
// Each makes rows for the rooms in view only; what a row shows (its name in the list's order,
// its tick) follows its room when the list scrolls; select all and the search reach the rooms
// out of view. A picker that cannot be seen (its tab not in front, or the picker closed) does no
// row work at a room-list notice, and shows the rooms as they are once it is seen again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/notify.h"
#include "tests/common/param_name.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "ui/media/AudMixLogic.h"
#include "ui/media/ConfMixLogic.h"
#include "ui/media/ConfPollLogic.h"
#include "ui/media/ConfRollLogic.h"
#include "ui/media/VideoMixLogic.h"

namespace {

using pagebench::kPanelWindow;
constexpr int kRooms = 1024;

// Room i (0-based) is named "Room0001" on (or after another prefix): the names sort as the rooms
// are numbered.
std::string RoomName(int i, const char* prefix = "Room") {
    char name[16];
    std::snprintf(name, sizeof name, "%s%04d", prefix, i + 1);
    return name;
}

std::vector<TUrlMtInfo> ServerRooms(int count = kRooms, const char* prefix = "Room") {
    std::vector<TUrlMtInfo> mts;
    for (int i = 0; i < count; ++i) {
        TUrlMtInfo mt{};
        QvxSetText(mt.achMtId, std::to_string(5000 + i));
        QvxSetText(mt.achAlias, RoomName(i, prefix));
        QvxSetText(mt.achE164, "0512" + std::to_string(100000 + i));
        mt.wOnline = 1;
        mts.push_back(mt);
    }
    return mts;
}

TQemConfInfo TerminalRooms(int count = kRooms, const char* prefix = "Room") {
    TQemConfInfo conf;
    conf.m_wConfID = 7;
    QvxSetText(conf.m_achConfE164, "0512001");
    // Listed backwards: the discussion's picker sorts them by name.
    for (int i = count; i-- > 0;) {
        TDovInfo dov{};
        dov.m_wEpID = static_cast<uint16_t>(i + 1);
        QvxSetText(dov.m_achRoomName, RoomName(i, prefix));
        dov.m_wSpeakerNum = 1;
        dov.m_bOnline = 1;
        dov.m_emEpType = static_cast<EmWQEndpointType>(1);
        conf.m_vecDovList.push_back(dov);
    }
    for (uint16_t& id : conf.m_tAuxMixList.m_awList) id = 0xFFFF;
    return conf;
}

// How many rooms a tab holds checked: the size of its logic's list of them.
template <class Logic, auto kList>
size_t CheckedOf() {
    return (Logic::GetInstance()->*kList)().size();
}

struct TPickerCase {
    const wchar_t* what;
    int tab;                // the panel's page
    const wchar_t* open;    // the button that opens the picker; null: its page is shown
    const wchar_t* page;    // the picker's page
    const wchar_t* list;    // its rows
    const wchar_t* selAll;  // the select-all button
    const wchar_t* search;  // the search box
    size_t (*checked)();    // how many rooms the tab holds checked
    // A row's name label and check box: the panel's room row unless the tab has its own.
    const wchar_t* name = L"ConfDovName";
    const wchar_t* box = L"BtnConfDovSel";
};

const TPickerCase kPickers[] = {
    {L"discussion", 10, L"BtnAdd", L"PageDiscSelConfList", L"OnlinDovConfList", L"BtnSelAll",
     L"EdtConfSearch", CheckedOf<CAudMixLogic, &CAudMixLogic::GetChecked>},
    {L"audio mix", 1, L"BtnAddMix", L"PageMixSelConfList", L"MixDovConfList", L"BtnMixSelAll",
     L"EdtMixSearch", CheckedOf<CConfMixLogic, &CConfMixLogic::GetCheckedMts>},
    {L"poll", 3, L"BtnAddPoll", L"PagePollSelConfList", L"PollDovConfList", L"BtnPSelAll",
     L"EdtPSearch", CheckedOf<CConfPollLogic, &CConfPollLogic::GetChecked>},
    {L"roll call", 11, L"BtnRollAdd", L"PageRollSelConfList", L"RollDovConfList", L"BtnRollPSelAll",
     L"EdtRollPSearch", CheckedOf<CConfRollLogic, &CConfRollLogic::GetChecked>},
    {L"composition", 2, nullptr, L"PageVidMixSelConfList", L"VidMixDovConfList", L"BtnVidMixSelAll",
     L"EdtVidMixSearch", CheckedOf<CVideoMixLogic, &CVideoMixLogic::GetSelMts>, L"MixAddrEntryName",
     L"BtnMixRoomSel"},
};

void PrintTo(const TPickerCase& c, std::ostream* os) {
    *os << zel_test::CaseName(c.what);
}

class MediaPickersTest : public pagebench::PanelBenchTest,
                         public ::testing::WithParamInterface<TPickerCase> {
protected:
    void SetUp() override {
        PanelBenchTest::SetUp();
        RecordLog();
        SetCall(2, TerminalRooms());
        Fakes().serverConf.Set("GetConfMtList", ServerRooms());
        m_bench.Open(kPanelWindow);
        ASSERT_NO_FATAL_FAILURE(ShowTab(GetParam().tab));
        // The picker opened, then the room-list notice (a picker that cannot be seen makes no
        // rows at a notice).
        if (GetParam().open != nullptr) {
            ASSERT_TRUE(m_bench.Click(kPanelWindow, GetParam().open));
        } else {
            m_bench.Find(kPanelWindow, GetParam().page)->SetVisible(true);
            m_bench.Pump();
        }
        ASSERT_TRUE(Visible(GetParam().page));
        m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    }

    DuiLib::CTouchListUI* List() {
        return static_cast<DuiLib::CTouchListUI*>(
            m_bench.Find(kPanelWindow, GetParam().list)->GetInterface(L"TouchList"));
    }
    DuiLib::CControlUI* Row(int entry) { return pagebench::RowOfEntry(List(), entry); }
    std::wstring Name(int entry) {
        DuiLib::CControlUI* row = Row(entry);
        return row != nullptr ? Pm()->FindSubControlByName(row, GetParam().name)->GetText()
                              : L"(no row)";
    }
    DuiLib::COptionUI* Box(int entry) {
        DuiLib::CControlUI* row = Row(entry);
        return row != nullptr
                   ? static_cast<DuiLib::COptionUI*>(
                         Pm()->FindSubControlByName(row, GetParam().box)->GetInterface(L"Option"))
                   : nullptr;
    }
    bool Ticked(int entry) { return Box(entry) != nullptr && Box(entry)->IsSelected(); }
};

TEST_P(MediaPickersTest, ALargeConferenceHasRowsForTheViewOnlyAndEachRoomKeepsItsTick) {
    EXPECT_EQ(List()->GetEntryCount(), kRooms);
    EXPECT_GT(List()->GetCount(), 0);
    EXPECT_LE(List()->GetCount(), 32) << "rows for the rooms in view only";
    EXPECT_EQ(Name(0), L"Room0001");

    ASSERT_NE(Box(2), nullptr);
    Box(2)->Selected(true, true);  // a tap on the third room's box
    m_bench.Pump();
    EXPECT_EQ(GetParam().checked(), 1u);
    EXPECT_EQ(Name(1000), L"Room1001");
    EXPECT_FALSE(Ticked(1000));
    EXPECT_TRUE(Ticked(2)) << "the tick comes back with its room";
    EXPECT_FALSE(Ticked(3));
    EXPECT_LE(List()->GetCount(), 32);
}

TEST_P(MediaPickersTest, SelectAllAndTheSearchReachTheRoomsOutOfView) {
    ASSERT_TRUE(m_bench.Click(kPanelWindow, GetParam().selAll));
    EXPECT_EQ(GetParam().checked(), static_cast<size_t>(kRooms));
    EXPECT_EQ(Text(GetParam().selAll), L"取消全选");
    EXPECT_TRUE(Ticked(1023));
    EXPECT_TRUE(Ticked(0));
    ASSERT_TRUE(m_bench.Click(kPanelWindow, GetParam().selAll));
    EXPECT_EQ(GetParam().checked(), 0u);
    EXPECT_FALSE(Ticked(1023));

    // "room10" matches Room1000 to Room1024.
    ASSERT_TRUE(m_bench.SetText(kPanelWindow, GetParam().search, L"room10"));
    ASSERT_EQ(List()->GetEntryCount(), 25);
    EXPECT_EQ(Name(0), L"Room1000");
    EXPECT_EQ(Name(24), L"Room1024");
}

// The conference's rooms change (1,000 rooms named "Next0001" on) while the picker cannot be
// seen; the notice reaches every tab.
constexpr int kRoomsLater = 1000;
class HiddenPickerTest : public MediaPickersTest {
protected:
    void NoticeOfOtherRooms(int count = kRoomsLater, const char* prefix = "Next") {
        SetCall(2, TerminalRooms(count, prefix));
        Fakes().serverConf.Set("GetConfMtList", ServerRooms(count, prefix));
        m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    }
};

TEST_P(HiddenPickerTest, ATabNotInFrontKeepsItsRowsAtANoticeAndShowsTheNewRoomsWhenInFront) {
    ASSERT_EQ(List()->GetEntryCount(), kRooms);
    ASSERT_NO_FATAL_FAILURE(ShowTab(0));  // the endpoint list in front, the picker still open
    ASSERT_FALSE(List()->IsVisible());
    NoticeOfOtherRooms();
    EXPECT_EQ(List()->GetEntryCount(), kRooms) << "no rows made for a tab not in front";

    ASSERT_NO_FATAL_FAILURE(ShowTab(GetParam().tab));
    ASSERT_TRUE(List()->IsVisible());
    EXPECT_EQ(List()->GetEntryCount(), kRoomsLater);
    EXPECT_EQ(Name(0), L"Next0001");
    EXPECT_EQ(Name(kRoomsLater - 1), L"Next1000");
    // In front, a notice makes the rows at once: three rooms named "Last0001" on.
    NoticeOfOtherRooms(3, "Last");
    EXPECT_EQ(List()->GetEntryCount(), 3);
    EXPECT_EQ(Name(0), L"Last0001");
}

TEST_P(HiddenPickerTest, AClosedPickerKeepsItsRowsAtANoticeAndOpensOnTheNewRooms) {
    if (GetParam().open == nullptr) GTEST_SKIP() << "opened from a channel of the composition";
    m_bench.Find(kPanelWindow, GetParam().page)->SetVisible(false);
    m_bench.Pump();
    ASSERT_FALSE(List()->IsVisible());
    NoticeOfOtherRooms();
    EXPECT_EQ(List()->GetEntryCount(), kRooms) << "no rows made for a closed picker";

    ASSERT_TRUE(m_bench.Click(kPanelWindow, GetParam().open));
    ASSERT_TRUE(List()->IsVisible());
    EXPECT_EQ(List()->GetEntryCount(), kRoomsLater);
    EXPECT_EQ(Name(0), L"Next0001");
    EXPECT_EQ(Name(kRoomsLater - 1), L"Next1000");
}

// A tick the search hides: the picker's confirmation takes none of it and is grey, as with
// nothing ticked; with a room ticked in view it takes that room alone.
struct TPickerOk {
    const wchar_t* what;
    const wchar_t* ok;    // the confirmation
    const wchar_t* none;  // its text when no room is ticked
    // The names of the rooms the tab holds after a confirmation (its members, its list, its
    // composition).
    std::vector<std::string> (*taken)(pagebench::TBenchFakes& fakes);
};

std::vector<std::string> DiscussionTaken(pagebench::TBenchFakes&) {
    std::vector<std::string> names;
    for (const TDiscussMember& m : CAudMixLogic::GetInstance()->GetMembers())
        names.emplace_back(m.m_strName.begin(), m.m_strName.end());  // ASCII names
    return names;
}

// Server endpoints are named by their ids (5000 + i for Room i + 1).
std::string NameOfMtId(std::string_view id) {
    return RoomName(std::stoi(std::string(id)) - 5000);
}

std::vector<std::string> AudioMixTaken(pagebench::TBenchFakes&) {
    std::vector<std::string> names;
    for (const std::string& id : CConfMixLogic::GetInstance()->GetMixMembers())
        names.push_back(NameOfMtId(id));
    return names;
}

std::vector<std::string> PollTaken(pagebench::TBenchFakes&) {
    std::vector<std::string> names;
    for (const TUrlMtInfo& mt : CConfPollLogic::GetInstance()->GetPollMt())
        names.emplace_back(QvxFieldText(mt.achAlias));
    return names;
}

std::vector<std::string> RollCallTaken(pagebench::TBenchFakes&) {
    std::vector<std::string> names;
    for (const TRollListItem& item : CConfRollLogic::GetInstance()->GetRollList())
        names.push_back(NameOfMtId(QvxFieldText(item.m_achMtId)));
    return names;
}

// The endpoints the last change of the composition placed.
std::vector<std::string> CompositionTaken(pagebench::TBenchFakes& fakes) {
    std::vector<std::string> names;
    if (fakes.serverConf.Count("ChangeConfMxrs") == 0) return names;
    const auto mxr = fakes.serverConf.Last("ChangeConfMxrs").Arg<TUrlMxrInfo>(1);
    for (const TUrlMxrMember& m : mxr.atMember)
        if (m.achMtId[0] != '\0') names.push_back(NameOfMtId(QvxFieldText(m.achMtId)));
    return names;
}

const TPickerOk kPickerOks[] = {
    {L"discussion", L"BtnSelOK", L"请选择添加的会场", DiscussionTaken},
    {L"audio mix", L"BtnMixSelOK", L"请选择要添加的会场", AudioMixTaken},
    {L"poll", L"BtnPSelOK", L"请选择要添加的会场", PollTaken},
    {L"roll call", L"BtnRollPSelOK", L"请选择添加的会场", RollCallTaken},
    {L"composition", L"BtnVidMixSelOK", L"请选择要添加的会场", CompositionTaken},
};

class PickerTickTest : public MediaPickersTest {
protected:
    const TPickerOk& Ok() {
        for (const TPickerOk& ok : kPickerOks)
            if (std::wstring_view(ok.what) == GetParam().what) return ok;
        ADD_FAILURE() << "no confirmation for the picker";
        return kPickerOks[0];
    }
    bool OkEnabled() { return m_bench.Find(kPanelWindow, Ok().ok)->IsEnabled(); }
    void SetUp() override {
        MediaPickersTest::SetUp();
        // The composition's picker places its rooms from a channel on.
        if (GetParam().open == nullptr) {
            // A server composition of five channels; the picker opened from the first.
            TUrlMxrInfo mxr{};
            mxr.wMode = 1;
            mxr.nLayout = 5;
            Fakes().serverConf.Set("GetMxrsInfo", mxr);
            m_bench.Post(UI_FRESH_CONF_MXRS_NTY, 0, 0);
            DuiLib::CControlUI* area = m_bench.Find(kPanelWindow, L"MixCfgList");
            ASSERT_NE(area, nullptr);
            auto* tiles = static_cast<DuiLib::CContainerUI*>(area->GetInterface(L"Container"));
            ASSERT_TRUE(tiles != nullptr && tiles->GetCount() > 0);
            DuiLib::CControlUI* add =
                Pm()->FindSubControlByName(tiles->GetItemAt(0), L"BtnVidMixAddDov");
            ASSERT_NE(add, nullptr);
            zel_test::Notify(*Pm(), add, L"click");
            m_bench.Pump();
            ASSERT_EQ(CVideoMixLogic::GetInstance()->GetCurChnl(), 0);
        }
    }
};

TEST_P(PickerTickTest, TheConfirmationTakesNoTickTheSearchHides) {
    ASSERT_NE(Box(2), nullptr);
    Box(2)->Selected(true, true);  // Room0003
    m_bench.Pump();
    EXPECT_TRUE(OkEnabled());
    ASSERT_TRUE(m_bench.SetText(kPanelWindow, GetParam().search, L"room10"));
    ASSERT_EQ(Name(0), L"Room1000");
    EXPECT_FALSE(OkEnabled()) << "no tick in view";
    // A press that still arrives takes nothing.
    const size_t boxes = m_bench.Boxes().size();
    ASSERT_TRUE(m_bench.Click(kPanelWindow, Ok().ok));
    ASSERT_EQ(m_bench.Boxes().size(), boxes + 1) << "Room0003 taken unseen";
    EXPECT_EQ(m_bench.Boxes().back().strText, Ok().none);
    EXPECT_THAT(Ok().taken(Fakes()), ::testing::IsEmpty());

    ASSERT_NE(Box(1), nullptr);
    Box(1)->Selected(true, true);  // Room1001, in view
    m_bench.Pump();
    EXPECT_TRUE(OkEnabled());
    ASSERT_TRUE(m_bench.Click(kPanelWindow, Ok().ok));
    EXPECT_EQ(m_bench.Boxes().size(), boxes + 1);
    EXPECT_THAT(Ok().taken(Fakes()), ::testing::ElementsAre("Room1001")) << "hidden Room0003 taken";
}

INSTANTIATE_TEST_SUITE_P(Tabs, PickerTickTest, ::testing::ValuesIn(kPickers),
                         zel_test::NameBy(&TPickerCase::what));

// A tick belongs to its room until the operator drops it or the room leaves: a search typed or
// cleared and a room-list notice keep it; select-all and its caption count the rows in view.
using PickerTickKeptTest = MediaPickersTest;

TEST_P(PickerTickKeptTest, ATickStaysAcrossASearchAndANoticeUntilItsRoomLeaves) {
    ASSERT_NE(Box(2), nullptr);
    Box(2)->Selected(true, true);  // Room0003
    m_bench.Pump();

    ASSERT_TRUE(m_bench.SetText(kPanelWindow, GetParam().search, L"room10"));
    ASSERT_EQ(List()->GetEntryCount(), 25);
    EXPECT_EQ(GetParam().checked(), 1u) << "a search typed keeps the tick it hides";
    Box(1)->Selected(true, true);  // Room1001
    m_bench.Pump();
    EXPECT_EQ(Text(GetParam().selAll), L"全 选");
    ASSERT_TRUE(m_bench.Click(kPanelWindow, GetParam().selAll));
    EXPECT_EQ(GetParam().checked(), 26u) << "select-all ticks the rows in view";
    EXPECT_EQ(Text(GetParam().selAll), L"取消全选") << "the hidden tick is not counted";
    ASSERT_TRUE(m_bench.Click(kPanelWindow, GetParam().selAll));
    EXPECT_EQ(GetParam().checked(), 1u) << "select-all again leaves the hidden tick";
    Box(1)->Selected(true, true);  // Room1001 again
    m_bench.Pump();

    ASSERT_TRUE(m_bench.SetText(kPanelWindow, GetParam().search, L""));
    ASSERT_EQ(List()->GetEntryCount(), kRooms);
    EXPECT_EQ(GetParam().checked(), 2u) << "clearing the search keeps the ticks";
    EXPECT_TRUE(Ticked(2));
    EXPECT_TRUE(Ticked(1000));

    // One room more joins: the ticks stay with their rooms.
    SetCall(2, TerminalRooms(kRooms + 1));
    Fakes().serverConf.Set("GetConfMtList", ServerRooms(kRooms + 1));
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    ASSERT_EQ(List()->GetEntryCount(), kRooms + 1);
    EXPECT_EQ(GetParam().checked(), 2u) << "a notice keeps the ticks of the rooms it lists";
    EXPECT_TRUE(Ticked(2));
    EXPECT_TRUE(Ticked(1000));
    EXPECT_FALSE(Ticked(1024));

    // Every room but the first ten leaves: Room0003's tick stays, Room1001's goes with it.
    SetCall(2, TerminalRooms(10));
    Fakes().serverConf.Set("GetConfMtList", ServerRooms(10));
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    ASSERT_EQ(List()->GetEntryCount(), 10);
    EXPECT_EQ(GetParam().checked(), 1u);
    EXPECT_TRUE(Ticked(2));
}

INSTANTIATE_TEST_SUITE_P(Tabs, PickerTickKeptTest, ::testing::ValuesIn(kPickers),
                         zel_test::NameBy(&TPickerCase::what));

// An endpoint of the server without an alias shows its number, not a blank row.
TEST_P(MediaPickersTest, AnEndpointWithoutAnAliasShowsItsNumber) {
    if (GetParam().open != nullptr && std::wstring_view(GetParam().open) == L"BtnAdd")
        GTEST_SKIP() << "the discussion lists the terminal's rooms by name";
    std::vector<TUrlMtInfo> mts = ServerRooms();
    mts[0].achAlias[0] = '\0';
    Fakes().serverConf.Set("GetConfMtList", mts);
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    ASSERT_TRUE(m_bench.SetText(kPanelWindow, GetParam().search, L"0512100000"));
    ASSERT_EQ(List()->GetEntryCount(), 1);
    EXPECT_EQ(Name(0), L"0512100000");
}

// Whatever brings the picker into sight (here its page made visible by the skin, not by its own
// button or a tab event), it shows the rooms as they are then.
TEST_P(HiddenPickerTest, APickerThatComesIntoSightAnyWayShowsTheNewRooms) {
    m_bench.Find(kPanelWindow, GetParam().page)->SetVisible(false);
    m_bench.Pump();
    NoticeOfOtherRooms();
    ASSERT_EQ(List()->GetEntryCount(), kRooms);

    m_bench.Find(kPanelWindow, GetParam().page)->SetVisible(true);
    m_bench.Pump();
    EXPECT_EQ(List()->GetEntryCount(), kRoomsLater);
    EXPECT_EQ(Name(0), L"Next0001");
}

INSTANTIATE_TEST_SUITE_P(Tabs, HiddenPickerTest, ::testing::ValuesIn(kPickers),
                         zel_test::NameBy(&TPickerCase::what));

INSTANTIATE_TEST_SUITE_P(Tabs, MediaPickersTest, ::testing::ValuesIn(kPickers),
                         zel_test::NameBy(&TPickerCase::what));

}  // namespace
