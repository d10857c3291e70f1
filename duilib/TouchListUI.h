// CTouchListUI: the list of a touch panel. A tile layout of list items (rows of several
// columns) that scrolls when a finger drags across it and keeps one selection, with the
// selection rules of the kit's list (see ListUI.h). Its items are the kit's list items: the
// list tells them their owner and index, and they read their look from its TListInfoUI.
//
// Placement: with automatic layout (the default) the tile layout's equal cells; without
// it, packed placement: every cell is as wide as its own item, each row as tall as its
// tallest item. The wheel and keys scroll and select as in the kit's list; the wheel never
// selects.
#pragma once

#include "duilib/FingerScroll.h"
#include "duilib/ListUI.h"
#include "duilib/TileLayoutUI.h"

namespace DuiLib {

class CTouchListUI : public CTileLayoutUI, public CListOwnerUI {
public:
    CTouchListUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override { return 1; }

    // Item operations keep the items' owner and index and the selection.
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    void DoEvent(TEventUI& event) override;

    // Scrolls vertically so that the row of the item is at the top; an index out of range
    // changes nothing.
    void ScrollToItem(int iIndex);
    // The number of columns of the current placement (at least 1).
    int GetCurrentColumns() const;
    bool IsTouching() const { return m_finger.IsTouching(); }

    // The disabled rows' text colour (SetDisabledItemTextColor by the list's name).
    void SetItemDisabledTextColor(DWORD c) { SetDisabledItemTextColor(c); }
    bool IsAutoLayout() const { return m_bAutoLayout; }
    void SetAutoLayout(bool bAuto);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

protected:
    // Packed placement: cells as wide as their items.
    void SetPosPacked();
    // Scrolls vertically by exactly what makes the item wholly visible.
    void EnsureVisible(int iIndex);

    bool m_bAutoLayout = true;
    int m_nPackedColumns = 1;  // the columns of the last packed placement
    CFingerScroll m_finger{true};
};

}  // namespace DuiLib
