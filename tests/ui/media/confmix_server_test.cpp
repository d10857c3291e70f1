// The audio-mix tab end to end: the logic on the panel's shipped skin with its real services,
// over the real terminal session (the simulated terminal in its own process on 127.0.51.x, one
// address a test) and the real server client logged in to the fake conference server. The
// terminal's knob puts the room into the fake's conference "0512051" as chair; that conference
// has online and offline endpoints and a speaker. The UI ids of both reach the tab through the
// real UI event bus. Only the message log and the boxes are recorded.
#include <arpa/inet.h>

#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "app/ZelMsgManager.h"
#include "duilib/ButtonUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "tests/app/appframe_util.h"
#include "tests/app/terminal_session_util.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/win32/test_util.h"
#include "ui/media/ConfMixLogic.h"
#include "ui/media/ConfMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/window.h"

namespace {

using namespace drvtest;
using ::testing::ElementsAre;

constexpr char kConf[] = "0512051";

uint32_t HostIp(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    return ntohl(a.s_addr);
}

CConfMixLogic* g_logic = nullptr;

win32::LRESULT PageProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    bool handled = false;
    if (g_logic != nullptr && msg >= 0x900) g_logic->MessageHandler(msg, w, l, handled);
    return win32::DefWindowProc(hWnd, msg, w, l);
}

void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    PostUIMsg(m, w, l);
}

// The console's services, with the message boxes recorded (and answered OK) instead of shown.
class CRecordingServices : public CConfMixServices {
public:
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        m_boxes.push_back(text);
        return true;
    }
    std::vector<std::wstring> m_boxes;
};

class ConfMixServerTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        apptest::StartAppFrame();
        m_bus = std::make_unique<CZelMsgManager>();
        Open(&ToBus);
        if (HasFatalFailure()) return;
        m_savedLinks = PageLinks();
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_msgs.push_back(text); };
        // The conference on the fake: Alpha and Bravo online, Charlie offline, Delta speaking.
        m_fake = std::make_unique<urltest::FakeServer>();
        m_fake->Confs(R"({"confs": [{"conf_id": "0512051", "speaker": "mt-d", "mts": [
            {"mt_id": "mt-a", "alias": "Alpha", "ip": "10.51.0.1", "e164": "05120511",
             "online": 1, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-b", "alias": "Bravo", "ip": "10.51.0.2", "e164": "05120512",
             "online": 1, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-c", "alias": "Charlie", "ip": "10.51.0.3", "e164": "05120513",
             "online": 0, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-d", "alias": "Delta", "ip": "10.51.0.4", "e164": "05120514",
             "online": 1, "cur_video_idx": 1, "videos": []}]}]})");
        CCurlInterface::SetFacadeUI(&m_ui);
        m_curl = new CurlSession();
        CCurlInterface::GetInstance()->AttachSession(m_curl);
        ASSERT_EQ(CCurlInterface::GetInstance()->UserLogin(m_fake->Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(PumpUntil(
            [] { return CCurlInterface::GetInstance()->GetSysCtrlIF()->IsLogin() != 0; }, 10000));

        m_pm = std::make_unique<DuiLib::CPaintManagerUI>();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"confctrl.xml", {}, nullptr, m_pm.get());
        ASSERT_NE(root, nullptr);
        m_pm->AttachDialog(root);
        m_logic = std::make_unique<CConfMixLogic>(m_services);
        m_logic->SetPaintManager(m_pm.get());
        m_pm->AddNotifier(m_logic.get());
        g_logic = m_logic.get();
        m_hWnd = apptest::CreateHelperWindow(L"ConfMixServerPage", &PageProc);
        m_bus->AddWindow(m_hWnd);
    }
    void TearDown() override {
        PumpUntil([] { return false; }, 50);
        g_logic = nullptr;
        if (m_bus && m_hWnd != nullptr) m_bus->RemoveWindow(m_hWnd);
        if (m_hWnd != nullptr) win32::DestroyWindow(m_hWnd);
        if (m_pm) m_pm->RemoveNotifier(m_logic.get());
        m_logic.reset();
        m_pm.reset();
        CCurlInterface::GetInstance()->AttachSession(nullptr);
        delete m_curl;
        CCurlInterface::SetFacadeUI(nullptr);
        Close();
        m_bus.reset();
        m_fake.reset();
        PageLinks() = m_savedLinks;
        apptest::EndAppFrame();
    }

    // The terminal on ip, logged in, the room the conference's chair.
    void Login(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(StartTerminal(ip, {"--cloud-server", m_fake->Addr()}));
        ASSERT_TRUE(Knob(std::string("conference chair ") + kConf + " Mix review"));
        ASSERT_EQ(m_facade->Connect(HostIp(ip), L"admin", L"admin123"), 0);
        ASSERT_TRUE(PumpUntil([&] { return m_session->IsConnected(); }, 10000));
        ASSERT_EQ(m_session->LoginIns(1), 0);
        ASSERT_EQ(AwaitPeer("LOGININS "), "LOGININS 1");
        ASSERT_TRUE(PumpUntil(
            [&] {
                TWQDovConfStatus s{};
                m_facade->GetConfStatus(s);
                return s.emState == em_CALL_CONNECTED;
            },
            10000));
        // The panel's reads: the endpoints (then UI_REFRESH_DOV_LIST), the speaker, the mix.
        TUrlConfMtId id{};
        QvxSetText(id.achConfId, kConf);
        TUrlConfIdText text{};
        QvxSetText(text.achConfId, kConf);
        CUrlConfCtrlIF* server = CCurlInterface::GetInstance()->GetConfCtrlIF();
        ASSERT_EQ(server->GetConfMts(id), 0);
        ASSERT_TRUE(PumpUntil([&] { return m_logic->GetConfMts().size() >= 4; }, 10000));
        ASSERT_EQ(server->GetConfSpeaker(text), 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                TUrlMtInfo mt{};
                server->GetSpeakerMt(&mt);
                return QvxFieldText(mt.achMtId) == "mt-d";
            },
            10000));
    }
    std::string AwaitPeer(const std::string& prefix) {
        std::string line;
        PumpUntil([&] { return !(line = m_peer->ReadUntil(prefix, 10)).empty(); }, 10000);
        return line;
    }
    bool Knob(const std::string& line) {
        m_peer->Send(line);
        return !m_peer->ReadUntil("OK " + line.substr(0, line.find(' ')), 5000).empty();
    }
    // The fake's mix of the conference: "mode: id id ..." ("none" when none runs).
    std::string FakeMix() {
        const Json::Value mix = m_fake->ConfState()[kConf]["mix"];
        if (mix.isNull()) return "none";
        std::string out = std::to_string(mix["mode"].asInt()) + ":";
        for (const Json::Value& m : mix["members"]) out += " " + m["mt_id"].asString();
        return out;
    }
    bool AwaitFakeMix(const std::string& want) {
        return PumpUntil([&] { return FakeMix() == want; }, 10000);
    }
    DuiLib::COptionUI* Option(const wchar_t* name) {
        return static_cast<DuiLib::COptionUI*>(
            AppFrame::FindControl(m_pm.get(), name)->GetInterface(L"Option"));
    }
    void Click(const wchar_t* name) {
        (void)m_pm->SendNotify(AppFrame::FindControl(m_pm.get(), name), L"click");
    }
    std::wstring StartImage() {
        return static_cast<DuiLib::CButtonUI*>(
                   AppFrame::FindControl(m_pm.get(), L"BtnConfMixStart")->GetInterface(L"Button"))
            ->GetNormalImage();
    }
    DuiLib::CListUI* MixList() {
        return static_cast<DuiLib::CListUI*>(
            AppFrame::FindControl(m_pm.get(), L"MixList")->GetInterface(L"List"));
    }
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> out;
        for (int i = 0; i < MixList()->GetCount(); ++i) {
            DuiLib::CControlUI* row = MixList()->GetItemAt(i);
            out.push_back(AppFrame::GetControlText(m_pm.get(), L"lbMixNum", row) + L" " +
                          AppFrame::GetControlText(m_pm.get(), L"lbMixName", row));
        }
        return out;
    }
    // Checks the endpoint rows of these names on the selection page, then confirms.
    void Add(const std::vector<std::wstring>& names) {
        Click(L"BtnAddMix");
        auto* list = static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_pm.get(), L"MixDovConfList")->GetInterface(L"TouchList"));
        for (const std::wstring& name : names) {
            bool found = false;
            for (int i = 0; i < list->GetCount(); ++i) {
                DuiLib::CControlUI* row = list->GetItemAt(i);
                if (AppFrame::GetControlText(m_pm.get(), L"ConfDovName", row) != name) continue;
                static_cast<DuiLib::COptionUI*>(
                    m_pm->FindSubControlByName(row, L"BtnConfDovSel")->GetInterface(L"Option"))
                    ->Selected(true);
                found = true;
            }
            EXPECT_TRUE(found) << "no endpoint row";
        }
        Click(L"BtnMixSelOK");
    }
    // A tap on a row of the mix list: its "itemselect" with the row's index.
    void PickRow(int row) {
        (void)m_pm->SendNotify(MixList(), L"itemselect", static_cast<win32::WPARAM>(row));
    }

    std::unique_ptr<CZelMsgManager> m_bus;
    std::unique_ptr<urltest::FakeServer> m_fake;
    CurlSession* m_curl = nullptr;
    CRecordingServices m_services;
    std::unique_ptr<DuiLib::CPaintManagerUI> m_pm;
    std::unique_ptr<CConfMixLogic> m_logic;
    win32::HWND m_hWnd = nullptr;
    std::vector<std::wstring> m_msgs;
    TPageLinks m_savedLinks;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(90)};
};

