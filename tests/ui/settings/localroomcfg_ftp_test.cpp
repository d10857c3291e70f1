// The logo and banner uploads against a real FTP server (pyftpdlib on its own loopback
// address): every file arrives whole in "/usr/conf/", one after another, each started from the
// end of the one before while its client still closes, and the show command follows.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/TerminalFtp.h"
#include "tests/common/child_process.h"
#include "tests/common/peer_process.h"
#include "tests/ui/settings/localroomcfg_util.h"
#include "ui/settings/LocalRoomCfgBitmap.h"
#include "win32/window.h"

namespace {

namespace fs = std::filesystem;
using lrctest::Put;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TitlesFtpTest : public lrctest::LocalRoomCfgTest {
protected:
    void SetUp() override {
        LocalRoomCfgTest::SetUp();
        fs::create_directories(fs::path(root_.path()) / "usr/conf");
        server_ = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", ZEL_PEERS_DIR "/ftpserver.py", "--host",
                                     "127.0.0.61", "--port", "0", "--root", root_.path(), "--user",
                                     "ftpadmin", "--password", "Ftp_pw.1", "--encoding", "gbk"});
        const std::string line = server_->ReadUntil("LISTENING ", zel_test::kDeadlineMs);
        ASSERT_FALSE(line.empty());
        SetTerminalFtpPort(static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1))));
        s_.realFtp = true;
        s_.loginIp = 0x7F00003D;
        Put(s_.ftp.achUserName, "ftpadmin");
        Put(s_.ftp.achPassword, "Ftp_pw.1");
    }
    void TearDown() override {
        LocalRoomCfgTest::TearDown();
        server_.reset();
        SetTerminalFtpPort(kTerminalFtpDefaultPort);
    }
    // Runs the page's loop until the command went out or the deadline passed.
    bool WaitFor(const std::string& cmd) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(zel_test::kDeadlineMs);
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& c : s_.cmds)
                if (c == cmd) return true;
            if (!s_.msgs.empty()) return false;
            win32::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, win32::QS_ALLINPUT);
            win32::PumpUntilIdle();
        }
        return false;
    }
    fs::path Remote(const char* name) { return fs::path(root_.path()) / "usr/conf" / name; }
    fs::path Local(const char* name) { return fs::path(tmp_.path()) / "temp" / name; }

    win32_test::TempDir root_;
    std::unique_ptr<PeerProcess> server_;
};

TEST_F(TitlesFtpTest, ALogoSavePutsItsThreeBitmapsOnTheServerThenShows) {
    Start();
    Select(L"logo", true);
    SelectRow(L"ConfScreenLogoList", 1);
    ScreenCheck(L"ConfScreenLogoList", 1)->Selected(true);
    win32::PumpUntilIdle();
    SetText(L"edtLogo", L"会议室");
    Click(L"BtnSaveLogo");
    ASSERT_TRUE(WaitFor("ShowLogo 1")) << (s_.msgs.empty() ? L"" : s_.msgs[0]);
    for (const char* f : {"logoname720p1.bmp", "logoname1080p1.bmp", "logoname4CIF1.bmp"}) {
        const std::string sent = ReadAll(Remote(f));
        EXPECT_GT(sent.size(), 54u) << f;
        EXPECT_EQ(sent, ReadAll(Local(f))) << f;
    }
    EXPECT_TRUE(page_->LogoFiles().empty());
}

TEST_F(TitlesFtpTest, ABannerSaveAfterOpeningTheServerPutsFourBitmaps) {
    s_.ftp.bOpen = 0;
    Start();
    Select(L"banner", true);
    SelectRow(L"ConfScreenBannerList", 0);
    ScreenCheck(L"ConfScreenBannerList", 0)->Selected(true);
    win32::PumpUntilIdle();
    SetText(L"edtBanner", L"欢迎各位领导莅临指导");
    Click(L"BtnSaveBanner");
    ASSERT_THAT(s_.cmds, ::testing::ElementsAre("SetFtp 1"));
    s_.ftp.bOpen = 1;
    Post(UI_SET_ZV_FTP_RSP);
    ASSERT_TRUE(WaitFor("ShowBanner 0")) << (s_.msgs.empty() ? L"" : s_.msgs[0]);
    struct TFile {
        const char* name;
        size_t cx, cy;
    };
    for (const TFile& f : {TFile{"bannername4K0.bmp", 3840, 264},
                           {"bannername1080p0.bmp", 1920, 132},
                           {"bannername720p0.bmp", 1280, 88},
                           {"bannername4CIF0.bmp", 720, 72}}) {
        EXPECT_EQ(ReadAll(Remote(f.name)).size(),
                  54 + BitmapRowBytes(static_cast<int>(f.cx)) * f.cy)
            << f.name;
    }
}

}  // namespace
