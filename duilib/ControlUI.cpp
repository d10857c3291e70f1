/*
 * Implements what controls have in common: geometry, look, visibility, focus, events, attributes
 * and painting. Setters store a value, many of them scaling it from design pixels first, and then
 * ask for a repaint through Invalidate or for a new layout through NeedParentUpdate. Requests
 * travel upwards: layout and unhandled input go to the parent, the clipped repaint area to the
 * manager, and either pointer may be null. SetAttribute maps markup names to the setters. DoPaint
 * clips to the visible part of the item and runs the paint steps from the background up to the
 * focus mark.
 */
#include "duilib/ControlUI.h"

#include <cairo.h>

#include <algorithm>

#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    if (m_pManager != nullptr) m_pManager->ReapObjects(this);
    // Still registered with a manager it no longer belongs to.
    CPaintManagerUI::ForgetName(this);
}

std::wstring_view CControlUI::GetClass() const {
    return L"ControlUI";
}

// The pointer comes back as void*, so the caller must cast it to exactly the type the name stands
// for. An unknown name gives null.
void* CControlUI::GetInterface(std::wstring_view name) {
    if (name == L"Control"sv) return this;
    return nullptr;
}

bool CControlUI::Activate() {
    return IsVisible() && IsEnabled();
}

// Only stores the two pointers; the control owns neither of them and the destructor does not
// delete them.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool /*bInit*/) {
    m_pManager = pManager;
    m_pParent = pParent;
}

void CControlUI::SetText(std::wstring_view text) {
    if (m_sText == text) return;
    m_sText = text;
    Invalidate();
}

void CControlUI::SetBkColor(DWORD c) {
    if (m_dwBackColor == c) return;
    m_dwBackColor = c;
    Invalidate();
}

void CControlUI::SetBkColor2(DWORD c) {
    m_dwBackColor2 = c;
    Invalidate();
}

void CControlUI::SetBkColor3(DWORD c) {
    m_dwBackColor3 = c;
    Invalidate();
}

void CControlUI::SetBkImage(std::wstring_view image) {
    if (m_sBkImage == image) return;
    m_sBkImage = image;
    // Read by DrawImageForState at a later paint, where it triggers one extra image request if
    // alwayschangebk is on.
    m_bBkChanged = true;
    Invalidate();
}

void CControlUI::SetBorderColor(DWORD c) {
    m_dwBorderColor = c;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD c) {
    m_dwFocusBorderColor = c;
    Invalidate();
}

void CControlUI::SetBorderSize(int n) {
    // Kept as given, while the corner rounding below is scaled. Zero or less draws no border.
    m_nBorderSize = n;
    Invalidate();
}

void CControlUI::SetBorderRound(SIZE cxy) {
    m_cxyBorderRound = CPaintManagerUI::ScaleSize(cxy);
    Invalidate();
}

bool CControlUI::DrawImage(HDC hDC, std::wstring_view image) {
    // m_rcPaint is set by DoPaint, so this gives a meaningful result only while the control is
    // being painted.
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, image);
}

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // An inverted rectangle collapses to an empty one at its left or top edge: left 50 and right
    // 30 become 50 and 50, so the width is 0 and not -20.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    // A control that moves or changes its size is painted anew at its old and its new place,
    // whoever places it; one that stays is painted again only when asked.
    const bool bMoved = !(m_rcItem == rc);
    // This call has to come before the assignment, since Invalidate reads m_rcItem and here must
    // still see the old place.
    if (bMoved) Invalidate();
    m_rcItem = rc;
    // Being placed settles the layout request that NeedUpdate recorded.
    m_bUpdateNeeded = false;
    if (bMoved || bNeedInvalidate) Invalidate();
}

void CControlUI::SetPadding(RECT rc) {
    m_rcPadding = CPaintManagerUI::ScaleRect(rc);
    NeedParentUpdate();
}

