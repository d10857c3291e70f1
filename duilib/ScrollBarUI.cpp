/*
 * Keeps a scroll position between 0 and a range, lays out the buttons and the thumb from it, and
 * passes changes on to the owning container. Presses and drags end in SetScrollPos, which clamps,
 * lays the bar out again and then tells the owner. SetPos derives the three part rectangles from
 * the position, the range and the thickness; DoEvent tests the mouse against them and the painting
 * uses them, so they have to be refreshed whenever one of those inputs changes. Painting uses
 * either state images or a mosaic of pieces from a folder.
 */
#include "duilib/ScrollBarUI.h"

#include <algorithm>

#include "duilib/ContainerUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
constexpr int kDefaultThickness = 16;
// Indexed by MosaicImage, so the order has to follow that enum. Horizontal bars use the same names
// with "h" in front.
constexpr const wchar_t* kMosaicNames[CScrollBarUI::kMosaicImageCount] = {
    L"scroll_bkg_bottom.png",    L"scroll_bkg_middle.png",    L"scroll_bkg_top.png",
    L"scroll_down_bottom.png",   L"scroll_down_middle.png",   L"scroll_down_top.png",
    L"scroll_normal_bottom.png", L"scroll_normal_middle.png", L"scroll_normal_top.png",
    L"scroll_normal_btn1.png",   L"scroll_down_btn1.png",     L"scroll_normal_btn2.png",
    L"scroll_down_btn2.png"};
}  // namespace

CScrollBarUI::CScrollBarUI() {
    // Both sides get the thickness, so the bar has one whichever way it lies.
    m_cxyFixed = SIZE{kDefaultThickness, kDefaultThickness};
}

std::wstring_view CScrollBarUI::GetClass() const {
    return L"ScrollBarUI";
}

void* CScrollBarUI::GetInterface(std::wstring_view name) {
    if (name == L"ScrollBar"sv) return this;
    return CControlUI::GetInterface(name);
}

void CScrollBarUI::SetHorizontal(bool bHorizontal) {
    m_bHorizontal = bHorizontal;
    NeedParentUpdate();
}

int CScrollBarUI::GetThickness() const {
    return m_bHorizontal ? m_cxyFixed.cy : m_cxyFixed.cx;
}

void CScrollBarUI::SetScrollRange(int nRange) {
    m_nRange = std::max(0, nRange);
    // A smaller range pulls the position down with it: position 250 becomes 100 when the range
    // drops to 100. The owner is not told from here.
    m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nRange);
    SetPos(m_rcItem, true);
}

void CScrollBarUI::SetScrollPos(int nPos) {
    nPos = std::clamp(nPos, 0, m_nRange);
    // An unchanged position stops here, so an owner that answers by setting the same value does
    // not start another round.
    if (nPos == m_nScrollPos) return;
    m_nScrollPos = nPos;
    SetPos(m_rcItem, true);
    if (m_pOwner != nullptr) {
        // The owner takes both axes at once, so its current position is read first and only this
        // bar's axis is replaced.
        SIZE pos = m_pOwner->GetScrollPos();
        if (m_bHorizontal)
            pos.cx = nPos;
        else
            pos.cy = nPos;
        m_pOwner->SetScrollPos(pos);
    }
}

int CScrollBarUI::TrackLength() const {
    int length = m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
    int t = GetThickness();
    // A bar shorter than its buttons has a track of 0, not a negative one.
    return std::max(0, length - (m_bShowButton1 ? t : 0) - (m_bShowButton2 ? t : 0));
}

