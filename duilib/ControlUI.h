// CControlUI: the base of every control of the kit. A control has a name, text, a
// rectangle given by its parent's layout, size wishes (fixed, minimum, maximum), padding,
// state (visible, enabled, focused) and paint steps (background colour, background
// image, status image, text, border). It belongs to at most one paint manager and one
// parent; the parent owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "duilib/DragControlUI.h"
#include "duilib/UIDefs.h"

namespace DuiLib {

struct TControlNameEntry;

using FINDCONTROLPROC = CControlUI* (*)(CControlUI*, void*);

class CControlUI : public CDuiDragControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // The name, without a copy: look-ups compare it for every control they visit.
    const std::wstring& GetName() const { return m_sName; }
    virtual void SetName(std::wstring_view name) { m_sName = name; }
    virtual std::wstring_view GetClass() const;
    virtual void* GetInterface(std::wstring_view name);
    virtual UINT GetControlFlags() const { return 0; }

    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    virtual CControlUI* GetParent() const { return m_pParent; }

    virtual std::wstring GetText() const { return m_sText; }
    virtual void SetText(std::wstring_view text);

    // Colours are ARGB; 0 (or any colour with alpha 0) draws nothing.
    DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD c);
    DWORD GetBkColor2() const { return m_dwBackColor2; }
    void SetBkColor2(DWORD c);
    DWORD GetBkColor3() const { return m_dwBackColor3; }
    void SetBkColor3(DWORD c);
    std::wstring GetBkImage() const { return m_sBkImage; }
    void SetBkImage(std::wstring_view image);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD c);
    DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(DWORD c);
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int n);
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE cxy);
    // Draws an image description over the control's rectangle; false when it cannot be drawn.
    bool DrawImage(HDC hDC, std::wstring_view image);

    // Position: the rectangle in window client coordinates, set by the parent's layout.
    virtual const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
    virtual int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    virtual int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    virtual int GetX() const { return m_rcItem.left; }
    virtual int GetY() const { return m_rcItem.top; }
    // Setters below take design pixels and apply the layout scale; getters return pixels.
    virtual RECT GetPadding() const { return m_rcPadding; }
    virtual void SetPadding(RECT rc);
    virtual SIZE GetFixedXY() const { return m_cXY; }
    virtual void SetFixedXY(SIZE szXY);
    // The same offset in pixels, unscaled: for code that moves a floating control pixel by pixel.
    void SetFixedXYPixels(SIZE szXY);
    virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const { return m_cxyMin.cx; }
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const { return m_cxyMax.cx; }
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const { return m_cxyMin.cy; }
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const { return m_cxyMax.cy; }
    virtual void SetMaxHeight(int cy);
    // The size the control wants; 0 on an axis means "whatever the layout gives".
    virtual SIZE EstimateSize(SIZE szAvailable);

    // What a press on the control means beyond what it shows (TShownLook), declared by its page
    // with the state that decides the act: the speaker mark of a row's 发言 (give the role, or
    // take it back). The kit keeps it with the press and cancels the press when it changes
    // before the release; the click's handler acts on it, never on the state at the release.
    std::wstring GetPressMeaning() const {
        return m_pRare ? m_pRare->sPressMeaning : std::wstring();
    }
    void SetPressMeaning(std::wstring_view meaning) {
        SetRareText(&TRareTexts::sPressMeaning, meaning);
    }

    virtual std::wstring GetToolTip() const { return m_pRare ? m_pRare->sToolTip : std::wstring(); }
    virtual void SetToolTip(std::wstring_view text) { SetRareText(&TRareTexts::sToolTip, text); }

    // Data that pages attach to a control: a text, a tag and a pointer.
    std::wstring GetUserData() const { return m_pRare ? m_pRare->sUserData : std::wstring(); }
    void SetUserData(std::wstring_view text) { SetRareText(&TRareTexts::sUserData, text); }
    UINT_PTR GetTag() const { return m_pTag; }
    void SetTag(UINT_PTR tag) { m_pTag = tag; }
    void* GetUserDataPtr() const { return m_pUserData; }
    void SetUserDataPtr(void* p) { m_pUserData = p; }

    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    virtual void SetVisible(bool bVisible = true);
    // Visibility given by an invisible ancestor; the control's own flag stays.
    virtual void SetInternVisible(bool bVisible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool bEnable = true);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool bEnable = true) { m_bMouseEnabled = bEnable; }
    virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool bEnable = true) { m_bKeyboardEnabled = bEnable; }
    virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    virtual bool IsFloat() const { return m_bFloat; }
    virtual void SetFloat(bool bFloat = true);
    std::wstring GetVirtualWnd() const;
    void SetVirtualWnd(std::wstring_view name) { SetRareText(&TRareTexts::sVirtualWnd, name); }

    virtual CControlUI* FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags);

    void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();

    // Events from the paint manager come in through Event, which hands them to DoEvent.
    virtual void Event(TEventUI& event) { DoEvent(event); }
    void DoEvent(TEventUI& event) override;

    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    // "name=\"value\" name2=\"value2\"" as a layout's Default element holds it.
    void ApplyAttributeList(std::wstring_view list);

    virtual void DoPaint(HDC hDC, const RECT& rcPaint);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);
    // A ring in the window's focus mark colour while this control has the focus and the marks
    // show; only for the kinds that draw one (HasFocusRing).
    void PaintFocusMark(HDC hDC);
    // True for controls the keyboard acts on that have no focused image of their own.
    virtual bool HasFocusRing() const { return false; }
    virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);

    // Mosaic backgrounds: a start, a repeated middle and an end image from a folder, so
    // that a control of any length keeps crisp ends. Vertical ("isvermosaicbk") along the
    // height from the "bkimage" folder; horizontal along the width from "mosimgfolfer",
    // with the row of images chosen by the state (focused or hot, disabled, normal).
    bool IsVerMosaicBk() const { return m_bVerMosaicBk; }
    std::wstring GetMosaicFolder() const { return MosaicFolder(); }
    virtual bool PaintMosaic(HDC hDC, UINT uState);

