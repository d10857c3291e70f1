/*
 * Fetches the server's directory and a user's account data over HTTP and keeps the results for the
 * UI. A public request only posts an event through the session; the matching handler later does
 * the blocking exchange on the "CurlLib" thread, parses the reply and stores it under m_lock, from
 * where the getters copy it out. A terminal load starts from the domain reply: its handler empties
 * the old terminals and posts the first page of each domain, and a page's handler may post the
 * next one. m_dwTerminalReqs rises with each post and falls with each handled page, which is how
 * the last page is recognised.
 */
#include "serverclient/urladdrctrl.h"

#include <cstring>
#include <sstream>

#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/curlsession.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlconfexchange.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "serverclient/urlmsgdriver.h"
#include "serverclient/userdata50.h"

namespace {

constexpr char kUlbPath[] = "/api/v1/vc/ulb";
constexpr char kDomainsPath[] = "/api/v1/nms/domains";
constexpr char kTerminalsPattern[] = "/api/v1/nms/user_domains/%s/terminals";
constexpr char kAccountPath[] = "/api5/ams/getAccountInfo";

// The message body as a record of type T: bytes beyond the body read as zero.
template <class T>
T BodyRecord(const CMessage* pMsg) {
    // Zeroed first, so a short or absent body leaves the remaining fields 0; the copy is bounded
    // by both sizes. T must be trivially copyable.
    T record{};
    if (pMsg != nullptr && pMsg->content != nullptr) {
        std::memcpy(&record, pMsg->content, std::min<size_t>(pMsg->length, sizeof record));
    }
    return record;
}

// The token has to lead the query or form body, because the session renewer replaces it there when
// a request is repeated. Callers append further parameters, each starting with "&". The local copy
// of the token is wiped once it is encoded, but the returned text still carries it.
std::string TokenQuery() {
    std::string strToken = CUserData50::GetInstance()->GetAccountToken();
    std::string strQuery = "account_token=" + UrlEncode(strToken);
    WipeString(strToken);
    return strQuery;
}

// One GET of the server's path; the reply text in out. libcurl's result.
int GetJson(const std::string& strPath, const std::string& strParams, std::string& out) {
    // The reply is collected with HttpGetWrite, which adds nothing between pieces, so JSON split
    // over several pieces is joined unchanged.
    CUserData50* data = CUserData50::GetInstance();
    std::ostringstream reply;
    const int res =
        HttpGet(&HttpGetWrite, "http://" + data->GetServerAddr() + strPath,
                TokenQuery() + strParams, data->GetCookie(), &reply, 0, RunningUrlSessionRenewer());
    out = reply.str();
    return res;
}

// One list GET of the path, traced under wEvent (with the "Http error!" line when no reply
// came); true with the parsed reply when it was accepted, else its failure told through ctrl.
bool GetList(CQvxDispEvent& ctrl, uint16_t wEvent, const char* szPath, Json::Value& root) {
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    print->PrintMsg(emUrlGet, wEvent, szPath, "%s", "");
    std::string strReply;
    const bool bAnswered = GetJson(szPath, "&count=0&start=0", strReply) == 0;
    if (!bAnswered) print->PrintMsg(emUrlGet, wEvent, szPath, "%s", "\n Http error!");
    // Settling comes before UrlRefusalCode, which reads the code out of the root filled here.
    const EmUrlOutcome emOutcome = SettleUrlReply(bAnswered, strReply, root);
    return UrlExchangeEnded(ctrl, wEvent, szPath, emOutcome, UrlRefusalCode(root));
}

// The text between the first opening and the first closing tag, when both are there in order.
std::string TaggedText(const std::string& strText, const char* szOpen, const char* szClose) {
    const size_t open = strText.find(szOpen);
    const size_t close = strText.find(szClose);
    if (open == std::string::npos || close == std::string::npos) return {};
    // With "<name>Room A</name>" the opening tag is at 0, so from is 6; the closing tag is at 12,
    // and substr(6, 6) gives "Room A". A closing tag that comes before from gives an empty text
    // instead of a length that wraps.
    const size_t from = open + std::strlen(szOpen);
    if (close < from) return {};
    return strText.substr(from, close - from);
}

// Cuts the text to nCap - 1 bytes so that the zero fill always leaves a terminator; nCap must be
// at least 1. An empty text clears the field.
void CopyField(char* pField, size_t nCap, const std::string& str) {
    std::memset(pField, 0, nCap);
    std::memcpy(pField, str.data(), std::min(str.size(), nCap - 1));
}

}  // namespace

