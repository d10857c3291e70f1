// The HTTP transport of the server client: one POST or GET over libcurl's easy interface per
// call, the reply collectors, the text helpers of the server API (URL encoding, blank removal,
// UTF-8 to the ANSI code page) and lenient readers and writers of the JSON replies and
// parameters.
//
// Every exchange has its own easy handle, header list and collector; the functions keep no
// state between calls and may run on any thread (the handlers on "CurlLib", the far-end camera
// on the UI thread). libcurl's global state is set up once for the process (UrlGlobalInit).
//
// Safety rules kept here for every caller:
//   - a reply larger than URL_MAX_REPLY ends the exchange as a failure;
//   - the cookie header never carries a line break; no header is sent for an empty cookie;
//   - redirects are not followed, TLS checks keep libcurl's defaults, nothing is verbose;
//   - ids go into URL paths as one percent-encoded segment each (BuildUrlPath), and an empty,
//     "." or ".." id is refused before any exchange;
//   - JSON parameters are written compactly (no blanks added or removed inside values), and a
//     text that is not UTF-8 is refused rather than mangled (JsonSetText).
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// libcurl's write-callback form: (data, size, count, user pointer) -> bytes taken.
using PFN_UrlWrite = size_t (*)(char* pData, size_t nSize, size_t nCount, void* pUser);

constexpr size_t URL_MAX_REPLY = 16u * 1024 * 1024;
constexpr long URL_DEFAULT_TIMEOUT_MS = 5000;
// libcurl's CURLE_FAILED_INIT, the result when no easy handle can be had.
constexpr int URL_RESULT_NO_HANDLE = 2;
// The result of an exchange refused before it started (a bad id or parameter).
constexpr int URL_RESULT_REFUSED = 3;  // libcurl's CURLE_URL_MALFORMAT

// Sets libcurl's global state up, once per process; later calls do nothing.
void UrlGlobalInit();
// The transfer time-out of every exchange (tests shorten it).
void SetUrlTimeoutMs(long nMs);
long GetUrlTimeoutMs();

// ---- a session the server no longer knows ----
//
// A server that restarted, or dropped the console's session, refuses the requests that carry
// it with "success" 0 and an error code of its own choosing. An exchange given a renewer, whose
// query or form body begins with the account token, keeps the reply apart until it is judged:
// the renewer sees it whole and, when it was a refusal that a new login cured, hands out the
// new session's token and cookie; the request is then repeated once with them and the write
// function sees only the repeated request's reply. Otherwise the reply is handed to the write
// function in the pieces it came in.
// The code the console's own server gives a request without a valid session.
constexpr int URL_ERROR_NOT_LOGGED_IN = 10102;
class IUrlSessionRenewer {
public:
    virtual ~IUrlSessionRenewer() = default;
    // The whole reply of a request that carried the session; true, with the new token and
    // cookie, when a new session was had for it. nRequest tells requests apart: a hash of the
    // URL and of the parameters after the token (the same request gives the same value; no
    // secret of the session goes into it).
    virtual bool RenewAfter(size_t nRequest, const std::string& strReply, std::string& strToken,
                            std::string& strCookie) = 0;
    // The whole reply of the request repeated after a renewal (only when it came): whether the
    // new session cured the refusal.
    virtual void AfterRepeat(const std::string& /*strReply*/) {}
};

// One POST: headers "Accept:application/json" and "Cookie: " + cookie; the body as form data;
// with bHeader the response headers reach the write function ahead of the body (such a request,
// the login, is never repeated). libcurl's result code (0 success). pRenewer: see above.
int HttpPost(PFN_UrlWrite pfnWrite, const std::string& strUrl, const std::string& strBody,
             const std::string& strCookie, void* pUser, bool bHeader,
             IUrlSessionRenewer* pRenewer = nullptr);
// One GET of url + "?" + query over HTTP/1.0 on a connection of its own; API level 1 adds
// "API-level:1".
int HttpGet(PFN_UrlWrite pfnWrite, const std::string& strUrl, const std::string& strQuery,
            const std::string& strCookie, void* pUser, int nApiLevel,
            IUrlSessionRenewer* pRenewer = nullptr);

// Collectors; the user pointer is a std::ostream. HttpPostWrite adds a line feed after each
// piece, HttpGetWrite appends the piece alone.
size_t HttpPostWrite(char* pData, size_t nSize, size_t nCount, void* pUser);
size_t HttpGetWrite(char* pData, size_t nSize, size_t nCount, void* pUser);

// Letters, digits and "-_.~" stay, a space becomes "+", every other byte "%XX".
std::string UrlEncode(const std::string& strText);
// Removes every space, then every line feed (tabs and carriage returns stay).
void RemoveBlanks(std::string& strText);
// UTF-8 to the calling thread's ANSI code page (GBK); what the page lacks becomes "?".
std::string Utf8ToAnsi(const char* szText);
bool IsValidUtf8(const std::string& strText);

// Formats pattern, replacing each "%s" in turn with one id as a percent-encoded path segment.
// False (and out untouched) when an id is null, empty, "." or "..", or the counts differ.
bool BuildUrlPath(std::string& strOut, const char* szPattern,
                  std::initializer_list<const char*> ids);

// ---- JSON ----------------------------------------------------------------------------------

// Parses a reply; true only for a JSON object (anything else counts as not parsed).
bool ParseJsonObject(const std::string& strText, Json::Value& root);
// The member of an object, or null when the value is not an object or lacks the member.
const Json::Value& JsonMember(const Json::Value& obj, const char* szKey);
// The member's integer value when it is a JSON integer of 32 bits, else 0.
int JsonInt(const Json::Value& obj, const char* szKey);
bool JsonIsInt(const Json::Value& obj, const char* szKey);
// True when the member is a string equal to szText.
bool JsonTextIs(const Json::Value& obj, const char* szKey, const char* szText);
// Copies the member's text, converted to the ANSI code page and cut to nCap - 1 bytes without
// splitting a character, into a zero-filled field of nCap bytes; empty unless it is a string.
void JsonText(const Json::Value& obj, const char* szKey, char* pField, size_t nCap);
template <size_t N>
void JsonText(const Json::Value& obj, const char* szKey, char (&field)[N]) {
    JsonText(obj, szKey, field, N);
}
// Sets a text member from UTF-8 request text; false (and nothing set) when it is not UTF-8.
bool JsonSetText(Json::Value& obj, const char* szKey, const char* szText);
// The compact text of a parameter value, as the server's "params=" field carries it.
std::string WriteJsonParams(const Json::Value& value);
