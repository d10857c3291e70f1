// Tasks, priorities, pinning and the task registry.
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/bexlog.h"
#include "platform/bexos.h"
#include "win32/crash.h"

namespace {

// The state of one thread, shared by every handle to it and by the thread itself, so that a
// handle may be closed while the thread still runs.
struct TaskState {
    pthread_t thread{};
    bool joinable = false;
    std::atomic<uint32_t> tid{0};
    std::atomic<uint8_t> priority{120};
    std::mutex lock;
    std::condition_variable endedCv;
    bool ended = false;  // guarded by lock
    BexTaskEntry entry = nullptr;
    void* param = nullptr;
};

}  // namespace

struct BexTask {
    std::shared_ptr<TaskState> state;
    bool owner = false;  // the handle BexTaskCreate returned; it joins or detaches the thread
};

namespace {

thread_local std::shared_ptr<TaskState> t_self;
std::atomic<int> g_pinning{1};

uint32_t CurrentTid() {
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

// The bucket of the platform scale that a priority falls into; it is what reads back.
uint8_t PriorityBucket(uint8_t priority) {
    if (priority < 50) return 0;
    if (priority < 100) return 50;
    if (priority < 120) return 100;
    if (priority < 150) return 120;
    if (priority < 200) return 150;
    return 200;
}

// The nice value that stands for each bucket. Raising urgency needs a privilege that an
// ordinary box does not grant; such a refusal is ignored and only the record remains.
int NiceOf(uint8_t priority) {
    switch (PriorityBucket(priority)) {
        case 0:
            return -15;
        case 50:
            return -10;
        case 100:
            return -5;
        case 120:
            return 0;
        case 150:
            return 5;
        default:
            return 10;
    }
}

// Gives the thread the nice value of its recorded priority. Under the task's lock, so that
// the thread's own start and a caller's change cannot interleave their store and apply.
void ApplyRecordedPriority(TaskState& s) {
    std::lock_guard<std::mutex> g(s.lock);
    uint32_t tid = s.tid.load();
    if (tid != 0) setpriority(PRIO_PROCESS, tid, NiceOf(s.priority.load()));
}

void ApplyPriority(TaskState& s, uint8_t priority) {
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.priority = priority;
    }
    ApplyRecordedPriority(s);
}

int FirstAllowedCpu() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return -1;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &set)) return i;
    return -1;
}

void PinSelf() {
    static const int cpu = FirstAllowedCpu();
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

void* Trampoline(void* arg) {
    auto* holder = static_cast<std::shared_ptr<TaskState>*>(arg);
    std::shared_ptr<TaskState> s = *holder;
    delete holder;
    t_self = s;
    // An alternate stack, so that a fault (a stack overflow too) still reaches the crash report.
    win32::CrashPrepareThread();
    s->tid = CurrentTid();
    if (g_pinning.load()) PinSelf();
    // NOTE: only apply here: a priority set by the creator since the start must not be
    // overwritten with the one this thread was created with.
    ApplyRecordedPriority(*s);
    s->entry(s->param);
    {
        std::lock_guard<std::mutex> g(s->lock);
        s->ended = true;
    }
    s->endedCv.notify_all();
    t_self.reset();
    return nullptr;
}

}  // namespace

TASKHANDLE BexTaskCreate(BexTaskEntry entry, const char* name, uint8_t priority, uint32_t stackSize,
                         void* param, uint32_t /*options*/, uint32_t* taskId) {
    if (entry == nullptr) return nullptr;
    auto s = std::make_shared<TaskState>();
    s->entry = entry;
    s->param = param;
    s->priority = priority;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    size_t stack = std::max<size_t>(stackSize, PTHREAD_STACK_MIN);
    long page = sysconf(_SC_PAGESIZE);
    stack = (stack + page - 1) / page * page;
    pthread_attr_setstacksize(&attr, stack);
    auto* holder = new std::shared_ptr<TaskState>(s);
    int rc = pthread_create(&s->thread, &attr, Trampoline, holder);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete holder;
        return nullptr;
    }
    s->joinable = true;
    if (name != nullptr) {
        char shortName[16];
        std::snprintf(shortName, sizeof(shortName), "%s", name);
        pthread_setname_np(s->thread, shortName);
    }
    // The id is known once the thread runs; wait for it so that callers can register it.
    while (s->tid.load() == 0) {
        std::unique_lock<std::mutex> g(s->lock);
        if (s->ended) break;
        g.unlock();
        sched_yield();
    }
    if (taskId != nullptr) *taskId = s->tid.load();
    return new BexTask{s, true};
}

void BexTaskExit() {
    pthread_exit(nullptr);
}

int BexTaskTerminate(TASKHANDLE task) {
    // Threads cannot be killed safely here; shut-down wakes and joins them instead. A thread
    // that will not end is left running detached.
    return task != nullptr && BexTaskHandleVerify(task) == 0 ? 1 : 0;
}

int BexTaskSetPriority(TASKHANDLE task, uint8_t priority) {
    if (task == nullptr) return 0;
    ApplyPriority(*task->state, priority);
    return 1;
}

int BexTaskGetPriority(TASKHANDLE task, uint8_t* priority) {
    if (task == nullptr || priority == nullptr) return 0;
    *priority = PriorityBucket(task->state->priority.load());
    return 1;
}

int BexTaskSetNice(int32_t a, int32_t b) {
    BexConsolePrint("\nonly linux support settasknice:(%d,%d)\n", a, b);
    return 1;
}

