// A finger on the kit's lists whose rows take input as the pages' rows do (a name, a tick box
// and a button in each row): a press that moves up or down is a drag of the list and nothing
// else; a press released where it began is a tap and does what a tap does, unless its bound row
// came to show another entry while the finger was down. The wheel moves the lists by rows, and
// the letter index picks the letter drawn under the finger on a strip of any height.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "duilib/ButtonUI.h"
#include "duilib/CheckBoxUI.h"
#include "duilib/HorizontalLayoutUI.h"
#include "duilib/LabelUI.h"
#include "duilib/LetterIndexUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/SystemControls.h"
#include "duilib/TouchListUI.h"
#include "kit2_support.h"
#include "pixel_support.h"

using namespace DuiLib;
using duilib_test::TestWindow;

namespace touchdrag {

// Eight rows of 40 pixels in a list 300 wide and 100 high (so 220 pixels to scroll), each row
// with a name (x 0 to 100), a tick box (120 to 160) and a button (200 to 280); the list starts
// `above` pixels down the window.
std::wstring RowsLayout(const std::wstring& listTag, int above = 0) {
    std::wstring xml = L"<Window size=\"300,200\"><VerticalLayout>";
    if (above > 0) xml += L"<Control height=\"" + std::to_wstring(above) + L"\"/>";
    xml += L"<" + listTag + L" name=\"list\" height=\"100\" vscrollbar=\"false\">";
    for (int i = 0; i < 8; ++i) {
        const std::wstring n = std::to_wstring(i);
        xml += L"<ListContainerElement name=\"r" + n +
               L"\" width=\"300\" height=\"40\"><HorizontalLayout><Label name=\"n" + n +
               L"\" text=\"row\" width=\"100\"/><Control width=\"20\"/><CheckBox name=\"t" + n +
               L"\" width=\"40\"/><Control width=\"40\"/><Button name=\"b" + n +
               L"\" text=\"call\" width=\"80\"/><Control/></HorizontalLayout>"
               L"</ListContainerElement>";
    }
    const std::wstring closing = listTag.substr(0, listTag.find(L' '));
    return xml + L"</" + closing + L"><Control/></VerticalLayout></Window>";
}

struct ListKind {
    const char* name;
    const wchar_t* tag;
};
const ListKind kKinds[] = {{"touch list", L"TouchList columns=\"1\""},
                           {"packed touch list", L"TouchList columns=\"1\" autolayout=\"false\""},
                           {"kit list", L"List"}};

// Where in row 1 (y 40 to 80) a finger starts.
struct Start {
    const char* name;
    int x;
};
const Start kStarts[] = {{"name", 50}, {"tick box", 140}, {"button", 240}, {"blank", 290}};

class TouchDragTest : public duilib_test::ControlsTestBase {
protected:
    TouchDragTest() { RegisterSystemControls(); }

    void OpenKind(const ListKind& kind, int above = 0) {
        w = Open(RowsLayout(kind.tag, above), 300, 200 + above);
        list = static_cast<CContainerUI*>(w->Find(L"list")->GetInterface(L"Container"));
        owner = static_cast<IListOwnerUI*>(w->Find(L"list")->GetInterface(L"IListOwner"));
        ASSERT_NE(list, nullptr);
        w->log.clear();
    }
    void Finger(UINT message, int x, int y) { Mouse(w->GetHWND(), message, x, y); }
    // What the pages hear from a row and its parts.
    std::vector<std::wstring> Acts() const {
        return w->Log({L"itemdown", L"itemselect", L"itemclick", L"itemactivate", L"click",
                       L"buttondown", L"selectchanged"});
    }
    bool Ticked(int row) {
        return static_cast<CCheckBoxUI*>(w->Find((L"t" + std::to_wstring(row)).c_str()))
            ->GetCheck();
    }
    int ScrollY() const { return list->GetScrollPos().cy; }
    // A window whose list shows the binder's n entries (given keep), the log cleared.
    CTouchListUI* OpenBound(const wchar_t* layout, IRowBinder& rows, int n,
                            EmBoundKeep keep = EmBoundKeep::nothing) {
        w = Open(layout, 300, 200);
        auto* touch = static_cast<CTouchListUI*>(w->Find(L"list"));
        list = touch;
        touch->SetBoundRows(&rows, n, keep);
        win32::PumpUntilIdle();
        w->log.clear();
        return touch;
    }

