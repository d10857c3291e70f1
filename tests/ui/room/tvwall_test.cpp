// The TV-wall tab (CTvWallLogic) on the page test bench, inside the conference control panel
// "ConfCtrlDlg" on the real skin: the plan's channels as rows, configuration mode, how a row
// shows its source, stopping, picture mode, the volume panel, the terminal's answers, and the
// source picker with its filter, screen choice and the play requests it sends.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ButtonUI.h"
#include "duilib/ComboUI.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SliderUI.h"
#include "duilib/TabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "session/uirecords.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/common/notify.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/room/TvWallLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/input.h"
#include "win32/window.h"

namespace {

// The one conference the fixture speaks of: InConf reports it, SendPlan stamps it on the pictures
// and Mix uses it by default. A mix given another number, such as the 9 in the picker test, counts
// as belonging to a different conference and must not be listed.
constexpr uint16_t kConfId = 7;

std::wstring TwName(EmTvWallName id) {
    return std::wstring(TvWallName(id));
}

// One picture of a channel, written in a test as {dst, alias, screen, type}. The default dst is
// kTwNoSource, so assigning {} to a picture empties it, which is how the redraw test plays a stop.
// Screens count from 0, so {12, "Three", 2} is the third screen of room 12.
struct TPic {
    uint16_t dst = kTwNoSource;
    const char* alias = "";
    uint16_t screen = 0;
    int type = 1;
};

// A channel as a test describes it. The defaults give a registered, valid, single-picture channel
// without a source, so a test sets just the fields that matter to it. chanIndex stays 0 unless
// set, and for that reason several rows of one plan can read "Wall-0".
struct TChan {
    bool reged = true;
    bool valid = true;
    bool mxr = false;
    int vol = 0;
    bool mute = false;
    const char* alias = "Wall";
    int chanIndex = 0;
    TPic pics[4] = {};
};

TDovInfo Room(uint16_t ep, const char* name, uint16_t screens = 1, int type = 1, bool online = true,
              const char* e164 = "", const char* ip = "0.0.0.0") {
    TDovInfo d{};
    d.m_wEpID = ep;
    d.m_emEpType = static_cast<EmWQEndpointType>(type);
    d.m_bOnline = online ? 1 : 0;
    QvxSetText(d.m_achRoomName, name);
    QvxSetText(d.m_achRoomE164, e164);
    d.m_dwRoomIp = inet_addr(ip);
    d.m_wSpeakerNum = screens;
    return d;
}

// Builds a picture mix of the conference. In the picker test, stat 2 and stat 3 are listed as
// sources while stat 1 is left out.
TBrdMxrResNtfy Mix(uint8_t id, const char* alias, int stat, uint16_t conf = kConfId) {
    TBrdMxrResNtfy m{};
    m.m_wConfID = conf;
    m.m_emStat = static_cast<EmBrdMxrStat>(stat);
    m.m_tEqpInfo.m_byEqpID = id;
    QvxSetText(m.m_tEqpInfo.m_szEqpAlias, alias);
    return m;
}

// The fixture opens the real panel over recording fakes for each test. The status and the plan are
// members because their addresses, not copies, are handed to the fakes and to the posted message,
// so both have to outlast the call that passes them on.
class TvWallBench : public ::testing::Test {
protected:
    void SetUp() override {
        m_bench.AttachFakes();
        m_bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
        // The conference is scripted before the panel opens, so whatever the pages read while they
        // are being made already describes a conference, one without rooms. Tests that need rooms
        // call InConf again.
        InConf(true, {});
        m_bench.Open(kWndConfCtrlDlg);
        // The TV wall's page in front, as when its tab is chosen.
        auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(
            m_bench.Find(kWndConfCtrlDlg, L"ConfCtrlSlideTab")->GetInterface(L"TabLayout"));
        tabs->SelectItem(12);
        // A second on the bench's clock lets the change of tab and the opening settle. The
        // recorded calls are dropped after that, so a test's counts start at zero and hold nothing
        // the opening caused.
        m_bench.Advance(1000);
        Fakes().qem.ClearCalls();
    }
    void TearDown() override {
        // These timer ids are globals, so they would carry over into the next test of the same
        // process. The timers belong to no window, hence the null handle, and the ids are put back
        // to 0 so that a later test does not take a dead timer for a running one.
        for (win32::UINT_PTR* id :
             {&g_nConfRefreshTimer, &g_nSelOwnRoomTimer, &g_nDualCheckTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
    }

    pagebench::TBenchFakes& Fakes() { return m_bench.Fakes(); }
    CTvWallLogic& Page() { return *CTvWallLogic::GetInstance(); }
    DuiLib::CPaintManagerUI* Pm() { return m_bench.Pm(kWndConfCtrlDlg); }

    // Scripts what the fakes answer and tells the page nothing. A test that changes the rooms
    // while the picker is open has to post UI_REFRESH_DOV_LIST or UI_CONF_STATE_NTY afterwards, or
    // do something that makes the page ask again, such as opening the picker.
    void InConf(bool bIn, std::vector<TDovInfo> rooms, std::vector<TBrdMxrResNtfy> mixes = {}) {
        m_status = TWQDovConfStatus{};
        m_status.emState = static_cast<EmCALLSTATE>(bIn ? 2 : 0);
        m_status.m_emCallType = bIn ? emCallType_Conf : emCallType_Invalid;
        // The fake returns a pointer to m_status, so the assignments above change what the page
        // sees even before this line runs. The conference record below is handed over by value
        // instead.
        Fakes().conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&m_status));
        TQemConfInfo conf;
        conf.m_emCallType = m_status.m_emCallType;
        conf.m_wConfID = kConfId;
        conf.m_vecDovList = std::move(rooms);
        Fakes().qem.Set("GetConfInfo", conf);
        Fakes().qem.Set("GetBrdMxrList", std::move(mixes));
    }

    // Lays the channels out four to a record: channel i is unit i % 4 of record i / 4, so channel
    // 5 is m_plan[1].m_atUnits[1]. The count, columns and rows are read from record 0 alone. num
    // is independent of chans.size(), which lets a test announce more channels than it fills.
    void SendPlan(int num, int cols, int rows, const std::vector<TChan>& chans) {
        // Starting from an empty plan keeps sources and flags of the previous call from showing
        // through in channels the new list does not mention.
        m_plan = TTvWallPlan{};
        m_plan[0].m_wNum = static_cast<uint16_t>(num);
        m_plan[0].m_byCol = static_cast<uint8_t>(cols);
        m_plan[0].m_byRow = static_cast<uint8_t>(rows);
        // The bound of 56 keeps the index inside the plan when a test passes more, as
        // PlanSizesAndColumns does with 57.
        for (size_t i = 0; i < chans.size() && i < 56; ++i) {
            TWqPvkPlanUnit& u = m_plan[i / 4].m_atUnits[i % 4];
            const TChan& c = chans[i];
            u.m_byReged = c.reged ? 1 : 0;
            u.m_byValid = c.valid ? 1 : 0;
            u.m_byMxr = c.mxr ? 1 : 0;
            u.m_byVol = static_cast<uint8_t>(c.vol);
            u.m_byMute = c.mute ? 1 : 0;
            u.m_byChanIndex = static_cast<uint8_t>(c.chanIndex);
            QvxSetText(u.m_achAlias, c.alias);
            for (int p = 0; p < 4; ++p) {
                TWqPvkUnitPlayInfo& play = u.m_atPlayInfo[p];
                play.m_wDstID = c.pics[p].dst;
                play.m_wConfID = kConfId;
                play.m_wScreenNum = c.pics[p].screen;
                play.m_emType = static_cast<EmViewEpType>(c.pics[p].type);
                QvxSetText(play.m_achAlias, c.pics[p].alias);
            }
        }
        // The message carries the address of the plan's first record, so m_plan must stay as it is
        // until the page has handled it.
        m_bench.Post(UI_PVK_PLAN_NTY, reinterpret_cast<win32::WPARAM>(m_plan.data()), 0);
    }

