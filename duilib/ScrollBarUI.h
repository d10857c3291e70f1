// CScrollBarUI: the scroll bar a container shows when its content is larger than its
// area. Two buttons step by a line, a press on the track pages, and the thumb can be
// dragged; every change goes to the owning container's scroll position.
#pragma once

#include "duilib/ControlUI.h"

namespace DuiLib {

class CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    CContainerUI* GetOwner() const { return m_pOwner; }
    void SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool bHorizontal = true);
    int GetScrollRange() const { return m_nRange; }
    void SetScrollRange(int nRange);
    int GetScrollPos() const { return m_nScrollPos; }
    // Moves the bar (and the owner's content) to a position, clamped to the range.
    void SetScrollPos(int nPos);
    int GetLineSize() const { return m_nLineSize; }
    void SetLineSize(int nSize) { m_nLineSize = nSize > 0 ? nSize : 1; }
    // The thickness of the bar (its width when vertical).
    int GetThickness() const;

    const RECT& GetThumbRect() const { return m_rcThumb; }
    const RECT& GetButton1Rect() const { return m_rcButton1; }
    const RECT& GetButton2Rect() const { return m_rcButton2; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void PaintStatusImage(HDC hDC) override;

private:
    // Length of the bar along its axis that the thumb moves in.
    int TrackLength() const;

    CContainerUI* m_pOwner = nullptr;
    bool m_bHorizontal = false;
    int m_nRange = 0;
    int m_nScrollPos = 0;
    int m_nLineSize = 8;
    bool m_bShowButton1 = true;
    bool m_bShowButton2 = true;
    RECT m_rcButton1{};
    RECT m_rcButton2{};
    RECT m_rcThumb{};
    UINT m_uThumbState = 0;
    POINT m_ptDragStart{};
    int m_nDragStartPos = 0;
    std::wstring m_sBkNormalImage;
    std::wstring m_sButton1Image[3];  // normal, hot, pushed
    std::wstring m_sButton2Image[3];
    std::wstring m_sThumbImage[3];
};

}  // namespace DuiLib
