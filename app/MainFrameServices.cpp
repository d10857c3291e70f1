/*
 * Carries out the shell's requests by forwarding each to the window manager, the terminal facade,
 * the server facade or the platform. The facades are pointers fixed at construction, while the
 * window manager is looked up anew on each call. A missing target is tolerated: actions do
 * nothing, and queries answer false, 0, null or empty text. Facade calls that report 0 for success
 * are turned into true for the callers, so an output record should be read only after a true
 * result. Quit is the one call with a strict order of steps.
 */
#include "app/MainFrameServices.h"

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/MessageBox.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "platform/bexinit.h"
#include "protocol/qvxrecordutil.h"
#include "session/qemconfctrlif.h"
#include "session/zelconfigif.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/spawn.h"

namespace {
// May give null, so each caller tests the result before using it.
AppFrame::IWindowManager* Wm() {
    return AppFrame::IWindowManager::GetInstance();
}
}  // namespace

// Delegates to the two-pointer constructor, so both singletons are read once, here; a facade
// created later would not be picked up by this object.
CMainFrameServices::CMainFrameServices()
    : CMainFrameServices(CCommonInterface::GetInstance(), CCurlInterface::GetInstance()) {}

// Goes through the virtual GetFacade, so a derived class that overrides only that gets a matching
// controller, and one that overrides neither gets null.
CZelConfCtrlIF* IMainFrameServices::GetZelConfCtrlIF() {
    CCommonInterface* facade = GetFacade();
    return facade != nullptr ? facade->GetConfCtrlIF() : nullptr;
}

CQemConfCtrlIF* IMainFrameServices::GetQemConfCtrlIF() {
    CCommonInterface* facade = GetFacade();
    return facade != nullptr ? facade->GetQemConfCtrlIF() : nullptr;
}

// Same pattern as the two above, but over the server facade.
CUrlConfCtrlIF* IMainFrameServices::GetUrlConfCtrlIF() {
    CCurlInterface* server = GetServerFacade();
    return server != nullptr ? server->GetConfCtrlIF() : nullptr;
}

bool CMainFrameServices::IsDesktopMode() {
    return CUIDataMgr::GetInstance()->m_bPcVersion != 0;
}

void CMainFrameServices::ShowWindow(std::wstring_view name, bool bShow) {
    if (AppFrame::IWindowManager* wm = Wm()) wm->ShowWindow(name, bShow);
}

bool CMainFrameServices::IsWindowVisible(std::wstring_view name) {
    AppFrame::IWindowManager* wm = Wm();
    return wm != nullptr && wm->IsWindowVisible(name);
}

void CMainFrameServices::SlideWindowLeft(std::wstring_view name, bool bIn) {
    if (AppFrame::IWindowManager* wm = Wm()) wm->SlideWindowLeft(name, bIn);
}

void CMainFrameServices::SlideWindowBottom(std::wstring_view name, bool bIn) {
    if (AppFrame::IWindowManager* wm = Wm()) wm->SlideWindowBottom(name, bIn);
}

void CMainFrameServices::SlideWindowScreenLeft(std::wstring_view name, bool bIn) {
    if (AppFrame::IWindowManager* wm = Wm()) wm->SlideWindowScreenLeft(name, bIn);
}

void CMainFrameServices::ResetWindowPos(std::wstring_view name) {
    if (AppFrame::IWindowManager* wm = Wm()) wm->ResetWindowPos(name);
}

void CMainFrameServices::DoCase(std::wstring_view window, std::wstring_view caseName) {
    if (AppFrame::IWindowManager* wm = Wm()) wm->DoCase(window, caseName);
}

// False covers both a missing window manager and a result other than OK, so the caller cannot tell
// them apart.
bool CMainFrameServices::DoModal(std::wstring_view name) {
    AppFrame::IWindowManager* wm = Wm();
    return wm != nullptr && wm->DoModal(name, nullptr);
}

DuiLib::CControlUI* CMainFrameServices::FindControl(std::wstring_view window,
                                                    std::wstring_view control) {
    AppFrame::IWindowManager* wm = Wm();
    return wm != nullptr ? wm->FindControl(window, control) : nullptr;
}

bool CMainFrameServices::HasSession() {
    return m_pFacade != nullptr && m_pFacade->HasSession();
}

