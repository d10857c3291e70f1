/*
 * Checks the string splitter with a table of inputs, then the helpers that find a control by name
 * and read or change it, on the tree of controls.xml. The helpers take the paint manager, a name
 * and optionally a parent to search below; setters return false when no suitable control is found.
 * SetControlTag differs in taking the control itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "duilib/ContainerUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/LabelUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/ControlFunctions.h"
#include "tests/common/param_name.h"
#include "test_support.h"

using namespace AppFrame;
using DuiLib::CControlUI;
using DuiLib::CPaintManagerUI;

namespace {

// One row of the table: the pieces are listed in the order in which they must come out, and the
// label becomes part of the test's name.
struct SplitCase {
    const char* what;
    const wchar_t* text;
    const wchar_t* separators;
    std::vector<std::wstring> pieces;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesEveryPieceIncludingEmptyOnes) {
    // Starts with an entry already in place to show that SplitString appends: "A|B" must leave
    // kept, A, B.
    std::vector<std::wstring> out{L"kept"};
    SplitString(GetParam().text, GetParam().separators, out);
    std::vector<std::wstring> expected{L"kept"};
    expected.insert(expected.end(), GetParam().pieces.begin(), GetParam().pieces.end());
    EXPECT_EQ(out, expected);
}

// The number of pieces is one more than the number of separators: "A||B|" has three and gives four
// pieces, two of them empty, and an empty text gives one empty piece. The separators are a set of
// single characters, so ",;" splits "a,b;c" at both marks.
INSTANTIATE_TEST_SUITE_P(
    Table, Split,
    ::testing::Values(SplitCase{"no separator", L"CLoginLogic", L"|", {L"CLoginLogic"}},
                      SplitCase{"empty", L"", L"|", {L""}},
                      SplitCase{"two pieces", L"A|B", L"|", {L"A", L"B"}},
                      SplitCase{"empty pieces", L"A||B|", L"|", {L"A", L"", L"B", L""}},
                      SplitCase{"leading separator", L"/a/b", L"/", {L"", L"a", L"b"}},
                      SplitCase{"two separators", L"a,b;c", L",;", {L"a", L"b", L"c"}}),
    zel_test::NameBy(&SplitCase::what));

// A window's tree built on a paint manager without a window.
class ControlFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourcePath(uiframe_test::DataDir());
        DuiLib::CDialogBuilder builder;
        CControlUI* root = builder.Create(L"controls.xml", {}, nullptr, &pm);
        ASSERT_NE(root, nullptr);
        // The helpers search through the manager, so the tree must be attached before a test looks
        // up a name.
        pm.AttachDialog(root);
    }
    void TearDown() override { CPaintManagerUI::SetResourcePath(L""); }
    CPaintManagerUI pm;
};

TEST_F(ControlFunctions, SettersActOnTheNamedControlAndReportWhetherItWasFound) {
    EXPECT_TRUE(SetControlText(L"New", &pm, L"title"));
    EXPECT_EQ(GetControlText(&pm, L"title"), L"New");
    EXPECT_TRUE(SetControlVisible(false, &pm, L"btn"));
    EXPECT_FALSE(FindControl(&pm, L"btn")->IsVisible());
    EXPECT_TRUE(SetControlEnabled(false, &pm, L"btn"));
    EXPECT_FALSE(FindControl(&pm, L"btn")->IsEnabled());
    EXPECT_TRUE(SetControlBkImage(L"bk.png", &pm, L"title"));
    EXPECT_EQ(FindControl(&pm, L"title")->GetBkImage(), L"bk.png");

    EXPECT_FALSE(SetControlText(L"x", &pm, L"missing"));
    EXPECT_FALSE(SetControlVisible(false, &pm, L"missing"));
    EXPECT_FALSE(SetControlEnabled(false, &pm, L"missing"));
    EXPECT_FALSE(SetControlBkImage(L"x", &pm, L"missing"));
    EXPECT_FALSE(SetControlBkColor(L"#FF000000", &pm, L"missing"));
    EXPECT_FALSE(SetControlTextColor(L"#FF000000", &pm, L"missing"));
    // A missing control reads as empty text, so only FindControl can tell it from a control whose
    // text is empty.
    EXPECT_EQ(GetControlText(&pm, L"missing"), L"");
    EXPECT_FALSE(IsOptionSelected(&pm, L"missing"));
    EXPECT_FALSE(SetOptionSelected(true, &pm, L"missing"));
    // A null manager counts as nothing found, for the lookup as well as for a setter.
    EXPECT_EQ(FindControl(nullptr, L"title"), nullptr);
    EXPECT_FALSE(SetControlText(L"x", nullptr, L"title"));
}

TEST_F(ControlFunctions, ParentLimitsTheSearchToItsSubtree) {
    CControlUI* box = FindControl(&pm, L"box");
    CControlUI* top = FindControl(&pm, L"top");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(FindControl(&pm, L"deep", box)->GetText(), L"x");
    EXPECT_EQ(FindControl(&pm, L"deep", top), nullptr);
    // "title" exists but lies outside the box, so the setter must fail, and the next line checks
    // that it did not fall back to the whole tree.
    EXPECT_FALSE(SetControlText(L"y", &pm, L"title", box));
    EXPECT_EQ(GetControlText(&pm, L"title"), L"Title");
    EXPECT_TRUE(SetControlText(L"y", &pm, L"deep", box));
    EXPECT_EQ(GetControlText(&pm, L"deep", box), L"y");
}

TEST_F(ControlFunctions, OptionState) {
    EXPECT_FALSE(IsOptionSelected(&pm, L"opt"));
    EXPECT_TRUE(SetOptionSelected(true, &pm, L"opt"));
    EXPECT_TRUE(IsOptionSelected(&pm, L"opt"));
    EXPECT_TRUE(SetOptionSelected(false, &pm, L"opt"));
    EXPECT_FALSE(IsOptionSelected(&pm, L"opt"));
    // A control of another kind is neither selected nor selectable.
    EXPECT_FALSE(SetOptionSelected(true, &pm, L"title"));
    // False therefore has three meanings: an option that is not selected, a control of another
    // kind, or no control at all.
    EXPECT_FALSE(IsOptionSelected(&pm, L"title"));
}

TEST_F(ControlFunctions, ColoursAreSetAsTheLayoutAttributesWould) {
    // The markup is passed in place of a file name, and the label, not the window element, comes
    // back as the root.
    CControlUI* viaLayout = DuiLib::CDialogBuilder().Create(
        L"<Window><Label name=\"ref\" bkcolor=\"#FF336699\" textcolor=\"#FF102030\" /></Window>",
        {}, nullptr, nullptr);
    ASSERT_NE(viaLayout, nullptr);
    EXPECT_TRUE(SetControlBkColor(L"#FF336699", &pm, L"title"));
    EXPECT_TRUE(SetControlTextColor(L"#FF102030", &pm, L"title"));
    CControlUI* title = FindControl(&pm, L"title");
    // The literal is compared too, since two equally wrong colours would pass the comparison
    // below. The digits are alpha, red, green, blue: FF, 33, 66, 99.
    EXPECT_EQ(title->GetBkColor(), 0xFF336699u);
    EXPECT_EQ(title->GetBkColor(), viaLayout->GetBkColor());
    auto* label = static_cast<DuiLib::CLabelUI*>(title->GetInterface(L"Label"));
    auto* refLabel = static_cast<DuiLib::CLabelUI*>(viaLayout->GetInterface(L"Label"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(refLabel, nullptr);
    EXPECT_EQ(label->GetTextColor(), refLabel->GetTextColor());
    EXPECT_EQ(label->GetTextColor(), 0xFF102030u);
    // This tree was built without a manager and never attached, so the test has to delete it.
    delete viaLayout;
}

TEST_F(ControlFunctions, RecursiveTagReachesTheWholeSubtree) {
    CControlUI* box = FindControl(&pm, L"box");
    SetControlTag(box, 7, false);
    EXPECT_EQ(box->GetTag(), 7u);
    // Without the recursive flag only the box itself takes the 7, and its child keeps the initial
    // 0.
    EXPECT_EQ(FindControl(&pm, L"inner")->GetTag(), 0u);
    SetControlTag(box, 9, true);
    for (const wchar_t* name : {L"box", L"inner", L"deep", L"title2"})
        EXPECT_EQ(FindControl(&pm, name)->GetTag(), 9u) << name;
    // Outside the box, so the recursive call must not reach it.
    EXPECT_EQ(FindControl(&pm, L"title")->GetTag(), 0u);
    // A null control is accepted and ignored; the check is that the call returns.
    SetControlTag(nullptr, 1, true);
}

}  // namespace
