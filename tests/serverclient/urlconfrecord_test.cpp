// The record of the room's conference against the fake server with answers held: a late answer
// of a conference the room has left changes nothing the pages read, whatever its kind; an
// endpoint list read again keeps each room's video sources, and asks for the sources of the
// rooms it brings new or changed only; the look-up by id follows each new list; naming the next
// conference starts a record of its own; a room named again takes answers at once, and its
// rooms' sources are read on after a state notice took their reads out.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/uimsgid.h"

#include "tests/serverclient/urlconf_test_util.h"

namespace conftest {
namespace urlconfrecord_test {

class ConfRoomRecordTest : public ConfTest {
protected:
    void SetUp() override {
        ConfTest::SetUp();
        // A held answer is awaited, not timed out.
        SetUrlTimeoutMs(zel_test::kDeadlineMs);
        m_server.Confs(R"({"confs":[{"conf_id":"c2","name":"Two","mt_count":3}]})");
    }
    void TearDown() override {
        m_server.Hold(false);
        ConfTest::TearDown();
    }
    // Waits until the fake has got a request of that path.
    bool WaitSent(const std::string& path) {
        return Pump([&] { return !m_server.Requests(path).empty(); }, zel_test::kDeadlineMs);
    }
    // The paths of the source reads the fake got, in order.
    std::vector<std::string> SourceReads() {
        std::vector<std::string> out;
        for (const Json::Value& r : m_server.Log()) {
            const std::string path = r["path"].asString();
            if (path.size() > 7 && path.compare(path.size() - 7, 7, "/videos") == 0 &&
                r["method"].asString() == "GET")
                out.push_back(path);
        }
        return out;
    }
    // The list read, held at path; then c1-mt1's mute taken by the server, which keeps the room
    // as it was (its list says so); the mute pressed.
    void MuteTakenButKept(const std::string& held) {
        ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
        Drain();
        m_server.Clear();
        m_server.HoldPath(held, true, "GET", 1);
        m_server.Script(R"({"method":"PUT","path":"/api/v1/vc/confs/c1/mts/c1-mt1/mute",)"
                        R"("json":{"success":1}})");
        m_ui.clear();
        ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), 1), 0);
        ASSERT_TRUE(WaitSent(held));
    }
    TUrlMtInfo Mt(const char* id) {
        TUrlMtInfo mt{};
        (void)m_conf->FindConfMt(id, &mt);
        return mt;
    }
};

// One kind of answer of conference c1: its read, the path it takes, the answer it gets, the UI
// id that tells of it, and whether what it carries is anywhere the pages read.
struct LateKind {
    const char* name;
    std::string path;
    std::string body;
    uint32_t uiId;
    std::function<uint16_t(CUrlConfCtrlIF&)> read;
    std::function<bool(CUrlConfCtrlIF&)> landed;
};

