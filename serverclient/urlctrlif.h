// The interfaces through which the UI reaches the server client: the session and its login,
// directory and template controllers (the conference controller's is urlconfctrlif.h). The
// server facade holds these pointers; every request method posts and returns at once, and
// results come back as UI ids to the window the facade gave each controller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/qvxdispevent.h"
#include "serverclient/urltemprecords.h"

class CUrlConfCtrlIF;

// ---- login ---------------------------------------------------------------------------------

class CUrlSysCtrlIF : public CQvxDispEvent {
public:
    // Stores the server address and credentials (UTF-8 text) and posts the login; the result
    // arrives as UI_CLOUD_LOGIN_IND.
    [[nodiscard]] virtual uint16_t UserLogin(const std::string& strServer,
                                             const std::string& strUser,
                                             const std::string& strPassword) = 0;
    // Milliseconds until a login again may go under the session's login pacing (0: now): a
    // page that logs in again on its own waits for it (urlsessionrenewal.h).
    [[nodiscard]] virtual uint32_t LoginDueInMs() = 0;
    [[nodiscard]] virtual uint16_t Heartbeat() = 0;
    // Forgets the login at once; nothing is sent to the server.
    virtual void Logout() = 0;
    [[nodiscard]] virtual uint8_t IsLogin() = 0;
};

// ---- directory and account -----------------------------------------------------------------

// One recording server.
struct TUrlUlbInfo {
    char achOperator[65];
    char achIp[16];
    uint16_t wPort;
    char achUlbId[129];
};
static_assert(sizeof(TUrlUlbInfo) == 214);

// One directory domain; also the body of the terminal-page request.
struct TUrlDomain {
    char achQuib[65];
    char achParentQuib[65];
    char achType[65];
    char achName[65];
    uint32_t dwStart;  // first terminal of the page to ask for
};
static_assert(sizeof(TUrlDomain) == 264);

// One terminal of a domain.
struct TUrlTerminal {
    char achQuib[65];
    char achDomainQuib[65];
    char achE164[65];
    char achName[65];
    char achOnline[65];
    char achIp[16];
};
static_assert(sizeof(TUrlTerminal) == 341);

struct TUrlAccountInfo {
    char achName[65];
    char achE164[65];
};
static_assert(sizeof(TUrlAccountInfo) == 130);

class CUrlAddrCtrlIF : public CQvxDispEvent {
public:
    [[nodiscard]] virtual uint16_t GetUlb() = 0;
    [[nodiscard]] virtual std::vector<TUrlUlbInfo> GetUlbList() = 0;
    // Reads the domains and then every domain's terminals; UI_CLOUD_REFRESH_ONLINE_ADDR_NTY
    // tells when the terminal list is complete.
    [[nodiscard]] virtual uint16_t GetDoMains() = 0;
    // The domains (with their terminals) and the recording servers read again on a login: the
    // pages' reads waiting then, and their next round, go first.
    [[nodiscard]] virtual uint16_t ReloadDirectory() = 0;
    [[nodiscard]] virtual std::vector<TUrlDomain> GetDoMainList() = 0;
    virtual void GetTerminalList(std::vector<TUrlTerminal>& out) = 0;
    [[nodiscard]] virtual TUrlAccountInfo GetAccountInfoData() = 0;
    // szUser: the account's user name (at most 64 characters used); null sends none.
    // UI_SET_ACCOUNT_INFO tells when the record was replaced.
    [[nodiscard]] virtual uint16_t GetAccountInfo(const char* szUser) = 0;
};

// ---- templates -----------------------------------------------------------------------------

// The template controller's interface. Each request posts and returns at once (0, or the
// post's failure); results arrive as UI ids: UI_FRESH_PUBLIC_TEMP_LIST_NTY and
// UI_FRESH_PERSONAL_TEMP_LIST_NTY with wParam 0 when a list was rebuilt (heads only) and 1 when
// the last listed template's detail is in place; UI_CONF_TEMP_LOGIN_IND (public creation),
// UI_MODIFY_TEMP_NTY (changes, personal creation) and UI_CLOUD_DEL_TEMP_NTY (deletion) with 1
// done, 0 not done (refused, unanswered or unreadable). Any other request that fails, a
// conference creation included, ends in the general failure notice (urlpressnotices.h). Record
// texts are UTF-8.
class CUrlConfTempIF : public CQvxDispEvent {
public:
    [[nodiscard]] virtual uint16_t GetConfTemp() = 0;
    [[nodiscard]] virtual uint16_t ModifyPubTemp(const TUrlPubTemp& tTemp) = 0;
    [[nodiscard]] virtual uint16_t CreatePubTemp(const TUrlPubTemp& tTemp) = 0;
    [[nodiscard]] virtual uint16_t GetPersonTemp() = 0;
    [[nodiscard]] virtual uint16_t CreatePersonTemp(const TUrlPersonTemp& tTemp) = 0;
    [[nodiscard]] virtual uint16_t ModifyPersonTemp(const TUrlPersonTemp& tTemp) = 0;
    [[nodiscard]] virtual uint16_t DeletePersonTemp(const TUrlPersonTemp& tTemp) = 0;
    // dwDuration: the conference's duration in minutes (the record's wDuration is not used).
    [[nodiscard]] virtual uint16_t CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) = 0;
    // Copies of the cached lists, taken under the controller's lock.
    [[nodiscard]] virtual std::vector<TUrlPubTemp> GetPubTempList() = 0;
    [[nodiscard]] virtual std::vector<TUrlPersonTemp> GetPersonTempList() = 0;
    [[nodiscard]] virtual uint16_t GetPersonTempDetail(const char* szTemplateId) = 0;
};

// ---- the session ---------------------------------------------------------------------------

class CUrlSessionCtrlIF : public CQvxDispEvent {
public:
    // Each stores the controller (0) or null when it does not exist (URL_ERR_NO_CTRL).
    [[nodiscard]] virtual uint16_t GetAddrCtrlIF(CUrlAddrCtrlIF*& pOut) = 0;
    [[nodiscard]] virtual uint16_t GetConfTempIF(CUrlConfTempIF*& pOut) = 0;
    [[nodiscard]] virtual uint16_t GetConfCtrlIF(CUrlConfCtrlIF*& pOut) = 0;
    [[nodiscard]] virtual uint16_t GetSysCtrlIF(CUrlSysCtrlIF*& pOut) = 0;
};
