// The join page: its logic with fake services on the real window (the merged list, kind filter,
// search, letters, folding, refreshes, the refresh timer, the join and its outcomes, the
// password request), and its names on the real skin.
#include "ui/conference/AttendMeetLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/LogicRegistry.h"
#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/AttendMeetServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/input.h"
#include "win32/window.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr wchar_t kJoinPage[] = L"AttendMeetDlg";

TUrlConfInfo Conf(const char* name, const char* id) {
    TUrlConfInfo c{};
    std::strncpy(c.achName, name, sizeof c.achName - 1);
    std::strncpy(c.achConfId, id, sizeof c.achConfId - 1);
    return c;
}

class FakeAttendMeetServices : public pagebench::CFakePageServices<IAttendMeetServices> {
public:
    std::vector<TUrlConfInfo> GetStartConfs() override { return start; }
    std::vector<TUrlConfInfo> GetOrderConfs() override { return order; }
    void GetStartConfList() override { Log(L"getstart"); }
    void GetOrderConfList() override { Log(L"getorder"); }
    void JoinConf(std::vector<TUrlJoinMt> mts) override {
        Log(L"join");
        joins.push_back(mts);
    }
    std::string GetCloudUserName() override { return account; }
    uint16_t GetCallRate() override { return rate; }
    void GetConfStatus(TWQDovConfStatus& out) override { out = status; }
    std::wstring GetCurBackName() override { return backName; }
    void SetCurBackName(const std::wstring& name) override { backName = name; }
    bool DoModal(std::wstring_view name, std::wstring_view owner) override {
        Log(L"modal " + std::wstring(name) + L" [" + std::wstring(owner) + L"] " +
            g_strPasswordConfName + L" " + std::to_wstring(g_nPasswordReqCount));
        return false;
    }

    std::vector<TUrlConfInfo> start, order;
    std::vector<std::vector<TUrlJoinMt>> joins;
    std::string account = "room-acc";
    uint16_t rate = 1024;
    TWQDovConfStatus status{};
    std::wstring backName;
};

class AttendMeetTest : public ::testing::Test {
protected:
    // The page's window takes the logic made with the fakes, so that the finger's input reaches
    // it as the notices of a test do.
    void SetUp() override {
        PendingPageLogic<CAttendMeetLogic>() = new CAttendMeetLogic(services);
        bench.Open(kJoinPage);
        pm = bench.Pm(kJoinPage);
        pLogic = CAttendMeetLogic::GetInstance();
        ASSERT_EQ(PendingPageLogic<CAttendMeetLogic>(), nullptr);
        ASSERT_EQ(Logic().GetPaintManager(), pm);
        services.calls.clear();  // the window's opening
        g_nAttendMeetTimer = 0;
        g_nPasswordReqCount = 0;
    }
    // A logic no window took.
    void TearDown() override {
        delete std::exchange(PendingPageLogic<CAttendMeetLogic>(), nullptr);
    }
    CAttendMeetLogic& Logic() { return *pLogic; }

    void Notify(std::wstring_view control, const wchar_t* type, win32::WPARAM w = 0,
                DuiLib::CControlUI* sender = nullptr) {
        DuiLib::TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender != nullptr ? sender : bench.Find(kJoinPage, control);
        msg.wParam = w;
        AppFrame::DispatchNotify(pLogic, Logic().GetMessageMap(), msg);
    }
    void Send(uint32_t id, win32::WPARAM w = 0, win32::LPARAM l = 0) {
        bool handled = false;
        AppFrame::DispatchWindowMessage(pLogic, Logic().GetMessageMap(), id, w, l, handled);
    }
    void Lists(std::vector<TUrlConfInfo> start, std::vector<TUrlConfInfo> order) {
        services.start = std::move(start);
        services.order = std::move(order);
        Send(UI_REFRESH_CONF_LIST);
    }
    void Search(const std::wstring& text) {
        AppFrame::SetControlText(text, pm, L"EdtSearch");
        Notify(L"EdtSearch", L"textchanged");
    }
    DuiLib::CTouchListUI* List() {
        return static_cast<DuiLib::CTouchListUI*>(
            bench.Find(kJoinPage, L"ConfList")->GetInterface(L"TouchList"));
    }
    DuiLib::CControlUI* Item(int i) { return List()->GetItemAt(i); }
    std::wstring ItemText(int i, const wchar_t* label) {
        return pm->FindSubControlByName(Item(i), label)->GetText();
    }
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (int i = 0; i < List()->GetCount(); ++i) names.push_back(ItemText(i, L"ConfShowName"));
        return names;
    }
    bool Unfolded(int i) { return pm->FindSubControlByName(Item(i), L"ItemInfo")->IsVisible(); }
    bool Calling() { return bench.Find(kJoinPage, L"JoinNotice")->IsVisible(); }
    void Join(int i) {
        Notify(L"BtnConfCall", L"click", 0, pm->FindSubControlByName(Item(i), L"BtnConfCall"));
    }

    FakeAttendMeetServices services;  // outlives the window and its logic
    pagebench::CPageBench bench;
    DuiLib::CPaintManagerUI* pm = nullptr;
    CAttendMeetLogic* pLogic = nullptr;  // the window's
};