std::vector<LateKind> LateKinds(CurlSession* session) {
    const TUrlConfMtId c1 = Ids("c1");
    const std::string conf = "/api/v1/vc/confs/c1";
    // Every id a late answer names is one the next conference holds too.
    return {
        {"speaker", conf + "/speaker", R"({"success":1,"mt_id":"c2-mt1"})",
         UI_FRESH_CONF_SPOKESMAN_NTY,
         [](CUrlConfCtrlIF& c) { return c.GetConfSpeaker(ConfText("c1")); },
         [](CUrlConfCtrlIF& c) {
             TUrlMtInfo mt{};
             c.GetSpeakerMt(&mt);
             return mt.achMtId[0] != '\0';
         }},
        {"chairman", conf + "/chairman", R"({"success":1,"mt_id":"c2-mt1"})",
         UI_FRESH_CONF_CHAIRMAN_NTY,
         [](CUrlConfCtrlIF& c) { return c.GetConfChairMan(ConfText("c1")); },
         [](CUrlConfCtrlIF& c) {
             TUrlMtInfo mt{};
             c.GetChairManMt(&mt);
             return mt.achMtId[0] != '\0';
         }},
        {"poll", conf + "/chairman_poll",
         R"({"success":1,"mode":1,"num":2,"state":1,"keep_time":20,)"
         R"("cur_poll_mt":{"mt_id":"c2-mt1"},"members":[{"mt_id":"c2-mt1"}]})",
         UI_CLOUD_REFRESH_POLL, [c1](CUrlConfCtrlIF& c) { return c.GetConfPoll(c1); },
         [](CUrlConfCtrlIF& c) {
             TUrlPollInfo poll{};
             c.GetPollInfo(&poll);
             return poll.wState != 0 || poll.achCurMtId[0] != '\0' ||
                    !c.GetPollMemberList().empty();
         }},
        {"composition", conf + "/mxrs/1",
         R"({"success":1,"mode":3,"layout":2,"members":[{"mt_id":"c2-mt1","member_type":1}]})",
         UI_FRESH_CONF_MXRS_NTY, [c1](CUrlConfCtrlIF& c) { return c.GetConfMtMxrs(c1); },
         [](CUrlConfCtrlIF& c) {
             auto mxr = std::make_unique<TUrlMxrInfo>();
             c.GetMxrsInfo(mxr.get());
             return mxr->wMode != 0 || mxr->wMemberNum != 0;
         }},
        {"mix", conf + "/mixs/1", R"({"success":1,"mode":2,"members":[{"mt_id":"c2-mt1"}]})",
         UI_CLOUD_CONF_MIX_NTY, [c1](CUrlConfCtrlIF& c) { return c.GetConfMixInfo(c1); },
         [](CUrlConfCtrlIF& c) {
             auto mix = std::make_unique<TUrlMixInfo>();
             c.GetMixInfo(mix.get());
             return mix->wMode != 0 || mix->wMemberNum != 0;
         }},
        {"voice activation", conf + "/vad",
         R"({"success":1,"voice_activity_detection":1,"vacinterval":9})", UI_FRESH_CONF_VAD_NTY,
         [c1](CUrlConfCtrlIF& c) { return c.GetConfVadInfo(c1); },
         [](CUrlConfCtrlIF& c) {
             TUrlVadInfo vad{};
             c.GetVadState(&vad);
             return vad.wState != 0 || vad.wInterval == 9;
         }},
        {"recorders", conf + "/recorders",
         R"({"success":1,"recorders":[{"rec_id":"r1","video_name":"Late","recorder_type":1,)"
         R"("state":1}]})",
         UI_FRESH_CONF_VIDEO_NTY, [c1](CUrlConfCtrlIF& c) { return c.GetConfVideoList(c1); },
         [](CUrlConfCtrlIF& c) {
             TUrlRecorder rec{};
             c.GetRecorderInfo(&rec);
             return rec.achRecId[0] != '\0';
         }},
        {"select-views", conf + "/inspections",
         R"({"success":1,"inspections":[{"mode":1,"src":{"type":1,"mt_id":"c2-mt0"},)"
         R"("dst":{"mt_id":"c2-mt1"}}]})",
         UI_REFRESH_INSPECTION_LIST, [c1](CUrlConfCtrlIF& c) { return c.GetConfInspections(c1); },
         [](CUrlConfCtrlIF& c) { return !c.GetInspectionList().empty(); }},
        {"monitors", conf + "/monitors",
         R"({"success":1,"monitors":[{"mode":1,"src":{"type":1,"mt_id":"c2-mt1"},)"
         R"("dst":{"ip":"127.0.0.1","port":5000}}]})",
         UI_CLOUD_MONITORS_NTY, [c1](CUrlConfCtrlIF& c) { return c.GetConfMonitors(c1); },
         [](CUrlConfCtrlIF& c) { return !c.GetMonitorList().empty(); }},
        {"video source", conf + "/mts/c2-mt1/videos",
         R"({"success":1,"cur_video_idx":7,"mt_videos":[{"video_idx":7,"video_alise":"Late"}]})",
         UI_REFRESH_MTS_VIDEOS_NTY,
         [](CUrlConfCtrlIF& c) { return c.GetConfMtsVideos(Ids("c1", "c2-mt1")); },
         [](CUrlConfCtrlIF& c) {
             TUrlMtInfo mt{};
             return c.FindConfMt("c2-mt1", &mt) &&
                    std::strcmp(mt.atVideo[0].achVideoAlias, "Late") == 0;
         }},
        {"endpoint list", conf + "/mts",
         R"({"success":1,"mts":[{"mt_id":"c2-mt1","alias":"Late"}]})",
         // As a read under way posted it: the UI's read would name the conference.
         UI_REFRESH_DOV_LIST,
         [c1, session](CUrlConfCtrlIF&) {
             return session->PostRequest(EmUrlOrigin::command, ev_Url_GetConfMts,
                                         {TUrlBodyPiece{&c1, sizeof c1}});
         },
         [](CUrlConfCtrlIF& c) {
             TUrlMtInfo mt{};
             return c.FindConfMt("c2-mt1", &mt) && std::strcmp(mt.achAlias, "Late") == 0;
         }},
    };
}

