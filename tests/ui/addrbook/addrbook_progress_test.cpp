// The call's progress on the page test bench: the hang-up reasons (log, notice, call state,
// watchdog), the conference state by call state, the server's join answer, the notice's back
// button and the watchdog at 35,000 ms; and the row's call button end to end on the bench.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainFrameLogic.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "tests/ui/addrbook/addrbook_bench.h"
#include "win32/input.h"
#include "win32/window.h"

namespace {

using namespace addrbooktest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AddrProgressTest : public ::testing::Test {
protected:
    // The log link is recorded before the page opens. The current back name is set because the
    // page acts on a join answer only while that name is its own, and the idle status is the
    // starting point each test may replace.
    void SetUp() override {
        b.bench.RecordLink(&TPageLinks::AddMsg, L"log");
        b.Open();
        CUIDataMgr::GetInstance()->SetCurBackName(L"AddrBookDlg");
        SetStatus(em_CALL_IDLE, emCallType_Invalid);
    }
    // The fake is given a pointer and not a copy, so the status is a member of the fixture: a
    // local variable would be gone by the time the page asks for it. The cast gives the stored
    // pointer the const type.
    void SetStatus(EmCALLSTATE state, EmCallType type) {
        m_status.emState = state;
        m_status.m_emCallType = type;
        b.bench.Fakes().conf.Set("GetDovConfStatus",
                                 static_cast<const TWQDovConfStatus*>(&m_status));
    }
    // The state lives in the shared data manager, not in the page. In these tests 0 is no call, 1
    // a call being waited for and 2 a call that was waited for and has connected.
    int CallState() { return CUIDataMgr::GetInstance()->m_nCallState; }

    CAddrBench b;
    TWQDovConfStatus m_status{};
};

TEST(AddrReasonTest, ReasonTexts) {
    // Each reason from 0 to 19 appears once, and 999 stands for a number beyond them. Reasons 0
    // and 1 have no text, which keeps the log and the tip unchanged; a reason without words of its
    // own gets the general failure text.
    const std::pair<uint32_t, const wchar_t*> cases[] = {{0, L""},
                                                         {1, L""},
                                                         {2, L"对端不在线"},
                                                         {12, L"对端不在线"},
                                                         {3, L"已达到会场最大接入数"},
                                                         {4, L"对端不存在"},
                                                         {5, L"对端忙"},
                                                         {6, L"本地原因"},
                                                         {9, L"对端拒绝"},
                                                         {10, L"会议结束：对端挂断"},
                                                         {13, L"会议结束"},
                                                         {14, L"接入模块掉线"},
                                                         {15, L"会议已存在"},
                                                         {18, L"秘钥错误"},
                                                         {7, L"呼叫失败"},
                                                         {8, L"呼叫失败"},
                                                         {11, L"呼叫失败"},
                                                         {16, L"呼叫失败"},
                                                         {17, L"呼叫失败"},
                                                         {19, L"呼叫失败"},
                                                         {999, L"呼叫失败"}};
    for (const auto& [reason, text] : cases) EXPECT_EQ(AddrCallReasonText(reason), text) << reason;
}

TEST_F(AddrProgressTest, HangUpByReasonConnectedAndType) {
    // The log holds the lines this case adds, each as the link's word, the text and the show flag;
    // tip is the notice's text after the hang-up.
    struct Case {
        uint32_t reason;
        EmCALLSTATE endedState;
        EmCallType type;
        std::vector<std::wstring> log;
        const wchar_t* tip;
    };
    // A call that ended before it was connected is logged with "呼叫失败：" in front of the reason,
    // while the tip shows the reason alone. After a connection the log and the tip are the same.
    // Reason 10 reads "对端挂断" for a conference and keeps its longer text for a point-to-point call.
    // Reasons 0 and 1 log nothing and leave the tip as it was.
    const Case cases[] = {
        {5, em_CALL_CALLING, emCallType_P2P, {L"log 呼叫失败：对端忙 false"}, L"对端忙"},
        {10, em_CALL_CONNECTED, emCallType_Conf, {L"log 对端挂断 false"}, L"对端挂断"},
        {10,
         em_CALL_CONNECTED,
         emCallType_P2P,
         {L"log 会议结束：对端挂断 false"},
         L"会议结束：对端挂断"},
        {13, em_CALL_CONNECTED, emCallType_Conf, {L"log 会议结束 false"}, L"会议结束"},
        {0, em_CALL_CALLING, emCallType_P2P, {}, L"正在呼叫.."},
        {1, em_CALL_CONNECTED, emCallType_Conf, {}, L"正在呼叫.."},
        {42, em_CALL_IDLE, emCallType_Invalid, {L"log 呼叫失败：呼叫失败 false"}, L"呼叫失败"},
    };
    for (const Case& c : cases) {
        // The back button restores the default tip, so a text left by the case before cannot pass
        // for this one. StartCallProgress then opens the notice again, sets the call state to 1
        // and starts the watchdog.
        b.bench.Click(kPage, kBtnNoticeBack);
        b.Page().StartCallProgress(kAddrCallWatchdogMs);
        ASSERT_NE(g_nCallTimerID, 0u);
        // The record of link calls grows over the whole loop, so the lines of this case are cut
        // out from this position on.
        const size_t before = b.bench.LinkCalls().size();
        TWQDovConfStatus ended{};
        ended.emState = c.endedState;
        ended.m_emCallType = c.type;
        b.bench.Post(UI_HUNGUP_CONF_IND, c.reason, reinterpret_cast<win32::LPARAM>(&ended));
        std::vector<std::wstring> log(b.bench.LinkCalls().begin() + before,
                                      b.bench.LinkCalls().end());
        EXPECT_EQ(log, c.log) << c.reason;
        EXPECT_EQ(b.Text(kLabelTip), c.tip) << c.reason;
        EXPECT_TRUE(b.Visible(kPageNotice));
        // The call state returns to 0 and the watchdog ends for every reason, also for those
        // without a text, while the notice stays open until it is closed.
        EXPECT_EQ(CallState(), 0);
        EXPECT_EQ(g_nCallTimerID, 0u);
    }
}

TEST_F(AddrProgressTest, HiddenNoticeKeepsItsText) {
    TWQDovConfStatus ended{};
    // No call was started, so the notice is hidden. The hang-up must leave its text alone, or the
    // next call would open with "对端忙" instead of the calling text.
    b.bench.Post(UI_HUNGUP_CONF_IND, 5, reinterpret_cast<win32::LPARAM>(&ended));
    EXPECT_FALSE(b.Visible(kPageNotice));
    EXPECT_EQ(b.Text(kLabelTip), L"正在呼叫..");
}

TEST_F(AddrProgressTest, ConnectedWhileACallIsPendingLeavesForTheOverview) {
    // This puts the call state at 1, the condition for the connection to count as the awaited one:
    // the state then becomes 2, the watchdog ends and the page clears its back name as it leaves.
    b.Page().StartCallProgress(kAddrCallWatchdogMs);
    SetStatus(em_CALL_CONNECTED, emCallType_P2P);
    b.bench.Post(UI_CONF_STATE_NTY);
    EXPECT_FALSE(b.Visible(kPageNotice));
    EXPECT_EQ(CallState(), 2);
    EXPECT_EQ(g_nCallTimerID, 0u);
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"");
    bool overview = false;
    for (const auto& c : b.bench.Cases()) overview |= c.strCase == kCaseShowDovManage;
    EXPECT_TRUE(overview);
}