    TestWindow* w = nullptr;
    CContainerUI* list = nullptr;
    IListOwnerUI* owner = nullptr;
};

TEST_F(TouchDragTest, ADragFromAnyPartOfARowMovesTheListWithTheFingerAndActsOnNothing) {
    for (const ListKind& kind : kKinds) {
        for (const Start& start : kStarts) {
            SCOPED_TRACE(std::string(kind.name) + ", from the " + start.name);
            OpenKind(kind);
            CControlUI* focus = w->pm.GetFocus();
            const int x = start.x;
            Finger(win32::WM_MOUSEMOVE, x, 60);
            Finger(win32::WM_LBUTTONDOWN, x, 60);
            Finger(win32::WM_MOUSEMOVE, x, 56);  // within the drag distance: nothing yet
            EXPECT_EQ(ScrollY(), 0);
            Finger(win32::WM_MOUSEMOVE, x, 20);  // the content follows from the first point
            EXPECT_EQ(ScrollY(), 40);
            Finger(win32::WM_MOUSEMOVE, x + 30, 0);
            EXPECT_EQ(ScrollY(), 60);
            Finger(win32::WM_MOUSEMOVE, x, 90);  // down past the top: it stops there
            EXPECT_EQ(ScrollY(), 0);
            Finger(win32::WM_MOUSEMOVE, x, 10);
            EXPECT_EQ(ScrollY(), 80);
            Finger(win32::WM_LBUTTONUP, x, 10);
            Finger(win32::WM_MOUSEMOVE, x, 60);  // released: the list stays
            EXPECT_EQ(ScrollY(), 80);
            EXPECT_EQ(Acts(), std::vector<std::wstring>{});
            EXPECT_EQ(owner->GetCurSel(), -1);
            EXPECT_FALSE(Ticked(1));
            EXPECT_EQ(w->pm.GetFocus(), focus);
            EXPECT_NE(w->pm.GetCapture(), list);
        }
    }
}

TEST_F(TouchDragTest, ALongDragOfAShortListIsClampedAtBothEnds) {
    OpenKind(kKinds[0], 400);  // the list at 400 to 500
    Finger(win32::WM_LBUTTONDOWN, 240, 490);
    Finger(win32::WM_MOUSEMOVE, 240, 470);
    Finger(win32::WM_MOUSEMOVE, 240, 90);  // 400 pixels up, far above the list
    EXPECT_EQ(ScrollY(), 220);
    Finger(win32::WM_MOUSEMOVE, 240, 490);
    EXPECT_EQ(ScrollY(), 0);
    Finger(win32::WM_LBUTTONUP, 240, 490);
    EXPECT_EQ(Acts(), std::vector<std::wstring>{});
}

TEST_F(TouchDragTest, ATapDoesWhatATapDid) {
    struct Case {
        int x;
        int dy;  // the finger's wobble before the release, within the drag distance
        std::vector<std::wstring> acts;
        bool ticked;
    };
    const Case cases[] = {
        {50, 0, {L"itemdown:r1", L"itemselect:list", L"itemclick:r1"}, false},
        {50, -6, {L"itemdown:r1", L"itemselect:list", L"itemclick:r1"}, false},
        {140, 5, {L"buttondown:t1", L"click:t1", L"selectchanged:t1"}, true},
        {240, 0, {L"buttondown:b1", L"click:b1"}, false},
    };
    for (const ListKind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(c.x));
            OpenKind(kind);
            Finger(win32::WM_MOUSEMOVE, c.x, 60);
            Finger(win32::WM_LBUTTONDOWN, c.x, 60);
            // Nothing acts before the finger is lifted.
            EXPECT_EQ(Acts(), std::vector<std::wstring>{});
            if (c.dy != 0) Finger(win32::WM_MOUSEMOVE, c.x + 20, 60 + c.dy);
            Finger(win32::WM_LBUTTONUP, c.x, 60 + c.dy);
            EXPECT_EQ(Acts(), c.acts);
            EXPECT_EQ(Ticked(1), c.ticked);
            EXPECT_EQ(ScrollY(), 0);
            EXPECT_EQ(owner->GetCurSel(), c.x == 50 ? 1 : -1);
        }
    }
}

