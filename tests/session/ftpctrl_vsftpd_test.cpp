// The FTP client against vsftpd, once: download with delete, size, upload with a new folder,
// a replacing upload (vsftpd lets anonymous users create files, never overwrite them), a
// search. vsftpd runs in the foreground as the user who starts it, which it allows for root
// only; elsewhere the test is skipped. So run, it does not change root: the login lands in the
// anonymous root, and the paths here are relative to it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "session/ftpctrl.h"
#include "tests/common/peer_process.h"
#include "tests/session/ftp_test_util.h"

namespace {

using namespace ftptest;
namespace fs = std::filesystem;

constexpr const char* kVsftpd = "/usr/sbin/vsftpd";
constexpr const char* kHost = "127.0.0.60";
constexpr uint16_t kPort = 2121;

bool Accepts(const char* host, uint16_t port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, host, &a.sin_addr);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

class VsftpdTest : public ClientFixture {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "vsftpd runs as its starting user only for root";
        if (!fs::exists(kVsftpd)) GTEST_SKIP() << "vsftpd is not installed (scripts/setup)";
        ClientFixture::SetUp();
        // Anonymous users write in pub/ of a root they cannot write.
        fs::path top(m_top.path());
        fs::create_directories(top / "root" / "pub");
        fs::create_directories(top / "empty");
        fs::permissions(top, fs::perms(0755));
        fs::permissions(top / "root", fs::perms(0555));
        fs::permissions(top / "root" / "pub", fs::perms(0777));
        std::ofstream(top / "vsftpd.conf") << "listen=YES\n"
                                              "listen_ipv6=NO\n"
                                              "background=NO\n"
                                              "listen_address="
                                           << kHost << "\nlisten_port=" << kPort
                                           << "\n"
                                              "run_as_launching_user=YES\n"
                                              "seccomp_sandbox=NO\n"
                                              "anonymous_enable=YES\n"
                                              "no_anon_password=YES\n"
                                              "local_enable=NO\n"
                                              "anon_root="
                                           << (top / "root").string()
                                           << "\n"
                                              "write_enable=YES\n"
                                              "anon_upload_enable=YES\n"
                                              "anon_mkdir_write_enable=YES\n"
                                              "anon_other_write_enable=YES\n"
                                              "anon_umask=022\n"
                                              "pasv_enable=YES\n"
                                              "pasv_address="
                                           << kHost
                                           << "\n"
                                              "pasv_addr_resolve=NO\n"
                                              "xferlog_enable=NO\n"
                                              "syslog_enable=NO\n"
                                              "ftp_username=root\n"
                                              "secure_chroot_dir="
                                           << (top / "empty").string() << "\n";
        m_server = std::make_unique<PeerProcess>(
            std::vector<std::string>{kVsftpd, (top / "vsftpd.conf").string()});
        ASSERT_TRUE(m_server->Running());
        // vsftpd says nothing when it listens: wait until it takes a connection.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Accepts(kHost, kPort) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(Accepts(kHost, kPort)) << "vsftpd does not listen";
        ASSERT_TRUE(m_ftp->SetServerInfo(L"127.0.0.60", L"anonymous", L"", kPort));
    }
    void TearDown() override {
        ClientFixture::TearDown();
        m_server.reset();
    }
    fs::path Remote(const std::string& rel) const { return fs::path(m_top.path()) / "root" / rel; }

    win32_test::TempDir m_top;
    std::unique_ptr<PeerProcess> m_server;
};

TEST_F(VsftpdTest, DownloadSizeDeleteUploadMkdir) {
    std::string picture = RandomBytes(50000, 17);
    WriteFile(Remote("pub/snap.jpg"), picture);

    // Download with the remote file deleted afterwards; the size from SIZE.
    ASSERT_TRUE(m_ftp->Download(L"pub/snap.jpg", Local("snap.jpg").c_str(), 0, L"Ftp_Ctrl", TRUE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    ASSERT_NE(LastOf(1), nullptr);
    EXPECT_EQ(LastOf(1)->value, 50000u);
    EXPECT_TRUE(ReadFile(LocalPath("snap.jpg")) == picture);
    EXPECT_FALSE(fs::exists(Remote("pub/snap.jpg")));

    // Upload into a folder that is not there yet.
    std::string logo = RandomBytes(30000, 19);
    WriteFile(LocalPath("logo.png"), logo);
    Posted().clear();
    ASSERT_TRUE(m_ftp->Upload(L"pub/banner/logo.png", Local("logo.png").c_str(), 2, nullptr, TRUE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    EXPECT_TRUE(ReadFile(Remote("pub/banner/logo.png")) == logo);

    // A second upload replaces it.
    WriteFile(LocalPath("logo.png"), "new logo");
    Posted().clear();
    ASSERT_TRUE(m_ftp->Upload(L"pub/banner/logo.png", Local("logo.png").c_str(), 2, nullptr, TRUE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    EXPECT_EQ(ReadFile(Remote("pub/banner/logo.png")), "new logo");

    EXPECT_TRUE(m_ftp->FindRemoteFile(L"pub/banner", L"*.PNG"));
    EXPECT_FALSE(m_ftp->FindRemoteFile(L"pub/none", L"*"));
    m_ftp->Close();
}

}  // namespace
