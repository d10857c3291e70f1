// CCheckBoxUI: an option that toggles on its own (no group).
#pragma once

#include "duilib/OptionUI.h"

namespace DuiLib {

class CCheckBoxUI : public COptionUI {
 public:
  std::wstring_view GetClass() const override;
  void* GetInterface(std::wstring_view name) override;
  void SetCheck(bool bCheck, bool bTriggerEvent = true) { Selected(bCheck, bTriggerEvent); }
  bool GetCheck() const { return IsSelected(); }
};

}  // namespace DuiLib
