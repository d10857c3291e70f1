// The far end's camera (CCameraControlLogic) on the page test bench, inside the conference
// control panel "ConfCtrlDlg" on the real skin: holding buttons on the terminal path and the
// server path (the server's requests go through the page's worker), the source lists of both
// paths, the source change, closing, and when the target endpoint leaves the server's list.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "session/uirecords.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/room/CameraControlLogic.h"
#include "uiframe/AppWindow.h"
#include "win32/window.h"

namespace {

std::wstring CamName(EmCameraControlName id) {
    return std::wstring(CameraControlName(id));
}

TUrlConfMtId Target(const char* conf, const char* mt) {
    TUrlConfMtId t{};
    QvxSetText(t.achConfId, conf);
    QvxSetText(t.achMtId, mt);
    return t;
}

TUrlMtInfo ServerMt(const char* id, uint16_t online, std::vector<std::string> videos,
                    uint16_t cur = 0) {
    TUrlMtInfo mt{};
    QvxSetText(mt.achMtId, id);
    QvxSetText(mt.achAlias, (std::string("room ") + id).c_str());
    mt.wOnline = online;
    mt.wVideoNum = static_cast<uint16_t>(videos.size());
    for (size_t i = 0; i < videos.size() && i < 10; ++i) {
        mt.atVideo[i].wVideoIdx = static_cast<uint16_t>(i + 1);
        QvxSetText(mt.atVideo[i].achVideoAlias, videos[i]);
    }
    mt.wCurVideoIdx = cur;
    return mt;
}

TVidFeccInfo TerminalSources(int count, uint8_t current, bool allow) {
    TVidFeccInfo info;
    info.m_wEpID = 3;
    info.m_bAllowFecc = allow ? 1 : 0;
    info.m_byVidno = current;
    info.m_tVidSourceInfo.m_byNum = static_cast<uint8_t>(count);
    for (int i = 0; i < count && i < 10; ++i) {
        TVidAliasInfo& v = info.m_tVidSourceInfo.m_atVidInfo[i];
        v.m_byIndex = static_cast<uint8_t>(i);
        // A full 16-byte name without terminator for the last source.
        const std::string name = i == 9 ? "ABCDEFGHIJKLMNOP" : "Cam" + std::to_string(i);
        std::memcpy(v.m_abyAlias, name.data(), name.size() < 16 ? name.size() : 16);
    }
    return info;
}

class CameraBench : public ::testing::Test {
protected:
    void SetUp() override {
        m_bench.AttachFakes();
        InCall(emCallType_P2P);
        m_bench.Open(kWndConfCtrlDlg);
        ShowLayout();  // the page open, as the panel leaves it
        ClearCalls();
    }
    void TearDown() override {
        for (win32::UINT_PTR* id :
             {&g_nConfRefreshTimer, &g_nSelOwnRoomTimer, &g_nDualCheckTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
    }

    pagebench::TBenchFakes& Fakes() { return m_bench.Fakes(); }
    CCameraControlLogic& Page() { return *CCameraControlLogic::GetInstance(); }
    void ClearCalls() {
        Fakes().qem.ClearCalls();
        Fakes().serverConf.ClearCalls();
    }

    // In a call of the type (emCallType_Invalid: not in one).
    void InCall(EmCallType type) {
        m_status = TWQDovConfStatus{};
        m_status.emState = static_cast<EmCALLSTATE>(type == emCallType_Invalid ? 0 : 2);
        m_status.m_emCallType = type;
        Fakes().conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&m_status));
        TQemConfInfo conf;
        conf.m_emCallType = type;
        Fakes().qem.Set("GetConfInfo", conf);
    }
    // The terminal session's far-end selection (kCamNoEp: none).
    void Selection(uint16_t ep) { Fakes().qem.Set("GetFeccVidSrc", TConfEpID{1, ep}); }

