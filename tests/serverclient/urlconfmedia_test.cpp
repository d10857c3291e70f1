// The queries of the chairman poll, picture composition, audio mix, recording and voice
// activation, with their caches and edge cases, against the fake server.
#include <gtest/gtest.h>

#include <functional>

#include "tests/serverclient/urlconf_test_util.h"

namespace {

using conftest::ConfTest;
using conftest::Ids;
using conftest::ParseJson;
using urltest::FakeServer;

// An empty string from Query() means the pages were told nothing, either because the reply was the
// same as the stored one or because it was not usable; a test tells the two apart by the record it
// reads next.
class ConfMediaTest : public ConfTest {
protected:
    // Scripts one reply of a GET route, runs the query, and answers the UI ids it brought.
    std::string Query(const std::string& path, const std::string& reply,
                      const std::function<uint16_t()>& post) {
        m_ui.clear();
        // The reply is scripted before the query is posted, or the fake would answer from its own
        // conference state.
        ScriptBody(path, reply);
        EXPECT_EQ(post(), 0);
        Drain();
        return Text(m_ui);
    }
    // Members(2) gives {"mt_id":"m0"},{"mt_id":"m1"}. The extra text goes in before the closing
    // brace, so it has to begin with a comma.
    static std::string Members(int n, const char* extra = "") {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += std::string(i ? "," : "") + R"({"mt_id":"m)" + std::to_string(i) + R"(")" +
                   extra + "}";
        }
        return out;
    }
};

TEST_F(ConfMediaTest, PollReadsAndTheCachedReplyRule) {
    const std::string path = "/api/v1/vc/confs/c1/chairman_poll";
    auto read = [&] { return m_conf->GetConfPoll(Ids("c1")); };
    EXPECT_EQ(
        Query(
            path,
            R"({"success":1,"mode":"11","num":0,"keep_time":30,"state":1,)"
            R"("cur_poll_mt":{"mt_id":"m1"},"members":[{"mt_id":"m0"},{"mt_id":5},7,{"mt_id":"m2"}]})",
            read),
        "2351(0,0) ");
    TUrlPollInfo poll{};
    m_conf->GetPollInfo(&poll);
    EXPECT_EQ(poll.wMode, 0) << "a mode given as text";
    EXPECT_EQ(poll.wKeepTime, 30);
    EXPECT_EQ(poll.wState, 1);
    EXPECT_STREQ(poll.achCurMtId, "m1");
    // The member whose id is a number and the bare 7 are skipped, so the list closes up to m0, m2.
    // The composition and the mix keep an empty place for such entries instead.
    EXPECT_EQ(m_conf->GetPollMemberList(), (std::vector<std::string>{"m0", "m2"}));
    // The same reply with other blanks: not changed.
    EXPECT_EQ(
        Query(
            path,
            R"({"success":1, "mode":"11","num":0,"keep_time":30,"state":1,)"
            "\n"
            R"("cur_poll_mt":{"mt_id":"m1"},"members":[{"mt_id":"m0"},{"mt_id":5},7,{"mt_id":"m2"}]})",
            read),
        "");
    // A refusal changes nothing and is not kept; "cur_poll_mt" not an object reads as empty.
    EXPECT_EQ(Query(path, R"({"success":0})", read), "");
    EXPECT_EQ(Query(path, R"({"success":0})", read), "");
    EXPECT_EQ(m_conf->GetPollMemberList().size(), 2u);
    EXPECT_EQ(Query(path, R"({"success":1,"cur_poll_mt":"m1"})", read), "2351(0,0) ");
    m_conf->GetPollInfo(&poll);
    EXPECT_STREQ(poll.achCurMtId, "");
    // The reply has no "members", and an accepted reply replaces the whole record, so the two old
    // members go.
    EXPECT_TRUE(m_conf->GetPollMemberList().empty());
    // An id of 49 characters is kept whole.
    const std::string id49(49, 'p');
    EXPECT_EQ(Query(path, R"({"success":1,"cur_poll_mt":{"mt_id":")" + id49 + R"("}})", read),
              "2351(0,0) ");
    m_conf->GetPollInfo(&poll);
    // 49 characters and the terminator need a field of at least 50 bytes; a shorter one would cut
    // the id.
    EXPECT_EQ(std::string(poll.achCurMtId), id49);
    // ClearConfData forgets the reply but keeps the record: the same reply tells again.
    m_conf->ClearConfData(false);
    EXPECT_EQ(Query(path, R"({"success":1,"cur_poll_mt":{"mt_id":")" + id49 + R"("}})", read),
              "2351(0,0) ");
}

