// The text crash report, written by a child program that faults on purpose.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win32/crash.h"

// Spawns a child program that dies of a chosen fault, then checks what it leaves behind: the
// signal it ended by, its report, its captured output and, when a helper is given, its dump. Run
// starts the child and waits for it; the tests then read the files from a temporary folder that
// SetUp makes and TearDown removes. The dump tests first probe whether gdb and process tracing
// work on this machine and skip if not. The signal mapping and the crash clock are tested at the
// end by direct calls in this process.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A failed spawn leaves the defaults, so signal 0 stands for a normal exit or for no start at all;
// a test that expects a signal fails in both cases.
struct ChildEnd {
    int signal = 0;  // 0 when it exited
    std::string stderrText;
    std::string stdoutText;
};

// A file that cannot be opened gives an empty string, not an error. A check that some text is
// absent would then pass, so such a check needs a separate test that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Blank lines stay as empty entries, but a final newline adds none: "a\n\nb\n" gives "a", "" and
// "b". The tests rely on this when they index report lines by number.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it gets the string's own writable buffer,
        // and tmpl holds the real folder name afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "zel-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        m_report = m_dir / "exception.log";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // The sanitizer's own handlers take the fault signals before the crash handler does.
        GTEST_SKIP() << "the crash handler does not run under a sanitizer";
#endif
    }
    // googletest calls this after a skip in SetUp as well, so the folder made before the skip is
    // removed too.
    void TearDown() override {
        fs::remove_all(m_dir);
    }

    // Runs the child in the test's folder (where a dump goes); helper is the dump helper.
    ChildEnd Run(const std::string& fault, const std::string& report,
                 const std::string& helper = "-") {
        fs::path err = m_dir / "stderr.txt";
        fs::path out = m_dir / "stdout.txt";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's output goes to files rather than pipes, so nothing has to be drained while
        // it runs and the whole text can be read after waitpid.
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Only the child changes its folder; the test process keeps its own.
        posix_spawn_file_actions_addchdir_np(&fa, m_dir.c_str());
        // The argv pointers below point into these strings, so args must stay unchanged until
        // posix_spawn has returned.
        std::vector<std::string> args = {CRASH_CHILD, fault, report, helper};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn returns the error number itself, so rc is tested and not errno.
        int rc = posix_spawn(&pid, CRASH_CHILD, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ChildEnd end;
        if (rc != 0) return end;
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
        end.stderrText = ReadFile(err);
        end.stdoutText = ReadFile(out);
        return end;
    }

    fs::path m_dir;
    fs::path m_report;
};

struct FaultCase {
    const char* fault;
    int signal;
    const char* reason;    // the reason line's text after "崩溃原因： "
    const char* code;      // as "%8x" prints it
    const char* function;  // a frame the stack block must name
};

class CrashFaultTest : public CrashReportTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CrashFaultTest, ReportsTheFaultAndEndsByItsSignal) {
    const FaultCase& c = GetParam();
    ChildEnd end = Run(c.fault, m_report.string());
    EXPECT_EQ(end.signal, c.signal);
    // The child replaces malloc, calloc and realloc with versions that write ALLOC when called on
    // the alternate signal stack. A fault can strike inside the allocator while its lock is held,
    // so an allocating handler could hang.
    EXPECT_EQ(end.stderrText.find("ALLOC"), std::string::npos) << "the handler allocated";
    std::string text = ReadFile(m_report);
    std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 12u) << text;
    EXPECT_EQ(lines[0], "======================== 崩溃信息 ==========================");
    EXPECT_TRUE(std::regex_match(
        lines[1], std::regex("崩溃时间： \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d")))
        << lines[1];
    EXPECT_EQ(lines[2], std::string("崩溃原因： ") + c.reason);
    EXPECT_EQ(lines[3], std::string("异常代码 = ") + c.code);
    EXPECT_EQ(lines[4], "");
    EXPECT_TRUE(std::regex_match(lines[5], std::regex("异常地址 = 0x[0-9a-f]{8,} "))) << lines[5];
    std::string module = std::string("异常模块: ");
    ASSERT_EQ(lines[6].rfind(module, 0), 0u) << lines[6];
    size_t stack = 0;
    while (stack < lines.size() &&
           lines[stack] != "---------------------- Trips of Stack ----------------------")
        ++stack;
    // Guards the next index, and also fails when the heading is missing, since stack then equals
    // lines.size().
    ASSERT_LT(stack + 1, lines.size()) << text;
    EXPECT_EQ(lines[stack + 1], lines[6].substr(module.size())) << "the stack block's module";
    // The leading newline makes the match begin at the start of a line.
    EXPECT_NE(text.find(std::string("\nname : ") + c.function + " - location: "), std::string::npos)
        << text;
}

