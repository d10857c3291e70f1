/*
 * Loads the debug shell's login, listening address and port from an ini file and hands them to the
 * shell. ApplyTelnetIni derives the path from that of conf.ini; ReadTelnetIni checks the file's
 * privacy before it reads a value, then tests the values one by one. The first failure ends the
 * read with a reason, which ApplyTelnetIni logs, and then neither the listening settings nor the
 * credentials are passed on.
 */
#include "app/TelnetIni.h"

#include <cstdlib>
#include <vector>

#include "app/ConfIni.h"
#include "platform/bexlog.h"
#include "platform/bexos.h"
#include "platform/bextelnet.h"
#include "win32/codepage.h"
#include "win32/inet.h"
#include "win32/paths.h"
#include "win32/profile.h"

namespace {

constexpr wchar_t kSection[] = L"Telnet";
constexpr size_t kMaxUser = 19;
constexpr size_t kMaxValue = 255;

// An absent key and an empty value both come back as an empty text.
std::string Read(const std::wstring& strPath, const wchar_t* pKey) {
    std::vector<wchar_t> buf(kMaxValue + 2);
    const auto n = win32::GetPrivateProfileString(
        kSection, pKey, L"", buf.data(), static_cast<win32::DWORD>(buf.size()), strPath.c_str());
    return win32::WideToUtf8(std::wstring_view(buf.data(), n));
}

bool Fail(std::string* pstrReason, std::string strReason) {
    if (pstrReason != nullptr) {
        *pstrReason = std::move(strReason);
    }
    return false;
}

}  // namespace

bool ReadTelnetIni(const std::wstring& strPath, TTelnetIni& tOut, std::string* pstrReason) {
    const std::string strFile = win32::WideToUtf8(strPath);
    const win32::FilePrivacy emPrivacy = win32::GetFilePrivacy(strPath);
    if (emPrivacy == win32::FilePrivacy::Missing) {
        return Fail(pstrReason, "no " + strFile);
    }
    if (emPrivacy != win32::FilePrivacy::Private) {
        return Fail(pstrReason, strFile + " must be a file of this user with mode 0600");
    }
    // Filled aside and moved out at the end, so that tOut is untouched on failure. An absent
    // Address or Port keeps the struct's default.
    TTelnetIni t;
    t.strUser = Read(strPath, L"User");
    t.strPasswordHash = Read(strPath, L"PasswordHash");
    // The size counts UTF-8 bytes, so a name with non-ASCII letters reaches the limit sooner.
    if (t.strUser.empty() || t.strUser.size() > kMaxUser) {
        return Fail(pstrReason, "User must have 1 to 19 characters");
    }
    if (t.strPasswordHash.size() < 2 || t.strPasswordHash[0] != '$') {
        return Fail(pstrReason, "PasswordHash must be a crypt hash (openssl passwd -6)");
    }
    const std::string strAddress = Read(strPath, L"Address");
    if (!strAddress.empty()) {
        uint32_t dwAddress = 0;
        if (!win32::InetPton4(strAddress.c_str(), &dwAddress)) {
            return Fail(pstrReason, "Address is no IPv4 address");
        }
        t.dwAddress = BexNtohl(dwAddress);
    }
    const std::string strPort = Read(strPath, L"Port");
    if (!strPort.empty()) {
        char* end = nullptr;
        const unsigned long port = std::strtoul(strPort.c_str(), &end, 10);
        // strtoul takes a minus sign and wraps the value, hence the separate sign test. "80x"
        // fails on the leftover x, 70000 on the range.
        if (*end != '\0' || port > 65535 || strPort[0] == '-') {
            return Fail(pstrReason, "Port must be a number from 0 to 65535");
        }
        t.wPort = static_cast<uint16_t>(port);
    }
    tOut = std::move(t);
    return true;
}

bool ApplyTelnetIni() {
    const std::wstring strConf = GetConfIniPath();
    const size_t slash = strConf.rfind(L'/');
    std::wstring strPath;
    if (slash != std::wstring::npos) {
        strPath = strConf.substr(0, slash + 1) + L"telnet.ini";
    }
    TTelnetIni t;
    std::string strReason;
    if (!ReadTelnetIni(strPath, t, &strReason)) {
        BexLog(1, "zel: telnet.ini not used: %s; the debug shell takes no login.\n",
               strReason.c_str());
        return false;
    }
    BexTelSetListen(t.dwAddress, t.wPort);
    return BexTelAuthorHash(t.strUser.c_str(), t.strPasswordHash.c_str());
}
