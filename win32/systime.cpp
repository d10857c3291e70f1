/*
 * Reads and sets the wall clock through a replaceable source. The free functions load g_source,
 * which points at g_real until SetSystemTimeSource swaps it, and pass the call on once null
 * pointers are stopped. Real reads go through Now to FromTm, which fills the SYSTEMTIME. Both
 * sources check a new time with IsValidSystemTime first, and an error code they return becomes
 * FALSE plus SetLastError. EnableSystemTimePrivilege raises CAP_SYS_TIME for the calling thread,
 * so it belongs before a set.
 */
#include "win32/systime.h"

#include <sys/capability.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace win32 {
namespace {

RealSystemTime g_real;
std::atomic<SystemTimeSource*> g_source{&g_real};

// struct tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 give 2024 and 1.
// Nanoseconds are cut, not rounded: 987654321 gives 987 ms.
void FromTm(const struct tm& t, long nsec, SYSTEMTIME* st) {
    st->wYear = static_cast<WORD>(t.tm_year + 1900);
    st->wMonth = static_cast<WORD>(t.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st->wDay = static_cast<WORD>(t.tm_mday);
    st->wHour = static_cast<WORD>(t.tm_hour);
    st->wMinute = static_cast<WORD>(t.tm_min);
    st->wSecond = static_cast<WORD>(t.tm_sec);
    st->wMilliseconds = static_cast<WORD>(nsec / 1000000);
}

}  // namespace

bool IsValidSystemTime(const SYSTEMTIME& st) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month range is checked here, before it indexes kDays below. Second 60 is refused, so a
    // leap second cannot be set.
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 || st.wMilliseconds > 999) {
        return false;
    }
    // 2000 is a leap year, 1900 is not.
    const bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
    const int days = kDays[st.wMonth - 1] + (st.wMonth == 2 && leap ? 1 : 0);
    return st.wDay <= days;
}

namespace {

void Now(bool utc, SYSTEMTIME* st) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm t;
    if (utc) {
        gmtime_r(&ts.tv_sec, &t);
    } else {
        localtime_r(&ts.tv_sec, &t);
    }
    FromTm(t, ts.tv_nsec, st);
}

}  // namespace

void RealSystemTime::GetLocalTime(SYSTEMTIME* st) {
    Now(false, st);
}
void RealSystemTime::GetSystemTime(SYSTEMTIME* st) {
    Now(true, st);
}

DWORD RealSystemTime::SetLocalTime(const SYSTEMTIME& st) {
    if (!IsValidSystemTime(st)) return ERROR_INVALID_PARAMETER;
    struct tm t {};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_hour = st.wHour;
    t.tm_min = st.wMinute;
    t.tm_sec = st.wSecond;
    // -1 lets mktime work out from the zone rules whether daylight saving applies.
    t.tm_isdst = -1;
    time_t secs = mktime(&t);
    if (secs == static_cast<time_t>(-1)) return ERROR_INVALID_PARAMETER;
    timespec ts{secs, static_cast<long>(st.wMilliseconds) * 1000000};
    if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
        return errno == EPERM ? ERROR_PRIVILEGE_NOT_HELD : ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

TimePrivilege RealSystemTime::EnableTimePrivilege() {
    cap_t caps = cap_get_proc();
    if (caps == nullptr) return TimePrivilege::NoToken;
    TimePrivilege result = TimePrivilege::NotRaised;
    cap_flag_value_t permitted = CAP_CLEAR;
    cap_flag_value_t effective = CAP_CLEAR;
    if (cap_get_flag(caps, CAP_SYS_TIME, CAP_PERMITTED, &permitted) != 0 ||
        cap_get_flag(caps, CAP_SYS_TIME, CAP_EFFECTIVE, &effective) != 0) {
        result = TimePrivilege::NoToken;
    } else if (effective == CAP_SET) {
        // Already effective, so asking again changes nothing.
        result = TimePrivilege::Raised;
    } else if (permitted == CAP_SET) {
        cap_value_t value = CAP_SYS_TIME;
        if (cap_set_flag(caps, CAP_EFFECTIVE, 1, &value, CAP_SET) == 0 && cap_set_proc(caps) == 0)
            result = TimePrivilege::Raised;
    }
    cap_free(caps);
    return result;
}

DWORD FakeSystemTime::SetLocalTime(const SYSTEMTIME& st) {
    if (!IsValidSystemTime(st)) return ERROR_INVALID_PARAMETER;
    // Checked after the date, so an invalid time gives ERROR_INVALID_PARAMETER even when another
    // failure is set; refused sets are not counted.
    if (failWith_ != ERROR_SUCCESS) return failWith_;
    now_ = st;
    ++sets_;
    return ERROR_SUCCESS;
}

void SetSystemTimeSource(SystemTimeSource* source) {
    // The store does not wait for calls still running on the previous source.
    g_source.store(source != nullptr ? source : &g_real);
}

TimePrivilege EnableSystemTimePrivilege() {
    return g_source.load()->EnableTimePrivilege();
}

void GetLocalTime(SYSTEMTIME* st) {
    if (st != nullptr) g_source.load()->GetLocalTime(st);
}

void GetSystemTime(SYSTEMTIME* st) {
    if (st != nullptr) g_source.load()->GetSystemTime(st);
}

BOOL SetLocalTime(const SYSTEMTIME* st) {
    if (st == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD err = g_source.load()->SetLocalTime(*st);
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}

}  // namespace win32
