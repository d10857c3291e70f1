#include "app/ConfIni.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/UIUtility.h"
#include "protocol/base64codec.h"
#include "win32/paths.h"
#include "win32/profile.h"
#include "win32/protect.h"

namespace {

using win32::BYTE;
using win32::DWORD;

constexpr wchar_t kLoginSection[] = L"LoginInfo";
constexpr wchar_t kShortCutSection[] = L"ShortCutInfo";
constexpr wchar_t kSysNameSection[] = L"SysNameInfo";

constexpr size_t kIpChars = 15;
constexpr size_t kUserNameChars = 30;
constexpr size_t kSysNameChars = 31;

// The default shortcut bar: panoramic camera, speaker, microphone, shared screen.
constexpr uint32_t kDefaultShortCuts[] = {0, 1, 2, 3};
constexpr int kMaxStoredShortCut = 3;
// The whole-conference quiet and mute switches are never kept across runs.
constexpr uint32_t kQuietAllShortCut = 13;
constexpr uint32_t kMuteAllShortCut = 14;

// Clears memory that held a password; the volatile writes are not optimised away.
void Wipe(void* pData, size_t nBytes) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(pData);
    while (nBytes-- > 0) {
        *p++ = 0;
    }
}

template <typename T>
void Wipe(std::vector<T>& vec) {
    Wipe(vec.data(), vec.size() * sizeof(T));
}

// A text value cut to nMaxChars characters; nMaxChars 0 reads the whole value, however long.
std::wstring ReadText(const std::wstring& strPath, const wchar_t* pSection, const wchar_t* pKey,
                      const wchar_t* pDefault, size_t nMaxChars) {
    if (strPath.empty()) {
        return pDefault;
    }
    size_t nSize = nMaxChars > 0 ? nMaxChars + 1 : 256;
    for (;;) {
        std::vector<wchar_t> buf(nSize);
        const DWORD nCopied = win32::GetPrivateProfileString(
            pSection, pKey, pDefault, buf.data(), static_cast<DWORD>(nSize), strPath.c_str());
        if (nMaxChars > 0 || nCopied + 1 < nSize) {
            std::wstring strValue(buf.data(), nCopied);
            Wipe(buf);
            return strValue;
        }
        Wipe(buf);
        nSize *= 2;
    }
}

int ReadInt(const std::wstring& strPath, const wchar_t* pSection, const wchar_t* pKey,
            int nDefault) {
    if (strPath.empty()) {
        return nDefault;
    }
    return static_cast<int>(win32::GetPrivateProfileInt(pSection, pKey, nDefault, strPath.c_str()));
}

bool WriteText(const std::wstring& strPath, const wchar_t* pSection, const wchar_t* pKey,
               const std::wstring& strValue) {
    if (strPath.empty()) {
        return false;
    }
    return win32::WritePrivateProfileString(pSection, pKey, strValue.c_str(), strPath.c_str()) !=
           FALSE;
}

bool WriteInt(const std::wstring& strPath, const wchar_t* pSection, const wchar_t* pKey,
              long long nValue) {
    return WriteText(strPath, pSection, pKey, std::to_wstring(nValue));
}

std::wstring ShortCutKey(size_t nPos) {
    return L"Shortcut" + std::to_wstring(nPos);
}

// The position named by a key "Shortcut%d" (compared without case, as the profile functions
// do), or -1 for any other key. Only the form "%d" writes is accepted ("Shortcut01" is not a
// key the reader would ask for).
int ShortCutPosition(std::wstring_view strKey) {
    constexpr std::wstring_view kPrefix = L"shortcut";
    if (strKey.size() <= kPrefix.size()) {
        return -1;
    }
    for (size_t i = 0; i < kPrefix.size(); ++i) {
        const wchar_t ch = strKey[i];
        if ((ch >= L'A' && ch <= L'Z' ? ch - L'A' + L'a' : ch) != kPrefix[i]) {
            return -1;
        }
    }
    const std::wstring_view strDigits = strKey.substr(kPrefix.size());
    if (strDigits.size() > 1 && strDigits[0] == L'0') {
        return -1;
    }
    long long nPos = 0;
    for (wchar_t ch : strDigits) {
        if (ch < L'0' || ch > L'9') {
            return -1;
        }
        nPos = nPos * 10 + (ch - L'0');
        if (nPos > INT_MAX) {
            return -1;
        }
    }
    return static_cast<int>(nPos);
}

// Positions below nSize that have a "Shortcut%d" key, in ascending order. Only those can add
// an id, and listing them keeps a huge "Size" from turning into as many reads of the file.
std::vector<int> StoredShortCutPositions(const std::wstring& strPath, int nSize) {
    std::vector<wchar_t> buf(1024);
    DWORD nCopied = 0;
    for (;;) {
        nCopied = win32::GetPrivateProfileString(kShortCutSection, nullptr, L"", buf.data(),
                                                 static_cast<DWORD>(buf.size()), strPath.c_str());
        if (nCopied + 2 < buf.size()) {
            break;
        }
        buf.resize(buf.size() * 2);
    }
    std::vector<int> vecPos;
    for (size_t nStart = 0; nStart < nCopied;) {
        const std::wstring_view strKey(buf.data() + nStart);
        const int nPos = ShortCutPosition(strKey);
        if (nPos >= 0 && nPos < nSize) {
            vecPos.push_back(nPos);
        }
        nStart += strKey.size() + 1;
    }
    std::sort(vecPos.begin(), vecPos.end());
    vecPos.erase(std::unique(vecPos.begin(), vecPos.end()), vecPos.end());
    return vecPos;
}

