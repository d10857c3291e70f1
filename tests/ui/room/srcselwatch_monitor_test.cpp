// The select-to-watch page's terminal and server side: the monitor request for a reported
// address, the server's monitor list (records, labels, stream keys, heartbeat), cloud views
// turned off, the room watch, the inspection list, key frames, sources that leave, the end of
// the composition and of the conference, and link loss.
#include <gtest/gtest.h>

#include "tests/ui/room/srcselwatch_fixture.h"

namespace sswtest {
namespace {

// The trailing space keeps the text from matching a longer message number; what follows it in the
// expected calls is the screen index and a second value.
constexpr wchar_t kPostScreenState[] = L"post 2373 ";        // UI_SCREEN_STATE_NTY
constexpr char kKey[] = "0123456789abcdef0123456789ABCDEF";  // 32 characters

class SrcSelWatchMonitorTest : public SrcSelWatchTest {
protected:
    void SetUp() override {
        SrcSelWatchTest::SetUp();
        StandardMts();
        fake.mxrMode = 1;
        Init();
    }
    // Screen s assigned the named row by its button; the busy flag let go again.
    void Assign(int s, const std::wstring& name) {
        // The button acts on the selected row, so the selection has to come first. Any s other
        // than 0 or 1 presses the third button.
        SelectRow(Index(name));
        Click(s == 0 ? L"BtnSetWatch1" : s == 1 ? L"BtnSetWatch2" : L"BtnSetWatch3");
        // Without this wait a following action in the same test would meet the page still busy
        // from the click.
        bench.Advance(3000);
    }
    // A screen whose view is not reported as logged in gets its monitor ended by the next monitor
    // list, so tests that want monitors on several screens to survive call this first.
    void CloudViewOn(int s) { Send(UI_CLOUD_SEL_VIEW_LOGIN_STATE_NTY, s, 1); }
};

// The source comes from the earlier assignment, the destination from the terminal's address
// report, and the video format from the server's record of the conference; the request joins the
// three.
TEST_F(SrcSelWatchMonitorTest, AddressReportStartsTheMonitorOwnPictureCancelledFirst) {
    TUrlConfInfo conf{};
    std::strncpy(conf.achConfId, "0512100", sizeof conf.achConfId - 1);
    conf.wFormat = 5;
    conf.wResolution = 13;
    conf.wFrame = 30;
    conf.wBitrate = 2048;
    fake.startConfs = {conf};
    TScreenPosInfo own{};
    // Screen 2 is showing the terminal's own picture, which is why a cancelviewlocal is expected
    // ahead of the start.
    own.m_byScreenIndx = 2;
    own.m_emPosPic = emPic_SelLocal;
    fake.screens[2] = own;
    Assign(2, L"北京");
    // The assignment makes calls of its own; dropping them lets the next check compare the
    // complete sequence caused by the address report.
    fake.calls.clear();
    Send(UI_CLOUD_SEL_VIEW_IP_PORT_NTY, 2);
    EXPECT_EQ(fake.calls, (std::vector<std::wstring>{L"cancelviewlocal 2", L"startmonitor 3"}));
    ASSERT_EQ(fake.starts.size(), 1u);
    const TUrlMonitorReq& r = fake.starts[0];
    EXPECT_STREQ(r.achConfId, "0512100");
    EXPECT_EQ(r.wMode, 0);
    EXPECT_EQ(r.wSrcType, 1);
    EXPECT_STREQ(r.achSrcMtId, "3");
    EXPECT_EQ(r.wVideoFormat, 5);
    EXPECT_EQ(r.wVideoResolution, 13);
    EXPECT_EQ(r.wVideoFrame, 30);
    EXPECT_EQ(r.wVideoBitrate, 2048);
    EXPECT_EQ(r.wAudioFormat, 0);
    EXPECT_STREQ(r.achDstIp, "127.0.22.10");
    EXPECT_EQ(r.wDstPort, 7004);
    // Without the server's record of the conference: zero format; another index: nothing.
    fake.startConfs.clear();
    fake.calls.clear();
    Send(UI_CLOUD_SEL_VIEW_IP_PORT_NTY, 2);
    EXPECT_EQ(fake.starts.back().wVideoFormat, 0);
    EXPECT_EQ(fake.starts.back().wVideoBitrate, 0);
    Send(UI_CLOUD_SEL_VIEW_IP_PORT_NTY, 5);
    // The starts are not cleared in this test: one from the first report, one from the report
    // without a conference record, and none for index 5, which is no screen.
    EXPECT_EQ(fake.starts.size(), 2u);
}

// The terminal's cloud view on screen 1 ends the screen monitors, the page's own new one among
// them; the answer's monitor list, read before the monitor was asked for, comes before the
// terminal's address: the room put on the screen is still the one started, and its label stays.
TEST_F(SrcSelWatchMonitorTest, AListReadBeforeTheMonitorWasAskedForKeepsTheScreensSource) {
    for (const bool bEmpty : {true, false}) {
        SCOPED_TRACE(bEmpty ? "an empty list" : "a list of another screen's monitor");
        Assign(1, L"北京");
        Send(UI_CLOUD_SEL_VIEW_STATE_NTY, 1, 1);
        fake.monitors.clear();
        // Port 7004 belongs to screen 2, so this list says nothing about screen 1, just as the
        // empty one does.
        if (!bEmpty) fake.monitors = {Monitor(1, "9", "127.0.22.10", 7004)};
        fake.calls.clear();
        Send(UI_CLOUD_MONITORS_NTY);
        EXPECT_EQ(Label(1), L"北京");
        // The list must not end a monitor on screen 1 either, since the one being set up there has
        // not been requested yet.
        EXPECT_TRUE(fake.With(L"endmonitor 1").empty());
        Send(UI_CLOUD_SEL_VIEW_IP_PORT_NTY, 1);
        ASSERT_FALSE(fake.starts.empty());
        EXPECT_STREQ(fake.starts.back().achSrcMtId, "3");
        EXPECT_STREQ(fake.starts.back().achConfId, "0512100");
        // Once asked for, the server's lists decide again.
        fake.monitors.clear();
        Send(UI_CLOUD_MONITORS_NTY);
        EXPECT_EQ(Label(1), L"无选看");
        // Emptied so that the second pass proves a start of its own and cannot pass on the one
        // left from the first.
        fake.starts.clear();
    }
}

TEST_F(SrcSelWatchMonitorTest, MonitorListGivesRecordsLabelsKeysAndTheHeartbeat) {
    for (int s = 0; s < 3; ++s) CloudViewOn(s);
    // Two entries share screen 2's address and the later one wins, so source 3 and its key replace
    // source 9. Port 7000 carries a composition, type 2 with no endpoint id, and nothing is sent
    // to screen 1.
    fake.monitors = {Monitor(1, "9", "127.0.22.10", 7004),
                     Monitor(1, "3", "127.0.22.10", 7004, kKey, 2),
                     Monitor(2, "", "127.0.22.10", 7000, "c0mp")};
    fake.calls.clear();
    fake.keys.clear();
    Send(UI_CLOUD_MONITORS_NTY);
    EXPECT_EQ(Label(0), L"画面合成");
    EXPECT_EQ(Label(1), L"无选看");
    EXPECT_EQ(Label(2), L"北京");  // the last monitor at the screen's address
    EXPECT_STREQ(logic->m_atScreenWatch[2].m_achMtId, "3");
    EXPECT_STREQ(logic->m_atScreenWatch[2].m_achConfId, "0512100");
    // A composition has no endpoint id in the list; the record stores "0" for it and tells it
    // apart by the source kind.
    EXPECT_STREQ(logic->m_atScreenWatch[0].m_achMtId, "0");
    EXPECT_EQ(logic->m_atScreenWatch[0].m_dwSrcKind, 2u);
    EXPECT_FALSE(logic->m_atScreenWatch[1].HasSource());
    EXPECT_TRUE(Visible(L"BtnCancelWatch"));
    // Each of the three screens is handed a key, even screen 1 without a monitor, whose key has
    // length 0.
    ASSERT_EQ(fake.keys.size(), 3u);
    EXPECT_EQ(fake.keys[2].m_tKey.byLen, 32);
    EXPECT_EQ(std::memcmp(fake.keys[2].m_tKey.byKey, kKey, 32), 0);
    // The key fills 32 bytes and the byte behind it must stay zero.
    EXPECT_EQ(fake.keys[2].m_tKey.byKey[32], 0);
    EXPECT_EQ(static_cast<int>(fake.keys[2].m_tKey.emWQEncryptType), 2);
    EXPECT_EQ(fake.keys[2].m_emComponent, emWQPriomVideoDecoder);
    EXPECT_EQ(fake.keys[0].m_tKey.byLen, 4);
    EXPECT_EQ(fake.keys[1].m_tKey.byLen, 0);
    EXPECT_EQ(fake.With(kPostScreenState),
              (std::vector<std::wstring>{L"post 2373 0 0", L"post 2373 1 0", L"post 2373 2 0"}));
    EXPECT_EQ(fake.With(L"heartbeat"), std::vector<std::wstring>{L"heartbeat 0512100 []"});
    fake.calls.clear();
    // One heartbeat goes out with the list itself and the next after 10000 ms: 9999 brings none,
    // one more brings it.
    bench.Advance(9999);
    EXPECT_TRUE(fake.With(L"heartbeat").empty());
    bench.Advance(1);
    EXPECT_EQ(fake.With(L"heartbeat").size(), 1u);
    // An empty list stops the heartbeat and clears every screen.
    fake.monitors.clear();
    Send(UI_CLOUD_MONITORS_NTY);
    // A timer id of 0 means no heartbeat timer is running.
    EXPECT_EQ(CSrcSelWatchLogic::HeartBeatTimer(), 0u);
    fake.calls.clear();
    bench.Advance(30000);
    EXPECT_TRUE(fake.With(L"heartbeat").empty());
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Label(s), L"无选看");
        EXPECT_FALSE(logic->m_atScreenWatch[s].HasSource());
    }
    // The previous record outlives the clearing of the current one, so the page still knows what
    // screen 2 showed last.
    EXPECT_STREQ(logic->LastScreenWatch(2).m_achMtId, "3");
    EXPECT_FALSE(Visible(L"BtnCancelWatch"));
}

