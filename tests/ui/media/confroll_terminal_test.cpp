// The roll-call tab end to end: the logic on the panel's shipped skin with its real services, over
// the real terminal session (the simulated terminal in its own process on 127.0.52.x, one
// address a test) and the real server client logged in to the fake conference server. The
// terminal's knob puts the room "Board" into the fake's conference "0512052" as chair; the
// conference's other rooms are "Room A" to "Room C" on both peers (terminal endpoints 2 to 4,
// the own room 1). The roll call runs on the server; attendance goes to the terminal, whose
// roll-call state and attendance come back to the tab. The UI ids of both peers reach the tab
// through the real UI event bus. Only the message log and the boxes are recorded.
#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "app/ZelMsgManager.h"
#include "duilib/DialogBuilder.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "session/qemconfctrlif.h"
#include "tests/app/appframe_util.h"
#include "tests/app/terminal_session_util.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/win32/test_util.h"
#include "ui/media/ConfRollLogic.h"
#include "ui/media/ConfRollServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/window.h"

namespace {

using namespace drvtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kConf[] = "0512052";
constexpr char kBoard[] = "0512052-mt3";  // the room itself, as the fake adds it
constexpr wchar_t kAttend[] = L"res/confctrl/confroll/attend.png";
constexpr wchar_t kAbsent[] = L"res/confctrl/confroll/absent.png";

CConfRollLogic* g_logic = nullptr;

win32::LRESULT PageProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    bool handled = false;
    if (g_logic != nullptr && msg >= 0x900) g_logic->MessageHandler(msg, w, l, handled);
    return win32::DefWindowProc(hWnd, msg, w, l);
}

void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    PostUIMsg(m, w, l);
}

class CRecordingServices : public CConfRollServices {
public:
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        m_boxes.push_back(text);
        return true;
    }
    std::vector<std::wstring> m_boxes;
};

class ConfRollTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        apptest::StartAppFrame();
        m_bus = std::make_unique<CZelMsgManager>();
        Open(&ToBus);
        if (HasFatalFailure()) return;
        m_savedLinks = PageLinks();
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_msgs.push_back(text); };
        m_fake = std::make_unique<urltest::FakeServer>();
        m_fake->Confs(R"({"confs": [{"conf_id": "0512052", "name": "Roll review", "mts": [
            {"mt_id": "mt-a", "alias": "Room A", "ip": "10.52.0.1", "e164": "05120521",
             "online": 1, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-b", "alias": "Room B", "ip": "10.52.0.2", "e164": "05120522",
             "online": 1, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-c", "alias": "Room C", "ip": "10.52.0.3", "e164": "05120523",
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
        m_logic = std::make_unique<CConfRollLogic>(m_services);
        m_logic->SetPaintManager(m_pm.get());
        m_pm->AddNotifier(m_logic.get());
        g_logic = m_logic.get();
        m_hWnd = apptest::CreateHelperWindow(L"ConfRollTerminalPage", &PageProc);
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

    // The terminal on ip, logged in, the room the conference's chair; the server's endpoints and
    // chair read, which makes the chair the roller.
    void Login(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(
            StartTerminal(ip, {"--cloud-server", m_fake->Addr(), "--room", "Board"}));
        ASSERT_TRUE(Knob(std::string("conference chair ") + kConf + " Roll review"));
        ASSERT_EQ(m_facade->Connect(apptest::HostIp(ip), L"admin", L"admin123"), 0);
        ASSERT_TRUE(PumpUntil([&] { return m_session->IsConnected(); }, 10000));
        ASSERT_EQ(m_session->LoginIns(1), 0);
        ASSERT_EQ(AwaitPeer("LOGININS "), "LOGININS 1");
        ASSERT_TRUE(PumpUntil(
            [&] {
                TQemConfInfo conf;
                if (m_facade->GetQemConfCtrlIF() != nullptr)
                    (void)m_facade->GetQemConfCtrlIF()->GetConfInfo(conf);
                return conf.m_vecDovList.size() == 4;
            },
            10000));
        TUrlConfMtId id{};
        QvxSetText(id.achConfId, kConf);
        TUrlConfIdText text{};
        QvxSetText(text.achConfId, kConf);
        CUrlConfCtrlIF* server = CCurlInterface::GetInstance()->GetConfCtrlIF();
        ASSERT_EQ(server->GetConfMts(id), 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                std::vector<TUrlMtInfo> mts;
                server->GetConfMtList(&mts);
                return mts.size() == 4;
            },
            10000));
        ASSERT_EQ(server->GetConfChairMan(text), 0);
        ASSERT_TRUE(PumpUntil(
            [&] { return QvxFieldText(m_logic->GetRollerMt().achMtId) == kBoard; }, 10000));
        m_fake->Clear();
    }
    // The fake's log: "METHOD path" of this conference's requests that change something.
    std::vector<std::string> Changes() {
        std::vector<std::string> out;
        const std::string prefix = std::string("/api/v1/vc/confs/") + kConf;
        for (const Json::Value& r : m_fake->Log()) {
            const std::string method = r["params"].isObject() && r["params"].isMember("_method")
                                           ? r["params"]["_method"].asString()
                                           : r["method"].asString();
            const std::string path = r["path"].asString();
            if (method != "GET" && path.rfind(prefix, 0) == 0)
                out.push_back(method + " " + path.substr(prefix.size()));
        }
        return out;
    }
    bool AwaitChanges(size_t n) {
        return PumpUntil([&] { return Changes().size() >= n; }, 10000);
    }
    Json::Value Conf() { return m_fake->ConfState()[kConf]; }
    // The fake's mix of the conference: "mode: id id ..." ("none" when none runs).
    std::string FakeMix() {
        const Json::Value mix = Conf()["mix"];
        if (mix.isNull()) return "none";
        std::string out = std::to_string(mix["mode"].asInt()) + ":";
        for (const Json::Value& m : mix["members"]) out += " " + m["mt_id"].asString();
        return out;
    }
    void Click(const wchar_t* name) {
        (void)m_pm->SendNotify(AppFrame::FindControl(m_pm.get(), name), L"click");
    }
    DuiLib::CListUI* RollRows() {
        return static_cast<DuiLib::CListUI*>(
            AppFrame::FindControl(m_pm.get(), L"RollList")->GetInterface(L"List"));
    }
    DuiLib::CControlUI* InRow(int row, const wchar_t* name) {
        return m_pm->FindSubControlByName(RollRows()->GetItemAt(row), name);
    }
    std::vector<std::wstring> RollNames() {
        std::vector<std::wstring> out;
        for (int i = 0; i < RollRows()->GetCount(); ++i)
            out.push_back(InRow(i, L"lbRollName")->GetText());
        return out;
    }
    std::vector<std::wstring> StateIcons() {
        std::vector<std::wstring> out;
        for (int i = 0; i < RollRows()->GetCount(); ++i)
            out.push_back(InRow(i, L"lbstateicon")->GetBkImage());
        return out;
    }
    // Opens the candidate page with button, checks the rows of these names, confirms.
    void Pick(const wchar_t* button, const std::vector<std::wstring>& names) {
        Click(button);
        auto* list = static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_pm.get(), L"RollDovConfList")->GetInterface(L"TouchList"));
        for (const std::wstring& name : names) {
            bool found = false;
            for (int i = 0; i < list->GetCount(); ++i) {
                DuiLib::CControlUI* row = list->GetItemAt(i);
                if (AppFrame::GetControlText(m_pm.get(), L"ConfDovName", row) != name) continue;
                static_cast<DuiLib::COptionUI*>(
                    m_pm->FindSubControlByName(row, L"BtnConfDovSel")->GetInterface(L"Option"))
                    ->Selected(true, true);
                found = true;
            }
            EXPECT_TRUE(found) << "no endpoint row";
        }
        Click(L"BtnRollPSelOK");
    }
    // A tap on a row of the roll list: its "itemselect" with the row and the one before.
    void SelectRow(int row) {
        (void)m_pm->SendNotify(RollRows(), L"itemselect", static_cast<win32::WPARAM>(row),
                               static_cast<win32::LPARAM>(m_logic->GetSelIndex()));
    }
    void SetStart(bool bStart) {
        static_cast<DuiLib::COptionUI*>(
            AppFrame::FindControl(m_pm.get(), L"CheckStartConfroll")->GetInterface(L"Option"))
            ->Selected(bStart, true);
    }
    // Reads the server's mix back into the client, as the panel's refresh does.
    void ReadMixBack(uint16_t mode) {
        TUrlConfMtId id{};
        QvxSetText(id.achConfId, kConf);
        CUrlConfCtrlIF* server = CCurlInterface::GetInstance()->GetConfCtrlIF();
        ASSERT_EQ(server->GetConfMixInfo(id), 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                TUrlMixInfo known{};
                server->GetMixInfo(&known);
                return known.wMode == mode;
            },
            10000));
    }

    std::unique_ptr<CZelMsgManager> m_bus;
    std::unique_ptr<urltest::FakeServer> m_fake;
    CurlSession* m_curl = nullptr;
    CRecordingServices m_services;
    std::unique_ptr<DuiLib::CPaintManagerUI> m_pm;
    std::unique_ptr<CConfRollLogic> m_logic;
    win32::HWND m_hWnd = nullptr;
    std::vector<std::wstring> m_msgs;
    TPageLinks m_savedLinks;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(90)};
};

