#include "duilib/TouchListUI.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "duilib/ControlEvents.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/UIUtils.h"
#include "win32/messages.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
int Clamp(int x, int lo, int hi) {
    return std::max(lo, std::min(x, hi));
}
IListItemUI* ListItemOf(CControlUI* p) {
    return p != nullptr ? static_cast<IListItemUI*>(p->GetInterface(L"ListItem")) : nullptr;
}
// A colour whose first character, whatever it is, is skipped; hexadecimal ARGB follows.
DWORD ParseItemColor(std::wstring_view value) {
    if (value.size() < 2) return 0;
    std::wstring digits(value.substr(1));
    return static_cast<DWORD>(std::wcstoul(digits.c_str(), nullptr, 16));
}

using enum CListOwnerUI::ItemAttribute;
// The touch list takes only the rows' images and text colours; the selected rows' image is
// seen at the next paint, the others redraw at once.
constexpr unsigned kTouchListItemAttributes = kItemBkImage | kItemSelectedImage | kItemHotImage |
                                              kItemDisabledImage | kItemTextColor |
                                              kItemSelectedTextColor | kItemDisabledTextColor;
constexpr CListOwnerUI::ItemRules kTouchListItemRules{
    kTouchListItemAttributes, kTouchListItemAttributes & ~kItemSelectedImage, ParseItemColor};
}  // namespace

CTouchListUI::CTouchListUI() : CListOwnerUI(this, kTouchListItemRules) {}

std::wstring_view CTouchListUI::GetClass() const {
    return L"TouchListUI";
}

void* CTouchListUI::GetInterface(std::wstring_view name) {
    if (name == L"TouchList"sv) return this;
    if (name == L"IListOwner"sv) return static_cast<IListOwnerUI*>(this);
    return CTileLayoutUI::GetInterface(name);
}

// --- items and selection -----------------------------------------------------------

bool CTouchListUI::RefuseOnBoundRows(const char* operation) const {
    std::fprintf(stderr, "duilib: TouchList \"%s\": %s refused: its rows are bound to entries\n",
                 WideToUtf8(GetName()).c_str(), operation);
    return false;
}

bool CTouchListUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    // Bound rows stand where their entries are.
    if (HasBoundRows()) return RefuseOnBoundRows("SetItemIndex");
    int from = GetItemIndex(pControl);
    if (from < 0) return false;
    CControlUI* selected = GetItemAt(m_iCurSel);
    if (!CTileLayoutUI::SetItemIndex(pControl, iIndex)) return false;
    RenumberListItems(*this, std::min(from, iIndex));
    if (selected != nullptr) m_iCurSel = GetItemIndex(selected);
    return true;
}

bool CTouchListUI::Add(CControlUI* pControl) {
    return AddAt(pControl, GetCount());
}

bool CTouchListUI::AddAt(CControlUI* pControl, int iIndex) {
    // The page changes its entries and gives their number again.
    if (HasBoundRows()) return RefuseOnBoundRows("AddAt");
    if (!CTileLayoutUI::AddAt(pControl, iIndex)) return false;
    AdoptListItem(this, *this, iIndex, m_iCurSel);
    return true;
}

bool CTouchListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    if (HasBoundRows()) return RefuseOnBoundRows("Remove");
    int i = GetItemIndex(pControl);
    return i >= 0 && RemoveAt(i, bDoNotDestroy);
}

bool CTouchListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (HasBoundRows()) return RefuseOnBoundRows("RemoveAt");
    const CControlUI* removed = GetItemAt(iIndex);
    if (!CTileLayoutUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    m_mapKeyedRow.erase(removed);
    RenumberListItems(*this, iIndex);
    int next = SelectionAfterRemove(*this, m_iCurSel, iIndex);
    if (next >= 0) SelectItem(next, false);
    return true;
}

void CTouchListUI::RemoveAll() {
    if (m_pBinder != nullptr) {
        // The binder hears of every row it made before the rows go.
        IRowBinder* binder = std::exchange(m_pBinder, nullptr);
        for (CControlUI* row : m_items) binder->ReleaseRow(row);
    }
    m_nEntries = 0;
    m_vecRowEntry.clear();
    m_vecRowKey.clear();
    m_mapKeyedRow.clear();
    m_iCurSel = -1;
    CTileLayoutUI::RemoveAll();
}

