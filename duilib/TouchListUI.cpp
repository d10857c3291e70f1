#include "duilib/TouchListUI.h"

#include <algorithm>
#include <cwchar>

#include "duilib/ControlEvents.h"
#include "duilib/PaintManagerUI.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
int Clamp(int x, int lo, int hi) {
    return std::max(lo, std::min(x, hi));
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

bool CTouchListUI::SetItemIndex(CControlUI* pControl, int iIndex) {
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
    if (!CTileLayoutUI::AddAt(pControl, iIndex)) return false;
    AdoptListItem(this, *this, iIndex, m_iCurSel);
    return true;
}

bool CTouchListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = GetItemIndex(pControl);
    return i >= 0 && RemoveAt(i, bDoNotDestroy);
}

bool CTouchListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!CTileLayoutUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    RenumberListItems(*this, iIndex);
    int next = SelectionAfterRemove(*this, m_iCurSel, iIndex);
    if (next >= 0) SelectItem(next, false);
    return true;
}

void CTouchListUI::RemoveAll() {
    m_iCurSel = -1;
    CTileLayoutUI::RemoveAll();
}

bool CTouchListUI::SelectItem(int iIndex, bool bTakeFocus) {
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    if (!ChangeListSelection(*this, m_iCurSel, iIndex)) return false;
    EnsureVisible(iIndex);
    if (bTakeFocus) GetItemAt(iIndex)->SetFocus();
    // The selection is made; nothing of the list is touched after the handlers.
    if (m_pManager != nullptr)
        (void)m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), old);
    return true;
}

void CTouchListUI::EnsureVisible(int iIndex) {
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
    if (!m_bAutoLayout) return m_nPackedColumns;
    RECT inner = GetInnerRect();
    return TileColumns(inner.right - inner.left);
}

// NOTE: a row is the first item's height with its padding and the child padding, so that
// the item's row lands at the top whatever spacing the layout has.
void CTouchListUI::ScrollToItem(int iIndex) {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return;
    if (IsUpdateNeeded() && !RectEmpty(m_rcItem)) SetPos(m_rcItem, false);
    CControlUI* first = m_items.front();
    int height = first->GetHeight();
    if (height <= 0) return;
    RECT pad = first->GetPadding();
    int row = height + pad.top + pad.bottom + m_iChildPadding;
    SetScrollPos(SIZE{m_szScrollPos.cx, iIndex / GetCurrentColumns() * row});
}

// --- input -------------------------------------------------------------------------

void CTouchListUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event)) {
        if (!PassMouseToParent(this, event)) CTileLayoutUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_KEYDOWN:
            if (HandleListKey(*this, *this, *this, event.wParam)) return;
            break;
        case UIEVENT_SCROLLWHEEL:
            if (event.wParam == SB_LINEUP)
                LineUp();
            else
                LineDown();
            return;
        default:
            if (m_finger.DoEvent(this, event)) return;
            break;
    }
    CTileLayoutUI::DoEvent(event);
}

// --- placement -----------------------------------------------------------------------

void CTouchListUI::SetPos(RECT rc, bool bNeedInvalidate) {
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
