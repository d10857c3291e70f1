/*
 * Collects the creators in an array parallel to kLogicClassNames, where a class's index in the
 * name table is also its slot, and passes them on to the logic factory in that order. Providing
 * must come before registering.
 */
#include "app/LogicRegistry.h"

#include <array>

namespace {

constexpr size_t kLogicCount = std::size(kLogicClassNames);

// Filled during static initialisation, read by RegisterLogics on the UI thread.
std::array<AppFrame::LogicCreator, kLogicCount>& ProvidedCreators() {
    // A local static is built on first call, so a provider in any source finds it ready whatever
    // the order of static initialisation.
    static std::array<AppFrame::LogicCreator, kLogicCount> s_creators{};
    return s_creators;
}

int IndexOf(std::wstring_view className) {
    for (size_t i = 0; i < kLogicCount; ++i)
        if (className == kLogicClassNames[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool ProvideLogicCreator(std::wstring_view className, AppFrame::LogicCreator creator) {
    int index = IndexOf(className);
    if (index < 0 || creator == nullptr) return false;
    AppFrame::LogicCreator& slot = ProvidedCreators()[static_cast<size_t>(index)];
    if (slot != nullptr) return false;
    slot = creator;
    return true;
}

AppFrame::LogicCreator GetProvidedLogicCreator(std::wstring_view className) {
    int index = IndexOf(className);
    // Null means either an unknown name or a class without a creator.
    return index < 0 ? nullptr : ProvidedCreators()[static_cast<size_t>(index)];
}

void RegisterLogics() {
    AppFrame::ILogicFactory* factory = AppFrame::ILogicFactory::GetInstance();
    if (factory == nullptr) return;
    for (size_t i = 0; i < kLogicCount; ++i)
        factory->RegisterLogic(kLogicClassNames[i], ProvidedCreators()[i]);
}