void CControlUI::SetFixedXY(SIZE szXY) {
    SetFixedXYPixels(SIZE{CPaintManagerUI::ScaleX(szXY.cx), CPaintManagerUI::ScaleY(szXY.cy)});
}

void CControlUI::SetFixedXYPixels(SIZE szXY) {
    m_cXY = szXY;
    // The offset counts only for a floating control, so for others it is stored without asking for
    // a layout.
    if (!m_bFloat) return;
    NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx) {
    // A negative size is ignored and the former one stays. The other width and height setters
    // below keep the same rule.
    if (cx < 0) return;
    m_cxyFixed.cx = CPaintManagerUI::ScaleX(cx);
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = CPaintManagerUI::ScaleY(cy);
    NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) {
    if (cx < 0) return;
    m_cxyMin.cx = CPaintManagerUI::ScaleX(cx);
    NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int cx) {
    if (cx < 0) return;
    m_cxyMax.cx = CPaintManagerUI::ScaleX(cx);
    NeedParentUpdate();
}

void CControlUI::SetMinHeight(int cy) {
    if (cy < 0) return;
    m_cxyMin.cy = CPaintManagerUI::ScaleY(cy);
    NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int cy) {
    if (cy < 0) return;
    m_cxyMax.cy = CPaintManagerUI::ScaleY(cy);
    NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE) {
    // The size passed in is ignored; the answer is the fixed size, already scaled to pixels.
    return m_cxyFixed;
}

void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    // Visibility is asked before and after the change, so the parent is laid out again only when
    // the overall answer changed and not just this control's own flag.
    bool wasVisible = IsVisible();
    m_bVisible = bVisible;
    // A hidden control must not keep the focus, or the keyboard would go on addressing something
    // the user cannot see.
    if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this)
        m_pManager->SetFocus(nullptr);
    if (!bVisible) m_bFocused = false;
    // cppcheck-suppress knownConditionTrueFalse ; IsVisible reads m_bVisible, changed above
    if (IsVisible() != wasVisible) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool bVisible) {
    // Unlike SetVisible, this asks for neither a layout nor a repaint; a caller that needs one has
    // to request it.
    m_bInternVisible = bVisible;
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
}

void CControlUI::SetFocus() {
    if (m_pManager != nullptr) m_pManager->SetFocus(this);
}

