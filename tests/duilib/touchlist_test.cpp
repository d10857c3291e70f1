#include <gtest/gtest.h>

#include <functional>

#include "duilib/SystemControls.h"
#include "duilib/TouchListUI.h"
#include "duilib/VerticalLayoutUI.h"
#include "list_support.h"

using namespace DuiLib;
using duilib_test::TestWindow;

namespace {

// Rows of 40 pixels in a list 300 wide and 100 high.
std::wstring ListLayout(const std::wstring& listAttrs, int rows, const std::wstring& rowAttrs) {
    std::wstring xml = L"<Window size=\"300,200\"><VerticalLayout><TouchList name=\"list\" ";
    xml += listAttrs + L" height=\"100\">";
    for (int i = 0; i < rows; ++i)
        xml += L"<ListContainerElement name=\"r" + std::to_wstring(i) + L"\" height=\"40\" " +
               rowAttrs + L"/>";
    return xml + L"</TouchList><Control/></VerticalLayout></Window>";
}

class TouchListTest : public duilib_test::ListTestBase<CTouchListUI> {
protected:
    TouchListTest() { RegisterSystemControls(); }
    int IndexOf(int i) {
        return static_cast<IListItemUI*>(Row(i)->GetInterface(L"ListItem"))->GetIndex();
    }
    void Drag(UINT down, POINT from, POINT to) {
        HWND h = w->GetHWND();
        Mouse(h, down, from.x, from.y);
        Mouse(h, win32::WM_MOUSEMOVE, to.x, to.y);
    }
};

TEST_F(TouchListTest, PackedPlacementSitsItemsSideBySideAndAutomaticCentresThemInCells) {
    const std::wstring items =
        L"<ListContainerElement width=\"100\" height=\"40\"/><ListContainerElement width=\"50\" "
        L"height=\"40\"/><ListContainerElement width=\"80\" height=\"40\"/><ListContainerElement "
        L"width=\"100\" height=\"40\"/>";
    struct Case {
        const wchar_t* autolayout;
        int lefts[4];
        int top3;
    } cases[] = {
        {L"false", {0, 100, 150, 0}, 40},
        {L"FALSE", {0, 100, 150, 0}, 40},
        // 300 / 3 = 100 wide cells: each item centred in its own.
        {L"False", {0, 125, 210, 0}, 40},
        {L"true", {0, 125, 210, 0}, 40},
    };
    for (const Case& c : cases) {
        TestWindow* win = Open(std::wstring(L"<Window size=\"300,200\"><TouchList name=\"list\" "
                                            L"columns=\"3\" autolayout=\"") +
                                   c.autolayout + L"\">" + items + L"</TouchList></Window>",
                               300, 200);
        auto* l = static_cast<CTouchListUI*>(win->Find(L"list"));
        ASSERT_NE(l, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(l->GetItemAt(i)->GetX() - l->GetX(), c.lefts[i])
                << c.autolayout << " item " << i;
        EXPECT_EQ(l->GetItemAt(3)->GetY() - l->GetY(), c.top3) << c.autolayout;
        EXPECT_EQ(l->GetCurrentColumns(), 3);
    }
}

TEST_F(TouchListTest, ScrollToItemPutsTheItemsRowAtTheTop) {
    OpenList(ListLayout(L"columns=\"3\"", 18, L""));
    list->ScrollToItem(7);  // row 2 of six rows of 40
    EXPECT_EQ(list->GetScrollPos().cy, 80);
    list->ScrollToItem(0);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    // Past the last item (or before the first): the position stays.
    list->ScrollToItem(7);
    for (int outside : {18, 40, -1}) {
        list->ScrollToItem(outside);
        EXPECT_EQ(list->GetScrollPos().cy, 80) << outside;
    }
}

// A taller row (an unfolded one) counts at its own height, above the item or as the first row.
TEST_F(TouchListTest, ScrollToItemCountsTallerRowsAtTheirHeight) {
    for (const wchar_t* autolayout : {L"true", L"false"}) {
        for (int tall : {0, 2, 6}) {
            OpenList(ListLayout(std::wstring(L"columns=\"1\" autolayout=\"") + autolayout + L"\"",
                                12, L""));
            Row(tall)->SetFixedHeight(100);
            win32::PumpUntilIdle();
            list->ScrollToItem(5);
            win32::PumpUntilIdle();
            EXPECT_EQ(Row(5)->GetY(), list->GetY()) << autolayout << " tall row " << tall;
            EXPECT_EQ(list->GetScrollPos().cy, 5 * 40 + (tall < 5 ? 60 : 0))
                << autolayout << " tall row " << tall;
        }
    }
}

TEST_F(TouchListTest, ScrollToItemCountsNoColumnsAsOneAndLeavesEmptyOrFlatListsAlone) {
    // Packed placement with items wider than the list: the width gives 0 columns.
    OpenList(ListLayout(L"autolayout=\"false\" itemsize=\"500,40\"", 6, L"width=\"60\""));
    EXPECT_EQ(list->GetCurrentColumns(), 1);
    list->ScrollToItem(2);
    EXPECT_EQ(list->GetScrollPos().cy, 80);
    // A first item of no height leaves the position unchanged.
    Row(0)->SetFixedHeight(0);
    Row(0)->SetMaxHeight(0);
    win32::PumpUntilIdle();
    list->ScrollToItem(4);
    EXPECT_EQ(list->GetScrollPos().cy, 80);
    list->RemoveAll();
    list->ScrollToItem(1);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST_F(TouchListTest, SelectionFollowsItsItemAndIsAnnouncedOnlyOnChange) {
    OpenList(ListLayout(L"", 6, L""));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(IndexOf(i), i);
    EXPECT_TRUE(list->SelectItem(2));
    EXPECT_TRUE(list->SelectItem(2));  // the same index sends nothing
    EXPECT_EQ(selects, (std::vector<std::pair<int, int>>{{2, -1}}));
    CControlUI* selected = Row(2);

    auto* inserted = new CListContainerElementUI;
    inserted->SetFixedHeight(40);
    ASSERT_TRUE(list->AddAt(inserted, 0));  // before the selection
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(inserted->GetIndex(), 0);
    EXPECT_EQ(IndexOf(3), 3);
    ASSERT_TRUE(list->SetItemIndex(Row(0), 5));  // moved from before it to after it
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(Row(2), selected);
    for (int i = 0; i < list->GetCount(); ++i) EXPECT_EQ(IndexOf(i), i);
    ASSERT_TRUE(list->RemoveAt(0));  // removed before it
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(Row(1), selected);

    // The selected last item removed: the new last one is selected and announced.
    int last = list->GetCount() - 1;
    ASSERT_TRUE(list->SelectItem(last));
    selects.clear();
    ASSERT_TRUE(list->RemoveAt(last));
    EXPECT_EQ(list->GetCurSel(), last - 1);
    EXPECT_EQ(selects, (std::vector<std::pair<int, int>>{{last - 1, -1}}));

    list->RemoveAll();
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(TouchListTest, InvisibleDisabledAndNonListItemsAreRefused) {
    OpenList(ListLayout(L"", 4, L""));
    auto* plain = new CControlUI;
    plain->SetFixedHeight(40);
    list->Add(plain);
    Row(1)->SetVisible(false);
    Row(2)->SetEnabled(false);
    ASSERT_TRUE(list->SelectItem(0));
    for (int i : {1, 2, 4, 5, -1}) {
        EXPECT_FALSE(list->SelectItem(i)) << i;
        EXPECT_EQ(list->GetCurSel(), -1) << i;
        ASSERT_TRUE(list->SelectItem(0));
    }
    EXPECT_EQ(selects.size(), 6u);
}

TEST_F(TouchListTest, RemovingAnItemThatIsNotInTheListChangesNothing) {
    OpenList(ListLayout(L"", 3, L""));
    list->SelectItem(1);
    CListContainerElementUI stranger;
    EXPECT_FALSE(list->Remove(&stranger, true));
    EXPECT_FALSE(list->RemoveAt(7));
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), 1);
}

TEST_F(TouchListTest, KeysSelectAndPageAndTheWheelOnlyScrolls) {
    OpenList(ListLayout(L"", 8, L""));  // 320 high in 100: range 220
    Row(6)->SetEnabled(false);
    list->SetFocus();
    Key(win32::VK_END);
    EXPECT_EQ(list->GetCurSel(), 7);
    EXPECT_EQ(list->GetScrollPos().cy, 220);
    Key(win32::VK_UP);  // over the disabled item
    EXPECT_EQ(list->GetCurSel(), 5);
    Key(win32::VK_HOME);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    Key(win32::VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 1);
    Key(win32::VK_NEXT);
    EXPECT_EQ(list->GetScrollPos().cy, 100);
    Key(win32::VK_PRIOR);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    EXPECT_EQ(list->GetCurSel(), 1);
    Key(win32::VK_RETURN);
    EXPECT_EQ(w->Log({L"itemactivate"}), (std::vector<std::wstring>{L"itemactivate:r1"}));

    // The last item disabled: End finds nothing after it and clears the selection.
    Row(7)->SetEnabled(false);
    Key(win32::VK_END);
    EXPECT_EQ(list->GetCurSel(), -1);

    POINT pt = Centre(Row(0));
    for (int i = 0; i < 3; ++i)
        win32::InjectMouse(win32::WM_MOUSEWHEEL, ScreenPoint(w->GetHWND(), pt.x, pt.y),
                           -win32::WHEEL_DELTA);
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, 3 * 40);  // a row of 40 pixels a notch
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(TouchListTest, ItemTextColourSkipsAnyFirstCharacter) {
    OpenList(ListLayout(L"", 1, L""));
    for (const wchar_t* value : {L"#FF123456", L"xFF123456", L"0FF123456", L" FF123456"}) {
        list->SetAttribute(L"itemtextcolor", L"#00000000");
        list->SetAttribute(L"itemtextcolor", value);
        EXPECT_EQ(list->GetListInfo()->dwTextColor, 0xFF123456u) << value;
    }
    list->SetAttribute(L"itemselectedtextcolor", L"*80FFFFFF");
    EXPECT_EQ(list->GetListInfo()->dwSelectedTextColor, 0x80FFFFFFu);
    list->SetAttribute(L"itemdisabledtextcolor", L"#FF0000FF");
    EXPECT_EQ(list->GetListInfo()->dwDisabledTextColor, 0xFF0000FFu);
    // The other item settings keep the kit list's defaults.
    EXPECT_EQ(list->GetListInfo()->nFont, -1);
    EXPECT_EQ(list->GetListInfo()->uTextStyle, static_cast<UINT>(DT_VCENTER));
}

// Rows that take no pointer input leave the drag to the list.
TEST_F(TouchListTest, AFingerDragScrollsVerticallyButNotSideways) {
    OpenList(ListLayout(L"", 8, L"mouse=\"false\""));
    HWND h = w->GetHWND();
    Drag(win32::WM_LBUTTONDOWN, POINT{100, 90}, POINT{160, 90});  // sideways only
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    Mouse(h, win32::WM_MOUSEMOVE, 160, 30);  // the content follows the finger up
    EXPECT_EQ(list->GetScrollPos().cy, 60);
    EXPECT_EQ(Row(1)->GetY(), 40 - 60 + list->GetY());
    Mouse(h, win32::WM_MOUSEMOVE, 160, 50);
    EXPECT_EQ(list->GetScrollPos().cy, 40);
    Mouse(h, win32::WM_LBUTTONUP, 160, 50);
    Mouse(h, win32::WM_MOUSEMOVE, 160, 10);  // released: moves scroll nothing
    EXPECT_EQ(list->GetScrollPos().cy, 40);
    EXPECT_EQ(list->GetCurSel(), -1);
}

// A right press starts touching; its release, which the list never gets, must end it too.
TEST_F(TouchListTest, TouchingEndsWhenTheRightButtonIsReleased) {
    OpenList(ListLayout(L"", 8, L"mouse=\"false\""));
    HWND h = w->GetHWND();
    Drag(win32::WM_RBUTTONDOWN, POINT{100, 90}, POINT{100, 60});
    EXPECT_EQ(list->GetScrollPos().cy, 30);
    Mouse(h, win32::WM_RBUTTONUP, 100, 60);
    Mouse(h, win32::WM_MOUSEMOVE, 100, 20);
    Mouse(h, win32::WM_MOUSEMOVE, 100, 5);
    EXPECT_EQ(list->GetScrollPos().cy, 30);
    EXPECT_FALSE(list->IsTouching());
}

TEST_F(TouchListTest, ASlideableLayoutStopsTouchingAtTheRightRelease) {
    TestWindow* win = Open(
        L"<Window size=\"100,100\"><VerticalLayout name=\"list\" slideable=\"true\"><Control "
        L"height=\"60\"/><Control height=\"60\"/><Control "
        L"height=\"60\"/></VerticalLayout></Window>",
        100, 100);
    auto* layout = static_cast<CVerticalLayoutUI*>(win->Find(L"list"));
    HWND h = win->GetHWND();
    Mouse(h, win32::WM_RBUTTONDOWN, 50, 90);
    Mouse(h, win32::WM_MOUSEMOVE, 50, 70);
    EXPECT_EQ(layout->GetScrollPos().cy, 20);
    Mouse(h, win32::WM_RBUTTONUP, 50, 70);
    Mouse(h, win32::WM_MOUSEMOVE, 50, 10);
    EXPECT_EQ(layout->GetScrollPos().cy, 20);
}

// The capture taken by another window: the left release goes there.
TEST_F(TouchListTest, TouchingEndsWhenTheCaptureIsLost) {
    OpenList(ListLayout(L"", 8, L"mouse=\"false\""));
    HWND h = w->GetHWND();
    Drag(win32::WM_LBUTTONDOWN, POINT{100, 90}, POINT{100, 70});
    EXPECT_EQ(list->GetScrollPos().cy, 20);
    TestWindow* other = Open(L"<Window size=\"50,50\"><Control/></Window>", 50, 50);
    win32::SetCapture(other->GetHWND());
    win32::InjectMouse(win32::WM_LBUTTONUP, ScreenPoint(h, 100, 70));
    win32::PumpUntilIdle();
    win32::ReleaseCapture();
    Mouse(h, win32::WM_MOUSEMOVE, 100, 20);
    EXPECT_EQ(list->GetScrollPos().cy, 20);
}

}  // namespace

namespace {

// A page's binder: rows of 40 pixels, each bound row carrying its entry as its text.
struct RecordingBinder : IRowBinder {
    CControlUI* MakeRow() override {
        ++made;
        auto* row = new CListContainerElementUI;
        row->SetFixedHeight(40);
        return row;
    }
    void BindRow(CControlUI* row, int entry) override {
        ++bound;
        row->SetUserData(std::to_wstring(entry));
    }
    std::string RowKey(int entry) const override { return std::to_string(entry); }
    int made = 0;
    int bound = 0;
};

const wchar_t kEmptyList[] =
    L"<Window size=\"300,200\"><VerticalLayout><TouchList name=\"list\" height=\"100\" "
    L"vscrollbar=\"false\"/><Control/></VerticalLayout></Window>";

std::wstring Shown(CTouchListUI* list, int entry) {
    CControlUI* row = list->GetRowOfEntry(entry);
    return row != nullptr ? row->GetUserData() : L"(none)";
}

}  // namespace

TEST_F(TouchListTest, BoundRowsAreMadeOnlyForTheEntriesInViewAndFollowTheScroll) {
    OpenList(kEmptyList);
    RecordingBinder binder;
    list->SetBoundRows(&binder, 5000);
    // 100 pixels of rows of 40: three lines in view, one more for a line cut at each end.
    EXPECT_EQ(binder.made, 4);
    EXPECT_EQ(list->GetCount(), 4);
    EXPECT_EQ(list->GetEntryCount(), 5000);
    EXPECT_EQ(Shown(list, 0), L"0");
    EXPECT_EQ(Shown(list, 3), L"3");
    EXPECT_EQ(list->GetRowOfEntry(4), nullptr);
    EXPECT_EQ(list->GetScrollRange().cy, 5000 * 40 - 100);
    EXPECT_EQ(list->GetRowOfEntry(1)->GetY() - list->GetY(), 40);

    // Scrolling binds the rows that come into view, and only those.
    list->ScrollToItem(2500);
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, 2500 * 40);
    EXPECT_EQ(Shown(list, 2500), L"2500");
    EXPECT_EQ(Shown(list, 2502), L"2502");
    EXPECT_EQ(list->GetRowOfEntry(2500)->GetY(), list->GetY());
    EXPECT_EQ(list->GetEntryOfRow(list->GetRowOfEntry(2501)), 2501);
    EXPECT_EQ(list->GetRowOfEntry(0), nullptr);
    const int bound = binder.bound;
    list->SetScrollPos(SIZE{0, 2501 * 40});
    win32::PumpUntilIdle();
    EXPECT_EQ(binder.bound, bound + 1) << "one line came into view";
    EXPECT_EQ(Shown(list, 2504), L"2504");
    EXPECT_EQ(binder.made, 4);
}

