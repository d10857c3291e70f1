// The template picker's lists: the default template, the server's public and personal lists,
// their locks and markers, the window's place, and a tap on a row.
#include <cstring>
#include <string>
#include <string_view>

#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/UIMsgDef.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlevents.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/TemplateDlgLogic.h"
#include "ui/conference/TemplateDlgServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CTemplateDlgLogic, CTemplateDlgServices)

namespace {

// The kit finds interfaces by name. A null control and one that is no container both give null, so
// callers need one test.
DuiLib::CContainerUI* AsContainer(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"))
                        : nullptr;
}

// Selection belongs to the list owner interface, while rows are reached through the container,
// hence two helpers for the same control.
DuiLib::IListOwnerUI* AsOwner(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::IListOwnerUI*>(c->GetInterface(L"IListOwner"))
                        : nullptr;
}

// Reads at most N characters, so a name that fills its field without an ending null is taken whole
// and not read past: a four-byte field holding "abcd" gives a length of 4. The view points into
// the record and must not outlive it.
template <size_t N>
std::string_view Field(const char (&ach)[N]) {
    return {ach, strnlen(ach, N)};
}

void SetListHeight(DuiLib::CControlUI* list, int cy) {
    if (list != nullptr) list->SetFixedHeight(cy);  // design pixels, scaled by the kit
}

}  // namespace

// Builds the entry that heads the public list on this side, without asking the server. Clear comes
// first, so the fields not named here have a defined value.
TUrlPubTemp MakeDefaultPubTemp() {
    TUrlPubTemp t;
    t.Clear();
    SetGbkField(t.tHead.achName, L"默认");
    t.tHead.wBitrate = 2048;
    t.tHead.wDualMode = 1;
    t.tHead.wResolution = 13;
    t.tHead.wMaxJoinMt = 192;
    t.wCallMode = 2;
    t.wCallInterval = 30;
    // The 13 and 2048 repeat the head's resolution and bitrate above, so change them together.
    // This first format is also the one the row's label is made from.
    t.atVideoFormat[0] = TUrlVideoFormat{4, 13, 60, 2048};
    return t;
}

APPFRAME_BEGIN_MSG_MAP(CTemplateDlgLogic)
MSG_NOTIFY(L"windowcreate", TemplateDlgName(nmTempBoxLayout), OnCreate)
MSG_NOTIFY(L"windowinit", TemplateDlgName(nmTempBoxLayout), OnInit)
MSG_NOTIFY(L"itemselect", TemplateDlgName(nmCustomTempList), OnCustomTempSel)
MSG_NOTIFY(L"itemselect", TemplateDlgName(nmPubTempList), OnPublicTempSel)
MSG_NOTIFY(L"click", TemplateDlgName(nmBtnPublicTmpEdit), OnBtnPublicTmpEdit)
MSG_NOTIFY(L"click", TemplateDlgName(nmBtnPersonTmpEdit), OnBtnPersonTmpEdit)
MSG_NOTIFY(L"click", TemplateDlgName(nmBtnPersonTmpDel), OnBtnPersonTmpDel)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_CLOUD_LOGIN_IND, OnCloudLoginInd)
MSG_WNDMSG(UI_MODIFY_TEMP_NTY, OnModifyTempNty)
MSG_WNDMSG(UI_CONF_TEMP_LOGIN_IND, OnCloudLoginInd)
MSG_WNDMSG(UI_CLOUD_DEL_TEMP_NTY, OnCloudDelTempNty)
MSG_WNDMSG(UI_FRESH_PUBLIC_TEMP_LIST_NTY, OnFreshPublicTempListNotify)
MSG_WNDMSG(UI_FRESH_PERSONAL_TEMP_LIST_NTY, OnFreshPersionTempListNotify)
MSG_WNDMSG(UI_REFRESH_PUBLIC_TEMP, OnRefreshPublicTemp)
MSG_WNDMSG(UI_REFRESH_PERSONAL_TEMP, OnRefreshPersionTemp)
// Added after the picker's own entries: a list read that failed (the list or a template's
// detail) ends its lock as the list's end would.
MSG_WNDMSG(UI_SHOW_ERROR_MESSAGE, OnShowErrorMessage)
APPFRAME_END_MSG_MAP()

CTemplateDlgLogic::CTemplateDlgLogic(ITemplateDlgServices& services) : m_services(services) {
    // Gives the record a defined content until OnCreate fills it.
    m_tDefaultTemp.Clear();
}

