// Terminals of a server conference and their video sources, speaker, quiet and mute, dual
// stream and ending the conference, against the fake server's conference state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/serverclient/urlconf_test_util.h"

namespace {

using conftest::ConfTest;
using conftest::Ids;
using conftest::ParseJson;

class ConfMtsTest : public ConfTest {
protected:
    std::vector<TUrlMtInfo> Mts() {
        std::vector<TUrlMtInfo> out;
        m_conf->GetConfMtList(&out);
        return out;
    }
};

TEST_F(ConfMtsTest, TerminalCountsBringOneVideoQueryEach) {
    for (int count : {0, 50, 192}) {
        SCOPED_TRACE(count);
        m_conf->ClearConfData(false);  // the voice activation is told again
        const std::string id = "n" + std::to_string(count);
        m_server.Confs(R"({"confs":[{"conf_id":")" + id + R"(","mt_count":)" +
                       std::to_string(count) + "}]}");
        m_server.Clear();
        m_ui.clear();
        ASSERT_EQ(m_conf->GetConfMts(Ids(id.c_str())), 0);
        // UI requests posted while the video queries run are still served; the repeats of a
        // periodic read that still waits are dropped.
        m_conf->BeginPeriodicReads();
        for (int i = 0; i < 5; ++i) ASSERT_EQ(m_conf->GetConfVadInfo(Ids(id.c_str())), 0);
        m_conf->EndPeriodicReads();
        Drain();
        EXPECT_EQ(CUserData50::GetInstance()->GetConfID(), id);
        const auto mts = Mts();
        ASSERT_EQ(mts.size(), static_cast<size_t>(count));
        const auto videos = Sent("/videos");
        ASSERT_EQ(videos.size(), static_cast<size_t>(count)) << "none lost";
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(videos[i]["path"].asString(), "/api/v1/vc/confs/" + id + "/mts/" + id +
                                                        "-mt" + std::to_string(i) + "/videos");
            EXPECT_EQ(mts[i].wVideoNum, 2);
            EXPECT_STREQ(mts[i].atVideo[1].achVideoAlias, ("PC " + std::to_string(i)).c_str());
        }
        EXPECT_EQ(Sent("/vad").size(), 1u);
        EXPECT_EQ(Ui(UI_REFRESH_DOV_LIST).size(), 1u);
        EXPECT_EQ(Ui(UI_REFRESH_MTS_VIDEOS_NTY).size(), static_cast<size_t>(count));
        EXPECT_EQ(Ui(UI_FRESH_CONF_VAD_NTY).size(), 1u) << "the same reply after the first";
    }
    // An empty id takes the current conference; the same list again changes nothing.
    m_server.Clear();
    m_ui.clear();
    ASSERT_EQ(m_conf->GetConfMts(Ids("")), 0);
    Drain();
    EXPECT_EQ(Sent("/api/v1/vc/confs/n192/mts").size(), 1u);
    EXPECT_TRUE(Sent("/videos").empty());
    EXPECT_TRUE(m_ui.empty()) << Text(m_ui);
}