TEST_F(AttendMeetTest, OngoingAndBookedMergedSortedByBytesAndFilteredByKind) {
    Lists({Conf("beta", "2"), Conf("Zulu", "1")}, {Conf("alpha", "3"), Conf("Beta", "4")});
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Beta", L"Zulu", L"alpha", L"beta"}));
    EXPECT_EQ(ItemText(0, L"ConfShowState"), L"预约会议");
    EXPECT_EQ(ItemText(1, L"ConfShowState"), L"会议中");
    const std::pair<win32::WPARAM, std::vector<std::wstring>> filters[] = {
        {1, {L"Zulu", L"beta"}},
        {2, {L"Beta", L"alpha"}},
        {7, {L"Beta", L"alpha"}},
        {0, {L"Beta", L"Zulu", L"alpha", L"beta"}}};
    for (const auto& [index, names] : filters) {
        Notify(L"ComboShowEx", L"itemselect", index);
        EXPECT_EQ(Names(), names) << index;
    }
    // Every item's tag points at its own conference.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Item(i)->GetTag(), reinterpret_cast<win32::UINT_PTR>(&Logic().GetShowConf()[i]));
}

TEST_F(AttendMeetTest, ItemLabels) {
    TUrlConfInfo c = Conf("Review", "0512-77");
    std::strcpy(c.tCreator.achName, "Ann");
    c.wBitrate = 2048;
    struct Case {
        uint16_t encrypt, resolution;
        const wchar_t *encryptText, *resolutionText;
    };
    const Case cases[] = {{0, 12, L"不加密", L"分辨率:720P"},
                          {1, 4, L"传输加密", L""},
                          {2, 16, L"AES加密", L"分辨率:4K"}};
    for (const Case& k : cases) {
        c.wEncryptedType = k.encrypt;
        c.wResolution = k.resolution;
        Lists({c}, {});
        EXPECT_EQ(ItemText(0, L"ConfName"), L"Review");
        EXPECT_EQ(ItemText(0, L"ConfCreator"), L"发起人:Ann");
        EXPECT_EQ(ItemText(0, L"ConfID"), L"会议号:0512-77");
        EXPECT_EQ(ItemText(0, L"ConfPara"), L"带宽:2048kbps");
        EXPECT_EQ(ItemText(0, L"ConfEncrypt"), k.encryptText);
        EXPECT_EQ(ItemText(0, L"ConfResolution"), k.resolutionText);
    }
}

TEST(AttendMeetTimeTextTest, HourAndMinuteOfLongTextsOnly) {
    struct Case {
        const char *start, *end;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"2026-12-14T09:05:00+08:00", "", L"09:05"},
        {"2026-12-14T09:05:00+08:00", "2026-12-14T18:30:00+08:00", L"09:05-18:30"},
        {"2026-12-14T9:5:00", "", L""},               // 17 characters
        {"2026-12-14 09:05:00+08:00", "", L"00:00"},  // fields that do not parse stay 0
        {"", "2026-12-14T18:30:00+08:00", L""},
        {"2026-12-14T09:05:00+08:00", "short", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(AttendMeetTimeText(c.start, c.end), c.text) << c.start;
}

TEST_F(AttendMeetTest, SearchByNumberAndForUnnamedConferencesHitsStayOverNewLists) {
    Lists({Conf("Weekly", "0512001"), Conf("", "0512999")}, {Conf("Board", "77")});
    Search(L"0512");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"", L"Weekly"}));
    Search(L"999");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L""}));
    Lists({}, {});
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L""}));
    Notify(L"BtnRefresh", L"click");
    EXPECT_EQ(bench.Text(kJoinPage, L"EdtSearch"), L"");
    EXPECT_THAT(Names(), IsEmpty());
    EXPECT_EQ(services.calls.back(), L"getorder");
}

