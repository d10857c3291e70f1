/*
 * Adds a lasting selected state to a button and keeps it in step in three places: the flag, the
 * button's state bits and the other options of the group. Clicks and the "selected" attribute go
 * through Selected, which settles the group before it notifies and redraws. The group lists belong
 * to the paint manager and hold bare pointers, so an option has to leave its list before it
 * changes manager or group or is destroyed. Painting puts the selected looks in place of the
 * button's own where they are set.
 */
#include "duilib/OptionUI.h"

#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

COptionUI::COptionUI() = default;

// Without this the group would keep a pointer to a dead option, and the next selection in the
// group would call it.
COptionUI::~COptionUI() {
    if (!m_sGroupName.empty() && m_pManager != nullptr)
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

std::wstring_view COptionUI::GetClass() const {
    return L"OptionUI";
}

void* COptionUI::GetInterface(std::wstring_view name) {
    if (name == L"Option"sv) return this;
    return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Must run before the base call, while m_pManager still names the manager whose group holds
    // this option.
    if (!m_sGroupName.empty() && m_pManager != nullptr && m_pManager != pManager)
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    CButtonUI::SetManager(pManager, pParent, bInit);
    if (bInit && !m_sGroupName.empty() && m_pManager != nullptr)
        m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(std::wstring_view group) {
    if (m_sGroupName == group) return;
    // The old name is needed to leave the old group, so this comes before the assignment.
    if (!m_sGroupName.empty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = group;
    if (!m_sGroupName.empty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
    Selected(m_bSelected);
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
    // Stops repeated selections from notifying again, and ends the calls to group members that are
    // already unselected.
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    if (m_bSelected)
        m_uButtonState |= UISTATE_SELECTED;
    else
        m_uButtonState &= ~UISTATE_SELECTED;
    // Without a manager there is no group to settle and nobody to notify; only the state changes.
    if (m_pManager != nullptr) {
        if (m_sGroupName.empty()) {
            // A handler that removed the option leaves nothing to draw.
            if (bTriggerEvent && m_pManager->SendNotify(this, L"selectchanged") ==
                                     CPaintManagerUI::EmSendResult::senderGone)
                return;
        } else if (m_bSelected) {
            // Copy: unselecting the others does not change the group, but a handler might.
            std::vector<CControlUI*> group = m_pManager->GetOptionGroup(m_sGroupName);
            // With A selected and B chosen, B is marked already when A gets Selected(false). A is
            // then grouped and unselected, so it takes neither branch above, sends nothing and
            // just redraws; the calls go no deeper. B notifies afterwards, when A is already off.
            // The cast relies on every entry of the group being a COptionUI.
            for (CControlUI* p : group)
                if (p != this) static_cast<COptionUI*>(p)->Selected(false, bTriggerEvent);
            if (bTriggerEvent && m_pManager->SendNotify(this, L"selectchanged") ==
                                     CPaintManagerUI::EmSendResult::senderGone)
                return;
        }
    }
    Invalidate();
}

// In a group the former selection stays as it is, so the caller has to unselect it or two options
// show as selected.
void COptionUI::SelectedNoMsg(bool bSelected) {
    m_bSelected = bSelected;
    if (m_bSelected)
        m_uButtonState |= UISTATE_SELECTED;
    else
        m_uButtonState &= ~UISTATE_SELECTED;
    Invalidate();
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    // A grouped option can only be switched on by a click: clicking the selected one again changes
    // and sends nothing. Without a group each click toggles.
    if (!m_sGroupName.empty())
        Selected(true);
    else
        Selected(!m_bSelected);
    return true;
}

void COptionUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Masking with the selected bit drops hot and pushed but keeps the selection, so a disabled
    // option still shows its choice.
    if (!IsEnabled()) m_uButtonState &= UISTATE_SELECTED;
}

void COptionUI::SetSelectedImage(std::wstring_view image) {
    m_sSelectedImage = image;
    Invalidate();
}

// Attributes act at once and in the order given: "group" has to come before "selected" for the
// selection to unselect the others. Names not known here go on to the button.
void COptionUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"group"sv)
        SetGroup(value);
    else if (name == L"selected"sv)
        Selected(ParseBool(value));
    else if (name == L"selectednomsg"sv)
        SelectedNoMsg(ParseBool(value));
    else if (name == L"selectedimage"sv)
        SetSelectedImage(value);
    else if (name == L"selectedhotimage"sv)
        m_sSelectedHotImage = value;
    else if (name == L"selectedpushedimage"sv)
        m_sSelectedPushedImage = value;
    else if (name == L"selectedforeimage"sv)
        m_sSelectedForeImage = value;
    else if (name == L"selectedbkcolor"sv)
        SetSelectedBkColor(ParseColor(value));
    else if (name == L"selectedtextcolor"sv)
        SetSelectedTextColor(ParseColor(value));
    else
        CButtonUI::SetAttribute(name, value);
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected) {
        if (m_dwSelectedBkColor != 0) CRenderEngine::DrawColor(hDC, m_rcItem, m_dwSelectedBkColor);
        std::wstring* image = &m_sSelectedImage;
        // Pushed goes before hot, and either falls back to the plain selected image when it has
        // none of its own.
        if ((m_uButtonState & UISTATE_PUSHED) && !m_sSelectedPushedImage.empty())
            image = &m_sSelectedPushedImage;
        else if ((m_uButtonState & UISTATE_HOT) && !m_sSelectedHotImage.empty())
            image = &m_sSelectedHotImage;
        if (!image->empty()) {
            // The pointer leads to the member itself, so a name that fails to draw is cleared and
            // not tried again at the next paint. The button's own image is still skipped this
            // time; from the next paint on it is drawn.
            if (!DrawImage(hDC, *image)) image->clear();
            if (!m_sSelectedForeImage.empty() && !DrawImage(hDC, m_sSelectedForeImage))
                m_sSelectedForeImage.clear();
            return;
        }
    }
    CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
    // Colour 0 means not set and leaves the text to the button.
    if (m_bSelected && m_dwSelectedTextColor != 0) {
        DWORD saved = m_dwTextColor;
        m_dwTextColor = m_dwSelectedTextColor;
        UINT state = m_uButtonState;
        // The base method paints from these members, so they are changed for the call and put back
        // after it. With pushed and hot masked out, the button sees neither state while it draws
        // the selected text.
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_HOT);
        CButtonUI::PaintText(hDC);
        m_uButtonState = state;
        m_dwTextColor = saved;
        return;
    }
    CButtonUI::PaintText(hDC);
}

}  // namespace DuiLib
