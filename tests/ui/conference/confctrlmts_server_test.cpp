// The conference control panel's endpoint list and actions against the fake conference server
// through the real server client: a conference of 192 endpoints with the room (the simulated
// terminal, put in by its knob) as chair. The rows appear, quiet reaches the fake and comes
// back as a mark, hang up, call back and select-view reach it, a refusal or a failed speaker
// or select-view is logged, the chair
// given away takes the rights and the tabs with it, and an mt_id with "/" stays one segment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "app/PageServices.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "platform/bexinit.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "tests/common/notify.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/common/peer_process.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "tests/ui/pagebench/ServerBenchTest.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "win32/window.h"

namespace {

using pagebench::kPanelWindow;
constexpr char kBigConf[] = "0512888";
constexpr char kBigConfTerminalHost[] = "127.0.0.145";
constexpr uint32_t kTerminalIp = 0x7F000091;  // the console's login address: the terminal's

class ConfCtrlMtsServerTest : public pagebench::ServerBenchTest {
protected:
    void SetUp() override {
        // 190 endpoints and one with a "/" in its id; then the room joins as chair.
        m_server.Confs(std::string(R"({"confs":[{"conf_id":")") + kBigConf +
                       R"(","name":"Big","mt_count":190}]})");
        m_server.Confs(std::string(R"({"join":{"conf_id":")") + kBigConf +
                       R"(","mt":{"mt_id":"mt/7","alias":"Slash room","ip":"10.9.9.7"}}})");
        ASSERT_NO_FATAL_FAILURE(StartChairingTerminal(kBigConfTerminalHost, kBigConf, "Big"));
        InConference(kBigConf);
        m_bench.Fakes().session.Set("GetLoginIP", kTerminalIp);
        // The server client's ids reach the pages through the UI event bus.
        ASSERT_NO_FATAL_FAILURE(LogInToServer(&ToAllWindows));
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_log.push_back(text); };
        m_bench.Open(kPanelWindow);
        m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return RowCount() == 192; })) << RowCount();
        ASSERT_TRUE(PumpUntil([] { return CConfCtrlLogic::GetInstance()->HasCtrlPower(); }));
    }
    void EndPages() override { FinishRequests(); }

    // One refresh round of the panel (2,000 ms of virtual time), its answers pumped in.
    void NextRound() {
        const size_t before =
            m_server.Requests(std::string("/api/v1/vc/confs/") + kBigConf + "/recorders").size();
        ASSERT_NO_FATAL_FAILURE(AdvanceRefreshRound(kBigConf));
        ASSERT_TRUE(PumpUntil([&] {
            return m_server.Requests(std::string("/api/v1/vc/confs/") + kBigConf + "/recorders")
                       .size() > before;
        }));
        for (int i = 0; i < 20; ++i) {
            m_bench.Pump();
            win32::Sleep(5);
        }
    }
    DuiLib::CTouchListUI* List() {
        DuiLib::CControlUI* c = m_bench.Find(kPanelWindow, L"ConfDovList");
        return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                            : nullptr;
    }
    int RowCount() { return List() != nullptr ? List()->GetEntryCount() : -1; }
    DuiLib::CControlUI* InRow(int i, const wchar_t* name) {
        return m_bench.Pm(kPanelWindow)
            ->FindSubControlByName(pagebench::RowOfEntry(List(), i), name);
    }
    int RowOf(const std::wstring& name) {
        for (int i = 0; i < RowCount(); ++i)
            if (InRow(i, L"ConfDovName")->GetText() == name) return i;
        return -1;
    }
    void Tap(int row, const wchar_t* name) {
        zel_test::Notify(*m_bench.Pm(kPanelWindow), InRow(row, name), L"click");
        m_bench.Pump();
    }
    void Check(int row, bool bChecked = true) {
        static_cast<DuiLib::COptionUI*>(InRow(row, L"BtnConfDovSel")->GetInterface(L"Option"))
            ->Selected(bChecked, true);
        m_bench.Pump();
    }
    Json::Value Mt(const std::string& id) {
        const Json::Value state = m_server.ConfState();
        for (const Json::Value& mt : state[kBigConf]["mts"])
            if (mt["mt_id"].asString() == id) return mt;
        return Json::Value();
    }
    // The fake's log of one method, whole paths.
    std::vector<std::string> Paths(const std::string& method) {
        std::vector<std::string> out;
        for (const Json::Value& r : m_server.Log())
            if (r["method"].asString() == method) out.push_back(r["path"].asString());
        return out;
    }

    std::vector<std::wstring> m_log;
};

