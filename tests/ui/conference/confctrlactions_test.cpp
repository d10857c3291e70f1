// The conference control panel's endpoint actions on the page test bench: the requests of the
// buttons under the list and in the rows, the select-view road, the buttons' texts, the
// results' log texts, and the box that holds the list back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/PageServices.h"
#include "serverclient/urlevents.h"
#include "tests/common/notify.h"
#include "tests/common/param_name.h"
#include "tests/ui/conference/confctrl_panel_fixture.h"
#include "win32/input.h"

namespace confctrl_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ConfCtrlActionsTest : public PanelFixture {
protected:
    // Requests of one server operation: (mt_id, state) per call.
    std::vector<std::pair<std::string, uint32_t>> States(const std::string& op) {
        std::vector<std::pair<std::string, uint32_t>> out;
        for (const pagebench::TFakeCall& c : Fakes().serverConf.CallsOf(op))
            out.emplace_back(c.Arg<TUrlConfMtId>(0).achMtId, c.Arg<uint32_t>(1));
        return out;
    }
    std::vector<std::string> HangUps(uint16_t wCallUp) {
        std::vector<std::string> out;
        for (const pagebench::TFakeCall& c : Fakes().serverConf.CallsOf("HangUpMts")) {
            if (c.Arg<uint16_t>(1) != wCallUp) continue;
            for (const TUrlConfMtId& id : c.Arg<std::vector<TUrlConfMtId>>(0)) {
                EXPECT_STREQ(id.achConfId, kConfE164);
                out.emplace_back(id.achMtId);
            }
        }
        return out;
    }
    std::vector<std::wstring> Logged() { return m_log; }
    // Rooms 01 to 05, ids 1 to 5.
    std::vector<TUrlMtInfo> FiveRooms() {
        std::vector<TUrlMtInfo> mts;
        for (int i = 1; i <= 5; ++i) {
            const std::string id = std::to_string(i);
            const std::string alias = "Room 0" + id;
            mts.push_back(Mt({id.c_str(), alias.c_str()}));
        }
        return mts;
    }
    // A finger on the middle of a control of the panel: its screen point, and a message there.
    win32::POINT ScreenMiddle(DuiLib::CControlUI* control) {
        const win32::RECT rc = control->GetPos();
        win32::POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        win32::ClientToScreen(m_bench.Window(kPanel)->GetHWND(), &pt);
        return pt;
    }
    void Finger(win32::UINT message, win32::POINT pt) {
        win32::InjectMouse(message, pt);
        m_bench.Pump();
    }
    // The list read again and shown from its top: Room 03 in its third row.
    void RoomsFromTop() {
        Refresh();
        List()->SetScrollPos(win32::SIZE{0, 0});
        m_bench.Pump();
        ASSERT_EQ(RowName(2), L"Room 03");
    }
    // In a conference whose room 900 is this room ("Own", with this room's E164 number); with
    // bNamesake a room 899 of the same name is listed before it.
    void InOwnRoom(bool bNamesake = false) {
        TDovInfo room{};
        room.m_wEpID = 900;
        QvxSetText(room.m_achRoomName, "Own");
        QvxSetText(room.m_achRoomE164, "8001");
        std::vector<TDovInfo> rooms{room};
        if (bNamesake) {
            TDovInfo other{};
            other.m_wEpID = 899;
            QvxSetText(other.m_achRoomName, "Own");
            rooms.insert(rooms.begin(), other);
        }
        InConf(2, rooms);
        TWQDovInfo own{};
        QvxSetText(own.m_achRoomName, "Own");
        QvxSetText(own.m_achE164, "8001");
        Fakes().config.Set("GetDovInfo", own);
    }
    void CatchLog() {
        PageLinks().AddMsg = [this](const std::wstring& text, bool bShow) {
            EXPECT_FALSE(bShow);
            m_log.push_back(text);
        };
    }
    std::vector<std::wstring> m_log;
};

// ---- quiet and mute under the list ----------------------------------------------------------

TEST_F(ConfCtrlActionsTest, QuietQuietsTheOnlineLoudOnesElseOpensAll) {
    SetMts({Mt({"1", "a", 1, "", "", 2, 1}), Mt({"2", "b", 1}), Mt({"3", "c", 0}), Mt({"4", "d"})});
    GiveRights();
    CheckRow(0);
    CheckRow(1);
    CheckRow(2);
    Fakes().serverConf.ClearCalls();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSetQuiet"));
    EXPECT_THAT(States("MtsQuiet"), ElementsAre(std::pair<std::string, uint32_t>{"2", 1}));

    // All online checked ones quiet: every checked one is opened.
    SetMts({Mt({"1", "a", 1, "", "", 2, 1}), Mt({"2", "b", 1, "", "", 2, 1}), Mt({"3", "c", 0}),
            Mt({"4", "d"})});
    Refresh();
    ASSERT_EQ(Panel().GetCheckedList().size(), 3u);
    EXPECT_EQ(Text(L"BtnSetQuiet"), L"开启扬声器");
    Fakes().serverConf.ClearCalls();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSetQuiet"));
    EXPECT_THAT(States("MtsQuiet"), ElementsAre(std::pair<std::string, uint32_t>{"1", 0},
                                                std::pair<std::string, uint32_t>{"2", 0},
                                                std::pair<std::string, uint32_t>{"3", 0}));
    // Mute follows the same rule on its own field.
    Fakes().serverConf.ClearCalls();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSetMute"));
    EXPECT_THAT(States("MtsMute"), ElementsAre(std::pair<std::string, uint32_t>{"1", 1},
                                               std::pair<std::string, uint32_t>{"2", 1}));
}

