/*
 * Places a container's children in a row: SetPos hands the new rectangle to CControlUI first, then
 * has ArrangeLine arrange the children, so that order matters.
 */
#include "duilib/HorizontalLayoutUI.h"

#include "duilib/PaintManagerUI.h"

namespace DuiLib {

using namespace std::string_view_literals;

std::wstring_view CHorizontalLayoutUI::GetClass() const {
    return L"HorizontalLayoutUI";
}

void* CHorizontalLayoutUI::GetInterface(std::wstring_view name) {
    if (name == L"HorizontalLayout"sv) return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    ArrangeLine(false);
}

}  // namespace DuiLib
