/*
 * Passes each of the login page's requests on to the part of the console that serves it. The
 * facade pointer is tested before use, and the window manager is fetched and tested again at each
 * call, so either may be absent: the caller then gets a failure value, an empty name or no effect.
 * The facade pointer is the only state kept here.
 */
#include "app/LoginServices.h"

#include "app/CommonInterface.h"
#include "app/MessageBox.h"
#include "app/UIDataMgr.h"
#include "app/ZelMsgManager.h"
#include "session/zelcenterctrlif.h"
#include "uiframe/AppFrame.h"

CLoginServices::CLoginServices() : CLoginServices(CCommonInterface::GetInstance()) {}

uint32_t CLoginServices::Connect(uint32_t dwIp, const std::wstring& user,
                                 const std::wstring& password) {
    if (m_pFacade == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pFacade->Connect(dwIp, user, password);
}

bool CLoginServices::GetLoginResult(TLoginRet& ret) {
    // The facade answers 1 when it copied the session's record.
    return m_pFacade != nullptr && m_pFacade->GetLoginResult(ret) == 1;
}

std::string CLoginServices::GetLoginUser() {
    return m_pFacade != nullptr ? m_pFacade->m_achUserName : std::string();
}

bool CLoginServices::SetSelfInspection(bool bOn) {
    CZelCenterCtrlIF* pCenter = m_pFacade != nullptr ? m_pFacade->GetCenterCtrlIF() : nullptr;
    // The centre interface answers 0 for success, hence the comparison; no facade or no interface
    // gives false.
    return pCenter != nullptr && pCenter->SetSelfInspection(bOn ? 1 : 0) == 0;
}

// The leading :: in the body is needed: without it the name would find this method and recurse.
void CLoginServices::ShowMessageBox(const std::wstring& text) {
    ::ShowMessageBox(text);
}

bool CLoginServices::IsMessageBoxVisible() {
    AppFrame::IWindowManager* windows = AppFrame::IWindowManager::GetInstance();
    return windows != nullptr && windows->IsWindowVisible(L"MessageBoxDlg");
}

void CLoginServices::PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    PostUIMsg(msg, static_cast<win32::WPARAM>(wParam), static_cast<win32::LPARAM>(lParam));
}

void CLoginServices::ShowWindow(std::wstring_view name, bool bShow) {
    if (AppFrame::IWindowManager* windows = AppFrame::IWindowManager::GetInstance())
        windows->ShowWindow(name, bShow);
}

bool CLoginServices::IsDesktopMode() {
    return CUIDataMgr::GetInstance()->m_bPcVersion != 0;
}