TEST_F(ConfCtrlActionsTest, ButtonsWithoutACheckedRowAskForOne) {
    SetMts({Mt({"1", "a"})});
    GiveRights();
    for (const wchar_t* b : {L"BtnSetCtrl", L"BtnSetSpeaker", L"BtnSetQuiet", L"BtnSetMute",
                             L"BtnHungupDov", L"BtnSelectPlay"}) {
        const size_t before = m_bench.Boxes().size();
        ASSERT_TRUE(m_bench.Click(kPanel, b));
        ASSERT_EQ(m_bench.Boxes().size(), before + 1) << b;
        EXPECT_EQ(m_bench.Boxes().back().strText, L"请先选择进行设置的会场");
        EXPECT_FALSE(m_bench.Boxes().back().bShowCancel);
    }
    EXPECT_TRUE(m_bench.Click(kPanel, L"BtnSetDual"));
    EXPECT_EQ(m_bench.Boxes().size(), 6u) << "dual asks nothing";
}

// ---- chair, speaker, dual --------------------------------------------------------------------

TEST_F(ConfCtrlActionsTest, ChairOnTheChairSendsAnEmptyEndpoint) {
    const TUrlMtInfo own = Mt({"900", "Own", 1, kLoginIpText});
    SetMts({Mt({"1", "a"}), own});
    GiveRights();  // the chair is "900"
    CheckRow(1);
    EXPECT_EQ(Text(L"BtnSetCtrl"), L"取消管理方");
    Fakes().serverConf.ClearCalls();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSetCtrl"));
    ASSERT_EQ(Fakes().serverConf.Count("SetConfChairMan"), 1u);
    const TUrlConfMtId id = Fakes().serverConf.Last("SetConfChairMan").Arg<TUrlConfMtId>(0);
    EXPECT_STREQ(id.achConfId, kConfE164);
    EXPECT_STREQ(id.achMtId, "");

    CheckRow(1, false);
    CheckRow(0);
    EXPECT_EQ(Text(L"BtnSetCtrl"), L"指定管理方");
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSetSpeaker"));
    EXPECT_STREQ(Fakes().serverConf.Last("SetConfSpeaker").Arg<TUrlConfMtId>(0).achMtId, "1");
}

struct TDualCase {
    const char* what;
    int checked;
    win32::WPARAM mode;  // UI_DUAL_MODE_NTY's wParam
    bool speaker;        // the target is the speaker
    uint16_t dual;       // the target sends already
    int confDual;        // -1: none sent, else its state
    bool box;
};

class ConfCtrlDualTest : public ConfCtrlActionsTest,
                         public ::testing::WithParamInterface<TDualCase> {};

TEST_P(ConfCtrlDualTest, DualAsksTheModeThenStartsOrStops) {
    const TDualCase& c = GetParam();
    const TUrlMtInfo target = Mt({"1", "a", 1, "", "", 2, 0, 0, c.dual});
    SetMts({target, Mt({"2", "b"})});
    SetSpeaker(c.speaker ? target : TUrlMtInfo{});
    GiveRights();
    for (int i = 0; i < c.checked; ++i) CheckRow(i);
    Fakes().serverConf.ClearCalls();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSetDual"));
    if (c.checked != 1) {
        EXPECT_EQ(Fakes().serverConf.Count("GetConfInfo"), 0u) << c.what;
        return;
    }
    ASSERT_EQ(Fakes().serverConf.Count("GetConfInfo"), 1u);
    EXPECT_STREQ(Fakes().serverConf.Last("GetConfInfo").Arg<TUrlConfMtId>(0).achMtId, "1");
    m_bench.Post(UI_DUAL_MODE_NTY, c.mode, 0);
    if (c.confDual < 0) {
        EXPECT_EQ(Fakes().serverConf.Count("ConfDual"), 0u) << c.what;
    } else {
        ASSERT_EQ(Fakes().serverConf.Count("ConfDual"), 1u) << c.what;
        EXPECT_EQ(Fakes().serverConf.Last("ConfDual").Arg<uint32_t>(1),
                  static_cast<uint32_t>(c.confDual));
    }
    EXPECT_EQ(BoxTexts().size(), c.box ? 1u : 0u) << c.what;
    if (c.box) {
        EXPECT_EQ(BoxTexts()[0], L"当前会议的内容共享模式为发言会场，终端不能发起双流");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfCtrlDualTest,
    ::testing::Values(TDualCase{"two checked: nothing", 2, 1, false, 0, -1, false},
                      TDualCase{"any may send: start", 1, 1, false, 0, 1, false},
                      TDualCase{"any may send: stop", 1, 1, false, 1, 0, false},
                      TDualCase{"speaker only, not the speaker", 1, 0, false, 0, -1, true},
                      TDualCase{"speaker only, the speaker", 1, 0, true, 0, 1, false}),
    zel_test::NameBy(&TDualCase::what));

// ---- hang up and call back -------------------------------------------------------------------

TEST_F(ConfCtrlActionsTest, HangUpSendsOneRequestPerOnlineEndpointButNotPointToPoint) {
    SetMts({Mt({"1", "a"}), Mt({"2", "b", 0}), Mt({"3", "c"})});
    GiveRights();
    CheckRow(0);
    CheckRow(1);
    CheckRow(2);
    Fakes().serverConf.ClearCalls();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnHungupDov"));
    EXPECT_EQ(Fakes().serverConf.Count("HangUpMts"), 2u);
    EXPECT_THAT(HangUps(0), ElementsAre("1", "3"));
    TapInRow(0, L"ListBtnHangUp");
    EXPECT_THAT(HangUps(0), ElementsAre("1", "3", "1"));

    // A point-to-point call: neither button hangs up.
    InConf(1);
    Refresh();  // the panel's conference record follows
    Fakes().serverConf.ClearCalls();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnHungupDov"));
    TapInRow(0, L"ListBtnHangUp");
    EXPECT_EQ(Fakes().serverConf.Count("HangUpMts"), 0u);
}

// A finger holds a row's button of Room 03 (the list at its top) while the server's list
// changes above it: a room that sorts first joins, or, under the online filter, the room above
// goes offline. Another room slides under the finger; the release acts on none. Held without a
// change, the same finger acts on Room 03.
TEST_F(ConfCtrlActionsTest, AHeldRowButtonActsOnNoOtherRoomWhenTheListChangesAboveIt) {
    struct Case {
        const char* what;
        int filter;
        const wchar_t* button;
        const char* op;
        bool bJoin;  // else the room above goes offline
        const wchar_t* slidIn;
    };
    const Case cases[] = {
        {"hang-up, a room joins above", 0, L"ListBtnHangUp", "HangUpMts", true, L"Room 02"},
        {"mute, a room joins above", 0, L"ListBtnSetMute", "MtsMute", true, L"Room 02"},
        {"mute among the online rooms, the room above goes offline", 1, L"ListBtnSetMute",
         "MtsMute", false, L"Room 04"},
    };
    GiveRights();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The endpoints the button's requests named.
        auto acted = [&] {
            std::vector<std::string> ids;
            if (std::string(c.op) == "HangUpMts")
                ids = HangUps(0);
            else
                for (const auto& [id, state] : States(c.op)) ids.push_back(id);
            return ids;
        };
        std::vector<TUrlMtInfo> mts;
        for (int i = 1; i <= 25; ++i) {
            const std::string id = std::to_string(i);
            const std::string alias = (i < 10 ? "Room 0" : "Room ") + id;
            mts.push_back(Mt({id.c_str(), alias.c_str()}));
        }
        SetMts(mts);
        ASSERT_TRUE(m_bench.SelectItem(kPanel, L"ComboConfCtrlShowEx", c.filter));
        ASSERT_NO_FATAL_FAILURE(RoomsFromTop());
        win32::POINT pt{};
        auto fingerOn = [&](int row) {
            ASSERT_EQ(RowName(row), L"Room 03");
            DuiLib::CControlUI* button = InRow(row, c.button);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->IsVisible());
            pt = ScreenMiddle(button);
        };
        auto finger = [&](win32::UINT message) { Finger(message, pt); };
        ASSERT_NO_FATAL_FAILURE(fingerOn(2));
        Fakes().serverConf.ClearCalls();

        finger(win32::WM_LBUTTONDOWN);
        if (c.bJoin)
            mts.insert(mts.begin(), Mt({"26", "Room 00"}));
        else
            mts[1].wOnline = 0;
        SetMts(mts);
        Refresh();
        ASSERT_EQ(RowName(2), c.slidIn) << "another room under the finger";
        finger(win32::WM_LBUTTONUP);
        EXPECT_THAT(acted(), IsEmpty());

        // The finger on Room 03 again, held while nothing changes.
        Fakes().serverConf.ClearCalls();
        ASSERT_NO_FATAL_FAILURE(fingerOn(c.bJoin ? 3 : 1));
        finger(win32::WM_LBUTTONDOWN);
        Refresh();
        finger(win32::WM_LBUTTONUP);
        EXPECT_THAT(acted(), ElementsAre("3"));
    }
}