    DuiLib::CTouchListUI* List(EmTvWallName name) {
        DuiLib::CControlUI* c = m_bench.Find(kWndConfCtrlDlg, TwName(name));
        return static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"));
    }
    DuiLib::CControlUI* Row(int i) { return List(nmTwTvWallList)->GetItemAt(i); }
    DuiLib::CControlUI* In(DuiLib::CControlUI* row, EmTvWallName name) {
        return Pm()->FindSubControlByName(row, TwName(name));
    }
    std::wstring TextIn(int row, EmTvWallName name) { return In(Row(row), name)->GetText(); }
    bool ShownIn(int row, EmTvWallName name) { return In(Row(row), name)->IsVisible(); }
    // Hands the notification straight to the page's handlers and then runs what was queued, so the
    // asserts that follow see the finished result. The control need not be visible, which is why a
    // test can press a stop button on a row that is not being configured.
    void Send(DuiLib::CControlUI* c, const wchar_t* type) {
        zel_test::Notify(*Pm(), c, type);
        m_bench.Pump();
    }
    void ClickIn(int row, EmTvWallName name) { Send(In(Row(row), name), L"click"); }
    bool Shown(EmTvWallName name) {
        return m_bench.Find(kWndConfCtrlDlg, TwName(name))->IsVisible();
    }

    // The picker's rows.
    DuiLib::CControlUI* PickRow(int i) { return pagebench::RowOfEntry(List(nmTwConfList), i); }
    // Counts entries, not row controls. The list makes controls for the part in view, so
    // GetCount() on the same list can be far smaller: under 30 for 1,024 rooms.
    int PickCount() { return List(nmTwConfList)->GetEntryCount(); }
    // Reads the names by fetching the row of each entry in turn, and fetching a row scrolls it
    // into view. Afterwards the list stands near its end, so a test that checks the scroll
    // position has to read it before calling this, and row pointers taken earlier may be gone.
    std::vector<std::wstring> PickNames() {
        std::vector<std::wstring> out;
        for (int i = 0; i < PickCount(); ++i)
            out.push_back(In(PickRow(i), nmTwAddrEntryName)->GetText());
        return out;
    }
    DuiLib::COptionUI* PickOption(int row, EmTvWallName name) {
        return static_cast<DuiLib::COptionUI*>(In(PickRow(row), name)->GetInterface(L"Option"));
    }
    void Pick(int row, bool bOn = true) {
        PickOption(row, nmTwBtnRoomSel)->Selected(bOn);
        m_bench.Pump();
    }
    // Ticks one screen of a room, counted from 0. Ticking a screen also makes its room the chosen
    // one, so the tests of spreading never call Pick: Pick would tick the three screens at once
    // and hide the order in which they were chosen.
    void CheckScreen(int row, int screen, bool bOn) {
        static constexpr EmTvWallName kChecks[3] = {nmTwCheckSrceen1, nmTwCheckSrceen2,
                                                    nmTwCheckSrceen3};
        PickOption(row, kChecks[screen])->Selected(bOn);
        m_bench.Pump();
    }
    void Confirm() { m_bench.Click(kWndConfCtrlDlg, TwName(nmTwBtnConfirm)); }

    // The fields of a play request that the tests compare: index is the channel on the wall, sub
    // the picture inside a four-picture channel, and mxr tells whether the channel is in that
    // mode. The defaulted comparison lets one EXPECT_EQ check them together.
    struct TPlay {
        int type;
        int dst;
        std::string alias;
        int screen;
        int index;
        int sub;
        int mxr;
        bool operator==(const TPlay&) const = default;
    };
    // Lists the play requests in the order they were sent, counted since the last ClearCalls().
    // The order matters, since the spreading tests match request k with the k-th ticked screen.
    std::vector<TPlay> Plays() {
        std::vector<TPlay> out;
        for (const auto& c : Fakes().qem.CallsOf("StartPvkPlay")) {
            const auto r = c.Arg<TWqPvkPlayReq>(0);
            out.push_back({static_cast<int>(r.m_emType), r.m_wDstID,
                           std::string(QvxFieldText(r.m_achAlias)), r.m_wScreenNum, r.m_wIndex,
                           r.m_bySubIndex, r.m_bMxr});
        }
        return out;
    }
    // The bench keeps calls of its recorded links as text, the link's name followed by the
    // arguments. A log line therefore starts with "AddMsg " and ends with the second argument,
    // which is the "false" in the expected strings.
    std::vector<std::wstring> Logs() {
        std::vector<std::wstring> out;
        for (const std::wstring& l : m_bench.LinkCalls())
            if (l.rfind(L"AddMsg ", 0) == 0) out.push_back(l);
        return out;
    }

