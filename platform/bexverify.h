// ZEL_VERIFY(expr): an invariant of the program. When expr is false the process writes the
// expression, file and line to standard error and to the platform log, then aborts: going
// on would act on a state the code was never written for. Not for outside input: a bad
// frame, file or reply is an error the caller handles, never a failed invariant.
#pragma once

[[noreturn]] void ZelVerifyFailed(const char* expr, const char* file, int line);

#define ZEL_VERIFY(expr) \
    ((expr) ? static_cast<void>(0) : ZelVerifyFailed(#expr, __FILE__, __LINE__))
