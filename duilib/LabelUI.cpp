/*
 * Draws a control's text and turns layout attributes into its text settings. SetAttribute parses a
 * value and goes through the matching setter, which stores it and asks for a redraw, or for a
 * parent update where the width may change; names it doesn't know go to CControlUI. PaintText and
 * EstimateSize then work from the same stored font, style and padding. Alignment, ellipsis and
 * line breaking share the single flag word m_uTextStyle, so each attribute clears its own bits
 * before setting new ones.
 */
#include "duilib/LabelUI.h"

#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

CLabelUI::CLabelUI() = default;

std::wstring_view CLabelUI::GetClass() const {
    return L"LabelUI";
}

void* CLabelUI::GetInterface(std::wstring_view name) {
    if (name == L"Label"sv) return this;
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    Invalidate();
}

void CLabelUI::SetTextColor(DWORD c) {
    m_dwTextColor = c;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD c) {
    m_dwDisabledTextColor = c;
    Invalidate();
}

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
    // The padding is stored scaled, and GetTextPadding returns it so; passing that value back in
    // would scale it twice.
    m_rcTextPadding = CPaintManagerUI::ScaleRect(rc);
    Invalidate();
}

void CLabelUI::SetShowHtml(bool bShowHtml) {
    m_bShowHtml = bShowHtml;
    Invalidate();
}

void CLabelUI::SetAutoCalcWidth(bool bAuto) {
    m_bAutoCalcWidth = bAuto;
    // A redraw alone would not do: the width enters EstimateSize, so the parent has to arrange its
    // children again.
    NeedParentUpdate();
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    // The measured width replaces the one from CControlUI, while the height is kept. A text 60
    // wide with 5 of padding on either side gives 70. Without a manager the estimate stays as it
    // was.
    if (m_bAutoCalcWidth && m_pManager != nullptr) {
        SIZE text = CRenderEngine::GetTextSize(nullptr, m_pManager, m_sText, m_iFont, m_uTextStyle);
        sz.cx = text.cx + m_rcTextPadding.left + m_rcTextPadding.right;
    }
    return sz;
}

// A colour of 0 means "not set" and falls through to the window's default, then to a fixed colour
// when there is no manager. In the disabled state dwColor is ignored, even if no disabled colour
// is set.
DWORD CLabelUI::ResolveTextColor(DWORD dwColor) const {
    if (!IsEnabled()) {
        if (m_dwDisabledTextColor != 0) return m_dwDisabledTextColor;
        return m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA;
    }
    if (dwColor != 0) return dwColor;
    return m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000;
}

void CLabelUI::PaintText(HDC hDC) {
    if (m_sText.empty()) return;
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    // NOTE: text with markup ("showhtml") is drawn without its styling, in the label's own
    // font and colour; the words stay the same.
    if (m_bShowHtml)
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, ResolveTextColor(m_dwTextColor),
                                    m_iFont, m_uTextStyle);
    else
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, ResolveTextColor(m_dwTextColor),
                                m_iFont, m_uTextStyle);
}

void CLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"align"sv) {
        // cppcheck-suppress badBitmaskCheck ; DT_LEFT is 0, named for the reader as in Win32
        UINT s = m_uTextStyle & ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        // The value is searched for words, so it can hold a horizontal and a vertical one; without
        // "center" or "right" the text goes left. From the default style, "right top" gives
        // DT_RIGHT with DT_SINGLELINE.
        if (value.find(L"center") != std::wstring_view::npos)
            s |= DT_CENTER;
        else if (value.find(L"right") != std::wstring_view::npos)
            s |= DT_RIGHT;
        // DT_TOP is 0, so top means clearing the other two bits. "center" has no vertical effect
        // here, and with neither "top" nor "bottom" the vertical bits stay.
        if (value.find(L"top") != std::wstring_view::npos) s = (s & ~(DT_VCENTER | DT_BOTTOM));
        if (value.find(L"bottom") != std::wstring_view::npos) s = (s & ~DT_VCENTER) | DT_BOTTOM;
        SetTextStyle(s);
    } else if (name == L"valign"sv) {
        // Here the whole value must match; anything else, "top" included, leaves both bits clear
        // and puts the text at the top.
        UINT s = m_uTextStyle & ~(DT_VCENTER | DT_BOTTOM);
        if (value == L"center"sv || value == L"vcenter"sv)
            s |= DT_VCENTER;
        else if (value == L"bottom"sv)
            s |= DT_BOTTOM;
        SetTextStyle(s);
    } else if (name == L"endellipsis"sv) {
        SetTextStyle(ParseBool(value) ? (m_uTextStyle | DT_END_ELLIPSIS)
                                      : (m_uTextStyle & ~DT_END_ELLIPSIS));
    } else if (name == L"wordbreak"sv || name == L"multiline"sv) {
        // The two flags are switched as a pair, because DT_SINGLELINE would keep the text on one
        // line despite DT_WORDBREAK.
        SetTextStyle(ParseBool(value) ? ((m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK)
                                      : ((m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE));
    } else if (name == L"font"sv) {
        SetFont(ParseInt(value));
    } else if (name == L"textcolor"sv) {
        SetTextColor(ParseColor(value));
    } else if (name == L"disabledtextcolor"sv) {
        SetDisabledTextColor(ParseColor(value));
    } else if (name == L"textpadding"sv) {
        SetTextPadding(ParseRect(value));
    } else if (name == L"showhtml"sv) {
        SetShowHtml(ParseBool(value));
    } else if (name == L"autocalcwidth"sv) {
        SetAutoCalcWidth(ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

}  // namespace DuiLib