TEST_F(AddrProgressTest, ConferenceStateByCallState) {
    struct Case {
        EmCALLSTATE state;
        int callState;
        bool noticeAfter;
        int callStateAfter;
        std::wstring backAfter;
    };
    // The page reacts to a connected conference in state 0 as well, and leaves with the state
    // still 0. In state 3 the same notice changes nothing, and neither does a status that is not
    // yet connected.
    const Case cases[] = {
        {em_CALL_CALLING, 1, true, 1, L"AddrBookDlg"},  // not connected: nothing
        {em_CALL_IDLE, 1, true, 1, L"AddrBookDlg"},
        {em_CALL_CONNECTED, 0, false, 0, L""},            // a conference nobody here started
        {em_CALL_CONNECTED, 3, true, 3, L"AddrBookDlg"},  // another state: nothing
    };
    for (const Case& c : cases) {
        // The third case clears the back name, so it is set again for each case.
        CUIDataMgr::GetInstance()->SetCurBackName(L"AddrBookDlg");
        b.Page().StartCallProgress(0);
        // The state is written after StartCallProgress, which sets it to 1 itself; in the other
        // order the case's value would be lost.
        CUIDataMgr::GetInstance()->m_nCallState = c.callState;
        SetStatus(c.state, emCallType_Conf);
        b.bench.Post(UI_CONF_STATE_NTY);
        EXPECT_EQ(b.Visible(kPageNotice), c.noticeAfter) << c.state << " " << c.callState;
        EXPECT_EQ(CallState(), c.callStateAfter);
        EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), c.backAfter);
    }
}

