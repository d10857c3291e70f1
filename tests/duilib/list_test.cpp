/*
 * Puts the list and the combo box, with a slider beside it, through mouse, touch, wheel and
 * keyboard input in test windows, and compares the selection, scroll position and notifications
 * that result. A fixture's SetUp opens a new window for each test; from then on the selects vector
 * gathers the itemselect pairs while the window's own log holds the notifications by type and
 * sender. A test that judges only what comes after some preparation clears the vector or the log
 * first. Input that leaves work in the message queue is followed by a pump before positions are
 * read. The attribute test at the end opens no window and reads the settings straight from the
 * controls.
 */
#include <gtest/gtest.h>

#include <functional>

#include "duilib/ComboUI.h"
#include "duilib/ListUI.h"
#include "duilib/SliderUI.h"
#include "duilib/TouchListUI.h"
#include "list_support.h"

using namespace DuiLib;

namespace {

// Five rows of 40 pixels in a list whose body shows 100 pixels (header 20).
const wchar_t* kListLayout =
    L"<Window size=\"300,200\"><VerticalLayout>"
    L"<List name=\"list\" height=\"120\" itemselectedbkcolor=\"#FF0000FF\" "
    L"itembkcolor=\"#FFFFFFFF\">"
    L"<ListHeader height=\"20\"><ListHeaderItem text=\"Name\" width=\"100\"/><ListHeaderItem "
    L"text=\"State\"/></ListHeader>"
    L"<ListContainerElement name=\"r0\" height=\"40\"><Label name=\"l0\" "
    L"text=\"zero\"/></ListContainerElement>"
    L"<ListContainerElement name=\"r1\" height=\"40\"/>"
    L"<ListContainerElement name=\"r2\" height=\"40\"/>"
    L"<ListContainerElement name=\"r3\" height=\"40\"/>"
    L"<ListContainerElement name=\"r4\" height=\"40\"/>"
    L"</List><Control/></VerticalLayout></Window>";

class ListTest : public duilib_test::ListTestBase<CListUI> {
protected:
    // An ASSERT inside OpenList leaves only OpenList. The wrapper turns its failure into one of
    // SetUp, and gtest then skips the test body, which would otherwise use a null list.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenList(kListLayout)); }
};

TEST_F(ListTest, RowsKnowTheirOwnerAndIndexAndTheHeaderGivesColumns) {
    ASSERT_EQ(list->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // The row is asked for its list item side by name, since Row hands out a plain control
        // that has no index or owner to query.
        auto* item = static_cast<IListItemUI*>(Row(i)->GetInterface(L"ListItem"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetIndex(), i);
        EXPECT_EQ(item->GetOwner(), static_cast<IListOwnerUI*>(list));
    }
    EXPECT_EQ(list->GetHeader()->GetCount(), 2);
    EXPECT_EQ(list->GetListInfo()->nColumns, 2);
    // The first column gets its 100 pixels from the width attribute of the first header item.
    EXPECT_EQ(list->GetListInfo()->rcColumn[0].right - list->GetListInfo()->rcColumn[0].left, 100);
    // The rows start under the header, which takes the first 20 pixels of the list.
    EXPECT_EQ(Row(0)->GetPos().top, list->GetPos().top + 20);
}

TEST_F(ListTest, SelectItemRulesAndNotification) {
    // The list starts with nothing selected, so the first pair carries -1 as the previous index
    // and the second one carries 1.
    EXPECT_TRUE(list->SelectItem(1));
    EXPECT_TRUE(list->SelectItem(1));  // the current one: nothing sent
    EXPECT_TRUE(list->SelectItem(3));
    EXPECT_EQ(selects, (std::vector<std::pair<int, int>>{{1, -1}, {3, 1}}));
    // Clearing returns false although it takes effect, so the return value alone does not tell a
    // refusal from a cleared selection.
    EXPECT_FALSE(list->SelectItem(-1));  // clears
    EXPECT_EQ(list->GetCurSel(), -1);
    // A disabled row and an index past the last row are both refused, and the selection stays at
    // -1.
    Row(2)->SetEnabled(false);
    EXPECT_FALSE(list->SelectItem(2));
    EXPECT_FALSE(list->SelectItem(9));
    EXPECT_EQ(list->GetCurSel(), -1);
    // Still the two pairs from above: neither the clearing nor the refused calls sent an
    // itemselect.
    EXPECT_EQ(selects.size(), 2u);
}

TEST_F(ListTest, SelectingARowBelowTheViewScrollsItIn) {
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    ASSERT_TRUE(list->SelectItem(4));
    win32::PumpUntilIdle();
    // 5 rows of 40 in 100 visible pixels: row 4 ends at 200, so the view moves by 100.
    EXPECT_EQ(list->GetScrollPos().cy, 100);
    // The range is the content less the view: 200 - 100 = 100, so row 4 can be shown in full only
    // at the very end of it.
    EXPECT_EQ(list->GetScrollRange().cy, 100);
    // Row 0 covers 0 to 40 of the content and the view starts at 100, so the list has to scroll
    // all the way back.
    ASSERT_TRUE(list->SelectItem(0));
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST_F(ListTest, PressAndReleaseOnARowSendItemdownThenItemclick) {
    ClickAt(w, w->Find(L"l0"));  // a label in the row passes the press to its row
    // The order matters as much as the content: the row reports the press, the list reports the
    // new selection, and the row's click comes last. The sender's name after the colon tells which
    // of the two spoke.
    EXPECT_EQ(w->Log({L"itemdown", L"itemselect", L"itemclick"}),
              (std::vector<std::wstring>{L"itemdown:r0", L"itemselect:list", L"itemclick:r0"}));
    EXPECT_EQ(list->GetCurSel(), 0);
}

// Sideways off the row: the press stays a tap, the release away from the row no click.
TEST_F(ListTest, ReleaseAwayFromThePressedRowIsNoClick) {
    POINT a = Centre(Row(0));
    Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, a.x, a.y);
    // 320 lies to the right of the 300 pixel wide window while y stays the same, so there is no
    // vertical movement that could count as a drag.
    Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, 320, a.y);
    Mouse(w->GetHWND(), win32::WM_LBUTTONUP, 320, a.y);
    EXPECT_TRUE(w->Log({L"itemclick"}).empty());
    // The press itself was still reported, exactly once; only the click is withheld.
    EXPECT_EQ(w->Log({L"itemdown"}).size(), 1u);
}

// Onto the next row: the finger dragged the list, and the row heard nothing of the press.
TEST_F(ListTest, AFingerMovedOntoAnotherRowDragsTheListInstead) {
    POINT a = Centre(Row(0));
    POINT b = Centre(Row(1));
    Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, a.x, a.y);
    // The finger goes 40 pixels down, from the middle of one row to the middle of the next, which
    // would pull the content below its top edge.
    Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, b.x, b.y);
    Mouse(w->GetHWND(), win32::WM_LBUTTONUP, b.x, b.y);
    EXPECT_EQ(list->GetScrollPos().cy, 0);                 // down at the top: it stays there
    Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, b.x, b.y);  // up from row 1
    // Going 40 pixels up moves the content along with the finger, from 0 to 40, well inside the
    // range of 100.
    Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, b.x, b.y - 40);
    Mouse(w->GetHWND(), win32::WM_LBUTTONUP, b.x, b.y - 40);
    EXPECT_EQ(list->GetScrollPos().cy, 40);
    // The log was not cleared between the two drags, so this covers both: neither produced a
    // press, a click or a selection.
    EXPECT_TRUE(w->Log({L"itemdown", L"itemclick", L"itemselect"}).empty());
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ListTest, KeysMoveTheSelectionOverDisabledRows) {
    list->SelectItem(0, true);
    Row(1)->SetEnabled(false);
    // Row 1 is disabled, so one step down from row 0 lands on row 2.
    Key(win32::VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 2);
    // End goes to the last row, 4, and the step up from there finds row 3 enabled and stops on it.
    Key(win32::VK_END);
    EXPECT_EQ(list->GetCurSel(), 4);
    Key(win32::VK_UP);
    EXPECT_EQ(list->GetCurSel(), 3);
}

