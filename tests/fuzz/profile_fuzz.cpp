// The profile (INI) reader fed any file: every section and key listed, every value read into
// a large and into small buffers, and a key written and read back.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "win32/profile.h"

namespace {

using namespace win32;

// The NUL-separated names of a listing.
std::vector<std::wstring> Names(const std::vector<WCHAR>& list, DWORD length) {
    std::vector<std::wstring> names;
    for (DWORD at = 0; at < length;) {
        std::wstring name(&list[at]);
        at += name.size() + 1;
        names.push_back(std::move(name));
    }
    return names;
}

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CFuzzFile input("profile", "zel.ini");
    static const std::string name = input.Path();
    static const std::wstring file = Wide(name);
    input.Write(data, size);

    // A listing holds at most the file's characters and a NUL after each name.
    const size_t listSize = 2 * size + 16;
    std::vector<WCHAR> list(listSize);
    const DWORD sections =
        GetPrivateProfileString(nullptr, nullptr, L"", list.data(), list.size(), file.c_str());
    if (sections >= list.size()) std::abort();
    for (const std::wstring& section : Names(list, sections)) {
        std::vector<WCHAR> keyList(listSize);
        const DWORD keys = GetPrivateProfileString(section.c_str(), nullptr, L"", keyList.data(),
                                                   keyList.size(), file.c_str());
        if (keys >= keyList.size()) std::abort();
        for (const std::wstring& key : Names(keyList, keys)) {
            for (DWORD capacity : {DWORD{4096}, DWORD{3}, DWORD{2}, DWORD{1}}) {
                // Exactly the capacity: a write past it is caught.
                std::vector<WCHAR> value(capacity);
                const DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), L"dflt",
                                                        value.data(), capacity, file.c_str());
                if (n >= capacity) std::abort();
            }
            (void)GetPrivateProfileInt(section.c_str(), key.c_str(), 7, file.c_str());
        }
    }
    std::vector<WCHAR> small(2);
    (void)GetPrivateProfileString(nullptr, nullptr, L"", small.data(), small.size(), file.c_str());

    // A key written into whatever the file holds reads back as written.
    if (!WritePrivateProfileString(L"ZelFuzz", L"Key", L"value", file.c_str())) std::abort();
    WCHAR value[16] = {};
    if (GetPrivateProfileString(L"ZelFuzz", L"Key", L"", value, 16, file.c_str()) != 5 ||
        std::wstring(value) != L"value") {
        std::abort();
    }
    return 0;
}