TEST_F(SrcSelWatchMonitorTest, HeartbeatEndsWithTheConference) {
    fake.monitors = {Monitor(1, "3", "127.0.22.10", 7004)};
    Send(UI_CLOUD_MONITORS_NTY);
    // No message announces the end here; the timer's own tick has to notice it, send nothing and
    // stop itself.
    fake.inConf = false;
    fake.calls.clear();
    bench.Advance(10000);
    EXPECT_TRUE(fake.With(L"heartbeat").empty());
    EXPECT_EQ(CSrcSelWatchLogic::HeartBeatTimer(), 0u);
}

TEST_F(SrcSelWatchMonitorTest, CloudViewOffEndsTheMonitorAtTheNextList) {
    // Screen 2 is left without a logged-in view, so its monitor at port 7004 is ended while the
    // one at 7000 stays.
    CloudViewOn(0);
    fake.monitors = {Monitor(1, "3", "127.0.22.10", 7004), Monitor(1, "1", "127.0.22.10", 7000)};
    fake.calls.clear();
    Send(UI_CLOUD_MONITORS_NTY);
    EXPECT_EQ(fake.With(L"endmonitor"),
              std::vector<std::wstring>{L"endmonitor 2 0512100 127.0.22.10:7004"});
}

TEST_F(SrcSelWatchMonitorTest, RoomWatchStartsAndStops) {
    CloudViewOn(0);
    CloudViewOn(2);
    fake.monitors = {Monitor(1, "3", "127.0.22.10", 7004), Monitor(1, "1", "127.0.22.10", 7000)};
    Send(UI_CLOUD_MONITORS_NTY);
    TScreenPosInfo own{};
    own.m_byScreenIndx = 1;
    own.m_emPosPic = emPic_SelLocal;
    fake.screens[1] = own;
    const int bj = Index(L"北京");
    Click(L"BtnRoomSel", Row(bj));
    fake.calls.clear();
    Click(L"BtnRoomWatch");
    // The order matters: the monitors on screens 0 and 2 end and the own picture on screen 1 is
    // cancelled before the room watch is requested. In "3>2" the source is 北京, id 3, and the
    // target is the room, id 2.
    EXPECT_EQ(fake.calls, (std::vector<std::wstring>{
                              L"endmonitor 0 0512100 127.0.22.10:7000",
                              L"endmonitor 2 0512100 127.0.22.10:7004",
                              L"cancelviewlocal 1",
                              L"selview mode2 src1 3>2 0",
                              L"selview mode1 src1 3>2 1",
                          }));
    fake.calls.clear();
    // Stopping sends both modes again for the same pair, now with 0 as the last value of each,
    // where the start had 1 for mode1.
    CallPageLink(PageLinks().SrcSelWatchSelViewState, 1, 0);
    EXPECT_EQ(fake.calls, (std::vector<std::wstring>{L"selview mode2 src1 3>2 0",
                                                     L"selview mode1 src1 3>2 0"}));
}