// UTF-16LE bytes of the text; characters beyond the Basic Multilingual Plane become pairs.
std::vector<BYTE> ToUtf16Le(std::wstring_view strText) {
    std::vector<BYTE> vecBytes;
    vecBytes.reserve(strText.size() * 2);
    auto unit = [&vecBytes](uint32_t u) {
        vecBytes.push_back(static_cast<BYTE>(u & 0xFF));
        vecBytes.push_back(static_cast<BYTE>(u >> 8));
    };
    for (wchar_t ch : strText) {
        // A negative or too large wchar_t is no character: the replacement character stands in.
        const auto value = static_cast<int32_t>(ch);
        uint32_t cp = value < 0 || value > 0x10FFFF ? 0xFFFD : static_cast<uint32_t>(value);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return vecBytes;
}

// The text of UTF-16LE bytes up to the first NUL (a writer may have kept the terminator);
// nullopt for an odd number of bytes.
std::optional<std::wstring> FromUtf16Le(const BYTE* pBytes, size_t nBytes) {
    if (nBytes % 2 != 0) {
        return std::nullopt;
    }
    std::wstring strText;
    for (size_t i = 0; i < nBytes; i += 2) {
        const uint32_t u = pBytes[i] | (static_cast<uint32_t>(pBytes[i + 1]) << 8);
        if (u == 0) {
            break;
        }
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < nBytes) {
            const uint32_t low = pBytes[i + 2] | (static_cast<uint32_t>(pBytes[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                strText += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        strText += static_cast<wchar_t>(u);
    }
    return strText;
}

bool IsBase64Char(wchar_t ch) {
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') ||
           ch == L'+' || ch == L'/';
}

// Strict Base64: whole groups of four, the standard alphabet, "=" only as the last one or two.
bool IsBase64Text(std::wstring_view strText) {
    if (strText.empty() || strText.size() % 4 != 0) {
        return false;
    }
    size_t nEnd = strText.size();
    for (int i = 0; i < 2 && strText[nEnd - 1] == L'='; ++i) {
        --nEnd;
    }
    return std::all_of(strText.begin(), strText.begin() + static_cast<std::ptrdiff_t>(nEnd),
                       IsBase64Char);
}

}  // namespace

std::wstring GetConfIniPath() {
    wchar_t achAppData[win32::MAX_PATH] = {};
    if (win32::SHGetFolderPath(nullptr, win32::CSIDL_APPDATA, nullptr, 0, achAppData) !=
        win32::S_OK) {
        return {};
    }
    const std::wstring strFolder = win32::PathJoin(achAppData, L"zel");
    // NOTE: a fresh Linux account may not have its application-data folder yet, so the
    // missing levels above "zel" are made too. A folder that cannot be made still gives the
    // path: the writes then fail, which the callers take silently.
    if (!win32::PathFileExists(strFolder.c_str())) {
        MakeDirectories(strFolder);
    }
    return win32::PathJoin(strFolder, L"conf.ini");
}

std::wstring ProtectConfPassword(std::wstring_view strPassword) {
    if (strPassword.empty()) {
        return {};
    }
    std::vector<BYTE> vecPlain = ToUtf16Le(strPassword);
    win32::DATA_BLOB in{static_cast<DWORD>(vecPlain.size()), vecPlain.data()};
    win32::DATA_BLOB out{};
    const win32::BOOL bProtected = win32::CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr,
                                                           win32::CRYPTPROTECT_UI_FORBIDDEN, &out);
    Wipe(vecPlain);
    if (!bProtected) {
        return {};
    }
    uint32_t nCapacity = CBase64Codec::EncodedLength(out.cbData) + 1;
    std::vector<char> vecText(nCapacity);
    const bool bEncoded = CBase64Codec::Encode(out.pbData, out.cbData, vecText.data(), &nCapacity);
    win32::LocalFree(out.pbData);
    if (!bEncoded) {
        return {};
    }
    return std::wstring(vecText.data(), vecText.data() + nCapacity);
}

std::wstring UnprotectConfPassword(const std::wstring& strStored) {
    if (!IsBase64Text(strStored)) {
        return strStored;
    }
    const std::string strText(strStored.begin(), strStored.end());  // ASCII by the check above
    uint32_t nBytes = static_cast<uint32_t>(strText.size() / 4 * 3);
    std::vector<BYTE> vecBlob(nBytes);
    if (!CBase64Codec::Decode(strText.data(), static_cast<uint32_t>(strText.size()), vecBlob.data(),
                              &nBytes)) {
        return strStored;
    }
    win32::DATA_BLOB in{nBytes, vecBlob.data()};
    win32::DATA_BLOB out{};
    if (!win32::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr,
                                   win32::CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return strStored;
    }
    std::optional<std::wstring> password = FromUtf16Le(out.pbData, out.cbData);
    Wipe(out.pbData, out.cbData);
    win32::LocalFree(out.pbData);
    return password ? *password : strStored;
}

TConfLoginInfo ReadConfLoginInfo() {
    const std::wstring strPath = GetConfIniPath();
    TConfLoginInfo info;
    info.nAutoLogin = ReadInt(strPath, kLoginSection, L"AutoLogin", 0);
    info.nRemberPW = ReadInt(strPath, kLoginSection, L"RemberPW", 0);
    info.strIp = ReadText(strPath, kLoginSection, L"IP", L"", kIpChars);
    info.strUserName = ReadText(strPath, kLoginSection, L"UserName", L"", kUserNameChars);
    info.strPassword = UnprotectConfPassword(ReadText(strPath, kLoginSection, L"PassWord", L"", 0));
    return info;
}

std::wstring ReadConfUserName() {
    return ReadText(GetConfIniPath(), kLoginSection, L"UserName", L"", kUserNameChars);
}

std::wstring ReadConfPassword() {
    return UnprotectConfPassword(ReadText(GetConfIniPath(), kLoginSection, L"PassWord", L"", 0));
}

int ReadConfRemberPW() {
    return ReadInt(GetConfIniPath(), kLoginSection, L"RemberPW", 0);
}

bool WriteConfLoginInfo(std::wstring strIp, std::wstring_view strUserName,
                        std::wstring_view strPassword,
                        const std::optional<TConfLoginChecks>& checks) {
    const std::wstring strPath = GetConfIniPath();
    if (strPath.empty()) {
        return false;  // nothing to remember into: not even worth protecting the password
    }
    NormalizeIpText(strIp);
    bool bOk = WriteText(strPath, kLoginSection, L"IP", strIp);
    bOk = WriteText(strPath, kLoginSection, L"UserName", std::wstring(strUserName)) && bOk;
    if (!checks) {
        return bOk;
    }
    bool bRemember = true;
    if (checks->bAutoLogin) {
        bOk = WriteInt(strPath, kLoginSection, L"AutoLogin", 1) && bOk;
    } else {
        bOk = WriteInt(strPath, kLoginSection, L"AutoLogin", 0) && bOk;
        bRemember = checks->bRemPassWord;
    }
    std::wstring strStored;
    if (bRemember) {
        strStored = ProtectConfPassword(strPassword);
        // An empty result for a password means the protection failed: nothing is kept then.
        bOk = (strStored.empty() == strPassword.empty()) && bOk;
    }
    bOk = WriteText(strPath, kLoginSection, L"PassWord", strStored) && bOk;
    bOk = WriteInt(strPath, kLoginSection, L"RemberPW", bRemember ? 1 : 0) && bOk;
    return bOk;
}

std::vector<uint32_t> ReadConfShortCutList() {
    const std::wstring strPath = GetConfIniPath();
    const int nSize = ReadInt(strPath, kShortCutSection, L"Size", -1);
    if (nSize == -1) {
        return std::vector<uint32_t>(std::begin(kDefaultShortCuts), std::end(kDefaultShortCuts));
    }
    std::vector<uint32_t> vecShortCut;
    if (nSize <= 0) {
        return vecShortCut;
    }
    for (int nPos : StoredShortCutPositions(strPath, nSize)) {
        const int nId = ReadInt(strPath, kShortCutSection, ShortCutKey(nPos).c_str(), -1);
        if (nId < 0 || nId > kMaxStoredShortCut) {
            continue;
        }
        const uint32_t dwId = static_cast<uint32_t>(nId);
        if (std::find(vecShortCut.begin(), vecShortCut.end(), dwId) == vecShortCut.end()) {
            vecShortCut.push_back(dwId);
        }
    }
    return vecShortCut;
}

bool WriteConfShortCutList(const std::vector<uint32_t>& vecShortCut) {
    std::vector<uint32_t> vecKept;
    for (uint32_t dwId : vecShortCut) {
        if (dwId != kQuietAllShortCut && dwId != kMuteAllShortCut) {
            vecKept.push_back(dwId);
        }
    }
    const std::wstring strPath = GetConfIniPath();
    bool bOk = WriteInt(strPath, kShortCutSection, L"Size", static_cast<long long>(vecKept.size()));
    for (size_t i = 0; i < vecKept.size(); ++i) {
        bOk = WriteInt(strPath, kShortCutSection, ShortCutKey(i).c_str(), vecKept[i]) && bOk;
    }
    return bOk;
}

std::wstring ReadConfSysName() {
    return ReadText(GetConfIniPath(), kSysNameSection, L"name", kConfDefaultSysName, kSysNameChars);
}

bool WriteConfSysName(std::wstring_view strName) {
    return WriteText(GetConfIniPath(), kSysNameSection, L"name", std::wstring(strName));
}
