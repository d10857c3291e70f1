// CVerticalLayoutUI: children laid out in a column; fixed sizes are kept and the
// remaining room is shared among the children without one.
#pragma once

#include "duilib/ContainerUI.h"

namespace DuiLib {

class CVerticalLayoutUI : public CContainerUI {
 public:
  std::wstring_view GetClass() const override;
  void* GetInterface(std::wstring_view name) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetChildPadding(int iPadding) override;  // a vertical distance
};

}  // namespace DuiLib