    pagebench::CPageBench m_bench;
    TWQDovConfStatus m_status{};
    TTvWallPlan m_plan{};
};

// Guards the table of control names against the skin: the check returns the names it could not
// match, so an empty list means they agree. A control renamed in the skin is reported here by name
// instead of as a null pointer in another test.
TEST_F(TvWallBench, NamesHoldOnTheSkin) {
    EXPECT_EQ(m_bench.CheckPageNames(kTvWallNames), std::vector<std::wstring>{});
}

// ---- the channels ----

TEST_F(TvWallBench, PlanSizesAndColumns) {
    // The limits of a plan's size. 57 channels are cut to 56, and 0 columns fall back to 8. The
    // first case comes back at the end to show that the list grows properly again after an empty,
    // an oversized and a column-less plan.
    struct TCase {
        int num, cols, rows, columns;
    } cases[] = {{8, 4, 8, 4}, {0, 3, 0, 3}, {57, 8, 56, 8}, {6, 0, 6, 8}, {8, 4, 8, 4}};
    for (const TCase& c : cases) {
        SendPlan(c.num, c.cols, 2, std::vector<TChan>(static_cast<size_t>(c.num)));
        EXPECT_EQ(List(nmTwTvWallList)->GetCount(), c.rows) << c.num;
        EXPECT_EQ(List(nmTwTvWallList)->GetColumns(), c.columns) << c.num;
    }
    // The row and its volume button both carry the channel's number as their tag. The last case
    // left 8 rows, so row 3 exists here.
    EXPECT_EQ(Row(3)->GetTag(), 3u);
    EXPECT_EQ(In(Row(3), nmTwBtnSetVoice)->GetTag(), 3u);
}

TEST_F(TvWallBench, ConfigurationModeSurvivesStatusOnlyChangeNotANewSource) {
    std::vector<TChan> chans(4);
    chans[1].pics[0] = {11, "Board"};
    SendPlan(4, 4, 1, chans);
    ClickIn(1, nmTwBtnTvWallSet);
    EXPECT_EQ(Page().GetCfgChannel(), 1);
    EXPECT_TRUE(ShownIn(1, nmTwBtnDelete));  // configured with a source
    // Just the play status changes and the source is still 11, so the row must stay in
    // configuration mode. A terminal reports such progress by itself, and it must not take the
    // buttons away from the operator.
    m_plan[0].m_atUnits[1].m_atPlayInfo[0].m_emStatus = static_cast<EmDovPvkRunStatus>(2);
    m_bench.Post(UI_PVK_PLAN_NTY, reinterpret_cast<win32::WPARAM>(m_plan.data()), 0);
    EXPECT_EQ(Page().GetCfgChannel(), 1);
    // The button's tag mirrors the mode: 1 on the row being configured, 0 on the others. It has to
    // follow GetCfgChannel() whenever the mode moves or ends.
    EXPECT_EQ(In(Row(1), nmTwBtnTvWallSet)->GetTag(), 1u);
    // Another row takes the mode; clicking it again ends it.
    ClickIn(2, nmTwBtnTvWallSet);
    EXPECT_EQ(Page().GetCfgChannel(), 2);
    EXPECT_EQ(In(Row(1), nmTwBtnTvWallSet)->GetTag(), 0u);
    ClickIn(2, nmTwBtnTvWallSet);
    EXPECT_EQ(Page().GetCfgChannel(), -1);
    ClickIn(1, nmTwBtnTvWallSet);
    // The source of the configured channel goes from 11 to 12. The stop button would now act on
    // something the operator has not seen, so here the mode ends by itself and the button's tag
    // returns to 0.
    chans[1].pics[0] = {12, "Other"};
    SendPlan(4, 4, 1, chans);
    EXPECT_EQ(Page().GetCfgChannel(), -1);
    EXPECT_EQ(In(Row(1), nmTwBtnTvWallSet)->GetTag(), 0u);
}

TEST_F(TvWallBench, ALaterPlanRedrawsTheKeptTiles) {
    // The terminal's plan after a play and after a stop: the same channels, so the rows stay
    // and only their tiles are drawn again.
    InConf(true, {Room(11, "Board", 1), Room(12, "Three", 3)});
    std::vector<TChan> chans(4);
    SendPlan(4, 4, 1, chans);
    // Keeping the pointer is the point of this test: if the list were rebuilt for the second plan,
    // the comparison after it would fail even though the texts were right.
    DuiLib::CControlUI* first = Row(0);
    EXPECT_EQ(TextIn(0, nmTwTxtDescribe), L"Wall-0");
    chans[0].pics[0] = {11, "Board"};
    // Screen 2 of a three-screen room is the right one, hence the label (右). Room 11 has a single
    // screen, so its tile gets no label.
    chans[2].pics[0] = {12, "Three", 2};
    SendPlan(4, 4, 1, chans);
    EXPECT_EQ(Row(0), first);
    EXPECT_EQ(TextIn(0, nmTwTxtDescribe), L"Board");
    EXPECT_FALSE(ShownIn(0, nmTwLebDescribe));
    EXPECT_EQ(TextIn(2, nmTwTxtDescribe), L"Three");
    EXPECT_EQ(TextIn(2, nmTwLebDescribe), L"(右)");
    EXPECT_TRUE(ShownIn(2, nmTwLebDescribe));
    EXPECT_EQ(TextIn(1, nmTwTxtDescribe), L"Wall-0");
    // An empty TPic carries kTwNoSource, so the tile must fall back to its decoder's name and hide
    // the screen label it had.
    chans[0].pics[0] = {};
    chans[2].pics[0] = {};
    SendPlan(4, 4, 1, chans);
    EXPECT_EQ(TextIn(0, nmTwTxtDescribe), L"Wall-0");
    EXPECT_EQ(TextIn(2, nmTwTxtDescribe), L"Wall-0");
    EXPECT_FALSE(ShownIn(2, nmTwLebDescribe));
}

TEST_F(TvWallBench, SinglePicturePresentation) {
    InConf(true, {Room(11, "Three", 3), Room(12, "One", 1)});
    std::vector<TChan> chans(5);
    chans[0].pics[0] = {11, "Three", 1};
    // The same screen number as on channel 0, but in a room with one screen. The label depends on
    // the room's screen count in the conference, not on the number in the plan alone, so here it
    // stays empty and hidden.
    chans[1].pics[0] = {12, "One", 1};
    chans[2].valid = false;
    chans[3].reged = false;
    // An unregistered channel that still names a source. The tile must show the decoder's name and
    // not "One", as nothing can be playing there.
    chans[3].pics[0] = {12, "One", 0};
    chans[4].alias = "WallB";
    // This channel stands in row 4 but has index 3, so "WallB-3" proves that the name uses the
    // index from the plan and not the row.
    chans[4].chanIndex = 3;
    chans[4].mute = true;
    SendPlan(5, 4, 2, chans);
    EXPECT_EQ(TextIn(0, nmTwTxtDescribe), L"Three");
    EXPECT_EQ(TextIn(0, nmTwLebDescribe), L"(中)");
    EXPECT_TRUE(ShownIn(0, nmTwLebDescribe));
    EXPECT_EQ(TextIn(1, nmTwLebDescribe), L"");
    EXPECT_FALSE(ShownIn(1, nmTwLebDescribe));
    EXPECT_EQ(TextIn(2, nmTwTxtDescribe), L"不可用");
    // Unregistered: the background, no configure button, no source shown.
    EXPECT_EQ(Row(3)->GetBkImage(), L"res/confctrl/tvwall/bg.png");
    EXPECT_FALSE(ShownIn(3, nmTwBtnTvWallSet));
    EXPECT_EQ(TextIn(3, nmTwTxtDescribe), L"Wall-0");
    EXPECT_EQ(TextIn(4, nmTwTxtDescribe), L"WallB-3");
    EXPECT_TRUE(ShownIn(4, nmTwImgTvWallQuiet));
    // Unregistered and invalid channels take no configuration mode and open no picker.
    for (int r : {2, 3}) {
        ClickIn(r, nmTwBtnTvWallSet);
        Send(Row(r), L"itemclick");
    }
    EXPECT_EQ(Page().GetCfgChannel(), -1);
    EXPECT_FALSE(Shown(nmTwPageSelConfList));
    // Out of the conference the labels stay as they were.
    InConf(false, {});
    // The plan now says screen 2, which would read (右). Outside a conference there is no room list
    // to tell how many screens the room has, so the label keeps its former (中).
    chans[0].pics[0] = {11, "Three", 2};
    SendPlan(5, 4, 2, chans);
    EXPECT_EQ(TextIn(0, nmTwLebDescribe), L"(中)");
}

TEST_F(TvWallBench, FourPicturePresentation) {
    InConf(true, {Room(11, "Three", 3), Room(12, "One", 1)});
    std::vector<TChan> chans(1);
    chans[0].mxr = true;
    // The pictures are filled with a gap: the first and the third have a source, the second none.
    // This shows that texts, labels and stop buttons go by the picture's own place and are not
    // packed together.
    chans[0].pics[0] = {11, "Three", 2};
    chans[0].pics[2] = {12, "One", 0};
    SendPlan(1, 1, 1, chans);
    EXPECT_EQ(TextIn(0, nmTwBtnAdd1), L"Three");
    EXPECT_EQ(TextIn(0, nmTwLebSrceen1), L"(右)");
    EXPECT_TRUE(ShownIn(0, nmTwLebSrceen1));
    EXPECT_EQ(TextIn(0, nmTwBtnAdd2), L"");
    EXPECT_EQ(TextIn(0, nmTwBtnAdd3), L"One");
    EXPECT_FALSE(ShownIn(0, nmTwLebSrceen3));
    // Configured: the stop buttons, enabled where a source plays.
    ClickIn(0, nmTwBtnTvWallSet);
    EXPECT_TRUE(ShownIn(0, nmTwBtnDelView1));
    // In configuration mode the stop buttons of empty pictures are disabled rather than acting on
    // nothing: picture 1 has a source and picture 2 has none.
    EXPECT_TRUE(In(Row(0), nmTwBtnDelView1)->IsEnabled());
    EXPECT_FALSE(In(Row(0), nmTwBtnDelView2)->IsEnabled());
    EXPECT_TRUE(ShownIn(0, nmTwBtnCancelMuteView));
}

// A four-picture channel laid out on its row: its name above the four tiles, and no control of
// the row's bottom band (quiet mark, volume, configuration, back to one picture) over a tile,
// shown or configured.
TEST_F(TvWallBench, FourPicturesStandUnderTheirTitleAndClearOfTheButtons) {
    std::vector<TChan> chans(1);
    chans[0].mxr = true;
    chans[0].mute = true;
    chans[0].alias = "Decoder";
    chans[0].chanIndex = 6;
    chans[0].pics[0] = {11, "Room A", 0};
    SendPlan(1, 1, 1, chans);
    // Both looks of the row are measured, first as it normally stands and then configured, because
    // configuring shows other buttons in the bottom band.
    for (bool bCfg : {false, true}) {
        if (bCfg) ClickIn(0, nmTwBtnTvWallSet);
        DuiLib::CControlUI* row = Row(0);
        row->SetPos(row->GetPos(), false);  // the case's controls placed
        DuiLib::CControlUI* title = In(row, nmTwTxtMuteTitle);
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->IsVisible()) << bCfg;
        EXPECT_EQ(title->GetText(), L"Decoder-6") << bCfg;
        const win32::RECT t = title->GetPos();
        EXPECT_GT(t.bottom - t.top, 20) << bCfg;
        for (EmTvWallName tile : {nmTwBtnAdd1, nmTwBtnAdd2, nmTwBtnAdd3, nmTwBtnAdd4}) {
            DuiLib::CControlUI* pTile = In(row, tile);
            ASSERT_TRUE(pTile->IsVisible()) << bCfg;
            const win32::RECT r = pTile->GetPos();
            EXPECT_GE(r.top, t.bottom) << "tile " << static_cast<int>(tile) << " under the title";
            EXPECT_GT(r.bottom - r.top, 40) << "tile " << static_cast<int>(tile);
            for (EmTvWallName band : {nmTwImgTvWallQuiet, nmTwBtnSetVoice, nmTwBtnTvWallSet,
                                      nmTwBtnCancelMuteView, nmTwBtnMuteView}) {
                DuiLib::CControlUI* c = In(row, band);
                // Which buttons are visible differs between the two looks, so a hidden one is
                // skipped: its rectangle may lie anywhere without covering a tile.
                if (c == nullptr || !c->IsVisible()) continue;
                const win32::RECT b = c->GetPos();
                // Two rectangles overlap when they cross on both axes. The comparisons are strict,
                // so a button whose top equals the tile's bottom merely touches it and passes.
                const bool bOverlap =
                    b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom;
                EXPECT_FALSE(bOverlap) << "control " << static_cast<int>(band) << " over tile "
                                       << static_cast<int>(tile) << (bCfg ? " (configured)" : "");
            }
        }
    }
}

