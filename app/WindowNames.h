// The names of the console's top-level windows, one per entry of the window index. Pages
// show, hide, close and search windows by these names; they compare exactly.
#pragma once

// The start window: the application shows it first and looks it up by this name for the snapshot.
// Because names compare exactly, L"Zel" would not find it.
inline constexpr wchar_t kWndZel[] = L"zel";
inline constexpr wchar_t kWndLoginDlg[] = L"LoginDlg";
inline constexpr wchar_t kWndMainMenu[] = L"MainMenu";
inline constexpr wchar_t kWndAddrBookDlg[] = L"AddrBookDlg";
inline constexpr wchar_t kWndInviteDovDlg[] = L"InviteDovDlg";
inline constexpr wchar_t kWndConfTempDlg[] = L"ConfTempDlg";
inline constexpr wchar_t kWndConfCtrlDlg[] = L"ConfCtrlDlg";
inline constexpr wchar_t kWndRoomControlDlg[] = L"RoomControlDlg";
inline constexpr wchar_t kWndAddrEditDlg[] = L"AddrEditDlg";
inline constexpr wchar_t kWndRegServiceDlg[] = L"RegServiceDlg";
inline constexpr wchar_t kWndUserManagerDlg[] = L"UserManagerDlg";
inline constexpr wchar_t kWndUserDefinedDlg[] = L"UserDefinedDlg";
inline constexpr wchar_t kWndConfCallCfgDlg[] = L"ConfCallCfgDlg";
inline constexpr wchar_t kWndConfMsgDlg[] = L"ConfMsgDlg";
inline constexpr wchar_t kWndSysConfigDlg[] = L"SysConfigDlg";
inline constexpr wchar_t kWndLocalRoomCfgDlg[] = L"LocalRoomCfgDlg";
inline constexpr wchar_t kWndSrcSelWatchDlg[] = L"SrcSelWatchDlg";
inline constexpr wchar_t kWndMessageBoxDlg[] = L"MessageBoxDlg";
inline constexpr wchar_t kWndCalendarDlg[] = L"CalendarDlg";
inline constexpr wchar_t kWndCenterControlDlg[] = L"CenterControlDlg";
inline constexpr wchar_t kWndDualViewDlg[] = L"DualViewDlg";
inline constexpr wchar_t kWndTvWallChildDlg[] = L"TvWallChildDlg";
// Like kWndZel and kWndMainMenu, this one has no "Dlg" at its end, so a name cannot be derived
// from a pattern; use the constant instead of typing the text.
inline constexpr wchar_t kWndReconnectBox[] = L"ReconnectBox";
inline constexpr wchar_t kWndPasswordBoxDlg[] = L"PasswordBoxDlg";
inline constexpr wchar_t kWndAttendMeetDlg[] = L"AttendMeetDlg";
inline constexpr wchar_t kWndCreateConfDlg[] = L"CreateConfDlg";
inline constexpr wchar_t kWndTemplateDlg[] = L"TemplateDlg";

// Holds pointers to the arrays above, in the order of their declarations, not copies of the text.
// A new window needs its constant, its entry here and a higher count in the check below. An
// entry's position is its index, so an insertion in the middle shifts the ones after it.
inline constexpr const wchar_t* kAllWindowNames[] = {
    kWndZel,
    kWndLoginDlg,
    kWndMainMenu,
    kWndAddrBookDlg,
    kWndInviteDovDlg,
    kWndConfTempDlg,
    kWndConfCtrlDlg,
    kWndRoomControlDlg,
    kWndAddrEditDlg,
    kWndRegServiceDlg,
    kWndUserManagerDlg,
    kWndUserDefinedDlg,
    kWndConfCallCfgDlg,
    kWndConfMsgDlg,
    kWndSysConfigDlg,
    kWndLocalRoomCfgDlg,
    kWndSrcSelWatchDlg,
    kWndMessageBoxDlg,
    kWndCalendarDlg,
    kWndCenterControlDlg,
    kWndDualViewDlg,
    kWndTvWallChildDlg,
    kWndReconnectBox,
    kWndPasswordBoxDlg,
    kWndAttendMeetDlg,
    kWndCreateConfDlg,
    kWndTemplateDlg,
};
// The size of the table divided by the size of one pointer gives the number of entries. The build
// stops when an entry is added or dropped without changing 27; a changed order, or a constant that
// was never listed, does not show here.
static_assert(sizeof(kAllWindowNames) / sizeof(kAllWindowNames[0]) == 27);
