/*
 * Carries the room overview page's questions and commands to the terminal facade, the server
 * facade, the UI data, the page links and the message printer. Conference calls find their
 * controller anew through Facade, ConfCtrl or ServerConf, so no controller pointer outlives a
 * call. Where a link of that chain is null, a query answers with an empty or zero value and a
 * command does nothing, so the page needs no null tests of its own.
 */
#include "ui/conference/DovManageServices.h"

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "protocol/msgprint.h"
#include "session/zelcenterctrlif.h"
#include "session/zelconfctrlif.h"

// The flag decides, not the pointer: a null facade given to the constructor stays null and is not
// replaced by the process's own.
CCommonInterface* CDovManageServices::Facade() const {
    return m_bOwnFacades ? m_pFacade : CCommonInterface::GetInstance();
}

// Folds a missing facade and a missing controller into one null, so that callers test a single
// pointer.
CZelConfCtrlIF* CDovManageServices::ConfCtrl() const {
    CCommonInterface* facade = Facade();
    return facade != nullptr ? facade->GetConfCtrlIF() : nullptr;
}

// Chooses the server facade by the same flag as Facade, then folds both missing cases into null.
CUrlConfCtrlIF* CDovManageServices::ServerConf() const {
    CCurlInterface* server = m_bOwnFacades ? m_pServer : CCurlInterface::GetInstance();
    return server != nullptr ? server->GetConfCtrlIF() : nullptr;
}

// Reads the process-wide UI data even when the object was given its own facades, so the
// constructor does not change the mode.
bool CDovManageServices::IsDesktopMode() {
    return CUIDataMgr::GetInstance()->m_bPcVersion != 0;
}

// Without a facade the caller's record is overwritten with an empty one, so values from an earlier
// call cannot pass for the current state.
void CDovManageServices::GetConfStatus(TWQDovConfStatus& out) {
    if (CCommonInterface* facade = Facade())
        facade->GetConfStatus(out);
    else
        out = TWQDovConfStatus{};
}

void CDovManageServices::GetConfInfo(TQemConfInfo& out) {
    CCommonInterface* facade = Facade();
    CQemConfCtrlIF* qem = facade != nullptr ? facade->GetQemConfCtrlIF() : nullptr;
    if (qem != nullptr)
        (void)qem->GetConfInfo(out);  // always 0: a copy of the controller's record
    else
        out = TQemConfInfo{};
}

std::vector<TScreenPosInfo> CDovManageServices::GetScreenList() {
    CZelConfCtrlIF* conf = ConfCtrl();
    return conf != nullptr ? conf->GetScreenList() : std::vector<TScreenPosInfo>{};
}

// The facade reports success as 0, which becomes true here. Read the output only after true:
// without a facade it is left as the caller passed it.
bool CDovManageServices::GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) {
    CCommonInterface* facade = Facade();
    return facade != nullptr && facade->GetScreenInfo(byScreen, out) == 0;
}

bool CDovManageServices::IsRcvDual() {
    CZelConfCtrlIF* conf = ConfCtrl();
    return conf != nullptr && conf->IsRcvDual() != 0;
}

// A 0 also stands for a missing controller, so the caller cannot tell that case from a controller
// that answers 0.
uint8_t CDovManageServices::GetInnerSpeaker() {
    CZelConfCtrlIF* conf = ConfCtrl();
    return conf != nullptr ? conf->GetInnerSpeaker() : 0;
}

bool CDovManageServices::IsConnected() {
    CCommonInterface* facade = Facade();
    return facade != nullptr && facade->IsConnected();
}

uint32_t CDovManageServices::GetLoginIP() {
    uint32_t ip = 0;
    CCommonInterface* facade = Facade();
    // A failed call may have written to ip, so it is set back to 0; without a facade it still
    // holds its initial 0.
    if (facade != nullptr && facade->GetLoginIP(ip) != 0) ip = 0;
    return ip;
}

// Walks from facade to centre controller to display record; a null at any step counts as not
// configured.
bool CDovManageServices::IsTVWallConfigured() {
    CCommonInterface* facade = Facade();
    CZelCenterCtrlIF* center = facade != nullptr ? facade->GetCenterCtrlIF() : nullptr;
    const TCentreDisplayCfg* cfg = center != nullptr ? center->GetDisplayCfg() : nullptr;
    return cfg != nullptr && cfg->bDisplay != 0;
}

std::string CDovManageServices::GetCloudUserName() {
    CCommonInterface* facade = Facade();
    return facade != nullptr ? facade->GetCloudPlatUserName() : std::string();
}

