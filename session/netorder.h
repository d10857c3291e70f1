// Network byte order of the raw records the session reads and writes.
#pragma once

#include <bit>
#include <cstdint>

inline uint32_t NetSwap32(uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap32(v);
    } else {
        return v;
    }
}

inline uint16_t NetSwap16(uint16_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap16(v);
    } else {
        return v;
    }
}