TEST_F(AddrProgressTest, JoinAnswerOnlyOnThisPage) {
    b.Page().StartCallProgress(0);
    // With another page's name current, the answer belongs to that page: the notice stays open and
    // nothing is logged.
    CUIDataMgr::GetInstance()->SetCurBackName(L"ConfCtrlDlg");
    b.bench.Post(UI_JOIN_CONF_NTY, 0);
    EXPECT_TRUE(b.Visible(kPageNotice));  // another page's: ignored
    EXPECT_THAT(b.bench.LinkCalls(), IsEmpty());

    CUIDataMgr::GetInstance()->SetCurBackName(L"AddrBookDlg");
    // An answer of 0 is a failure: the notice closes and a line is logged, but the call state
    // stays 1. An answer of 1 further down closes the notice too, and leaves the page, as the
    // empty back name shows.
    b.bench.Post(UI_JOIN_CONF_NTY, 0);
    EXPECT_FALSE(b.Visible(kPageNotice));
    EXPECT_THAT(b.bench.LinkCalls(), ElementsAre(L"log 加入会议失败！ false"));
    EXPECT_EQ(CallState(), 1);  // untouched

    b.Page().StartCallProgress(0);
    b.bench.Post(UI_JOIN_CONF_NTY, 1);
    EXPECT_FALSE(b.Visible(kPageNotice));
    EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), L"");
}

TEST_F(AddrProgressTest, WatchdogAt35000) {
    b.Page().StartCallProgress(kAddrCallWatchdogMs);
    // 34999 ms and then 1 ms more pin the watchdog to exactly 35000. Unlike a hang-up, it leaves
    // the call state at 1; it changes the tip, logs the same text and ends its timer.
    b.bench.Advance(34999);
    EXPECT_EQ(b.Text(kLabelTip), L"正在呼叫..");
    b.bench.Advance(1);
    EXPECT_EQ(b.Text(kLabelTip), L"会议开启失败，请稍后再试");
    EXPECT_THAT(b.bench.LinkCalls(), ElementsAre(L"log 会议开启失败，请稍后再试 false"));
    EXPECT_TRUE(b.Visible(kPageNotice));
    EXPECT_EQ(CallState(), 1);  // kept
    EXPECT_EQ(g_nCallTimerID, 0u);
}

TEST_F(AddrProgressTest, BackButtonClosesTheNoticeAndTheSelection) {
    b.LoadBook();
    b.Page().StartCallProgress(kAddrCallWatchdogMs);
    // A text other than the default shows that the button resets the tip besides hiding the
    // notice.
    b.bench.Find(kPage, kLabelTip)->SetText(L"对端忙");
    b.bench.Click(kPage, kBtnNoticeBack);
    EXPECT_FALSE(b.Visible(kPageNotice));
    EXPECT_EQ(b.Text(kLabelTip), L"正在呼叫..");
    EXPECT_NE(g_nCallTimerID, 0u);  // the watchdog runs on
    EXPECT_EQ(CallState(), 1);
}

