// The request queue against the fake server with answers held: the operator's requests are never
// folded into the panel's reads, a read asked for after a change describes the conference after
// it, a command goes right after the exchange in flight whatever reads and details wait, and
// nothing names a conference the room has left.
#include <cstring>
#include <string>
#include <vector>

#include "protocol/uimsgid.h"

#include "tests/serverclient/urlconf_test_util.h"

namespace conftest {
namespace {

constexpr char kConfPath[] = "/api/v1/vc/confs/c1";

class ConfQueueTest : public ConfTest {
protected:
    void SetUp() override {
        ConfTest::SetUp();
        // A held answer is awaited, not timed out.
        SetUrlTimeoutMs(zel_test::kDeadlineMs);
    }
    void TearDown() override {
        m_server.Hold(false);
        ConfTest::TearDown();
    }

    // The panel's round of reads of c1.
    void PostRound() {
        const TUrlConfMtId id = Ids("c1");
        const TUrlConfIdText text = ConfText("c1");
        m_conf->BeginPeriodicReads();
        for (uint16_t w :
             {m_conf->GetConfInfo(id), m_conf->GetConfMts(id), m_conf->GetConfInspections(id),
              m_conf->GetConfMonitors(id), m_conf->GetConfMtMxrs(id), m_conf->GetConfMixInfo(id),
              m_conf->GetConfVadInfo(id), m_conf->GetConfChairMan(text),
              m_conf->GetConfSpeaker(text), m_conf->GetConfPoll(id),
              m_conf->GetConfVideoList(id)}) {
            EXPECT_EQ(w, 0);
        }
        m_conf->EndPeriodicReads();
    }
    // "METHOD path" of every request the fake got, "_method" applied, in order; the probes of
    // the session that follow a refusal the client does not know (the fake refuses a detail of
    // a conference it does not hold) are part of the refused exchange and left out.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const Json::Value& r : m_server.Log()) {
            if (r["path"].asString() == "/api/v1/system/heartbeat") continue;
            const std::string method = r["params"].isObject() && r["params"].isMember("_method")
                                           ? r["params"]["_method"].asString()
                                           : r["method"].asString();
            out.push_back(method + " " + r["path"].asString());
        }
        return out;
    }
    // Waits until the fake has got a request of that line (the client is then at it).
    bool WaitSent(const std::string& line) {
        return Pump(
            [&] {
                for (const std::string& l : Lines())
                    if (l == line) return true;
                return false;
            },
            zel_test::kDeadlineMs);
    }
    static size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return i;
        return lines.size();
    }
};

// The dual button reads the conference naming the endpoint and waits for its own answer.
TEST_F(ConfQueueTest, TheDualAskedWhileTheRoundsConferenceReadIsHeldIsAnsweredAndStartsTheDual) {
    m_server.Confs(R"({"confs":[{"conf_id":"c1","name":"One","mt_count":3,"dual_mode":1}]})");
    m_server.HoldPath(kConfPath, true, "GET", 1);
    PostRound();
    ASSERT_TRUE(WaitSent(std::string("GET ") + kConfPath));
    ASSERT_EQ(m_conf->GetConfInfo(Ids("c1", "c1-mt2")), 0);
    m_server.HoldPath(kConfPath, false);
    ASSERT_TRUE(WaitUi(UI_DUAL_MODE_NTY)) << Text(m_ui);
    EXPECT_EQ(Ui(UI_DUAL_MODE_NTY)[0].wParam, 1u);
    // What the panel does with a dual mode of 1.
    ASSERT_EQ(m_conf->ConfDual(Ids("c1", "c1-mt2"), 1), 0);
    Drain();
    EXPECT_EQ(m_server.ConfState()["c1"]["mts"][2]["dual"].asInt(), 1);
}