TEST_F(ConfRollTerminalTest, RollCallOfThreeRoomsWithAttendanceAtTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.52.20"));
    Pick(L"BtnAddRoller", {L"Room A"});
    Pick(L"BtnRollAdd", {L"Room B", L"Room C", L"Board"});
    ASSERT_THAT(RollNames(), ElementsAre(L"Room B", L"Room C", L"Board"));

    // Start: the roller becomes chair and speaker, the server's composition ends.
    SetStart(true);
    ASSERT_TRUE(AwaitChanges(3));
    EXPECT_THAT(Changes(), ElementsAre("PUT /chairman", "PUT /speaker", "DELETE /mxrs/1"));
    EXPECT_EQ(Conf()["chairman"].asString(), "mt-a");
    EXPECT_EQ(Conf()["speaker"].asString(), "mt-a");
    EXPECT_EQ(m_logic->GetRollState(), kRollRunning);

    // Next twice from the first row: Room C, then Board, each the speaker mixed with the roller.
    m_fake->Clear();
    SelectRow(0);
    Click(L"BtnNextConf");
    ASSERT_TRUE(AwaitChanges(2));
    ASSERT_NO_FATAL_FAILURE(ReadMixBack(2));
    EXPECT_EQ(FakeMix(), "2: mt-a mt-c");
    Click(L"BtnNextConf");
    ASSERT_TRUE(AwaitChanges(5));
    EXPECT_THAT(Changes(), ElementsAre("PUT /speaker", "POST /mixs", "PUT /speaker",
                                       "DELETE /mixs/1/members", "POST /mixs/1/members"));
    EXPECT_EQ(Conf()["speaker"].asString(), kBoard);
    EXPECT_EQ(FakeMix(), std::string("2: mt-a ") + kBoard);
    ASSERT_EQ(m_logic->GetCallIndex(), 2);

    // Attended and absent reach the terminal by its endpoint ids (Board 1, Room C 4).
    (void)m_pm->SendNotify(InRow(2, L"BtnAttend"), L"click");
    EXPECT_EQ(AwaitPeer("ROLLPRESENT "), "ROLLPRESENT 1 0");
    SelectRow(1);
    (void)m_pm->SendNotify(InRow(1, L"BtnAbsent"), L"click");
    EXPECT_EQ(AwaitPeer("ROLLPRESENT "), "ROLLPRESENT 4 2");
    EXPECT_THAT(StateIcons(), ElementsAre(L"", kAbsent, kAttend));
    // The terminal's view of the attendance comes back to the rows.
    ASSERT_TRUE(Knob("roll-present 1:2 4:0"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return StateIcons() == std::vector<std::wstring>{L"", kAttend, kAbsent};
        },
        10000));

    // Stop, once the panel's refresh has read the new chair back (the roller: no chair request
    // again): the icons cleared, the mix ended.
    TUrlConfIdText text{};
    QvxSetText(text.achConfId, kConf);
    ASSERT_EQ(CCurlInterface::GetInstance()->GetConfCtrlIF()->GetConfChairMan(text), 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            TUrlMtInfo chair{};
            CCurlInterface::GetInstance()->GetConfCtrlIF()->GetChairManMt(&chair);
            return QvxFieldText(chair.achMtId) == "mt-a";
        },
        10000));
    m_fake->Clear();
    SetStart(false);
    ASSERT_TRUE(AwaitChanges(2));
    EXPECT_THAT(Changes(), ElementsAre("DELETE /mxrs/1", "DELETE /mixs/1"));
    EXPECT_EQ(FakeMix(), "none");
    EXPECT_THAT(StateIcons(), ElementsAre(L"", L"", L""));
    EXPECT_EQ(m_logic->GetRollState(), kRollStopped);
    EXPECT_THAT(m_services.m_boxes, IsEmpty());
    EXPECT_THAT(m_msgs, IsEmpty());
}

// The terminal's own roll call: its state rebuilds the list (the called room, the roller, a
// notice logged), its attendance marks the rows, and a mark on one of its rows goes back by
// that row's endpoint id.
TEST_F(ConfRollTerminalTest, TheTerminalsRollCallStateAttendanceAndResults) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.52.21"));
    ASSERT_TRUE(Knob("roll-state 1 2 4 3,9,4 404"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return RollNames() == std::vector<std::wstring>{L"Room B", L"Room C"};
        },
        10000));
    EXPECT_EQ(m_logic->GetCallIndex(), 1);
    EXPECT_EQ(AppFrame::GetControlText(m_pm.get(), L"lbRollerName"), L"Room A");
    EXPECT_THAT(m_msgs, ElementsAre(L"被点者掉线"));
    ASSERT_TRUE(Knob("roll-present 4:2 3:0"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return StateIcons() == std::vector<std::wstring>{kAttend, kAbsent};
        },
        10000));

    SelectRow(0);
    (void)m_pm->SendNotify(InRow(0, L"BtnAbsent"), L"click");
    EXPECT_EQ(AwaitPeer("ROLLPRESENT "), "ROLLPRESENT 3 2");
    // The terminal announces what it recorded, and the row keeps the mark.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return StateIcons() == std::vector<std::wstring>{kAbsent, kAbsent};
        },
        10000));

    // Its roll call ended: the list empties.
    ASSERT_TRUE(Knob("roll-state 0 -1 -1 -"));
    ASSERT_TRUE(PumpUntil([&] { return RollRows()->GetCount() == 0; }, 10000));
    EXPECT_THAT(m_services.m_boxes, IsEmpty());
}

}  // namespace
