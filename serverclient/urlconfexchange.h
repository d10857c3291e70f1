// The one HTTP exchange of a conference handler (CUrlConfCtrl), and the reading of the
// handler's message body.
//
// A CUrlConfExchange is made per handler call. It builds the request path from a pattern and
// the ids of the request (each id one encoded path segment), adds the account token of
// CUserData50 first in the query or form body, sends the SSO cookie, and keeps the reply as it
// came (UTF-8). The reply is parsed as it came, each text converted to the ANSI code page as
// it is read (JsonText); the comparison form of the cached-reply rule is made apart.
//
// A request is refused before any exchange, with URL_RESULT_REFUSED as its result (handled as
// a failed transfer), when an id of its path is empty or unsafe, or when a text of its
// parameters is not UTF-8. Trace lines name the kind, the handler's event and the path; the
// token, the cookie and the reply's media keys never reach them.
//
// What became of a change is read in one way (Settle): accepted, refused with a code, unanswered
// or unreadable. Only an accepted change is a success; the other three end in the press's
// failure notice (urlpressnotices.h).
#pragma once

#include <json/json.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/bexdef.h"

// The outcome of one exchange.
enum class EmUrlOutcome : uint8_t {
    accepted,    // a JSON object whose "success" is the integer 1
    refused,     // any other JSON object (its code: RefusalCode)
    unanswered,  // no reply: refused before sending, time-out, connection closed, HTTP error
    unreadable,  // a reply that is no JSON object
};

// "accepted", "refused", "unanswered" or "unreadable", for traces.
const char* UrlOutcomeName(EmUrlOutcome emOutcome);

// The outcome of an exchange from what it brought (bAnswered: a reply came, strReply as it
// came); root takes the reply parsed (null when it is no JSON object). Every controller reads
// its exchanges this one way.
EmUrlOutcome SettleUrlReply(bool bAnswered, const std::string& strReply, Json::Value& root);
// A refusal's "error_code" when "success" is the integer 0 and the code an integer, else 0.
int UrlRefusalCode(const Json::Value& root);

class CUrlConfExchange {
public:
    CUrlConfExchange(uint16_t wEvent, uint8_t byKind) : m_wEvent(wEvent), m_byKind(byKind) {}

    uint16_t Event() const { return m_wEvent; }

    // An exchange that is no queued request (the far-end camera's, made on the calling thread):
    // it renews no session. Any other exchange renews with what its running request carries.
    void RenewNothing() { m_bRenews = false; }

    // Fills the path from the pattern ("%s" one id each); an empty or unsafe id refuses the
    // request (the path then shows the pattern up to its first id).
    void Path(const char* szPattern, std::initializer_list<const char*> ids);
    const std::string& PathText() const { return m_strPath; }

    // A text member of the parameters from the console's UTF-8 text; a text that is not UTF-8
    // refuses the request.
    void SetText(Json::Value& obj, const char* szKey, const char* szText);
    // The form tail "&params=" (or "&_method=PUT&params=" ...) with the encoded parameters.
    static std::string Params(const char* szMethodTail, const Json::Value& params);

    // GET path?account_token=<token><strQuery>. libcurl's result, or URL_RESULT_REFUSED.
    int Get(const std::string& strQuery = {}, int nApiLevel = 0);
    // POST path with the form body account_token=<token><strTail>.
    int Post(const std::string& strTail);
    // The same, tracing the "Http error!" line when no reply came; true when one came.
    bool GetOrTrace(const std::string& strQuery = {});
    bool PostOrTrace(const std::string& strTail);

    // Traces a line under the handler's event: with the exchange's kind, or with another.
    void Trace(const char* szFmt, ...) __attribute__((format(printf, 2, 3)));
    void TraceAs(uint8_t byKind, const char* szFmt, ...) __attribute__((format(printf, 3, 4)));

    // After a transfer: true when the reply is a JSON object.
    bool Parse();
    const Json::Value& Root() const { return m_root; }
    // Parsed, and "success" the integer 1.
    bool Accepted() const;
    // Parsed, and "success" the integer 0.
    bool RefusedWithZero() const;
    // The outcome of the last transfer (bAnswered: it brought a reply), the reply parsed.
    EmUrlOutcome Settle(bool bAnswered);
    // The refusal's "error_code" when "success" is the integer 0 and the code an integer,
    // else 0.
    int RefusalCode() const;
    const std::string& ReplyText() const { return m_strReply; }

private:
    int Exchange(bool bPost, const std::string& strTail, int nApiLevel);
    void TraceArgs(uint8_t byKind, const char* szFmt, va_list args)
        __attribute__((format(printf, 3, 0)));

    uint16_t m_wEvent;
    uint8_t m_byKind;
    bool m_bRefused = false;
    bool m_bRenews = true;
    bool m_bParsed = false;
    std::string m_strPath;
    std::string m_strReply;
    Json::Value m_root;
};

// The body of a received message, read as records in order. The body is copied into a zeroed
// buffer of the full message size, so what lies beyond the received length reads as zero.
class CUrlMsgBody {
public:
    explicit CUrlMsgBody(const CMessage* pMsg);

    template <class T>
    T Take() {
        T value{};
        if (m_nAt + sizeof value <= m_buffer.size()) {
            std::memcpy(static_cast<void*>(&value), m_buffer.data() + m_nAt, sizeof value);
            m_nAt += sizeof value;
        }
        return value;
    }
    // The next nLen bytes as a text up to its first zero.
    std::string TakeText(size_t nLen);
    // The bytes of the body after what was taken, as the sender gave them.
    size_t RemainingLength() const { return m_nLength > m_nAt ? m_nLength - m_nAt : 0; }

private:
    std::vector<uint8_t> m_buffer;
    size_t m_nLength = 0;
    size_t m_nAt = 0;
};

// Ends a text field at its last byte, whatever a request record holds.
template <size_t N>
void UrlTerminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

// The request record most events carry, both texts ended.
struct TUrlConfMtId;
TUrlConfMtId UrlTakeConfMtId(CUrlMsgBody& body);

// An integer member kept in a u16 field (its low 16 bits; 0 unless it is an integer).
uint16_t JsonU16(const Json::Value& obj, const char* szKey);