// Read speaker, set speaker, read speaker, all waiting behind a held exchange.
TEST_F(ConfQueueTest, ASpeakerChangeAndItsReReadWhileTheRoundWaitsShowTheNewSpeaker) {
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    m_server.HoldPath(kConfPath, true, "GET", 1);
    PostRound();
    ASSERT_TRUE(WaitSent(std::string("GET ") + kConfPath));
    ASSERT_EQ(m_conf->SetConfSpeaker(Ids("c1", "c1-mt2")), 0);
    // The panel's re-read after the change.
    ASSERT_EQ(m_conf->GetConfSpeaker(ConfText("c1")), 0);
    m_server.HoldPath(kConfPath, false);
    Drain();
    TUrlMtInfo speaker{};
    m_conf->GetSpeakerMt(&speaker);
    EXPECT_STREQ(speaker.achMtId, "c1-mt2");
    const std::vector<std::string> lines = Lines();
    const size_t set = IndexOf(lines, "PUT /api/v1/vc/confs/c1/speaker");
    ASSERT_LT(set, lines.size());
    EXPECT_LT(IndexOf(std::vector<std::string>(lines.begin() + static_cast<long>(set), lines.end()),
                      "GET /api/v1/vc/confs/c1/speaker"),
              lines.size() - set);
}

// A periodic read that repeats one in flight is sent again when a change came in between.
TEST_F(ConfQueueTest, ARepeatOfAReadInFlightIsSentOnlyWhenAChangeCameAfterIt) {
    const std::string speaker = "GET /api/v1/vc/confs/c1/speaker";
    auto count = [&] {
        size_t n = 0;
        for (const std::string& l : Lines()) n += l == speaker ? 1 : 0;
        return n;
    };
    for (bool bChange : {false, true}) {
        m_server.Clear();
        m_server.HoldPath("/api/v1/vc/confs/c1/speaker", true, "GET", 1);
        m_conf->BeginPeriodicReads();
        ASSERT_EQ(m_conf->GetConfSpeaker(ConfText("c1")), 0);
        m_conf->EndPeriodicReads();
        ASSERT_TRUE(WaitSent(speaker));
        if (bChange) {
            ASSERT_EQ(m_conf->SetConfSpeaker(Ids("c1", "c1-mt1")), 0);
        }
        m_conf->BeginPeriodicReads();
        ASSERT_EQ(m_conf->GetConfSpeaker(ConfText("c1")), 0);
        m_conf->EndPeriodicReads();
        m_server.HoldPath("/api/v1/vc/confs/c1/speaker", false);
        Drain();
        EXPECT_EQ(count(), bChange ? 2u : 1u) << "change " << bChange;
    }
}

// Ten thousand conferences listed: their details wait behind the operator's request, which goes
// right after the detail in flight, ahead of the held round too.
TEST_F(ConfQueueTest, ACommandPostedBehindAHeldRoundAndAHeldSweepIsSentNext) {
    std::string list = R"({"success":1,"total":10000,"confs":[)";
    for (int i = 0; i < 10000; ++i) {
        list += (i == 0 ? "" : ",") + std::string(R"({"conf_id":"s)") + std::to_string(i) +
                R"(","name":"S"})";
    }
    list += "]}";
    ScriptBody("/api/v1/vc/confs", list);
    m_server.HoldPath("/api/v1/vc/confs/s0", true, "GET", 1);
    // The sweep stops again at its third detail while the test looks.
    m_server.HoldPath("/api/v1/vc/confs/s2", true, "GET", 1);
    m_conf->BeginPeriodicReads();
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    m_conf->EndPeriodicReads();
    ASSERT_TRUE(WaitSent("GET /api/v1/vc/confs/s0"));
    PostRound();
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), 1), 0);
    m_server.HoldPath("/api/v1/vc/confs/s0", false);
    const std::string mute = "PUT /api/v1/vc/confs/c1/mts/c1-mt1/mute";
    std::vector<std::string> lines;
    ASSERT_TRUE(Pump(
        [&] {
            lines = Lines();
            return lines.size() > IndexOf(lines, "GET /api/v1/vc/confs/s0") + 1;
        },
        zel_test::kDeadlineMs));
    EXPECT_EQ(lines[IndexOf(lines, "GET /api/v1/vc/confs/s0") + 1], mute);
    // The round goes before the rest of the details.
    ASSERT_TRUE(WaitSent("GET /api/v1/vc/confs/s2"));
    lines = Lines();
    EXPECT_LT(IndexOf(lines, "GET /api/v1/vc/confs/c1/recorders"),
              IndexOf(lines, "GET /api/v1/vc/confs/s1"));
    // The rest of the sweep is not this test's: it would only fill the fake's output.
    (void)GetUrlMsgHandler()->WithdrawIf(
        [](EmUrlLane emLane, const TRecvMsg&) { return emLane == EmUrlLane::sweep; });
    m_server.HoldPath("/api/v1/vc/confs/s2", false);
}