bool CTemplateDlgLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = Pm();
    win32::HWND hWnd = pm != nullptr ? pm->GetPaintWindow() : nullptr;
    if (hWnd != nullptr) {
        m_services.AddWindow(hWnd);
        // At the parent's right edge, below the title bar, without resizing.
        win32::RECT parent{};
        if (win32::HWND hParent = win32::GetParent(hWnd)) win32::GetClientRect(hParent, &parent);
        const int width = pm->GetInitSize().cx;  // already scaled
        // The parent's client area starts at 0, so its right edge is its width: 1920 with a picker
        // of 600 puts the left edge at 1320. The zero sizes are ignored because of SWP_NOSIZE.
        win32::SetWindowPos(hWnd, nullptr, parent.right - width, AppFrame::CAppWindow::HomeTop(), 0,
                            0, win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    }
    // Must be in place before the first public list arrives, since each refresh puts this record
    // in front.
    m_tDefaultTemp = MakeDefaultPubTemp();
    return false;
}

bool CTemplateDlgLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

bool CTemplateDlgLogic::OnCloudLoginInd(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                        bool& /*bHandled*/) {
    return PageDoNothing();
}

bool CTemplateDlgLogic::OnRefreshPublicTemp(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                            bool& /*bHandled*/) {
    // Stops taps and edits on the public list. The lock ends with a refresh whose wParam is 1 or
    // whose list is empty, with a failed read, or with a lost link.
    m_bPubTempLock = 1;
    return true;
}

bool CTemplateDlgLogic::OnRefreshPersionTemp(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                             bool& /*bHandled*/) {
    m_bPersonTempLock = 1;
    return true;
}

bool CTemplateDlgLogic::OnShowErrorMessage(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                           bool& bHandled) {
    // The rows are drawn again from what the server client holds (a failed read leaves its copy
    // as it was), the default template at the head, and react again; the conference panel logs
    // the failure's words.
    if (wParam == ev_Url_GetConfTemp || wParam == ev_Url_GetPubTempDetail) {
        // The 1 stands in for the details' end, which releases the lock. An unlocked list is left
        // as it is, so an error does not redraw rows in use.
        if (m_bPubTempLock != 0) (void)OnFreshPublicTempListNotify(1, 0, bHandled);
    } else if (wParam == ev_Url_GetPersonTemp || wParam == ev_Url_GetPersonTempDetail) {
        if (m_bPersonTempLock != 0) (void)OnFreshPersionTempListNotify(1, 0, bHandled);
    }
    return false;
}

// Rebuilds the public list from the server client's copy and finds the choice again. With wParam 1
// the details are complete and the lock ends; with another value the rows are drawn but stay
// locked, unless the server has no templates. Three server templates give four rows: the default
// at 0 and the server's at 1 to 3.
bool CTemplateDlgLogic::OnFreshPublicTempListNotify(DuiLib::WPARAM wParam,
                                                    DuiLib::LPARAM /*lParam*/, bool& /*bHandled*/) {
    std::vector<TUrlPubTemp> server = m_services.GetPubTempList();
    // No details follow a list without templates: it unlocks as their end would.
    if (wParam == 1 || server.empty()) m_bPubTempLock = 0;
    // Forgotten here and found again by name below, because a reload can move a template to
    // another index.
    m_nSelPubTemp = -1;
    m_vecPubTemp = std::move(server);
    m_vecPubTemp.insert(m_vecPubTemp.begin(), m_tDefaultTemp);

    DuiLib::CPaintManagerUI* pm = Pm();
    // Looked up at each refresh and kept, since the taps, markers and clearing methods work on
    // this pointer.
    m_pPubTempList = AppFrame::FindControl(pm, TemplateDlgName(nmPubTempList));
    DuiLib::CContainerUI* list = AsContainer(m_pPubTempList);
    if (list == nullptr) return false;
    // The old rows go before new ones are made, as their user data pointed into the former
    // records.
    list->RemoveAll();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    const std::string chosen = m_services.ChosenPubName();
    for (size_t i = 0; i < m_vecPubTemp.size(); ++i) {
        TUrlPubTemp& t = m_vecPubTemp[i];
        DuiLib::CControlUI* row =
            factory != nullptr ? factory->CreateControl(TemplateDlgName(nmPublicTempListItem))
                               : nullptr;
        if (row == nullptr) return false;
        AppFrame::SetControlText(TempLabel(t.tHead.achName, t.atVideoFormat[0]), pm,
                                 TemplateDlgName(nmPublicTempName), row);
        if (Field(t.tHead.achName) == chosen) {
            AppFrame::SetControlVisible(true, pm, TemplateDlgName(nmLbPublicTempSel), row);
            m_nSelPubTemp = static_cast<int>(i);
            // A chosen public name takes the place of a personal choice, so that the two indexes
            // are not both set.
            m_nSelPersonTemp = -1;
        }
        // The row holds the address of a vector element. The vector is complete before the first
        // row is made, and it must not change size while rows are still read.
        row->SetUserDataPtr(&t);
        if (!list->Add(row)) {
            // A row the list did not take has no other owner and would leak; after a successful
            // Add it belongs to the list.
            delete row;
            return false;
        }
    }
    // The list is made as high as its rows together, so four rows give four times kTempRowHeight.
    SetListHeight(m_pPubTempList, kTempRowHeight * static_cast<int>(m_vecPubTemp.size()));
    return true;
}

