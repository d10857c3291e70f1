// The timer queue, the timer task and the instances' timer operations.
//
// One queue lock guards the wheel, the absolute list, the counters and the tick reading. The
// timer task holds it for a whole round, including the expiry posts, which take the pool,
// application and timer-info locks in that order. Instance operations take their timer-info
// lock and the queue lock one after the other, or the info lock inside the queue lock, never
// the other way round. Between rounds the task sleeps on the queue lock's condition variable.
#include "platform/bextimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/bex_private.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexos.h"
#include "platform/bexpost.h"
#include "platform/bextimer_private.h"
#include "platform/bexverify.h"

namespace {

// Size in bytes of each guard area between wheel levels. Both areas stay zero, so a nonzero byte
// found by showtimerzone shows that something wrote past a neighbouring array.
constexpr uint32_t kGuardSize = 20480;
// Limit of the listing table only. A timer beyond the 255th is queued and fires as usual but has
// no entry there.
constexpr uint32_t kDebugMax = 255;
// Failed posts that are tried again: the 101st failure drops the timer.
constexpr uint32_t kMaxRetry = 100;
// Upper bound of wheel steps in one RunWheel call, so that a long backlog still lets absolute
// timers and the stop flag have their turn.
constexpr uint32_t kStepsPerRound = 513;
constexpr uint64_t kStepTicks = 100;             // the wheel's resolution
constexpr uint64_t kAbsoluteCheckTicks = 1000;   // longest sleep while absolute timers wait
constexpr uint64_t kReplacedTickPollTicks = 10;  // the look-again period under a replaced tick
constexpr uint64_t kSleepForever = ~0ull;

// A hierarchical timer wheel. One slot of tv1 spans a single step, one of tv2 256 steps, and each
// further level 64 times the one before. Every slot is the sentinel of a circular list and points
// to itself when empty.
struct TimerQueue {
    std::mutex lock;
    TmBlk tv1[256];
    TmBlk tv2[64];
    uint8_t guard1[kGuardSize];
    TmBlk tv3[64];
    uint8_t guard2[kGuardSize];
    TmBlk tv4[64];
    TmBlk tv5[64];
    TmBlk absHead;
    // Dense table of queued blocks; each block's debugSlot is its index here, so that removal
    // needs no search.
    TmBlk* debug[kDebugMax];
    uint32_t debugCount = 0;
    // The next step to run. Every earlier step has been processed, and QueueRelative measures
    // distances from here.
    uint64_t baseStep = 0;
    // tick reading
    uint64_t tickBase = 0;
    uint32_t tickLast = 0;
    // False makes ReadTick treat its next reading as the first one, without a wrap or gap check.
    bool haveTick = false;
    uint64_t lastTick64 = 0;
    uint32_t errorTick = 0, carryTick = 0, timeout1000ms = 0;
    uint64_t gapLast = 0, gapCurr = 0, maxGap = 0;
    // counters
    std::atomic<uint32_t> active{0}, killed{0}, reorder{0}, dropped{0}, wakeups{0};
    // The sleeping timer task: the tick it wakes at by itself (0 while it runs), and the
    // wake-up a newly set earlier timer gives it.
    uint64_t sleepUntil = 0;
    // Serves as the wait's condition and also keeps several setters from notifying during the same
    // sleep.
    bool nudged = false;
    std::condition_variable wake;
};

// Creates the queue on first use; the static's initialization lets threads race here. The object
// is never deleted, so a task still running at process end keeps a valid queue.
TimerQueue& TimerWheel() {
    static TimerQueue* q = [] {
        auto* t = new TimerQueue;
        auto init = [](TmBlk* s, int n) {
            for (int i = 0; i < n; ++i) s[i].next = s[i].prev = &s[i];
        };
        init(t->tv1, 256);
        init(t->tv2, 64);
        init(t->tv3, 64);
        init(t->tv4, 64);
        init(t->tv5, 64);
        init(&t->absHead, 1);
        // The guard arrays have no initializer and new leaves them indeterminate, so they must be
        // zeroed before showtimerzone can judge them.
        std::memset(t->guard1, 0, kGuardSize);
        std::memset(t->guard2, 0, kGuardSize);
        return t;
    }();
    return *q;
}

std::atomic<bool> g_timerQuit{false};
TASKHANDLE g_timerTask = nullptr;
uint32_t g_timerTaskId = 0;

// ---- lists (queue lock held) ------------------------------------------------------------

void DebugAdd(TimerQueue& q, TmBlk* b) {
    // -1 means "not in the table". It stays so when the table is full, and DebugRemove then leaves
    // the block alone.
    b->debugSlot = -1;
    if (q.debugCount >= kDebugMax) return;
    b->debugSlot = static_cast<int16_t>(q.debugCount);
    q.debug[q.debugCount++] = b;
}

void DebugRemove(TimerQueue& q, TmBlk* b) {
    // cppcheck-suppress uninitvar ; every block passed DebugAdd, which sets its slot, when it was
    // set
    if (b->debugSlot < 0 || static_cast<uint32_t>(b->debugSlot) >= q.debugCount) return;
    uint32_t i = static_cast<uint32_t>(b->debugSlot);
    // The last entry fills the hole: removing slot 2 of 5 moves the block of slot 4 into slot 2
    // and leaves 4 entries.
    q.debug[i] = q.debug[--q.debugCount];
    q.debug[i]->debugSlot = static_cast<int16_t>(i);
    // Must come last: when b itself was the final entry, the line above has just written its old
    // slot back.
    b->debugSlot = -1;
}

// Inserts b before head. With a slot's sentinel as head that is the end of the list;
// TimerNewAbsolute passes a queued block to insert in the middle.
void ListAppend(TmBlk* head, TmBlk* b) {
    b->prev = head->prev;
    b->next = head;
    head->prev->next = b;
    head->prev = b;
}

// Takes a block off whichever list holds it and nulls its links, which is how the kill functions
// recognise a block that is not queued. A loop over a list must therefore read b->next before
// calling this.
void ListDel(TimerQueue& q, TmBlk* b) {
    DebugRemove(q, b);
    // With a missing link the neighbours can't be repaired, so they are left as they are, and the
    // guard areas are checked for damage.
    if (b->next == nullptr || b->prev == nullptr) {
        BexPrintf(1, 1, "pointer is null in TimerQueue::ListDel, mem ruined\n");
        b->next = b->prev = nullptr;
        showtimerzone();
        return;
    }
    b->prev->next = b->next;
    b->next->prev = b->prev;
    b->next = b->prev = nullptr;
}

// Extends the 32-bit tick to 64 bits. A reading below the previous one counts as a wrap:
// 0xFFFFFFF0 followed by 0x10 adds 2^32 to tickBase and gives 0x100000010. The queue lock keeps
// readings in order; without it a late one would look like a wrap.
uint64_t ReadTick(TimerQueue& q) {
    uint32_t t = BexTickGet();
    if (t == 0xFFFFFFFF) ++q.errorTick;
    if (q.haveTick && t < q.tickLast) {
        q.tickBase += 1ull << 32;
        ++q.carryTick;
    }
    bool hadTick = q.haveTick;
    q.haveTick = true;
    q.tickLast = t;
    uint64_t now = q.tickBase + t;
    // Records pauses of 100 ticks or more between two readings, for the listing in TimerShowAll.
    if (hadTick && now - q.lastTick64 >= 100) {
        ++q.timeout1000ms;
        q.gapLast = q.lastTick64;
        q.gapCurr = now;
        if (now - q.lastTick64 > q.maxGap) q.maxGap = now - q.lastTick64;
    }
    q.lastTick64 = now;
    return now;
}

// Queues a relative timer by its due step. `avoid` is a slot being emptied by a cascade: a
// timer that would land there goes to the next slot of that level.
void QueueRelative(TimerQueue& q, TmBlk* b, TmBlk* avoid = nullptr) {
    // Rounded up to the wheel's resolution, so that no timer fires early.
    uint64_t s = (b->expiry + 99) / 100;
    // An overdue timer goes to the next step to run; a slot already passed would not come round
    // for another 256 steps. For the rounding above, expiry 1,234 gives step 13 and expiry 1,200
    // gives step 12.
    if (s < q.baseStep) s = q.baseStep;
    // The distance picks the level, but bits of the due step itself pick the slot. With baseStep
    // 1,000, step 1,300 is 300 away and goes to tv2 slot 5; at base 1,280 that slot cascades, the
    // distance is 20, and the timer moves to tv1 slot 20.
    uint64_t d = s - q.baseStep;
    TmBlk* level;
    uint32_t slots, index;
    if (d < 256) {
        level = q.tv1, slots = 256, index = s & 255;
    } else if (d < (1ull << 14)) {
        level = q.tv2, slots = 64, index = (s >> 8) & 63;
    } else if (d < (1ull << 20)) {
        level = q.tv3, slots = 64, index = (s >> 14) & 63;
    } else if (d < (1ull << 26)) {
        level = q.tv4, slots = 64, index = (s >> 20) & 63;
    } else if (d < (1ull << 32)) {
        level = q.tv5, slots = 64, index = (s >> 26) & 63;
    } else {
        return;  // too far ahead: never expires
    }
    if (&level[index] == avoid) index = (index + 1) % slots;
    ListAppend(&level[index], b);
    DebugAdd(q, b);
}

// Empties a slot of a higher level and queues its timers again by their present distance, which is
// now shorter and normally puts them on a lower level.
void Cascade(TimerQueue& q, TmBlk* slot) {
    TmBlk* b = slot->next;
    // The slot is emptied first, while the detached chain still ends in a pointer to it; that
    // pointer stops the loop.
    slot->next = slot->prev = slot;
    while (b != slot) {
        TmBlk* next = b->next;
        // QueueRelative adds the block to the table again, so without this it would be listed
        // twice.
        DebugRemove(q, b);
        b->next = b->prev = nullptr;
        QueueRelative(q, b, slot);
        b = next;
    }
}

// Returns a block to the pool, with its parameter copy if it is of kind 1. The block must already
// be off its list, since the pool may hand it out again. The decrement balances NewBlock.
void FreeBlock(TimerQueue& q, TmBlk* b) {
    if (b->kind == 1 && b->paramBlock != nullptr) BexFreeMem(b->paramBlock);
    b->paramBlock = nullptr;
    BexTimerStack().ReturnStack(b);
    --q.active;
}

// Forgets the instance's timer-info entry of this block, when the instance still exists.
void ForgetInfo(TmBlk* b) {
    CApp* app = BexAppLock(b->appId);
    if (app == nullptr) return;
    if (CInstance* inst = app->GetInstance(b->instId)) inst->DelInstTimerInfoIf(b->timerNo, b);
    BexAppUnlock(app);
}

// Posts the timer message to the instance. A kind 1 timer sends its copied parameter block, any
// other the value of param itself as the body. The processed count rises with each attempt, so
// retries count too.
int PostExpiry(TmBlk* b) {
    if (CApp* app = BexAppLock(b->appId)) {
        app->TimerProcessedIncrease();
        // Released before the post, which takes the pool lock ahead of the application lock;
        // holding it would reverse that order.
        BexAppUnlock(app);
    }
    const void* body = b->kind == 1 ? b->paramBlock : &b->param;
    uint16_t len = b->kind == 1 ? b->paramLen : static_cast<uint16_t>(sizeof(b->param));
    return BexPostMsg(MAKEIID(b->appId, b->instId), b->timerNo, body, len, 0, 0, 0, 1,
                      MSG_TYPE_TIMER, 0);
}

// Handles a due block that RunWheel has already unlinked: posted, queued for another try, or
// dropped. A kind 1 block is not freed here in any case, because its owner still holds the pointer
// and gives it back through TimerKillBlock.
void Expire(TimerQueue& q, TmBlk* b) {
    if (PostExpiry(b) == BEX_OK) {
        ForgetInfo(b);
        if (b->kind == 0) FreeBlock(q, b);
        return;
    }
    if (++b->retry <= kMaxRetry) {
        // The extra 101 ticks move even a timer of interval 0 to a later step: expiry 1,200 (step
        // 12) becomes 1,301 (step 14). The info entry is kept meanwhile, so the owner can still
        // kill the timer.
        b->expiry += b->interval + 101;
        QueueRelative(q, b);
        ++q.reorder;
        return;
    }
    ForgetInfo(b);
    if (b->kind == 0) FreeBlock(q, b);
    ++q.dropped;
}

// Runs every step from baseStep up to the current tick, at most kStepsPerRound of them; what
// remains waits for the next call.
void RunWheel(TimerQueue& q) {
    uint64_t step = ReadTick(q) / 100;
    for (uint32_t n = 0; step >= q.baseStep && n < kStepsPerRound; ++n) {
        uint64_t base = q.baseStep;
        // Each 256 steps the next tv2 slot comes down, and a level that has gone full circle pulls
        // from the one above. Base 1,280 cascades only tv2 slot 5; base 16,384 cascades tv2 slot 0
        // and tv3 slot 1. This must precede taking the tv1 slot, because a cascaded timer may be
        // due in this very step.
        if ((base & 255) == 0) {
            uint32_t i2 = (base >> 8) & 63;
            Cascade(q, &q.tv2[i2]);
            if (i2 == 0) {
                uint32_t i3 = (base >> 14) & 63;
                Cascade(q, &q.tv3[i3]);
                if (i3 == 0) {
                    uint32_t i4 = (base >> 20) & 63;
                    Cascade(q, &q.tv4[i4]);
                    if (i4 == 0) Cascade(q, &q.tv5[(base >> 26) & 63]);
                }
            }
        }
        TmBlk* slot = &q.tv1[base & 255];
        // Advanced before anything expires, so that a timer queued again by Expire can't land on
        // the step being run.
        ++q.baseStep;
        // Detach the slot first: a retried timer may be queued into the same slot index.
        TmBlk local;
        local.next = local.prev = &local;
        // An empty slot must be skipped: its links point to itself, and copying them would tie the
        // local list to the slot.
        if (slot->next != slot) {
            local.next = slot->next;
            local.prev = slot->prev;
            local.next->prev = &local;
            local.prev->next = &local;
            slot->next = slot->prev = slot;
        }
        while (local.next != &local) {
            TmBlk* b = local.next;
            ListDel(q, b);
            Expire(q, b);
        }
        // The clock is read again because posting takes time, and steps that became due meanwhile
        // belong to this round too.
        step = ReadTick(q) / 100;
    }
}

// Posts the absolute timers that are due. The list is sorted by absTime, so the first later one
// ends the scan. A block whose post fails stays queued and is tried again in the next round,
// without a retry limit.
void RunAbsolute(TimerQueue& q) {
    int64_t now = BexTimeNow();
    TmBlk* head = &q.absHead;
    for (TmBlk* b = head->next; b != head;) {
        if (b == nullptr) {
            BexPrintf(1, 1, "bex bug in abstimerrun\n");
            return;
        }
        if (b->absTime > now) return;
        // Read before ListDel clears the link and FreeBlock gives the block away.
        TmBlk* next = b->next;
        if (PostExpiry(b) == BEX_OK) {
            ListDel(q, b);
            ForgetInfo(b);
            FreeBlock(q, b);
        }
        b = next;
    }
}

// Empties all levels and the absolute list when the task ends. Kind 1 blocks are only unlinked,
// since their owners free them.
void FreeAllQueued(TimerQueue& q) {
    auto drain = [&](TmBlk* slots, int n) {
        for (int i = 0; i < n; ++i) {
            while (slots[i].next != &slots[i]) {
                TmBlk* b = slots[i].next;
                ListDel(q, b);
                if (b->kind == 0) FreeBlock(q, b);
            }
        }
    };
    drain(q.tv1, 256);
    drain(q.tv2, 64);
    drain(q.tv3, 64);
    drain(q.tv4, 64);
    drain(q.tv5, 64);
    drain(&q.absHead, 1);
}

bool SlotsHoldAny(const TmBlk* slots, int n) {
    for (int i = 0; i < n; ++i)
        if (slots[i].next != &slots[i]) return true;
    return false;
}

// The first step at or after the base step that has work for RunWheel: a slot of the first
// level holding timers, or the next cascade when a higher level holds any. kSleepForever
// when the wheel is empty.
uint64_t NextWorkStep(const TimerQueue& q) {
    const uint64_t base = q.baseStep;
    const bool higher = SlotsHoldAny(q.tv2, 64) || SlotsHoldAny(q.tv3, 64) ||
                        SlotsHoldAny(q.tv4, 64) || SlotsHoldAny(q.tv5, 64);
    // The next multiple of 256, or base itself when it is one: 1,280 stays 1,280 and 1,281 gives
    // 1,536.
    const uint64_t cascade = (base + 255) & ~255ull;
    // With timers on higher levels the search ends at the cascade, which may bring down timers due
    // earlier than those found beyond it. Otherwise the 256 slots of tv1 are all there is.
    const uint64_t end = higher ? cascade : base + 256;
    for (uint64_t s = base; s < end; ++s)
        if (q.tv1[s & 255].next != &q.tv1[s & 255]) return s;
    return higher ? cascade : kSleepForever;
}

// How long the task may sleep from `now` (ticks), queue lock held.
uint64_t SleepTicks(const TimerQueue& q, uint64_t now) {
    const uint64_t step = NextWorkStep(q);
    uint64_t ticks = kSleepForever;
    // Step 13 seen from tick 1,234 gives 66 ticks; a step already reached gives 0, and the task
    // runs another round.
    if (step != kSleepForever) ticks = step * kStepTicks > now ? step * kStepTicks - now : 0;
    // Absolute timers follow BexTimeNow and not the tick, so their due time is polled instead of
    // computed.
    if (q.absHead.next != &q.absHead && ticks > kAbsoluteCheckTicks) ticks = kAbsoluteCheckTicks;
    if (BexTickReplaced() && ticks > kReplacedTickPollTicks) ticks = kReplacedTickPollTicks;
    return ticks;
}

bool TimerTaskStopping() {
    return g_timerQuit.load() || BexQuitting().load();
}

void* TimerTask(void*) {
    TimerQueue& q = TimerWheel();
    {
        std::unique_lock<std::mutex> g(q.lock);
        while (!TimerTaskStopping()) {
            ++q.wakeups;
            RunWheel(q);
            RunAbsolute(q);
            const uint64_t now = ReadTick(q);
            const uint64_t ticks = SleepTicks(q, now);
            if (ticks == 0) continue;  // still behind the clock: another round at once
            // Published before the wait releases the lock, so that TimerNewRelative can tell
            // whether its timer is due before the task wakes.
            q.sleepUntil = ticks == kSleepForever ? kSleepForever : now + ticks;
            q.nudged = false;
            // The condition also sends the task back to sleep after a spurious wake-up.
            auto woken = [&] { return q.nudged || TimerTaskStopping(); };
            if (ticks == kSleepForever)
                q.wake.wait(g, woken);
            else
                q.wake.wait_for(g, std::chrono::milliseconds(ticks), woken);
            q.sleepUntil = 0;
        }
        FreeAllQueued(q);
    }
    // Done after the block above has released the queue lock.
    BexTaskUnRegist(BexTaskSelfID());
    return nullptr;
}

// Takes a block from the pool and fills in its target; null when the pool has none. It runs
// without the queue lock, which is possible because active is atomic and the block is not yet on a
// list.
TmBlk* NewBlock(TimerQueue& q, uint16_t appId, uint16_t instId, uint16_t timerNo, uint32_t param) {
    auto* b = static_cast<TmBlk*>(BexTimerStack().GetStack());
    if (b == nullptr) return nullptr;
    // Zero also means not queued (null links), kind 0 and no retries so far.
    std::memset(b, 0, sizeof(*b));
    b->appId = appId;
    b->instId = instId;
    b->timerNo = timerNo;
    b->param = param;
    // Zero would be a valid table index, and DebugRemove would then drop another block's entry.
    b->debugSlot = -1;
    ++q.active;
    return b;
}

// The queued timers aimed at appId, any level; killed under the queue lock.
void KillMatching(TimerQueue& q, TmBlk* slots, int n, uint16_t appId) {
    for (int i = 0; i < n; ++i) {
        for (TmBlk* b = slots[i].next; b != &slots[i];) {
            TmBlk* next = b->next;
            if (b->appId == appId) {
                ListDel(q, b);
                // A parameter-block timer stays with its owner's handle; only unlink it.
                if (b->kind == 0) {
                    FreeBlock(q, b);
                    ++q.killed;
                }
            }
            b = next;
        }
    }
}

}  // namespace