// A double tap on a row still activates it.
TEST_F(TouchDragTest, ADoubleTapActivatesTheRow) {
    OpenKind(kKinds[0]);
    Finger(win32::WM_LBUTTONDOWN, 50, 60);
    Finger(win32::WM_LBUTTONUP, 50, 60);
    Finger(win32::WM_LBUTTONDBLCLK, 50, 60);
    Finger(win32::WM_LBUTTONUP, 50, 60);
    EXPECT_EQ(w->Log({L"itemactivate"}), std::vector<std::wstring>{L"itemactivate:r1"});
}

// The rows rebuilt under a waiting finger (a room notice refreshing the list): the press is
// dropped, and neither the release nor a move acts on anything or fails.
TEST_F(TouchDragTest, RowsRemovedUnderAWaitingFingerTakeNothing) {
    for (int y : {60, 20}) {
        SCOPED_TRACE(y);
        OpenKind(kKinds[0]);
        Finger(win32::WM_LBUTTONDOWN, 240, 60);
        list->RemoveAll();
        win32::PumpUntilIdle();
        Finger(win32::WM_MOUSEMOVE, 240, y);
        Finger(win32::WM_LBUTTONUP, 240, y);
        EXPECT_EQ(Acts(), std::vector<std::wstring>{});
        EXPECT_EQ(w->pm.GetCapture(), nullptr);
        EXPECT_FALSE(w->pm.IsCaptured());
    }
}

// --- a press held while bound rows change --------------------------------------------------

// A page's rows bound to named entries, as in RowsLayout: a name (x 0 to 100), a tick box (120 to
// 160) and a button (200 to 280); each part is named after the entry it shows ("r", "t" and "b"
// before the entry's name), so that what acts says which entry it acted for.
struct NamedRows : IRowBinder {
    CControlUI* MakeRow() override {
        auto* row = new CListContainerElementUI;
        row->SetFixedHeight(40);
        auto* line = new CHorizontalLayoutUI;
        auto part = [line](CControlUI* c, int width) {
            c->SetFixedWidth(width);
            line->Add(c);
        };
        part(new CLabelUI, 100);
        part(new CControlUI, 20);
        part(new CCheckBoxUI, 40);
        part(new CControlUI, 40);
        part(new CButtonUI, 80);
        line->Add(new CControlUI);
        row->Add(line);
        return row;
    }
    void BindRow(CControlUI* row, int entry) override {
        const std::wstring& name = names[static_cast<size_t>(entry)];
        row->SetName(L"r" + name);
        auto* line = static_cast<CContainerUI*>(static_cast<CContainerUI*>(row)->GetItemAt(0));
        line->GetItemAt(0)->SetText(name);
        line->GetItemAt(2)->SetName(L"t" + name);
        line->GetItemAt(4)->SetName(L"b" + name);
    }
    std::string RowKey(int entry) const override {
        const std::wstring& name = names[static_cast<size_t>(entry)];
        return std::string(name.begin(), name.end());
    }
    std::vector<std::wstring> names;
};

// Entries e0, e1, ... for a list of n.
std::vector<std::wstring> Names(int n) {
    std::vector<std::wstring> names;
    for (int i = 0; i < n; ++i) names.push_back(L"e" + std::to_wstring(i));
    return names;
}

// The finger is held on a row of e6 (the list scrolled five rows down, the row at 40 to 80) while
// the list changes; whatever comes to show under the finger, the release acts for e6 or for
// nothing, and the finger can still drag the list.
// The parts of a row a finger presses, and what a tap on each does for entry e6.
struct RowPart {
    const char* name;
    int x;
    std::vector<std::wstring> acts;
};
const RowPart kRowParts[] = {
    {"name", 50, {L"itemdown:re6", L"itemselect:list", L"itemclick:re6"}},
    {"tick box", 140, {L"buttondown:te6", L"click:te6", L"selectchanged:te6"}},
    {"button", 240, {L"buttondown:be6", L"click:be6"}},
};

