/*
 * Lays children out in a column through the container's shared line arrangement, lets a finger
 * drag scroll it when slideable, and hands the names and events it does not handle itself to
 * CContainerUI.
 */
#include "duilib/VerticalLayoutUI.h"

#include "duilib/PaintManagerUI.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

std::wstring_view CVerticalLayoutUI::GetClass() const {
    return L"VerticalLayoutUI";
}

void* CVerticalLayoutUI::GetInterface(std::wstring_view name) {
    if (name == L"VerticalLayout"sv) return this;
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    ArrangeLine(true);
}

void CVerticalLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"slideable"sv)
        SetSlideable(ParseBool(value));
    else
        CContainerUI::SetAttribute(name, value);
}

void CVerticalLayoutUI::DoEvent(TEventUI& event) {
    // An event the scroller consumes stops here; the base container does not see it.
    if (m_bSlideable && m_finger.DoEvent(this, event)) return;
    CContainerUI::DoEvent(event);
}

void CVerticalLayoutUI::SetChildPadding(int iPadding) {
    // Stored already scaled, so callers pass the unscaled distance.
    m_iChildPadding = CPaintManagerUI::ScaleY(iPadding);
    NeedUpdate();
}

}  // namespace DuiLib
