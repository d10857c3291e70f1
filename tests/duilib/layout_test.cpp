#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "duilib/DialogBuilder.h"
#include "duilib/HorizontalLayoutUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/ScrollBarUI.h"
#include "win32/messages.h"
#include "duilib/TabLayoutUI.h"
#include "duilib/TileLayoutUI.h"
#include "duilib/UIUtils.h"
#include "duilib/VerticalLayoutUI.h"
#include "test_support.h"

using namespace DuiLib;

namespace {

struct Expected {
    const wchar_t* name;
    RECT rc;
};

// Builds a layout from XML text, lays it out over its own "pos" and checks each named
// control's rectangle against hand-computed values.
class LayoutTest : public ::testing::Test {
protected:
    void Build(const wchar_t* xml, RECT client) {
        CDialogBuilder builder;
        root = builder.Create(xml, {}, nullptr, &pm);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(pm.AttachDialog(root));
        pm.UpdateLayout(client, true);
    }
    void Check(std::initializer_list<Expected> expected) {
        for (const Expected& e : expected) {
            CControlUI* c = pm.FindControl(e.name);
            ASSERT_NE(c, nullptr) << e.name;
            RECT r = c->GetPos();
            EXPECT_TRUE(r == e.rc) << testing::PrintToString(std::wstring(e.name)) << " at "
                                   << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        }
    }
    duilib_test::KitSettingsGuard guard;
    CPaintManagerUI pm;
    CControlUI* root = nullptr;
};

}  // namespace

TEST_F(LayoutTest, VerticalSharesTheRestAmongAutoChildren) {
    // inner 180x260; fixed 50 + (30 + 4 + 6) + 3 gaps of 5 = 105; 155 left: 77 and 78.
    Build(
        L"<Window><VerticalLayout name=\"v\" inset=\"10,20,10,20\" childpadding=\"5\">"
        L"<Control name=\"a\" height=\"50\"/>"
        L"<Control name=\"b\"/>"
        L"<Control name=\"c\" height=\"30\" width=\"60\" padding=\"7,4,0,6\"/>"
        L"<Control name=\"d\"/>"
        L"<Control name=\"e\" float=\"true\" pos=\"5,5,25,15\"/>"
        L"<Control name=\"f\" float=\"true\" pos=\"-30,-20,-10,-10\"/>"
        L"<Control name=\"hidden\" height=\"500\" visible=\"false\"/>"
        L"</VerticalLayout></Window>",
        RECT{0, 0, 200, 300});
    Check({{L"v", {0, 0, 200, 300}},
           {L"a", {10, 20, 190, 70}},
           {L"b", {10, 75, 190, 152}},
           {L"c", {17, 161, 77, 191}},
           {L"d", {10, 202, 190, 280}},
           {L"e", {5, 5, 25, 15}},
           {L"f", {150, 270, 170, 280}}});
}

TEST_F(LayoutTest, HorizontalClampsToMinAndMax) {
    // 300 - (100 + 40 + 5 + 5) - 3 gaps of 10 = 120: 60 each, the first clamped to 50.
    Build(
        L"<Window><HorizontalLayout name=\"h\" childpadding=\"10\">"
        L"<Control name=\"x\" width=\"100\"/>"
        L"<Control name=\"y\" minwidth=\"20\" maxwidth=\"50\"/>"
        L"<Control name=\"z\"/>"
        L"<Control name=\"w\" width=\"40\" height=\"20\" padding=\"5,3,5,0\"/>"
        L"</HorizontalLayout></Window>",
        RECT{0, 0, 300, 40});
    Check({{L"x", {0, 0, 100, 40}},
           {L"y", {110, 0, 160, 40}},
           {L"z", {170, 0, 230, 40}},
           {L"w", {245, 3, 285, 23}}});
}

