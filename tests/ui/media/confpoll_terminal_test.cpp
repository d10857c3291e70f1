// The poll tab against the simulated room terminal (tests/peers/simterminal.py, its own process
// on 127.0.52.x): the logic on the panel's shipped skin with its real services over the real
// session and facade; the UI ids reach it through the real UI event bus. The terminal reports a
// poll list of 150 endpoint ids; a new exchange begins with its acknowledgment of nothing
// received, and the tab sends the list page by page on the terminal's acknowledgments up to the
// start of the terminal's poll.
#include <arpa/inet.h>

#include <gmock/gmock.h>

#include "app/CommonInterface.h"
#include "app/PageLinks.h"
#include "app/ZelMsgManager.h"
#include "duilib/DialogBuilder.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "tests/app/appframe_util.h"
#include "tests/app/terminal_session_util.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/win32/test_util.h"
#include "ui/media/ConfPollLogic.h"
#include "ui/media/ConfPollServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/window.h"

namespace {

using namespace drvtest;

uint32_t HostIp(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    return ntohl(a.s_addr);
}

CConfPollLogic* g_logic = nullptr;

win32::LRESULT PageProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    bool handled = false;
    if (g_logic != nullptr && msg >= 0x900) g_logic->MessageHandler(msg, w, l, handled);
    return win32::DefWindowProc(hWnd, msg, w, l);
}

void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    PostUIMsg(m, w, l);
}

class CRecordingServices : public CConfPollServices {
public:
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        m_boxes.push_back(text);
        return true;
    }
    std::vector<std::wstring> m_boxes;
};

class ConfPollTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        apptest::StartAppFrame();
        m_bus = std::make_unique<CZelMsgManager>();
        Open(&ToBus);
        if (HasFatalFailure()) return;
        m_savedLinks = PageLinks();
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_msgs.push_back(text); };
        m_pm = std::make_unique<DuiLib::CPaintManagerUI>();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"confctrl.xml", {}, nullptr, m_pm.get());
        ASSERT_NE(root, nullptr);
        m_pm->AttachDialog(root);
        m_logic = std::make_unique<CConfPollLogic>(m_services);
        m_logic->SetPaintManager(m_pm.get());
        m_pm->AddNotifier(m_logic.get());
        g_logic = m_logic.get();
        m_hWnd = apptest::CreateHelperWindow(L"ConfPollTerminalPage", &PageProc);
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
        Close();
        m_bus.reset();
        PageLinks() = m_savedLinks;
        apptest::EndAppFrame();
    }

    void Login(const std::string& ip, const std::vector<std::string>& knobs) {
        ASSERT_NO_FATAL_FAILURE(StartTerminal(ip));
        for (const std::string& k : knobs) ASSERT_TRUE(Knob(k)) << k;
        ASSERT_EQ(m_facade->Connect(HostIp(ip), L"admin", L"admin123"), 0);
        ASSERT_TRUE(PumpUntil([&] { return m_session->IsConnected(); }, 10000));
        ASSERT_EQ(m_session->LoginIns(1), 0);
        std::string line;
        PumpUntil([&] { return !(line = m_peer->ReadUntil("LOGININS ", 10)).empty(); }, 10000);
        ASSERT_EQ(line, "LOGININS 1");
    }
    bool Knob(const std::string& line) {
        m_peer->Send(line);
        return !m_peer->ReadUntil("OK " + line.substr(0, line.find(' ')), 5000).empty();
    }
    // The terminal's next command line of that event ("CMD <event> <inst> <hex>"), or empty.
    std::string AwaitCommand(uint16_t ev) {
        std::string line;
        PumpUntil(
            [&] {
                return !(line = m_peer->ReadUntil("CMD " + std::to_string(ev) + " ", 10)).empty();
            },
            10000);
        return line;
    }

    std::unique_ptr<CZelMsgManager> m_bus;
    CRecordingServices m_services;
    std::unique_ptr<DuiLib::CPaintManagerUI> m_pm;
    std::unique_ptr<CConfPollLogic> m_logic;
    win32::HWND m_hWnd = nullptr;
    std::vector<std::wstring> m_msgs;
    TPageLinks m_savedLinks;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(90)};
};

TEST_F(ConfPollTerminalTest, OneHundredFiftyIdsPageByPageUpToTheTerminalsPoll) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.52.2", {"conference chair 0512001 Board"}));
    ASSERT_TRUE(Knob("media-poll 150 3 45"));
    ASSERT_TRUE(PumpUntil([&] { return m_logic->GetSendPollList().size() == 150; }, 10000));
    EXPECT_EQ(AppFrame::GetControlText(m_pm.get(), L"edtPollInterval"), L"45");

    ASSERT_TRUE(Knob("media-poll-ack 9"));
    // Three pages: 64, 64 and 22 ids, each with the flag of the first acknowledgment.
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const std::string line = AwaitCommand(qvxev::ev_Zv_UpdateConfTurnlist_Nty);
        ASSERT_FALSE(line.empty());
    }
    EXPECT_FALSE(AwaitCommand(qvxev::ev_ZvStartPoll_Cmd).empty());
    EXPECT_TRUE(PumpUntil([&] { return m_logic->IsFirstAck(); }, 10000));
    EXPECT_EQ(m_logic->GetPollListFlag(), 0);
    EXPECT_TRUE(m_msgs.empty());
    EXPECT_TRUE(m_services.m_boxes.empty());
}

}  // namespace
