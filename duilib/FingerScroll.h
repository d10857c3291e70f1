// CFingerScroll: scrolling a container with the finger. A press (left or right button)
// starts touching at its point; while touching, a move to another vertical position scrolls
// the container by the finger's movement, so that the content follows the finger. Touching
// ends at the left release, and also at a move that carries no pressed button: that is what
// a right release or a capture lost to another window leaves behind, and without it the
// next plain pointer move would go on scrolling.
#pragma once

#include "duilib/UIDefs.h"

namespace DuiLib {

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

}  // namespace DuiLib
