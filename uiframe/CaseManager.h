// CCaseManager: named sets of attribute changes for the controls of one window, read from
// the "Case" elements of its layouts and applied by name. One per paint manager.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "duilib/PaintManagerUI.h"

namespace DuiLib {

class CCaseManager : public ICaseManagerUI {
public:
    // Makes every paint manager get a case manager of this kind.
    static void Install();

    // The first case of a name wins, and within a case the first element for a control.
    bool AddCase(CMarkupNode& node, CPaintManagerUI* pManager) override;
    // Applies the case's changes control by control in ordinal order of the control names;
    // false for an unknown case name.
    bool DoCase(std::wstring_view name, CPaintManagerUI* pManager, CControlUI* pParent) override;

private:
    using AttributeList = std::vector<std::pair<std::wstring, std::wstring>>;
    using ControlMap = std::map<std::wstring, AttributeList, std::less<>>;
    std::map<std::wstring, ControlMap, std::less<>> m_cases;
};

}  // namespace DuiLib
