// Panel mode on a real X server (Xvfb, the console with the SDL backend): the tablet host, the
// simulated terminal with --tablet, listens where the console looks for it, 127.0.0.1:60888. The
// host logs the console in; "zel" stays hidden until the host shows the centre-control page ("zel"
// slides in with its title bar and back button), and the home key slides it out again (the host
// hears 3219). Each screen is saved as PNG beside the build (panel_xvfb_*.png).
//
// The port is fixed, so this is a program of its own that CTest runs under the resource lock
// "tablet_port_60888": no two of these tests use the port at once. A port another program holds
// skips the test with the reason, as do a missing Xvfb or xdotool.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "session/dovsessionctrlif.h"
#include "tests/app/xvfb_util.h"
#include "tests/common/peer_process.h"

#ifdef ZEL_BINARY_DIR

namespace {

using namespace xvfbtest;

// Nothing else listens on the tablet host's port: it binds as the host will (address reuse on,
// so a closed connection's leftovers do not count). The reason in why when it is taken.
bool TabletPortFree(std::string& why) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(NUBO_DEFAULT_PORT);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (!free) why = std::strerror(errno);
    close(fd);
    return free;
}

bool Black(uint32_t p) {
    return p == 0x000000;
}

// "zel" at home: its title bar's blue along the top, the back button of a page in it.
bool FrameShown(const Frame& f) {
    return CountPixels(f, 0, 0, 1920, 79, [](uint32_t p) { return p == 0x0F4C81; }) > 960 * 20 &&
           CountPixels(f, 0, 0, 400, 79, [](uint32_t p) { return p == 0x2E7BD6; }) > 500;
}

// Nothing of the console on the screen.
bool NothingShown(const Frame& f) {
    return CountPixels(f, 0, 0, 1920, 1200, Black) == 960 * 600;
}

class PanelOnXvfb : public ConsoleOnXvfb {
protected:
    PanelOnXvfb() : ConsoleOnXvfb("127.0.0.1", "panel_xvfb_") {}

    void SetUp() override {
        std::string why;
        if (!TabletPortFree(why))
            GTEST_SKIP() << "127.0.0.1:" << NUBO_DEFAULT_PORT
                         << " (the tablet host's port) is taken by another program: " << why;
        ASSERT_NO_FATAL_FAILURE(SetUpScreen());
        if (IsSkipped()) return;
        host = std::make_unique<PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/simterminal.py", "--tablet",
            "--host", "127.0.0.1", "--port", std::to_string(NUBO_DEFAULT_PORT)});
        std::string line = host->ReadLine(zel_test::kDeadlineMs);
        if (line.rfind("ERROR cannot listen", 0) == 0)
            GTEST_SKIP() << "the tablet host's port was taken meanwhile: " << line;
        ASSERT_EQ(line.rfind("LISTENING", 0), 0u) << line;
        // The program in panel mode: its own "system.xml" beside a skin folder of the built
        // skin's files; the screen size two folders above the skin folder.
        run = dir / "panel" / "run";
        fs::create_directories(run / "skin");
        for (const fs::directory_entry& e :
             fs::directory_iterator(fs::path(ZEL_BINARY_DIR) / "skin"))
            fs::create_symlink(e.path(), run / "skin" / e.path().filename());
        std::ofstream(run / "system.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                             "<System skin=\"skin\\\" pcversion=\"false\" />\n";
        std::ofstream(dir / "panel" / "system.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<System Resolution=\"1920*1200\" />\n";
    }
    void TearDown() override {
        host.reset();
        ConsoleOnXvfb::TearDown();
    }

    std::unique_ptr<PeerProcess> host;
    fs::path run;
};

TEST_F(PanelOnXvfb, TheTabletShowsAndHidesTheConsole) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartConsole(console, "console", false, run));
    EXPECT_EQ(host->ReadUntil("TABLET ", zel_test::kDeadlineMs), "TABLET 1");
    EXPECT_TRUE(WaitForFrame(NothingShown))
        << "the console shows before the host asks; saved as " << Shot("start");
    Shot("start");

    ASSERT_TRUE(host->Command("tablet centre"));
    EXPECT_TRUE(WaitForFrame(FrameShown))
        << "no frame after the host's show; saved as " << Shot("shown");
    Shot("shown");

    ASSERT_TRUE(host->Command("tablet home"));
    EXPECT_EQ(host->ReadUntil("GOT 3219", zel_test::kDeadlineMs).substr(0, 8), "GOT 3219");
    EXPECT_TRUE(WaitForFrame(NothingShown))
        << "the frame stays after the home key; saved as " << Shot("hidden");
    Shot("hidden");
    console.Stop();
}

}  // namespace

#endif  // ZEL_BINARY_DIR
