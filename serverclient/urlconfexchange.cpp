/*
 * Builds, sends and reads back a single server request. Path and SetText only prepare it and raise
 * m_bRefused when something cannot be sent; each transfer goes through Exchange, which checks that
 * flag before sending. The reply is left in m_strReply, and Parse or Settle must turn it into
 * m_root before Accepted, RefusedWithZero or RefusalCode can tell anything. CUrlMsgBody supplies
 * the handler's input, read front to back by a cursor.
 */
#include "serverclient/urlconfexchange.h"

#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "protocol/urlmsgprint.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlconfrecords.h"
#include "serverclient/urlmsgdriver.h"
#include "serverclient/userdata50.h"

namespace {

constexpr size_t kMaxMsgBody = 65536;

// Wipes its plain copy of the token once it is encoded. The returned field still carries the
// token, so the caller has to wipe what it builds from it.
std::string TokenField() {
    std::string strToken = CUserData50::GetInstance()->GetAccountToken();
    std::string strField = "account_token=" + UrlEncode(strToken);
    WipeString(strToken);
    return strField;
}

}  // namespace

void CUrlConfExchange::Path(const char* szPattern, std::initializer_list<const char*> ids) {
    if (BuildUrlPath(m_strPath, szPattern, ids)) return;
    m_bRefused = true;
    const std::string strPattern = szPattern != nullptr ? szPattern : "";
    // Keeps a path for the trace lines: "/a/%s/b" becomes "/a/", and a pattern without "%s" is
    // kept whole.
    m_strPath = strPattern.substr(0, strPattern.find("%s"));
}

// The refusal lasts for the life of the exchange; a good text set later does not lift it.
void CUrlConfExchange::SetText(Json::Value& obj, const char* szKey, const char* szText) {
    if (!JsonSetText(obj, szKey, szText)) m_bRefused = true;
}

// Only the JSON is encoded; szMethodTail goes in as it is and must already be valid form text,
// starting with "&" because it follows the token.
std::string CUrlConfExchange::Params(const char* szMethodTail, const Json::Value& params) {
    return std::string(szMethodTail) + UrlEncode(WriteJsonParams(params));
}

int CUrlConfExchange::Get(const std::string& strQuery, int nApiLevel) {
    return Exchange(false, strQuery, nApiLevel);
}

int CUrlConfExchange::Post(const std::string& strTail) {
    return Exchange(true, strTail, 0);
}

bool CUrlConfExchange::GetOrTrace(const std::string& strQuery) {
    if (Get(strQuery) == 0) return true;
    Trace("%s", "\n Http error!");
    return false;
}

bool CUrlConfExchange::PostOrTrace(const std::string& strTail) {
    if (Post(strTail) == 0) return true;
    Trace("%s", "\n Http error!");
    return false;
}

int CUrlConfExchange::Exchange(bool bPost, const std::string& strTail, int nApiLevel) {
    // Cleared before the refusal check, so that a failed or refused request cannot leave an
    // earlier reply to be read as its own.
    m_strReply.clear();
    m_bParsed = false;
    if (m_bRefused) {
        Trace("%s", "\n bad id or text, request refused");
        return URL_RESULT_REFUSED;
    }
    CUserData50* data = CUserData50::GetInstance();
    const std::string strUrl = "http://" + data->GetServerAddr() + m_strPath;
    std::string strForm = TokenField() + strTail;
    std::ostringstream reply;
    IUrlSessionRenewer* renewer = m_bRenews ? RunningUrlSessionRenewer() : nullptr;
    const int res =
        bPost ? HttpPost(&HttpGetWrite, strUrl, strForm, data->GetCookie(), &reply, false, renewer)
              : HttpGet(&HttpGetWrite, strUrl, strForm, data->GetCookie(), &reply, nApiLevel,
                        renewer);
    // Done whatever the result, since the form holds the account token.
    WipeString(strForm);
    // Text received before a transfer failed is dropped.
    if (res == 0) m_strReply = reply.str();
    return res;
}

void CUrlConfExchange::Trace(const char* szFmt, ...) {
    va_list args;
    va_start(args, szFmt);
    TraceArgs(m_byKind, szFmt, args);
    va_end(args);
}

void CUrlConfExchange::TraceAs(uint8_t byKind, const char* szFmt, ...) {
    va_list args;
    va_start(args, szFmt);
    TraceArgs(byKind, szFmt, args);
    va_end(args);
}

