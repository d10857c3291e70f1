// CContainerUI: a control that owns child controls, keeps an inset and a padding
// between children, and scrolls its content. The plain container gives every child its
// whole inner rectangle; the layouts arrange them.
#pragma once

#include <vector>

#include "duilib/ControlUI.h"

namespace DuiLib {

class CScrollBarUI;

class IContainerUI {
public:
    virtual ~IContainerUI() = default;
    virtual CControlUI* GetItemAt(int iIndex) const = 0;
    virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual bool SetItemIndex(CControlUI* pControl, int iIndex) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* pControl) = 0;
    virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
    virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) = 0;
    virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false) = 0;
    virtual void RemoveAll() = 0;
};

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    // Room for this many children without growing again: a hint from builders that know.
    void ReserveItems(size_t nCount) { m_items.reserve(nCount); }
    // Removed children are destroyed (after the running notification dispatch, when one
    // runs) unless bDoNotDestroy or auto-destroy is off.
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    void DoEvent(TEventUI& event) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetMouseEnabled(bool bEnable = true) override;

    virtual RECT GetInset() const { return m_rcInset; }
    virtual void SetInset(RECT rcInset);  // design pixels
    virtual int GetChildPadding() const { return m_iChildPadding; }
    virtual void SetChildPadding(int iPadding);  // design pixels
    virtual bool IsAutoDestroy() const { return m_bAutoDestroy; }
    virtual void SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }
    virtual bool IsDelayedDestroy() const { return m_bDelayedDestroy; }
    virtual void SetDelayedDestroy(bool bDelayed) { m_bDelayedDestroy = bDelayed; }
    virtual bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    virtual void SetMouseChildEnabled(bool bEnable = true) { m_bMouseChildEnabled = bEnable; }

    // Scrolling: the content is laid out shifted by the scroll position; the range is what
    // the content needs beyond the inner rectangle.
    virtual SIZE GetScrollPos() const { return m_szScrollPos; }
    virtual SIZE GetScrollRange() const { return m_szScrollRange; }
    virtual void SetScrollPos(SIZE szPos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    bool IsVScrollBarEnabled() const { return m_bVScroll; }
    bool IsHScrollBarEnabled() const { return m_bHScroll; }
    // Scroll bars are shown while the content does not fit (and only when enabled).
    void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
    CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
    CScrollBarUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }
    int GetScrollLineSize() const { return m_nScrollLine; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) override;

protected:
    void Detach(CControlUI* pControl);
    // The rectangle children live in: the item less the inset and the visible scroll bars.
    RECT GetInnerRect() const;
    // Records how much room the content needs (pixels, from the inner rectangle's origin)
    // and clamps the scroll position to the resulting range.
    virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);
    // Lays the children out in one line (a column when bVertical): fixed sizes first,
    // the rest shared among the children without a size, the last of them taking what
    // integer division leaves; then records the content size for scrolling.
    void ArrangeLine(bool bVertical);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset{};
    int m_iChildPadding = 0;
    bool m_bAutoDestroy = true;
    bool m_bDelayedDestroy = true;
    bool m_bMouseChildEnabled = true;
    bool m_bVScroll = false;
    bool m_bHScroll = false;
    int m_nScrollLine = 8;
    SIZE m_szScrollPos{};
    SIZE m_szScrollRange{};
    CScrollBarUI* m_pVerticalScrollBar = nullptr;    // owned
    CScrollBarUI* m_pHorizontalScrollBar = nullptr;  // owned
};

}  // namespace DuiLib
