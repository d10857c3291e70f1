// CUrlSysCtrl: the login controller of the server client. A login is two exchanges on the
// "CurlLib" thread: the token request with the client's consumer credentials, then the login
// proper with the user's name and password, whose reply sets the SSO cookie. The heartbeat
// keeps the login alive; a refused or unreadable heartbeat ends it. Results reach the UI as
// UI_CLOUD_LOGIN_IND (wParam 1 logged in, 0 not; lParam the server's error code).
//
// The consumer key and secret are settings read at each login (SetUrlConsumerSource); they,
// the token, the cookie, the user name and the password never appear in a trace line.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "serverclient/urlctrlif.h"

class CurlSession;

inline constexpr char kUrlTokenPath[] = "/api/v1/system/token";
inline constexpr char kUrlLoginPath[] = "/api/v1/system/login";
inline constexpr char kUrlHeartbeatPath[] = "/api/v1/system/heartbeat";

// The client's OAuth consumer credentials and their defaults.
inline constexpr char kUrlDefaultConsumerKey[] = "Rm4xQpL9wZeT";
inline constexpr char kUrlDefaultConsumerSecret[] = "hJ2nVbK7sYdM";
struct TUrlConsumer {
    std::string strKey;
    std::string strSecret;
};
// Fills the stored consumer values; false (or no source) keeps the defaults. Called on the
// "CurlLib" thread at each login.
using PFN_UrlConsumerSource = bool (*)(TUrlConsumer& out);
void SetUrlConsumerSource(PFN_UrlConsumerSource pfn);
TUrlConsumer GetUrlConsumer();

// The cookie a login reply's header line sets: from "SSO_COOKIE_KEY=" through the first ";"
// (or to the line's end), without line breaks, at most 255 characters; empty when the line
// sets none.
std::string CookieFromHeaderLine(const std::string& strLine);

// A session the server no longer knows is renewed by the session (urlsessionrenewal.h), which
// logs in again through LogIn; a login asked for, or one that succeeds, lets it renew again.
class CUrlSysCtrl : public CUrlSysCtrlIF {
public:
    explicit CUrlSysCtrl(CurlSession* pSession);
    ~CUrlSysCtrl() override;

    void OnTimeOut(uint16_t) override {}

    [[nodiscard]] uint16_t UserLogin(const std::string& strServer, const std::string& strUser,
                                     const std::string& strPassword) override;
    [[nodiscard]] uint32_t LoginDueInMs() override;
    [[nodiscard]] uint16_t Heartbeat() override;
    void Logout() override;
    [[nodiscard]] uint8_t IsLogin() override;

    // Queues the session renewal's probe of a refusal with nCode as a page's timer request
    // ("CurlLib" thread); the post's result. A probe waiting takes the next one's place.
    uint16_t PostProbe(int nCode);

    // Handlers ("CurlLib" thread), named for their events.
    void OnUrlLogin(CMessage* pMsg);
    void OnUrlHeartbeat(CMessage* pMsg);

    // The write function of the login request; the user pointer is a TLoginReply. Header
    // lines are examined for the cookie as they come, the body is kept whole for the end.
    static size_t ParseLoginRsp(char* pData, size_t nSize, size_t nCount, void* pUser);

    struct TLoginReply {
        bool bInBody = false;       // the final header block has ended
        bool bInterim = false;      // the current header block is a 1xx answer
        std::string strHeaderLine;  // a header line that came in pieces
        std::string strBody;
    };

    // The token request and the login proper ("CurlLib" thread); true when the console is
    // logged in after it. Its exchanges renew nothing.
    bool LogIn();

private:
    CurlSession* m_pSession;  // not owned
};
