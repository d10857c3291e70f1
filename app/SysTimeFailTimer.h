// The deferred "setting the system time failed" notice of the custom-settings page. In panel
// mode the console may be slid out when the terminal refuses the time; the notice then waits
// (a 300 ms thread timer) until the main window "zel" is back at the left edge, or at most three
// further ticks, so that it is not shown over an absent console. UI thread only.
#pragma once

#include "win32/types.h"

inline constexpr win32::UINT kSysTimeFailElapse = 300;
inline constexpr int kSysTimeFailMaxTicks = 3;
inline constexpr wchar_t kMsgSetSysTimeFailed[] = L"设置系统时间失败";

// The running timer's id, 0 while none runs; the ticks counted since it started.
extern win32::UINT_PTR g_nSysTimeFailTimer;
extern int g_nSysTimeFailTicks;

// Starts the timer (again) with the tick counter at 0.
void StartSysTimeFailTimer();
// Stops a pending timer (the page does so on a disconnect).
void StopSysTimeFailTimer();
// The timer's callback: ignores other timers' ids. While "zel" is away from the left edge and
// fewer than three ticks have passed it counts the tick; otherwise it stops the timer, clears
// the id and the counter and shows the notice (OK only).
void SysTimeFailTimerProc(win32::HWND hWnd, win32::UINT uMsg, win32::UINT_PTR idEvent,
                          win32::DWORD dwTime);