// The leave's read of the list (GetConfMtsTold) is a read a press waits for: made while the
// exchange after an answered press runs, it is never taken for the page's read on the answer's
// notice, which would wait behind the pages' reads; it goes next, taking the answer's re-read
// with it, ahead of the round's read still waiting.
TEST_F(ConfMtsTest, TheLeavesReadGoesAheadOfThePagesReadsAfterAnAnswer) {
    const std::string vad = "/api/v1/vc/confs/c1/vad";
    const std::string mix = "/api/v1/vc/confs/c1/mixs/1";
    const std::string mxrs = "/api/v1/vc/confs/c1/mxrs/1";
    const std::string mts = "/api/v1/vc/confs/c1/mts";
    // The thread held on a command while the round's two reads and a press are posted.
    m_server.HoldPath(vad, true);
    ASSERT_EQ(m_conf->GetConfVadInfo(Ids("c1")), 0);
    ASSERT_TRUE(Pump([&] { return Sent(vad).size() == 1; }));
    m_conf->BeginPeriodicReads();
    ASSERT_EQ(m_conf->GetConfMixInfo(Ids("c1")), 0);
    ASSERT_EQ(m_conf->GetConfMtMxrs(Ids("c1")), 0);
    m_conf->EndPeriodicReads();
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), 1), 0);
    // The press is answered (its re-read of the list queued), then the round's first read runs.
    m_server.HoldPath(mix, true);
    m_server.HoldPath(vad, false);
    ASSERT_TRUE(Pump([&] { return Sent(mix).size() == 1; }));
    ASSERT_EQ(m_conf->GetConfMtsTold(Ids("c1")), 0);
    m_server.HoldPath(mix, false);
    // Told, the asker answers as the main menu does: the round's read held for it goes on.
    ASSERT_TRUE(Pump([&] { return !Ui(UI_CONF_MTS_READ_END).empty(); }, zel_test::kDeadlineMs));
    m_conf->PressAnswered();
    Drain();
    std::vector<std::string> sent;
    for (const Json::Value& r : m_server.Log()) {
        const std::string path = r["path"].asString();
        if (path == mix || path == mxrs || path == mts) sent.push_back(path);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{mix, mts, mxrs}));
    EXPECT_EQ(Ui(UI_CONF_MTS_READ_END).size(), 1u);
}

// A list read whose end is asked for (GetConfMtsTold) tells it once, whatever the answer: a
// list, new or as it was; a refusal (no such conference); a lost or unreadable answer. Reads
// nobody waits for tell nothing more than before. Until the asker answers, the requests other
// than its own wait (the press's turn of the request queue).
TEST_F(ConfMtsTest, AToldListReadTellsItsEndWhateverTheAnswer) {
    m_server.Confs(R"({"confs":[{"conf_id":"t1","mt_count":2}]})");
    const std::string path = R"("path":"/api/v1/vc/confs/t1/mts")";
    struct Case {
        const char* name;
        const char* script;  // the answer to the read (none: the server's own)
        const char* conf;
        win32::WPARAM end;
    } cases[] = {
        {"a new list", nullptr, "t1", URL_MTS_READ_LISTED},
        {"the list as it was", nullptr, "t1", URL_MTS_READ_LISTED},
        {"a conference the server does not hold", nullptr, "gone", URL_MTS_READ_REFUSED},
        {"closed unanswered", R"("mode":"close")", "t1", URL_MTS_READ_LOST},
        {"not JSON", R"("body":"<html>")", "t1", URL_MTS_READ_LOST},
        {"refused", R"("json":{"success":0,"error_code":20301})", "t1", URL_MTS_READ_REFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.script != nullptr) m_server.Script("{" + path + "," + c.script + "}");
        m_ui.clear();
        ASSERT_EQ(m_conf->GetConfMtsTold(Ids(c.conf)), 0);
        // Told, the asker answers (as the main menu does once its way out is posted): the
        // requests held for its answer go on.
        ASSERT_TRUE(Pump([&] { return !Ui(UI_CONF_MTS_READ_END).empty(); }, zel_test::kDeadlineMs));
        m_conf->PressAnswered();
        Drain();
        const auto told = Ui(UI_CONF_MTS_READ_END);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].wParam, c.end);
        // After the list's own notice, when it brought one.
        const auto at = [this](uint32_t id) {
            return std::find_if(m_ui.begin(), m_ui.end(),
                                [id](const urltest::UiMsg& m) { return m.id == id; }) -
                   m_ui.begin();
        };
        if (!Ui(UI_REFRESH_DOV_LIST).empty()) {
            EXPECT_LT(at(UI_REFRESH_DOV_LIST), at(UI_CONF_MTS_READ_END));
        }
        // Told once: the next read of it, which nobody waits for, tells nothing of its end.
        m_ui.clear();
        ASSERT_EQ(m_conf->GetConfMts(Ids(c.conf)), 0);
        Drain();
        EXPECT_TRUE(Ui(UI_CONF_MTS_READ_END).empty());
    }
}

