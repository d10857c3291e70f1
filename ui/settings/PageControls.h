// CPageControls: the short forms a settings page uses on the controls of its own window (text,
// state, check boxes, cases, focus), each looked up by name in the page's paint manager at the
// call. A page derives from it with its own class (CPageControls<CXxxLogic>); a control the
// skin lacks reads empty or unselected and takes no change.
#pragma once

#include <string>
#include <string_view>

#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/ControlFunctions.h"

template <class Page>
class CPageControls {
protected:
    std::wstring Text(std::wstring_view control) { return AppFrame::GetControlText(Pm(), control); }
    void SetText(std::wstring_view control, const std::wstring& text) {
        AppFrame::SetControlText(text, Pm(), control);
    }
    void SetEnabled(std::wstring_view control, bool bEnabled) {
        AppFrame::SetControlEnabled(bEnabled, Pm(), control);
    }
    void SetVisible(std::wstring_view control, bool bVisible) {
        AppFrame::SetControlVisible(bVisible, Pm(), control);
    }
    bool Exists(std::wstring_view control) {
        return AppFrame::FindControl(Pm(), control) != nullptr;
    }
    bool IsSelected(std::wstring_view check) { return AppFrame::IsOptionSelected(Pm(), check); }
    // Selects through the notifying form (the check box's handler runs).
    void Select(std::wstring_view check, bool bSelected) {
        AppFrame::SetOptionSelected(bSelected, Pm(), check);
    }
    void DoCase(std::wstring_view caseName) {
        if (DuiLib::CPaintManagerUI* pm = Pm()) pm->DoCase(caseName);
    }
    void SelectAll(std::wstring_view edit) {
        if (auto* p = dynamic_cast<DuiLib::CEditUI*>(AppFrame::FindControl(Pm(), edit)))
            p->SetSelAll();
    }
    void Focus(std::wstring_view control) {
        if (DuiLib::CControlUI* c = AppFrame::FindControl(Pm(), control)) c->SetFocus();
    }

private:
    DuiLib::CPaintManagerUI* Pm() { return static_cast<Page*>(this)->GetPaintManager(); }
};
