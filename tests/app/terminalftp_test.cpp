// The terminal FTP helpers: opening the terminal's server for a page, and setting a page's
// client up for a transfer, checked with a real FTP server (pyftpdlib) on a loopback address.
#include "app/TerminalFtp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/zelApp.h"
#include "protocol/qvxrecordutil.h"
#include "tests/app/facade_addrbook_fakes.h"
#include "tests/common/peer_process.h"
#include "tests/session/ftp_test_util.h"

namespace {

using namespace ftptest;

// The same account goes into the fake's record and, in Serve, onto the FTP server's command line,
// so a login succeeds only if the helper passes on what the record holds.
constexpr char kUser[] = "snapuser";
constexpr char kPassword[] = "Ftp.pass_42";

// The session as a page sees it: the FTP record, what was sent back, the login address.
class CFakeFtpServices : public ITerminalFtpServices {
public:
    // The record is zeroed before the account is filled in, so the server starts out closed (bOpen
    // 0); a test that needs it open sets bOpen itself.
    CFakeFtpServices() {
        QvxZeroRecord(m_tInfo);
        QvxSetText(m_tInfo.achUserName, kUser);
        QvxSetText(m_tInfo.achPassword, kPassword);
    }
    void GetFtpInfo(TWQFtpInfo& tOut) override { tOut = m_tInfo; }
    // A request is only noted and m_tInfo stays as it was, so asking never opens the server by
    // itself. The test sets bOpen to play the terminal's answer.
    void SetFtp(const TWQFtpInfo& tInfo) override { m_vecSent.push_back(tInfo); }
    uint32_t GetLoginIP() override { return m_dwLoginIp; }

    TWQFtpInfo m_tInfo;
    std::vector<TWQFtpInfo> m_vecSent;
    uint32_t m_dwLoginIp = 0x7F000001;
};

TEST(TerminalFtpOpen, OpensAClosedServerAndActsOnlyOnItsOwnAnswer) {
    CFakeFtpServices services;
    CTerminalFtpOpen open;
    // An answer while nothing is pending belongs to another page.
    EXPECT_EQ(open.OnAnswer(services), CTerminalFtpOpen::EmAnswer::ignored);

    // False means the page has to wait for an answer. The record sent is the current one with
    // bOpen raised to 1, the user name and password unchanged.
    EXPECT_FALSE(open.Request(services));
    ASSERT_EQ(services.m_vecSent.size(), 1u);
    EXPECT_EQ(services.m_vecSent[0].bOpen, 1);
    EXPECT_TRUE(QvxTextIs(services.m_vecSent[0].achUserName, kUser));
    EXPECT_TRUE(QvxTextIs(services.m_vecSent[0].achPassword, kPassword));
    EXPECT_TRUE(open.IsPending());

    // Still closed: a failure, and the request stays pending for a later answer.
    EXPECT_EQ(open.OnAnswer(services), CTerminalFtpOpen::EmAnswer::failed);
    // The same result a second time shows that the first failure did not end the request; only the
    // answer with bOpen 1 does.
    EXPECT_EQ(open.OnAnswer(services), CTerminalFtpOpen::EmAnswer::failed);
    services.m_tInfo.bOpen = 1;
    EXPECT_EQ(open.OnAnswer(services), CTerminalFtpOpen::EmAnswer::opened);
    EXPECT_FALSE(open.IsPending());
    EXPECT_EQ(open.OnAnswer(services), CTerminalFtpOpen::EmAnswer::ignored);
}

TEST(TerminalFtpOpen, AnOpenServerIsNotAskedAgain) {
    CFakeFtpServices services;
    services.m_tInfo.bOpen = 1;
    CTerminalFtpOpen open;
    // True tells the page it can go on at once: nothing is sent and nothing is left pending, so no
    // answer has to be awaited.
    EXPECT_TRUE(open.Request(services));
    EXPECT_TRUE(services.m_vecSent.empty());
    EXPECT_FALSE(open.IsPending());
}

// The option takes 1 to 65535 and the whole text must be a number, so "21x" is refused rather than
// read as 21. 65536 is the first value a uint16_t cannot hold. What the output holds after a
// refusal is left unchecked.
TEST(TerminalFtpPort, IsTwentyOneUnlessTheOptionNamesAnother) {
    struct {
        const char* szText;
        bool bOk;
        uint16_t wPort;
    } const cases[] = {{"2121", true, 2121}, {"1", true, 1},      {"65535", true, 65535},
                       {"0", false, 0},      {"65536", false, 0}, {"21x", false, 0},
                       {"", false, 0},       {"-5", false, 0}};
    for (const auto& c : cases) {
        uint16_t wPort = 0;
        EXPECT_EQ(ParseTerminalFtpPort(c.szText, wPort), c.bOk) << c.szText;
        if (c.bOk) {
            EXPECT_EQ(wPort, c.wPort) << c.szText;
        }
    }

    CzelApp app;
    // ParseCommandLine takes writable char pointers, so the arguments live in named strings that
    // outlast the calls.
    std::string a0 = "zel", a1 = "--terminal-ftp-port", a2 = "2121", bad = "nine";
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    ASSERT_TRUE(app.ParseCommandLine(3, argv));
    EXPECT_EQ(GetTerminalFtpPort(), 2121);
    char* argvBad[] = {a0.data(), a1.data(), bad.data()};
    EXPECT_FALSE(app.ParseCommandLine(3, argvBad));
    char* argvNone[] = {a0.data()};
    // The first command line set 2121, so the default is seen here only if that port does not
    // survive into a command line without the option.
    ASSERT_TRUE(app.ParseCommandLine(1, argvNone));
    EXPECT_EQ(GetTerminalFtpPort(), kTerminalFtpDefaultPort);
}

class TerminalFtpTransfer : public ClientFixture {
protected:
    // The port is shared by the whole process and outlives the fixture, so it is put back here;
    // otherwise a later test would see the port of a server that has gone.
    void TearDown() override {
        SetTerminalFtpPort(kTerminalFtpDefaultPort);
        ClientFixture::TearDown();
    }
    // Starts pyftpdlib on 127.0.0.<x> with the record's account; the helper's port is set to it.
    void Serve(int x) {
        const std::string host = "127.0.0." + std::to_string(x);
        m_peer = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", ZEL_PEERS_DIR "/ftpserver.py", "--host",
                                     host, "--port", "0", "--root", m_root.path(), "--user", kUser,
                                     "--password", kPassword, "--encoding", "gbk"});
        // Port 0 lets the system pick a free one, so the real port has to be read from the
        // server's own line: it is the number after the last blank.
        const std::string line = m_peer->ReadUntil("LISTENING ", zel_test::kDeadlineMs);
        ASSERT_FALSE(line.empty());
        SetTerminalFtpPort(static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1))));
        // The last byte is x, which must therefore stay within 0 to 255: 142 gives 0x7F00008E,
        // which is 127.0.0.142.
        m_services.m_dwLoginIp = 0x7F000000u | static_cast<uint32_t>(x);
    }

    CFakeFtpServices m_services;
    win32_test::TempDir m_root;
    std::unique_ptr<PeerProcess> m_peer;
};

