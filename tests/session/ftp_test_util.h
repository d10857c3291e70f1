// What the FTP client's tests share: the progress as the UI thread receives it (a window of the
// test thread), the observer's view from the worker, and files in temporary folders.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "session/ftpctrl.h"
#include "tests/common/child_process.h"
#include "tests/win32/test_util.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace ftptest {

constexpr win32::UINT kFtpMsg = win32::WM_USER + 0x116;

struct Step {
    uint32_t phase;
    uint32_t value;
    bool operator==(const Step& o) const { return phase == o.phase && value == o.value; }
};
inline std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << "(" << s.phase << "," << s.value << ")";
}

// The progress messages the test thread's window received, in order.
inline std::vector<Step>& Posted() {
    static std::vector<Step> steps;
    return steps;
}

inline win32::LRESULT ProgressProc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
    if (m == kFtpMsg) {
        Posted().push_back({static_cast<uint32_t>(w), static_cast<uint32_t>(l)});
        return 0;
    }
    return win32::DefWindowProc(h, m, w, l);
}

// Runs the test thread's messages until pred holds; waits on the queue, never on a timer.
inline bool PumpFtpUntil(const std::function<bool()>& pred, int ms = zel_test::kDeadlineMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        win32::PumpUntilIdle();
        if (pred()) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        win32::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<win32::DWORD>(left),
                                         win32::QS_ALLINPUT);
    }
}

inline const Step* LastOf(uint32_t phase) {
    for (auto it = Posted().rbegin(); it != Posted().rend(); ++it) {
        if (it->phase == phase) return &*it;
    }
    return nullptr;
}

// Waits for phase 3 and gives its code.
inline uint32_t WaitDone(int ms = 20000) {
    bool done = PumpFtpUntil([] { return LastOf(CFtpCtrl::kPhaseDone) != nullptr; }, ms);
    EXPECT_TRUE(done) << "no phase 3";
    return done ? LastOf(CFtpCtrl::kPhaseDone)->value : 0xDEADBEEF;
}

// The observer's calls, and whether they all came on another thread than the test's.
class Recorder : public CFtpObserver {
public:
    void OnFtpProgress(uint32_t dwPhase, uint32_t dwValue) override {
        std::lock_guard<std::mutex> g(m_lock);
        m_steps.push_back({dwPhase, dwValue});
        if (std::this_thread::get_id() == m_testThread && dwPhase != CFtpCtrl::kPhaseStart) {
            m_onTestThread = true;
        }
    }
    std::vector<Step> Steps() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_steps;
    }
    bool SawWorkerOnTestThread() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_onTestThread;
    }

private:
    std::mutex m_lock;
    std::vector<Step> m_steps;
    bool m_onTestThread = false;
    std::thread::id m_testThread = std::this_thread::get_id();
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}
inline std::string RandomBytes(size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}
// Files in a folder other than the expected ones (left-over partial downloads).
inline std::vector<std::string> Leftovers(const std::filesystem::path& folder,
                                          const std::vector<std::string>& expected) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
            out.push_back(name);
        }
    }
    return out;
}

// A client reporting to a window of the test thread and to a recorder.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Posted().clear();
        win32_test::RegisterTestClass(L"FtpTestUi", ProgressProc);
        m_hUi = win32::CreateWindowEx(0, L"FtpTestUi", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                      nullptr, nullptr);
        ASSERT_NE(m_hUi, nullptr);
        m_ftp = NewClient();
    }
    void TearDown() override {
        m_ftp.reset();
        if (m_hUi != nullptr) win32::DestroyWindow(m_hUi);
    }
    std::unique_ptr<CFtpCtrl> NewClient() {
        auto ftp = std::make_unique<CFtpCtrl>();
        ftp->m_hNotifyWnd = m_hUi;
        ftp->m_uNotifyMsg = kFtpMsg;
        ftp->m_pObserver = &m_observer;
        return ftp;
    }
    std::wstring Local(const std::string& name) const {
        return (std::filesystem::path(m_local.path()) / name).wstring();
    }
    std::filesystem::path LocalPath(const std::string& name) const {
        return std::filesystem::path(m_local.path()) / name;
    }

    win32::HWND m_hUi = nullptr;
    Recorder m_observer;
    std::unique_ptr<CFtpCtrl> m_ftp;
    win32_test::TempDir m_local;
};

}  // namespace ftptest
