// The conference reads that the panel repeats every round: against a server that does not
// answer yet, at most one read of each kind and conference waits in the client; a repeat is
// dropped, and the next round goes out once the read has run. The operator's requests are
// never dropped.
#include <functional>
#include <string>
#include <vector>

#include "protocol/uimsgid.h"
#include "tests/serverclient/urlconf_test_util.h"

namespace conftest {
namespace {

struct TRead {
    const char* name;
    uint16_t wEvent;
    const char* pathTail;  // after "/api/v1/vc/confs/<conf>"
    std::function<uint16_t(CUrlConfCtrlIF*, const char*)> post;
};

// The panel's round, in its order.
const std::vector<TRead>& Round() {
    static const std::vector<TRead> reads = {
        {"GetConfInfo", ev_Url_GetConfInfo, "",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfInfo(Ids(id)); }},
        {"GetConfMts", ev_Url_GetConfMts, "/mts",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfMts(Ids(id)); }},
        {"GetConfInspections", ev_Url_GetConfInspections, "/inspections",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfInspections(Ids(id)); }},
        {"GetConfMonitors", ev_Url_GetConfMonitors, "/monitors",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfMonitors(Ids(id)); }},
        {"GetConfMtMxrs", ev_Url_GetConfMtMxrs, "/mxrs/1",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfMtMxrs(Ids(id)); }},
        {"GetConfMixInfo", ev_Url_GetConfMixInfo, "/mixs/1",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfMixInfo(Ids(id)); }},
        {"GetConfVadInfo", ev_Url_GetConfVadInfo, "/vad",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfVadInfo(Ids(id)); }},
        {"GetConfChairMan", ev_Url_GetConfChairMan, "/chairman",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfChairMan(ConfText(id)); }},
        {"GetConfSpeaker", ev_Url_GetConfSpeaker, "/speaker",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfSpeaker(ConfText(id)); }},
        {"GetConfPoll", ev_Url_GetConfPoll, "/chairman_poll",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfPoll(Ids(id)); }},
        {"GetConfVideoList", ev_Url_GetConfVideoList, "/recorders",
         [](CUrlConfCtrlIF* c, const char* id) { return c->GetConfVideoList(Ids(id)); }},
    };
    return reads;
}

class ConfReadsTest : public ConfTest {
protected:
    CUrlConfCtrl* Ctrl() { return static_cast<CUrlConfCtrl*>(m_conf); }
    // The panel's round: periodic reads.
    void PostRound(const char* conf) {
        m_conf->BeginPeriodicReads();
        for (const TRead& r : Round()) EXPECT_EQ(r.post(m_conf, conf), 0) << r.name;
        m_conf->EndPeriodicReads();
    }
    // The requests of the fake's log to exactly this path.
    size_t Count(const std::string& path) { return m_server.Requests(path).size(); }
    // The requests to the path that change something (any but a plain GET).
    size_t Changes(const std::string& path) {
        size_t n = 0;
        for (const Json::Value& r : m_server.Requests(path))
            if (r["method"].asString() != "GET" || r["params"].isMember("_method")) ++n;
        return n;
    }
    static std::string Path(const char* conf, const TRead& r) {
        return std::string("/api/v1/vc/confs/") + conf + r.pathTail;
    }
};

TEST_F(ConfReadsTest, TwentyRoundsAgainstAServerThatHoldsItsAnswersSendEachReadOnce) {
    m_server.Hold(true);
    for (int round = 0; round < 20; ++round) PostRound("c1");
    for (const TRead& r : Round()) EXPECT_TRUE(Ctrl()->IsReadWaiting(r.wEvent, "c1")) << r.name;
    m_server.Hold(false);
    Drain();
    for (const TRead& r : Round()) {
        EXPECT_EQ(Count(Path("c1", r)), 1u) << r.name;
        EXPECT_FALSE(Ctrl()->IsReadWaiting(r.wEvent, "c1")) << r.name;
    }
}

TEST_F(ConfReadsTest, ARoundThatHasRunDoesNotHoldBackTheNext) {
    for (int round = 0; round < 3; ++round) {
        PostRound("c1");
        Drain();
    }
    for (const TRead& r : Round()) EXPECT_EQ(Count(Path("c1", r)), 3u) << r.name;
}

TEST_F(ConfReadsTest, ReadsOfAnotherConferenceAreNotDropped) {
    m_server.Confs(R"({"confs":[{"conf_id":"c2","name":"Two","mt_count":2}]})");
    m_server.Hold(true);
    for (int i = 0; i < 3; ++i) {
        PostRound("c1");
        PostRound("c2");
    }
    m_server.Hold(false);
    Drain();
    for (const TRead& r : Round()) {
        EXPECT_EQ(Count(Path("c1", r)), 1u) << r.name;
        EXPECT_EQ(Count(Path("c2", r)), 1u) << r.name;
    }
}

// Every change is sent; a room's mute pressed again while its command waits is sent once with
// the last press, and every press is answered. The presses come while the round's first read is
// at the server (a first press taken before it would be running, not waiting, at the next).
TEST_F(ConfReadsTest, RequestsThatChangeTheConferenceAreNeverDropped) {
    m_server.Hold(true);
    PostRound("c1");
    ASSERT_TRUE(Pump([&] { return Count(Path("c1", Round()[0])) == 1; }, zel_test::kDeadlineMs));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), i % 2 == 0 ? 1 : 0), 0);
        EXPECT_EQ(m_conf->ChangeConfVadInfo(Ids("c1"), 1, 5), 0);
    }
    m_server.Hold(false);
    Drain();
    EXPECT_EQ(Changes("/api/v1/vc/confs/c1/mts/c1-mt1/mute"), 1u);
    EXPECT_EQ(m_server.ConfState()["c1"]["mts"][1]["mute"].asInt(), 1) << "the last press";
    EXPECT_EQ(Ui(UI_FRESH_CONF_MTS_NTY).size(), 3u);
    EXPECT_EQ(Changes("/api/v1/vc/confs/c1/vad"), 3u);
    EXPECT_FALSE(Ctrl()->IsReadWaiting(ev_Url_GetConfVadInfo, "c1"));
}

}  // namespace
}  // namespace conftest
