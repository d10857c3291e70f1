// CLetterIndexUI: the strip "#", "A" to "Z" beside an alphabetical list. A press picks the
// row under the finger (27 rows of 30 design pixels from the top, as the strip's background
// draws them; on a strip shorter than that the 27 rows share its height), sets the text to its
// letter and sends "letterindexclk" (wParam the row); dragging on picks again without a
// notification. The letter under the finger is drawn only while the strip is pressed; its
// background image normally shows the letters.
#pragma once

#include "duilib/LabelUI.h"

namespace DuiLib {

class CLetterIndexUI : public CLabelUI {
public:
    static constexpr int kRows = 27;

    CLetterIndexUI();
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    int GetPickedRow() const { return m_nRow; }
    float GetRowHeight() const { return m_fRowHeight; }
    // The height of a row as drawn on the strip's current height.
    float GetDrawnRowHeight() const;
    // The letter of a row: "#" for row 0, "A" to "Z" for rows 1 to 26.
    static std::wstring LetterOf(int row);

    void DoEvent(TEventUI& event) override;
    void PaintText(HDC hDC) override;

private:
    void PickRow(POINT pt);

    float m_fRowHeight;
    int m_nRow = 0;
    UINT m_uButtonState = 0;
};

}  // namespace DuiLib
