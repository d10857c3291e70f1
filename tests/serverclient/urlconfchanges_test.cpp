// Every change request of the conference controller against the fake server: the request as
// the server gets it, the UI ids of an accepted change (with the refresh that follows it), and
// the same change over the reply shapes a server may give instead.
#include <gtest/gtest.h>

#include <functional>

#include "tests/serverclient/urlconf_test_util.h"

namespace {

using conftest::ConfTest;
using conftest::Ids;
using conftest::ParseJson;

// An accepted quiet (0), mute (1) or hang-up (2): its notice, then the endpoints read again
// (the list; the rooms keep their sources, and the changed room's own source read finds them as
// they were, which announces nothing). A quiet or mute shows in the rows first, at its answer.
constexpr const char* kReRead0 = "2331(0,0) 2593(0,1) 2331(0,0) ";
// As kReRead0 with 1 as the first number of 2593. The texts are sequences of
// "message(wParam,lParam) ", and the blank behind the last entry belongs to them, since they are
// compared whole.
constexpr const char* kReRead1 = "2331(0,0) 2593(1,1) 2331(0,0) ";
// No 2331 in front here: the hang-up's own answer leaves the rows alone, and they change only when
// the list is read again.
constexpr const char* kReRead2 = "2593(2,1) 2331(0,0) ";

// One row serves both tests. The first posts it and checks the request together with the accepted
// column, the second posts it against scripted replies and checks the other columns. The expected
// columns hold the whole notice text in order, so a surplus notice fails a row just as a missing
// one does.
struct TChange {
    const char* name;
    // Captures nothing and builds its arguments anew at each call, so a row can be posted again
    // for every reply shape. The return value tells only whether the request was posted; the
    // outcome comes later as a UI notice.
    std::function<uint16_t(CUrlConfCtrlIF*)> post;
    // Differs from the method on the wire: a PUT row goes out as POST with "_method" PUT. The
    // reply-shape test uses this value, not the wire's, to aim its script.
    const char* method;  // as the server reads it, "_method" applied
    // Finds the request in the server's log in one test and aims the scripted reply in the other,
    // so it has to match the sent path exactly, ids included.
    const char* path;
    const char* tunnel;  // the "_method" field, "" for none
    // Three special forms: nullptr skips the check, "-" demands that the field is absent, and
    // "null" is ordinary JSON that demands a null value. The heartbeat uses the last, so it is not
    // the same as "-".
    const char* params;  // the JSON parameters, "-" when there are none
    // An empty text is a real expectation: the accepted change must raise no notice, as with
    // SetConfMtsVideos or LeaveConf.
    const char* accepted;
    // Where the code ends up depends on the change. The 2583 notices carry 20346 in lParam, 2600
    // of EndConf carries it in wParam, and notices such as 2593(0,0) or 2584(0,0) do not show it
    // at all.
    const char* refusedCode;    // {"success":0,"error_code":20346}
    const char* refusedNoCode;  // {"success":0}
    // Strings are not taken for numbers: "1" does not count as success and "7" does not appear as
    // a code, so these texts equal those of refusedNoCode.
    const char* wrongType;      // {"success":"1","error_code":"7"}
    const char* failed;         // not JSON, array root, closed, timed out (a press's failure
                                // notice is its refusal's, without a code)
    // A notice 2583 (UI_SHOW_ERROR_MESSAGE) with an event as wParam is the general notice of
    // that press; its code rides in lParam.
};

TUrlSelView Sel() {
    return conftest::SelView("c1", "c1-mt0", "c1-mt1");
}

// The destination address and port must stay the same as in MonId(), because the key frame and end
// requests name the monitor by its destination and not by its source.
TUrlMonitorReq MonReq() {
    TUrlMonitorReq req{};
    std::strcpy(req.achConfId, "c1");
    std::strcpy(req.achSrcMtId, "c1-mt0");
    std::strcpy(req.achDstIp, "127.0.26.9");
    req.wDstPort = 7000;
    return req;
}

TUrlMonitorId MonId() {
    TUrlMonitorId id{};
    std::strcpy(id.achConfId, "c1");
    std::strcpy(id.achDstIp, "127.0.26.9");
    id.wDstPort = 7000;
    return id;
}

// Only the account and the bitrate are set. The fields left at zero are still sent, which is why
// the JoinConf row expects account_type, protocol and forced_call as 0.
TUrlJoinMt Join() {
    TUrlJoinMt join{};
    std::strcpy(join.achConfId, "c1");
    std::strcpy(join.achAccount, "guest");
    join.wBitrate = 768;
    return join;
}

// Slots 1 to 4 stay empty on purpose. ChangeConfMxrs must skip them and still send the slot number
// as chn_idx, giving 0 and 5 rather than 0 and 1. The second member has type 2, for which the
// request leaves out mt_id although one is set here. StartConfMxrs sends no members from the same
// record.
TUrlMxrInfo Mxr() {
    TUrlMxrInfo mxr{};
    mxr.wMode = 1;
    mxr.nLayout = 4;
    mxr.atMember[0] = {"c1-mt0", 1, 0};
    mxr.atMember[5] = {"c1-mt1", 2, 5};
    return mxr;
}

// Slots 0 and 7 are used with a gap between them, so the request shows that an empty slot is
// passed over and does not end the list: both members are expected.
TUrlMixInfo Mix() {
    TUrlMixInfo mix{};
    mix.wMode = 2;
    std::strcpy(mix.aachMtId[0], "c1-mt0");
    std::strcpy(mix.aachMtId[7], "c1-mt1");
    return mix;
}

// The name mixes Chinese and ASCII text to show that it reaches the server unchanged. The fields
// left at zero, such as publish_mode and dual_stream, are expected in the request as 0.
TUrlRecordParam Rec() {
    TUrlRecordParam rec{};
    std::strcpy(rec.achVideoName, "周会 record");
    rec.wRecorderType = 1;
    rec.wMainStream = 1;
    std::strcpy(rec.achUlbId, "ulb-1");
    return rec;
}

// In the order the accepted runs need the server's state.
const TChange kChanges[] = {
    {"SetConfChairMan", [](auto* c) { return c->SetConfChairMan(Ids("c1", "c1-mt1")); }, "PUT",
     "/api/v1/vc/confs/c1/chairman", "PUT", R"({"mt_id":"c1-mt1"})", "2581(0,0) ", "2583(6,20346) ",
     "2583(6,0) ", "2583(6,0) ", "2583(6,0) "},
    {"SetConfMtsVideos", [](auto* c) { return c->SetConfMtsVideos(Ids("c1", "c1-mt0"), 2); }, "PUT",
     "/api/v1/vc/confs/c1/mts/c1-mt0/videos", "PUT", R"({"video_idx":2})", "",
     "2583(24,20346) 2592(0,0) ", "2583(24,0) 2592(0,0) ", "2583(24,0) 2592(0,0) ",
     "2583(24,0) 2592(0,0) "},
    {"MtsQuiet", [](auto* c) { return c->MtsQuiet(Ids("c1", "c1-mt0"), 1); }, "PUT",
     "/api/v1/vc/confs/c1/mts/c1-mt0/silence", "PUT", R"({"value":1})", kReRead0, "2593(0,0) ",
     "2593(0,0) ", "2593(0,0) ", "2593(0,0) "},
    {"MtsMute", [](auto* c) { return c->MtsMute(Ids("c1", "c1-mt0"), 1); }, "PUT",
     "/api/v1/vc/confs/c1/mts/c1-mt0/mute", "PUT", R"({"value":1})", kReRead1, "2593(1,0) ",
     "2593(1,0) ", "2593(1,0) ", "2593(1,0) "},
    {"SetConfSpeaker", [](auto* c) { return c->SetConfSpeaker(Ids("c1", "c1-mt0")); }, "PUT",
     "/api/v1/vc/confs/c1/speaker", "PUT", R"({"mt_id":"c1-mt0"})", "2582(0,0) ", "2583(0,20346) ",
     "2583(0,0) ", "2583(0,0) ", "2583(0,0) "},
    {"ConfDual", [](auto* c) { return c->ConfDual(Ids("c1", "c1-mt0"), 1); }, "PUT",
     "/api/v1/vc/confs/c1/dualstream", "PUT", R"({"mt_id":"c1-mt0"})", "", "2583(37,20346) ",
     "2583(37,0) ", "2583(37,0) ", "2583(37,0) "},
    {"HangUpMts", [](auto* c) { return c->HangUpMts({Ids("c1", "c1-mt2")}, 0); }, "DELETE",
     "/api/v1/vc/confs/c1/online_mts", "DELETE", R"({"mts":[{"mt_id":"c1-mt2"}]})", kReRead2,
     "2593(2,0) ", "2593(2,0) ", "2593(2,0) ", "2593(2,0) "},
    {"JoinConf", [](auto* c) { return c->JoinConf({Join()}); }, "POST", "/api/v1/vc/confs/c1/mts",
     "",
     R"({"mts":[{"account":"guest","account_type":0,"bitrate":768,"protocol":0,"forced_call":0}]})",
     "2584(1,0) ", "2584(0,0) ", "2584(0,0) ", "2584(0,0) ", "2584(0,0) "},
    {"LeaveConf", [](auto* c) { return c->LeaveConf({Ids("c1", "c1-mt2")}); }, "DELETE",
     "/api/v1/vc/confs/c1/mts", "DELETE", R"({"mts":[{"mt_id":"c1-mt2"}]})", "", "2583(8,20346) ",
     "2583(8,0) ", "2583(8,0) ", "2583(8,0) "},
    {"SelViewMid", [](auto* c) { return c->SelViewMid(Sel(), 1); }, "POST",
     "/api/v1/vc/confs/c1/inspections", "",
     R"({"mode":1,"src":{"type":1,"mt_id":"c1-mt0"},"dst":{"mt_id":"c1-mt1"}})", "2347(0,0) ",
     "2583(27,20346) 2347(0,0) ", "2583(27,0) 2347(0,0) ", "2583(27,0) 2347(0,0) ",
     "2583(27,0) 2347(0,0) "},
    {"StartMonitor", [](auto* c) { return c->StartMonitor(MonReq()); }, "POST",
     "/api/v1/vc/confs/c1/monitors", "", nullptr, "", "2583(28,20346) 2348(0,0) ",
     "2583(28,0) 2348(0,0) ", "2583(28,0) 2348(0,0) ", "2583(28,0) 2348(0,0) "},
    {"ReqKeyFrame", [](auto* c) { return c->ReqKeyFrame(MonId()); }, "POST",
     "/api/v1/vc/confs/c1/neediframe/monitors", "", R"({"dst":{"ip":"127.0.26.9","port":7000}})",
     "", "2583(30,20346) ", "2583(30,0) ", "2583(30,0) ", "2583(30,0) "},
    {"MonitorHeartBeat", [](auto* c) { return c->MonitorHeartBeat(Ids("c1")); }, "POST",
     "/api/v1/vc/confs/c1/monitors_heartbeat", "", "null", "", "", "", "", ""},
    {"EndMonitor", [](auto* c) { return c->EndMonitor(MonId(), 1); }, "DELETE",
     "/api/v1/vc/confs/c1/monitors/127.0.26.9/7000", "DELETE", "-", "2599(1,0) ", "2583(29,20346) ",
     "2583(29,0) ", "2583(29,0) ", "2583(29,0) "},
    {"StartConfPoll",
     [](auto* c) {
         // The numbers are mode 11, num 0 and keep_time 30, in the order of the JSON below; the
         // members keep the order of the call.
         return c->StartConfPoll(Ids("c1"), 11, 0, 30, {"c1-mt0", "c1-mt1"});
     },
     "PUT", "/api/v1/vc/confs/c1/chairman_poll", "PUT",
     R"({"mode":11,"num":0,"keep_time":30,"members":[{"mt_id":"c1-mt0"},{"mt_id":"c1-mt1"}]})",
     "2351(0,0) ", "2352(0,0) ", "2352(0,0) ", "2352(0,0) ", "2352(0,0) "},
    {"ChangeConfPoll", [](auto* c) { return c->ChangeConfPoll(Ids("c1"), 1, 11); }, "PUT",
     "/api/v1/vc/confs/c1/chairman_poll/state", "PUT", R"({"value":1,"mode":11})", "2351(0,0) ",
     "2583(45,20346) ", "2583(45,0) ", "2583(45,0) ", "2583(45,0) "},
    {"StartConfMxrs", [](auto* c) { return c->StartConfMxrs(Ids("c1"), Mxr()); }, "POST",
     "/api/v1/vc/confs/c1/mxrs", "",
     R"({"mode":1,"layout":4,"voice_hint":1,"broadcast":1,"show_mt_name":1})", "2349(0,0) ",
     "2583(46,20346) ", "2583(46,0) ", "2583(46,0) ", "2583(46,0) "},
    {"ChangeConfMxrs", [](auto* c) { return c->ChangeConfMxrs(Ids("c1"), Mxr()); }, "POST",
     "/api/v1/vc/confs/c1/mxrs/1", "",
     R"({"mode":1,"layout":4,"broadcast":0,"voice_hint":0,"show_mt_name":0,"members":[
         {"chn_idx":0,"member_type":1,"mt_id":"c1-mt0"},{"chn_idx":5,"member_type":2}]})",
     "2349(0,0) ", "2350(0,20346) ", "2350(0,0) ", "2350(0,0) ", "2350(0,0) "},
    {"EndConfMxrs", [](auto* c) { return c->EndConfMxrs(Ids("c1")); }, "DELETE",
     "/api/v1/vc/confs/c1/mxrs/1", "DELETE", "-", "2349(0,0) ", "2583(48,20346) 2349(0,0) ",
     "2583(48,0) 2349(0,0) ", "2583(48,0) 2349(0,0) ", "2583(48,0) 2349(0,0) "},
    {"StartConfMix", [](auto* c) { return c->StartConfMix(Ids("c1"), Mix()); }, "POST",
     "/api/v1/vc/confs/c1/mixs", "",
     R"({"mode":2,"members":[{"mt_id":"c1-mt0"},{"mt_id":"c1-mt1"}]})", "2355(0,0) ",
     "2356(0,20346) ", "2356(0,0) ", "2356(0,0) ", "2356(0,0) "},
    {"AddConfMixMembers",
     [](auto* c) {
         // Three names go in, with c1-mt2 twice, and two come out: the request holds each name
         // once, in ascending order, so c1-mt0 comes first. That c1-mt0 is already in the mix
         // started above does not keep it out.
         return c->AddConfMixMembers(Ids("c1"), {"c1-mt2", "c1-mt0", "c1-mt2"});
     },
     "POST", "/api/v1/vc/confs/c1/mixs/1/members", "",
     R"({"members":[{"mt_id":"c1-mt0"},{"mt_id":"c1-mt2"}]})", "2355(0,0) ", "2356(1,0) ",
     "2356(1,0) ", "2356(1,0) ", "2356(1,0) "},
    {"DelConfMixMembers", [](auto* c) { return c->DelConfMixMembers(Ids("c1"), {"c1-mt0"}); },
     "DELETE", "/api/v1/vc/confs/c1/mixs/1/members", "DELETE",
     R"({"members":[{"mt_id":"c1-mt0"}]})", "2355(0,0) ", "2356(2,0) ", "2356(2,0) ", "2356(2,0) ",
     "2356(2,0) "},
    {"EndConfMix", [](auto* c) { return c->EndConfMix(Ids("c1")); }, "DELETE",
     "/api/v1/vc/confs/c1/mixs/1", "DELETE", "-", "2355(0,0) ", "2583(56,20346) ", "2583(56,0) ",
     "2583(56,0) ", "2583(56,0) "},
    {"StartConfVideo", [](auto* c) { return c->StartConfVideo(Ids("c1"), Rec()); }, "POST",
     "/api/v1/vc/confs/c1/recorders", "",
     R"({"video_name":"周会 record","recorder_type":1,"publish_mode":0,"anonymous":0,
         "recorder_mode":0,"main_stream":1,"dual_stream":0,"ulb_id":"ulb-1"})",
     "2353(0,0) ", "2354(1,0) ", "2354(1,0) ", "2354(1,0) ", "2354(1,0) "},
    {"ChangeConfVideoInfo",
     [](auto* c) { return c->ChangeConfVideoInfo(Ids("c1", "rec-1"), 2, 1); }, "PUT",
     "/api/v1/vc/confs/c1/recorders/rec-1/state", "PUT", R"({"value":2,"recorder_mode":1})",
     "2353(0,0) ", "2583(51,20346) ", "2583(51,0) ", "2583(51,0) ", "2583(51,0) "},
    {"StopConfVideo", [](auto* c) { return c->StopConfVideo(Ids("c1", "rec-1"), 1); }, "DELETE",
     "/api/v1/vc/confs/c1/recorders/rec-1", "DELETE", R"({"recorder_mode":1})", "2353(0,0) ",
     "2354(0,0) ", "2354(0,0) ", "2354(0,0) ", "2354(0,0) "},
    {"ChangeConfVadInfo", [](auto* c) { return c->ChangeConfVadInfo(Ids("c1"), 1, 8); }, "PUT",
     "/api/v1/vc/confs/c1/vad", "PUT", R"({"state":1,"vacinterval":8})", "2357(0,0) ", "2358(0,0) ",
     "2358(0,0) ", "2358(0,0) ", "2358(0,0) "},
    {"EndConf",
     [](auto* c) {
         // The id lives only until the lambda returns, while the request is handled later on
         // another thread, so EndConf must be done with the pointer by the time it returns. This
         // row stays last, as the others need the conference c1 to exist.
         const TUrlConfMtId id = Ids("c1");
         return c->EndConf(&id);
     },
     "DELETE", "/api/v1/mc/confs/c1", "DELETE", "-", "", "2600(20346,0) ", "2600(0,0) ",
     "2600(0,0) ", "2600(0,0) "},
};