// A finger holds 挂断 of Room 03 (id 3) while the server gives id 3 to another endpoint, whose row
// comes to stand under the finger (the same id, another alias): an endpoint is known by its id
// with its alias, number and address, so the press is dropped and hangs up nobody.
TEST_F(ConfCtrlActionsTest, AHeldRowButtonActsOnNothingWhenItsIdIsReusedByAnotherEndpoint) {
    GiveRights();
    std::vector<TUrlMtInfo> mts = FiveRooms();
    SetMts(mts);
    ASSERT_NO_FATAL_FAILURE(RoomsFromTop());
    const win32::POINT pt = ScreenMiddle(InRow(2, L"ListBtnHangUp"));
    Fakes().serverConf.ClearCalls();

    Finger(win32::WM_LBUTTONDOWN, pt);
    mts[2] = Mt({"3", "Room 03 East"});
    SetMts(mts);
    Refresh();
    ASSERT_EQ(RowName(2), L"Room 03 East") << "the other endpoint under the finger";
    Finger(win32::WM_LBUTTONUP, pt);
    EXPECT_THAT(HangUps(0), IsEmpty());
}

// A finger holds 关麦克风 (or 关扬声器) of Room 03 while another console mutes that room: the
// server's list redraws the row's toggle as 开麦克风 under the finger. The release does nothing:
// never the opposite act (opening the room's microphone). Held while the toggle stays, it acts.
TEST_F(ConfCtrlActionsTest, AHeldToggleWhoseCaptionTurnedSendsNothing) {
    struct Case {
        const char* what;
        const wchar_t* button;
        const char* op;
        bool bTurns;
        std::vector<std::pair<std::string, uint32_t>> sent;
    };
    const Case cases[] = {
        {"mute, muted elsewhere", L"ListBtnSetMute", "MtsMute", true, {}},
        {"quiet, quieted elsewhere", L"ListBtnSetQuiet", "MtsQuiet", true, {}},
        {"mute, nothing changes", L"ListBtnSetMute", "MtsMute", false, {{"3", 1u}}},
    };
    GiveRights();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TUrlMtInfo> mts = FiveRooms();
        SetMts(mts);
        ASSERT_NO_FATAL_FAILURE(RoomsFromTop());
        DuiLib::CControlUI* button = InRow(2, c.button);
        ASSERT_NE(button, nullptr);
        const std::wstring caption = button->GetText();
        const win32::POINT pt = ScreenMiddle(button);
        Fakes().serverConf.ClearCalls();

        Finger(win32::WM_LBUTTONDOWN, pt);
        if (c.bTurns) {
            (std::string(c.op) == "MtsMute" ? mts[2].wMute : mts[2].wSilence) = 1;
            SetMts(mts);
        }
        Refresh();
        ASSERT_EQ(RowName(2), L"Room 03");
        EXPECT_EQ(InRow(2, c.button)->GetText() != caption, c.bTurns);
        Finger(win32::WM_LBUTTONUP, pt);
        EXPECT_EQ(States(c.op), c.sent);
    }
}

