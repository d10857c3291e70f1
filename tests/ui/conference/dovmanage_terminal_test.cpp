// The room overview against the simulated room terminal (tests/peers/simterminal.py, its own
// process on 127.0.47.x, one address a test): the logic on the shipped skin's start window with
// its real services over the real session and facade; the UI ids reach it through the real UI
// event bus. Only the message log is recorded.
#include <arpa/inet.h>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/ZelMsgManager.h"
#include "protocol/qvxeventids.h"
#include "session/zelconfctrlif.h"
#include "tests/app/terminal_session_util.h"
#include "tests/common/notify.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/conference/dovmanage_fixture.h"
#include "ui/conference/DovManageServices.h"
#include "duilib/ButtonUI.h"
#include "win32/window.h"

namespace dovtest {
namespace {

using namespace drvtest;

using apptest::HostIp;

// The window procedure is a plain function without access to the fixture, so it reaches the logic
// through this pointer. It is null outside a running test, and messages are then not passed to the
// logic.
CDovManageLogic* g_logic = nullptr;

// Messages from 0x900 up go to the logic first. Every message then goes on to the default
// procedure, whatever the logic put in handled.
win32::LRESULT PageProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    bool handled = false;
    if (g_logic != nullptr && msg >= 0x900) g_logic->MessageHandler(msg, w, l, handled);
    return win32::DefWindowProc(hWnd, msg, w, l);
}

// Notices from the session are posted and not handled on the spot, so a test sees their effect
// only after it has pumped messages.
void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    PostUIMsg(m, w, l);
}

