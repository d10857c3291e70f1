/*
 * Turns finger movement and wheel notches into scroll positions of a container. DoEvent keeps the
 * touching state and the last point, and scrolls its owner by the difference at moves that change
 * the vertical position. FingerMoveOf and FingerScrollerOf are independent of that state: one
 * classifies the movement since a press, the other climbs the parents to find the list that should
 * take a drag. WheelByRow measures the rows as they are laid out, so its step follows their
 * current positions.
 */
#include "duilib/FingerScroll.h"

#include <algorithm>
#include <cstdlib>

#include "duilib/ContainerUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/VerticalLayoutUI.h"
#include "win32/messages.h"

namespace DuiLib {

bool CFingerScroll::DoEvent(CContainerUI* pOwner, const TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            m_bTouching = true;
            m_ptLast = event.ptMouse;
            return true;
        case UIEVENT_BUTTONUP:
        case UIEVENT_PRESSCANCEL:
            m_bTouching = false;
            return true;
        case UIEVENT_MOUSEMOVE:
            if (!m_bTouching) return true;
            if ((event.wParam & (win32::MK_LBUTTON | win32::MK_RBUTTON)) == 0) {
                m_bTouching = false;
                return true;
            }
            // The last point moves on just when y changes, so sideways movement adds up until
            // then. From (100,200), a move to (105,200) does nothing; a following move to
            // (108,190) adds 10 to cy and, with both axes, takes 8 from cx.
            if (event.ptMouse.y != m_ptLast.y) {
                SIZE pos = pOwner->GetScrollPos();
                pOwner->SetScrollPos(
                    SIZE{m_bBothAxes ? pos.cx - (event.ptMouse.x - m_ptLast.x) : pos.cx,
                         pos.cy - (event.ptMouse.y - m_ptLast.y)});
                m_ptLast = event.ptMouse;
            }
            return true;
        default:
            return false;
    }
}

EmFingerMove FingerMoveOf(POINT press, POINT now, bool bDragSource) {
    const int dx = std::abs(now.x - press.x), dy = std::abs(now.y - press.y);
    // Both distances are strict, so exactly the scaled distance is still no drag. If that is 8, a
    // drag source moved 12 across and 10 down goes sideways, while another control scrolls; at 10
    // and 10 the tie goes to the scroll.
    if (dy > CPaintManagerUI::ScaleY(kFingerDragDistance) && (!bDragSource || dy >= dx))
        return EmFingerMove::scroll;
    if (bDragSource && dx > CPaintManagerUI::ScaleX(kFingerDragDistance) && dx > dy)
        return EmFingerMove::sideways;
    return EmFingerMove::none;
}

bool IsFingerScroller(CControlUI* pControl) {
    if (pControl == nullptr) return false;
    if (pControl->GetInterface(L"TouchList") != nullptr ||
        pControl->GetInterface(L"List") != nullptr)
        return true;
    auto* layout = static_cast<CVerticalLayoutUI*>(pControl->GetInterface(L"VerticalLayout"));
    return layout != nullptr && layout->IsSlideable();
}

CContainerUI* FingerScrollerOf(CControlUI* pControl) {
    CContainerUI* nearest = nullptr;
    for (CControlUI* p = pControl; p != nullptr; p = p->GetParent()) {
        if (!IsFingerScroller(p)) continue;
        auto* list = static_cast<CContainerUI*>(p->GetInterface(L"Container"));
        if (list == nullptr) continue;
        // An inner list whose content fits is passed over, so an outer list with a vertical range
        // gets the drag.
        if (list->GetScrollRange().cy > 0) return list;
        if (nearest == nullptr) nearest = list;
    }
    return nearest;
}

namespace {
bool IsRow(CControlUI* p) {
    return p != nullptr && p->GetInterface(L"ListItem") != nullptr && p->IsVisible() &&
           !p->IsFloat();
}

// The distance from the row's top to the top of the nearest row below it in its list (a row
// of a tile list may have neighbours at the same height); its height with its padding when
// none is below.
int RowStep(CControlUI* pRow) {
    CControlUI* owner = pRow->GetParent();
    auto* parent =
        owner != nullptr ? static_cast<CContainerUI*>(owner->GetInterface(L"Container")) : nullptr;
    const RECT rc = pRow->GetPos();
    int step = 0;
    for (int i = 0; parent != nullptr && i < parent->GetCount(); ++i) {
        CControlUI* other = parent->GetItemAt(i);
        // A row with an empty rectangle has no usable top and would distort the smallest distance.
        if (!IsRow(other) || RectEmpty(other->GetPos())) continue;
        const int d = other->GetPos().top - rc.top;
        // In a tile list with tops 0, 0, 50 and 100, a row at 0 gets the step 50: its neighbour's
        // distance 0 is skipped and 50 beats 100.
        if (d > 0 && (step == 0 || d < step)) step = d;
    }
    if (step > 0) return step;
    const RECT pad = pRow->GetPadding();
    return rc.bottom - rc.top + pad.top + pad.bottom;
}
}  // namespace

void WheelByRow(CContainerUI* pList, CControlUI* pUnder, bool bUp) {
    CControlUI* row = nullptr;
    // The climb goes on after a match, so a row of a nested list gives way to the row of pList
    // that holds it.
    for (CControlUI* p = pUnder; p != nullptr && p != pList; p = p->GetParent())
        if (IsRow(p)) row = p;  // the outermost row below the list
    if (row == nullptr) {
        for (int i = 0; i < pList->GetCount() && row == nullptr; ++i)
            if (IsRow(pList->GetItemAt(i))) row = pList->GetItemAt(i);
    }
    int step = row != nullptr ? RowStep(row) : 0;
    // Also covers a row whose measured step is zero or negative, which would otherwise stop the
    // wheel or reverse it.
    if (step <= 0) step = pList->GetScrollLineSize();
    const SIZE pos = pList->GetScrollPos();
    pList->SetScrollPos(SIZE{pos.cx, pos.cy + (bUp ? -step : step)});
}

}  // namespace DuiLib
