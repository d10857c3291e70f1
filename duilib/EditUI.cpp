/*
 * Holds a line of text with a caret and an anchor, the two ends of the selection, and turns key,
 * character and pointer events into moves of these or changes of the text. Typing and deleting go
 * from DoEvent through ReplaceSel, which filters and limits the input, to ChangeText, which stores
 * the text, collapses the selection and notifies the page; SetText goes to ChangeText directly.
 * Hit testing and painting both rest on XFromPos and ScrollOffset, so they must keep measuring the
 * same displayed text for clicks to land on the character drawn.
 */
#include "duilib/EditUI.h"

#include <cairo.h>

#include <algorithm>

#include "duilib/ControlEvents.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"
#include "win32/input.h"
#include "win32/window.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
bool CtrlDown() {
    // The high bit of the key state means down and makes the value negative; the low bit only
    // tells the toggle state.
    return win32::GetKeyState(win32::VK_CONTROL) < 0;
}
bool ShiftDown() {
    return win32::GetKeyState(win32::VK_SHIFT) < 0;
}
}  // namespace

CEditUI::CEditUI() {
    // cppcheck-suppress badBitmaskCheck ; DT_LEFT is 0, named for the reader as in Win32
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    m_rcTextPadding = RECT{4, 3, 4, 3};
    SetBkColor(0xFFFFFFFF);
}

std::wstring_view CEditUI::GetClass() const {
    return L"EditUI";
}

void* CEditUI::GetInterface(std::wstring_view name) {
    if (name == L"Edit"sv) return this;
    return CLabelUI::GetInterface(name);
}

UINT CEditUI::GetControlFlags() const {
    return IsEnabled() ? 1u : 0u;
}

void CEditUI::ChangeText(std::wstring text, long caret) {
    // Cut before the comparison, so that a text equal to the old one after the cut counts as
    // unchanged: with a limit of 3 and "abc" held, setting "abcd" sends no notification.
    if (text.size() > m_uMaxChar) text.resize(m_uMaxChar);
    bool changed = text != m_sText;
    m_sText = std::move(text);
    m_iCaret = m_iAnchor = std::clamp<long>(caret, 0, static_cast<long>(m_sText.size()));
    Invalidate();
    // The pages bind "textchanged" to react to code and to typing alike.
    // Nothing of the edit is touched after the handlers.
    if (changed && m_pManager != nullptr) (void)m_pManager->SendNotify(this, L"textchanged");
}

void CEditUI::SetText(std::wstring_view text) {
    ChangeText(std::wstring(text), static_cast<long>(text.size()));
}

void CEditUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Drops the hot and pressed bits, so that an edit enabled again does not start with the look
    // of an earlier hover.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CEditUI::SetMaxChar(UINT uMax) {
    m_uMaxChar = uMax;
    // Passes a copy of the text, which ChangeText cuts; the caret is pulled back with it. With 10
    // characters, the caret at 8 and a new limit of 5, it ends at 5.
    if (m_sText.size() > m_uMaxChar) ChangeText(m_sText, m_iCaret);
}

void CEditUI::SetReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    Invalidate();
}

void CEditUI::SetPasswordMode(bool bPasswordMode) {
    m_bPasswordMode = bPasswordMode;
    Invalidate();
}

void CEditUI::SetPasswordChar(wchar_t ch) {
    m_cPasswordChar = ch;
    Invalidate();
}

void CEditUI::SetTipValue(std::wstring_view text) {
    m_sTipValue = text;
    Invalidate();
}

void CEditUI::SetTipValueColor(DWORD c) {
    m_dwTipValueColor = c;
    Invalidate();
}

void CEditUI::SetNativeEditBkColor(DWORD c) {
    m_dwEditbkColor = c;
    Invalidate();
}

void CEditUI::SetSel(long nStartChar, long nEndChar) {
    long len = static_cast<long>(m_sText.size());
    // As the Windows edit has it: a negative start clears the selection, -1 as end means the end.
    if (nStartChar < 0) {
        SetSelNone();
        return;
    }
    if (nEndChar < 0) nEndChar = len;
    // The caret takes the end position even when it lies before the start: SetSel(5, 2) puts the
    // anchor at 5 and the caret at 2, and GetSelStart and GetSelEnd still report 2 and 5.
    m_iAnchor = std::clamp<long>(nStartChar, 0, len);
    m_iCaret = std::clamp<long>(nEndChar, 0, len);
    Invalidate();
}

long CEditUI::GetSelStart() const {
    return std::min(m_iAnchor, m_iCaret);
}
long CEditUI::GetSelEnd() const {
    return std::max(m_iAnchor, m_iCaret);
}