// An uncaught exception ends in abort, so "throw" expects the same as "abort": the plain signal
// number 6, padded with seven spaces to eight places. "overflow" dies by SIGSEGV like "null" and
// is told apart by its code, c00000fd.
INSTANTIATE_TEST_SUITE_P(
    Faults, CrashFaultTest,
    ::testing::Values(
        FaultCase{"null", SIGSEGV, "非法内存操作", "c0000005", "CrashNullWrite"},
        FaultCase{"divide", SIGFPE, "整型除数为0", "c0000094", "CrashDivide"},
        FaultCase{"illegal", SIGILL, "The thread tried to execute an invalid instruction. ",
                  "c000001d", "CrashIllegal"},
        FaultCase{"breakpoint", SIGTRAP, "遇到breakpoint", "80000003", "CrashBreakpoint"},
        FaultCase{"abort", SIGABRT, "其它异常", "       6", "abort"},
        FaultCase{"throw", SIGABRT, "其它异常", "       6", "abort"},
        FaultCase{"overflow", SIGSEGV, "其它异常", "c00000fd", "CrashRecurse"},
        FaultCase{"task", SIGSEGV, "非法内存操作", "c0000005", "CrashNullWrite"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.fault); });

TEST_F(CrashReportTest, TheFaultingInstructionLiesInTheProgramsText) {
    Run("null", m_report.string());
    std::vector<std::string> lines = Lines(ReadFile(m_report));
    ASSERT_GE(lines.size(), 8u);
    // The expected path is made canonical, so a link in CRASH_CHILD's path has to be resolved in
    // the report too.
    EXPECT_EQ(lines[6], std::string("异常模块: ") + fs::canonical(CRASH_CHILD).string());
    EXPECT_TRUE(std::regex_match(
        lines[7], std::regex("Section name: \\.text - offset\\(rva\\) : 0x[0-9a-f]{8,}")))
        << lines[7];
}