TEST_F(TerminalFtpTransfer, SetsTheClientUpForTheLoginAddressAccountAndPort) {
    // Serve comes first because the set-up below reads the login address and the port that it
    // stores.
    Serve(142);
    m_services.m_tInfo.bOpen = 1;
    const std::string strImage = RandomBytes(5000, 42);
    WriteFile(std::filesystem::path(m_root.path()) / "usr/snapshot/document_1.jpg", strImage);
    // Cleared so that the check after the set-up proves the helper itself put the window in.
    m_ftp->m_hNotifyWnd = nullptr;
    // A null result means success; otherwise the result is the text that says what is wrong.
    EXPECT_EQ(SetUpTerminalFtp(*m_ftp, m_services, m_hUi, kFtpMsg), nullptr);
    EXPECT_EQ(m_ftp->m_hNotifyWnd, m_hUi);
    EXPECT_EQ(m_ftp->m_uNotifyMsg, kFtpMsg);
    // The transfer is the real check of address, account and port: with one of them wrong the file
    // would not arrive with the same bytes.
    ASSERT_TRUE(m_ftp->Download(L"/usr/snapshot/document_1.jpg", Local("shot.jpg").c_str(),
                                CFtpCtrl::kTypeBinary, kTerminalFtpAgent, FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    EXPECT_EQ(ReadFile(LocalPath("shot.jpg")), strImage);
}

TEST_F(TerminalFtpTransfer, AClosedServerIsReportedAndTheClientNotGivenTheAccount) {
    m_services.m_tInfo.bOpen = 0;
    EXPECT_STREQ(SetUpTerminalFtp(*m_ftp, m_services, m_hUi, kFtpMsg), kFtpNotOpenText);
    // The client has no server: a transfer started anyway fails.
    ASSERT_TRUE(m_ftp->Download(L"/usr/snapshot/document_1.jpg", Local("shot.jpg").c_str(),
                                CFtpCtrl::kTypeBinary, kTerminalFtpAgent, FALSE));
    // Starting the transfer still succeeds; the failure shows only in the nonzero result it ends
    // with.
    EXPECT_NE(WaitDone(), 0u);
    m_ftp->Close();
}

// The pages' shared services last as long as the process: they reach the facade of the moment
// and never one that has ended.
TEST(TerminalFtp, TheConsolesServicesFollowTheFacadeOfTheMoment) {
    // Made before there is a facade, and kept through two of them, so a facade remembered from an
    // earlier call would show up as a wrong address.
    CTerminalFtpServices services;
    EXPECT_EQ(services.GetLoginIP(), 0u);
    facadetest::FakeSession first;
    first.m_dwLoginIp = 0x7F000011;
    facadetest::FakeSession second;
    second.m_dwLoginIp = 0x7F000022;
    {
        CCommonInterface facade;
        facade.AttachSession(&first);
        EXPECT_EQ(services.GetLoginIP(), 0x7F000011u);
    }
    EXPECT_EQ(services.GetLoginIP(), 0u);
    CCommonInterface facade;
    facade.AttachSession(&second);
    EXPECT_EQ(services.GetLoginIP(), 0x7F000022u);
    TWQFtpInfo tInfo;
    services.GetFtpInfo(tInfo);  // no diagnostics controller: the zeroed record
    EXPECT_EQ(tInfo.bOpen, 0);
}

TEST(TerminalFtp, WipeClearsTheAccount) {
    TWQFtpInfo tInfo;
    QvxZeroRecord(tInfo);
    tInfo.bOpen = 1;
    QvxSetText(tInfo.achPassword, kPassword);
    // The comparison below covers the whole record, so the open flag must be cleared as well as
    // the password.
    WipeFtpInfo(tInfo);
    const TWQFtpInfo tZero{};
    EXPECT_EQ(std::memcmp(&tInfo, &tZero, sizeof tInfo), 0);
}

}  // namespace