TEST_F(LayoutTest, HugeSizesAndPaddingsAreHeldToTheScreensRange) {
    EXPECT_EQ(ParseCoord(L"-99999999999"), -kMaxCoord);
    EXPECT_EQ(ParseCoord(L"2147483647"), kMaxCoord);
    EXPECT_EQ(ParseCoord(L"1200"), 1200);
    // Each number is read as 32,767 at most (a control's width then stops at its largest,
    // 9,999), and the sums of the line do not wrap: a after its padding, then its padding
    // after, the gap, and b.
    Build(
        L"<Window><HorizontalLayout name=\"h\" childpadding=\"99999999999\">"
        L"<Control name=\"a\" width=\"2147483647\" padding=\"2147483647,0,2147483647,0\"/>"
        L"<Control name=\"b\" width=\"99999999999\" height=\"-99999999999\"/>"
        L"</HorizontalLayout></Window>",
        RECT{0, 0, 300, 40});
    Check({{L"a", {32767, 0, 42766, 40}}, {L"b", {108300, 0, 118299, 40}}});
}

TEST_F(LayoutTest, KeysScrollAContainerWithinItsRange) {
    // 200 pixels of content in a 100-pixel view: the range is 100 (the bar takes 16 of the
    // width, not of the height).
    Build(
        L"<Window><VerticalLayout name=\"v\" vscrollbar=\"true\">"
        L"<Control height=\"100\"/><Control height=\"100\"/>"
        L"</VerticalLayout></Window>",
        RECT{0, 0, 50, 100});
    auto* v = static_cast<CVerticalLayoutUI*>(root);
    ASSERT_EQ(v->GetScrollRange().cy, 100);
    const int line = v->GetScrollPos().cy;  // 0
    struct {
        win32::UINT key;
        int expected;
    } keys[] = {{win32::VK_DOWN, line + 8}, {win32::VK_NEXT, 100}, {win32::VK_DOWN, 100},
                {win32::VK_UP, 92},         {win32::VK_PRIOR, 0},  {win32::VK_UP, 0},
                {win32::VK_END, 100},       {win32::VK_HOME, 0},   {win32::VK_LEFT, 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        TEventUI e;
        e.Type = UIEVENT_KEYDOWN;
        e.pSender = v;
        e.wParam = k.key;
        v->Event(e);
        pm.UpdateLayout(RECT{0, 0, 50, 100});
        EXPECT_EQ(v->GetScrollPos().cy, k.expected);
    }
}

TEST_F(LayoutTest, LinearLayoutsReportTheirContentForScrolling) {
    Build(
        L"<Window><VerticalLayout name=\"v\" vscrollbar=\"true\">"
        L"<Control name=\"a\" height=\"80\"/><Control name=\"b\" height=\"80\"/>"
        L"</VerticalLayout></Window>",
        RECT{0, 0, 50, 100});
    auto* v = static_cast<CVerticalLayoutUI*>(root);
    EXPECT_EQ(v->GetScrollRange().cy, 60);
    // The bar (16 wide) takes its room from the children.
    CScrollBarUI* bar = v->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(bar->GetPos() == (RECT{34, 0, 50, 100}));
    // Track 100 - 2 buttons of 16 = 68; thumb 68 * 100 / 160 = 42.
    EXPECT_TRUE(bar->GetThumbRect() == (RECT{34, 16, 50, 58}));
    Check({{L"a", {0, 0, 34, 80}}, {L"b", {0, 80, 34, 160}}});

    auto press = [&](int type, int x, int y) {
        TEventUI e;
        e.Type = type;
        e.pSender = bar;
        e.ptMouse = POINT{x, y};
        bar->Event(e);
        pm.UpdateLayout(RECT{0, 0, 50, 100});
    };
    // Dragging the thumb 13 pixels of the 26 it can move scrolls half the range.
    press(UIEVENT_BUTTONDOWN, 40, 20);
    press(UIEVENT_MOUSEMOVE, 40, 33);
    press(UIEVENT_BUTTONUP, 40, 33);
    EXPECT_EQ(v->GetScrollPos().cy, 30);
    press(UIEVENT_BUTTONDOWN, 40, 95);  // the down button: one line
    EXPECT_EQ(v->GetScrollPos().cy, 38);
    press(UIEVENT_BUTTONDOWN, 40, 20);  // the track above the thumb: a page up
    EXPECT_EQ(v->GetScrollPos().cy, 0);
    v->SetScrollPos(SIZE{0, 500});  // clamped to the range
    pm.UpdateLayout(RECT{0, 0, 50, 100});
    EXPECT_EQ(v->GetScrollPos().cy, 60);
    EXPECT_EQ(bar->GetScrollPos(), 60);
    Check({{L"a", {0, -60, 34, 20}}, {L"b", {0, 20, 34, 100}}});
    // Content that fits needs no bar.
    pm.UpdateLayout(RECT{0, 0, 50, 300}, true);
    EXPECT_FALSE(bar->IsVisible());
    Check({{L"a", {0, 0, 50, 80}}});
}

TEST_F(LayoutTest, TileCellsFromColumnsOrItemSize) {
    // inner 300 wide, 3 columns with gaps of 10: cells of 93; rows of 40 plus 10.
    Build(
        L"<Window><TileLayout name=\"t\" columns=\"3\" inset=\"10,10,10,10\" childpadding=\"10\">"
        L"<Control name=\"t0\" height=\"40\"/><Control name=\"t1\" height=\"40\"/>"
        L"<Control name=\"t2\" height=\"40\"/><Control name=\"t3\" height=\"40\" width=\"53\"/>"
        L"<Control name=\"t4\" height=\"30\"/>"
        L"</TileLayout></Window>",
        RECT{0, 0, 320, 200});
    Check({{L"t0", {10, 10, 103, 50}},
           {L"t1", {113, 10, 206, 50}},
           {L"t2", {216, 10, 309, 50}},
           {L"t3", {30, 60, 83, 100}},  // centred in its cell
           {L"t4", {113, 65, 206, 95}}});
    auto* tile = static_cast<CTileLayoutUI*>(root);
    tile->SetAttribute(L"itemsize", L"100,50");
    tile->SetChildPadding(0);
    tile->SetInset(RECT{});
    pm.UpdateLayout(RECT{0, 0, 320, 200}, true);
    // 320 / 100 gives 3 columns of 106; fixed heights stay, centred in rows of 50.
    Check({{L"t0", {0, 5, 106, 45}}, {L"t3", {26, 55, 79, 95}}, {L"t4", {106, 60, 212, 90}}});
}

TEST_F(LayoutTest, TabShowsOnlyTheSelectedPage) {
    struct Recorder : INotifyUI {
        std::vector<std::pair<WPARAM, LPARAM>> seen;
        void Notify(TNotifyUI& msg) override {
            if (msg.sType == L"tabselect") seen.emplace_back(msg.wParam, msg.lParam);
        }
    } recorder;
    Build(
        L"<Window><TabLayout name=\"tab\" inset=\"2,2,2,2\">"
        L"<Control name=\"p0\"/><Control name=\"p1\"/><Control name=\"p2\" padding=\"1,1,1,1\" "
        L"maxheight=\"10\"/>"
        L"</TabLayout></Window>",
        RECT{0, 0, 100, 50});
    pm.AddNotifier(&recorder);
    auto* tab = static_cast<CTabLayoutUI*>(root);
    EXPECT_EQ(tab->GetCurSel(), 0);
    Check({{L"p0", {2, 2, 98, 48}}});
    EXPECT_FALSE(pm.FindControl(L"p1")->IsVisible());
    EXPECT_TRUE(tab->SelectItem(2));
    EXPECT_TRUE(tab->SelectItem(2));  // already selected: no second notification
    EXPECT_FALSE(tab->SelectItem(3));
    pm.UpdateLayout(RECT{0, 0, 100, 50});
    Check({{L"p2", {3, 3, 97, 13}}});
    EXPECT_FALSE(pm.FindControl(L"p0")->IsVisible());
    EXPECT_EQ(recorder.seen, (std::vector<std::pair<WPARAM, LPARAM>>{{2, 0}}));
    // Removing the selected page selects the one now at its place (the last).
    tab->RemoveAt(2);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_TRUE(pm.FindControl(L"p1")->IsVisible());
}

TEST_F(LayoutTest, ScalesDesignPixelsAt1280By800) {
    CPaintManagerUI::SetLayoutScale(true, 1280.0 / 1920.0, 800.0 / 1200.0);
    // Design: inset 30, padding 15, a 150 high, c 300x60 with a left padding of 30.
    // Scaled by 2/3: inset 20, padding 10, a 100, c 200x40 left padding 20; the window
    // 400x600 leaves 560 - 160 = 400 for b.
    Build(
        L"<Window size=\"600,900\" caption=\"0,0,0,90\"><Font name=\"Arial\" size=\"18\"/>"
        L"<VerticalLayout name=\"v\" inset=\"30,30,30,30\" childpadding=\"15\">"
        L"<Control name=\"a\" height=\"150\"/><Control name=\"b\"/>"
        L"<Control name=\"c\" width=\"300\" height=\"60\" padding=\"30,0,0,0\"/>"
        L"<Control name=\"fl\" float=\"true\" pos=\"30,60,90,75\"/>"
        L"</VerticalLayout></Window>",
        RECT{0, 0, 400, 600});
    Check({{L"a", {20, 20, 380, 120}},
           {L"b", {20, 130, 380, 530}},
           {L"c", {40, 540, 240, 580}},
           {L"fl", {20, 40, 60, 50}}});
    EXPECT_EQ(pm.GetInitSize().cx, 400);
    EXPECT_EQ(pm.GetInitSize().cy, 600);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 60);
    EXPECT_EQ(pm.GetFontInfo(0)->iSize, 12);
    // Setters called by code take design pixels too; 50 * 2/3 truncates to 33.
    pm.FindControl(L"a")->SetFixedHeight(50);
    EXPECT_EQ(pm.FindControl(L"a")->GetFixedHeight(), 33);
}