// ---- internal operations -----------------------------------------------------------------

TmBlk* TimerNewRelative(uint16_t appId, uint16_t instId, uint16_t timerNo, uint32_t ms,
                        uint32_t param, const void* paramBlock, uint16_t paramLen, uint32_t kind,
                        CInstance* infoOwner) {
    TimerQueue& q = TimerWheel();
    void* copy = nullptr;
    if (kind == 1) {
        // The timer keeps its own copy of the parameters, made before the queue lock is taken.
        copy = BexAllocMem(paramLen);
        if (copy == nullptr) return nullptr;
        if (paramBlock != nullptr && paramLen > 0) std::memcpy(copy, paramBlock, paramLen);
    }
    TmBlk* b = NewBlock(q, appId, instId, timerNo, param);
    if (b == nullptr) {
        BexFreeMem(copy);
        return nullptr;
    }
    b->interval = ms;
    b->kind = kind;
    b->paramBlock = copy;
    b->paramLen = paramLen;
    bool wake = false;
    {
        std::lock_guard<std::mutex> g(q.lock);
        b->expiry = ReadTick(q) + ms;
        // The entry is made before the timer can expire, so the expiry always finds it.
        if (infoOwner != nullptr) infoOwner->AddInstTimerInfo(timerNo, b);
        QueueRelative(q, b);
        // A timer due before the sleeping task means to look again wakes it.
        const uint64_t due = (b->expiry + kStepTicks - 1) / kStepTicks * kStepTicks;
        // Compares the step at which the wheel would run the timer: with the task asleep until
        // 5,000, expiry 1,234 counts as 1,300 and wakes it. A sleepUntil of 0 means the task is
        // running and will see the timer anyway.
        if (q.sleepUntil != 0 && !q.nudged && due < q.sleepUntil) wake = q.nudged = true;
    }
    // Notified after the lock is released, so that the woken task does not block on it at once.
    if (wake) q.wake.notify_one();
    // The timer may have fired by now, and a kind 0 block may already be back in the pool, so the
    // caller must not rely on its contents.
    return b;
}