TEST_F(TvWallBench, StopRequestsAndPictureMode) {
    std::vector<TChan> chans(2);
    chans[0].pics[0] = {11, "Single", 0, 1};
    chans[1].mxr = true;
    // The third picture of channel 1, from a source of type 2 and screen 1. Values other than the
    // defaults show that the stop request copies them from the plan: channel 1, picture 2, type 2,
    // screen 1.
    chans[1].pics[2] = {21, "Pic3", 1, 2};
    SendPlan(2, 2, 1, chans);
    ClickIn(0, nmTwBtnDelete);
    ClickIn(1, nmTwBtnDelView3);
    const auto stops = Fakes().qem.CallsOf("StopPvkPlay");
    ASSERT_EQ(stops.size(), 2u);
    const auto a = stops[0].Arg<TWqPvkPlayReq>(0);
    EXPECT_EQ(a.m_wDstID, 11);
    EXPECT_EQ(a.m_wIndex, 0);
    EXPECT_EQ(a.m_bySubIndex, 0);
    EXPECT_EQ(a.m_bMxr, 0);
    EXPECT_STREQ(a.m_achAlias, "Single");
    const auto b = stops[1].Arg<TWqPvkPlayReq>(0);
    EXPECT_EQ(b.m_wDstID, 21);
    EXPECT_EQ(b.m_wIndex, 1);
    EXPECT_EQ(b.m_bySubIndex, 2);
    EXPECT_EQ(b.m_bMxr, 1);
    EXPECT_EQ(static_cast<int>(b.m_emType), 2);
    EXPECT_EQ(b.m_wScreenNum, 1);
    // The mode request carries the channel and the wanted mode, 1 for four pictures and 0 for one.
    // No new plan follows in this test, as the tiles change when the terminal reports one.
    ClickIn(0, nmTwBtnMuteView);
    ClickIn(1, nmTwBtnCancelMuteView);
    const auto modes = Fakes().qem.CallsOf("ChangePvkChanMode");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].Arg<uint16_t>(0), 0);
    EXPECT_EQ(modes[0].Arg<uint8_t>(1), 1);
    EXPECT_EQ(modes[1].Arg<uint16_t>(0), 1);
    EXPECT_EQ(modes[1].Arg<uint8_t>(1), 0);
}

TEST_F(TvWallBench, VolumePanel) {
    // The wall counts volume from 0 to 31 and the slider from 0 to 100. Volume 15 is 48.4 percent,
    // shown as 48, and slider 50 stands for 15.5, sent as 15. Fractions are dropped, so the top of
    // the slider has to give exactly 31.
    EXPECT_EQ(TvWallSliderOfVolume(15), 48);
    EXPECT_EQ(TvWallVolumeOfSlider(50), 15);
    EXPECT_EQ(TvWallVolumeOfSlider(100), 31);
    std::vector<TChan> chans(3);
    chans[2].vol = 15;
    chans[2].mute = true;
    SendPlan(3, 3, 1, chans);
    ClickIn(2, nmTwBtnSetVoice);
    auto* slider = static_cast<DuiLib::CSliderUI*>(
        m_bench.Find(kWndConfCtrlDlg, TwName(nmTwSldTvWallVol))->GetInterface(L"Slider"));
    EXPECT_EQ(slider->GetValue(), 48);
    EXPECT_EQ(m_bench.Text(kWndConfCtrlDlg, TwName(nmTwLbTvWallvol)), L"48%");
    EXPECT_TRUE(Shown(nmTwPageVolCtrl));
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"TvWallChildDlg");
    auto* mute = static_cast<DuiLib::COptionUI*>(
        m_bench.Find(kWndConfCtrlDlg, TwName(nmTwCheckTvWallSlient))->GetInterface(L"Option"));
    EXPECT_TRUE(mute->IsSelected());
    EXPECT_EQ(Fakes().qem.Count("SetPvkVolume"), 0u);  // set silently
    // Setting the value alone sends nothing, so the notice is given by hand as a user's drag would
    // cause it. The channel was muted, and moving the slider lifts the mute: the request carries 0
    // as its third argument and the box is cleared.
    slider->SetValue(50);
    m_bench.Notify(kWndConfCtrlDlg, TwName(nmTwSldTvWallVol), L"valuechanged");
    auto v = Fakes().qem.Last("SetPvkVolume");
    EXPECT_EQ(v.Arg<uint16_t>(0), 2);
    EXPECT_EQ(v.Arg<uint8_t>(1), 15);
    EXPECT_EQ(v.Arg<uint32_t>(2), 0u);
    EXPECT_FALSE(mute->IsSelected());
    // No notice follows this value, so the request comes from the mute box alone. It must carry
    // the slider's present position, 100 giving 31, together with the mute flag.
    slider->SetValue(100);
    m_bench.Select(kWndConfCtrlDlg, TwName(nmTwCheckTvWallSlient), true);
    v = Fakes().qem.Last("SetPvkVolume");
    EXPECT_EQ(v.Arg<uint8_t>(1), 31);
    EXPECT_EQ(v.Arg<uint32_t>(2), 1u);
    // The terminal's answers: stored, or refused and put back.
    TWqPvkSetVolInfo info{};
    info.m_tInfo.m_wIndex = 2;
    info.m_byVol = 20;
    info.m_bMute = 0;
    int32_t res = 0;
    m_bench.Post(UI_PVK_VOLUME_IND, reinterpret_cast<win32::WPARAM>(&info),
                 reinterpret_cast<win32::LPARAM>(&res));
    EXPECT_EQ(Page().GetPlan()[0].m_atUnits[2].m_byVol, 20);
    // Channels run from 0 to 55, so 56 is the first index past the end. The answer must be dropped
    // without touching the plan.
    info.m_tInfo.m_wIndex = 56;  // outside the plan
    m_bench.Post(UI_PVK_VOLUME_IND, reinterpret_cast<win32::WPARAM>(&info),
                 reinterpret_cast<win32::LPARAM>(&res));
    // The refused answer carries volume 15 while the plan holds the 20 accepted before. The slider
    // has to return to 48, which is 15; the plan's 20 would read 64. The values put back are thus
    // those of the answer.
    info.m_tInfo.m_wIndex = 2;
    info.m_byVol = 15;
    res = 3;
    // Counted before the answer is posted, because clearing the mute box counts as a change by the
    // user and sends one more request. Ticked by the step above, the box does change here.
    const size_t sent = Fakes().qem.Count("SetPvkVolume");
    m_bench.Post(UI_PVK_VOLUME_IND, reinterpret_cast<win32::WPARAM>(&info),
                 reinterpret_cast<win32::LPARAM>(&res));
    EXPECT_EQ(Logs().back(), L"AddMsg 设置电视墙音量失败：多画面合成模式不能调节音量 false");
    EXPECT_EQ(slider->GetValue(), 48);
    EXPECT_EQ(m_bench.Text(kWndConfCtrlDlg, TwName(nmTwLbTvWallvol)), L"48%");
    // The mute box went back to off, as a user's change: the restored values go again.
    EXPECT_FALSE(mute->IsSelected());
    EXPECT_EQ(Fakes().qem.Count("SetPvkVolume"), sent + 1);
}

