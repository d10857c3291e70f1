// The date picker built from the skin's layout: its day grid, paging, the tapped date handed
// back through the bus, its place under the caller's point and hiding.
#include "app/CalendarLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/LogicRegistry.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "tests/app/appframe_util.h"
#include "tests/common/notify.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/messages.h"
#include "win32/pump.h"
#include "win32/systime.h"
#include "win32/window.h"

namespace {

using Kind = CCalendarLogic::EmDayKind;

// Value-initialising the record leaves the time of day and wDayOfWeek zero, so the picker gets a
// bare date. Nothing checks the range here: an impossible date would go through as it stands.
win32::SYSTEMTIME Date(int year, int month, int day) {
    win32::SYSTEMTIME st{};
    st.wYear = static_cast<win32::WORD>(year);
    st.wMonth = static_cast<win32::WORD>(month);
    st.wDay = static_cast<win32::WORD>(day);
    return st;
}

// The texts of UI_CALENDAR_DATE_SEL as a window of the bus receives them.
std::vector<std::wstring> g_picked;

// The text behind wParam belongs to the sender, so it is copied while the message is being
// handled. A null wParam is recorded as an empty text, so that a message without a date still
// shows in the count. Other messages take the default handling.
win32::LRESULT RecorderProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                            win32::LPARAM lParam) {
    if (msg == UI_CALENDAR_DATE_SEL) {
        g_picked.emplace_back(wParam != 0 ? reinterpret_cast<const wchar_t*>(wParam) : L"");
        return 0;
    }
    return win32::DefWindowProc(hwnd, msg, wParam, lParam);
}

// Runs the real picker inside the app frame, with a fixed clock and a bus whose one added window
// is the recorder. Nothing hands the bus to the picker: it finds it by itself, so the bus has to
// exist before a day is tapped.
class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock goes in before the frame starts, so that whatever reads the date from then on
        // sees 20 June 2024.
        win32::SetSystemTimeSource(&clock);
        apptest::StartAppFrame();
        bus = new CZelMsgManager;
        recorder = apptest::CreateHelperWindow(L"CalendarRecorder", &RecorderProc);
        bus->AddWindow(recorder);
        g_picked.clear();
        // A failed assertion here skips the test body, but TearDown still runs. That is why the
        // recorder and the bus are made before the first assertion.
        ASSERT_TRUE(Wm()->ShowWindow(kWndCalendarDlg, true));
        logic = CCalendarLogic::GetInstance();
        ASSERT_NE(logic, nullptr);
    }
    void TearDown() override {
        // Messages still queued are delivered while the recorder and the bus exist. After that the
        // window goes before the bus it was added to, and the clock is unset last, because it is a
        // member that dies with the fixture.
        win32::PumpUntilIdle();
        win32::DestroyWindow(recorder);
        delete bus;
        apptest::EndAppFrame();
        win32::SetSystemTimeSource(nullptr);
    }
    static AppFrame::IWindowManager* Wm() { return AppFrame::IWindowManager::GetInstance(); }
    DuiLib::CPaintManagerUI* Pm() { return &Wm()->GetWindow(kWndCalendarDlg)->GetPaintManager(); }
    // Gives null when the control is missing and also when it is of another type.
    DuiLib::CTouchListUI* List() {
        return dynamic_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(Pm(), L"DateList"));
    }
    // Raises the click notification on the control directly, without mouse input or a hit test.
    // The assertion leaves only this helper when the button is missing; the test itself goes on.
    void Click(const wchar_t* button) {
        DuiLib::CControlUI* c = AppFrame::FindControl(Pm(), button);
        ASSERT_NE(c, nullptr);
        zel_test::Notify(*Pm(), c, L"click");
    }
    // A tap on a cell: the list selects it, as a finger's press does.
    void Tap(int cell) {
        ASSERT_TRUE(List()->SelectItem(cell, false));
        win32::PumpUntilIdle();
    }
    // The kind is needed because a day number can stand in the grid twice: in June 2023 the 1 is
    // in cell 4 (June) and again in cell 34 (July). A highlighted day has its own kind and is not
    // found as kThisMonth. The answer is -1 when no cell matches.
    int CellOf(int day, Kind kind) {
        const auto& cells = logic->GetCells();
        for (int i = 0; i < CCalendarLogic::kCells; ++i)
            if (cells[i].nDay == day && cells[i].nKind == kind) return i;
        return -1;
    }
    // Reads the label inside the list's item, so a test sees the text on show and not just the
    // logic's own cells. A missing label reads as empty.
    std::wstring DayText(int cell) {
        DuiLib::CControlUI* item = List()->GetItemAt(cell);
        DuiLib::CControlUI* label = Pm()->FindSubControlByName(item, L"lbdate");
        return label != nullptr ? std::wstring(label->GetText()) : L"";
    }

    win32::FakeSystemTime clock{Date(2024, 6, 20)};
    CZelMsgManager* bus = nullptr;
    win32::HWND recorder = nullptr;
    CCalendarLogic* logic = nullptr;
};

