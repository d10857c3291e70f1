// Conference lists and their details, joining, leaving, hanging up and the chairman, against
// the fake server's conference state.
#include <gtest/gtest.h>

#include "tests/serverclient/urlconf_test_util.h"

namespace {

using conftest::ConfTest;
using conftest::Ids;
using conftest::ParseJson;
using urltest::FakeServer;

class ConfListTest : public ConfTest {
protected:
    std::vector<std::string> ConfIds(const std::vector<TUrlConfInfo>& list) {
        std::vector<std::string> out;
        for (const TUrlConfInfo& c : list) out.push_back(c.achConfId);
        return out;
    }
    // The conference ids of the detail requests, in the order they reached the server.
    std::vector<std::string> DetailRequests() {
        std::vector<std::string> out;
        for (const Json::Value& r : m_server.Log()) {
            const std::string path = r["path"].asString();
            // The prefix is 17 characters long, so the search for a further slash starts right
            // behind it. "/api/v1/vc/confs/o1" gives "o1"; "/api/v1/vc/confs/o1/mts" has another
            // slash and is left out, and the list's own path, without the trailing slash, fails
            // the prefix test.
            if (path.rfind("/api/v1/vc/confs/", 0) == 0 && path.find('/', 17) == std::string::npos)
                out.push_back(path.substr(17));
        }
        return out;
    }
};

TEST_F(ConfListTest, ListsPostOneDetailPerConferenceInOrder) {
    m_server.Confs(R"({"reset":true,"confs":[
        {"conf_id":"o1","name":"First","mt_count":0,"need_password":1,"duration":70000,
         "encrypted_key":"K3yS3cr3tK3y7788","bitrate":1024,
         "video_formats":[{"format":3,"resolution":12,"frame":25,"bitrate":4096}]},
        {"conf_id":"o2","name":"Second"},{"conf_id":"o3","name":"Third"},
        {"conf_id":"b1","name":"Booked one","booked":true}]})");
    // Zero says that the request was posted. The list and the notifications are looked at after
    // Drain(), because the reply and the detail requests it leads to are handled later.
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    Drain();
    EXPECT_EQ(DetailRequests(), (std::vector<std::string>{"o1", "o2", "o3"}));
    const auto list = m_conf->GetStartConfs();
    ASSERT_EQ(ConfIds(list), (std::vector<std::string>{"o1", "o2", "o3"}));
    EXPECT_EQ(list[0].wValid, 1);
    EXPECT_EQ(list[0].wNeedPassword, 1);
    // wDuration keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(list[0].wDuration, 70000 & 0xFFFF);
    EXPECT_STREQ(list[0].tCreator.achAccount, "operator");
    EXPECT_STREQ(list[0].tCreator.achMobile, "13800000000");
    EXPECT_EQ(list[0].wResolution, 12);
    EXPECT_EQ(list[0].wBitrate, 4096) << "the detail's bitrate replaces the list's";
    EXPECT_EQ(Ui(UI_REFRESH_CONF_LIST).size(), 1u);
    // One 2590 per updated conference, (1, index) for the ongoing list.
    const auto infos = Ui(UI_FRESH_CONF_INFO_NTY);
    ASSERT_EQ(infos.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(infos[i].wParam, 1u);
        EXPECT_EQ(infos[i].lParam, static_cast<win32::LPARAM>(i));
    }
    for (const Json::Value& r : m_server.Log()) ExpectCredentials(r);
    const Json::Value listReq = Sent("/api/v1/vc/confs")[0];
    EXPECT_EQ(listReq["params"]["count"].asString(), "0");
    EXPECT_EQ(listReq["params"]["start"].asString(), "0");
    EXPECT_FALSE(FakeServer::HasHeader(listReq, "API-level"));

    // The booked list: its own path, (0, index).
    m_server.Clear();
    // Clear() empties the request log, but m_ui still holds the ongoing list's notifications,
    // which is why the check below looks at the last 2590 instead of counting them.
    ASSERT_EQ(m_conf->GetOrderConfList(), 0);
    Drain();
    EXPECT_EQ(Sent("/api/v1/mc/booked_confs").size(), 1u);
    EXPECT_EQ(ConfIds(m_conf->GetOrderConfs()), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(Ui(UI_FRESH_CONF_INFO_NTY).back().wParam, 0u);

    // The same list again: not changed, nothing rebuilt, no details.
    m_server.Clear();
    m_ui.clear();
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    Drain();
    EXPECT_TRUE(DetailRequests().empty());
    EXPECT_TRUE(m_ui.empty()) << Text(m_ui);

    // A changed list keeps the video format the details brought, not the list's bitrate.
    m_server.Confs(R"({"set":{"o1":{"name":"Renamed","video_formats":[]}}})");
    // The new name makes the reply differ from the stored one, so the list is rebuilt. The server
    // now has no video formats for o1, so 12, 3 and 4096 can only be values carried over from the
    // earlier entry.
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    Drain();
    const auto again = m_conf->GetStartConfs();
    EXPECT_STREQ(again[0].achName, "Renamed");
    EXPECT_EQ(again[0].wResolution, 12);
    EXPECT_EQ(again[0].wFormat, 3);
    EXPECT_EQ(again[0].wBitrate, 4096);
}

