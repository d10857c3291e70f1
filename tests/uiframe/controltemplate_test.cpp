// Rows made from the control factory's kept templates against rows parsed from the document,
// on the real skin: the same tree (classes, names, texts, attributes read back), the same
// pixels (images, colours, fonts, also of checked boxes) and the same results of the row
// cases the pages apply.
#include <cairo.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "duilib/ButtonUI.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlTemplate.h"
#include "duilib/DialogBuilder.h"
#include "duilib/LabelUI.h"
#include "duilib/OptionUI.h"
#include "duilib/VerticalLayoutUI.h"
#include "test_support.h"
#include "uiframe/AppFrame.h"

namespace {

using DuiLib::CControlUI;
using uiframe_test::AppFrameScope;

std::wstring SkinDir() {
    std::string s = std::string(ZEL_SOURCE_DIR) + "/skin/";
    return std::wstring(s.begin(), s.end());
}

std::vector<CControlUI*> Children(CControlUI* c) {
    std::vector<CControlUI*> out;
    if (auto* box = static_cast<DuiLib::IContainerUI*>(c->GetInterface(L"IContainer")))
        for (int i = 0; i < box->GetCount(); ++i) out.push_back(box->GetItemAt(i));
    return out;
}

template <typename T>
std::wstring Rect(const T& r) {
    std::wostringstream s;
    s << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
    return s.str();
}

// Everything a control tells about itself, one line per control, children indented.
void Describe(CControlUI* c, std::wostringstream& out, int depth = 0) {
    out << std::wstring(static_cast<size_t>(depth) * 2, L' ') << c->GetClass()
        << " name=" << c->GetName() << " text=" << c->GetText() << " tip=" << c->GetToolTip()
        << " user=" << c->GetUserData() << " tag=" << c->GetTag() << " vis=" << c->IsVisible()
        << " en=" << c->IsEnabled() << " mouse=" << c->IsMouseEnabled()
        << " kb=" << c->IsKeyboardEnabled() << " float=" << c->IsFloat()
        << " xy=" << c->GetFixedXY().cx << ',' << c->GetFixedXY().cy
        << " size=" << c->GetFixedWidth() << 'x' << c->GetFixedHeight()
        << " min=" << c->GetMinWidth() << 'x' << c->GetMinHeight() << " max=" << c->GetMaxWidth()
        << 'x' << c->GetMaxHeight() << " pad=" << Rect(c->GetPadding())
        << " pos=" << Rect(c->GetPos()) << " bk=" << c->GetBkColor() << '/' << c->GetBkColor2()
        << '/' << c->GetBkColor3() << " bkimg=" << c->GetBkImage()
        << " border=" << c->GetBorderColor() << '/' << c->GetFocusBorderColor() << '/'
        << c->GetBorderSize() << '/' << c->GetBorderRound().cx << ',' << c->GetBorderRound().cy
        << " vwnd=" << c->GetVirtualWnd() << " mosaic=" << c->IsVerMosaicBk() << '/'
        << c->GetMosaicFolder();
    if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(c))
        out << " font=" << label->GetFont() << " color=" << label->GetTextColor();
    if (auto* button = dynamic_cast<DuiLib::CButtonUI*>(c))
        out << " img=" << button->GetNormalImage();
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(c))
        out << " group=" << option->GetGroup() << " sel=" << option->IsSelected()
            << " selimg=" << option->GetSelectedImage()
            << " selcolor=" << option->GetSelectedTextColor() << '/'
            << option->GetSelectedBkColor();
    if (auto* box = dynamic_cast<DuiLib::CContainerUI*>(c))
        out << " inset=" << Rect(box->GetInset()) << " childpad=" << box->GetChildPadding();
    out << '\n';
    for (CControlUI* child : Children(c)) Describe(child, out, depth + 1);
}

std::wstring Describe(CControlUI* c) {
    std::wostringstream out;
    Describe(c, out);
    return out.str();
}

void SelectAll(CControlUI* c) {
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(c)) option->SelectedNoMsg(true);
    for (CControlUI* child : Children(c)) SelectAll(child);
}

// The row laid out alone at the top of a 1920-pixel wide window and painted; the pixels.
// The paint manager keeps the fonts of the layout it loaded; the row is deleted.
std::vector<uint32_t> Paint(DuiLib::CPaintManagerUI& pm, CControlUI* row) {
    constexpr int kWidth = 1920;
    const int height = row->GetFixedHeight() > 0 ? row->GetFixedHeight() : 120;
    auto* root = new DuiLib::CVerticalLayoutUI();
    root->Add(row);
    pm.AttachDialog(root);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, height);
    cairo_t* cr = cairo_create(surface);
    const win32::RECT rc{0, 0, kWidth, height};
    pm.PaintTo(cr, rc, rc);
    cairo_surface_flush(surface);
    std::vector<uint32_t> pixels;
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(data + y * stride);
        pixels.insert(pixels.end(), line, line + kWidth);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    pm.ReleaseRoot();
    return pixels;
}

