// The conference control panel on the page test bench: how it follows the room's conference
// (cases, far-end camera, tabs, the 2,000 ms server refresh), how it leaves it, and the reset
// on a lost link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/OptionUI.h"
#include "protocol/uimsgid.h"
#include "tests/common/param_name.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "uiframe/AppWindow.h"
#include "win32/window.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using pagebench::kPanelWindow;

// The eleven reads of a refresh round, in order.
const std::vector<std::string> kRound = {"GetConfInfo",     "GetConfMts",      "GetConfInspections",
                                         "GetConfMonitors", "GetConfMtMxrs",   "GetConfMixInfo",
                                         "GetConfVadInfo",  "GetConfChairMan", "GetConfSpeaker",
                                         "GetConfPoll",     "GetConfVideoList"};

// Rows and tests fill this by position, so the member order matters and what is left out keeps its
// default. TConfScript{0} is therefore an idle room that still carries callType 2, e164 "0512001"
// and the name "Room Nine".
struct TConfScript {
    int state = 2;  // em_CALL_CONNECTED
    // 1 in the point-to-point rows of the state table, 2 in the multipoint ones.
    int callType = 2;
    int protocol = 1;  // emWqH323
    // What the fake answers to SelectFeccVidSrc: 0 lets the camera be used, while the table's
    // 27501 brings up the failure box.
    uint16_t fecc = 0;
    // 4 stands for the seat room in the state table. With 1 a point-to-point call hides the seat
    // tab.
    int endpointType = 1;
    std::string e164 = "0512001";
    std::string name = "Room Nine";
};

// Fixture for the panel tests. A test changes the room in two steps: Script sets what the fakes
// will answer, then a posted UI_CONF_STATE_NTY makes the panel follow it. Script alone posts
// nothing.
class ConfCtrlBench : public pagebench::PanelBenchTest {
protected:
    void SetUp() override {
        PanelBenchTest::SetUp();
        // The idle answers have to be in place before the panel opens, so that each test starts
        // outside a conference and its own notice makes the first change.
        Script(TConfScript{0});
        m_bench.Open(kPanelWindow);
        // The terminal offers the dual stream (its switch notice came before the call).
        WQConfSwInfo sw{};
        sw.m_bConfDualOn = 1;
        Fakes().conf.Set("GetConfSwInfo", sw);
        m_bench.Post(UI_CONF_SWITCH_INFO_NTY, 0, 0);
    }
    // Sets the terminal's answers for one conference state on three fakes: conf for the call
    // status, qem for the conference's number and name, session for the connection.
    void Script(const TConfScript& s) {
        m_status = TWQDovConfStatus{};
        m_status.emState = static_cast<EmCALLSTATE>(s.state);
        m_status.m_emCallType = static_cast<EmCallType>(s.callType);
        m_status.m_emConfProtocal = static_cast<EmWqConfProtocol>(s.protocol);
        // The fake gets a pointer, so the status has to outlive this call and is kept in the
        // fixture. A later Script refills the same object in place.
        Fakes().conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&m_status));
        TQemConfInfo conf;
        conf.m_emCallType = static_cast<EmCallType>(s.callType);
        // A longer text is cut to the field. strncpy then writes no terminator, so the last byte,
        // which it is not given, has to be zero already.
        std::strncpy(conf.m_achConfE164, s.e164.c_str(), sizeof conf.m_achConfE164 - 1);
        std::strncpy(conf.m_achConfName, s.name.c_str(), sizeof conf.m_achConfName - 1);
        Fakes().qem.Set("GetConfInfo", conf);
        Fakes().qem.Set("SelectFeccVidSrc", s.fecc);
        Fakes().conf.Set("GetEndPointType", static_cast<EmWQEndpointType>(s.endpointType));
        // In a conference the terminal is connected (the room overview keeps the server's
        // conference data only then).
        Fakes().session.Set("IsConnected", s.state != 0);
    }
    // The calls of a fake other than its reads (Get..., Is...).
    static std::vector<std::string> Commands(const pagebench::CFakeRecorder& fake) {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the name, so "GetConfInfo" is dropped
        // and "SelectFeccVidSrc" is kept.
        for (const std::string& n : fake.Names())
            if (n.rfind("Get", 0) != 0 && n.rfind("Is", 0) != 0) out.push_back(n);
        return out;
    }
    // The cases applied to the panel from index `from` on.
    std::vector<std::wstring> PanelCases(size_t from = 0) {
        // `from` counts the bench's cases of all windows, before the filter. Take it from
        // m_bench.Cases().size(), not from the size of an earlier result of this method.
        std::vector<std::wstring> out;
        for (size_t i = from; i < m_bench.Cases().size(); ++i)
            // The composition tab marks its compositor choice on the same window when a
            // conference starts; that case is the tab's own, not the panel's.
            if (m_bench.Cases()[i].strWindow == L"ConfCtrlLayout" &&
                m_bench.Cases()[i].strCase.rfind(L"caseVidMix", 0) != 0)
                out.push_back(m_bench.Cases()[i].strCase);
        return out;
    }
    // The server reads (the names of kRound) since the last ClearCalls.
    std::vector<std::string> Reads() {
        // Order and repeats are kept, so a round sent twice shows up as 22 names. The names in
        // kRound differ from one another, hence a call is added at most once.
        std::vector<std::string> out;
        for (const std::string& n : Fakes().serverConf.Names())
            for (const std::string& r : kRound)
                if (n == r) out.push_back(n);
        return out;
    }
    // The expected reads of n whole rounds in sequence: Rounds(3) holds 33 names.
    static std::vector<std::string> Rounds(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.insert(out.end(), kRound.begin(), kRound.end());
        return out;
    }
};