// ---- the row's button on the bench: the console's services over the fake controllers ----

TEST_F(AddrProgressTest, RowButtonDialsThroughTheFacade) {
    b.AddEntry(L"Room A", "3001", "192.168.1.20");
    b.LoadBook();
    // The terminal is idle, so the press dials the room directly through MakeCall; during a
    // point-to-point call the same press creates a conference on the server instead.
    b.TapInRow(0, kBtnAddrCall);
    ASSERT_EQ(b.bench.Fakes().conf.Count("MakeCall"), 1u);
    const TWQDialParam dial = b.bench.Fakes().conf.Last("MakeCall").Arg<TWQDialParam>(0);
    EXPECT_EQ(std::string(dial.tCalledAddr.achE164), "3001");
    // The address is held with its first part in the lowest byte: 192 is C0, 168 is A8, 1 is 01
    // and 20 is 14, which read from the highest byte down gives 0x1401A8C0.
    EXPECT_EQ(dial.tCalledAddr.dwIP, 0x1401A8C0u);
    EXPECT_TRUE(b.Visible(kPageNotice));
    EXPECT_EQ(CallState(), 1);
    EXPECT_NE(g_nCallTimerID, 0u);
}

// A finger holds the call button of Room 05 while Room 02, above it, is deleted on the terminal:
// Room 06 slides under the finger, and the release calls nobody. Held without a change, the same
// finger calls Room 05.
TEST_F(AddrProgressTest, AHeldCallButtonCallsNoOtherRoomWhenTheListChangesAboveIt) {
    std::vector<uint32_t> rooms;
    // The names run from Room 01 to Room 12 and the numbers from 3001 to 3012. The leading zero
    // keeps the sorted order equal to the number, so Room 05 stands in row 4 and its index in the
    // book is rooms[4].
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        rooms.push_back(b.AddEntry(
            L"Room " + std::wstring(i < 10 ? L"0" : L"") + std::wstring(n.begin(), n.end()),
            ("30" + std::string(i < 10 ? "0" : "") + n).c_str(), ""));
    }
    b.LoadBook();
    const win32::HWND hwnd = b.bench.Window(kPage)->GetHWND();
    // Gives the centre of the row's call button in screen coordinates, which the injected mouse
    // takes. The checks here do not stop the lambda, so a missing button yields an empty rectangle
    // instead of a null access.
    auto fingerOn = [&](int row) {
        DuiLib::CControlUI* button = b.InRow(row, kBtnAddrCall);
        EXPECT_TRUE(button != nullptr && button->IsVisible());
        const win32::RECT rc = button != nullptr ? button->GetPos() : win32::RECT{};
        win32::POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        win32::ClientToScreen(hwnd, &pt);
        return pt;
    };
    auto finger = [&](win32::UINT message, win32::POINT pt) {
        win32::InjectMouse(message, pt);
        b.bench.Pump();
    };
    ASSERT_EQ(b.Find(L"Room 05"), 4);
    // The point is taken once and used for the press and the release: the finger stays still while
    // the rows move beneath it.
    win32::POINT pt = fingerOn(4);

    finger(win32::WM_LBUTTONDOWN, pt);
    // rooms[1] is Room 02. The book changes first, then the notice is posted and the list loaded,
    // and the rooms below move up by one row, which brings Room 06 to row 4.
    ASSERT_TRUE(b.book.DelAddrEntry(rooms[1]));
    b.bench.Post(UI_ADDRBOOK_DELETE, 1, rooms[1]);
    b.LoadBook();
    ASSERT_EQ(b.Find(L"Room 06"), 4) << "another room under the finger";
    finger(win32::WM_LBUTTONUP, pt);
    EXPECT_EQ(b.bench.Fakes().conf.Count("MakeCall"), 0u);
    EXPECT_EQ(CallState(), 0);

    // Room 05 is now in row 3, so the point is worked out again. This half guards the other side:
    // a reload that changes nothing must not cancel a held press.
    ASSERT_EQ(b.Find(L"Room 05"), 3);
    pt = fingerOn(3);
    finger(win32::WM_LBUTTONDOWN, pt);
    b.LoadBook();  // the same rooms again
    finger(win32::WM_LBUTTONUP, pt);
    ASSERT_EQ(b.bench.Fakes().conf.Count("MakeCall"), 1u);
    EXPECT_EQ(
        std::string(b.bench.Fakes().conf.Last("MakeCall").Arg<TWQDialParam>(0).tCalledAddr.achE164),
        "3005");
}