// The rows run in order on one client, and a row that keeps the list expects what the row before
// it left: x1 and x2 stay from "total below size" through the three unusable replies until "no
// total" empties the list. Moving a row changes what the next ones must expect.
TEST_F(ConfListTest, TotalAgainstArraySizeAndRefusals) {
    CUrlMsgPrint::GetInstance()->SetPrintLevel(255);
    const std::string path = "/api/v1/vc/confs";
    const char* three = R"([{"conf_id":"x1"},{"conf_id":"x2"},{"conf_id":"x3"}])";
    const struct {
        const char* name;
        std::string reply;
        // The ids the client holds after the reply, not the ids in it. The list takes the smaller
        // of "total" and the array size: total 5 with three entries gives 3, total 2 with the same
        // three gives 2.
        std::vector<std::string> ids;
        size_t details;
        // A list emptied because "total" is missing is not told, while two entries without ids
        // still count as a new list and are told once.
        size_t refreshes;
    } cases[] = {
        {"total above size",
         std::string(R"({"success":1,"total":5,"confs":)") + three + "}",
         {"x1", "x2", "x3"},
         3,
         1},
        {"total below size",
         std::string(R"({"success":1,"total":2,"confs":)") + three + "}",
         {"x1", "x2"},
         2,
         1},
        {"refused keeps the list", R"({"success":0,"error_code":20001})", {"x1", "x2"}, 0, 0},
        {"not JSON keeps the list", "<html>busy</html>", {"x1", "x2"}, 0, 0},
        {"array root keeps the list", "[1,2]", {"x1", "x2"}, 0, 0},
        {"no total empties silently",
         std::string(R"({"success":1,"confs":)") + three + "}",
         {},
         0,
         0},
        {"non-object entries read as empty",
         R"({"success":1,"total":2,"confs":[7,"x"]})",
         {"", ""},
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Clear();
        m_ui.clear();
        // A reply that starts as an object or array goes into the script as it is. Other text is
        // put in quotes, since the script is itself JSON and would not parse with a bare "<html>"
        // in it.
        m_server.Script(R"({"method":"GET","path":")" + path + R"(","json":)" +
                        (c.reply[0] == '{' || c.reply[0] == '[' ? c.reply : "\"" + c.reply + "\"") +
                        "}");
        ASSERT_EQ(m_conf->GetStartConfList(), 0);
        Drain();
        EXPECT_EQ(ConfIds(m_conf->GetStartConfs()), c.ids);
        EXPECT_EQ(DetailRequests().size(), c.details);
        EXPECT_EQ(Ui(UI_REFRESH_CONF_LIST).size(), c.refreshes);
    }
    EXPECT_NE(urltest::Output().find("error_code:20001"), std::string::npos);
}

// The expected texts read id(wParam,lParam): 2591 carries the dual mode in wParam; 2590 carries
// the list there, 1 for ongoing and 0 for booked, and the index in lParam.
TEST_F(ConfListTest, DetailsDualModeAndConferencesInBothLists) {
    m_server.Confs(R"({"reset":true,"confs":[{"conf_id":"d1","dual_mode":1,"name":"Dual"},
        {"conf_id":"d2","video_formats":[]}]})");
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    Drain();
    m_ui.clear();
    // With a terminal named, the dual mode is told first.
    ASSERT_EQ(m_conf->GetConfInfo(Ids("d1", "mt")), 0);
    ASSERT_EQ(m_conf->GetConfInfo(Ids("d2", "mt")), 0);
    // Traced for the three requests: d1 with a terminal gives 2591(1,0) and 2590(1,0); d2 with a
    // terminal gives 2591(0,0) alone, as it has no formats; d2 without a terminal gives nothing.
    ASSERT_EQ(m_conf->GetConfInfo(Ids("d2")), 0);
    Drain();
    EXPECT_EQ(Text(m_ui), "2591(1,0) 2590(1,0) 2591(0,0) ") << "no formats: no 2590";
    // A conference in both lists updates only the booked entry.
    m_server.Confs(R"({"confs":[{"conf_id":"d1","booked":true,"name":"Dual"}]})");
    // The ongoing list is not read again, so the client goes on holding d1 there while the booked
    // list now has it too.
    ASSERT_EQ(m_conf->GetOrderConfList(), 0);
    Drain();
    m_ui.clear();
    ASSERT_EQ(m_conf->GetConfInfo(Ids("d1")), 0);
    Drain();
    EXPECT_EQ(Text(m_ui), "2590(0,0) ");
    // Unknown conference, empty id: nothing.
    ASSERT_EQ(m_conf->GetConfInfo(Ids("nope")), 0);
    ASSERT_EQ(m_conf->GetConfInfo(Ids("")), 0);
    Drain();
    EXPECT_EQ(Text(m_ui), "2590(0,0) ");
}

