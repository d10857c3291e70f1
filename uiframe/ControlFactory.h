// CControlFactory: ready-made control trees from the templates of "subcontrol.xml" (list
// rows, combo items). Each call builds a fresh tree that the caller owns.
#pragma once

#include "uiframe/AppFrame.h"

namespace AppFrame {

class CControlFactory : public IControlFactory {
public:
    DuiLib::CControlUI* CreateControl(std::wstring_view templateName) override;
};

}  // namespace AppFrame