TEST_F(TouchDragTest, APressHeldOnABoundRowActsOnlyForTheEntryItPressed) {
    struct Change {
        const char* name;
        bool bKeepsThePress;
        std::function<void(CTouchListUI*, NamedRows&)> apply;
    };
    auto insertAt = [](size_t at) {
        return [at](CTouchListUI* l, NamedRows& rows) {
            rows.names.insert(rows.names.begin() + static_cast<std::ptrdiff_t>(at), L"new");
            l->SetBoundRows(&rows, static_cast<int>(rows.names.size()), EmBoundKeep::place);
        };
    };
    const Change changes[] = {
        {"an entry added above the view", false, insertAt(2)},
        {"an entry added in view above the row", false, insertAt(5)},
        {"another entry in its place, the count kept", false,
         [](CTouchListUI* l, NamedRows& rows) {
             rows.names[6] = L"e6b";
             l->SetBoundRows(&rows, static_cast<int>(rows.names.size()),
                             EmBoundKeep::placeAndSelection);
         }},
        {"the entry itself leaves the list", false,
         [](CTouchListUI* l, NamedRows& rows) {
             rows.names.erase(rows.names.begin() + 6);
             l->SetBoundRows(&rows, static_cast<int>(rows.names.size()), EmBoundKeep::place);
         }},
        {"the page scrolls the list", false,
         [](CTouchListUI* l, NamedRows&) { l->ScrollToItem(9); }},
        {"the same entries given again", true,
         [](CTouchListUI* l, NamedRows& rows) {
             l->SetBoundRows(&rows, static_cast<int>(rows.names.size()),
                             EmBoundKeep::placeAndSelection);
         }},
        {"the rows bound again", true, [](CTouchListUI* l, NamedRows&) { l->RebindRows(); }},
    };
    for (const Change& change : changes) {
        for (const RowPart& part : kRowParts) {
            SCOPED_TRACE(std::string(change.name) + ", on the " + part.name);
            w = Open(
                L"<Window size=\"300,200\"><VerticalLayout><TouchList name=\"list\" "
                L"height=\"100\" vscrollbar=\"false\"/><Control/></VerticalLayout></Window>",
                300, 200);
            auto* touch = static_cast<CTouchListUI*>(w->Find(L"list"));
            list = touch;
            NamedRows rows;
            for (int i = 0; i < 20; ++i) rows.names.push_back(L"e" + std::to_wstring(i));
            touch->SetBoundRows(&rows, 20);
            touch->SetScrollPos(SIZE{0, 200});
            win32::PumpUntilIdle();
            w->log.clear();

            Finger(win32::WM_LBUTTONDOWN, part.x, 60);
            change.apply(touch, rows);
            win32::PumpUntilIdle();
            Finger(win32::WM_LBUTTONUP, part.x, 60);
            EXPECT_EQ(Acts(), change.bKeepsThePress ? part.acts : std::vector<std::wstring>{});

            // Held again across the change, the finger drags the list as ever.
            w->log.clear();
            Finger(win32::WM_LBUTTONDOWN, part.x, 60);
            change.apply(touch, rows);
            win32::PumpUntilIdle();
            const int y = ScrollY();
            Finger(win32::WM_MOUSEMOVE, part.x, 30);
            Finger(win32::WM_LBUTTONUP, part.x, 30);
            EXPECT_EQ(ScrollY(), y + 30);
            EXPECT_EQ(Acts(), std::vector<std::wstring>{});
            EXPECT_FALSE(w->pm.IsCaptured());
            touch->SetBoundRows(nullptr, 0);  // the rows go before their binder
        }
    }
}

// Named rows as wide as the list, for a packed list (its cells as wide as their rows).
struct WideNamedRows : NamedRows {
    CControlUI* MakeRow() override {
        CControlUI* row = NamedRows::MakeRow();
        row->SetFixedWidth(300);
        return row;
    }
};