TEST_F(ConfMixServerTest, SmartMixStartedAndItsStateBackOnTheTab) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.51.2"));
    ASSERT_TRUE(Option(L"OpAutoMix")->IsSelected());
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(AwaitFakeMix("1:"));
    ASSERT_TRUE(PumpUntil([&] { return StartImage() == kMixStopSelectImage; }, 10000));
    EXPECT_FALSE(Option(L"OpManMix")->IsEnabled());
    // A second click ends it, and the tab shows the start again.
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(AwaitFakeMix("none"));
    ASSERT_TRUE(PumpUntil([&] { return StartImage() == kMixStartSelectImage; }, 10000));
    EXPECT_TRUE(Option(L"OpManMix")->IsEnabled());
    EXPECT_THAT(m_services.m_boxes, ::testing::IsEmpty());
}

TEST_F(ConfMixServerTest, CustomMixFromStartToEnd) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.51.3"));
    Option(L"OpManMix")->Selected(true);
    // The list prepared without the speaker; offline Charlie is not offered.
    Add({L"Alpha"});
    EXPECT_THAT(Rows(), ElementsAre(L"1 Alpha"));
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(AwaitFakeMix("2: mt-d mt-a"));
    ASSERT_TRUE(PumpUntil([&] { return StartImage() == kMixStopSelectImage; }, 10000));
    EXPECT_THAT(Rows(), ElementsAre(L"1 Delta", L"2 Alpha"));

    // Two endpoints added while it runs, Delta a member already.
    Add({L"Bravo", L"Delta"});
    ASSERT_TRUE(AwaitFakeMix("2: mt-d mt-a mt-b"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Rows() == std::vector<std::wstring>{L"1 Delta", L"2 Alpha", L"3 Bravo"};
        },
        10000));

    // One removed.
    PickRow(1);
    Click(L"BtnDelMix");
    ASSERT_TRUE(AwaitFakeMix("2: mt-d mt-b"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Rows() == std::vector<std::wstring>{L"1 Delta", L"2 Bravo"};
        },
        10000));

    // Ended.
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(AwaitFakeMix("none"));
    ASSERT_TRUE(PumpUntil([&] { return StartImage() == kMixStartSelectImage; }, 10000));
    EXPECT_THAT(m_services.m_boxes, ElementsAre(L"是否删除此会场"));
    EXPECT_THAT(m_msgs, ::testing::IsEmpty());
}

TEST_F(ConfMixServerTest, RefusalsOfServerAndTerminalAreLogged) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.51.4"));
    m_fake->Script(R"({"method": "POST", "path": "/api/v1/vc/confs/0512051/mixs",
                       "json": {"success": 0, "error_code": 20317}})");
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, 10000));
    EXPECT_THAT(m_msgs, ElementsAre(L"开启会议混音失败:语音激励与定制混音不能同时进行"));
    EXPECT_EQ(FakeMix(), "none");

    ASSERT_TRUE(Knob("audmix list-result 0 101 999"));
    ASSERT_TRUE(PumpUntil([&] { return m_msgs.size() == 2; }, 10000));
    EXPECT_EQ(m_msgs[1], L"混音列表操作部分失败");
    ASSERT_TRUE(Knob("audmix mode-result 1 205"));
    ASSERT_TRUE(PumpUntil([&] { return m_msgs.size() == 3; }, 10000));
    EXPECT_EQ(m_msgs[2], L"讨论已开启，开启混音失败，请关闭讨论");
}

TEST_F(ConfMixServerTest, TheTerminalsModeNoticeIsDrawn) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.51.5"));
    Option(L"OpManMix")->Selected(true);
    ASSERT_TRUE(Knob("audmix mode 1 2 3"));
    ASSERT_TRUE(PumpUntil([&] { return StartImage() == kMixStopSelectImage; }, 10000));
    EXPECT_TRUE(Option(L"OpAutoMix")->IsSelected());
    EXPECT_FALSE(Option(L"OpAutoMix")->IsEnabled());
    EXPECT_EQ(static_cast<int>(m_logic->GetAudMixInfo().m_emMode), 1);
    EXPECT_EQ(m_logic->GetAudMixInfo().m_tMixList.m_wNum, 2);
    ASSERT_TRUE(Knob("audmix mode 0"));
    ASSERT_TRUE(PumpUntil([&] { return StartImage() == kMixStartSelectImage; }, 10000));
    EXPECT_TRUE(Option(L"OpManMix")->IsEnabled());
}

}  // namespace
