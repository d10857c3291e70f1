// CFingerScroll: scrolling a container with the finger. A press (left or right button)
// starts touching at its point; while touching, a move to another vertical position scrolls
// the container by the finger's movement, so that the content follows the finger. Touching
// ends at the left release, and also at a move that carries no pressed button: that is what
// a right release or a capture lost to another window leaves behind, and without it the
// next plain pointer move would go on scrolling.
//
// The lists that scroll with the finger are the touch list, the kit's list and a "slideable"
// vertical layout. A press on a control inside one of them is held back by the window until
// the finger shows what it means (see CPaintManagerUI): a tap reaches the control, a drag
// goes to the list that FingerScrollerOf names.
#pragma once

#include "duilib/UIDefs.h"

namespace DuiLib {

class CControlUI;
class CContainerUI;

// How far (design pixels) a finger moves up or down before a press inside a list is a drag.
inline constexpr int kFingerDragDistance = 8;

// What a finger pressed inside a list means by moving from the press to now: nothing yet; a
// scroll of the list (further up or down than the drag distance, and for a row that can be
// dragged away also more up or down than sideways); or, for such a row only, a drag sideways
// (further sideways than the drag distance and than up or down).
enum class EmFingerMove { none, scroll, sideways };
EmFingerMove FingerMoveOf(POINT press, POINT now, bool bDragSource);

class CFingerScroll {
public:
    // bBothAxes: the horizontal movement scrolls too (a move must still change the vertical
    // position to scroll at all).
    explicit CFingerScroll(bool bBothAxes) : m_bBothAxes(bBothAxes) {}
    // Handles the touch events of the container; true when the event was one of them.
    bool DoEvent(CContainerUI* pOwner, const TEventUI& event);
    bool IsTouching() const { return m_bTouching; }
    POINT GetLastPoint() const { return m_ptLast; }

private:
    bool m_bBothAxes;
    bool m_bTouching = false;
    POINT m_ptLast{};
};

// Whether the control is a list that scrolls with the finger.
bool IsFingerScroller(CControlUI* pControl);
// The list that takes a drag started on the control: of the lists around it (the control
// itself included), the nearest one that has somewhere to scroll, else the nearest one; null
// for a control in no list.
CContainerUI* FingerScrollerOf(CControlUI* pControl);
// One notch of the wheel over a list: the list moves by one row, the distance from the top of
// the row under pUnder (else the list's first row) to the top of the row below it. A list
// without rows moves by its scroll line.
void WheelByRow(CContainerUI* pList, CControlUI* pUnder, bool bUp);

}  // namespace DuiLib