TEST_F(SrcSelWatchMonitorTest, RoomWatchWithoutAMarkedRoomAsksForOne) {
    Click(L"BtnRoomWatch");
    EXPECT_EQ(fake.With(L"box"), std::vector<std::wstring>{L"box 请先选择进行设置的会场"});
    EXPECT_TRUE(fake.With(L"selview").empty());
}

struct TInspectionCase {
    std::vector<TUrlInspection> inspections;
    uint32_t loginIp;
    const wchar_t* label;
    const char* src;
};

TEST_F(SrcSelWatchMonitorTest, InspectionListGivesTheRoomWatch) {
    const TInspectionCase cases[] = {
        {{Inspection(1, "3", "9"), Inspection(1, "1", "2")}, 0x7F00160A, L"赵县", "1"},
        {{Inspection(2, "", "2")}, 0x7F00160A, L"画面合成", "0"},
        {{Inspection(1, "77", "2")}, 0x7F00160A, L"无选看", ""},  // an unknown source
        {{Inspection(1, "1", "2")}, 0x7F0016FE, L"无选看", ""},   // the room not in the list
    };
    for (const TInspectionCase& c : cases) {
        fake.inspections = c.inspections;
        fake.loginIp = c.loginIp;
        fake.calls.clear();
        Send(UI_REFRESH_INSPECTION_LIST);
        EXPECT_EQ(Label(1), c.label);
        EXPECT_STREQ(logic->m_tRoomWatch.m_achMtId, c.src);
        // The room watch is shown on screen 1, and its state is posted even when the list yields
        // no source.
        EXPECT_EQ(fake.With(kPostScreenState), std::vector<std::wstring>{L"post 2373 1 0"});
    }
    // The last case left no room watch, so a valid one is put back before the reset is tried.
    fake.inspections = {Inspection(1, "1", "2")};
    fake.loginIp = 0x7F00160A;
    Send(UI_REFRESH_INSPECTION_LIST);
    EXPECT_TRUE(PageLinks().HasSrcSelWatchSelView());
    CallPageLink(PageLinks().ResetSrcSelWatchLocalView);
    EXPECT_FALSE(PageLinks().HasSrcSelWatchSelView());
}

