// Import from the server's directory into the local book.
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrBookServices.h"
#include "uiframe/ControlFunctions.h"

// TODO: the import page (search, choosing, import).
bool CAddrBookLogic::OnBtnImport(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnRefrsh(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnSearchOnlineEditChange(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnImportOK(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnImportCancle(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnAddAll(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnDelSel(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnAddSel(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnDelAll(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CAddrBookLogic::OnBtnAddrSel(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

// The directory arrives with the server's login; the book's online marks follow it.
bool CAddrBookLogic::OnCloudLoginInd(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                     bool& /*bHandled*/) {
    if (wParam != 0) m_services.RequestDirectory();
    return true;
}

bool CAddrBookLogic::OnCloudRefrushOnlineAddrNty(DuiLib::WPARAM /*wParam*/,
                                                 DuiLib::LPARAM /*lParam*/, bool& /*bHandled*/) {
    m_services.GetTerminalList(m_vecOnlineAddr);
    UpdateOnlineLists();
    UpdateAddrList();
    return true;
}

// The directory lists drawn from the page's lists (which only the import fills).
void CAddrBookLogic::UpdateOnlineLists() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (std::wstring_view name : {kAddrOnlineList, kAddrOnlineSelList})
        if (auto* list = static_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, name)))
            list->RemoveAll();
}
