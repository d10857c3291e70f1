// The date picker, the window "CalendarDlg" (layout "calendarLayout") driven by CCalendarLogic.
// The custom-settings page shows the window and places it with ShowAt under a point of its own
// window with a starting date; the operator pages through months and taps a day; the picker
// posts the chosen date as text (UI_CALENDAR_DATE_SEL, "%d年%d月%d日") and hides itself. It also
// hides when it loses activation.
//
// UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

class CCalendarLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CCalendarLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // Cell kinds of the day grid.
    enum EmDayKind : int32_t {
        kHighlighted = 0,  // the date given to ShowAt (its day and month; any year)
        kThisMonth = 1,
        kPrevMonth = 2,
        kNextMonth = 3,
        kEmpty = 4,
    };
    struct TDayCell {
        int32_t nDay = 0;
        int32_t nKind = kEmpty;
        bool bToday = false;
    };
    static constexpr int kCells = 42;  // six weeks of seven days, Sunday first

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnLast(DuiLib::TNotifyUI& msg);
    bool OnBtnNext(DuiLib::TNotifyUI& msg);
    bool OnDateListItemClick(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Places the picker: x, y a point in the parent window's coordinates; shows the month of
    // date with that date highlighted. The caller shows the window.
    void ShowAt(int x, int y, const win32::SYSTEMTIME& date);

    const std::array<TDayCell, kCells>& GetCells() const { return m_aCells; }
    int GetShownYear() const { return m_nShownYear; }
    int GetShownMonth() const { return m_nShownMonth; }
    int GetShownDay() const { return m_nShownDay; }
    const std::wstring& GetDateText() const { return m_strDate; }

    // The weekday of the first day of a month (0 Sunday ... 6 Saturday) and its days.
    static int FirstWeekday(int year, int month);
    static int DaysInMonth(int year, int month);

private:
    void TurnMonth(int delta);
    void FormatDate();
    void ShowMonthTitle();
    void BuildGrid();
    void FillList();

    std::array<TDayCell, kCells> m_aCells{};
    int m_nShownDay = 1;
    int m_nShownMonth = 1;
    int m_nShownYear = 2000;
    win32::SYSTEMTIME m_tHighlight{};
    std::wstring m_strDate;
    // True while the grid selects its highlighted cell: that selection is not a tap.
    bool m_bBuilding = false;
};