TEST_F(AttendMeetTest, LettersLeadToTheFirstNameNotBeforeThemAndTheLastItemAfterAll) {
    Lists({Conf("Alpha", "1"), Conf("Delta", "2")}, {Conf("Bravo", "3"), Conf("Echo", "4")});
    const std::pair<int, int> all[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 3}, {26, 3}};
    for (const auto& [cell, row] : all) EXPECT_EQ(Logic().LetterRow(cell), row) << cell;
    Notify(L"ComboShowEx", L"itemselect", 2);  // booked only: Bravo, Echo
    const std::pair<int, int> booked[] = {{1, 0}, {3, 1}, {5, 1}, {26, 1}};
    for (const auto& [cell, row] : booked) EXPECT_EQ(Logic().LetterRow(cell), row) << cell;
}

TEST_F(AttendMeetTest, UnfoldingStaysOverARebuildAndAnotherItemFoldsIt) {
    Lists({Conf("a", "1"), Conf("c", "3"), Conf("e", "5"), Conf("g", "7")}, {Conf("b", "2")});
    Notify(L"ComboShowEx", L"itemselect", 1);
    Notify(L"ConfListItem", L"itemdown", 0, Item(2));
    EXPECT_EQ(Logic().GetSelConfIndex(), 2);
    EXPECT_TRUE(Unfolded(2));
    Send(UI_REFRESH_CONF_LIST);
    EXPECT_TRUE(Unfolded(2));
    EXPECT_FALSE(Unfolded(1));
    Notify(L"ConfListItem", L"itemdown", 0, Item(0));  // another item folds the first
    EXPECT_FALSE(Unfolded(2));
    EXPECT_TRUE(Unfolded(0));
    Notify(L"ConfListItem", L"itemdown", 0, Item(0));  // the same one folds it
    EXPECT_FALSE(Unfolded(0));
    EXPECT_EQ(Logic().GetSelConfIndex(), -1);
}

// Thirty conferences "c10" to "c39" (the number as the id) and those of extra, all ongoing.
std::vector<TUrlConfInfo> Thirty(const std::vector<const char*>& extra = {}) {
    std::vector<TUrlConfInfo> confs;
    for (const char* name : extra) confs.push_back(Conf(name, name));
    for (int i = 10; i < 40; ++i) {
        const std::string name = "c" + std::to_string(i);
        confs.push_back(Conf(name.c_str(), name.c_str()));
    }
    return confs;
}

