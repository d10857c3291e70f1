// The template call page: its logic with fake services on the real window (the list, search,
// letters, refresh lock, the one-touch start and its outcomes), and its names on the real skin.
#include "ui/conference/ConfTempLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfTempServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the template call logic on a real window while fake services supply the room, the call
// result and the alias list, and record what the logic asks for. Arrive brings in a list, Search
// and Click act as the user, and Send delivers window messages. The logic answers in the controls,
// in the recorded calls and in two global timer ids, where 0 means that no timer runs. A start
// shows the notice and arms the call timer; entering the conference, a hangup or the time-out ends
// it. Time passes only through bench.Advance.
constexpr wchar_t kTemplateCallPage[] = L"ConfTempDlg";

TWQAlias Alias(const std::string& text, int type = 2) {
    TWQAlias a{};
    a.m_byType = static_cast<EmWqAliasType>(type);
    // Copies at most size - 1 bytes into the zeroed struct, so the text stays terminated and a
    // longer one is cut. The bytes are GBK, as the name constants below are.
    std::strncpy(a.m_abyAlias, text.c_str(), sizeof a.m_abyAlias - 1);
    return a;
}

class FakeConfTempServices : public pagebench::CFakePageServices<IConfTempServices> {
public:
    void GetConfStatus(TWQDovConfStatus& out) override { out = status; }
    void GetDovInfo(TWQDovInfo& out) override { out = room; }
    uint16_t MakeCall(const TWQAlias& alias) override {
        // Writes type and text, so a call to a type 2 alias reads "call 2 北站"; the GBK bytes are
        // widened to compare with the literals.
        Log(L"call " + std::to_wstring(alias.m_byType) + L" " + win32::GbkToWide(alias.m_abyAlias));
        // 0 lets the start go through; the tests use a non-zero value for a refusal.
        return callResult;
    }
    bool ReqRegInfo() override {
        // Only records the request. No list follows by itself, so the refresh stays pending until
        // the test calls Arrive or time runs out.
        Log(L"reqreginfo");
        return true;
    }
    std::vector<TWQAlias> GetQalRegList() override { return regList; }
    void AddMsg(const std::wstring& text) override { Log(L"msg " + text); }
    int32_t GetCallState() override { return callState; }
    // Kept, not just recorded: the logic reads back what it wrote, and a test can put a state in
    // between.
    void SetCallState(int32_t n) override { callState = n; }
    std::wstring GetCurBackName() override { return backName; }
    void SetCurBackName(const std::wstring& name) override { backName = name; }

    TWQDovConfStatus status{};
    TWQDovInfo room{};
    uint16_t callResult = 0;
    std::vector<TWQAlias> regList;
    int32_t callState = 0;
    std::wstring backName;
};

