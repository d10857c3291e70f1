// Helpers of the message-driver tests: the platform started with a real loopback node to the
// Python wire peer, a virtual clock for the window timers, controllers that record what
// they receive, and pumping the UI thread (the test's thread) with a deadline.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bex.h"
#include "protocol/msgprint.h"
#include "protocol/qvxdispevent.h"
#include "protocol/zelmsghandler.h"
#include "tests/platform/bex_test_util.h"
#include "tests/common/peer_process.h"
#include "tests/win32/test_util.h"
#include "win32/clock.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace drvtest {

constexpr uint16_t kZelAppId = 540;
constexpr uint32_t kZelIID = 0x021C0001;  // application 540, instance 1
constexpr uint16_t kAddrAppId = 541;
constexpr uint32_t kAddrIID = 0x021D0001;  // application 541, instance 1
constexpr uint32_t kTerminalIID = 0x022A0001;

using bextest::Output;
inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Pumps the calling (UI) thread until pred holds; false after ms of real time (times the wait
// scale).
inline bool PumpUntil(const std::function<bool()>& pred, int ms = zel_test::kDeadlineMs) {
    auto end = std::chrono::steady_clock::now() + zel_test::ScaledWait(ms);
    for (;;) {
        win32::PumpUntilIdle();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Pumps while messages keep coming until count() reaches want; false once none came for ms (a
// flood's whole length is the machine's, a stall is the fault).
inline bool PumpWhileComing(const std::function<int()>& count, int want,
                            int ms = zel_test::kDeadlineMs) {
    for (;;) {
        const int before = count();
        if (before >= want) return true;
        if (!PumpUntil([&] { return count() != before; }, ms)) return false;
    }
}

struct Delivery {
    std::string who;
    uint16_t event;
    uint16_t type;
    std::thread::id thread;
    std::vector<uint8_t> body;
};
inline std::vector<Delivery> g_deliveries;  // UI thread only

// A controller that records every message of the events it registers.
class CRecCtrl : public CQvxDispEvent {
public:
    CRecCtrl(std::string name, std::vector<uint16_t> events) : m_name(std::move(name)) {
        for (uint16_t ev : events) RegisterHandler(ev, &CRecCtrl::OnMsg);
    }
    void OnMsg(CMessage* m) {
        Delivery d{m_name, m->event, m->type, std::this_thread::get_id(), {}};
        if (m->content != nullptr) d.body.assign(m->content, m->content + m->length);
        g_deliveries.push_back(d);
        ++received;
        if (onMsg) onMsg(m);
    }
    void OnTimeOut(uint16_t wEvent) override {
        timeouts.push_back(wEvent);
        if (onTimeOut) onTimeOut(wEvent);
    }
    std::string m_name;
    int received = 0;
    std::vector<uint16_t> timeouts;
    std::function<void(CMessage*)> onMsg;
    std::function<void(uint16_t)> onTimeOut;
};

// One frame the peer received.
struct PeerMsg {
    uint32_t dstid = 0, srcid = 0;
    uint16_t type = 0, event = 0, length = 0;
    std::vector<uint8_t> body;
};
inline std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    if (hex == "-") return out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}
inline std::string ToHex(const void* data, size_t n) {
    std::string out;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", static_cast<const uint8_t*>(data)[i]);
        out += b;
    }
    return out.empty() ? "-" : out;
}
inline bool ParsePeerMsg(const std::string& line, PeerMsg& out) {
    if (line.rfind("MSG ", 0) != 0) return false;
    size_t a = line.find(' ', 4), b = line.find(' ', a + 1);
    std::vector<uint8_t> head = FromHex(line.substr(4, a - 4));
    if (head.size() != 39) return false;
    auto u32 = [&](int o) {
        return uint32_t(head[o]) << 24 | uint32_t(head[o + 1]) << 16 | uint32_t(head[o + 2]) << 8 |
               head[o + 3];
    };
    auto u16 = [&](int o) { return static_cast<uint16_t>(head[o] << 8 | head[o + 1]); };
    out.dstid = u32(8);
    out.srcid = u32(12);
    out.type = u16(16);
    out.event = u16(18);
    out.length = u16(20);
    out.body = FromHex(line.substr(a + 1, b - a - 1));
    return true;
}

// The platform as the tests run it: tasks not pinned, the window timers on the test's virtual
// clock, the platform's screen and console captured (bextest::Output), the trace printer
// quiet. EndPlatformTest undoes it once the platform and its users are gone.
inline void BeginPlatformTest(win32::Clock* clock) {
    BexSetTaskPinning(0);
    win32::SetClock(clock);
    bextest::ClearOutput();
    BexSetScreenSink(bextest::CaptureSink);
    BexSetConsoleSink(bextest::CaptureSink);
    CMsgPrint::GetInstance()->StopPrint();
}
inline void EndPlatformTest() {
    win32::SetClock(nullptr);
    BexSetScreenSink(nullptr);
    BexSetConsoleSink(nullptr);
}

// The platform with one handler application connected to a peer through a loopback node.
class PeerLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_deliveries.clear();
        BeginPlatformTest(&m_clock);
        ASSERT_EQ(BexInit(0, 0, nullptr, 512, 1024), 1);
    }
    void TearDown() override {
        m_peer.reset();
        BexQuit();
        EndPlatformTest();
    }
    // Starts the peer and connects a node to it; the node id goes into appData.
    void Connect(CZelAppBase& appData, uint16_t appId) {
        m_peer = std::make_unique<PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", ZEL_PEERS_DIR "/bexpeer.py", "listen", "0"});
        std::string port = m_peer->ReadUntil("PORT ");
        ASSERT_FALSE(port.empty());
        uint32_t local = 0;
        m_node = BexConnectTcpNode(htonl(INADDR_LOOPBACK),
                                   static_cast<uint16_t>(std::stoi(port.substr(5))), 10, 3, 5000,
                                   &local, 0);
        ASSERT_NE(m_node, 0u);
        ASSERT_EQ(m_peer->ReadUntil("CONNECTED"), "CONNECTED");
        appData.SetNodeId(m_node);
        ASSERT_EQ(BexNodeDiscCBReg(m_node, appId, 1), 0);
    }
    // The next frame the peer got with this event (others are kept for later reads).
    PeerMsg PeerGot(uint16_t event, int ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (size_t i = 0; i < m_seen.size(); ++i) {
            if (m_seen[i].event == event) {
                PeerMsg m = m_seen[i];
                m_seen.erase(m_seen.begin() + static_cast<long>(i));
                return m;
            }
        }
        while (std::chrono::steady_clock::now() < end) {
            std::string line = m_peer->ReadUntil("MSG ", 50);
            if (line.empty()) {
                win32::PumpUntilIdle();
                continue;
            }
            PeerMsg m;
            if (!ParsePeerMsg(line, m)) continue;
            if (m.event == event) return m;
            m_seen.push_back(m);
        }
        ADD_FAILURE() << "the peer got no event " << event;
        return PeerMsg{};
    }

    win32::VirtualClock m_clock;
    std::unique_ptr<PeerProcess> m_peer;
    uint32_t m_node = 0;
    std::vector<PeerMsg> m_seen;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(30)};
};

}  // namespace drvtest
