/*
 * Keeps m_iCurSel pointing at the shown page while pages are added, removed and selected, with -1
 * for none. Adding and removing correct the index silently; only SelectItem can send "tabselect".
 */
#include "duilib/TabLayoutUI.h"

#include <algorithm>

#include "duilib/PaintManagerUI.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

std::wstring_view CTabLayoutUI::GetClass() const {
    return L"TabLayoutUI";
}

void* CTabLayoutUI::GetInterface(std::wstring_view name) {
    if (name == L"TabLayout"sv) return this;
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* pControl) {
    return AddAt(pControl, GetCount());
}

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // The first visible page added becomes the selected one; later pages are hidden on arrival.
    if (m_iCurSel == -1 && pControl->IsVisible()) {
        m_iCurSel = iIndex;
    } else {
        // A page put in at or before the selected one moves it up by one.
        if (m_iCurSel >= iIndex && m_iCurSel != -1) ++m_iCurSel;
        pControl->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = GetItemIndex(pControl);
    return i >= 0 && RemoveAt(i, bDoNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    if (iIndex < m_iCurSel) {
        --m_iCurSel;
    } else if (iIndex == m_iCurSel) {
        // The page that follows takes over, or the one before when the last was removed: with
        // three pages and 2 selected, removing 2 selects 1. Removing the only page gives -1.
        m_iCurSel = std::min(m_iCurSel, GetCount() - 1);
        ShowOnly(m_iCurSel);
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    // With no selection left, the next visible page added is selected again.
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

void CTabLayoutUI::ShowOnly(int iIndex) {
    for (int i = 0; i < GetCount(); ++i) m_items[static_cast<size_t>(i)]->SetVisible(i == iIndex);
    NeedParentUpdate();
}

bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    m_iCurSel = iIndex;
    ShowOnly(iIndex);
    if (m_pManager != nullptr && bTriggerEvent)
        // The tab is shown; nothing of the layout is touched after the handlers.
        (void)m_pManager->SendNotify(this, L"tabselect", static_cast<WPARAM>(m_iCurSel), old);
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent) {
    int i = GetItemIndex(pControl);
    return i >= 0 && SelectItem(i, bTriggerEvent);
}

void CTabLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"selectedid"sv)
        SelectItem(ParseInt(value), false);
    else
        CContainerUI::SetAttribute(name, value);
}

}  // namespace DuiLib
