// The console's dump helper: started by the console with its process id and the dump's file
// name, it waits on descriptor 3 for a crashing thread's id, then writes a core file of the
// console with gdb and answers '1' (written) or '0'. It ends when the console's end closes.
//
// The core is written into a private folder made beside the dump's name and renamed over it, so
// that a link planted under that name is replaced, never followed; the file is 0600. gdb runs
// without init files and without reaching for debug information over the network.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kConsoleFd = 3;
constexpr int kGdbSeconds = 50;  // the console waits a little longer

// gdb's environment: the console's, without the debug-information servers.
std::vector<char*> GdbEnvironment() {
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DEBUGINFOD_URLS=", 16) != 0) env.push_back(*e);
    env.push_back(nullptr);
    return env;
}

// Runs gdb on the console, the thread tid current, writing the core to path. gdb is ended when
// it takes longer than kGdbSeconds.
bool RunGdb(const std::string& pid, long tid, const std::string& path) {
    const std::string select =
        "python [t.switch() for t in gdb.selected_inferior().threads() "
        "if t.ptid[1] == " +
        std::to_string(tid) + "]";
    const std::string gcore = "gcore " + path;
    std::vector<std::string> args = {"gdb",
                                     "--batch",
                                     "-nx",
                                     "-iex",
                                     "set debuginfod enabled off",
                                     "-iex",
                                     "set pagination off",
                                     "-p",
                                     pid,
                                     "-ex",
                                     select,
                                     "-ex",
                                     gcore};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> env = GdbEnvironment();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, kConsoleFd);
    pid_t gdb = 0;
    int rc = posix_spawnp(&gdb, "gdb", &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "zel-crashdump: gdb could not be started: %s\n", std::strerror(rc));
        return false;
    }
    int status = 0;
    for (int tenths = 0;; ++tenths) {
        pid_t done = waitpid(gdb, &status, WNOHANG);
        if (done == gdb) break;
        if (done < 0 && errno != EINTR) return false;
        if (tenths == kGdbSeconds * 10) {
            std::fprintf(stderr, "zel-crashdump: gdb took too long, ended\n");
            kill(gdb, SIGKILL);
            waitpid(gdb, &status, 0);
            return false;
        }
        struct timespec pause {
            0, 100 * 1000 * 1000
        };
        nanosleep(&pause, nullptr);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteDump(const std::string& pid, long tid, const std::string& dumpName) {
    std::string folder = dumpName + ".XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "zel-crashdump: no folder for the dump: %s\n", std::strerror(errno));
        return false;
    }
    const std::string core = folder + "/core";
    struct stat st {};
    bool ok = RunGdb(pid, tid, core) && lstat(core.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
              chmod(core.c_str(), 0600) == 0 && rename(core.c_str(), dumpName.c_str()) == 0;
    unlink(core.c_str());
    rmdir(folder.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zel-crashdump <console pid> <dump file>\n");
        return 2;
    }
    umask(077);
    signal(SIGPIPE, SIG_IGN);
    // Nothing of the console's but the request socket stays open here.
    closefrom(kConsoleFd + 1);
    const std::string pid = argv[1];
    const std::string dumpName = argv[2];
    for (;;) {
        int32_t tid = 0;
        ssize_t got = read(kConsoleFd, &tid, sizeof tid);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof tid)) return 0;  // the console is gone
        const char answer = WriteDump(pid, tid, dumpName) ? '1' : '0';
        (void)!write(kConsoleFd, &answer, 1);
    }
}