bool CTouchListUI::SelectItem(int iIndex, bool bTakeFocus) {
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    if (HasBoundRows()) {
        // The rows show the selection as they are laid out.
        const bool valid = iIndex >= 0 && iIndex < m_nEntries;
        m_iCurSel = valid ? iIndex : -1;
        if (!RectEmpty(m_rcItem)) SetPos(m_rcItem, false);
        if (!valid) return false;
    } else if (!ChangeListSelection(*this, m_iCurSel, iIndex)) {
        return false;
    }
    EnsureVisible(iIndex);
    if (bTakeFocus) {
        if (CControlUI* row = GetRowOfEntry(iIndex)) row->SetFocus();
    }
    // The selection is made; nothing of the list is touched after the handlers.
    if (m_pManager != nullptr)
        (void)m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), old);
    return true;
}

void CTouchListUI::EnsureVisible(int iIndex) {
    if (HasBoundRows()) {
        if (RectEmpty(m_rcItem)) return;
        if (IsUpdateNeeded() || m_nBoundStride == 0) SetPos(m_rcItem, false);
        if (m_nBoundStride == 0) return;
        const RECT inner = GetInnerRect();
        const int top = iIndex / m_nBoundColumns * m_nBoundStride;
        const int bottom = top + m_nBoundStride - m_iChildPadding;
        int y = m_szScrollPos.cy;
        if (top < y)
            y = top;
        else if (bottom > y + (inner.bottom - inner.top))
            y = bottom - (inner.bottom - inner.top);
        if (y == m_szScrollPos.cy) return;
        SetScrollPos(SIZE{m_szScrollPos.cx, y});
        SetPos(m_rcItem, false);
        return;
    }
    CControlUI* control = GetItemAt(iIndex);
    if (control == nullptr || RectEmpty(m_rcItem)) return;
    // Items added just now have no place yet.
    if (IsUpdateNeeded() || control->IsUpdateNeeded()) SetPos(m_rcItem, false);
    RECT inner = GetInnerRect();
    RECT rc = control->GetPos();
    int dy = 0;
    if (rc.top < inner.top)
        dy = rc.top - inner.top;
    else if (rc.bottom > inner.bottom)
        dy = rc.bottom - inner.bottom;
    if (dy == 0) return;
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + dy});
    SetPos(m_rcItem, false);
}

int CTouchListUI::GetCurrentColumns() const {
    if (!m_bAutoLayout && !HasBoundRows()) return m_nPackedColumns;
    RECT inner = GetInnerRect();
    return TileColumns(inner.right - inner.left);
}

// NOTE: the item's row lands at the top where the placement put it, so that rows of other
// heights above it (an unfolded row) count as they are; a list not placed yet counts every
// row as tall as the first item with its padding and the child padding.
void CTouchListUI::ScrollToItem(int iIndex) {
    if (HasBoundRows()) {
        if (iIndex < 0 || iIndex >= m_nEntries) return;
        if ((IsUpdateNeeded() || m_nBoundStride == 0) && !RectEmpty(m_rcItem))
            SetPos(m_rcItem, false);
        if (m_nBoundStride > 0)
            SetScrollPos(SIZE{m_szScrollPos.cx, iIndex / m_nBoundColumns * m_nBoundStride});
        return;
    }
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return;
    if (IsUpdateNeeded() && !RectEmpty(m_rcItem)) SetPos(m_rcItem, false);
    CControlUI* first = m_items.front();
    int height = first->GetHeight();
    if (height <= 0) return;
    const int columns = GetCurrentColumns();
    if (!RectEmpty(m_rcItem)) {
        // The top of the item's row: the least top of its items less their padding.
        const int begin = iIndex / columns * columns;
        const int end = std::min(begin + columns, static_cast<int>(m_items.size()));
        int top = 0;
        bool placed = false;
        for (int i = begin; i < end; ++i) {
            CControlUI* p = m_items[static_cast<size_t>(i)];
            if (!p->IsVisible() || p->IsFloat()) continue;
            const int t = p->GetPos().top - p->GetPadding().top;
            top = placed ? std::min(top, t) : t;
            placed = true;
        }
        if (placed) {
            SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + top - GetInnerRect().top});
            return;
        }
    }
    RECT pad = first->GetPadding();
    int row = height + pad.top + pad.bottom + m_iChildPadding;
    SetScrollPos(SIZE{m_szScrollPos.cx, iIndex / columns * row});
}

// --- input -------------------------------------------------------------------------

void CTouchListUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event)) {
        if (!PassMouseToParent(this, event)) CTileLayoutUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_KEYDOWN:
            if (HasBoundRows()) {
                // Bound rows: the neighbouring entry, or a page.
                const auto key = event.wParam;
                if (key == win32::VK_UP || key == win32::VK_DOWN) {
                    const int step = key == win32::VK_UP ? -1 : 1;
                    const int next = m_iCurSel < 0 ? 0 : m_iCurSel + step;
                    SelectItem(Clamp(next, 0, m_nEntries - 1), true);
                    return;
                }
                if (key == win32::VK_PRIOR || key == win32::VK_NEXT) {
                    key == win32::VK_PRIOR ? PageUp() : PageDown();
                    return;
                }
                break;
            }
            if (HandleListKey(*this, *this, *this, event.wParam)) return;
            break;
        case UIEVENT_SCROLLWHEEL:
            WheelByRow(this, nullptr, event.wParam == SB_LINEUP);
            return;
        default:
            if (m_finger.DoEvent(this, event)) return;
            break;
    }
    CTileLayoutUI::DoEvent(event);
}

// --- placement -----------------------------------------------------------------------

void CTouchListUI::SetPos(RECT rc, bool bNeedInvalidate) {
    if (HasBoundRows()) {
        CControlUI::SetPos(rc, bNeedInvalidate);
        SetPosBound();
        return;
    }
    if (m_bAutoLayout) {
        CTileLayoutUI::SetPos(rc, bNeedInvalidate);
        return;
    }
    CControlUI::SetPos(rc, bNeedInvalidate);
    SetPosPacked();
}

void CTouchListUI::SetPosPacked() {
    RECT r = GetInnerRect();
    if (m_items.empty()) {
        ProcessScrollBar(r, 0, 0);
        return;
    }
    int columns = m_szItem.cx > 0 ? (r.right - r.left) / m_szItem.cx : m_nColumns;
    columns = std::max(1, columns);
    m_nPackedColumns = columns;
    const int half = m_iChildPadding / 2;
    auto isFlow = [](CControlUI* p) { return p->IsVisible() && !p->IsFloat(); };

    // The height of the row that starts at item i: its tallest item, estimated within the
    // first item's minimum and maximum sizes, with its padding.
    auto rowHeight = [&](size_t i) {
        CControlUI* first = m_items[i];
        int height = 0;
        for (int n = 0; i < m_items.size() && n < columns; ++i) {
            CControlUI* p = m_items[i];
            if (!isFlow(p)) continue;
            RECT pad = p->GetPadding();
            int gap = (n == 0 || n == columns - 1) ? half : m_iChildPadding;
            int availW =
                Clamp(0 - pad.left - pad.right - gap, first->GetMinWidth(), first->GetMaxWidth());
            SIZE sz = p->EstimateSize(SIZE{availW, 9999});
            sz.cy = Clamp(sz.cy, first->GetMinHeight(), first->GetMaxHeight());
            height = std::max<int>(height, sz.cy + pad.top + pad.bottom);
            ++n;
        }
        return height;
    };

    const int rowStart = r.left - m_szScrollPos.cx;
    int x = rowStart, y = r.top - m_szScrollPos.cy;
    int rowH = 0, count = 0;
    int right = r.left, bottom = r.top;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* p = m_items[i];
        if (!p->IsVisible()) continue;
        if (p->IsFloat()) {
            SetFloatPos(p);
            continue;
        }
        int column = count % columns;
        if (column == 0) rowH = rowHeight(i);
        RECT pad = p->GetPadding();
        SIZE sz = p->EstimateSize(SIZE{0, rowH - pad.top});
        if (sz.cy == 0) sz.cy = rowH - pad.top;
        sz.cx = Clamp(sz.cx, p->GetMinWidth(), p->GetMaxWidth());
        sz.cy = Clamp(sz.cy, p->GetMinHeight(), p->GetMaxHeight());
        int cellW = sz.cx + pad.left + pad.right;
        RECT cell{x + pad.left - (column == 0 ? half : 0), y + pad.top,
                  x + cellW + (column == columns - 1 ? half : 0), y + rowH};
        int left = cell.left + (cell.right - cell.left - sz.cx) / 2;
        int top = cell.top + (cell.bottom - cell.top - sz.cy) / 2;
        p->SetPos(RECT{left, top, left + sz.cx, top + sz.cy}, false);
        // NOTE: the widest row counts, not only the last one, so that no row is cut off.
        right = std::max<int>(right, cell.right);
        bottom = cell.bottom;
        if (++count % columns == 0) {
            x = rowStart;
            y += rowH + m_iChildPadding;
            rowH = 0;
        } else {
            x += cellW + m_iChildPadding;
        }
    }
    ProcessScrollBar(r, right - r.left + m_szScrollPos.cx, bottom - r.top + m_szScrollPos.cy);
}