TEST_F(ConfMediaTest, PollStartWithoutMembersAndMemberBodies) {
    ASSERT_EQ(m_conf->StartConfPoll(Ids("c1"), 11, 0, 30, {}), 0);
    Drain();
    const auto sent = Sent("/chairman_poll");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Params(sent[0]), ParseJson(R"({"mode":11,"num":0,"keep_time":30})"));
    EXPECT_EQ(Text(m_ui), "2352(0,0) ") << "the fake refuses an empty poll";

    // 1,400 ids: the body carries 1,335 and says so.
    std::vector<std::string> many;
    for (int i = 0; i < 1400; ++i) many.push_back("id" + std::to_string(10000 + i));
    m_server.Clear();
    ASSERT_EQ(m_conf->AddConfMixMembers(Ids("c1"), many), 0);
    Drain();
    ASSERT_EQ(Sent("/members").size(), 1u);
    // 65 of the 1,400 ids do not go out although the call returned 0, so a caller cannot tell from
    // the return value that members were left behind.
    EXPECT_EQ(Params(Sent("/members")[0])["members"].size(), 1335u);

    // A body whose count claims more than it holds: only the ids that arrived.
    m_server.Clear();
    TUrlConfMtId id = Ids("c1");
    const uint16_t count = 60000;
    // The posted body is the id record, a 16-bit count and then ids in fields of 49 bytes. It is
    // put together by hand here because the count, 60000, has to disagree with the two ids that
    // follow; the handler has to go by the 98 bytes of ids that arrived.
    char ids[2][49] = {"b", "a"};
    ASSERT_EQ(m_session->PostRequest(EmUrlOrigin::command, ev_Url_DelConfMixMembers,
                                     {{&id, sizeof id}, {&count, sizeof count}, {ids, sizeof ids}}),
              0);
    ASSERT_EQ(m_conf->AddConfMixMembers(Ids("c1"), {}), 0);
    Drain();
    const auto members = Sent("/members");
    ASSERT_EQ(members.size(), 2u);
    // Posted as b, a but sent as a, b: the order of the caller is not kept.
    EXPECT_EQ(Params(members[0]), ParseJson(R"({"members":[{"mt_id":"a"},{"mt_id":"b"}]})"));
    EXPECT_EQ(FormBytes(members[1]["params"]["params"]), "null") << "no ids: null";
}

TEST_F(ConfMediaTest, CompositionReads) {
    const std::string path = "/api/v1/vc/confs/c1/mxrs/1";
    auto read = [&] { return m_conf->GetConfMtMxrs(Ids("c1")); };
    // The first refusal of a new controller: the record stays zero, the pages are told, the
    // reply is kept.
    EXPECT_EQ(Query(path, R"({"success":0})", read), "2349(0,0) ");
    // The same refusal text again matches the stored reply, so the pages are not told twice.
    EXPECT_EQ(Query(path, R"({"success":0})", read), "");
    EXPECT_EQ(Query(path,
                    R"({"success":1,"mode":2,"layout":9,"broadcast":1,"voice_hint":"1",)"
                    R"("members":[)" +
                        Members(200, R"(,"member_type":1,"chn_idx":3)") + "]}",
                    read),
              "2349(0,0) ");
    TUrlMxrInfo mxr{};
    m_conf->GetMxrsInfo(&mxr);
    EXPECT_EQ(mxr.wMode, 2);
    EXPECT_EQ(mxr.nLayout, 9);
    EXPECT_EQ(mxr.nVoiceHint, 0);
    EXPECT_EQ(mxr.wMemberNum, 200);
    EXPECT_STREQ(mxr.atMember[191].achMtId, "m191");
    EXPECT_EQ(mxr.atMember[191].wChnIdx, 3);
    // Elements without "mt_id", and not objects, keep their places.
    EXPECT_EQ(Query(path,
                    R"({"success":1,"mode":1,"members":[{"member_type":2,"chn_idx":4},"x",)"
                    R"({"mt_id":"m9","member_type":1}]})",
                    read),
              "2349(0,0) ");
    m_conf->GetMxrsInfo(&mxr);
    // All three elements count: the first has a type and channel but no id, the text "x" leaves a
    // zeroed place, and m9 stays third. Dropping the odd ones would shift m9 to index 0.
    EXPECT_EQ(mxr.wMemberNum, 3);
    EXPECT_STREQ(mxr.atMember[0].achMtId, "");
    EXPECT_EQ(mxr.atMember[0].wMemberType, 2);
    EXPECT_EQ(mxr.atMember[1].wMemberType, 0);
    EXPECT_STREQ(mxr.atMember[2].achMtId, "m9");
    // A refusal while a composition runs empties it.
    EXPECT_EQ(Query(path, R"({"success":0,"error_code":1})", read), "2349(0,0) ");
    // This differs from the poll, where a refusal leaves the record alone.
    m_conf->GetMxrsInfo(&mxr);
    EXPECT_EQ(mxr.wMode, 0);
    EXPECT_EQ(mxr.wMemberNum, 0);
    // The read asks for API level 1; no other request does.
    for (const Json::Value& r : m_server.Log()) {
        EXPECT_EQ(FakeServer::HasHeader(r, "API-level"), r["path"].asString() == path)
            << r["path"].asString();
    }
    EXPECT_EQ(FakeServer::Header(Sent(path)[0], "API-level"), "1");
}