// A finger holds 发言 in Room 03's row (or 指定发言, 指定管理方 under the list, Room 03 ticked)
// while the role moves by another hand (another console, the server). The press means what the
// row showed when the finger went down: the release acts so while the row still shows it, and
// does nothing once it shows otherwise; never the opposite act (mt_id "": the role taken away
// from the room the finger meant to give it to, or given to the room it meant to take it from).
TEST_F(ConfCtrlActionsTest, AHeldRoleButtonActsAsItsRowShowedOrNotAtAll) {
    struct Case {
        const char* what;
        const wchar_t* button;
        bool bInRow;         // else under the list, Room 03 ticked
        bool bChair;         // else the speaker
        const char* before;  // the role's holder at the press
        const char* after;   // ... when the finger lifts
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"发言, Room 03 becomes the speaker", L"ListBtnSetSpeaker", true, false, "1", "3", {}},
        {"发言 of the speaker, the speaker moves on",
         L"ListBtnSetSpeaker",
         true,
         false,
         "3",
         "1",
         {}},
        {"发言, the speaker moves between others",
         L"ListBtnSetSpeaker",
         true,
         false,
         "1",
         "2",
         {"3"}},
        {"发言 of the speaker, held", L"ListBtnSetSpeaker", true, false, "3", "3", {""}},
        {"指定发言, Room 03 becomes the speaker", L"BtnSetSpeaker", false, false, "1", "3", {}},
        {"取消发言, the speaker moves on", L"BtnSetSpeaker", false, false, "3", "1", {}},
        {"指定管理方, Room 03 takes the chair", L"BtnSetCtrl", false, true, "900", "3", {}},
        {"指定管理方, held", L"BtnSetCtrl", false, true, "900", "900", {"3"}},
    };
    std::vector<TUrlMtInfo> mts = FiveRooms();
    const TUrlMtInfo own = Mt({"900", "Room 90", 1, kLoginIpText});  // this room, sorted last
    mts.push_back(own);
    SetMts(mts);
    auto holder = [&](const std::string& id) {
        return id == "900" ? own : mts[std::stoul(id) - 1];
    };
    auto sent = [&](bool bChair) {
        std::vector<std::string> ids;
        for (const pagebench::TFakeCall& c :
             Fakes().serverConf.CallsOf(bChair ? "SetConfChairMan" : "SetConfSpeaker"))
            ids.emplace_back(c.Arg<TUrlConfMtId>(0).achMtId);
        return ids;
    };
    auto giveRole = [&](bool bChair, const char* id) {
        if (bChair) {
            ChairIs(holder(id));
        } else {
            SetSpeaker(holder(id));
            m_bench.Post(UI_FRESH_CONF_SPOKESMAN_NTY, 1, 0);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GiveRights();
        giveRole(c.bChair, c.before);
        ASSERT_NO_FATAL_FAILURE(RoomsFromTop());
        if (!c.bInRow) CheckRow(2);
        DuiLib::CControlUI* button = c.bInRow ? InRow(2, c.button) : m_bench.Find(kPanel, c.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsVisible() && button->IsEnabled());
        const win32::POINT pt = ScreenMiddle(button);
        Fakes().serverConf.ClearCalls();

        Finger(win32::WM_LBUTTONDOWN, pt);
        giveRole(c.bChair, c.after);
        Refresh();
        ASSERT_EQ(RowName(2), L"Room 03");
        Finger(win32::WM_LBUTTONUP, pt);
        EXPECT_EQ(sent(c.bChair), c.sent);
        if (!c.bInRow) CheckRow(2, false);
    }
}

// A busy conference: 186 rooms, the view at the top, a room joining or leaving below the view
// at every read of the server's list (each second of the bench's virtual time). The operator
// taps 关麦克风 on the rooms in view, each tap held 120 or 200 ms, a tap every 230 ms: every tap
// mutes the room tapped, and no other room.
TEST_F(ConfCtrlActionsTest, TapsInABusyConferenceAreNotLostNorActElsewhere) {
    GiveRights();
    std::vector<TUrlMtInfo> mts;
    for (int i = 1; i <= 186; ++i) {
        char id[8], alias[16];
        std::snprintf(id, sizeof id, "%d", i);
        std::snprintf(alias, sizeof alias, "Room %03d", i);
        mts.push_back(Mt({id, alias}));
    }
    SetMts(mts);
    Refresh();
    List()->SetScrollPos(win32::SIZE{0, 0});
    m_bench.Pump();
    const win32::HWND hwnd = m_bench.Window(kPanel)->GetHWND();
    Fakes().serverConf.ClearCalls();
    const int taps = 100;
    std::vector<std::string> tapped;
    int changes = 0, downAt = -1, hold = 0;
    win32::POINT pt{};
    for (int now = 0, tap = 0; tap < taps; now += 10) {
        if (now % 1000 == 0) {  // the panel's read: a room came or went below the view
            if (changes % 2 == 0)
                mts.push_back(Mt({"900", "Room 900"}));
            else
                mts.pop_back();
            ++changes;
            SetMts(mts);
            Refresh();
        }
        if (downAt < 0 && now % 230 == 0) {
            const int row = tap % 4;
            DuiLib::CControlUI* button = InRow(row, L"ListBtnSetMute");
            ASSERT_NE(button, nullptr);
            const win32::RECT rc = button->GetPos();
            pt = win32::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
            win32::ClientToScreen(hwnd, &pt);
            tapped.push_back(std::to_string(row + 1));
            hold = tap % 2 == 0 ? 120 : 200;
            downAt = now;
            win32::InjectMouse(win32::WM_LBUTTONDOWN, pt);
            m_bench.Pump();
        } else if (downAt >= 0 && now - downAt >= hold) {
            win32::InjectMouse(win32::WM_LBUTTONUP, pt);
            m_bench.Pump();
            downAt = -1;
            ++tap;
        }
        m_bench.Advance(10);
    }
    std::vector<std::string> muted;
    int wrong = 0;
    for (const auto& [id, state] : States("MtsMute")) {
        muted.push_back(id);
        if (state != 1) ++wrong;
    }
    const size_t lost = tapped.size() - std::min(tapped.size(), muted.size());
    std::printf("taps %zu, lost %zu, muted %zu, changes %d\n", tapped.size(), lost, muted.size(),
                changes);
    EXPECT_EQ(muted, tapped) << "lost " << lost << " of " << tapped.size();
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(changes, 20);
}

