// The template picker's edit and delete buttons, and the server's answers to saving and
// deleting personal templates.
#include <string>

#include "app/GbkField.h"
#include "app/UIMsgDef.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "serverclient/urlevents.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/TemplateDlgLogic.h"
#include "ui/conference/TemplateDlgServices.h"

namespace {

// Lines for the message log: saving, creating and deleting a personal template failed, in this
// order.
constexpr wchar_t kSaveFailed[] = L"修改个人模板失败";
constexpr wchar_t kCreateFailed[] = L"新建个人模板失败";
constexpr wchar_t kDeleteFailed[] = L"删除个人模板失败";

}  // namespace

// Climbs from the clicked control to its nearest list row and asks the list for that row's index.
// The first row met decides, even if the list does not know it. The result is -1 for a null list
// or control, or when no row is met. The row pointer is written only for an index of 0 or more, so
// callers set it to null beforehand.
int CTemplateDlgLogic::RowIndexOf(DuiLib::CControlUI* pList, DuiLib::CControlUI* pControl,
                                  DuiLib::CControlUI** ppRow) {
    auto* list = pList != nullptr
                     ? static_cast<DuiLib::CContainerUI*>(pList->GetInterface(L"Container"))
                     : nullptr;
    for (DuiLib::CControlUI* c = pControl; c != nullptr && list != nullptr; c = c->GetParent()) {
        if (c->GetInterface(L"ListItem") == nullptr) continue;
        const int n = list->GetItemIndex(c);
        if (n >= 0 && ppRow != nullptr) *ppRow = c;
        return n;
    }
    return -1;
}

// Leaves the picker for the form's template edit page. Callers set the chosen record first, since
// this call passes none along.
void CTemplateDlgLogic::OpenSettings() {
    m_services.ShowTempSettings();
    m_services.ResetTempSel();
    m_services.DoCase(CreateConfName(nmCreateConfDlg), CreateConfName(nmCcCasePageTempEdit));
}

bool CTemplateDlgLogic::OnBtnPublicTmpEdit(DuiLib::TNotifyUI& msg) {
    // While the list is locked its details are still on their way, so the click is swallowed
    // rather than opening a half-filled record.
    if (m_bPubTempLock != 0) return true;
    DuiLib::CControlUI* row = nullptr;
    const int n = RowIndexOf(m_pPubTempList, msg.pSender, &row);
    if (n < 0 || row == nullptr) return true;
    if (n != m_nSelPubTemp) {
        // A row that is gone has no marker to show.
        (void)ShowMarker(m_pPubTempList, n, nmLbPublicTempSel, true);
        if (m_nSelPubTemp != -1)
            (void)ShowMarker(m_pPubTempList, m_nSelPubTemp, nmLbPublicTempSel, false);
        // One template is chosen across both lists, so the personal choice is dropped before the
        // public one is recorded.
        if (!ClearPersonChoice()) return false;
        m_nSelPubTemp = n;
        if (const auto* t = static_cast<const TUrlPubTemp*>(row->GetUserDataPtr())) {
            // The row's pointer leads into m_vecPubTemp, which a refresh replaces; the copy stays
            // valid whatever the service calls set off.
            const TUrlPubTemp copy = *t;
            m_services.SetPublicTemp(copy);
            m_services.UpdateTempInfo();
        }
    }
    // The chosen row keeps the edits made to the record so far.
    OpenSettings();
    return true;
}

// Follows the public button's path with the lists swapped, but stops with false when the old row's
// marker cannot be hidden. With row 0 chosen and a click in row 2, marker 2 is shown, the public
// choice is cleared, marker 0 is hidden and the index becomes 2.
bool CTemplateDlgLogic::OnBtnPersonTmpEdit(DuiLib::TNotifyUI& msg) {
    if (m_bPersonTempLock != 0) return true;
    DuiLib::CControlUI* row = nullptr;
    const int n = RowIndexOf(m_pPersonTempList, msg.pSender, &row);
    if (n < 0 || row == nullptr) return true;
    if (n != m_nSelPersonTemp) {
        // A row that is gone has no marker to show.
        (void)ShowMarker(m_pPersonTempList, n, nmLbPersonTempSel, true);
        if (!ClearPubChoice()) return false;
        if (m_nSelPersonTemp != -1 &&
            !ShowMarker(m_pPersonTempList, m_nSelPersonTemp, nmLbPersonTempSel, false))
            return false;
        m_nSelPersonTemp = n;
        if (const auto* t = static_cast<const TUrlPersonTemp*>(row->GetUserDataPtr())) {
            const TUrlPersonTemp copy = *t;
            m_services.SetPersonTemp(copy);
            m_services.UpdateTempInfo();
        }
    }
    OpenSettings();
    return true;
}

bool CTemplateDlgLogic::OnBtnPersonTmpDel(DuiLib::TNotifyUI& msg) {
    if (m_bPersonTempLock != 0) return true;
    DuiLib::CControlUI* row = nullptr;
    if (RowIndexOf(m_pPersonTempList, msg.pSender, &row) < 0 || row == nullptr) return true;
    const auto* t = static_cast<const TUrlPersonTemp*>(row->GetUserDataPtr());
    if (t == nullptr) return true;
    // Copied before the question, because messages can be handled while the box is open, and a
    // list refresh among them would leave the row's pointer dangling.
    const TUrlPersonTemp copy = *t;
    const std::wstring question = L"是否删除模板 \" " + GbkFieldText(copy.tHead.achName) + L" \"?";
    // The server is tested after the answer, as it may have gone while the question stood. The row
    // itself stays until the server's answer reloads the list.
    if (m_services.ShowMessageBox(question, true) && m_services.HasTempServer())
        m_services.DeletePersonTemp(copy);
    return true;
}

// Shared ending for saves and deletes: a wParam of 0 logs the given failure text and leaves the
// list alone, another value reloads the personal templates.
void CTemplateDlgLogic::OnPersonTempAnswer(DuiLib::WPARAM wParam, const wchar_t* szFailed) {
    if (wParam == 0) {
        m_services.AddMsg(szFailed);
    } else if (m_services.HasTempServer()) {
        // The reloaded list locks until its details have come.
        m_services.PostToAllWindows(UI_REFRESH_PERSONAL_TEMP, 0, 0);
        // Asked for after the lock notice is posted; the other way round, the answer could be
        // queued first and the late lock would stay on.
        m_services.RequestPersonTemps();
    }
}

bool CTemplateDlgLogic::OnModifyTempNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& /*bHandled*/) {
    // A failed save of a new template names its creation in lParam.
    OnPersonTempAnswer(wParam, lParam == ev_Url_CreatePersonTemp ? kCreateFailed : kSaveFailed);
    return true;
}

bool CTemplateDlgLogic::OnCloudDelTempNty(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                          bool& /*bHandled*/) {
    OnPersonTempAnswer(wParam, kDeleteFailed);
    return true;
}
