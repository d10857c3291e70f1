// The conference control panel's endpoint list and actions against the fake conference server
// through the real server client: a conference of 192 endpoints with the room (the simulated
// terminal, put in by its knob) as chair. The rows appear, quiet reaches the fake and comes
// back as a mark, hang up, call back and select-view reach it, a refusal is logged, the chair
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
#include "tests/common/peer_process.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
constexpr char kConf[] = "0512888";
constexpr char kTerminalHost[] = "127.0.0.145";
constexpr uint32_t kTerminalIp = 0x7F000091;  // the console's login address: the terminal's

class ConfCtrlMtsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 190 endpoints and one with a "/" in its id; then the room joins as chair.
        m_server.Confs(std::string(R"({"confs":[{"conf_id":")") + kConf +
                       R"(","name":"Big","mt_count":190}]})");
        m_server.Confs(std::string(R"({"join":{"conf_id":")") + kConf +
                       R"(","mt":{"mt_id":"mt/7","alias":"Slash room","ip":"10.9.9.7"}}})");
        m_terminal = std::make_unique<PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", ZEL_PEERS_DIR "/simterminal.py", "--host", kTerminalHost, "--port",
            "0", "--cloud-server", m_server.Addr()});
        ASSERT_FALSE(m_terminal->ReadUntil("LISTENING ", 10000).empty());
        m_terminal->Send(std::string("conference chair ") + kConf + " Big");
        ASSERT_FALSE(m_terminal->ReadUntil("OK conference", 10000).empty());

        m_bench.AttachFakes();
        m_status.emState = em_CALL_CONNECTED;
        m_status.m_emCallType = emCallType_Conf;
        m_bench.Fakes().conf.Set("GetDovConfStatus",
                                 static_cast<const TWQDovConfStatus*>(&m_status));
        TQemConfInfo info;
        info.m_emCallType = emCallType_Conf;
        std::strcpy(info.m_achConfE164, kConf);
        m_bench.Fakes().qem.Set("GetConfInfo", info);
        m_bench.Fakes().session.Set("GetLoginIP", kTerminalIp);

        // The server client's ids reach the pages through the UI event bus.
        CCurlInterface::SetFacadeUI(&m_serverUI);
        m_session = new CurlSession();
        CCurlInterface::GetInstance()->AttachSession(m_session);
        ASSERT_EQ(CCurlInterface::GetInstance()->UserLogin(m_server.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(PumpUntil([] {
            CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF();
            return sys != nullptr && sys->IsLogin() == 1;
        }));
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_log.push_back(text); };
        m_bench.Open(kPanel);
        m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return RowCount() == 192; })) << RowCount();
        ASSERT_TRUE(PumpUntil([] { return CConfCtrlLogic::GetInstance()->HasCtrlPower(); }));
    }
    void TearDown() override {
        for (win32::UINT_PTR* id :
             {&g_nConfRefreshTimer, &g_nSelOwnRoomTimer, &g_nDualCheckTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
        // The client finishes what it was asked (it runs its requests in order) before the
        // platform stops: a read of the booked list posted now is its last.
        if (CUrlConfCtrlIF* conf = CCurlInterface::GetInstance()->GetConfCtrlIF()) {
            const size_t before = m_server.Requests("/api/v1/mc/booked_confs").size();
            if (conf->GetOrderConfList() == 0)
                (void)PumpUntil(
                    [&] { return m_server.Requests("/api/v1/mc/booked_confs").size() > before; },
                    30000);
        }
        BexQuit();
        CCurlInterface::SetFacadeUI(nullptr);
        CCurlInterface::GetInstance()->AttachSession(nullptr);
        delete m_session;
    }

    bool PumpUntil(const std::function<bool()>& pred, int ms = 10000) {
        return m_bench.PumpUntil(pred, ms);
    }
    // One refresh round of the panel (2,000 ms of virtual time), its answers pumped in.
    void NextRound() {
        const size_t before =
            m_server.Requests(std::string("/api/v1/vc/confs/") + kConf + "/recorders").size();
        m_bench.Advance(kConfRefreshMs);
        ASSERT_TRUE(PumpUntil([&] {
            return m_server.Requests(std::string("/api/v1/vc/confs/") + kConf + "/recorders")
                       .size() > before;
        }));
        for (int i = 0; i < 20; ++i) {
            m_bench.Pump();
            win32::Sleep(5);
        }
    }
    DuiLib::CTouchListUI* List() {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, L"ConfDovList");
        return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                            : nullptr;
    }
    int RowCount() { return List() != nullptr ? List()->GetCount() : -1; }
    DuiLib::CControlUI* InRow(int i, const wchar_t* name) {
        return m_bench.Pm(kPanel)->FindSubControlByName(List()->GetItemAt(i), name);
    }
    int RowOf(const std::wstring& name) {
        for (int i = 0; i < RowCount(); ++i)
            if (InRow(i, L"ConfDovName")->GetText() == name) return i;
        return -1;
    }
    void Tap(int row, const wchar_t* name) {
        (void)m_bench.Pm(kPanel)->SendNotify(InRow(row, name), L"click");
        m_bench.Pump();
    }
    void Check(int row, bool bChecked = true) {
        static_cast<DuiLib::COptionUI*>(InRow(row, L"BtnConfDovSel")->GetInterface(L"Option"))
            ->Selected(bChecked, true);
        m_bench.Pump();
    }
    Json::Value Mt(const std::string& id) {
        const Json::Value state = m_server.ConfState();
        for (const Json::Value& mt : state[kConf]["mts"])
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

    urltest::FakeServer m_server;
    std::unique_ptr<PeerProcess> m_terminal;
    pagebench::CPageBench m_bench;
    TWQDovConfStatus m_status{};
    CurlSession* m_session = nullptr;
    // The server facade's ids go to the pages.
    apptest::FacadeUIStub m_serverUI{[](uint32_t msg, win32::WPARAM w, win32::LPARAM l) {
        pageservices::PostToAllWindows(msg, w, l);
    }};
    std::vector<std::wstring> m_log;
};

TEST_F(ConfCtrlMtsServerTest, QuietReachesTheFakeAndComesBackAsAMark) {
    const std::string id = std::string(kConf) + "-mt5";
    const int row = RowOf(L"Room 5");
    ASSERT_GE(row, 0);
    EXPECT_FALSE(InRow(row, L"imgQuiet")->IsVisible());
    Check(row);
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSetQuiet"));
    ASSERT_TRUE(PumpUntil([&] { return Mt(id)["silence"].asInt() == 1; }));
    // The success asks for the endpoints again; the rebuild shows the mark.
    ASSERT_TRUE(PumpUntil([&] {
        const int r = RowOf(L"Room 5");
        return r >= 0 && InRow(r, L"imgQuiet")->IsVisible();
    }));
    EXPECT_EQ(m_bench.Text(kPanel, L"BtnSetQuiet"), L"开启扬声器");
}

TEST_F(ConfCtrlMtsServerTest, HangUpCallBackAndSelectViewReachTheFake) {
    m_server.Clear();
    Tap(RowOf(L"Room 9"), L"ListBtnHangUp");
    ASSERT_TRUE(PumpUntil([&] { return Mt(std::string(kConf) + "-mt9")["online"].asInt() == 0; }))
        << m_server.Lines();
    NextRound();
    const int offline = RowOf(L"Room 9");
    ASSERT_GE(offline, 0);
    ASSERT_TRUE(InRow(offline, L"BtnConfCall")->IsVisible());
    Tap(offline, L"BtnConfCall");
    ASSERT_TRUE(PumpUntil([&] { return Mt(std::string(kConf) + "-mt9")["online"].asInt() == 1; }));

    m_server.Clear();
    Tap(RowOf(L"Room 12"), L"ListBtnSelectPlay");
    ASSERT_TRUE(PumpUntil([&] { return !m_server.ConfState()[kConf]["inspections"].empty(); }));
    NextRound();
    Tap(RowOf(L"Room 12"), L"ListBtnSelectPlay");
    ASSERT_TRUE(PumpUntil([&] { return m_server.ConfState()[kConf]["inspections"].empty(); }))
        << m_server.Lines();
}

TEST_F(ConfCtrlMtsServerTest, ScriptedRefusalIsLogged) {
    const std::string path =
        std::string("/api/v1/vc/confs/") + kConf + "/mts/" + kConf + "-mt3/mute";
    m_server.Script(R"({"method":"PUT","path":")" + path +
                    R"(","json":{"success":0,"error_code":20401}})");
    Tap(RowOf(L"Room 3"), L"ListBtnSetMute");
    ASSERT_TRUE(PumpUntil([&] { return !m_log.empty(); }));
    EXPECT_EQ(m_log, std::vector<std::wstring>{L"哑音操作失败"});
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

TEST_F(ConfCtrlMtsServerTest, GivingTheChairAwayTakesTheRightsAndTheTabs) {
    EXPECT_TRUE(m_bench.Find(kPanel, L"BtnSetCtrl")->IsVisible());
    Check(RowOf(L"Room 1"));
    ASSERT_TRUE(m_bench.Click(kPanel, L"BtnSetCtrl"));
    ASSERT_TRUE(PumpUntil([&] {
        return m_server.ConfState()[kConf]["chairman"].asString() == std::string(kConf) + "-mt1";
    }));
    NextRound();
    ASSERT_TRUE(PumpUntil([] { return !CConfCtrlLogic::GetInstance()->HasCtrlPower(); }));
    EXPECT_FALSE(m_bench.Find(kPanel, L"BtnSetCtrl")->IsVisible());
    EXPECT_FALSE(m_bench.Find(kPanel, L"confpoll")->IsVisible());
    EXPECT_TRUE(m_bench.Find(kPanel, L"ConfInfo")->IsVisible());
    EXPECT_EQ(m_bench.Text(kPanel, L"lbCtrlStaff"), L"Room 1");
}

}  // namespace