    void Down(EmCameraControlName b) { m_bench.Notify(kWndConfCtrlDlg, CamName(b), L"buttondown"); }
    void Up(EmCameraControlName b, const wchar_t* how = L"click") {
        m_bench.Notify(kWndConfCtrlDlg, CamName(b), how);
    }
    // Steps the clock by 200 ms at a time, letting the worker send what each tick handed it.
    void Hold(uint64_t ms) {
        for (uint64_t t = 0; t < ms; t += 200) {
            m_bench.Advance(200);
            Page().WaitFeccIdle();
        }
    }

    DuiLib::CComboUI* Combo() {
        DuiLib::CControlUI* c = m_bench.Find(kWndConfCtrlDlg, CamName(nmCamComboCamSel));
        return c != nullptr ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
    }
    std::vector<std::wstring> Items() {
        std::vector<std::wstring> out;
        for (int i = 0; i < Combo()->GetCount(); ++i)
            out.push_back(Combo()->GetItemAt(i)->GetText());
        return out;
    }
    bool Enabled(EmCameraControlName b) {
        return m_bench.Find(kWndConfCtrlDlg, CamName(b))->IsEnabled();
    }
    bool AllEnabled(bool bEnabled) {
        for (EmCameraControlName b :
             {nmCamComboCamSel, nmCamBtnUp, nmCamBtnDown, nmCamBtnLeft, nmCamBtnRight,
              nmCamBtnViewPlus, nmCamBtnViewMinus, nmCamBtnFocusPlus, nmCamBtnFocusMinus,
              nmCamBtnFocusAuto, nmCamBtnBrightPlus, nmCamBtnBrightMinus})
            if (Enabled(b) != bEnabled) return false;
        return true;
    }
    void TerminalList(const TVidFeccInfo& info) {
        m_info = info;
        m_bench.Post(UI_H323_VIDEO_SOURCE_NTY, reinterpret_cast<win32::WPARAM>(&m_info), 0);
    }
    void ShowLayout() { m_bench.Find(kWndConfCtrlDlg, CamName(nmCamLayout))->SetVisible(true); }
    bool LayoutShown() { return m_bench.Find(kWndConfCtrlDlg, CamName(nmCamLayout))->IsVisible(); }
    std::vector<int32_t> ServerTypes() {
        std::vector<int32_t> out;
        for (const auto& c : Fakes().serverConf.CallsOf("FeccCam")) {
            EXPECT_EQ(c.Arg<int32_t>(1), 0);
            out.push_back(c.Arg<int32_t>(2));
        }
        return out;
    }
    // (direction, action) of each FeccCamPT sent.
    std::vector<std::pair<int, int>> TerminalPT() {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : Fakes().qem.CallsOf("FeccCamPT"))
            out.emplace_back(c.Arg<EmDirection>(0), c.Arg<EmZvAction>(1));
        return out;
    }

    pagebench::CPageBench m_bench;
    TWQDovConfStatus m_status{};
    TVidFeccInfo m_info;
};

TEST_F(CameraBench, NamesHoldOnTheSkin) {
    EXPECT_EQ(m_bench.CheckPageNames(kCameraControlNames), std::vector<std::wstring>{});
}

// ---- terminal path ----

TEST_F(CameraBench, OneSecondHoldOnTerminalPathSendsStartRepeatsAndOneStop) {
    Selection(3);
    Down(nmCamBtnLeft);
    Hold(1000);
    Up(nmCamBtnLeft);
    Hold(400);
    const auto pt = TerminalPT();
    ASSERT_GE(pt.size(), 6u);
    int starts = 0;
    for (size_t i = 0; i + 1 < pt.size(); ++i) {
        EXPECT_EQ(pt[i], std::make_pair(2, static_cast<int>(emZvStart)));
        ++starts;
    }
    EXPECT_EQ(pt.back(), std::make_pair(2, static_cast<int>(emZvStop)));
    EXPECT_GE(starts - 1, 4);  // the press, then 4 or 5 repeats
    EXPECT_LE(starts - 1, 5);
    EXPECT_EQ(Fakes().serverConf.Count("FeccCam"), 0u);
    // The timer is gone: the next press starts again.
    Down(nmCamBtnLeft);
    EXPECT_EQ(TerminalPT().size(), pt.size() + 1);
}

