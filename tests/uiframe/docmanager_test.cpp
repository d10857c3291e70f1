/*
 * Checks how documents are read by slash-separated element paths, how controls are built from
 * named entries, and when the framework's managers exist. Apart from the last test, the tests
 * bring the framework up with an AppFrameScope and then work through the GetInstance accessors, so
 * the scope has to be declared before the first such call. The last test starts and stops the
 * framework by hand, because it looks at the state before the start and after the stop.
 */
#include <gtest/gtest.h>

#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "uiframe/AppFrame.h"
#include "uiframe/LogicFactory.h"
#include "tests/common/param_name.h"
#include "test_support.h"

using namespace AppFrame;
using uiframe_test::AppFrameScope;
using uiframe_test::TempFolder;

namespace {

// One lookup in paths.xml: the path and attribute asked for, the expected return value, and what
// the output string must hold afterwards.
struct PathCase {
    const char* what;
    const wchar_t* path;
    const wchar_t* attr;
    bool found;
    // A failed lookup has two outcomes here. An absent element leaves the output as it was, so the
    // preset "untouched" is expected; an absent or empty attribute of an existing element clears
    // it, so the empty string is expected.
    const wchar_t* value;
};

class DocumentPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(DocumentPaths, ReachTheElementTheyName) {
    AppFrameScope scope;
    const PathCase& c = GetParam();
    // Without a preset, a call that clears the output could not be told from one that leaves it
    // alone, as both return false.
    std::wstring value = L"untouched";
    EXPECT_EQ(IDocManager::GetInstance()->GetAttribute(L"paths.xml", c.attr, value, c.path),
              c.found);
    EXPECT_EQ(value, c.value);
}

// Empty steps are skipped: "//Windows//LoginDlg/" comes down to the two steps Windows and
// LoginDlg.
INSTANTIATE_TEST_SUITE_P(
    Table, DocumentPaths,
    ::testing::Values(
        PathCase{"empty path is the root", L"", L"top", true, L"root-value"},
        PathCase{"lone separator is the root", L"/", L"top", true, L"root-value"},
        PathCase{"first of two", L"Windows", L"kind", true, L"first"},
        PathCase{"doubled separators", L"//Windows//LoginDlg/", L"file", true, L"login.xml"},
        PathCase{"empty attribute", L"Windows/LoginDlg", L"empty", false, L""},
        PathCase{"absent attribute", L"Windows/LoginDlg", L"absent", false, L""},
        PathCase{"steps are case sensitive", L"windows", L"kind", false, L"untouched"},
        PathCase{"absent element", L"Windows/Nobody", L"file", false, L"untouched"},
        PathCase{"chinese names", L"名称", L"text", true, L"中文"}),
    zel_test::NameBy(&PathCase::what));

TEST(DocManager, MissingDocumentIsNotCachedAndLoadedDocumentIsNeverReloaded) {
    // Declared before the scope so that it is destroyed after it: the framework is down before the
    // folder is removed.
    TempFolder folder;
    AppFrameScope scope(folder.Wide());
    IDocManager* docs = IDocManager::GetInstance();
    std::wstring value = L"untouched";
    EXPECT_FALSE(docs->GetAttribute(L"late.xml", L"v", value, L""));
    EXPECT_EQ(value, L"untouched");
    // If either failed lookup were remembered as a miss, the read after the first write would fail
    // as well.
    EXPECT_FALSE(docs->GetNode(L"late.xml", L"").IsValid());

    folder.Write("late.xml", "<Root v=\"1\"><Child/></Root>");
    EXPECT_TRUE(docs->GetAttribute(L"late.xml", L"v", value, L""));
    EXPECT_EQ(value, L"1");

    // The file now says 2 and has no Child. Still reading "1" and still finding Child shows that
    // both calls answer from the document loaded first.
    folder.Write("late.xml", "<Root v=\"2\"/>");
    EXPECT_TRUE(docs->GetAttribute(L"late.xml", L"v", value, L""));
    EXPECT_EQ(value, L"1");
    EXPECT_TRUE(docs->GetNode(L"late.xml", L"Child").IsValid());
}

TEST(DocManager, GetNodeOfAMissingStepIsInvalid) {
    AppFrameScope scope;
    IDocManager* docs = IDocManager::GetInstance();
    EXPECT_EQ(docs->GetNode(L"paths.xml", L"Windows/LoginDlg").GetAttributeValue(L"file"),
              L"login.xml");
    // A missing step ends the search even if a later name exists elsewhere: LoginDlg lies under
    // Windows, but not under Nobody.
    EXPECT_FALSE(docs->GetNode(L"paths.xml", L"Windows/Nobody/LoginDlg").IsValid());
    EXPECT_FALSE(docs->GetNode(L"paths.xml", L"Nobody/Windows").IsValid());
}

TEST(ControlFactory, EveryCallBuildsItsOwnTreeOfTheFirstTopLevelControl) {
    AppFrameScope scope;
    IControlFactory* factory = IControlFactory::GetInstance();
    DuiLib::CControlUI* a = factory->CreateControl(L"ComboItem");
    DuiLib::CControlUI* b = factory->CreateControl(L"ComboItem");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetName(), L"row");
    // The name passed and the type cast to belong together; changing one without the other makes
    // the cast invalid.
    auto* row = static_cast<DuiLib::IContainerUI*>(a->GetInterface(L"IContainer"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetCount(), 2);
    EXPECT_EQ(row->GetItemAt(0)->GetName(), L"rowText");
    auto* rowB = static_cast<DuiLib::IContainerUI*>(b->GetInterface(L"IContainer"));
    // Compares the children too, since two separate roots could still share them.
    EXPECT_NE(row->GetItemAt(0), rowB->GetItemAt(0));
    // Changing one tree leaves the other alone.
    row->GetItemAt(0)->SetText(L"changed");
    EXPECT_EQ(rowB->GetItemAt(0)->GetText(), L"item");
    // The caller owns the root it gets from CreateControl and has to delete it.
    delete a;
    delete b;

    DuiLib::CControlUI* nested = factory->CreateControl(L"Group/Nested");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetText(), L"deep");
    delete nested;

