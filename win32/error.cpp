/*
 * Keeps the last error code separately for each thread, starting at ERROR_SUCCESS.
 */
#include "win32/types.h"

namespace win32 {
namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD error) {
    t_lastError = error;
}

}  // namespace win32
