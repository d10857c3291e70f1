/*
 * Runs blocking GET and POST exchanges over libcurl and holds the encoding, path and JSON helpers
 * that go with them. HttpGet and HttpPost wrap a single exchange in RenewingExchange, which can
 * hold the reply back, let the renewer judge it and repeat the request once with a new token and
 * cookie before the caller's write function sees anything. Each exchange makes its own handle,
 * header list and write guard, so exchanges on several threads share only the time-out.
 */
#include "serverclient/httptransport.h"

#include "platform/bexinit.h"
#include "platform/curlglobal.h"

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "serverclient/userdata50.h"
#include "win32/codepage.h"

namespace {

// Read once at the start of each exchange: a change applies to the next exchange, not to one
// already running.
std::atomic<long> g_nTimeoutMs{URL_DEFAULT_TIMEOUT_MS};

// Serves both to recognise a form that can be renewed and to rebuild its first field, so the two
// cannot drift apart.
constexpr char kTokenField[] = "account_token=";

// Stands between libcurl and the caller's write function: counts the reply and ends the
// exchange when it passes URL_MAX_REPLY.
struct TWriteGuard {
    // May be null; the reply is then counted and discarded.
    PFN_UrlWrite pfnWrite;
    void* pUser;
    size_t nTotal = 0;
    bool bTooLarge = false;
};

size_t GuardedWrite(char* pData, size_t nSize, size_t nCount, void* pCtx) {
    auto* guard = static_cast<TWriteGuard*>(pCtx);
    const size_t n = nSize * nCount;
    // nTotal never exceeds URL_MAX_REPLY, so the subtraction cannot wrap, whereas nTotal + n could
    // overflow. A reply of exactly URL_MAX_REPLY bytes still passes.
    if (n > URL_MAX_REPLY - guard->nTotal) {
        guard->bTooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    guard->nTotal += n;
    return guard->pfnWrite != nullptr ? guard->pfnWrite(pData, nSize, nCount, guard->pUser) : n;
}

struct TCurlDeleter {
    void operator()(CURL* p) const { curl_easy_cleanup(p); }
};
struct TSlistDeleter {
    void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};
using CurlPtr = std::unique_ptr<CURL, TCurlDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, TSlistDeleter>;

// A header line must stay one line whatever the stored text holds.
std::string OneLine(std::string str) {
    std::string out;
    out.reserve(str.size());
    for (char c : str)
        if (c != '\r' && c != '\n' && c != '\0') out.push_back(c);
    return out;
}

bool AppendHeader(SlistPtr& list, const std::string& strLine) {
    // libcurl copies the text, so the caller may pass a temporary. On failure it returns null and
    // leaves the old list intact, still owned by list.
    curl_slist* next = curl_slist_append(list.get(), strLine.c_str());
    if (next == nullptr) return false;
    // The new head owns the old list now: only the pointer is given up.
    (void)list.release();
    list.reset(next);
    return true;
}

// Headers in their fixed order: Accept, API level (GET only), the cookie when there is one.
bool BuildHeaders(SlistPtr& list, const std::string& strCookie, bool bApiLevel) {
    // A false return can leave a partly filled list, so callers must give up the exchange instead
    // of sending it.
    if (!AppendHeader(list, "Accept:application/json")) return false;
    if (bApiLevel && !AppendHeader(list, "API-level:1")) return false;
    const std::string strLine = OneLine(strCookie);
    // Tested after the cleaning: a cookie made up only of line breaks sends no Cookie header at
    // all.
    if (!strLine.empty() && !AppendHeader(list, "Cookie: " + strLine)) return false;
    return true;
}

// Ends an exchange once the platform shuts down: the quit gives the client's thread a short
// wait only, and an unanswered request would otherwise hold it until its time-out.
int AbortWhenQuitting(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Any value but 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    return BexIsQuitting() ? 1 : 0;
}

int Perform(CURL* pCurl, TWriteGuard& guard) {
    curl_easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, &AbortWhenQuitting);
    // libcurl leaves progress calls off by default; without this line AbortWhenQuitting would
    // never run.
    curl_easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L);
    CURLcode res = curl_easy_perform(pCurl);
    // Checked before res, because libcurl reports the guard's refusal as a plain write error and
    // the caller could not tell an oversized reply from a failing write function.
    if (guard.bTooLarge) return CURLE_FILESIZE_EXCEEDED;
    return static_cast<int>(res);
}

