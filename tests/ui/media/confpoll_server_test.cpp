// The poll and roll-call tabs against the fake conference server through the real server
// client: a conference of the fake with the room's chair and three rooms; the room's side (its
// conference state and record, the terminal's controllers) from the bench's fakes. The panel's
// reads fill the client's endpoints, chair and poll state; the tabs' requests reach the fake,
// and the poll state it answers comes back to the tab.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/ZelMsgManager.h"
#include "duilib/ButtonUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "platform/bexinit.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "tests/ui/pagebench/ServerBenchTest.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/media/ConfPollLogic.h"
#include "ui/media/ConfRollLogic.h"
#include "win32/clock.h"
#include "win32/window.h"

namespace {

using ::testing::ElementsAre;

using pagebench::kPanelWindow;
constexpr char kPollConf[] = "0512520";

class ConfPollServerTest : public pagebench::ServerBenchTest {
protected:
    void SetUp() override {
        m_server.Confs(std::string(R"({"confs": [{"conf_id": ")") + kPollConf +
                       R"(", "name": "Poll review", "mt_count": 4, "chairman": ")" + kPollConf +
                       R"(-mt0"}]})");
        TQemConfInfo info;
        info.m_wConfID = 7;
        // The terminal knows the fake's rooms by their names, as endpoints 1 to 4.
        for (uint16_t i = 0; i < 4; ++i) {
            TDovInfo room{};
            room.m_wEpID = static_cast<uint16_t>(i + 1);
            std::snprintf(room.m_achRoomName, sizeof room.m_achRoomName, "Room %u", i);
            room.m_bOnline = 1;
            info.m_vecDovList.push_back(room);
        }
        InConference(kPollConf, info);
        m_bench.UseConsoleShell();
        // The server client's UI ids reach the pages through the bus, as in the console.
        ASSERT_NO_FATAL_FAILURE(LogInToServer(&ToBus));
        m_bench.Open(kPanelWindow);
        m_bench.Open(L"MainMenu", false);
        // One round of the panel's reads: endpoints, chair, poll state.
        m_bench.Post(UI_CONF_STATE_NTY, 1, 0);
        Drain();
        m_server.Clear();
    }
    // Everything asked before has reached the fake and its answers have come back.
    void Drain() {
        ASSERT_NO_FATAL_FAILURE(ServerBenchTest::Drain());
        PumpUntil([] { return false; }, 50);
    }
    // The fake's log: "METHOD path" of this conference's requests that change something.
    std::vector<std::string> Changes() { return m_server.ConfChanges(kPollConf); }
    Json::Value Conf() { return m_server.ConfState()[kPollConf]; }
    void Page(int index) {
        DuiLib::CControlUI* pages = m_bench.Find(kPanelWindow, L"ConfCtrlSlideTab");
        static_cast<DuiLib::CSlideTabLayoutUI*>(pages->GetInterface(L"SlideTabLayout"))
            ->SelectItem(index);
        m_bench.Advance(500);
    }
    void Check(const wchar_t* list, int row) {
        auto* rows = static_cast<DuiLib::CTouchListUI*>(
            m_bench.Find(kPanelWindow, list)->GetInterface(L"TouchList"));
        DuiLib::CControlUI* box =
            m_bench.Pm(kPanelWindow)->FindSubControlByName(rows->GetItemAt(row), L"BtnConfDovSel");
        static_cast<DuiLib::COptionUI*>(box->GetInterface(L"Option"))->Selected(true, true);
        m_bench.Pump();
    }
    std::wstring Images(const wchar_t* button) {
        auto* b = static_cast<DuiLib::CButtonUI*>(
            m_bench.Find(kPanelWindow, button)->GetInterface(L"Button"));
        return b->GetNormalImage();
    }
};