// The page's window on the bench, driven by a logic of its own with fake services.
class ConfTempTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench.Open(kTemplateCallPage);
        pm = bench.Pm(kTemplateCallPage);
        pLogic = std::make_unique<CConfTempLogic>(services);
        Logic().SetPaintManager(pm);
        // A start needs a room name; with an empty one the logic shows a box and does not call.
        std::strcpy(services.room.m_achRoomName, "Room 1");
        // The timer ids are globals that outlive a test, and an id left by the one before would
        // look like a running timer.
        g_nConfTempRefreshTimer = 0;
        g_nConfTempCallTimer = 0;
    }

    DuiLib::TNotifyUI Msg(std::wstring_view control, const wchar_t* type, win32::WPARAM w = 0,
                          DuiLib::CControlUI* sender = nullptr) {
        DuiLib::TNotifyUI msg;
        msg.sType = type;
        // The search by name serves the page's single controls. Call buttons carry the same name
        // in every row, so they are passed in as the sender.
        msg.pSender = sender != nullptr ? sender : bench.Find(kTemplateCallPage, control);
        msg.wParam = w;
        return msg;
    }
    // Through the page's map, as the window hands it on.
    void Notify(std::wstring_view control, const wchar_t* type, win32::WPARAM w = 0,
                DuiLib::CControlUI* sender = nullptr) {
        DuiLib::TNotifyUI msg = Msg(control, type, w, sender);
        AppFrame::DispatchNotify(pLogic.get(), Logic().GetMessageMap(), msg);
    }
    void Send(uint32_t id, win32::WPARAM w = 0) {
        bool handled = false;
        AppFrame::DispatchWindowMessage(pLogic.get(), Logic().GetMessageMap(), id, w, 0, handled);
    }
    void Click(int row) { Notify(L"BtnTmpCall", L"click", 0, CallButton(row)); }
    // Calls the handler directly, since Click goes through the message map and gives no return
    // value back.
    bool TapCall(int row) {
        DuiLib::TNotifyUI msg = Msg(L"BtnTmpCall", L"click", 0, CallButton(row));
        return Logic().OnBtnTmpCall(msg);
    }
    void Arrive(std::vector<TWQAlias> list) {
        // The list has to be in place before the message, which carries no data: the logic fetches
        // the list from the services.
        services.regList = std::move(list);
        Send(UI_REFRESH_CONFTEMP_LIST);
    }
    void Search(const std::wstring& text) {
        AppFrame::SetControlText(text, pm, L"EdtSearch");
        // Reports the change to the logic under test, which is not the one the window created for
        // itself.
        Notify(L"EdtSearch", L"textchanged");
    }
    std::vector<std::wstring> Rows() {
        // Reads the names off the controls, so it shows what the user sees and not what the logic
        // has stored.
        std::vector<std::wstring> rows;
        auto* list = static_cast<DuiLib::CTouchListUI*>(
            bench.Find(kTemplateCallPage, L"ConfTempList")->GetInterface(L"TouchList"));
        for (int i = 0; i < list->GetCount(); ++i)
            rows.push_back(
                pm->FindSubControlByName(list->GetItemAt(i), L"ConfTempName")->GetText());
        return rows;
    }
    DuiLib::CControlUI* CallButton(int row) {
        auto* list = static_cast<DuiLib::CTouchListUI*>(
            bench.Find(kTemplateCallPage, L"ConfTempList")->GetInterface(L"TouchList"));
        return pm->FindSubControlByName(list->GetItemAt(row), L"BtnTmpCall");
    }
    bool NoticeShown() { return bench.Find(kTemplateCallPage, L"PageNotice")->IsVisible(); }
    std::wstring Tip() { return bench.Text(kTemplateCallPage, L"LabelTip"); }
    bool RefreshEnabled() { return bench.Find(kTemplateCallPage, L"BtnRefresh")->IsEnabled(); }

    // The window and the services are declared before pLogic and so are destroyed after it; the
    // logic keeps using both until its end.
    pagebench::CPageBench bench;
    DuiLib::CPaintManagerUI* pm = nullptr;
    FakeConfTempServices services;
    // Made after the window's own logic, so that the timers reach this one.
    std::unique_ptr<CConfTempLogic> pLogic;
    CConfTempLogic& Logic() { return *pLogic; }
};

// "中文" has the initials ZW; "北京" BJ; "阿布" AB; "长沙" CS (GBK bytes).
const std::string kAB = "\xB0\xA2\xB2\xBC";  // 阿布
const std::string kBZ = "\xB1\xB1\xD5\xBE";  // 北站
const std::string kCS = "\xB3\xA4\xC9\xB3";  // 长沙

TEST_F(ConfTempTest, SortsByPinyinInitialsWhateverTheArrivalOrder) {
    // The same four names in two orders; the second round also rebuilds rows that are already
    // there, and their buttons must point at the new records.
    const std::vector<std::vector<TWQAlias>> orders = {
        {Alias(kCS), Alias("abc"), Alias(kAB), Alias(kBZ)},
        {Alias(kBZ), Alias(kAB), Alias(kCS), Alias("abc")},
    };
    for (const auto& order : orders) {
        Arrive(order);
        // Latin text is its own key in capitals. AB is a prefix of ABC and comes first, which puts
        // 阿布 before abc.
        EXPECT_THAT(Logic().GetShowKeys(), ElementsAre(L"AB", L"ABC", L"BZ", L"CS"));
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"阿布", L"abc", L"北站", L"长沙"}));
        // Every call button points at its own record.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CallButton(i)->GetTag(),
                      reinterpret_cast<win32::UINT_PTR>(&Logic().GetShowTemp()[i]));
    }
}