// Plain range tests keep the result independent of the locale; bytes from 0x80 up never match and
// so get percent-encoded.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

void AppendPercent(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out.push_back('%');
    // High four bits first, then the low four: 0xE4 gives "%E4".
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
}

// Cuts GBK text to at most nMax bytes without splitting a double-byte character.
size_t GbkCut(const std::string& str, size_t nMax) {
    size_t n = 0;
    while (n < str.size()) {
        // A byte from 0x81 up opens a two-byte character. With one single-byte and two double-byte
        // characters and nMax 4, n goes 1, 3 and stops because 5 is over the limit, so 3 bytes are
        // kept.
        const size_t width = static_cast<unsigned char>(str[n]) >= 0x81 ? 2 : 1;
        if (n + width > nMax) break;
        n += width;
    }
    // A lone lead byte at the end counts as two and can carry n one past the text, hence the cap.
    return n < str.size() ? n : str.size();
}

}  // namespace

void UrlGlobalInit() {
    // A failed set-up shows in every exchange's own result.
    (void)ZelCurlGlobalInit();
}

void SetUrlTimeoutMs(long nMs) {
    // Zero must not reach libcurl, which takes it as no time-out at all; zero and negative values
    // restore the default.
    g_nTimeoutMs.store(nMs > 0 ? nMs : URL_DEFAULT_TIMEOUT_MS);
}

long GetUrlTimeoutMs() {
    return g_nTimeoutMs.load();
}

namespace {

// One POST without renewal. Returns the libcurl code, or URL_RESULT_NO_HANDLE when the handle or
// the headers could not be made, in which case nothing was sent.
int PostOnce(PFN_UrlWrite pfnWrite, const std::string& strUrl, const std::string& strBody,
             const std::string& strCookie, void* pUser, bool bHeader) {
    UrlGlobalInit();
    CurlPtr curl(curl_easy_init());
    if (!curl) return URL_RESULT_NO_HANDLE;
    SlistPtr headers;
    if (!BuildHeaders(headers, strCookie, false)) return URL_RESULT_NO_HANDLE;
    TWriteGuard guard{pfnWrite, pUser};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, g_nTimeoutMs.load());
    // libcurl keeps only this pointer, so strBody must stay unchanged until Perform returns. The
    // length is taken up to the first null byte.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, strBody.c_str());
    // With bHeader the reply's header lines pass through the write function too, and count towards
    // URL_MAX_REPLY.
    curl_easy_setopt(c, CURLOPT_HEADER, bHeader ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &guard);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &GuardedWrite);
    // Time-outs must not use signals: the exchanges run on several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    return Perform(c, guard);
}

// One GET without renewal, with the same results as PostOnce. Only an nApiLevel of exactly 1 adds
// the API level header.
int GetOnce(PFN_UrlWrite pfnWrite, const std::string& strUrl, const std::string& strQuery,
            const std::string& strCookie, void* pUser, int nApiLevel) {
    UrlGlobalInit();
    CurlPtr curl(curl_easy_init());
    if (!curl) return URL_RESULT_NO_HANDLE;
    SlistPtr headers;
    if (!BuildHeaders(headers, strCookie, nApiLevel == 1)) return URL_RESULT_NO_HANDLE;
    TWriteGuard guard{pfnWrite, pUser};
    // The question mark is added even when strQuery is empty.
    const std::string strFull = strUrl + "?" + strQuery;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, strFull.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, g_nTimeoutMs.load());
    // The handle lives for this one exchange, so its connection is closed instead of being kept
    // for another.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &guard);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &GuardedWrite);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    return Perform(c, guard);
}

// A reply kept apart in the pieces it came in, until it is judged.
struct TKeptReply {
    // Kept apart rather than joined, so that Deliver makes the same calls libcurl would have made;
    // HttpPostWrite, for one, adds a newline per call.
    std::vector<std::string> pieces;

