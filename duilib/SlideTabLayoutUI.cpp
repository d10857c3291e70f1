/*
 * Switches tab pages with a short animation instead of an instant swap. SelectItem sets the start
 * rectangles and starts a control timer; DoEvent then calls Step per tick until the step count is
 * reached, and the next tick calls Finish. SetPos shares that step counter, so a re-layout during
 * a slide also advances it. The page pointers are looked up again before use, since pages may be
 * removed between ticks.
 */
#include "duilib/SlideTabLayoutUI.h"

#include "duilib/PaintManagerUI.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
RECT Offset(RECT rc, int dx, int dy) {
    return RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
}
}  // namespace

std::wstring_view CSlideTabLayoutUI::GetClass() const {
    return L"SlideTabLayoutUI";
}

void* CSlideTabLayoutUI::GetInterface(std::wstring_view name) {
    if (name == L"SlideTabLayout"sv) return this;
    return CTabLayoutUI::GetInterface(name);
}

void CSlideTabLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // Any value other than "vertical" selects the horizontal slide.
    if (name == L"direction"sv) m_bVertical = value == L"vertical"sv;
    CTabLayoutUI::SetAttribute(name, value);
}

RECT CSlideTabLayoutUI::InnerArea() const {
    return RECT{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top,
                m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom};
}

bool CSlideTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    // Selecting the current page again succeeds without a slide or a notification.
    if (iIndex == m_iCurSel) return true;
    // Without a window or a page shown before there is nothing to slide from.
    if (m_pManager == nullptr || m_iCurSel < 0 || RectEmpty(m_rcItem))
        return CTabLayoutUI::SelectItem(iIndex, bTriggerEvent);
    if (m_bSliding && m_pOld != nullptr && m_pOld != GetItemAt(iIndex))
        m_pOld->SetVisible(false);  // a slide still running ends where it is
    int old = m_iCurSel;
    // The sign is the way both pages travel. Going from page 1 to 2 in an area 300 wide gives -1:
    // the new page starts 300 to the right and each step moves both by -30, so it arrives after
    // ten.
    m_nDirection = iIndex > old ? -1 : 1;
    m_nSteps = 0;
    m_bSliding = true;
    m_rcOld = InnerArea();
    int length = m_bVertical ? m_rcOld.bottom - m_rcOld.top : m_rcOld.right - m_rcOld.left;
    m_rcNew = m_bVertical ? Offset(m_rcOld, 0, -m_nDirection * length)
                          : Offset(m_rcOld, -m_nDirection * length, 0);
    m_iCurSel = iIndex;
    m_pOld = GetItemAt(old);
    m_pNew = GetItemAt(iIndex);
    for (CControlUI* p : m_items)
        if (p != m_pOld && p != m_pNew) p->SetVisible(false);
    m_pNew->SetPos(m_rcNew, false);
    m_pNew->SetVisible(true);
    m_pOld->SetVisible(true);
    m_pManager->SetTimer(this, kSlideTimerId, kSlideElapse);
    // The slide is started; nothing of the layout is touched after the handlers.
    if (bTriggerEvent)
        (void)m_pManager->SendNotify(this, L"tabselect", static_cast<WPARAM>(iIndex), old);
    return true;
}

void CSlideTabLayoutUI::DropRemovedPages() {
    if (GetItemIndex(m_pOld) < 0) m_pOld = nullptr;
    if (GetItemIndex(m_pNew) < 0) m_pNew = nullptr;
}

void CSlideTabLayoutUI::Step(int length) {
    DropRemovedPages();
    // Integer division drops the remainder: a length of 805 moves 80 a step, 800 in all, and
    // Finish closes the last 5 by placing the page exactly.
    int delta = length * m_nDirection / kSlideSteps;
    int dx = m_bVertical ? 0 : delta, dy = m_bVertical ? delta : 0;
    m_rcOld = Offset(m_rcOld, dx, dy);
    m_rcNew = Offset(m_rcNew, dx, dy);
    if (m_pOld != nullptr) m_pOld->SetPos(m_rcOld, false);
    if (m_pNew != nullptr) m_pNew->SetPos(m_rcNew, false);
    ++m_nSteps;
}

// NOTE: the end hides the old page whichever way the slide ends (tick or re-layout), so
// that it never stays shown under the new one.
void CSlideTabLayoutUI::Finish() {
    DropRemovedPages();
    // Both pointers can name the same page, which must then stay visible.
    if (m_pOld != nullptr && m_pOld != m_pNew) m_pOld->SetVisible(false);
    if (m_pNew != nullptr) m_pNew->SetPos(InnerArea(), false);
    m_nSteps = 0;
    m_bSliding = false;
    m_pOld = m_pNew = nullptr;
    if (m_pManager != nullptr) m_pManager->KillTimer(this, kSlideTimerId);
    NeedParentUpdate();
}

void CSlideTabLayoutUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kSlideTimerId) {
        if (!m_bSliding) {
            // A tick that arrives when no slide is running only stops the timer.
            if (m_pManager != nullptr) m_pManager->KillTimer(this, kSlideTimerId);
        } else if (m_nSteps < kSlideSteps) {
            Step(m_bVertical ? GetHeight() : GetWidth());
            NeedUpdate();
        } else {
            Finish();
        }
        return;
    }
    CTabLayoutUI::DoEvent(event);
}

void CSlideTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    if (!m_bSliding) {
        CTabLayoutUI::SetPos(rc, bNeedInvalidate);
        return;
    }
    // The tab layout's own SetPos is bypassed while sliding; the bar's rectangle is updated first
    // because InnerArea is computed from it.
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_nSteps < kSlideSteps) {
        RECT inner = InnerArea();
        Step(m_bVertical ? inner.bottom - inner.top : inner.right - inner.left);
        return;
    }
    // Finish clears m_bSliding before the ordinary layout runs with the new rectangle.
    Finish();
    CTabLayoutUI::SetPos(rc, false);
}

}  // namespace DuiLib
