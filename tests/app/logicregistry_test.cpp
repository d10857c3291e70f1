/*
 * Checks the way from a provided logic class to an object made by name: ZEL_PROVIDE_LOGIC supplies
 * a creator, RegisterLogics hands the provided ones to the factory, and CreateLogic builds from
 * them. The frame has to be initialised before the factory is used and is closed at the end of the
 * first test. The provided creators outlast that, and the second test relies on them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/LogicRegistry.h"
#include "app/WindowNames.h"
#include "uiframe/LogicFactory.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

namespace {

// Stand-ins for two pages' classes (of folders this test does not link): one with a class
// instance, one without.
class CAddrBookLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CAddrBookLogic> {};
class CPasswordBoxLogic : public AppFrame::CNotifyUIImpl {};

}  // namespace

// The class name is also the lookup key, and it has to stand in kLogicClassNames; a name outside
// that list is refused, as the second test shows.
ZEL_PROVIDE_LOGIC(CAddrBookLogic)
ZEL_PROVIDE_LOGIC(CPasswordBoxLogic)

namespace {

TEST(LogicRegistry, RegistersTheProvidedClassesUnderTheirNames) {
    AppFrame::InitAppFrame(nullptr);
    RegisterLogics();
    auto* factory = static_cast<AppFrame::CLogicFactory*>(AppFrame::ILogicFactory::GetInstance());
    // Every provided class, and only those: the two above and the pages this program links.
    size_t provided = 0;
    // The comparison works both ways: a provided class left out fails, and so does a name
    // registered without a creator. The count below also catches registrations under names outside
    // the list.
    for (const wchar_t* name : kLogicClassNames) {
        bool has = GetProvidedLogicCreator(name) != nullptr;
        provided += has ? 1 : 0;
        EXPECT_EQ(factory->IsRegistered(name), has) << name;
    }
    EXPECT_EQ(factory->GetRegisteredCount(), provided);
    EXPECT_GE(provided, 2u);
    EXPECT_TRUE(factory->IsRegistered(L"CAddrBookLogic"));
    EXPECT_TRUE(factory->IsRegistered(L"CPasswordBoxLogic"));

    AppFrame::CNotifyUIImpl* first = factory->CreateLogic(L"CAddrBookLogic");
    AppFrame::CNotifyUIImpl* second = factory->CreateLogic(L"CAddrBookLogic");
    EXPECT_NE(first, second);
    // The newest object becomes the class instance. The caller owns both objects, and once both
    // are deleted no instance may remain.
    EXPECT_EQ(CAddrBookLogic::GetInstance(), second);
    EXPECT_EQ(first->GetPaintManager(), nullptr);
    delete first;
    delete second;
    EXPECT_EQ(CAddrBookLogic::GetInstance(), nullptr);
    delete factory->CreateLogic(L"CPasswordBoxLogic");
    EXPECT_EQ(factory->CreateLogic(L"CTvWallLogic"), nullptr);  // not part of this program
    AppFrame::ExitAppFrame();
}

TEST(LogicRegistry, RefusesUnknownNamesAndSecondCreators) {
    EXPECT_FALSE(
        ProvideLogicCreator(L"CNoSuchLogic", []() -> AppFrame::CNotifyUIImpl* { return nullptr; }));
    EXPECT_FALSE(ProvideLogicCreator(L"CAddrBookLogic",
                                     []() -> AppFrame::CNotifyUIImpl* { return nullptr; }));
    // A null creator is refused even for a name from the list.
    EXPECT_FALSE(ProvideLogicCreator(L"CMainFrameLogic", nullptr));
    EXPECT_NE(GetProvidedLogicCreator(L"CAddrBookLogic"), nullptr);
    EXPECT_EQ(GetProvidedLogicCreator(L"CTvWallLogic"), nullptr);
}

TEST(LogicRegistry, NamesAreDistinctAndInRegistrationOrder) {
    std::set<std::wstring> names(std::begin(kLogicClassNames), std::end(kLogicClassNames));
    // A set drops duplicates, so a repeated name would lower the count. Adding or moving a class
    // means adjusting this number and the positions below.
    EXPECT_EQ(names.size(), 35u);
    EXPECT_EQ(std::wstring(kLogicClassNames[0]), L"CMainFrameLogic");
    EXPECT_EQ(std::wstring(kLogicClassNames[22]), L"CMessageBoxLogic");
    EXPECT_EQ(std::wstring(kLogicClassNames[34]), L"CPasswordBoxLogic");
    std::set<std::wstring> windows(std::begin(kAllWindowNames), std::end(kAllWindowNames));
    EXPECT_EQ(windows.size(), 27u);
}

}  // namespace