TEST_F(TouchListTest, ARebuildOfBoundRowsKeepsTheRowsAndStartsAtTheTopWithoutSelection) {
    OpenList(kEmptyList);
    RecordingBinder binder;
    list->SetBoundRows(&binder, 5000);
    EXPECT_TRUE(list->SelectItem(1000));
    EXPECT_EQ(selects, (std::vector<std::pair<int, int>>{{1000, -1}}));
    CControlUI* selected = list->GetRowOfEntry(1000);
    ASSERT_NE(selected, nullptr) << "the selection is brought into view";
    EXPECT_TRUE(static_cast<CListContainerElementUI*>(selected)->IsSelected());
    EXPECT_EQ(list->GetCurSel(), 1000);
    // The row that showed the selection shows another entry: not as selected.
    list->ScrollToItem(0);
    win32::PumpUntilIdle();
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_FALSE(static_cast<CListContainerElementUI*>(Row(i))->IsSelected()) << i;

    list->SetBoundRows(&binder, 3);
    EXPECT_EQ(binder.made, 4) << "rows are bound again, not made again";
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    EXPECT_EQ(Shown(list, 2), L"2");
    EXPECT_FALSE(list->SelectItem(3)) << "past the last entry";
    EXPECT_EQ(list->GetCurSel(), -1);

    // Removing all ends the bound rows; rows may then be added by hand.
    list->RemoveAll();
    EXPECT_FALSE(list->HasBoundRows());
    auto* row = new CListContainerElementUI;
    ASSERT_TRUE(list->Add(row));
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetEntryOfRow(row), 0);
}