// A notice runs from the terminal through the session, ToBus, the bus and PageProc to the logic,
// which changes the controls. Tests therefore wait with PumpUntil for an effect instead of reading
// it straight after a command.
class DovTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        tzset();
        apptest::StartAppFrame();
        // The bus must exist before the session opens, because ToBus may post to it from then on.
        m_bus = std::make_unique<CZelMsgManager>();
        Open(&ToBus);
        // A failed assertion inside Open ends only Open itself, so the set-up has to stop here on
        // its own.
        if (HasFatalFailure()) return;
        // The page links are shared by the whole process, so they are saved here and put back in
        // TearDown. The recorder holds a pointer to this fixture and must not outlive it.
        m_savedLinks = PageLinks();
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_msgs.push_back(text); };
        if (m_bWithServer) {
            // The client is made only after its facade is set; TearDown clears the facade again
            // after the client is gone.
            CCurlInterface::SetFacadeUI(&m_ui);
            m_server = std::make_unique<CCurlInterface>();
            m_server->InitSession();
        }
        // The services get plain pointers and own neither object, so both must outlive them.
        // Without the server option m_server is null here.
        m_services = std::make_unique<CDovManageServices>(m_facade.get(), m_server.get());
        m_pm = std::make_unique<DuiLib::CPaintManagerUI>();
        DuiLib::CDialogBuilder builder;
        // The whole start window is built, so the header and the seat buttons can be found as well
        // as the screen list.
        DuiLib::CControlUI* root = builder.Create(L"zel.xml", {}, nullptr, m_pm.get());
        ASSERT_NE(root, nullptr);
        m_pm->AttachDialog(root);
        m_logic = std::make_unique<CDovManageLogic>(*m_services);
        m_logic->SetPaintManager(m_pm.get());
        m_pm->AddNotifier(m_logic.get());
        g_logic = m_logic.get();
        m_hWnd = apptest::CreateHelperWindow(L"DovTerminalPage", &PageProc);
        m_bus->AddWindow(m_hWnd);
        m_logic->InitScreenList();
    }
    void TearDown() override {
        // The condition is never true, so this pumps for the full 50 ms and lets messages already
        // queued run while everything still exists.
        PumpUntil([] { return false; }, 50);
        // From here on a late window message no longer reaches the logic. The rest is taken down
        // from the user to the used: the notifier link before the logic, the logic before the
        // services, the services before the server client and the session.
        g_logic = nullptr;
        if (m_bus && m_hWnd != nullptr) m_bus->RemoveWindow(m_hWnd);
        if (m_hWnd != nullptr) win32::DestroyWindow(m_hWnd);
        if (m_pm) m_pm->RemoveNotifier(m_logic.get());
        m_logic.reset();
        m_pm.reset();
        m_services.reset();
        m_server.reset();
        CCurlInterface::SetFacadeUI(nullptr);
        Close();
        m_bus.reset();
        PageLinks() = m_savedLinks;
        apptest::EndAppFrame();
    }

    // The terminal on ip with these command lines first; the console logged in to it, the
    // screens reported.
    void Login(const std::string& ip, const std::vector<std::string>& knobs,
               const std::vector<std::string>& args = {}) {
        // The command lines go in after the terminal has started but before the console connects,
        // so that its first report already follows them.
        ASSERT_NO_FATAL_FAILURE(StartTerminal(ip, args));
        for (const std::string& k : knobs) ASSERT_TRUE(Knob(k)) << k;
        ASSERT_EQ(m_facade->Connect(HostIp(ip), L"admin", L"admin123"), 0);
        // A text on item 2 is taken as the sign that the screens were reported. It says nothing
        // about the other items, so a test that needs their names waits for them itself.
        ASSERT_TRUE(PumpUntil([&] { return m_session->IsConnected() && Text(2) != L""; },
                              zel_test::kDeadlineMs));
        // The console's instance on the terminal, from which the room's notices come.
        ASSERT_EQ(m_session->LoginIns(1), 0);
        ASSERT_EQ(AwaitPeer("LOGININS "), "LOGININS 1");
        // A fixed pause, so that notices following the login are handled before the test acts.
        PumpUntil([] { return false; }, 100);
    }
    // A point-to-point call, connected.
    void Call() {
        TMakeCallReq req{1, "1234"};
        ASSERT_EQ(m_facade->MakeCall(req), 0);
        // Waits for the logic, not just the session, to be in the call, since the buttons act on
        // the state the logic knows.
        ASSERT_TRUE(PumpUntil([&] { return m_logic->IsInConf(); }, zel_test::kDeadlineMs));
    }
    // The next command line of the terminal for that event.
    bool Sent(uint16_t ev) {
        std::string line;
        // The peer is read in short steps from within the pump, so that messages keep being
        // handled during the wait. The space after the number keeps event 12 from matching a line
        // for event 123.
        PumpUntil(
            [&] {
                return !(line = m_peer->ReadUntil("CMD " + std::to_string(ev) + " ", 10)).empty();
            },
            zel_test::kDeadlineMs);
        return !line.empty();
    }

    DuiLib::CListUI* List() {
        return dynamic_cast<DuiLib::CListUI*>(AppFrame::FindControl(m_pm.get(), L"DovScreenList"));
    }
    DuiLib::CControlUI* Item(int k) { return List()->GetItemAt(k); }
    std::wstring Text(int k) {
        return AppFrame::GetControlText(m_pm.get(), L"lbScreenText", Item(k));
    }
    // The search is limited to item k, because the same control names occur in each item of the
    // list.
    DuiLib::COptionUI* Option(int k, const wchar_t* name) {
        return dynamic_cast<DuiLib::COptionUI*>(AppFrame::FindControl(m_pm.get(), name, Item(k)));
    }
    void Select(int k) {
        // A screen that is already selected is not clicked again; either way the assertion
        // guarantees that k is selected afterwards.
        if (m_logic->GetSelScreen() != k) zel_test::Notify(*m_pm, Item(k), L"itemclick");
        ASSERT_EQ(m_logic->GetSelScreen(), k);
    }
    // An option notifies only when its state changes, so it is first put silently into the
    // opposite state. TapTo(1, name, true) unticks without a message and then ticks, which gives
    // the logic a change to handle whatever the state was before.
    void TapTo(int k, const wchar_t* name, bool bChecked) {
        Option(k, name)->SelectedNoMsg(!bChecked);
        Option(k, name)->Selected(bChecked);
    }
    // Only the newest message is compared, and the log is not cleared. A text equal to the last
    // one already logged would match at once, so successive waits need different texts.
    bool AwaitMsg(const std::wstring& text) {
        return PumpUntil([&] { return !m_msgs.empty() && m_msgs.back() == text; },
                         zel_test::kDeadlineMs);
    }

    std::unique_ptr<CZelMsgManager> m_bus;
    // The server client's facade, made before the page when the test asks for it.
    bool m_bWithServer = false;
    // Null unless m_bWithServer was set before SetUp ran.
    std::unique_ptr<CCurlInterface> m_server;
    std::unique_ptr<CDovManageServices> m_services;
    std::unique_ptr<DuiLib::CPaintManagerUI> m_pm;
    std::unique_ptr<CDovManageLogic> m_logic;
    win32::HWND m_hWnd = nullptr;
    std::vector<std::wstring> m_msgs;
    TPageLinks m_savedLinks;
    // Limits the test as a whole, beyond the deadlines of the single waits.
    win32_test::Watchdog m_watchdog{std::chrono::seconds(60)};
};