TEST_F(ConfListTest, ClearConfDataAndFindStartConf) {
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    Drain();
    TUrlConfInfo found{};
    found.wDuration = 9;
    EXPECT_EQ(m_conf->FindStartConf(&found, "c1"), 0);
    EXPECT_STREQ(found.achName, "One");
    // 9 is a marker: a search that finds nothing has to leave the caller's record untouched.
    found.wDuration = 9;
    EXPECT_NE(m_conf->FindStartConf(&found, "b1"), 0) << "only the ongoing list is searched";
    EXPECT_EQ(found.wDuration, 9);
    m_ui.clear();
    m_conf->ClearConfData(false);
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    Drain();
    EXPECT_TRUE(Ui(UI_REFRESH_CONF_LIST).empty()) << "FALSE keeps the lists and their texts";
    EXPECT_EQ(m_conf->GetStartConfs().size(), 1u);
    m_conf->ClearConfData(true);
    EXPECT_TRUE(m_conf->GetStartConfs().empty());
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    Drain();
    EXPECT_EQ(Ui(UI_REFRESH_CONF_LIST).size(), 1u) << "TRUE: the same reply rebuilds";
}

TEST_F(ConfListTest, ChairmanQueryAndChange) {
    // The terminals are read first because the chairman's record is looked up among them by id;
    // that is where the alias "Room 1" comes from.
    ASSERT_EQ(m_conf->GetConfMts(Ids("c1")), 0);
    m_server.Confs(R"({"set":{"c1":{"chairman":"c1-mt1"}}})");
    ASSERT_EQ(m_conf->GetConfChairMan(conftest::ConfText("c1")), 0);
    Drain();
    TUrlMtInfo chair{};
    m_conf->GetChairManMt(&chair);
    EXPECT_STREQ(chair.achMtId, "c1-mt1");
    EXPECT_STREQ(chair.achAlias, "Room 1");
    EXPECT_EQ(Ui(UI_FRESH_CONF_CHAIRMAN_NTY).size(), 1u);
    // The same chairman again changes nothing.
    ASSERT_EQ(m_conf->GetConfChairMan(conftest::ConfText("c1")), 0);
    Drain();
    EXPECT_EQ(Ui(UI_FRESH_CONF_CHAIRMAN_NTY).size(), 1u);

    // Naming the chairman again cancels it: the server gets an empty "mt_id".
    m_server.Clear();
    m_ui.clear();
    // The id is compared with the chairman the client holds, so this same call would appoint
    // c1-mt1 if the chairman had not been read before.
    ASSERT_EQ(m_conf->SetConfChairMan(Ids("c1", "c1-mt1")), 0);
    Drain();
    const auto sent = Sent("/chairman");
    ASSERT_EQ(sent.size(), 1u);
    // The real method travels as a parameter, "_method"; the fake still matches scripts by it,
    // which the "method":"PUT" scripts below rely on.
    EXPECT_EQ(sent[0]["params"]["_method"].asString(), "PUT");
    EXPECT_EQ(Params(sent[0]), ParseJson(R"({"mt_id":""})"));
    EXPECT_EQ(Text(m_ui), "2581(0,0) ");
    // Re-read: no chairman now, a cleared record.
    ASSERT_EQ(m_conf->GetConfChairMan(conftest::ConfText("c1")), 0);
    Drain();
    m_conf->GetChairManMt(&chair);
    EXPECT_STREQ(chair.achMtId, "");
    // 2581(0,0) follows the accepted change and asks for a re-read; 2581(1,0) comes when the
    // re-read found a different chairman.
    EXPECT_EQ(Text(m_ui), "2581(0,0) 2581(1,0) ");

    // A chairman that is not in the terminal list reads as none.
    m_server.Confs(R"({"set":{"c1":{"chairman":"c1-mt2"}}})");
    ASSERT_EQ(m_conf->GetConfChairMan(conftest::ConfText("c1")), 0);
    Drain();
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/chairman","json":{"success":1,"mt_id":"zz"}})");
    ASSERT_EQ(m_conf->GetConfChairMan(conftest::ConfText("c1")), 0);
    Drain();
    m_conf->GetChairManMt(&chair);
    EXPECT_STREQ(chair.achMtId, "");
    m_ui.clear();
    // Refusals: each says so; 20432 and 20434 still ask for a re-read as well.
    for (const char* reply :
         {R"({"success":0,"error_code":20434})", R"({"success":0,"error_code":20432})",
          R"({"success":0,"error_code":20001})", R"({"success":0})"}) {
        m_server.Script(
            std::string(R"({"method":"PUT","path":"/api/v1/vc/confs/c1/chairman","json":)") +
            reply + "}");
        // The record is empty at this point, so c1-mt0 is a plain appointment and not the
        // cancelling case. The four requests are posted before one Drain(), and the scripted
        // replies are used up in the order they were added.
        ASSERT_EQ(m_conf->SetConfChairMan(Ids("c1", "c1-mt0")), 0);
    }
    Drain();
    // wParam 6 marks the refused operation and lParam is the error code, 0 when the reply has
    // none.
    EXPECT_EQ(Text(m_ui),
              "2583(6,20434) 2581(0,0) 2583(6,20432) 2581(0,0) 2583(6,20001) 2583(6,0) ");
}