// ---- the conference state notice, as a table --------------------------------------------------

struct TStateCase {
    const char* what;
    TConfScript conf;
    // nullptr leaves the tab that the opened panel has.
    const wchar_t* tabBefore;  // selected (as a tap) before the notice
    win32::WPARAM wParam;
    // Expected.
    std::vector<std::wstring> cases;
    // The text is compared by content. When it is set, exactly one box is expected, without a
    // cancel button.
    const wchar_t* box;  // nullptr: none
    bool camera;         // "ConfroomCramerLayout" shown
    bool seat;           // "seatmotive" shown
    const wchar_t* tabAfter;
    bool timer;
    // The two counts are kept apart because the argument tells the cases apart: the table expects
    // false for a multipoint notice with wParam 1 and true for the end of the conference.
    int clearFalse, clearTrue;  // ClearConfData(false), ClearConfData(true)
};

class ConfStateTableTest : public ConfCtrlBench,
                           public ::testing::WithParamInterface<TStateCase> {};

// Runs one row: the tab is chosen while the room is still idle, then the conference is scripted,
// and only what follows the notice is compared.
TEST_P(ConfStateTableTest, NoticeSetsCasesCameraTabsTimerAndCache) {
    const TStateCase& c = GetParam();
    if (c.tabBefore != nullptr) {
        ASSERT_TRUE(m_bench.Select(kPanelWindow, c.tabBefore, true));
    }
    Script(c.conf);
    // Taken after the tab was selected, so cases which that selection applied are not counted as
    // the notice's.
    const size_t casesBefore = m_bench.Cases().size();
    Fakes().serverConf.ClearCalls();
    Fakes().qem.ClearCalls();

    m_bench.Post(UI_CONF_STATE_NTY, c.wParam, 0);

    EXPECT_EQ(PanelCases(casesBefore), c.cases);
    if (c.box == nullptr) {
        EXPECT_THAT(m_bench.Boxes(), IsEmpty());
    } else {
        ASSERT_EQ(m_bench.Boxes().size(), 1u);
        EXPECT_EQ(m_bench.Boxes()[0].strText, c.box);
        EXPECT_FALSE(m_bench.Boxes()[0].bShowCancel);
    }
    EXPECT_EQ(Visible(L"ConfroomCramerLayout"), c.camera);
    if (c.camera) {
        // The name is the default of TConfScript, since the rows stop at the endpoint type.
        EXPECT_EQ(m_bench.Text(kPanelWindow, L"LabConfName"), L"Room Nine");
    }
    EXPECT_EQ(Visible(L"seatmotive"), c.seat);
    EXPECT_TRUE(Selected(c.tabAfter)) << c.what;
    EXPECT_EQ(g_nConfRefreshTimer != 0, c.timer);
    int clearFalse = 0;
    int clearTrue = 0;
    // The conditional yields one of the two counters itself, not a copy, so the increment lands in
    // the counter that matches the call's argument.
    for (const pagebench::TFakeCall& call : Fakes().serverConf.CallsOf("ClearConfData"))
        ++(call.Arg<bool>(0) ? clearTrue : clearFalse);
    EXPECT_EQ(clearFalse, c.clearFalse);
    EXPECT_EQ(clearTrue, c.clearTrue);
}

