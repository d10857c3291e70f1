// The call page's frame: its message map, creation and initialisation, the tabs, the
// address-book management button, the disconnect reset and the page's timer procedure.
#include "ui/addrbook/AddrBookLogic.h"

#include "app/LogicRegistry.h"
#include "app/MainFrameLogic.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ComboUI.h"
#include "duilib/EditUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "ui/addrbook/AddrBookServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

// Connects the call page's window to its handlers and holds the state changes that belong to no
// single list or dialog. Creation finds the address list and publishes the invite-mode link;
// initialisation fills the show filter and greys the buttons that need a tick. Two thread timers
// are shared through global ids, where zero means stopped, so whoever kills a timer also zeroes
// its id. The timer procedure receives no object and looks the page up by its instance, and the
// destructor stops both timers before that instance goes. A disconnect empties the data first and
// then brings the controls back in line with it.
ZEL_PROVIDE_PAGE(CAddrBookLogic, CAddrBookServices)

win32::UINT_PTR g_nCallTimerID = 0;
// Holds the id Windows chose for a timer without a window. The timer procedure tells the two
// timers apart by comparing ids.
win32::UINT_PTR g_nRefreshTimerID = 0;

// Entries are matched by notification and control name. "BtnAddrSel" names the tick option in both
// the address-book row and the directory row template, so the name alone does not tell which list
// a click or selectchanged came from. BtnRefresh and BtnRefrsh are two different buttons, the
// second on the import page.
APPFRAME_BEGIN_MSG_MAP(CAddrBookLogic)
MSG_NOTIFY(L"windowcreate", kCallLayout, OnCreate)
MSG_NOTIFY(L"windowinit", kCallLayout, OnInit)
MSG_NOTIFY(L"itemdown", kAddrListItem, OnAddrItemClick)
MSG_NOTIFY(L"selectchanged", kBtnAddrSel, OnCheckAddrItem)
MSG_NOTIFY(L"click", kBtnAddrCall, OnBtnAddrCall)
MSG_NOTIFY(L"click", kImgAddrLabel, OnBtnAddrLabel)
MSG_NOTIFY(L"click", kBtnRefresh, OnBtnRefresh)
MSG_NOTIFY(L"click", kBtnInviteDov, OnBtnInviteDov)
MSG_NOTIFY(L"click", kBtnDovIsSel, OnBtnDovIsSel)
MSG_NOTIFY(L"click", kBtnAddrConfig, OnBtnAddrConfig)
MSG_NOTIFY(L"click", kBtnAddrMainPath, OnBtnAddrMainPath)
MSG_NOTIFY(L"click", kBtnGroupPath1, OnBtnGroupPath1)
MSG_NOTIFY(L"click", kBtnNoticeBack, OnBtnNoticeBack)
MSG_NOTIFY(L"itemselect", kComboAddrShowEx, OnComboShowEx)
MSG_NOTIFY(L"textchanged", kEdtSearch, OnSearchEditChange)
MSG_NOTIFY(L"textchanged", kEdtSearchOnlineAddr, OnSearchOnlineEditChange)
MSG_NOTIFY(L"click", kBtnAddrInviteOther, OnBtnAddrInviteOther)
MSG_NOTIFY(L"click", kBtnCreate, OnBtnCreate)
MSG_NOTIFY(L"click", kBtnModify, OnBtnModify)
MSG_NOTIFY(L"click", kBtnDelete, OnBtnDelete)
MSG_NOTIFY(L"click", kBtnImport, OnBtnImport)
MSG_NOTIFY(L"click", kBtnRefrsh, OnBtnRefrsh)
MSG_NOTIFY(L"click", kBtnAddrOK, OnBtnAddrOK)
MSG_NOTIFY(L"click", kBtnAddrCancle, OnBtnAddrCancle)
MSG_NOTIFY(L"click", kBtnImportOK, OnBtnImportOK)
MSG_NOTIFY(L"click", kBtnImportCancle, OnBtnImportCancle)
MSG_NOTIFY(L"click", kBtnAddrAddAll, OnBtnAddAll)
MSG_NOTIFY(L"click", kBtnRolldel, OnBtnDelSel)
MSG_NOTIFY(L"click", kBtnRollAdd, OnBtnAddSel)
MSG_NOTIFY(L"click", kBtnRollDelAll, OnBtnDelAll)
MSG_NOTIFY(L"click", kBtnAddrSel, OnBtnAddrSel)
MSG_NOTIFY(L"selectchanged", kTabDial, OnTabDial)
MSG_NOTIFY(L"selectchanged", kTabAddrBook, OnTabAddrBook)
MSG_WNDMSG(UI_UPDATE_LOCAL_ADDRBOOK, UpdateLocalAddrBook)
MSG_WNDMSG(UI_UPDATE_GLOBAL_ADDRBOOK, OnUpdateGlobalAddrBook)
MSG_WNDMSG(UI_JOIN_CONF_NTY, OnJoinConfNotify)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNotify)
MSG_WNDMSG(UI_HUNGUP_CONF_IND, OnHungupConfInd)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_ADDRBOOK_MODIFY, OnAddrBookModify)
MSG_WNDMSG(UI_ADDRBOOK_DELETE, OnAddrBookDelete)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
MSG_NOTIFY(L"letterindexclk", kListIndex, OnLetterIndex)
MSG_WNDMSG(UI_CLOUD_LOGIN_IND, OnCloudLoginInd)
MSG_WNDMSG(UI_CLOUD_REFRESH_ONLINE_ADDR_NTY, OnCloudRefrushOnlineAddrNty)
MSG_WNDMSG(UI_ADD_ENTRY_NTY, OnAddEntryNty)
// Added after the page's own entries: a temporary conference the server did not create ends
// the call's wait at once.
MSG_WNDMSG(UI_SHOW_ERROR_MESSAGE, OnShowErrorMessage)
APPFRAME_END_MSG_MAP()