TEST_F(TvWallBench, ResultTexts) {
    struct TCase {
        int32_t code;
        const wchar_t* text;
    };
    // A result text has three forms: null means nothing is logged, an empty string means the
    // prefix is logged alone, and other text follows the prefix. The codes at the edges of each
    // table, such as 9 and 12 here, pin down which form applies.
    const TCase play[] = {{0, nullptr},         {1, L"无效的位置索引"},   {2, L"无效的ID"},
                          {3, L"电视墙未注册"}, {4, L"无效的电视墙"},     {5, L"无效的别名"},
                          {6, L"上墙失败"},     {7, L"电视墙服务器拒绝"}, {8, L"重名"},
                          {9, nullptr},         {10, L"未知的错误"},      {12, L""}};
    for (const TCase& c : play) {
        const wchar_t* t = TvWallPlayReasonText(c.code);
        // Whether there is a text at all is compared first, so a null on one side fails with its
        // code named instead of reaching the string comparison.
        EXPECT_EQ(t == nullptr, c.text == nullptr) << c.code;
        if (t != nullptr && c.text != nullptr) {
            EXPECT_STREQ(t, c.text);
        }
    }
    const TCase mode[] = {{0, nullptr},
                          {1, L"无效的通道"},
                          {2, L"参数错误"},
                          {3, L"通道未注册"},
                          {4, L"电视墙通道只能有一个是多画面模式"},
                          {5, L"通道处于繁忙状态"},
                          {6, L"返回切换模式出错"},
                          {7, nullptr}};
    for (const TCase& c : mode) {
        const wchar_t* t = TvWallModeResultText(c.code);
        EXPECT_EQ(t == nullptr, c.text == nullptr) << c.code;
        if (t != nullptr && c.text != nullptr) {
            EXPECT_STREQ(t, c.text);
        }
    }
    const TCase vol[] = {{0, nullptr},
                         {1, L"无效的索引"},
                         {2, L"该通道未上线"},
                         {3, L"多画面合成模式不能调节音量"},
                         {4, L""}};
    for (const TCase& c : vol) {
        const wchar_t* t = TvWallVolumeResultText(c.code);
        EXPECT_EQ(t == nullptr, c.text == nullptr) << c.code;
        if (t != nullptr && c.text != nullptr) {
            EXPECT_STREQ(t, c.text);
        }
    }
    // Through the page: reason 9 logs nothing, 12 the prefix alone; a failed mode change.
    TWqPvkBaseInfo base{};
    // One reason for each form: 9 logs nothing, 12 the bare prefix and 3 the prefix with its text.
    // The three posts therefore leave two lines in the log.
    for (int32_t reason : {9, 12, 3}) {
        m_bench.Post(UI_PVK_PLAY_IND, reinterpret_cast<win32::WPARAM>(&base),
                     reinterpret_cast<win32::LPARAM>(&reason));
    }
    TWqPvkChanModeSetInfo modeInfo{};
    modeInfo.m_byMode = 1;
    int32_t modeRes = 4;
    m_bench.Post(UI_PVK_CHANGE_MODE_IND, reinterpret_cast<win32::WPARAM>(&modeInfo),
                 reinterpret_cast<win32::LPARAM>(&modeRes));
    // Going back to one picture with a result that has no text: nothing may be added, so the log
    // ends with the line for mode 1.
    modeInfo.m_byMode = 0;
    modeRes = 9;
    m_bench.Post(UI_PVK_CHANGE_MODE_IND, reinterpret_cast<win32::WPARAM>(&modeInfo),
                 reinterpret_cast<win32::LPARAM>(&modeRes));
    // The comparison is exact down to punctuation: the line for a failed play has the full-width
    // colon, the one for a failed mode change the plain one. Changing either in the page breaks
    // this list.
    EXPECT_EQ(Logs(), (std::vector<std::wstring>{
                          L"AddMsg 请求电视墙播放失败： false",
                          L"AddMsg 请求电视墙播放失败：电视墙未注册 false",
                          L"AddMsg 开启电视墙多画面失败:电视墙通道只能有一个是多画面模式 false"}));
}

TEST_F(TvWallBench, ShortcutResetHideAndDisconnect) {
    m_bench.ClearPosts();
    m_bench.Select(kWndConfCtrlDlg, TwName(nmTwCheckTvWallShot), true);
    ASSERT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 1);
    for (const auto& p : m_bench.Posts()) {
        if (p.msg != UI_SHORTCUT_NTY) continue;
        // The notice names the shortcut by its number, 12 for the TV wall, and says in lParam
        // whether it was ticked (1) or unticked (0).
        EXPECT_EQ(p.wParam, 12u);
        EXPECT_EQ(p.lParam, 1);
    }
    std::vector<TChan> chans(2);
    SendPlan(2, 2, 1, chans);
    ClickIn(1, nmTwBtnSetVoice);
    EXPECT_TRUE(Shown(nmTwPageVolCtrl));
    // The volume panel is closed in two ways, first by the link other pages call and then by the
    // panel's own hide notice. After the first, the back name must be the panel's again, or the
    // back button would refer to an overlay that is no longer there.
    CallPageLink(PageLinks().ResetTvWallPage);
    EXPECT_FALSE(Shown(nmTwPageVolCtrl));
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"ConfCtrlDlg");
    ClickIn(1, nmTwBtnSetVoice);
    m_bench.Post(UI_HIDE_CHILD_WINDOW_NTY, 0, 0);
    EXPECT_FALSE(Shown(nmTwPageVolCtrl));
    m_bench.Post(UI_DISCONNECT, 0, 0);
    // A disconnect empties the rows and forgets the chosen channel, while the plan's data stays,
    // still with its 2 channels. Code that reads the plan must not take it as a sign that rows
    // exist.
    EXPECT_EQ(List(nmTwTvWallList)->GetCount(), 0);
    EXPECT_EQ(Page().GetChosenChannel(), -1);
    EXPECT_EQ(Page().GetPlan()[0].m_wNum, 2);  // the plan is kept
}

// The main menu's start-up list names the TV wall (12): the panel ticks the wall's box silently
// (no shortcut echoed back); other numbers leave it, and nothing clears it.
TEST_F(TvWallBench, MenuShortcutTwelveTicksTheWallsBoxSilently) {
    auto* box = static_cast<DuiLib::COptionUI*>(
        m_bench.Find(kWndConfCtrlDlg, TwName(nmTwCheckTvWallShot))->GetInterface(L"Option"));
    ASSERT_NE(box, nullptr);
    m_bench.ClearPosts();
    // Neighbours of 12 on both sides as well as small numbers, to show that the box reacts to its
    // exact number.
    for (int sw : {0, 2, 11, 13}) m_bench.Post(UI_SET_SHORTCUT_CHECK, sw, 0);
    EXPECT_FALSE(box->IsSelected());
    m_bench.Post(UI_SET_SHORTCUT_CHECK, 12, 0);
    EXPECT_TRUE(box->IsSelected());
    m_bench.Post(UI_SET_SHORTCUT_CHECK, 3, 0);
    EXPECT_TRUE(box->IsSelected());
    // Neither the numbers that were ignored nor the 12 that ticked the box may post the shortcut
    // notice. An echo would tell the shortcut bar to add what the start-up list already names.
    EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 0);
    // Unticked by the operator afterwards, it takes the shortcut off the bar.
    m_bench.Select(kWndConfCtrlDlg, TwName(nmTwCheckTvWallShot), false);
    ASSERT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 1);
    EXPECT_EQ(m_bench.Posts().back().wParam, 12u);
    EXPECT_EQ(m_bench.Posts().back().lParam, 0);
}

// The chair's strip carries the wall's tab (other looks hide it); choosing it, as the shortcut
// bar's item 12 also does, brings the wall's page to the front.
TEST_F(TvWallBench, TheWallsTabBringsItsPageForward) {
    auto* pages = static_cast<DuiLib::CTabLayoutUI*>(
        m_bench.Find(kWndConfCtrlDlg, L"ConfCtrlSlideTab")->GetInterface(L"TabLayout"));
    DuiLib::CControlUI* tab = m_bench.Find(kWndConfCtrlDlg, TwName(nmTwTabTvWall));
    ASSERT_NE(tab, nullptr);
    for (const wchar_t* look : {L"caseMultyConfCtrl", L"caseMultyConfChairCtrl"}) {
        ASSERT_TRUE(Pm()->DoCase(look));
        // The look is converted to a string so that the texts are compared, not the addresses of
        // two literals. The tab is visible for the chair's look and hidden for the other.
        EXPECT_EQ(tab->IsVisible(), look == std::wstring(L"caseMultyConfChairCtrl")) << look;
    }
    (void)pages->SelectItem(0);
    // The page change needs time on the bench's clock. Without the wait and the check after it,
    // the wall's page could still be in front from SetUp and the test would pass without the tab
    // doing anything.
    m_bench.Advance(1000);
    ASSERT_EQ(pages->GetCurSel(), 0);
    m_bench.Select(kWndConfCtrlDlg, TwName(nmTwTabTvWall), true);
    EXPECT_EQ(pages->GetCurSel(), kTwPanelPage);
    // Leaving it for another tab does not bring the wall back.
    m_bench.Select(kWndConfCtrlDlg, L"ConfInfo", true);
    EXPECT_EQ(pages->GetCurSel(), 9);
}