// Callers such as InitDesktop take any result but 0 as "not started", so a missing facade must
// answer with an error code.
uint32_t CMainFrameServices::Connect(uint32_t dwIp, const std::wstring& user,
                                     const std::wstring& password) {
    if (m_pFacade == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pFacade->Connect(dwIp, user, password);
}

bool CMainFrameServices::IsConnected() {
    return m_pFacade != nullptr && m_pFacade->IsConnected();
}

void CMainFrameServices::Disconnect() {
    // The link ends either way; the session reports the loss by itself.
    if (m_pFacade != nullptr) (void)m_pFacade->Disconnect();
}

void CMainFrameServices::ConnectNubo(uint32_t dwIp, uint32_t dwPort) {
    // A failed attempt is retried by the session's reconnect timer.
    if (m_pFacade != nullptr) (void)m_pFacade->ConnectNubo(dwIp, dwPort, 1);
}

void CMainFrameServices::WantExit() {
    // The tablet host's answer, if any, comes as a notice.
    if (m_pFacade != nullptr) (void)m_pFacade->WantExit();
}

void CMainFrameServices::ExitNoReconnect() {
    // The tablet host's answer, if any, comes as a notice.
    if (m_pFacade != nullptr) (void)m_pFacade->ExitNoReconnect();
}

// A missing facade and a failed read both give empty text. The name is copied into the returned
// string while the local record still exists.
std::string CMainFrameServices::GetLoginUserName() {
    TDovLoginInfo info{};
    if (m_pFacade == nullptr || m_pFacade->GetLoginInfo(info) != 0) return {};
    return std::string(QvxFieldText(info.achUserName));
}

void CMainFrameServices::SetFacadeLoginUser(const std::string& user) {
    if (m_pFacade != nullptr) m_pFacade->SetTabletLoginUser(user.c_str());
}

uint32_t CMainFrameServices::GetLoginIP() {
    uint32_t dwIp = 0;
    // On failure a literal 0 is returned rather than dwIp, so a value written by a failed call
    // never gets out.
    if (m_pFacade == nullptr || m_pFacade->GetLoginIP(dwIp) != 0) return 0;
    return dwIp;
}

// The flag lives in the facade, not here: OnWBConfStateNty sets it in panel mode and
// OnNewConfCallReq reads it back through IsDataConf.
void CMainFrameServices::SetDataConf(bool bOn) {
    if (m_pFacade != nullptr) m_pFacade->m_bDataConf = bOn;
}

bool CMainFrameServices::IsDataConf() {
    return m_pFacade != nullptr && m_pFacade->m_bDataConf;
}

int32_t CMainFrameServices::GetConfState() {
    if (m_pFacade == nullptr) return 0;
    // Zeroed first because the result of GetConfStatus is not looked at: if it writes nothing, the
    // state reads 0, the same answer as without a facade.
    TWQDovConfStatus status{};
    m_pFacade->GetConfStatus(status);
    return static_cast<int32_t>(status.emState);
}

// Two things can be missing, the facade and its controller; both collapse into a null qem, and the
// && then keeps the call from being made on it.
bool CMainFrameServices::GetConfInfo(TQemConfInfo& out) {
    CQemConfCtrlIF* qem = m_pFacade != nullptr ? m_pFacade->GetQemConfCtrlIF() : nullptr;
    return qem != nullptr && qem->GetConfInfo(out) == 0;
}

bool CMainFrameServices::IsChair() {
    return m_pFacade != nullptr && m_pFacade->IsChair();
}

bool CMainFrameServices::GetQalReason(TWQQalReasonInd& out) {
    CQemConfCtrlIF* qem = m_pFacade != nullptr ? m_pFacade->GetQemConfCtrlIF() : nullptr;
    return qem != nullptr && qem->GetQalReason(out) == 0;
}

bool CMainFrameServices::GetJoinConfReq(TWqConfEpInfo& out) {
    CQemConfCtrlIF* qem = m_pFacade != nullptr ? m_pFacade->GetQemConfCtrlIF() : nullptr;
    return qem != nullptr && qem->GetJoinConfReq(out) == 0;
}

void CMainFrameServices::ReplyJoinConf(const TWqConfEpInfo& info) {
    CQemConfCtrlIF* qem = m_pFacade != nullptr ? m_pFacade->GetQemConfCtrlIF() : nullptr;
    // The terminal's notices tell the pages whether the room joined.
    if (qem != nullptr) (void)qem->ReplyJoinConf(info);
}

// Also asks for the config controller first, and answers false without it before the record is
// requested.
bool CMainFrameServices::GetDovInfo(TWQDovInfo& out) {
    return m_pFacade != nullptr && m_pFacade->GetConfigIF() != nullptr &&
           m_pFacade->GetDovInfo(out) == 0;
}

// This facade call already answers with a bool, so there is no comparison with 0 as in its
// neighbours.
bool CMainFrameServices::GetSelfInspectionInfo(TWQSelfInspectionInfo& out) {
    return m_pFacade != nullptr && m_pFacade->GetSelfInspectionInfo(out);
}

// True means only that the controller was asked; the content of the record is for the caller to
// judge.
bool CMainFrameServices::GetChairManMt(TUrlMtInfo& out) {
    CUrlConfCtrlIF* conf = m_pServer != nullptr ? m_pServer->GetConfCtrlIF() : nullptr;
    if (conf == nullptr) return false;
    conf->GetChairManMt(&out);
    return true;
}

bool CMainFrameServices::IsServerLogin() {
    CUrlSysCtrlIF* sys = m_pServer != nullptr ? m_pServer->GetSysCtrlIF() : nullptr;
    return sys != nullptr && sys->IsLogin() != 0;
}

void CMainFrameServices::RefreshConfUI() {
    // The refreshed pages show the outcome.
    if (m_pFacade != nullptr) (void)m_pFacade->RefreshConfUI();
}

bool CMainFrameServices::ShowMessageBox(const std::wstring& text, bool bShowCancel) {
    // The leading :: picks the free function; without it the name would resolve to this member,
    // which would call itself without end.
    return ::ShowMessageBox(text, bShowCancel);
}

// Defined on the interface, so a class that does not override it, CMainFrameServices included,
// closes the console's real box.
void IMainFrameServices::CloseMessageBox(const std::wstring& text) {
    ::CloseMessageBox(text);
}

void CMainFrameServices::PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    PostUIMsg(msg, static_cast<win32::WPARAM>(wParam), static_cast<win32::LPARAM>(lParam));
}

// The order matters: ended connect threads are joined while the platform still runs, then the
// platform is stopped, and the process ends last because nothing after that would run.
void CMainFrameServices::Quit() {
    // A worker still connecting is left to the process's end; the ended ones are joined.
    if (m_pFacade != nullptr) m_pFacade->JoinEndedConnectThreads();
    BexQuit();
    win32::TerminateCurrentProcess(0);
}