TEST_F(TouchListTest, ItemOperationsOnBoundRowsAreRefusedAndLeaveTheRowsAsTheyWere) {
    OpenList(kEmptyList);
    RecordingBinder binder;
    list->SetBoundRows(&binder, 10);
    ASSERT_EQ(list->GetCount(), 4);
    CControlUI* first = Row(0);
    auto* stranger = new CListContainerElementUI;
    struct Case {
        const char* what;
        std::function<bool()> op;
    };
    const Case cases[] = {
        {"Add", [&] { return list->Add(stranger); }},
        {"AddAt", [&] { return list->AddAt(stranger, 1); }},
        {"Remove", [&] { return list->Remove(first); }},
        {"RemoveAt", [&] { return list->RemoveAt(0); }},
        {"SetItemIndex", [&] { return list->SetItemIndex(first, 2); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.op()) << c.what;
        EXPECT_TRUE(list->HasBoundRows()) << c.what;
        EXPECT_EQ(list->GetCount(), 4) << c.what;
        EXPECT_EQ(list->GetEntryCount(), 10) << c.what;
        EXPECT_EQ(Row(0), first) << c.what;
        EXPECT_EQ(Shown(list, 3), L"3") << c.what;
    }
    delete stranger;  // never the list's
}

namespace {
// A binder that records the rows it is told of before the list destroys them.
struct TouchListReleasingBinder : RecordingBinder {
    void ReleaseRow(CControlUI* row) override { released.push_back(row); }
    std::vector<CControlUI*> released;
};
}  // namespace

TEST_F(TouchListTest, TheBinderHearsOfEveryRowTheListDestroys) {
    OpenList(kEmptyList);
    TouchListReleasingBinder binder;
    list->SetBoundRows(&binder, 100);
    ASSERT_EQ(list->GetCount(), 4);
    CControlUI* last = Row(3);
    list->SetBoundRows(&binder, 2);  // two rows are enough now
    EXPECT_EQ(list->GetCount(), 2);
    ASSERT_EQ(binder.released.size(), 2u);
    EXPECT_EQ(binder.released[0], last);
    std::vector<CControlUI*> kept{Row(0), Row(1)};
    binder.released.clear();
    list->RemoveAll();
    EXPECT_EQ(binder.released, kept);

    // A binder that makes a row for each entry hears of the row each new one replaces.
    CRowBinder fresh([&binder] { return binder.MakeRow(); },
                     [&binder](CControlUI* row, int entry) { binder.BindRow(row, entry); },
                     [](int entry) { return std::to_string(entry); }, false);
    std::vector<CControlUI*> gone;
    fresh.SetRelease([&gone](CControlUI* row) { gone.push_back(row); });
    list->SetBoundRows(&fresh, 100);
    CControlUI* top = list->GetRowOfEntry(0);
    list->SetScrollPos(SIZE{0, 40});  // entry 4 takes the row of entry 0
    win32::PumpUntilIdle();
    EXPECT_EQ(gone, std::vector<CControlUI*>{top});
    list->SetBoundRows(nullptr, 0);
    EXPECT_EQ(gone.size(), 5u);
}

TEST_F(TouchListTest, BoundRowsGivenAgainKeepThePlaceAndTheSelectionAsAsked) {
    OpenList(kEmptyList);
    RecordingBinder binder;
    list->SetBoundRows(&binder, 5000);
    list->SetScrollPos(SIZE{0, 2500 * 40 + 10});
    win32::PumpUntilIdle();
    ASSERT_TRUE(list->SelectItem(2501));
    const int y = list->GetScrollPos().cy;
    selects.clear();

    // The same entries again: nothing of what the operator sees moves.
    list->SetBoundRows(&binder, 5000, EmBoundKeep::placeAndSelection);
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, y);
    EXPECT_EQ(list->GetCurSel(), 2501);
    ASSERT_NE(list->GetRowOfEntry(2501), nullptr);
    EXPECT_TRUE(static_cast<CListContainerElementUI*>(list->GetRowOfEntry(2501))->IsSelected());
    EXPECT_EQ(Shown(list, 2501), L"2501");
    EXPECT_TRUE(selects.empty()) << "the page is not told of a selection it kept";

    // A changed list: the place stays, the selection (which may be another entry now) goes.
    list->SetBoundRows(&binder, 4999, EmBoundKeep::place);
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, y);
    EXPECT_EQ(list->GetCurSel(), -1);
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_FALSE(static_cast<CListContainerElementUI*>(Row(i))->IsSelected()) << i;

    // A list that ends above the place: scrolled to its end.
    list->SetBoundRows(&binder, 10, EmBoundKeep::place);
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, 10 * 40 - 100);
    EXPECT_EQ(Shown(list, 9), L"9");

    // A selection past the new end is not kept.
    ASSERT_TRUE(list->SelectItem(9));
    list->SetBoundRows(&binder, 5, EmBoundKeep::placeAndSelection);
    EXPECT_EQ(list->GetCurSel(), -1);

    // Another list: back to the top.
    list->SetBoundRows(&binder, 5000);
    list->SetScrollPos(SIZE{0, 400});
    list->SetBoundRows(&binder, 5000, EmBoundKeep::nothing);
    EXPECT_EQ(list->GetScrollPos().cy, 0);

    // Another binder is another list whatever is asked.
    RecordingBinder other;
    list->SetScrollPos(SIZE{0, 400});
    list->SetBoundRows(&other, 5000, EmBoundKeep::placeAndSelection);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST_F(TouchListTest, BoundRowsFillTheColumnsOfTheirLines) {
    OpenList(
        L"<Window size=\"300,200\"><VerticalLayout><TouchList name=\"list\" height=\"100\" "
        L"columns=\"3\" vscrollbar=\"false\"/><Control/></VerticalLayout></Window>");
    RecordingBinder binder;
    list->SetBoundRows(&binder, 10);
    // Four lines of three hold all ten.
    EXPECT_EQ(binder.made, 10);
    ASSERT_NE(list->GetRowOfEntry(5), nullptr);
    EXPECT_EQ(list->GetRowOfEntry(5)->GetX() - list->GetX(), 200);
    EXPECT_EQ(list->GetRowOfEntry(5)->GetY() - list->GetY(), 40);
    EXPECT_EQ(list->GetScrollRange().cy, 4 * 40 - 100);
    list->ScrollToItem(7);
    EXPECT_EQ(list->GetScrollPos().cy, 60) << "as far as the last line allows";
}