// Leaving the panel (its window slid out and hidden) with the picker or the volume panel open
// closes them: back in the panel, the wall's channels are in view.
TEST_F(TvWallBench, LeavingThePanelClosesTheOverlays) {
    InConf(true, {Room(1, "Alpha")});
    SendPlan(2, 2, 1, std::vector<TChan>(2));
    AppFrame::IWindowManager* windows = AppFrame::IWindowManager::GetInstance();
    for (EmTvWallName overlay : {nmTwPageSelConfList, nmTwPageVolCtrl}) {
        SCOPED_TRACE(overlay == nmTwPageSelConfList ? "picker" : "volume panel");
        if (overlay == nmTwPageSelConfList)
            Send(Row(1), L"itemclick");
        else
            ClickIn(1, nmTwBtnSetVoice);
        ASSERT_TRUE(Shown(overlay));
        // The window slides out over time, so the clock is advanced before the test looks whether
        // it is hidden. The overlay is checked after the window has come back, because a control
        // inside a hidden window would say little about what the operator finds.
        ASSERT_TRUE(windows->SlideWindowLeft(kWndConfCtrlDlg, false));
        m_bench.Advance(1000);
        ASSERT_FALSE(m_bench.IsVisible(kWndConfCtrlDlg));
        ASSERT_TRUE(windows->SlideWindowLeft(kWndConfCtrlDlg, true));
        m_bench.Advance(1000);
        ASSERT_TRUE(m_bench.IsVisible(kWndConfCtrlDlg));
        EXPECT_FALSE(Shown(overlay));
        EXPECT_TRUE(Shown(nmTwTvWallList));
        // Back leaves the panel again, not an overlay that is gone.
        EXPECT_NE(CUIDataMgr::GetInstance()->GetCurBackName(), L"TvWallChildDlg");
    }
}

// ---- the picker ----

TEST_F(TvWallBench, SourcesFilteredAndOrdered) {
    // Rooms and mixes that try the filter: the offline room, the room of type 2, the mix in state
    // 1 and the mix of conference 9 must be missing from the list. Of the twelve, eight remain.
    InConf(true,
           {Room(1, "Zulu"), Room(2, "Alpha", 1, 4), Room(3, "Offline", 1, 1, false),
            Room(4, "Gateway", 1, 2), Room(5, "", 1, 6, true, "", "0.0.0.0"),
            Room(6, "", 1, 7, true, "", "10.1.2.3"), Room(7, "", 1, 1, true, "0512", "10.0.0.9"),
            Room(8, "Mid", 1, 1)},
           {Mix(1, "MixA", 2), Mix(2, "MixB", 3), Mix(3, "MixIdle", 1), Mix(4, "MixOther", 2, 9)});
    SendPlan(1, 1, 1, std::vector<TChan>(1));
    Send(Row(0), L"itemclick");
    EXPECT_TRUE(Shown(nmTwPageSelConfList));
    EXPECT_EQ(PickNames(), (std::vector<std::wstring>{L"MixB", L"MixA", L"", L"0512", L"10.1.2.3",
                                                      L"Alpha", L"Mid", L"Zulu"}));
    // A mix has no screens to choose from, so its entry carries 0xFFFF as the screen number, and
    // kind 2 sets it apart from the rooms.
    EXPECT_EQ(Page().GetShownSources()[0].wScreenNum, 0xFFFF);
    EXPECT_EQ(Page().GetShownSources()[0].nKind, 2);
    EXPECT_EQ(In(PickRow(0), nmTwImgAddrLabel)->GetBkImage(), L"res/list/imgVidMix.png");
    EXPECT_EQ(In(PickRow(4), nmTwImgAddrLabel)->GetBkImage(), L"res/list/imgMonitor.png");
    // Keystrokes filter; confirming the first row plays it.
    m_bench.SetText(kWndConfCtrlDlg, TwName(nmTwConfListSearch), L"z");
    EXPECT_EQ(PickNames(), (std::vector<std::wstring>{L"Zulu"}));
    m_bench.LetterClick(kWndConfCtrlDlg, TwName(nmTwConfIndexletter), 26);  // over the shown rows
    m_bench.LetterClick(kWndConfCtrlDlg, TwName(nmTwConfIndexletter), 0);
    m_bench.SetText(kWndConfCtrlDlg, TwName(nmTwConfListSearch), L"al");
    EXPECT_EQ(PickNames(), (std::vector<std::wstring>{L"Alpha"}));
    Pick(0);
    Confirm();
    ASSERT_EQ(Plays().size(), 1u);
    // Row 0 of the filtered list must lead to Alpha, room 2, and not to the first source of the
    // full list. A one-screen room is played with screen 1, and its request has type 1 although
    // the room's own type is 4.
    EXPECT_EQ(Plays()[0], (TPlay{1, 2, "Alpha", 1, 0, 0, 0}));
    EXPECT_FALSE(Shown(nmTwPageSelConfList));
}

// A conference of 1,024 rooms: the picker makes rows for the rooms in view only, and what was
// chosen on a row (the room, two of its three screens) is kept by the room while its row is
// scrolled away and made again, and is what the confirmation plays.
TEST_F(TvWallBench, ALargeConferencesPickerHasRowsForTheViewOnlyAndKeepsTheChoice) {
    std::vector<TDovInfo> rooms;
    for (int i = 1; i <= 1024; ++i) {
        char name[16];
        // The padding with zeros makes the order by name equal the order by number, so room n
        // stands at entry n - 1: room 600, the one with three screens, is entry 599.
        std::snprintf(name, sizeof name, "Room %04d", i);
        rooms.push_back(Room(static_cast<uint16_t>(i), name, i == 600 ? 3 : 1));
    }
    InConf(true, rooms);
    SendPlan(4, 4, 1, std::vector<TChan>(4));
    Send(Row(0), L"itemclick");
    ASSERT_EQ(PickCount(), 1024);
    EXPECT_LT(List(nmTwConfList)->GetCount(), 30);
    EXPECT_EQ(In(PickRow(1023), nmTwAddrEntryName)->GetText(), L"Room 1024");
    CheckScreen(599, 0, true);
    CheckScreen(599, 2, true);
    EXPECT_EQ(Page().GetSelRoomRow(), 599);
    PickRow(0);  // scrolled back to the top: the room's row is gone
    // GetRowOfEntry only looks and returns null for an entry without a control, while PickRow
    // scrolls to the entry and has its row made again. Both are needed to show that the row was
    // really gone.
    EXPECT_EQ(List(nmTwConfList)->GetRowOfEntry(599), nullptr);
    DuiLib::CControlUI* again = PickRow(599);
    EXPECT_EQ(In(again, nmTwAddrEntryName)->GetText(), L"Room 0600");
    EXPECT_TRUE(PickOption(599, nmTwCheckSrceen1)->IsSelected());
    EXPECT_FALSE(PickOption(599, nmTwCheckSrceen2)->IsSelected());
    EXPECT_TRUE(PickOption(599, nmTwCheckSrceen3)->IsSelected());
    // Two of three screens are ticked, so the room's own box is not, yet GetSelRoomRow() named
    // this room. The choice lives in the page's data, and a remade row must show it again in full.
    EXPECT_FALSE(PickOption(599, nmTwBtnRoomSel)->IsSelected());
    PickRow(0);
    // Confirmed with the chosen row out of view: the requests have to come from the kept choice,
    // screens 0 and 2 of room 600, and not from the controls.
    Confirm();
    const auto plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].dst, 600);
    EXPECT_EQ(plays[0].screen, 0);
    EXPECT_EQ(plays[1].screen, 2);
}

