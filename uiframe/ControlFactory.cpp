#include "uiframe/ControlFactory.h"

namespace AppFrame {

DuiLib::CControlUI* CControlFactory::CreateControl(std::wstring_view templateName) {
    const DuiLib::CControlTemplate* form = Template(templateName);
    // Only the template's first top-level control is handed back; the rest are dropped.
    return form != nullptr ? form->Build() : nullptr;
}

bool CControlFactory::ResetControl(std::wstring_view templateName, DuiLib::CControlUI* pControl) {
    const DuiLib::CControlTemplate* form = Template(templateName);
    if (form == nullptr || pControl == nullptr) return false;
    form->Reset(pControl);
    return true;
}

const DuiLib::CControlTemplate* CControlFactory::Template(std::wstring_view templateName) {
    IDocManager* docs = IDocManager::GetInstance();
    if (docs == nullptr) return nullptr;
    if (docs != m_pDocs) {
        m_templates.clear();
        m_pDocs = docs;
    }
    auto it = m_templates.find(templateName);
    if (it == m_templates.end()) {
        // A template that cannot be read now is not kept: its document is tried again.
        DuiLib::CMarkupNode node = docs->GetNode(kSubControlXml, templateName);
        if (!node.IsValid()) return nullptr;
        it = m_templates
                 .emplace(std::wstring(templateName),
                          std::make_unique<DuiLib::CControlTemplate>(node))
                 .first;
    }
    return it->second.get();
}

}  // namespace AppFrame
