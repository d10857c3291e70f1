// CUrlConfTemp: the template controller of the server client. It keeps the server's public
// templates and the user's personal templates, carries out every template request (list,
// detail, creation, change, and for personal templates deletion) and asks the server to create
// a conference from a personal template record.
//
// A list flows like this: a page calls GetConfTemp (or GetPersonTemp); on "CurlLib" the list
// handler GETs the list, replaces the cached list with head-only entries, posts one detail
// request per entry (they join the handler's own queue, behind the list) and sends the list's
// UI id with wParam 0. Each detail handler then completes the entry of the same template id;
// the detail of the last entry sends the UI id with wParam 1.
//
// Creation, change and deletion POST the template body (one JSON object, keys in ascending
// order) and judge the reply once, whole, when the exchange has ended. Every request, a list or
// a post, ends in a word: one that is not accepted (refused, unanswered, unreadable, or refused
// before any exchange) ends in its failure notice (urlpressnotices.h). None of them touches the
// cached lists: a page that shows a list asks again.
//
// Ids go into paths as one encoded segment; an empty id is refused before any exchange.
// Template passwords and encryption keys go to the server but never into a trace line.
//
// Locks: m_csTemp guards both lists. It is a leaf lock: handlers fill a local list and swap
// it in, or complete one entry, under it; the getters copy a list out under it. It is never
// held while an exchange runs, a request is posted or a UI id is sent.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "serverclient/urlconfexchange.h"
#include "serverclient/urlctrlif.h"
#include "serverclient/urlmsgdriver.h"

class CurlSession;

// A whole personal record and the duration of a conference creation fit one message.
static_assert(sizeof(TUrlPersonTemp) + sizeof(uint32_t) <= URL_MAX_BODY);

class CUrlConfTemp : public CUrlConfTempIF {
public:
    explicit CUrlConfTemp(CurlSession* pSession);
    ~CUrlConfTemp() override;

    void OnTimeOut(uint16_t) override {}

    // ---- CUrlConfTempIF (any thread) ----
    [[nodiscard]] uint16_t GetConfTemp() override;
    [[nodiscard]] uint16_t ModifyPubTemp(const TUrlPubTemp& tTemp) override;
    [[nodiscard]] uint16_t CreatePubTemp(const TUrlPubTemp& tTemp) override;
    [[nodiscard]] uint16_t GetPersonTemp() override;
    [[nodiscard]] uint16_t CreatePersonTemp(const TUrlPersonTemp& tTemp) override;
    [[nodiscard]] uint16_t ModifyPersonTemp(const TUrlPersonTemp& tTemp) override;
    [[nodiscard]] uint16_t DeletePersonTemp(const TUrlPersonTemp& tTemp) override;
    [[nodiscard]] uint16_t CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) override;
    [[nodiscard]] std::vector<TUrlPubTemp> GetPubTempList() override;
    [[nodiscard]] std::vector<TUrlPersonTemp> GetPersonTempList() override;
    [[nodiscard]] uint16_t GetPersonTempDetail(const char* szTemplateId) override;
    // Posted by the public list handler for each listed template; null posts an empty body.
    uint16_t GetPubTempDetail(const TUrlPubTemp* pTemp);

    // ---- handlers ("CurlLib" thread), named for their events ----
    void OnUrlGetConfTemp(CMessage* pMsg);
    void OnUrlGetPubTempDetail(CMessage* pMsg);
    void OnUrlCreatePubTemp(CMessage* pMsg);
    void OnUrlModifyPubTemp(CMessage* pMsg);
    void OnUrlGetPersonTemp(CMessage* pMsg);
    void OnUrlGetPersonTempDetail(CMessage* pMsg);
    void OnUrlCreatePersonTemp(CMessage* pMsg);
    void OnUrlModifyPersonTemp(CMessage* pMsg);
    void OnUrlDeletePersonTemp(CMessage* pMsg);
    void OnUrlCreatConf(CMessage* pMsg);

    // A post's answer: its outcome and the reply parsed (null when it is no JSON object).
    struct TPostReply {
        EmUrlOutcome emOutcome = EmUrlOutcome::unanswered;
        Json::Value root;
    };

    // ---- reply parsers: each reads a whole answer, its notices of success and its traces
    // ("CurlLib" thread); a failure's notice is the post's end (EndPost) ----
    void ParseCreatePubTempRsp(const TPostReply& reply);
    void ParseModifyPubTempRsp(const TPostReply& reply);
    void ParseCreatePersonTempRsp(const TPostReply& reply);
    void ParseModifyPersonTempRsp(const TPostReply& reply);
    void ParseDeletePersonTempRsp(const TPostReply& reply);
    void ParseCreatConfRsp(const TPostReply& reply);

    // ---- template bodies ----
    // The JSON object of a public template; false when a text of the record is not UTF-8.
    [[nodiscard]] static bool BuildTempBody(const TUrlPubTemp& tTemp, Json::Value& out);
    // The JSON object of a personal template with nDuration as "duration".
    [[nodiscard]] static bool BuildPersonTempBody(const TUrlPersonTemp& tTemp, int64_t nDuration,
                                                  Json::Value& out);

protected:
    using PFN_Parse = void (CUrlConfTemp::*)(const TPostReply&);

    void BuildEventsMap();
    // A personal template's detail posted from that origin (the UI's command, or the personal
    // list's handler asking in turn).
    uint16_t PostPersonTempDetail(EmUrlOrigin emOrigin, const char* szTemplateId);
    // POSTs a built body to the path and hands the whole reply to the parser; a body that could
    // not be built (a text that is not UTF-8) is refused with a line under the label.
    void PostBody(uint16_t wEvent, const char* szLabel, const std::string& strPath, bool bBuilt,
                  const Json::Value& body, PFN_Parse pfnParse);
    // One POST of the path with the form fields after the token, and its answer.
    static TPostReply PostForm(const std::string& strPath, std::string strFields);
    // An answer goes to the parser; anything but an acceptance ends in the failure notice.
    void EndPost(uint16_t wEvent, const char* szLabel, const TPostReply& reply, PFN_Parse pfnParse);

    CurlSession* m_pSession;  // not owned

    std::mutex m_csTemp;
    // Guarded by m_csTemp: written on "CurlLib", copied out by the pages.
    std::vector<TUrlPubTemp> m_vecPubTemp;
    std::vector<TUrlPersonTemp> m_vecPersonTemp;
};
