// How long the tests wait for what is to come, shared by the test folders.
#pragma once

#include <chrono>
#include <cstdlib>

namespace zel_test {

// The deadline of a wait for something that is to come (a line, a frame, an exit): generous, so
// that a loaded machine is slow but green. The waits poll, so an early answer returns at once.
inline constexpr int kDeadlineMs = 60000;

// A wait for another process's output or screen, times ZEL_TEST_WAIT_SCALE (a whole number from
// 1 to 20, 1 when unset): the sanitized builds run the programs several times slower.
inline std::chrono::milliseconds ScaledWait(int timeoutMs) {
    static const int scale = [] {
        const char* text = std::getenv("ZEL_TEST_WAIT_SCALE");
        const int n = text != nullptr ? std::atoi(text) : 1;
        return n >= 1 && n <= 20 ? n : 1;
    }();
    return std::chrono::milliseconds(timeoutMs) * scale;
}

}  // namespace zel_test