// --- bound rows ------------------------------------------------------------------------

void CTouchListUI::SetBoundRows(IRowBinder* pBinder, int nEntries, EmBoundKeep keep) {
    if (pBinder == nullptr) {
        RemoveAll();
        return;
    }
    // Rows of another binder are another page's template, and another list.
    if (m_pBinder != pBinder) keep = EmBoundKeep::nothing;
    // A press waiting on a row stays while the row shows the same key (SetPosBound).
    const SIZE scroll = keep == EmBoundKeep::nothing ? SIZE{} : m_szScrollPos;
    const int sel = keep == EmBoundKeep::placeAndSelection && m_iCurSel < nEntries ? m_iCurSel : -1;
    if (m_pBinder != pBinder || !pBinder->ReusesRows()) RemoveAll();
    m_pBinder = pBinder;
    m_nEntries = std::max(0, nEntries);
    m_iCurSel = sel;
    ForgetRowEntries();
    // A shorter list is scrolled no further than its end by the placement.
    m_szScrollPos = scroll;
    NeedUpdate();
    // The page reads its rows at once: they are made and bound now when the list has a place.
    if (!RectEmpty(m_rcItem)) SetPos(m_rcItem, false);
}

int CTouchListUI::GetEntryCount() const {
    return HasBoundRows() ? m_nEntries : GetCount();
}

int CTouchListUI::GetEntryOfRow(CControlUI* pRow) const {
    const int slot = GetItemIndex(pRow);
    if (!HasBoundRows() || slot < 0) return slot;
    return m_vecRowEntry[static_cast<size_t>(slot)];
}

CControlUI* CTouchListUI::GetRowOfEntry(int nEntry) const {
    if (!HasBoundRows()) return GetItemAt(nEntry);
    if (nEntry < 0 || m_vecRowEntry.empty()) return nullptr;
    const size_t slot = static_cast<size_t>(nEntry) % m_vecRowEntry.size();
    return m_vecRowEntry[slot] == nEntry ? m_items[slot] : nullptr;
}

std::string CTouchListUI::GetKeyOfRow(const CControlUI* pRow) const {
    if (!HasBoundRows()) return {};
    for (size_t slot = 0; slot < m_items.size(); ++slot)
        if (m_items[slot] == pRow) return m_vecRowEntry[slot] >= 0 ? m_vecRowKey[slot] : "";
    return {};
}

std::string CTouchListUI::EntryKeyOf(const CControlUI* pControl) {
    for (const CControlUI* p = pControl; p != nullptr; p = p->GetParent()) {
        CControlUI* parent = p->GetParent();
        if (parent == nullptr) break;
        if (auto* list = static_cast<CTouchListUI*>(parent->GetInterface(L"TouchList")))
            return list->GetKeyOfRow(p);
    }
    return {};
}

void CTouchListUI::RebindRows() {
    if (!HasBoundRows()) return;
    ForgetRowEntries();
    NeedUpdate();
    if (!RectEmpty(m_rcItem)) SetPos(m_rcItem, false);
}

