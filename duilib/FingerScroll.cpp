#include "duilib/FingerScroll.h"

#include "duilib/ContainerUI.h"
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
            m_bTouching = false;
            return true;
        case UIEVENT_MOUSEMOVE:
            if (!m_bTouching) return true;
            if ((event.wParam & (win32::MK_LBUTTON | win32::MK_RBUTTON)) == 0) {
                m_bTouching = false;
                return true;
            }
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

}  // namespace DuiLib