// Keyed rows (laid out as items, so that a row may take its own height): the finger holds e6's
// row (the list scrolled five rows down, e6 at 40 to 80) while the page gives its entries again.
// The row of e6 is the same control wherever e6 goes and the press stays e6's: a row still under
// the finger taps e6, a row moved away acts for e6 or not at all, a row whose entry left acts
// on nothing; no other entry ever takes the press.
TEST_F(TouchDragTest, AKeyedRowHoldsItsPressForItsEntryWhereverItGoes) {
    enum class EmOutcome { tap, forE6Only, nothing };
    struct Change {
        const char* name;
        std::function<void(std::vector<std::wstring>&)> apply;
        EmBoundKeep keep;
        EmOutcome outcome;
    };
    auto insertAt = [](std::ptrdiff_t at) {
        return [at](std::vector<std::wstring>& names) { names.insert(names.begin() + at, L"new"); };
    };
    const Change changes[] = {
        {"an entry added above the view", insertAt(2), EmBoundKeep::place, EmOutcome::tap},
        {"an entry added at the top of the view", insertAt(5), EmBoundKeep::place, EmOutcome::tap},
        {"an entry added below the row", insertAt(7), EmBoundKeep::place, EmOutcome::tap},
        {"the entries given again", [](std::vector<std::wstring>&) {},
         EmBoundKeep::placeAndSelection, EmOutcome::tap},
        {"another list that holds the entry further down", insertAt(0), EmBoundKeep::nothing,
         EmOutcome::forE6Only},
        {"the entry leaves the list",
         [](std::vector<std::wstring>& names) { names.erase(names.begin() + 6); },
         EmBoundKeep::place, EmOutcome::nothing},
    };
    for (const Change& change : changes) {
        for (const RowPart& part : kRowParts) {
            SCOPED_TRACE(std::string(change.name) + ", on the " + part.name);
            w = Open(
                L"<Window size=\"300,200\"><VerticalLayout><TouchList name=\"list\" "
                L"height=\"100\" autolayout=\"false\" vscrollbar=\"false\"/><Control/>"
                L"</VerticalLayout></Window>",
                300, 200);
            auto* touch = static_cast<CTouchListUI*>(w->Find(L"list"));
            list = touch;
            WideNamedRows rows;
            rows.names = Names(20);
            touch->SetKeyedRows(rows, 20);
            win32::PumpUntilIdle();
            touch->SetScrollPos(SIZE{0, 200});
            win32::PumpUntilIdle();
            w->log.clear();

            Finger(win32::WM_LBUTTONDOWN, part.x, 60);
            change.apply(rows.names);
            touch->SetKeyedRows(rows, static_cast<int>(rows.names.size()), change.keep);
            win32::PumpUntilIdle();
            Finger(win32::WM_LBUTTONUP, part.x, 60);
            const std::vector<std::wstring> acts = Acts();
            for (const std::wstring& act : acts)
                EXPECT_TRUE(act == L"itemselect:list" || act.ends_with(L"e6")) << "acted: " << act;
            if (change.outcome == EmOutcome::tap) {
                EXPECT_EQ(acts, part.acts);
            } else if (change.outcome == EmOutcome::nothing) {
                EXPECT_EQ(acts, std::vector<std::wstring>{});
            }
            EXPECT_FALSE(w->pm.IsCaptured());
        }
    }
}

// A list of named rows whose tick box and button show each entry's state: the button's caption
// (a toggle: "mute" or "unmute") and the tick.
struct ToggleRows : NamedRows {
    void BindRow(CControlUI* row, int entry) override {
        NamedRows::BindRow(row, entry);
        auto* line = static_cast<CContainerUI*>(static_cast<CContainerUI*>(row)->GetItemAt(0));
        static_cast<COptionUI*>(line->GetItemAt(2))->SelectedNoMsg(ticked.count(entry) != 0);
        line->GetItemAt(4)->SetText(muted.count(entry) != 0 ? L"unmute" : L"mute");
    }
    std::set<int> muted;
    std::set<int> ticked;
};

const wchar_t kBoundList[] =
    L"<Window size=\"300,200\"><VerticalLayout><TouchList name=\"list\" height=\"100\" "
    L"vscrollbar=\"false\"/><Button name=\"bar\" height=\"40\" text=\"mute\"/><Control/>"
    L"</VerticalLayout></Window>";