// Rooms that change while the picker is open: the search whose text the box shows goes on
// filtering, the place in the list stays, and the choice stays with its source (never with a
// row) while the conference lists it, so that confirming plays the source the operator chose.
TEST_F(TvWallBench, ARoomNoticeKeepsTheSearchThePlaceAndTheChosenSource) {
    std::vector<TDovInfo> rooms;
    for (int i = 1; i <= 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Room %02d", i);
        rooms.push_back(Room(static_cast<uint16_t>(i), name));
    }
    // A room the search "room" does not match. If a refresh dropped the filter, it would turn up
    // in the list, and the loop below looks for it.
    rooms.push_back(Room(99, "Zeta"));
    InConf(true, rooms);
    SendPlan(1, 1, 1, std::vector<TChan>(1));
    Send(Row(0), L"itemclick");
    ASSERT_EQ(PickCount(), 61);
    m_bench.SetText(kWndConfCtrlDlg, TwName(nmTwConfListSearch), L"room");
    ASSERT_EQ(PickCount(), 60);
    Pick(40);  // Room 41
    DuiLib::CTouchListUI* list = List(nmTwConfList);
    list->SetScrollPos(win32::SIZE{0, 900});
    m_bench.Pump();
    // The position is read back instead of assumed to be 900, since the list may settle elsewhere.
    // The later checks compare with this value.
    const int y = list->GetScrollPos().cy;
    ASSERT_GT(y, 0);

    // The same sources: nothing moves, the choice stays.
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_EQ(list->GetScrollPos().cy, y);
    EXPECT_EQ(PickCount(), 60);
    EXPECT_EQ(Page().GetSelRoomRow(), 40);

    // A room above leaves: still the search's rooms at the same place, and Room 41 chosen on
    // its new row.
    rooms.erase(rooms.begin());
    InConf(true, rooms);
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_EQ(list->GetScrollPos().cy, y);
    EXPECT_EQ(m_bench.Text(kWndConfCtrlDlg, TwName(nmTwConfListSearch)), L"room");
    EXPECT_EQ(PickCount(), 59);
    EXPECT_EQ(Page().GetSelRoomRow(), 39);
    for (int i = 0; i < PickCount(); ++i) {
        // Each row is checked, not just the expected one, so a tick left behind on a reused row
        // control is found too.
        EXPECT_EQ(PickOption(i, nmTwBtnRoomSel)->IsSelected(), i == 39) << i;
        EXPECT_NE(In(PickRow(i), nmTwAddrEntryName)->GetText(), L"Zeta") << i;
    }

    // A search that hides it keeps it and greys the confirmation; clearing it shows it again.
    m_bench.SetText(kWndConfCtrlDlg, TwName(nmTwConfListSearch), L"zeta");
    ASSERT_EQ(PickCount(), 1);
    // The search hides Room 41, so no shown row is chosen, but the choice itself is kept. That is
    // why clearing the way with "room" again brings back row 39 without another tap.
    EXPECT_EQ(Page().GetSelRoomRow(), -1);
    EXPECT_FALSE(m_bench.Find(kWndConfCtrlDlg, TwName(nmTwBtnConfirm))->IsEnabled());
    Confirm();  // a press that still arrives plays nothing
    ASSERT_EQ(m_bench.Boxes().size(), 1u);
    EXPECT_EQ(m_bench.Boxes()[0].strText, L"请先选择会场");
    EXPECT_TRUE(Plays().empty());
    m_bench.SetText(kWndConfCtrlDlg, TwName(nmTwConfListSearch), L"room");
    EXPECT_EQ(Page().GetSelRoomRow(), 39);
    EXPECT_TRUE(m_bench.Find(kWndConfCtrlDlg, TwName(nmTwBtnConfirm))->IsEnabled());

    // The chosen room leaves: the choice goes with it.
    rooms.erase(rooms.begin() + 39);
    InConf(true, rooms);
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_EQ(Page().GetSelRoomRow(), -1);
    for (int i = 0; i < PickCount(); ++i) EXPECT_FALSE(PickOption(i, nmTwBtnRoomSel)->IsSelected());
    Confirm();
    ASSERT_EQ(m_bench.Boxes().size(), 2u);
    EXPECT_TRUE(Plays().empty());
}

TEST_F(TvWallBench, ConfirmWithoutSelectionAsksAndStaysOpen) {
    InConf(true, {Room(1, "Three", 3)});
    SendPlan(1, 1, 1, std::vector<TChan>(1));
    Send(Row(0), L"itemclick");
    Confirm();
    ASSERT_EQ(m_bench.Boxes().size(), 1u);
    EXPECT_EQ(m_bench.Boxes()[0].strText, L"请先选择会场");
    // The kind box shows its first entry, not an empty field.
    auto* kind = static_cast<DuiLib::CComboUI*>(
        m_bench.Find(kWndConfCtrlDlg, TwName(nmTwComboConfCtrlShowType))->GetInterface(L"Combo"));
    EXPECT_EQ(kind->GetCurSel(), 0);
    EXPECT_EQ(kind->GetText(), L"全部");
    EXPECT_EQ(PickCount(), 1);
    // A three-screen room: selecting it checks its three screens; unchecking them all leaves
    // the row selected, and confirming asks for a screen.
    Pick(0);
    // Choosing a three-screen room ticks its screens 0, 1 and 2 in one step. Unticking them later
    // leaves the room chosen, so "no room" and "no screen" are two states with two different
    // questions.
    EXPECT_EQ(Page().GetSelScreens(), (std::vector<int32_t>{0, 1, 2}));
    for (int s : {0, 1, 2}) CheckScreen(0, s, false);
    EXPECT_EQ(Page().GetSelRoomRow(), 0);
    Confirm();
    ASSERT_EQ(m_bench.Boxes().size(), 2u);
    EXPECT_EQ(m_bench.Boxes()[1].strText, L"请选择屏幕");
    EXPECT_TRUE(Shown(nmTwPageSelConfList));
    EXPECT_TRUE(Plays().empty());
}

TEST_F(TvWallBench, ThreeScreenRoomSpreadOverChannels) {
    InConf(true, {Room(40, "Three", 3)});
    // Usable single-picture channels: 0, 2, 3, 5.
    std::vector<TChan> chans(6);
    chans[1].mxr = true;
    chans[4].reged = false;
    // How screens are dealt to channels, in the order they were ticked. Channel 3 has one usable
    // channel after it, so three screens take 2, 3 and 5, but two screens fit as 3 and 5. Channel
    // 5 is the last, so its screens run backwards over 5, 3 and 2. With {2, 0} from channel 0,
    // screen 2 goes to channel 0 and screen 0 to channel 2.
    struct TCase {
        int channel;
        std::vector<int> screens;
        std::vector<int> channels;
    } cases[] = {{5, {0, 1, 2}, {5, 3, 2}},
                 {3, {0, 1, 2}, {2, 3, 5}},
                 {0, {0, 1, 2}, {0, 2, 3}},
                 {0, {2, 0}, {0, 2}},
                 {3, {1, 2}, {3, 5}}};
    for (const TCase& c : cases) {
        // The plan is sent anew and the calls are dropped for each case, and opening the picker
        // begins without ticks. Otherwise requests or screens of the previous case would be
        // counted in this one.
        SendPlan(6, 3, 2, chans);
        Fakes().qem.ClearCalls();
        Send(Row(c.channel), L"itemclick");
        for (int s : c.screens) CheckScreen(0, s, true);
        Confirm();
        const auto plays = Plays();
        ASSERT_EQ(plays.size(), c.screens.size()) << c.channel;
        for (size_t k = 0; k < plays.size(); ++k) {
            EXPECT_EQ(plays[k].screen, c.screens[k]) << c.channel;
            EXPECT_EQ(plays[k].index, c.channels[k]) << c.channel;
            EXPECT_EQ(plays[k].sub, 0);
            EXPECT_EQ(plays[k].mxr, 0);
        }
    }
}

