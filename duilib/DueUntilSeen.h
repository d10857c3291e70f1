// CDueUntilSeenUI: work a view owes until it can be seen ("rows due until seen").
//
// A page whose view shows what a list holds (its rows) does that work only while the view can
// be seen. At each notice of the list it asks SeenElseDue: while the view can be seen the answer
// is yes and the page makes its rows at once; while it cannot, the notice only marks them due.
// The kit then makes them (the make function given at construction) when the view comes into
// sight:
//   - when its window is shown: ShowWindow, or a slide's move that shows it (SWP_SHOWWINDOW),
//     which sends no WM_SHOWWINDOW;
//   - before the window is next painted with the view visible: a tab brought to the front, a
//     page or box made visible, a child window whose parent appeared.
// So a hidden view does no row work at a notice, and a view never shows rows older than the
// last notice once it is seen. Made once: the next notice while seen makes them again.
//
// The view is one control of a paint manager's tree, by name, visible with every container
// above it (CControlUI::IsVisible), in a visible window; or, with no name, the window itself.
// A paint manager without a window has nothing that hides it: its views are seen whenever
// their controls are visible.
//
// The kit keeps, per paint manager, the entries that are due (CPaintManagerUI::MakeDueInSight);
// an entry leaves that list when its work is made, cleared or when it is destroyed, and a paint
// manager that goes away forgets its entries. The make function runs inside the window's show
// messages or its paint, like "windowinit": it may change the tree (the paint lays it out again
// and paints it), but it must not destroy the window or run a modal loop; work that may should
// post itself.
//
// Threads: UI thread only, like the windows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace DuiLib {

class CPaintManagerUI;

class CDueUntilSeenUI {
public:
    // view: the control's name; empty: the whole window.
    CDueUntilSeenUI(std::wstring_view view, std::function<void()> make);
    ~CDueUntilSeenUI();
    CDueUntilSeenUI(const CDueUntilSeenUI&) = delete;
    CDueUntilSeenUI& operator=(const CDueUntilSeenUI&) = delete;

    // At a notice: true when the view of pm can be seen now (the caller makes the work itself,
    // and nothing stays due); else the work is marked due, to be made when the view comes into
    // sight, and false. A null pm marks it due with nothing to see it.
    [[nodiscard]] bool SeenElseDue(CPaintManagerUI* pm);
    // Whether a notice left work due.
    bool Due() const { return m_bDue; }
    // The caller made the work another way (a picker opened and made its rows): nothing is due.
    void Clear();
    // Whether the view of pm can be seen now; bShowing: its window is being shown.
    bool InSight(const CPaintManagerUI* pm, bool bShowing) const;

private:
    friend class CPaintManagerUI;
    // Called by the kit when the view came into sight: no longer due, then the work.
    void Make();
    // The paint manager forgets its entries (it goes away).
    void Forget() { m_pDueIn = nullptr; }

    const std::wstring m_view;
    const std::function<void()> m_make;
    bool m_bDue = false;
    // The paint manager whose list holds this entry while work is due.
    CPaintManagerUI* m_pDueIn = nullptr;
};

}  // namespace DuiLib
