/*
 * Places the visible children row by row in cells of equal width. SetPos gets the column count
 * from TileColumns, then measures each row before placing it, as every child is centred against
 * the height of the whole row. Positions are shifted by the scroll offset, and the height reached
 * goes to ProcessScrollBar at the end.
 */
#include "duilib/TileLayoutUI.h"

#include <algorithm>

#include "duilib/PaintManagerUI.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

std::wstring_view CTileLayoutUI::GetClass() const {
    return L"TileLayoutUI";
}

void* CTileLayoutUI::GetInterface(std::wstring_view name) {
    if (name == L"TileLayout"sv) return this;
    return CContainerUI::GetInterface(name);
}

void CTileLayoutUI::SetItemSize(SIZE szItem) {
    m_szItem = CPaintManagerUI::ScaleSize(szItem);
    NeedUpdate();
}

void CTileLayoutUI::SetColumns(int nCols) {
    // A count of zero or less is ignored and the former one stays.
    if (nCols <= 0) return;
    m_nColumns = nCols;
    NeedUpdate();
}

void CTileLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"itemsize"sv)
        SetItemSize(ParseSize(value));
    else if (name == L"columns"sv)
        SetColumns(ParseInt(value));
    else
        CContainerUI::SetAttribute(name, value);
}

int CTileLayoutUI::TileColumns(int width) const {
    int columns = m_nColumns;
    // n columns have only n - 1 gaps, so one gap is added to the width to make the division even.
    // For a width of 320, items of 100 and gaps of 10, 330 / 110 gives 3.
    if (m_szItem.cx > 0) columns = (width + m_iChildPadding) / (m_szItem.cx + m_iChildPadding);
    // SetPos divides by the result, so a width too small for one item still gives one column.
    return std::max(1, columns);
}

// Cells are (inner width - gaps) / columns wide; a row is as high as the item height or
// its highest child, whichever is more (the cell width when nothing says otherwise). A child
// without a fixed size fills its cell less its padding; a smaller one is centred in it.
void CTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT inner = GetInnerRect();
    int width = inner.right - inner.left;
    int columns = TileColumns(width);
    // Width left over is shared among the cells: 340 with three columns and gaps of 10 gives cells
    // of 106, even for an item width of 100.
    int cellW = std::max(0, (width - (columns - 1) * m_iChildPadding) / columns);
    SIZE avail{cellW, inner.bottom - inner.top};

    std::vector<CControlUI*> flow;
    for (CControlUI* p : m_items) {
        if (!p->IsVisible()) continue;
        // Floating children are placed on their own and take up no cell.
        if (p->IsFloat())
            SetFloatPos(p);
        else
            flow.push_back(p);
    }
    int y = inner.top - m_szScrollPos.cy;
    int x0 = inner.left - m_szScrollPos.cx;
    int bottom = y;
    for (size_t row = 0; row * columns < flow.size(); ++row) {
        // The last row may be short: seven children in three columns make rows starting at 0, 3
        // and 6, the last ending at 7.
        size_t begin = row * columns, end = std::min(flow.size(), begin + columns);
        int rowH = m_szItem.cy;
        for (size_t i = begin; i < end; ++i) {
            SIZE sz = flow[i]->EstimateSize(avail);
            RECT pad = flow[i]->GetPadding();
            int h = sz.cy > 0         ? sz.cy
                    : m_szItem.cy > 0 ? m_szItem.cy
                                      : cellW - pad.top - pad.bottom;
            rowH = std::max<int>(rowH, h + pad.top + pad.bottom);
        }
        for (size_t i = begin; i < end; ++i) {
            CControlUI* p = flow[i];
            SIZE sz = p->EstimateSize(avail);
            RECT pad = p->GetPadding();
            int cellLeft = x0 + static_cast<int>(i - begin) * (cellW + m_iChildPadding);
            int boxW = cellW - pad.left - pad.right, boxH = rowH - pad.top - pad.bottom;
            // The child's own limits come last, so its minimum width can make it wider than the
            // cell.
            int w = std::clamp<int>(sz.cx > 0 ? sz.cx : boxW, p->GetMinWidth(), p->GetMaxWidth());
            int h = std::clamp<int>(sz.cy > 0 ? sz.cy : (m_szItem.cy > 0 ? m_szItem.cy : boxH),
                                    p->GetMinHeight(), p->GetMaxHeight());
            // A child wider than its box gets a negative offset here and sticks out equally on
            // both sides.
            int left = cellLeft + pad.left + (boxW - w) / 2;
            int top = y + pad.top + (boxH - h) / 2;
            p->SetPos(RECT{left, top, left + w, top + h}, false);
        }
        bottom = y + rowH;
        y += rowH + m_iChildPadding;
    }
    // Taking off the scrolled start leaves the content height whatever the scroll position,
    // without a gap after the last row; it is 0 when no child was placed in a cell.
    ProcessScrollBar(inner, width, bottom - (inner.top - m_szScrollPos.cy));
}

}  // namespace DuiLib
