// Quitting from the title bar in a process of its own (tests/app/quit_child.cpp): OK ends the
// process at once with status 0 and the trace line, also while a login waits for its answer;
// Cancel leaves it running.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/child_process.h"
#include "tests/common/peer_process.h"

#ifdef QUIT_CHILD

namespace {

namespace fs = std::filesystem;

// Runs the console as a child process and judges quitting by its exit status and its output. Start
// launches the child and waits for READY; Quit then creates the file "go", whose appearance makes
// the child click its quit button. The tests must call them in that order, since the child looks
// for the file only after READY. The file lives in a temporary directory made for each test, which
// is also the child's configuration directory.
constexpr int kBoundMs = 5000;

class QuitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string that ends in
        // them.
        std::string pattern = (fs::temp_directory_path() / "zel-quit-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override {
        // The child is stopped before its directory is removed, because it may still be running
        // and using it, as after Cancel.
        child.Stop();
        fs::remove_all(dir);
    }
    void Start(std::vector<std::string> args) {
        args.insert(args.begin() + 1, (dir / "go").string());
        args.insert(args.begin(), QUIT_CHILD);
        ASSERT_TRUE(child.Start(args, {"XDG_CONFIG_HOME=" + dir.string()}));
        ASSERT_TRUE(child.WaitForText("READY", zel_test::kDeadlineMs)) << child.Output();
    }
    void Quit() { std::ofstream(dir / "go") << "go\n"; }

    fs::path dir;
    zel_test::Child child;
};

TEST_F(QuitTest, OkEndsTheProcessWithStatusZeroAndTheTraceLine) {
    ASSERT_NO_FATAL_FAILURE(Start({"ok"}));
    auto begin = std::chrono::steady_clock::now();
    Quit();
    EXPECT_EQ(child.WaitForExit(kBoundMs), 0) << child.Output();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(kBoundMs));
    EXPECT_NE(child.Output().find("QUESTION 是否确定要关闭系统 [cancel]"), std::string::npos);
    EXPECT_NE(child.Output().find("[CCommonInterface::ShutDownYol]"), std::string::npos)
        << child.Output();
    EXPECT_EQ(child.Output().find("STILL RUNNING"), std::string::npos);
}

TEST_F(QuitTest, OkEndsTheProcessWhileALoginWaits) {
    PeerProcess terminal({"/usr/bin/python3", ZEL_PEERS_DIR "/simterminal.py", "--host",
                          "127.0.28.30", "--port", "60002", "--no-login-answer"});
    ASSERT_FALSE(terminal.ReadUntil("LISTENING ", zel_test::kDeadlineMs).empty());
    ASSERT_NO_FATAL_FAILURE(Start({"ok", "127.0.28.30"}));
    // Waiting for this line makes sure the login has reached the terminal and is pending before
    // the quit begins.
    ASSERT_EQ(terminal.ReadUntil("LOGIN ", zel_test::kDeadlineMs), "LOGIN admin unanswered");
    Quit();
    EXPECT_EQ(child.WaitForExit(kBoundMs), 0) << child.Output();
    EXPECT_NE(child.Output().find("[CCommonInterface::ShutDownYol]"), std::string::npos);
    EXPECT_EQ(terminal.ReadUntil("CLOSED", zel_test::kDeadlineMs), "CLOSED");
}

TEST_F(QuitTest, CancelLeavesItRunning) {
    ASSERT_NO_FATAL_FAILURE(Start({"cancel"}));
    Quit();
    ASSERT_TRUE(child.WaitForText("STILL RUNNING", kBoundMs)) << child.Output();
    EXPECT_NE(child.Output().find("QUESTION 是否确定要关闭系统 [cancel]"), std::string::npos);
    EXPECT_EQ(child.Output().find("ShutDownYol"), std::string::npos);
    // Here -1 means that the child had not exited within the 300 ms.
    EXPECT_EQ(child.WaitForExit(300), -1);
}

}  // namespace

#endif  // QUIT_CHILD
