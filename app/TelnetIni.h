// The debug shell's settings: "telnet.ini" beside "conf.ini".
//
//   [Telnet]  User          the user name (at most 19 characters)
//             PasswordHash  a crypt(3) hash of the password, e.g. from "openssl passwd -6"
//             Address       the address the shell listens on (default 127.0.0.1)
//             Port          its port (default 0: the first free one from 2500)
//
// The file is read only when it belongs to the user running the console and nobody else may
// read or write it (mode 0600); otherwise, or with a bad value, a log line says why and the
// shell keeps no credentials, so that no login succeeds.
#pragma once

#include <cstdint>
#include <string>

struct TTelnetIni {
    std::string strUser;
    std::string strPasswordHash;
    uint32_t dwAddress = 0x7F000001;  // host order
    uint16_t wPort = 0;
};

// Reads the file at a path. False with *pstrReason set when it is missing, not private to
// the user or holds a bad value.
bool ReadTelnetIni(const std::wstring& strPath, TTelnetIni& tOut, std::string* pstrReason);
// Reads "telnet.ini" beside "conf.ini" and hands it to the debug shell; called before the
// platform starts. True when credentials were set.
bool ApplyTelnetIni();