TEST_F(ConfCtrlActionsTest, CallBackOnlyTheOfflineOnes) {
    SetMts({Mt({"1", "a"}), Mt({"2", "b", 0})});
    GiveRights();
    Fakes().serverConf.ClearCalls();
    TapInRow(1, L"BtnConfCall");
    TapInRow(0, L"BtnConfCall");
    EXPECT_THAT(HangUps(1), ElementsAre("2"));
    EXPECT_EQ(Fakes().serverConf.Count("HangUpMts"), 1u);
}

TEST_F(ConfCtrlActionsTest, WithoutRightsTheChairsActionsSendNothing) {
    SetMts({Mt({"1", "a"}), Mt({"2", "b", 0})});
    ChairIs(Mt({"77", "Other", 1, "10.9.9.9"}));
    CheckRow(0);
    Fakes().serverConf.ClearCalls();
    for (const wchar_t* b : {L"BtnSetCtrl", L"BtnSetSpeaker", L"BtnSetDual", L"BtnSetQuiet",
                             L"BtnSetMute", L"BtnHungupDov"})
        ASSERT_TRUE(m_bench.Click(kPanel, b));
    for (const wchar_t* b : {L"ListBtnSetDual", L"ListBtnSetSpeaker", L"ListBtnSetQuiet",
                             L"ListBtnSetMute", L"ListBtnHangUp"})
        TapInRow(0, b);
    m_bench.Post(UI_DUAL_MODE_NTY, 1, 0);
    for (const char* op : {"SetConfChairMan", "SetConfSpeaker", "GetConfInfo", "ConfDual",
                           "MtsQuiet", "MtsMute", "HangUpMts"})
        EXPECT_EQ(Fakes().serverConf.Count(op), 0u) << op;
    // Calling back answers with its box.
    TapInRow(1, L"BtnConfCall");
    EXPECT_THAT(BoxTexts(), ElementsAre(L"没有管理权不能呼叫终端"));
    EXPECT_EQ(Fakes().serverConf.Count("HangUpMts"), 0u);
}

// ---- row quiet, mute, speaker, camera -----------------------------------------------------------

TEST_F(ConfCtrlActionsTest, RowButtonsToggleTheirEndpoint) {
    SetMts({Mt({"1", "a", 1, "", "", 2, 1, 0})});
    GiveRights();
    TapInRow(0, nullptr, L"itemclick");
    ASSERT_EQ(Panel().GetSelItem(), 0);
    Fakes().serverConf.ClearCalls();
    TapInRow(0, L"ListBtnSetQuiet");
    TapInRow(0, L"ListBtnSetMute");
    TapInRow(0, L"ListBtnSetSpeaker");
    EXPECT_THAT(States("MtsQuiet"), ElementsAre(std::pair<std::string, uint32_t>{"1", 0}));
    EXPECT_THAT(States("MtsMute"), ElementsAre(std::pair<std::string, uint32_t>{"1", 1}));
    EXPECT_STREQ(Fakes().serverConf.Last("SetConfSpeaker").Arg<TUrlConfMtId>(0).achMtId, "1");
    EXPECT_EQ(Panel().GetSelItem(), -1);

    std::string target;
    PageLinks().SetFeccTarget = [&](const TUrlConfMtId& id) {
        target = std::string(id.achConfId) + "/" + id.achMtId;
    };
    TapInRow(0, L"ListBtnSetCam");
    EXPECT_EQ(target, std::string(kConfE164) + "/1");
    EXPECT_TRUE(Visible(L"ConfroomCramerLayout"));
    EXPECT_EQ(Text(L"LabConfName"), L"a");
}

// ---- select-to-watch --------------------------------------------------------------------------

TEST_F(ConfCtrlActionsTest, RowSelectViewStartsThenEndsWithLocalEchoesCancelledFirst) {
    SetMts({Mt({"1", "a"}), Mt({"900", "Own", 1, kLoginIpText})});
    GiveRights();
    int resets = 0;
    PageLinks().ResetSrcSelWatchLocalView = [&] { ++resets; };
    // Screen 1 shows a local echo of a selection.
    TScreenPosInfo screen{};
    screen.m_byScreenIndx = 1;
    screen.m_emPosPic = static_cast<EMPosPic>(8);
    Fakes().conf.Set("GetScreenList", std::vector<TScreenPosInfo>{screen});
    Fakes().serverConf.ClearCalls();
    Fakes().conf.ClearCalls();
    m_bench.ClearPosts();

    TapInRow(0, L"ListBtnSelectPlay");
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(m_bench.PostCount(UI_CLOUD_SEL_VIEW_STATE_NTY), 1);
    ASSERT_EQ(Fakes().serverConf.Count("SelViewMid"), 2u);
    const auto calls = Fakes().serverConf.CallsOf("SelViewMid");
    EXPECT_EQ(calls[0].Arg<TUrlSelView>(0).wMode, 2);
    EXPECT_EQ(calls[0].Arg<uint32_t>(1), 0u);
    const TUrlSelView start = calls[1].Arg<TUrlSelView>(0);
    EXPECT_EQ(start.wMode, 1);
    EXPECT_EQ(start.wSrcType, 1);
    EXPECT_STREQ(start.achConfId, kConfE164);
    EXPECT_STREQ(start.achSrcMtId, "1");
    EXPECT_STREQ(start.achDstMtId, "900");
    EXPECT_EQ(calls[1].Arg<uint32_t>(1), 1u);
    // The local echo was cancelled before the requests.
    ASSERT_EQ(Fakes().conf.Count("CancelViewLocal"), 1u);
    EXPECT_EQ(Fakes().conf.Last("CancelViewLocal").Arg<uint16_t>(0), 1);

    // Watched now: the same press ends it, both modes with 0, no echo cancelled.
    TUrlInspection view{};
    QvxSetText(view.achSrcMtId, "1");
    QvxSetText(view.achDstMtId, "900");
    Fakes().serverConf.Set("GetInspectionList", std::vector<TUrlInspection>{view});
    Fakes().serverConf.ClearCalls();
    Fakes().conf.ClearCalls();
    TapInRow(0, L"ListBtnSelectPlay");
    const auto ends = Fakes().serverConf.CallsOf("SelViewMid");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].Arg<uint32_t>(1), 0u);
    EXPECT_EQ(ends[1].Arg<TUrlSelView>(0).wMode, 1);
    EXPECT_EQ(ends[1].Arg<uint32_t>(1), 0u);
    EXPECT_EQ(Fakes().conf.Count("CancelViewLocal"), 0u);
    // Sent once: a second notice finds the record zeroed.
    m_bench.Post(UI_CLOUD_SEL_VIEW_STATE_NTY, 1, 1);
    EXPECT_EQ(Fakes().serverConf.Count("SelViewMid"), 2u);
}

