#include "duilib/ScrollBarUI.h"

#include <algorithm>

#include "duilib/ContainerUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

namespace {
constexpr int kMinThumb = 16;
}  // namespace

CScrollBarUI::CScrollBarUI() {
  m_cxyFixed = CPaintManagerUI::ScaleX(10);
  m_bVisible = false;
}

std::wstring_view CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }

void* CScrollBarUI::GetInterface(std::wstring_view name) {
  if (name == L"ScrollBar") return this;
  return CControlUI::GetInterface(name);
}

void CScrollBarUI::SetHorizontal(bool bHorizontal) {
  m_bHorizontal = bHorizontal;
  NeedParentUpdate();
}

void CScrollBarUI::SetScrollRange(int nRange) {
  m_nRange = std::max(0, nRange);
  m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nRange);
  SetPos(m_rcItem, true);
}

void CScrollBarUI::SetScrollPos(int nPos) {
  nPos = std::clamp(nPos, 0, m_nRange);
  if (nPos == m_nScrollPos) return;
  m_nScrollPos = nPos;
  SetPos(m_rcItem, true);
}

void CScrollBarUI::Place(const RECT& rcInner) {
  SIZE range = m_pOwner ? m_pOwner->GetScrollRange() : SIZE{};
  SIZE pos = m_pOwner ? m_pOwner->GetScrollPos() : SIZE{};
  m_nRange = m_bHorizontal ? range.cx : range.cy;
  m_nScrollPos = std::clamp<int>(m_bHorizontal ? pos.cx : pos.cy, 0, m_nRange);
  m_nPage = m_bHorizontal ? rcInner.right - rcInner.left : rcInner.bottom - rcInner.top;
  if (m_pOwner) m_nLineSize = m_pOwner->GetScrollLineSize();
  // Only shown while there is something to scroll; that never changes the content's layout.
  m_bVisible = m_nRange > 0;
  RECT rc = m_bHorizontal ? RECT{rcInner.left, rcInner.bottom - m_cxyFixed, rcInner.right, rcInner.bottom}
                          : RECT{rcInner.right - m_cxyFixed, rcInner.top, rcInner.right, rcInner.bottom};
  SetPos(rc, false);
}

void CScrollBarUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  int length = m_bHorizontal ? rc.right - rc.left : rc.bottom - rc.top;
  int thick = m_bHorizontal ? rc.bottom - rc.top : rc.right - rc.left;
  int button = m_bShowButtons && length > 3 * thick ? thick : 0;
  int track = std::max(0, length - 2 * button);
  int thumb = track;
  if (m_nRange > 0 && m_nPage > 0)
    thumb = std::clamp(static_cast<int>(static_cast<long long>(track) * m_nPage / (m_nPage + m_nRange)),
                       std::min(kMinThumb, track), track);
  int offset = m_nRange > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * m_nScrollPos / m_nRange) : 0;
  if (m_bHorizontal) {
    m_rcButton1 = RECT{rc.left, rc.top, rc.left + button, rc.bottom};
    m_rcButton2 = RECT{rc.right - button, rc.top, rc.right, rc.bottom};
    m_rcThumb = RECT{rc.left + button + offset, rc.top, rc.left + button + offset + thumb, rc.bottom};
  } else {
    m_rcButton1 = RECT{rc.left, rc.top, rc.right, rc.top + button};
    m_rcButton2 = RECT{rc.left, rc.bottom - button, rc.right, rc.bottom};
    m_rcThumb = RECT{rc.left, rc.top + button + offset, rc.right, rc.top + button + offset + thumb};
  }
}

