// The fixture of the page tests that meet the fake conference server through the real server
// client (ServerClientTest) with the conference panel's side: the room in a connected multipoint
// conference (InConference), optionally the simulated terminal telling the fake that the room
// chairs the conference (StartChairingTerminal). After each test the panel's timers are killed
// first.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/child_process.h"
#include "tests/common/peer_process.h"
#include "tests/ui/pagebench/ServerClientTest.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "win32/window.h"

namespace pagebench {

class ServerBenchTest : public ServerClientTest {
protected:
    void TearDown() override {
        for (win32::UINT_PTR* id :
             {&g_nConfRefreshTimer, &g_nSelOwnRoomTimer, &g_nDualCheckTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
        ServerClientTest::TearDown();
    }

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

    // One refresh period of virtual time, once the conference's last round of reads has been
    // answered: the panel starts no round while one of those still waits (a slow or loaded
    // server), so the period would otherwise pass without a round.
    void AdvanceRefreshRound(const std::string& confId) {
        CUrlConfCtrlIF* conf = CCurlInterface::GetInstance()->GetConfCtrlIF();
        ASSERT_NE(conf, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !conf->PeriodicReadsWaiting(confId); }));
        m_bench.Advance(kConfRefreshMs);
    }
    std::unique_ptr<PeerProcess> m_terminal;  // StartChairingTerminal's
};

}  // namespace pagebench