// An answer of c1 comes after the room left it: once with c2 entered meanwhile (the room's state
// tells of a conference, the panel names c2), once after c1 then c2 were entered and the room's
// state told of a change while the c1 answer was under way (c2's endpoints kept, none named).
// Either way the answer changes nothing the pages read and tells them nothing.
TEST_F(ConfRoomRecordTest, ALateAnswerOfAConferenceLeftChangesNothing) {
    for (const LateKind& kind : LateKinds(m_session)) {
        for (const bool bEnterWhileLate : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) +
                         (bEnterWhileLate ? ": c2 entered while the answer was under way"
                                          : ": c2 entered before, then its state told"));
            m_conf->ClearConfData(true);
            ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
            Drain();
            if (!bEnterWhileLate) {
                ASSERT_EQ(m_conf->GetConfMts(Ids("c2")), 0);
                Drain();
            }
            m_server.Clear();
            m_server.HoldPath(kind.path, true, "GET", 1);
            ScriptBody(kind.path, kind.body);
            ASSERT_EQ(kind.read(*m_conf), 0);
            ASSERT_TRUE(WaitSent(kind.path));
            m_conf->ClearConfData(false);
            if (bEnterWhileLate) {
                ASSERT_EQ(m_conf->GetConfMts(Ids("c2")), 0);
            }
            m_ui.clear();
            m_server.HoldPath(kind.path, false);
            Drain();
            ASSERT_EQ(m_server.Requests(kind.path).size(), 1u);
            EXPECT_FALSE(kind.landed(*m_conf));
            // c2's own list and sources tell their own notices.
            const bool bOwnNotices = bEnterWhileLate && (kind.uiId == UI_REFRESH_DOV_LIST ||
                                                         kind.uiId == UI_REFRESH_MTS_VIDEOS_NTY);
            if (!bOwnNotices) {
                EXPECT_EQ(Ui(kind.uiId).size(), 0u) << Text(m_ui);
            }
            std::vector<TUrlMtInfo> mts;
            m_conf->GetConfMtList(&mts);
            ASSERT_EQ(mts.size(), 3u);
            for (const TUrlMtInfo& mt : mts) {
                EXPECT_EQ(std::string(mt.achMtId).rfind("c2-", 0), 0u) << mt.achMtId;
                EXPECT_STRNE(mt.atVideo[0].achVideoAlias, "Late");
            }
            m_server.Script(R"({"clear":true})");
        }
    }
}

