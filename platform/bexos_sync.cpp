// Mailboxes and semaphores.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/bexos.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits on cv until pred holds or ms passed (BEX_WAIT_FOREVER: no limit); the predicate's value.
template <class Pred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& g, uint32_t ms, Pred pred) {
    if (ms == BEX_WAIT_FOREVER) {
        cv.wait(g, pred);
        return true;
    }
    return cv.wait_until(g, Clock::now() + std::chrono::milliseconds(ms), pred);
}

}  // namespace

// A ring of whole fixed-size messages. Writers append under the lock; the reader takes from
// the head. A thread wakes another only when that one sleeps (the reader on an empty ring, a
// writer on a full one), and only after it has released the lock, so that the woken thread
// does not run straight into the lock it is woken for. The message itself never allocates.
//
// users counts the threads inside an operation, and writers that still hold a deferred wake-up
// (BexSndMsgDeferWake); dropping it is the last thing such a thread does with the mailbox.
// Closing wakes every sleeper and waits until users is 0 before the memory goes.
struct BexMailbox {
    std::mutex lock;
    std::condition_variable notEmpty, notFull;
    std::vector<uint8_t> ring;  // capacity * msgSize bytes
    uint32_t msgSize = 0;
    uint32_t capacity = 0;
    uint32_t head = 0;           // guarded by lock
    uint32_t count = 0;          // guarded by lock
    uint32_t readersAsleep = 0;  // threads waiting on notEmpty; guarded by lock
    uint32_t writersAsleep = 0;  // threads waiting on notFull; guarded by lock
    bool closed = false;         // guarded by lock
    std::atomic<uint32_t> users{0};
};

