// The timer block and the timer-info entry, shared by the timer queue, the instances and the
// memory pools (which size their classes from these records).
#pragma once

#include <cstdint>

#include "platform/bexapp.h"

struct TmBlk {
    TmBlk* next;  // links in a wheel slot or the absolute list; null when not queued
    TmBlk* prev;
    uint64_t expiry;  // 64-bit ms tick at which a relative timer is due
    uint16_t appId;
    uint16_t instId;
    uint16_t timerNo;
    uint16_t retry;  // failed deliveries so far
    uint32_t param;
    uint32_t interval;  // the requested time in ms
    int64_t absTime;    // due time of an absolute timer, calendar seconds
    uint32_t kind;      // 1: carries a parameter block instead of the 4-byte parameter
    uint16_t paramLen;
    int16_t debugSlot;  // index in the debug table, -1 when not listed
    void* paramBlock;   // pool copy of the caller's block (kind 1)
};

struct TInstTimerInfo {
    TInstTimerInfo* next;
    uint32_t timerNo;
    TmBlk* block;
};

// Access to the internals of CInstance and CApp for the platform's own code.
struct BexPlatformAccess {
    static TInstTimerInfo*& TimerInfoHead(CInstance& i) { return i.m_timerInfoHead; }
    static uint32_t& TimerInfoCount(CInstance& i) { return i.m_timerInfoCount; }
    static std::mutex& TimerInfoLock(CInstance& i) { return i.m_timerInfoLock; }
    static void Init(CInstance& i, uint16_t appId, uint16_t insId, uint8_t maxAlias) {
        i.InitForApp(appId, insId, maxAlias);
    }
    static void ClearAlias(CInstance& i) { i.m_byAliasLen = 0; }
    static void StoreAlias(CInstance& i, const void* alias, uint8_t len) {
        i.StoreAlias(alias, len);
    }
};

// Kills every queued timer of the application (its instances' numbered timers and any other
// timer aimed at it), so that an application created again with the same id gets no stale
// expiries.
void BexKillAppTimers(uint16_t appId);
// Kills a queued numbered timer when its application, instance and number match.
void TimerKillNumbered(TmBlk* block, uint16_t appId, uint16_t instId, uint32_t timerNo);
// Queues a new relative or absolute timer; null when no block is free.
// With infoOwner, the timer is entered in that instance's timer-info list before it can expire.
TmBlk* TimerNewRelative(uint16_t appId, uint16_t instId, uint16_t timerNo, uint32_t ms,
                        uint32_t param, const void* paramBlock, uint16_t paramLen, uint32_t kind,
                        CInstance* infoOwner);
TmBlk* TimerNewAbsolute(uint16_t appId, uint16_t instId, uint16_t timerNo, int64_t when,
                        uint32_t param, CInstance* infoOwner);
// Kills a timer block (any state) under the queue lock when it belongs to appId/instId.
void TimerKillBlock(TmBlk* block, uint16_t appId, uint16_t instId);
// Removes the first absolute timer of appId/instId/timerNo; true when one was removed.
bool TimerKillAbsolute(uint16_t appId, uint16_t instId, uint32_t timerNo);