// The room leaves for good: the poll, the speaker and the chairman go with the rest.
TEST_F(ConfRoomRecordTest, LeavingDropsEverythingOfTheConference) {
    m_server.Confs(R"({"confs":[{"conf_id":"c1","name":"One","mt_count":3,"speaker":"c1-mt1",)"
                   R"("chairman":"c1-mt2","poll":{"mode":1,"num":1,"keep_time":10,"state":1,)"
                   R"("members":[{"mt_id":"c1-mt0"}]}}]})");
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    ASSERT_EQ(m_conf->GetConfSpeaker(ConfText("c1")), 0);
    ASSERT_EQ(m_conf->GetConfChairMan(ConfText("c1")), 0);
    ASSERT_EQ(m_conf->GetConfPoll(Ids("c1")), 0);
    Drain();
    TUrlMtInfo speaker{}, chair{};
    TUrlPollInfo poll{};
    m_conf->GetSpeakerMt(&speaker);
    m_conf->GetChairManMt(&chair);
    m_conf->GetPollInfo(&poll);
    ASSERT_STREQ(speaker.achMtId, "c1-mt1");
    ASSERT_STREQ(chair.achMtId, "c1-mt2");
    ASSERT_EQ(poll.wState, 1);
    m_conf->ClearConfData(true);
    m_conf->GetSpeakerMt(&speaker);
    m_conf->GetChairManMt(&chair);
    m_conf->GetPollInfo(&poll);
    EXPECT_STREQ(speaker.achMtId, "");
    EXPECT_STREQ(chair.achMtId, "");
    EXPECT_EQ(poll.wState, 0);
    EXPECT_TRUE(m_conf->GetPollMemberList().empty());
    EXPECT_TRUE(m_conf->GetConfMtSnapshot()->empty());
}

// A room's change read back: every room keeps its sources while the list is read again and its
// own source read waits, and sources as they were announce nothing.
TEST_F(ConfRoomRecordTest, AListReadAgainKeepsTheSourcesAndAnnouncesNothingUnchanged) {
    // The list read again changes the room the row showed muted, and so reads its sources.
    const std::string held = "/api/v1/vc/confs/c1/mts/c1-mt1/videos";
    ASSERT_NO_FATAL_FAILURE(MuteTakenButKept(held));
    // The list is in (the changed room's own read is under way): no room lost its sources.
    EXPECT_EQ(Mt("c1-mt1").wMute, 0);
    for (const char* id : {"c1-mt0", "c1-mt1", "c1-mt2"}) {
        EXPECT_EQ(Mt(id).wVideoNum, 2) << id;
        EXPECT_EQ(Mt(id).wCurVideoIdx, 1) << id;
        EXPECT_EQ(std::string(Mt(id).atVideo[1].achVideoAlias).rfind("PC ", 0), 0u) << id;
    }
    m_server.HoldPath(held, false);
    Drain();
    // The mute taken, then the list: the sources as they were announce nothing.
    EXPECT_EQ(Ui(UI_REFRESH_DOV_LIST).size(), 2u) << Text(m_ui);
    EXPECT_EQ(Ui(UI_REFRESH_MTS_VIDEOS_NTY).size(), 0u) << Text(m_ui);
}

// A mute the server took is the room's state at once, before its list is read again (on a slow
// server that read waits behind the pages'); the list read after it is taken whatever it says,
// the server's own word too when it kept the room as it was.
TEST_F(ConfRoomRecordTest, ASwitchTakenShowsAtOnceAndTheNextListHasTheLastWord) {
    const std::string list = "/api/v1/vc/confs/c1/mts";
    ASSERT_NO_FATAL_FAILURE(MuteTakenButKept(list));
    EXPECT_EQ(Mt("c1-mt1").wMute, 1);
    EXPECT_EQ(Ui(UI_REFRESH_DOV_LIST).size(), 1u) << Text(m_ui);
    m_server.HoldPath(list, false);
    Drain();
    EXPECT_EQ(Mt("c1-mt1").wMute, 0) << "the list as it was before is the server's word";
    // The state the row shows, taken again, changes nothing and tells nothing more.
    m_ui.clear();
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), 0), 0);
    Drain();
    EXPECT_EQ(Ui(UI_REFRESH_DOV_LIST).size(), 0u) << Text(m_ui);
}

