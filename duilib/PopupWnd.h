// CPopupWnd: a pop-up window of the kit's own controls (the combo's drop-down, the menu). It
// has its own paint manager, whose notifications come to Notify; it closes when it loses the
// focus to another window and on Escape, and its object is deleted when the window ends.
//
// Order of its messages: WM_CREATE initialises the paint manager, OnCreate attaches the
// controls, then the pop-up listens to the paint manager; a key goes to OnKeyDown first;
// WM_DESTROY calls OnDestroy before the pop-up stops listening. Every message then goes to
// the paint manager and, when it does not take it, to the window's default handling.
#pragma once

#include "duilib/PaintManagerUI.h"
#include "duilib/WindowWnd.h"

namespace DuiLib {

class CPopupWnd : public CWindowWnd, public INotifyUI {
public:
    CPaintManagerUI& GetManager() { return m_pm; }

protected:
    // Creates the pop-up owned by hwndOwner at (x, y), cx by cy screen pixels, shows it and
    // gives it the focus. False when the window cannot be made.
    bool OpenAt(HWND hwndOwner, DWORD dwExStyle, int x, int y, int cx, int cy);
    // The paint manager is ready: attach the controls.
    virtual void OnCreate() = 0;
    // A key pressed in the pop-up; true when it is handled. Escape closes the pop-up.
    virtual bool OnKeyDown(WPARAM key);
    // The window ends.
    virtual void OnDestroy() {}

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND) override { delete this; }

    CPaintManagerUI m_pm;
};

}  // namespace DuiLib
