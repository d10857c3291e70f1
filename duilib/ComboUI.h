// CComboUI: a closed list that shows its selected item (its own text, a caption, while none
// is selected) and opens a drop-down window with all items when pressed. The items (list
// elements, normally "ListLabelElement") belong to the combo; while the drop-down is open
// they are lent to its window and come back when it closes. Selecting, by code or by
// touching an item of the drop-down, follows the list's rules and sends "itemselect"
// (wParam the new index, lParam the previous one) from the combo when the selection
// changes; touching an item also closes the drop-down.
#pragma once

#include "duilib/ContainerUI.h"
#include "duilib/ListUI.h"

namespace DuiLib {

class CComboWnd;

class CComboUI : public CContainerUI, public CListOwnerUI {
public:
    CComboUI();
    ~CComboUI() override;
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override { return 1; }

    std::wstring GetText() const override;
    void SetEnabled(bool bEnable = true) override;
    bool Activate() override;
    bool HasFocusRing() const override { return m_sFocusedImage.empty(); }
    // The open drop-down window, or null.
    CComboWnd* GetDropWindow() const { return m_pWindow; }
    HWND GetDropWindowHandle() const;
    // The open drop-down's paint manager, or null.
    CPaintManagerUI* GetDropManager() const;
    void CloseDropDown();
    // Scrolls the drop-down's layout to the selected item.
    void EnsureSelectedVisibleIn(CContainerUI* pLayout);

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    void DoEvent(TEventUI& event) override;

    // Drop-box size in design pixels; a width of 0 takes the combo's width, the height is the
    // most the box grows to (0: every item shows, up to half the screen).
    SIZE GetDropBoxSize() const { return m_szDropBox; }
    void SetDropBoxSize(SIZE szDropBox);
    std::wstring GetDropBoxAttributeList() const { return m_sDropBoxAttributes; }
    std::wstring GetDropBoxMosaicFolder() const { return m_sDropBoxMosaicFolder; }
    RECT GetTextPadding() const { return m_rcTextPadding; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    // Hit tests stop at the combo: its items live in the drop-down window.
    CControlUI* FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

private:
    friend class CComboWnd;

    CComboWnd* m_pWindow = nullptr;
    SIZE m_szDropBox{0, 0};
    RECT m_rcTextPadding{4, 0, 4, 0};
    std::wstring m_sDropBoxAttributes;
    std::wstring m_sDropBoxMosaicFolder;
    UINT m_uButtonState = 0;
    std::wstring m_sNormalImage;
    std::wstring m_sHotImage;
    std::wstring m_sPushedImage;
    std::wstring m_sFocusedImage;
    std::wstring m_sDisabledImage;
};

}  // namespace DuiLib