TEST_F(DovTerminalTest, ScreensReportedOutOfOrderWithNames) {
    // The names go by screen index and not by order of report: screen 2 comes first but is called
    // East. An item filled by position in the report would show West there.
    ASSERT_NO_FATAL_FAILURE(Login("127.0.47.2", {"screens 2,0,1 West Centre East"}));
    // Login returns once item 2 has a text, and screen 2 is reported first, so the other two may
    // still be on their way.
    ASSERT_TRUE(PumpUntil([&] { return Text(0) == L"West" && Text(1) == L"Centre"; },
                          zel_test::kDeadlineMs));
    EXPECT_EQ(Text(2), L"East");
    // In a call each item keeps its own screen's name.
    ASSERT_NO_FATAL_FAILURE(Call());
    EXPECT_EQ(Text(0), L"West");
    EXPECT_EQ(Text(1), L"Centre");
    EXPECT_EQ(Text(2), L"East");
    // The call's end clears the names; the screens, given back to the room, report them again.
    ASSERT_EQ(m_facade->GetConfCtrlIF()->HangUp(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_logic->IsInConf(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(
        PumpUntil([&] { return Text(0) == L"West" && Text(1) == L"Centre" && Text(2) == L"East"; },
                  zel_test::kDeadlineMs))
        << "screens after the call: " << Text(0) << " / " << Text(1) << " / " << Text(2);
}

TEST_F(DovTerminalTest, LocalEchoAnsweredWithSuccessAndEachFailure) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.47.3", {}));
    ASSERT_NO_FATAL_FAILURE(Call());
    Select(1);
    TapTo(1, L"BtnScrLocal", true);
    ASSERT_TRUE(Sent(qvxev::ev_ZvViewLocal_Cmd));
    // The screen now echoes: its option shows it, ticked without a notification.
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Asks the facade for the screen's state, which comes from the terminal; the option
            // would prove nothing here, as TapTo has ticked it already.
            TScreenPosInfo s{};
            return m_facade->GetScreenInfo(1, s) == 0 && s.m_emPosPic == emPic_SelLocal;
        },
        zel_test::kDeadlineMs));
    // Gives the page time to handle the same answer, so that a wrong message would be in the log
    // before it is checked for being empty.
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(Option(1, L"BtnScrLocal")->IsSelected());
    EXPECT_TRUE(m_msgs.empty());
    struct {
        const char* knob;
        const wchar_t* text;
    } rows[] = {{"screen-result local 1", L"回显失败"},
                {"screen-result local 3", L"回显失败：本地会场不在线"},
                {"screen-result local 4", L"回显失败：非法位置"}};
    for (const auto& r : rows) {
        ASSERT_TRUE(Knob(r.knob));
        // Screen 1 keeps echoing from the step before, so the refusals are tried on screen 0,
        // which has no echo to fall back on.
        Select(0);
        TapTo(0, L"BtnScrLocal", true);
        ASSERT_TRUE(AwaitMsg(r.text)) << r.knob;
        // TapTo ticked the option, so finding it unticked shows that the logic took the tick back
        // after the refusal.
        EXPECT_FALSE(Option(0, L"BtnScrLocal")->IsSelected());
    }
    ASSERT_TRUE(Knob("screen-result cancel-local 3"));
    Select(1);
    TapTo(1, L"BtnScrLocal", false);
    ASSERT_TRUE(AwaitMsg(L"取消回显失败：本地会场不在线"));
    // The reverse case: the refused cancel leaves the screen echoing, so the tick that TapTo
    // removed has to return.
    EXPECT_TRUE(Option(1, L"BtnScrLocal")->IsSelected());
}