TEST_F(SrcSelWatchMonitorTest, KeyFrameWithoutASourceStillReachesTheServer) {
    Send(UI_DOV_SEND_KEY_FRAME_REQ, 1);
    // Index 3 is past the last screen and adds no call; the single key frame request is the one
    // for screen 1, port 7002.
    Send(UI_DOV_SEND_KEY_FRAME_REQ, 3);
    EXPECT_EQ(fake.With(L"keyframe"), std::vector<std::wstring>{L"keyframe [] 127.0.22.10:7002"});
}

TEST_F(SrcSelWatchMonitorTest, SourcesThatLeaveAndTheEndedComposition) {
    fake.monitors = {Monitor(1, "3", "127.0.22.10", 7002), Monitor(2, "", "127.0.22.10", 7000)};
    Send(UI_CLOUD_MONITORS_NTY);
    Send(UI_CLOUD_MONITORS_NTY);           // the last records hold the sources too
    fake.mts.erase(fake.mts.begin() + 2);  // 北京 leaves
    fake.calls.clear();
    Send(UI_REFRESH_DOV_LIST);
    // The endpoint that left was the source of screen 1, so that screen's view is closed; the
    // composition on screen 0 is untouched.
    EXPECT_EQ(fake.With(L"cloudview"), std::vector<std::wstring>{L"cloudview 1 0"});
    fake.mxrMode = 0;
    fake.calls.clear();
    Send(UI_FRESH_CONF_MXRS_NTY);
    EXPECT_EQ(fake.With(L"endmonitor"),
              std::vector<std::wstring>{L"endmonitor 0 0512100 127.0.22.10:7000"});
    EXPECT_FALSE(logic->LastScreenWatch(0).HasSource());
    // The server confirms: the terminal's view closes, the record goes.
    fake.calls.clear();
    Send(UI_CLOUD_MONITORS_CANCEL_NTY, 0);
    EXPECT_EQ(fake.calls, (std::vector<std::wstring>{L"cloudview 0 0", L"post 2373 0 0"}));
    EXPECT_FALSE(logic->m_atScreenWatch[0].HasSource());
}

