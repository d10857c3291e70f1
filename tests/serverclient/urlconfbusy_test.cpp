// The server client under a busy operator, against the fake server with every answer delayed
// as a loaded server answers: the pages' lists stay fresh, each command waits only for what
// goes ahead of it, every terminal's sources are read, and a listed conference the room left
// keeps its detail read.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/serverclient/urlbusy_panel.h"
#include "tests/serverclient/urlconf_test_util.h"

namespace conftest {
namespace {

class ConfBusyTest : public ConfTest {
protected:
    void TearDown() override {
        m_server.Delay(0);
        ConfTest::TearDown();
    }
    CUrlConfCtrl* Ctrl() { return static_cast<CUrlConfCtrl*>(m_conf); }
};

// A mute every 2 s against a server that answers in 3 s (at a thirtieth of the time), with
// the monitor heartbeat every 10 s and the panel's re-read after each mute: the presses outpace
// the server, so commands queue (the waiting mute takes the later presses of its switch); yet
// no list of the panel grows older than about three times what it is with nobody pressing (the
// timer lane has every third exchange while presses queue). Each press
// is at the server after at most the exchange in flight, the commands ahead of it and the timer
// turns among them: with A the commands ahead, 4 A + 2 exchanges. Each answer's row is read with
// the pages' reads of the list.
TEST_F(ConfBusyTest, ASteadyOperatorLeavesEveryListUnderAboutThreeTimesItsPeriod) {
    urlbusy::TBusyCase c;
    // Half the presses keep the test short; the queue fills all the same.
    c.nPresses = 30;
    m_server.Delay(c.dServerMs * c.dScale / 1000);
    urlbusy::CBusyPanel panel(Ctrl(), "c1", "c1-mt1");
    size_t nSeen = 0;
    int nOther = 0;
    const urlbusy::TBusyFigures f = panel.Run(
        c,
        [&] {
            Pump([] { return false; }, 0);
            for (; nSeen < m_ui.size(); ++nSeen)
                panel.OnUi(m_ui[nSeen].id, static_cast<int64_t>(m_ui[nSeen].lParam));
        },
        [&] {
            // Another room's speaker goes off and on.
            Json::Value mts = m_server.ConfState()["c1"]["mts"];
            mts[2]["silence"] = ++nOther % 2;
            Json::Value cmd(Json::objectValue);
            cmd["set"]["c1"]["mts"] = mts;
            m_server.Confs(WriteJsonParams(cmd));
        });
    Drain();  // what the panel posted has run before the panel goes
    ASSERT_EQ(f.mutes.size(), static_cast<size_t>(c.nPresses));
    const double exchangeMs = f.dLongestExchangeMs;
    double mostOfBound = 0;
    bool bQueued = false;
    for (size_t i = 0; i < f.mutes.size(); ++i) {
        const urlbusy::TMute& m = f.mutes[i];
        ASSERT_GE(m.dWaitMs, 0) << "mute " << i << " not handled";
        const double boundMs = static_cast<double>(4 * m.nAhead + 2) * exchangeMs;
        EXPECT_LE(m.dAtServerMs, boundMs)
            << "mute " << i << " with " << m.nAhead << " commands ahead";
        mostOfBound = std::max(mostOfBound, m.dAtServerMs / boundMs);
        bQueued |= m.nAhead != 0;
    }
    EXPECT_TRUE(bQueued) << "the presses did outpace the server";
    for (const auto& [ev, periodMs] : f.periodMs) {
        ASSERT_EQ(f.busyMs.count(ev), 1u) << ev;
        EXPECT_LT(f.busyMs.at(ev), 3.5 * periodMs)
            << "list " << ev << ": period " << periodMs << " ms, busy " << f.busyMs.at(ev);
    }
    EXPECT_EQ(f.periodMs.size(), urlbusy::RoundReads().size());
    // The row's re-read goes with the pages' reads (a round's eleven and the heartbeat at most).
    EXPECT_LE(f.MostRowExchanges(), 12);
    RecordProperty("mean_wait_ms", std::to_string(f.MeanWaitMs()));
    RecordProperty("most_stale", std::to_string(f.MostStale().second));
    RecordProperty("most_wait_of_bound", std::to_string(mostOfBound));
}

// The endpoint list of a round asks for each terminal's sources: reads that differ only in the
// terminal are as many reads, none taken for a repeat of another's.
TEST_F(ConfBusyTest, ARoundsSourceReadsOfEveryTerminalAreAllSent) {
    m_server.Confs(R"({"confs":[{"conf_id":"c1","name":"One","mt_count":6}]})");
    // The list's own answer is held, so that the round's other reads wait behind its sources.
    m_server.HoldPath("/api/v1/vc/confs/c1/mts", true, "GET", 1);
    {
        CUrlPeriodicReads scope(m_conf);
        ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
        ASSERT_EQ(m_conf->GetConfVadInfo(Ids("c1")), 0);
    }
    ASSERT_TRUE(
        Pump([&] { return !Sent("/api/v1/vc/confs/c1/mts").empty(); }, zel_test::kDeadlineMs));
    m_server.HoldPath("/api/v1/vc/confs/c1/mts", false);
    Drain();
    std::vector<std::string> paths;
    for (const Json::Value& r : Sent("/videos")) paths.push_back(r["path"].asString());
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back("/api/v1/vc/confs/c1/mts/c1-mt" + std::to_string(i) + "/videos");
    EXPECT_EQ(paths, expected);
    std::vector<TUrlMtInfo> mts;
    m_conf->GetConfMtList(&mts);
    ASSERT_EQ(mts.size(), 6u);
    for (const TUrlMtInfo& mt : mts) EXPECT_NE(mt.wVideoNum, 0) << mt.achMtId;
}

// The room left c1 (its end was refused, so it stays listed): the next list still reads its
// detail, and the join page gets it.
TEST_F(ConfBusyTest, AListedConferenceTheRoomLeftKeepsItsDetailRead) {
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    m_conf->ClearConfData(true);
    m_server.Clear();
    m_ui.clear();
    {
        CUrlPeriodicReads scope(m_conf);
        ASSERT_EQ(m_conf->GetStartConfList(), 0);
    }
    Drain();
    EXPECT_EQ(Sent("/api/v1/vc/confs/c1").size(), 1u);
    EXPECT_EQ(Ui(UI_FRESH_CONF_INFO_NTY).size(), 1u) << Text(m_ui);
    // What would read the room's conference on its behalf stays unsent until the UI names it.
    EXPECT_TRUE(Sent("/api/v1/vc/confs/c1/mts").empty());
}

}  // namespace
}  // namespace conftest