TEST_F(ConfTempTest, SearchHitsStayWhileTheTextStandsAndRefreshShowsTheWholeList) {
    Arrive({Alias(kAB), Alias(kBZ), Alias(kCS)});
    // The letter may stand anywhere in the key: AB and BZ both contain B, CS does not.
    Search(L"b");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"阿布", L"北站"}));
    // A new list keeps the old hits on show until the text changes.
    Arrive({Alias(kCS), Alias("bob")});
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"阿布", L"北站"}));
    // The changed text is searched in the newest list, so bob appears and the old hits go.
    Search(L"bo");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"bob"}));
    Notify(L"BtnRefresh", L"click");
    EXPECT_EQ(bench.Text(kTemplateCallPage, L"EdtSearch"), L"");
    // The whole list is back at the click itself, from the records already held; no new list has
    // arrived since.
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"bob", L"长沙"}));
}

TEST_F(ConfTempTest, RefreshLockHoldsUntilTheListOrEightSeconds) {
    DuiLib::TNotifyUI refresh = Msg(L"BtnRefresh", L"click");
    EXPECT_FALSE(Logic().OnBtnRefresh(refresh));
    EXPECT_THAT(services.calls, ElementsAre(L"reqreginfo"));
    EXPECT_FALSE(RefreshEnabled());
    // One millisecond short of the eight seconds, so the step after it pins the limit exactly.
    bench.Advance(7999);
    EXPECT_FALSE(RefreshEnabled());
    bench.Advance(1);
    EXPECT_TRUE(RefreshEnabled());
    EXPECT_EQ(g_nConfTempRefreshTimer, 0u);

    Notify(L"BtnRefresh", L"click");
    bench.Advance(3000);
    Arrive({Alias("x")});
    EXPECT_TRUE(RefreshEnabled());
    // The list stops the timer as well as unlocking the button; a timer left over could cut short
    // the lock of a later refresh.
    EXPECT_EQ(g_nConfTempRefreshTimer, 0u);
}

TEST_F(ConfTempTest, LettersLeadToTheFirstKeyNotBeforeThemClampedToTheLastRow) {
    Arrive({Alias(kAB), Alias(kBZ), Alias(kCS)});
    struct Case {
        int cell;
        int row;
    };
    // The keys are AB, BZ and CS. Cell 2 stands for B and finds BZ in row 1; cell 26 stands for Z,
    // finds no key and falls back to the last row, 2. Cell 0 leads to the top.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {26, 2}};
    for (const Case& c : cases) EXPECT_EQ(Logic().LetterRow(c.cell), c.row) << c.cell;
    DuiLib::TNotifyUI letter = Msg(L"ListIndex", L"letterindexclk", 26);
    EXPECT_TRUE(Logic().OnLetterIndex(letter));
    Arrive({});
    // With no rows the clamp must give 0 and not -1.
    EXPECT_EQ(Logic().LetterRow(26), 0);
}

TEST_F(ConfTempTest, DisconnectEmptiesThePage) {
    Arrive({Alias(kAB), Alias(kBZ)});
    Search(L"b");
    Notify(L"BtnRefresh", L"click");
    // Comes after the refresh, which empties the search box; the disconnect then finds a text,
    // hits and a locked button to reset.
    Search(L"a");
    AppFrame::SetControlVisible(true, pm, L"PageNotice");
    AppFrame::SetControlText(L"对端忙", pm, L"LabelTip");
    Send(UI_DISCONNECT);
    EXPECT_THAT(Rows(), IsEmpty());
    EXPECT_THAT(Logic().GetConfTemp(), IsEmpty());
    EXPECT_THAT(Logic().GetSearchTemp(), IsEmpty());
    EXPECT_EQ(bench.Text(kTemplateCallPage, L"EdtSearch"), L"");
    EXPECT_TRUE(RefreshEnabled());
    EXPECT_FALSE(NoticeShown());
    // The notice also gets its calling text back, so the next start does not open with the old
    // reason.
    EXPECT_EQ(Tip(), L"正在呼叫..");
}

