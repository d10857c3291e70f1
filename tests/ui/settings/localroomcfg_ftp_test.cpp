// The logo and banner uploads against a real FTP server (pyftpdlib on its own loopback
// address): every file arrives whole in "/usr/conf/", one after another, each started from the
// end of the one before while its client still closes, and the show command follows.
#include <cairo.h>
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

// A missing file reads as an empty string. The size checks in the tests therefore also catch a
// bitmap that did not arrive.
std::string ReadFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Saves a 24-bit bitmap as PNG (to look at what the terminal received); false when it is no
// such bitmap.
bool BitmapToPng(const std::string& bmp, const std::string& png) {
    // char may be signed, so each byte goes through unsigned char first; otherwise 0x80 and above
    // would be sign-extended and spoil the higher bytes.
    auto le32 = [&bmp](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bmp[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bmp[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(bmp[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(bmp[at + 3])) << 24;
    };
    // The length is tested before the header fields are read, and once more below for all rows, so
    // the copy loop stays inside the string.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return false;
    const int cx = static_cast<int>(le32(18)), cy = static_cast<int>(le32(22));
    const size_t row = BitmapRowBytes(cx);
    if (bmp.size() < 54 + row * static_cast<size_t>(cy)) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo chooses the bytes per row itself, so the target row is found with this stride and not
    // with cx * 4.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            // Source rows are bottom-up and padded, target rows top-down. An RGB24 pixel is a
            // native 32-bit value whose top byte is unused, so it can stay zero.
            const char* px = &bmp[54 + static_cast<size_t>(cy - 1 - y) * row + 3 * x];
            auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride) + x;
            *out = static_cast<uint32_t>(static_cast<unsigned char>(px[2])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(px[1])) << 8 |
                   static_cast<unsigned char>(px[0]);
        }
    // Cairo must be told that the pixels were written behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// Runs the page bench with real transfers: `root_` is the server's folder, and the page's own
// copies lie below `tmp_`.
class TitlesFtpTest : public lrctest::LocalRoomCfgTest {
protected:
    void SetUp() override {
        LocalRoomCfgTest::SetUp();
        // The target folder has to exist on the server before the first upload.
        fs::create_directories(fs::path(root_.path()) / "usr/conf");
        server_ = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", ZEL_PEERS_DIR "/ftpserver.py", "--host",
                                     "127.0.0.61", "--port", "0", "--root", root_.path(), "--user",
                                     "ftpadmin", "--password", "Ftp_pw.1", "--encoding", "gbk"});
        // Port 0 lets the system pick a free one; the server prints it as the last word of this
        // line. Waiting for the line also makes sure that it accepts connections before the page
        // starts.
        const std::string line = server_->ReadUntil("LISTENING ", zel_test::kDeadlineMs);
        ASSERT_FALSE(line.empty());
        SetTerminalFtpPort(static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1))));
        s_.realFtp = true;
        // The server's host address as a number: the last byte, 0x3D, is 61.
        s_.loginIp = 0x7F00003D;
        Put(s_.ftp.achUserName, "ftpadmin");
        Put(s_.ftp.achPassword, "Ftp_pw.1");
    }
    void TearDown() override {
        // The base class goes first, while the server still runs. The port is a setting shared by
        // the process, so it is put back for later tests.
        LocalRoomCfgTest::TearDown();
        server_.reset();
        SetTerminalFtpPort(kTerminalFtpDefaultPort);
    }
    // Runs the page's loop until the command went out or the deadline passed.
    bool WaitFor(const std::string& cmd) {
        const auto end =
            std::chrono::steady_clock::now() + zel_test::ScaledWait(zel_test::kDeadlineMs);
        while (std::chrono::steady_clock::now() < end) {
            // Looks through everything recorded so far, so a command that went out before the call
            // counts too.
            for (const auto& c : s_.cmds)
                if (c == cmd) return true;
            // A message on the page means the upload failed, so there is no point in waiting for
            // the deadline.
            if (!s_.msgs.empty()) return false;
            // Sleeps until a message arrives, for 50 ms at most, so the deadline is still checked
            // when nothing happens.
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
        const std::string sent = ReadFileText(Remote(f));
        EXPECT_GT(sent.size(), 54u) << f;
        // Comparing with the page's local copy shows that no byte was lost or changed on the way;
        // the size check before it rules out two missing files being equal.
        EXPECT_EQ(sent, ReadFileText(Local(f))) << f;
        EXPECT_TRUE(BitmapToPng(sent, std::string(ZEL_BINARY_DIR) + "/localroomcfg_" + f + ".png"));
    }
    // By the time the show command is out, no file may be left in the page's list.
    EXPECT_TRUE(page_->LogoFiles().empty());
}

TEST_F(TitlesFtpTest, ABannerSaveAfterOpeningTheServerPutsFourBitmaps) {
    // Must be set before Start so that the page finds the service closed and has to ask for it
    // first.
    s_.ftp.bOpen = 0;
    Start();
    Select(L"banner", true);
    SelectRow(L"ConfScreenBannerList", 0);
    ScreenCheck(L"ConfScreenBannerList", 0)->Selected(true);
    win32::PumpUntilIdle();
    SetText(L"edtBanner", L"欢迎各位领导莅临指导");
    Click(L"BtnSaveBanner");
    // Only the request to open the service may have gone out; the upload waits for the answer.
    ASSERT_THAT(s_.cmds, ::testing::ElementsAre("SetFtp 1"));
    // The state changes before the answer is posted, because the message itself does not carry it.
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
        const std::string sent = ReadFileText(Remote(f.name));
        // The exact size proves a complete file: for 4K that is 54 + 11520 * 264 = 3041334 bytes,
        // for 4CIF 54 + 2160 * 72 = 155574.
        EXPECT_EQ(sent.size(), 54 + BitmapRowBytes(static_cast<int>(f.cx)) * f.cy) << f.name;
        EXPECT_TRUE(
            BitmapToPng(sent, std::string(ZEL_BINARY_DIR) + "/localroomcfg_" + f.name + ".png"));
    }
}

}  // namespace