TEST_F(SrcSelWatchMonitorTest, ConferenceEndEndsTheMonitorsAndLeavesThePage) {
    // The page has to count as the open one for the conference's end to slide it away.
    fake.backName = L"SrcSelWatchDlg";
    fake.visible.insert(L"SrcSelWatchDlg");
    fake.monitors = {Monitor(1, "3", "127.0.22.10", 7002)};
    Send(UI_CLOUD_MONITORS_NTY);
    fake.inConf = false;
    fake.calls.clear();
    Send(UI_CONF_STATE_NTY);
    EXPECT_EQ(fake.With(L"endmonitor"),
              std::vector<std::wstring>{L"endmonitor 1 0512100 127.0.22.10:7002"});
    EXPECT_EQ(fake.With(L"slideleft"), std::vector<std::wstring>{L"slideleft SrcSelWatchDlg 0"});
    EXPECT_EQ(fake.With(L"case"), std::vector<std::wstring>{L"case zel caseShowDovManage"});
    EXPECT_EQ(List()->GetEntryCount(), 0);
}

struct TLinkLossCase {
    bool bGrabbed;
    std::vector<std::wstring> ended;
};

// The cases share one page and run in order, since the third checks the state left by the second:
// a taken login suppresses the ending of monitors for one disconnect.
TEST_F(SrcSelWatchMonitorTest, LinkLossEndsTheMonitorsUnlessTheLoginWasTaken) {
    const TLinkLossCase cases[] = {
        {false, {L"endmonitor 1 0512100 127.0.22.10:7002"}},
        {true, {}},
        {false, {L"endmonitor 1 0512100 127.0.22.10:7002"}},  // the grab is used up
    };
    for (const TLinkLossCase& c : cases) {
        fake.monitors = {Monitor(1, "3", "127.0.22.10", 7002)};
        Send(UI_CLOUD_MONITORS_NTY);
        if (c.bGrabbed) Send(UI_QAL_GRAB_LOGIN);
        fake.calls.clear();
        Send(UI_BEX_DISCONNECT);
        EXPECT_EQ(fake.With(L"endmonitor"), c.ended);
        // Clearing the ports and the screen records happens on every link loss, whether or not the
        // monitors are ended at the server.
        EXPECT_EQ(fake.With(L"clearavport").size(), 1u);
        for (int s = 0; s < 3; ++s) EXPECT_FALSE(logic->m_atScreenWatch[s].HasSource());
    }
}

}  // namespace
}  // namespace sswtest