TEST_F(ConfMtsTest, TerminalFieldsNamesAndVideoSources) {
    // Escaped and raw Chinese names with blanks; a 20-digit E.164; wrong types; non-objects.
    ScriptBody("/api/v1/vc/confs/c1/mts",
               R"({"success":1,"mts":[{"mt_id":"m1","alias":"\u4f1a\u8bae \u5ba4",)"
               R"("e164":"12345678901234567890","ip":"10.0.0.1","online":1,"mute":"1",)"
               R"("v_snd_chn_num":2,"bitrate":70000},)"
               R"({"mt_id":"m2","alias":"会议 室","v_snd_chn_num":"2"},5,"text"]})");
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    const auto mts = Mts();
    ASSERT_EQ(mts.size(), 4u);
    EXPECT_STREQ(mts[0].achAlias, "\xbb\xe1\xd2\xe9 \xca\xd2") << "GBK with its blank";
    EXPECT_STREQ(mts[1].achAlias, "\xbb\xe1\xd2\xe9 \xca\xd2");
    EXPECT_STREQ(mts[0].achE164, "123456789012345");
    EXPECT_EQ(mts[0].wMute, 0);
    EXPECT_EQ(mts[0].wBitrate, 70000 & 0xFFFF);
    EXPECT_EQ(mts[0].bMultiVideoSnd, 1);
    EXPECT_EQ(mts[0].bSingleVideoSnd, 0);
    EXPECT_EQ(mts[1].bMultiVideoSnd, 0);
    EXPECT_EQ(mts[1].bSingleVideoSnd, 1);
    EXPECT_STREQ(mts[2].achMtId, "") << "a number reads as an empty terminal";
    EXPECT_EQ(mts[3].bSingleVideoSnd, 1);
    EXPECT_EQ(Sent("/videos").size(), 2u) << "no query for a terminal without id";

    // Twelve sources keep ten; a change of names tells the pages, the index alone does not.
    std::string twelve;
    for (int i = 0; i < 12; ++i) {
        twelve += std::string(i ? "," : "") + R"({"video_idx":)" + std::to_string(i) +
                  R"(,"video_alise":"Src )" + std::to_string(i) + R"("})";
    }
    const std::string path = R"("path":"/api/v1/vc/confs/c1/mts/m1/videos")";
    m_server.Script("{" + path + R"(,"json":{"success":1,"cur_video_idx":3,"mt_videos":[)" +
                    twelve + "]}}");
    m_server.Script("{" + path + R"(,"json":{"success":1,"cur_video_idx":4,"mt_videos":[)" +
                    twelve + "]}}");
    m_server.Script(
        "{" + path +
        R"(,"json":{"success":1,"cur_video_idx":4,"mt_videos":[{"video_idx":0,"video_alise":"Src 0"},{"video_idx":1,"video_alise":"Other"}]}})");
    m_server.Script("{" + path + R"(,"json":{"success":1,"cur_video_idx":"4","mt_videos":[]}})");
    m_server.Script("{" + path + R"(,"json":{"success":1,"cur_video_idx":4,"mt_videos":[7,"x"]}})");
    m_ui.clear();
    // One after the other: the same read asked again while it waits would go with it.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(m_conf->GetConfMtsVideos(Ids("c1", "m1")), 0);
        Drain();
    }
    const TUrlMtInfo mt = Mts()[0];
    EXPECT_EQ(Text(m_ui), "2592(0,0) 2592(0,0) 2592(0,0) ")
        << "changed, unchanged, changed, not taken, changed";
    EXPECT_EQ(mt.wVideoNum, 2);
    EXPECT_EQ(mt.wCurVideoIdx, 4);
    EXPECT_STREQ(mt.atVideo[0].achVideoAlias, "") << "a non-object source reads as empty";
    EXPECT_STREQ(mt.atVideo[9].achVideoAlias, "Src 9") << "entries past the reply keep theirs";
}