// A finger holds the call button of Room 05 while the terminal deletes it and a new entry,
// Room 05x (3099), takes its book index and its place in the list: the row shows the same index
// but another room, and the release calls nobody.
TEST_F(AddrProgressTest, AHeldCallButtonCallsNoNewEntryThatReusedTheBookIndex) {
    std::vector<uint32_t> rooms;
    for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        // The names run from Room 01 to Room 08 and the numbers from 3001 to 3008, so Room 05 is
        // in row 4 with the book index rooms[4].
        rooms.push_back(
            b.AddEntry(L"Room 0" + std::wstring(n.begin(), n.end()), ("300" + n).c_str(), ""));
    }
    b.LoadBook();
    ASSERT_EQ(b.Find(L"Room 05"), 4);
    DuiLib::CControlUI* button = b.InRow(4, kBtnAddrCall);
    ASSERT_TRUE(button != nullptr && button->IsVisible());
    const win32::RECT rc = button->GetPos();
    win32::POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    win32::ClientToScreen(b.bench.Window(kPage)->GetHWND(), &pt);

    win32::InjectMouse(win32::WM_LBUTTONDOWN, pt);
    b.bench.Pump();
    ASSERT_TRUE(b.book.DelAddrEntry(rooms[4]));
    CAddrEntry e;
    e.SetEntryName("Room 05x");
    e.SetE164("3099");
    TAddrEntryData d;
    e.GetEntryData(&d);
    // The add asks for the freed index and has to get it, or the test would not cover the reuse.
    // "Room 05x" sorts between Room 05 and Room 06, so it also takes row 4.
    ASSERT_EQ(b.book.AddAddrEntry(d, rooms[4]), rooms[4]);
    b.LoadBook();
    ASSERT_EQ(b.Find(L"Room 05x"), 4) << "the new entry under the finger";
    win32::InjectMouse(win32::WM_LBUTTONUP, pt);
    b.bench.Pump();
    // Row and book index are the same at press and release, so neither is enough to tell the rooms
    // apart; the release has to notice that the entry itself is another one.
    EXPECT_EQ(b.bench.Fakes().conf.Count("MakeCall"), 0u);
    EXPECT_EQ(CallState(), 0);
}

