// The kit's list: CListUI (a header and a scrolling body of rows), the rows
// CListContainerElementUI, the header CListHeaderUI with its items, and the interfaces
// between a list and its rows (IListOwnerUI, IListItemUI), which other lists of the system
// (the touch list, the combo) share: a row asks its owner for the look of rows (TListInfoUI)
// and hands it the input it does not use; the owner keeps the single selection. The owner's
// side that the lists have in common, with the rows' attributes, is CListOwnerUI
// (ListOwnerUI.h).
//
// Selection rules: SelectItem(i) of the current index is true and changes nothing; otherwise
// the old row is unselected first, a negative index only clears, and a row that is missing,
// hidden, disabled or no list item leaves no selection (false). A new selection is scrolled
// into view, optionally focused, and announced with "itemselect" (wParam the new index,
// lParam the previous one or -1). Rows send "itemdown" when pressed (before they select
// themselves) and "itemclick" when released over themselves; "itemactivate" on a double
// click or Enter.
#pragma once

#include "duilib/FingerScroll.h"
#include "duilib/HorizontalLayoutUI.h"
#include "duilib/LabelUI.h"
#include "duilib/ListOwnerUI.h"
#include "duilib/VerticalLayoutUI.h"

namespace DuiLib {

class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* pOwner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool bSelect = true) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool bExpand = true) = 0;
    virtual void DrawItemText(HDC hDC, const RECT& rcItem) = 0;
};

// The one column header of a list; its items' widths become the list's columns.
class CListHeaderItemUI : public CLabelUI {
public:
    CListHeaderItemUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void DoEvent(TEventUI& event) override;

private:
    bool m_bPressed = false;
};

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    CListHeaderUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    SIZE EstimateSize(SIZE szAvailable) override;
};

// Searches of lists whose items answer "ListItem": an item is selectable when it is a list
// item, visible and enabled.
bool IsSelectableListItem(CControlUI* p);
// The first selectable item at or after iIndex (clamped into the list), -1 for none.
int FindSelectableForward(const IContainerUI& items, int iIndex);
// The last selectable item at or before iIndex, else the first from 0; -1 for none.
int FindSelectableBackward(const IContainerUI& items, int iIndex);
// The selection change of the kit's lists: the current item (iCurSel) is unselected and
// iCurSel becomes -1; then the item at iIndex is selected when it is selectable and accepts.
// False, leaving -1, when it cannot; the caller scrolls, focuses and notifies.
bool ChangeListSelection(const IContainerUI& items, int& iCurSel, int iIndex);
// Keeps iCurSel right after the item at iIndex was removed. Returns the index to select
// in place of a removed selected item (-1 for none, iCurSel then -1), else -2.
int SelectionAfterRemove(const IContainerUI& items, int& iCurSel, int iIndex);
// Gives the list items from iFirst on their index again.
void RenumberListItems(const IContainerUI& items, int iFirst);
// Bookkeeping after an item was inserted at iIndex: a list item learns its owner and index,
// the later items are renumbered and a selection at or after iIndex moves up by one.
void AdoptListItem(CControlUI* pOwner, const IContainerUI& items, int iIndex, int& iCurSel);
// The keys of the kit's lists: Up and Down select the neighbouring selectable item, Home the
// first and End the last (taking the focus), Page Up and Page Down page the view, Enter
// activates the selected item. False for any other key.
bool HandleListKey(IListOwnerUI& owner, CContainerUI& view, const IContainerUI& items, WPARAM key);

class CListBodyUI : public CVerticalLayoutUI {
public:
    std::wstring_view GetClass() const override { return L"ListBodyUI"; }
};

class CListUI : public CVerticalLayoutUI, public CListOwnerUI {
public:
    CListUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override { return 1; }

    CListHeaderUI* GetHeader() const { return m_pHeader; }
    CContainerUI* GetList() const { return m_pList; }

    // The item operations act on the rows (the body); a ListHeader added replaces the header.
    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    void DoEvent(TEventUI& event) override;
    // Scrolls the body so that the row is wholly visible.
    void EnsureVisible(int iIndex);

protected:
    // Gives the rows from iFirst on their index again.
    void Renumber(int iFirst);

public:
    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE szPos) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

protected:
    CListHeaderUI* m_pHeader;
    CListBodyUI* m_pList;
    // The rows scroll with the finger (the body follows a drag) and the wheel moves a row.
    CFingerScroll m_finger{false};
};

// A row made of any controls. Its look comes from the owner's TListInfoUI.
class CListContainerElementUI : public CContainerUI, public IListItemUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override { return 1; }

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool bSelect = true) override;
    bool IsExpanded() const override { return false; }
    bool Expand(bool = true) override { return false; }
    void DrawItemText(HDC, const RECT&) override {}
    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;

    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    void DrawItemBk(HDC hDC);

    int m_iIndex = -1;
    bool m_bSelected = false;
    bool m_bPressed = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

// A row that shows its text in the owner's item font and colours (the combo's items).
class CListLabelElementUI : public CListContainerElementUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void PaintText(HDC hDC) override;
};

}  // namespace DuiLib
