#include "app/LoginServices.h"

#include "app/MessageBox.h"
#include "app/ZelMsgManager.h"

#include "app/CommonInterface.h"
#include "app/UIDataMgr.h"
#include "uiframe/AppFrame.h"

bool CLoginWindowServices::IsMessageBoxVisible() {
    AppFrame::IWindowManager* windows = AppFrame::IWindowManager::GetInstance();
    return windows != nullptr && windows->IsWindowVisible(L"MessageBoxDlg");
}

void CLoginWindowServices::ShowWindow(std::wstring_view name, bool bShow) {
    if (AppFrame::IWindowManager* windows = AppFrame::IWindowManager::GetInstance())
        windows->ShowWindow(name, bShow);
}

bool CLoginWindowServices::IsDesktopMode() {
    return CUIDataMgr::GetInstance()->m_bPcVersion != 0;
}

uint32_t CLoginFacadeServices::Connect(uint32_t dwIp, const std::wstring& user,
                                       const std::wstring& password) {
    return m_pFacade->Connect(dwIp, user, password);
}

bool CLoginFacadeServices::GetLoginResult(TLoginRet& ret) {
    return m_pFacade->GetLoginResult(ret) == 0;
}

std::string CLoginFacadeServices::GetLoginUser() {
    return m_pFacade->m_achUserName;
}

bool CLoginFacadeServices::SetSelfInspection(bool /*bOn*/) {
    return false;
}

void CLoginConsoleServices::ShowMessageBox(const std::wstring& text) {
    ::ShowMessageBox(text);
}

void CLoginConsoleServices::PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    PostUIMsg(msg, static_cast<win32::WPARAM>(wParam), static_cast<win32::LPARAM>(lParam));
}