// The conference braces hold state, callType, protocol, fecc and endpointType. Point-to-point rows
// expect no timer and no cache clearing, and end on "confdual" unless "pip" or a visible
// "seatmotive" was selected. Multipoint rows run the timer and end on "confdov", even from the
// camera tab. The seat tab depends on the endpoint type only in point-to-point calls: the
// multipoint and idle rows show it with type 1 too.
const TStateCase kStateCases[] = {
    {"p2p h323, camera selected, seat room",
     {2, 1, 1, 0, 4},
     nullptr,
     1,
     {L"caseP2PFeccCam", L"caseP2P323ConfCtrl"},
     nullptr,
     true,
     true,
     L"confdual",
     false,
     0,
     0},
    {"p2p h323, camera refused",
     {2, 1, 1, 27501, 1},
     nullptr,
     1,
     {L"caseP2PFeccCam", L"caseP2PConfCtrl"},
     L"会场远摇失败",
     false,
     false,
     L"confdual",
     false,
     0,
     0},
    {"p2p sip, pip selected: kept",
     {2, 1, 2, 0, 4},
     L"pip",
     1,
     {L"caseP2PFeccCam", L"caseP2PConfCtrl"},
     nullptr,
     false,
     true,
     L"pip",
     false,
     0,
     0},
    {"p2p, seat tab selected in a seat room: kept",
     {2, 1, 2, 0, 4},
     L"seatmotive",
     0,
     {L"caseP2PFeccCam", L"caseP2PConfCtrl"},
     nullptr,
     false,
     true,
     L"seatmotive",
     false,
     0,
     0},
    {"p2p, seat tab selected but hidden: dual",
     {2, 1, 2, 0, 1},
     L"seatmotive",
     0,
     {L"caseP2PFeccCam", L"caseP2PConfCtrl"},
     nullptr,
     false,
     false,
     L"confdual",
     false,
     0,
     0},
    // wParam 1 is also the chair answer's fill: with the cache emptied no chair names this
    // room, so the rights lapse until the server answers.
    {"multipoint, wParam 1: cache emptied",
     {2, 2, 1, 0, 1},
     nullptr,
     1,
     {L"caseP2PFeccCam", L"caseMultyFeccCam", L"caseHavenotCtrlpower", L"caseMultyConfCtrl"},
     nullptr,
     false,
     true,
     L"confdov",
     true,
     1,
     0},
    {"multipoint, wParam 0, camera tab selected: endpoints",
     {2, 2, 1, 0, 1},
     L"FeccCam",
     0,
     {L"caseP2PFeccCam", L"caseMultyFeccCam"},
     nullptr,
     false,
     true,
     L"confdov",
     true,
     0,
     0},
    {"idle",
     {0, 0, 0, 0, 1},
     nullptr,
     1,
     {L"caseHavenotCtrlpower"},
     nullptr,
     false,
     true,
     L"confdov",
     false,
     0,
     1},
};