// The shared list: a reader keeps the list it took while sources and lists change after it;
// what it did not see comes with the next one, and a reply that changes nothing copies nothing.
TEST_F(ConfMtsTest, ASharedListStaysAsTakenAndTheNextShowsTheChanges) {
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    // Looked up once before the sources change: the look-up after it finds the changed record.
    ASSERT_TRUE(m_conf->FindConfMt("c1-mt1", nullptr));
    const TUrlMtListSnapshot taken = m_conf->GetConfMtSnapshot();
    const std::vector<TUrlMtInfo> before = *taken;
    ASSERT_GE(before.size(), 3u);
    const std::string path = R"("path":"/api/v1/vc/confs/c1/mts/c1-mt1/videos")";
    const std::string renamed = "{" + path +
                                R"(,"json":{"success":1,"cur_video_idx":1,"mt_videos":[)"
                                R"({"video_idx":0,"video_alise":"Renamed"}]}})";
    m_server.Script(renamed);
    m_server.Script(renamed);
    ASSERT_EQ(m_conf->GetConfMtsVideos(Ids("c1", "c1-mt1")), 0);
    Drain();
    ASSERT_EQ(taken->size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(std::memcmp(&(*taken)[i], &before[i], sizeof before[i]), 0) << i;
    const TUrlMtListSnapshot next = m_conf->GetConfMtSnapshot();
    EXPECT_STREQ((*next)[1].atVideo[0].achVideoAlias, "Renamed");
    EXPECT_EQ(Mts()[1].wCurVideoIdx, 1);
    TUrlMtInfo found{};
    ASSERT_TRUE(m_conf->FindConfMt("c1-mt1", &found));
    EXPECT_EQ(std::memcmp(&found, &(*next)[1], sizeof found), 0);
    // The same sources again: the list handed out is still the list.
    ASSERT_EQ(m_conf->GetConfMtsVideos(Ids("c1", "c1-mt1")), 0);
    Drain();
    EXPECT_EQ(m_conf->GetConfMtSnapshot(), next);
    // Not in the list: false, the record left as it was.
    found.wOnline = 7;
    EXPECT_FALSE(m_conf->FindConfMt("c1-mt", &found));
    EXPECT_FALSE(m_conf->FindConfMt("", &found));
    EXPECT_EQ(found.wOnline, 7);
    // The room leaves: a new empty list; the one held keeps its endpoints.
    m_conf->ClearConfData(true);
    EXPECT_TRUE(m_conf->GetConfMtSnapshot()->empty());
    EXPECT_EQ(next->size(), before.size());
    EXPECT_FALSE(m_conf->FindConfMt("c1-mt1", &found));
}

TEST_F(ConfMtsTest, VideoSourceChoiceQuietMuteSpeakerAndDual) {
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    Drain();
    m_server.Clear();
    m_ui.clear();
    ASSERT_EQ(m_conf->SetConfMtsVideos(Ids("c1", "c1-mt0"), 2), 0);
    ASSERT_EQ(m_conf->SetConfMtsVideos(Ids("c1", "c1-mt0"), 9), 0);
    ASSERT_EQ(m_conf->MtsQuiet(Ids("c1", "c1-mt1"), 1), 0);
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "nope"), 1), 0);
    ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt2"), 0xFFFFFFFF), 0);
    ASSERT_EQ(m_conf->ConfDual(Ids("c1", "c1-mt2"), 1), 0);
    ASSERT_EQ(m_conf->ConfDual(Ids("c1", "nope"), 0), 0);
    Drain();
    // A quiet or mute taken shows in the rows at once (2331 before its answer); the rows are
    // read again once, after the last of the presses made together (the list, then, once
    // nothing else waits, the changed rooms' sources, which are as they were and announce
    // nothing); the refused video source and dual stream say so.
    EXPECT_EQ(Text(m_ui),
              "2583(24,20401) 2592(0,0) 2331(0,0) 2593(0,1) 2593(1,0) 2331(0,0) 2593(1,1) "
              "2583(37,20401) 2331(0,0) ");
    const Json::Value state = m_server.ConfState()["c1"];
    EXPECT_EQ(state["mts"][0]["cur_video_idx"].asInt(), 2);
    EXPECT_EQ(state["mts"][1]["silence"].asInt(), 1);
    EXPECT_EQ(state["mts"][2]["mute"].asInt(), -1) << "the state goes out as a signed integer";
    EXPECT_EQ(state["mts"][2]["dual"].asInt(), 1);
    const auto videos = Sent("/videos");
    EXPECT_EQ(videos[0]["params"]["_method"].asString(), "PUT");
    EXPECT_EQ(Params(videos[0]), ParseJson(R"({"video_idx":2})"));
    const auto dual = Sent("/dualstream");
    ASSERT_EQ(dual.size(), 2u);
    EXPECT_EQ(dual[0]["params"]["_method"].asString(), "PUT");
    EXPECT_EQ(dual[1]["params"]["_method"].asString(), "DELETE");
    EXPECT_EQ(Params(dual[1]), ParseJson(R"({"mt_id":"nope"})"));
    EXPECT_EQ(Params(Sent("/mute")[0]), ParseJson(R"({"value":1})"));

    // Speaker: set, re-read; refused with and without a code; one outside the list.
    m_ui.clear();
    ASSERT_EQ(m_conf->SetConfSpeaker(Ids("c1", "c1-mt1")), 0);
    ASSERT_EQ(m_conf->GetConfSpeaker(conftest::ConfText("c1")), 0);
    ASSERT_EQ(m_conf->GetConfSpeaker(conftest::ConfText("c1")), 0);
    Drain();
    TUrlMtInfo speaker{};
    m_conf->GetSpeakerMt(&speaker);
    EXPECT_STREQ(speaker.achMtId, "c1-mt1");
    EXPECT_EQ(Text(m_ui), "2582(0,0) 2582(1,0) ");
    m_ui.clear();
    const std::string put = R"({"method":"PUT","path":"/api/v1/vc/confs/c1/speaker","json":)";
    m_server.Script(put + R"({"success":0,"error_code":20346}})");
    m_server.Script(put + R"({"success":0}})");
    m_server.Script(put + R"({"success":"0","error_code":1}})");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(m_conf->SetConfSpeaker(Ids("c1", "c1-mt2")), 0);
    Drain();
    EXPECT_EQ(Text(m_ui), "2583(0,20346) 2583(0,0) 2583(0,0) ");
    m_ui.clear();
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/speaker","json":{"success":1,"mt_id":"zz"}})");
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/speaker","json":{"success":1,"mt_id":"zz"}})");
    ASSERT_EQ(m_conf->GetConfSpeaker(conftest::ConfText("c1")), 0);
    ASSERT_EQ(m_conf->GetConfSpeaker(conftest::ConfText("c1")), 0);
    Drain();
    m_conf->GetSpeakerMt(&speaker);
    EXPECT_STREQ(speaker.achMtId, "");
    EXPECT_EQ(Text(m_ui), "2582(1,0) ") << "told once";
}

