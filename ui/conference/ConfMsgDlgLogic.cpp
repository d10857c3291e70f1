/*
 * Keeps a short in-memory log of messages and mirrors it into a list control. Messages arrive
 * through the AddMsg link or method, are stamped and stored at the front, and UpdateMsgList then
 * rebuilds the rows from the stored vector, which is the source of truth while the window does not
 * exist. Connecting and disconnecting both empty the log, so messages do not carry over from one
 * session to the next.
 */
#include "ui/conference/ConfMsgDlgLogic.h"

#include <cwchar>

#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "protocol/uimsgid.h"
#include "ui/conference/ConfMsgDlgServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/systime.h"

ZEL_PROVIDE_PAGE(CConfMsgDlgLogic, CConfMsgDlgServices)

namespace {

// Every page logs through the link. The log's object is made on the first message when its
// window does not exist yet, so that nothing logged early is lost; the window takes it over.
[[maybe_unused]] const bool g_linkedAddMsg = [] {
    PageLinks().AddMsg = [](const std::wstring& text, bool bShow) {
        if (CConfMsgDlgLogic* log = GetOrMakePageLogic<CConfMsgDlgLogic>(L"CConfMsgDlgLogic"))
            log->AddMsg(text, bShow ? 1 : 0);
    };
    return true;
}();

}  // namespace

std::wstring ConfMsgTimeText(const win32::SYSTEMTIME& st) {
    // Six 16-bit fields of at most five digits with their separators come to 39 characters, so 64
    // leaves room for the terminator.
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%d-%d-%d   %.2d:%.2d:%.2d  ", st.wYear, st.wMonth,
                  st.wDay, st.wHour, st.wMinute, st.wSecond);
    return text;
}

APPFRAME_BEGIN_MSG_MAP(CConfMsgDlgLogic)
MSG_NOTIFY(L"windowcreate", ConfMsgName(nmConfMsgLayout), OnCreate)
MSG_NOTIFY(L"windowinit", ConfMsgName(nmConfMsgLayout), OnInit)
MSG_NOTIFY(L"itemselect", ConfMsgName(nmMsgList), OnMsgListItemSelected)
MSG_WNDMSG(UI_CONNECT_RSP, OnConnectOk)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
APPFRAME_END_MSG_MAP()

void CConfMsgDlgLogic::AddMsg(std::wstring text, int32_t bShow) {
    // The oldest entry goes before the new one is inserted: ten become nine, then ten again, so
    // the size stays within kConfMsgMax.
    if (m_vecMsgList.size() >= kConfMsgMax) m_vecMsgList.pop_back();
    win32::SYSTEMTIME now{};
    win32::GetLocalTime(&now);
    m_vecMsgList.insert(m_vecMsgList.begin(), {std::move(text), ConfMsgTimeText(now)});
    UpdateMsgList();
    if (bShow != 0) {
        m_services.SlideWindowBottom(ConfMsgName(nmConfMsgDlg), true);
    } else {
        m_services.PostToAllWindows(UI_SHOW_MSG_NTY, 0, 0);
    }
}

void CConfMsgDlgLogic::UpdateMsgList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* list = AppFrame::FindControl(pm, ConfMsgName(nmMsgList));
    // Looked up again on each rebuild because the window may have appeared since the last message.
    // OnDisconnect uses the pointer kept here.
    m_pMsgList = list != nullptr
                     ? static_cast<DuiLib::CContainerUI*>(list->GetInterface(L"Container"))
                     : nullptr;
    // Without the window the messages wait for the next rebuild.
    if (m_pMsgList == nullptr) return;
    m_pMsgList->RemoveAll();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (factory == nullptr) return;
    for (const auto& [strMsg, strTime] : m_vecMsgList) {
        DuiLib::CControlUI* row = factory->CreateControl(ConfMsgName(nmConfMsgListItem));
        if (row == nullptr) return;
        if (!m_pMsgList->Add(row)) {
            // A row the list did not take still belongs to this code.
            delete row;
            return;
        }
        // The row is passed as the place to search, since the rows share the same control names.
        AppFrame::SetControlText(strMsg, pm, ConfMsgName(nmLbMsg), row);
        AppFrame::SetControlText(strTime, pm, ConfMsgName(nmLbTime), row);
    }
}

bool CConfMsgDlgLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CConfMsgDlgLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

bool CConfMsgDlgLogic::OnMsgListItemSelected(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}

bool CConfMsgDlgLogic::OnConnectOk(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                   bool& /*bHandled*/) {
    m_vecMsgList.clear();
    m_services.SlideWindowBottom(ConfMsgName(nmConfMsgDlg), false);
    // Kept as it came: a zero leaves IsConnected false and makes the next OnDisconnect leave the
    // window alone.
    m_bConnected = static_cast<int32_t>(wParam);
    return false;
}

bool CConfMsgDlgLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    if (m_bConnected != 0) {
        m_services.SlideWindowBottom(ConfMsgName(nmConfMsgDlg), false);
        if (m_pMsgList != nullptr) m_pMsgList->RemoveAll();
    }
    // Done even when no login was recorded, since pages can log before one.
    m_vecMsgList.clear();
    m_bConnected = 0;
    return false;
}