    // Accepts every piece; the size limit is already enforced by the TWriteGuard in front of it.
    static size_t Keep(char* pData, size_t nSize, size_t nCount, void* pUser) {
        const size_t n = nSize * nCount;
        static_cast<TKeptReply*>(pUser)->pieces.emplace_back(pData, n);
        return n;
    }
    // The result is a second copy of the reply, which the caller has to wipe itself.
    std::string Whole() const {
        std::string all;
        for (const std::string& p : pieces) all += p;
        return all;
    }
    // Hands the pieces to the caller's write function as libcurl would have.
    int Deliver(PFN_UrlWrite pfnWrite, void* pUser) {
        int res = CURLE_OK;
        // The loop goes on after a failed write so that the remaining pieces are wiped too. Since
        // the pieces are used up, a reply can be delivered only once.
        for (std::string& p : pieces) {
            if (res == CURLE_OK && pfnWrite != nullptr &&
                pfnWrite(p.data(), 1, p.size(), pUser) != p.size()) {
                res = CURLE_WRITE_ERROR;
            }
            WipeString(p);
        }
        return res;
    }
};

// The query or form with its first field, the account token, given the new token.
std::string WithToken(const std::string& strForm, const std::string& strToken) {
    // Everything before the first '&' is replaced unseen, so the token must be the first field:
    // "account_token=old&id=5" with the token "a b" becomes "account_token=a+b&id=5".
    const size_t amp = strForm.find('&');
    return kTokenField + UrlEncode(strToken) +
           (amp == std::string::npos ? std::string() : strForm.substr(amp));
}

// One exchange (once(write, user, form, cookie)) under the renewal rule of the header.
template <class Once>
int RenewingExchange(Once once, PFN_UrlWrite pfnWrite, void* pUser, const std::string& strUrl,
                     const std::string& strForm, const std::string& strCookie,
                     IUrlSessionRenewer* pRenewer) {
    // With no renewer, or a form that does not begin with the token, the reply streams straight to
    // the caller and nothing is held back.
    if (pRenewer == nullptr || strForm.rfind(kTokenField, 0) != 0)
        return once(pfnWrite, pUser, strForm, strCookie);
    TKeptReply kept;
    int res = once(&TKeptReply::Keep, &kept, strForm, strCookie);
    // CURLE_OK means the transfer completed, whatever the HTTP status, so an error reply from the
    // server is judged here as well. A failed transfer is not.
    if (res == CURLE_OK) {
        std::string strToken;
        std::string strNewCookie;
        std::string strReply = kept.Whole();
        const size_t amp = strForm.find('&');
        // The token is left out of the hash so that a request keeps its number when only the token
        // changes: "account_token=A&id=5" and "account_token=B&id=5" both hash the URL plus
        // "&id=5".
        const size_t nRequest = std::hash<std::string>{}(
            strUrl + (amp == std::string::npos ? std::string() : strForm.substr(amp)));
        const bool bRenewed = pRenewer->RenewAfter(nRequest, strReply, strToken, strNewCookie);
        WipeString(strReply);
        if (bRenewed) {
            std::string strNewForm = WithToken(strForm, strToken);
            TKeptReply again;
            // The only repeat: its reply goes to AfterRepeat but not back to RenewAfter, so one
            // call cannot loop. Its result replaces the first one even when it fails.
            res = once(&TKeptReply::Keep, &again, strNewForm, strNewCookie);
            WipeString(strNewForm);
            if (res == CURLE_OK) {
                std::string strAgain = again.Whole();
                pRenewer->AfterRepeat(strAgain);
                WipeString(strAgain);
            }
            // From here kept holds the second reply, the one the caller gets, and again holds the
            // first.
            std::swap(kept, again);
            (void)again.Deliver(nullptr, nullptr);  // only wiped
        }
        WipeString(strToken);
        WipeString(strNewCookie);
    }
    // Runs after a failed transfer too: the caller receives the pieces that did arrive, as it
    // would without renewal, and they are wiped.
    const int delivered = kept.Deliver(pfnWrite, pUser);
    // A transfer error takes precedence over an error of the caller's write function.
    return res != CURLE_OK ? res : delivered;
}

}  // namespace

