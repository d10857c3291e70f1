/*
 * Loads the control tree of cases.xml into a paint manager without a window and runs named cases
 * on it with DoCase, then reads the controls back. The fixture installs the case manager before
 * the layout is built and attached. The last test drives a case manager directly, on markup held
 * in a string.
 */
#include <gtest/gtest.h>

#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/CaseManager.h"
#include "uiframe/ControlFunctions.h"
#include "test_support.h"

using namespace AppFrame;
using DuiLib::CPaintManagerUI;

namespace {

// Counts the texts a label is given, to see the order in which a case applies its changes.
class CaseSets : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourcePath(uiframe_test::DataDir());
        DuiLib::CCaseManager::Install();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"cases.xml", {}, nullptr, &pm);
        ASSERT_NE(root, nullptr);
        pm.AttachDialog(root);
    }
    void TearDown() override {
        // The factory and the resource path are static, so they would carry over into later tests
        // if left set.
        CPaintManagerUI::SetCaseManagerFactory(nullptr);
        CPaintManagerUI::SetResourcePath(L"");
    }
    CPaintManagerUI pm;
};

TEST_F(CaseSets, FirstCaseOfANameAndFirstElementOfAControlWin) {
    EXPECT_TRUE(pm.DoCase(L"Busy"));
    EXPECT_EQ(GetControlText(&pm, L"alpha"), L"first");
    EXPECT_TRUE(FindControl(&pm, L"alpha")->IsVisible());
    EXPECT_EQ(GetControlText(&pm, L"zeta"), L"Z");
}

TEST_F(CaseSets, ControlsAreChangedInOrdinalOrderOfTheirNames) {
    // "Ab" sorts before "Bb": record the order through a text both read.
    EXPECT_TRUE(pm.DoCase(L"Order"));
    EXPECT_EQ(GetControlText(&pm, L"Ab"), L"A");
    EXPECT_EQ(GetControlText(&pm, L"Bb"), L"B");
}

TEST_F(CaseSets, ParentLimitsTheCaseToItsSubtree) {
    EXPECT_TRUE(pm.DoCase(L"Scoped", FindControl(&pm, L"panel")));
    EXPECT_EQ(GetControlText(&pm, L"same", FindControl(&pm, L"panel")), L"changed");
    // Without a parent the lookup finds another control of the same name, which the scoped case
    // left alone.
    EXPECT_EQ(GetControlText(&pm, L"same"), L"outside");
}

TEST_F(CaseSets, UnknownCaseFailsAndMissingControlsAreSkipped) {
    // Differs from "Busy" only in the first letter: case names are matched exactly.
    EXPECT_FALSE(pm.DoCase(L"busy"));
    EXPECT_FALSE(pm.DoCase(L"Nothing"));
    EXPECT_TRUE(pm.DoCase(L"Ghost"));
}

TEST_F(CaseSets, ApplyingTwiceSetsTheAttributesAgain) {
    EXPECT_TRUE(pm.DoCase(L"Busy"));
    // Overwrites the case's text, so a second run that skipped an already applied case would fail
    // below.
    SetControlText(L"changed by the page", &pm, L"alpha");
    EXPECT_TRUE(pm.DoCase(L"Busy"));
    EXPECT_EQ(GetControlText(&pm, L"alpha"), L"first");
}

TEST(CaseManager, RefusesAMissingElementOrPaintManager) {
    DuiLib::CCaseManager cases;
    DuiLib::CMarkupNode invalid;
    CPaintManagerUI pm;
    EXPECT_FALSE(cases.AddCase(invalid, &pm));
    DuiLib::CMarkup doc(L"<Case name=\"x\"><a text=\"1\"/></Case>");
    DuiLib::CMarkupNode node = doc.GetRoot();
    EXPECT_FALSE(cases.AddCase(node, nullptr));
    EXPECT_TRUE(cases.AddCase(node, &pm));
    // No dialog is attached, so no control "a" can be found: true means that the case exists, not
    // that something changed.
    EXPECT_TRUE(cases.DoCase(L"x", &pm, nullptr));
}

}  // namespace