TEST_F(CameraBench, EachButtonSendsItsOperation) {
    struct TCase {
        EmCameraControlName button;
        const char* op;
        int arg;
    } cases[] = {
        {nmCamBtnUp, "FeccCamPT", 0},
        {nmCamBtnDown, "FeccCamPT", 1},
        {nmCamBtnLeft, "FeccCamPT", 2},
        {nmCamBtnRight, "FeccCamPT", 3},
        {nmCamBtnViewPlus, "FeccCamZoom", 0},
        {nmCamBtnViewMinus, "FeccCamZoom", 1},
        {nmCamBtnFocusPlus, "FeccCamFocus", 1},
        {nmCamBtnFocusMinus, "FeccCamFocus", 0},
        {nmCamBtnBrightPlus, "FeccCamBackLight", 2},
        {nmCamBtnBrightMinus, "FeccCamBackLight", 3},
    };
    Selection(3);
    for (const TCase& c : cases) {
        ClearCalls();
        Down(c.button);
        Up(c.button, L"mouseleave");
        Hold(200);
        const auto calls = Fakes().qem.CallsOf(c.op);
        ASSERT_EQ(calls.size(), 2u) << c.op;
        EXPECT_EQ(calls[0].Arg<EmZvAction>(1), emZvStart) << c.op;
        EXPECT_EQ(calls[1].Arg<EmZvAction>(1), emZvStop) << c.op;
    }
}

TEST_F(CameraBench, TerminalArgumentsMatchTheButtons) {
    Selection(3);
    Down(nmCamBtnViewPlus);
    Down(nmCamBtnFocusPlus);
    Down(nmCamBtnBrightMinus);
    EXPECT_EQ(Fakes().qem.Last("FeccCamZoom").Arg<EmZoom>(0), emTele);
    EXPECT_EQ(Fakes().qem.Last("FeccCamFocus").Arg<EmFocus>(0), emNear);
    EXPECT_EQ(static_cast<int>(Fakes().qem.Last("FeccCamBackLight").Arg<EmPanCamBright>(0)), 3);
    for (auto b : {nmCamBtnViewPlus, nmCamBtnFocusPlus, nmCamBtnBrightMinus}) Up(b, L"killfocus");
    Hold(200);
}

TEST_F(CameraBench, PressWhileItsTimerRunsIsIgnoredAndTheTickStillStops) {
    Selection(3);
    Down(nmCamBtnUp);
    Up(nmCamBtnUp);
    Down(nmCamBtnUp);  // released, first tick not come yet
    EXPECT_EQ(TerminalPT().size(), 1u);
    Hold(200);
    EXPECT_EQ(TerminalPT(), (std::vector<std::pair<int, int>>{{0, emZvStart}, {0, emZvStop}}));
}

TEST_F(CameraBench, NoSelectionNorTargetEndsTheTimerWithoutStop) {
    Selection(kCamNoEp);
    Down(nmCamBtnRight);
    Hold(600);
    EXPECT_EQ(TerminalPT(), (std::vector<std::pair<int, int>>{{3, emZvStart}}));
    // The timer ended by itself: a new press is sent.
    Down(nmCamBtnRight);
    EXPECT_EQ(TerminalPT().size(), 2u);
}

TEST_F(CameraBench, AutoFocusOnEachClickLeaveAndFocusLoss) {
    for (const wchar_t* how : {L"click", L"mouseleave", L"killfocus"}) Up(nmCamBtnFocusAuto, how);
    EXPECT_EQ(Fakes().qem.Count("FeccCamAutoFocus"), 3u);
}

