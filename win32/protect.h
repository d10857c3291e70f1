// Per-user data protection. Data is sealed with AES-256-GCM under a random key kept for the
// user in "<application-data folder>/zel-protect/user.key" (folder 0700, file 0600, made once
// with O_EXCL). A blob is: magic "ZDPB", version 1, a 12-byte nonce, the cipher text and a
// 16-byte tag. Optional entropy is bound into the tag, so it must match on unprotect. Another
// user's blob, a changed byte or a different entropy fail with ERROR_INVALID_DATA.
#pragma once

#include <string>

#include "win32/types.h"

namespace win32 {

struct DATA_BLOB {
    DWORD cbData;
    BYTE* pbData;
};

constexpr DWORD CRYPTPROTECT_UI_FORBIDDEN = 0x1;
constexpr DWORD CRYPTPROTECT_LOCAL_MACHINE = 0x4;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;

// The output blob is allocated with LocalAlloc; free it with LocalFree. The description is not
// kept: on unprotect *description, when asked for, is set to null. CRYPTPROTECT_LOCAL_MACHINE
// is refused (ERROR_NOT_SUPPORTED): there is no machine-wide key.
BOOL CryptProtectData(const DATA_BLOB* dataIn, LPCWSTR description, const DATA_BLOB* entropy,
                      void* reserved, void* prompt, DWORD flags, DATA_BLOB* dataOut);
BOOL CryptUnprotectData(const DATA_BLOB* dataIn, LPWSTR* description, const DATA_BLOB* entropy,
                        void* reserved, void* prompt, DWORD flags, DATA_BLOB* dataOut);

HLOCAL LocalAlloc(UINT flags, size_t bytes);
// Returns null on success, as Windows does.
HLOCAL LocalFree(HLOCAL mem);

// Where the user's key lives (for diagnostics and tests); empty without an application-data
// folder.
std::wstring ProtectKeyPath();

}  // namespace win32
