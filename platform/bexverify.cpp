#include "platform/bexverify.h"

#include <cstdio>
#include <cstdlib>

#include "platform/bexlog.h"

void ZelVerifyFailed(const char* expr, const char* file, int line) {
    std::fprintf(stderr, "ZEL_VERIFY(%s) failed at %s:%d\n", expr, file, line);
    std::fflush(stderr);
    BexLog(1, "ZEL_VERIFY(%s) failed at %s:%d\n", expr, file, line);
    (void)BexLogFlush(500);  // bounded: the failing thread may be the log task itself
    std::abort();
}