// The panel's re-read of the endpoints after an answered mute waits for the presses made
// meanwhile and goes once after the last of them, with the pages' reads (one re-read for the
// run; no press waits for it), and the mute
// pressed again while it waited is sent once, answering both presses. The server answers one
// exchange at a time, each once the panel has heard of the answers before it: a panel slow to post
// its re-read (a loaded machine) does not let the next exchanges go first.
TEST_F(ConfQueueTest, TheRowsReReadAfterAnAnsweredMuteGoesOnceAfterTheLaterPresses) {
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    m_server.Clear();
    m_ui.clear();
    const std::string mute = "/api/v1/vc/confs/c1/mts/c1-mt1/mute";
    m_server.HoldPath(mute, true, "POST", 1);
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), 1), 0);
    ASSERT_TRUE(WaitSent("PUT " + mute));
    PostRound();
    // Pressed while the first mute is at the server: the speaker of mt2, mt1 twice more.
    ASSERT_EQ(m_conf->MtsQuiet(Ids("c1", "c1-mt2"), 1), 0);
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), 0), 0);
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), 1), 0);
    m_server.Hold(true);
    m_server.HoldPath(mute, false);
    // What the panel does with each answer it hears of. An answer's notice reaches it before
    // the next request leaves (the handler waits for the panel to take it), so a request held
    // now is let go only once the re-reads of the notices before it are posted.
    size_t nSeen = 0;
    const auto panel = [&] {
        for (; nSeen < m_ui.size(); ++nSeen) {
            if (m_ui[nSeen].id == UI_FRESH_CONF_MTS_NTY && m_ui[nSeen].lParam == 1) {
                EXPECT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
            }
        }
        if (Ui(UI_FRESH_CONF_MTS_NTY).size() == 4) return true;
        m_server.ReleaseHeld();
        return false;
    };
    ASSERT_TRUE(Pump(panel, zel_test::kDeadlineMs)) << Text(m_ui);
    m_server.Hold(false);
    Drain();
    const std::vector<std::string> lines = Lines();
    size_t nMutes = 0;
    size_t nLastPress = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("PUT ", 0) != 0) continue;
        nMutes += lines[i] == "PUT " + mute ? 1 : 0;
        nLastPress = i;
    }
    std::string order;
    for (const std::string& l : lines) order += l + "\n";
    // The presses' one re-read: after the last press, at most a round's reads (eleven) and
    // their sources between.
    const std::vector<std::string> after(lines.begin() + static_cast<long>(nLastPress),
                                         lines.end());
    const size_t nReRead = IndexOf(after, "GET /api/v1/vc/confs/c1/mts");
    EXPECT_LT(nReRead, after.size()) << order;
    EXPECT_LE(nReRead, 13u) << order;
    size_t nReReads = 0;
    for (size_t i = 0; i < nLastPress; ++i)
        nReReads += lines[i] == "GET /api/v1/vc/confs/c1/mts" ? 1 : 0;
    EXPECT_LE(nReReads, 1u) << "at most the round's read of the list before the last press:\n"
                            << order;
    EXPECT_EQ(nMutes, 2u) << "the mute pressed twice while it waited went once";
    for (const UiMsg& m : Ui(UI_FRESH_CONF_MTS_NTY)) EXPECT_EQ(m.lParam, 1) << Text(m_ui);
    EXPECT_EQ(m_server.ConfState()["c1"]["mts"][1]["mute"].asInt(), 1) << "the last press";
}

