// Captures what a print of the message layer writes: the standard output, and the
// platform's screen, which must get the same text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

#include "platform/bexlog.h"

namespace print_capture {

inline std::mutex g_screenLock;
inline std::string g_screen;
inline void ScreenSink(const char* text, uint32_t length) {
    std::lock_guard<std::mutex> lock(g_screenLock);
    g_screen.append(text, length);
}
// What reached the screen during the last Printed.
inline std::string Screen() {
    std::lock_guard<std::mutex> lock(g_screenLock);
    return g_screen;
}

// Runs the print and returns its standard output; sameOnScreen: the screen got the same.
inline std::string Printed(const std::function<void()>& print, bool sameOnScreen = true) {
    {
        std::lock_guard<std::mutex> lock(g_screenLock);
        g_screen.clear();
    }
    BexSetScreenSink(ScreenSink);
    testing::internal::CaptureStdout();
    print();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(BexLogFlush(2000), 1);
    BexSetScreenSink(nullptr);
    if (sameOnScreen) {
        EXPECT_EQ(Screen(), out);
    }
    return out;
}

}  // namespace print_capture
