// CLogicFactory: logic class name to creator. The first registration of a name stays.
#pragma once

#include "uiframe/AppFrame.h"
#include "uiframe/Container.h"

namespace AppFrame {

class CLogicFactory : public ILogicFactory, private tmplContainer<LogicCreator> {
public:
    CNotifyUIImpl* CreateLogic(std::wstring_view className) override;
    void RegisterLogic(std::wstring_view className, LogicCreator creator) override;
    size_t GetRegisteredCount() const { return Count(); }
    bool IsRegistered(std::wstring_view className) const { return Has(className); }
};

}  // namespace AppFrame
