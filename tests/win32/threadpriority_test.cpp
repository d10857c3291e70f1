// Thread priorities of the calling thread, on fresh threads so that the test's own thread keeps
// its level.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "win32/thread.h"

using namespace win32;

namespace {

// The kernel keeps a nice value per thread, and getpriority with a thread id reads that of this
// one thread, which is what lets the tests tell threads apart.
int OwnNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}
// The process id is also the id of the main thread, so this reads the main thread's nice value,
// the base the expected levels count from.
int ProcessNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
}

template <class F>
void OnFreshThread(F&& f) {
    // Joining before the return keeps whatever the body captured alive until it is done.
    std::thread t(std::forward<F>(f));
    t.join();
}

TEST(ThreadPriority, BelowNormalNicesOnlyTheCallingThread) {
    int before = OwnNice();
    OnFreshThread([] {
        ASSERT_EQ(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL), TRUE);
        // Nice stops at 19: from a base of 0 this expects 5, from a base of 16 it expects 19, not
        // 21.
        EXPECT_EQ(OwnNice(), std::min(ProcessNice() + 5, 19));
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);
        ASSERT_EQ(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST), TRUE);
        // Levels count from the process, not from the last level: base 0 gives 10 here, not 15.
        EXPECT_EQ(OwnNice(), std::min(ProcessNice() + 10, 19));
    });
    EXPECT_EQ(OwnNice(), before);
}

TEST(ThreadPriority, RaisingIsDoneOrRefusedCleanly) {
    OnFreshThread([] {
        ASSERT_EQ(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL), TRUE);
        // Lowering a nice value may need a privilege, so both outcomes pass, but a refusal must
        // leave the earlier level in place.
        if (SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST)) {
            EXPECT_EQ(OwnNice(), std::max(ProcessNice() - 10, -20));
        } else {
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
            EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);
        }
    });
}

TEST(ThreadPriority, BadArguments) {
    OnFreshThread([] {
        EXPECT_EQ(SetThreadPriority(GetCurrentThread(), 3), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(SetThreadPriority(nullptr, THREAD_PRIORITY_NORMAL), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
    });
}

}  // namespace