// A new conference above, while a conference is unfolded and a finger is on the list (first
// pressed on a row, then dragging): the same conference stays unfolded, the row under the
// finger is the same conference and follows the finger, and without a finger the row at the
// top of the view stays there (a view at the very top stays at the top).
TEST_F(AttendMeetTest, ARefreshKeepsTheUnfoldedConferenceThePlaceAndTheFinger) {
    Lists(Thirty(), {});
    Notify(L"ConfListItem", L"itemdown", 0, Item(10));  // c20
    bench.Pump();
    List()->SetScrollPos(win32::SIZE{0, 600});
    bench.Pump();
    ASSERT_EQ(List()->GetScrollPos().cy, 600);
    const win32::RECT rcList = List()->GetPos();
    const int fingerY = (rcList.top + rcList.bottom) / 2;
    const win32::HWND hwnd = bench.Window(kJoinPage)->GetHWND();
    auto finger = [&](win32::UINT message, int y) {
        win32::POINT pt{(rcList.left + rcList.right) / 2, y};
        win32::ClientToScreen(hwnd, &pt);
        win32::InjectMouse(message, pt);
        bench.Pump();
    };
    // The server's list gains a conference above each time.
    auto refresh = [&](std::vector<const char*> extra) {
        services.start = Thirty(extra);
        Send(UI_REFRESH_CONF_LIST);
        bench.Pump();
    };
    auto rowUnderFinger = [&](int y) {
        for (int i = 0; i < List()->GetCount(); ++i)
            if (Item(i)->GetPos().top <= y && y < Item(i)->GetPos().bottom) return i;
        return -1;
    };
    const int row = rowUnderFinger(fingerY);
    ASSERT_GE(row, 0);
    const std::wstring name = ItemText(row, L"ConfShowName");
    const int top = Item(row)->GetPos().top;
    auto unfolded = [&] {
        std::vector<std::wstring> names;
        for (int i = 0; i < List()->GetCount(); ++i)
            if (Unfolded(i)) names.push_back(ItemText(i, L"ConfShowName"));
        return names;
    };

    finger(win32::WM_LBUTTONDOWN, fingerY);
    refresh({"a1"});  // the press still waits to be a tap or a drag
    finger(win32::WM_MOUSEMOVE, fingerY - 40);
    refresh({"a1", "a2"});  // the list is being dragged
    finger(win32::WM_MOUSEMOVE, fingerY - 90);
    const int rowAfter = rowUnderFinger(fingerY - 90);
    ASSERT_GE(rowAfter, 0);
    EXPECT_EQ(ItemText(rowAfter, L"ConfShowName"), name) << "the same conference under the finger";
    EXPECT_EQ(Item(rowAfter)->GetPos().top, top - 90) << "the row follows the finger";
    EXPECT_EQ(unfolded(), std::vector<std::wstring>{L"c20"});
    ASSERT_GE(Logic().GetSelConfIndex(), 0);
    EXPECT_EQ(ItemText(Logic().GetSelConfIndex(), L"ConfShowName"), L"c20");
    finger(win32::WM_LBUTTONUP, fingerY - 90);

    const int topRow = rowUnderFinger(rcList.top + 1);
    ASSERT_GE(topRow, 0);
    const std::wstring topName = ItemText(topRow, L"ConfShowName");
    const int topY = Item(topRow)->GetPos().top;
    refresh({"a1", "a2", "a3"});
    const int topRowAfter = rowUnderFinger(rcList.top + 1);
    ASSERT_GE(topRowAfter, 0);
    EXPECT_EQ(ItemText(topRowAfter, L"ConfShowName"), topName);
    EXPECT_EQ(Item(topRowAfter)->GetPos().top, topY);
    EXPECT_EQ(unfolded(), std::vector<std::wstring>{L"c20"});

    // A view at the top stays there and shows what came in above.
    List()->SetScrollPos(win32::SIZE{0, 0});
    bench.Pump();
    refresh({"a0", "a1", "a2", "a3"});
    EXPECT_EQ(List()->GetScrollPos().cy, 0);
    EXPECT_EQ(ItemText(rowUnderFinger(rcList.top + 1), L"ConfShowName"), L"a0");
}

// A finger held on c14's row (its name, or the join button of c14 unfolded) while the server's
// lists change under it: the release acts on c14, or on nothing when c14's row moved from under
// the finger or went; never on the conference that came to stand under the finger.
struct THeldPress {
    const char* name;
    bool bOnJoin;  // on the unfolded row's join button, else on the folded row's name
    int nScroll;   // the view scrolled down this far (c14's row in view either way)
    std::vector<const char*> extra;      // conferences above the thirty
    bool bLeaves;                        // c14 leaves the list
    std::vector<std::wstring> unfolded;  // after the release
    std::vector<std::string> joins;      // the conferences joined
};

class AttendMeetHeldPressTest : public AttendMeetTest,
                                public ::testing::WithParamInterface<THeldPress> {};