std::wstring CEditUI::GetSelText() const {
    return m_sText.substr(static_cast<size_t>(GetSelStart()),
                          static_cast<size_t>(GetSelEnd() - GetSelStart()));
}

void CEditUI::SetSelAll() {
    SetFocus();
    SetSel(0, -1);
}

void CEditUI::SetSelNone() {
    m_iAnchor = m_iCaret;
    Invalidate();
}

// Filters input that comes through ReplaceSel or typing, not text given to SetText. Number-only
// takes just the digits 0 to 9, so a minus sign or a decimal point is refused.
bool CEditUI::AcceptsChar(wchar_t ch) const {
    if (ch < 0x20 || ch == 0x7F) return false;
    if (m_bNumberOnly && (ch < L'0' || ch > L'9')) return false;
    return true;
}

void CEditUI::ReplaceSel(std::wstring_view text) {
    if (m_bReadOnly) return;
    std::wstring insert;
    for (wchar_t ch : text)
        if (AcceptsChar(ch)) insert.push_back(ch);
    size_t start = static_cast<size_t>(GetSelStart());
    size_t end = static_cast<size_t>(GetSelEnd());
    // The selected characters are about to go, so their places count as free: with a limit of 10,
    // 8 characters and 3 of them selected, 5 stay and there is room for 5. The comparison comes
    // first because the unsigned subtraction would wrap.
    size_t room = m_uMaxChar > m_sText.size() - (end - start)
                      ? m_uMaxChar - (m_sText.size() - (end - start))
                      : 0;
    // The whole input method commit goes in, or as much of it as the limit allows.
    if (insert.size() > room) insert.resize(room);
    // An empty insert with a selection goes on and removes the selection; Delete and Backspace
    // rely on this.
    if (insert.empty() && start == end) return;
    std::wstring next = m_sText.substr(0, start) + insert + m_sText.substr(end);
    ChangeText(std::move(next), static_cast<long>(start + insert.size()));
}

std::wstring CEditUI::GetDisplayText() const {
    // One mask character for each stored one, so caret and selection positions are the same in the
    // mask and in the text.
    if (m_bPasswordMode) return std::wstring(m_sText.size(), m_cPasswordChar);
    return m_sText;
}

void CEditUI::SetNormalImage(std::wstring_view image) {
    m_sNormalImage = image;
    Invalidate();
}
void CEditUI::SetHotImage(std::wstring_view image) {
    m_sHotImage = image;
    Invalidate();
}
void CEditUI::SetFocusedImage(std::wstring_view image) {
    m_sFocusedImage = image;
    Invalidate();
}
void CEditUI::SetDisabledImage(std::wstring_view image) {
    m_sDisabledImage = image;
    Invalidate();
}