// Works as the public refresh does, but without a default in front: row 0 is the server's first
// personal template, and an empty answer leaves no rows.
bool CTemplateDlgLogic::OnFreshPersionTempListNotify(DuiLib::WPARAM wParam,
                                                     DuiLib::LPARAM /*lParam*/,
                                                     bool& /*bHandled*/) {
    std::vector<TUrlPersonTemp> server = m_services.GetPersonTempList();
    if (wParam == 1 || server.empty()) m_bPersonTempLock = 0;
    m_nSelPersonTemp = -1;
    m_vecPersonTemp = std::move(server);

    DuiLib::CPaintManagerUI* pm = Pm();
    m_pPersonTempList = AppFrame::FindControl(pm, TemplateDlgName(nmCustomTempList));
    DuiLib::CContainerUI* list = AsContainer(m_pPersonTempList);
    if (list == nullptr) return false;
    list->RemoveAll();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    const std::string chosen = m_services.ChosenPersonName();
    for (size_t i = 0; i < m_vecPersonTemp.size(); ++i) {
        TUrlPersonTemp& t = m_vecPersonTemp[i];
        DuiLib::CControlUI* row =
            factory != nullptr ? factory->CreateControl(TemplateDlgName(nmPersonTempListItem))
                               : nullptr;
        if (row == nullptr) return false;
        AppFrame::SetControlText(TempLabel(t.tHead.achName, t.atVideoFormat[0]), pm,
                                 TemplateDlgName(nmPersonTempName), row);
        // The name is the only link to the earlier choice, so a template renamed on the server
        // comes back unmarked.
        if (Field(t.tHead.achName) == chosen) {
            AppFrame::SetControlVisible(true, pm, TemplateDlgName(nmLbPersonTempSel), row);
            m_nSelPersonTemp = static_cast<int>(i);
            m_nSelPubTemp = -1;
        }
        // Again an address inside the vector, so the personal records must keep their place as
        // long as these rows are read.
        row->SetUserDataPtr(&t);
        if (!list->Add(row)) {
            delete row;
            return false;
        }
    }
    // One design pixel more than the rows need: three rows give three times kTempRowHeight plus 1,
    // and an empty list gives 1.
    SetListHeight(m_pPersonTempList, kTempRowHeight * static_cast<int>(m_vecPersonTemp.size()) + 1);
    return true;
}

// Shows or hides the marker inside row n. False means there is no such row: the list is missing, n
// is negative, or the list has no item at n. Some callers stop on false, others ignore it.
bool CTemplateDlgLogic::ShowMarker(DuiLib::CControlUI* pList, int n, EmTemplateDlgName marker,
                                   bool bShow) {
    DuiLib::CContainerUI* list = AsContainer(pList);
    DuiLib::CControlUI* row = list != nullptr && n >= 0 ? list->GetItemAt(n) : nullptr;
    if (row == nullptr) return false;
    // The rows share their control names, so the search is limited to this row; without it another
    // row's marker could be found.
    AppFrame::SetControlVisible(bShow, Pm(), TemplateDlgName(marker), row);
    return true;
}

// True means that no public template is chosen on return, which is also the quick answer when the
// index is already -1. On false the row was not found and the index keeps its value.
bool CTemplateDlgLogic::ClearPubChoice() {
    if (m_nSelPubTemp == -1) return true;
    // The kit's own selection is dropped too, so it does not stay on a row the picker no longer
    // counts as chosen.
    if (DuiLib::IListOwnerUI* owner = AsOwner(m_pPubTempList)) owner->SelectItem(-1);
    if (!ShowMarker(m_pPubTempList, m_nSelPubTemp, nmLbPublicTempSel, false)) return false;
    m_nSelPubTemp = -1;
    return true;
}