TEST_F(ConfPollServerTest, ServerPollOfThreeRoomsStartsPausesResumesAndStops) {
    Page(3);
    m_bench.Click(kPanelWindow, L"BtnAddPoll");
    for (int row : {0, 1, 2}) Check(L"PollDovConfList", row);  // the chair is not offered
    m_bench.Click(kPanelWindow, L"BtnPSelOK");
    ASSERT_TRUE(m_bench.SelectItem(kPanelWindow, L"ComboPollTime", 3));
    m_bench.SetText(kPanelWindow, L"edtPollInterval", L"45");
    m_bench.Click(kPanelWindow, L"BtnCheckConfPoll");
    Drain();
    Json::Value poll = Conf()["poll"];
    EXPECT_EQ(poll["state"].asInt(), 1);
    EXPECT_EQ(poll["keep_time"].asInt(), 45);
    EXPECT_EQ(poll["mode"].asInt(), 11);
    ASSERT_EQ(poll["members"].size(), 3u);
    EXPECT_EQ(poll["members"][0]["mt_id"].asString(), std::string(kPollConf) + "-mt1");
    EXPECT_EQ(poll["members"][2]["mt_id"].asString(), std::string(kPollConf) + "-mt3");
    // The state came back: stop and pause offered, the polled room blue.
    EXPECT_EQ(Images(L"BtnCheckConfPoll"), L"res/confctrl/confpoll/stoppoll.png");
    EXPECT_TRUE(m_bench.Find(kPanelWindow, L"pauselayout")->IsVisible());
    auto* list = static_cast<DuiLib::CListUI*>(
        m_bench.Find(kPanelWindow, L"PollList")->GetInterface(L"List"));
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetItemAt(0)->GetBkColor(), 0xFF379FDB);
    EXPECT_EQ(m_bench.Text(kPanelWindow, L"edtPollInterval"), L"45");

    m_bench.Click(kPanelWindow, L"BtnCheckPause");
    Drain();
    EXPECT_EQ(Conf()["poll"]["state"].asInt(), 2);
    m_bench.Post(UI_CLOUD_REFRESH_POLL);
    EXPECT_EQ(Images(L"BtnCheckPause"), L"res/confctrl/confpoll/restartpoll.png");
    m_bench.Click(kPanelWindow, L"BtnCheckPause");
    Drain();
    EXPECT_EQ(Conf()["poll"]["state"].asInt(), 1);
    m_bench.Click(kPanelWindow, L"BtnCheckConfPoll");
    Drain();
    EXPECT_EQ(Conf()["poll"]["state"].asInt(), 0);
    EXPECT_THAT(Changes(), ElementsAre("PUT /chairman_poll", "PUT /chairman_poll/state",
                                       "PUT /chairman_poll/state", "PUT /chairman_poll/state"));
    EXPECT_EQ(Images(L"BtnCheckConfPoll"), L"res/confctrl/confpoll/beginpoll.png");
}

TEST_F(ConfPollServerTest, RollCallOfThreeRooms) {
    Page(11);
    // The chair the panel's reads reported is the roller until another is picked.
    const std::string chair = std::string(kPollConf) + "-mt0";
    ASSERT_TRUE(
        PumpUntil([&] { return chair == CConfRollLogic::GetInstance()->GetRollerMt().achMtId; }));
    m_bench.Click(kPanelWindow, L"BtnAddRoller");
    Check(L"RollDovConfList", 1);  // Room 1
    m_bench.Click(kPanelWindow, L"BtnRollPSelOK");
    m_bench.Click(kPanelWindow, L"BtnRollAdd");
    for (int row : {0, 2, 3}) Check(L"RollDovConfList", row);  // Room 0 (the chair), 2, 3
    m_bench.Click(kPanelWindow, L"BtnRollPSelOK");
    m_bench.Select(kPanelWindow, L"CheckStartConfroll", true);
    Drain();
    EXPECT_EQ(Conf()["chairman"].asString(), std::string(kPollConf) + "-mt1");
    EXPECT_EQ(Conf()["speaker"].asString(), std::string(kPollConf) + "-mt1");
    EXPECT_THAT(Changes(), ElementsAre("PUT /chairman", "PUT /speaker", "DELETE /mxrs/1"));
    ASSERT_EQ(CConfRollLogic::GetInstance()->GetRollList().size(), 3u);
    ASSERT_EQ(static_cast<DuiLib::CListUI*>(
                  m_bench.Find(kPanelWindow, L"RollList")->GetInterface(L"List"))
                  ->GetCount(),
              3);

    m_server.Clear();
    ASSERT_TRUE(m_bench.SelectItem(kPanelWindow, L"RollList", 0));
    m_bench.Click(kPanelWindow, L"BtnNextConf");
    Drain();
    m_bench.Post(UI_CONF_STATE_NTY, 1, 0);  // the panel reads the mix back
    Drain();
    m_bench.Advance(20);
    m_bench.Click(kPanelWindow, L"BtnNextConf");
    Drain();
    EXPECT_EQ(Conf()["speaker"].asString(), std::string(kPollConf) + "-mt3");
    Json::Value mix = Conf()["mix"];
    ASSERT_EQ(mix["members"].size(), 2u);
    EXPECT_EQ(mix["members"][0]["mt_id"].asString(), std::string(kPollConf) + "-mt1");
    EXPECT_EQ(mix["members"][1]["mt_id"].asString(), std::string(kPollConf) + "-mt3");
    EXPECT_THAT(Changes(), ElementsAre("PUT /speaker", "POST /mixs", "PUT /speaker",
                                       "DELETE /mixs/1/members", "POST /mixs/1/members"));

    // Attended and absent go to the terminal.
    m_bench.Advance(20);
    DuiLib::CListUI* list = static_cast<DuiLib::CListUI*>(
        m_bench.Find(kPanelWindow, L"RollList")->GetInterface(L"List"));
    zel_test::Notify(
        *m_bench.Pm(kPanelWindow),
        m_bench.Pm(kPanelWindow)->FindSubControlByName(list->GetItemAt(2), L"BtnAttend"), L"click");
    zel_test::Notify(
        *m_bench.Pm(kPanelWindow),
        m_bench.Pm(kPanelWindow)->FindSubControlByName(list->GetItemAt(2), L"BtnAbsent"), L"click");
    const auto marks = m_bench.Fakes().conf.CallsOf("UpdateRollCallPresentState");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].Arg<TWqRollCallPresentStateMsg>(0).m_atEpState[0].m_wEpID, 4);  // Room 3
    EXPECT_EQ(marks[0].Arg<TWqRollCallPresentStateMsg>(0).m_atEpState[0].m_wEpState, 0);
    EXPECT_EQ(marks[1].Arg<TWqRollCallPresentStateMsg>(0).m_atEpState[0].m_wEpState, 2);

    m_server.Clear();
    ASSERT_EQ(CConfRollLogic::GetInstance()->GetCallIndex(), 2);
    m_bench.Select(kPanelWindow, L"CheckStartConfroll", false);
    Drain();
    EXPECT_TRUE(Conf()["mix"].isNull());
    EXPECT_THAT(Changes(), ElementsAre("DELETE /mxrs/1", "DELETE /mixs/1"));
}

}  // namespace

