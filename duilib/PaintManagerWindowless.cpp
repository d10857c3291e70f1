// Stand-ins for the window half of the paint manager until the window layer exists.
#include <cairo.h>

#include <algorithm>

#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"

namespace DuiLib {

// Never smaller than 1 by 1, so an initial size of 0 by 0 still gives Paint a surface size it can
// use.
RECT CPaintManagerUI::ClientRect() const {
  return RECT{0, 0, std::max(1, static_cast<int>(m_szInitWindowSize.cx)), std::max(1, static_cast<int>(m_szInitWindowSize.cy))};
}

// Keeps one bounding box of the areas to repaint: {0,0,10,10} followed by {20,20,30,30} leaves
// {0,0,30,30}, so the gap between them is repainted too.
void CPaintManagerUI::Invalidate(const RECT& rcItem) {
  if (RectEmpty(rcItem)) return;
  if (RectEmpty(m_rcInvalid)) {
    m_rcInvalid = rcItem;
    return;
  }
  m_rcInvalid.left = std::min(m_rcInvalid.left, rcItem.left);
  m_rcInvalid.top = std::min(m_rcInvalid.top, rcItem.top);
  m_rcInvalid.right = std::max(m_rcInvalid.right, rcItem.right);
  m_rcInvalid.bottom = std::max(m_rcInvalid.bottom, rcItem.bottom);
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
  m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                [pControl](const TimerInfo& t) { return t.pSender == pControl; }),
                 m_timers.end());
}

void CPaintManagerUI::RemoveAllTimers() { m_timers.clear(); }

void CPaintManagerUI::Paint() {
  RECT rc = ClientRect();
  EnsureSurface(rc.right, rc.bottom);
  cairo_t* cr = cairo_create(m_pSurface);
  // The dirty area is taken and reset before PaintTo, so that an Invalidate made during painting
  // is kept for the next Paint.
  RECT paint = m_rcInvalid;
  m_rcInvalid = RECT{};
  // Old pixels are cleared first; with OVER alone, translucent colours would build up on them.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  PaintTo(cr, rc, paint);
  cairo_destroy(cr);
}

}  // namespace DuiLib
