// Select-to-view, monitors with key frames and heartbeat, and the far-end camera, against the
// fake server's conference state.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/serverclient/urlconf_test_util.h"
#include "tests/common/sched_clock.h"

namespace {

using conftest::ConfTest;
using conftest::Ids;
using conftest::ParseJson;

TUrlSelView SelView(const char* src, const char* dst, uint16_t mode = 1) {
    TUrlSelView sel{};
    std::strcpy(sel.achConfId, "c1");
    sel.wMode = mode;
    sel.wSrcType = 1;
    std::strcpy(sel.achSrcMtId, src);
    std::strcpy(sel.achDstMtId, dst);
    return sel;
}

TUrlMonitorReq MonitorReq(const char* ip, uint16_t port) {
    TUrlMonitorReq req{};
    std::strcpy(req.achConfId, "c1");
    req.wMode = 1;
    req.wSrcType = 1;
    std::strcpy(req.achSrcMtId, "c1-mt0");
    // The format numbers differ from one another, so two swapped fields would show when the sent
    // body is compared.
    req.wVideoFormat = 5;
    req.wVideoResolution = 13;
    req.wVideoFrame = 30;
    req.wVideoBitrate = 2048;
    req.wAudioFormat = 3;
    req.wAudioChnNum = 1;
    std::strcpy(req.achDstIp, ip);
    req.wDstPort = port;
    return req;
}

// Conference, destination address and port together name a monitor; the address and the port also
// end the path of the request that stops it.
TUrlMonitorId MonitorId(const char* ip, uint16_t port) {
    TUrlMonitorId id{};
    std::strcpy(id.achConfId, "c1");
    std::strcpy(id.achDstIp, ip);
    id.wDstPort = port;
    return id;
}

using ConfMonitorTest = ConfTest;

TEST_F(ConfMonitorTest, SelectToViewStartListAndCancel) {
    // The last argument starts the select-view with 1 and cancels it with 0.
    ASSERT_EQ(m_conf->SelViewMid(SelView("c1-mt0", "c1-mt1"), 1), 0);
    ASSERT_EQ(m_conf->SelViewMid(SelView("c1-mt0", "c1-mt2", 2), 1), 0);
    ASSERT_EQ(m_conf->GetConfInspections(Ids("c1")), 0);
    Drain();
    const auto start = Sent("/inspections");
    ASSERT_GE(start.size(), 1u);
    EXPECT_FALSE(start[0]["params"].isMember("_method"));
    EXPECT_EQ(
        Params(start[0]),
        ParseJson(R"({"mode":1,"src":{"type":1,"mt_id":"c1-mt0"},"dst":{"mt_id":"c1-mt1"}})"));
    auto list = m_conf->GetInspectionList();
    ASSERT_EQ(list.size(), 1u) << "mode-1 select-views only";
    EXPECT_STREQ(list[0].achSrcMtId, "c1-mt0");
    EXPECT_STREQ(list[0].achDstMtId, "c1-mt1");
    EXPECT_EQ(Text(m_ui), "2347(0,0) 2347(0,0) 2347(0,0) ");
    // Cancel: the removal tunnel to the destination and mode, without parameters; a refused
    // cancel is told the same way, and so is one not sent for want of a destination, each
    // with its failure first.
    m_server.Clear();
    m_ui.clear();
    ASSERT_EQ(m_conf->SelViewMid(SelView("c1-mt0", "c1-mt1"), 0), 0);
    ASSERT_EQ(m_conf->SelViewMid(SelView("c1-mt0", "nope"), 0), 0);
    ASSERT_EQ(m_conf->SelViewMid(SelView("c1-mt0", ""), 0), 0);
    ASSERT_EQ(m_conf->GetConfInspections(Ids("c1")), 0);
    ASSERT_EQ(m_conf->GetConfInspections(Ids("c1")), 0);
    Drain();
    // The trailing slash picks out the cancels, since starts and list reads end at "/inspections".
    const auto cancel = Sent("/inspections/");
    ASSERT_EQ(cancel.size(), 2u) << "nothing sent without a destination";
    EXPECT_EQ(cancel[0]["path"].asString(), "/api/v1/vc/confs/c1/inspections/c1-mt1/1");
    EXPECT_EQ(cancel[0]["params"]["_method"].asString(), "DELETE");
    EXPECT_FALSE(cancel[0]["params"].isMember("params"));
    // In order: the accepted cancel gives 2347; the unknown destination gives 2583(27,20401) and
    // 2347; the missing one gives 2583(27,0) and 2347, with 0 because no reply brought a code; the
    // first list read, now without c1-mt1, gives the last 2347.
    EXPECT_EQ(Text(m_ui), "2347(0,0) 2583(27,20401) 2347(0,0) 2583(27,0) 2347(0,0) 2347(0,0) ")
        << "the second list is unchanged";
    // The mode 2 select-view to c1-mt2 was not cancelled, but the list leaves it out.
    EXPECT_TRUE(m_conf->GetInspectionList().empty());
}

// The rows build on each other: the counts 2 and 3 of the first reply have to last through the
// four unusable ones, until an accepted reply without a list empties both.
TEST_F(ConfMonitorTest, ListRepliesOverTheirShapes) {
    const struct {
        const char* name;
        const char* reply;
        // Two of the three entries in the first reply count. The one whose "mode" is the text "1"
        // is not taken as mode 1 and drops out, while the one with unusable "src" and "dst" stays.
        size_t inspections;
        // Monitors are not filtered by mode: all three elements of the first reply, even the bare
        // 4, become entries.
        size_t monitors;
        bool told;
    } cases[] = {
        {"accepted",
         R"({"success":1,"inspections":[{"mode":1,"src":{"type":2,"mt_id":"a"},"dst":{"mt_id":"b"}},{"mode":"1"},{"mode":1,"src":"x","dst":7}],"monitors":[{"mode":3},{"mode":1,"src":{"mt_id":"s","encrypt":{"mode":2,"key":"M0n1t0rK3y99"}},"dst":{"ip":"10.0.0.9","port":7000}},4]})",
         2, 3, true},
        {"refused keeps", R"({"success":0,"error_code":20001})", 2, 3, false},
        {"refused without code keeps", R"({"success":0})", 2, 3, false},
        {"not JSON keeps", R"("busy")", 2, 3, false},
        {"array root keeps", R"([{"success":1}])", 2, 3, false},
        {"no list empties", R"({"success":1})", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.clear();
        // Both routes get the same reply, which in the first row holds both arrays; each query
        // takes its own and passes over the other.
        for (const char* what : {"inspections", "monitors"}) {
            m_server.Script(std::string(R"({"path":"/api/v1/vc/confs/c1/)") + what +
                            R"(","json":)" + c.reply + "}");
        }
        ASSERT_EQ(m_conf->GetConfInspections(Ids("c1")), 0);
        ASSERT_EQ(m_conf->GetConfMonitors(Ids("c1")), 0);
        Drain();
        EXPECT_EQ(m_conf->GetInspectionList().size(), c.inspections);
        EXPECT_EQ(m_conf->GetMonitorList().size(), c.monitors);
        EXPECT_EQ(Ui(UI_REFRESH_INSPECTION_LIST).size(), c.told ? 1u : 0u);
        EXPECT_EQ(Ui(UI_CLOUD_MONITORS_NTY).size(), c.told ? 1u : 0u);
        if (std::string(c.name) == "accepted") {
            const auto ins = m_conf->GetInspectionList();
            EXPECT_EQ(ins[0].wSrcType, 2);
            EXPECT_STREQ(ins[1].achSrcMtId, "") << "a \"src\" that is a text reads as empty";
            const auto mons = m_conf->GetMonitorList();
            EXPECT_EQ(mons[0].wEncryptMode, 0);
            EXPECT_STREQ(mons[0].achDstIp, "");
            EXPECT_EQ(mons[1].wEncryptMode, 2);
            EXPECT_STREQ(mons[1].achEncryptKey, "M0n1t0rK3y99");
            EXPECT_EQ(mons[1].wDstPort, 7000);
            EXPECT_EQ(mons[2].wMode, 0) << "a number reads as an empty monitor";
        }
    }
    // Transfer failure and time-out: nothing changes, nothing is told.
    SetUrlTimeoutMs(500);
    m_ui.clear();
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/inspections","mode":"close"})");
    // The two failures differ: "close" ends the connection at the server's side, while "noanswer"
    // leaves the client to run into the 500 ms time-out set above.
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/monitors","mode":"noanswer","hold":2})");
    ASSERT_EQ(m_conf->GetConfInspections(Ids("c1")), 0);
    ASSERT_EQ(m_conf->GetConfMonitors(Ids("c1")), 0);
    Drain();
    EXPECT_TRUE(m_ui.empty()) << Text(m_ui);
}

