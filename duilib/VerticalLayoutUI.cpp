#include "duilib/VerticalLayoutUI.h"

#include "duilib/PaintManagerUI.h"

namespace DuiLib {

std::wstring_view CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(std::wstring_view name) {
  if (name == L"VerticalLayout") return this;
  return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  ArrangeLine(true);
}

void CVerticalLayoutUI::SetChildPadding(int iPadding) {
  m_iChildPadding = CPaintManagerUI::ScaleY(iPadding);
  NeedUpdate();
}

}  // namespace DuiLib
