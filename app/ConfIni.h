// The console's own settings file: "conf.ini" in the folder "zel" of the user's
// application-data folder. It keeps the last login (address, user, the remembered password,
// automatic login), the main menu's shortcut bar and the system name shown on the login page.
//
//   [LoginInfo]     IP, UserName, PassWord, AutoLogin, RemberPW
//   [ShortCutInfo]  Size, Shortcut0 .. Shortcut<Size - 1>
//   [SysNameInfo]   name
//
// Every key may be missing and then reads as its default. Without an application-data folder
// every read gives its default and every write does nothing (and says so by returning false):
// the console works without remembered settings. The file is read and written through the
// profile functions only; the first write creates it, private to the user.
//
// The remembered password is never stored in the clear: "PassWord" holds the user's data
// protection (no entropy, no prompt) over the password's UTF-16LE text, as one line of Base64.
// A stored value that is not such a blob of this user - a plain password left by an older
// console, or a value copied from another user's file - is taken as it stands; the next
// successful login replaces it with the protected form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr wchar_t kConfDefaultSysName[] = L"岫川会场控制台";

// The full path of "conf.ini", creating the folder "zel" (and a missing application-data
// folder) when needed; empty when the application-data folder cannot be found.
std::wstring GetConfIniPath();

// [LoginInfo] as the main frame reads it at start.
struct TConfLoginInfo {
    std::wstring strIp;        // at most 15 characters
    std::wstring strUserName;  // at most 30 characters
    std::wstring strPassword;  // the password itself (unprotected), empty when none is kept
    int nAutoLogin = 0;        // 1: log in automatically at start
    int nRemberPW = 0;         // 1: the password is remembered
};

TConfLoginInfo ReadConfLoginInfo();
// The single keys, for the login page's remembered-user fill and the main frame's disconnect.
std::wstring ReadConfUserName();
std::wstring ReadConfPassword();
int ReadConfRemberPW();

// The login page's two check boxes at the moment of a successful login. A missing
// "CheckRemPassWord" box counts as cleared.
struct TConfLoginChecks {
    bool bAutoLogin = false;
    bool bRemPassWord = false;
};

// Writes [LoginInfo] after a successful login, in this order: "IP" (the address after
// NormalizeIpText), "UserName", then, when the login page has its "CheckAutoLogin" box
// (checks given): auto login selected -> AutoLogin 1, the protected password, RemberPW 1;
// otherwise AutoLogin 0 and, with "CheckRemPassWord" selected, the protected password and
// RemberPW 1, else an empty "PassWord" and RemberPW 0. Without the box (nullopt) the last three
// keys stay as they are. When the password cannot be protected an empty "PassWord" is written
// rather than the clear text. Returns false when any step failed; the other steps still run.
bool WriteConfLoginInfo(std::wstring strIp, std::wstring_view strUserName,
                        std::wstring_view strPassword,
                        const std::optional<TConfLoginChecks>& checks);

// The main menu's shortcut ids in bar order: 0, 1, 2, 3 when "Size" is missing (or -1);
// otherwise the ids stored at the positions below "Size" that are between 0 and 3, each once.
std::vector<uint32_t> ReadConfShortCutList();
// Stores the list without the ids 13 and 14 (the whole-conference quiet and mute switches):
// "Size" then "Shortcut%d" for each position. Keys of a longer earlier list stay in the file;
// "Size" keeps them from being read. The caller's list is not changed.
bool WriteConfShortCutList(const std::vector<uint32_t>& vecShortCut);

// [SysNameInfo] "name": at most 31 characters, kConfDefaultSysName when missing.
std::wstring ReadConfSysName();
bool WriteConfSysName(std::wstring_view strName);

// The stored form of a password: Base64 of the protected UTF-16LE text. Empty for an empty
// password, and when the protection fails (the clear text is never the result).
std::wstring ProtectConfPassword(std::wstring_view strPassword);
// The password of a stored value: the unprotected text, or the value itself when it is not
// valid Base64 or does not decrypt for this user.
std::wstring UnprotectConfPassword(const std::wstring& strStored);