int BexTaskSuspend(TASKHANDLE) {
    return 0;
}  // no safe thread suspension on this system
int BexTaskResume(TASKHANDLE) {
    return 0;
}

TASKHANDLE BexTaskSelfHandle() {
    if (!t_self) {
        t_self = std::make_shared<TaskState>();
        t_self->tid = CurrentTid();
    }
    return new BexTask{t_self, false};
}

uint32_t BexTaskSelfID() {
    return CurrentTid();
}

int BexTaskHandleVerify(TASKHANDLE task) {
    if (task == nullptr) return 0;
    std::lock_guard<std::mutex> g(task->state->lock);
    return task->state->ended ? 0 : 1;
}

int BexTaskSetAffinity(TASKHANDLE task, uint32_t cpuId, uint8_t kind) {
    if (cpuId > 31) {
        BexPrintf(1, 1, "bex:BexTaskSetAffinity set dwCpuId is too big! dwCpuId=%d\n", cpuId);
        return 0;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpuId, &set);
    if (kind == 0) {
        if (sched_setaffinity(0, sizeof(set), &set) != 0) {
            BexPrintf(1, 1,
                      "bex:BexTaskSetAffinity set ProcessAffinityMask Failed! WSAGetLastError=%d\n",
                      errno);
            return 0;
        }
        return 1;
    }
    if (kind == 1) {
        uint32_t tid = task != nullptr ? task->state->tid.load() : CurrentTid();
        if (sched_setaffinity(tid, sizeof(set), &set) != 0) {
            BexPrintf(1, 1,
                      "bex:BexTaskSetAffinity set ThreadAffinityMask Failed! WSAGetLastError=%d\n",
                      errno);
            return 0;
        }
        return 1;
    }
    BexPrintf(1, 1, "bex:BexTaskSetAffinity set tasktype error! byTaskType=%d\n", kind);
    return 0;
}

void BexTaskDelay(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void BexTaskSafe() {}
void BexTaskUnsafe() {}

int BexTaskWait(TASKHANDLE task, uint32_t ms) {
    if (task == nullptr) return 0;
    TaskState& s = *task->state;
    std::unique_lock<std::mutex> g(s.lock);
    if (ms == BEX_WAIT_FOREVER)
        s.endedCv.wait(g, [&] { return s.ended; });
    else
        s.endedCv.wait_for(g, std::chrono::milliseconds(ms), [&] { return s.ended; });
    return s.ended ? 1 : 0;
}

void BexTaskClose(TASKHANDLE task) {
    if (task == nullptr) return;
    TaskState& s = *task->state;
    bool ended;
    {
        std::lock_guard<std::mutex> g(s.lock);
        ended = s.ended;
    }
    if (task->owner && s.joinable) {
        s.joinable = false;
        if (ended && !pthread_equal(s.thread, pthread_self()))
            pthread_join(s.thread, nullptr);
        else
            pthread_detach(s.thread);
    }
    delete task;
}

void BexSetTaskPinning(int on) {
    g_pinning = on ? 1 : 0;
}
int BexGetTaskPinning() {
    return g_pinning.load();
}

// ---- task registry ------------------------------------------------------------------------

namespace {

struct RegEntry {
    uint32_t taskId;
    TASKHANDLE handle;
    std::string name;
};

std::mutex& RegLock() {
    static auto* m = new std::mutex;
    return *m;
}
std::list<RegEntry>& Registry() {
    static auto* l = new std::list<RegEntry>;
    return *l;
}

}  // namespace

int BexTaskRegist(TASKHANDLE task, uint32_t taskId, const char* name) {
    if (name == nullptr || std::strlen(name) >= 40) return 0;
    std::lock_guard<std::mutex> g(RegLock());
    Registry().push_front(RegEntry{taskId, task, name});
    return 1;
}

void BexTaskUnRegist(uint32_t taskId) {
    std::lock_guard<std::mutex> g(RegLock());
    auto& reg = Registry();
    auto it =
        std::find_if(reg.begin(), reg.end(), [&](const RegEntry& e) { return e.taskId == taskId; });
    if (it != reg.end()) reg.erase(it);
}

int BexTaskRegNext(uint32_t taskId, TBexTaskInfo* out) {
    std::lock_guard<std::mutex> g(RegLock());
    auto& reg = Registry();
    auto it = reg.begin();
    if (taskId != 0) {
        it = std::find_if(reg.begin(), reg.end(),
                          [&](const RegEntry& e) { return e.taskId == taskId; });
        if (it == reg.end()) return 0;
        ++it;
    }
    if (it == reg.end()) return 0;
    if (out != nullptr) {
        out->taskId = it->taskId;
        out->handle = it->handle;
        std::snprintf(out->name, sizeof(out->name), "%s", it->name.c_str());
    }
    return 1;
}

uint32_t BexTaskRegCount() {
    std::lock_guard<std::mutex> g(RegLock());
    return static_cast<uint32_t>(Registry().size());
}

int BexSetPriRealTime() {
    int result = 0;
    std::lock_guard<std::mutex> g(RegLock());
    for (auto& e : Registry()) {
        if (BexTaskHandleVerify(e.handle) == 0) continue;
        uint8_t prio = 45;
        if (e.name.rfind("BexLogTask", 0) == 0)
            prio = 200;
        else if (e.name.rfind("TimerTask", 0) == 0)
            prio = 40;
        result = BexTaskSetPriority(e.handle, prio);
    }
    return result;
}