// Binds each event to its handler; an event posted without an entry here would have no handler in
// this class. The session is only borrowed and must outlive the requests made through it.
CUrlAddrCtrl::CUrlAddrCtrl(CurlSession* pSession) : m_pSession(pSession) {
    RegisterHandler(ev_Url_GetDoMains, &CUrlAddrCtrl::OnUrlGetDoMains);
    RegisterHandler(ev_Url_GetUlb, &CUrlAddrCtrl::OnUrlGetUlb);
    RegisterHandler(ev_Url_GetMainsTerminals, &CUrlAddrCtrl::OnUrlGetMainsTerminals);
    RegisterHandler(ev_Url_GetAccountInfo, &CUrlAddrCtrl::OnUrlGetAccountInfo);
}

// ---- requests and getters (UI thread) ------------------------------------------------------

uint16_t CUrlAddrCtrl::GetUlb() {
    return UrlPostPress(*this, *m_pSession, ev_Url_GetUlb);
}

uint16_t CUrlAddrCtrl::GetDoMains() {
    return UrlPostPress(*this, *m_pSession, ev_Url_GetDoMains);
}

uint16_t CUrlAddrCtrl::ReloadDirectory() {
    // Both reads are posted even when the first post fails, and the first nonzero result is
    // returned: 0 and 5 give 5, 3 and 5 give 3.
    const uint16_t wDomains = m_pSession->PostRequest(EmUrlOrigin::reload, ev_Url_GetDoMains);
    const uint16_t wUlb = m_pSession->PostRequest(EmUrlOrigin::reload, ev_Url_GetUlb);
    return wDomains != 0 ? wDomains : wUlb;
}

uint16_t CUrlAddrCtrl::GetAccountInfo(const char* szUser) {
    // Without a user the event has no body, and OnUrlGetAccountInfo then asks with an empty
    // username.
    if (szUser == nullptr) return UrlPostPress(*this, *m_pSession, ev_Url_GetAccountInfo);
    // Holds up to 64 characters and a terminator; longer names are cut. The whole zero-padded
    // array is posted, so the body has a fixed size.
    char achUser[65] = {};
    std::strncpy(achUser, szUser, sizeof achUser - 1);
    return UrlPostPress(*this, *m_pSession, ev_Url_GetAccountInfo,
                        {TUrlBodyPiece{achUser, sizeof achUser}});
}

std::vector<TUrlUlbInfo> CUrlAddrCtrl::GetUlbList() {
    std::lock_guard<std::mutex> guard(m_lock);
    // The copy is made before the guard releases the lock, so the caller's list does not change
    // when a later reply replaces this one.
    return m_vecUlb;
}

std::vector<TUrlDomain> CUrlAddrCtrl::GetDoMainList() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecDomain;
}

void CUrlAddrCtrl::GetTerminalList(std::vector<TUrlTerminal>& out) {
    std::lock_guard<std::mutex> guard(m_lock);
    out = m_vecTerminal;
}

TUrlAccountInfo CUrlAddrCtrl::GetAccountInfoData() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_tAccount;
}

uint16_t CUrlAddrCtrl::GetMainsTerminals(const TUrlDomain& tDomain) {
    // Counted before posting, so that the failure path below can take back exactly this one
    // request.
    ++m_dwTerminalReqs;
    const uint16_t wResult = m_pSession->PostRequest(
        EmUrlOrigin::followUp, ev_Url_GetMainsTerminals, {TUrlBodyPiece{&tDomain, sizeof tDomain}});
    // A request that never went out must not hold the load open.
    if (wResult != 0) EndTerminalRequest();
    return wResult;
}

void CUrlAddrCtrl::EndTerminalRequest() {
    // The test for zero keeps the unsigned count from wrapping to a huge value that would never
    // come back to 0.
    if (m_dwTerminalReqs > 0) --m_dwTerminalReqs;
    if (m_dwTerminalReqs == 0) SendUIMessage(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY, 0, 0);
}

// ---- handlers ("CurlLib" thread) -----------------------------------------------------------

void CUrlAddrCtrl::OnUrlGetUlb(CMessage*) {
    Json::Value root;
    // A failed exchange returns here and leaves the previous list in place; an accepted reply
    // without an "ulb" array replaces it with an empty one.
    if (!GetList(*this, ev_Url_GetUlb, kUlbPath, root)) return;
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    std::vector<TUrlUlbInfo> vecUlb;
    const Json::Value& ulb = JsonMember(root, "ulb");
    if (ulb.isArray()) {
        for (Json::ArrayIndex i = 0; i < ulb.size(); ++i) {
            TUrlUlbInfo info{};
            JsonText(ulb[i], "operator", info.achOperator);
            JsonText(ulb[i], "ip", info.achIp);
            JsonText(ulb[i], "ulb_id", info.achUlbId);
            info.wPort = static_cast<uint16_t>(JsonInt(ulb[i], "port"));
            vecUlb.push_back(info);
            print->PrintMsg(emUrlRecv, ev_Url_GetUlb, kUlbPath, "\ndomains[%u]: name = %s", i,
                            info.achOperator);
        }
    }
    // The list was built without the lock, which is held only for the swap. The guard is declared
    // after vecUlb and so is destroyed first: the old entries are freed once the lock is released.
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecUlb.swap(vecUlb);
}

