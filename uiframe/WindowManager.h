// CWindowManager: the console's windows by name. Windows are made from their entries of
// "index.xml" (layout file, parent, logic classes, style) and registered under their name
// until CloseWindow forgets them or they end. The manager does not own the windows: a window
// deletes itself at its final message.
#pragma once

#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/Container.h"

namespace AppFrame {

// Win32 style and extended style of an index entry's "style".
struct TWindowStyle {
    win32::DWORD dwStyle;
    win32::DWORD dwExStyle;
};
TWindowStyle StyleFromName(std::wstring_view style);

class CWindowManager : public IWindowManager, private tmplContainer<CAppWindow*> {
public:
    CWindowManager() = default;
    ~CWindowManager() override;

    void SetResourceZip(std::wstring_view name) override;
    bool ShowWindow(std::wstring_view name) override;
    bool ShowWindow(std::wstring_view name, bool bShow) override;
    bool HideWindow(std::wstring_view name) override;
    bool DoModal(std::wstring_view name, const wchar_t* ownerName) override;
    bool CloseWindow(std::wstring_view name, win32::UINT result) override;
    CAppWindow* GetWindow(std::wstring_view name) override;
    bool IsWindowVisible(std::wstring_view name) override;
    DuiLib::CControlUI* FindControl(std::wstring_view windowName,
                                    std::wstring_view controlName) override;
    CAppWindow* CreateWindow(std::wstring_view name, std::wstring_view indexName,
                             const wchar_t* parentName, win32::DWORD style, win32::DWORD exStyle,
                             int32_t createValue, int x, int y, int cx, int cy) override;
    CAppWindow* CreateWindowCore(std::wstring_view name, std::wstring_view indexName,
                                 win32::HWND parent, win32::DWORD style, win32::DWORD exStyle,
                                 int32_t createValue, int x, int y, int cx, int cy) override;
    bool SlideWindowLeft(std::wstring_view name, bool bIn) override;
    bool SlideWindowBottom(std::wstring_view name, bool bIn) override;
    bool SlideWindowScreenLeft(std::wstring_view name, bool bIn) override;
    bool SlideWindowRight(std::wstring_view name, bool bIn) override;
    bool ResetWindowPos(std::wstring_view name) override;
    bool SetForegroundWindow(std::wstring_view name) override;
    bool DoCase(std::wstring_view windowName, std::wstring_view caseName) override;

    // Called by a window at its final message: drops every name that still leads to it.
    void ForgetWindow(CAppWindow* window);

private:
    // Reads the index entry and creates the window at the given place (not shown or centred).
    CAppWindow* CreateFromIndex(std::wstring_view name, int x, int y, bool& bChild);
    template <class Action>
    bool WithWindow(std::wstring_view name, Action action);
};

}  // namespace AppFrame
