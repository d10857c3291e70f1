/*
 * Keeps one piece of owed work registered with at most one paint manager: SeenElseDue registers it
 * while the view is out of sight, and Clear, Make and the destructor take it out again.
 */
#include "duilib/DueUntilSeen.h"

#include <utility>

#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "win32/window.h"

namespace DuiLib {

CDueUntilSeenUI::CDueUntilSeenUI(std::wstring_view view, std::function<void()> make)
    : m_view(view), m_make(std::move(make)) {}

CDueUntilSeenUI::~CDueUntilSeenUI() {
    Clear();
}

bool CDueUntilSeenUI::InSight(const CPaintManagerUI* pm, bool bShowing) const {
    if (pm == nullptr) return false;
    const HWND hWnd = pm->GetPaintWindow();
    // bShowing skips this test, so a window in the middle of being shown already counts as
    // visible.
    if (!bShowing && hWnd != nullptr && !win32::IsWindowVisible(hWnd)) return false;
    if (m_view.empty()) return true;
    const CControlUI* view = pm->FindControl(m_view);
    return view != nullptr && view->IsVisible();
}

bool CDueUntilSeenUI::SeenElseDue(CPaintManagerUI* pm) {
    if (InSight(pm, false)) {
        Clear();
        return true;
    }
    m_bDue = true;
    // Repeated notices for the same pm must not add the entry twice.
    if (m_pDueIn != pm) {
        if (m_pDueIn != nullptr) m_pDueIn->RemoveDueUntilSeen(this);
        m_pDueIn = pm;
        if (pm != nullptr) pm->AddDueUntilSeen(this);
    }
    return false;
}

void CDueUntilSeenUI::Clear() {
    m_bDue = false;
    if (m_pDueIn != nullptr) m_pDueIn->RemoveDueUntilSeen(this);
    m_pDueIn = nullptr;
}

void CDueUntilSeenUI::Make() {
    // Cleared first, so work marked due again from inside m_make is kept.
    Clear();
    if (m_make) m_make();
}

}  // namespace DuiLib
