// What the conference controllers' sources share: the "none" id, their trace and the
// conversions of values and controller-owned pointers into UI message parameters.
#pragma once

#include <cstdint>

#include "protocol/msgprint.h"
#include "win32/types.h"

namespace zelconf {

// An endpoint, conference or list id that names nothing.
constexpr uint16_t kNoId = 0xFFFF;

inline CMsgPrint& Trace() {
    return *CMsgPrint::GetInstance();
}

inline win32::WPARAM W(int64_t v) {
    return static_cast<win32::WPARAM>(v);
}
inline win32::LPARAM L(int64_t v) {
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
