// The system clock as the console sees it: read and set local time. The real source sets the
// clock with clock_settime (it needs CAP_SYS_TIME); tests install a fake.
#pragma once

#include "win32/types.h"

namespace win32 {

class SystemTimeSource {
public:
    virtual ~SystemTimeSource() = default;
    virtual void GetLocalTime(SYSTEMTIME* st) = 0;
    virtual void GetSystemTime(SYSTEMTIME* st) = 0;  // UTC
    // ERROR_SUCCESS, ERROR_INVALID_PARAMETER for a date or time that does not exist, or
    // ERROR_PRIVILEGE_NOT_HELD when the process may not set the clock.
    virtual DWORD SetLocalTime(const SYSTEMTIME& st) = 0;
};

class RealSystemTime : public SystemTimeSource {
public:
    void GetLocalTime(SYSTEMTIME* st) override;
    void GetSystemTime(SYSTEMTIME* st) override;
    DWORD SetLocalTime(const SYSTEMTIME& st) override;
};

// A clock that holds whatever it was set to (local and UTC alike) and counts the sets; it can
// be told to refuse sets with a given error.
class FakeSystemTime : public SystemTimeSource {
public:
    explicit FakeSystemTime(const SYSTEMTIME& now) : now_(now) {}
    void GetLocalTime(SYSTEMTIME* st) override { *st = now_; }
    void GetSystemTime(SYSTEMTIME* st) override { *st = now_; }
    DWORD SetLocalTime(const SYSTEMTIME& st) override;
    void FailWith(DWORD error) { failWith_ = error; }
    int SetCount() const { return sets_; }

private:
    SYSTEMTIME now_;
    DWORD failWith_ = ERROR_SUCCESS;
    int sets_ = 0;
};

// Installs the process-wide source (nullptr: the real one); the caller keeps it alive.
void SetSystemTimeSource(SystemTimeSource* source);

void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);
// FALSE with GetLastError on failure; the day of the week is ignored.
BOOL SetLocalTime(const SYSTEMTIME* st);
// True when the fields name a real date and time (months 1 to 12, the month's days, leap years).
bool IsValidSystemTime(const SYSTEMTIME& st);

}  // namespace win32
