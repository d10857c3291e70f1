// Shared helpers of the AppFrame tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "duilib/PaintManagerUI.h"
#include "uiframe/AppFrame.h"

namespace uiframe_test {

inline std::wstring DataDir() {
    std::string s = std::string(ZEL_SOURCE_DIR) + "/tests/uiframe/data/";
    return std::wstring(s.begin(), s.end());
}

// Points the kit at a folder for the test and brings AppFrame up; undoes both at the end.
struct AppFrameScope {
    explicit AppFrameScope(const std::wstring& folder = DataDir()) {
        DuiLib::CPaintManagerUI::SetResourcePath(folder);
        AppFrame::InitAppFrame(nullptr);
    }
    ~AppFrameScope() {
        AppFrame::ExitAppFrame();
        DuiLib::CPaintManagerUI::SetLayoutScale(false);
        DuiLib::CPaintManagerUI::SetResourcePath(L"");
    }
};

// A fresh folder below the system's temporary folder, removed at the end.
struct TempFolder {
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zel-uiframe-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::wstring Wide() const { return path.wstring() + L"/"; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
    }
    std::filesystem::path path;
};

}  // namespace uiframe_test