TEST_F(ConfMediaTest, MixReads) {
    const std::string path = "/api/v1/vc/confs/c1/mixs/1";
    auto read = [&] { return m_conf->GetConfMixInfo(Ids("c1")); };
    EXPECT_EQ(Query(path, R"({"success":1,"mode":2,"members":[)" + Members(200) + "]}", read),
              "2355(0,0) ");
    TUrlMixInfo mix{};
    m_conf->GetMixInfo(&mix);
    EXPECT_EQ(mix.wMode, 2);
    EXPECT_EQ(mix.wMemberNum, 200);
    EXPECT_STREQ(mix.aachMtId[191], "m191");
    EXPECT_EQ(
        Query(path, R"({"success":1,"mode":1,"members":[{"mt_id":5},{"mt_id":"m1"},3]})", read),
        "2355(0,0) ");
    m_conf->GetMixInfo(&mix);
    EXPECT_STREQ(mix.aachMtId[0], "");
    EXPECT_STREQ(mix.aachMtId[1], "m1");
    EXPECT_STREQ(mix.aachMtId[2], "");
    // Index 3 held m3 from the 200 members, so it shows that the old ids are cleared when a
    // shorter reply is taken.
    EXPECT_STREQ(mix.aachMtId[3], "") << "the earlier reply's ids are gone";
    // Any refusal empties the record and tells the pages.
    EXPECT_EQ(Query(path, R"({"success":0})", read), "2355(0,0) ");
    m_conf->GetMixInfo(&mix);
    EXPECT_EQ(mix.wMode, 0);
    EXPECT_EQ(Query(path, "not json", read), "");
    TUrlMixInfo cleared;
    // Filled with a nonzero pattern first, so that a part Clear() missed would show; the checks
    // take the count and an entry far into the list.
    std::memset(&cleared, 0x5A, sizeof cleared);
    cleared.Clear();
    EXPECT_EQ(cleared.wMemberNum, 0);
    EXPECT_STREQ(cleared.aachMtId[191], "");
}