TCloudAVPort CDovManageServices::GetCloudAVPort(uint8_t byScreen) {
    TCloudAVPort port{};
    CCommonInterface* facade = Facade();
    // As with the login address, a failed read is wiped so that a partly filled record does not
    // reach the page.
    if (facade != nullptr && facade->GetCloudAVPort(byScreen, port) != 0) port = {};
    return port;
}

void CDovManageServices::ClearScreenNames() {
    if (CZelConfCtrlIF* conf = ConfCtrl()) (void)conf->ClearScreenNames();  // the count
}

// The commands' results are the post's: the terminal's answer tells the page the outcome.
void CDovManageServices::ViewLocal(uint16_t wScreen) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* conf = ConfCtrl()) (void)conf->ViewLocal(wScreen);
}

void CDovManageServices::CancelViewLocal(uint16_t wScreen) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* conf = ConfCtrl()) (void)conf->CancelViewLocal(wScreen);
}

void CDovManageServices::SelDualView(uint16_t wScreen) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* conf = ConfCtrl()) (void)conf->SelDualView(wScreen);
}

void CDovManageServices::CancelSelDualView(uint16_t wScreen) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* conf = ConfCtrl()) (void)conf->CancelSelDualView(wScreen);
}

void CDovManageServices::SetShowDual(uint8_t byScreen, bool bShow) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* conf = ConfCtrl()) (void)conf->SetShowDual(byScreen, bShow ? 1 : 0);
}

// False covers both a missing controller and a nonzero return, so the page cannot tell which of
// them stopped the request.
bool CDovManageServices::SelTVSView(uint8_t byScreen) {
    CZelConfCtrlIF* conf = ConfCtrl();
    return conf != nullptr && conf->SelTVSView(byScreen) == 0;
}

bool CDovManageServices::CancelSelTVSView(uint8_t byScreen) {
    CZelConfCtrlIF* conf = ConfCtrl();
    return conf != nullptr && conf->CancelSelTVSView(byScreen) == 0;
}

void CDovManageServices::SetInnerSpeaker(uint8_t bySeat) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* conf = ConfCtrl()) (void)conf->SetInnerSpeaker(bySeat);
}

void CDovManageServices::ClearServerConfData() {
    if (CUrlConfCtrlIF* server = ServerConf()) server->ClearConfData(true);
}

TUrlMtListSnapshot CDovManageServices::GetConfMtList() {
    if (CUrlConfCtrlIF* server = ServerConf()) return server->GetConfMtSnapshot();
    // An empty list rather than a null pointer, so that callers can dereference the snapshot and
    // loop over it without a test.
    return std::make_shared<const std::vector<TUrlMtInfo>>();
}

std::vector<TUrlInspection> CDovManageServices::GetInspectionList() {
    CUrlConfCtrlIF* server = ServerConf();
    return server != nullptr ? server->GetInspectionList() : std::vector<TUrlInspection>{};
}

std::vector<TUrlMonitor> CDovManageServices::GetMonitorList() {
    CUrlConfCtrlIF* server = ServerConf();
    return server != nullptr ? server->GetMonitorList() : std::vector<TUrlMonitor>{};
}

void CDovManageServices::GetMixInfo(TUrlMixInfo& out) {
    // Cleared before the lookup, so that without a server controller the caller gets an empty
    // record and not its old one.
    out.Clear();
    if (CUrlConfCtrlIF* server = ServerConf()) server->GetMixInfo(&out);
}

// 0 picks the ordered conferences and 1 the started ones; another number, such as 2, gives an
// empty list. A missing controller does too, so an empty answer does not prove that the server has
// none.
std::vector<TUrlConfInfo> CDovManageServices::GetServerConfList(uint32_t dwList) {
    CUrlConfCtrlIF* server = ServerConf();
    if (server == nullptr) return {};
    if (dwList == 0) return server->GetOrderConfs();
    if (dwList == 1) return server->GetStartConfs();
    return {};
}

void CDovManageServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

void CDovManageServices::Trace(const std::string& line) {
    // The line goes in as an argument to "%s" and not as the format, so a text such as "load 50%d"
    // prints as it stands instead of making the printer look for a missing argument.
    CMsgPrint::GetInstance()->PrintMsg(0, emPrintUI, "%s", line.c_str());
}

void CDovManageServices::SetCurBackName(std::wstring_view name) {
    // A view need not end in a null character and does not turn into a std::wstring by itself, so
    // a string is built for the call.
    CUIDataMgr::GetInstance()->SetCurBackName(std::wstring(name));
}

void CDovManageServices::UpdateSelWatchList() {
    CallPageLink(PageLinks().UpdateSrcSelWatchConfInfoList);
}

void CDovManageServices::EndScreenMonitor(int nScreen) {
    CallPageLink(PageLinks().EndSrcSelWatchScreenMonitor, nScreen);
}