// The names of the elements below the root of "subcontrol.xml": every template of the skin.
std::vector<std::wstring> TemplateNames() {
    std::vector<std::wstring> names;
    DuiLib::CMarkupNode root =
        AppFrame::IDocManager::GetInstance()->GetNode(AppFrame::kSubControlXml, L"");
    for (DuiLib::CMarkupNode n = root.GetChild(); n.IsValid(); n = n.GetSibling())
        names.push_back(n.GetName());
    return names;
}

CControlUI* Parsed(std::wstring_view name) {
    DuiLib::CMarkupNode node =
        AppFrame::IDocManager::GetInstance()->GetNode(AppFrame::kSubControlXml, name);
    DuiLib::CDialogBuilder builder;
    return builder.Parse(node);
}

void CollectCases(const DuiLib::CMarkupNode& node, std::vector<std::wstring>& out) {
    for (DuiLib::CMarkupNode n = node.GetChild(); n.IsValid(); n = n.GetSibling()) {
        if (n.GetName() == L"Case")
            out.push_back(n.GetAttributeValue(L"name"));
        else
            CollectCases(n, out);
    }
}

// A paint manager with the fonts and cases of a layout of the skin.
struct LayoutPm {
    explicit LayoutPm(const std::wstring& file) {
        DuiLib::CDialogBuilder builder;
        CControlUI* root = builder.Create(file, {}, nullptr, &pm);
        if (root != nullptr) pm.AttachDialog(root);
        CollectCases(builder.GetMarkup()->GetRoot(), cases);
        pm.ReleaseRoot();
    }
    DuiLib::CPaintManagerUI pm;
    std::vector<std::wstring> cases;
};

TEST(ControlTemplate, EveryTemplateOfTheSkinBuildsWhatParsingBuilds) {
    AppFrameScope scope(SkinDir());
    LayoutPm layout(L"createconf.xml");
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    const std::vector<std::wstring> names = TemplateNames();
    ASSERT_GT(names.size(), 30u);
    for (const std::wstring& name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        CControlUI* parsed = Parsed(name);
        // The first call reads the template, the later ones build from the kept form.
        CControlUI* first = factory->CreateControl(name);
        CControlUI* kept = factory->CreateControl(name);
        ASSERT_NE(parsed, nullptr);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(kept, nullptr);
        const std::wstring want = Describe(parsed);
        EXPECT_EQ(Describe(first), want);
        EXPECT_EQ(Describe(kept), want);
        delete first;
        CControlUI* parsedSel = Parsed(name);
        CControlUI* keptSel = factory->CreateControl(name);
        SelectAll(parsedSel);
        SelectAll(keptSel);
        const std::vector<uint32_t> pixels = Paint(layout.pm, parsed);
        EXPECT_EQ(Paint(layout.pm, kept), pixels);
        EXPECT_EQ(Paint(layout.pm, keptSel), Paint(layout.pm, parsedSel));
    }
}

// The row cases of two pages' layouts on their rows: the create-conference page's rooms and the
// conference control panel's endpoints.
TEST(ControlTemplate, RowCasesChangeKeptRowsAsParsedRows) {
    AppFrameScope scope(SkinDir());
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    const std::pair<const wchar_t*, const wchar_t*> pairs[] = {
        {L"createconf.xml", L"AddrListItem"},
        {L"confctrl/dovlist.xml", L"ConfDovListItem"},
    };
    for (const auto& [file, templ] : pairs) {
        LayoutPm layout(file);
        ASSERT_GE(layout.cases.size(), 10u) << std::wstring(file).size();
        // Each case alone, then all of them in a row on the same pair of rows.
        CControlUI* parsedAll = Parsed(templ);
        CControlUI* keptAll = factory->CreateControl(templ);
        for (const std::wstring& c : layout.cases) {
            SCOPED_TRACE(std::string(c.begin(), c.end()));
            CControlUI* parsed = Parsed(templ);
            CControlUI* kept = factory->CreateControl(templ);
            EXPECT_TRUE(layout.pm.DoCase(c, parsed));
            EXPECT_TRUE(layout.pm.DoCase(c, kept));
            layout.pm.DoCase(c, parsedAll);
            layout.pm.DoCase(c, keptAll);
            EXPECT_EQ(Describe(kept), Describe(parsed));
            const std::vector<uint32_t> pixels = Paint(layout.pm, parsed);
            EXPECT_EQ(Paint(layout.pm, kept), pixels);
        }
        EXPECT_EQ(Describe(keptAll), Describe(parsedAll));
        const std::vector<uint32_t> pixels = Paint(layout.pm, parsedAll);
        EXPECT_EQ(Paint(layout.pm, keptAll), pixels);
    }
}