// Queues a timer for a point in time on the scale of BexTimeNow, keeping the list sorted. Equal
// times keep the order in which they were set.
TmBlk* TimerNewAbsolute(uint16_t appId, uint16_t instId, uint16_t timerNo, int64_t when,
                        uint32_t param, CInstance* infoOwner) {
    TimerQueue& q = TimerWheel();
    TmBlk* b = NewBlock(q, appId, instId, timerNo, param);
    if (b == nullptr) return nullptr;
    b->absTime = when;
    std::lock_guard<std::mutex> g(q.lock);
    if (infoOwner != nullptr) infoOwner->AddInstTimerInfo(timerNo, b);
    TmBlk* head = &q.absHead;
    TmBlk* at = head->next;
    while (at != head && at->absTime <= when) at = at->next;
    // When no later timer exists, `at` is the list head and the block goes to the end.
    ListAppend(at, b);  // inserting before `at`
    DebugAdd(q, b);
    return b;
}

// Kills a timer only if the block is still queued and still carries these ids. The check is made
// under the lock because the timer may have expired since the caller looked it up, and its block
// may now serve another one.
void TimerKillNumbered(TmBlk* b, uint16_t appId, uint16_t instId, uint32_t timerNo) {
    if (b == nullptr) return;
    TimerQueue& q = TimerWheel();
    std::lock_guard<std::mutex> g(q.lock);
    if (b->next == nullptr || b->appId != appId || b->instId != instId || b->timerNo != timerNo)
        return;
    ListDel(q, b);
    FreeBlock(q, b);
    ++q.killed;
}

