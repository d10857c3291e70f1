// CButtonUI: a label that can be pressed. A press captures the pointer; releasing over
// the button activates it ("click"). Images and colours follow the state: normal, hot,
// pushed, focused, disabled.
#pragma once

#include "duilib/LabelUI.h"

namespace DuiLib {

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    bool Activate() override;
    bool HasFocusRing() const override { return m_sFocusedImage.empty(); }
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;

    std::wstring GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(std::wstring_view image);
    std::wstring GetHotImage() const { return m_sHotImage; }
    void SetHotImage(std::wstring_view image);
    std::wstring GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(std::wstring_view image);
    std::wstring GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(std::wstring_view image);
    std::wstring GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(std::wstring_view image);
    std::wstring GetForeImage() const { return m_sForeImage; }
    void SetForeImage(std::wstring_view image);
    void SetHotTextColor(DWORD c) { m_dwHotTextColor = c; }
    DWORD GetHotTextColor() const { return m_dwHotTextColor; }
    void SetPushedTextColor(DWORD c) { m_dwPushedTextColor = c; }
    DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
    void SetFocusedTextColor(DWORD c) { m_dwFocusedTextColor = c; }
    DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }
    void SetHotBkColor(DWORD c) { m_dwHotBkColor = c; }
    DWORD GetHotBkColor() const { return m_dwHotBkColor; }
    // Drawn over the background while the button is disabled (0: none).
    void SetDisabledBkColor(DWORD c) { m_dwDisabledBkColor = c; }
    DWORD GetDisabledBkColor() const { return m_dwDisabledBkColor; }
    // Pointer input is handed on to the parent as well ("passmove"), so that a sliding
    // container under the button scrolls when a drag starts on it.
    bool IsPassMove() const { return m_bPassMove; }
    void SetPassMove(bool bPass) { m_bPassMove = bPass; }
    UINT GetButtonState() const { return m_uButtonState; }

    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void PaintText(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    UINT m_uButtonState = 0;
    bool m_bPassMove = false;
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwDisabledBkColor = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwFocusedTextColor = 0;
    std::wstring m_sNormalImage;
    std::wstring m_sHotImage;
    std::wstring m_sHotForeImage;
    std::wstring m_sPushedImage;
    std::wstring m_sPushedForeImage;
    std::wstring m_sFocusedImage;
    std::wstring m_sDisabledImage;
    std::wstring m_sForeImage;
};

}  // namespace DuiLib
