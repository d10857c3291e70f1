// The select-to-watch page's list: which sources it shows and in what order, the composition
// row, search, letters, the marked room across rebuilds, the current row, rebuilds and resets
// deferred by a drag, closing; and its names on the real skin.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/common/notify.h"
#include "tests/ui/room/srcselwatch_fixture.h"
#include "win32/messages.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace sswtest {
namespace {

TEST(SrcSelWatchNames, EveryNameHoldsOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_EQ(bench.CheckPageNames(kSrcSelWatchNames), std::vector<std::wstring>{});
    EXPECT_EQ(bench.CheckPageNames(kSrcSelWatchFrameNames), std::vector<std::wstring>{});
}

TEST_F(SrcSelWatchTest, ListLeavesOutTheRoomOfflineAndTypesSevenAndEight) {
    StandardMts();
    fake.mxrMode = 1;
    Init();
    // Composition first; the others by initials: "0512004" (no alias), ALPHA, BJ, ZX.
    EXPECT_EQ(RowNames(),
              (std::vector<std::wstring>{L"画面合成", L"0512004", L"Alpha", L"北京", L"赵县"}));
    EXPECT_EQ(Control(L"imgAddrLabel", Row(0))->GetBkImage(), L"res/list/imgVidMix.png");
    EXPECT_FALSE(Visible(L"BtnRoomSel", Row(0)));
    EXPECT_EQ(Control(L"imgAddrLabel", Row(2))->GetBkImage(), L"res/list/imgOrdinary.png");
    EXPECT_EQ(Control(L"imgAddrLabel", Row(3))->GetBkImage(), L"res/list/ter_ordinary.png");
    EXPECT_TRUE(Visible(L"BtnRoomSel", Row(3)));
    const TSelWatchRecord& bj = logic->Rows()[3];
    EXPECT_STREQ(bj.m_achConfId, "0512100");
    EXPECT_STREQ(bj.m_achMtId, "3");
    EXPECT_STREQ(bj.m_achOwnMtId, "2");
    EXPECT_STREQ(bj.m_achIp, "127.0.22.23");
    EXPECT_EQ(bj.m_wScreenNum, 1);
    EXPECT_EQ(bj.m_wScreenSel, 3);
    EXPECT_STREQ(logic->Rows()[0].m_achMtId, "0");
    EXPECT_EQ(logic->Rows()[0].m_dwSrcKind, 2u);
}

TEST_F(SrcSelWatchTest, LongServerAliasIsCutAtAWholeCharacter) {
    // 60 ASCII bytes, then Chinese characters of two bytes each: the 64-byte field ends after
    // the second one, never inside the third.
    fake.mts = {Mt("9", std::wstring(61, L'a') + L"北京会场", "127.0.22.29")};
    Init();
    ASSERT_EQ(logic->Rows().size(), 1u);
    EXPECT_EQ(Text(logic->Rows()[0].m_achName), std::wstring(61, L'a') + L"北");
}

TEST_F(SrcSelWatchTest, NotInConferenceKeepsTheRows) {
    StandardMts();
    Init();
    ASSERT_EQ(List()->GetEntryCount(), 4);
    fake.inConf = false;
    fake.mts.clear();
    logic->UpdateConfInfoList();
    EXPECT_EQ(List()->GetEntryCount(), 4);
}

struct TSearchCase {
    const wchar_t* text;
    std::vector<std::wstring> rows;
};

TEST_F(SrcSelWatchTest, SearchByNameInitialsE164AndAddress) {
    StandardMts();
    fake.mxrMode = 1;
    Init();
    const TSearchCase cases[] = {
        {L"北京", {L"北京"}},       {L"zx", {L"赵县"}},
        {L"0512001", {L"赵县"}},    {L"127.0.22.28", {L"Alpha"}},
        {L"0512004", {L"0512004"}}, {L"画面", {L"画面合成"}},
        {L"nothing", {}},
    };
    for (const TSearchCase& c : cases) {
        AppFrame::SetControlText(c.text, pm, L"EdtSearch");
        Notify(L"EdtSearch", L"textchanged");
        EXPECT_EQ(RowNames(), c.rows) << std::string(Gbk(c.text));
        EXPECT_TRUE(logic->IsSearching());
    }
    EXPECT_EQ(logic->CurRow(), 0xFFFF);
    AppFrame::SetControlText(L"", pm, L"EdtSearch");
    Notify(L"EdtSearch", L"textchanged");
    EXPECT_FALSE(logic->IsSearching());
    EXPECT_EQ(List()->GetEntryCount(), 5);
}

struct TLetterCase {
    std::vector<std::wstring> names;
    int position;
    int row;
};

TEST_F(SrcSelWatchTest, LetterIndexJumps) {
    const TLetterCase cases[] = {
        {{L"北京", L"成都", L"赵县"}, 1, 0},  // A over BJ, CD, ZX
        {{L"安保", L"成都"}, 26, 2},          // Z over AB, CD: the row count
        {{L"赵县"}, 1, 0},                    // one row
        {{L"北京", L"成都", L"赵县"}, 3, 1},  // C
        {{L"北京", L"成都", L"赵县"}, 0, 0},  // the top
    };
    for (const TLetterCase& c : cases) {
        fake.mts.clear();
        for (size_t i = 0; i < c.names.size(); ++i)
            fake.mts.push_back(Mt(std::to_string(30 + i).c_str(), c.names[i],
                                  ("127.0.22." + std::to_string(30 + i)).c_str()));
        logic->UpdateConfInfoList();
        Notify(L"ListIndex", L"letterindexclk", static_cast<DuiLib::WPARAM>(c.position));
        EXPECT_EQ(logic->LastLetterRow(), c.row) << c.position;
    }
}

TEST_F(SrcSelWatchTest, MarkedRoomFollowsItsAddressAcrossRebuilds) {
    StandardMts();
    Init();
    const int bj = Index(L"北京");
    SelectRow(bj);
    Click(L"BtnRoomSel", Row(bj));
    Option(L"BtnRoomSel", Row(bj))->SelectedNoMsg(true);  // the click's own toggle
    EXPECT_STREQ(logic->SelRoom().m_achIp, "127.0.22.23");
    // A new room sorts before it: the mark and the current row follow the address.
    fake.mts.push_back(Mt("11", L"Aachen", "127.0.22.31"));
    logic->UpdateConfInfoList();
    const int moved = Index(L"北京");
    EXPECT_NE(moved, bj);
    EXPECT_EQ(logic->CurRow(), moved);
    EXPECT_TRUE(Option(L"BtnRoomSel", Row(moved))->IsSelected());
    EXPECT_EQ(List()->GetCurSel(), moved);
    // The room leaves: forgotten, no current row.
    fake.mts.erase(fake.mts.begin() + 2);
    logic->UpdateConfInfoList();
    EXPECT_FALSE(logic->SelRoom().HasSource());
    EXPECT_EQ(logic->CurRow(), 0xFFFF);
}

// 1,024 sources: rows are made for those in view only; the marked room keeps its mark while its
// row is scrolled away and made again, and a search finds a source out of view.
TEST_F(SrcSelWatchTest, ALargeConferenceHasRowsForTheViewOnlyAndKeepsTheMarkedRoom) {
    for (int i = 1; i <= 1024; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Room %04d", i);
        const std::string ip =
            "127.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
        fake.mts.push_back(Mt(std::to_string(100 + i).c_str(), Text(name), ip.c_str()));
    }
    Init();
    ASSERT_EQ(List()->GetEntryCount(), 1024);
    EXPECT_LT(List()->GetCount(), 30);
    const int room = Index(L"Room 0700");
    ASSERT_EQ(room, 699);
    SelectRow(room);
    Click(L"BtnRoomSel", Row(room));
    Option(L"BtnRoomSel", Row(room))->SelectedNoMsg(true);  // the click's own toggle
    ASSERT_STREQ(logic->SelRoom().m_achIp, "127.1.3.101");
    Row(0);  // scrolled back to the top: the marked room's row is gone
    EXPECT_EQ(List()->GetRowOfEntry(room), nullptr);
    EXPECT_TRUE(Option(L"BtnRoomSel", Row(room))->IsSelected());
    EXPECT_FALSE(Option(L"BtnRoomSel", Row(room + 1))->IsSelected());
    EXPECT_EQ(logic->CurRow(), room);
    AppFrame::SetControlText(L"1000", pm, L"EdtSearch");
    Notify(L"EdtSearch", L"textchanged");
    EXPECT_EQ(RowNames(), std::vector<std::wstring>{L"Room 1000"});
}

TEST_F(SrcSelWatchTest, CheckButtonTwiceMarksThenUnmarks) {
    StandardMts();
    Init();
    const int bj = Index(L"北京");
    Click(L"BtnRoomSel", Row(bj));
    Option(L"BtnRoomSel", Row(bj))->SelectedNoMsg(true);
    EXPECT_EQ(logic->CurRow(), bj);
    EXPECT_TRUE(logic->SelRoom().HasSource());
    Click(L"BtnRoomSel", Row(bj));
    EXPECT_FALSE(logic->SelRoom().HasSource());
}

TEST_F(SrcSelWatchTest, NewCurrentRowFoldsTheOldThreeScreenSource) {
    StandardMts();
    Init();
    // A three-screen source with its middle screen chosen and marked.
    TSelWatchRecord& bj = logic->RowsForTest()[static_cast<size_t>(Index(L"北京"))];
    bj.m_wScreenNum = 3;
    const int bjRow = Index(L"北京");
    SelectRow(bjRow);
    Click(L"BtnShowScreenOption", Row(bjRow));
    EXPECT_TRUE(Visible(L"ScreenSlectList", Row(bjRow)));
    Notify(L"ScreenSlectList", L"itemselect", 1, 0, Row(bjRow));
    EXPECT_EQ(logic->Rows()[static_cast<size_t>(bjRow)].m_wScreenSel, 1);
    Click(L"BtnRoomSel", Row(bjRow));
    ASSERT_TRUE(logic->SelRoom().HasSource());
    SelectRow(Index(L"赵县"));
    EXPECT_EQ(logic->Rows()[static_cast<size_t>(bjRow)].m_wScreenSel, 3);
    EXPECT_FALSE(Visible(L"ScreenSlectList", Row(bjRow)));
    EXPECT_FALSE(Option(L"BtnRoomSel", Row(bjRow))->IsSelected());
    EXPECT_FALSE(logic->SelRoom().HasSource());
    EXPECT_EQ(logic->CurRow(), Index(L"赵县"));
}

TEST_F(SrcSelWatchTest, RebuildDuringADragWaitsForItsEnd) {
    StandardMts();
    Init();
    SelectRow(0);
    NotifyControl(Row(0), L"dragstart");
    fake.mts.push_back(Mt("11", L"包头", "127.0.22.31"));
    Send(UI_FRESH_CONF_CHAIRMAN_NTY, 1);
    EXPECT_EQ(List()->GetEntryCount(), 4);
    // The drag's end rebuilds the list; the dragged row stays a row of the list, bound again.
    (void)zel_test::NotifyMayRemove(*pm, Row(0), L"dragcancel");
    EXPECT_EQ(List()->GetEntryCount(), 5);
    EXPECT_EQ(List()->GetEntryOfRow(Row(0)), 0);
}

TEST_F(SrcSelWatchTest, ResetDuringADragOnlyOnceTheConferenceHasEnded) {
    StandardMts();
    Init();
    // Still in the conference when the drag ends: nothing is emptied.
    NotifyControl(Row(0), L"dragstart");
    Send(UI_DISCONNECT);
    NotifyControl(Row(0), L"dragcancel");
    EXPECT_EQ(List()->GetEntryCount(), 4);
    // Ended meanwhile: emptied at the drag's end, not before.
    NotifyControl(Row(0), L"dragstart");
    fake.inConf = false;
    Send(UI_CONF_STATE_NTY);
    EXPECT_EQ(List()->GetEntryCount(), 4);
    EXPECT_EQ(zel_test::NotifyMayRemove(*pm, Row(0), L"dragcancel"),
              zel_test::EmSendResult::senderGone);
    EXPECT_EQ(List()->GetEntryCount(), 0);
    EXPECT_TRUE(logic->Rows().empty());
    EXPECT_EQ(Label(0), L"无选看");
}

// How the page's window comes into view: ShowWindow, a slide in (a move that shows it), or its
// parent shown (the page itself gets no show message).
enum class EmShow { showWindow, slideIn, parentShown };
struct TShowCase {
    const char* what;
    EmShow how;
};
const TShowCase kShowCases[] = {{"ShowWindow", EmShow::showWindow},
                                {"SlideIn", EmShow::slideIn},
                                {"ParentShown", EmShow::parentShown}};

// The page's paint manager in a real window of its own, hidden: whether the page can be seen is
// the window's, as in the console.
win32::LRESULT SswWindowProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    auto* pm = reinterpret_cast<DuiLib::CPaintManagerUI*>(
        win32::GetWindowLongPtr(hWnd, win32::GWLP_USERDATA));
    win32::LRESULT lRes = 0;
    if (pm != nullptr && pm->MessageHandler(msg, w, l, lRes)) return lRes;
    return win32::DefWindowProc(hWnd, msg, w, l);
}

