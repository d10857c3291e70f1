// Spawning, the single-instance guard between two processes, and the system time interface.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>

#include "test_util.h"
#include "win32/win32.h"
#include "win32/instance.h"
#include "win32/spawn.h"
#include "win32/systime.h"

using namespace win32;

namespace {

// The program that the tests start as a second process; its first argument selects what it does:
// args, exit or instance.
const std::wstring kHelper = Utf8ToWide(ZEL_WIN32_HELPER);

// Runs the helper to its end, waiting at most 10 seconds, and returns its exit code. 999 cannot be
// a real exit code, which fits in a byte, so a wait that leaves code unset is not mistaken for
// success. EXPECT is used because ASSERT needs a function that returns void.
DWORD RunHelper(const std::vector<std::wstring>& args) {
    int pid = 0;
    EXPECT_TRUE(SpawnProcess(kHelper, args, &pid));
    DWORD code = 999;
    EXPECT_EQ(WaitForProcess(pid, 10000, &code), WAIT_OBJECT_0);
    return code;
}

TEST(Spawn, ArgumentsPassVerbatimWithoutAShell) {
    win32_test::TempDir tmp;
    std::string out = tmp.path() + "/args.txt";
    // A shell would change every one of these but the Chinese text: it would split at the space,
    // run the command in $(), end the command at the semicolon and strip the quotes.
    const std::vector<std::wstring> tricky = {L"a b", L"$(touch pwned)", L"; rm -rf x", L"中文",
                                              L"\"quoted\""};
    // The second argument names the file from which the arguments are read back, one per line.
    std::vector<std::wstring> args = {L"args", Utf8ToWide(out)};
    args.insert(args.end(), tricky.begin(), tricky.end());
    EXPECT_EQ(RunHelper(args), 0u);
    std::ifstream in(out);
    std::string line;
    std::vector<std::wstring> got;
    while (std::getline(in, line)) got.push_back(Utf8ToWide(line));
    EXPECT_EQ(got, tricky);
    struct stat st;
    // A shell would have run touch and left this file in the current folder.
    EXPECT_NE(stat("pwned", &st), 0);
}

TEST(Spawn, ExitCodesAndFailures) {
    EXPECT_EQ(RunHelper({L"exit", L"7"}), 7u);
    int pid = 0;
    // A program that does not exist must be reported by SpawnProcess itself, not later as the exit
    // code of a child.
    EXPECT_FALSE(SpawnProcess(L"/no/such/program", {}, &pid));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SpawnProcess(L"", {}, &pid));
}

// The socket name is per user, not per folder: tests running side by side need their own names.
class InstanceTest : public ::testing::Test {
protected:
    std::wstring name_ = L"zeltest" + std::to_wstring(getpid());
    // The lock file is named after the instance, in UTF-8 for comparing with LockPath.
    std::string lockName_ = "zeltest" + std::to_string(getpid()) + ".lock";
    win32_test::TempDir runtime_;
    win32_test::TempDir config_;
    // Members are constructed in the order they are declared, so both folders exist before their
    // paths go into the environment. Keep the folders above these two.
    win32_test::ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.path()};
    win32_test::ScopedEnv configEnv_{"XDG_CONFIG_HOME", config_.path()};
};

// Handles nothing itself; the tests take the activation message straight from the queue.
LRESULT CountActivate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The window is not visible, as the tests need just a handle that can receive messages. The caller
// destroys it.
HWND MakeTarget() {
    win32_test::RegisterTestClass(L"ZelInstanceTarget", CountActivate);
    return CreateWindowEx(0, L"ZelInstanceTarget", L"zel", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          nullptr, nullptr);
}

constexpr UINT kActivate = WM_APP + 1;

TEST_F(InstanceTest, SecondStartActivatesTheFirst) {
    win32_test::Watchdog watchdog;
    // The mode is set outright because a runtime folder that others may write to is passed over,
    // and LockPath would then lie in the fallback folder.
    chmod(runtime_.path().c_str(), 0700);
    SingleInstance first(name_);
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
    EXPECT_EQ(first.LockPath(), runtime_.path() + "/" + lockName_);
    HWND hwnd = MakeTarget();
    first.SetActivateTarget(hwnd, kActivate);

    // An exit code of 11 means that the helper found a first instance under this name, and 10 that
    // it was the first itself.
    EXPECT_EQ(RunHelper({L"instance", name_}), 11u);
    MSG msg;
    // GetMessage waits for the message, so it does not matter whether it is queued before or after
    // the helper ends.
    ASSERT_EQ(GetMessage(&msg, hwnd, kActivate, kActivate), 1);
    EXPECT_EQ(msg.message, kActivate);

    // Another name is another console.
    EXPECT_EQ(RunHelper({L"instance", name_ + L"other"}), 10u);
    DestroyWindow(hwnd);
}

