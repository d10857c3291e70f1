#include "app/SysTimeFailTimer.h"

#include "app/MessageBox.h"
#include "app/WindowNames.h"
#include "win32/window.h"

win32::UINT_PTR g_nSysTimeFailTimer = 0;
int g_nSysTimeFailTicks = 0;

void StartSysTimeFailTimer() {
    StopSysTimeFailTimer();
    g_nSysTimeFailTimer = win32::SetTimer(nullptr, 0, kSysTimeFailElapse, &SysTimeFailTimerProc);
}

void StopSysTimeFailTimer() {
    if (g_nSysTimeFailTimer != 0) win32::KillTimer(nullptr, g_nSysTimeFailTimer);
    g_nSysTimeFailTimer = 0;
    g_nSysTimeFailTicks = 0;
}

void SysTimeFailTimerProc(win32::HWND /*hWnd*/, win32::UINT /*uMsg*/, win32::UINT_PTR idEvent,
                          win32::DWORD /*dwTime*/) {
    if (idEvent == 0 || idEvent != g_nSysTimeFailTimer) return;
    // Without a main window there is nothing to wait for.
    bool away = win32::FindWindow(nullptr, kWndZel) != nullptr && !IsMainWindowAtLeft();
    if (away && g_nSysTimeFailTicks < kSysTimeFailMaxTicks) {
        ++g_nSysTimeFailTicks;
        return;
    }
    // Stopped before the box runs: the box's modal loop keeps delivering timers.
    StopSysTimeFailTimer();
    ShowMessageBox(kMsgSetSysTimeFailed, false);
}
