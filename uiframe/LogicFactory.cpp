/*
 * Maps class names to creator functions; null creators are refused, so a null lookup means the
 * name is not registered.
 */
#include "uiframe/LogicFactory.h"

namespace AppFrame {

CNotifyUIImpl* CLogicFactory::CreateLogic(std::wstring_view className) {
    LogicCreator creator = Find(className);
    return creator != nullptr ? creator() : nullptr;
}

void CLogicFactory::RegisterLogic(std::wstring_view className, LogicCreator creator) {
    if (creator != nullptr) Add(className, creator);
}

}  // namespace AppFrame