// The personal list's counterpart of ClearPubChoice, with the same meaning of true and false.
bool CTemplateDlgLogic::ClearPersonChoice() {
    if (m_nSelPersonTemp == -1) return true;
    if (DuiLib::IListOwnerUI* owner = AsOwner(m_pPersonTempList)) owner->SelectItem(-1);
    if (!ShowMarker(m_pPersonTempList, m_nSelPersonTemp, nmLbPersonTempSel, false)) return false;
    m_nSelPersonTemp = -1;
    return true;
}

// Takes a tap on a public row: moves the marker, drops the personal choice, hands the record to
// the form and dismisses the picker. A tap on a locked list is swallowed.
bool CTemplateDlgLogic::OnPublicTempSel(DuiLib::TNotifyUI& msg) {
    if (m_bPubTempLock != 0) return true;
    const int n = static_cast<int>(msg.wParam);
    DuiLib::CContainerUI* list = AsContainer(m_pPubTempList);
    // Both lists must have been found by a refresh, since choosing in one clears the other. The
    // row is checked here, before a marker changes.
    if (list == nullptr || m_pPersonTempList == nullptr || n < 0 || list->GetItemAt(n) == nullptr)
        return false;
    if (m_nSelPubTemp != -1 && !ShowMarker(m_pPubTempList, m_nSelPubTemp, nmLbPublicTempSel, false))
        return false;
    if (!ClearPersonChoice()) return false;
    // The row was found just above.
    (void)ShowMarker(m_pPubTempList, n, nmLbPublicTempSel, true);
    m_nSelPubTemp = n;
    const auto* t = static_cast<const TUrlPubTemp*>(list->GetItemAt(n)->GetUserDataPtr());
    if (t == nullptr) return true;
    // Copied before the service calls, which may lead to a refresh that replaces the vector the
    // row points into.
    const TUrlPubTemp copy = *t;
    m_services.DoCase(CreateConfName(nmCreateConfDlg), CreateConfName(nmCcCasePageNormal));
    // The record is set before UpdateTempInfo, which takes no argument and so needs it in place.
    // The form is on its normal page here, where the edit buttons lead to the template edit page.
    m_services.SetPublicTemp(copy);
    m_services.UpdateTempInfo();
    // The choice is made: the picker slides out and the form shows it.
    m_services.ResetTempSel();
    return true;
}

// The personal counterpart of OnPublicTempSel; here the other list's choice is cleared before this
// list's old marker is hidden.
bool CTemplateDlgLogic::OnCustomTempSel(DuiLib::TNotifyUI& msg) {
    if (m_bPersonTempLock != 0) return true;
    const int n = static_cast<int>(msg.wParam);
    DuiLib::CContainerUI* list = AsContainer(m_pPersonTempList);
    if (list == nullptr || m_pPubTempList == nullptr || n < 0 || list->GetItemAt(n) == nullptr)
        return false;
    if (!ClearPubChoice()) return false;
    if (m_nSelPersonTemp != -1 &&
        !ShowMarker(m_pPersonTempList, m_nSelPersonTemp, nmLbPersonTempSel, false))
        return false;
    // The row was found just above.
    (void)ShowMarker(m_pPersonTempList, n, nmLbPersonTempSel, true);
    m_nSelPersonTemp = n;
    const auto* t = static_cast<const TUrlPersonTemp*>(list->GetItemAt(n)->GetUserDataPtr());
    // A row without a record keeps its marker and index, but the form is not touched and the
    // picker stays.
    if (t == nullptr) return true;
    // A copy for the same reason as in the public list: the row's record lives only until the next
    // refresh.
    const TUrlPersonTemp copy = *t;
    m_services.DoCase(CreateConfName(nmCreateConfDlg), CreateConfName(nmCcCasePageNormal));
    m_services.SetPersonTemp(copy);
    m_services.UpdateTempInfo();
    // The choice is made: the picker slides out and the form shows it.
    m_services.ResetTempSel();
    return true;
}

// Puts the picker back to its empty state. The locks are released as well, because the answers
// that would end them belong to the lost link.
bool CTemplateDlgLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                     bool& /*bHandled*/) {
    m_nSelPubTemp = -1;
    m_nSelPersonTemp = -1;
    m_bPubTempLock = 0;
    m_bPersonTempLock = 0;
    // Until RemoveAll below, the rows still point into the emptied vectors, so no row's user data
    // may be read in between.
    m_vecPubTemp.clear();
    m_vecPersonTemp.clear();
    // Either pointer may be null when its list was not found; both helpers accept that.
    for (DuiLib::CControlUI* c : {m_pPubTempList, m_pPersonTempList}) {
        if (DuiLib::CContainerUI* list = AsContainer(c)) list->RemoveAll();
        SetListHeight(c, 0);
    }
    return true;
}