int HttpPost(PFN_UrlWrite pfnWrite, const std::string& strUrl, const std::string& strBody,
             const std::string& strCookie, void* pUser, bool bHeader,
             IUrlSessionRenewer* pRenewer) {
    // A reply that carries its header lines is never offered for renewal; pRenewer is ignored.
    if (bHeader) return PostOnce(pfnWrite, strUrl, strBody, strCookie, pUser, true);
    return RenewingExchange(
        [&strUrl](PFN_UrlWrite w, void* u, const std::string& form, const std::string& cookie) {
            return PostOnce(w, strUrl, form, cookie, u, false);
        },
        pfnWrite, pUser, strUrl, strBody, strCookie, pRenewer);
}

int HttpGet(PFN_UrlWrite pfnWrite, const std::string& strUrl, const std::string& strQuery,
            const std::string& strCookie, void* pUser, int nApiLevel,
            IUrlSessionRenewer* pRenewer) {
    // The query takes the place of the form, so renewal needs the account token as the first query
    // field.
    return RenewingExchange(
        [&strUrl, nApiLevel](PFN_UrlWrite w, void* u, const std::string& query,
                             const std::string& cookie) {
            return GetOnce(w, strUrl, query, cookie, u, nApiLevel);
        },
        pfnWrite, pUser, strUrl, strQuery, strCookie, pRenewer);
}

// pUser must be a std::ostream. The count returned leaves out the added newline, since libcurl
// treats any number other than the one it passed as an error.
size_t HttpPostWrite(char* pData, size_t nSize, size_t nCount, void* pUser) {
    const size_t n = nSize * nCount;
    auto* out = static_cast<std::ostream*>(pUser);
    out->write(pData, static_cast<std::streamsize>(n));
    *out << '\n';
    out->flush();
    return n;
}

size_t HttpGetWrite(char* pData, size_t nSize, size_t nCount, void* pUser) {
    const size_t n = nSize * nCount;
    static_cast<std::ostream*>(pUser)->write(pData, static_cast<std::streamsize>(n));
    return n;
}

// Form encoding, for query and body values: "a b&c" becomes "a+b%26c". In a path a space needs
// "%20" instead, which BuildUrlPath produces.
std::string UrlEncode(const std::string& strText) {
    std::string out;
    out.reserve(strText.size() * 3);
    for (unsigned char c : strText) {
        if (IsUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            AppendPercent(out, c);
        }
    }
    return out;
}

void RemoveBlanks(std::string& strText) {
    std::erase(strText, ' ');
    std::erase(strText, '\n');
}

// Goes through UTF-16, calling each conversion twice: first for the size, then for the text. The
// lengths leave out the terminator, so the result has none inside it. Null, empty or unconvertible
// text gives an empty string.
std::string Utf8ToAnsi(const char* szText) {
    if (szText == nullptr || *szText == '\0') return {};
    const int nLen = static_cast<int>(std::strlen(szText));
    const int nWide = win32::MultiByteToWideChar(win32::CP_UTF8, 0, szText, nLen, nullptr, 0);
    if (nWide <= 0) return {};
    std::wstring wide(static_cast<size_t>(nWide), L'\0');
    win32::MultiByteToWideChar(win32::CP_UTF8, 0, szText, nLen, wide.data(), nWide);
    const int nAnsi = win32::WideCharToMultiByte(win32::CP_THREAD_ACP, 0, wide.data(), nWide,
                                                 nullptr, 0, nullptr, nullptr);
    if (nAnsi <= 0) return {};
    std::string out(static_cast<size_t>(nAnsi), '\0');
    win32::WideCharToMultiByte(win32::CP_THREAD_ACP, 0, wide.data(), nWide, out.data(), nAnsi,
                               nullptr, nullptr);
    return out;
}

