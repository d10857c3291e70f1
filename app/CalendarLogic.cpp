/*
 * Drives a month calendar: it computes 42 day cells, puts them into a touch list and reports the
 * tapped day as text. ShowAt sets the shown month and the highlighted date, and the two page
 * buttons move the month; both paths end in BuildGrid, which fills m_aCells and then has FillList
 * turn the cells into list items. A tap is looked up by its list index in the same m_aCells, so
 * cells and items must stay in step.
 */
#include "app/CalendarLogic.h"

#include <cstdio>

#include "app/LogicRegistry.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/LabelUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/systime.h"
#include "win32/window.h"

ZEL_PROVIDE_LOGIC(CCalendarLogic)

namespace {

constexpr wchar_t kTodayImage[] = L"res\\calendar\\bktoday.png";
constexpr wchar_t kOtherMonthColor[] = L"#33D4DEEB";

AppFrame::IWindowManager* Wm() {
    return AppFrame::IWindowManager::GetInstance();
}

// A format with two numbers leaves c unused, which swprintf permits, so the title and the full
// date can share this helper.
std::wstring Format(const wchar_t* format, int a, int b, int c = 0) {
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], format, a, b, c);
    return text;
}

}  // namespace

APPFRAME_BEGIN_MSG_MAP(CCalendarLogic)
MSG_NOTIFY(L"windowcreate", L"calendarLayout", OnCreate)
MSG_NOTIFY(L"windowinit", L"calendarLayout", OnInit)
MSG_NOTIFY(L"click", L"BtnLast", OnBtnLast)
MSG_NOTIFY(L"click", L"BtnNext", OnBtnNext)
MSG_NOTIFY(L"itemselect", L"DateList", OnDateListItemClick)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
APPFRAME_END_MSG_MAP()

int CCalendarLogic::FirstWeekday(int year, int month) {
    // January and February count as months 11 and 12 of the year before, which puts the leap day
    // at the end of the counted year. For February 2024, k = 1, y = 2023 and mm = 12, so the sum
    // is 1 + 2023 + 505 - 20 + 5 + 31 = 2545, and 2545 % 7 = 4, a Thursday.
    const int k = (14 - month) / 12;
    const int y = year - k;
    const int mm = month + 12 * k - 2;
    return (1 + y + y / 4 - y / 100 + y / 400 + (31 * mm) / 12) % 7;
}

int CCalendarLogic::DaysInMonth(int year, int month) {
    if (month == 0) return 31;  // December of the year before
    if (month == 2) return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
    // Up to July the odd months have 31 days; from August on the even ones do.
    if (month <= 7) return month % 2 == 1 ? 31 : 30;
    return month % 2 == 0 ? 31 : 30;
}

bool CCalendarLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return true;
    if (CZelMsgManager* bus = CZelMsgManager::GetInstance()) bus->AddWindow(pm->GetPaintWindow());
    return true;
}

bool CCalendarLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CCalendarLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    return false;
}

void CCalendarLogic::ShowAt(int x, int y, const win32::SYSTEMTIME& date) {
    AppFrame::IWindowManager* wm = Wm();
    AppFrame::CAppWindow* window = wm != nullptr ? wm->GetWindow(kWndCalendarDlg) : nullptr;
    if (window != nullptr) {
        window->SetHideOnDeactivate(true);
        win32::HWND hWnd = window->GetHWND();
        win32::RECT own{};
        win32::GetWindowRect(hWnd, &own);
        const int w = own.right - own.left;
        const int h = own.bottom - own.top;
        win32::RECT parent{};
        // Without a parent the rectangle stays zero, and x and y then act as screen coordinates.
        if (win32::HWND hParent = win32::GetParent(hWnd)) win32::GetWindowRect(hParent, &parent);
        // With h = 300, y = 500 puts the top edge 278 below the parent's top, while y = 200 gives
        // -22, which is clamped to the parent's top edge.
        int top = y - h + 78;
        top = top < 0 ? parent.top : top + parent.top;
        const int left = x + parent.left - w / 2;
        win32::SetWindowPos(hWnd, nullptr, left, top, 0, 0,
                            win32::SWP_NOSIZE | win32::SWP_NOACTIVATE | win32::SWP_NOZORDER);
    }
    m_nShownYear = date.wYear;
    m_nShownMonth = date.wMonth;
    m_nShownDay = date.wDay;
    ShowMonthTitle();
    // Must be set before BuildGrid, which compares each day of the month with it. Paging leaves it
    // alone, so the highlight comes back when the operator returns to that month.
    m_tHighlight = date;
    BuildGrid();
}

void CCalendarLogic::ShowMonthTitle() {
    AppFrame::SetControlText(Format(L"%d年%d月", m_nShownYear, m_nShownMonth), GetPaintManager(),
                             L"lbYandM");
}

void CCalendarLogic::FormatDate() {
    m_strDate = Format(L"%d年%d月%d日", m_nShownYear, m_nShownMonth, m_nShownDay);
}