TEST_F(ListTest, RemovingRowsKeepsIndexesAndSelection) {
    // Removing a row above the selected one keeps the same row selected under a new index: row 3
    // becomes row 2 once row 1 is gone.
    list->SelectItem(3);
    list->RemoveAt(1);
    EXPECT_EQ(list->GetCurSel(), 2);
    // The rows behind the removed one are renumbered too, so a row's own index agrees with its
    // place in the list.
    EXPECT_EQ(static_cast<IListItemUI*>(Row(2)->GetInterface(L"ListItem"))->GetIndex(), 2);
    // Four rows are left, so index 3 is now the last one.
    list->SelectItem(3);
    // Drops the pairs of the two selections above, so that only what the removal sends is
    // compared.
    selects.clear();
    list->RemoveAt(3);  // the selected last row: the new last row takes the selection
    EXPECT_EQ(list->GetCurSel(), 2);
    // The previous index is -1 and not 3, because the row that held the selection no longer exists
    // when the new one is chosen.
    EXPECT_EQ(selects, (std::vector<std::pair<int, int>>{{2, -1}}));
    auto* row = new CListContainerElementUI;
    list->AddAt(row, 0);
    // A row put in front pushes the selected one from 2 to 3; the selection follows the row, not
    // the number.
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(row->GetIndex(), 0);
    list->RemoveAll();
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(ListTest, WheelScrollsWithinBounds) {
    // Taken once, before scrolling: the rows move with the content, and a centre computed anew
    // would soon lie outside the view. The fixed point stays over the list whichever row is under
    // it.
    POINT pt = Centre(Row(0));
    for (int i = 0; i < 30; ++i) {
        POINT s = ScreenPoint(w->GetHWND(), pt.x, pt.y);
        // A negative delta scrolls down. Thirty notches are sent for a range of only 100 pixels,
        // so the end is reached early and the rest must change nothing.
        win32::InjectMouse(win32::WM_MOUSEWHEEL, s, -win32::WHEEL_DELTA);
    }
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, 100);
    for (int i = 0; i < 30; ++i) {
        POINT s = ScreenPoint(w->GetHWND(), pt.x, pt.y);
        win32::InjectMouse(win32::WM_MOUSEWHEEL, s, win32::WHEEL_DELTA);
    }
    win32::PumpUntilIdle();
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    EXPECT_EQ(list->GetCurSel(), -1);  // the wheel never selects
}

