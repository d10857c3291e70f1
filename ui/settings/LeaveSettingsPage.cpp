#include "ui/settings/LeaveSettingsPage.h"

#include "app/MainFrameLogic.h"
#include "app/PageServices.h"
#include "app/UIDataMgr.h"

namespace settingspage {

void LeaveThroughTitleBack(std::wstring_view page, IPageServices& services) {
    CMainFrameLogic* frame = CMainFrameLogic::GetInstance();
    if (frame != nullptr && CUIDataMgr::GetInstance()->GetCurBackName() == page) {
        DuiLib::TNotifyUI msg;
        (void)frame->OnBtnBack(msg);  // the title bar's back ends the page's showing
        return;
    }
    (void)services.SlideWindowLeft(page, false);  // nothing to slide without the window
}

}  // namespace settingspage