TEST_F(ConfCtrlActionsTest, OwnRoomIsRefusedByTheRowAfterTwentyMsAndByTheListButton) {
    InOwnRoom();
    SetMts({Mt({"1", "a"}), Mt({"900", "Own", 1, kLoginIpText})});
    GiveRights();
    Fakes().serverConf.ClearCalls();

    TapInRow(1, L"ListBtnSelectPlay");
    ASSERT_NE(g_nSelOwnRoomTimer, 0u);
    const win32::UINT_PTR first = g_nSelOwnRoomTimer;
    TapInRow(1, L"ListBtnSelectPlay");  // a second press before it fired: one timer, one box
    EXPECT_NE(g_nSelOwnRoomTimer, first);
    EXPECT_THAT(BoxTexts(), IsEmpty());
    m_bench.Advance(19);
    EXPECT_THAT(BoxTexts(), IsEmpty());
    m_bench.Advance(1);
    EXPECT_THAT(BoxTexts(), ElementsAre(L"会场选看设置失败：不可以选看本会场"));
    m_bench.Advance(100);
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(g_nSelOwnRoomTimer, 0u);

    // The button under the list names the room by its endpoint id in decimal; the room is the
    // one with its E164 number, not a room of its name listed before it.
    InOwnRoom(true);
    CheckRow(1);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSelectPlay"));
    EXPECT_EQ(BoxTexts().size(), 2u);
    CheckRow(1, false);
    CheckRow(0);
    m_bench.ClearPosts();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSelectPlay"));
    EXPECT_EQ(m_bench.PostCount(UI_CLOUD_SEL_VIEW_STATE_NTY), 1);
    const TUrlSelView sent = Fakes().serverConf.Last("SelViewMid").Arg<TUrlSelView>(0);
    EXPECT_STREQ(sent.achSrcMtId, "1");
    EXPECT_STREQ(sent.achDstMtId, "900");
    EXPECT_EQ(Fakes().serverConf.Count("SelViewMid"), 2u);
}

// The room watches one endpoint: with two ticked in view 选看 is grey, and a press that still
// arrives says why and watches neither.
TEST_F(ConfCtrlActionsTest, SelectPlayWithTwoTicksWatchesNeitherAndSaysWhy) {
    InOwnRoom();
    SetMts({Mt({"1", "a"}), Mt({"2", "b"}), Mt({"900", "Own", 1, kLoginIpText})});
    GiveRights();
    CheckRow(0);
    EXPECT_TRUE(Enabled(L"BtnSelectPlay"));
    CheckRow(1);
    EXPECT_FALSE(Enabled(L"BtnSelectPlay"));
    Fakes().serverConf.ClearCalls();
    m_bench.ClearPosts();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSelectPlay"));
    EXPECT_THAT(BoxTexts(), ElementsAre(L"选看只能选择一个会场"));
    EXPECT_EQ(Fakes().serverConf.Count("SelViewMid"), 0u);
    EXPECT_EQ(m_bench.PostCount(UI_CLOUD_SEL_VIEW_STATE_NTY), 0);
}

TEST_F(ConfCtrlActionsTest, CancelEndsActiveMonitorsElseAsksTheSelectWatchPage) {
    PageLinks().GetSrcSelWatchMonitor = [](int screen, std::string& text) {
        if (screen != 2) return false;
        text = "mon-2";
        return true;
    };
    PageLinks().HasSrcSelWatchSelView = [] { return true; };
    std::vector<std::pair<int, int>> pageCalls;
    PageLinks().SrcSelWatchSelViewState = [&](int w, int l) { pageCalls.emplace_back(w, l); };
    TCloudAVPort port{};
    const uint8_t ip[4] = {127, 0, 1, 5};
    std::memcpy(&port.m_dwIP, ip, sizeof ip);
    port.m_dwPort = 40002;
    Fakes().qem.Set("GetCloudAVPort", port);
    Fakes().serverConf.ClearCalls();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnCancelSelView"));
    ASSERT_EQ(Fakes().serverConf.Count("EndMonitor"), 1u);
    const pagebench::TFakeCall end = Fakes().serverConf.Last("EndMonitor");
    EXPECT_STREQ(end.Arg<TUrlMonitorId>(0).achConfId, "mon-2");
    EXPECT_STREQ(end.Arg<TUrlMonitorId>(0).achDstIp, "127.0.1.5");
    EXPECT_EQ(end.Arg<TUrlMonitorId>(0).wDstPort, 40002);
    EXPECT_EQ(end.Arg<uint8_t>(1), 2);
    EXPECT_EQ(Fakes().qem.Last("GetCloudAVPort").Arg<uint8_t>(0), 2);
    EXPECT_THAT(pageCalls, ElementsAre(std::pair<int, int>{1, 0}, std::pair<int, int>{1, 0}));

    // Without the select-to-watch page nothing is asked and nothing breaks.
    PageLinks().GetSrcSelWatchMonitor = nullptr;
    PageLinks().HasSrcSelWatchSelView = nullptr;
    Fakes().serverConf.ClearCalls();
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnCancelSelView"));
    EXPECT_EQ(Fakes().serverConf.Count("EndMonitor"), 0u);
}

