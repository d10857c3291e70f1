/*
 * Forwards each request to the logic factory instance, or answers null when there is none.
 */
#include "uiframe/LogicManager.h"

namespace AppFrame {

CNotifyUIImpl* CLogicManager::GetLogic(std::wstring_view className) {
    ILogicFactory* factory = ILogicFactory::GetInstance();
    return factory != nullptr ? factory->CreateLogic(className) : nullptr;
}

}  // namespace AppFrame