// Only the rooms a list answer brings new, or changed, have their sources read; a list as it was
// reads none.
TEST_F(ConfRoomRecordTest, OnlyNewOrChangedRoomsGetSourceReads) {
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    EXPECT_EQ(SourceReads().size(), 3u);
    m_server.Clear();
    TUrlJoinMt join{};
    std::strcpy(join.achConfId, "c1");
    std::strcpy(join.achAccount, "0512999");
    ASSERT_EQ(m_conf->JoinConf({join}), 0);
    Drain();
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), 1), 0);
    Drain();
    // The muted room shows its mute already (the list brings no change of it): the new room's.
    EXPECT_EQ(SourceReads(), (std::vector<std::string>{"/api/v1/vc/confs/c1/mts/c1-mt3/videos"}));
    EXPECT_EQ(Mt("c1-mt3").wVideoNum, 2);
    m_server.Clear();
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    EXPECT_TRUE(SourceReads().empty());
}

// The look-up by id is made anew with each list: a room gone is not found, a room come is, and
// every room is found at its own place in the new list.
TEST_F(ConfRoomRecordTest, TheLookUpByIdFollowsEachNewList) {
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    ASSERT_STREQ(Mt("c1-mt2").achMtId, "c1-mt2");  // the look-up made for this list
    ASSERT_EQ(m_conf->LeaveConf({Ids("c1", "c1-mt0")}), 0);
    TUrlJoinMt join{};
    std::strcpy(join.achConfId, "c1");
    std::strcpy(join.achAccount, "0512999");
    ASSERT_EQ(m_conf->JoinConf({join}), 0);
    Drain();
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    ASSERT_EQ(m_conf->GetConfMtSnapshot()->size(), 3u);
    EXPECT_FALSE(m_conf->FindConfMt("c1-mt0", nullptr));
    for (const char* id : {"c1-mt1", "c1-mt2", "c1-mt3"}) EXPECT_STREQ(Mt(id).achMtId, id);
    EXPECT_STREQ(Mt("c1-mt3").achAlias, "0512999");
}

// Naming the next conference starts its own record at once: nothing of the one before (its
// rooms, their sources, chairman, speaker, views) is read as the next one's while its first
// answers are still under way.
TEST_F(ConfRoomRecordTest, NamingTheNextConferenceStartsARecordOfItsOwn) {
    m_server.Confs(R"({"confs":[{"conf_id":"c1","name":"One","mt_count":3,"speaker":"c1-mt1",)"
                   R"("chairman":"c1-mt2"},{"conf_id":"c2","name":"Two","mt_count":3}]})");
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    ASSERT_EQ(m_conf->GetConfSpeaker(ConfText("c1")), 0);
    ASSERT_EQ(m_conf->GetConfChairMan(ConfText("c1")), 0);
    Drain();
    ASSERT_EQ(Mt("c1-mt1").wVideoNum, 2);
    m_server.HoldPath("/api/v1/vc/confs/c2/mts", true, "GET", 1);
    m_ui.clear();
    ASSERT_EQ(m_conf->GetConfMts(Ids("c2")), 0);
    ASSERT_TRUE(WaitSent("/api/v1/vc/confs/c2/mts"));
    TUrlMtInfo speaker{}, chair{};
    m_conf->GetSpeakerMt(&speaker);
    m_conf->GetChairManMt(&chair);
    EXPECT_STREQ(speaker.achMtId, "");
    EXPECT_STREQ(chair.achMtId, "");
    EXPECT_TRUE(m_conf->GetConfMtSnapshot()->empty());
    EXPECT_FALSE(m_conf->FindConfMt("c1-mt1", nullptr));
    m_server.HoldPath("/api/v1/vc/confs/c2/mts", false);
    Drain();
    // c2's own list, read from nothing: every room of it is new and has its sources read.
    EXPECT_EQ(m_conf->GetConfMtSnapshot()->size(), 3u);
    EXPECT_EQ(Mt("c2-mt1").wVideoNum, 2);
    EXPECT_EQ(Ui(UI_REFRESH_DOV_LIST).size(), 1u) << Text(m_ui);
}

