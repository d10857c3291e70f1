/*
 * A label that differs from its base in breaking lines between words and answering to "Text".
 */
#include "duilib/TextUI.h"

namespace DuiLib {

using namespace std::string_view_literals;

CTextUI::CTextUI() {
    m_uTextStyle = DT_WORDBREAK;
}

std::wstring_view CTextUI::GetClass() const {
    return L"TextUI";
}

void* CTextUI::GetInterface(std::wstring_view name) {
    if (name == L"Text"sv) return this;
    return CLabelUI::GetInterface(name);
}

}  // namespace DuiLib
