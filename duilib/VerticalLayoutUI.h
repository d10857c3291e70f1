// CVerticalLayoutUI: children laid out in a column; fixed sizes are kept and the
// remaining room is shared among the children without one.
#pragma once

#include "duilib/ContainerUI.h"
#include "duilib/FingerScroll.h"

namespace DuiLib {

class CVerticalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetChildPadding(int iPadding) override;  // a vertical distance
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void DoEvent(TEventUI& event) override;

    // A "slideable" layout scrolls with the finger: the content follows a drag.
    bool IsSlideable() const { return m_bSlideable; }
    void SetSlideable(bool bSlideable) { m_bSlideable = bSlideable; }

private:
    bool m_bSlideable = false;
    CFingerScroll m_finger{false};
};

}  // namespace DuiLib