RECT CEditUI::TextRect() const {
    return RECT{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
}

// Width in pixels of the first pos characters as displayed, so password mode measures the mask.
// Without a paint manager it is 0 for every position.
int CEditUI::XFromPos(long pos) const {
    if (pos <= 0 || m_pManager == nullptr) return 0;
    std::wstring shown = GetDisplayText().substr(0, static_cast<size_t>(pos));
    return CRenderEngine::GetTextSize(nullptr, m_pManager, shown, m_iFont, DT_SINGLELINE).cx;
}

// The text is shifted left when the caret would leave the box.
namespace {
// Leaves one pixel for the caret inside the box: with a width of 100, a caret at 99 needs no
// shift, while one at 120 shifts the text by 21 and appears at 99.
int ScrollOffset(int caretX, int width) {
    return caretX > width - 1 ? caretX - width + 1 : 0;
}
}  // namespace

long CEditUI::PosFromX(int x) const {
    RECT rc = TextRect();
    // Adds back the shift PaintText gives the text of a focused edit.
    int local = x - rc.left + ScrollOffset(XFromPos(m_iCaret), rc.right - rc.left);
    long len = static_cast<long>(m_sText.size());
    int prev = 0;
    for (long i = 1; i <= len; ++i) {
        int cur = XFromPos(i);
        // The middle of a character decides the side: with characters ending at 10 and 20, a click
        // at 14 gives position 1 and one at 16 gives position 2.
        if (local < (prev + cur) / 2) return i - 1;
        prev = cur;
    }
    return len;
}

// Callers may pass one step too far, as Left at position 0 does with -1; the clamp stops it at the
// ends. With bExtend the anchor stays and the selection grows or shrinks.
void CEditUI::MoveCaret(long pos, bool bExtend) {
    m_iCaret = std::clamp<long>(pos, 0, static_cast<long>(m_sText.size()));
    if (!bExtend) m_iAnchor = m_iCaret;
    Invalidate();
}

void CEditUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event)) {
        if (!PassMouseToParent(this, event)) CLabelUI::DoEvent(event);
        return;
    }
    if (TrackHotState(this, event, m_uButtonState)) return;
    long len = static_cast<long>(m_sText.size());
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            CControlUI::DoEvent(event);
            // Posted, not sent, so the window handles it only after this event is done.
            if (m_pManager != nullptr && m_pManager->GetPaintWindow() != nullptr)
                win32::PostMessage(m_pManager->GetPaintWindow(), UI_EDIT_SET_FOCUS, 0, 0);
            return;
        case UIEVENT_KILLFOCUS:
            // Without this, pointer moves after the focus is gone would go on changing the
            // selection.
            m_bDragging = false;
            SetSelNone();
            CControlUI::DoEvent(event);
            return;
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                MoveCaret(PosFromX(event.ptMouse.x), ShiftDown());
                m_bDragging = true;
            }
            return;
        case UIEVENT_DBLCLICK:
            if (IsEnabled()) SetSel(0, -1);
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging) MoveCaret(PosFromX(event.ptMouse.x), true);
            return;
        case UIEVENT_BUTTONUP:
        case UIEVENT_PRESSCANCEL:
            m_bDragging = false;
            return;
        case UIEVENT_KEYDOWN: {
            bool shift = ShiftDown();
            switch (event.wParam) {
                case win32::VK_LEFT:
                    // Without Shift, a selection collapses to its near end instead of the caret
                    // stepping: with 2 to 5 selected, Left goes to 2 and Right to 5.
                    MoveCaret(!shift && GetSelStart() != GetSelEnd() ? GetSelStart() : m_iCaret - 1,
                              shift);
                    return;
                case win32::VK_RIGHT:
                    MoveCaret(!shift && GetSelStart() != GetSelEnd() ? GetSelEnd() : m_iCaret + 1,
                              shift);
                    return;
                case win32::VK_HOME:
                    MoveCaret(0, shift);
                    return;
                case win32::VK_END:
                    MoveCaret(len, shift);
                    return;
                case win32::VK_DELETE:
                    // Tested before the anchor moves; ReplaceSel would refuse the deletion too,
                    // but leave a character selected.
                    if (m_bReadOnly) return;
                    // With nothing selected, selects the next character and lets ReplaceSel remove
                    // it: in "abcd" with the caret at 2, this gives "abd" with the caret still at
                    // 2. At the end of the text nothing gets selected and nothing changes.
                    if (GetSelStart() == GetSelEnd() && m_iCaret < len) m_iAnchor = m_iCaret + 1;
                    ReplaceSel(L"");
                    return;
                case 'A':
                    if (CtrlDown()) SetSel(0, -1);
                    return;
                default:
                    return;
            }
        }
        case UIEVENT_CHAR: {
            wchar_t ch = event.chKey;
            // Enter and Backspace are handled ahead of AcceptsChar, which refuses them as control
            // characters. Enter notifies the page in a read-only edit as well.
            if (ch == L'\r') {
                // Nothing of the edit is touched after the handlers.
                if (m_pManager != nullptr) (void)m_pManager->SendNotify(this, L"return");
                return;
            }
            if (ch == L'\b') {
                if (m_bReadOnly) return;
                // Mirrors Delete by selecting the character before the caret: from 3 the selection
                // is 2 to 3, and the caret ends at 2.
                if (GetSelStart() == GetSelEnd() && m_iCaret > 0) m_iAnchor = m_iCaret - 1;
                ReplaceSel(L"");
                return;
            }
            // Letters typed with Ctrl held are shortcuts, not text.
            if (CtrlDown() || !AcceptsChar(ch)) return;
            ReplaceSel(std::wstring_view(&ch, 1));
            return;
        }
        default:
            CLabelUI::DoEvent(event);
    }
}

