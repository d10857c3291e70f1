// Shared helpers of the window kit's tests.
#pragma once

#include <string>

#include "duilib/PaintManagerUI.h"

namespace duilib_test {

inline std::wstring DataDir() {
  std::string s = std::string(ZEL_SOURCE_DIR) + "/tests/duilib/data/";
  return std::wstring(s.begin(), s.end());
}

// Restores the process-wide kit settings a test changes.
struct KitSettingsGuard {
  KitSettingsGuard() { DuiLib::CPaintManagerUI::SetResourcePath(DataDir()); }
  ~KitSettingsGuard() {
    DuiLib::CPaintManagerUI::SetLayoutScale(false);
    DuiLib::CPaintManagerUI::SetResourcePath(L"");
  }
};

}  // namespace duilib_test
