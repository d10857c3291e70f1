// CMenuWnd: a pop-up menu. It is built from a menu layout (a file of the skin folder or XML
// text) whose root element "Menu" holds "MenuElement" items (text, "tag", "name", size and the
// list's item attributes on "Menu"), placed at a screen point, and owned by the window of
// the paint manager given. Touching an item sends "click" with the item as sender through
// the owner's paint manager, so that the owner window's logics handle it and read the item's
// "tag"; then the menu closes. It closes as well on Escape and when it loses the focus.
// The object deletes itself when its window ends.
#pragma once

#include <string>
#include <string_view>

#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/PopupWnd.h"

namespace DuiLib {

enum : DWORD {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

class CMenuUI : public CListUI {
public:
    CMenuUI();
    std::wstring_view GetClass() const override { return L"MenuUI"; }
    void* GetInterface(std::wstring_view name) override;
};

class CMenuElementUI : public CListLabelElementUI {
public:
    CMenuElementUI();
    std::wstring_view GetClass() const override { return L"MenuElementUI"; }
    void* GetInterface(std::wstring_view name) override;
};

class CMenuWnd : public CPopupWnd {
public:
    // The point is the menu's top-left corner; eMenuAlignment_Right puts its right edge there
    // instead and eMenuAlignment_Bottom its bottom edge. The menu is kept on the screen.
    // False when the layout cannot be built or the owner has no window (the object is then
    // deleted).
    bool Init(std::wstring_view xml, POINT point, CPaintManagerUI* pOwnerManager,
              DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
    CMenuUI* GetMenu() const { return m_pMenu; }
    void Notify(TNotifyUI& msg) override;

protected:
    const wchar_t* GetWindowClassName() const override { return L"MenuWnd"; }
    void OnCreate() override { m_pm.AttachDialog(m_pMenu); }

private:
    CPaintManagerUI* m_pOwnerManager = nullptr;
    CMenuUI* m_pMenu = nullptr;
};

}  // namespace DuiLib