void TimerKillBlock(TmBlk* b, uint16_t appId, uint16_t instId) {
    if (b == nullptr) return;
    TimerQueue& q = TimerWheel();
    std::lock_guard<std::mutex> g(q.lock);
    if (b->appId != appId || b->instId != instId) return;
    // Unlike TimerKillNumbered, this also frees a block that is no longer queued: a kind 1 timer
    // that has fired waits here for its owner.
    if (b->next != nullptr) ListDel(q, b);
    FreeBlock(q, b);
    ++q.killed;
}

// Kills the earliest matching absolute timer only, and returns false when there is none.
bool TimerKillAbsolute(uint16_t appId, uint16_t instId, uint32_t timerNo) {
    TimerQueue& q = TimerWheel();
    std::lock_guard<std::mutex> g(q.lock);
    for (TmBlk* b = q.absHead.next; b != &q.absHead; b = b->next) {
        if (b->appId == appId && b->instId == instId && b->timerNo == timerNo) {
            ListDel(q, b);
            FreeBlock(q, b);
            ++q.killed;
            return true;
        }
    }
    return false;
}

// All levels are searched under one hold of the lock, so that no timer can cascade from one level
// to another between the passes and be missed.
void BexKillAppTimers(uint16_t appId) {
    TimerQueue& q = TimerWheel();
    std::lock_guard<std::mutex> g(q.lock);
    KillMatching(q, q.tv1, 256, appId);
    KillMatching(q, q.tv2, 64, appId);
    KillMatching(q, q.tv3, 64, appId);
    KillMatching(q, q.tv4, 64, appId);
    KillMatching(q, q.tv5, 64, appId);
    KillMatching(q, &q.absHead, 1, appId);
}

