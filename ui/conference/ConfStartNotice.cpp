/*
 * Hides the notice and resets its label, so old failure text does not linger.
 */
#include "ui/conference/ConfStartNotice.h"

#include "uiframe/ControlFunctions.h"

bool OnBtnNoticeBack(DuiLib::CPaintManagerUI* pm) {
    AppFrame::SetControlVisible(false, pm, kNoticeLayer);
    AppFrame::SetControlText(kNoticeCalling, pm, kNoticeLabel);
    return true;
}