TEST_F(LayoutTest, DragPlaceholderFollowsTheMiddleOfTheChildren) {
    Build(
        L"<Window><VerticalLayout name=\"v\" drop=\"true\" virtualctrlsize=\"0,10\" "
        L"virtualctrlbkcolor=\"#FF112233\">"
        L"<Control name=\"a\" height=\"20\"/><Control name=\"b\" height=\"20\" "
        L"padding=\"0,5,0,5\"/>"
        L"<Control name=\"c\" height=\"20\"/></VerticalLayout></Window>",
        RECT{0, 0, 100, 200});
    auto* v = static_cast<CVerticalLayoutUI*>(root);
    EXPECT_TRUE(v->IsDropEnabled());
    EXPECT_FALSE(v->IsDragEnabled());
    // Bands: a 0-20, b 20-50 (padding included), c 50-70.
    EXPECT_EQ(v->InsertionIndex(10, 9), 0);
    EXPECT_EQ(v->InsertionIndex(10, 10), 1);
    EXPECT_EQ(v->InsertionIndex(10, 34), 1);
    EXPECT_EQ(v->InsertionIndex(10, 35), 2);
    EXPECT_EQ(v->InsertionIndex(10, 150), 3);  // below everything
    EXPECT_EQ(v->InsertionIndex(150, 10), 3);  // beside the layout
    EXPECT_EQ(pm.FindControl(L"a")->InsertionIndex(1, 1), -1);

    auto over = [&](int y) {
        TEventUI e;
        e.Type = UIEVENT_DRAGOVER;
        e.pSender = v;
        POINT pt{10, y};  // no window: client and screen coordinates are the same
        e.lParam = reinterpret_cast<LPARAM>(&pt);
        v->Event(e);
        pm.UpdateLayout(RECT{0, 0, 100, 200});
        return v->GetItemIndex(v->GetPlaceholder());
    };
    EXPECT_EQ(over(35), 2);  // between b and c
    EXPECT_EQ(v->GetPlaceholder()->GetBkColor(), 0xFF112233u);
    EXPECT_EQ(v->GetPlaceholder()->GetHeight(), 10);
    // Now b's band is 20-50, the placeholder 50-60 and c 60-80.
    EXPECT_EQ(over(40), 2);  // still in b's second half: it stays
    EXPECT_EQ(over(65), 2);  // c's first half: the same gap
    EXPECT_EQ(over(75), 3);  // c's second half: after c
    EXPECT_EQ(over(5), 0);
    TEventUI leave;
    leave.Type = UIEVENT_DRAGLEAVE;
    leave.pSender = v;
    v->Event(leave);
    EXPECT_EQ(v->GetPlaceholder(), nullptr);
    EXPECT_EQ(v->GetCount(), 3);
}

