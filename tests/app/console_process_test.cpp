// The console program itself: started headless from the build folder, as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/zelApp.h"
#include "tests/common/child_process.h"
#include "tests/common/not_a_file.h"

#ifdef ZEL_BINARY_DIR

namespace fs = std::filesystem;

namespace {

constexpr int kDeadlineMs = 20000;

// One console process started from the build folder, with its standard error (or, for the
// options' list, its standard output) read by the test.
class ConsoleProcess : public zel_test::Child {
public:
    ConsoleProcess(const fs::path& program, const std::vector<std::string>& args,
                   const fs::path& runtimeDir, int outFd = 2) {
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        m_bStarted =
            Start(argv,
                  {"XDG_RUNTIME_DIR=" + runtimeDir.string(),
                   "XDG_CONFIG_HOME=" + runtimeDir.string(), "HOME=" + runtimeDir.string()},
                  outFd, ZEL_BINARY_DIR);
    }
    bool Started() const { return m_bStarted; }
    bool WaitForLine(const std::string& text) { return WaitForText(text, kDeadlineMs); }
    int WaitForExit() { return zel_test::Child::WaitForExit(kDeadlineMs); }
    void Terminate() { Stop(); }

private:
    bool m_bStarted = false;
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
    // An older picture is replaced; a link planted at a name a writer might take beside it is
    // neither followed nor removed.
    std::ofstream(shot, std::ios::binary) << "old";
    std::ofstream(dir / "victim", std::ios::binary) << "kept";
    fs::create_symlink(dir / "victim", dir / "zel.png.part");
    ConsoleProcess console(program, {"--snapshot", shot.string(), "--quit-after-snapshot"}, dir);
    ASSERT_TRUE(console.Started());
    EXPECT_EQ(console.WaitForExit(), 0) << console.Output();
    EXPECT_NE(console.Output().find("zel: snapshot written to " + shot.string() + "\n"),
              std::string::npos)
        << console.Output();
    std::ifstream in(shot, std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 24u);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
    // The start window is the whole design screen.
    EXPECT_EQ(BigEndian(&png[16]), 1920u);
    EXPECT_EQ(BigEndian(&png[20]), 1200u);
    EXPECT_EQ(testcommon::ContentOf((dir / "victim").string()), "kept");
    EXPECT_EQ(fs::read_symlink(dir / "zel.png.part"), dir / "victim");
    // The picture's mode is any new file's: 0666 less the umask.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(shot).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

// A picture is only ever put in place of a regular file: at a device, a link (to a file or to
// nothing) or a folder the console says why it wrote none and leaves the thing as it was,
// with nothing beside it.
class SnapshotRefused : public ConsoleProgram,
                        public ::testing::WithParamInterface<testcommon::NotAFile> {};

TEST_P(SnapshotRefused, AnythingButARegularFileAtThePath) {
    const fs::path shots = dir / "shots";
    fs::create_directory(shots);
    const std::string path = (shots / "zel.png").string();
    const std::string why = testcommon::MakeNotAFile(GetParam(), path);
    if (!why.empty()) GTEST_SKIP() << "cannot be made here: " << why;

    ConsoleProcess console(program, {"--snapshot", path, "--quit-after-snapshot"}, dir);
    ASSERT_TRUE(console.Started());
    EXPECT_EQ(console.WaitForExit(), 0) << console.Output();
    const char* reason =
        GetParam() == testcommon::NotAFile::kFolder ? "Is a directory" : "Operation not permitted";
    EXPECT_NE(console.Output().find("zel: snapshot to " + path + " failed: " + reason + "\n"),
              std::string::npos)
        << console.Output();
    EXPECT_TRUE(testcommon::NotAFileIntact(GetParam(), path));
    EXPECT_EQ(testcommon::NamesIn(shots.string()), testcommon::NamesOfNotAFile(GetParam(), path));
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotRefused, ::testing::ValuesIn(testcommon::kNotAFiles),
                         testcommon::NotAFileCaseName);

// Ended by its message loop (here the quit after the picture; a window system's close or
// SIGTERM likewise), the console stops the platform's applications before the process's end
// destroys the statics that their threads use.
TEST_F(ConsoleProgram, EndedByTheQuitMessageItStopsThePlatformFirst) {
    fs::path shot = dir / "zel.png";
    ConsoleProcess console(program, {"--snapshot", shot.string(), "--quit-after-snapshot"}, dir, 1);
    ASSERT_TRUE(console.Started());
    EXPECT_EQ(console.WaitForExit(), 0) << console.Output();
    const std::string out = console.Output();
    EXPECT_NE(out.find("Bex: Bex quit success!\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("exit failed"), std::string::npos) << out;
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
    EXPECT_NE(console.Output().find("unknown option --bogus (zel --help lists the options)"),
              std::string::npos)
        << console.Output();
}

TEST_F(ConsoleProgram, HelpListsTheOptionsAndEnds) {
    ConsoleProcess console(program, {"--help"}, dir, 1);
    ASSERT_TRUE(console.Started());
    EXPECT_EQ(console.WaitForExit(), 0);
    for (const char* option : {"--display=sdl", "--display=headless", "--headless",
                               "--snapshot FILE", "--quit-after-snapshot", "--help"})
        EXPECT_NE(console.Output().find(option), std::string::npos) << option;
}

}  // namespace

#endif  // ZEL_BINARY_DIR

TEST(CommandLine, ARelativeSnapshotFileIsTakenFromTheFolderTheUserStartedIn) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "zel-cwd-XXXXXX").string();
    const fs::path dir = fs::canonical(mkdtemp(pattern.data()));
    fs::current_path(dir);
    CzelApp app;
    std::string a0 = "zel", a1 = "--snapshot", a2 = "shots/../pic.png";
    char* relative[] = {a0.data(), a1.data(), a2.data()};
    EXPECT_TRUE(app.ParseCommandLine(3, relative));
    EXPECT_EQ(app.GetSnapshotPath(), (dir / "pic.png").string());
    std::string a3 = "/var/tmp/pic.png";
    char* absolute[] = {a0.data(), a1.data(), a3.data()};
    EXPECT_TRUE(app.ParseCommandLine(3, absolute));
    EXPECT_EQ(app.GetSnapshotPath(), "/var/tmp/pic.png");
    fs::current_path(before);
    fs::remove_all(dir);
}

TEST(CrashReportPath, IsTheProgramFolderAndExceptionLogCutToTheBuffer) {
    SetCrashReportPath(L"/opt/zel/");
    EXPECT_STREQ(g_szCrashReportPath, "/opt/zel/exception.log");
    std::wstring longFolder = L"/" + std::wstring(250, L'a') + L"/";
    SetCrashReportPath(longFolder);
    std::string expected = ("/" + std::string(250, 'a') + "/exception.log").substr(0, 259);
    EXPECT_EQ(std::string(g_szCrashReportPath), expected);
    EXPECT_EQ(std::string(g_szCrashReportPath).size(), 259u);
}