// ---- the buttons' texts -------------------------------------------------------------------------

TEST_F(ConfCtrlActionsTest, ButtonsFollowTheCheckedRows) {
    const TUrlMtInfo speaker = Mt({"2", "b", 1, "", "", 2, 1, 1, 1});
    SetMts({Mt({"1", "a", 1, "", "", 2, 1, 0}), speaker, Mt({"3", "c", 0})});
    SetSpeaker(speaker);
    GiveRights();
    const wchar_t* const six[] = {L"BtnSetCtrl",  L"BtnSetSpeaker", L"BtnSetDual",
                                  L"BtnSetQuiet", L"BtnSetMute",    L"BtnHungupDov"};
    auto enabled = [&] {
        std::vector<bool> out;
        for (const wchar_t* b : six) out.push_back(Enabled(b));
        return out;
    };
    EXPECT_THAT(enabled(), ElementsAre(false, false, false, false, false, false));
    EXPECT_EQ(Text(L"BtnSetSpeaker"), L"指定发言");

    CheckRow(1);
    EXPECT_THAT(enabled(), ElementsAre(true, true, true, true, true, true));
    EXPECT_EQ(Text(L"BtnSetSpeaker"), L"取消发言");
    EXPECT_EQ(Text(L"BtnSetDual"), L"取消投屏");
    EXPECT_EQ(Text(L"BtnSetQuiet"), L"开启扬声器");
    EXPECT_EQ(Text(L"BtnSetMute"), L"开启麦克风");

    CheckRow(0);
    CheckRow(2);  // offline: not counted for the texts
    EXPECT_THAT(enabled(), ElementsAre(false, false, false, true, true, true));
    EXPECT_EQ(Text(L"BtnSetQuiet"), L"开启扬声器");
    EXPECT_EQ(Text(L"BtnSetMute"), L"关闭麦克风");

    // An endpoint that left the conference is no longer checked.
    SetMts({Mt({"1", "a", 1, "", "", 2, 1, 0})});
    Refresh();
    EXPECT_EQ(Panel().GetCheckedList().size(), 1u);
    EXPECT_THAT(enabled(), ElementsAre(true, true, true, true, true, true));
    CheckRow(0, false);
    EXPECT_THAT(enabled(), ElementsAre(false, false, false, false, false, false));
    EXPECT_EQ(Text(L"BtnSetCtrl"), L"指定管理方");
    EXPECT_EQ(Text(L"BtnSetDual"), L"指定投屏");
}

// A check the search hides: the button under the list is grey and a press that still arrives
// sends nothing; the check in view is the one it acts on.
struct THiddenCheckCase {
    const wchar_t* button;
    const char* op;  // the server request the button sends
};

class ConfCtrlHiddenCheckTest : public ConfCtrlActionsTest,
                                public ::testing::WithParamInterface<THiddenCheckCase> {
protected:
    std::vector<std::string> Targets() {
        std::vector<std::string> out;
        const std::string op = GetParam().op;
        if (op == "HangUpMts") return HangUps(0);
        for (const pagebench::TFakeCall& c : Fakes().serverConf.CallsOf(op))
            out.emplace_back(c.Arg<TUrlConfMtId>(0).achMtId);
        return out;
    }
};