TEST_F(CameraBench, TerminalSourceLists) {
    struct TCase {
        int count;
        bool allow;
        size_t items;
        bool enabled;
    } cases[] = {{0, true, 0, false},
                 {1, true, 1, true},
                 {10, true, 10, true},
                 {11, true, 0, false},
                 {4, false, 4, false}};
    for (const TCase& c : cases) {
        TerminalList(TerminalSources(c.count, 0, c.allow));
        EXPECT_EQ(Items().size(), c.items) << c.count;
        EXPECT_TRUE(AllEnabled(c.enabled)) << c.count << " allow " << c.allow;
    }
    TerminalList(TerminalSources(10, 9, true));
    EXPECT_EQ(Items()[0], L"Cam0");
    EXPECT_EQ(Items()[9], L"ABCDEFGHIJKLMNOP");  // 16 bytes, no terminator
    EXPECT_EQ(Combo()->GetCurSel(), 9);
    // Filling selected the current source, re-entering the lock: nothing was sent.
    EXPECT_EQ(Fakes().qem.Count("FeccChangeSrc"), 0u);
    m_bench.Post(UI_H323_VIDEO_SOURCE_NTY, 0, 0);  // a null record is ignored
    EXPECT_EQ(Items().size(), 10u);
}

TEST_F(CameraBench, SourceChangeOnTerminalPath) {
    TerminalList(TerminalSources(3, 0, true));
    ASSERT_TRUE(m_bench.SelectItem(kWndConfCtrlDlg, CamName(nmCamComboCamSel), 2));
    EXPECT_EQ(Fakes().qem.Last("FeccChangeSrc").Arg<uint8_t>(0), 2);
    ASSERT_TRUE(
        m_bench.SelectItem(kWndConfCtrlDlg, CamName(nmCamComboCamSel), 0));  // the current one
    EXPECT_EQ(Fakes().qem.Count("FeccChangeSrc"), 1u);
    InCall(emCallType_Invalid);
    ASSERT_TRUE(m_bench.SelectItem(kWndConfCtrlDlg, CamName(nmCamComboCamSel), 1));
    EXPECT_EQ(Fakes().qem.Count("FeccChangeSrc"), 1u);
    EXPECT_EQ(Fakes().serverConf.Count("SetConfMtsVideos"), 0u);
}

// ---- server path ----

TEST_F(CameraBench, ServerPathPressAndRepeatsInOrderWithoutStop) {
    InCall(emCallType_Conf);
    Selection(kCamNoEp);
    Fakes().serverConf.Set("GetConfMtList",
                           std::vector<TUrlMtInfo>{ServerMt("7", 1, {"main", "doc"}, 1)});
    CallPageLink(PageLinks().SetFeccTarget, Target("0512001", "7"));
    Down(nmCamBtnUp);
    Page().WaitFeccIdle();
    Hold(1000);
    Up(nmCamBtnUp);
    Hold(400);
    const auto types = ServerTypes();
    ASSERT_GE(types.size(), 5u);
    ASSERT_LE(types.size(), 6u);
    for (int32_t t : types) EXPECT_EQ(t, 1);
    EXPECT_EQ(Fakes().qem.Count("FeccCamPT"), 0u);
    const TUrlConfMtId sent = Fakes().serverConf.Last("FeccCam").Arg<TUrlConfMtId>(0);
    EXPECT_STREQ(sent.achConfId, "0512001");
    EXPECT_STREQ(sent.achMtId, "7");
    // Auto focus: type 15; the other buttons their types, in the order pressed.
    ClearCalls();
    for (auto b : {nmCamBtnViewMinus, nmCamBtnFocusMinus, nmCamBtnBrightPlus}) Down(b);
    Up(nmCamBtnFocusAuto);
    Page().WaitFeccIdle();
    EXPECT_EQ(ServerTypes(), (std::vector<int32_t>{10, 12, 13, 15}));
    for (auto b : {nmCamBtnViewMinus, nmCamBtnFocusMinus, nmCamBtnBrightPlus}) Up(b);
    Hold(200);
}