    EXPECT_EQ(factory->CreateControl(L"Empty"), nullptr);
    EXPECT_EQ(factory->CreateControl(L"Nothing"), nullptr);
}

TEST(AppFrameManagers, ExistExactlyBetweenInitAndExit) {
    // Holds only if the tests run earlier have shut the framework down, which the scope's
    // destructor does.
    EXPECT_EQ(ILogger::GetInstance(), nullptr);
    AppFrame::InitAppFrame(nullptr);
    ILogicFactory* factory = ILogicFactory::GetInstance();
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(ILogger::GetInstance(), nullptr);
    EXPECT_NE(IDocManager::GetInstance(), nullptr);
    EXPECT_NE(ILogicManager::GetInstance(), nullptr);
    EXPECT_NE(IControlFactory::GetInstance(), nullptr);
    EXPECT_TRUE(ILogger::GetInstance()->Log(L"any text", 4));

    // A second start-up creates nothing new: what was registered stays.
    factory->RegisterLogic(L"Kept", []() -> CNotifyUIImpl* { return nullptr; });
    AppFrame::InitAppFrame(nullptr);
    // The same address alone could be a new object in reused memory, so the registered name is
    // checked as well.
    EXPECT_EQ(ILogicFactory::GetInstance(), factory);
    EXPECT_TRUE(static_cast<CLogicFactory*>(factory)->IsRegistered(L"Kept"));

    // One exit ends the framework after two starts: starts are not counted.
    AppFrame::ExitAppFrame();
    EXPECT_EQ(ILogger::GetInstance(), nullptr);
    EXPECT_EQ(IDocManager::GetInstance(), nullptr);
    EXPECT_EQ(ILogicFactory::GetInstance(), nullptr);
    EXPECT_EQ(ILogicManager::GetInstance(), nullptr);
    EXPECT_EQ(IControlFactory::GetInstance(), nullptr);
    AppFrame::ExitAppFrame();  // nothing left to destroy
}

}  // namespace
