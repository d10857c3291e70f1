// The entry editor of the call page.
#include "ui/addrbook/AddrBookLogic.h"
#include "uiframe/ControlFunctions.h"

// TODO: the entry editor's creation, change and deletion of entries.
bool CAddrBookLogic::OnBtnCreate(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnModify(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnDelete(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnAddrOK(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

// The editing page's cancel routine: here it only hides the editor.
bool CAddrBookLogic::OnBtnAddrCancle(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlVisible(false, GetPaintManager(), kPageEditAddr);
    return true;
}
