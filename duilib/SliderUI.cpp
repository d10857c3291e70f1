/*
 * Holds an integer within a range and maps it to and from the thumb's place on the track. DoEvent
 * turns pointer positions into values with ValueAt and stores them through SetValue, while
 * painting goes the other way, from the stored value to GetThumbRect. Both mappings rest on the
 * same travel, the control's length less the thumb's, so a change to one needs the same change in
 * the other. SetValue clamps and repaints but tells nobody; notifications leave from DoEvent once
 * the value is stored.
 */
#include "duilib/SliderUI.h"

#include <algorithm>

#include "duilib/ControlEvents.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"
#include "win32/messages.h"

namespace DuiLib {

using namespace std::string_view_literals;

CSliderUI::CSliderUI() {
    // DT_VCENTER works only together with DT_SINGLELINE.
    m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

std::wstring_view CSliderUI::GetClass() const {
    return L"SliderUI";
}

void* CSliderUI::GetInterface(std::wstring_view name) {
    if (name == L"Slider"sv) return this;
    return CLabelUI::GetInterface(name);
}

UINT CSliderUI::GetControlFlags() const {
    return IsEnabled() ? 1u : 0u;
}

void CSliderUI::SetMinValue(int nMin) {
    m_nMin = nMin;
    // SetValue clamps between the two bounds and needs them in order, so a minimum above the
    // maximum pulls the maximum up. On 0..100, a minimum of 150 gives the range 150..150 and the
    // value 150.
    if (m_nMax < m_nMin) m_nMax = m_nMin;
    SetValue(m_nValue);
}

void CSliderUI::SetMaxValue(int nMax) {
    // Here the minimum wins: a maximum below it is raised to it.
    m_nMax = std::max(nMax, m_nMin);
    SetValue(m_nValue);
}

void CSliderUI::SetValue(int nValue) {
    nValue = std::clamp(nValue, m_nMin, m_nMax);
    if (nValue == m_nValue) return;
    m_nValue = nValue;
    Invalidate();
}

void CSliderUI::SetHorizontal(bool bHorizontal) {
    m_bHorizontal = bHorizontal;
    Invalidate();
}

void CSliderUI::SetThumbSize(SIZE szXY) {
    // Stored after scaling, so GetThumbSize returns the scaled size and not the one passed in.
    m_szThumb = CPaintManagerUI::ScaleSize(szXY);
}

RECT CSliderUI::GetThumbRect() const {
    // Keeps the division below valid when both bounds are equal; the thumb then rests at the start
    // of the track.
    int range = std::max(1, m_nMax - m_nMin);
    if (m_bHorizontal) {
        int track = (m_rcItem.right - m_rcItem.left) - m_szThumb.cx;
        // The product is taken in 64 bits, since track times value can exceed an int. A control
        // 210 wide with a thumb of 10 has a track of 200, so 25 in 0..100 puts the thumb 50 from
        // the left edge.
        int left = m_rcItem.left +
                   static_cast<int>(static_cast<long long>(track) * (m_nValue - m_nMin) / range);
        int top = (m_rcItem.top + m_rcItem.bottom - m_szThumb.cy) / 2;
        return RECT{left, top, left + m_szThumb.cx, top + m_szThumb.cy};
    }
    // A vertical slider grows upwards: the maximum is at the top.
    int track = (m_rcItem.bottom - m_rcItem.top) - m_szThumb.cy;
    int top = m_rcItem.bottom - m_szThumb.cy -
              static_cast<int>(static_cast<long long>(track) * (m_nValue - m_nMin) / range);
    int left = (m_rcItem.left + m_rcItem.right - m_szThumb.cx) / 2;
    return RECT{left, top, left + m_szThumb.cx, top + m_szThumb.cy};
}

int CSliderUI::ValueAt(POINT pt) const {
    long long track, offset;
    if (m_bHorizontal) {
        track = (m_rcItem.right - m_rcItem.left) - m_szThumb.cx;
        // Half the thumb is taken off so that the pointer stands for the thumb's centre. With a
        // track of 200 and a thumb of 10, a point 60 from the left gives 55, which is 27 in
        // 0..100.
        offset = pt.x - m_rcItem.left - m_szThumb.cx / 2;
    } else {
        track = (m_rcItem.bottom - m_rcItem.top) - m_szThumb.cy;
        // Measured from the bottom edge, to match the upward growth in GetThumbRect.
        offset = m_rcItem.bottom - m_szThumb.cy / 2 - pt.y;
    }
    // With no travel there is nothing to divide by, and the clamp below would get an upper bound
    // under its lower one.
    if (track <= 0) return m_nMin;
    offset = std::clamp<long long>(offset, 0, track);
    return m_nMin + static_cast<int>(offset * (m_nMax - m_nMin) / track);
}

void CSliderUI::SendValueChanged() {
    // The value is set; the handlers may remove the slider.
    if (m_pManager != nullptr) (void)m_pManager->SendNotify(this, L"valuechanged");
}

void CSliderUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event)) {
        if (!PassMouseToParent(this, event)) CLabelUI::DoEvent(event);
        return;
    }
    // Keeps the hot bit that PaintStatusImage reads; an event it reports as handled goes no
    // further.
    if (TrackHotState(this, event, m_uButtonState)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_CAPTURED;
                // Kept for UIEVENT_PRESSCANCEL, because a drag overwrites m_nValue as it goes.
                m_nPressValue = m_nValue;
                // Moves change the value only while PUSHED is set, so a press beside the thumb has
                // no effect until the release.
                if (PtInRect(GetThumbRect(), event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if ((m_uButtonState & UISTATE_CAPTURED) && (m_uButtonState & UISTATE_PUSHED)) {
                SetValue(ValueAt(event.ptMouse));
                // The value is set; the handlers may remove the slider.
                if (m_pManager != nullptr) (void)m_pManager->SendNotify(this, L"valuechanging");
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                // The state is cleared before the notification, as no member may be used once the
                // handlers have run.
                m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
                SetValue(ValueAt(event.ptMouse));
                Invalidate();
                SendValueChanged();
            }
            return;
        case UIEVENT_PRESSCANCEL:
            // The value the slider had at the press stands; nothing is sent.
            if (m_uButtonState & UISTATE_CAPTURED) {
                m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
                SetValue(m_nPressValue);
                Invalidate();
            }
            return;
        case UIEVENT_SCROLLWHEEL:
            if (IsEnabled()) {
                // SetValue stops at the bounds, but "valuechanged" is sent even when the value was
                // already there.
                SetValue(m_nValue + (event.wParam == SB_LINEUP ? m_nStep : -m_nStep));
                SendValueChanged();
            }
            return;
        case UIEVENT_KEYDOWN:
            if (!IsEnabled()) return;
            if (event.wParam == win32::VK_RIGHT || event.wParam == win32::VK_UP) {
                SetValue(m_nValue + m_nStep);
                SendValueChanged();
            } else if (event.wParam == win32::VK_LEFT || event.wParam == win32::VK_DOWN) {
                SetValue(m_nValue - m_nStep);
                SendValueChanged();
            }
            return;
        default:
            CLabelUI::DoEvent(event);
    }
}

void CSliderUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // Attributes act in the order given, each against the range at that moment: with the default
    // 0..100, a value of 150 set before a maximum of 200 ends as 100.
    if (name == L"min"sv)
        SetMinValue(ParseInt(value));
    else if (name == L"max"sv)
        SetMaxValue(ParseInt(value));
    else if (name == L"value"sv)
        SetValue(ParseInt(value));
    else if (name == L"hor"sv)
        SetHorizontal(ParseBool(value));
    else if (name == L"step"sv)
        SetChangeStep(ParseInt(value));
    else if (name == L"thumbsize"sv)
        SetThumbSize(ParseSize(value));
    else if (name == L"forecolor"sv)
        m_dwForeColor = ParseColor(value);
    else if (name == L"foreimage"sv)
        m_sForeImage = value;
    else if (name == L"thumbimage"sv)
        m_sThumbImage = value;
    else if (name == L"thumbhotimage"sv)
        m_sThumbHotImage = value;
    else if (name == L"thumbpushedimage"sv)
        m_sThumbPushedImage = value;
    else
        CLabelUI::SetAttribute(name, value);
}