// The three items need 75 pixels, less than the 200 the box may take. The slider's width of 110
// less its thumb of 10 leaves a track of 100, which makes one pixel worth one unit of the range 0
// to 100.
const wchar_t* kComboLayout =
    L"<Window size=\"300,200\"><VerticalLayout>"
    L"<Combo name=\"combo\" height=\"30\" dropboxsize=\"0,200\">"
    L"<ListLabelElement text=\"720P\" height=\"25\"/><ListLabelElement text=\"1080P\" "
    L"height=\"25\"/>"
    L"<ListLabelElement text=\"4K\" height=\"25\"/></Combo>"
    L"<Slider name=\"sld\" height=\"20\" width=\"110\" min=\"0\" max=\"100\" thumbsize=\"10,20\"/>"
    L"<Control/></VerticalLayout></Window>";

class ComboTest : public duilib_test::ListTestBase<CComboUI> {
protected:
    void SetUp() override {
        // If opening fails, the wrapper ends SetUp here, before the pointer is copied.
        ASSERT_NO_FATAL_FAILURE(OpenList(kComboLayout, L"combo"));
        combo = list;
    }
    // The same control as the base's list pointer, under a name that suits these tests.
    CComboUI* combo = nullptr;
};

TEST_F(ComboTest, SelectByIndexNotifiesOnlyChanges) {
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_TRUE(combo->SelectItem(1));
    // Selecting the current item again succeeds but sends nothing, which is why a single pair is
    // expected below.
    EXPECT_TRUE(combo->SelectItem(1));
    EXPECT_EQ(combo->GetText(), L"1080P");
    // An index past the last item is refused and leaves no trace among the notifications.
    EXPECT_FALSE(combo->SelectItem(7));
    EXPECT_EQ(selects, (std::vector<std::pair<int, int>>{{1, -1}}));
}