struct GridCase {
    int year, month;
    // Weekdays count from Sunday as 0, so firstWeekday is also the number of cells taken by the
    // month before.
    int firstWeekday, days;
    // For February 2024, January's 31 days less 4 leading cells plus 1 gives 28.
    int leadingFirst;  // the day of cell 0 (the previous month's when firstWeekday > 0)
};

class CalendarGrid : public CalendarTest, public ::testing::WithParamInterface<GridCase> {};

// Checks the three runs of the grid by index. February 2024 begins at cell 4 and has 29 days, so
// cells 0 to 3 belong to January, cell 32 holds the 29th and cell 33 is 1 March.
TEST_P(CalendarGrid, CellsFollowTheMonthsFirstWeekdayAndLength) {
    const GridCase& c = GetParam();
    // Showing day 1 puts the highlight on the month's first cell, so the last day can be expected
    // as plain kThisMonth.
    logic->ShowAt(100, 400, Date(c.year, c.month, 1));
    EXPECT_EQ(CCalendarLogic::FirstWeekday(c.year, c.month), c.firstWeekday);
    EXPECT_EQ(CCalendarLogic::DaysInMonth(c.year, c.month), c.days);
    const auto& cells = logic->GetCells();
    EXPECT_EQ(cells[0].nDay, c.leadingFirst);
    for (int i = 0; i < c.firstWeekday; ++i) EXPECT_EQ(cells[i].nKind, Kind::kPrevMonth) << i;
    EXPECT_EQ(cells[c.firstWeekday].nKind, Kind::kHighlighted);
    EXPECT_EQ(cells[c.firstWeekday + c.days - 1].nDay, c.days);
    EXPECT_EQ(cells[c.firstWeekday + c.days - 1].nKind, Kind::kThisMonth);
    for (int i = c.firstWeekday + c.days; i < CCalendarLogic::kCells; ++i) {
        EXPECT_EQ(cells[i].nKind, Kind::kNextMonth) << i;
        EXPECT_EQ(cells[i].nDay, i - c.firstWeekday - c.days + 1) << i;
    }
    ASSERT_EQ(List()->GetCount(), CCalendarLogic::kCells);
    EXPECT_EQ(DayText(0), std::to_wstring(c.leadingFirst));
    // Filling the grid also selects the highlighted day in the list. That goes through the same
    // list as a tap, hence the check below that nothing was handed back.
    EXPECT_EQ(List()->GetCurSel(), c.firstWeekday);
    EXPECT_EQ(AppFrame::GetControlText(Pm(), L"lbYandM"),
              std::to_wstring(c.year) + L"年" + std::to_wstring(c.month) + L"月");
    EXPECT_TRUE(g_picked.empty()) << "the grid's own selection is not a pick";
}

