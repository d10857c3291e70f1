// CDocManager: XML documents of the skin folder by file name. A document is parsed on first
// use and kept until the manager goes; a document that cannot be loaded is not kept, so the
// next use tries again.
#pragma once

#include <memory>

#include "uiframe/AppFrame.h"
#include "uiframe/Container.h"

namespace AppFrame {

class CDocManager : public IDocManager, private tmplContainer<DuiLib::CMarkup*> {
public:
    CDocManager() = default;
    ~CDocManager() override;

    bool GetAttribute(std::wstring_view file, std::wstring_view attr, std::wstring& value,
                      std::wstring_view path) override;
    DuiLib::CMarkupNode GetNode(std::wstring_view file, std::wstring_view path) override;

private:
    DuiLib::CMarkup* Load(std::wstring_view file);
};

}  // namespace AppFrame
