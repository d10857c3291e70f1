// CTouchListUI: the list of a touch panel. A tile layout of list items (rows of several
// columns) that scrolls when a finger drags across it and keeps one selection, with the
// selection rules of the kit's list (see ListUI.h). Its items are the kit's list items: the
// list tells them their owner and index, and they read their look from its TListInfoUI.
//
// Placement: with automatic layout (the default) the tile layout's equal cells; without
// it, packed placement: every cell is as wide as its own item, each row as tall as its
// tallest item. The wheel and keys scroll and select as in the kit's list; the wheel never
// selects.
//
// Bound rows: a page with many entries hands the list their number and a binder in place of
// one row per entry (SetBoundRows). The list then makes rows only for the entries in view
// (automatic placement, every row as tall as the first) and binds a row to another entry as
// it scrolls, so that filling a list of 5,000 entries makes as many rows as one of 20. The
// selection, GetEntryOfRow and GetRowOfEntry count in entries; GetCount and GetItemAt still
// count the rows made. The rows belong to the list while they are bound: adding, inserting,
// moving or removing single items is refused (and reported on stderr); RemoveAll or a null
// binder ends the bound rows.
//
// A press belongs to the entry its row showed when the finger went down, known by the key the
// binder gives the entry (IRowBinder::RowKey). Every refresh and every scroll compares, row by
// row, the key a row showed with the key it shows now: a row that keeps its key keeps a press
// waiting on it (a tap is not lost to a refresh that changes other rows, whatever the page
// says of its entries); a row that comes to show another key, or none, drops it
// (CPaintManagerUI::DropPressOn): its release clicks, ticks and selects nothing, and it starts no
// drag.
//
// Keyed rows: a page whose rows take heights of their own (an unfolded row), which bound rows
// cannot lay out, gives its entries through a binder all the same (SetKeyedRows). The list then
// makes one row per entry and keeps each row with its entry's key: given the entries again, the
// row of a key still shown is the same control at the entry's new place, so that a press on it,
// a drag through it and the look the page gave it follow the entry; the rows of keys gone are
// destroyed, and a press waiting on one with them.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "duilib/FingerScroll.h"
#include "duilib/ListUI.h"
#include "duilib/TileLayoutUI.h"

namespace DuiLib {

// What a list with bound rows asks of its page.
class IRowBinder {
public:
    virtual ~IRowBinder() = default;
    // A new row (the page's row template), bound before it is shown.
    virtual CControlUI* MakeRow() = 0;
    // Fills the row for the entry (0 to the count less 1): texts, cases, ticks. A row shows one
    // entry after another, so the bind sets everything an entry may change on it.
    virtual void BindRow(CControlUI* pRow, int nEntry) = 0;
    // The row is about to be destroyed by the list (not called when the list itself goes): the
    // page drops what it keeps about it.
    virtual void ReleaseRow(CControlUI* /*pRow*/) {}
    // False when a row may show one entry only (its drawing starts from the template's look):
    // a row that comes into view for another entry is then made anew.
    virtual bool ReusesRows() const { return true; }
    // The identity of the entry (0 to the count less 1): the same key for the same entry in
    // every list the page gives, another key for another entry (an endpoint's id, a book index
    // with the entry's own texts, a user's name). A press, a drag and the selection follow it.
    virtual std::string RowKey(int nEntry) const = 0;
};

// A binder made of two functions, for a page that keeps them beside its list.
class CRowBinder : public IRowBinder {
public:
    using KeyFn = std::function<std::string(int)>;
    CRowBinder(std::function<CControlUI*()> make, std::function<void(CControlUI*, int)> bind,
               KeyFn key, bool bReuseRows = true)
        : m_make(std::move(make)),
          m_bind(std::move(bind)),
          m_key(std::move(key)),
          m_bReuseRows(bReuseRows) {}
    CControlUI* MakeRow() override { return m_make(); }
    void BindRow(CControlUI* pRow, int nEntry) override { m_bind(pRow, nEntry); }
    void ReleaseRow(CControlUI* pRow) override {
        if (m_release) m_release(pRow);
    }
    bool ReusesRows() const override { return m_bReuseRows; }
    std::string RowKey(int nEntry) const override { return m_key(nEntry); }
    // The function told of a row about to be destroyed.
    void SetRelease(std::function<void(CControlUI*)> release) { m_release = std::move(release); }

private:
    std::function<CControlUI*()> m_make;
    std::function<void(CControlUI*, int)> m_bind;
    std::function<void(CControlUI*)> m_release;
    KeyFn m_key;
    bool m_bReuseRows;
};

// What a list given its bound rows again keeps of what the operator sees.
enum class EmBoundKeep {
    nothing,            // another list: back to the top, no selection
    place,              // the list changed: the scroll position stays (within the new end)
    placeAndSelection,  // the same entries again: the scroll position and the selection stay
};

// What a page's list keeps each time the page gives its rows again: the operator's place while
// the page shows the same choice of entries (the same search text, the same filter), so that a
// notice that changes the entries does not send the operator back to the top; the selection
// too while the entries are the same ones in the same order, by their keys (IRowBinder::RowKey).
// Another choice starts at the top.
class CBoundPlace {
public:
    // choice names what the page shows; rows gives the keys of the nEntries shown entries.
    EmBoundKeep Next(std::wstring choice, const IRowBinder& rows, int nEntries) {
        std::vector<std::string> keys;
        keys.reserve(static_cast<size_t>(std::max(0, nEntries)));
        for (int e = 0; e < nEntries; ++e) keys.push_back(rows.RowKey(e));
        EmBoundKeep keep = EmBoundKeep::nothing;
        if (m_bGiven && choice == m_strChoice)
            keep = keys == m_vecKeys ? EmBoundKeep::placeAndSelection : EmBoundKeep::place;
        m_bGiven = true;
        m_strChoice = std::move(choice);
        m_vecKeys = std::move(keys);
        return keep;
    }

private:
    bool m_bGiven = false;
    std::wstring m_strChoice;
    std::vector<std::string> m_vecKeys;
};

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

