/*
 * Turns mouse and keyboard events into a push button's state bits, paints from those bits, and
 * reports a completed press as a "click" notification. DoEvent updates m_uButtonState and calls
 * Invalidate; PaintStatusImage and PaintText read the same bits to pick images and colours. A
 * press captures the button, and a release inside its rectangle goes through Activate, as do Space
 * and Enter. Click handlers may remove the button, so state changes are finished before the click
 * is sent and no member is touched after it.
 */
#include "duilib/ButtonUI.h"

#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
// Image attributes of buttons and options: an image that fails to draw is dropped.
void DrawOrDrop(CControlUI* control, HDC hDC, std::wstring& image) {
    // The string is the caller's own member, taken by reference, so one failed draw empties it and
    // later paints skip it until a new value is assigned.
    if (!image.empty() && !control->DrawImage(hDC, image)) image.clear();
}
}  // namespace

// DT_VCENTER has effect only together with DT_SINGLELINE, so the two belong together.
CButtonUI::CButtonUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

std::wstring_view CButtonUI::GetClass() const {
    return L"ButtonUI";
}

// The result is a CButtonUI pointer held as void*, so a caller asking for "Button" must cast it
// back to exactly that type.
void* CButtonUI::GetInterface(std::wstring_view name) {
    if (name == L"Button"sv) return this;
    return CLabelUI::GetInterface(name);
}

UINT CButtonUI::GetControlFlags() const {
    return IsKeyboardEnabled() ? 1u : 0u;
}

// A refusal by the base class suppresses the click. True means the click was issued, not that the
// button still exists in the window.
bool CButtonUI::Activate() {
    if (!CLabelUI::Activate()) return false;
    // The last thing the button does; the handlers may remove it.
    if (m_pManager != nullptr) (void)m_pManager->SendNotify(this, L"click");
    return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Clears hot as well as pushed and captured: DoEvent ignores mouse-leave while disabled, so a
    // hot bit left here would survive until after re-enabling. Losing the capture bit also makes
    // the release of an interrupted press do nothing.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    // With the mouse disabled, events strictly between the two markers go to the parent, which
    // makes the button transparent to the mouse; keyboard and focus events still reach the switch.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent != nullptr)
            m_pParent->DoEvent(event);
        else
            CLabelUI::DoEvent(event);
        return;
    }
    bool capturedBefore = (m_uButtonState & UISTATE_CAPTURED) != 0;
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            CControlUI::DoEvent(event);
            return;
        case UIEVENT_KEYDOWN:
            // The keys click only while the window shows its focus mark; otherwise they are
            // swallowed here and do not reach the label.
            if (IsKeyboardEnabled() && (event.chKey == L' ' || event.chKey == L'\r') &&
                m_pManager != nullptr && m_pManager->IsFocusMarkShown())
                Activate();
            return;
        case UIEVENT_BUTTONDOWN:
        // Windows reports the second press of a quick pair as a double click, so it must start a
        // press too, or every other rapid click would be lost.
        case UIEVENT_DBLCLICK:
            if (PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
                CPaintManagerUI* manager = m_pManager;
                // The handler may have removed this button; it stays allocated until the
                // dispatch ends, but then it no longer belongs to the window.
                if (manager != nullptr && manager->SendNotify(this, L"buttondown") ==
                                              CPaintManagerUI::EmSendResult::senderGone)
                    return;
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
                if (m_bPassMove && m_pParent) m_pParent->DoEvent(event);
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // Captured lasts for the whole press while pushed follows the pointer: dragging out
            // shows the button released, and dragging back in shows it pressed again.
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (PtInRect(m_rcItem, event.ptMouse))
                    m_uButtonState |= UISTATE_PUSHED;
                else
                    m_uButtonState &= ~UISTATE_PUSHED;
                Invalidate();
                if (m_bPassMove && m_pParent) m_pParent->DoEvent(event);
            }
            return;
        case UIEVENT_BUTTONUP:
            // A release counts only if the press began on this button. The bits are cleared before
            // Activate because its handlers may remove the button, and a release outside the
            // rectangle ends the press without a click.
            if (capturedBefore) {
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (m_bPassMove && m_pParent) m_pParent->DoEvent(event);
                if (PtInRect(m_rcItem, event.ptMouse)) Activate();
            }
            return;
        case UIEVENT_PRESSCANCEL:
            // Ends the press as a release does, but never clicks, even with the pointer inside.
            if (capturedBefore) {
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (m_bPassMove && m_pParent) m_pParent->DoEvent(event);
            }
            return;
        case UIEVENT_CONTEXTMENU:
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            if (IsEnabled()) {
                m_uButtonState &= ~UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_SETCURSOR:
            return;
        default:
            CLabelUI::DoEvent(event);
    }
}