// The manager's name index: controls added to a built window are found by name, removed ones
// are gone from it (also one renamed after it was added), and many rows come and go by their
// own entries.
TEST_F(LayoutTest, NamesFollowControlsAddedRenamedAndRemoved) {
    Build(L"<Window><VerticalLayout name=\"list\"/></Window>", RECT{0, 0, 100, 100});
    auto* list = static_cast<CContainerUI*>(pm.FindControl(L"list"));
    ASSERT_NE(list, nullptr);
    std::vector<CControlUI*> rows;
    for (int i = 0; i < 2000; ++i) {
        auto* row = new CHorizontalLayoutUI;
        row->SetName(L"row" + std::to_wstring(i));
        auto* button = new CControlUI;
        button->SetName(L"btn");
        row->Add(button);
        ASSERT_TRUE(list->Add(row));
        rows.push_back(row);
    }
    EXPECT_EQ(pm.FindControl(L"row1999"), rows[1999]);
    ASSERT_NE(pm.FindControl(L"btn"), nullptr);
    rows[7]->SetName(L"renamed");
    ASSERT_TRUE(list->Remove(rows[7]));
    EXPECT_EQ(pm.FindControl(L"row7"), nullptr);
    EXPECT_EQ(pm.FindControl(L"renamed"), nullptr);
    EXPECT_EQ(pm.FindControl(L"row8"), rows[8]);
    list->RemoveAll();
    EXPECT_EQ(pm.FindControl(L"row8"), nullptr);
    EXPECT_EQ(pm.FindControl(L"btn"), nullptr);
    EXPECT_EQ(pm.FindControl(L"list"), list);
}