// The set covers both sides of the century rule (1900 with 28 days, 2000 with 29), a month without
// leading days, and a January whose leading days come from the year before.
INSTANTIATE_TEST_SUITE_P(Months, CalendarGrid,
                         ::testing::Values(GridCase{1900, 2, 4, 28, 28},  // 1900 is no leap year
                                           GridCase{2000, 2, 2, 29, 30},
                                           GridCase{2024, 2, 4, 29, 28},
                                           GridCase{2015, 3, 0, 31, 1},  // no day of February shows
                                           GridCase{2021, 1, 5, 31, 27}),  // 27 to 31 December lead
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                             // gtest takes only letters, digits and underscores in these names and
                             // wants each one unique; year and month give "2024_2".
                             return std::to_string(info.param.year) + "_" +
                                    std::to_string(info.param.month);
                         });

// The day number stays while the month turns: 15 December 2023 becomes 15 January 2024 after one
// page forward. Two pages back then cross the year again to November 2023.
TEST_F(CalendarTest, PagingWrapsTheYearBothWays) {
    logic->ShowAt(100, 400, Date(2023, 12, 15));
    Click(L"BtnNext");
    EXPECT_EQ(logic->GetShownYear(), 2024);
    EXPECT_EQ(logic->GetShownMonth(), 1);
    EXPECT_EQ(logic->GetDateText(), L"2024年1月15日");
    EXPECT_EQ(AppFrame::GetControlText(Pm(), L"lbYandM"), L"2024年1月");
    Click(L"BtnLast");
    Click(L"BtnLast");
    EXPECT_EQ(logic->GetShownYear(), 2023);
    EXPECT_EQ(logic->GetShownMonth(), 11);
    EXPECT_EQ(AppFrame::GetControlText(Pm(), L"lbYandM"), L"2023年11月");
    // November 2023 begins on a Wednesday, so the 30th is in cell 3 + 29 = 32.
    EXPECT_EQ(CellOf(30, Kind::kThisMonth), CCalendarLogic::FirstWeekday(2023, 11) + 29);
}

// The highlight goes by day and month, not by year: 15 June 2023 is highlighted in June 2024 too,
// in cell 6 + 14 = 20. In another month the same number is a plain kThisMonth day, as the paged
// cases of CalendarTap expect.
TEST_F(CalendarTest, TheHighlightedDayShowsInTheSameMonthOfAnotherYear) {
    logic->ShowAt(100, 400, Date(2023, 6, 15));
    for (int i = 0; i < 12; ++i) Click(L"BtnNext");
    ASSERT_EQ(logic->GetShownYear(), 2024);
    const int cell = CellOf(15, Kind::kHighlighted);
    EXPECT_EQ(cell, CCalendarLogic::FirstWeekday(2024, 6) + 14);
    EXPECT_EQ(List()->GetCurSel(), cell);
    // Today (20 June 2024) is marked in its month.
    EXPECT_TRUE(logic->GetCells()[CellOf(20, Kind::kThisMonth)].bToday);
    // Only the shown month's cells are counted, so this says nothing about a mark on a greyed day.
    EXPECT_EQ(std::count_if(logic->GetCells().begin(), logic->GetCells().end(),
                            [](const CCalendarLogic::TDayCell& c) {
                                return c.bToday && c.nKind == Kind::kThisMonth;
                            }),
              1);
}

struct TapCase {
    const char* name;
    win32::SYSTEMTIME start;
    int pages;  // BtnNext presses (negative: BtnLast)
    int day;
    Kind kind;
    // The whole date expected from the bus, with the year and month of the tapped cell, which for
    // a greyed day differ from the shown month.
    const wchar_t* picked;
};