TEST_F(ConfCtrlMtsServerTest, QuietReachesTheFakeAndComesBackAsAMark) {
    const std::string id = std::string(kBigConf) + "-mt5";
    const int row = RowOf(L"Room 5");
    ASSERT_GE(row, 0);
    EXPECT_FALSE(InRow(row, L"imgQuiet")->IsVisible());
    Check(row);
    ASSERT_TRUE(m_bench.Click(kPanelWindow, L"BtnSetQuiet"));
    ASSERT_TRUE(PumpUntil([&] { return Mt(id)["silence"].asInt() == 1; }));
    // The success asks for the endpoints again; the rebuild shows the mark.
    ASSERT_TRUE(PumpUntil([&] {
        const int r = RowOf(L"Room 5");
        return r >= 0 && InRow(r, L"imgQuiet")->IsVisible();
    }));
    EXPECT_EQ(m_bench.Text(kPanelWindow, L"BtnSetQuiet"), L"开启扬声器");
}

TEST_F(ConfCtrlMtsServerTest, HangUpCallBackAndSelectViewReachTheFake) {
    m_server.Clear();
    Tap(RowOf(L"Room 9"), L"ListBtnHangUp");
    ASSERT_TRUE(PumpUntil([&] {
        return Mt(std::string(kBigConf) + "-mt9")["online"].asInt() == 0;
    })) << m_server.Lines();
    ASSERT_NO_FATAL_FAILURE(NextRound());
    const int offline = RowOf(L"Room 9");
    ASSERT_GE(offline, 0);
    ASSERT_TRUE(InRow(offline, L"BtnConfCall")->IsVisible());
    Tap(offline, L"BtnConfCall");
    ASSERT_TRUE(
        PumpUntil([&] { return Mt(std::string(kBigConf) + "-mt9")["online"].asInt() == 1; }));

    m_server.Clear();
    Tap(RowOf(L"Room 12"), L"ListBtnSelectPlay");
    ASSERT_TRUE(PumpUntil([&] { return !m_server.ConfState()[kBigConf]["inspections"].empty(); }));
    ASSERT_NO_FATAL_FAILURE(NextRound());
    Tap(RowOf(L"Room 12"), L"ListBtnSelectPlay");
    ASSERT_TRUE(PumpUntil([&] { return m_server.ConfState()[kBigConf]["inspections"].empty(); }))
        << m_server.Lines();
}

TEST_F(ConfCtrlMtsServerTest, ScriptedRefusalIsLogged) {
    const std::string path =
        std::string("/api/v1/vc/confs/") + kBigConf + "/mts/" + kBigConf + "-mt3/mute";
    m_server.Script(R"({"method":"PUT","path":")" + path +
                    R"(","json":{"success":0,"error_code":20401}})");
    Tap(RowOf(L"Room 3"), L"ListBtnSetMute");
    ASSERT_TRUE(PumpUntil([&] { return !m_log.empty(); }));
    EXPECT_EQ(m_log, std::vector<std::wstring>{L"哑音操作失败"});
}