TEST_F(ComboTest, TouchingAnItemOfTheDropDownSelectsItAndClosesTheBox) {
    // Gives the later pair a previous index of 0 in place of -1; the notification of this step
    // itself is dropped.
    combo->SelectItem(0);
    selects.clear();
    ClickAt(w, combo);
    HWND hDrop = combo->GetDropWindowHandle();
    ASSERT_NE(hDrop, nullptr);
    ASSERT_TRUE(win32::IsWindowVisible(hDrop));
    RECT rcDrop{};
    win32::GetWindowRect(hDrop, &rcDrop);
    // The drop-down is a window of its own, measured in screen coordinates, while the combo's
    // position is relative to its window. The lower left corner is therefore converted before the
    // two are compared.
    POINT below = ScreenPoint(w->GetHWND(), combo->GetPos().left, combo->GetPos().bottom);
    EXPECT_EQ(rcDrop.left, below.x);
    EXPECT_EQ(rcDrop.top, below.y);
    EXPECT_EQ(rcDrop.bottom - rcDrop.top, 75);  // three items of 25, below the box's maximum
    // The third item, in the drop-down's own coordinates.
    Click(hDrop, 10, 62);
    // The click at y 62 falls into the band from 50 to 75, which belongs to index 2.
    EXPECT_EQ(selects, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(combo->GetText(), L"4K");
    // The handle was kept from before the click, so it can still be asked about after the combo
    // has let go of the window.
    EXPECT_FALSE(win32::IsWindow(hDrop));
    EXPECT_EQ(combo->GetDropWindow(), nullptr);
    // The items came back to the combo's window.
    EXPECT_EQ(combo->GetItemAt(2)->GetManager(), &w->pm);
}

TEST_F(ComboTest, EscapeClosesTheDropDownWithoutSelecting) {
    ClickAt(w, combo);
    // Checked first, since a drop-down that never opened would also pass the test for a window
    // that is gone.
    HWND hDrop = combo->GetDropWindowHandle();
    ASSERT_NE(hDrop, nullptr);
    Key(win32::VK_ESCAPE);
    EXPECT_FALSE(win32::IsWindow(hDrop));
    EXPECT_TRUE(selects.empty());
}

// A combo without a drop-box height of its own shows every item: four filters of 56 pixels
// each, the fourth as reachable as the others.
TEST_F(ComboTest, WithoutABoxHeightTheDropDownShowsEveryItem) {
    // A second window beside the fixture's. The selects vector listens to the fixture's window
    // alone, so the outcome is read from the combo's text.
    auto* w2 = Open(
        L"<Window size=\"300,200\"><VerticalLayout><Combo name=\"four\" height=\"30\">"
        L"<ListLabelElement text=\"a\" height=\"56\"/><ListLabelElement text=\"b\" "
        L"height=\"56\"/><ListLabelElement text=\"c\" height=\"56\"/><ListLabelElement "
        L"text=\"d\" height=\"56\"/></Combo><Control/></VerticalLayout></Window>",
        300, 200);
    auto* four = static_cast<CComboUI*>(w2->Find(L"four"));
    ASSERT_NE(four, nullptr);
    ClickAt(w2, four);
    HWND hDrop = four->GetDropWindowHandle();
    ASSERT_NE(hDrop, nullptr);
    RECT rcDrop{};
    win32::GetWindowRect(hDrop, &rcDrop);
    // 224 pixels, more than the 200 of the window that holds the combo: its height does not limit
    // the drop-down.
    EXPECT_EQ(rcDrop.bottom - rcDrop.top, 4 * 56);
    // The fourth item, in the drop-down's own coordinates.
    Click(hDrop, 10, 3 * 56 + 28);
    // The click went to y 196, the middle of the fourth item, which runs from 168 to 224.
    EXPECT_EQ(four->GetText(), L"d");
}

TEST_F(ComboTest, SliderValueFollowsTheThumbAndIsFinalAtRelease) {
    auto* sld = static_cast<CSliderUI*>(w->Find(L"sld"));
    ASSERT_NE(sld, nullptr);
    RECT rc = sld->GetPos();
    int y = (rc.top + rc.bottom) / 2;
    RECT thumb = sld->GetThumbRect();
    // At the value 0 the thumb sits at the left end of the track.
    EXPECT_EQ(thumb.left, rc.left);
    // Track of 100 pixels (110 less the thumb): the thumb's centre at x gives x - 5.
    Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, rc.left + 5, y);
    Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, rc.left + 55, y);
    EXPECT_EQ(sld->GetValue(), 50);
    // One notification, for the move to 50: the press at 5 hit the thumb's centre at value 0 and
    // changed nothing.
    EXPECT_EQ(w->Log({L"valuechanging"}).size(), 1u);
    EXPECT_TRUE(w->Log({L"valuechanged"}).empty());
    Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, rc.right + 40, y);
    EXPECT_EQ(sld->GetValue(), 100);  // clamped
    Mouse(w->GetHWND(), win32::WM_LBUTTONUP, rc.left + 30, y);
    // The release point counts by itself, without a move to it: 30 - 5 = 25.
    EXPECT_EQ(sld->GetValue(), 25);
    EXPECT_EQ(w->Log({L"valuechanged"}).size(), 1u);
    // Values set from code are held to the range in the same way as those from the finger.
    sld->SetValue(150);
    EXPECT_EQ(sld->GetValue(), 100);
}