// Two runs share one report path. Finding both reasons shows that the second run did not truncate
// the first one's text.
TEST_F(CrashReportTest, ReportsAreAppendedAndPrivate) {
    Run("null", m_report.string());
    size_t first = ReadFile(m_report).size();
    Run("divide", m_report.string());
    std::string text = ReadFile(m_report);
    EXPECT_GT(text.size(), first);
    EXPECT_NE(text.find("非法内存操作"), std::string::npos);
    EXPECT_NE(text.find("整型除数为0"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(m_report.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Had the report been written through the link, its text would have changed "kept". The child must
// still end by its own fault.
TEST_F(CrashReportTest, ASymbolicLinkIsNotFollowed) {
    fs::path target = m_dir / "elsewhere.txt";
    { std::ofstream(target) << "kept"; }
    fs::create_symlink(target, m_report);
    EXPECT_EQ(Run("null", m_report.string()).signal, SIGSEGV);
    EXPECT_EQ(ReadFile(target), "kept");
}

TEST_F(CrashReportTest, AnEmptyPathWritesBesideTheProgram) {
    fs::path fallback = fs::path(CRASH_CHILD).parent_path() / "ZRQException.txt";
    // Reports are appended, so text left by an earlier run could satisfy the search below; the
    // file is removed before the run and again after reading.
    fs::remove(fallback);
    EXPECT_EQ(Run("null", "-").signal, SIGSEGV);
    std::string text = ReadFile(fallback);
    fs::remove(fallback);
    EXPECT_NE(text.find("非法内存操作"), std::string::npos);
}

// CrashDeep(60) makes 61 nested calls, and a frame line has at least 30 characters, so over 1800
// characters compete for a block of at most 520.
TEST_F(CrashReportTest, ADeepStackIsCutAtTheLastLineThatFits) {
    Run("deep", m_report.string());
    std::string text = ReadFile(m_report);
    const std::string head = "---------------------- Trips of Stack ----------------------\n";
    size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos);
    std::string block = text.substr(at + head.size());
    ASSERT_GE(block.size(), 2u);
    // The two closing newlines are not counted in the 520, so they are checked and dropped before
    // measuring.
    ASSERT_EQ(block.substr(block.size() - 2), "\n\n");
    block.resize(block.size() - 2);
    // Together with the next check this allows 489 to 520 characters: the sample line is 32 long,
    // and a block of 488 would still have had room for it.
    EXPECT_LE(block.size(), 520u);
    // One more frame line would not have fitted, and the last line is whole.
    EXPECT_GT(block.size() + std::string("\nname : CrashDeep - location: 1f").size(), 520u);
    EXPECT_EQ(block.substr(block.rfind('\n')).rfind("\nname : CrashDeep - location: ", 0), 0u)
        << block;
}

// ---- the debugger dump ----------------------------------------------------------------

// Why this machine cannot take a dump of a process ("" when it can): no gdb, or no tracing.
std::string WhyNoDump() {
    if (std::system("gdb --version >/dev/null 2>&1") != 0) return "gdb is not installed";
    pid_t child = fork();
    if (child == 0) {
        // The probe child only waits to be attached to; the parent kills it below.
        pause();
        _exit(0);
    }
    long traced = ptrace(PTRACE_SEIZE, child, nullptr, nullptr);
    // Saved at once, since kill and waitpid may overwrite errno.
    int error = errno;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (traced != 0) return std::string("processes cannot be traced here: ") + strerror(error);
    return "";
}

// -nx keeps a user's gdb settings out, and -iex turns debuginfod off before the files are loaded,
// so gdb does not go to the network for symbols. Error output is merged in so that a failed check
// shows it.
std::string RunGdb(const fs::path& dump) {
    std::string command = std::string("gdb --batch -nx -iex 'set debuginfod enabled off' -ex bt ") +
                          CRASH_CHILD + " " + dump.string() + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

class CrashDumpTest : public CrashReportTest {
protected:
    void SetUp() override {
        CrashReportTest::SetUp();
        // GTEST_SKIP returns only from the function it stands in, so a skip in the base SetUp has
        // to be noticed here.
        if (IsSkipped()) return;
        std::string why = WhyNoDump();
        if (!why.empty()) GTEST_SKIP() << "no dump checks: " << why;
    }
    fs::path Dump() const { return m_dir / "ZelException.dmp"; }
};

// The dump opens in gdb at the faulting function and holds neither the heap nor the globals,
// where passwords and tokens live; the report is written first, and nothing is allocated.
TEST_F(CrashDumpTest, DumpShowsTheFaultAndLeavesTheSecretsOut) {
    // The marker contains the process id, so its full text is not a constant in the program file.
    // The child clears its local array before faulting, because the stack is needed for the
    // backtrace.
    ChildEnd end = Run("secrets", m_report.string(), ZEL_CRASHDUMP);
    EXPECT_EQ(end.signal, SIGSEGV) << end.stderrText;
    EXPECT_EQ(end.stderrText.find("ALLOC"), std::string::npos) << "the handler allocated";
    EXPECT_NE(ReadFile(m_report).find("非法内存操作"), std::string::npos);
    const size_t at = end.stdoutText.find("MARKER ");
    ASSERT_NE(at, std::string::npos) << end.stdoutText;
    // For "MARKER zel-marker-42-x7" the newline is at 23, so 23 - 0 - 7 takes the 16 characters of
    // the marker.
    const std::string marker =
        end.stdoutText.substr(at + 7, end.stdoutText.find('\n', at) - at - 7);
    // Searching for an empty marker would match anywhere; even a one-digit process id gives 15
    // characters.
    ASSERT_GT(marker.size(), 12u);

    struct stat st {};
    // lstat does not follow a link, and it proves that the dump exists before the searches for
    // absent text.
    ASSERT_EQ(lstat(Dump().c_str(), &st), 0) << end.stderrText;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string dump = ReadFile(Dump());
    EXPECT_EQ(dump.find(marker), std::string::npos) << "the marker is in the dump";
    EXPECT_EQ(dump.find("global:"), std::string::npos) << "the global is in the dump";
    const std::string bt = RunGdb(Dump());
    EXPECT_NE(bt.find("CrashNullWrite"), std::string::npos) << bt;
    // The caller's frame can be named only if the dump kept the stack.
    EXPECT_NE(bt.find("CrashWithSecrets"), std::string::npos) << bt;
    // Only the dump and the child's outputs remain: no temporary folder.
    size_t entries = 0;
    // The three are stderr.txt, stdout.txt and the dump; the report is left out of the count.
    for (const auto& e : fs::directory_iterator(m_dir)) entries += e.path() != m_report;
    EXPECT_EQ(entries, 3u);
}

// The link is planted under the name the dump will take. An unchanged victim and a regular file in
// the link's place together show the replacement.
TEST_F(CrashDumpTest, APlantedLinkIsReplacedNotFollowed) {
    fs::path victim = m_dir / "victim.txt";
    { std::ofstream(victim) << "kept"; }
    fs::create_symlink(victim, Dump());
    EXPECT_EQ(Run("null", m_report.string(), ZEL_CRASHDUMP).signal, SIGSEGV);
    EXPECT_EQ(ReadFile(victim), "kept");
    struct stat st {};
    ASSERT_EQ(lstat(Dump().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// A helper that is missing or gone leaves the report, and the child still ends by its signal.
TEST_F(CrashReportTest, WithoutAWorkingDumpHelperTheReportIsStillWritten) {
    // The first helper cannot be started; the second starts and exits without writing a dump.
    for (const char* helper : {"/nonexistent/zel-crashdump", "/bin/true"}) {
        // Without this, the second round could pass on the first round's report.
        fs::remove(m_report);
        ChildEnd end = Run("null", m_report.string(), helper);
        EXPECT_EQ(end.signal, SIGSEGV) << helper;
        EXPECT_NE(ReadFile(m_report).find("非法内存操作"), std::string::npos) << helper;
        EXPECT_FALSE(fs::exists(m_dir / "ZelException.dmp")) << helper;
    }
}

// The signal's si_code selects among causes of one signal, and the last argument turns the same
// SIGSEGV into a stack overflow. SIGABRT and SIGSYS come back as their own numbers, which is why
// the abort report shows 6.
TEST(CrashCodeTest, SignalsMapToTheirWindowsCodes) {
    using namespace win32;
    EXPECT_EQ(CrashCodeOfSignal(SIGSEGV, SEGV_MAPERR, false), EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(CrashCodeOfSignal(SIGSEGV, SEGV_MAPERR, true), EXCEPTION_STACK_OVERFLOW);
    EXPECT_EQ(CrashCodeOfSignal(SIGBUS, BUS_ADRALN, false), EXCEPTION_DATATYPE_MISALIGNMENT);
    EXPECT_EQ(CrashCodeOfSignal(SIGBUS, BUS_ADRERR, false), EXCEPTION_IN_PAGE_ERROR);
    EXPECT_EQ(CrashCodeOfSignal(SIGILL, ILL_ILLOPN, false), EXCEPTION_ILLEGAL_INSTRUCTION);
    EXPECT_EQ(CrashCodeOfSignal(SIGILL, ILL_PRVOPC, false), EXCEPTION_PRIV_INSTRUCTION);
    EXPECT_EQ(CrashCodeOfSignal(SIGFPE, FPE_INTDIV, false), EXCEPTION_INT_DIVIDE_BY_ZERO);
    EXPECT_EQ(CrashCodeOfSignal(SIGFPE, FPE_INTOVF, false), EXCEPTION_INT_OVERFLOW);
    EXPECT_EQ(CrashCodeOfSignal(SIGFPE, FPE_FLTDIV, false), EXCEPTION_FLT_DIVIDE_BY_ZERO);
    EXPECT_EQ(CrashCodeOfSignal(SIGFPE, FPE_FLTOVF, false), EXCEPTION_FLT_OVERFLOW);
    EXPECT_EQ(CrashCodeOfSignal(SIGFPE, FPE_FLTUND, false), EXCEPTION_FLT_UNDERFLOW);
    EXPECT_EQ(CrashCodeOfSignal(SIGFPE, FPE_FLTRES, false), EXCEPTION_FLT_INEXACT_RESULT);
    EXPECT_EQ(CrashCodeOfSignal(SIGFPE, FPE_FLTINV, false), EXCEPTION_FLT_INVALID_OPERATION);
    EXPECT_EQ(CrashCodeOfSignal(SIGFPE, FPE_FLTSUB, false), EXCEPTION_ARRAY_BOUNDS_EXCEEDED);
    EXPECT_EQ(CrashCodeOfSignal(SIGTRAP, TRAP_BRKPT, false), EXCEPTION_BREAKPOINT);
    EXPECT_EQ(CrashCodeOfSignal(SIGTRAP, TRAP_TRACE, false), EXCEPTION_SINGLE_STEP);
    EXPECT_EQ(CrashCodeOfSignal(SIGABRT, SI_TKILL, false), static_cast<DWORD>(SIGABRT));
    EXPECT_EQ(CrashCodeOfSignal(SIGSYS, 1, false), static_cast<DWORD>(SIGSYS));
}

TEST(CrashTimeTest, LocalTimeMatchesTheLibrary) {
    ASSERT_TRUE(win32::InstallCrashHandler(nullptr));
    win32::SYSTEMTIME st{};
    time_t now = time(nullptr);
    win32::CrashLocalTime(&st);
    win32::RestoreCrashHandler();
    struct tm local {};
    localtime_r(&now, &local);
    // struct tm counts years from 1900 and months from 0, so January 2024 is 124 and 0 there, but
    // 2024 and 1 in SYSTEMTIME.
    EXPECT_EQ(st.wYear, local.tm_year + 1900);
    EXPECT_EQ(st.wMonth, local.tm_mon + 1);
    EXPECT_EQ(st.wDay, local.tm_mday);
    EXPECT_EQ(st.wDayOfWeek, local.tm_wday);
    EXPECT_EQ(st.wHour, local.tm_hour);
}

}  // namespace