using ConfChangeTest = ConfTest;

// Runs the table as one story on one server: the mix started by one row is the one that later rows
// extend, shrink and end, so moving or dropping a row can break those behind it.
TEST_F(ConfChangeTest, AcceptedChangesAsTheServerGetsThem) {
    // Reads the terminals first, so that there are rows in which a quiet or mute can show. The
    // notices of this read are thrown away by the clearing at the top of the loop.
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    for (const TChange& c : kChanges) {
        SCOPED_TRACE(c.name);
        // Empties the request log before the post, so that the first entry found for the path is
        // this row's change. The conference state has to survive it, since later rows build on
        // earlier ones.
        m_server.Clear();
        m_ui.clear();
        ASSERT_EQ(c.post(m_conf), 0);
        // The post returns before the exchange has run; neither the notices nor the server's log
        // may be read before this.
        Drain();
        EXPECT_EQ(Text(m_ui), c.accepted);
        const auto sent = m_server.Requests(c.path);
        ASSERT_FALSE(sent.empty());
        // The first entry is the change itself; a refresh may read the same path again and would
        // stand behind it. The assertion above keeps the index valid.
        const Json::Value& req = sent[0];
        ExpectCredentials(req);
        // EndConfMix is the one row whose wire method is GET, though its "_method" field says
        // DELETE like the other deletions.
        const bool bGetTunnel = std::string(c.name) == "EndConfMix";
        EXPECT_EQ(req["method"].asString(), bGetTunnel ? "GET" : "POST");
        // JsonCpp reads a missing member as an empty string, so "" in the table also matches a
        // request without the field.
        EXPECT_EQ(req["params"]["_method"].asString(), c.tunnel);
        // Leaves the rest of the loop body out for StartMonitor, so a new check meant for all rows
        // has to go above this line.
        if (c.params == nullptr) continue;
        if (std::string(c.params) == "-") {
            EXPECT_FALSE(req["params"].isMember("params"));
        } else {
            // Both sides are compared as parsed values, so the order of keys and the line breaks
            // in the raw strings of the table do not count. The bytes as sent are printed only on
            // a mismatch.
            EXPECT_EQ(Params(req), ParseJson(c.params)) << FormBytes(req["params"]["params"]);
        }
    }
    // The server's state followed: recording gone, mix ended, vad changed, conference ended.
    EXPECT_TRUE(m_server.ConfState()["c1"].isNull());
}