void CUrlAddrCtrl::OnUrlGetDoMains(CMessage*) {
    Json::Value root;
    if (!GetList(*this, ev_Url_GetDoMains, kDomainsPath, root)) return;
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    std::vector<TUrlDomain> vecDomain;
    const Json::Value& domains = JsonMember(root, "domains");
    if (domains.isArray()) {
        for (Json::ArrayIndex i = 0; i < domains.size(); ++i) {
            // Zero-initialised, so dwStart is 0 and the domain's first request asks for its first
            // page.
            TUrlDomain domain{};
            JsonText(domains[i], "quib", domain.achQuib);
            JsonText(domains[i], "parent_quib", domain.achParentQuib);
            JsonText(domains[i], "type", domain.achType);
            JsonText(domains[i], "name", domain.achName);
            vecDomain.push_back(domain);
            print->PrintMsg(emUrlRecv, ev_Url_GetDoMains, kDomainsPath, "\ndomains[%u]: name = %s",
                            i, domain.achName);
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Copied rather than swapped, because vecDomain is still walked below, outside the lock.
        m_vecDomain = vecDomain;
        m_vecTerminal.clear();
        // The keys must go together with the terminals: a key left behind would make the reloaded
        // terminal count as a duplicate and keep it out of the list.
        m_setTerminalKeys.clear();
    }
    // The new load counts from zero; its own posts raise the count again.
    m_dwTerminalReqs = 0;
    // A domain whose query is lost shows no terminals until the next directory read.
    for (const TUrlDomain& domain : vecDomain) (void)GetMainsTerminals(domain);
}

void CUrlAddrCtrl::OnUrlGetMainsTerminals(CMessage* pMsg) {
    // This request is taken off before a next page is posted. With one request left, the count
    // goes 1 to 0, back to 1 with the next page, and no notice is sent; the last page leaves it at
    // 0. The test guards against wrapping after OnUrlGetDoMains has reset the count.
    if (m_dwTerminalReqs > 0) --m_dwTerminalReqs;
    TUrlDomain domain = BodyRecord<TUrlDomain>(pMsg);
    // The id comes from raw body bytes and is read as a C string below, so it is terminated here.
    domain.achQuib[sizeof domain.achQuib - 1] = '\0';
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    std::string strPath;
    std::string strReply;
    // Preset as refused, so that a bad id takes the same failure path as a failed transfer.
    int res = URL_RESULT_REFUSED;
    if (!BuildUrlPath(strPath, kTerminalsPattern, {domain.achQuib})) {
        // BuildUrlPath leaves strPath empty on failure; the bare prefix gives the traces and the
        // failure notice a path to name.
        strPath = "/api/v1/nms/user_domains/";
        print->PrintMsg(emUrlGet, ev_Url_GetMainsTerminals, strPath.c_str(), "%s",
                        "\n bad domain id, request refused");
    } else {
        print->PrintMsg(emUrlGet, ev_Url_GetMainsTerminals, strPath.c_str(), "%s", "");
        res = GetJson(strPath, "&count=1000&start=" + std::to_string(domain.dwStart), strReply);
    }
    Json::Value root;
    if (res != 0) {
        print->PrintMsg(emUrlGet, ev_Url_GetMainsTerminals, strPath.c_str(), "%s",
                        "\n Http error!");
    } else {
        print->PrintMsg(emUrlGet, ev_Url_GetMainsTerminals, strPath.c_str(), "%s",
                        "\n Http success!");
    }
    // A failed page says so; the load still ends with the terminals gathered so far.
    const EmUrlOutcome emOutcome = SettleUrlReply(res == 0, strReply, root);
    if (UrlExchangeEnded(*this, ev_Url_GetMainsTerminals, strPath.c_str(), emOutcome,
                         UrlRefusalCode(root))) {
        // A missing, non-integer or negative total counts as 0, which adds no terminals and asks
        // for no further page.
        const int nTotal = JsonInt(root, "total_count");
        const uint32_t dwTotal = nTotal > 0 ? static_cast<uint32_t>(nTotal) : 0;
        const Json::Value& terminals = JsonMember(root, "terminals");
        const bool bEmptyPage = !terminals.isArray() || terminals.size() == 0;
        // Further pages while the total asks for them, never after an empty page and never
        // beyond the page cap: a server's count alone cannot keep the client asking.
        const uint32_t dwPage = domain.dwStart / URL_TERMINAL_PAGE;
        // With a total of 2500, the pages start at 0, 1000 and 2000; at 2000 the test 2500 > 3000
        // fails and the chain ends. The cap makes page 99, starting at 99000, the last one.
        if (dwTotal > domain.dwStart + URL_TERMINAL_PAGE && !bEmptyPage &&
            dwPage + 1 < URL_MAX_TERMINAL_PAGES) {
            TUrlDomain next = domain;
            next.dwStart += URL_TERMINAL_PAGE;
            // A lost page leaves the list short until the next directory read.
            (void)GetMainsTerminals(next);
        }
        if (terminals.isArray()) {
            std::lock_guard<std::mutex> guard(m_lock);
            // The index is counted within this page while dwTotal covers the whole domain, so the
            // limit only bites when a page holds more entries than the total claims.
            for (Json::ArrayIndex i = 0; i < terminals.size() && i < dwTotal; ++i) {
                const Json::Value& t = terminals[i];
                // Only the exact text "offline" is left out; an entry without an "online" text is
                // kept.
                if (JsonTextIs(t, "online", "offline")) continue;
                TUrlTerminal term{};
                JsonText(t, "quib", term.achQuib);
                JsonText(t, "domain_quib", term.achDomainQuib);
                JsonText(t, "e164", term.achE164);
                JsonText(t, "name", term.achName);
                JsonText(t, "online", term.achOnline);
                JsonText(t, "ip", term.achIp);
                // The zero bytes keep the fields apart: name "ab" with number "1" and name "a"
                // with number "b1" would otherwise give the same key. The domain is not part of
                // the key, so a terminal listed under several domains appears once, as first read.
                std::string strKey =
                    std::string(term.achName) + '\0' + term.achE164 + '\0' + term.achIp;
                if (!m_setTerminalKeys.insert(std::move(strKey)).second) continue;
                m_vecTerminal.push_back(term);
                print->PrintMsg(emUrlRecv, ev_Url_GetMainsTerminals, strPath.c_str(),
                                "\nterminals[%u]: name = %s, e164 = %s", i, term.achName,
                                term.achE164);
            }
        }
    }
    // Reached on every path, including a refused id or a failed page, so that a failure cannot
    // keep the pages waiting.
    if (m_dwTerminalReqs == 0) SendUIMessage(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY, 0, 0);
}

void CUrlAddrCtrl::OnUrlGetAccountInfo(CMessage* pMsg) {
    char achUser[65] = {};
    if (pMsg != nullptr && pMsg->content != nullptr) {
        // At most 64 bytes are copied, so the last byte stays zero and the name is terminated
        // whatever the body holds.
        std::memcpy(achUser, pMsg->content, std::min<size_t>(pMsg->length, sizeof achUser - 1));
    }
    CUserData50* data = CUserData50::GetInstance();
    std::string strBody = TokenQuery() + "&username=" + UrlEncode(achUser);
    std::ostringstream reply;
    // A POST, yet collected with HttpGetWrite: HttpPostWrite would put a line feed after each
    // piece, possibly in the middle of a tag or a name.
    const int res = HttpPost(&HttpGetWrite, "http://" + data->GetServerAddr() + kAccountPath,
                             strBody, data->GetCookie(), &reply, false, RunningUrlSessionRenewer());
    // The body holds the account token and is wiped before either way out of the handler.
    WipeString(strBody);
    // The answer is a text with tags, read as it comes: only no answer is a failure.
    if (res != 0) {
        (void)UrlExchangeEnded(*this, ev_Url_GetAccountInfo, kAccountPath, EmUrlOutcome::unanswered,
                               0);
        return;
    }
    // Names keep their blanks ("Room A" stays as it is).
    const std::string strText = Utf8ToAnsi(reply.str().c_str());
    // A missing tag pair gives an empty text, which clears the stored field below rather than
    // leaving an earlier user's value.
    const std::string strE164 = TaggedText(strText, "<e164>", "</e164>");
    const std::string strName = TaggedText(strText, "<name>", "</name>");
    {
        // Both fields change under one lock, so GetAccountInfoData cannot return one user's name
        // with another's number.
        std::lock_guard<std::mutex> guard(m_lock);
        CopyField(m_tAccount.achName, sizeof m_tAccount.achName, strName);
        CopyField(m_tAccount.achE164, sizeof m_tAccount.achE164, strE164);
    }
    // Sent after the lock is released, so a page that reacts by calling GetAccountInfoData does
    // not meet m_lock still held here.
    SendUIMessage(UI_SET_ACCOUNT_INFO, 0, 0);
}