TEST_F(DovTerminalTest, DualStreamAnsweredInAndOutOfACall) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.47.4", {}));
    // Out of a call: the room's own dual stream on screen 2.
    Select(2);
    TapTo(2, L"BtnScrDual", true);
    ASSERT_TRUE(Sent(qvxev::ev_wqpSetShowDual_Cmd));
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The option was ticked by TapTo itself; it is the tip text that shows the answer has
            // arrived.
            return Option(2, L"BtnScrDual")->IsSelected() &&
                   AppFrame::GetControlText(m_pm.get(), L"lbscreentip", Item(2)) == L"双流";
        },
        zel_test::kDeadlineMs));
    ASSERT_TRUE(Knob("screen-result spare-dual 1"));
    Select(0);
    TapTo(0, L"BtnScrDual", true);
    ASSERT_TRUE(AwaitMsg(L"左屏双流操作失败:开启失败，会场忙，在会议中"));
    EXPECT_FALSE(Option(0, L"BtnScrDual")->IsSelected());

    // In a call that receives another room's dual stream: the conference's dual stream.
    ASSERT_NO_FATAL_FAILURE(Call());
    // The notice is sent by hand, and the test goes on only when the services report it, because
    // the button's command depends on it.
    ASSERT_TRUE(Knob("xml " + std::to_string(qvxev::ev_WqpIsRcvDual_Nty) + " 01000000 1"));
    ASSERT_TRUE(PumpUntil([&] { return m_services->IsRcvDual(); }, zel_test::kDeadlineMs));
    Select(1);
    TapTo(1, L"BtnScrDual", true);
    // The same button now sends a different command: ev_wqpSetShowDual_Cmd out of a call,
    // ev_WqpSelDualView_Cmd in a call that receives a dual stream.
    ASSERT_TRUE(Sent(qvxev::ev_WqpSelDualView_Cmd));
    ASSERT_TRUE(PumpUntil(
        [&] {
            TScreenPosInfo s{};
            return m_facade->GetScreenInfo(1, s) == 0 && s.m_emPosPic == emPic_SelDual &&
                   Option(1, L"BtnScrDual")->IsSelected();
        },
        zel_test::kDeadlineMs));
    ASSERT_TRUE(Knob("screen-result cancel-dual 3"));
    TapTo(1, L"BtnScrDual", false);
    // A refused cancel names the screen but no reason, while the refused start further down, also
    // with result 3, names the reason but no screen.
    ASSERT_TRUE(AwaitMsg(L"中屏取消投屏失败"));
    EXPECT_TRUE(Option(1, L"BtnScrDual")->IsSelected());
    ASSERT_TRUE(Knob("screen-result dual 3"));
    Select(0);
    TapTo(0, L"BtnScrDual", true);
    ASSERT_TRUE(AwaitMsg(L"看投屏失败：无空闲通道"));
    EXPECT_FALSE(Option(0, L"BtnScrDual")->IsSelected());
}