TEST_F(TvWallBench, ThreeScreenRoomSpreadOverPictures) {
    InConf(true, {Room(40, "Three", 3)});
    std::vector<TChan> chans(1);
    chans[0].mxr = true;
    // The same dealing inside one four-picture channel, by picture. From the last picture two
    // screens run backwards, 3 then 2. From the third, three screens need an earlier start and
    // take 1, 2 and 3, while a single screen stays on picture 2.
    struct TCase {
        EmTvWallName add;
        std::vector<int> screens;
        std::vector<int> pictures;
    } cases[] = {{nmTwBtnAdd4, {0, 1}, {3, 2}},
                 {nmTwBtnAdd1, {0, 1, 2}, {0, 1, 2}},
                 {nmTwBtnAdd3, {2, 1, 0}, {1, 2, 3}},
                 {nmTwBtnAdd3, {1}, {2}}};
    for (const TCase& c : cases) {
        SendPlan(1, 1, 1, chans);
        Fakes().qem.ClearCalls();
        ClickIn(0, c.add);
        for (int s : c.screens) CheckScreen(0, s, true);
        Confirm();
        const auto plays = Plays();
        ASSERT_EQ(plays.size(), c.screens.size());
        for (size_t k = 0; k < plays.size(); ++k) {
            // The channel is 0 in all these requests; just the picture changes, and mxr is 1 since
            // the channel shows four pictures.
            EXPECT_EQ(plays[k], (TPlay{1, 40, "Three", c.screens[k], 0, c.pictures[k], 1}));
        }
    }
}

TEST_F(TvWallBench, LoggedRefusals) {
    InConf(true, {Room(1, "NoScreen", 0), Room(2, "TwoScreens", 2), Room(3, "Three", 3)},
           {Mix(5, "Mix", 2)});
    // Channel 0 shows one picture and channel 1 four, which leaves a single channel for spreading
    // a room. The three-screen room needs three and is refused for lack of resources. The mix is
    // refused on the four-picture channel because of its type.
    std::vector<TChan> chans(2);
    chans[1].mxr = true;
    SendPlan(2, 2, 1, chans);
    struct TCase {
        int channel;
        std::wstring source;
        const wchar_t* log;  // null: nothing logged
    } cases[] = {{0, L"NoScreen", L"AddMsg 请求电视墙播放失败：通道未建立 false"},
                 {1, L"Mix", L"AddMsg 请求电视墙播放失败:类型不匹配 false"},
                 {0, L"Three", L"AddMsg 请求电视墙播放失败：电视墙资源不足 false"},
                 {0, L"TwoScreens", nullptr}};
    for (const TCase& c : cases) {
        const size_t logs = Logs().size();
        if (c.channel == 1) {
            ClickIn(1, nmTwBtnAdd1);
        } else {
            Send(Row(0), L"itemclick");
        }
        const auto names = PickNames();
        // The row is looked up by name, since the picker puts mixes first and sorts the rooms, so
        // the order given to InConf says nothing about the rows.
        const auto it = std::find(names.begin(), names.end(), c.source);
        ASSERT_NE(it, names.end());
        Pick(static_cast<int>(it - names.begin()));
        Confirm();
        if (c.log != nullptr) {
            ASSERT_EQ(Logs().size(), logs + 1) << c.source;
            EXPECT_EQ(Logs().back(), c.log);
        } else {
            // The two-screen room is turned down silently: nothing is logged and, as the last
            // check of the test shows, nothing is played. The picker closes all the same.
            EXPECT_EQ(Logs().size(), logs) << c.source;
        }
        EXPECT_FALSE(Shown(nmTwPageSelConfList));
    }
    EXPECT_TRUE(Plays().empty());
}

TEST_F(TvWallBench, ConfirmAfterConferenceEndOrCancel) {
    InConf(true, {Room(1, "Alpha"), Room(2, "Beta")});
    SendPlan(1, 1, 1, std::vector<TChan>(1));
    Send(Row(0), L"itemclick");
    Pick(1);
    // The conference ends: the list of all sources is emptied, and its rows with it.
    InConf(false, {});
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    EXPECT_EQ(PickCount(), 0);
    Confirm();
    EXPECT_TRUE(Plays().empty());
    EXPECT_EQ(m_bench.Boxes().back().strText, L"请先选择会场");
    // Cancel rebuilds the list behind the rows; a selection still plays its own source.
    InConf(true, {Room(1, "Alpha"), Room(2, "Beta")});
    Send(Row(0), L"itemclick");
    Pick(1);
    m_bench.Click(kWndConfCtrlDlg, TwName(nmTwBtnCancel));
    // The conference changes to one with just Gamma while Beta was chosen, and then back. The two
    // confirmations may produce one request between them, and it must name Beta: row 1 must not be
    // applied to whichever list happens to lie behind it.
    InConf(true, {Room(3, "Gamma")});
    m_bench.Click(kWndConfCtrlDlg, TwName(nmTwBtnCancel));
    Confirm();
    InConf(true, {Room(1, "Alpha"), Room(2, "Beta")});
    Confirm();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].alias, "Beta");
}

TEST_F(TvWallBench, AnotherPagesConfirmIsNotThePickers) {
    // A button of the same name outside the picker (the panel's other pages may have one).
    auto* other = new DuiLib::CButtonUI;
    // It has the name of the picker's own button but hangs directly on the wall's page. The
    // container takes over the control, so the test does not delete it.
    other->SetName(L"BtnConfirm");
    static_cast<DuiLib::CContainerUI*>(
        m_bench.Find(kWndConfCtrlDlg, L"PageTvWall")->GetInterface(L"Container"))
        ->Add(other);
    Send(other, L"click");
    // No room is chosen, so a page that went by the name alone would put up the box asking for
    // one. Its absence shows that the click was not taken for the picker's.
    EXPECT_TRUE(m_bench.Boxes().empty());
}

// A finger on the volume slider as the conference ends: the panel closes under it (the panel
// posts UI_HIDE_CHILD_WINDOW_NTY). The press is dropped: the wall's volume is not sent (not 0,
// not the value under the finger), and the slider keeps the value the wall has.
TEST_F(TvWallBench, AFingerOnTheVolumeAsThePanelClosesSendsNoVolume) {
    std::vector<TChan> chans(2);
    chans[1].vol = 15;
    SendPlan(2, 2, 1, chans);
    ClickIn(1, nmTwBtnSetVoice);
    ASSERT_TRUE(Shown(nmTwPageVolCtrl));
    m_bench.Pump();
    DuiLib::CControlUI* c = m_bench.Find(kWndConfCtrlDlg, TwName(nmTwSldTvWallVol));
    auto* slider = static_cast<DuiLib::CSliderUI*>(c->GetInterface(L"Slider"));
    ASSERT_EQ(slider->GetValue(), 48);
    const win32::HWND hwnd = m_bench.Window(kWndConfCtrlDlg)->GetHWND();
    const win32::RECT thumb = slider->GetThumbRect();
    // Aims at the middle of the thumb. The slider gives its rectangle in window coordinates while
    // the injected mouse works in screen coordinates, hence the conversion.
    win32::POINT pt{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    win32::ClientToScreen(hwnd, &pt);
    Fakes().qem.ClearCalls();

    win32::InjectMouse(win32::WM_LBUTTONDOWN, pt);
    m_bench.Pump();
    pt.x += 60;  // the thumb follows the finger
    win32::InjectMouse(win32::WM_MOUSEMOVE, pt);
    m_bench.Pump();
    // Makes sure the drag has really taken hold. If the press had missed the thumb, the checks at
    // the end would pass without testing anything.
    ASSERT_GT(slider->GetValue(), 48);
    m_bench.Post(UI_HIDE_CHILD_WINDOW_NTY, 0, 0);
    ASSERT_FALSE(Shown(nmTwPageVolCtrl));
    // The finger moves on and lifts after the panel has closed. Both the move and the release must
    // find the press already dropped, as either could otherwise send a volume.
    pt.x += 20;
    win32::InjectMouse(win32::WM_MOUSEMOVE, pt);
    m_bench.Pump();
    win32::InjectMouse(win32::WM_LBUTTONUP, pt);
    m_bench.Pump();
    EXPECT_EQ(Fakes().qem.Count("SetPvkVolume"), 0u);
    // Back to 48, the position of the wall's volume 15, so the panel shows the true value when it
    // is opened next and not the place where the finger was.
    EXPECT_EQ(slider->GetValue(), 48);
}

}  // namespace