// Of several controls of one name the oldest still in the window is found; a control that a
// second window shows for a while (a combo's items in its drop-down) stays in the first
// window's index after the second lets it go, and is found there by the name it joined with.
TEST_F(LayoutTest, NamesKeepTheOldestAndOutliveASecondWindow) {
    Build(L"<Window><VerticalLayout name=\"list\"/></Window>", RECT{0, 0, 100, 100});
    auto* list = static_cast<CContainerUI*>(pm.FindControl(L"list"));
    ASSERT_NE(list, nullptr);
    CControlUI* same[3];
    for (CControlUI*& c : same) {
        c = new CControlUI;
        c->SetName(L"same");
        ASSERT_TRUE(list->Add(c));
    }
    EXPECT_EQ(pm.FindControl(L"same"), same[0]);
    ASSERT_TRUE(list->Remove(same[1]));
    EXPECT_EQ(pm.FindControl(L"same"), same[0]);
    ASSERT_TRUE(list->Remove(same[0]));
    EXPECT_EQ(pm.FindControl(L"same"), same[2]);

    auto* item = new CControlUI;
    item->SetName(L"item");
    ASSERT_TRUE(list->Add(item));
    item->SetName(L"item2");  // renamed: found by the index only, not by a walk
    {
        CPaintManagerUI other;
        auto* layout = new CVerticalLayoutUI;
        layout->SetAutoDestroy(false);
        ASSERT_TRUE(other.AttachDialog(layout));
        ASSERT_TRUE(layout->Add(item));
        EXPECT_EQ(other.FindControl(L"item2"), item);
        EXPECT_EQ(pm.FindControl(L"item"), item);
        layout->RemoveAll();
        EXPECT_EQ(other.FindControl(L"item2"), nullptr);
        item->SetManager(&pm, list, false);
    }
    EXPECT_EQ(pm.FindControl(L"item"), item);
    ASSERT_TRUE(list->Remove(item));
    EXPECT_EQ(pm.FindControl(L"item"), nullptr);
    EXPECT_EQ(pm.FindControl(L"same"), same[2]);
}