TEST_F(ConfListTest, JoinLeaveHangUpAndCallUp) {
    TUrlJoinMt join{};
    std::strcpy(join.achConfId, "c1");
    std::strcpy(join.achAccount, "Room 会议 A");
    join.byAccountType = 5;
    join.wBitrate = 1024;
    join.byProtocol = 1;
    join.byForcedCall = 1;
    TUrlJoinMt other = join;
    std::strcpy(other.achConfId, "nope");
    TUrlJoinMt empty = join;
    empty.achConfId[0] = '\0';
    // The records are handled one by one and each gets its own 2584, in the order given: c1
    // accepted, nope refused by the server, the empty id failed without a request.
    ASSERT_EQ(m_conf->JoinConf({join, other, empty}), 0);
    Drain();
    EXPECT_EQ(Text(m_ui), "2584(1,0) 2584(0,0) 2584(0,0) ") << "an empty id counts as failed";
    const auto sent = Sent("/api/v1/vc/confs/c1/mts");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"].asString(), "POST");
    EXPECT_FALSE(sent[0]["params"].isMember("_method"));
    EXPECT_EQ(
        Params(sent[0]),
        ParseJson(
            R"({"mts":[{"account":"Room 会议 A","account_type":5,"bitrate":1024,"protocol":1,"forced_call":1}]})"));
    EXPECT_EQ(Sent("/mts").size(), 2u) << "nothing sent for the empty conference id";

    // A reply that lists only other accounts is a failure; so is a transfer failure.
    m_ui.clear();
    m_server.Script(
        R"({"path":"/api/v1/vc/confs/c1/mts","json":{"success":1,"mts":[{"account":"else"}]}})");
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/mts","mode":"close"})");
    // The two scripts are used in turn, one per record. In the first, "success" is 1, but the
    // account asked for is missing from "mts", and that decides the result.
    ASSERT_EQ(m_conf->JoinConf({join, join}), 0);
    Drain();
    EXPECT_EQ(Text(m_ui), "2584(0,0) 2584(0,0) ");

    // Leave: a removal tunnel, no UI id; the terminal is gone from the server.
    m_ui.clear();
    m_server.Clear();
    ASSERT_EQ(m_conf->LeaveConf({Ids("c1", "c1-mt0")}), 0);
    Drain();
    const auto leave = Sent("/api/v1/vc/confs/c1/mts");
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0]["params"]["_method"].asString(), "DELETE");
    EXPECT_EQ(Params(leave[0]), ParseJson(R"({"mts":[{"mt_id":"c1-mt0"}]})"));
    EXPECT_TRUE(m_ui.empty());
    EXPECT_NE(m_server.ConfState()["c1"]["mts"][0]["mt_id"].asString(), "c1-mt0");

    // Hang up, call up, and the refusals of both.
    m_server.Clear();
    // The second argument picks the operation and shows up in wParam: 0 hangs up and is told as
    // 2593 with 2, 1 calls up and is told with 3. The 2 used below is treated as calling up too.
    // lParam is 1 for accepted and 0 for refused.
    ASSERT_EQ(m_conf->HangUpMts({Ids("c1", "c1-mt1")}, 0), 0);
    ASSERT_EQ(m_conf->HangUpMts({Ids("c1", "c1-mt1")}, 1), 0);
    ASSERT_EQ(m_conf->HangUpMts({Ids("c1", "nope")}, 0), 0);
    ASSERT_EQ(m_conf->HangUpMts({Ids("c1", "nope")}, 2), 0);
    Drain();
    // Scripted after the Drain(), or the first hang-up above would have taken this reply. "DELETE"
    // matches the tunnelled method.
    m_server.Script(R"({"path":"/api/v1/vc/confs/c1/online_mts","method":"DELETE","body":"x"})");
    ASSERT_EQ(m_conf->HangUpMts({Ids("c1", "c1-mt1")}, 0), 0);
    Drain();
    // The rows are read again once, right after the last of the changes posted together (the
    // list, then, once nothing else waits, its sources); the unreadable answer fails the last
    // hang-up as a refusal does.
    EXPECT_EQ(Text(m_ui),
              "2593(2,1) 2593(3,1) 2593(2,0) 2593(3,0) 2331(0,0) 2592(0,0) 2592(0,0) 2592(0,0) "
              "2593(2,0) ");
    const auto hang = Sent("/online_mts");
    ASSERT_EQ(hang.size(), 5u);
    EXPECT_EQ(hang[0]["params"]["_method"].asString(), "DELETE");
    EXPECT_FALSE(hang[1]["params"].isMember("_method"));
    EXPECT_EQ(Params(hang[1]), ParseJson(R"({"mts":[{"mt_id":"c1-mt1"}]})"));
}

}  // namespace