protected:
    // Places a floating child: offsets from the parent's top-left (negative from its
    // right or bottom), size from the fixed size.
    void SetFloatPos(CControlUI* pChild);
    // Fetches an image for drawing, reloading a changed background when asked to.
    bool DrawImageForState(HDC hDC, const std::wstring& image);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    std::wstring m_sName;
    std::wstring m_sText;
    // Texts that few controls have, kept apart so that the thousands of rows of a long list
    // stay small: made on the first text set.
    struct TRareTexts {
        std::wstring sToolTip;
        std::wstring sUserData;
        std::wstring sVirtualWnd;
        std::wstring sMosaicFolder;
        std::wstring sPressMeaning;
    };
    void SetRareText(std::wstring TRareTexts::*text, std::wstring_view value);
    const std::wstring& MosaicFolder() const;
    std::unique_ptr<TRareTexts> m_pRare;
    UINT_PTR m_pTag = 0;
    void* m_pUserData = nullptr;
    bool m_bUpdateNeeded = true;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bSetPos = false;  // guards against SetPos re-entering itself
    RECT m_rcItem{};
    RECT m_rcPadding{};
    RECT m_rcPaint{};
    SIZE m_cXY{};
    SIZE m_cxyFixed{};
    SIZE m_cxyMin{};
    SIZE m_cxyMax{9999, 9999};
    DWORD m_dwBackColor = 0;
    DWORD m_dwBackColor2 = 0;
    DWORD m_dwBackColor3 = 0;
    std::wstring m_sBkImage;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    SIZE m_cxyBorderRound{};
    bool m_bVerMosaicBk = false;
    bool m_bAlwaysChangeBk = false;
    bool m_bBkChanged = false;

public:
    // The order in which controls were made: a later control has a greater serial.
    uint64_t GetSerial() const { return m_nSerial; }
    // The serial of the last control made so far (UI thread only).
    static uint64_t LastSerial() { return s_nLastSerial; }

private:
    friend class CPaintManagerUI;
    static inline uint64_t s_nLastSerial = 0;
    const uint64_t m_nSerial = ++s_nLastSerial;
    // The control's place in its paint manager's name index (null while not registered): the
    // entry of the name it was registered under and its neighbours under the same name, so
    // that registering and removing it cost no allocation and no search.
    TControlNameEntry* m_pNameEntry = nullptr;
    CControlUI* m_pNamePrev = nullptr;
    CControlUI* m_pNameNext = nullptr;
};

}  // namespace DuiLib
