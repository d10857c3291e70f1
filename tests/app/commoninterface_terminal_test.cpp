// The facade's connect worker against the simulated room terminal (tests/peers/simterminal.py)
// with the real session: each test listens on its own loopback address and the terminal's
// port 60002.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "protocol/uimsgid.h"
#include "session/dovsession.h"
#include "tests/app/terminal_session_util.h"
#include "tests/protocol/msgdriver_test_util.h"

namespace {

using namespace drvtest;

// The two parameters of a UI_CONNECT_RSP: w is 1 for a link that stands and 0 for a failure, and l
// is then the error code.
struct Rsp {
    win32::WPARAM w;
    win32::LPARAM l;
};
// Held for every access to the record, so an answer may arrive from another thread while a test
// polls.
std::mutex g_lock;
std::vector<Rsp> g_connectRsp;

// Other bus ids are dropped, so the sizes the tests wait for count connect answers alone.
void RecordBusPost(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    if (m != UI_CONNECT_RSP) return;
    std::lock_guard<std::mutex> lock(g_lock);
    g_connectRsp.push_back({w, l});
}
// Returns a copy, which the caller can read after the lock is released.
std::vector<Rsp> ConnectRsp() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_connectRsp;
}

using apptest::HostIp;

class FacadeTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        {
            // The inner block frees the lock before Open, because RecordBusPost takes the same
            // non-recursive mutex and a post during Open would otherwise block.
            std::lock_guard<std::mutex> lock(g_lock);
            g_connectRsp.clear();
        }
        Open(RecordBusPost);
    }
    void TearDown() override { Close(); }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans Open, the
    // waits and Close.
    win32_test::Watchdog m_watchdog{std::chrono::seconds(40)};
};

TEST_F(FacadeTerminalTest, LoginAnswersThroughZelCommonAndASecondConnectIsAlreadyConnected) {
    StartTerminal("127.0.0.40");
    // A return of 0 says only that the attempt was started. Its outcome comes later as
    // UI_CONNECT_RSP, which the pump below lets through.
    ASSERT_EQ(m_facade->Connect(HostIp("127.0.0.40"), L"admin", L"admin123"), 0);
    ASSERT_TRUE(PumpUntil([] { return ConnectRsp().size() == 1; }));
    EXPECT_EQ(ConnectRsp()[0].w, 1u);  // the session's login answer
    EXPECT_EQ(ConnectRsp()[0].l, 0);
    EXPECT_TRUE(m_session->IsConnected());

    ASSERT_EQ(m_facade->Connect(HostIp("127.0.0.40"), L"admin", L"admin123"), 0);
    ASSERT_TRUE(PumpUntil([] { return ConnectRsp().size() == 2; }));
    EXPECT_EQ(ConnectRsp()[1].w, 1u);  // the worker's: the link exists already
    EXPECT_EQ(ConnectRsp()[1].l, 0);
    EXPECT_TRUE(m_session->IsConnected());
}

TEST_F(FacadeTerminalTest, UnreachableTerminalIsConnectFailed) {
    // Nobody listens on this address.
    ASSERT_EQ(m_facade->Connect(HostIp("127.0.0.41"), L"admin", L"admin123"), 0);
    ASSERT_TRUE(PumpUntil([] { return !ConnectRsp().empty(); }));
    // The worker has ended before the answers are counted.
    m_facade->JoinConnectThreads();
    ASSERT_EQ(ConnectRsp().size(), 1u);
    EXPECT_EQ(ConnectRsp()[0].w, 0u);
    EXPECT_EQ(ConnectRsp()[0].l, 27547);
    EXPECT_FALSE(m_session->IsConnected());
}

}  // namespace

// Gives the tests the facade's stored password. It stands outside the unnamed namespace, since a
// type inside one is local to this file and could not be named from the facade's header.
struct FacadePasswordProbe {
    static const char* Stored(const CCommonInterface& facade) { return facade.m_achPassword; }
};

namespace {

// Looks at all 33 bytes, since a terminator at the front alone would turn "wrong" into an empty
// string and leave "rong" in memory.
bool PasswordWiped(const CCommonInterface& facade) {
    const char* p = FacadePasswordProbe::Stored(facade);
    for (size_t i = 0; i < 33; ++i)
        if (p[i] != 0) return false;
    return true;
}

TEST_F(FacadeTerminalTest, TypedPasswordIsKeptWhileLoggedInAndWipedByAFailureAndADisconnect) {
    StartTerminal("127.0.40.142");
    // A refused login: the typed password is gone with the answer.
    ASSERT_EQ(m_facade->Connect(HostIp("127.0.40.142"), L"admin", L"wrong"), 0);
    // Read before anything is pumped: the password is stored by Connect itself and stays until the
    // answer has been handled.
    EXPECT_STREQ(FacadePasswordProbe::Stored(*m_facade), "wrong");
    ASSERT_TRUE(PumpUntil([] { return ConnectRsp().size() == 1; }));
    EXPECT_EQ(ConnectRsp()[0].w, 0u);
    EXPECT_TRUE(PasswordWiped(*m_facade));
    m_facade->JoinConnectThreads();

    // A login that works keeps it for a reconnect, until the logout.
    ASSERT_EQ(m_facade->Connect(HostIp("127.0.40.142"), L"admin", L"admin123"), 0);
    ASSERT_TRUE(PumpUntil([] { return ConnectRsp().size() == 2; }));
    EXPECT_EQ(ConnectRsp()[1].w, 1u);
    EXPECT_STREQ(FacadePasswordProbe::Stored(*m_facade), "admin123");
    // Disconnect wipes the password before it returns; no answer is waited for.
    EXPECT_EQ(m_facade->Disconnect(), 0);
    EXPECT_TRUE(PasswordWiped(*m_facade));
}

TEST(FacadeInitSessionTest, BuildsTheSessionAndGivesItZelCommon) {
    BexSetTaskPinning(0);
    CMsgPrint::GetInstance()->StopPrint();
    CCommonInterface facade;
    // Starts as 1, so that the 0 read after InitSession proves the value was written. It is 0
    // because nobody has logged in yet.
    uint32_t ip = 1;
    ASSERT_EQ(facade.GetLoginIP(ip), ZEL_ERR_NO_SESSION);
    facade.InitSession();
    EXPECT_EQ(facade.GetLoginIP(ip), 0);
    EXPECT_EQ(ip, 0u);
    CUserInfoArray users;
    EXPECT_EQ(facade.GetUserList(users), 0);  // the user controller is bound
    EXPECT_EQ(users.GetCount(), 0);
}

}  // namespace
