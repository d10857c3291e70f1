#include "ui/settings/LeaveSettingsPage.h"

#include "app/MainFrameLogic.h"
#include "app/PageServices.h"
#include "app/UIDataMgr.h"

namespace settingspage {

void LeaveThroughTitleBack(std::wstring_view page, IPageServices& services, bool bSlidesDown) {
    CMainFrameLogic* frame = CMainFrameLogic::GetInstance();
    if (frame != nullptr && CUIDataMgr::GetInstance()->GetCurBackName() == page) {
        DuiLib::TNotifyUI msg;
        (void)frame->OnBtnBack(msg);  // the title bar's back ends the page's showing
        return;
    }
    // Nothing to slide without the window.
    if (bSlidesDown)
        (void)services.SlideWindowBottom(page, false);
    else
        (void)services.SlideWindowLeft(page, false);
}

}  // namespace settingspage
