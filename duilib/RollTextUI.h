// CRollTextUI: a label whose text rolls through its area. Each paint draws the text one
// step (5 pixels) further along the rolling direction; the text enters just outside one
// edge and leaves at the other, then starts again. The first paint after the text or the
// position changed only measures the text. Rolling repaints come from control timer 20;
// a roll limit ends the rolling with "textrollend".
#pragma once

#include "duilib/LabelUI.h"

namespace DuiLib {

class CRollTextUI : public CLabelUI {
public:
    enum RollDirection { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
    static constexpr UINT kRepaintTimerId = 20;
    static constexpr UINT kOneShotTimerId = 21;
    static constexpr int kStep = 5;

    CRollTextUI() = default;
    ~CRollTextUI() override;
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    // Direction 0 leftwards, 1 rightwards, 2 upwards, 3 downwards (others are ignored).
    void SetRollDirection(int direction);
    int GetRollDirection() const { return m_nDirection; }
    // Full passes until the rolling stops by itself; 0 rolls without end.
    void SetRollLimit(int limit) { m_nRollLimit = limit < 0 ? 0 : limit; }
    int GetRollLimit() const { return m_nRollLimit; }
    // Starts rolling from the entry edge, repainting every uElapse milliseconds.
    void BeginRoll(UINT uElapse = 40);
    void StopRoll();
    bool IsRolling() const { return m_bRolling; }
    int GetRollPos() const { return m_nPos; }
    int GetTextExtent() const { return m_nExtent; }

    void SetText(std::wstring_view text) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintText(HDC hDC) override;

private:
    bool IsHorizontal() const { return m_nDirection == kLeft || m_nDirection == kRight; }

    int m_nPos = 0;
    bool m_bRolling = false;
    int m_nDirection = kLeft;
    int m_nExtent = 0;
    int m_nRollLimit = 0;
    int m_nRolls = 0;
};

}  // namespace DuiLib