TEST_P(AttendMeetHeldPressTest, ActsOnThePressedConferenceOrNothing) {
    const THeldPress& c = GetParam();
    Lists(Thirty(), {});
    if (c.bOnJoin) Notify(L"ConfListItem", L"itemdown", 0, Item(4));  // c14
    bench.Pump();
    List()->SetScrollPos(win32::SIZE{0, c.nScroll});
    bench.Pump();
    ASSERT_EQ(ItemText(4, L"ConfShowName"), L"c14");
    const win32::RECT rc =
        c.bOnJoin ? pm->FindSubControlByName(Item(4), L"BtnConfCall")->GetPos() : Item(4)->GetPos();
    win32::POINT pt{c.bOnJoin ? (rc.left + rc.right) / 2 : rc.left + 100, (rc.top + rc.bottom) / 2};
    const win32::RECT rcList = List()->GetPos();
    ASSERT_TRUE(win32::PtInRect(&rcList, pt));
    win32::ClientToScreen(bench.Window(kJoinPage)->GetHWND(), &pt);

    win32::InjectMouse(win32::WM_LBUTTONDOWN, pt);
    bench.Pump();
    std::vector<TUrlConfInfo> start = Thirty(c.extra);
    if (c.bLeaves)
        std::erase_if(
            start, [](const TUrlConfInfo& conf) { return conf.achConfId == std::string("c14"); });
    services.start = start;
    Send(UI_REFRESH_CONF_LIST);
    bench.Pump();
    win32::InjectMouse(win32::WM_LBUTTONUP, pt);
    bench.Pump();

    std::vector<std::wstring> unfolded;
    for (int i = 0; i < List()->GetCount(); ++i)
        if (Unfolded(i)) unfolded.push_back(ItemText(i, L"ConfShowName"));
    EXPECT_EQ(unfolded, c.unfolded);
    std::vector<std::string> joins;
    for (const auto& mts : services.joins)
        for (const TUrlJoinMt& mt : mts) joins.emplace_back(mt.achConfId);
    EXPECT_EQ(joins, c.joins);
}

INSTANTIATE_TEST_SUITE_P(
    AttendMeet, AttendMeetHeldPressTest,
    ::testing::Values(
        // The row moves down from under the finger and takes the press with it.
        THeldPress{"NameWhileOneArrivesAbove", false, 0, {"a1"}, false, {L"c14"}, {}},
        // The view keeps its place: c14's button stays under the finger.
        THeldPress{"JoinWhileOneArrivesAboveTheView", true, 300, {"a1"}, false, {L"c14"}, {"c14"}},
        // The button moves down from under the finger: the release is away from it.
        THeldPress{"JoinWhileTwoArriveAbove", true, 0, {"a1", "a2"}, false, {L"c14"}, {}},
        THeldPress{"NameOfAConferenceThatLeaves", false, 0, {}, true, {}, {}},
        THeldPress{"JoinOfAConferenceThatLeaves", true, 300, {}, true, {}, {}}),
    [](const ::testing::TestParamInfo<THeldPress>& info) { return info.param.name; });

// The letter strip puts the first conference of the letter at the top of the list whatever is
// unfolded above it, below it or nowhere.
TEST_F(AttendMeetTest, ALetterLandsOnItsRowWhateverIsUnfolded) {
    std::vector<TUrlConfInfo> confs;
    for (const char* name :
         {"A1", "A2", "A3", "A4", "A5", "B1", "B2", "B3", "B4", "B5", "C1", "C2", "C3",
          "C4", "C5", "D1", "D2", "D3", "D4", "D5", "E1", "E2", "E3", "E4", "E5"})
        confs.push_back(Conf(name, name));
    Lists(confs, {});
    bench.Pump();
    for (int unfold : {-1, 0, 3, 10, 17}) {
        if (unfold >= 0) Notify(L"ConfListItem", L"itemdown", 0, Item(unfold));
        for (int letter : {3, 2}) {  // C, B
            List()->SetScrollPos(win32::SIZE{0, 0});
            bench.Pump();
            Notify(L"MeetListIndex", L"letterindexclk", static_cast<win32::WPARAM>(letter));
            bench.Pump();
            const int row = Logic().LetterRow(letter);
            EXPECT_EQ(ItemText(row, L"ConfShowName"), letter == 3 ? L"C1" : L"B1");
            EXPECT_EQ(Item(row)->GetPos().top, List()->GetPos().top)
                << "unfolded " << unfold << ", letter " << letter;
        }
    }
}

