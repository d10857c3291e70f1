// The platform's INI reader fed any file: keys read into large and small buffers, a string
// table read, and a key written and read back.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_file.h"
#include "platform/bexini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CFuzzFile input("ini", "f.ini");
    static const std::string name = input.Path();
    input.Write(data, size);
    for (const char* section : {"a", "A", "LogClientConfInfo", ""}) {
        for (const char* key : {"k", "LogServerIp", "EntryNum", "Entry0"}) {
            for (uint32_t capacity : {4096u, 2u, 1u}) {
                char* value = static_cast<char*>(std::malloc(capacity));
                (void)GetRegKeyString(name.c_str(), section, key, "d", value, capacity);
                if (std::strlen(value) >= capacity) std::abort();
                std::free(value);
            }
            int32_t n = 0;
            (void)GetRegKeyInt(name.c_str(), section, key, 7, &n);
        }
        char a[8], b[8];
        char* table[2] = {a, b};
        uint32_t count = 2;
        (void)GetRegKeyStringTable(name.c_str(), section, "x", table, &count, sizeof a);
        if (count > 2) std::abort();
    }
    // A key written into whatever the file holds reads back as written.
    if (!SetRegKeyString(name.c_str(), "ZelFuzz", "Key", "value")) std::abort();
    char value[16] = {};
    if (!GetRegKeyString(name.c_str(), "ZelFuzz", "Key", "", value, sizeof value) ||
        std::strcmp(value, "value") != 0)
        std::abort();
    return 0;
}