TEST_F(TouchListTest, ABinderThatKeepsNoRowsGetsANewRowForEachEntryThatComesIntoView) {
    OpenList(kEmptyList);
    RecordingBinder counts;
    CRowBinder binder([&counts] { return counts.MakeRow(); },
                      [&counts](CControlUI* row, int entry) { counts.BindRow(row, entry); },
                      [](int entry) { return std::to_string(entry); }, false);
    list->SetBoundRows(&binder, 100);
    EXPECT_EQ(counts.made, 4);
    list->SetScrollPos(SIZE{0, 40});  // entry 4 comes into view, entry 0 leaves it
    win32::PumpUntilIdle();
    EXPECT_EQ(counts.made, 5);
    EXPECT_EQ(Shown(list, 4), L"4");
    EXPECT_EQ(Shown(list, 1), L"1");
    EXPECT_EQ(list->GetCount(), 4);
    list->SetBoundRows(&binder, 100);  // a rebuild: every row anew
    EXPECT_EQ(counts.made, 9);
    EXPECT_EQ(Shown(list, 0), L"0");
}

namespace {
// A page's named entries as keyed rows of 40 pixels, each row carrying its entry's name; the
// binder keeps the names of the rows the list destroys.
struct KeyedNames : IRowBinder {
    CControlUI* MakeRow() override {
        ++made;
        auto* row = new CListContainerElementUI;
        row->SetFixedHeight(40);
        return row;
    }
    void BindRow(CControlUI* row, int entry) override {
        row->SetUserData(names[static_cast<size_t>(entry)]);
    }
    void ReleaseRow(CControlUI* row) override { released.push_back(row->GetUserData()); }
    std::string RowKey(int entry) const override {
        const std::wstring& name = names[static_cast<size_t>(entry)];
        return std::string(name.begin(), name.end());
    }
    std::vector<std::wstring> names;
    int made = 0;
    std::vector<std::wstring> released;
};

const wchar_t kEmptyPackedList[] =
    L"<Window size=\"300,200\"><VerticalLayout><TouchList name=\"list\" height=\"100\" "
    L"autolayout=\"false\" vscrollbar=\"false\"/><Control/></VerticalLayout></Window>";
}  // namespace