void CTouchListUI::SetKeyedRows(IRowBinder& rows, int nEntries, EmBoundKeep keep) {
    if (HasBoundRows()) RemoveAll();
    if (keep == EmBoundKeep::nothing) SelectItem(-1);
    // The rows as they are, with where they stood, and the rows of each key.
    struct TOldRow {
        CControlUI* pRow;
        RECT rc;
        bool bKept;
    };
    std::vector<TOldRow> old;
    std::unordered_map<std::string, std::vector<size_t>> byKey;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* row = GetItemAt(i);
        old.push_back({row, row->GetPos(), false});
        const auto key = m_mapKeyedRow.find(row);
        if (key != m_mapKeyedRow.end() && !key->second.empty())
            byKey[key->second].push_back(old.size() - 1);
    }
    // The rows of a key shown more than once go to its entries in their order (taken from the
    // back).
    for (auto& [key, same] : byKey) std::reverse(same.begin(), same.end());

    int at = 0;
    for (int e = 0; e < nEntries; ++e) {
        std::string key = rows.RowKey(e);
        CControlUI* row = nullptr;
        if (auto same = byKey.find(key); same != byKey.end() && !same->second.empty()) {
            TOldRow& was = old[same->second.back()];
            same->second.pop_back();
            was.bKept = true;
            row = was.pRow;
            if (GetItemIndex(row) != at) SetItemIndex(row, at);
        } else {
            row = rows.MakeRow();
            if (row == nullptr) continue;
            if (!AddAt(row, at)) {
                delete row;
                continue;
            }
        }
        m_mapKeyedRow[row] = std::move(key);
        rows.BindRow(row, e);
        ++at;
    }
    // The rows of keys gone; the selection on one of them would pass to a neighbour.
    if (m_iCurSel >= at) SelectItem(-1);
    while (GetCount() > at) {
        rows.ReleaseRow(GetItemAt(at));
        RemoveAt(at);
    }

    if (keep == EmBoundKeep::nothing) {
        SetScrollPos(SIZE{0, 0});
        return;
    }
    // A view at the top stays there: what came in above shows.
    if (RectEmpty(m_rcItem) || m_szScrollPos.cy == 0) return;
    // The first row that stays of those at the top of the view and below keeps its place.
    const RECT rcList = m_rcItem;
    const auto anchor = std::find_if(old.begin(), old.end(), [&rcList](const TOldRow& r) {
        return r.bKept && r.pRow->IsVisible() && r.rc.bottom > rcList.top;
    });
    if (anchor == old.end()) return;
    SetPos(rcList, false);
    const int moved = anchor->pRow->GetPos().top - anchor->rc.top;
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + moved});
}

void CTouchListUI::ForgetRowEntries() {
    for (int& entry : m_vecRowEntry)
        if (entry != kFreshRow) entry = -1;
}

bool CTouchListUI::MakeBoundRow() {
    CControlUI* row = m_pBinder->MakeRow();
    if (row == nullptr) return false;
    if (!CContainerUI::AddAt(row, GetCount())) {
        delete row;
        return false;
    }
    if (IListItemUI* item = ListItemOf(row)) item->SetOwner(this);
    m_vecRowEntry.push_back(kFreshRow);
    m_vecRowKey.emplace_back();
    return true;
}

void CTouchListUI::DropBoundRow(int iSlot) {
    m_pBinder->ReleaseRow(m_items[static_cast<size_t>(iSlot)]);
    CContainerUI::RemoveAt(iSlot);
    m_vecRowEntry.erase(m_vecRowEntry.begin() + iSlot);
    m_vecRowKey.erase(m_vecRowKey.begin() + iSlot);
}

int CTouchListUI::BoundRowHeight(int cellWidth) {
    if (m_items.empty() && (m_nEntries == 0 || !MakeBoundRow())) return 0;
    CControlUI* first = m_items.front();
    const SIZE sz = first->EstimateSize(SIZE{cellWidth, 9999});
    const RECT pad = first->GetPadding();
    const int h =
        sz.cy > 0 ? sz.cy : (m_szItem.cy > 0 ? m_szItem.cy : cellWidth - pad.top - pad.bottom);
    return std::max<int>(m_szItem.cy, h + pad.top + pad.bottom);
}