TEST_F(ConfMediaTest, RecordingsAndVoiceActivation) {
    const std::string path = "/api/v1/vc/confs/c1/recorders";
    auto read = [&] { return m_conf->GetConfVideoList(Ids("c1")); };
    // 90061 seconds, a day and more: too large for 16 bits, where it would come out as 24525.
    const int day = 86400 + 3600 + 60 + 1;
    EXPECT_EQ(Query(path,
                    R"({"success":1,"recorders":[{"rec_id":"r2","recorder_type":2},)"
                    R"({"rec_id":"r1","recorder_type":1,"video_name":"\u5468\u4f1a a","state":2,)"
                    R"("current_progress":)" +
                        std::to_string(day) + "}]}",
                    read),
              "2353(0,0) ");
    TUrlRecorder rec{};
    // r2 comes first in the reply, yet the record holds r1, the entry with "recorder_type" 1; the
    // first entry is not simply taken.
    m_conf->GetRecorderInfo(&rec);
    EXPECT_STREQ(rec.achRecId, "r1");
    EXPECT_EQ(rec.wRecorderType, 1);
    EXPECT_EQ(rec.wState, 2);
    EXPECT_EQ(rec.dwCurrentProgress, static_cast<uint32_t>(day));
    // The two escaped characters arrive as GBK, two bytes each: U+5468 is D6 DC and U+4F1A is BB
    // E1.
    EXPECT_STREQ(rec.achVideoName, "\xd6\xdc\xbb\xe1 a");
    EXPECT_EQ(Query(path, R"({"success":0})", read), "") << "a refusal leaves the recording";
    m_conf->GetRecorderInfo(&rec);
    EXPECT_STREQ(rec.achRecId, "r1");
    // An accepted reply with an empty list, unlike a refusal, clears the recording.
    EXPECT_EQ(Query(path, R"({"success":1,"recorders":[]})", read), "2353(0,0) ");
    m_conf->GetRecorderInfo(&rec);
    EXPECT_EQ(rec.wRecorderType, 0);
    // Recording state: GET of the recording's state, nothing taken; two 48-character ids whole.
    const std::string conf48(48, 'c');
    const std::string rec48(48, 'r');
    m_server.Clear();
    // The recording's id travels in the terminal id's place of the record. Both ids have 48
    // characters, so a cut in either would show in the path.
    ASSERT_EQ(m_conf->GetConfVideoInfo(Ids(conf48.c_str(), rec48.c_str())), 0);
    Drain();
    // The fake knows no such conference: its refusal may be followed by a probe of the session.
    const auto stateReads = Sent("/recorders/");
    ASSERT_EQ(stateReads.size(), 1u);
    EXPECT_EQ(stateReads[0]["path"].asString(),
              "/api/v1/vc/confs/" + conf48 + "/recorders/" + rec48 + "/state");

    const std::string vad = "/api/v1/vc/confs/c1/vad";
    auto readVad = [&] { return m_conf->GetConfVadInfo(Ids("c1")); };
    EXPECT_EQ(Query(vad, R"({"success":1,"voice_activity_detection":1,"vacinterval":7})", readVad),
              "2357(0,0) ");
    EXPECT_EQ(Query(vad, R"({"success":0})", readVad), "2357(0,0) ") << "told, kept as it was";
    // The first refusal was stored although it changed no values, so the same text again is
    // silent.
    EXPECT_EQ(Query(vad, R"({"success":0})", readVad), "");
    TUrlVadInfo state{};
    m_conf->GetVadState(&state);
    // Still the values of the accepted reply; for the mix the same refusal would have emptied the
    // record.
    EXPECT_EQ(state.wState, 1);
    EXPECT_EQ(state.wInterval, 7);
}

TEST_F(ConfMediaTest, EachCachedQueryIgnoresAnUnchangedReply) {
    CUrlMsgPrint::GetInstance()->SetPrintLevel(255);
    m_server.Confs(R"({"confs":[{"conf_id":"b2","booked":true}]})");
    const TUrlConfMtId id = Ids("c1");
    const struct {
        const char* name;
        std::function<uint16_t()> post;
        // The notification expected for a changed reply. The first round counts this id alone,
        // because a query may bring others as well, such as the 2590s of the lists' details.
        uint32_t told;
    } queries[] = {
        {"booked list", [&] { return m_conf->GetOrderConfList(); }, UI_REFRESH_CONF_LIST},
        {"ongoing list", [&] { return m_conf->GetStartConfList(); }, UI_REFRESH_CONF_LIST},
        {"select-views", [&] { return m_conf->GetConfInspections(id); },
         UI_REFRESH_INSPECTION_LIST},
        {"monitors", [&] { return m_conf->GetConfMonitors(id); }, UI_CLOUD_MONITORS_NTY},
        {"composition", [&] { return m_conf->GetConfMtMxrs(id); }, UI_FRESH_CONF_MXRS_NTY},
        {"terminals", [&] { return m_conf->GetConfMts(id); }, UI_REFRESH_DOV_LIST},
        {"poll", [&] { return m_conf->GetConfPoll(id); }, UI_CLOUD_REFRESH_POLL},
        {"recordings", [&] { return m_conf->GetConfVideoList(id); }, UI_FRESH_CONF_VIDEO_NTY},
        {"mix", [&] { return m_conf->GetConfMixInfo(id); }, UI_CLOUD_CONF_MIX_NTY},
        {"voice activation", [&] { return m_conf->GetConfVadInfo(id); }, UI_FRESH_CONF_VAD_NTY},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.name);
        m_ui.clear();
        // The first round stores a reply made from the fake's state; the second has to meet the
        // same reply, so nothing may change the server's conferences between the two.
        ASSERT_EQ(q.post(), 0);
        Drain();
        EXPECT_EQ(Ui(q.told).size(), 1u);
        m_ui.clear();
        m_server.Clear();
        // Cleared so that the line found below was printed by the second round and not by an
        // earlier query.
        bextest::ClearOutput();
        ASSERT_EQ(q.post(), 0);
        Drain();
        EXPECT_TRUE(m_ui.empty()) << Text(m_ui);
        EXPECT_EQ(m_server.Log().size(), 1u) << "one exchange, no follow-up";
        EXPECT_NE(urltest::Output().find("Json data is not changed!"), std::string::npos);
    }
}

}  // namespace
