// Helpers shared by the win32 tests: a temporary folder and environment overrides.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace win32_test {

class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zel-win32-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (made != nullptr) path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::wstring wpath() const { return std::filesystem::path(path_).wstring(); }

private:
    std::string path_;
};

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace win32_test

#include "tests/common/watchdog.h"

namespace win32_test {

using zel_test::Watchdog;

}  // namespace win32_test

#include "win32/window.h"

namespace win32_test {

// Registers a window class for a test once per process; later calls do nothing.
inline void RegisterTestClass(const wchar_t* name, win32::WNDPROC proc, win32::UINT style = 0,
                              int extraBytes = 0) {
    win32::WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.style = style;
    wc.cbWndExtra = extraBytes;
    win32::RegisterClassEx(&wc);  // fails harmlessly when already registered
}

}  // namespace win32_test