CAddrBookLogic::CAddrBookLogic(IAddrBookServices& services) : m_services(services) {}

// The timer ids are global, so an instance that is not the current one leaves them running for the
// one that is.
CAddrBookLogic::~CAddrBookLogic() {
    // The timer procedure reaches the page through its instance: none may outlive it.
    if (GetInstance() == this) {
        KillCallTimer();
        if (g_nRefreshTimerID != 0) {
            win32::KillTimer(nullptr, g_nRefreshTimerID);
            g_nRefreshTimerID = 0;
        }
    }
}

bool CAddrBookLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    m_pAddrList = static_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, kAddrList));
    // The link captures nothing and looks the page up on each call, so calling it after the page
    // is destroyed does nothing. Type 1 is the invite mode, 0 the call mode.
    PageLinks().SetAddrBookInviteMode = [](bool bInvite) {
        if (CAddrBookLogic* page = GetInstance()) page->m_nPageType = bInvite ? 1 : 0;
    };
    return PageOnCreate(pm, m_services);
}

bool CAddrBookLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    auto* combo = static_cast<DuiLib::CComboUI*>(AppFrame::FindControl(pm, kComboAddrShowEx));
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (combo != nullptr && factory != nullptr) {
        // Items go in by the order of kAddrShowItems, which puts "all" at index 0, the item
        // OnDisconnect selects.
        for (const wchar_t* text : kAddrShowItems) {
            DuiLib::CControlUI* item = factory->CreateControl(kComboItem);
            if (item == nullptr) continue;
            // A refused item has not passed to the combo, so it is still owned here and must be
            // deleted.
            if (!combo->Add(item)) {
                delete item;
                continue;
            }
            // The template's label and the item itself are separate controls and both get the
            // text: the label is what the row shows, while a DuiLib combo takes its own text from
            // the selected item.
            AppFrame::SetControlText(text, pm, kComboItemText, item);
            item->SetText(text);
        }
    }
    // Nothing is ticked yet, so there is no entry to modify or delete.
    AppFrame::SetControlEnabled(false, pm, kBtnModify);
    AppFrame::SetControlEnabled(false, pm, kBtnDelete);
    return true;
}

// Page 0 of the slide layout is the dial and page 1 the address book. A skin without the layout
// leaves the view alone, and the notification still counts as handled.
bool CAddrBookLogic::OnTabDial(DuiLib::TNotifyUI& /*msg*/) {
    if (auto* tab = static_cast<DuiLib::CSlideTabLayoutUI*>(
            AppFrame::FindControl(GetPaintManager(), kCallSlideTab)))
        tab->SelectItem(0);
    return true;
}

bool CAddrBookLogic::OnTabAddrBook(DuiLib::TNotifyUI& /*msg*/) {
    if (auto* tab = static_cast<DuiLib::CSlideTabLayoutUI*>(
            AppFrame::FindControl(GetPaintManager(), kCallSlideTab)))
        tab->SelectItem(1);
    return true;
}