// Paints the filled part first and the thumb over it. The fill ends under the thumb's centre,
// running from the left edge, or from the bottom when vertical.
void CSliderUI::PaintStatusImage(HDC hDC) {
    RECT thumb = GetThumbRect();
    RECT fill = m_rcItem;
    if (m_bHorizontal)
        fill.right = (thumb.left + thumb.right) / 2;
    else
        fill.top = (thumb.top + thumb.bottom) / 2;
    // A fore image that is named but cannot be found leaves the fill unpainted; the fore colour is
    // used only when no image is named.
    if (!m_sForeImage.empty()) {
        TDrawImageInfo info = CRenderEngine::ParseImageString(m_sForeImage);
        const TImageInfo* image =
            m_pManager ? m_pManager->GetImageEx(info.sFile, info.sResType, info.dwMask) : nullptr;
        if (image != nullptr) {
            RECT src{0, 0, image->nX, image->nY};
            CRenderEngine::DrawImage(hDC, image, fill, m_rcPaint, src, info.rcCorner, info.uFade);
        }
    } else if (m_dwForeColor != 0) {
        CRenderEngine::DrawColor(hDC, fill, m_dwForeColor);
    }
    const std::wstring* image = &m_sThumbImage;
    // Pushed goes before hot, and a state without an image of its own falls through to the next,
    // down to the normal thumb image.
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sThumbPushedImage.empty())
        image = &m_sThumbPushedImage;
    else if ((m_uButtonState & UISTATE_HOT) && !m_sThumbHotImage.empty())
        image = &m_sThumbHotImage;
    if (!image->empty() && m_pManager != nullptr) {
        TDrawImageInfo info = CRenderEngine::ParseImageString(*image);
        if (const TImageInfo* img =
                m_pManager->GetImageEx(info.sFile, info.sResType, info.dwMask)) {
            RECT src{0, 0, img->nX, img->nY};
            CRenderEngine::DrawImage(hDC, img, thumb, m_rcPaint, src, info.rcCorner, info.uFade);
            return;
        }
    }
    // Reached when no thumb image is named, there is no manager or the image is not found, so that
    // the thumb can still be seen.
    CRenderEngine::DrawColor(hDC, thumb, 0xFFFFFFFF);
    CRenderEngine::DrawRect(hDC, thumb, 1, 0xFF808080);
}

}  // namespace DuiLib
