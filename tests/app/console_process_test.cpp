// The console program itself: started headless from the build folder, as a user would.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/zelApp.h"

#ifdef ZEL_BINARY_DIR

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kDeadlineMs = 20000;

// One console process with its standard error on a pipe; ended (SIGKILL) when still running.
class ConsoleProcess {
public:
    ConsoleProcess(const fs::path& program, const std::vector<std::string>& args,
                   const fs::path& runtimeDir) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addchdir_np(&actions, ZEL_BINARY_DIR);
        std::vector<std::string> argStore{program.string()};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore{"XDG_RUNTIME_DIR=" + runtimeDir.string(),
                                          "XDG_CONFIG_HOME=" + runtimeDir.string(),
                                          "HOME=" + runtimeDir.string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (std::string& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argStore[0].c_str(), &actions, nullptr, argv.data(), envp.data()) !=
            0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_fd = fds[0];
    }
    ~ConsoleProcess() {
        if (m_pid > 0 && !m_bEnded) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0) close(m_fd);
    }
    bool Started() const { return m_pid > 0; }

    // Reads standard error until a line holds the text; false at the deadline or at its end.
    bool WaitForLine(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        for (;;) {
            if (m_output.find(text) != std::string::npos) return true;
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            if (left <= 0) return false;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) return false;
            char buf[512];
            ssize_t n = read(m_fd, buf, sizeof buf);
            if (n <= 0) return false;
            m_output.append(buf, static_cast<size_t>(n));
        }
    }

    // The exit code, or -1 when it did not end normally before the deadline.
    int WaitForExit() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            // Drain the pipe so that the child never blocks on a full one.
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char buf[512];
                ssize_t n = read(m_fd, buf, sizeof buf);
                if (n > 0) m_output.append(buf, static_cast<size_t>(n));
            }
        }
        m_bEnded = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Terminate() {
        kill(m_pid, SIGTERM);
        WaitForExit();
    }
    const std::string& Output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_bEnded = false;
    std::string m_output;
};

// A private copy of the program under a name of its own: the name keys the single-instance
// lock and socket, so this test meets no other console on the machine.
class ConsoleProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zel-console-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        program = dir / ("zeltest" + std::to_string(getpid()));
        fs::copy_file(fs::path(ZEL_BINARY_DIR) / "zel", program);
    }
    void TearDown() override { fs::remove_all(dir); }

    static uint32_t BigEndian(const unsigned char* p) {
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    }

    fs::path dir;
    fs::path program;
};

TEST_F(ConsoleProgram, StartsHeadlessAndShowsTheStartWindow) {
    fs::path shot = dir / "zel.png";
    ConsoleProcess console(program, {"--snapshot", shot.string(), "--quit-after-snapshot"}, dir);
    ASSERT_TRUE(console.Started());
    EXPECT_EQ(console.WaitForExit(), 0) << console.Output();
    std::ifstream in(shot, std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 24u);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
    // The start window is the whole design screen.
    EXPECT_EQ(BigEndian(&png[16]), 1920u);
    EXPECT_EQ(BigEndian(&png[20]), 1200u);
}

TEST_F(ConsoleProgram, ASecondStartActivatesTheFirstAndEnds) {
    fs::path shot = dir / "first.png";
    ConsoleProcess first(program, {"--snapshot", shot.string()}, dir);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForLine("snapshot written")) << first.Output();

    ConsoleProcess second(program, {}, dir);
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(), 0) << second.Output();
    EXPECT_TRUE(first.WaitForLine("brought to the front by a second start")) << first.Output();
    first.Terminate();
}

TEST_F(ConsoleProgram, RefusesAnUnknownOption) {
    ConsoleProcess console(program, {"--bogus"}, dir);
    ASSERT_TRUE(console.Started());
    EXPECT_EQ(console.WaitForExit(), 2);
}

}  // namespace

#endif  // ZEL_BINARY_DIR

TEST(CrashReportPath, IsTheProgramFolderAndExceptionLogCutToTheBuffer) {
    SetCrashReportPath(L"/opt/zel/");
    EXPECT_STREQ(g_szCrashReportPath, "/opt/zel/exception.log");
    std::wstring longFolder = L"/" + std::wstring(250, L'a') + L"/";
    SetCrashReportPath(longFolder);
    std::string expected = ("/" + std::string(250, 'a') + "/exception.log").substr(0, 259);
    EXPECT_EQ(std::string(g_szCrashReportPath), expected);
    EXPECT_EQ(std::string(g_szCrashReportPath).size(), 259u);
}
