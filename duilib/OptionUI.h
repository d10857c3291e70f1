// COptionUI: a button with a selected state. Options of one group (same "group" name in
// one window) are exclusive: selecting one unselects the others, and only the newly
// selected option sends "selectchanged".
#pragma once

#include "duilib/ButtonUI.h"

namespace DuiLib {

class COptionUI : public CButtonUI {
 public:
  COptionUI();
  ~COptionUI() override;
  std::wstring_view GetClass() const override;
  void* GetInterface(std::wstring_view name) override;

  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;

  std::wstring GetGroup() const { return m_sGroupName; }
  void SetGroup(std::wstring_view group);
  bool IsSelected() const { return m_bSelected; }
  // Selects or unselects; with bTriggerEvent false no "selectchanged" is sent.
  virtual void Selected(bool bSelected, bool bTriggerEvent = true);
  // Sets the state and redraws only: no group handling, no notification.
  void SelectedNoMsg(bool bSelected);

  std::wstring GetSelectedImage() const { return m_sSelectedImage; }
  void SetSelectedImage(std::wstring_view image);
  void SetSelectedTextColor(DWORD c) { m_dwSelectedTextColor = c; }
  DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor; }
  void SetSelectedBkColor(DWORD c) { m_dwSelectedBkColor = c; }
  DWORD GetSelectedBkColor() const { return m_dwSelectedBkColor; }

  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 protected:
  bool m_bSelected = false;
  std::wstring m_sGroupName;
  DWORD m_dwSelectedBkColor = 0;
  DWORD m_dwSelectedTextColor = 0;
  std::wstring m_sSelectedImage;
  std::wstring m_sSelectedHotImage;
  std::wstring m_sSelectedPushedImage;
  std::wstring m_sSelectedForeImage;
};

}  // namespace DuiLib
