// The real session and terminal facade of the app tests that meet the simulated room terminal
// (tests/peers/simterminal.py) in its own process on a loopback address and port 60002.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "session/dovsession.h"
#include "tests/protocol/msgdriver_test_util.h"

namespace apptest {

class TerminalSession {
public:
    // The session on the UI clock, bound to a fresh facade whose UI ids go to busPost.
    void Open(PFN_ZelBusPost busPost) {
        CCommonInterface::SetBusPost(busPost);
        BexSetTaskPinning(0);
        win32::SetClock(&m_clock);
        BexSetScreenSink(bextest::CaptureSink);
        BexSetConsoleSink(bextest::CaptureSink);
        CMsgPrint::GetInstance()->StopPrint();
        ASSERT_EQ(CreateDovSession(m_session), 0);
        ASSERT_EQ(m_session->InitSession(drvtest::kZelAppId, drvtest::kTerminalIID), 0);
        m_facade = std::make_unique<CCommonInterface>();
        m_facade->AttachSession(m_session);
    }
    // Joins the connect workers, then ends the session, the terminal and the clock.
    void Close() {
        if (m_facade) m_facade->JoinConnectThreads();
        m_facade.reset();
        if (m_session != nullptr) EXPECT_EQ(DestroyDovSession(m_session), 0);
        m_session = nullptr;
        m_peer.reset();
        CCommonInterface::SetBusPost(nullptr);
        win32::SetClock(nullptr);
        BexSetScreenSink(nullptr);
        BexSetConsoleSink(nullptr);
    }
    void StartTerminal(const std::string& ip, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv{
            "/usr/bin/python3", ZEL_PEERS_DIR "/simterminal.py", "--host", ip, "--port", "60002"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_peer = std::make_unique<PeerProcess>(argv);
        ASSERT_FALSE(m_peer->ReadUntil("LISTENING ", 10000).empty())
            << "the simulated terminal does not listen on " << ip;
    }

    win32::VirtualClock m_clock;
    CDovSessionCtrlIF* m_session = nullptr;
    std::unique_ptr<CCommonInterface> m_facade;
    std::unique_ptr<PeerProcess> m_peer;
};

}  // namespace apptest
