// The management page's frame: its message map, creation and initialisation, the book's
// update notice, the disconnect reset, the links of the call page and the main frame, and the
// page's timer procedure.
#include "ui/addrbook/AddrEditLogic.h"

#include <memory>

#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/EditUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/addrbook.h"
#include "ui/addrbook/AddrEditServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "uiframe/TemplateRowBinder.h"

ZEL_PROVIDE_PAGE(CAddrEditLogic, CAddrEditServices)

win32::UINT_PTR g_nAddrRefreshTimer = 0;
win32::UINT_PTR g_nAddrListUpdateTimer = 0;

namespace {

constexpr std::wstring_view N(EmAddrEditName id) {
    return AddrEditName(id);
}

}  // namespace

APPFRAME_BEGIN_MSG_MAP(CAddrEditLogic)
MSG_NOTIFY(L"windowcreate", N(nmAeSlideTab), OnCreate)
MSG_NOTIFY(L"windowinit", N(nmAeSlideTab), OnInit)
MSG_NOTIFY(L"itemselect", N(nmAeComboAddrShowEx), OnComboShowEx)
MSG_NOTIFY(L"itemselect", N(nmAeComboMore), OnComboMore)
MSG_NOTIFY(L"itemdown", N(nmAeAddrListItemRow), OnAddrItemClick)
MSG_NOTIFY(L"click", N(nmAeImgAddrLabel), OnBtnAddrLabel)
MSG_NOTIFY(L"selectchanged", N(nmAeBtnAddrSel), OnCheckAddrItem)
MSG_NOTIFY(L"click", N(nmAeBtnAddrCall), OnBtnAddrCfg)
MSG_NOTIFY(L"click", N(nmAeBtnAddrCancle), OnBtnCancelAddr)
MSG_NOTIFY(L"click", N(nmAeBtnAddrOK), OnBtnSaveAddr)
MSG_NOTIFY(L"click", N(nmAeBtnAllSel), OnBtnSelectAll)
MSG_NOTIFY(L"click", N(nmAeBtnCopy), OnBtnCopy)
MSG_NOTIFY(L"click", N(nmAeBtnCut), OnBtnCut)
MSG_NOTIFY(L"click", N(nmAeBtnDelete), OnBtnDelete)
MSG_NOTIFY(L"click", N(nmAeBtnDovIsSel), OnBtnDovIsSel)
MSG_NOTIFY(L"click", N(nmAeBtnAddrMainPath), OnBtnAddrMainPath)
MSG_NOTIFY(L"click", N(nmAeBtnGroupPath1), OnBtnGroupPath1)
MSG_NOTIFY(L"textchanged", N(nmAeEdtSearch), OnSearchEditChange)
MSG_NOTIFY(L"textchanged", N(nmAeEdtSearch2), OnOnlineSearchEditChange)
MSG_NOTIFY(L"click", N(nmAeBtnOnlineAllSel), OnBtnOnlineAllSel)
MSG_NOTIFY(L"click", N(nmAeBtnRefresh), OnRefreshAddr)
MSG_NOTIFY(L"click", N(nmAeBtnLoadToLocal), OnBtnLoadToLocal)
MSG_NOTIFY(L"click", N(nmAeBtnOnlineDovIsSel), OnBtnOnlineDovIsSel)
MSG_WNDMSG(UI_UPDATE_LOCAL_ADDRBOOK, UpdateLocalAddrBook)
MSG_WNDMSG(UI_UPDATE_GLOBAL_ADDRBOOK, UpdateGlobalAddrBook)
MSG_WNDMSG(UI_ADD_ENTRY_NTY, OnAddEntryNty)
MSG_WNDMSG(UI_ADD_GROUP_NTY, OnAddGroupNty)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_ADDRBOOK_MODIFY, OnAddrBookModify)
MSG_WNDMSG(UI_ADDRBOOK_DELETE, OnAddrBookDelete)
MSG_NOTIFY(L"letterindexclk", N(nmAeListIndex), OnLetterIndex)
MSG_NOTIFY(L"letterindexclk", N(nmAeListIndex2), OnLetterIndex2)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
// Added: a change the terminal refused is told to the operator.
MSG_WNDMSG(UI_ADDRBOOK_OPR_FAIL, OnAddrBookOprFail)
APPFRAME_END_MSG_MAP()