// The cells of the automatic placement, for the entries in view only: the rows are as many as
// the lines that fit plus one for a line cut at each end, row n showing the entries whose
// index modulo the number of rows is n.
void CTouchListUI::SetPosBound() {
    RECT inner = GetInnerRect();
    int width = inner.right - inner.left;
    int columns = TileColumns(width);
    int cellW = std::max(0, (width - (columns - 1) * m_iChildPadding) / columns);
    const int rowH = m_nEntries > 0 ? BoundRowHeight(cellW) : 0;
    if (rowH <= 0) {
        while (!m_items.empty()) DropBoundRow(GetCount() - 1);
        m_nBoundStride = 0;
        ProcessScrollBar(inner, 0, 0);
        return;
    }
    const int stride = rowH + m_iChildPadding;
    const int lines = (m_nEntries + columns - 1) / columns;
    ProcessScrollBar(inner, width, lines * stride - m_iChildPadding);
    // A scroll bar that came or went changes the width.
    inner = GetInnerRect();
    width = inner.right - inner.left;
    columns = TileColumns(width);
    cellW = std::max(0, (width - (columns - 1) * m_iChildPadding) / columns);
    m_nBoundColumns = columns;
    m_nBoundStride = stride;

    const int viewLines = std::max(0, inner.bottom - inner.top) / stride + 2;
    const size_t rows = static_cast<size_t>(std::min(m_nEntries, viewLines * columns));
    // NOTE: another number of rows puts the entries on other rows; each row still knows the
    // entry it shows, so the binding below gives those that change another entry.
    while (m_items.size() > rows) DropBoundRow(GetCount() - 1);
    while (m_items.size() < rows && MakeBoundRow()) {
    }
    if (m_items.empty()) return;

    const int first = m_szScrollPos.cy / stride * columns;
    const int end = std::min(m_nEntries, first + static_cast<int>(m_items.size()));
    std::vector<bool> used(m_items.size(), false);
    for (int e = first; e < end; ++e) {
        const size_t slot = static_cast<size_t>(e) % m_items.size();
        CControlUI* row = m_items[slot];
        used[slot] = true;
        if (m_vecRowEntry[slot] != e && m_vecRowEntry[slot] != kFreshRow &&
            !m_pBinder->ReusesRows()) {
            // A row of another entry: a new one takes its place.
            if (CControlUI* fresh = m_pBinder->MakeRow()) {
                m_pBinder->ReleaseRow(row);
                CContainerUI::RemoveAt(static_cast<int>(slot));
                CContainerUI::AddAt(fresh, static_cast<int>(slot));
                if (IListItemUI* item = ListItemOf(fresh)) item->SetOwner(this);
                row = fresh;
            }
        }
        if (m_vecRowEntry[slot] != e) {
            // Another key (or an entry known by none): the press waiting on the row is not for it.
            std::string key = m_pBinder->RowKey(e);
            if (key.empty() || key != m_vecRowKey[slot]) DropPressOn(row);
            m_vecRowKey[slot] = std::move(key);
            m_vecRowEntry[slot] = e;
            if (IListItemUI* item = ListItemOf(row)) item->SetIndex(e);
            m_pBinder->BindRow(row, e);
        }
        IListItemUI* item = ListItemOf(row);
        if (item != nullptr && item->IsSelected() != (e == m_iCurSel)) item->Select(e == m_iCurSel);
        const SIZE sz = row->EstimateSize(SIZE{cellW, rowH});
        const RECT pad = row->GetPadding();
        const int boxW = cellW - pad.left - pad.right, boxH = rowH - pad.top - pad.bottom;
        const int w = Clamp(sz.cx > 0 ? sz.cx : boxW, row->GetMinWidth(), row->GetMaxWidth());
        const int h = Clamp(sz.cy > 0 ? sz.cy : boxH, row->GetMinHeight(), row->GetMaxHeight());
        const int left = inner.left - m_szScrollPos.cx + (e % columns) * (cellW + m_iChildPadding) +
                         pad.left + (boxW - w) / 2;
        const int top =
            inner.top - m_szScrollPos.cy + e / columns * stride + pad.top + (boxH - h) / 2;
        row->SetPos(RECT{left, top, left + w, top + h}, false);
    }
    // Rows past the last entry show nothing and take no touch.
    for (size_t slot = 0; slot < m_items.size(); ++slot) {
        if (used[slot] || m_vecRowEntry[slot] == kFreshRow) continue;
        DropPressOn(m_items[slot]);
        m_vecRowKey[slot].clear();
        m_vecRowEntry[slot] = -1;
        if (IListItemUI* item = ListItemOf(m_items[slot])) item->SetIndex(-1);
        m_items[slot]->SetPos(RECT{}, false);
    }
}

void CTouchListUI::DropPressOn(CControlUI* pRow) {
    if (m_pManager != nullptr) m_pManager->DropPressOn(pRow);
}

// --- attributes ------------------------------------------------------------------------

void CTouchListUI::SetAutoLayout(bool bAuto) {
    m_bAutoLayout = bAuto;
    NeedUpdate();
}

void CTouchListUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (SetItemAttribute(name, value)) return;
    if (name == L"autolayout"sv)
        SetAutoLayout(!(value == L"false"sv || value == L"FALSE"sv));
    else
        CTileLayoutUI::SetAttribute(name, value);
}

}  // namespace DuiLib
