// The fixture of the page tests that meet the fake conference server (tests/peers/confserver.py,
// its own process on a free port) through the real server client, the room's side on the page
// test bench's recording fakes: the room in a connected multipoint conference (InConference),
// the client logged in to the fake (LogInToServer), optionally the simulated terminal telling
// the fake that the room chairs the conference (StartChairingTerminal). After each test the
// panel's timers are killed, the pages end what they run (EndPages), the platform stops and the
// client goes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/PageServices.h"
#include "app/ZelMsgManager.h"
#include "platform/bexinit.h"
#include "serverclient/curlsession.h"
#include "tests/common/child_process.h"
#include "tests/common/peer_process.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "win32/window.h"

namespace pagebench {

class ServerBenchTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (win32::UINT_PTR* id :
             {&g_nConfRefreshTimer, &g_nSelOwnRoomTimer, &g_nDualCheckTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
        EndPages();
        BexQuit();
        CCurlInterface::SetFacadeUI(nullptr);
        CCurlInterface::GetInstance()->AttachSession(nullptr);
        delete m_session;
        m_session = nullptr;
    }
    // Ends what the pages (or the client on their behalf) still run, before the platform stops.
    virtual void EndPages() {}

    // The bench's fakes attached, the room in a connected call of the multipoint conference of
    // that E164; info holds what else the terminal knows of the conference.
    void InConference(const char* conf, TQemConfInfo info = TQemConfInfo()) {
        m_bench.AttachFakes();
        // A room in a call is linked to the console: the overview page, which clears the
        // server's conference data when the link is down, leaves it alone.
        m_bench.Fakes().session.Set("IsConnected", true);
        m_status.emState = em_CALL_CONNECTED;
        m_status.m_emCallType = emCallType_Conf;
        m_bench.Fakes().conf.Set("GetDovConfStatus",
                                 static_cast<const TWQDovConfStatus*>(&m_status));
        info.m_emCallType = emCallType_Conf;
        std::strcpy(info.m_achConfE164, conf);
        m_bench.Fakes().qem.Set("GetConfInfo", info);
    }

    // The server client's UI ids to every window of the bus, or through the bus as start-up
    // wires them.
    static void ToAllWindows(uint32_t msg, win32::WPARAM w, win32::LPARAM l) {
        pageservices::PostToAllWindows(msg, w, l);
    }
    static void ToBus(uint32_t msg, win32::WPARAM w, win32::LPARAM l) {
        (void)PostUIMsg(msg, w, l);
    }

    // The real server client logged in to the fake; its UI ids go to post (nowhere without one).
    void LogInToServer(void (*post)(uint32_t, win32::WPARAM, win32::LPARAM)) {
        m_serverUI.m_post = post;
        CCurlInterface::SetFacadeUI(&m_serverUI);
        m_session = new CurlSession();
        CCurlInterface::GetInstance()->AttachSession(m_session);
        ASSERT_EQ(CCurlInterface::GetInstance()->UserLogin(m_server.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(PumpUntil([] {
            CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF();
            return sys != nullptr && sys->IsLogin() == 1;
        }));
    }

    // The simulated terminal on host, told to put the room into the fake's conference conf (of
    // that name) as its chair.
    void StartChairingTerminal(const char* host, const char* conf, const std::string& name) {
        m_terminal = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", ZEL_PEERS_DIR "/simterminal.py", "--host",
                                     host, "--port", "0", "--cloud-server", m_server.Addr()});
        ASSERT_FALSE(m_terminal->ReadUntil("LISTENING ", zel_test::kDeadlineMs).empty());
        m_terminal->Send(std::string("conference chair ") + conf + " " + name);
        ASSERT_FALSE(m_terminal->ReadUntil("OK conference", zel_test::kDeadlineMs).empty());
    }

    // Pumps the bench (real time passes) until pred holds; false after ms.
    bool PumpUntil(const std::function<bool()>& pred, int ms = zel_test::kDeadlineMs) {
        return m_bench.PumpUntil(pred, ms);
    }
    // One refresh period of virtual time, once the conference's last round of reads has been
    // answered: the panel starts no round while one of those still waits (a slow or loaded
    // server), so the period would otherwise pass without a round.
    void AdvanceRefreshRound(const std::string& confId) {
        CUrlConfCtrlIF* conf = CCurlInterface::GetInstance()->GetConfCtrlIF();
        ASSERT_NE(conf, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !conf->PeriodicReadsWaiting(confId); }));
        m_bench.Advance(kConfRefreshMs);
    }
    // Everything the client was asked before this has run: a read of the (empty) booked list
    // posted now in the last lane reaches the fake after all of it (the client runs its
    // requests one at a time, lane by lane, each lane in order).
    void Drain() {
        const size_t before = m_server.Requests("/api/v1/mc/booked_confs").size();
        ASSERT_EQ(m_session->PostRequest(EmUrlOrigin::sweep, ev_Url_GetOrderConfList), 0);
        ASSERT_TRUE(PumpUntil(
            [&] { return m_server.Requests("/api/v1/mc/booked_confs").size() > before; }));
    }
    // The client finishes what it was asked before the platform stops: a read of the booked
    // list posted now is its last (for EndPages).
    void FinishRequests() {
        if (m_session != nullptr) {
            const size_t before = m_server.Requests("/api/v1/mc/booked_confs").size();
            if (m_session->PostRequest(EmUrlOrigin::sweep, ev_Url_GetOrderConfList) == 0)
                (void)PumpUntil(
                    [&] { return m_server.Requests("/api/v1/mc/booked_confs").size() > before; },
                    zel_test::kDeadlineMs);
        }
    }

    urltest::FakeServer m_server;
    std::unique_ptr<PeerProcess> m_terminal;  // StartChairingTerminal's
    CPageBench m_bench;
    TWQDovConfStatus m_status{};
    CurlSession* m_session = nullptr;
    // The server client's ids go to the function LogInToServer names.
    apptest::FacadeUIStub m_serverUI;
};

}  // namespace pagebench
