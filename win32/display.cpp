/*
 * Stands in for a screen by recording the latest present and letting a thread sleep until it is
 * woken or times out. One mutex guards both the record and the wake flag, and the getters return
 * copies taken under it.
 */
#include "win32/display.h"

#include <chrono>

namespace win32 {

void HeadlessDisplay::Present(const std::vector<HWND>& windows, const std::vector<RECT>& changed) {
    std::lock_guard<std::mutex> lk(lock_);
    ++presentCount_;
    lastPresented_ = windows;
    lastChanged_ = changed;
}

void HeadlessDisplay::Wait(DWORD timeoutMs) {
    std::unique_lock<std::mutex> lk(lock_);
    if (timeoutMs == INFINITE) {
        // The flag lets a Wake that came before the wait end it at once and ignores spurious
        // wakeups.
        cv_.wait(lk, [&] { return woken_; });
    } else {
        cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return woken_; });
    }
    // Several Wakes before this point therefore end only one Wait.
    woken_ = false;
}

void HeadlessDisplay::Wake() {
    {
        std::lock_guard<std::mutex> lk(lock_);
        woken_ = true;
    }
    cv_.notify_all();  // after the lock: the woken thread takes it first thing
}

int HeadlessDisplay::PresentCount() const {
    std::lock_guard<std::mutex> lk(lock_);
    return presentCount_;
}

std::vector<HWND> HeadlessDisplay::LastPresented() const {
    std::lock_guard<std::mutex> lk(lock_);
    return lastPresented_;
}

std::vector<RECT> HeadlessDisplay::LastChanged() const {
    std::lock_guard<std::mutex> lk(lock_);
    return lastChanged_;
}

}  // namespace win32