TEST_F(CameraBench, ServerSourceListsAndRefresh) {
    InCall(emCallType_Conf);
    struct TCase {
        std::vector<TUrlMtInfo> mts;
        size_t items;
        bool enabled;
    } cases[] = {
        {{ServerMt("7", 1, {"main", "doc", "wide"}, 2)}, 3, true},
        {{ServerMt("7", 0, {"main"}, 1)}, 3, false},  // offline: items stay, controls off
        {{ServerMt("7", 1, {})}, 3, false},
        {{ServerMt("8", 1, {"x"}),
          ServerMt("7", 1, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})},
         10,
         true},
        {{}, 10, false},
    };
    for (const TCase& c : cases) {
        Fakes().serverConf.Set("GetConfMtList", c.mts);
        CallPageLink(PageLinks().SetFeccTarget, Target("0512001", "7"));
        EXPECT_EQ(Items().size(), c.items);
        EXPECT_TRUE(AllEnabled(c.enabled)) << c.items;
    }
    Fakes().serverConf.Set("GetConfMtList",
                           std::vector<TUrlMtInfo>{ServerMt("7", 1, {"main", "doc"}, 2)});
    m_bench.Post(UI_REFRESH_MTS_VIDEOS_NTY, 0, 0);
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"main", L"doc"}));
    EXPECT_EQ(Combo()->GetCurSel(), 1);
    EXPECT_EQ(Fakes().serverConf.Count("SetConfMtsVideos"), 0u);  // the current one
    // The refresh timer: one request every 500 ms with the target.
    Fakes().serverConf.ClearCalls();
    m_bench.Advance(1000);
    ASSERT_EQ(Fakes().serverConf.Count("GetConfMtsVideos"), 2u);
    EXPECT_STREQ(Fakes().serverConf.Last("GetConfMtsVideos").Arg<TUrlConfMtId>(0).achMtId, "7");
    // A source change goes to the server.
    ASSERT_TRUE(m_bench.SelectItem(kWndConfCtrlDlg, CamName(nmCamComboCamSel), 0));
    EXPECT_EQ(Fakes().serverConf.Last("SetConfMtsVideos").Arg<uint16_t>(1), 1);
}

TEST_F(CameraBench, DisconnectStopsTheRefreshAndCloses) {
    InCall(emCallType_Conf);
    ShowLayout();
    Fakes().serverConf.Set("GetConfMtList", std::vector<TUrlMtInfo>{ServerMt("7", 1, {"a"}, 1)});
    CallPageLink(PageLinks().SetFeccTarget, Target("0512001", "7"));
    m_bench.Post(UI_DISCONNECT, 0, 0);
    EXPECT_FALSE(LayoutShown());
    EXPECT_EQ(Page().GetFeccTarget().achConfId[0], '\0');
    EXPECT_EQ(Fakes().qem.Count("SelectFeccVidSrc"), 0u);  // the link is down: nothing sent
    Fakes().serverConf.ClearCalls();
    m_bench.Advance(2000);
    EXPECT_EQ(Fakes().serverConf.Count("GetConfMtsVideos"), 0u);
}

TEST_F(CameraBench, BackButtonCloses) {
    ShowLayout();
    m_bench.Click(kWndConfCtrlDlg, CamName(nmCamBtnBack));
    EXPECT_FALSE(LayoutShown());
    const TConfEpID none = Fakes().qem.Last("SelectFeccVidSrc").Arg<TConfEpID>(0);
    EXPECT_EQ(none.m_wConfID, kCamNoEp);
    EXPECT_EQ(none.m_wEpID, kCamNoEp);
}