TEST_F(ConfMtsTest, EndingTheConference) {
    CUrlMsgPrint::GetInstance()->SetPrintLevel(255);
    const std::string del = R"({"method":"DELETE","path":"/api/v1/mc/confs/c1","json":)";
    m_server.Script(del + R"({"success":0,"error_code":51103}})");
    m_server.Script(del + R"({"success":0,"error_code":"x"}})");
    m_server.Script(del + R"({"error_code":51103}})");
    const TUrlConfMtId conf = Ids("c1");
    for (int i = 0; i < 4; ++i) ASSERT_EQ(m_conf->EndConf(&conf), 0);
    const TUrlConfMtId empty = Ids("");
    ASSERT_EQ(m_conf->EndConf(&empty), 0);
    ASSERT_EQ(m_conf->EndConf(nullptr), 0);
    Drain();
    // 51103 hangs the room up; every other failure (the two refused by the client for their
    // empty id among them) is told with its code, 0 for none.
    EXPECT_EQ(Text(m_ui), "2600(51103,0) 2600(0,0) 2600(0,0) 2600(0,0) 2600(0,0) ");
    const auto sent = Sent("/api/v1/mc/confs");
    ASSERT_EQ(sent.size(), 4u) << "nothing for an empty id";
    EXPECT_EQ(sent[3]["body"].asString().find("&_method=DELETE"),
              sent[3]["body"].asString().size() - 15);
    EXPECT_TRUE(m_server.ConfState()["c1"].isNull()) << "the fourth ended it";
    const std::string out = urltest::Output();
    EXPECT_NE(out.find("success : 0 , error_code : 51103."), std::string::npos);
    EXPECT_NE(out.find("success : 0 , error_code : -1."), std::string::npos);
    EXPECT_NE(out.find("Temp ID : c1 , success : 1."), std::string::npos);
}

}  // namespace
