// CScrollBarUI: the scroll bar a container shows when its content is larger than its
// area. Two buttons step by a line, a press on the track pages, and the thumb can be
// dragged; every change goes to the owning container's scroll position.
//
// Mosaic skin ("mosaicscroll", "mosaicscrollpic"): the bar and its thumb are drawn as
// mosaics from the thirteen images of a folder ("scroll_..." for a vertical bar,
// "hscroll_..." for a horizontal one); the bar is as thick as the background's middle image
// and a button whose normal image is missing is not shown.
#pragma once

#include <array>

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
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    // The images of the mosaic skin, in this order.
    enum MosaicImage {
        kBkBottom,
        kBkMiddle,
        kBkTop,
        kDownBottom,
        kDownMiddle,
        kDownTop,
        kNormalBottom,
        kNormalMiddle,
        kNormalTop,
        kNormalButton1,
        kDownButton1,
        kNormalButton2,
        kDownButton2,
        kMosaicImageCount
    };
    bool IsMosaicScroll() const { return m_bMosaicScroll; }
    void SetMosaicScroll(bool bMosaic);
    // Builds the image paths from the folder and takes the bar's thickness and buttons from
    // the images.
    void SetMosaicScrollFolder(std::wstring_view folder);
    std::wstring GetMosaicScrollImage(MosaicImage image) const;
    bool IsButton1Shown() const { return m_bShowButton1; }
    bool IsButton2Shown() const { return m_bShowButton2; }

private:
    void PaintMosaicScroll(HDC hDC);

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
    bool m_bMosaicScroll = false;
    std::wstring m_sMosaicScrollFolder;
    std::array<std::wstring, kMosaicImageCount> m_sMosaicImages;
};

}  // namespace DuiLib
