// CUrlAddrCtrl: the directory controller of the server client. It reads the recording
// servers, the directory domains with each domain's terminals (the online address book) and
// a user's account information, and keeps them for the pages.
//
// A directory load: the domain reply empties both lists and posts one terminal request per
// domain; each terminal page may post the domain's next page (1,000 terminals a page, at most
// URL_MAX_TERMINAL_PAGES pages a domain, and no page after an empty one). The count of
// terminal requests still to run tells when the load is complete: at 0 the pages get
// UI_CLOUD_REFRESH_ONLINE_ADDR_NTY, whatever each page's outcome. A request that fails (a list
// refused, unanswered or unreadable; an account query unanswered) ends in its failure notice
// (urlpressnotices.h).
//
// Locks: m_lock guards the lists and the account record; getters copy out under it. The
// outstanding count is touched only on the "CurlLib" thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "serverclient/urlctrlif.h"

class CurlSession;

constexpr uint32_t URL_TERMINAL_PAGE = 1000;
constexpr uint32_t URL_MAX_TERMINAL_PAGES = 100;

class CUrlAddrCtrl : public CUrlAddrCtrlIF {
public:
    explicit CUrlAddrCtrl(CurlSession* pSession);

    void OnTimeOut(uint16_t) override {}

    [[nodiscard]] uint16_t GetUlb() override;
    [[nodiscard]] std::vector<TUrlUlbInfo> GetUlbList() override;
    [[nodiscard]] uint16_t GetDoMains() override;
    [[nodiscard]] uint16_t ReloadDirectory() override;
    [[nodiscard]] std::vector<TUrlDomain> GetDoMainList() override;
    void GetTerminalList(std::vector<TUrlTerminal>& out) override;
    [[nodiscard]] TUrlAccountInfo GetAccountInfoData() override;
    [[nodiscard]] uint16_t GetAccountInfo(const char* szUser) override;

    // Counts and posts one terminal page of the domain ("CurlLib" thread).
    uint16_t GetMainsTerminals(const TUrlDomain& tDomain);

    // Handlers ("CurlLib" thread), named for their events.
    void OnUrlGetUlb(CMessage* pMsg);
    void OnUrlGetDoMains(CMessage* pMsg);
    void OnUrlGetMainsTerminals(CMessage* pMsg);
    void OnUrlGetAccountInfo(CMessage* pMsg);

private:
    // One terminal request is over: at 0 the pages are told.
    void EndTerminalRequest();

    CurlSession* m_pSession;  // not owned

    std::mutex m_lock;
    std::vector<TUrlUlbInfo> m_vecUlb;        // guarded by m_lock
    std::vector<TUrlDomain> m_vecDomain;      // guarded by m_lock
    std::vector<TUrlTerminal> m_vecTerminal;  // guarded by m_lock
    std::set<std::string> m_setTerminalKeys;  // guarded by m_lock: name, E.164, IP of each
    TUrlAccountInfo m_tAccount{};             // guarded by m_lock
    uint32_t m_dwTerminalReqs = 0;            // "CurlLib" thread only
};
