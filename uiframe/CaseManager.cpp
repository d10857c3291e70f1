/*
 * Stores each case as control names with their attribute changes and replays them on live
 * controls. AddCase copies the strings out of the markup, taking a child element's name as the
 * name of the control to change. DoCase looks the controls up afresh at each call, so a case can
 * be read before its controls exist.
 */
#include "uiframe/CaseManager.h"

#include "duilib/ControlUI.h"

namespace DuiLib {

void CCaseManager::Install() {
    CPaintManagerUI::SetCaseManagerFactory([]() -> ICaseManagerUI* { return new CCaseManager; });
}

bool CCaseManager::AddCase(CMarkupNode& node, CPaintManagerUI* pManager) {
    if (!node.IsValid() || pManager == nullptr) return false;
    std::wstring name = node.GetAttributeValue(L"name");
    ControlMap controls;
    for (CMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
        AttributeList attributes;
        for (int i = 0; i < child.GetAttributeCount(); ++i)
            attributes.emplace_back(child.GetAttributeName(i), child.GetAttributeValue(i));
        controls.emplace(child.GetName(), std::move(attributes));
    }
    m_cases.emplace(std::move(name), std::move(controls));
    return true;
}

bool CCaseManager::DoCase(std::wstring_view name, CPaintManagerUI* pManager, CControlUI* pParent) {
    auto it = m_cases.find(name);
    if (it == m_cases.end() || pManager == nullptr) return false;
    for (const auto& [controlName, attributes] : it->second) {
        CControlUI* control = pParent != nullptr
                                  ? pManager->FindSubControlByName(pParent, controlName)
                                  : pManager->FindControl(controlName);
        // A control that is not found is skipped; the others still change and the call returns
        // true.
        if (control == nullptr) continue;
        for (const auto& [attr, value] : attributes) control->SetAttribute(attr, value);
    }
    return true;
}

}  // namespace DuiLib
