// CInstance's timer operations and its timer-info list (timer number -> current block).
#include <ctime>

#include "platform/bexapp.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexos.h"
#include "platform/bextimer_private.h"

namespace {

// The checks every timer operation starts with; null when the operation must fail. With
// trace, the application's timer trace bits are returned for the operation's line.
CApp* TimerApp(uint16_t appId, uint16_t insId, bool refuseAlias, const char* missingLine) {
    if (appId < 1 || appId > MAX_APP_NUM) return nullptr;
    // The setters and KillAbsTimer refuse the alias placeholder as an instance number; both forms
    // of KillTimer let it through.
    if (refuseAlias && insId == INST_BY_ALIAS) return nullptr;
    // The lock covers the lookup only. The callers use the returned pointer just for the null test
    // and for reading trace flags, and new code should not count on the lock being held.
    CApp* app = BexAppLock(appId);
    BexAppUnlock(app);
    if (app == nullptr) BexPrintf(1, 1, missingLine, appId);
    return app;
}

// The value is narrowed to unsigned, so where that has 32 bits a block at 0x7f0012345678 appears
// as 0x12345678.
void TraceTimer(CApp* app, const char* format, uint16_t appId, uint16_t insId, uint64_t value) {
    uint16_t scrn = app->scrnTraceFlag & BEX_TRC_TIMER, file = app->fileTraceFlag & BEX_TRC_TIMER;
    if (scrn != 0 || file != 0)
        BexTrcPrintf(scrn, file, format, appId, insId, static_cast<unsigned>(value));
}

}  // namespace

// Returns 0 on success and 1 on failure, the reverse of GetAlias. A timer already listed under the
// number is killed first, so setting a number again restarts it.
int CInstance::SetTimer(uint32_t timerNo, int32_t ms, uint32_t param) {
    CApp* app = TimerApp(m_wAppId, m_wInsId, true, "AppPool not save %d App\n");
    if (app == nullptr) return 1;
    if (TmBlk* old = FindInstTimerInfo(timerNo)) {
        TimerKillNumbered(old, m_wAppId, m_wInsId, timerNo);
        DelInstTimerInfo(timerNo);
    }
    TraceTimer(app, "app %d, ins %d set timer %d\n", m_wAppId, m_wInsId, timerNo);
    // A negative time means at once. Without this test the cast would turn -1 into 4,294,967,295
    // ms, about 49 days.
    uint32_t delay = ms < 0 ? 0 : static_cast<uint32_t>(ms);
    // Timer numbers must stay within 65,535: the timer gets the low 16 bits, whereas the
    // instance's list compares all 32.
    TmBlk* b = TimerNewRelative(m_wAppId, m_wInsId, static_cast<uint16_t>(timerNo), delay, param,
                                nullptr, 0, 0, this);
    return b != nullptr ? 0 : 1;
}

// This form does not look for an earlier timer of the same number, so several can run side by
// side. The caller tells them apart by the block and stops one with KillTimer(TmBlk*).
int CInstance::SetTimer(TmBlk** block, uint32_t timerNo, int32_t ms, const void* paramBlock,
                        uint16_t length) {
    if (block == nullptr) return 1;
    CApp* app = TimerApp(m_wAppId, m_wInsId, true, "Bex: app %d not in app pool\n");
    if (app == nullptr) return 1;
    TraceTimer(app, "app %d, ins %d set timer %d\n", m_wAppId, m_wInsId, timerNo);
    uint32_t delay = ms < 0 ? 0 : static_cast<uint32_t>(ms);
    TmBlk* b = TimerNewRelative(m_wAppId, m_wInsId, static_cast<uint16_t>(timerNo), delay, 0,
                                paramBlock, length, 1, nullptr);
    // On failure *block keeps its former value.
    if (b == nullptr) return 1;
    *block = b;
    return 0;
}

int CInstance::SetAbsTimer(uint32_t timerNo, uint16_t year, uint8_t month, uint8_t day,
                           uint8_t hour, uint8_t minute, uint8_t second, uint32_t param) {
    // Days are checked against 31 for every month; mktime then normalises the date, so 31 April
    // becomes 1 May.
    if (month > 12 || day > 31 || hour > 23 || minute > 59 || second > 59) return 1;
    CApp* app = TimerApp(m_wAppId, m_wInsId, true, "AppPool not save %d App\n");
    if (app == nullptr) return 1;
    tm t{};
    // The tm fields count years from 1900 and months from 0: May 2030 becomes 130 and 4. The -1
    // for tm_isdst lets mktime work out daylight saving for that local time.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    time_t when = mktime(&t);
    // The moment must lie in the future. The test precedes the kill below, so a refused date
    // leaves an earlier timer of this number running.
    if (when == static_cast<time_t>(-1) || static_cast<int64_t>(when) <= BexTimeNow()) return 1;
    if (FindInstTimerInfo(timerNo) != nullptr) {
        TimerKillAbsolute(m_wAppId, m_wInsId, timerNo);
        DelInstTimerInfo(timerNo);
    }
    TraceTimer(app, "app %d, ins %d set AbsTimer %d\n", m_wAppId, m_wInsId, timerNo);
    TmBlk* b =
        TimerNewAbsolute(m_wAppId, m_wInsId, static_cast<uint16_t>(timerNo), when, param, this);
    return b != nullptr ? 0 : 1;
}