class SrcSelWatchHiddenTest : public SrcSelWatchTest,
                              public ::testing::WithParamInterface<TShowCase> {
protected:
    void SetUp() override {
        SrcSelWatchTest::SetUp();
        static const bool registered = [] {
            win32::WNDCLASSEX wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &SswWindowProc;
            wc.lpszClassName = L"SswHiddenTestWindow";
            return win32::RegisterClassEx(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        if (GetParam().how == EmShow::parentShown) {
            hParent = win32::CreateWindowEx(0, L"SswHiddenTestWindow", L"", win32::WS_POPUP, 0, 0,
                                            1920, 1121, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(hParent, nullptr);
            hWnd = win32::CreateWindowEx(0, L"SswHiddenTestWindow", L"",
                                         win32::WS_CHILD | win32::WS_VISIBLE, 0, 0, 1920, 1121,
                                         hParent, nullptr, nullptr, nullptr);
        } else {
            hWnd = win32::CreateWindowEx(0, L"SswHiddenTestWindow", L"", win32::WS_POPUP, 0, 0,
                                         1920, 1121, nullptr, nullptr, nullptr, nullptr);
        }
        ASSERT_NE(hWnd, nullptr);
        pm->Init(hWnd);
        win32::SetWindowLongPtr(hWnd, win32::GWLP_USERDATA, reinterpret_cast<win32::LONG_PTR>(pm));
    }
    void TearDown() override {
        if (hWnd != nullptr) {
            win32::SetWindowLongPtr(hWnd, win32::GWLP_USERDATA, 0);
            win32::DestroyWindow(hWnd);
        }
        if (hParent != nullptr) win32::DestroyWindow(hParent);
        SrcSelWatchTest::TearDown();
    }
    void Show() {
        switch (GetParam().how) {
            case EmShow::showWindow:
                win32::ShowWindow(hWnd, win32::SW_SHOWNOACTIVATE);
                break;
            case EmShow::slideIn:
                win32::SetWindowPos(
                    hWnd, nullptr, 0, 0, 0, 0,
                    win32::SWP_NOSIZE | win32::SWP_SHOWWINDOW | win32::SWP_NOACTIVATE);
                break;
            case EmShow::parentShown:
                win32::ShowWindow(hParent, win32::SW_SHOWNOACTIVATE);
                break;
        }
        win32::PumpUntilIdle();
    }

    win32::HWND hParent = nullptr;
    win32::HWND hWnd = nullptr;
};

TEST_P(SrcSelWatchHiddenTest, ANoticeWhileHiddenMakesNoRowsAndTheShownPageListsTheRoomsOfNow) {
    StandardMts();
    Init();
    ASSERT_EQ(RowNames(), (std::vector<std::wstring>{L"0512004", L"Alpha", L"北京", L"赵县"}));
    fake.mts.push_back(Mt("11", L"包头", "127.0.22.31"));
    fake.mxrMode = 1;
    Send(UI_REFRESH_DOV_LIST);
    Send(UI_FRESH_CONF_MXRS_NTY);
    Send(UI_FRESH_CONF_CHAIRMAN_NTY, 1);
    EXPECT_EQ(logic->Rows().size(), 4u) << "no rows made while the page is hidden";
    EXPECT_EQ(List()->GetEntryCount(), 4);

    // A move of the hidden window that does not show it makes nothing either.
    win32::SetWindowPos(hWnd, nullptr, 5, 5, 0, 0, win32::SWP_NOSIZE | win32::SWP_NOACTIVATE);
    win32::PumpUntilIdle();
    EXPECT_EQ(List()->GetEntryCount(), 4);

    Show();
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"画面合成", L"0512004", L"Alpha", L"北京",
                                                     L"包头", L"赵县"}));
    // Made once: a notice while shown makes them again from the lists of then.
    fake.mts.pop_back();
    Send(UI_REFRESH_DOV_LIST);
    EXPECT_EQ(List()->GetEntryCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(Shows, SrcSelWatchHiddenTest, ::testing::ValuesIn(kShowCases),
                         [](const ::testing::TestParamInfo<TShowCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(SrcSelWatchTest, ClosingKeepsRowsSearchAndWatches) {
    StandardMts();
    fake.backName = L"SrcSelWatchDlg";
    fake.visible.insert(L"SrcSelWatchDlg");
    Init();
    AppFrame::SetControlText(L"北", pm, L"EdtSearch");
    Notify(L"EdtSearch", L"textchanged");
    SelectRow(0);
    Click(L"BtnSetWatch2");
    fake.calls.clear();
    Click(L"BtnCancel");
    EXPECT_EQ(fake.With(L"slideleft"), std::vector<std::wstring>{L"slideleft SrcSelWatchDlg 0"});
    EXPECT_EQ(fake.With(L"case"), std::vector<std::wstring>{L"case zel caseShowDovManage"});
    EXPECT_EQ(fake.backName, L"");
    EXPECT_EQ(logic->CurRow(), 0xFFFF);
    EXPECT_FALSE(logic->ScreenNamesLoaded());
    EXPECT_EQ(logic->Rows().size(), 4u);
    EXPECT_STREQ(logic->m_atScreenWatch[1].m_achMtId, "3");
    EXPECT_EQ(AppFrame::GetControlText(pm, L"EdtSearch"), L"");
}

TEST_F(SrcSelWatchTest, LinksReachThePage) {
    StandardMts();
    Init();
    CallPageLink(PageLinks().UpdateSrcSelWatchConfInfoList);
    EXPECT_EQ(List()->GetEntryCount(), 4);
    SelectRow(Index(L"北京"));
    Click(L"BtnSetWatch1");
    std::string conf;
    ASSERT_TRUE(PageLinks().GetSrcSelWatchMonitor);
    EXPECT_TRUE(PageLinks().GetSrcSelWatchMonitor(0, conf));
    EXPECT_EQ(conf, "0512100");
    EXPECT_FALSE(PageLinks().GetSrcSelWatchMonitor(1, conf));
    EXPECT_FALSE(PageLinks().HasSrcSelWatchSelView());
}

}  // namespace
}  // namespace sswtest