TEST_F(CameraBench, RefreshListRuleOnBothPaths) {
    // A point-to-point call's far end is never in the server's list: the tab stays.
    ShowLayout();
    Fakes().serverConf.Set("GetConfMtList", std::vector<TUrlMtInfo>{});
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_TRUE(LayoutShown());
    // A server endpoint: stays while online in the list, closes when it leaves; not in a call,
    // nothing is checked.
    InCall(emCallType_Conf);
    const TUrlMtInfo mt = ServerMt("7", 1, {"a"}, 1);
    Fakes().serverConf.Set("GetConfMtList", std::vector<TUrlMtInfo>{mt});
    CallPageLink(PageLinks().SetFeccTarget, Target("0512001", "7"));
    ShowLayout();
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_TRUE(LayoutShown());
    Fakes().serverConf.Set("GetConfMtList", std::vector<TUrlMtInfo>{ServerMt("7", 0, {"a"}, 1)});
    InCall(emCallType_Invalid);
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_TRUE(LayoutShown());
    InCall(emCallType_Conf);
    m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    EXPECT_FALSE(LayoutShown());
    Fakes().serverConf.ClearCalls();
    m_bench.Advance(1000);
    EXPECT_EQ(Fakes().serverConf.Count("GetConfMtsVideos"), 0u);
}

TEST_F(CameraBench, SourcesFilledWhileHiddenShowTheCurrentOneOnceShown) {
    // The panel hands the target over, then shows the layout: the hidden box selected nothing.
    InCall(emCallType_Conf);
    m_bench.Find(kWndConfCtrlDlg, CamName(nmCamLayout))->SetVisible(false);
    Fakes().serverConf.Set("GetConfMtList",
                           std::vector<TUrlMtInfo>{ServerMt("7", 1, {"main", "doc", "wide"}, 2)});
    CallPageLink(PageLinks().SetFeccTarget, Target("0512001", "7"));
    ShowLayout();
    m_bench.Advance(500);
    EXPECT_EQ(Combo()->GetCurSel(), 1);
    EXPECT_EQ(Combo()->GetText(), L"doc");
    EXPECT_EQ(Fakes().serverConf.Count("SetConfMtsVideos"), 0u);  // the current one
    // A choice of the operator's stays.
    ASSERT_TRUE(m_bench.SelectItem(kWndConfCtrlDlg, CamName(nmCamComboCamSel), 2));
    m_bench.Advance(500);
    EXPECT_EQ(Combo()->GetCurSel(), 2);
}

// One source notice comes for every endpoint whose sources changed (one per room while a
// conference starts). Each look-up of the page's endpoint reads the server's list once
// (GetConfMtList, in this fake).
TEST_F(CameraBench, ASourceNoticeLooksUpOneEndpointOnlyWithATargetThatCanBeSeen) {
    InCall(emCallType_Conf);
    const auto lookups = [this] { return Fakes().serverConf.Count("GetConfMtList"); };
    // No target: nothing to look up.
    for (int i = 0; i < 3; ++i) m_bench.Post(UI_REFRESH_MTS_VIDEOS_NTY, 0, 0);
    EXPECT_EQ(lookups(), 0u);

    Fakes().serverConf.Set("GetConfMtList",
                           std::vector<TUrlMtInfo>{ServerMt("7", 1, {"main", "doc"}, 1)});
    CallPageLink(PageLinks().SetFeccTarget, Target("0512001", "7"));
    Fakes().serverConf.ClearCalls();
    // Shown: one look-up a notice.
    m_bench.Post(UI_REFRESH_MTS_VIDEOS_NTY, 0, 0);
    EXPECT_EQ(lookups(), 1u);

    // Hidden (another of the panel's pages in front): no look-up at a notice; the sources as they
    // are when the layout is seen again, looked up once.
    m_bench.Find(kWndConfCtrlDlg, CamName(nmCamLayout))->SetVisible(false);
    m_bench.Pump();
    Fakes().serverConf.ClearCalls();
    Fakes().serverConf.Set("GetConfMtList",
                           std::vector<TUrlMtInfo>{ServerMt("7", 1, {"main", "doc", "wide"}, 3)});
    for (int i = 0; i < 3; ++i) m_bench.Post(UI_REFRESH_MTS_VIDEOS_NTY, 0, 0);
    EXPECT_EQ(lookups(), 0u) << "no look-up while the layout is hidden";
    EXPECT_EQ(Items().size(), 2u);
    ShowLayout();
    m_bench.Pump();
    EXPECT_EQ(lookups(), 1u);
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"main", L"doc", L"wide"}));
    EXPECT_EQ(Combo()->GetCurSel(), 2);
    m_bench.Pump();
    EXPECT_EQ(lookups(), 1u) << "made once";

    // Closed: the target goes, and a notice looks nothing up, shown or not.
    m_bench.Click(kWndConfCtrlDlg, CamName(nmCamBtnBack));
    Fakes().serverConf.ClearCalls();
    m_bench.Post(UI_REFRESH_MTS_VIDEOS_NTY, 0, 0);
    ShowLayout();
    m_bench.Pump();
    EXPECT_EQ(lookups(), 0u);
}