// A press on the slider that is dropped before the finger lifts (the slider hidden, the window's
// capture taken, its declared meaning changed, its press dropped by its page) is cancelled at
// once or at the next move: no value follows the finger any more, no valuechanged at the
// release, and the slider is back at its value at the press.
TEST_F(ComboTest, ADroppedPressLeavesTheSliderAtItsValueAndSendsNothing) {
    auto* sld = static_cast<CSliderUI*>(w->Find(L"sld"));
    ASSERT_NE(sld, nullptr);
    // Each way of dropping a press is a function that runs between two moves of the same gesture,
    // so the steps around it are shared by the four cases.
    const struct {
        const char* what;
        std::function<void()> drop;
    } cases[] = {
        {"hidden", [&] { sld->SetVisible(false); }},
        {"capture lost", [] { win32::ReleaseCapture(); }},
        {"meaning changed", [&] { sld->SetPressMeaning(L"another"); }},
        {"dropped by its page", [&] { w->pm.DropPressOn(sld); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the first case, which leaves the slider hidden.
        sld->SetVisible(true);
        sld->SetValue(20);
        // Showing the slider again can move it, so its rectangle is read only after the pending
        // layout work is done.
        win32::PumpUntilIdle();
        w->log.clear();
        const RECT rc = sld->GetPos();
        const int y = (rc.top + rc.bottom) / 2;
        // 25 - 5 = 20, the value just set: the press alone changes nothing, and 20 is what the
        // slider must return to.
        Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, rc.left + 25, y);
        Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, rc.left + 55, y);
        ASSERT_EQ(sld->GetValue(), 50);
        c.drop();
        // A slider that still followed the finger would go to 80 here and send a second
        // valuechanging.
        Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, rc.left + 85, y);
        EXPECT_EQ(w->Log({L"valuechanging"}).size(), 1u);
        Mouse(w->GetHWND(), win32::WM_LBUTTONUP, rc.left + 85, y);
        EXPECT_TRUE(w->Log({L"valuechanged"}).empty());
        // Neither 50, the last value followed, nor 80, the place of the release.
        EXPECT_EQ(sld->GetValue(), 20);
    }
}