// A room whose first source read was lost (the connection closed) has it read again with the
// next list that the server changes, though the room itself did not change.
TEST_F(ConfRoomRecordTest, ARoomWhoseFirstSourceReadWasLostIsReadAgain) {
    m_server.Script(R"({"method":"GET","path":"/api/v1/vc/confs/c1/mts/c1-mt1/videos",)"
                    R"("mode":"close"})");
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    ASSERT_EQ(m_server.Requests("/api/v1/vc/confs/c1/mts/c1-mt1/videos").size(), 1u);
    ASSERT_EQ(Mt("c1-mt1").wVideoNum, 0);
    ASSERT_EQ(Mt("c1-mt0").wVideoNum, 2);
    m_server.Clear();
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt2"), 1), 0);
    Drain();
    // The muted room shows its mute already; the room without sources has them read.
    EXPECT_EQ(SourceReads(), (std::vector<std::string>{"/api/v1/vc/confs/c1/mts/c1-mt1/videos"}));
    EXPECT_EQ(Mt("c1-mt1").wVideoNum, 2);
}

// The room leaves c1 while a read of its round is under way on a slow server, and joins c1
// again: that read holds back no round of the room's new stay (the panel starts none while one
// waits), and the answers of the room's first reads, and the late one's, are taken at once.
TEST_F(ConfRoomRecordTest, ARoomNamingItsConferenceAgainTakesAnswersWhateverRuns) {
    m_server.Confs(R"({"confs":[{"conf_id":"c1","name":"One","mt_count":3,"speaker":"c1-mt1"}]})");
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    const std::string held = "/api/v1/vc/confs/c1/inspections";
    m_server.HoldPath(held, true, "GET", 1);
    m_conf->BeginPeriodicReads();
    ASSERT_EQ(m_conf->GetConfInspections(Ids("c1")), 0);
    m_conf->EndPeriodicReads();
    ASSERT_TRUE(WaitSent(held));
    ASSERT_TRUE(m_conf->PeriodicReadsWaiting("c1"));
    m_conf->ClearConfData(true);  // left
    // Joined again: the panel's round goes, whatever still runs of the stay before.
    EXPECT_FALSE(m_conf->PeriodicReadsWaiting("c1"));
    m_ui.clear();
    m_conf->BeginPeriodicReads();
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    ASSERT_EQ(m_conf->GetConfSpeaker(ConfText("c1")), 0);
    m_conf->EndPeriodicReads();
    m_server.HoldPath(held, false);
    Drain();
    EXPECT_EQ(Ui(UI_REFRESH_DOV_LIST).size(), 1u) << Text(m_ui);
    EXPECT_EQ(Ui(UI_FRESH_CONF_SPOKESMAN_NTY).size(), 1u) << Text(m_ui);
    EXPECT_EQ(Ui(UI_REFRESH_INSPECTION_LIST).size(), 1u) << Text(m_ui);
    EXPECT_EQ(m_conf->GetConfMtSnapshot()->size(), 3u);
}

// A state notice of the room's conference takes its rooms' waiting source reads out; the room
// names it again and its list reads as it was: the rooms whose sources are not known yet are
// read all the same.
TEST_F(ConfRoomRecordTest, SourceReadsGoOnAfterAConferenceStateNotice) {
    const std::string held = "/api/v1/vc/confs/c1/mts/c1-mt0/videos";
    m_server.HoldPath(held, true, "GET", 1);
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    ASSERT_TRUE(WaitSent(held));
    m_conf->ClearConfData(false);                 // the room's state told of its conference
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);  // the panel's round names it again
    m_server.HoldPath(held, false);
    Drain();
    for (const char* id : {"c1-mt0", "c1-mt1", "c1-mt2"}) EXPECT_EQ(Mt(id).wVideoNum, 2) << id;
}

}  // namespace urlconfrecord_test
}  // namespace conftest
