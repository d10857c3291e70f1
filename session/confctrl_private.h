// What the conference controllers' sources share: the "none" id, their trace and the
// conversions of values and controller-owned pointers into UI message parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "protocol/msgprint.h"
#include "win32/types.h"

namespace zelconf {

// An endpoint, conference or list id that names nothing.
constexpr uint16_t kNoId = 0xFFFF;

// A command body of several fields, one after the other without gaps, as the codec reads
// an event's fields.
template <class... T>
struct PackedBody {
    uint8_t abyData[(sizeof(T) + ...)];
    explicit PackedBody(const T&... parts) {
        size_t at = 0;
        ((std::memcpy(abyData + at, &parts, sizeof parts), at += sizeof parts), ...);
    }
};

// An IPv4 address as the records hold it (network order in memory), as dotted text.
inline std::string DottedIp(uint32_t dwIp) {
    uint8_t b[4];
    std::memcpy(b, &dwIp, sizeof b);
    char out[16];
    std::snprintf(out, sizeof out, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return out;
}

inline CMsgPrint& Trace() {
    return *CMsgPrint::GetInstance();
}

inline win32::WPARAM ToWParam(int64_t v) {
    return static_cast<win32::WPARAM>(v);
}
inline win32::LPARAM ToLParam(int64_t v) {
    return static_cast<win32::LPARAM>(v);
}
// Pointers handed to the pages point at members of the controller, which live on.
inline win32::WPARAM WPtr(const void* p) {
    return reinterpret_cast<win32::WPARAM>(p);
}
inline win32::LPARAM LPtr(const void* p) {
    return reinterpret_cast<win32::LPARAM>(p);
}

}  // namespace zelconf
