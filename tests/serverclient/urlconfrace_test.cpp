// A reader on its own thread copies every cache of the conference controller (and reads the
// shared endpoint list), and clears them, while the handlers on "CurlLib" rebuild them (run
// under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/serverclient/urlconf_test_util.h"

namespace {

using conftest::ConfTest;
using conftest::Ids;

using ConfRaceTest = ConfTest;

TEST_F(ConfRaceTest, ReaderCopiesEveryCacheWhileHandlersRebuildThem) {
    m_server.Confs(R"({"confs":[{"conf_id":"c1","mt_count":20,"chairman":"c1-mt1",
        "speaker":"c1-mt2","inspections":[{"mode":1,"src":{"mt_id":"c1-mt0"},"dst":{"mt_id":"c1-mt1"}}],
        "monitors":[{"mode":1,"dst":{"ip":"127.0.26.4","port":7200}}],
        "poll":{"mode":11,"state":1,"keep_time":5,"members":[{"mt_id":"c1-mt0"}]},
        "mxr":{"mode":1,"layout":2,"members":[{"mt_id":"c1-mt0","member_type":1}]},
        "mix":{"mode":2,"members":[{"mt_id":"c1-mt1"}]},
        "recorders":[{"rec_id":"r1","recorder_type":1,"state":1}]}]})");
    std::atomic<bool> stop{false};
    std::atomic<int> copies{0};
    std::atomic<uint32_t> sourcesSeen{0};
    // Stops and joins the reader however the test leaves (a failed assertion included).
    struct Joined {
        std::atomic<bool>& stop;
        std::thread thread;
        ~Joined() {
            stop.store(true);
            if (thread.joinable()) thread.join();
        }
    } reader{stop, std::thread([&] {
                 while (!stop.load()) {
                     std::vector<TUrlMtInfo> mts;
                     m_conf->GetConfMtList(&mts);
                     // A shared list is read whole, without the controller's lock.
                     const TUrlMtListSnapshot shared = m_conf->GetConfMtSnapshot();
                     uint32_t sources = 0;
                     for (const TUrlMtInfo& one : *shared) sources += one.wVideoNum;
                     sourcesSeen.fetch_add(sources);
                     TUrlMtInfo mt{};
                     (void)m_conf->FindConfMt("c1-mt1", &mt);
                     m_conf->GetChairManMt(&mt);
                     m_conf->GetSpeakerMt(&mt);
                     TUrlPollInfo poll{};
                     m_conf->GetPollInfo(&poll);
                     auto mxr = std::make_unique<TUrlMxrInfo>();
                     m_conf->GetMxrsInfo(mxr.get());
                     auto mix = std::make_unique<TUrlMixInfo>();
                     m_conf->GetMixInfo(mix.get());
                     TUrlRecorder rec{};
                     m_conf->GetRecorderInfo(&rec);
                     TUrlVadInfo vad{};
                     m_conf->GetVadState(&vad);
                     TUrlConfInfo conf{};
                     (void)m_conf->FindStartConf(&conf, "c1");
                     (void)m_conf->GetOrderConfs();
                     (void)m_conf->GetStartConfs();
                     (void)m_conf->GetInspectionList();
                     (void)m_conf->GetMonitorList();
                     (void)m_conf->GetPollMemberList();
                     // Clearing forgets the kept replies, so that the next round rebuilds. It
                     // leaves the conference too, whose lists are not taken then until the
                     // next round names it: it waits for a list the handlers built.
                     if (!shared->empty()) m_conf->ClearConfData(copies.fetch_add(1) % 2 == 0);
                     std::this_thread::yield();
                 }
             })};
    const TUrlConfMtId id = Ids("c1");
    for (int round = 0; round < 8; ++round) {
        ASSERT_EQ(m_conf->GetStartConfList(), 0);
        ASSERT_EQ(m_conf->GetOrderConfList(), 0);
        ASSERT_EQ(m_conf->GetConfMts(id), 0);
        ASSERT_EQ(m_conf->GetConfChairMan(conftest::ConfText("c1")), 0);
        ASSERT_EQ(m_conf->GetConfSpeaker(conftest::ConfText("c1")), 0);
        ASSERT_EQ(m_conf->GetConfInspections(id), 0);
        ASSERT_EQ(m_conf->GetConfMonitors(id), 0);
        ASSERT_EQ(m_conf->MonitorHeartBeat(id), 0);
        ASSERT_EQ(m_conf->GetConfPoll(id), 0);
        ASSERT_EQ(m_conf->GetConfMtMxrs(id), 0);
        ASSERT_EQ(m_conf->GetConfMixInfo(id), 0);
        ASSERT_EQ(m_conf->GetConfVideoList(id), 0);
        ASSERT_EQ(m_conf->GetConfVadInfo(id), 0);
        ASSERT_EQ(m_conf->EndConfMxrs(Ids("none")), 0);
        Drain();
        // The terminal list changes each round, so its video queries run again.
        m_server.Confs(R"({"set":{"c1":{"name":"round )" + std::to_string(round) + R"("}}})");
        m_server.Confs(R"({"set":{"c1":{"mts":[]}}})");
        if (round % 2 == 0)
            m_server.Confs(R"({"confs":[{"conf_id":"c1","mt_count":)" + std::to_string(10 + round) +
                           "}]}");
    }
    stop.store(true);
    reader.thread.join();
    EXPECT_GT(copies.load(), 0);
    EXPECT_FALSE(Ui(UI_REFRESH_DOV_LIST).empty());
    EXPECT_FALSE(Ui(UI_CLOUD_REFRESH_POLL).empty());
}

}  // namespace
