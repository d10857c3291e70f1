// An X server for a benchmark run when there is no display: an Xvfb of the console's screen
// size (1920 by 1200) of its own, started before the first benchmark and ended after the last.
// With DISPLAY set it does nothing and the run uses that display. OpenScreen opens the SDL
// display (or a kind of it) on that server once the server shows the whole screen;
// RunOnOwnXvfb is the main of such a benchmark program.
#pragma once

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

class COwnXvfb {
public:
    COwnXvfb() {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0') return;
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd",   fd,          "-screen",
                                      "0",    "1920x1200x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) m_pid = 0;
        close(fds[1]);
        char number[16] = {};
        ssize_t n = m_pid != 0 ? read(fds[0], number, sizeof number - 1) : 0;
        close(fds[0]);
        if (n > 0) setenv("DISPLAY", (":" + std::string(number, strcspn(number, "\n"))).c_str(), 1);
    }
    ~COwnXvfb() {
        if (m_pid == 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    COwnXvfb(const COwnXvfb&) = delete;
    COwnXvfb& operator=(const COwnXvfb&) = delete;

private:
    pid_t m_pid = 0;
};

// The display open at the console's scale 1, or null when the X server never shows the screen
// whole (a new server may show SDL a desktop of another size for a moment).
template <typename TDisplay>
std::unique_ptr<TDisplay> OpenScreen() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto screen = std::make_unique<TDisplay>();
        if (screen->IsOpen() && screen->GetScale() == 1.0) return screen;
        screen.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

// Runs the program's benchmarks on the display, or on an Xvfb of their own started before the
// first and ended after the last.
inline int RunOnOwnXvfb(int argc, char** argv) {
    COwnXvfb xvfb;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