TEST_F(AddrProgressTest, ReplacedCallsHangUpIsNoOutcome) {
    b.AddEntry(L"Room A", "3001", "");
    b.LoadBook();
    // Both the conference status and the conference information say point-to-point, which makes
    // the press replace the call: one HangUp for the old call and one CreatConf for the new
    // conference.
    SetStatus(em_CALL_CONNECTED, emCallType_P2P);
    TQemConfInfo conf;
    conf.m_emCallType = emCallType_P2P;
    b.bench.Fakes().qem.Set("GetConfInfo", conf);
    b.TapInRow(0, kBtnAddrCall);
    EXPECT_EQ(b.bench.Fakes().conf.Count("HangUp"), 1u);
    EXPECT_EQ(b.bench.Fakes().serverTemp.Count("CreatConf"), 1u);
    EXPECT_NE(g_nCallTimerID, 0u);
    // The point-to-point call ends: the page keeps waiting for the new conference.
    TWQDovConfStatus ended = m_status;
    // In HangUpByReasonConnectedAndType a hang-up with reason 1 sets the call state to 0. Here it
    // belongs to the call being replaced, so the state, the notice and the watchdog must all stay.
    b.bench.Post(UI_HUNGUP_CONF_IND, 1, reinterpret_cast<win32::LPARAM>(&ended));
    EXPECT_EQ(CallState(), 1);
    EXPECT_TRUE(b.Visible(kPageNotice));
    EXPECT_NE(g_nCallTimerID, 0u);
    // A creation the server never makes ends with the watchdog.
    b.bench.Advance(kAddrCallWatchdogMs);
    EXPECT_EQ(b.Text(kLabelTip), L"会议开启失败，请稍后再试");
    // The next hang-up is an outcome again.
    b.bench.Post(UI_HUNGUP_CONF_IND, 5, reinterpret_cast<win32::LPARAM>(&ended));
    EXPECT_EQ(CallState(), 0);
}

// The server's failure notice of the temporary conference's creation ends the wait at once with
// its words (the panel logs them); another press's failure, or the same notice while a room's
// own call is awaited, leaves the wait alone.
TEST_F(AddrProgressTest, AFailedTemporaryConferenceEndsTheWaitAtOnce) {
    // The expected words come from the same lookup by event, so a change of wording does not break
    // the test.
    const std::wstring word = UrlPressFailureText(ev_Url_CreatConf);
    b.AddEntry(L"Room A", "3001", "");
    b.LoadBook();
    b.TapInRow(0, kBtnAddrCall);  // idle: the terminal dials the room
    ASSERT_NE(g_nCallTimerID, 0u);
    // The press dialled the room and created no conference, so this notice cannot be about the
    // awaited call and must leave the tip and the watchdog alone.
    b.bench.Post(UI_SHOW_ERROR_MESSAGE, ev_Url_CreatConf, 0);
    EXPECT_EQ(b.Text(kLabelTip), L"正在呼叫..");
    EXPECT_NE(g_nCallTimerID, 0u);
    b.bench.Click(kPage, kBtnNoticeBack);

    // From here on the terminal is in a point-to-point call, so the next press creates a temporary
    // conference, and its failure is the one to react to.
    SetStatus(em_CALL_CONNECTED, emCallType_P2P);
    TQemConfInfo conf;
    conf.m_emCallType = emCallType_P2P;
    b.bench.Fakes().qem.Set("GetConfInfo", conf);
    b.TapInRow(0, kBtnAddrCall);
    ASSERT_EQ(b.bench.Fakes().serverTemp.Count("CreatConf"), 1u);
    // The event of a different press comes first, to show that the page checks which request
    // failed and not just that one did.
    b.bench.Post(UI_SHOW_ERROR_MESSAGE, ev_Url_SetConfSpeaker, 0);
    EXPECT_EQ(b.Text(kLabelTip), L"正在呼叫..");
    EXPECT_NE(g_nCallTimerID, 0u);
    // The expected text depends on the event alone; the number sent along with it has no part in
    // the words.
    b.bench.Post(UI_SHOW_ERROR_MESSAGE, ev_Url_CreatConf, 20401);
    EXPECT_EQ(b.Text(kLabelTip), word);
    EXPECT_EQ(g_nCallTimerID, 0u);
    EXPECT_TRUE(b.Visible(kPageNotice));
    EXPECT_EQ(CallState(), 1);  // as the watchdog leaves it
    // Once ended, a late notice changes nothing.
    b.bench.Click(kPage, kBtnNoticeBack);
    // The back button has restored the default tip and the wait has ended, so the same notice,
    // which set the tip a moment ago, must now find nothing to end.
    b.bench.Post(UI_SHOW_ERROR_MESSAGE, ev_Url_CreatConf, 0);
    EXPECT_EQ(b.Text(kLabelTip), L"正在呼叫..");
}

}  // namespace
