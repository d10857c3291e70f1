// Where the kit finds its files: the resource (skin) folder and the optional resource
// archive name. Process-wide, set once at start-up from the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DuiLib {

class CResource {
public:
    // The folder is kept with "/" separators and a trailing "/"; "\" is accepted as well.
    static void SetResourcePath(std::wstring_view path);
    static std::wstring GetResourcePath();
    static void SetResourceZip(std::wstring_view name);
    static std::wstring GetResourceZip();
    // The file system path of a resource name: absolute names stay, others are taken
    // below the resource folder.
    static std::string Resolve(std::wstring_view name);
    // The size of a resource file in bytes; 0 when it cannot be found.
    static uint64_t FileSize(std::wstring_view name);
    // Reads a whole resource file; false when it cannot be read.
    [[nodiscard]] static bool ReadFile(std::wstring_view name, std::vector<unsigned char>& bytes);
};

}  // namespace DuiLib
