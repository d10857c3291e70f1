// The UI's own message ids: raised by pages (not by the terminal session's controllers) and
// carried to every window by the UI event bus like the controllers' ids.
#pragma once

#include <cstdint>

// UI-wide reset: every page clears its state (wParam 0, lParam 0).
inline constexpr uint32_t UI_DISCONNECT = 0xA0F;
// The calendar's chosen date: wParam the address of the date text (wide, terminated), lParam 0.
inline constexpr uint32_t UI_CALENDAR_DATE_SEL = 0x9E9;

// ---- main frame ----
// Raised by the conference message log when a message was logged without opening the log
// (wParam 0, lParam 0): the frame lights its message tip.
inline constexpr uint32_t UI_SHOW_MSG_NTY = 0x9C9;
// Posted by the frame's back button over the TV-wall child page (wParam 0, lParam 0): the
// TV-wall page hides its child window.
inline constexpr uint32_t UI_HIDE_CHILD_WINDOW_NTY = 0x9FA;
// ---- end of main frame ----