// The tests are named after `what`, and gtest needs unique names within a suite, so a new row
// needs its own text.
INSTANTIATE_TEST_SUITE_P(Table, ConfStateTableTest, ::testing::ValuesIn(kStateCases),
                         zel_test::NameBy(&TStateCase::what));

// ---- the server refresh ---------------------------------------------------------------------

TEST_F(ConfCtrlBench, RefreshSendsTheElevenReadsEvery2000MsUntilTheConferenceEnds) {
    TConfScript s;
    s.e164 = std::string(60, '7');  // more than a request address holds
    Script(s);
    // Cleared before the notice, because the first round goes out with the notice itself and not
    // 2,000 ms later.
    Fakes().serverConf.ClearCalls();
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    std::vector<std::string> first = Reads();
    // The chairman queries of the notice itself after the round: the chair answer's (fill 0)
    // and the notice's own.
    first.pop_back();
    first.pop_back();
    // The notice causes 13 reads in all; without the two trailing chairman queries the eleven of
    // the round remain, in order.
    EXPECT_EQ(first, kRound);
    // The 60 digits reach the server calls as their first 48.
    const std::string cut(48, '7');
    for (const pagebench::TFakeCall& call : Fakes().serverConf.Calls()) {
        // The panel's reads only (the room overview reads the server's lists as well).
        if (std::find(kRound.begin(), kRound.end(), call.strName) == kRound.end()) continue;
        if (call.strName == "GetConfChairMan" || call.strName == "GetConfSpeaker") {
            const TUrlConfIdText text = call.Arg<TUrlConfIdText>(0);
            // The field has room for 64 characters and a terminator, so the cut at 48 is not
            // caused by its size.
            EXPECT_EQ(sizeof text.achConfId, 65u);
            EXPECT_EQ(std::string(text.achConfId), cut) << call.strName;
        } else if (call.strName != "ClearConfData") {
            const TUrlConfMtId id = call.Arg<TUrlConfMtId>(0);
            EXPECT_EQ(std::string(id.achConfId), cut) << call.strName;
            EXPECT_STREQ(id.achMtId, "") << call.strName;
        }
    }

    Fakes().serverConf.ClearCalls();
    m_bench.Advance(1999);
    EXPECT_THAT(Reads(), IsEmpty());
    m_bench.Advance(1);
    EXPECT_EQ(Reads(), kRound);
    m_bench.Advance(4000);
    // Nothing was cleared since the round at 2,000 ms, so the rounds at 4,000 and 6,000 ms add up
    // to three.
    EXPECT_EQ(Reads(), Rounds(3));

    Script(TConfScript{0});
    m_bench.Post(UI_CONF_STATE_NTY, 1, 0);
    // Cleared after the notice, so that only reads sent by a timer still running would be found.
    // Five periods of 2,000 ms follow.
    Fakes().serverConf.ClearCalls();
    m_bench.Advance(10000);
    EXPECT_THAT(Reads(), IsEmpty());
    EXPECT_EQ(g_nConfRefreshTimer, 0u);
}

// The second notice comes at 1,500 ms. A surviving first timer would fire at 2,000 and 4,000 ms,
// the restarted one fires at 3,500 and 5,500 ms, and each of the steps below would catch the extra
// round.
TEST_F(ConfCtrlBench, ASecondNoticeRestartsTheOneTimer) {
    Script(TConfScript{});
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    m_bench.Advance(1500);
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    Fakes().serverConf.ClearCalls();
    m_bench.Advance(1999);
    EXPECT_THAT(Reads(), IsEmpty()) << "the first timer does not fire at 2,000 ms";
    m_bench.Advance(1);
    EXPECT_EQ(Reads(), kRound);
    m_bench.Advance(2000);
    EXPECT_EQ(Reads(), Rounds(2)) << "one timer, not two";
}

// ---- leaving the conference -----------------------------------------------------------------