// ---- process-wide operations -------------------------------------------------------------

TmBlk* SetTimerEx(uint16_t appId, uint16_t instId, uint16_t timerNo, uint32_t ms, uint32_t param) {
    return TimerNewRelative(appId, instId, timerNo, ms, param, nullptr, 0, 0, nullptr);
}

void TimerQueueReset() {
    TimerQueue& q = TimerWheel();
    std::lock_guard<std::mutex> g(q.lock);
    q.haveTick = false;
    q.tickBase = 0;
    // Starting at the present step spares RunWheel the walk from step 0: at tick 5,000,000 the
    // base becomes 50,000.
    q.baseStep = ReadTick(q) / 100;
    std::memset(q.guard1, 0, kGuardSize);
    std::memset(q.guard2, 0, kGuardSize);
}

int TimerSysInit() {
    TimerQueueReset();
    // Cleared before the task is created; a flag left from an earlier TimerSysExit would end the
    // new task at once.
    g_timerQuit = false;
    g_timerTask = BexTaskCreate(TimerTask, "BexTimerTask", 40, 204800, nullptr, 0, &g_timerTaskId);
    if (g_timerTask == nullptr) return 0;
    ZEL_VERIFY(BexTaskRegist(g_timerTask, g_timerTaskId, "TimerTask"));
    return 1;
}