void CControlUI::SetFloat(bool bFloat) {
    if (m_bFloat == bFloat) return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

void CControlUI::SetRareText(std::wstring TRareTexts::*text, std::wstring_view value) {
    // The rare texts are allocated with the first non-empty value, so most setters of an empty
    // text cost nothing. Once the block exists, an empty value is stored like any other and clears
    // the old text.
    if (m_pRare == nullptr) {
        if (value.empty()) return;
        m_pRare = std::make_unique<TRareTexts>();
    }
    (*m_pRare).*text = value;
}

const std::wstring& CControlUI::MosaicFolder() const {
    // A static empty string lets the method return a reference that stays valid when the control
    // has no rare texts.
    static const std::wstring none;
    return m_pRare ? m_pRare->sMosaicFolder : none;
}

std::wstring CControlUI::GetVirtualWnd() const {
    // The nearest name wins: a control without one takes its parent's, and so on up the chain. The
    // result is empty when no ancestor has a name either.
    if (m_pRare && !m_pRare->sVirtualWnd.empty()) return m_pRare->sVirtualWnd;
    return m_pParent ? m_pParent->GetVirtualWnd() : std::wstring();
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    // pData is read as a POINT only under the hit test flag, so a caller that sets the flag must
    // pass one. A control with the mouse disabled is never hit.
    if ((uFlags & UIFIND_HITTEST) &&
        (!m_bMouseEnabled || !PtInRect(m_rcItem, *static_cast<POINT*>(pData))))
        return nullptr;
    // The callback decides about this control alone and may return null to let the search go on.
    return Proc(this, pData);
}

void CControlUI::Invalidate() {
    if (!IsVisible() || m_pManager == nullptr) return;
    RECT rc = m_rcItem;
    // Only the part that the ancestors leave visible needs repainting.
    for (CControlUI* p = m_pParent; p != nullptr; p = p->GetParent()) {
        RECT clipped;
        // Each ancestor can only shrink the area. An item from 0 to 100 in a parent from 20 to 60
        // leaves 20 to 60, and a grandparent ending at 50 cuts that to 20 to 50. No overlap at
        // some level means that nothing shows, so no repaint is requested.
        if (!IntersectRect(clipped, rc, p->GetPos())) return;
        rc = clipped;
    }
    m_pManager->Invalidate(rc);
}

void CControlUI::NeedUpdate() {
    // A hidden control records no layout request.
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
    // The parent places this control, so the parent is the one to be laid out again. A control
    // without a parent marks itself.
    if (m_pParent != nullptr) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
    // Repeated here because NeedUpdate returns early for a hidden control and would then not reach
    // the manager.
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            m_bFocused = true;
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            m_bFocused = false;
            Invalidate();
            return;
        case UIEVENT_TIMER:
            // The control is done with the tick; the handlers may remove it.
            if (m_pManager)
                (void)m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
            return;
        // Ends here, so a parent does not get the cursor event of a child that ignores it.
        case UIEVENT_SETCURSOR:
            return;
        case UIEVENT_DRAGENTER:
        case UIEVENT_DRAGOVER:
        case UIEVENT_DRAGLEAVE:
            CDuiDragControlUI::DoEvent(event);
            return;
        default:
            break;
    }
    // Input the control does not handle goes up to its parent.
    if (m_pParent != nullptr) m_pParent->DoEvent(event);
}

void CControlUI::SetFloatPos(CControlUI* pChild) {
    SIZE xy = pChild->GetFixedXY();
    RECT rcParent = m_rcItem;
    int cx = pChild->GetFixedWidth();
    int cy = pChild->GetFixedHeight();
    RECT rc;
    // An offset of zero or more counts from the parent's left or top, a negative one from its
    // right or bottom to the child's far edge. In a parent from 0 to 200, an offset of -10 with a
    // width of 50 gives left 140 and right 190, which leaves a gap of 10.
    rc.left = xy.cx >= 0 ? rcParent.left + xy.cx : rcParent.right + xy.cx - cx;
    rc.top = xy.cy >= 0 ? rcParent.top + xy.cy : rcParent.bottom + xy.cy - cy;
    rc.right = rc.left + cx;
    rc.bottom = rc.top + cy;
    pChild->SetPos(rc);
}

void CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"pos"sv) {
        // Design pixels: the offset inside the parent and the size.
        RECT rc = ParseRect(value);
        // The four values are edges, not a size: left 10, top 20, right 110, bottom 50 give the
        // offset 10, 20 and the size 100 by 30.
        SIZE xy{rc.left, rc.top};
        SetFixedXY(xy);
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
        // A floating control waits for its parent to place it through SetFloatPos. The flag is
        // read as it is now, so a float attribute that comes after pos does not hold this call
        // back.
        if (!m_bFloat) SetPos(CPaintManagerUI::ScaleRect(rc));
    } else if (name == L"padding"sv) {
        SetPadding(ParseRect(value));
    } else if (name == L"bkcolor"sv || name == L"bkcolor1"sv) {
        SetBkColor(ParseColor(value));
    } else if (name == L"bkcolor2"sv) {
        SetBkColor2(ParseColor(value));
    } else if (name == L"bkcolor3"sv) {
        SetBkColor3(ParseColor(value));
    } else if (name == L"bordercolor"sv) {
        SetBorderColor(ParseColor(value));
    } else if (name == L"focusbordercolor"sv) {
        SetFocusBorderColor(ParseColor(value));
    } else if (name == L"bordersize"sv) {
        SetBorderSize(ParseCoord(value));
    } else if (name == L"borderround"sv) {
        SetBorderRound(ParseSize(value));
    } else if (name == L"bkimage"sv) {
        SetBkImage(value);
    } else if (name == L"width"sv) {
        SetFixedWidth(ParseCoord(value));
    } else if (name == L"height"sv) {
        SetFixedHeight(ParseCoord(value));
    } else if (name == L"minwidth"sv) {
        SetMinWidth(ParseCoord(value));
    } else if (name == L"minheight"sv) {
        SetMinHeight(ParseCoord(value));
    } else if (name == L"maxwidth"sv) {
        SetMaxWidth(ParseCoord(value));
    } else if (name == L"maxheight"sv) {
        SetMaxHeight(ParseCoord(value));
    } else if (name == L"name"sv) {
        SetName(value);
    } else if (name == L"text"sv) {
        SetText(value);
    } else if (name == L"tooltip"sv) {
        SetToolTip(value);
    } else if (name == L"tag"sv) {
        SetTag(static_cast<UINT_PTR>(ParseInt(value)));
    } else if (name == L"userdata"sv) {
        SetUserData(value);
    } else if (name == L"enabled"sv) {
        SetEnabled(ParseBool(value));
    } else if (name == L"mouse"sv) {
        SetMouseEnabled(ParseBool(value));
    } else if (name == L"keyboard"sv) {
        SetKeyboardEnabled(ParseBool(value));
    } else if (name == L"visible"sv) {
        SetVisible(ParseBool(value));
    } else if (name == L"float"sv) {
        SetFloat(ParseBool(value));
    } else if (name == L"virtualwnd"sv) {
        SetVirtualWnd(value);
    } else if (name == L"isvermosaicbk"sv) {
        m_bVerMosaicBk = ParseBool(value);
        Invalidate();
    } else if (name == L"mosimgfolfer"sv) {
        if (MosaicFolder() != value) {
            SetRareText(&TRareTexts::sMosaicFolder, value);
            Invalidate();
        }
    } else if (name == L"alwayschangebk"sv) {
        m_bAlwaysChangeBk = ParseBool(value);
    } else {
        // Names not known here go on to the drag base class.
        CDuiDragControlUI::SetAttribute(name, value);
    }
}

void CControlUI::ApplyAttributeList(std::wstring_view list) {
    for (auto& [key, value] : ParseKeyValues(list))
        if (!key.empty()) SetAttribute(key, value);
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    // Keeps the visible part in m_rcPaint for the image and mosaic drawing of this pass; nothing
    // is drawn when the item lies outside the painted area.
    if (!IntersectRect(m_rcPaint, rcPaint, m_rcItem)) return;
    // The save is paired with the restore at the end, so the clip does not leak into the next
    // control. A step added between them must not return early. Later steps cover earlier ones,
    // which puts the border over the text and the focus mark on top.
    cairo_save(hDC);
    cairo_rectangle(hDC, m_rcPaint.left, m_rcPaint.top, m_rcPaint.right - m_rcPaint.left,
                    m_rcPaint.bottom - m_rcPaint.top);
    cairo_clip(hDC);
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
    PaintFocusMark(hDC);
    cairo_restore(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
    // A first colour of 0 means no background, even when the second and third are set.
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 != 0) {
        if (m_dwBackColor3 != 0) {
            RECT top = m_rcItem, bottom = m_rcItem;
            // Three colours make two gradients that meet in the second colour. For an item from 0
            // to 100 the first runs from 0 to 50 and the second from 50 to 100.
            top.bottom = bottom.top = (m_rcItem.top + m_rcItem.bottom) / 2;
            CRenderEngine::DrawGradient(hDC, top, m_dwBackColor, m_dwBackColor2, true);
            CRenderEngine::DrawGradient(hDC, bottom, m_dwBackColor2, m_dwBackColor3, true);
        } else {
            CRenderEngine::DrawGradient(hDC, m_rcItem, m_dwBackColor, m_dwBackColor2, true);
        }
        return;
    }
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hDC) {
    // The name is also empty after a failed draw. Setting the same image again then counts as a
    // change, so it gets another try.
    if (m_sBkImage.empty()) return;
    // In this mode m_sBkImage is handed over as the place of the mosaic pieces, not as one image,
    // and it is kept even when drawing fails.
    if (m_bVerMosaicBk) {
        PaintMosaic(hDC, 0);
        return;
    }
    // An image that cannot be drawn is dropped so that it is not tried at every paint.
    if (!DrawImageForState(hDC, m_sBkImage)) m_sBkImage.clear();
}