// A failed speaker (the server closes without an answer) and a failed select-view (refused)
// each say so in the log.
TEST_F(ConfCtrlMtsServerTest, AFailedSpeakerOrSelectViewSaysSo) {
    const std::string conf = std::string("/api/v1/vc/confs/") + kBigConf;
    const struct {
        const char* method;
        std::string path;
        const char* reply;
        const wchar_t* room;
        const wchar_t* button;
        const wchar_t* text;
    } cases[] = {
        {"PUT", conf + "/speaker", R"("mode":"close")", L"Room 4", L"ListBtnSetSpeaker",
         L"发言操作失败"},
        {"POST", conf + "/inspections", R"("json":{"success":0,"error_code":20401})", L"Room 12",
         L"ListBtnSelectPlay", L"会场选看设置失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        m_log.clear();
        m_server.Script(std::string(R"({"method":")") + c.method + R"(","path":")" + c.path +
                        R"(",)" + c.reply + "}");
        Tap(RowOf(c.room), c.button);
        ASSERT_TRUE(PumpUntil([&] { return !m_log.empty(); }));
        EXPECT_EQ(m_log, std::vector<std::wstring>{c.text});
    }
}

TEST_F(ConfCtrlMtsServerTest, SlashInAnMtIdTravelsAsOneSegment) {
    const int row = RowOf(L"Slash room");
    ASSERT_GE(row, 0);
    m_server.Clear();
    Tap(row, L"ListBtnSetQuiet");
    ASSERT_TRUE(PumpUntil([&] { return Mt("mt/7")["silence"].asInt() == 1; }))
        << Mt("mt/7").toStyledString();
    const std::vector<std::string> posts = Paths("POST");
    ASSERT_FALSE(posts.empty());
    EXPECT_NE(posts.back().find("/mts/mt%2F7/silence"), std::string::npos) << posts.back();
}

// The speaker named from a row: its mark moves to the new row at once (no refresh round runs
// meanwhile), and no moment shows two.
TEST_F(ConfCtrlMtsServerTest, TheSpeakersMarkMovesAtOnceAndNeverShowsTwice) {
    auto marked = [this] {
        std::vector<std::wstring> rows;
        for (int i = 0; i < RowCount(); ++i) {
            DuiLib::CControlUI* row = pagebench::RowOfEntry(List(), i);
            if (row == nullptr) continue;
            DuiLib::CControlUI* mark =
                m_bench.Pm(kPanelWindow)->FindSubControlByName(row, L"imgSpeaker");
            if (mark != nullptr && mark->IsVisible())
                rows.push_back(InRow(i, L"ConfDovName")->GetText());
        }
        return rows;
    };
    Tap(RowOf(L"Room 1"), L"ListBtnSetSpeaker");
    ASSERT_TRUE(PumpUntil([&] { return marked() == std::vector<std::wstring>{L"Room 1"}; }))
        << marked().size();
    bool twice = false;
    Tap(RowOf(L"Room 2"), L"ListBtnSetSpeaker");
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<std::wstring> now = marked();
        twice = twice || now.size() > 1;
        return now == std::vector<std::wstring>{L"Room 2"};
    })) << marked().size();
    EXPECT_FALSE(twice);
    EXPECT_EQ(m_server.ConfState()[kBigConf]["speaker"].asString(), std::string(kBigConf) + "-mt2");
}

TEST_F(ConfCtrlMtsServerTest, GivingTheChairAwayTakesTheRightsAndTheTabs) {
    EXPECT_TRUE(m_bench.Find(kPanelWindow, L"BtnSetCtrl")->IsVisible());
    Check(RowOf(L"Room 1"));
    ASSERT_TRUE(m_bench.Click(kPanelWindow, L"BtnSetCtrl"));
    ASSERT_TRUE(PumpUntil([&] {
        return m_server.ConfState()[kBigConf]["chairman"].asString() ==
               std::string(kBigConf) + "-mt1";
    }));
    ASSERT_NO_FATAL_FAILURE(NextRound());
    ASSERT_TRUE(PumpUntil([] { return !CConfCtrlLogic::GetInstance()->HasCtrlPower(); }));
    EXPECT_FALSE(m_bench.Find(kPanelWindow, L"BtnSetCtrl")->IsVisible());
    EXPECT_FALSE(m_bench.Find(kPanelWindow, L"confpoll")->IsVisible());
    EXPECT_TRUE(m_bench.Find(kPanelWindow, L"ConfInfo")->IsVisible());
    EXPECT_EQ(m_bench.Text(kPanelWindow, L"lbCtrlStaff"), L"Room 1");
}

}  // namespace