void TimerSysExit() {
    {
        TimerQueue& q = TimerWheel();
        std::lock_guard<std::mutex> g(q.lock);
        // Set under the queue lock, so that the change can't fall between the task's check of its
        // condition and its sleep, where the notification would be lost.
        g_timerQuit = true;
    }
    TimerWheel().wake.notify_all();
    if (g_timerTask != nullptr) {
        if (!BexTaskWait(g_timerTask, 2000))
            BexLog(1, "Bex: Wait task %s exit failed, terminate it.\n", "BexTimerTask");
        BexTaskUnRegist(g_timerTaskId);
        BexTaskClose(g_timerTask);
        g_timerTask = nullptr;
    }
}

// Runs one round on the caller's thread, under the same lock as the timer task.
void TimerRunOnce(bool runAbsolute) {
    TimerQueue& q = TimerWheel();
    std::lock_guard<std::mutex> g(q.lock);
    RunWheel(q);
    if (runAbsolute) RunAbsolute(q);
}

TBexTimerStats BexTimerStats() {
    TimerQueue& q = TimerWheel();
    // The counters are atomic, but sleepUntil is not and needs the lock.
    std::lock_guard<std::mutex> g(q.lock);
    return TBexTimerStats{q.active.load(),  q.killed.load(),  q.reorder.load(),
                          q.dropped.load(), q.wakeups.load(), q.sleepUntil};
}

