// CLogger: the framework's logger. It writes framework messages to standard error.
#pragma once

#include "uiframe/AppFrame.h"

namespace AppFrame {

class CLogger : public ILogger {
public:
    bool Log(std::wstring_view text, int level) override;
};

}  // namespace AppFrame