TEST_F(ConfMonitorTest, MonitorStartKeyFrameHeartbeatAndEnd) {
    // Heartbeat with no monitor known: the parameters are null.
    ASSERT_EQ(m_conf->MonitorHeartBeat(Ids("c1")), 0);
    Drain();
    ASSERT_EQ(Sent("/monitors_heartbeat").size(), 1u);
    EXPECT_EQ(FormBytes(Sent("/monitors_heartbeat")[0]["params"]["params"]), "null");

    m_server.Clear();
    ASSERT_EQ(m_conf->StartMonitor(MonitorReq("127.0.26.5", 6000)), 0);
    ASSERT_EQ(m_conf->StartMonitor(MonitorReq("127.0.26.6", 6002)), 0);
    Drain();
    EXPECT_TRUE(m_ui.empty()) << "an accepted start tells nothing";
    const auto start = Sent("/api/v1/vc/confs/c1/monitors");
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(Params(start[0]), ParseJson(R"({"mode":1,"src":{"type":1,"mt_id":"c1-mt0"},
        "video_format":{"format":5,"resolution":13,"frame":30,"bitrate":2048},
        "audio_format":{"format":3,"chn_num":1},"dst":{"ip":"127.0.26.5","port":6000}})"));
    const auto frames = Sent("/neediframe/monitors");
    ASSERT_EQ(frames.size(), 2u) << "one key frame per accepted start";
    // The second key frame request names the second monitor, so its destination comes from the
    // start it follows.
    EXPECT_EQ(Params(frames[1]), ParseJson(R"({"dst":{"ip":"127.0.26.6","port":6002}})"));

    // The heartbeat names the monitors the client knows, so the list is read first; both are
    // posted together and are handled in that order.
    ASSERT_EQ(m_conf->GetConfMonitors(Ids("c1")), 0);
    ASSERT_EQ(m_conf->MonitorHeartBeat(Ids("c1")), 0);
    Drain();
    EXPECT_EQ(Params(Sent("/monitors_heartbeat").back()),
              ParseJson(R"({"monitors":[{"ip":"127.0.26.5","port":6000},)"
                        R"({"ip":"127.0.26.6","port":6002}]})"));

    // A refused start tells the pages and asks no key frame.
    m_server.Clear();
    m_ui.clear();
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/monitors","json":{"success":0}})");
    ASSERT_EQ(m_conf->StartMonitor(MonitorReq("127.0.26.7", 6004)), 0);
    Drain();
    // 2583 carries the refused operation, 28 for a start, and 0 because the reply has no error
    // code.
    EXPECT_EQ(Text(m_ui), "2583(28,0) 2348(0,0) ");
    EXPECT_TRUE(Sent("/neediframe").empty());

    // End with tags: accepted gives the tag back, refused says so.
    m_ui.clear();
    // The second call ends a monitor that is already gone and is refused with 20401. Its tag 1 is
    // not given back; the accepted call returns its tag 2 in 2599.
    ASSERT_EQ(m_conf->EndMonitor(MonitorId("127.0.26.5", 6000), 2), 0);
    ASSERT_EQ(m_conf->EndMonitor(MonitorId("127.0.26.5", 6000), 1), 0);
    Drain();
    EXPECT_EQ(Text(m_ui), "2599(2,0) 2583(29,20401) ");
    const auto end = Sent("/monitors/127.0.26.5/6000");
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(end[0]["params"]["_method"].asString(), "DELETE");
    EXPECT_EQ(m_server.ConfState()["c1"]["monitors"].size(), 1u);
}

