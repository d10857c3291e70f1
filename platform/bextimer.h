// Timers. Instances ask for timers by number (CInstance::SetTimer and its relatives); when a
// timer expires the timer task posts a type-5 message whose event is the timer number to the
// instance, so a timer is handled like any other message on the application's own task.
// Relative timers run in a hierarchical timing wheel of 100-ms steps; absolute timers wait in
// a list sorted by time. The timer task sleeps until the wheel's next step that holds work (a
// due slot or a cascade), at most a second while absolute timers wait (they are checked on
// every wake-up), and not at all when nothing is queued; a timer set for earlier than that
// wakes it. With a replaced tick it looks every 10 ms, since such a clock may jump at any time.
#pragma once

#include <cstdint>

struct TmBlk;

TmBlk* SetTimerEx(uint16_t appId, uint16_t instId, uint16_t timerNo, uint32_t ms, uint32_t param);
int TimerSysInit();
void TimerSysExit();  // stops the timer task and waits for it; queued blocks return to the pool
void BexTimerShow();
void TimerShowAll();
void showtimerzone();

// Sets the wheel's base step from the current tick (TimerSysInit does it before starting the
// timer task). For tests that drive the wheel themselves.
void TimerQueueReset();
// Runs the timer task's work once (one wheel round, and the absolute list when asked), as the
// task does every 10 ms. For tests that drive the timers with a replaced tick.
void TimerRunOnce(bool runAbsolute);
// Counters of the timer queue.
struct TBexTimerStats {
    uint32_t active, killed, reorder, dropped;
    uint32_t wakeups;     // rounds the timer task ran
    uint64_t sleepUntil;  // tick at which the sleeping task wakes by itself; 0 while it runs,
                          // ~0 when it sleeps until a timer is set
};
TBexTimerStats BexTimerStats();