// The entries given again (a conference server's list): the row of an entry that stays is the
// same control with the look the page gave it (h unfolded to 80 pixels), wherever the entry
// goes; entries that come get new rows and the rows of those that go are destroyed. A view
// scrolled down keeps the row at its top where it was and the selection stays on its row; a
// view at the top stays there; another list goes back to the top without selection.
TEST_F(TouchListTest, KeyedRowsFollowTheirEntriesAndKeepTheRowAtTheTopOfTheView) {
    OpenList(kEmptyPackedList);
    KeyedNames rows;
    for (wchar_t c = L'a'; c <= L't'; ++c) rows.names.emplace_back(1, c);
    list->SetKeyedRows(rows, 20);
    win32::PumpUntilIdle();
    ASSERT_EQ(rows.made, 20);
    ASSERT_EQ(list->GetCount(), 20);
    CControlUI* rowOfH = Row(7);
    rowOfH->SetFixedHeight(80);
    list->SetScrollPos(SIZE{0, 200});  // f at the top of the view
    win32::PumpUntilIdle();
    ASSERT_EQ(Row(5)->GetUserData(), L"f");
    const int topOfF = Row(5)->GetPos().top;
    ASSERT_TRUE(list->SelectItem(6));  // g
    ASSERT_EQ(list->GetScrollPos().cy, 200);

    // b leaves, x and y come in above the view.
    rows.names.erase(rows.names.begin() + 1);
    rows.names.insert(rows.names.begin() + 1, {L"x", L"y"});
    list->SetKeyedRows(rows, 21, EmBoundKeep::place);
    win32::PumpUntilIdle();
    EXPECT_EQ(rows.made, 22);
    EXPECT_EQ(rows.released, std::vector<std::wstring>{L"b"});
    ASSERT_EQ(list->GetCount(), 21);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(Row(i)->GetUserData(), rows.names[i]) << i;
    EXPECT_EQ(Row(8), rowOfH);
    EXPECT_EQ(Row(8)->GetFixedHeight(), 80);
    EXPECT_EQ(Row(6)->GetPos().top, topOfF) << "the row at the top stays where it was";
    EXPECT_EQ(list->GetCurSel(), 7);
    EXPECT_TRUE(static_cast<CListContainerElementUI*>(Row(7))->IsSelected());
    EXPECT_EQ(IndexOf(8), 8);

    // A view at the top shows what comes in above.
    list->SetScrollPos(SIZE{0, 0});
    win32::PumpUntilIdle();
    rows.names.insert(rows.names.begin(), L"0");
    list->SetKeyedRows(rows, 22, EmBoundKeep::place);
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    EXPECT_EQ(Row(0)->GetUserData(), L"0");
    EXPECT_EQ(Row(0)->GetPos().top, list->GetPos().top);

    // Another list (another search): the top, no selection; the rows that stay still stay.
    list->SetScrollPos(SIZE{0, 200});
    win32::PumpUntilIdle();
    rows.names.resize(12);
    list->SetKeyedRows(rows, 12, EmBoundKeep::nothing);
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(Row(9), rowOfH);
    EXPECT_EQ(rows.made, 23);
}
