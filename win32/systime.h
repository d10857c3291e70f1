// The system clock as the console sees it: read and set local time. The real source sets the
// clock with clock_settime (it needs CAP_SYS_TIME); tests install a fake.
//
// Setting the clock needs the right to do so, which the console asks for only when the
// operator applies a time: EnableSystemTimePrivilege makes CAP_SYS_TIME effective when the
// program was granted it as permitted (`setcap cap_sys_time+p zel`); the console never runs
// as root for it. Once raised it stays raised for the life of the process. Capabilities are
// per thread: the right belongs to the thread that raised it (the UI thread, which also sets
// the clock).
#pragma once

#include "win32/types.h"

namespace win32 {

// The outcome of asking for the right to set the clock.
enum class TimePrivilege {
    Raised,     // the process may set the clock
    NoToken,    // the process's rights cannot be read
    NotRaised,  // the right is not granted, or could not be made effective
};

class SystemTimeSource {
public:
    virtual ~SystemTimeSource() = default;
    virtual TimePrivilege EnableTimePrivilege() = 0;
    virtual void GetLocalTime(SYSTEMTIME* st) = 0;
    virtual void GetSystemTime(SYSTEMTIME* st) = 0;  // UTC
    // ERROR_SUCCESS, ERROR_INVALID_PARAMETER for a date or time that does not exist, or
    // ERROR_PRIVILEGE_NOT_HELD when the process may not set the clock.
    virtual DWORD SetLocalTime(const SYSTEMTIME& st) = 0;
};

class RealSystemTime : public SystemTimeSource {
public:
    TimePrivilege EnableTimePrivilege() override;
    void GetLocalTime(SYSTEMTIME* st) override;
    void GetSystemTime(SYSTEMTIME* st) override;
    DWORD SetLocalTime(const SYSTEMTIME& st) override;
};

// A clock that holds whatever it was set to (local and UTC alike) and counts the sets; it can
// be told to refuse sets with a given error.
class FakeSystemTime : public SystemTimeSource {
public:
    explicit FakeSystemTime(const SYSTEMTIME& now) : now_(now) {}
    TimePrivilege EnableTimePrivilege() override {
        ++privilegeRequests_;
        return privilege_;
    }
    void SetPrivilege(TimePrivilege privilege) { privilege_ = privilege; }
    int PrivilegeRequests() const { return privilegeRequests_; }
    void GetLocalTime(SYSTEMTIME* st) override { *st = now_; }
    void GetSystemTime(SYSTEMTIME* st) override { *st = now_; }
    DWORD SetLocalTime(const SYSTEMTIME& st) override;
    void FailWith(DWORD error) { failWith_ = error; }
    int SetCount() const { return sets_; }

private:
    SYSTEMTIME now_;
    DWORD failWith_ = ERROR_SUCCESS;
    int sets_ = 0;
    TimePrivilege privilege_ = TimePrivilege::Raised;
    int privilegeRequests_ = 0;
};

// Installs the process-wide source (nullptr: the real one); the caller keeps it alive.
void SetSystemTimeSource(SystemTimeSource* source);

void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);
// FALSE with GetLastError on failure; the day of the week is ignored.
BOOL SetLocalTime(const SYSTEMTIME* st);
// Asks the installed source for the right to set the clock.
TimePrivilege EnableSystemTimePrivilege();
// True when the fields name a real date and time (months 1 to 12, the month's days, leap years).
bool IsValidSystemTime(const SYSTEMTIME& st);

}  // namespace win32
