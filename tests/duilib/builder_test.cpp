/*
 * Builds control trees from layout XML, both from a layout file and from text in the tests, and
 * checks what comes out: the controls, the window settings, the named cases and the messages on
 * stderr. Most tests run a builder, attach the root it returns to a paint manager and then ask
 * that manager for controls by name. Creators for extra tags and the case manager factory are
 * registered process-wide, so the fixture takes them back after each test. The last test needs no
 * layout and checks how a subtree leaves its window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/ContainerUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/LabelUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TabLayoutUI.h"
#include "test_support.h"

using namespace DuiLib;

namespace {

// Kept outside RecordingCases because the tests have no pointer to the instance the factory makes.
// SetUp empties it, so what a test finds here was recorded during that test.
std::vector<std::wstring> g_cases;

class RecordingCases : public ICaseManagerUI {
public:
    // Records the case as its name, a colon and the tag of its child: a case named "caseHide"
    // around a "title" element gives "caseHide:title".
    bool AddCase(CMarkupNode& node, CPaintManagerUI*) override {
        g_cases.push_back(node.GetAttributeValue(L"name") + L":" + node.GetChild().GetName());
        return true;
    }
    bool DoCase(std::wstring_view, CPaintManagerUI*, CControlUI*) override { return false; }
};

// Has a class name of its own, so a test can tell that the registered creator made the control.
class GadgetUI : public CControlUI {
public:
    std::wstring_view GetClass() const override { return L"GadgetUI"; }
};

class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_cases.clear();
        CPaintManagerUI::SetCaseManagerFactory(
            []() -> ICaseManagerUI* { return new RecordingCases; });
    }
    // A creator left registered would change other tests: two of them count on "Gadget" being an
    // unknown tag. Registering null takes the entry back.
    void TearDown() override {
        CPaintManagerUI::SetCaseManagerFactory(nullptr);
        CDialogBuilder::RegisterControl(L"Gadget", nullptr);
    }
    duilib_test::KitSettingsGuard guard;
};

}  // namespace

TEST_F(BuilderTest, BuildsEveryElementOfALayout) {
    // Has to come before Create, since tags are turned into controls while the layout is read.
    CDialogBuilder::RegisterControl(L"Gadget", []() -> CControlUI* { return new GadgetUI; });
    CPaintManagerUI pm;
    CDialogBuilder builder;
    // The path has a backslash here and a forward slash in the tests below; both spellings must
    // reach the same file.
    CControlUI* root = builder.Create(L"layouts\\all_elements.xml", {}, nullptr, &pm);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(pm.AttachDialog(root));
    EXPECT_EQ(root->GetName(), L"root");
    EXPECT_EQ(root->GetBkColor(), 0xFF336699u);

    // Window element attributes.
    EXPECT_EQ(pm.GetInitSize().cx, 400);
    EXPECT_EQ(pm.GetInitSize().cy, 300);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 40);
    EXPECT_EQ(pm.GetSizeBox().left, 4);
    EXPECT_EQ(pm.GetRoundCorner().cx, 6);
    EXPECT_EQ(pm.GetMinInfo().cy, 150);
    EXPECT_EQ(pm.GetDefaultFontColor(), 0xFF102030u);

    // Fonts by index (order, or "id"), the default font, preloaded images.
    EXPECT_EQ(pm.GetFontInfo(0)->sFontName, L"微软雅黑");
    EXPECT_TRUE(pm.GetFontInfo(0)->bBold);
    EXPECT_EQ(pm.GetFontInfo(5)->iSize, 12);
    EXPECT_TRUE(pm.GetFontInfo(5)->bItalic);
    EXPECT_EQ(pm.GetDefaultFontInfo()->iSize, 18);
    // Compares pointers: the default font must be the very entry at index 3, not an equal copy.
    EXPECT_EQ(pm.GetFontInfo(3), pm.GetDefaultFontInfo());
    EXPECT_NE(pm.GetImage(L"corner.png"), nullptr);

    // Controls by tag, in document order, with defaults applied before the attributes.
    auto* bar = static_cast<CContainerUI*>(pm.FindControl(L"bar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetCount(), 6);
    const wchar_t* classes[] = {L"LabelUI",  L"TextUI",   L"ButtonUI",
                                L"OptionUI", L"OptionUI", L"CheckBoxUI"};
    // GetClass returns a string view, so this compares the text and not the addresses.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bar->GetItemAt(i)->GetClass(), classes[i]) << i;
    auto* title = static_cast<CLabelUI*>(pm.FindControl(L"title"));
    EXPECT_EQ(title->GetText(), L"标题");
    EXPECT_EQ(title->GetFont(), 5);
    EXPECT_TRUE(title->GetTextStyle() & DT_CENTER);
    auto* ok = static_cast<CLabelUI*>(pm.FindControl(L"ok"));
    EXPECT_EQ(ok->GetTextColor(), 0xFF00FF00u);
    EXPECT_EQ(ok->GetFixedHeight(), 20);
    EXPECT_TRUE(static_cast<COptionUI*>(pm.FindControl(L"optA"))->IsSelected());
    EXPECT_FALSE(static_cast<COptionUI*>(pm.FindControl(L"optB"))->IsSelected());
    EXPECT_EQ(pm.GetOptionGroup(L"g").size(), 2u);
    auto* tabs = static_cast<CTabLayoutUI*>(pm.FindControl(L"tabs"));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    // Selecting tab 1 must also hide the other page, not just record the index.
    EXPECT_FALSE(pm.FindControl(L"page0")->IsVisible());
    EXPECT_TRUE(pm.FindControl(L"page1")->IsVisible());
    EXPECT_EQ(pm.FindControl(L"gadget")->GetClass(), L"GadgetUI");
    EXPECT_EQ(pm.FindSubControlByName(pm.FindControl(L"tiles"), L"tile1")->GetName(), L"tile1");
    // "title" exists in the window, as found above, but not below "tiles": the search must stay
    // inside the given subtree.
    EXPECT_EQ(pm.FindSubControlByName(pm.FindControl(L"tiles"), L"title"), nullptr);

    // The unknown tag is skipped with its subtree; the case went to the paint manager.
    EXPECT_EQ(pm.FindControl(L"unknown"), nullptr);
    EXPECT_EQ(pm.FindControl(L"insideUnknown"), nullptr);
    EXPECT_EQ(static_cast<CContainerUI*>(root)->GetCount(), 4);
    EXPECT_EQ(g_cases, std::vector<std::wstring>{L"caseHide:title"});
}

TEST_F(BuilderTest, UnknownTagsGoToTheCallbackAndAreSkippedWithoutOne) {
    struct Callback : IDialogBuilderCallback {
        std::vector<std::wstring> asked;
        CControlUI* CreateControl(std::wstring_view cls) override {
            asked.emplace_back(cls);
            // A container for "Frobnicator" lets the builder go on into its children, which is why
            // "insideUnknown" is found below. Null for "Gadget" leaves that element out.
            return cls == L"Frobnicator" ? new CContainerUI : nullptr;
        }
    } callback;
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"layouts/all_elements.xml", {}, &callback, &pm);
    ASSERT_TRUE(pm.AttachDialog(root));
    // The exact list also shows that the callback is not asked about tags the builder knows
    // itself. "Gadget" is in it because this test registers no creator for it.
    EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"Frobnicator", L"Gadget"}));
    EXPECT_EQ(pm.FindControl(L"unknown")->GetClass(), L"ContainerUI");
    EXPECT_NE(pm.FindControl(L"insideUnknown"), nullptr);
    EXPECT_EQ(pm.FindControl(L"gadget"), nullptr);
}

TEST_F(BuilderTest, UnknownTagsAndAttributesAreLoggedWithFileAndLine) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    ::testing::internal::CaptureStderr();
    CControlUI* root = builder.Create(L"layouts/all_elements.xml", {}, nullptr, &pm);
    // Ends the capture; gtest allows one stderr capture at a time, so this must come before the
    // second one starts.
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(pm.AttachDialog(root));
    // Every attribute of the file is known; the two tags are not (no creator registered here).
    EXPECT_EQ(log,
              "duilib: layouts/all_elements.xml:16: unknown tag \"Frobnicator\": the element is "
              "skipped\n"
              "duilib: layouts/all_elements.xml:27: unknown tag \"Gadget\": the element is "
              "skipped\n");

    // XML text: the children are built before their parent's attributes are set.
    CPaintManagerUI pm2;
    ::testing::internal::CaptureStderr();
    root = builder.Create(
        L"<Window>\n<VerticalLayout name=\"v\"\n colour=\"#FF000000\">\n"
        L"<Label text=\"ok\" txt=\"x\"/></VerticalLayout></Window>",
        {}, nullptr, &pm2);
    log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(pm2.AttachDialog(root));
    EXPECT_EQ(log,
              "duilib: (layout text):4: unknown attribute \"txt\" of \"Label\"\n"
              "duilib: (layout text):2: unknown attribute \"colour\" of \"VerticalLayout\"\n");
    EXPECT_EQ(static_cast<CContainerUI*>(root)->GetItemAt(0)->GetText(), L"ok");
}

TEST_F(BuilderTest, TemplatesBuildWithoutAPaintManagerAndIgnoreCases) {
    CMarkup xml(
        L"<Templates><Row><HorizontalLayout name=\"row\"><Label name=\"cell\"/></HorizontalLayout>"
        L"<Label name=\"second\"/><Case name=\"c\"><cell text=\"x\"/></Case></Row></Templates>");
    CDialogBuilder builder;
    // Parse takes the node whose children are the controls, here "Row", and returns the first of
    // them.
    CControlUI* first = builder.Parse(xml.GetRoot().GetChild(L"Row"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), L"row");
    EXPECT_EQ(first->GetManager(), nullptr);
    // With no paint manager given, the "c" case must not reach a case manager.
    EXPECT_TRUE(g_cases.empty());
    // Added to a window's container later, the rows join its name map.
    CPaintManagerUI pm;
    auto* root = new CContainerUI;
    pm.AttachDialog(root);
    // The root is already attached, so Add has to pass the manager down the whole subtree: "cell"
    // is a level below the control being added.
    root->Add(first);
    EXPECT_EQ(pm.FindControl(L"cell")->GetParent(), first);
    EXPECT_EQ(pm.FindControl(L"second"), nullptr);  // not part of the first control
}

// The texts few controls carry (tooltip, user data, virtual window, mosaic folder) are kept
// as set and read back empty on a control without them; a child takes its virtual window
// from the nearest ancestor that names one.
TEST_F(BuilderTest, RareTextsAreKeptAndReadEmptyWhenUnset) {
    CMarkup xml(
        L"<Templates><Row><HorizontalLayout name=\"row\" virtualwnd=\"pane\" tooltip=\"tip\" "
        L"userdata=\"42\" mosimgfolfer=\"mosaic\"><Label name=\"cell\"/></HorizontalLayout>"
        L"</Row></Templates>");
    CDialogBuilder builder;
    CControlUI* row = builder.Parse(xml.GetRoot().GetChild(L"Row"));
    ASSERT_NE(row, nullptr);
    auto* cell = static_cast<CContainerUI*>(row->GetInterface(L"Container"))->GetItemAt(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(row->GetToolTip(), L"tip");
    EXPECT_EQ(row->GetUserData(), L"42");
    EXPECT_EQ(row->GetVirtualWnd(), L"pane");
    EXPECT_EQ(row->GetMosaicFolder(), L"mosaic");
    EXPECT_EQ(cell->GetToolTip(), L"");
    EXPECT_EQ(cell->GetUserData(), L"");
    EXPECT_EQ(cell->GetMosaicFolder(), L"");
    // The one text of the four that is inherited: "cell" names no virtual window and gets "pane"
    // from its row.
    EXPECT_EQ(cell->GetVirtualWnd(), L"pane");
    cell->SetUserData(L"7");
    // Setting an empty text must clear that text alone; the tooltip of the same control stays.
    row->SetUserData(L"");
    EXPECT_EQ(cell->GetUserData(), L"7");
    EXPECT_EQ(row->GetUserData(), L"");
    EXPECT_EQ(row->GetToolTip(), L"tip");
    // The row was never attached to a window or added to a container, so the test deletes it.
    delete row;
}

TEST_F(BuilderTest, FailsCleanlyOnMissingOrBrokenLayouts) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(L"layouts/none.xml", {}, nullptr, &pm), nullptr);
    EXPECT_EQ(builder.Create(L"<Window><VerticalLayout></Window>", {}, nullptr, &pm), nullptr);
    // Well-formed, but the window holds no control, so there is no root to return.
    EXPECT_EQ(builder.Create(L"<Window size=\"1,1\"/>", {}, nullptr, &pm), nullptr);
}

TEST(ContainerRemove, ControlsKeptByTheCallerOutliveTheWindow) {
    // On the heap so that the window can be destroyed in the middle of the test, before the
    // controls taken out of it.
    auto pm = std::make_unique<CPaintManagerUI>();
    auto* root = new CContainerUI;
    pm->AttachDialog(root);
    auto* box = new CContainerUI;
    auto* option = new COptionUI;
    option->SetName(L"o");
    box->Add(option);
    root->Add(box);
    option->SetGroup(L"g");
    EXPECT_EQ(pm->FindControl(L"o"), option);
    EXPECT_EQ(pm->GetOptionGroup(L"g").size(), 1u);
    // With true the box is taken out but not deleted, and the caller owns it from here on.
    ASSERT_TRUE(root->Remove(box, true));
    EXPECT_EQ(pm->FindControl(L"o"), nullptr);
    EXPECT_TRUE(pm->GetOptionGroup(L"g").empty());
    EXPECT_EQ(box->GetManager(), nullptr);
    EXPECT_EQ(option->GetManager(), nullptr);
    // Only the ties to the window are cut; inside the removed subtree the parent links stay.
    EXPECT_EQ(option->GetParent(), box);
    pm.reset();
    delete box;  // touches nothing of the window that is gone
}