void CButtonUI::SetNormalImage(std::wstring_view image) {
    m_sNormalImage = image;
    Invalidate();
}
void CButtonUI::SetHotImage(std::wstring_view image) {
    m_sHotImage = image;
    Invalidate();
}
void CButtonUI::SetPushedImage(std::wstring_view image) {
    m_sPushedImage = image;
    Invalidate();
}
void CButtonUI::SetFocusedImage(std::wstring_view image) {
    m_sFocusedImage = image;
    Invalidate();
}
void CButtonUI::SetDisabledImage(std::wstring_view image) {
    m_sDisabledImage = image;
    Invalidate();
}
void CButtonUI::SetForeImage(std::wstring_view image) {
    m_sForeImage = image;
    Invalidate();
}

void CButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"normalimage"sv)
        SetNormalImage(value);
    else if (name == L"hotimage"sv)
        SetHotImage(value);
    else if (name == L"pushedimage"sv)
        SetPushedImage(value);
    else if (name == L"focusedimage"sv)
        SetFocusedImage(value);
    else if (name == L"disabledimage"sv)
        SetDisabledImage(value);
    else if (name == L"foreimage"sv)
        SetForeImage(value);
    else if (name == L"hotforeimage"sv)
        m_sHotForeImage = value;
    else if (name == L"pushedforeimage"sv)
        m_sPushedForeImage = value;
    else if (name == L"hotbkcolor"sv)
        SetHotBkColor(ParseColor(value));
    else if (name == L"disabledbkcolor"sv)
        SetDisabledBkColor(ParseColor(value));
    else if (name == L"hottextcolor"sv)
        SetHotTextColor(ParseColor(value));
    else if (name == L"pushedtextcolor"sv)
        SetPushedTextColor(ParseColor(value));
    else if (name == L"focusedtextcolor"sv)
        SetFocusedTextColor(ParseColor(value));
    else if (name == L"passmove"sv)
        SetPassMove(ParseBool(value));
    else
        CLabelUI::SetAttribute(name, value);
}

// A colour of 0 means not set, and the search then moves on to the next state. A button both
// pushed and hot, with pushed colour 0 and hot colour 0xFF0000FF, gets the hot colour.
void CButtonUI::PaintText(HDC hDC) {
    if (m_sText.empty()) return;
    DWORD color = m_dwTextColor;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor != 0)
        color = m_dwPushedTextColor;
    else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor != 0)
        color = m_dwHotTextColor;
    else if (IsFocused() && m_dwFocusedTextColor != 0)
        color = m_dwFocusedTextColor;
    // Padding shrinks the rectangle from each side: an item from 10 to 110 with left padding 4 and
    // right padding 6 gives text from 14 to 104.
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, ResolveTextColor(color), m_iFont,
                            m_uTextStyle);
}

// Exactly one state branch is taken, unlike in PaintText: a button both pushed and hot without a
// pushed image falls to the normal image, not the hot one. State background colours are filled
// first so that the images lie on top.
void CButtonUI::PaintStatusImage(HDC hDC) {
    if (!IsEnabled()) {
        if (m_dwDisabledBkColor != 0) CRenderEngine::DrawColor(hDC, m_rcItem, m_dwDisabledBkColor);
        if (!m_sDisabledImage.empty()) {
            DrawOrDrop(this, hDC, m_sDisabledImage);
            return;
        }
    } else if (m_uButtonState & UISTATE_PUSHED) {
        if (!m_sPushedImage.empty()) {
            DrawOrDrop(this, hDC, m_sPushedImage);
            if (!m_sPushedForeImage.empty()) DrawOrDrop(this, hDC, m_sPushedForeImage);
            return;
        }
    } else if (m_uButtonState & UISTATE_HOT) {
        if (m_dwHotBkColor != 0) CRenderEngine::DrawColor(hDC, m_rcItem, m_dwHotBkColor);
        if (!m_sHotImage.empty()) {
            DrawOrDrop(this, hDC, m_sHotImage);
            if (!m_sHotForeImage.empty()) DrawOrDrop(this, hDC, m_sHotForeImage);
            return;
        }
    } else if (IsFocused()) {
        if (!m_sFocusedImage.empty()) {
            DrawOrDrop(this, hDC, m_sFocusedImage);
            return;
        }
    }
    // Reached with no special state, or when the current state has no image of its own. The order
    // matters: the foreground image is drawn over the normal one.
    DrawOrDrop(this, hDC, m_sNormalImage);
    DrawOrDrop(this, hDC, m_sForeImage);
}

}  // namespace DuiLib
