// CScrollBarUI: the scroll bar of a container ("vscrollbar", "hscrollbar"): a track with a
// thumb whose size shows the visible part and whose place shows the scroll position, and a
// button at each end that scrolls by a line. Dragging the thumb scrolls the owner; a press
// on the track pages. The bar lies over the right (or bottom) edge of its owner's inner area
// and shows only while there is something to scroll; it does not narrow the content.
// Attributes of the bar come from the owner's "vscrollbarstyle" / "hscrollbarstyle".
#pragma once

#include "duilib/ControlUI.h"

namespace DuiLib {

class CScrollBarUI : public CControlUI {
 public:
  CScrollBarUI();
  std::wstring_view GetClass() const override;
  void* GetInterface(std::wstring_view name) override;

  CContainerUI* GetOwner() const { return m_pOwner; }
  void SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }
  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool bHorizontal);
  int GetScrollRange() const { return m_nRange; }
  void SetScrollRange(int nRange);
  int GetScrollPos() const { return m_nScrollPos; }
  void SetScrollPos(int nPos);
  // The visible length of the content (the owner's inner size along the bar).
  void SetPageSize(int nPage) { m_nPage = nPage; }
  int GetLineSize() const { return m_nLineSize; }
  void SetLineSize(int nSize) { m_nLineSize = nSize; }
  bool IsShowButtons() const { return m_bShowButtons; }
  RECT GetThumbRect() const { return m_rcThumb; }

  // Places the bar over its owner's inner rectangle and shows it when there is a range.
  void Place(const RECT& rcInner);

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

 private:
  void ScrollOwnerTo(int nPos);

  CContainerUI* m_pOwner = nullptr;
  bool m_bHorizontal = false;
  bool m_bShowButtons = false;
  int m_nRange = 0;
  int m_nScrollPos = 0;
  int m_nPage = 0;
  int m_nLineSize = 8;
  int m_cxyFixed = 10;
  RECT m_rcButton1{};
  RECT m_rcButton2{};
  RECT m_rcThumb{};
  bool m_bDragging = false;
  POINT m_ptDragStart{};
  int m_nDragStartPos = 0;
  DWORD m_dwTrackColor = 0x40000000;
  DWORD m_dwThumbColor = 0xA0606060;
  DWORD m_dwButtonColor = 0x60404040;
  std::wstring m_sBkImage;
  std::wstring m_sThumbImage;
};

}  // namespace DuiLib
