// CControlFactory: ready-made control trees from the templates of "subcontrol.xml" (list
// rows, combo items). Each call builds a fresh tree that the caller owns. A template is read
// once, on its first use, and kept by its name: every later tree is built from the kept form
// (the same controls, attributes and order as building from the document), which is what
// makes lists of thousands of rows affordable.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "duilib/ControlTemplate.h"
#include "uiframe/AppFrame.h"

namespace AppFrame {

class CControlFactory : public IControlFactory {
public:
    DuiLib::CControlUI* CreateControl(std::wstring_view templateName) override;
    bool ResetControl(std::wstring_view templateName, DuiLib::CControlUI* pControl) override;

private:
    // The kept form of the template, read now when it is not kept yet; null when unreadable.
    const DuiLib::CControlTemplate* Template(std::wstring_view templateName);

    // The templates read so far, by name, and the document manager they were read from: a
    // new document manager means new documents, so the kept forms are dropped.
    std::map<std::wstring, std::unique_ptr<DuiLib::CControlTemplate>, std::less<>> m_templates;
    IDocManager* m_pDocs = nullptr;
};

}  // namespace AppFrame