namespace {

// Enters an operation; false when the mailbox is closed. The lock is held.
bool Enter(MAILBOXID mb) {
    if (mb->closed) return false;
    mb->users.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void Leave(MAILBOXID mb) {
    mb->users.fetch_sub(1, std::memory_order_release);
}

// Waits on cv until pred holds or ms passed, counted in *asleep meanwhile.
template <class Pred>
bool SleepFor(std::condition_variable& cv, uint32_t* asleep, std::unique_lock<std::mutex>& g,
              uint32_t ms, Pred pred) {
    if (pred()) return true;
    ++*asleep;
    bool ok = WaitFor(cv, g, ms, pred);
    --*asleep;
    return ok;
}

}  // namespace

int BexCreateMailbox(const char* /*name*/, uint32_t depth, uint32_t messageSize, MAILBOXID* readEnd,
                     MAILBOXID* writeEnd) {
    if (readEnd == nullptr || writeEnd == nullptr || depth == 0 || messageSize == 0) return 0;
    auto* mb = new BexMailbox;
    mb->msgSize = messageSize;
    // The pipe this stands in for held depth * (messageSize + 24) bytes of whole messages.
    uint64_t cap = static_cast<uint64_t>(depth) * (messageSize + 24) / messageSize;
    mb->capacity = static_cast<uint32_t>(std::min<uint64_t>(cap, 1u << 20));
    mb->ring.resize(static_cast<size_t>(mb->capacity) * messageSize);
    *readEnd = mb;
    *writeEnd = mb;
    return 1;
}

int BexCloseMailbox(MAILBOXID readEnd, MAILBOXID writeEnd) {
    MAILBOXID mb = readEnd != nullptr ? readEnd : writeEnd;
    if (mb == nullptr) return 0;
    {
        std::lock_guard<std::mutex> g(mb->lock);
        mb->closed = true;
    }
    mb->notEmpty.notify_all();
    mb->notFull.notify_all();
    // Every sleeper has been woken and no one enters any more: the users leave within moments.
    while (mb->users.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    delete mb;
    return 1;
}

int BexSndMsgDeferWake(MAILBOXID mb, const void* buffer, uint32_t length, uint32_t timeout,
                       bool* wakePending) {
    *wakePending = false;
    if (mb == nullptr || buffer == nullptr || length != mb->msgSize) return 0;
    std::unique_lock<std::mutex> g(mb->lock);
    if (!Enter(mb)) return 0;
    bool ok = SleepFor(mb->notFull, &mb->writersAsleep, g, timeout,
                       [&] { return mb->closed || mb->count < mb->capacity; });
    if (!ok || mb->closed) {
        g.unlock();
        Leave(mb);
        return 0;
    }
    uint32_t tail = (mb->head + mb->count) % mb->capacity;
    std::memcpy(&mb->ring[static_cast<size_t>(tail) * mb->msgSize], buffer, length);
    ++mb->count;
    const bool wake = mb->readersAsleep > 0;
    g.unlock();
    if (wake)
        *wakePending = true;  // the caller wakes the reader once it released its own locks
    else
        Leave(mb);
    return 1;
}

void BexMailboxWake(MAILBOXID mb) {
    mb->notEmpty.notify_one();
    Leave(mb);
}

int BexSndMsg(MAILBOXID mb, const void* buffer, uint32_t length, uint32_t timeout) {
    bool wake = false;
    int ok = BexSndMsgDeferWake(mb, buffer, length, timeout, &wake);
    if (wake) BexMailboxWake(mb);
    return ok;
}

int BexRcvMsg(MAILBOXID mb, uint32_t timeout, void* buffer, uint32_t length, uint32_t* read) {
    if (read != nullptr) *read = 0;
    if (mb == nullptr || buffer == nullptr || length < mb->msgSize) return 0;
    bool wakeWriter = false;
    {
        std::unique_lock<std::mutex> g(mb->lock);
        if (!Enter(mb)) return 0;
        bool ok = SleepFor(mb->notEmpty, &mb->readersAsleep, g, timeout,
                           [&] { return mb->closed || mb->count > 0; });
        if (!ok || mb->closed) {
            g.unlock();
            Leave(mb);
            return 0;
        }
        std::memcpy(buffer, &mb->ring[static_cast<size_t>(mb->head) * mb->msgSize], mb->msgSize);
        mb->head = (mb->head + 1) % mb->capacity;
        --mb->count;
        wakeWriter = mb->writersAsleep > 0;
    }
    if (read != nullptr) *read = mb->msgSize;
    if (wakeWriter) mb->notFull.notify_one();
    Leave(mb);
    return 1;
}

uint32_t BexMBAvailMsgs(MAILBOXID mb, uint32_t messageSize) {
    if (mb == nullptr || messageSize == 0) return 0;
    std::lock_guard<std::mutex> g(mb->lock);
    return static_cast<uint32_t>(static_cast<uint64_t>(mb->count) * mb->msgSize / messageSize);
}

uint32_t BexMBWaiters(MAILBOXID mb) {
    if (mb == nullptr) return 0;
    std::lock_guard<std::mutex> g(mb->lock);
    return mb->readersAsleep + mb->writersAsleep;
}

// ---- semaphores --------------------------------------------------------------------------

struct BexSem {
    std::mutex lock;
    std::condition_variable cv;
    uint32_t count = 0;  // guarded by lock
    uint32_t maximum = 1;
};

int BexSemBCreate(SEMHANDLE* sem) {
    return BexSemCCreate(sem, 1, 1);
}

int BexSemCCreate(SEMHANDLE* sem, uint32_t initial, uint32_t maximum) {
    if (sem == nullptr || maximum == 0 || initial > maximum) return 0;
    *sem = new BexSem;
    (*sem)->count = initial;
    (*sem)->maximum = maximum;
    return 1;
}

int BexSemTake(SEMHANDLE sem) {
    return BexSemTakeByTime(sem, BEX_WAIT_FOREVER);
}

int BexSemTakeByTime(SEMHANDLE sem, uint32_t ms) {
    if (sem == nullptr) return 0;
    std::unique_lock<std::mutex> g(sem->lock);
    if (!WaitFor(sem->cv, g, ms, [&] { return sem->count > 0; })) return 0;
    --sem->count;
    return 1;
}

int BexSemGive(SEMHANDLE sem) {
    if (sem == nullptr) return 0;
    {
        std::lock_guard<std::mutex> g(sem->lock);
        if (sem->count >= sem->maximum) return 0;
        ++sem->count;
    }
    sem->cv.notify_one();
    return 1;
}

int BexSemDelete(SEMHANDLE sem) {
    if (sem == nullptr) return 0;
    delete sem;
    return 1;
}
