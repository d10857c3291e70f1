#include "ui/room/SrcSelWatchServices.h"

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/UIDataMgr.h"
#include "session/zelconfctrlif.h"
#include "win32/securezero.h"

CQemConfCtrlIF* CSrcSelWatchServices::Qem() {
    CCommonInterface* facade = CCommonInterface::GetInstance();
    return facade != nullptr ? facade->GetQemConfCtrlIF() : nullptr;
}

CZelConfCtrlIF* CSrcSelWatchServices::Conf() {
    CCommonInterface* facade = CCommonInterface::GetInstance();
    return facade != nullptr ? facade->GetConfCtrlIF() : nullptr;
}

CUrlConfCtrlIF* CSrcSelWatchServices::Server() {
    CCurlInterface* server = CCurlInterface::GetInstance();
    return server != nullptr ? server->GetConfCtrlIF() : nullptr;
}

bool CSrcSelWatchServices::IsInConf() {
    TWQDovConfStatus status{};
    if (CCommonInterface* facade = CCommonInterface::GetInstance()) facade->GetConfStatus(status);
    return status.emState == em_CALL_CONNECTED;
}

void CSrcSelWatchServices::GetConfInfo(TQemConfInfo& out) {
    if (CQemConfCtrlIF* qem = Qem())
        (void)qem->GetConfInfo(out);  // always 0: a copy of the controller's record
    else
        out = TQemConfInfo{};
}

uint32_t CSrcSelWatchServices::GetLoginIP() {
    uint32_t ip = 0;
    CCommonInterface* facade = CCommonInterface::GetInstance();
    if (facade != nullptr && facade->GetLoginIP(ip) != 0) ip = 0;
    return ip;
}

bool CSrcSelWatchServices::GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) {
    CCommonInterface* facade = CCommonInterface::GetInstance();
    return facade != nullptr && facade->GetScreenInfo(byScreen, out) == 0;
}

TCloudAVPort CSrcSelWatchServices::GetCloudAVPort(uint8_t byScreen) {
    TCloudAVPort port{};
    CCommonInterface* facade = CCommonInterface::GetInstance();
    if (facade == nullptr || facade->GetCloudAVPort(byScreen, port) != 0) port = {};
    return port;
}

// The commands' results are the post's: the terminal's and the server's answers tell the page
// the outcome.
void CSrcSelWatchServices::SelectCloudView(uint8_t byScreen, bool bSelect) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CQemConfCtrlIF* qem = Qem())
        (void)qem->SelectCloudView(byScreen, bSelect ? 1 : 0, emWQPriomVideoDecoder);
}

void CSrcSelWatchServices::SetCloudViewEncryptKey(const TCloudViewEncryptKey& tKey) {
    CQemConfCtrlIF* qem = Qem();
    if (qem == nullptr) return;
    TCloudViewEncryptKey key = tKey;
    // The terminal's notice updates the page; a lost post changes nothing here.
    (void)qem->SetCloudViewEncryptKey(key);
    win32::SecureZeroMemory(&key, sizeof key);
}

void CSrcSelWatchServices::ClearCloudAVPort() {
    // Clearing the controller's copy sends nothing and always answers 0.
    if (CQemConfCtrlIF* qem = Qem()) (void)qem->ClearCloudAVPort();
}

void CSrcSelWatchServices::CancelViewLocal(uint16_t wScreen) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* conf = Conf()) (void)conf->CancelViewLocal(wScreen);
}

TUrlMtListSnapshot CSrcSelWatchServices::GetConfMtList() {
    if (CUrlConfCtrlIF* server = Server()) return server->GetConfMtSnapshot();
    return std::make_shared<const std::vector<TUrlMtInfo>>();
}

void CSrcSelWatchServices::GetMxrsInfo(TUrlMxrInfo& out) {
    out = TUrlMxrInfo{};
    if (CUrlConfCtrlIF* server = Server()) server->GetMxrsInfo(&out);
}

std::vector<TUrlMonitor> CSrcSelWatchServices::GetMonitorList() {
    CUrlConfCtrlIF* server = Server();
    return server != nullptr ? server->GetMonitorList() : std::vector<TUrlMonitor>{};
}

std::vector<TUrlInspection> CSrcSelWatchServices::GetInspectionList() {
    CUrlConfCtrlIF* server = Server();
    return server != nullptr ? server->GetInspectionList() : std::vector<TUrlInspection>{};
}

bool CSrcSelWatchServices::FindStartConf(const std::string& strConfId, TUrlConfInfo& out) {
    out.Clear();
    CUrlConfCtrlIF* server = Server();
    if (server != nullptr && server->FindStartConf(&out, strConfId) == 0) return true;
    out.Clear();
    return false;
}

void CSrcSelWatchServices::StartMonitor(const TUrlMonitorReq& tReq) {
    // The server's notices update the page; a request that cannot be posted changes nothing.
    if (CUrlConfCtrlIF* server = Server()) (void)server->StartMonitor(tReq);
}

void CSrcSelWatchServices::EndMonitor(const TUrlMonitorId& tId, uint8_t byScreen) {
    // The server's notices update the page; a request that cannot be posted changes nothing.
    if (CUrlConfCtrlIF* server = Server()) (void)server->EndMonitor(tId, byScreen);
}

void CSrcSelWatchServices::ReqKeyFrame(const TUrlMonitorId& tId) {
    // A lost key-frame request is asked again by the next picture that needs it.
    if (CUrlConfCtrlIF* server = Server()) (void)server->ReqKeyFrame(tId);
}

void CSrcSelWatchServices::MonitorHeartBeat(const TUrlConfMtId& tConf) {
    // A lost heartbeat is followed by the next one.
    if (CUrlConfCtrlIF* server = Server()) (void)server->MonitorHeartBeat(tConf);
}

void CSrcSelWatchServices::SelViewMid(const TUrlSelView& tSelView, uint32_t dwOn) {
    // The server's notices update the page; a request that cannot be posted changes nothing.
    if (CUrlConfCtrlIF* server = Server()) (void)server->SelViewMid(tSelView, dwOn);
}

std::wstring CSrcSelWatchServices::GetCurBackName() {
    return CUIDataMgr::GetInstance()->GetCurBackName();
}

void CSrcSelWatchServices::SetCurBackName(std::wstring_view name) {
    CUIDataMgr::GetInstance()->SetCurBackName(std::wstring(name));
}