CAddrEditLogic::CAddrEditLogic(IAddrEditServices& services)
    : m_services(services),
      m_pLocalRows(std::make_unique<AppFrame::CTemplateRowBinder>(
          N(nmAeAddrListItemTpl),
          [this](DuiLib::CControlUI* row, int entry) { BindLocalRow(row, entry); },
          [this](int entry) {
              return m_localTicked.RowKey(m_vecShownLocal[static_cast<size_t>(entry)]);
          },
          AppFrame::EmRowReset::byBind, [this](DuiLib::CControlUI* row) { LocalRowMade(row); })),
      m_pGlobalRows(std::make_unique<AppFrame::CTemplateRowBinder>(
          N(nmAeAddrListItemTpl),
          [this](DuiLib::CControlUI* row, int entry) { BindGlobalRow(row, entry); },
          [this](int entry) {
              return m_globalTicked.RowKey(m_vecShownGlobal[static_cast<size_t>(entry)]);
          },
          AppFrame::EmRowReset::byBind, [this](DuiLib::CControlUI* row) { GlobalRowMade(row); })) {
    m_pLocalRows->SetRelease([this](DuiLib::CControlUI* row) { m_mapLocalLook.erase(row); });
    m_tCurGroup.Clear();
}

CAddrEditLogic::~CAddrEditLogic() {
    // The timer procedure reaches the page through its instance: no timer may outlive it.
    if (GetInstance() != this) return;
    for (win32::UINT_PTR* id : {&g_nAddrRefreshTimer, &g_nAddrListUpdateTimer}) {
        if (*id != 0) win32::KillTimer(nullptr, *id);
        *id = 0;
    }
    PageLinks().SetAddrEditCurList = nullptr;
    PageLinks().StartAddrEditRefresh = nullptr;
}

bool CAddrEditLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    m_pAddrEditList =
        static_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, N(nmAeAddrEditList)));
    if (m_pAddrEditList != nullptr)
        m_pOnlineAddrList =
            static_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, N(nmAeOnlineAddrList)));
    PageLinks().SetAddrEditCurList = [](int index) {
        if (CAddrEditLogic* page = GetInstance()) page->SetCurTab(index);
    };
    PageLinks().StartAddrEditRefresh = [] {
        if (CAddrEditLogic* page = GetInstance()) page->StartListUpdateTimer();
    };
    return PageOnCreate(pm, m_services);
}

bool CAddrEditLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    auto fill = [&](EmAddrEditName comboName, auto& texts) {
        auto* combo = static_cast<DuiLib::CComboUI*>(AppFrame::FindControl(pm, N(comboName)));
        if (combo == nullptr || factory == nullptr) return;
        for (const wchar_t* text : texts) {
            DuiLib::CControlUI* item = factory->CreateControl(N(nmAeComboItemTpl));
            if (item == nullptr) continue;
            if (!combo->Add(item)) {
                delete item;
                continue;
            }
            AppFrame::SetControlText(text, pm, N(nmAeItemText), item);
            item->SetText(text);
        }
    };
    fill(nmAeComboAddrShowEx, kAeShowItems);
    fill(nmAeComboMore, kAeMoreItems);
    return true;
}

bool CAddrEditLogic::UpdateLocalAddrBook(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                         bool& /*bHandled*/) {
    if (m_bLoading) {
        if (LoadEntryInBook()) LoadStep();
        return false;
    }
    // Rows rebuilt after a load's last entry was sent need no hold any more.
    if (m_bLoadLastDue) EndLoad();
    // The facade lists every group; the top level shows those that stand below no other. The
    // rows are copied into the storage of the last ones, the model read in place. Storage
    // that must grow takes the facade's room at once: a book that grows entry by entry is
    // not copied into fresh memory at every notice.
    const std::vector<TAddrItem>& rows = m_services.GetLocalAddrList();
    if (m_vecLocalRows.capacity() < rows.size()) m_vecLocalRows.reserve(rows.capacity());
    m_vecLocalRows = rows;
    if (CAddrBook* book = m_services.AddrBook()) {
        std::erase_if(m_vecLocalRows, [book](const TAddrItem& row) {
            return row.IsGroup() && row.m_tGroupInfo.m_nGroupIdx >= 0 &&
                   book->FindUpGroupOfGroupByIndex(
                       static_cast<uint32_t>(row.m_tGroupInfo.m_nGroupIdx)) != -1;
        });
    }
    // The browsed group's rows are read again before the list is drawn: the checks follow the
    // rows as the book lists them now.
    if (m_tCurGroup.m_nGroupIdx != -1) {
        LoadGroupRows(m_tCurGroup.m_nGroupIdx);
    } else {
        SetLocalTickSource();
        UpdateLocalList();
    }
    if (m_bSearching) RunLocalSearch();
    return true;
}

