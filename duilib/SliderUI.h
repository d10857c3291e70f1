// CSliderUI: a value between a minimum and a maximum, shown as a track, a filled part
// ("foreimage" or the fore colour) and a thumb that the pointer drags. While the thumb is
// dragged the live value follows the pointer (linear over the track, clamped at both ends)
// with "valuechanging" (0, 0); the value is final at the release, which sends
// "valuechanged". A press on the track away from the thumb moves the value there at the
// release as well. The wheel and the arrow keys move by the step and send "valuechanged".
#pragma once

#include "duilib/LabelUI.h"

namespace DuiLib {

class CSliderUI : public CLabelUI {
public:
    CSliderUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int nMin);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int nMax);
    int GetValue() const { return m_nValue; }
    // Clamped into the range; no notification.
    void SetValue(int nValue);
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool bHorizontal);
    int GetChangeStep() const { return m_nStep; }
    void SetChangeStep(int step) { m_nStep = step; }
    SIZE GetThumbSize() const { return m_szThumb; }
    void SetThumbSize(SIZE szXY);  // design pixels
    // The thumb's rectangle for the current value.
    RECT GetThumbRect() const;
    // The value under a point of the window.
    int ValueAt(POINT pt) const;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    void SendValueChanged();

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    int m_nPressValue = 0;  // the value when the finger went down: a cancelled press returns to it
    int m_nStep = 1;
    bool m_bHorizontal = true;
    SIZE m_szThumb{10, 10};
    UINT m_uButtonState = 0;
    DWORD m_dwForeColor = 0xFF3B8FD9;
    std::wstring m_sForeImage;
    std::wstring m_sThumbImage;
    std::wstring m_sThumbHotImage;
    std::wstring m_sThumbPushedImage;
};

}  // namespace DuiLib