// Buttons are squares at both ends; the thumb's length is to the track what the visible
// part is to the whole content, never shorter than the bar is thick.
void CScrollBarUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    int t = GetThickness();
    int length = m_bHorizontal ? rc.right - rc.left : rc.bottom - rc.top;
    int b1 = m_bShowButton1 ? t : 0;
    int b2 = m_bShowButton2 ? t : 0;
    // TrackLength reads m_rcItem and not rc, so the base SetPos has to run before it.
    int track = TrackLength();
    // With length 200, two buttons of 16 and range 300, the track is 168 and the thumb 168 * 200 /
    // 500 = 67. A range of 0 lets the thumb fill the track.
    int thumb = m_nRange > 0 ? std::max(t, track * length / (length + m_nRange)) : track;
    // On a track shorter than the thickness the thumb shrinks to fit, which keeps the offset below
    // from going negative.
    thumb = std::min(thumb, track);
    // For the same bar, position 150 gives 101 * 150 / 300 = 50, and position 300 gives 101, which
    // puts the thumb's end at the track's end.
    int offset = m_nRange > 0 ? (track - thumb) * m_nScrollPos / m_nRange : 0;
    if (m_bHorizontal) {
        m_rcButton1 = RECT{rc.left, rc.top, rc.left + b1, rc.bottom};
        m_rcButton2 = RECT{rc.right - b2, rc.top, rc.right, rc.bottom};
        m_rcThumb = RECT{rc.left + b1 + offset, rc.top, rc.left + b1 + offset + thumb, rc.bottom};
    } else {
        m_rcButton1 = RECT{rc.left, rc.top, rc.right, rc.top + b1};
        m_rcButton2 = RECT{rc.left, rc.bottom - b2, rc.right, rc.bottom};
        m_rcThumb = RECT{rc.left, rc.top + b1 + offset, rc.right, rc.top + b1 + offset + thumb};
    }
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    POINT pt = event.ptMouse;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (!IsEnabled()) return;
            if (PtInRect(m_rcButton1, pt)) {
                // No bounds are checked here or in the branches below, since SetScrollPos clamps
                // the result.
                SetScrollPos(m_nScrollPos - m_nLineSize);
            } else if (PtInRect(m_rcButton2, pt)) {
                SetScrollPos(m_nScrollPos + m_nLineSize);
            } else if (PtInRect(m_rcThumb, pt)) {
                m_uThumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
                // The drag is measured from this point and position until the release.
                m_ptDragStart = pt;
                m_nDragStartPos = m_nScrollPos;
            } else {
                // A press on the track pages towards the press.
                int page =
                    m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
                bool before = m_bHorizontal ? pt.x < m_rcThumb.left : pt.y < m_rcThumb.top;
                SetScrollPos(m_nScrollPos + (before ? -page : page));
            }
            Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_uThumbState & UISTATE_CAPTURED) {
                int thumb = m_bHorizontal ? m_rcThumb.right - m_rcThumb.left
                                          : m_rcThumb.bottom - m_rcThumb.top;
                int free = TrackLength() - thumb;
                int moved = m_bHorizontal ? pt.x - m_ptDragStart.x : pt.y - m_ptDragStart.y;
                // With 101 pixels free and range 300, a move of 20 adds 20 * 300 / 101 = 59.
                // Counting from the start of the drag keeps rounding from adding up, and moving
                // back to the start restores the position. A thumb that fills the track leaves
                // nothing to divide by and is skipped.
                if (free > 0) SetScrollPos(m_nDragStartPos + moved * m_nRange / free);
            }
            return;
        case UIEVENT_BUTTONUP:
        case UIEVENT_PRESSCANCEL:
            m_uThumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
            Invalidate();
            return;
        case UIEVENT_MOUSEENTER:
            m_uThumbState |= UISTATE_HOT;
            Invalidate();
            return;
        case UIEVENT_MOUSELEAVE:
            m_uThumbState &= ~UISTATE_HOT;
            Invalidate();
            return;
        case UIEVENT_SCROLLWHEEL:
            if (m_pOwner != nullptr) m_pOwner->DoEvent(event);
            return;
        default:
            CControlUI::DoEvent(event);
    }
}

void CScrollBarUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // The index is the state number PaintStatusImage computes: 0 normal, 1 hot, 2 pushed.
    static const wchar_t* const kStates[] = {L"normalimage", L"hotimage", L"pushedimage"};
    for (int i = 0; i < 3; ++i) {
        if (name == std::wstring(L"button1") + kStates[i]) return void(m_sButton1Image[i] = value);
        if (name == std::wstring(L"button2") + kStates[i]) return void(m_sButton2Image[i] = value);
        if (name == std::wstring(L"thumb") + kStates[i]) return void(m_sThumbImage[i] = value);
    }
    // Order matters for some of these: "value" is clamped to the range known so far, so "range"
    // goes before it, and "hor" goes before "mosaicscrollpic", which builds its file names from
    // the direction.
    if (name == L"bknormalimage"sv)
        m_sBkNormalImage = value;
    else if (name == L"hor"sv)
        SetHorizontal(ParseBool(value));
    else if (name == L"linesize"sv)
        SetLineSize(ParseInt(value));
    else if (name == L"range"sv)
        SetScrollRange(ParseInt(value));
    else if (name == L"value"sv)
        SetScrollPos(ParseInt(value));
    else if (name == L"showbutton1"sv)
        m_bShowButton1 = ParseBool(value);
    else if (name == L"showbutton2"sv)
        m_bShowButton2 = ParseBool(value);
    else if (name == L"mosaicscroll"sv)
        SetMosaicScroll(ParseBool(value));
    else if (name == L"mosaicscrollpic"sv)
        SetMosaicScrollFolder(value);
    else
        CControlUI::SetAttribute(name, value);
}

