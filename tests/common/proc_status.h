// Memory figures of the test process, for tests that bound what an attack may cost.
#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

namespace testcommon {

// A field of /proc/self/status in KiB (VmRSS, VmHWM, ...), after free memory went back to the
// system; -1 when the field is missing.
inline long ProcStatusKb(const char* field) {
    malloc_trim(0);
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

}  // namespace testcommon
