#include "uiframe/ControlFactory.h"

#include "duilib/DialogBuilder.h"

namespace AppFrame {

DuiLib::CControlUI* CControlFactory::CreateControl(std::wstring_view templateName) {
    IDocManager* docs = IDocManager::GetInstance();
    if (docs == nullptr) return nullptr;
    DuiLib::CMarkupNode node = docs->GetNode(kSubControlXml, templateName);
    if (!node.IsValid()) return nullptr;
    // Only the template's first top-level control is handed back; the builder drops the rest.
    DuiLib::CDialogBuilder builder;
    return builder.Parse(node, nullptr, nullptr, nullptr);
}

}  // namespace AppFrame