    // The list shows nEntries entries through the binder (not owned; it must outlive the
    // list or be replaced): the rows made before are kept and bound again (a binder that does
    // not reuse rows gets new ones). By default the selection is cleared and the view goes back
    // to the top; a page that shows the same list again keeps the operator's place (keep). A
    // null binder or no entries empties the list; removing all ends the bound rows.
    void SetBoundRows(IRowBinder* pBinder, int nEntries, EmBoundKeep keep = EmBoundKeep::nothing);
    bool HasBoundRows() const { return m_pBinder != nullptr; }
    // The entries bound, or the items when the rows are not bound.
    int GetEntryCount() const;
    // The entry a row shows (its item index when the rows are not bound), -1 for a control that
    // is no row of the list.
    int GetEntryOfRow(CControlUI* pRow) const;
    // The row that shows the entry, null when it is out of view.
    CControlUI* GetRowOfEntry(int nEntry) const;
    // The key of the entry the bound row shows; empty for a row that shows none, or no row.
    std::string GetKeyOfRow(const CControlUI* pRow) const;
    // The key of the entry shown by the bound row that holds the control (or is it), empty when
    // it is in no bound row.
    static std::string EntryKeyOf(const CControlUI* pControl);
    // Binds the rows in view again (after the page changed what its entries show).
    void RebindRows();
    // Keyed rows: the list shows the binder's nEntries entries, one row each, in order (items,
    // laid out as the placement lays items; not bound rows). A row that showed an entry's key
    // shows that entry again, moved to its place; the other entries get rows the binder makes (an
    // entry it makes none for is left out), and the rows of keys no longer shown, or of none, are
    // destroyed, the binder told first. Every row is bound again once it stands at its place.
    // With keep nothing the view goes back to the top without selection; otherwise the first
    // row in view that stays keeps its place on the screen (a view at the top stays there) and
    // the selection stays on its row while the row stays. The binder is not kept.
    void SetKeyedRows(IRowBinder& rows, int nEntries, EmBoundKeep keep = EmBoundKeep::nothing);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

protected:
    // Packed placement: cells as wide as their items.
    void SetPosPacked();
    // Scrolls vertically by exactly what makes the item wholly visible.
    void EnsureVisible(int iIndex);

    // Bound rows: lays out the rows of the entries in view, binding those that changed entry.
    void SetPosBound();
    // The height of a bound row with its padding (from the first row made), 0 when none.
    int BoundRowHeight(int cellWidth);
    // Every made row is to be bound again (a row never bound stays fresh).
    void ForgetRowEntries();
    // Makes one more bound row at the end of the rows; false when the binder makes none.
    bool MakeBoundRow();
    // Destroys the bound row at the slot, telling the binder first.
    void DropBoundRow(int iSlot);
    // The row shows another entry, or none: a press waiting on it is dropped.
    void DropPressOn(CControlUI* pRow);
    // An item operation on bound rows: refused, and said so on stderr.
    bool RefuseOnBoundRows(const char* operation) const;

    bool m_bAutoLayout = true;
    IRowBinder* m_pBinder = nullptr;
    int m_nEntries = 0;
    // The key of the entry each made row showed last (empty: none); a row's press is dropped
    // when its key changes.
    std::vector<std::string> m_vecRowKey;
    // The entry each made row shows (-1: none, kFreshRow: none ever); a row shows the entries whose
    // index modulo the number of rows is its own, so scrolling binds only the rows that come in.
    std::vector<int> m_vecRowEntry;
    static constexpr int kFreshRow = -2;
    // The key of each keyed row (SetKeyedRows), until the row leaves the list.
    std::unordered_map<const CControlUI*, std::string> m_mapKeyedRow;
    int m_nBoundColumns = 1;  // the columns and row stride of the last bound placement
    int m_nBoundStride = 0;
    int m_nPackedColumns = 1;  // the columns of the last packed placement
    CFingerScroll m_finger{true};
};

}  // namespace DuiLib
