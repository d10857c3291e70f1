/*
 * Finds configure.ini one level above the running program's folder and turns a section's "path"
 * key into a folder to which a file name can be appended. The two-argument resolver supplies the
 * running program's file and module folder to the four-argument one, which does the reading. No
 * result is kept here, so each call asks for the path and the key again.
 */
#include "app/ConfigureIni.h"

#include <vector>

#include "protocol/msgprint.h"
#include "win32/paths.h"
#include "win32/profile.h"

namespace {

// Values are read into a buffer of this many characters.
constexpr size_t kValueChars = 520;

}  // namespace

// For "C:\zel\bin\a.exe" the first cut leaves "C:\zel\bin" and the second "C:\zel\", giving
// "C:\zel\configure.ini". With fewer than two separators the bare file name results.
std::wstring ConfigureIniPathOf(std::wstring_view strProgramPath) {
    std::wstring_view strFolder;
    const size_t nFile = strProgramPath.find_last_of(L"\\/");
    if (nFile != std::wstring_view::npos) {
        const std::wstring_view strDir = strProgramPath.substr(0, nFile);
        const size_t nParent = strDir.find_last_of(L"\\/");
        if (nParent != std::wstring_view::npos) strFolder = strDir.substr(0, nParent + 1);
    }
    return std::wstring(strFolder) + kConfigureIniName;
}

std::wstring GetConfigureIniPath() {
    std::vector<wchar_t> path(32768);
    const win32::DWORD n =
        win32::GetModuleFileName(nullptr, path.data(), static_cast<win32::DWORD>(path.size()));
    // A return equal to the buffer size means a truncated path, so it counts as a failure just
    // like 0.
    if (n == 0 || n >= path.size()) return kConfigureIniName;
    return ConfigureIniPathOf(std::wstring_view(path.data(), n));
}

std::wstring ResolveConfigureFolder(std::wstring_view strSection, std::wstring_view strDefault,
                                    std::wstring_view strIniPath, std::wstring_view strModuleDir) {
    const std::wstring section(strSection);
    const std::wstring def(strDefault);
    const std::wstring file(strIniPath);
    std::vector<wchar_t> value(kValueChars, L'\0');
    const win32::DWORD n = win32::GetPrivateProfileString(
        section.c_str(), kConfigureKeyPath, def.c_str(), value.data(), kValueChars, file.c_str());
    const std::wstring strValue(value.data(), n);
    // An empty value ("path=") counts as not configured: it would name the root folder.
    if (strValue == def || strValue.empty()) {
        CMsgPrint::GetInstance()->Printf("%s", kConfigureIniMissingTrace);
        return std::wstring(strModuleDir) + def;
    }
    return strValue + L"/";
}

std::wstring ResolveConfigureFolder(std::wstring_view strSection, std::wstring_view strDefault) {
    return ResolveConfigureFolder(strSection, strDefault, GetConfigureIniPath(), GetModuleDir());
}