// An answered mute has its row read again right after it; a join and a read of the list posted
// after the answer (the re-read still at the server, or already gone), or a join posted while the
// mute was at the server and a read after the answer, are sent in that order, and the list that
// comes back holds the joined room.
TEST_F(ConfQueueTest, AReadPostedAfterAJoinShowsTheJoinedRoomWhateverTheMutesReReadDoes) {
    const std::string list = "/api/v1/vc/confs/c1/mts";
    const std::string mute = list + "/c1-mt1/mute";
    const struct {
        const char* account;
        bool bJoinFirst;  // the join posted while the mute is at the server
        bool bReReadHeld;
    } cases[] = {{"guest-a", false, false}, {"guest-b", false, true}, {"guest-c", true, true}};
    uint32_t dwOn = 0;
    for (const auto& c : cases) {
        ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
        Drain();
        m_server.Clear();
        m_ui.clear();
        TUrlJoinMt join{};
        std::strncpy(join.achConfId, "c1", sizeof join.achConfId - 1);
        std::strncpy(join.achAccount, c.account, sizeof join.achAccount - 1);
        if (c.bJoinFirst) m_server.HoldPath(mute, true, "POST", 1);
        if (c.bReReadHeld) m_server.HoldPath(list, true, "GET", 1);
        ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), dwOn ^= 1), 0);
        if (c.bJoinFirst) {
            ASSERT_TRUE(WaitSent("PUT " + mute)) << c.account;
            ASSERT_EQ(m_conf->JoinConf({join}), 0);
            m_server.HoldPath(mute, false);
        }
        ASSERT_TRUE(WaitUi(UI_FRESH_CONF_MTS_NTY)) << c.account;
        ASSERT_EQ(Ui(UI_FRESH_CONF_MTS_NTY).front().lParam, 1) << c.account;
        if (c.bReReadHeld) {
            ASSERT_TRUE(WaitSent("GET " + list)) << c.account << ": the answer's re-read";
        }
        if (!c.bJoinFirst) {
            ASSERT_EQ(m_conf->JoinConf({join}), 0);
        }
        ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
        if (c.bReReadHeld) m_server.HoldPath(list, false);
        Drain();
        const std::vector<std::string> lines = Lines();
        const size_t joinAt = IndexOf(lines, "POST " + list);
        ASSERT_LT(joinAt, lines.size()) << c.account;
        size_t lastRead = lines.size();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == "GET " + list) lastRead = i;
        ASSERT_LT(lastRead, lines.size()) << c.account;
        EXPECT_GT(lastRead, joinAt) << c.account << ": the read went before the join";
        std::vector<TUrlMtInfo> mts;
        m_conf->GetConfMtList(&mts);
        bool bJoined = false;
        for (const TUrlMtInfo& mt : mts) bJoined = bJoined || std::string(mt.achAlias) == c.account;
        EXPECT_TRUE(bJoined) << c.account << ": the list lacks the joined room";
    }
}

// A list read under way when the room leaves its conference is dropped when it comes: with no
// conference named since, or with another named, the list stays what leaving (and naming) made it.
TEST_F(ConfQueueTest, AListOfAConferenceLeftNeverRefillsTheList) {
    m_server.Confs(R"({"confs":[{"conf_id":"c2","name":"Two","mt_count":2}]})");
    const std::string list = "/api/v1/vc/confs/c1/mts";
    const struct {
        const char* name;
        const char* next;  // the conference named after leaving; none when empty
        size_t rooms;
    } cases[] = {{"none named since", "", 0}, {"another named since", "c2", 2}};
    for (const auto& c : cases) {
        ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
        Drain();
        m_server.HoldPath(list, true, "GET", 1);
        ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
        ASSERT_TRUE(WaitSent("GET " + list)) << c.name;
        m_conf->ClearConfData(true);
        if (*c.next != '\0') {
            ASSERT_EQ(m_conf->GetConfMts(Ids(c.next)), 0);
        }
        m_server.HoldPath(list, false);
        Drain();
        std::vector<TUrlMtInfo> mts;
        m_conf->GetConfMtList(&mts);
        EXPECT_EQ(mts.size(), c.rooms) << c.name;
        for (const TUrlMtInfo& mt : mts)
            EXPECT_EQ(std::string(mt.achMtId).rfind(c.next, 0), 0u) << c.name << ": " << mt.achMtId;
        m_server.Clear();
    }
}

