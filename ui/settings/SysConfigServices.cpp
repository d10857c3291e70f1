/*
 * Carries out the menu's requests on objects that live elsewhere: the main frame, the shared
 * CUIDataMgr and the custom settings page. The frame and the page are looked up at each call and
 * skipped when absent.
 */
#include "ui/settings/SysConfigServices.h"

#include <string>

#include "app/MainFrameLogic.h"
#include "app/UIDataMgr.h"
#include "ui/settings/UserDefinedLogic.h"
#include "uiframe/ControlFunctions.h"

void CSysConfigServices::SetFrameTitle(std::wstring_view title, std::wstring_view image) {
    CMainFrameLogic* frame = CMainFrameLogic::GetInstance();
    if (frame == nullptr) return;
    AppFrame::SetControlText(title, frame->GetPaintManager(), L"StcTitleName");
    AppFrame::SetControlBkImage(image, frame->GetPaintManager(), L"StcTitleImg");
}

void CSysConfigServices::UpdateTitleTabs(std::wstring_view window, bool bShow) {
    if (CMainFrameLogic* frame = CMainFrameLogic::GetInstance())
        frame->UpdateTitleTabs(window, bShow);
}

void CSysConfigServices::SetCurBackName(std::wstring_view window) {
    CUIDataMgr* data = CUIDataMgr::GetInstance();
    // The address-book editor opened from the menu comes back to it, as the call page records
    // itself when it opens the editor.
    if (window == SysConfigName(nmSysCfgAddrEditDlg)) data->m_strBackName2 = data->GetCurBackName();
    // Has to follow the copy into m_strBackName2, which needs the old value: opened from the menu,
    // the editor gets "SysConfigDlg" there and "AddrEditDlg" becomes current.
    data->SetCurBackName(std::wstring(window));
}

void CSysConfigServices::ApplyLoginUserCase() {
    if (CUserDefinedLogic* page = CUserDefinedLogic::GetInstance()) page->ApplyLoginUserCase();
}

void CSysConfigServices::LeaveMenu() {
    (void)LeaveAsTitleBack(SysConfigName(nmSysConfigDlg), true);
}