// A row that every case of its page changed, given the template's look again, is a new row again:
// in its attributes and its pixels. The selection border of the panel's rows is no attribute
// of the template (the panel's rows take it off with "caseListNoSel").
TEST(ControlTemplate, ARowGivenTheTemplatesLookAgainIsAsNew) {
    AppFrameScope scope(SkinDir());
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    const std::pair<const wchar_t*, const wchar_t*> pairs[] = {
        {L"confctrl/dovlist.xml", L"ConfDovListItem"},
        {L"confctrl/discuss.xml", L"ConfDovListItem"},
        {L"confctrl/confpoll.xml", L"ConfDovListItem"},
        {L"confctrl/tvwall.xml", L"ScreenSelWatchItem"},
        {L"confctrl/vidmix.xml", L"MixScreenSelWatchItem"},
        {L"srcselwatch.xml", L"SelWatchItem"},
    };
    for (const auto& [file, templ] : pairs) {
        SCOPED_TRACE(std::wstring(file).size());
        LayoutPm layout(file);
        CControlUI* fresh = factory->CreateControl(templ);
        CControlUI* used = factory->CreateControl(templ);
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(used, nullptr);
        if (!fresh->GetBkImage().empty()) used->SetBkImage(L"res/list/item_sel.png");
        for (const std::wstring& c : layout.cases)
            if (c != L"caseListSel") layout.pm.DoCase(c, used);
        ASSERT_NE(Describe(used), Describe(fresh)) << "the cases change the row";
        EXPECT_TRUE(factory->ResetControl(templ, used));
        EXPECT_EQ(Describe(used), Describe(fresh));
        const std::vector<uint32_t> pixels = Paint(layout.pm, fresh);
        EXPECT_EQ(Paint(layout.pm, used), pixels);
    }
    CControlUI* row = factory->CreateControl(L"ConfDovListItem");
    EXPECT_FALSE(factory->ResetControl(L"NoSuchTemplate", row));
    delete row;
}

// A tag registered after a template was kept is built with its new creator, as parsing would.
TEST(ControlTemplate, FollowsTheRegisteredCreators) {
    DuiLib::CMarkup doc(
        L"<T><HorizontalLayout><Label name=\"a\" text=\"x\"/><Custom "
        L"name=\"b\"/></HorizontalLayout></T>");
    DuiLib::CControlTemplate templ(doc.GetRoot());
    CControlUI* before = templ.Build();
    ASSERT_NE(before, nullptr);
    // "Custom" is unknown: skipped, as parsing skips it.
    EXPECT_EQ(Children(before).size(), 1u);
    delete before;
    DuiLib::CDialogBuilder::RegisterControl(
        L"Custom", []() -> CControlUI* { return new DuiLib::CButtonUI(); });
    CControlUI* after = templ.Build();
    ASSERT_EQ(Children(after).size(), 2u);
    EXPECT_EQ(Children(after)[1]->GetClass(), DuiLib::CButtonUI().GetClass());
    EXPECT_EQ(Children(after)[1]->GetName(), L"b");
    delete after;
    DuiLib::CDialogBuilder::RegisterControl(L"Custom", nullptr);
    CControlUI* again = templ.Build();
    EXPECT_EQ(Children(again).size(), 1u);
    delete again;
}

// A layout's own elements: its cases go to the paint manager that builds, its faults are told
// by the first build only (a typo in a row template is reported once, not once per row).
TEST(ControlTemplate, CasesGoToTheManagerAndFaultsAreToldOnce) {
    // The console's case manager is installed with AppFrame.
    AppFrameScope scope;
    DuiLib::CPaintManagerUI pm;
    DuiLib::CMarkup doc(
        L"<T><VerticalLayout name=\"row\" colour=\"red\"><Label name=\"a\" text=\"x\"/>"
        L"<Case name=\"caseHide\"><a visible=\"false\"/></Case></VerticalLayout></T>");
    DuiLib::CControlTemplate templ(doc.GetRoot(), L"rows.xml");
    testing::internal::CaptureStderr();
    CControlUI* first = templ.Build(nullptr, &pm);
    CControlUI* second = templ.Build(nullptr, &pm);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "duilib: rows.xml:1: unknown attribute \"colour\" of \"VerticalLayout\"\n");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(Children(second).size(), 1u);
    EXPECT_TRUE(pm.DoCase(L"caseHide", second));
    EXPECT_FALSE(Children(second)[0]->IsVisible());
    EXPECT_TRUE(Children(first)[0]->IsVisible());
    delete first;
    delete second;
}

}  // namespace