// Crosses seven reply shapes with all rows of the table. Row order does not matter here, because a
// scripted reply takes the place of the server's own handling and the state stays as it was.
TEST_F(ConfChangeTest, ChangesOverTheReplyShapes) {
    const struct {
        const char* name;
        std::string script;
        // Points to the column of TChange that holds this shape's expected text. The last four
        // shapes share one column, because to the user they are the same failure.
        const char* TChange::*expected;
    } shapes[] = {
        {"refused with a code", R"("json":{"success":0,"error_code":20346})",
         &TChange::refusedCode},
        {"refused without a code", R"("json":{"success":0})", &TChange::refusedNoCode},
        {"wrong-typed members", R"("json":{"success":"1","error_code":"7"})", &TChange::wrongType},
        {"not JSON", R"("body":"<html>")", &TChange::failed},
        {"array root", R"("json":[{"success":1}])", &TChange::failed},
        {"closed without answer", R"("mode":"close")", &TChange::failed},
        {"time-out", R"("mode":"noanswer","hold":1)", &TChange::failed},
    };
    // The shape is the outer loop, so the timeout is set once for a shape and then holds for all
    // its rows.
    for (const auto& shape : shapes) {
        urltest::SetUrlTimeoutForCase(shape.name);
        for (const TChange& c : kChanges) {
            SCOPED_TRACE(std::string(shape.name) + " / " + c.name);
            m_ui.clear();
            // Joins the row's method and path with the shape's fragment, which is why the
            // fragments have no outer braces. For the first row and the second shape this gives
            // {"method":"PUT","path":"/api/v1/vc/confs/c1/chairman","json":{"success":0}}.
            m_server.Script(std::string(R"({"method":")") + c.method + R"(","path":")" + c.path +
                            R"(",)" + shape.script + "}");
            // Still 0 for a request that is bound to fail: posting succeeds, and the failure is
            // told by notice alone.
            ASSERT_EQ(c.post(m_conf), 0);
            Drain();
            // Reads as c.*(shape.expected), the text of this row in the column picked by the
            // shape.
            EXPECT_EQ(Text(m_ui), c.*shape.expected);
            // Every press ends in a word; the heartbeat is none.
            if (std::string(c.name) != "MonitorHeartBeat") {
                // Guards the table rather than the controller: a failure column left empty by
                // mistake would agree with a silent failure in the check above, but not here.
                EXPECT_NE(Text(m_ui), "");
            }
        }
    }
    // EndConf was posted once for each shape, so a reply that let the server act would have
    // removed c1.
    EXPECT_FALSE(m_server.ConfState()["c1"].isNull()) << "no scripted reply changed the state";
}

}  // namespace
