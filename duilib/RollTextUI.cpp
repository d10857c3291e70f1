/*
 * Rolls a label's text through its area, with painting itself as the animation step. BeginRoll
 * starts a control timer whose ticks only invalidate; PaintText then places the text from m_nPos
 * and moves m_nPos on. An m_nExtent of 0 means the text has to be measured again, and the next
 * paint does that instead of drawing. When a roll limit is reached, PaintText stops the timers and
 * sends the notification.
 */
#include "duilib/RollTextUI.h"

#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

namespace {
// Room added along the rolling axis, so that the area's own size does not limit the measured text.
constexpr int kMeasureLength = 10000;
}  // namespace

CRollTextUI::~CRollTextUI() {
    if (m_pManager != nullptr) {
        m_pManager->KillTimer(this, kOneShotTimerId);
        m_pManager->KillTimer(this, kRepaintTimerId);
    }
}

std::wstring_view CRollTextUI::GetClass() const {
    return L"RollTextUI";
}

void* CRollTextUI::GetInterface(std::wstring_view name) {
    if (EqualsNoCase(name, L"RollText")) return this;
    return CLabelUI::GetInterface(name);
}

void CRollTextUI::SetRollDirection(int direction) {
    // Setting the current direction again changes nothing, so a running roll is not sent back to
    // its start.
    if (direction < kLeft || direction > kDown || direction == m_nDirection) return;
    m_nDirection = direction;
    m_nPos = 0;
    m_nExtent = 0;  // width and height are measured differently
    Invalidate();
}

void CRollTextUI::BeginRoll(UINT uElapse) {
    m_bRolling = true;
    m_nPos = 0;
    m_nRolls = 0;
    if (m_pManager != nullptr) m_pManager->SetTimer(this, kRepaintTimerId, uElapse);
    Invalidate();
}

void CRollTextUI::StopRoll() {
    // The early return keeps a limit that was set before BeginRoll. Stopping a running roll clears
    // the limit, so it has to be set again for the next one.
    if (!m_bRolling) return;
    m_nRollLimit = 0;
    m_nRolls = 0;
    if (m_pManager != nullptr) {
        m_pManager->KillTimer(this, kOneShotTimerId);
        m_pManager->KillTimer(this, kRepaintTimerId);
    }
    m_bRolling = false;
    m_nPos = 0;
}

void CRollTextUI::SetText(std::wstring_view text) {
    m_nExtent = 0;
    CLabelUI::SetText(text);
}

void CRollTextUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // A new layout at the same rectangle keeps the measurement, which saves a paint that would
    // only measure.
    if (!(rc == m_rcItem)) m_nExtent = 0;
    CLabelUI::SetPos(rc, bNeedInvalidate);
}

void CRollTextUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kRepaintTimerId) {
        // The step is taken in PaintText, so a repaint for another reason moves the text on as
        // well.
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_TIMER && event.wParam == kOneShotTimerId) {
        if (m_pManager != nullptr) m_pManager->KillTimer(this, kOneShotTimerId);
        return;
    }
    CLabelUI::DoEvent(event);
}

// Each paint draws the text at the current position and moves it one step on. The text's
// rectangle starts one area length outside the entry edge and runs the area length plus the
// text's extent; then the position starts again from 0.
void CRollTextUI::PaintText(HDC hDC) {
    if (m_sText.empty()) return;
    DWORD color = ResolveTextColor(m_dwTextColor);
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    const bool horizontal = IsHorizontal();
    UINT style = DT_WORDBREAK | DT_EDITCONTROL;
    if (horizontal) style |= DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    auto draw = [&](HDC dc, UINT uStyle) {
        if (m_bShowHtml)
            CRenderEngine::DrawHtmlText(dc, m_pManager, rc, m_sText, color, m_iFont, uStyle);
        else
            CRenderEngine::DrawText(dc, m_pManager, rc, m_sText, color, m_iFont, uStyle);
    };
    if (m_nExtent <= 0) {
        if (horizontal)
            rc.right += kMeasureLength;
        else
            rc.bottom += kMeasureLength;
        draw(hDC, style | DT_CALCRECT);
        m_nExtent = horizontal ? rc.right - rc.left : rc.bottom - rc.top;
        return;
    }
    const int size = horizontal ? rc.right - rc.left : rc.bottom - rc.top;
    switch (m_nDirection) {
        // In an area from 0 to 100 with text 60 wide, m_nPos 0 gives 100 to 160 and m_nPos 160
        // gives -60 to 0.
        case kLeft:
            rc.left = rc.right - m_nPos;
            rc.right = rc.left + m_nExtent;
            break;
        case kRight:
            rc.right = rc.left + m_nPos;
            rc.left = rc.right - m_nExtent;
            break;
        case kUp:
            rc.top = rc.bottom - m_nPos;
            rc.bottom = rc.top + m_nExtent;
            break;
        default:
            rc.bottom = rc.top + m_nPos;
            rc.top = rc.bottom - m_nExtent;
            break;
    }
    m_nPos += kStep;
    // With those sizes 160 is still drawn; the next value, 165, is past 100 + 60 and starts a new
    // pass.
    if (m_nPos > size + m_nExtent) {
        m_nPos = 0;
        if (m_nRollLimit > 0 && ++m_nRolls >= m_nRollLimit) {
            // Cleared here too, because StopRoll returns early and leaves them when m_bRolling is
            // false.
            m_nRollLimit = 0;
            m_nRolls = 0;
            StopRoll();
            // The roll is over; the handlers may remove the text.
            if (m_pManager != nullptr) (void)m_pManager->SendNotify(this, L"textrollend");
            return;
        }
    }
    draw(hDC, style);
}

}  // namespace DuiLib