// A press that finds the queue full is refused at once, with the notice its page shows as the
// operation's failure; nothing is queued for it.
TEST_F(ConfQueueTest, APressRefusedAtTheQueuesCapEndsInItsRefusedNotice) {
    m_server.Hold(true);
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    ASSERT_TRUE(WaitSent("GET /api/v1/vc/confs/c1/mts"));
    // Other rooms' switches fill the queue.
    for (size_t i = 0; i < URL_APP_MAILBOX; ++i) {
        const std::string mt = "c1-mt" + std::to_string(10 + i);
        ASSERT_EQ(m_conf->MtsQuiet(Ids("c1", mt.c_str()), 1), 0) << i;
    }
    m_ui.clear();
    EXPECT_NE(m_conf->MtsMute(Ids("c1", "c1-mt1"), 1), 0);
    EXPECT_NE(m_conf->HangUpMts({Ids("c1", "c1-mt2")}, 0), 0);
    Pump([] { return false; }, 0);
    EXPECT_EQ(Text(m_ui), Text({{UI_FRESH_CONF_MTS_NTY, 1, 0}, {UI_FRESH_CONF_MTS_NTY, 2, 0}}));
    EXPECT_EQ(GetUrlMsgHandler()->QueuedCount(), URL_APP_MAILBOX);
    (void)GetUrlMsgHandler()->WithdrawIf([](EmUrlLane, const TRecvMsg&) { return true; });
    m_server.Hold(false);
}

// The reads of a conference still queued when the room leaves it are not sent, nor what a
// read under way would ask for next about it.
TEST_F(ConfQueueTest, NothingNamesAConferenceLeftWhileItsReadsWait) {
    m_server.HoldPath("/api/v1/vc/confs/c1/mts", true, "GET", 1);
    PostRound();
    ASSERT_TRUE(WaitSent("GET /api/v1/vc/confs/c1/mts"));
    m_conf->ClearConfData(true);
    m_server.HoldPath("/api/v1/vc/confs/c1/mts", false);
    Drain();
    std::vector<std::string> c1;
    for (const std::string& l : Lines())
        if (l.find("/confs/c1") != std::string::npos) c1.push_back(l);
    EXPECT_EQ(c1,
              (std::vector<std::string>{"GET /api/v1/vc/confs/c1", "GET /api/v1/vc/confs/c1/mts"}));
    // The room names it again: it is read again.
    m_server.Clear();
    PostRound();
    Drain();
    EXPECT_EQ(m_server.Requests("/api/v1/vc/confs/c1/monitors").size(), 1u);
}

// The operator's chairman and speaker reads go ahead of the round and can run before any
// endpoint list: the ids they name find their endpoints when the list comes.
TEST_F(ConfQueueTest, AChairmanAndSpeakerReadBeforeTheEndpointListFindTheirEndpointsInIt) {
    ASSERT_EQ(m_conf->SetConfChairMan(Ids("c1", "c1-mt2")), 0);
    ASSERT_EQ(m_conf->SetConfSpeaker(Ids("c1", "c1-mt1")), 0);
    ASSERT_EQ(m_conf->GetConfChairMan(ConfText("c1")), 0);
    ASSERT_EQ(m_conf->GetConfSpeaker(ConfText("c1")), 0);
    Drain();
    TUrlMtInfo chair{};
    TUrlMtInfo speaker{};
    m_conf->GetChairManMt(&chair);
    m_conf->GetSpeakerMt(&speaker);
    ASSERT_STREQ(chair.achMtId, "") << "no list yet";
    ASSERT_STREQ(speaker.achMtId, "");
    (void)TakeUi();
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    m_conf->GetChairManMt(&chair);
    m_conf->GetSpeakerMt(&speaker);
    EXPECT_STREQ(chair.achMtId, "c1-mt2");
    EXPECT_STREQ(speaker.achMtId, "c1-mt1");
    const std::vector<UiMsg> ui = TakeUi();
    const auto told = [&](uint32_t id) {
        for (const UiMsg& m : ui)
            if (m.id == id && m.wParam == 1) return true;
        return false;
    };
    EXPECT_TRUE(told(UI_FRESH_CONF_CHAIRMAN_NTY)) << Text(ui);
    EXPECT_TRUE(told(UI_FRESH_CONF_SPOKESMAN_NTY)) << Text(ui);
}

}  // namespace
}  // namespace conftest