TEST_F(DovTerminalTest, TVWallWithTheCentreControlsDisplayConfiguration) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.47.5", {}));
    ASSERT_NO_FATAL_FAILURE(Call());
    // Without the TV-wall output nothing goes out.
    Select(0);
    TapTo(0, L"BtnTVWall", true);
    // Read without pumping in between, so the tick must be taken back while the press itself is
    // being handled.
    EXPECT_FALSE(Option(0, L"BtnTVWall")->IsSelected());
    ASSERT_TRUE(Knob("display 1"));
    ASSERT_TRUE(PumpUntil([&] { return m_services->IsTVWallConfigured(); }, zel_test::kDeadlineMs));
    TapTo(0, L"BtnTVWall", true);
    ASSERT_TRUE(Sent(qvxev::ev_ZvSelTVSView_Cmd));
    // After the command has gone out the option is disabled; the test checks this before it waits
    // for the screen to change.
    EXPECT_FALSE(Option(0, L"BtnTVWall")->IsEnabled());
    ASSERT_TRUE(PumpUntil(
        [&] {
            TScreenPosInfo s{};
            return m_facade->GetScreenInfo(0, s) == 0 && s.m_emPosPic == emPic_SelTVS;
        },
        zel_test::kDeadlineMs));
    EXPECT_TRUE(m_msgs.empty());
    // For the TV wall the result 0 is the refusal, unlike the echo and dual stream commands, whose
    // refusals above use 1, 3 and 4.
    ASSERT_TRUE(Knob("screen-result tvs 0"));
    Select(2);
    TapTo(2, L"BtnTVWall", true);
    ASSERT_TRUE(AwaitMsg(L"右屏选看电视墙失败"));
    EXPECT_FALSE(Option(2, L"BtnTVWall")->IsSelected());
    ASSERT_TRUE(Knob("screen-result cancel-tvs 0"));
    // Screen 0 still shows the TV wall from the accepted command, so there is something to cancel
    // and the tick must return after the refusal.
    Select(0);
    TapTo(0, L"BtnTVWall", false);
    ASSERT_TRUE(AwaitMsg(L"左屏取消选看电视墙失败"));
    EXPECT_TRUE(Option(0, L"BtnTVWall")->IsSelected());
}

TEST_F(DovTerminalTest, SeatCommandAnsweredWithTheSpokesmanNotice) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.47.6", {}));
    ASSERT_NO_FATAL_FAILURE(Call());
    zel_test::Notify(*m_pm, AppFrame::FindControl(m_pm.get(), L"btnSpeakSeat2"), L"click");
    ASSERT_TRUE(Sent(qvxev::ev_ZvSetInnerSpeaker_Cmd));
    auto image = [&](const wchar_t* name) {
        return dynamic_cast<DuiLib::CButtonUI*>(AppFrame::FindControl(m_pm.get(), name))
            ->GetNormalImage();
    };
    ASSERT_TRUE(
        PumpUntil([&] { return image(L"btnSpeakSeat2") == L"res/dovmanage/speakseaton.png"; },
                  zel_test::kDeadlineMs));
    // One seat is lit at a time: lighting seat 2 leaves seat 1 with the plain picture, and the
    // second click below must turn this round.
    EXPECT_EQ(image(L"btnSpeakSeat1"), L"res/dovmanage/speakseat.png");
    zel_test::Notify(*m_pm, AppFrame::FindControl(m_pm.get(), L"btnSpeakSeat1"), L"click");
    ASSERT_TRUE(
        PumpUntil([&] { return image(L"btnSpeakSeat1") == L"res/dovmanage/speakseaton.png"; },
                  zel_test::kDeadlineMs));
    EXPECT_EQ(image(L"btnSpeakSeat2"), L"res/dovmanage/speakseat.png");
}

// A multipoint conference held on the fake conference server, its select-view and monitor
// lists read by the server client: the composition watched by the room on screens 0 and 2, a
// monitor at screen 1's receive address on screen 1; the header counts the server's rooms; a
// refused select-watch reaches the log through the bus's copy of the terminal's answer.
class DovServerTest : public DovTerminalTest {
protected:
    void SetUp() override {
        // The base SetUp reads this flag to decide whether to make the server client, so it must
        // be set before the call below.
        m_bWithServer = true;
        m_fake = std::make_unique<urltest::FakeServer>();
        // Endpoint m1 has the number the terminal logs in with, so it is the own room and the
        // composition entry applies to it. Of the five endpoints m4 has type 2 and is not counted
        // as a room; of the other four m2 is offline, which gives the header 3/4.
        m_fake->Confs(R"({"confs": [{"conf_id": "77001",
            "mts": [{"mt_id": "m0", "alias": "Room 0", "e164": "05120000", "online": 1, "type": 1},
                    {"mt_id": "m1", "alias": "Own", "e164": "05120001", "online": 1, "type": 1},
                    {"mt_id": "m2", "alias": "Room 2", "e164": "05120002", "online": 0, "type": 1},
                    {"mt_id": "m3", "alias": "Room 3", "e164": "05120003", "online": 1, "type": 1},
                    {"mt_id": "m4", "alias": "MCU", "e164": "", "online": 1, "type": 2}],
            "inspections": [{"mode": 1, "src": {"type": 2, "mt_id": ""}, "dst": {"mt_id": "m1"}}],
            "monitors": [{"mode": 0, "src": {"type": 1, "mt_id": "m3"},
                          "dst": {"ip": "127.0.22.11", "port": 7002}}]}]})");
        DovTerminalTest::SetUp();
    }
    void TearDown() override {
        // The client is destroyed in the base TearDown, so the server it talks to has to last
        // until after that.
        DovTerminalTest::TearDown();
        m_fake.reset();
    }
    std::unique_ptr<urltest::FakeServer> m_fake;
};