void CScrollBarUI::ScrollOwnerTo(int nPos) {
  nPos = std::clamp(nPos, 0, m_nRange);
  if (m_pOwner != nullptr) {
    SIZE pos = m_pOwner->GetScrollPos();
    m_pOwner->SetScrollPos(m_bHorizontal ? SIZE{nPos, pos.cy} : SIZE{pos.cx, nPos});
  }
  SetScrollPos(nPos);
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  int along = m_bHorizontal ? event.ptMouse.x : event.ptMouse.y;
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (!IsEnabled()) return;
      if (PtInRect(m_rcThumb, event.ptMouse)) {
        m_bDragging = true;
        m_ptDragStart = event.ptMouse;
        m_nDragStartPos = m_nScrollPos;
      } else if (PtInRect(m_rcButton1, event.ptMouse)) {
        ScrollOwnerTo(m_nScrollPos - m_nLineSize);
      } else if (PtInRect(m_rcButton2, event.ptMouse)) {
        ScrollOwnerTo(m_nScrollPos + m_nLineSize);
      } else {
        int thumbStart = m_bHorizontal ? m_rcThumb.left : m_rcThumb.top;
        ScrollOwnerTo(m_nScrollPos + (along < thumbStart ? -m_nPage : m_nPage));
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_bDragging) {
        int length = m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
        int thumb = m_bHorizontal ? m_rcThumb.right - m_rcThumb.left : m_rcThumb.bottom - m_rcThumb.top;
        int free = length - thumb - (m_bHorizontal ? m_rcButton1.right - m_rcButton1.left + m_rcButton2.right - m_rcButton2.left
                                                   : m_rcButton1.bottom - m_rcButton1.top + m_rcButton2.bottom - m_rcButton2.top);
        int moved = along - (m_bHorizontal ? m_ptDragStart.x : m_ptDragStart.y);
        if (free > 0) ScrollOwnerTo(m_nDragStartPos + static_cast<int>(static_cast<long long>(moved) * m_nRange / free));
      }
      return;
    case UIEVENT_BUTTONUP:
      m_bDragging = false;
      return;
    case UIEVENT_SCROLLWHEEL:
      if (m_pOwner != nullptr) m_pOwner->DoEvent(event);
      return;
    default:
      CControlUI::DoEvent(event);
  }
}

void CScrollBarUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"hor") SetHorizontal(ParseBool(value));
  else if (name == L"width" || name == L"height") m_cxyFixed = m_bHorizontal ? CPaintManagerUI::ScaleY(ParseInt(value)) : CPaintManagerUI::ScaleX(ParseInt(value));
  else if (name == L"linesize") SetLineSize(ParseInt(value));
  else if (name == L"showbutton1" || name == L"showbutton2" || name == L"showbuttons") m_bShowButtons = ParseBool(value);
  else if (name == L"bkcolor") m_dwTrackColor = ParseColor(value);
  else if (name == L"thumbcolor") m_dwThumbColor = ParseColor(value);
  else if (name == L"buttoncolor") m_dwButtonColor = ParseColor(value);
  else if (name == L"bknormalimage") m_sBkImage = value;
  else if (name == L"thumbnormalimage") m_sThumbImage = value;
  else CControlUI::SetAttribute(name, value);
}

void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  if (!IntersectRect(m_rcPaint, rcPaint, m_rcItem)) return;
  if (m_sBkImage.empty() || !DrawImage(hDC, m_sBkImage)) CRenderEngine::DrawColor(hDC, m_rcItem, m_dwTrackColor);
  if (!RectEmpty(m_rcButton1)) CRenderEngine::DrawColor(hDC, m_rcButton1, m_dwButtonColor);
  if (!RectEmpty(m_rcButton2)) CRenderEngine::DrawColor(hDC, m_rcButton2, m_dwButtonColor);
  if (!m_sThumbImage.empty() && m_pManager != nullptr) {
    TDrawImageInfo info = CRenderEngine::ParseImageString(m_sThumbImage);
    if (const TImageInfo* image = m_pManager->GetImageEx(info.sFile, info.sResType, info.dwMask)) {
      CRenderEngine::DrawImage(hDC, image, m_rcThumb, m_rcPaint, RECT{0, 0, image->nX, image->nY}, info.rcCorner);
      return;
    }
  }
  CRenderEngine::DrawColor(hDC, m_rcThumb, m_dwThumbColor);
}

}  // namespace DuiLib