// Each list takes its own set of the rows' attributes; the others go on to its control
// attributes and leave the look alone.
TEST(ListRowAttributesTest, EachListTakesItsOwnSet) {
    using Check = bool (*)(const TListInfoUI&);
    // One attribute with a value to set, a check that tells whether the list info took it, and
    // which of the three controls must have taken it. The value must differ from the field's
    // default, or a control that ignores the attribute would seem to have taken it.
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        // A plain function pointer, so the lambdas in the table can capture nothing.
        Check set;
        bool list, combo, touch;
    } cases[] = {
        {L"itemfont", L"3", [](auto& i) { return i.nFont == 3; }, true, true, false},
        {L"itemalign", L"right", [](auto& i) { return (i.uTextStyle & DT_RIGHT) != 0; }, true,
         false, false},
        {L"itemtextpadding", L"1,2,3,5",
         [](auto& i) { return i.rcTextPadding.bottom == CPaintManagerUI::ScaleY(5); }, true, true,
         false},
        {L"itemtextcolor", L"#FF102030", [](auto& i) { return i.dwTextColor == 0xFF102030; }, true,
         true, true},
        {L"itembkcolor", L"#FF102030", [](auto& i) { return i.dwBkColor == 0xFF102030; }, true,
         true, false},
        {L"itembkimage", L"bk.png", [](auto& i) { return i.sBkImage == L"bk.png"; }, true, true,
         true},
        {L"itemaltbk", L"true", [](auto& i) { return i.bAlternateBk; }, true, false, false},
        {L"itemselectedtextcolor", L"#FF102030",
         [](auto& i) { return i.dwSelectedTextColor == 0xFF102030; }, true, true, true},
        {L"itemselectedbkcolor", L"#FF102030",
         [](auto& i) { return i.dwSelectedBkColor == 0xFF102030; }, true, true, false},
        {L"itemselectedimage", L"sel.png", [](auto& i) { return i.sSelectedImage == L"sel.png"; },
         true, true, true},
        {L"itemhottextcolor", L"#FF102030", [](auto& i) { return i.dwHotTextColor == 0xFF102030; },
         true, true, false},
        {L"itemhotbkcolor", L"#FF102030", [](auto& i) { return i.dwHotBkColor == 0xFF102030; },
         true, true, false},
        {L"itemhotimage", L"hot.png", [](auto& i) { return i.sHotImage == L"hot.png"; }, true, true,
         true},
        {L"itemdisabledtextcolor", L"#FF102030",
         [](auto& i) { return i.dwDisabledTextColor == 0xFF102030; }, true, true, true},
        {L"itemdisabledbkcolor", L"#FF102030",
         [](auto& i) { return i.dwDisabledBkColor == 0xFF102030; }, true, false, false},
        {L"itemdisabledimage", L"off.png", [](auto& i) { return i.sDisabledImage == L"off.png"; },
         true, false, true},
        {L"itemlinecolor", L"#FF102030", [](auto& i) { return i.dwLineColor == 0xFF102030; }, true,
         false, false},
        {L"itemshowhtml", L"true", [](auto& i) { return i.bShowHtml; }, true, false, false},
    };
    for (const Case& c : cases) {
        // New controls for every attribute, so that no setting carries over into the next case.
        CListUI list;
        CComboUI combo;
        CTouchListUI touch;
        // The element type is spelled out because the three pointers have different types, from
        // which no common one can be deduced.
        for (CControlUI* control : std::initializer_list<CControlUI*>{&list, &combo, &touch})
            control->SetAttribute(c.name, c.value);
        EXPECT_EQ(c.set(*list.GetListInfo()), c.list) << c.name;
        EXPECT_EQ(c.set(*combo.GetListInfo()), c.combo) << c.name;
        EXPECT_EQ(c.set(*touch.GetListInfo()), c.touch) << c.name;
    }
}

}  // namespace