TEST_F(DovServerTest, WatchesAndRoomsFromTheServersLists) {
    ASSERT_EQ(m_server->UserLogin(m_fake->Addr(), "demo", "demo123"), 0);
    // The result 0 above does not yet mean logged in; the login completes while messages are
    // pumped.
    ASSERT_TRUE(
        PumpUntil([&] { return m_server->GetSysCtrlIF()->IsLogin() != 0; }, zel_test::kDeadlineMs));
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.47.7", {}, {"--cloud-server", m_fake->Addr(), "--cloud-user", "05120001"}));
    // The own room is found by this name, 05120001, in the server's endpoint list, so the test
    // waits until the services have it.
    ASSERT_TRUE(PumpUntil([&] { return m_services->GetCloudUserName() == "05120001"; },
                          zel_test::kDeadlineMs));
    // Call() would make a point-to-point call, in which no watches are shown, so an ad hoc
    // conference is started instead.
    ASSERT_EQ(m_facade->StartAdhocConf({}), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_logic->IsInConf(); }, zel_test::kDeadlineMs));
    // Screen 1's receive address, from the terminal's cloud view.
    ASSERT_EQ(m_facade->GetQemConfCtrlIF()->SelectCloudView(1, 1, emWQPriomVideoDecoder), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_services->GetCloudAVPort(1).m_dwPort == 7002; },
                          zel_test::kDeadlineMs));
    // The server's lists of the conference, as the conference pages have them read.
    TUrlConfMtId conf{};
    // This must be the conference id given to the fake server; the zeroed struct leaves the other
    // fields empty.
    std::strcpy(conf.achConfId, "77001");
    CUrlConfCtrlIF* serverConf = m_server->GetConfCtrlIF();
    ASSERT_EQ(serverConf->GetConfMts(conf), 0);
    ASSERT_TRUE(
        PumpUntil([&] { return AppFrame::GetControlText(m_pm.get(), L"StcConfNum") == L"3/4"; },
                  zel_test::kDeadlineMs));
    ASSERT_EQ(serverConf->GetConfInspections(conf), 0);
    ASSERT_EQ(serverConf->GetConfMonitors(conf), 0);
    // The two lists are requested separately, so the test waits for both. A redraw with only one
    // of them could miss either the composition or the monitor.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !m_services->GetInspectionList().empty() &&
                   !m_services->GetMonitorList().empty();
        },
        zel_test::kDeadlineMs));
    // The terminal's next state notice redraws the screens.
    ASSERT_TRUE(Knob("confstate 2"));
    // The composition entry covers all three screens, but the monitor at screen 1's address takes
    // precedence there, so only screens 0 and 2 show the composition.
    ASSERT_TRUE(PumpUntil([&] { return Text(1) == L"Room 3"; }, zel_test::kDeadlineMs));
    EXPECT_EQ(Text(0), L"画面合成");
    EXPECT_EQ(Text(2), L"画面合成");
    EXPECT_EQ(AppFrame::FindControl(m_pm.get(), L"imgScreenPic", Item(1))->GetBkImage(),
              L"res/dovmanage/screenselwatch.png");

    // The whole room's select-watch refused for want of resources (TWQSelViewInd: select,
    // conference 7, endpoint 1, screen 3, reason 6).
    ASSERT_TRUE(Knob("xml " + std::to_string(qvxev::ev_Zv_SelView_Ind) +
                     " 00000000010000000700010003000000000000000000000006000000 1"));
    EXPECT_TRUE(AwaitMsg(L"会场选看失败: 选看资源满"));
}

}  // namespace
}  // namespace dovtest