struct TLeaveCase {
    const char* what;
    // Whether the panel's window is up when the conference ends.
    bool bShown;
    const wchar_t* page;
    // Expected.
    bool bHidden;
    // Whether caseShowDovManage is applied, on whichever window.
    bool bZelCase;
    const wchar_t* pageAfter;
    int hideChildPosts;
};

class ConfLeaveTest : public ConfCtrlBench, public ::testing::WithParamInterface<TLeaveCase> {};

// Enters a conference, sets up the window and the current page name, then ends the conference and
// compares both with the row.
TEST_P(ConfLeaveTest, TheEndHidesThePanelOnlyWhenItIsThePageShown) {
    const TLeaveCase& c = GetParam();
    Script(TConfScript{});
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    if (!c.bShown) m_bench.Window(kPanelWindow)->ShowWindow(false);
    m_bench.Pump();
    CUIDataMgr::GetInstance()->SetCurBackName(c.page);
    const size_t casesBefore = m_bench.Cases().size();
    // Entering the conference and hiding the window may have posted messages of their own; the
    // count below is to cover the end only.
    m_bench.ClearPosts();

    Script(TConfScript{0});
    m_bench.Post(UI_CONF_STATE_NTY, 1, 0);

    // In the "hidden" row this holds from the start. That row is about the rest: no case applied,
    // no post, and the page name left alone.
    EXPECT_EQ(!m_bench.IsVisible(kPanelWindow), c.bHidden);
    bool bZelCase = false;
    for (size_t i = casesBefore; i < m_bench.Cases().size(); ++i)
        bZelCase = bZelCase || m_bench.Cases()[i].strCase == L"caseShowDovManage";
    EXPECT_EQ(bZelCase, c.bZelCase);
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), c.pageAfter);
    EXPECT_EQ(m_bench.PostCount(UI_HIDE_CHILD_WINDOW_NTY), c.hideChildPosts);
    // The panel's data is reset whatever the window does.
    EXPECT_EQ(g_nConfRefreshTimer, 0u);
    EXPECT_EQ(PanelCases(casesBefore), std::vector<std::wstring>{L"caseHavenotCtrlpower"});
    EXPECT_FALSE(Visible(L"ConfroomCramerLayout"));
    // The idle script still answers with e164 "0512001", so an empty number can only come from the
    // panel dropping its data, not from reading the conference again.
    EXPECT_EQ(std::string(CConfCtrlLogic::GetInstance()->GetConfInfo().m_achConfE164), "");
}

