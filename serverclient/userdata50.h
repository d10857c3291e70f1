// CUserData50: the server client's login record, one per process: the server address, the
// credentials, the account token and SSO cookie the login obtained, the conference the pages
// work on, and whether the console is logged in. Every handler reads the credentials here,
// never from its message.
//
// Threads: written on the UI thread (login, logout) and the "CurlLib" thread (token, cookie,
// flag, conference id), read on both. Every member is guarded by m_lock, a leaf lock: nothing
// else is taken or called while it is held. Getters hand out copies. Logout resets the fields
// in place (the record itself lives until the process ends), wiping the password and the
// token from memory.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "win32/singleton.h"

class CUserData50 : public CSingleton<CUserData50> {
public:
    // The record, made on first use by whichever thread asks first, and kept to the end.
    static CUserData50* GetInstance();

    std::string GetServerAddr() const;
    std::string GetUserName() const;
    std::string GetPassword() const;
    std::string GetAccountToken() const;
    std::string GetCookie() const;
    std::string GetConfID() const;
    uint8_t GetLoginFlag() const;

    // Server address, user name and password of a new login.
    void SetLogin(const std::string& strServer, const std::string& strUser,
                  const std::string& strPassword);
    void SetAccountToken(const std::string& strToken);
    void SetCookie(const std::string& strCookie);
    void SetConfID(const std::string& strConfId);
    void SetLoginFlag(uint8_t byFlag);
    void ClearConfInfo();
    // Back to a new record: every text empty (secrets wiped), flag 0.
    void Reset();

    // Text with every non-empty secret of the record (user, password, token, cookie) and the
    // given extra secrets replaced by "***", for trace lines that show server text.
    std::string MaskSecrets(std::string strText, const std::string& strExtra1 = {},
                            const std::string& strExtra2 = {}) const;

    CUserData50() = default;

private:
    mutable std::mutex m_lock;
    std::string m_strServerAddr;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strAccountToken;
    std::string m_strCookie;
    std::string m_strConfId;
    uint8_t m_byLogin = 0;
};

// Overwrites the text's characters before it is emptied, so that a secret does not linger in
// freed memory.
void WipeString(std::string& str);
