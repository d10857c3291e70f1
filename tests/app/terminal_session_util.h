// The real session and terminal facade of the app tests that meet the simulated room terminal
// (tests/peers/simterminal.py) in its own process on a loopback address and port 60002.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "session/dovsession.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/common/child_process.h"
#include "tests/protocol/msgdriver_test_util.h"

namespace apptest {

// A dotted loopback address in host order, as the facade's Connect takes it.
inline uint32_t HostIp(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    return ntohl(a.s_addr);
}

class TerminalSession {
public:
    // The session on the UI clock, bound to a fresh facade whose UI ids go to busPost.
    void Open(FacadeUIStub::PostFn busPost) {
        m_ui.m_post = busPost;
        CCommonInterface::SetFacadeUI(&m_ui);
        drvtest::BeginPlatformTest(&m_clock);
        ASSERT_EQ(CreateDovSession(m_session), 0);
        ASSERT_EQ(m_session->InitSession(drvtest::kZelAppId, drvtest::kTerminalIID), 0);
        m_facade = std::make_unique<CCommonInterface>();
        m_facade->AttachSession(m_session);
    }
    // Joins the connect workers, then ends the session, the terminal and the clock.
    void Close() {
        if (m_facade) m_facade->JoinConnectThreads();
        m_facade.reset();
        if (m_session != nullptr) {
            EXPECT_EQ(DestroyDovSession(m_session), 0);
        }
        m_session = nullptr;
        m_peer.reset();
        CCommonInterface::SetFacadeUI(nullptr);
        drvtest::EndPlatformTest();
    }
    void StartTerminal(const std::string& ip, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv{
            "/usr/bin/python3", ZEL_PEERS_DIR "/simterminal.py", "--host", ip, "--port", "60002"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_peer = std::make_unique<PeerProcess>(argv);
        ASSERT_FALSE(m_peer->ReadUntil("LISTENING ", zel_test::kDeadlineMs).empty())
            << "the simulated terminal does not listen on " << ip << ":\n"
            << m_peer->Said();
    }

    // The terminal's next output line starting with prefix, the UI pumped meanwhile ("" when
    // none came within ms).
    std::string AwaitPeer(const std::string& prefix, int ms = zel_test::kDeadlineMs) {
        std::string line;
        drvtest::PumpUntil([&] { return !(line = m_peer->ReadUntil(prefix, 10)).empty(); }, ms);
        return line;
    }
    // A command line of the terminal, acknowledged before anything else is sent.
    bool Knob(const std::string& line) {
        m_peer->Send(line);
        return !m_peer->ReadUntil("OK " + line.substr(0, line.find(' ')), zel_test::kDeadlineMs)
                    .empty();
    }

    FacadeUIStub m_ui;
    win32::VirtualClock m_clock;
    CDovSessionCtrlIF* m_session = nullptr;
    std::unique_ptr<CCommonInterface> m_facade;
    std::unique_ptr<PeerProcess> m_peer;
};

}  // namespace apptest
