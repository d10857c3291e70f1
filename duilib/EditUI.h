// CEditUI: a one-line text editor drawn by the kit itself (no native edit window): caret,
// selection, password mask, maximum length, read-only and number-only modes and a prompt
// text ("tipvalue") shown while the edit is empty and not focused.
//
// Input: typed characters arrive as UIEVENT_CHAR (WM_CHAR; the display backend turns the
// input method's committed text, Chinese included, into characters); navigation and
// deletion as UIEVENT_KEYDOWN; the pointer places the caret and drags a selection.
// Notifications: "textchanged" after every change of the text (typing or code), "return"
// for Enter; "setfocus"/"killfocus" come from the paint manager. Taking the focus posts
// UI_EDIT_SET_FOCUS to the window, so that pages can bring up the touch keyboard.
#pragma once

#include "duilib/LabelUI.h"

namespace DuiLib {

// Posted (wParam 0, lParam 0) to an edit's window when the edit takes the focus.
constexpr UINT UI_EDIT_SET_FOCUS = 0x9988;

class CEditUI : public CLabelUI {
public:
    CEditUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;
    bool HasFocusRing() const override { return m_sFocusedImage.empty(); }

    void SetText(std::wstring_view text) override;
    void SetEnabled(bool bEnable = true) override;

    // Characters (not bytes); text beyond it is refused when typed and cut when set.
    void SetMaxChar(UINT uMax);
    UINT GetMaxChar() const { return m_uMaxChar; }
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordChar(wchar_t ch);
    wchar_t GetPasswordChar() const { return m_cPasswordChar; }
    void SetNumberOnly(bool bNumberOnly) { m_bNumberOnly = bNumberOnly; }
    bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetTipValue(std::wstring_view text);
    std::wstring GetTipValue() const { return m_sTipValue; }
    void SetTipValueColor(DWORD c);
    DWORD GetTipValueColor() const { return m_dwTipValueColor; }
    void SetNativeEditBkColor(DWORD c);
    DWORD GetNativeEditBkColor() const { return m_dwEditbkColor; }

    // Selection as character positions [start, end); the caret sits at the end that moved last.
    void SetSel(long nStartChar, long nEndChar);
    long GetSelStart() const;
    long GetSelEnd() const;
    std::wstring GetSelText() const;
    // Focuses the edit and selects all its text.
    void SetSelAll();
    void SetSelNone();
    long GetCaret() const { return m_iCaret; }
    // Replaces the selection with text (as typed: limits apply), then "textchanged".
    void ReplaceSel(std::wstring_view text);
    // What is drawn: the text, or the mask in password mode.
    std::wstring GetDisplayText() const;

    void SetNormalImage(std::wstring_view image);
    void SetHotImage(std::wstring_view image);
    void SetFocusedImage(std::wstring_view image);
    void SetDisabledImage(std::wstring_view image);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    // Character position under a client x coordinate.
    long PosFromX(int x) const;
    int XFromPos(long pos) const;
    RECT TextRect() const;
    void MoveCaret(long pos, bool bExtend);
    bool AcceptsChar(wchar_t ch) const;
    void ChangeText(std::wstring text, long caret);

    UINT m_uMaxChar = 255;
    bool m_bReadOnly = false;
    bool m_bPasswordMode = false;
    bool m_bNumberOnly = false;
    wchar_t m_cPasswordChar = L'*';
    std::wstring m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFBAC0C5;
    DWORD m_dwEditbkColor = 0;
    long m_iCaret = 0;
    long m_iAnchor = 0;
    bool m_bDragging = false;
    UINT m_uButtonState = 0;
    std::wstring m_sNormalImage;
    std::wstring m_sHotImage;
    std::wstring m_sFocusedImage;
    std::wstring m_sDisabledImage;
};

}  // namespace DuiLib
