// The debug shell of the console program itself: started headless with a settings folder
// holding telnet.ini, then logged into with the system's telnet client.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/child_process.h"

#if defined(ZEL_BINARY_DIR) && defined(ZEL_PEERS_DIR)

namespace fs = std::filesystem;

namespace {

// The shell's own address and port for this test (the suite runs in a private network).
constexpr char kAddress[] = "127.0.17.1";
constexpr int kPort = 1717;
// openssl passwd -6 -salt zeltest17 s3cret
constexpr char kHash[] =
    "$6$zeltest17$hvc5WdJA4vDc9zFtH6VAXPoOHiAyj771jDVUFKP6uYvccL8ZxnV78FWlAXvtnl8.RRDp1nwYgNtGvo3IH"
    "CSpP0";

TEST(ConsoleShell, TheRealTelnetClientLogsIntoTheHeadlessConsole) {
    std::string pattern = (fs::temp_directory_path() / "zel-shell-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    // A private copy of the program: its name keys the single-instance lock.
    const fs::path program = dir / ("zelshell" + std::to_string(getpid()));
    fs::copy_file(fs::path(ZEL_BINARY_DIR) / "zel", program);
    const fs::path settings = dir / "zel";
    fs::create_directories(settings);
    const fs::path ini = settings / "telnet.ini";
    std::ofstream(ini) << "[Telnet]\nUser=dev\nPasswordHash=" << kHash << "\nAddress=" << kAddress
                       << "\nPort=" << kPort << "\n";
    ASSERT_EQ(chmod(ini.c_str(), 0600), 0);

    zel_test::Child console;
    ASSERT_TRUE(console.Start({program.string(), "--headless"},
                              {"XDG_RUNTIME_DIR=" + dir.string(), "XDG_CONFIG_HOME=" + dir.string(),
                               "HOME=" + dir.string()},
                              1, ZEL_BINARY_DIR));
    ASSERT_TRUE(console.WaitForText("wPort:" + std::to_string(kPort), zel_test::kDeadlineMs))
        << console.Output();

    const fs::path transcript = fs::path(ZEL_BINARY_DIR) / "telnet_console_transcript.txt";
    const std::string cmd = std::string("/usr/bin/python3 ") + ZEL_PEERS_DIR +
                            "/telnetclient.py --host " + kAddress + " --port " +
                            std::to_string(kPort) +
                            " --user dev --password s3cret --command 'BexInstShow 122'"
                            " --expect 'application: BexNodeMan' --transcript " +
                            transcript.string();
    EXPECT_EQ(std::system(cmd.c_str()), 0) << console.Output();
    std::ifstream in(transcript);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("Instance num in this application is : 1"), std::string::npos) << text;
    // Without a prompt of its own the shell shows the program's name.
    EXPECT_NE(text.find(program.filename().string() + "->BexInstShow 122"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    console.Stop();
    fs::remove_all(dir);
}

}  // namespace

#endif
