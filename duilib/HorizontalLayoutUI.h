// CHorizontalLayoutUI: children laid out in a row; fixed sizes are kept and the
// remaining room is shared among the children without one.
#pragma once

#include "duilib/ContainerUI.h"

namespace DuiLib {

class CHorizontalLayoutUI : public CContainerUI {
 public:
  std::wstring_view GetClass() const override;
  void* GetInterface(std::wstring_view name) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

}  // namespace DuiLib
