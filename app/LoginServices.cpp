#include "app/LoginServices.h"

#include "app/UIDataMgr.h"
#include "uiframe/AppFrame.h"

bool CLoginWindowServices::IsMessageBoxVisible() {
  AppFrame::IWindowManager* windows = AppFrame::IWindowManager::GetInstance();
  return windows != nullptr && windows->IsWindowVisible(L"MessageBoxDlg");
}

void CLoginWindowServices::ShowWindow(std::wstring_view name, bool bShow) {
  if (AppFrame::IWindowManager* windows = AppFrame::IWindowManager::GetInstance()) windows->ShowWindow(name, bShow);
}

bool CLoginWindowServices::IsDesktopMode() { return CUIDataMgr::GetInstance()->m_bPcVersion != 0; }