// An empty "passwordchar" falls back to the asterisk, and a negative "maxchar" becomes 0, which
// lets no text in. The limit starts at 255 and cuts at once, so a larger "maxchar" must be set
// before a longer text.
void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"readonly"sv)
        SetReadOnly(ParseBool(value));
    else if (name == L"numberonly"sv)
        SetNumberOnly(ParseBool(value));
    else if (name == L"password"sv)
        SetPasswordMode(ParseBool(value));
    else if (name == L"passwordchar"sv)
        SetPasswordChar(value.empty() ? L'*' : value.front());
    else if (name == L"maxchar"sv)
        SetMaxChar(static_cast<UINT>(std::max(0, ParseInt(value))));
    else if (name == L"tipvalue"sv)
        SetTipValue(value);
    else if (name == L"tipvaluecolor"sv)
        SetTipValueColor(ParseColor(value));
    else if (name == L"nativebkcolor"sv)
        SetNativeEditBkColor(ParseColor(value));
    else if (name == L"normalimage"sv)
        SetNormalImage(value);
    else if (name == L"hotimage"sv)
        SetHotImage(value);
    else if (name == L"focusedimage"sv)
        SetFocusedImage(value);
    else if (name == L"disabledimage"sv)
        SetDisabledImage(value);
    else
        CLabelUI::SetAttribute(name, value);
}

void CEditUI::PaintStatusImage(HDC hDC) {
    // A mosaic folder replaces the four state images and the focused background colour. Disabled
    // wins over focused, and focused over hot, as with the images below.
    if (!MosaicFolder().empty()) {
        UINT state = !IsEnabled()                     ? UISTATE_DISABLED
                     : IsFocused()                    ? UISTATE_FOCUSED
                     : (m_uButtonState & UISTATE_HOT) ? UISTATE_HOT
                                                      : 0u;
        PaintMosaic(hDC, state);
        return;
    }
    // A pointer to the member, so that an image that cannot be drawn has its name cleared and is
    // not tried at each paint. After a failed state image, the next paint falls back to the normal
    // one.
    std::wstring* image = &m_sNormalImage;
    if (!IsEnabled() && !m_sDisabledImage.empty())
        image = &m_sDisabledImage;
    else if (IsFocused() && !m_sFocusedImage.empty())
        image = &m_sFocusedImage;
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.empty())
        image = &m_sHotImage;
    if (!image->empty() && !DrawImage(hDC, *image)) image->clear();
    if (m_dwEditbkColor != 0 && IsFocused()) {
        RECT rc = TextRect();
        CRenderEngine::DrawColor(hDC, rc, m_dwEditbkColor);
    }
}

void CEditUI::PaintText(HDC hDC) {
    RECT rc = TextRect();
    if (m_sText.empty()) {
        if (!IsFocused() && !m_sTipValue.empty())
            CRenderEngine::DrawText(hDC, m_pManager, rc, m_sTipValue, m_dwTipValueColor, m_iFont,
                                    m_uTextStyle);
    } else {
        // Without the focus the text is drawn from its beginning, wherever the caret stands.
        int offset = IsFocused() ? ScrollOffset(XFromPos(m_iCaret), rc.right - rc.left) : 0;
        // Scrolled text starts left of the box and may end right of it; the clip keeps it out of
        // the padding, and the restore lifts the clip again.
        cairo_save(hDC);
        cairo_rectangle(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        cairo_clip(hDC);
        // Filled before the text is drawn, or it would cover the selected characters.
        if (IsFocused() && GetSelStart() != GetSelEnd()) {
            RECT sel{rc.left + XFromPos(GetSelStart()) - offset, rc.top,
                     rc.left + XFromPos(GetSelEnd()) - offset, rc.bottom};
            CRenderEngine::DrawColor(
                hDC, sel, m_pManager ? m_pManager->GetDefaultSelectedBkColor() : 0xFFBAE4FF);
        }
        RECT textRc{rc.left - offset, rc.top, rc.right, rc.bottom};
        // Widened to hold the whole text, not just the visible part: in a box from 0 to 100, a
        // text 250 wide with the caret at its start gets a right edge of 251.
        textRc.right =
            std::max(rc.right, rc.left - offset + XFromPos(static_cast<long>(m_sText.size())) + 1);
        // Centring, right alignment and wrapping are taken out because XFromPos measures from the
        // left edge; with them the caret and the selection would stand beside their characters.
        CRenderEngine::DrawText(
            hDC, m_pManager, textRc, GetDisplayText(), ResolveTextColor(m_dwTextColor), m_iFont,
            (m_uTextStyle & ~(DT_CENTER | DT_RIGHT | DT_WORDBREAK)) | DT_SINGLELINE);
        cairo_restore(hDC);
    }
    if (IsFocused() && !m_bReadOnly) {
        // Shifted by the same offset as the text, so the caret stays at the right edge of the box
        // at most.
        int x = rc.left + XFromPos(m_iCaret) - ScrollOffset(XFromPos(m_iCaret), rc.right - rc.left);
        RECT caret{x, rc.top + 1, x + 1, rc.bottom - 1};
        CRenderEngine::DrawColor(hDC, caret, ResolveTextColor(m_dwTextColor));
    }
}

}  // namespace DuiLib