// With the panel or the TV-wall page current, the panel hides and the page name is emptied; the
// TV-wall page also takes one UI_HIDE_CHILD_WINDOW_NTY. With another page current the panel stays
// up and the name is kept.
const TLeaveCase kLeaveCases[] = {
    {"current", true, L"ConfCtrlDlg", true, true, L"", 0},
    {"under the TV-wall page", true, L"TvWallChildDlg", true, true, L"", 1},
    {"another page current", true, L"AddrBookDlg", false, false, L"AddrBookDlg", 0},
    {"hidden", false, L"ConfCtrlDlg", true, false, L"ConfCtrlDlg", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ConfLeaveTest, ::testing::ValuesIn(kLeaveCases),
                         zel_test::NameBy(&TLeaveCase::what));

// ---- the lost link --------------------------------------------------------------------------

TEST_F(ConfCtrlBench, DisconnectResetsThePanelAndSendsNothingToTheTerminal) {
    Script(TConfScript{});
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    // Without a running timer here, the zero expected after the disconnect would prove nothing.
    ASSERT_NE(g_nConfRefreshTimer, 0u);
    auto* combo = static_cast<DuiLib::CComboUI*>(
        m_bench.Find(kPanelWindow, L"ComboConfCtrlShowEx")->GetInterface(L"Combo"));
    // The filter, the tab, the boxes and the search text are all moved off their reset values
    // first, so that each check below sees a real change.
    ASSERT_TRUE(combo->SelectItem(2));
    ASSERT_TRUE(m_bench.Select(kPanelWindow, L"pip", true));
    for (const wchar_t* box : {L"CheckPIP", L"CheckDovDual", L"CheckVoiceArouse"})
        ASSERT_TRUE(m_bench.SelectSilently(kPanelWindow, box, true));
    m_bench.Find(kPanelWindow, L"ConfCtrlEdtSearch")->SetText(L"room");
    // The steps above may have sent commands themselves, so the records are emptied just before
    // the disconnect.
    Fakes().qem.ClearCalls();
    Fakes().conf.ClearCalls();
    Fakes().session.ClearCalls();
    Fakes().serverConf.ClearCalls();

    m_bench.Post(UI_DISCONNECT, 0, 0);

    // The list's reset reads the conference state; nothing else reaches the terminal.
    EXPECT_THAT(Commands(Fakes().qem), IsEmpty());
    EXPECT_THAT(Commands(Fakes().conf), IsEmpty());
    EXPECT_THAT(Commands(Fakes().session), IsEmpty());
    ASSERT_EQ(Fakes().serverConf.Count("ClearConfData"), 1u);
    // The same full clearing that the idle row of the state table expects.
    EXPECT_TRUE(Fakes().serverConf.Last("ClearConfData").Arg<bool>(0));
    EXPECT_EQ(g_nConfRefreshTimer, 0u);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(m_bench.Text(kPanelWindow, L"ConfCtrlEdtSearch"), L"");
    for (const wchar_t* box : {L"CheckPIP", L"CheckDovDual", L"CheckVoiceArouse"})
        EXPECT_FALSE(Selected(box)) << box;
    EXPECT_TRUE(Selected(L"confdov"));
    m_bench.Advance(10000);
    EXPECT_THAT(Reads(), IsEmpty());
}

// ---- windowinit -----------------------------------------------------------------------------

TEST(ConfCtrlInitTest, FilterItemsAndATabAskedForBeforeWindowInit) {
    pagebench::CPageBench bench;
    bench.AttachFakes();
    bench.Open(L"zel");
    // With false the window exists and receives messages, but the panel is not yet initialised, as
    // the check on IsInited confirms.
    bench.Open(kPanelWindow, false);
    CConfCtrlLogic* panel = CConfCtrlLogic::GetInstance();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->IsInited());
    bench.Post(UI_SET_TAB_SHOW, 6, 0);
    // The request is stored, not lost: 6 is held here and selects "pip" once the panel is
    // initialised.
    EXPECT_EQ(panel->GetPendingTab(), 6);
    auto selected = [&](const wchar_t* name) {
        auto* o = static_cast<DuiLib::COptionUI*>(
            bench.Find(kPanelWindow, name)->GetInterface(L"Option"));
        return o->IsSelected();
    };
    EXPECT_FALSE(selected(L"pip"));

    // Opening the same window again with true completes the initialisation, and the stored tab is
    // applied in the course of it.
    bench.Open(kPanelWindow, true);
    EXPECT_TRUE(panel->IsInited());
    EXPECT_TRUE(selected(L"pip"));
    auto* combo = static_cast<DuiLib::CComboUI*>(
        bench.Find(kPanelWindow, L"ComboConfCtrlShowEx")->GetInterface(L"Combo"));
    ASSERT_EQ(combo->GetCount(), 4);
    std::vector<std::wstring> texts;
    for (int i = 0; i < combo->GetCount(); ++i) texts.push_back(combo->GetItemAt(i)->GetText());
    // The texts are matched exactly, including the two spaces inside the first two. Their order
    // counts too, as the filter is chosen by index.
    EXPECT_THAT(texts, ElementsAre(L"全  部", L"在  线", L"不在线", L"发言会场"));

    // After windowinit the request is shown at once.
    bench.Post(UI_SET_TAB_SHOW, 3, 0);
    EXPECT_TRUE(selected(L"confdual"));
}

}  // namespace
