// Event handling shared by the kit's input controls (edit, combo, slider, list and rows).
#pragma once

#include "duilib/ControlUI.h"

namespace DuiLib {

inline bool IsMouseEvent(const TEventUI& event) {
    return event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND;
}

// A control that takes no pointer input hands it to its parent; true when it was handed on
// (false too when there is no parent: the caller's base class handles it then).
inline bool PassMouseToParent(CControlUI* control, TEventUI& event) {
    if (control->IsMouseEnabled() || !IsMouseEvent(event) || control->GetParent() == nullptr)
        return false;
    control->GetParent()->DoEvent(event);
    return true;
}

// The hot state follows the pointer's entering and leaving; true when the event was one
// of them.
inline bool TrackHotState(CControlUI* control, const TEventUI& event, UINT& state) {
    if (event.Type == UIEVENT_MOUSEENTER) {
        if (control->IsEnabled()) state |= UISTATE_HOT;
    } else if (event.Type == UIEVENT_MOUSELEAVE) {
        state &= ~UISTATE_HOT;
    } else {
        return false;
    }
    control->Invalidate();
    return true;
}

}  // namespace DuiLib