int CInstance::KillTimer(uint32_t timerNo) {
    CApp* app = TimerApp(m_wAppId, m_wInsId, false, "AppPool not save %d App\n");
    if (app == nullptr) return 1;
    TmBlk* b = FindInstTimerInfo(timerNo);
    // A number that is not listed gives 1 and changes nothing, which lets SendCommon call this
    // without knowing whether its timer still exists.
    if (b == nullptr) return 1;
    TraceTimer(app, "app %d, ins %d kill timer %d\n", m_wAppId, m_wInsId, timerNo);
    TimerKillNumbered(b, m_wAppId, m_wInsId, timerNo);
    DelInstTimerInfo(timerNo);
    return 0;
}

// Works on the block alone: the timer-info list is not touched, and 0 says only that the
// application was found.
int CInstance::KillTimer(TmBlk* block) {
    CApp* app = TimerApp(m_wAppId, m_wInsId, false, "AppPool not save %d App\n");
    if (app == nullptr) return 1;
    TraceTimer(app, "app %d, ins %d kill timer 0x%x\n", m_wAppId, m_wInsId,
               reinterpret_cast<uintptr_t>(block));
    TimerKillBlock(block, m_wAppId, m_wInsId);
    return 0;
}

int CInstance::KillAbsTimer(uint32_t timerNo) {
    CApp* app = TimerApp(m_wAppId, m_wInsId, true, "AppPool not save %d App\n");
    if (app == nullptr) return 1;
    TraceTimer(app, "app %d, ins %d del AbsTimer %d\n", m_wAppId, m_wInsId, timerNo);
    // The list is not consulted first; its entry goes only after an absolute timer was really
    // removed.
    if (!TimerKillAbsolute(m_wAppId, m_wInsId, timerNo)) return 1;
    DelInstTimerInfo(timerNo);
    return 0;
}

void CInstance::AddInstTimerInfo(uint32_t timerNo, TmBlk* block) {
    // Entries come from a shared stack. When it has none left, the timer stays unlisted and
    // KillTimer by number will not find it.
    auto* e = static_cast<TInstTimerInfo*>(BexTimerInfoStack().GetStack());
    if (e == nullptr) return;
    e->timerNo = timerNo;
    e->block = block;
    std::lock_guard<std::mutex> g(m_timerInfoLock);
    // New entries go to the head, so a search by number meets the newest one first.
    e->next = m_timerInfoHead;
    m_timerInfoHead = e;
    ++m_timerInfoCount;
}

TmBlk* CInstance::FindInstTimerInfo(uint32_t timerNo) {
    std::lock_guard<std::mutex> g(m_timerInfoLock);
    for (TInstTimerInfo* e = m_timerInfoHead; e != nullptr; e = e->next)
        if (e->timerNo == timerNo) return e->block;
    return nullptr;
}

namespace {
// Unlinks the first entry that satisfies pred; true when one was removed. Lock held by caller.
template <class Pred>
bool RemoveFirst(TInstTimerInfo*& head, uint32_t& count, Pred pred) {
    // link addresses the pointer that leads to the entry, so the head needs no case of its own. In
    // A, B, C, removing B makes link the address of A's next, which is then set to C.
    for (TInstTimerInfo** link = &head; *link != nullptr; link = &(*link)->next) {
        if (pred(**link)) {
            TInstTimerInfo* e = *link;
            *link = e->next;
            --count;
            BexTimerInfoStack().ReturnStack(e);
            return true;
        }
    }
    return false;
}
}  // namespace

void CInstance::DelInstTimerInfo(uint32_t timerNo) {
    std::lock_guard<std::mutex> g(m_timerInfoLock);
    RemoveFirst(m_timerInfoHead, m_timerInfoCount,
                [&](const TInstTimerInfo& e) { return e.timerNo == timerNo; });
}

// The block is compared too, so a late removal for an old timer spares its successor: if number 5
// was set again and now lists a new block, a call with the old block removes nothing and returns
// false.
bool CInstance::DelInstTimerInfoIf(uint32_t timerNo, TmBlk* block) {
    std::lock_guard<std::mutex> g(m_timerInfoLock);
    return RemoveFirst(m_timerInfoHead, m_timerInfoCount, [&](const TInstTimerInfo& e) {
        return e.timerNo == timerNo && e.block == block;
    });
}

void CInstance::DelAllInstTimerInfo() {
    std::lock_guard<std::mutex> g(m_timerInfoLock);
    while (m_timerInfoHead != nullptr) {
        TInstTimerInfo* e = m_timerInfoHead;
        // The next pointer is read before the entry goes back, since the stack may hand it out
        // again at once. Only list entries are released here; no timer is stopped.
        m_timerInfoHead = e->next;
        BexTimerInfoStack().ReturnStack(e);
    }
    m_timerInfoCount = 0;
}
