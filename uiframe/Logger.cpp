/*
 * Writes each message to standard error as UTF-8, with its level in front; no level is filtered
 * out.
 */
#include "uiframe/Logger.h"

#include <cstdio>

#include "win32/codepage.h"

namespace AppFrame {

bool CLogger::Log(std::wstring_view text, int level) {
    std::string utf8 = win32::WideToUtf8(std::wstring(text));
    std::fprintf(stderr, "[AppFrame %d] %s\n", level, utf8.c_str());
    return true;
}

}  // namespace AppFrame
