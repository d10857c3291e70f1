/*
 * Logs the console in to the server, checks the session with heartbeats and tells the UI how each
 * login ended through UI_CLOUD_LOGIN_IND. The calls that ask for a login, a heartbeat or a probe
 * only post a request to the session's queue; the exchanges run later, in the two registered
 * handlers. Server address, credentials, token, cookie and login flag pass between these steps
 * through CUserData50, not through the messages, so they must be stored before a request is
 * posted. LogIn does the two exchanges of a login and serves both the queued login and
 * CUrlSessionRenewal, which calls it directly.
 */
#include "serverclient/urlsysctrl.h"

#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "protocol/msgprint.h"
#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/curlsession.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlmsgdriver.h"
#include "serverclient/urlsessionrenewal.h"
#include "serverclient/userdata50.h"

namespace {

// Atomic, so that the source can be set while another thread reads it; null means that the default
// key and secret are used.
std::atomic<PFN_UrlConsumerSource> g_pfnConsumer{nullptr};
constexpr char kCookieKey[] = "SSO_COOKIE_KEY=";
// Counts the key's own text too: a longer cookie is cut at this length.
constexpr size_t kMaxCookie = 255;

std::string ServerUrl(const char* szPath) {
    return "http://" + CUserData50::GetInstance()->GetServerAddr() + szPath;
}

// A string shorter than the prefix does not match. The casts matter: std::tolower is undefined for
// a negative char, which a header byte above 127 can be.
bool StartsWithNoCase(const std::string& str, const char* szPrefix) {
    for (size_t i = 0; szPrefix[i] != '\0'; ++i) {
        if (i >= str.size() || std::tolower(static_cast<unsigned char>(str[i])) !=
                                   std::tolower(static_cast<unsigned char>(szPrefix[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void SetUrlConsumerSource(PFN_UrlConsumerSource pfn) {
    g_pfnConsumer.store(pfn);
}

// The source's pair counts only when both halves are filled; half a pair is wiped and the defaults
// are returned instead. The caller gets plain copies and wipes them after use.
TUrlConsumer GetUrlConsumer() {
    TUrlConsumer stored;
    PFN_UrlConsumerSource pfn = g_pfnConsumer.load();
    if (pfn != nullptr && pfn(stored) && !stored.strKey.empty() && !stored.strSecret.empty()) {
        return stored;
    }
    WipeString(stored.strKey);
    WipeString(stored.strSecret);
    return TUrlConsumer{kUrlDefaultConsumerKey, kUrlDefaultConsumerSecret};
}

// The cookie runs from the key up to and including the first semicolon, or to the line's end:
// "Set-Cookie: SSO_COOKIE_KEY=ab12; path=/" gives "SSO_COOKIE_KEY=ab12;". A line without the key
// gives an empty string, which the caller takes as no cookie.
std::string CookieFromHeaderLine(const std::string& strLine) {
    const size_t at = strLine.find(kCookieKey);
    if (at == std::string::npos) return {};
    std::string strCookie;
    for (size_t i = at; i < strLine.size() && strCookie.size() < kMaxCookie; ++i) {
        const char c = strLine[i];
        if (c == '\r' || c == '\n') break;
        strCookie.push_back(c);
        if (c == ';') break;
    }
    return strCookie;
}

CUrlSysCtrl::CUrlSysCtrl(CurlSession* pSession) : m_pSession(pSession) {
    RegisterHandler(ev_Url_Login, &CUrlSysCtrl::OnUrlLogin);
    RegisterHandler(ev_Url_Heartbeat, &CUrlSysCtrl::OnUrlHeartbeat);
}

CUrlSysCtrl::~CUrlSysCtrl() = default;

uint16_t CUrlSysCtrl::UserLogin(const std::string& strServer, const std::string& strUser,
                                const std::string& strPassword) {
    // Stored before the post, because the login message carries no data: LogIn reads the address,
    // user and password from CUserData50 when its turn comes.
    CUserData50::GetInstance()->SetLogin(strServer, strUser, strPassword);
    if (CUrlSessionRenewal* renewal = m_pSession->Renewal()) renewal->LoginAsked();
    // The result tells only of the posting; whether the login succeeded reaches the UI later as
    // UI_CLOUD_LOGIN_IND.
    const uint16_t wResult = m_pSession->PostRequest(EmUrlOrigin::command, ev_Url_Login);
    CMsgPrint::GetInstance()->PrintMsg(0, emPrintUI, "[CUrlSysCtrl::UserLogin]\n");
    return wResult;
}

uint32_t CUrlSysCtrl::LoginDueInMs() {
    CUrlSessionRenewal* renewal = m_pSession->Renewal();
    if (renewal == nullptr) return 0;
    // Rounded up, so that a caller who waits this long does not come too early: 0.4 ms left gives
    // 1, where cutting it off would give 0 while the login is not yet due.
    const auto due = std::chrono::ceil<std::chrono::milliseconds>(renewal->LoginDueIn()).count();
    return static_cast<uint32_t>(due > 0 ? due : 0);
}

uint16_t CUrlSysCtrl::Heartbeat() {
    // The settings page's timer asks for it: it waits its turn behind the operator's presses.
    return m_pSession->PostRequest(EmUrlOrigin::timer, ev_Url_Heartbeat);
}

// Returns 0 when the probe was queued; RenewAfter relies on that to note the probe as waiting or
// to give its time slot back.
uint16_t CUrlSysCtrl::PostProbe(int nCode) {
    TUrlRequestInfo info(EmUrlOrigin::timer);
    info.strReadKey = "ev_Url_Heartbeat probe";
    info.bKeepAlive = true;
    info.bChange = false;
    // The fixed width is the mark of a probe: OnUrlHeartbeat tells it from the page's heartbeat by
    // a body of exactly this size.
    const auto nBody = static_cast<int32_t>(nCode);
    return m_pSession->PostRequestAs(info, ev_Url_Heartbeat, {{&nBody, sizeof nBody}});
}

void CUrlSysCtrl::Logout() {
    CUserData50::GetInstance()->Reset();
}

// Also 0 while a login is under way, since LogIn clears the flag before its first exchange.
uint8_t CUrlSysCtrl::IsLogin() {
    return CUserData50::GetInstance()->GetLoginFlag();
}

// Receives headers and body through one callback, in pieces cut anywhere, and keeps its state in
// TLoginReply between calls. It must return the full byte count, as libcurl takes any other value
// for a write error and aborts the transfer.
size_t CUrlSysCtrl::ParseLoginRsp(char* pData, size_t nSize, size_t nCount, void* pUser) {
    const size_t n = nSize * nCount;
    auto* reply = static_cast<TLoginReply*>(pUser);
    if (reply->bInBody) {
        reply->strBody.append(pData, n);
        return n;
    }
    // Header lines: one line a call as a rule; a line is judged once it is whole.
    reply->strHeaderLine.append(pData, n);
    size_t nl;
    // Stops as soon as the body begins, so that line breaks inside the body are not read as header
    // lines.
    while (!reply->bInBody && (nl = reply->strHeaderLine.find('\n')) != std::string::npos) {
        std::string strLine = reply->strHeaderLine.substr(0, nl + 1);
        reply->strHeaderLine.erase(0, nl + 1);
        if (strLine == "\r\n" || strLine == "\n") {
            // The end of a header block: after an interim answer another block follows.
            reply->bInBody = !reply->bInterim;
            reply->bInterim = false;
            continue;
        }
        // A status line whose code starts with 1 is interim: after "HTTP/1.1 100 Continue" the
        // next blank line does not open the body, and the block of the final "HTTP/1.1 200 OK" is
        // still read as headers.
        if (StartsWithNoCase(strLine, "HTTP/")) {
            const size_t sp = strLine.find(' ');
            reply->bInterim =
                sp != std::string::npos && sp + 1 < strLine.size() && strLine[sp + 1] == '1';
            continue;
        }
        const std::string strCookie = CookieFromHeaderLine(strLine);
        // Stored as soon as the line is whole, before the body has been judged.
        if (!strCookie.empty()) CUserData50::GetInstance()->SetCookie(strCookie);
    }
    // What followed the blank line in the same piece is already the start of the body and is moved
    // there.
    if (reply->bInBody && !reply->strHeaderLine.empty()) {
        reply->strBody += reply->strHeaderLine;
        reply->strHeaderLine.clear();
    }
    return n;
}

void CUrlSysCtrl::OnUrlLogin(CMessage*) {
    CMsgPrint::GetInstance()->PrintMsg(0, emPrintUI,
                                       "[CUrlSysCtrl::UserLogin(const CMessage& cMsg)]\n");
    // While the session's logins are spaced, this one is the spacing's.
    if (CUrlSessionRenewal* renewal = m_pSession->Renewal()) renewal->LoginSent();
    (void)LogIn();  // the UI hears of the result
}

// Fetches a token, then logs in with it. Each way out sends one UI_CLOUD_LOGIN_IND: 1 for success,
// otherwise 0 with the server's error code, or 0 where there is none. Neither exchange is given a
// renewer, so a refusal here cannot start another login.
bool CUrlSysCtrl::LogIn() {
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    CUserData50* data = CUserData50::GetInstance();
    // Cleared first, so that MayRenew refuses renewals while the login runs and a failure at any
    // step leaves the console logged out.
    data->SetLoginFlag(0);

    // The token request.
    TUrlConsumer consumer = GetUrlConsumer();
    std::string strBody = "oauth_consumer_key=" + UrlEncode(consumer.strKey) +
                          "&oauth_consumer_secret=" + UrlEncode(consumer.strSecret);
    WipeString(consumer.strKey);
    WipeString(consumer.strSecret);
    // The body holds secrets, so the trace gets only the path and an empty text.
    print->PrintMsg(emUrlPost, ev_Url_Login, kUrlTokenPath, "%s", "");
    std::ostringstream tokenReply;
    int res = HttpPost(&HttpPostWrite, ServerUrl(kUrlTokenPath), strBody, data->GetCookie(),
                       &tokenReply, false);
    WipeString(strBody);
    if (res != 0) {
        SendUIMessage(UI_CLOUD_LOGIN_IND, 0, 0);
        print->PrintMsg(emUrlRecv, ev_Url_Login, kUrlTokenPath, "%s",
                        "Login error! Get token error!");
        return false;
    }
    Json::Value root;
    std::string strText = tokenReply.str();
    // The stored token is replaced only by a string from the reply; otherwise the login below goes
    // out with the token CUserData50 holds, and the server's answer to it decides.
    if (ParseJsonObject(strText, root) && JsonMember(root, "account_token").isString()) {
        data->SetAccountToken(JsonMember(root, "account_token").asString());
    }
    WipeString(strText);
    // The object is used again for the login reply; emptying it drops the parsed token.
    root = Json::Value();
    print->PrintMsg(emUrlRecv, ev_Url_Login, kUrlTokenPath, "%s", "");

    // The login proper.
    std::string strToken = data->GetAccountToken();
    std::string strUser = data->GetUserName();
    std::string strPassword = data->GetPassword();
    strBody = "account_token=" + UrlEncode(strToken) + "&username=" + UrlEncode(strUser) +
              "&password=" + UrlEncode(strPassword);
    WipeString(strToken);
    WipeString(strUser);
    WipeString(strPassword);
    print->PrintMsg(emUrlPost, ev_Url_Login, kUrlLoginPath, "%s", "");
    TLoginReply reply;
    res = HttpPost(&CUrlSysCtrl::ParseLoginRsp, ServerUrl(kUrlLoginPath), strBody,
                   data->GetCookie(), &reply, true);
    WipeString(strBody);
    if (res != 0) {
        SendUIMessage(UI_CLOUD_LOGIN_IND, 0, 0);
        print->PrintMsg(emUrlRecv, ev_Url_Login, kUrlLoginPath, "%s",
                        "Login error! User login error!");
        return false;
    }
    // The reply is judged once, whole, however the transfer cut it. Anything but the expected
    // answer (a proxy's error page, an empty or cut body, an HTTP error status without it) is a
    // failed login like a refusal, so that the UI hears of it and its retries run: left unsaid,
    // the console would stay without a session and without a retry.
    const bool bRead = ParseJsonObject(reply.strBody, root) && JsonIsInt(root, "success");
    // The -1 keeps an unreadable reply apart from a refusal: an HTML page ends in the last branch
    // with code 0, while {"success":0,"error_code":20400} reports 20400. A number other than 0 or
    // 1 also ends in the last branch.
    const int nSuccess = bRead ? JsonInt(root, "success") : -1;
    if (nSuccess == 1) {
        // Set before the UI is told, so that a handler of the message finds IsLogin already true.
        data->SetLoginFlag(1);
        SendUIMessage(UI_CLOUD_LOGIN_IND, 1, 0);
        print->PrintMsg(emUrlRecv, ev_Url_Login, kUrlLoginPath, "%s", "Login success!");
    } else if (nSuccess == 0) {
        const int nError = JsonInt(root, "error_code");
        SendUIMessage(UI_CLOUD_LOGIN_IND, 0, static_cast<win32::LPARAM>(nError));
        print->PrintMsg(emUrlRecv, ev_Url_Login, kUrlLoginPath, "Login error! error_code:%d",
                        nError);
    } else {
        SendUIMessage(UI_CLOUD_LOGIN_IND, 0, 0);
        print->PrintMsg(emUrlRecv, ev_Url_Login, kUrlLoginPath, "%s",
                        "Login error! Unreadable login reply!");
    }
    return nSuccess == 1;
}

// Serves two kinds of message under one event: the renewal's probe, handed over whole to
// RunQueuedProbe, and the page's heartbeat, whose reply can end the login here.
void CUrlSysCtrl::OnUrlHeartbeat(CMessage* pMsg) {
    CUrlSessionRenewal* renewal = m_pSession->Renewal();
    // The renewal's queued probe carries the code it probes for; the page's heartbeat nothing.
    if (pMsg != nullptr && pMsg->length == sizeof(int32_t) && pMsg->content != nullptr) {
        int32_t nCode = 0;
        // Copied bytewise, as the message content is a raw buffer and need not be aligned for an
        // int32_t.
        std::memcpy(&nCode, pMsg->content, sizeof nCode);
        if (renewal != nullptr) renewal->RunQueuedProbe(nCode);
        return;
    }
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    CUserData50* data = CUserData50::GetInstance();
    std::string strToken = data->GetAccountToken();
    std::string strBody = "account_token=" + UrlEncode(strToken);
    WipeString(strToken);
    print->PrintMsg(emUrlPost, ev_Url_Heartbeat, kUrlHeartbeatPath, "%s", "");
    std::ostringstream out;
    const int res =
        HttpPost(&HttpPostWrite, ServerUrl(kUrlHeartbeatPath), strBody, data->GetCookie(), &out,
                 false, renewal != nullptr ? renewal->ForHeartbeat() : nullptr);
    WipeString(strBody);
    // No answer says nothing about the session: the login stays and the UI is not told.
    if (res != 0) return;
    const std::string strText = out.str();
    Json::Value root;
    if (!ParseJsonObject(strText, root)) {
        // The reply is shown as far as it holds no secret of the login.
        TUrlConsumer consumer = GetUrlConsumer();
        const std::string strShown =
            Utf8ToAnsi(data->MaskSecrets(strText, consumer.strKey, consumer.strSecret).c_str());
        WipeString(consumer.strKey);
        WipeString(consumer.strSecret);
        Logout();
        SendUIMessage(UI_CLOUD_LOGIN_IND, 0, 0);
        print->PrintMsg(emUrlRecv, ev_Url_Heartbeat, kUrlHeartbeatPath,
                        "Abnormal heartbeat! data:%s", strShown.c_str());
        return;
    }
    // A JSON object without a whole-number "success" changes nothing here, unlike in ProbeSession,
    // which counts such a reply as a lost session.
    if (!JsonIsInt(root, "success")) return;
    const int nSuccess = JsonInt(root, "success");
    if (nSuccess == 1) {
        print->PrintMsg(emUrlRecv, ev_Url_Heartbeat, kUrlHeartbeatPath, "%s", "Normal heartbeat!");
    } else if (nSuccess == 0) {
        // The local login data is reset before the message goes out, so that the UI does not react
        // to it while the old session is still in place.
        Logout();
        const int nError = JsonInt(root, "error_code");
        SendUIMessage(UI_CLOUD_LOGIN_IND, 0, static_cast<win32::LPARAM>(nError));
        print->PrintMsg(emUrlRecv, ev_Url_Heartbeat, kUrlHeartbeatPath,
                        "Abnormal heartbeat! error_code:%d", nError);
    }
}