TEST_F(InstanceTest, RequestBeforeTheWindowExistsIsKept) {
    chmod(runtime_.path().c_str(), 0700);
    SingleInstance first(name_);
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
    SingleInstance second(name_);  // same process, separate lock: still refused
    EXPECT_EQ(second.Acquire(), SingleInstance::Result::kOtherActivated);
    HWND hwnd = MakeTarget();
    first.SetActivateTarget(hwnd, kActivate);
    MSG msg;
    // PeekMessage does not wait: the request made before the window existed has to be there by
    // this call.
    EXPECT_TRUE(PeekMessage(&msg, hwnd, kActivate, kActivate, PM_REMOVE));
    DestroyWindow(hwnd);
}

TEST_F(InstanceTest, LockIsReleasedWithTheInstance) {
    chmod(runtime_.path().c_str(), 0700);
    {
        // The inner scope ends the first instance before the next one asks for the same name.
        SingleInstance first(name_);
        ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
    }
    SingleInstance again(name_);
    EXPECT_EQ(again.Acquire(), SingleInstance::Result::kFirst);
}

TEST_F(InstanceTest, SharedRuntimeFolderIsNotUsed) {
    // A runtime folder others may write to is passed over for the private fallback.
    chmod(runtime_.path().c_str(), 0777);
    // The slash in the name must not lead out of the folder. It is replaced by an underscore, so
    // "../" becomes ".._" in the file name below.
    SingleInstance first(L"../" + name_);
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
    EXPECT_EQ(first.LockPath(), config_.path() + "/zel-run/.._" + lockName_);
    struct stat st;
    ASSERT_EQ(stat((config_.path() + "/zel-run").c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions: the fallback folder must be
    // open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(InstanceTest, SocketIsAFileBesideTheLockAndGoesWithTheInstance) {
    chmod(runtime_.path().c_str(), 0700);
    std::string socketPath;
    {
        SingleInstance first(name_);
        ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
        socketPath = first.SocketPath();
        EXPECT_EQ(socketPath, runtime_.path() + "/zeltest" + std::to_string(getpid()) + ".sock");
        struct stat st;
        // lstat looks at the entry itself, so a link to a socket would not pass.
        ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
    }
    struct stat st;
    EXPECT_NE(lstat(socketPath.c_str(), &st), 0);
    // A socket file left behind by a console that did not end cleanly is replaced.
    int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    // bind creates the socket file, and closing the descriptor does not remove it. What stays
    // behind is a name with nobody listening, on which a plain bind would fail.
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(stale);
    SingleInstance again(name_);
    ASSERT_EQ(again.Acquire(), SingleInstance::Result::kFirst);
    // Shows that the replaced socket works: a second process reaches the first one through it.
    EXPECT_EQ(RunHelper({L"instance", name_}), 11u);
}

TEST_F(InstanceTest, AnotherAccountCannotTakeTheSocketFirst) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second local account (nobody)";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // Taken before the fork, so the child needs no account lookup of its own.
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    chmod(runtime_.path().c_str(), 0700);
    // The names another account would take: the abstract name an earlier console listened
    // on, and the socket file in the runtime folder.
    const std::string abstractName = "zel." + WideToUtf8(name_) + "." + std::to_string(geteuid());
    const std::string socketPath = runtime_.path() + "/" + WideToUtf8(name_) + ".sock";
    // One pipe brings the child's results to the parent. The other holds the child, and with it
    // its sockets, until the parent has finished checking; if the child ended early, the abstract
    // name would be free again.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other account: no privilege left, then squat what it can.
        char result[2] = {'x', 'x'};
        // The order matters: after setuid the process no longer has the right to change its
        // groups. The child leaves through _exit throughout, so that it does not run the fixture's
        // teardown on folders the parent still uses. Codes 2, 3 and 4 tell which step failed.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
        int squat = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // An abstract name starts with a zero byte, which a{} provides, so the text goes in from
        // index 1.
        std::memcpy(a.sun_path + 1, abstractName.data(), abstractName.size());
        // The length has to end exactly with the name, because any zero bytes after it would count
        // as part of an abstract name.
        const socklen_t len =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
        result[0] = bind(squat, reinterpret_cast<sockaddr*>(&a), len) == 0 && listen(squat, 4) == 0
                        ? 'y'
                        : 'n';
        int file = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un f{};
        f.sun_family = AF_UNIX;
        std::memcpy(f.sun_path, socketPath.c_str(), socketPath.size());
        result[1] = bind(file, reinterpret_cast<sockaddr*>(&f), sizeof f) == 0 ? 'y' : 'n';
        if (write(toParent[1], result, 2) != 2) _exit(3);
        char done;
        // Blocks until the parent writes its byte, which keeps both sockets open meanwhile.
        if (read(toChild[0], &done, 1) != 1) _exit(4);
        _exit(0);
    }
    char result[2] = {};
    // Also puts the two processes in order: the parent goes on once the child has made both
    // attempts.
    ASSERT_EQ(read(toParent[0], result, 2), 2);
    EXPECT_EQ(result[0], 'y') << "the abstract name could be taken (and is no longer used)";
    EXPECT_EQ(result[1], 'n') << "the other account placed a socket in the private folder";

    // Acquired while the child still holds the abstract name, which must make no difference.
    SingleInstance first(name_);
    EXPECT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
    EXPECT_EQ(first.SocketPath(), socketPath);
    // A second start of the user still finds the first and brings it forward.
    EXPECT_EQ(RunHelper({L"instance", name_}), 11u);
    HWND hwnd = MakeTarget();
    first.SetActivateTarget(hwnd, kActivate);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, hwnd, kActivate, kActivate, PM_REMOVE));
    DestroyWindow(hwnd);

    // Lets the child go; without this byte waitpid would wait forever.
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST(SystemTime, FakeRecordsValidSetsAndReportsErrors) {
    // The fields are year, month, day of week, day, hour, minute, second and millisecond. The
    // third is left at 0 throughout, so validity must not depend on it.
    SYSTEMTIME start{2024, 2, 0, 28, 23, 59, 0, 0};
    FakeSystemTime fake(start);
    SetSystemTimeSource(&fake);
    struct Case {
        SYSTEMTIME st;
        bool ok;
    };
    const Case cases[] = {
        {{2024, 2, 0, 29, 12, 0, 0, 0}, true},   // leap day
        {{2023, 2, 0, 29, 12, 0, 0, 0}, false},  // not a leap year
        {{2000, 2, 0, 29, 0, 0, 0, 0}, true},   {{1900, 2, 0, 29, 0, 0, 0, 0}, false},
        {{2024, 4, 0, 31, 0, 0, 0, 0}, false},  {{2024, 13, 0, 1, 0, 0, 0, 0}, false},
        {{2024, 1, 0, 1, 24, 0, 0, 0}, false},  {{2024, 12, 0, 31, 23, 59, 59, 999}, true},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that an error left by an earlier row cannot pass for this
        // one's.
        SetLastError(0);
        EXPECT_EQ(SetLocalTime(&c.st), c.ok ? TRUE : FALSE)
            << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay;
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        }
    }
    // Three rows are valid: the leap days of 2024 and 2000, and the last millisecond of 2024. 1900
    // is refused because a century year is a leap year only when 400 divides it. Refused times are
    // not counted.
    EXPECT_EQ(fake.SetCount(), 3);
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The clock now shows the last accepted row, in December 2024.
    EXPECT_EQ(now.wYear, 2024);
    EXPECT_EQ(now.wMonth, 12);
    fake.FailWith(ERROR_PRIVILEGE_NOT_HELD);
    // start is a valid time, so the refusal can come from nothing but the error set above.
    EXPECT_FALSE(SetLocalTime(&start));
    EXPECT_EQ(GetLastError(), ERROR_PRIVILEGE_NOT_HELD);
    // fake is a local object, so it is taken out before it goes away.
    SetSystemTimeSource(nullptr);
}

TEST(SystemTime, RealClockReadsAndRefusesImpossibleTimes) {
    RealSystemTime real;
    SYSTEMTIME st;
    // Called on the object itself, so the source set by SetSystemTimeSource plays no part.
    real.GetSystemTime(&st);
    EXPECT_GE(st.wYear, 2024);
    EXPECT_TRUE(IsValidSystemTime(st));
    SYSTEMTIME bad{2023, 2, 0, 30, 0, 0, 0, 0};
    EXPECT_EQ(real.SetLocalTime(bad), ERROR_INVALID_PARAMETER);  // never reaches the clock
}

}  // namespace