bool CAddrEditLogic::OnAddrBookOprFail(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
    // A refused entry does not stop a load: the rooms after it are still sent. A refusal after
    // the last one was sent releases the rows.
    if (m_bLoading)
        LoadStep();
    else if (m_bLoadLastDue)
        EndLoad();
    // One box for the refusals of a burst (a load's refusals come one after another).
    if (m_bRefusalShown) return true;
    m_bRefusalShown = true;
    m_services.ShowMessageBox(kAeChangeRefused);
    m_bRefusalShown = false;
    return true;
}

bool CAddrEditLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                  bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (std::vector<TAddrItem>* rows :
         {&m_vecLocalRows, &m_vecGroupRows, &m_vecShownLocal, &m_vecLocalSearch, &m_vecClipboard,
          &m_vecGlobalRows, &m_vecShownGlobal, &m_vecGlobalSearch, &m_vecLoadGlobal})
        rows->clear();
    m_localTicked.SetSource({});
    m_globalTicked.SetSource({});
    m_vecGroupPath.clear();
    m_nSelLocal = -1;
    m_nHighlightLocal = -1;
    m_nInfoLocal = -1;
    m_nSelGlobal = -1;
    m_nHighlightGlobal = -1;
    m_nInfoGlobal = -1;
    m_nCurTab = 0;
    m_bSearching = 0;
    m_tCurGroup.Clear();
    m_tSelItem.Clear();
    // A load cannot go on without the link: its confirmations never come.
    EndLoad();
    m_vecPendingEntries.clear();
    m_vecPendingGroups.clear();
    DoCase(nmAeCaseAddrMainPath);
    AppFrame::SetControlText(L"", pm, N(nmAeEdtSearch));
    AppFrame::SetControlText(L"", pm, N(nmAeEdtSearch2));
    AppFrame::SetControlVisible(false, pm, N(nmAePageEditAddr));
    AppFrame::SetControlEnabled(true, pm, N(nmAeBtnRefresh));
    // The pending refresh's lock ends with the link; its time-out must not empty a list that
    // the next login brings.
    if (g_nAddrRefreshTimer != 0) {
        win32::KillTimer(nullptr, g_nAddrRefreshTimer);
        g_nAddrRefreshTimer = 0;
    }
    m_services.EmptyGlobalAddrList();
    UpdateCheckDisplay();
    if (m_pAddrEditList != nullptr) m_pAddrEditList->RemoveAll();
    if (m_pOnlineAddrList != nullptr) m_pOnlineAddrList->RemoveAll();
    return true;
}

bool CAddrEditLogic::OnEditSetFocus(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    return PageOnEditSetFocus(m_services);
}

void CAddrEditLogic::StartListUpdateTimer() {
    if (g_nAddrListUpdateTimer != 0) win32::KillTimer(nullptr, g_nAddrListUpdateTimer);
    g_nAddrListUpdateTimer = win32::SetTimer(nullptr, 0, kAeListUpdateMs, AddrEditTimerProc);
}

void CAddrEditLogic::OnListUpdateTimer() {
    if (DuiLib::CControlUI* list = AppFrame::FindControl(GetPaintManager(), N(nmAeAddrEditList)))
        list->NeedParentUpdate();
}

void CAddrEditLogic::DoCase(EmAddrEditName caseName, DuiLib::CControlUI* pRow) {
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager()) pm->DoCase(N(caseName), pRow);
}

void CAddrEditLogic::SetText(EmAddrEditName control, const std::wstring& text) {
    AppFrame::SetControlText(text, GetPaintManager(), N(control));
}

std::wstring CAddrEditLogic::GetText(EmAddrEditName control) {
    return AppFrame::GetControlText(GetPaintManager(), N(control));
}

void AddrEditTimerProc(win32::HWND /*hWnd*/, win32::UINT /*uMsg*/, win32::UINT_PTR idEvent,
                       win32::DWORD /*dwTime*/) {
    CAddrEditLogic* page = CAddrEditLogic::GetInstance();
    if (idEvent != 0 && idEvent == g_nAddrRefreshTimer) {
        win32::KillTimer(nullptr, idEvent);
        g_nAddrRefreshTimer = 0;
        if (page != nullptr) page->OnRefreshTimeout();
    } else if (idEvent != 0 && idEvent == g_nAddrListUpdateTimer) {
        win32::KillTimer(nullptr, idEvent);
        g_nAddrListUpdateTimer = 0;
        if (page != nullptr) page->OnListUpdateTimer();
    }
}
