// The main frame's three thread timers of the UI thread, sharing one procedure: the tip blink,
// the clock (from a successful login to the next reset) and the one-shot refresh after a login.
#include "app/MainFrameLogic.h"

#include "app/PageLinks.h"
#include "win32/window.h"

namespace {

// The frame's thread timers (0 while stopped); UI thread only.
win32::UINT_PTR g_uTipTimer = 0;
win32::UINT_PTR g_uClockTimer = 0;
win32::UINT_PTR g_uRefreshTimer = 0;

void StopTimer(win32::UINT_PTR& id) {
    if (id == 0) return;
    win32::KillTimer(nullptr, id);
    id = 0;
}

}  // namespace

bool CMainFrameLogic::IsTipTimerRunning() {
    return g_uTipTimer != 0;
}

bool CMainFrameLogic::IsClockTimerRunning() {
    return g_uClockTimer != 0;
}

bool CMainFrameLogic::IsRefreshTimerRunning() {
    return g_uRefreshTimer != 0;
}

void CMainFrameLogic::CALLBACK_TimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id,
                                         win32::DWORD) {
    // NOTE: the frame's destructor stops every timer, so a timer finds its frame.
    CMainFrameLogic* frame = GetInstance();
    if (frame == nullptr) return;
    if (id == g_uRefreshTimer) {
        StopTimer(g_uRefreshTimer);
        frame->m_services.RefreshConfUI();
    } else if (id == g_uTipTimer) {
        frame->ToggleTip();
    } else if (id == g_uClockTimer) {
        frame->UpdateDateTime();
        CallPageLink(PageLinks().UpdateTimeLabels);
    }
}

// The blink and the clock are set together whenever either starts: their ticks then fall
// together (the clock's period is two of the blink's), and a panel idling with its tip
// blinking wakes twice a second, not three times.
void CMainFrameLogic::StartTipTimer() {
    if (g_uTipTimer != 0) return;
    m_bTipDown = true;
    g_uTipTimer = win32::SetTimer(nullptr, 0, kFrameTipBlinkMs, &CALLBACK_TimerProc);
    if (g_uClockTimer != 0)
        g_uClockTimer = win32::SetTimer(nullptr, g_uClockTimer, kFrameClockMs, &CALLBACK_TimerProc);
}

void CMainFrameLogic::StopTipTimer() {
    StopTimer(g_uTipTimer);
}

void CMainFrameLogic::StartClockTimers() {
    StopClockTimers();
    g_uClockTimer = win32::SetTimer(nullptr, 0, kFrameClockMs, &CALLBACK_TimerProc);
    g_uRefreshTimer = win32::SetTimer(nullptr, 0, kFrameRefreshMs, &CALLBACK_TimerProc);
    if (g_uTipTimer != 0)
        g_uTipTimer = win32::SetTimer(nullptr, g_uTipTimer, kFrameTipBlinkMs, &CALLBACK_TimerProc);
}

void CMainFrameLogic::StopClockTimers() {
    StopTimer(g_uClockTimer);
    StopTimer(g_uRefreshTimer);
}
