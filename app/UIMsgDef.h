// The UI's own message ids: raised by pages (not by the terminal session's controllers) and
// carried to every window by the UI event bus like the controllers' ids.
#pragma once

#include <cstdint>

// UI-wide reset: every page clears its state (wParam 0, lParam 0).
inline constexpr uint32_t UI_DISCONNECT = 0xA0F;
// The calendar's chosen date: wParam the address of the date text (wide, terminated), lParam 0.
inline constexpr uint32_t UI_CALENDAR_DATE_SEL = 0x9E9;

// ---- room control: document camera ----
// The document-camera snapshot download's progress, posted by the page's FTP client to the
// page's window (wParam the phase, lParam the value; see session/ftpctrl.h).
inline constexpr uint32_t UI_DOC_CAM_DOWNLOAD_PROGRESS = 0x9E8;
// ---- end of room control: document camera ----

// ---- room control: panoramic camera ----
// The preset snapshots' download progress, posted by the page's FTP client to the page's window
// (wParam the phase, lParam the value; see session/ftpctrl.h).
inline constexpr uint32_t UI_PAN_CAM_DOWNLOAD_PROGRESS = 0x9E1;
// ---- end of room control: panoramic camera ----

// ---- join page and conference password prompt ----
// A conference asks for its password (parameters unused): the join page opens the prompt.
inline constexpr uint32_t UI_ENTER_PASSWORD_REQ = 0xA23;
// Posted by the join page to every window while the prompt is open (wParam 0, lParam 0): the
// open prompt refreshes itself.
inline constexpr uint32_t UI_WINDOW_UPDATE_NTY = 0xA2B;
// ---- end of join page ----

// ---- create-conference page and template picker ----
// Posted by the create-conference page (and the picker) just before it asks the server for the
// public (personal) template list (wParam 0, lParam 0): the picker locks that list until the
// list's details have come.
inline constexpr uint32_t UI_REFRESH_PUBLIC_TEMP = 0xA29;
inline constexpr uint32_t UI_REFRESH_PERSONAL_TEMP = 0xA2A;
// ---- end of create-conference page ----

// ---- main frame ----
// Raised by the conference message log when a message was logged without opening the log
// (wParam 0, lParam 0): the frame lights its message tip.
inline constexpr uint32_t UI_SHOW_MSG_NTY = 0x9C9;
// Posted by the frame's back button over the TV-wall child page (wParam 0, lParam 0): the
// TV-wall page hides its child window.
inline constexpr uint32_t UI_HIDE_CHILD_WINDOW_NTY = 0x9FA;
// ---- end of main frame ----

// ---- main menu's shortcut bar ----
// Posted by the conference and room pages when one of their shortcut check boxes changes
// (wParam the shortcut id, lParam 1 add, 0 remove): the menu updates its bar.
inline constexpr uint32_t UI_SHORTCUT_NTY = 0x9E4;
// Posted by the menu (wParam the shortcut id, lParam 0): the pages bring that id's tab to the
// front (UI_SET_TAB_SHOW) or tick its shortcut check box (UI_SET_SHORTCUT_CHECK).
inline constexpr uint32_t UI_SET_TAB_SHOW = 0x9E5;
inline constexpr uint32_t UI_SET_SHORTCUT_CHECK = 0x9E6;
// Posted by the menu's shortcut items (wParam 0, lParam 0): the page that owns the feature
// switches it.
inline constexpr uint32_t UI_SHORTCUT_POLL = 0x9EA;
inline constexpr uint32_t UI_SHORTCUT_ROLL = 0x9EB;
inline constexpr uint32_t UI_SHORTCUT_VMIX = 0x9EC;
inline constexpr uint32_t UI_SHORTCUT_CONF_MIX = 0x9ED;
inline constexpr uint32_t UI_SHORTCUT_VOICE_ACT = 0x9EE;
inline constexpr uint32_t UI_SHORTCUT_QUIET_ALL = 0x9EF;
inline constexpr uint32_t UI_SHORTCUT_MUTE_ALL = 0x9F0;
// Posted by the picture-composition page after it changed the facade's composition flag
// (wParam 0, lParam 0).
inline constexpr uint32_t UI_VID_MIX_STATUS_NTY = 0x9FE;
// ---- end of main menu's shortcut bar ----

// ---- custom settings page's log download ----
// The page's FTP client's progress (wParam the phase, lParam the value), posted to the page.
inline constexpr uint32_t UI_LOG_DOWNLOAD_PROGRESS = 0x9F9;
// The page's own log lookup worker's answer, posted to the page's window only (wParam the
// lookup's number, lParam 0): the names found are taken from the worker.
inline constexpr uint32_t UI_LOG_LOOKUP_DONE = 0x9E7;
// ---- end of custom settings page's log download ----

// ---- local room settings page's logo and banner uploads ----
// The page's FTP clients' progress (wParam the phase, lParam the value), posted to the page:
// the logo's, the banner's, and the banners' after a self-inspection.
inline constexpr uint32_t UI_UPLOAD_LOGO_PROGRESS = 0x9D4;
inline constexpr uint32_t UI_UPLOAD_BANNER_PROGRESS = 0x9D5;
inline constexpr uint32_t UI_UPLOAD_BANNER_SELF_INSPECTION_PROGRESS = 0x9D6;
// ---- end of local room settings page's logo and banner uploads ----
