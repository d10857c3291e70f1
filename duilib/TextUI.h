// CTextUI: a label for longer text, broken into lines at its width.
#pragma once

#include "duilib/LabelUI.h"

namespace DuiLib {

class CTextUI : public CLabelUI {
 public:
  CTextUI();
  std::wstring_view GetClass() const override;
  void* GetInterface(std::wstring_view name) override;
};

}  // namespace DuiLib