void CUrlConfExchange::TraceArgs(uint8_t byKind, const char* szFmt, va_list args) {
    char text[2048];
    std::vsnprintf(text, sizeof text, szFmt, args);
    // The finished text is passed as an argument, so a percent sign in it is not formatted a
    // second time. Text beyond 2047 characters has been cut off above.
    CUrlMsgPrint::GetInstance()->PrintMsg(byKind, m_wEvent, m_strPath.c_str(), "%s", text);
}

bool CUrlConfExchange::Parse() {
    m_bParsed = ParseJsonObject(m_strReply, m_root);
    if (!m_bParsed) m_root = Json::Value();
    return m_bParsed;
}

bool CUrlConfExchange::Accepted() const {
    return m_bParsed && JsonIsInt(m_root, "success") && JsonInt(m_root, "success") == 1;
}

// Not the opposite of Accepted: for a "success" of 2, or none at all, both are false, while Settle
// calls the reply refused.
bool CUrlConfExchange::RefusedWithZero() const {
    return m_bParsed && JsonIsInt(m_root, "success") && JsonInt(m_root, "success") == 0;
}

const char* UrlOutcomeName(EmUrlOutcome emOutcome) {
    switch (emOutcome) {
        case EmUrlOutcome::accepted:
            return "accepted";
        case EmUrlOutcome::refused:
            return "refused";
        case EmUrlOutcome::unanswered:
            return "unanswered";
        case EmUrlOutcome::unreadable:
            return "unreadable";
    }
    return "";
}

EmUrlOutcome SettleUrlReply(bool bAnswered, const std::string& strReply, Json::Value& root) {
    root = Json::Value();
    if (!bAnswered) return EmUrlOutcome::unanswered;
    if (!ParseJsonObject(strReply, root)) {
        root = Json::Value();
        return EmUrlOutcome::unreadable;
    }
    return JsonIsInt(root, "success") && JsonInt(root, "success") == 1 ? EmUrlOutcome::accepted
                                                                       : EmUrlOutcome::refused;
}

// {"success":0,"error_code":20} gives 20, but with "success" 2 the result is 0. A result of 0
// therefore does not mean that the request was accepted.
int UrlRefusalCode(const Json::Value& root) {
    if (!root.isObject() || !JsonIsInt(root, "success") || JsonInt(root, "success") != 0 ||
        !JsonIsInt(root, "error_code")) {
        return 0;
    }
    return JsonInt(root, "error_code");
}

EmUrlOutcome CUrlConfExchange::Settle(bool bAnswered) {
    const EmUrlOutcome emOutcome = SettleUrlReply(bAnswered, m_strReply, m_root);
    // A refusal counts as parsed too; otherwise RefusalCode would return 0 for it.
    m_bParsed = emOutcome == EmUrlOutcome::accepted || emOutcome == EmUrlOutcome::refused;
    return emOutcome;
}

int CUrlConfExchange::RefusalCode() const {
    return m_bParsed ? UrlRefusalCode(m_root) : 0;
}

CUrlMsgBody::CUrlMsgBody(const CMessage* pMsg) : m_buffer(kMaxMsgBody, 0) {
    if (pMsg == nullptr || pMsg->content == nullptr) return;
    // Longer content is cut: of 70000 bytes the first 65536 are kept.
    m_nLength = std::min<size_t>(pMsg->length, m_buffer.size());
    std::memcpy(m_buffer.data(), pMsg->content, m_nLength);
}

// Moves on by the whole field, however short its text: "abc" in a field of 32 bytes returns 3
// characters and skips 32. A field reaching past the buffer gives an empty text and leaves the
// cursor where it was.
std::string CUrlMsgBody::TakeText(size_t nLen) {
    if (m_nAt + nLen > m_buffer.size()) return {};
    const char* p = reinterpret_cast<const char*>(m_buffer.data() + m_nAt);
    m_nAt += nLen;
    return std::string(p, strnlen(p, nLen));
}

TUrlConfMtId UrlTakeConfMtId(CUrlMsgBody& body) {
    TUrlConfMtId tConf = body.Take<TUrlConfMtId>();
    UrlTerminate(tConf.achConfId);
    UrlTerminate(tConf.achMtId);
    return tConf;
}

// The cast wraps instead of limiting: 65537 gives 1 and -1 gives 65535.
uint16_t JsonU16(const Json::Value& obj, const char* szKey) {
    return static_cast<uint16_t>(JsonInt(obj, szKey));
}