class CalendarTap : public CalendarTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(CalendarTap, TheTappedDayIsHandedBackAndThePickerHides) {
    const TapCase& c = GetParam();
    logic->ShowAt(100, 400, c.start);
    // At most one of the two loops runs, depending on the sign of pages; with 0 neither does.
    for (int i = 0; i < c.pages; ++i) Click(L"BtnNext");
    for (int i = 0; i > c.pages; --i) Click(L"BtnLast");
    const int cell = CellOf(c.day, c.kind);
    // Stops before a cell of -1 could be passed to the list.
    ASSERT_GE(cell, 0);
    Tap(cell);
    // Exactly one message: a second one, for instance from the grid selecting a day by itself,
    // would fail here.
    ASSERT_EQ(g_picked.size(), 1u);
    EXPECT_EQ(g_picked[0], c.picked);
    EXPECT_FALSE(Wm()->IsWindowVisible(kWndCalendarDlg));
}

// December 2023 begins on a Friday and has 31 days, so 2 January is in cell 5 + 31 + 1 = 37.
// January 2024 begins on a Monday, so cell 0 is 31 December.
INSTANTIATE_TEST_SUITE_P(
    Taps, CalendarTap,
    ::testing::Values(
        TapCase{"DayOfTheMonth", Date(2023, 6, 15), 0, 3, Kind::kThisMonth, L"2023年6月3日"},
        // A greyed day of the next month, across the year's end.
        TapCase{"NextMonthsDay", Date(2023, 12, 15), 0, 2, Kind::kNextMonth, L"2024年1月2日"},
        TapCase{"PreviousMonthsDay", Date(2024, 1, 10), 0, 31, Kind::kPrevMonth, L"2023年12月31日"},
        // After paging, the day numbered like the shown day is a pick like any other.
        TapCase{"ShownDayAfterPaging", Date(2023, 6, 15), 1, 15, Kind::kThisMonth,
                L"2023年7月15日"},
        TapCase{"ShownDayTwoMonthsBack", Date(2023, 6, 15), -2, 15, Kind::kThisMonth,
                L"2023年4月15日"}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(CalendarTest, PlacedUnderThePointAndKeptBelowTheParentsTop) {
    win32::HWND hWnd = Wm()->GetWindow(kWndCalendarDlg)->GetHWND();
    win32::RECT own{};
    win32::GetWindowRect(hWnd, &own);
    const int w = own.right - own.left;
    const int h = own.bottom - own.top;
    win32::RECT parent{};
    // Without a parent the rectangle stays zero, and the expected places below are then plain
    // screen coordinates.
    if (win32::HWND hParent = win32::GetParent(hWnd)) win32::GetWindowRect(hParent, &parent);

    logic->ShowAt(600, 700, Date(2024, 6, 1));
    win32::GetWindowRect(hWnd, &own);
    // The bottom edge lies 78 below the given point: for y = 700 it is at 778 from the parent's
    // top, whatever the height. Sideways the picker is centred on x, with w / 2 rounded down.
    EXPECT_EQ(own.top, 700 - h + 78 + parent.top);
    EXPECT_EQ(own.left, 600 + parent.left - w / 2);
    EXPECT_EQ(own.right - own.left, w);

    // Unclamped, the top would be 20 - h + 78 = 98 - h from the parent's top, which is negative
    // for a picker taller than 98.
    logic->ShowAt(600, 20, Date(2024, 6, 1));  // above the parent's top: clamped to it
    win32::GetWindowRect(hWnd, &own);
    EXPECT_EQ(own.top, parent.top);
}

TEST_F(CalendarTest, HidesWhenItLosesActivation) {
    logic->ShowAt(100, 400, Date(2024, 6, 1));
    ASSERT_TRUE(Wm()->IsWindowVisible(kWndCalendarDlg));
    win32::HWND hWnd = Wm()->GetWindow(kWndCalendarDlg)->GetHWND();
    // SendMessage returns after the window has handled the message, so the picker must be hidden
    // already, without a pump.
    win32::SendMessage(hWnd, win32::WM_ACTIVATE, win32::WA_INACTIVE, 0);
    EXPECT_FALSE(Wm()->IsWindowVisible(kWndCalendarDlg));
}

}  // namespace
