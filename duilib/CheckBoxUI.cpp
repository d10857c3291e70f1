/*
 * Names the check box class and answers the "CheckBox" interface query, leaving other names to
 * COptionUI.
 */
#include "duilib/CheckBoxUI.h"

namespace DuiLib {

using namespace std::string_view_literals;

std::wstring_view CCheckBoxUI::GetClass() const {
    return L"CheckBoxUI";
}

void* CCheckBoxUI::GetInterface(std::wstring_view name) {
    if (name == L"CheckBox"sv) return this;
    return COptionUI::GetInterface(name);
}

}  // namespace DuiLib
