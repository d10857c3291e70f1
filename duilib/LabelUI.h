// CLabelUI: a control that shows a text with a font, colours, alignment and padding.
#pragma once

#include "duilib/ControlUI.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  std::wstring_view GetClass() const override;
  void* GetInterface(std::wstring_view name) override;

  void SetTextStyle(UINT uStyle);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD c);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD c);
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  RECT GetTextPadding() const { return m_rcTextPadding; }
  void SetTextPadding(RECT rc);  // design pixels
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetShowHtml(bool bShowHtml = true);
  bool IsAutoCalcWidth() const { return m_bAutoCalcWidth; }
  void SetAutoCalcWidth(bool bAuto);

  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void PaintText(HDC hDC) override;

 protected:
  // The colour text is drawn with in the current state (the window's defaults when the
  // control sets none).
  DWORD ResolveTextColor(DWORD dwColor) const;

  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT m_rcTextPadding{};
  bool m_bShowHtml = false;
  bool m_bAutoCalcWidth = false;
};

}  // namespace DuiLib
