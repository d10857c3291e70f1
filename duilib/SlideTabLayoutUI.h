// CSlideTabLayoutUI: a tab layout whose new page slides in. Selecting a higher index
// moves the old page out to the left while the new one enters from the right (from below
// when "direction" is "vertical"); a lower index the other way. The slide moves both
// pages by a tenth of the layout at each tick of control timer 20 (10 ms) and at each
// re-layout while it runs, and ends after ten such steps with the old page hidden.
#pragma once

#include "duilib/TabLayoutUI.h"

namespace DuiLib {

class CSlideTabLayoutUI : public CTabLayoutUI {
public:
    static constexpr UINT kSlideTimerId = 20;
    static constexpr UINT kSlideElapse = 10;
    static constexpr int kSlideSteps = 10;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    bool SelectItem(int iIndex, bool bTriggerEvent = true) override;
    using CTabLayoutUI::SelectItem;
    bool IsVerticalSlide() const { return m_bVertical; }
    bool IsSliding() const { return m_bSliding; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

private:
    // Moves both pages by a tenth of the length (the width, or the height when vertical).
    void Step(int length);
    // Hides the old page and gives the new one the whole inner area.
    void Finish();
    RECT InnerArea() const;
    // Forgets pages that were removed while the slide ran.
    void DropRemovedPages();

    bool m_bVertical = false;
    bool m_bSliding = false;
    int m_nSteps = 0;
    int m_nDirection = -1;
    RECT m_rcOld{};
    RECT m_rcNew{};
    CControlUI* m_pOld = nullptr;  // not owned
    CControlUI* m_pNew = nullptr;  // not owned
};

}  // namespace DuiLib
