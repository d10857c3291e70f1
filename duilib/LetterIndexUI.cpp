/*
 * Turns presses on a vertical strip into one of 27 rows and shows the picked letter while pressed.
 * DoEvent keeps two bits in m_uButtonState: captured lasts from the press to its release or
 * cancel, pushed follows whether the pointer is inside the strip. PickRow stores the row and its
 * letter, and PaintText draws that letter at the row's place. Both use GetDrawnRowHeight, so the
 * picked row and the drawn one agree on a short strip too.
 */
#include "duilib/LetterIndexUI.h"

#include <algorithm>

#include "duilib/ControlEvents.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
constexpr float kDesignRowHeight = 30.0f;
}  // namespace

// The row height is fixed here from the scale at construction: at a vertical scale of 1.5 it is
// 45.
CLetterIndexUI::CLetterIndexUI()
    : m_fRowHeight(CPaintManagerUI::IsLayoutScaled()
                       ? kDesignRowHeight * static_cast<float>(CPaintManagerUI::GetScaleY())
                       : kDesignRowHeight) {
    m_uTextStyle =
        (m_uTextStyle & ~(DT_RIGHT | DT_BOTTOM)) | DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

std::wstring_view CLetterIndexUI::GetClass() const {
    return L"LetterIndexUI";
}

void* CLetterIndexUI::GetInterface(std::wstring_view name) {
    if (name == L"LetterIndex"sv) return this;
    return CLabelUI::GetInterface(name);
}

std::wstring CLetterIndexUI::LetterOf(int row) {
    if (row <= 0) return L"#";
    // Row 1 gives "A" and row 26 "Z"; larger rows are held at "Z".
    return std::wstring(1, static_cast<wchar_t>(L'A' + std::min(row, kRows - 1) - 1));
}

// The letters are drawn from the top in rows of the design height, squeezed together on a
// strip too short for all of them.
float CLetterIndexUI::GetDrawnRowHeight() const {
    const int height = m_rcItem.bottom - m_rcItem.top;
    // The fallback keeps the divisor in PickRow above zero before the strip has a height. With
    // rows of 30, a strip 540 high gives 20 and one 900 high keeps 30.
    if (height <= 0) return m_fRowHeight;
    return std::min(m_fRowHeight, static_cast<float>(height) / static_cast<float>(kRows));
}

// The text changes without a redraw of its own: the caller redraws.
void CLetterIndexUI::PickRow(POINT pt) {
    int row = static_cast<int>(static_cast<float>(pt.y - m_rcItem.top) / GetDrawnRowHeight());
    // With rows of 20, a point 50 below the top gives row 2, "B". The clamp catches points below
    // the last row on a strip taller than its rows.
    m_nRow = std::clamp(row, 0, kRows - 1);
    m_sText = LetterOf(m_nRow);
}

void CLetterIndexUI::DoEvent(TEventUI& event) {
    if (PassMouseToParent(this, event)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (!PtInRect(m_rcItem, event.ptMouse) || !IsEnabled()) break;
            PickRow(event.ptMouse);
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            if (m_pManager != nullptr) {
                // The handler may destroy this control, so after senderGone no member may be
                // touched, not even for the redraw.
                if (m_pManager->SendNotify(this, L"letterindexclk", static_cast<WPARAM>(m_nRow),
                                           0) == CPaintManagerUI::EmSendResult::senderGone)
                    return;
            }
            Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
            if ((m_uButtonState & UISTATE_CAPTURED) == 0) break;
            if (PtInRect(m_rcItem, event.ptMouse)) {
                m_uButtonState |= UISTATE_PUSHED;
                PickRow(event.ptMouse);
            } else {
                // Captured stays set, so the letter vanishes outside the strip and picking resumes
                // when the pointer returns.
                m_uButtonState &= ~UISTATE_PUSHED;
            }
            Invalidate();
            return;
        case UIEVENT_BUTTONUP:
        case UIEVENT_PRESSCANCEL:
            if ((m_uButtonState & UISTATE_CAPTURED) == 0) break;
            // A cancelled press or a release outside ends the capture without activating.
            if (event.Type == UIEVENT_BUTTONUP && PtInRect(m_rcItem, event.ptMouse)) Activate();
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            return;
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            CLabelUI::DoEvent(event);
            Invalidate();
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CLetterIndexUI::PaintText(HDC hDC) {
    if ((m_uButtonState & UISTATE_PUSHED) == 0 || !IsEnabled()) return;
    const float rowHeight = GetDrawnRowHeight();
    // Row 2 with rows of 20 on a strip starting at 100 is drawn from 140 to 160.
    int top = m_rcItem.top + static_cast<int>(static_cast<float>(m_nRow) * rowHeight);
    RECT rc{m_rcItem.left, top, m_rcItem.right,
            static_cast<int>(static_cast<float>(top) + rowHeight)};
    CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, ResolveTextColor(m_dwTextColor), m_iFont,
                            m_uTextStyle);
}

}  // namespace DuiLib