bool CControlUI::DrawImageForState(HDC hDC, const std::wstring& image) {
    // Runs once for each change of the image, as the flag is cleared first. The result is not
    // used; the request is made for its effect on the manager before the image is drawn.
    if (m_bAlwaysChangeBk && m_bBkChanged && m_pManager != nullptr) {
        m_bBkChanged = false;
        TDrawImageInfo info = CRenderEngine::ParseImageString(image);
        m_pManager->GetImageEx(info.sFile, info.sResType, info.dwMask, true);
    }
    return DrawImage(hDC, image);
}

// The base control has no state image and no text drawing of its own, so a stored text does not
// show by itself.
void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
    // A focus colour of 0 means none is set, and the focused control keeps its normal border
    // colour.
    DWORD color =
        (m_bFocused && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (m_nBorderSize <= 0 || color == 0) return;
    // One positive radius is enough to choose the rounded shape.
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)
        CRenderEngine::DrawRoundRect(hDC, m_rcItem, m_nBorderSize, m_cxyBorderRound.cx,
                                     m_cxyBorderRound.cy, color);
    else
        CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, color);
}

void CControlUI::PaintFocusMark(HDC hDC) {
    if (!IsFocused() || !HasFocusRing() || m_pManager == nullptr || !m_pManager->IsFocusMarkShown())
        return;
    // The line is 3 design pixels wide but never thinner than 2 pixels, so it stays noticeable
    // where scaling would give 1.
    CRenderEngine::DrawRect(hDC, m_rcItem, std::max(2, CPaintManagerUI::ScaleX(3)),
                            m_pManager->GetFocusMarkColor());
}

void CControlUI::DoPostPaint(HDC, const RECT&) {}

bool CControlUI::PaintMosaic(HDC hDC, UINT uState) {
    // The vertical mosaic ignores the state and takes its pieces from the background image's
    // value; the horizontal ones below use the mosaic folder.
    if (m_bVerMosaicBk) {
        return CRenderEngine::DrawMosaic(
            hDC, m_pManager, m_rcItem, m_rcPaint, m_sBkImage,
            {L"MosicV_top.png", L"MosicV_middle.png", L"MosicV_bottom.png"}, true);
    }
    // The state is compared as a whole value and not bit by bit, so a caller passes a single
    // state. Anything else, a combination included, ends at the normal pieces.
    if (uState == UISTATE_FOCUSED || uState == UISTATE_HOT)
        return CRenderEngine::DrawMosaic(
            hDC, m_pManager, m_rcItem, m_rcPaint, MosaicFolder(),
            {L"MosicSel_left.png", L"MosicSel_middle.png", L"MosicSel_right.png"}, false);
    if (uState == UISTATE_DISABLED)
        return CRenderEngine::DrawMosaic(
            hDC, m_pManager, m_rcItem, m_rcPaint, MosaicFolder(),
            {L"MosicDisable_left.png", L"MosicDisable_middle.png", L"MosicDisable_right.png"},
            false);
    return CRenderEngine::DrawMosaic(hDC, m_pManager, m_rcItem, m_rcPaint, MosaicFolder(),
                                     {L"Mosic_left.png", L"Mosic_middle.png", L"Mosic_right.png"},
                                     false);
}

}  // namespace DuiLib
