// CDimWnd: the dark veil behind a modal box. It covers the whole screen, half transparent, in
// the topmost band; it is never activated and takes every press meant for the windows behind
// it, so only the box in front of it answers. A box placed topmost after the veil opened
// stands in front of it.
#pragma once

#include "duilib/PaintManagerUI.h"
#include "duilib/WindowWnd.h"

namespace DuiLib {

class CDimWnd : public CWindowWnd {
public:
    static constexpr DWORD kDefaultColor = 0xFF000000;  // ARGB
    static constexpr BYTE kDefaultAlpha = 128;          // 0 transparent to 255 opaque

    // Opens the veil, shown, at the top of the topmost band. The window owns its object:
    // destroying the window ends both. Null when the window could not be made.
    static HWND Open(DWORD color = kDefaultColor, BYTE alpha = kDefaultAlpha);
    // The class name of the veil's windows.
    static constexpr const wchar_t* kClassName = L"CDimWnd";

protected:
    const wchar_t* GetWindowClassName() const override { return kClassName; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    CDimWnd(DWORD color, BYTE alpha) : m_dwColor(color), m_byAlpha(alpha) {}
    ~CDimWnd() override = default;

    CPaintManagerUI m_pm;
    DWORD m_dwColor;
    BYTE m_byAlpha;
};

}  // namespace DuiLib
