/*
 * Keeps one process-wide login record whose texts two threads read and write. Each accessor takes
 * the record's mutex for its whole body and getters return copies, so no caller holds a reference
 * into the record. The mutex is not recursive: code already holding it must work on the fields
 * directly, as Reset and MaskSecrets do, since calling a getter there would deadlock.
 */
#include "serverclient/userdata50.h"

CUserData50* CUserData50::GetInstance() {
    // The UI thread and "CurlLib" may both come first: the local static makes it once.
    static CUserData50* const s_pRecord = CreateInstance();
    return s_pRecord;
}

void WipeString(std::string& str) {
    // Volatile writes must be carried out, whereas plain stores to characters about to be
    // discarded could be optimised away.
    volatile char* p = str.data();
    for (size_t i = 0; i < str.size(); ++i) p[i] = 0;
    str.clear();
}

#define USERDATA_GETTER(name, member)              \
    std::string CUserData50::name() const {        \
        std::lock_guard<std::mutex> guard(m_lock); \
        return member;                             \
    }
USERDATA_GETTER(GetServerAddr, m_strServerAddr)
USERDATA_GETTER(GetUserName, m_strUserName)
USERDATA_GETTER(GetPassword, m_strPassword)
USERDATA_GETTER(GetAccountToken, m_strAccountToken)
USERDATA_GETTER(GetCookie, m_strCookie)
USERDATA_GETTER(GetConfID, m_strConfId)
#undef USERDATA_GETTER

uint8_t CUserData50::GetLoginFlag() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_byLogin;
}

void CUserData50::SetLogin(const std::string& strServer, const std::string& strUser,
                           const std::string& strPassword) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_strServerAddr = strServer;
    m_strUserName = strUser;
    // The old password is wiped before the assignment, because a longer new one may make the
    // string reallocate and free its old buffer with the characters still in it.
    WipeString(m_strPassword);
    m_strPassword = strPassword;
}

void CUserData50::SetAccountToken(const std::string& strToken) {
    std::lock_guard<std::mutex> guard(m_lock);
    WipeString(m_strAccountToken);
    m_strAccountToken = strToken;
}

void CUserData50::SetCookie(const std::string& strCookie) {
    std::lock_guard<std::mutex> guard(m_lock);
    WipeString(m_strCookie);
    m_strCookie = strCookie;
}

void CUserData50::SetConfID(const std::string& strConfId) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_strConfId = strConfId;
}

void CUserData50::SetLoginFlag(uint8_t byFlag) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_byLogin = byFlag;
}

void CUserData50::ClearConfInfo() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_strConfId.clear();
}

void CUserData50::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_strServerAddr.clear();
    WipeString(m_strUserName);
    WipeString(m_strPassword);
    WipeString(m_strAccountToken);
    WipeString(m_strCookie);
    m_strConfId.clear();
    m_byLogin = 0;
}

std::string CUserData50::MaskSecrets(std::string strText, const std::string& strExtra1,
                                     const std::string& strExtra2) const {
    std::lock_guard<std::mutex> guard(m_lock);
    // The cookie's value alone, as a reply might echo it ("SSO_COOKIE_KEY=<value>;").
    std::string strCookieValue;
    const size_t eq = m_strCookie.find('=');
    if (eq != std::string::npos) {
        // With "SSO_COOKIE_KEY=abc;" the substring is "abc;" and dropping the semicolon leaves
        // "abc", which is then masked even where the reply shows it without its key.
        strCookieValue = m_strCookie.substr(eq + 1);
        if (!strCookieValue.empty() && strCookieValue.back() == ';') strCookieValue.pop_back();
    }
    for (const std::string* secret :
         {&m_strCookie, static_cast<const std::string*>(&strCookieValue), &m_strUserName,
          &m_strPassword, &m_strAccountToken, &strExtra1, &strExtra2}) {
        // An empty text is found at every position, so searching for one would fill the output
        // with asterisks.
        if (secret->empty()) continue;
        // The search resumes after the three asterisks just written; a secret that is itself "*"
        // would otherwise be found in its own replacement for ever.
        for (size_t at = strText.find(*secret); at != std::string::npos;
             at = strText.find(*secret, at + 3)) {
            strText.replace(at, secret->size(), "***");
        }
    }
    WipeString(strCookieValue);
    return strText;
}
