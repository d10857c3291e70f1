// Lower-case hex of bytes, two digits a byte: how the simulated peers print the bodies they
// receive, so that a test finds a field's bytes in a peer's line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel_test {

inline std::string Hex(const void* data, size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

inline std::string Hex(std::string_view bytes) {
    return Hex(bytes.data(), bytes.size());
}

}  // namespace zel_test
