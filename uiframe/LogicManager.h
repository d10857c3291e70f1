// CLogicManager: how windows obtain logic objects. Every call makes a new object through the
// logic factory; the window that binds it owns it.
#pragma once

#include "uiframe/AppFrame.h"

namespace AppFrame {

class CLogicManager : public ILogicManager {
public:
    CNotifyUIImpl* GetLogic(std::wstring_view className) override;
};

}  // namespace AppFrame