void CCalendarLogic::TurnMonth(int delta) {
    // One wrap is enough because the callers pass only -1 or 1.
    m_nShownMonth += delta;
    if (m_nShownMonth < 1) {
        m_nShownMonth = 12;
        --m_nShownYear;
    } else if (m_nShownMonth > 12) {
        m_nShownMonth = 1;
        ++m_nShownYear;
    }
}

bool CCalendarLogic::OnBtnLast(DuiLib::TNotifyUI& /*msg*/) {
    TurnMonth(-1);
    FormatDate();
    ShowMonthTitle();
    BuildGrid();
    return true;
}

bool CCalendarLogic::OnBtnNext(DuiLib::TNotifyUI& /*msg*/) {
    TurnMonth(1);
    FormatDate();
    ShowMonthTitle();
    BuildGrid();
    return true;
}

void CCalendarLogic::BuildGrid() {
    const int first = FirstWeekday(m_nShownYear, m_nShownMonth);
    const int days = DaysInMonth(m_nShownYear, m_nShownMonth);
    // In January this asks for month 0, which DaysInMonth answers as December.
    const int before = DaysInMonth(m_nShownYear, m_nShownMonth - 1);
    win32::SYSTEMTIME today{};
    win32::GetLocalTime(&today);
    const bool todaysMonth = today.wMonth == m_nShownMonth && today.wYear == m_nShownYear;
    int placed = 0;
    for (int c = 0; c < kCells; ++c) {
        TDayCell& cell = m_aCells[c];
        if (c < first) {
            // For February 2024, first = 4, days = 29 and before = 31: cells 0 to 3 show 28 to 31,
            // cells 4 to 32 show 1 to 29, and cells 33 to 41 show 1 to 9 of March.
            cell.nDay = before - first + 1 + c;
            cell.nKind = kPrevMonth;
        } else if (placed < days) {
            ++placed;
            cell.nDay = placed;
            cell.nKind = placed == m_tHighlight.wDay && m_nShownMonth == m_tHighlight.wMonth
                             ? kHighlighted
                             : kThisMonth;
        } else {
            cell.nDay = c - first - days + 1;
            cell.nKind = kNextMonth;
        }
        // placed is 0 ahead of the first day and stays at days after the last one, so on the last
        // day of a month the cells that follow it carry this flag too.
        cell.bToday = todaysMonth && placed == today.wDay;
    }
    FillList();
}

void CCalendarLogic::FillList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    auto* list = dynamic_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, L"DateList"));
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (list == nullptr || factory == nullptr) return;
    list->RemoveAll();
    int highlighted = -1;
    for (int c = 0; c < kCells; ++c) {
        const TDayCell& cell = m_aCells[c];
        DuiLib::CControlUI* item = factory->CreateControl(L"DateItem");
        if (item == nullptr) return;
        DuiLib::CControlUI* label = pm->FindSubControlByName(item, L"lbdate");
        // The created item may itself be the label instead of containing it.
        if (label == nullptr && item->GetName() == L"lbdate") label = item;
        if (label != nullptr) {
            label->SetText(std::to_wstring(cell.nDay));
            // Testing the kind keeps the image off cells of the next month that carry bToday. The
            // highlighted cell does not get the image either, even when it is today.
            if (cell.nKind == kThisMonth && cell.bToday) label->SetBkImage(kTodayImage);
            if (cell.nKind == kPrevMonth || cell.nKind == kNextMonth)
                label->SetAttribute(L"textcolor", kOtherMonthColor);
        }
        if (cell.nKind == kHighlighted) highlighted = c;
        list->Add(item);
    }
    // The grid's own selection of the highlighted day is not a tap.
    m_bBuilding = true;
    if (highlighted >= 0) list->SelectItem(highlighted, false);
    m_bBuilding = false;
}

bool CCalendarLogic::OnDateListItemClick(DuiLib::TNotifyUI& msg) {
    if (m_bBuilding) return true;
    const int index = static_cast<int>(msg.wParam);
    if (index < 0 || index >= kCells) return true;
    // The list index serves as the cell index because FillList empties the list and then adds one
    // item per cell in order.
    const TDayCell& cell = m_aCells[index];
    m_nShownDay = cell.nDay;
    // A day of a neighbouring month moves the shown month first, so that FormatDate writes the
    // right one: cell 0 of February 2024 gives 2024年1月28日. The grid is not rebuilt here.
    if (cell.nKind == kPrevMonth) TurnMonth(-1);
    if (cell.nKind == kNextMonth) TurnMonth(1);
    FormatDate();
    // wParam points into m_strDate's own buffer, which the next FormatDate rewrites.
    PostUIMsg(UI_CALENDAR_DATE_SEL, reinterpret_cast<win32::WPARAM>(m_strDate.c_str()), 0);
    if (AppFrame::IWindowManager* wm = Wm()) wm->ShowWindow(kWndCalendarDlg, false);
    return true;
}