void CScrollBarUI::PaintStatusImage(HDC hDC) {
    auto draw = [&](std::wstring& image, const RECT& rc) {
        if (image.empty() || RectEmpty(rc)) return;
        RECT saved = m_rcItem;
        m_rcItem = rc;  // images of a part are drawn over that part
        // An image that fails to draw is forgotten, so later paints do not try it again. This is
        // why the string is taken by reference.
        if (!DrawImage(hDC, image)) image.clear();
        m_rcItem = saved;
    };
    draw(m_sBkNormalImage, m_rcItem);
    // Pushed wins over hot, as both bits can be set during a drag.
    int state = (m_uThumbState & UISTATE_PUSHED) ? 2 : (m_uThumbState & UISTATE_HOT) ? 1 : 0;
    if (m_bShowButton1) draw(m_sButton1Image[0], m_rcButton1);
    if (m_bShowButton2) draw(m_sButton2Image[0], m_rcButton2);
    // A state without an image, or whose image was cleared after a failure, shows the normal one.
    std::wstring& thumb = m_sThumbImage[state].empty() ? m_sThumbImage[0] : m_sThumbImage[state];
    if (m_nRange > 0) draw(thumb, m_rcThumb);
}

void CScrollBarUI::SetMosaicScroll(bool bMosaic) {
    m_bMosaicScroll = bMosaic;
    Invalidate();
}

std::wstring CScrollBarUI::GetMosaicScrollImage(MosaicImage image) const {
    return image < kMosaicImageCount ? m_sMosaicImages[image] : std::wstring();
}

void CScrollBarUI::SetMosaicScrollFolder(std::wstring_view folder) {
    m_sMosaicScrollFolder = folder;
    for (int i = 0; i < kMosaicImageCount; ++i)
        m_sMosaicImages[static_cast<size_t>(i)] =
            std::wstring(folder) + L"\\" + (m_bHorizontal ? L"h" : L"") + kMosaicNames[i];
    // NOTE: a horizontal bar takes its height from the middle image: the image gives the
    // thickness of the bar whichever way it lies.
    if (auto middle = CRenderEngine::LoadImageFile(m_sMosaicImages[kBkMiddle])) {
        if (m_bHorizontal)
            m_cxyFixed.cy = CPaintManagerUI::ScaleY(middle->nY);
        else
            m_cxyFixed.cx = CPaintManagerUI::ScaleX(middle->nX);
    }
    // Without its image a button is hidden and its length goes to the track. A button that stays
    // still answers presses, although the mosaic painting does not draw it.
    if (CRenderEngine::LoadImageFile(m_sMosaicImages[kNormalButton1]) == nullptr)
        m_bShowButton1 = false;
    if (CRenderEngine::LoadImageFile(m_sMosaicImages[kNormalButton2]) == nullptr)
        m_bShowButton2 = false;
    // The thickness and the button flags may have changed, and the part rectangles depend on both.
    SetPos(m_rcItem, false);
    NeedParentUpdate();
}

void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!m_bMosaicScroll) {
        CControlUI::DoPaint(hDC, rcPaint);
        return;
    }
    // m_rcPaint becomes the part of the bar to repaint, and the mosaic pieces are limited to it.
    if (!IntersectRect(m_rcPaint, rcPaint, m_rcItem)) return;
    PaintMosaicScroll(hDC);
}

// Only the background and the thumb are drawn; the thumb is centred across the bar.
void CScrollBarUI::PaintMosaicScroll(HDC hDC) {
    if (m_pManager == nullptr || m_sMosaicScrollFolder.empty()) return;
    const bool vertical = !m_bHorizontal;
    auto piece = [&](MosaicImage start, MosaicImage middle, MosaicImage end, const RECT& rc) {
        std::wstring prefix = m_bHorizontal ? L"h" : L"";
        // These strings own the text behind the pointers passed below, so they have to live until
        // DrawMosaic returns.
        std::wstring names[3] = {prefix + kMosaicNames[start], prefix + kMosaicNames[middle],
                                 prefix + kMosaicNames[end]};
        CRenderEngine::DrawMosaic(hDC, m_pManager, rc, m_rcPaint, m_sMosaicScrollFolder,
                                  {names[0].c_str(), names[1].c_str(), names[2].c_str()}, vertical);
    };
    piece(kBkTop, kBkMiddle, kBkBottom, m_rcItem);
    if (m_nRange <= 0) return;
    const TImageInfo* bk = m_pManager->GetImageEx(m_sMosaicImages[kBkMiddle]);
    const TImageInfo* thumb = m_pManager->GetImageEx(m_sMosaicImages[kNormalMiddle]);
    if (bk == nullptr || thumb == nullptr) return;
    // Each size is scaled before subtracting: at scale 1, a background 16 wide and a thumb 10 wide
    // give an offset of 3.
    int offset = vertical
                     ? (CPaintManagerUI::ScaleX(bk->nX) - CPaintManagerUI::ScaleX(thumb->nX)) / 2
                     : (CPaintManagerUI::ScaleY(bk->nY) - CPaintManagerUI::ScaleY(thumb->nY)) / 2;
    RECT rc = m_rcThumb;
    if (vertical) {
        rc.left += offset;
        rc.right += offset;
    } else {
        rc.top += offset;
        rc.bottom += offset;
    }
    // The thumb's state is not looked at here, so a held thumb is drawn with the normal pieces
    // too.
    piece(kNormalTop, kNormalMiddle, kNormalBottom, rc);
}

}  // namespace DuiLib
