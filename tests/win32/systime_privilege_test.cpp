// The right to set the clock, raised with libcap. Each case runs in a forked child whose
// capability sets it arranges first, so that the test process keeps its own.
#include <gtest/gtest.h>
#include <sys/capability.h>
#include <sys/wait.h>
#include <unistd.h>

#include "win32/systime.h"

using namespace win32;

namespace {

// The child's CAP_SYS_TIME before it asks.
enum class Start { Effective, PermittedOnly, Absent };

// Runs in the child: arranges the capability, asks, and checks what a set of an impossible
// time and a refused set report. Exit code 0 when every check held, else the failed check.
int ChildAsks(Start start, TimePrivilege expected) {
    cap_t caps = cap_get_proc();
    if (caps == nullptr) return 10;
    cap_value_t value = CAP_SYS_TIME;
    if (start != Start::Effective && cap_set_flag(caps, CAP_EFFECTIVE, 1, &value, CAP_CLEAR) != 0)
        return 11;
    if (start == Start::Absent && (cap_set_flag(caps, CAP_PERMITTED, 1, &value, CAP_CLEAR) != 0 ||
                                   cap_set_flag(caps, CAP_INHERITABLE, 1, &value, CAP_CLEAR) != 0))
        return 12;
    if (cap_set_proc(caps) != 0) return 13;
    cap_free(caps);
    RealSystemTime real;
    if (real.EnableTimePrivilege() != expected) return 20;
    // Asked again: the same answer (a raised right stays).
    if (real.EnableTimePrivilege() != expected) return 21;
    if (expected == TimePrivilege::NotRaised) {
        // Without the right the clock is refused with the privilege error, never set.
        SYSTEMTIME now;
        real.GetLocalTime(&now);
        if (real.SetLocalTime(now) != ERROR_PRIVILEGE_NOT_HELD) return 22;
    } else {
        cap_t after = cap_get_proc();
        cap_flag_value_t effective = CAP_CLEAR;
        cap_get_flag(after, CAP_SYS_TIME, CAP_EFFECTIVE, &effective);
        cap_free(after);
        if (effective != CAP_SET) return 23;
    }
    return 0;
}

int RunChild(Start start, TimePrivilege expected) {
    pid_t pid = fork();
    if (pid == 0) _exit(ChildAsks(start, expected));
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

bool ProcessHasPermittedTimeRight() {
    cap_t caps = cap_get_proc();
    cap_flag_value_t permitted = CAP_CLEAR;
    if (caps != nullptr) cap_get_flag(caps, CAP_SYS_TIME, CAP_PERMITTED, &permitted);
    cap_free(caps);
    return permitted == CAP_SET;
}

}  // namespace

TEST(SystemTimePrivilege, WithoutTheRightNothingIsRaisedAndTheClockIsRefused) {
    EXPECT_EQ(RunChild(Start::Absent, TimePrivilege::NotRaised), 0);
}

TEST(SystemTimePrivilege, APermittedRightIsMadeEffectiveAndStays) {
    if (!ProcessHasPermittedTimeRight())
        GTEST_SKIP() << "the test process is not permitted to set the clock";
    EXPECT_EQ(RunChild(Start::PermittedOnly, TimePrivilege::Raised), 0);
    EXPECT_EQ(RunChild(Start::Effective, TimePrivilege::Raised), 0);
}

TEST(SystemTimePrivilege, TheInstalledSourceAnswers) {
    SYSTEMTIME start{2024, 2, 0, 28, 23, 59, 0, 0};
    FakeSystemTime fake(start);
    SetSystemTimeSource(&fake);
    for (TimePrivilege p :
         {TimePrivilege::Raised, TimePrivilege::NoToken, TimePrivilege::NotRaised}) {
        fake.SetPrivilege(p);
        EXPECT_EQ(EnableSystemTimePrivilege(), p);
    }
    EXPECT_EQ(fake.PrivilegeRequests(), 3);
    SetSystemTimeSource(nullptr);
}