TEST_F(AttendMeetTest, OneConferenceRefreshedInPlace) {
    Lists({Conf("Weekly", "w1")}, {Conf("Board", "b1")});
    TUrlConfInfo fresh = Conf("Board", "b1");
    fresh.wResolution = 13;
    services.order = {fresh};
    Send(UI_FRESH_CONF_INFO_NTY, 0, 0);
    EXPECT_EQ(ItemText(0, L"ConfResolution"), L"分辨率:1080P");
    // An index out of range or another list number changes nothing.
    services.order[0].wResolution = 1;
    Send(UI_FRESH_CONF_INFO_NTY, 0, 1);
    Send(UI_FRESH_CONF_INFO_NTY, 5, 0);
    EXPECT_EQ(ItemText(0, L"ConfResolution"), L"分辨率:1080P");
}

TEST_F(AttendMeetTest, TwoLoginIndicationsGiveOneTenSecondTimerAndZeroStopsIt) {
    Send(UI_CLOUD_LOGIN_IND, 1);
    Send(UI_CLOUD_LOGIN_IND, 1);
    EXPECT_EQ(services.calls,
              (std::vector<std::wstring>{L"getstart", L"getorder", L"getstart", L"getorder"}));
    services.calls.clear();
    bench.Advance(9999);
    EXPECT_THAT(services.calls, IsEmpty());
    bench.Advance(1);
    EXPECT_THAT(services.calls, ElementsAre(L"getstart", L"getorder"));
    Send(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(g_nAttendMeetTimer, 0u);
    services.calls.clear();
    bench.Advance(30000);
    EXPECT_THAT(services.calls, IsEmpty());
}

// The second login indication kills the running timer: only the new one is left to fire.
TEST_F(AttendMeetTest, ASecondLoginIndicationKillsTheRunningTimer) {
    Send(UI_CLOUD_LOGIN_IND, 1);
    const win32::UINT_PTR first = g_nAttendMeetTimer;
    ASSERT_NE(first, 0u);
    Send(UI_CLOUD_LOGIN_IND, 1);
    ASSERT_NE(g_nAttendMeetTimer, 0u);
    EXPECT_NE(g_nAttendMeetTimer, first);
    EXPECT_FALSE(win32::KillTimer(nullptr, first)) << "the first timer still runs";
    EXPECT_TRUE(win32::KillTimer(nullptr, g_nAttendMeetTimer));
    g_nAttendMeetTimer = 0;
}

TEST_F(AttendMeetTest, DisconnectStopsTheTimerAndEmptiesTheList) {
    Lists({Conf("Weekly", "w1")}, {});
    Send(UI_CLOUD_LOGIN_IND, 1);
    Send(UI_DISCONNECT);
    EXPECT_EQ(g_nAttendMeetTimer, 0u);
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_THAT(Logic().GetShowConf(), IsEmpty());
}

TEST_F(AttendMeetTest, JoinSendsTheRoomsAccountAndRate) {
    TUrlConfInfo c = Conf("Weekly", "0512001");
    Lists({c}, {});
    services.account = std::string(70, 'a');  // cut to 64
    Join(0);
    ASSERT_EQ(services.joins.size(), 1u);
    ASSERT_EQ(services.joins[0].size(), 1u);
    const TUrlJoinMt& mt = services.joins[0][0];
    EXPECT_STREQ(mt.achConfId, "0512001");
    EXPECT_EQ(std::string(mt.achAccount), std::string(64, 'a'));
    EXPECT_EQ(mt.byAccountType, 5);
    EXPECT_EQ(mt.wBitrate, 1024);
    EXPECT_EQ(mt.byProtocol, 1);
    EXPECT_EQ(mt.byForcedCall, 1);
    EXPECT_TRUE(Calling());
    EXPECT_STREQ(Logic().GetJoinConf().achConfId, "0512001");
}

TEST_F(AttendMeetTest, AClosedConferenceIsRefused) {
    TUrlConfInfo c = Conf("Quiet", "q1");
    c.wClosedConf = 1;
    Lists({c}, {});
    Join(0);
    EXPECT_THAT(services.calls, ElementsAre(L"box 免打扰会议不可主动加入"));
    EXPECT_FALSE(Calling());
}

TEST_F(AttendMeetTest, OutcomesEndTheCallingState) {
    Lists({Conf("Weekly", "w1")}, {});
    struct Case {
        const char* label;
        uint32_t id;
        win32::WPARAM w;
        bool calling;
        std::vector<std::wstring> calls;
    };
    const Case cases[] = {
        {"refused", UI_JOIN_CONF_NTY, 0, false, {L"box 加入会议失败！"}},
        {"accepted", UI_JOIN_CONF_NTY, 1, true, {}},
        {"hang-up", UI_HUNGUP_CONF_IND, 4, false, {}},
    };
    for (const Case& c : cases) {
        Join(0);
        services.calls.clear();
        Send(c.id, c.w);
        EXPECT_EQ(Calling(), c.calling) << c.label;
        EXPECT_EQ(services.calls, c.calls) << c.label;
    }
    Join(0);
    Notify(L"BtnCancelJoin", L"click");
    EXPECT_FALSE(Calling());
}

TEST_F(AttendMeetTest, ARefusedJoinOfTheCallPageRaisesNoBoxHere) {
    Lists({Conf("Weekly", "w1")}, {});
    // No join of this page's is waiting: the call page's refusal is not this page's.
    Send(UI_JOIN_CONF_NTY, 0);
    EXPECT_THAT(services.calls, IsEmpty());
    // Nor after this page's own join was given up.
    Join(0);
    Notify(L"BtnCancelJoin", L"click");
    services.calls.clear();
    Send(UI_JOIN_CONF_NTY, 0);
    EXPECT_THAT(services.calls, IsEmpty());
}

TEST_F(AttendMeetTest, EnteringTheConferenceLeavesOnlyAsTheBackPage) {
    Lists({Conf("Weekly", "w1")}, {});
    struct Case {
        int32_t state;
        const wchar_t* back;
        std::vector<std::wstring> calls;
    };
    const Case cases[] = {
        {1, L"AttendMeetDlg", {}},
        {2, L"ConfTempDlg", {}},
        {2, L"AttendMeetDlg", {L"case zel caseShowDovManage", L"slideleft AttendMeetDlg 0"}},
    };
    for (const Case& c : cases) {
        Join(0);
        services.calls.clear();
        services.status.emState = static_cast<EmCALLSTATE>(c.state);
        services.backName = c.back;
        Send(UI_CONF_STATE_NTY);
        EXPECT_EQ(services.calls, c.calls) << c.state;
        const bool left = !c.calls.empty();
        EXPECT_EQ(Calling(), !left);
        EXPECT_EQ(services.backName, left ? L"" : c.back);
    }
}

TEST_F(AttendMeetTest, PasswordRequestsOpenThePromptOnceAndCountFromTheJoin) {
    Lists({Conf("Weekly", "w1")}, {});
    Join(0);
    services.visible.insert(kJoinPage);
    services.calls.clear();
    Send(UI_ENTER_PASSWORD_REQ);
    EXPECT_THAT(services.calls,
                ElementsAre(L"show AttendMeetDlg 0", L"modal PasswordBoxDlg [] Weekly 1"));
    services.calls.clear();
    services.visible.insert(L"PasswordBoxDlg");
    Send(UI_ENTER_PASSWORD_REQ);
    Send(UI_ENTER_PASSWORD_REQ);
    EXPECT_THAT(services.calls, ElementsAre(L"post 2603 0 0", L"post 2603 0 0"));
    EXPECT_EQ(g_nPasswordReqCount, 3);
    // A later join starts the count afresh: its first request shows no wrong-password line.
    services.visible.erase(L"PasswordBoxDlg");
    Join(0);
    services.calls.clear();
    Send(UI_ENTER_PASSWORD_REQ);
    EXPECT_THAT(services.calls, ElementsAre(L"modal PasswordBoxDlg [] Weekly 1"));
}

TEST(AttendMeetBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kAttendMeetNames), IsEmpty());
}

TEST(AttendMeetBenchTest, InitFillsTheKindFilter) {
    pagebench::CPageBench bench;
    bench.Open(kJoinPage);
    DuiLib::CControlUI* combo = bench.Find(kJoinPage, L"ComboShowEx");
    auto* items = static_cast<DuiLib::CContainerUI*>(combo->GetInterface(L"Container"));
    ASSERT_EQ(items->GetCount(), 3);
    EXPECT_EQ(items->GetItemAt(0)->GetText(), L"全  部");
    EXPECT_EQ(items->GetItemAt(1)->GetText(), L"会议中");
    EXPECT_EQ(items->GetItemAt(2)->GetText(), L"预  约");
}

}  // namespace
