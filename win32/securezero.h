#pragma once

#include <cstddef>
#include <cstring>

namespace win32 {

// Fills memory with zeros in a way the compiler cannot drop as a dead store: for secrets
// that are about to go out of use.
inline void SecureZeroMemory(void* p, size_t n) {
    explicit_bzero(p, n);
}

}  // namespace win32