TEST_F(ConfTempTest, StartChecksTheRoomThenCalls) {
    struct Case {
        const char* label;
        int32_t confState;
        const char* roomName;
        uint16_t callResult;
        bool handled;
        std::vector<std::wstring> calls;
        int32_t callState;
        bool notice;
    };
    // The first two cases stop before any call and return false; once a call is tried the handler
    // returns true, even if it is refused. Keep the accepted case last: it leaves the call timer
    // running, and the loop does not reset it.
    const Case cases[] = {
        {"in a conference", 2, "Room 1", 0, false, {L"msg 已经在会议中"}, 0, false},
        {"no room name", 0, "", 0, false, {L"box 开启会议失败：本地会场不在线"}, 0, false},
        {"refused", 0, "Room 1", 27501, true, {L"call 2 北站"}, 0, false},
        {"accepted", 1, "Room 1", 0, true, {L"call 2 北站"}, 1, true},
    };
    for (const Case& c : cases) {
        services.calls.clear();
        services.callState = 0;
        services.status.emState = static_cast<EmCALLSTATE>(c.confState);
        std::strcpy(services.room.m_achRoomName, c.roomName);
        services.callResult = c.callResult;
        // 阿布 sorts first, so row 1 is 北站 with type 2. A mix-up of rows would show as "call 1 阿布".
        Arrive({Alias(kAB, 1), Alias(kBZ)});
        AppFrame::SetControlVisible(false, pm, L"PageNotice");
        EXPECT_EQ(TapCall(1), c.handled) << c.label;
        EXPECT_EQ(services.calls, c.calls) << c.label;
        EXPECT_EQ(services.callState, c.callState) << c.label;
        EXPECT_EQ(NoticeShown(), c.notice) << c.label;
        EXPECT_EQ(g_nConfTempCallTimer != 0, c.notice) << c.label;
    }
}

TEST_F(ConfTempTest, AnE164TemplateIsDialledAsANumber) {
    Arrive({Alias("10086", 1)});
    Click(0);
    EXPECT_THAT(services.calls, ElementsAre(L"call 1 10086"));
}

TEST_F(ConfTempTest, EnteringTheConferenceSlidesThePageOut) {
    struct Case {
        const char* label;
        int32_t confState;
        int32_t callState;
        const wchar_t* back;
        std::vector<std::wstring> calls;
        const wchar_t* backAfter;
    };
    // The page leaves only in conference state 2 with a start pending, that is a call state other
    // than 0. The frame's case and the back name change only if this page is the current one;
    // another page's name stays.
    const Case cases[] = {
        {"not connected", 1, 1, L"ConfTempDlg", {}, L"ConfTempDlg"},
        {"no start pending", 2, 0, L"ConfTempDlg", {}, L"ConfTempDlg"},
        {"our start, our page",
         2,
         1,
         L"ConfTempDlg",
         {L"slideleft ConfTempDlg 0", L"case zel caseShowDovManage"},
         L""},
        {"started, another page",
         2,
         2,
         L"AddrBookDlg",
         {L"slideleft ConfTempDlg 0"},
         L"AddrBookDlg"},
    };
    for (const Case& c : cases) {
        services.calls.clear();
        // The case before may have left state 2, with which the click would be turned away as
        // already in a conference.
        services.status.emState = static_cast<EmCALLSTATE>(0);
        services.callState = 0;
        Arrive({Alias(kBZ)});
        // A real start, so that the notice and the timer are there to be ended; the states it set
        // are then replaced by the case's own.
        Click(0);
        services.calls.clear();
        services.status.emState = static_cast<EmCALLSTATE>(c.confState);
        services.callState = c.callState;
        services.backName = c.back;
        bool handled = false;
        EXPECT_FALSE(Logic().OnConfStateNotify(0, 0, handled)) << c.label;
        EXPECT_EQ(services.calls, c.calls) << c.label;
        EXPECT_EQ(services.backName, c.backAfter) << c.label;
        // An expected slide stands for the whole outcome: with it the notice and the timer must be
        // gone, without it both must remain.
        const bool entered = !c.calls.empty();
        EXPECT_EQ(NoticeShown(), !entered) << c.label;
        EXPECT_EQ(g_nConfTempCallTimer == 0, entered) << c.label;
        if (entered) {
            EXPECT_EQ(services.callState, 2) << c.label;
        }
    }
}