bool CAddrBookLogic::OnBtnAddrConfig(DuiLib::TNotifyUI& /*msg*/) {
    CUIDataMgr* data = CUIDataMgr::GetInstance();
    // The page the editor gives back: in the invite mode the invite page, with its own title.
    data->m_strBackName2 =
        m_nPageType == 1 ? std::wstring(kWndInviteDovDlg) : data->GetCurBackName();
    m_services.SlideWindowLeft(kWndAddrEditDlg, true);
    m_services.SetFrameTitle(kAddrMgrTitle, kAddrMgrTitleImage);
    m_services.UpdateTitleTabs(kWndAddrEditDlg, true);
    m_services.DoCase(kWndZel, kCaseShowSubPage);
    // Set only after GetCurBackName has been read above; the other way round, the editor would be
    // recorded as the page to return to.
    data->SetCurBackName(kWndAddrEditDlg);
    CallPageLink(PageLinks().StartAddrEditRefresh);
    return true;
}

bool CAddrBookLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                  bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Indices and search flags refer to rows of the vectors emptied below, so they are reset along
    // with them.
    m_bSearch = 0;
    m_bOnlineSearch = 0;
    m_nCurIndex = -1;
    m_nHighlight = -1;
    m_nInfoIndex = -1;
    m_bReplacingCall = 0;  // no hang-up follows a lost link
    m_vecRootItem.clear();
    m_vecGroupItem.clear();
    m_vecSearchItem.clear();
    // An empty source leaves no row for a tick to stand on, so the selection goes too. This has to
    // precede ShowSelCount, which would otherwise count the old ticks.
    m_ticked.SetSource({});
    m_vecShowItem.clear();
    m_vecShowOnline.clear();
    m_vecGroupPath.clear();
    m_tCurGroup.Clear();
    DoCase(kCaseAddrMainPath);
    HideNotice();
    AppFrame::SetControlText(L"", pm, kEdtSearch);
    AppFrame::SetControlText(L"", pm, kEdtSearchOnlineAddr);
    // The refresh lock's timer may still be running here; when it fires later it merely enables
    // the button again.
    AppFrame::SetControlEnabled(true, pm, kBtnRefresh);
    ShowSelCount();
    if (m_pAddrList != nullptr) m_pAddrList->RemoveAll();
    // The combo's "itemselect" puts the show filter back to all.
    if (auto* combo = static_cast<DuiLib::CComboUI*>(AppFrame::FindControl(pm, kComboAddrShowEx)))
        combo->SelectItem(0);
    // The import page as its own leaving leaves it: lists emptied, search cleared, hidden.
    LeaveImport();
    AppFrame::SetControlEnabled(false, pm, kBtnModify);
    AppFrame::SetControlEnabled(false, pm, kBtnDelete);
    // Creations still unconfirmed never will be: the link is gone.
    m_vecNewInGroup.clear();
    return true;
}

bool CAddrBookLogic::OnEditSetFocus(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    return PageOnEditSetFocus(m_services);
}

// The manager is checked here so that callers can apply a case without testing for it.
void CAddrBookLogic::DoCase(std::wstring_view caseName, DuiLib::CControlUI* pRow) {
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager()) pm->DoCase(caseName, pRow);
}

void CAddrBookLogic::KillCallTimer() {
    // Cleared before the early return, so the wait for a temporary conference ends even when no
    // watchdog is running. Calling this twice is harmless.
    m_bAwaitsTempConf = false;
    if (g_nCallTimerID == 0) return;
    win32::KillTimer(nullptr, g_nCallTimerID);
    g_nCallTimerID = 0;
}

void AddrBookTimerProc(win32::HWND /*hWnd*/, win32::UINT /*uMsg*/, win32::UINT_PTR idEvent,
                       win32::DWORD /*dwTime*/) {
    CAddrBookLogic* page = CAddrBookLogic::GetInstance();
    // Zero is excluded because a stopped timer's id is zero. A timer message still queued after
    // its timer was killed matches neither id and is ignored.
    if (idEvent != 0 && idEvent == g_nCallTimerID) {
        win32::KillTimer(nullptr, idEvent);
        // Windows timers repeat, so each is killed at its first tick to fire once. The id is
        // zeroed before the page is called, so a watchdog started from OnCallTimeout would keep
        // its new id.
        g_nCallTimerID = 0;
        if (page != nullptr) page->OnCallTimeout();
    } else if (idEvent != 0 && idEvent == g_nRefreshTimerID) {
        win32::KillTimer(nullptr, idEvent);
        g_nRefreshTimerID = 0;
        // The id is released even without a page; only the button needs one.
        if (page != nullptr)
            AppFrame::SetControlEnabled(true, page->GetPaintManager(), kBtnRefresh);
    }
}