// A toggle held while its own state changes elsewhere (another console mutes the room): the
// release does nothing, neither act; a check box ticked by another hand the same. A press whose
// control still shows what it showed acts. The same holds for a button outside any list.
TEST_F(TouchDragTest, AHeldToggleWhoseMeaningChangedDoesNothing) {
    struct Case {
        const char* name;
        int x;  // in the row of e1 (y 40 to 80), or -1: the button under the list
        std::function<void(ToggleRows&, CControlUI* bar)> change;
        std::vector<std::wstring> acts;
    };
    const Case cases[] = {
        {"the row's toggle turns", 240, [](ToggleRows& r, CControlUI*) { r.muted.insert(1); }, {}},
        {"the row's tick box is ticked elsewhere",
         140,
         [](ToggleRows& r, CControlUI*) { r.ticked.insert(1); },
         {}},
        {"another row's toggle turns",
         240,
         [](ToggleRows& r, CControlUI*) { r.muted.insert(0); },
         {L"buttondown:be1", L"click:be1"}},
        {"the row drawn again as it was",
         140,
         [](ToggleRows&, CControlUI*) {},
         {L"buttondown:te1", L"click:te1", L"selectchanged:te1"}},
        {"the bar's toggle turns",
         -1,
         [](ToggleRows&, CControlUI* bar) { bar->SetText(L"unmute"); },
         {L"buttondown:bar"}},
        {"the bar's toggle as it was",
         -1,
         [](ToggleRows&, CControlUI*) {},
         {L"buttondown:bar", L"click:bar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToggleRows rows;
        rows.names = Names(5);
        CTouchListUI* touch = OpenBound(kBoundList, rows, 5);
        CControlUI* bar = w->Find(L"bar");
        const int x = c.x >= 0 ? c.x : 150;
        const int y = c.x >= 0 ? 60 : 120;
        Finger(win32::WM_LBUTTONDOWN, x, y);
        c.change(rows, bar);
        touch->RebindRows();  // the page draws the notice
        win32::PumpUntilIdle();
        Finger(win32::WM_LBUTTONUP, x, y);
        EXPECT_EQ(w->Log({L"buttondown", L"click", L"selectchanged"}), c.acts);
        touch->SetBoundRows(nullptr, 0);
    }
}

// The page gives its rows again (CBoundPlace) while a finger holds e6's button (the list scrolled
// five rows down, e6 at 40 to 80); e4 was tapped before and is the list's selection. A change
// above the finger that keeps the count (e2 leaves, a room joins at the end) brings e7 under it:
// the release does nothing and the selection does not pass to another entry. The same change
// below the finger (e15 leaves) keeps the press: the tap acts on e6.
TEST_F(TouchDragTest, ASwapAboveTheFingerThatKeepsTheCountTakesThePressAndNoOtherEntry) {
    struct Case {
        const char* name;
        size_t leaves;
        std::vector<std::wstring> acts;
    };
    const Case cases[] = {{"above the finger", 2, {}},
                          {"below the finger", 15, {L"buttondown:be6", L"click:be6"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedRows rows;
        rows.names = Names(20);
        CBoundPlace place;
        CTouchListUI* touch = OpenBound(kBoundList, rows, 20, place.Next(L"", rows, 20));
        touch->SetScrollPos(SIZE{0, 160});  // e4 at 0 to 40, e6 at 80 to 120
        win32::PumpUntilIdle();
        Finger(win32::WM_LBUTTONDOWN, 50, 20);
        Finger(win32::WM_LBUTTONUP, 50, 20);
        ASSERT_EQ(touch->GetCurSel(), 4);
        touch->SetScrollPos(SIZE{0, 200});
        win32::PumpUntilIdle();
        w->log.clear();

        Finger(win32::WM_LBUTTONDOWN, 240, 60);
        rows.names.erase(rows.names.begin() + static_cast<std::ptrdiff_t>(c.leaves));
        rows.names.push_back(L"z");
        touch->SetBoundRows(&rows, 20, place.Next(L"", rows, 20));
        win32::PumpUntilIdle();
        Finger(win32::WM_LBUTTONUP, 240, 60);
        EXPECT_EQ(Acts(), c.acts);
        const int sel = touch->GetCurSel();
        EXPECT_TRUE(sel == -1 || rows.names[static_cast<size_t>(sel)] == L"e4")
            << "the selection passed to "
            << std::string(rows.names[sel].begin(), rows.names[sel].end());
        touch->SetBoundRows(nullptr, 0);
    }
}

// The finger holds the last entry's row (the list scrolled to its end); the entry leaves and the
// list, given one entry less, scrolls back a row: the row that showed it shows none. The release
// does nothing (a row that kept the press would take it: "itemdown", and the list's selection).
TEST_F(TouchDragTest, ARowLeftWithNoEntryDropsItsHeldPress) {
    NamedRows rows;
    rows.names = Names(20);
    CTouchListUI* touch = OpenBound(kBoundList, rows, 20);
    touch->SetScrollPos(SIZE{0, 700});  // e19 at 60 to 100
    win32::PumpUntilIdle();
    w->log.clear();
    Finger(win32::WM_LBUTTONDOWN, 50, 80);
    CControlUI* held = touch->GetRowOfEntry(19);
    ASSERT_NE(held, nullptr);
    rows.names.pop_back();
    touch->SetBoundRows(&rows, 19, EmBoundKeep::place);
    win32::PumpUntilIdle();
    ASSERT_EQ(touch->GetEntryOfRow(held), -1) << "the row shows no entry now";
    Finger(win32::WM_LBUTTONUP, 50, 80);
    EXPECT_EQ(Acts(), std::vector<std::wstring>{});
    touch->SetBoundRows(nullptr, 0);
}

// Taps on the buttons of the rows in view (186 rooms, the view at the top) while rooms join and
// leave below the view every second, each tap held 120 or 200 ms, on the virtual time of the
// loop: every tap acts, and on the room tapped.
TEST_F(TouchDragTest, TapsAreNotLostToRowsComingAndGoingElsewhere) {
    NamedRows rows;
    rows.names = Names(186);
    CBoundPlace place;
    CTouchListUI* touch = OpenBound(kBoundList, rows, 186, place.Next(L"", rows, 186));
    int joined = 0;
    std::vector<std::wstring> expected;
    const int taps = 100;
    int tap = 0;
    int downAt = -1, row = 0, hold = 0;
    for (int now = 0; tap < taps; now += 10) {
        if (now % 1000 == 0) {  // a room joins or leaves below the view
            if (joined % 2 == 0)
                rows.names.insert(rows.names.begin() + 40, L"j" + std::to_wstring(joined));
            else
                rows.names.erase(rows.names.begin() + 40);
            ++joined;
            const int n = static_cast<int>(rows.names.size());
            touch->SetBoundRows(&rows, n, place.Next(L"", rows, n));
            win32::PumpUntilIdle();
        }
        if (downAt < 0 && now % 70 == 0) {
            row = tap % 2;  // e0 at 0 to 40, e1 at 40 to 80
            hold = tap % 2 == 0 ? 120 : 200;
            downAt = now;
            Finger(win32::WM_LBUTTONDOWN, 240, 20 + 40 * row);
        } else if (downAt >= 0 && now - downAt >= hold) {
            Finger(win32::WM_LBUTTONUP, 240, 20 + 40 * row);
            expected.push_back(L"click:be" + std::to_wstring(row));
            downAt = -1;
            ++tap;
        }
    }
    EXPECT_GE(joined, 10);
    EXPECT_EQ(w->Log({L"click"}), expected);
    touch->SetBoundRows(nullptr, 0);
}

TEST_F(TouchDragTest, TheWheelMovesTheListByARowOverAnyPartOfARow) {
    for (const ListKind& kind : kKinds) {
        for (const Start& start : kStarts) {
            SCOPED_TRACE(std::string(kind.name) + ", over the " + start.name);
            OpenKind(kind);
            auto notch = [&](int delta) {
                win32::InjectMouse(win32::WM_MOUSEWHEEL, ScreenPoint(w->GetHWND(), start.x, 60),
                                   delta);
                win32::PumpUntilIdle();
            };
            notch(-win32::WHEEL_DELTA);
            EXPECT_EQ(ScrollY(), 40);
            notch(-win32::WHEEL_DELTA);
            EXPECT_EQ(ScrollY(), 80);
            notch(win32::WHEEL_DELTA);
            EXPECT_EQ(ScrollY(), 40);
            EXPECT_EQ(owner->GetCurSel(), -1);
            EXPECT_EQ(Acts(), std::vector<std::wstring>{});
        }
    }
}

// Rows spaced apart: a notch is a row with the space below it.
TEST_F(TouchDragTest, AWheelNotchCountsTheSpaceBetweenRows) {
    w = Open(
        L"<Window size=\"300,200\"><VerticalLayout><TouchList name=\"list\" columns=\"2\" "
        L"childpadding=\"10\" height=\"100\" vscrollbar=\"false\">" +
            [] {
                std::wstring rows;
                for (int i = 0; i < 10; ++i)
                    rows +=
                        L"<ListContainerElement height=\"40\"><Button/>"
                        L"</ListContainerElement>";
                return rows;
            }() +
            L"</TouchList><Control/></VerticalLayout></Window>",
        300, 200);
    list = static_cast<CContainerUI*>(w->Find(L"list")->GetInterface(L"Container"));
    win32::InjectMouse(win32::WM_MOUSEWHEEL, ScreenPoint(w->GetHWND(), 220, 20),
                       -win32::WHEEL_DELTA);
    win32::PumpUntilIdle();
    EXPECT_EQ(ScrollY(), 50);
}

// --- letter index --------------------------------------------------------------------------

// A strip of 550 pixels, as beside the call page's book: the 27 letters share its height.
TEST_F(TouchDragTest, TheLetterIndexPicksTheLetterDrawnUnderTheFingerOnAShortStrip) {
    TestWindow* win = Open(
        L"<Window size=\"100,600\"><HorizontalLayout><LetterIndex name=\"idx\" width=\"40\" "
        L"height=\"550\" textcolor=\"#FFFF0000\" font=\"-1\"/><Control/></HorizontalLayout>"
        L"</Window>",
        100, 600);
    auto* idx = static_cast<CLetterIndexUI*>(win->Find(L"idx"));
    ASSERT_NE(idx, nullptr);
    const float row = 550.0f / 27.0f;
    EXPECT_FLOAT_EQ(idx->GetDrawnRowHeight(), row);
    std::vector<int> sent;
    win->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"letterindexclk") sent.push_back(static_cast<int>(msg.wParam));
    };
    struct Case {
        int y;
        const wchar_t* letter;
    } cases[] = {{0, L"#"}, {19, L"#"}, {21, L"A"}, {170, L"H"}, {540, L"Z"}, {549, L"Z"}};
    for (const Case& c : cases) {
        sent.clear();
        Mouse(win->GetHWND(), win32::WM_LBUTTONDOWN, 20, c.y);
        EXPECT_EQ(idx->GetText(), c.letter) << c.y;
        // The picked letter is drawn in its own cell of the strip.
        const int top = static_cast<int>(static_cast<float>(idx->GetPickedRow()) * row);
        EXPECT_FALSE(RectEmpty(duilib_test::PixelBounds(
            win->pm, RECT{0, top, 40, top + static_cast<int>(row)}, duilib_test::Reddish)))
            << c.y;
        Mouse(win->GetHWND(), win32::WM_LBUTTONUP, 20, c.y);
        EXPECT_EQ(sent, std::vector<int>{idx->GetPickedRow()}) << c.y;
    }
    // Dragging along the strip follows the letters too.
    Mouse(win->GetHWND(), win32::WM_LBUTTONDOWN, 20, 5);
    Mouse(win->GetHWND(), win32::WM_MOUSEMOVE, 20, 530);
    EXPECT_EQ(idx->GetText(), L"Z");
    Mouse(win->GetHWND(), win32::WM_LBUTTONUP, 20, 530);
}

}  // namespace touchdrag