namespace {

// Two calls in a row with no read of the panel between them: each moves the speaker and mixes
// the roller with the room called, whether the client has read the mix back yet or not.
TEST_F(ConfPollServerTest, TwoNextsInARowEachSetTheSpeakerAndTheMix) {
    Page(11);
    const std::string chair = std::string(kPollConf) + "-mt0";
    ASSERT_TRUE(
        PumpUntil([&] { return chair == CConfRollLogic::GetInstance()->GetRollerMt().achMtId; }));
    m_bench.Click(kPanelWindow, L"BtnAddRoller");
    Check(L"RollDovConfList", 1);  // Room 1
    m_bench.Click(kPanelWindow, L"BtnRollPSelOK");
    m_bench.Click(kPanelWindow, L"BtnRollAdd");
    for (int row : {0, 2, 3}) Check(L"RollDovConfList", row);
    m_bench.Click(kPanelWindow, L"BtnRollPSelOK");
    m_bench.Select(kPanelWindow, L"CheckStartConfroll", true);
    Drain();
    m_server.Clear();
    ASSERT_TRUE(m_bench.SelectItem(kPanelWindow, L"RollList", 0));
    m_bench.Click(kPanelWindow, L"BtnNextConf");
    m_bench.Advance(20);  // the list's reselection
    m_bench.Click(kPanelWindow, L"BtnNextConf");
    Drain();
    EXPECT_EQ(Conf()["speaker"].asString(), std::string(kPollConf) + "-mt3");
    Json::Value mix = Conf()["mix"];
    ASSERT_EQ(mix["members"].size(), 2u);
    EXPECT_EQ(mix["members"][0]["mt_id"].asString(), std::string(kPollConf) + "-mt1");
    EXPECT_EQ(mix["members"][1]["mt_id"].asString(), std::string(kPollConf) + "-mt3");

    // Once the client knows the mix of chosen members: the removal and the addition each time.
    ASSERT_TRUE(PumpUntil([] {
        TUrlMixInfo known{};
        CCurlInterface::GetInstance()->GetConfCtrlIF()->GetMixInfo(&known);
        return known.wMode == 2;
    }));
    m_server.Clear();
    m_bench.Advance(20);
    m_bench.Click(kPanelWindow, L"BtnNextConf");
    m_bench.Advance(20);
    m_bench.Click(kPanelWindow, L"BtnNextConf");
    Drain();
    EXPECT_THAT(Changes(),
                ElementsAre("PUT /speaker", "DELETE /mixs/1/members", "POST /mixs/1/members",
                            "PUT /speaker", "DELETE /mixs/1/members", "POST /mixs/1/members"));
    EXPECT_EQ(Conf()["speaker"].asString(), std::string(kPollConf) + "-mt2");
    mix = Conf()["mix"];
    ASSERT_EQ(mix["members"].size(), 2u);
    EXPECT_EQ(mix["members"][0]["mt_id"].asString(), std::string(kPollConf) + "-mt1");
    EXPECT_EQ(mix["members"][1]["mt_id"].asString(), std::string(kPollConf) + "-mt2");
}

}  // namespace