TEST_F(ConfTempTest, EveryHangupReasonHasItsTextAndStopsTheTimer) {
    // Reasons 0 and 1 leave the calling text as it is, yet still stop the timer. 7, 8, 11 and 19
    // share the general failure text.
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"正在呼叫.."},
        {1, L"正在呼叫.."},
        {2, L"对端不在线"},
        {3, L"已达到会场最大接入数"},
        {4, L"对端不存在"},
        {5, L"对端忙"},
        {6, L"本地原因"},
        {7, L"呼叫失败"},
        {8, L"呼叫失败"},
        {9, L"对端拒绝"},
        {10, L"会议结束：对端挂断"},
        {11, L"呼叫失败"},
        {12, L"对端不在线"},
        {13, L"会议结束"},
        {14, L"接入模块掉线"},
        {15, L"会议已存在"},
        {19, L"呼叫失败"},
    };
    Arrive({Alias(kBZ)});
    for (const auto& [reason, text] : cases) {
        Notify(L"BtnNoticeBack", L"click");
        Click(0);
        // Makes sure a timer was running, or the zero after the hangup would prove nothing.
        ASSERT_NE(g_nConfTempCallTimer, 0u);
        Send(UI_HUNGUP_CONF_IND, static_cast<win32::WPARAM>(reason));
        EXPECT_EQ(Tip(), text) << reason;
        EXPECT_TRUE(NoticeShown()) << reason;
        EXPECT_EQ(g_nConfTempCallTimer, 0u) << reason;
    }
    // A hidden notice keeps its text.
    Notify(L"BtnNoticeBack", L"click");
    Send(UI_HUNGUP_CONF_IND, 5);
    EXPECT_EQ(Tip(), L"正在呼叫..");
}

TEST_F(ConfTempTest, TimesOutAtThirtyFiveSecondsNoticeShownOrHidden) {
    Arrive({Alias(kBZ)});
    for (bool shown : {true, false}) {
        services.calls.clear();
        Click(0);
        // Hiding the notice does not cancel the start; its timer runs on.
        if (!shown) Notify(L"BtnNoticeBack", L"click");
        bench.Advance(34999);
        EXPECT_EQ(Tip(), L"正在呼叫..");
        bench.Advance(1);
        EXPECT_EQ(Tip(), shown ? L"模板会议开启失败，请稍后再试" : L"正在呼叫..");
        // The failure is logged in both rounds, so a user who closed the notice still gets it.
        EXPECT_EQ(services.calls.back(), L"msg 模板会议开启失败，请稍后再试");
        EXPECT_EQ(g_nConfTempCallTimer, 0u);
        // The time-out leaves the call state at 1, and the second round shows that this does not
        // block a new start.
        EXPECT_EQ(services.callState, 1);
        Notify(L"BtnNoticeBack", L"click");
    }
}

TEST_F(ConfTempTest, ASecondStartReplacesTheRunningTimeOut) {
    Arrive({Alias(kBZ)});
    Click(0);
    bench.Advance(20000);
    Notify(L"BtnNoticeBack", L"click");
    Click(0);
    services.calls.clear();
    // Now 54.999 s after the first start and 34.999 s after the second.
    bench.Advance(34999);
    // The first start's timer is gone: nothing fired at its 35 s.
    EXPECT_THAT(services.calls, IsEmpty());
    bench.Advance(1);
    EXPECT_THAT(services.calls, ElementsAre(L"msg 模板会议开启失败，请稍后再试"));
    // The timer fires once: another 100 s bring no second message.
    bench.Advance(100000);
    EXPECT_EQ(services.calls.size(), 1u);
}

TEST(ConfTempBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kConfTempNames), IsEmpty());
}

TEST(ConfTempBenchTest, OpensWithTheNoticeHidden) {
    pagebench::CPageBench bench;
    bench.Open(kTemplateCallPage);
    // Here only the window's own logic is at work, without the fixture's.
    EXPECT_FALSE(bench.Find(kTemplateCallPage, L"PageNotice")->IsVisible());
}

}  // namespace