TEST_P(ConfCtrlHiddenCheckTest, AButtonUnderTheListActsOnlyOnTheChecksInView) {
    SetMts({Mt({"245", "0571000245", 1, "", "0571000245"}),
            Mt({"285", "0571000285", 1, "", "0571000285"})});
    GiveRights();
    Refresh();
    ASSERT_THAT(RowNames(), ElementsAre(L"0571000245", L"0571000285"));
    CheckRow(0);
    ASSERT_TRUE(m_bench.SetText(kPanel, L"ConfCtrlEdtSearch", L"285"));
    ASSERT_THAT(RowNames(), ElementsAre(L"0571000285"));
    EXPECT_FALSE(Enabled(GetParam().button));
    Fakes().serverConf.ClearCalls();
    const size_t boxes = m_bench.Boxes().size();
    ASSERT_TRUE(m_bench.Click(kPanel, GetParam().button));
    EXPECT_THAT(Targets(), IsEmpty());
    ASSERT_EQ(m_bench.Boxes().size(), boxes + 1);
    EXPECT_EQ(m_bench.Boxes().back().strText, L"请先选择进行设置的会场");

    // The room in view, checked, is the one acted on; the hidden check waits.
    CheckRow(0);
    EXPECT_TRUE(Enabled(GetParam().button));
    ASSERT_TRUE(m_bench.Click(kPanel, GetParam().button));
    EXPECT_THAT(Targets(), ElementsAre("285"));
    EXPECT_EQ(Panel().GetCheckedList().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, ConfCtrlHiddenCheckTest,
                         ::testing::Values(THiddenCheckCase{L"BtnSetMute", "MtsMute"},
                                           THiddenCheckCase{L"BtnHungupDov", "HangUpMts"},
                                           THiddenCheckCase{L"BtnSetCtrl", "SetConfChairMan"}),
                         zel_test::NameBy(&THiddenCheckCase::button, "button"));

// ---- results ---------------------------------------------------------------------------------

struct TResultCase {
    uint32_t id;
    win32::WPARAM wParam;
    win32::LPARAM lParam;
    const wchar_t* log;  // nullptr: nothing logged
};

class ConfCtrlResultTest : public ConfCtrlActionsTest,
                           public ::testing::WithParamInterface<TResultCase> {};

TEST_P(ConfCtrlResultTest, ResultGivesItsLogText) {
    const TResultCase& c = GetParam();
    CatchLog();
    Fakes().serverConf.ClearCalls();
    m_bench.Post(c.id, c.wParam, c.lParam);
    if (c.log == nullptr) {
        EXPECT_THAT(m_log, IsEmpty());
    } else {
        EXPECT_THAT(m_log, ElementsAre(c.log));
    }
    EXPECT_THAT(BoxTexts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfCtrlResultTest,
    ::testing::Values(TResultCase{UI_FRESH_CONF_MTS_NTY, 0, 0, L"静音操作失败"},
                      TResultCase{UI_FRESH_CONF_MTS_NTY, 1, 0, L"哑音操作失败"},
                      TResultCase{UI_FRESH_CONF_MTS_NTY, 2, 0, L"挂断操作失败"},
                      TResultCase{UI_FRESH_CONF_MTS_NTY, 3, 0, L"呼叫操作失败"},
                      TResultCase{UI_FRESH_CONF_MTS_NTY, 4, 0, nullptr},
                      TResultCase{UI_FRESH_CONF_MTS_NTY, 0, 1, nullptr},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 0, nullptr},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 1, L"会场双流操作失败：双流忙"},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 2, L"会场双流操作失败："},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 3, L"会场双流操作失败：对端拒绝"},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 4, L"会场双流操作失败：对端停止"},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 5, L"会场双流操作失败：没有视频源"},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 6, L"会场双流操作失败：双流停止"},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 7, L"会场双流操作失败：发送双流失败"},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 8, L"会场双流操作失败：双流初始化中"},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 9, L"投屏开启失败：码率为0"},
                      TResultCase{UI_ITEM_DUAL_IND, 0, 10, L"会场双流操作失败"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 0, nullptr},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 1, L"呼叫失败：对端不接收"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27525, L"呼叫失败：对端不可达"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27526, L"呼叫失败：对端无可用资源"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27527, L"呼叫失败：对端不存在"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27528, L"呼叫失败：对端忙"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27529, L"呼叫失败：本地原因"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27530, L"呼叫失败：会议不存在"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27531, L"呼叫失败：对端已在会议中"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27532, L"呼叫失败：对端拒绝"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27533, L"呼叫失败：对端挂断"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27534, L"呼叫失败：本地掉线挂断"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27535, L"呼叫失败：对端掉线挂断"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27536, L"呼叫失败：会议结束"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27537, L"呼叫失败：接入模块掉线"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27538, L"呼叫失败：会议已存在"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27539, L"呼叫失败：未知原因"},
                      TResultCase{UI_CALL_OFF_DOV_IND, 0, 27540, L""},
                      TResultCase{UI_SHOW_ERROR_MESSAGE, 0, URL_ERR_BUSY,
                                  L"操作失败：待发送的请求过多，请稍后再试"}),
    [](const ::testing::TestParamInfo<TResultCase>& info) {
        const char* id = GetUiMsgIdName(info.param.id);
        return zel_test::CaseName(id != nullptr ? id : "unknown") + "_w" +
               std::to_string(info.param.wParam) + "_l" + std::to_string(info.param.lParam);
    });

TEST_F(ConfCtrlActionsTest, SuccessAsksForTheEndpointsAndVoiceActivationRefusalBoxes) {
    Fakes().serverConf.ClearCalls();
    m_bench.Post(UI_FRESH_CONF_MTS_NTY, 0, 1);
    ASSERT_EQ(Fakes().serverConf.Count("GetConfMts"), 1u);
    EXPECT_STREQ(Fakes().serverConf.Last("GetConfMts").Arg<TUrlConfMtId>(0).achConfId, kConfE164);
    m_bench.Post(UI_SHOW_ERROR_MESSAGE, 0, 20346);
    m_bench.Post(UI_SHOW_ERROR_MESSAGE, 1, 20346);
    m_bench.Post(UI_SHOW_ERROR_MESSAGE, 0, 20345);
    EXPECT_THAT(BoxTexts(), ElementsAre(L"会议处于语音激励方式, 不能指定发言人"));
}

// ---- the box that holds the list ---------------------------------------------------------------

TEST_F(ConfCtrlActionsTest, RefreshDuringTheRealBoxRunsOnceAfterItCloses) {
    SetMts({Mt({"1", "a"}), Mt({"2", "b", 0})});
    ChairIs(Mt({"77", "Other", 1, "10.9.9.9"}));
    ASSERT_EQ(RowCount(), 2);
    m_bench.SetRealBoxes(true);
    // The endpoint list grew; its refresh is queued now and runs inside the box's loop.
    SetMts({Mt({"1", "a"}), Mt({"2", "b", 0}), Mt({"3", "c"})});
    pageservices::PostToAllWindows(UI_REFRESH_DOV_LIST, 0, 0);
    m_bench.ClickRealBox(true);
    Fakes().serverConf.ClearCalls();
    // The rows are bound again as the box closes, inside the tap.
    (void)zel_test::NotifyMayRemove(*Pm(), InRow(1, L"BtnConfCall"), L"click");
    m_bench.Pump();
    EXPECT_THAT(BoxTexts(), ElementsAre(L"没有管理权不能呼叫终端"));
    // The refresh that came in the box held the rows; after the box they were rebuilt once
    // (a rebuild reads the speaker once).
    EXPECT_EQ(Fakes().serverConf.Count("GetSpeakerMt"), 1u);
    EXPECT_EQ(RowCount(), 3);
    EXPECT_EQ(Fakes().serverConf.Count("HangUpMts"), 0u);
}

}  // namespace
}  // namespace confctrl_test