TEST_F(ConfMonitorTest, FeccCamRunsOnTheCallingThread) {
    // A slow handler holds "CurlLib"; the camera request reaches the server at once.
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/vad","json":{"success":1},"delay":3})");
    ASSERT_EQ(m_conf->GetConfVadInfo(Ids("c1")), 0);
    // Wait until the slow request has reached the server; otherwise the camera call could run
    // before the handler is busy and prove nothing.
    ASSERT_TRUE(Pump([&] { return !Sent("/vad").empty(); }));
    const zel_test::UnqueuedClock t0;
    EXPECT_EQ(m_conf->FeccCam(Ids("c1", "c1-mt0"), 0, 11), 0);
    // Had the call waited its turn behind the slow handler, it would have taken the rest of the
    // scripted delay, which is longer than this bound.
    EXPECT_LT(t0.Elapsed(), std::chrono::milliseconds(2000));
    EXPECT_TRUE(Ui(UI_FRESH_CONF_VAD_NTY).empty()) << "the slow handler is still running";
    const auto cam = Sent("/camera");
    ASSERT_EQ(cam.size(), 1u);
    EXPECT_EQ(cam[0]["path"].asString(), "/api/v1/vc/confs/c1/mts/c1-mt0/camera");
    EXPECT_EQ(Params(cam[0]), ParseJson(R"({"state":0,"type":11})"));
    ExpectCredentials(cam[0]);
    // Refused and unparsable: 0; empty ids and a refused connection: 1.
    EXPECT_EQ(m_conf->FeccCam(Ids("c1", "nope"), 0, 1), 0);
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/mts/c1-mt0/camera","body":"x"})");
    // The result tells whether an answer came, not what it said: an unreadable body still gives 0,
    // so a caller cannot learn of a refusal from it.
    EXPECT_EQ(m_conf->FeccCam(Ids("c1", "c1-mt0"), 0, 1), 0);
    EXPECT_EQ(m_conf->FeccCam(Ids("c1", ""), 0, 1), 1);
    // Kept because the next login points the client at a port that refuses the connection; the
    // time-out check needs the fake's address back.
    const std::string addr = CUserData50::GetInstance()->GetServerAddr();
    CUserData50::GetInstance()->SetLogin("127.0.26.1:9", "demo", "demo123");
    EXPECT_EQ(m_conf->FeccCam(Ids("c1", "c1-mt0"), 0, 1), 1);
    // Unreachable (a peer that never answers): 1 after the shortened time-out.
    SetUrlTimeoutMs(400);
    CUserData50::GetInstance()->SetLogin(addr, "demo", "demo123");
    m_server.Script(
        R"({"path":"/api/v1/vc/confs/c1/mts/c1-mt0/camera","mode":"noanswer","hold":2})");
    const zel_test::UnqueuedClock t1;
    EXPECT_EQ(m_conf->FeccCam(Ids("c1", "c1-mt0"), 0, 1), 1);
    // The bound lies between the 400 ms time-out and the time the peer holds the connection, so it
    // was the client that gave up.
    EXPECT_LT(t1.Elapsed(), std::chrono::milliseconds(1500));
    // Lets the voice activation read posted at the start be dealt with before the test ends.
    Drain();
}

}  // namespace
