// CTabLayoutUI: pages of which one, the selected, is shown over the whole inner area (the
// container's own placement: the only visible child fills it).
#pragma once

#include "duilib/ContainerUI.h"

namespace DuiLib {

class CTabLayoutUI : public CContainerUI {
 public:
  std::wstring_view GetClass() const override;
  void* GetInterface(std::wstring_view name) override;

  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  int GetCurSel() const { return m_iCurSel; }
  // Shows the page at iIndex and sends "tabselect" (new index, old index); false when
  // out of range, true without a notification when it is already selected.
  virtual bool SelectItem(int iIndex, bool bTriggerEvent = true);
  virtual bool SelectItem(CControlUI* pControl, bool bTriggerEvent = true);

  void SetAttribute(std::wstring_view name, std::wstring_view value) override;

 protected:
  void ShowOnly(int iIndex);

  int m_iCurSel = -1;
};

}  // namespace DuiLib