void BexTimerShow() {
    TimerQueue& q = TimerWheel();
    BexPrintf(1, 0, "total active timer %d \n", q.active.load());
    BexPrintf(1, 0, "total free timer %d \n", BexTimerStack().FreeCount());
    BexPrintf(1, 0, "total killed timer %d \n", q.killed.load());
    BexPrintf(1, 0, "total %d times reorder timer dueto post <timeout> failed \n",
              q.reorder.load());
    BexPrintf(1, 0, "total %d timer dropped dueto exceed TTL\n", q.dropped.load());
}

void TimerShowAll() {
    BexTimerShow();
    TimerQueue& q = TimerWheel();
    std::unique_lock<std::mutex> g(q.lock, std::defer_lock);
    // Tries for about 100 delays of 10 and then gives up, so that a listing never hangs on a queue
    // lock held for long.
    for (int i = 0; i < 100 && !g.try_lock(); ++i) BexTaskDelay(10);
    if (!g.owns_lock()) return;
    auto hi = [](uint64_t v) { return static_cast<uint32_t>(v >> 32); };
    auto lo = [](uint64_t v) { return static_cast<uint32_t>(v); };
    uint64_t now = ReadTick(q);
    BexPrintf(1, 0, "m_uTickBase(0x%x 0x%x)\n", hi(q.tickBase), lo(q.tickBase));
    BexPrintf(1, 0, "m_dwTickLast(0x%x)\n", q.tickLast);
    BexPrintf(1, 0, "currentTick(0x%x 0x%x)\n", hi(now), lo(now));
    // The current tick as a wheel step, to compare with the base step printed next.
    BexPrintf(1, 0, "currentTickTemp(0x%x 0x%x)\n", hi(now / 100), lo(now / 100));
    BexPrintf(1, 0, "m_nBaseTick(0x%x 0x%x)\n", hi(q.baseStep), lo(q.baseStep));
    BexPrintf(1, 0, "g_qwMaxTimeout(0x%x 0x%x)\n", hi(q.maxGap), lo(q.maxGap));
    BexPrintf(1, 0, "g_dwErrorTick(0x%x)\n", q.errorTick);
    BexPrintf(1, 0, "g_dwCarryTick(0x%x)\n", q.carryTick);
    BexPrintf(1, 0, "g_dwTimeout1000ms(0x%x)\n", q.timeout1000ms);
    BexPrintf(1, 0, "g_qwTimeout1000msLastTick(0x%x 0x%x)\n", hi(q.gapLast), lo(q.gapLast));
    BexPrintf(1, 0, "g_qwTimeout1000msCurrTick(0x%x 0x%x)\n", hi(q.gapCurr), lo(q.gapCurr));
    for (uint32_t i = 0; i < q.debugCount; ++i) {
        TmBlk* b = q.debug[i];
        BexPrintf(
            1, 0,
            "Timer Item%d: target appId=%d, instId=%d, timerid=%d, timeleft=0x%x 0x%x ticks\n", i,
            b->appId, b->instId, b->timerNo, hi(b->expiry), lo(b->expiry));
    }
    TmBlk* levels[5] = {q.tv1, q.tv2, q.tv3, q.tv4, q.tv5};
    const int counts[5] = {256, 64, 64, 64, 64};
    for (int l = 0; l < 5; ++l) {
        if (l == 0)
            BexPrintf(1, 0, "TV1:\n");
        else
            BexPrintf(1, 0, "TV%d:\n", l + 1);
        for (int i = 0; i < counts[l]; ++i)
            for (TmBlk* b = levels[l][i].next; b != &levels[l][i]; b = b->next)
                BexPrintf(1, 0, "Timer target appId=%d, instId=%d, timerid=%d, 0x%x 0x%x ticks\n",
                          b->appId, b->instId, b->timerNo, hi(b->expiry), lo(b->expiry));
    }
}

// Reports every nonzero byte of the guard areas. It must not take the queue lock: ListDel calls it
// with that lock held, and the mutex is not recursive.
void showtimerzone() {
    TimerQueue& q = TimerWheel();
    const uint8_t* zones[2] = {q.guard1, q.guard2};
    for (int z = 0; z < 2; ++z) {
        bool ruined = false;
        for (uint32_t i = 0; i < kGuardSize; ++i) {
            if (zones[z][i] != 0) {
                BexPrintf(1, 1, "bex timer zone%d pos[%d] value[%d]\n", z + 1, i, zones[z][i]);
                ruined = true;
            }
        }
        if (ruined) BexPrintf(1, 1, "timer zone%d ruined\n", z + 1);
    }
    BexPrintf(1, 1, "timer zone check finished\n");
}
