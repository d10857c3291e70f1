// CDuiDragControlUI: what every control carries for drag and drop between controls. It is
// the first base of CControlUI, so each control can be a drag source ("drag"), a drop
// target ("drop") accepting one payload type ("dropdata"), and can show a placeholder
// (a "virtual control") where a dragged item would land. The drag controller that runs
// the operation lives with the system's additions and talks to controls through the
// drag events 1001 to 1003 and the operations below.
#pragma once

#include <string>
#include <string_view>

#include "duilib/UIDefs.h"

struct _cairo_surface;

namespace DuiLib {

class CDuiDragControlUI {
 public:
  CDuiDragControlUI() = default;
  virtual ~CDuiDragControlUI();
  CDuiDragControlUI(const CDuiDragControlUI&) = delete;
  CDuiDragControlUI& operator=(const CDuiDragControlUI&) = delete;

  virtual bool IsDropEnabled() const { return m_bDropEnabled; }
  virtual void SetDropEnabled(bool bEnable) { m_bDropEnabled = bEnable; }
  virtual bool IsDragEnabled() const { return m_bDragEnabled; }
  virtual void SetDragEnabled(bool bEnable) { m_bDragEnabled = bEnable; }
  virtual std::wstring GetDropData() const { return m_sDropData; }
  virtual void SetDropData(std::wstring_view data) { m_sDropData = data; }
  // Handles the drag attributes; the kit's controls call it after their own attributes.
  virtual void SetAttribute(std::wstring_view name, std::wstring_view value);
  virtual void SetDragShadowSize(SIZE sz) { m_szDragShadow = sz; }
  virtual SIZE GetDragShadowSize() const { return m_szDragShadow; }
  // The image shown under the finger; the control keeps a reference (null clears it).
  virtual void SetDragImage(_cairo_surface* image);
  virtual _cairo_surface* GetDragImage() const { return m_pDragImage; }
  virtual void SetDragShadowAlpha(BYTE alpha) { m_uShadowAlpha = alpha; }
  virtual BYTE GetDragShadowAlpha() const { return m_uShadowAlpha; }
  virtual void SetAutoRespond(bool bAuto) { m_bAutoRespond = bAuto; }
  virtual bool IsAutoRespond() const { return m_bAutoRespond; }
  virtual void SetVirtualCtrlSize(SIZE sz) { m_szPlaceholder = sz; }
  virtual SIZE GetVirtualCtrlSize() const { return m_szPlaceholder; }
  virtual void SetVirtualCtrlBkColor(DWORD color) { m_dwPlaceholderColor = color; }
  virtual DWORD GetVirtualCtrlBkColor() const { return m_dwPlaceholderColor; }
  virtual void SetVirtualCtrlPadding(RECT rc) { m_rcPlaceholderPadding = rc; }
  virtual RECT GetVirtualCtrlPadding() const { return m_rcPlaceholderPadding; }
  // Drag events (1001 enter, 1002 over with wParam the source and lParam a pointer to the
  // screen point, 1003 leave) sent to this control while it responds automatically.
  virtual void DoEvent(TEventUI& event);
  virtual void OnDragEnter() {}
  // A vertical or horizontal layout shows the placeholder where the point (client
  // coordinates) would insert.
  virtual void OnDragOver(CControlUI* pSource, int x, int y);
  virtual void OnDragLeave();

  CControlUI* GetPlaceholder() const { return m_pPlaceholder; }
  // Where a drop at the point would insert into this layout (the child count when after
  // everything or outside it); -1 for a control that is not a vertical or horizontal layout.
  int InsertionIndex(int x, int y);

 protected:
  // Shows the placeholder at an insertion index of this container (-1 removes it).
  void ShowPlaceholder(int index);

  CControlUI* m_pPlaceholder = nullptr;  // owned by this container's children
  SIZE m_szDragShadow{};
  SIZE m_szPlaceholder{};
  DWORD m_dwPlaceholderColor = 0;
  RECT m_rcPlaceholderPadding{};
  std::wstring m_sDropData;
  _cairo_surface* m_pDragImage = nullptr;
  bool m_bDragEnabled = false;
  bool m_bDropEnabled = false;
  bool m_bAutoRespond = true;
  BYTE m_uShadowAlpha = 150;
};

}  // namespace DuiLib
