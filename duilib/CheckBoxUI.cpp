#include "duilib/CheckBoxUI.h"

namespace DuiLib {

std::wstring_view CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

void* CCheckBoxUI::GetInterface(std::wstring_view name) {
  if (name == L"CheckBox") return this;
  return COptionUI::GetInterface(name);
}

}  // namespace DuiLib
