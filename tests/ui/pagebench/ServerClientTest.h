// The fixture of the page tests that meet the fake conference server (tests/peers/confserver.py,
// its own process on a free port) through the real server client, the room's side on the page
// test bench's recording fakes: the client logged in to the fake (LogInToServer). After each
// test the pages end what they run (EndPages), the platform stops and the client goes.
// ServerBenchTest adds the conference panel's side.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/CurlInterface.h"
#include "app/PageServices.h"
#include "app/ZelMsgManager.h"
#include "platform/bexinit.h"
#include "serverclient/curlsession.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/PageBench.h"

namespace pagebench {

class ServerClientTest : public ::testing::Test {
protected:
    void TearDown() override {
        EndPages();
        BexQuit();
        CCurlInterface::SetFacadeUI(nullptr);
        CCurlInterface::GetInstance()->AttachSession(nullptr);
        delete m_session;
        m_session = nullptr;
    }
    // Ends what the pages (or the client on their behalf) still run, before the platform stops.
    virtual void EndPages() {}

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

    // Pumps the bench (real time passes) until pred holds; false after ms.
    bool PumpUntil(const std::function<bool()>& pred, int ms = zel_test::kDeadlineMs) {
        return m_bench.PumpUntil(pred, ms);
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
    CPageBench m_bench;
    TWQDovConfStatus m_status{};
    CurlSession* m_session = nullptr;
    // The server client's ids go to the function LogInToServer names.
    apptest::FacadeUIStub m_serverUI;
};

}  // namespace pagebench