bool IsValidUtf8(const std::string& strText) {
    // The conversion fails on a length of zero, so empty text has to be accepted before it.
    if (strText.empty()) return true;
    return win32::MultiByteToWideChar(win32::CP_UTF8, win32::MB_ERR_INVALID_CHARS, strText.data(),
                                      static_cast<int>(strText.size()), nullptr, 0) > 0;
}

// Fills each "%s" with the next id, percent-encoded: "/a/%s/b" with "x/1" gives "/a/x%2F1/b", so
// an id cannot add a path segment. The ids must match the placeholders in number, and strOut
// changes only on success.
bool BuildUrlPath(std::string& strOut, const char* szPattern,
                  std::initializer_list<const char*> ids) {
    if (szPattern == nullptr) return false;
    std::string out;
    auto it = ids.begin();
    for (const char* p = szPattern; *p != '\0'; ++p) {
        if (p[0] != '%' || p[1] != 's') {
            out.push_back(*p);
            continue;
        }
        ++p;
        if (it == ids.end()) return false;
        const char* szId = *it++;
        // Dots pass the encoding unchanged, and a "." or ".." segment would be resolved away and
        // lead to another path. An empty id would leave an empty segment.
        if (szId == nullptr || *szId == '\0' || std::strcmp(szId, ".") == 0 ||
            std::strcmp(szId, "..") == 0) {
            return false;
        }
        for (const unsigned char* c = reinterpret_cast<const unsigned char*>(szId); *c; ++c) {
            if (IsUnreserved(*c)) {
                out.push_back(static_cast<char>(*c));
            } else {
                AppendPercent(out, *c);
            }
        }
    }
    // Ids left over mean that pattern and caller disagree.
    if (it != ids.end()) return false;
    strOut = std::move(out);
    return true;
}

// ---- JSON ----------------------------------------------------------------------------------

bool ParseJsonObject(const std::string& strText, Json::Value& root) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(strText.data(), strText.data() + strText.size(), &value, &errors)) {
        return false;
    }
    // Valid JSON that is an array or a plain value is refused as well; root keeps its old content
    // on every failure.
    if (!value.isObject()) return false;
    root = std::move(value);
    return true;
}

const Json::Value& JsonMember(const Json::Value& obj, const char* szKey) {
    static const Json::Value s_null;
    if (!obj.isObject() || szKey == nullptr) return s_null;
    const Json::Value* found = obj.find(szKey, szKey + std::strlen(szKey));
    return found != nullptr ? *found : s_null;
}

bool JsonIsInt(const Json::Value& obj, const char* szKey) {
    return JsonMember(obj, szKey).isInt();
}

int JsonInt(const Json::Value& obj, const char* szKey) {
    const Json::Value& v = JsonMember(obj, szKey);
    // Zero stands for a missing or unsuitable member too; JsonIsInt tells the cases apart. JsonCpp
    // also accepts a whole real number such as 3.0.
    return v.isInt() ? v.asInt() : 0;
}

bool JsonTextIs(const Json::Value& obj, const char* szKey, const char* szText) {
    const Json::Value& v = JsonMember(obj, szKey);
    return v.isString() && szText != nullptr && v.asString() == szText;
}

void JsonText(const Json::Value& obj, const char* szKey, char* pField, size_t nCap) {
    if (pField == nullptr || nCap == 0) return;
    // Clearing the whole field first leaves it empty when the member is missing or no string, and
    // terminates any text copied later.
    std::memset(pField, 0, nCap);
    const Json::Value& v = JsonMember(obj, szKey);
    if (!v.isString()) return;
    const std::string strAnsi = Utf8ToAnsi(v.asCString());
    // One byte stays free for the terminator: with nCap 4, two double-byte characters are cut to
    // the first, 2 bytes, and the rest stays zero.
    std::memcpy(pField, strAnsi.data(), GbkCut(strAnsi, nCap - 1));
}

bool JsonSetText(Json::Value& obj, const char* szKey, const char* szText) {
    const std::string str = szText != nullptr ? szText : "";
    // Checked before the assignment, so refused text leaves obj untouched. A null szText is stored
    // as an empty string.
    if (!IsValidUtf8(str)) return false;
    obj[szKey] = str;
    return true;
}

std::string WriteJsonParams(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}