// The refresh reads the endpoint's sources only while the layout can be seen: the conference's
// end (the panel hides the layout), another page in front or the panel away stop it, so that no
// read of a room of a conference the room left takes the server's turns from the next one.
TEST_F(CameraBench, TheRefreshReadsOnlyWhileTheLayoutCanBeSeen) {
    const auto reads = [this] { return Fakes().serverConf.Count("GetConfMtsVideos"); };
    const std::function<void(bool)> hide[] = {
        [this](bool bHide) {  // the conference ends, and another one starts
            InCall(bHide ? emCallType_Invalid : emCallType_Conf);
            m_bench.Post(UI_CONF_STATE_NTY, 1, 0);
            if (!bHide) CallPageLink(PageLinks().SetFeccTarget, Target("0512001", "7"));
            if (!bHide) ShowLayout();
        },
        [this](bool bHide) {
            m_bench.Find(kWndConfCtrlDlg, CamName(nmCamLayout))->SetVisible(!bHide);
        },
        [this](bool bHide) {
            win32::ShowWindow(m_bench.Window(kWndConfCtrlDlg)->GetHWND(),
                              bHide ? win32::SW_HIDE : win32::SW_SHOW);
        },
    };
    for (size_t i = 0; i < std::size(hide); ++i) {
        InCall(emCallType_Conf);
        Fakes().serverConf.Set("GetConfMtList",
                               std::vector<TUrlMtInfo>{ServerMt("7", 1, {"main", "doc"}, 1)});
        CallPageLink(PageLinks().SetFeccTarget, Target("0512001", "7"));
        ShowLayout();
        Fakes().serverConf.ClearCalls();
        m_bench.Advance(1000);
        EXPECT_EQ(reads(), 2u) << i;
        hide[i](true);
        m_bench.Pump();
        Fakes().serverConf.ClearCalls();
        m_bench.Advance(2000);
        EXPECT_EQ(reads(), 0u) << i;
        hide[i](false);
        m_bench.Pump();
        Fakes().serverConf.ClearCalls();
        m_bench.Advance(1000);
        EXPECT_EQ(reads(), 2u) << i;
    }
}

TEST_F(CameraBench, PanelCameraButtonHandsTheTarget) {
    // The panel fills the target through its link; the page is bound in the same window.
    ASSERT_NE(CCameraControlLogic::GetInstance(), nullptr);
    InCall(emCallType_Conf);
    Fakes().serverConf.Set("GetConfMtList", std::vector<TUrlMtInfo>{ServerMt("9", 1, {"a"}, 1)});
    CallPageLink(PageLinks().SetFeccTarget, Target("0512001", "9"));
    EXPECT_STREQ(Page().GetFeccMt().achMtId, "9");
    EXPECT_STREQ(Page().GetFeccTarget().achConfId, "0512001");
}

}  // namespace
