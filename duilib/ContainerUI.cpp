/*
 * Holds an ordered list of child controls and lays them out, scrolls, paints and searches them.
 * Changes to the list, insets or scroll position only ask for an update; the positions follow in
 * SetPos, or in ArrangeLine for children placed in a row or column. ArrangeLine hands the size it
 * needed to ProcessScrollBar, which sets the scroll range and shows or hides the bars.
 * GetInnerRect is the shared measure: layout, painting and hit tests use it, so what is drawn and
 * what can be hit agree. List order is also stacking order, with later children on top.
 */
#include "duilib/ContainerUI.h"

#include "win32/messages.h"

#include <cairo.h>

#include <algorithm>

#include "duilib/PaintManagerUI.h"
#include "duilib/ScrollBarUI.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // Children go first, while this container can still tell the manager about them.
    std::vector<CControlUI*> items;
    // The list is emptied before the deletes, so a child that calls back while dying finds no
    // half-deleted siblings.
    items.swap(m_items);
    if (m_bAutoDestroy)
        for (CControlUI* p : items) delete p;
    // Turning both bars off deletes them; they belong to the container whatever m_bAutoDestroy
    // says.
    EnableScrollBar(false, false);
}

std::wstring_view CContainerUI::GetClass() const {
    return L"ContainerUI";
}

void* CContainerUI::GetInterface(std::wstring_view name) {
    if (name == L"IContainer"sv) return static_cast<IContainerUI*>(this);
    if (name == L"Container"sv) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

// Any index out of range gives null, so callers may pass -1 for "none".
CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(iIndex)];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
    auto it = std::find(m_items.begin(), m_items.end(), pControl);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// iIndex is the position in the finished list, not an insertion point in the old one: moving A to
// 2 in A, B, C, D gives B, C, A, D. It must therefore be below the count, unlike in AddAt.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int from = GetItemIndex(pControl);
    if (from < 0 || iIndex < 0 || iIndex >= GetCount()) return false;
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + iIndex, pControl);
    NeedUpdate();
    return true;
}

bool CContainerUI::Add(CControlUI* pControl) {
    return AddAt(pControl, GetCount());
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    // An index equal to the count appends; anything beyond is refused and the caller keeps the
    // control.
    if (pControl == nullptr || iIndex < 0 || iIndex > GetCount()) return false;
    // With a manager the child is initialized at once. Without one only the parent is set, and the
    // manager comes later through SetManager.
    if (m_pManager != nullptr)
        m_pManager->InitControls(pControl, this);
    else
        pControl->SetManager(nullptr, this, false);
    // A child joining a hidden container must be hidden along with it, as SetVisible did for the
    // children already there.
    if (!IsVisible()) pControl->SetInternVisible(false);
    m_items.insert(m_items.begin() + iIndex, pControl);
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = GetItemIndex(pControl);
    if (i < 0) return false;
    return RemoveAt(i, bDoNotDestroy);
}

// The control leaves the list first and then takes one of three ways: handed back detached, queued
// with the manager, or deleted. Setting bDoNotDestroy, or turning m_bAutoDestroy off, leaves the
// caller responsible for it.
bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CControlUI* pControl = GetItemAt(iIndex);
    if (pControl == nullptr) return false;
    m_items.erase(m_items.begin() + iIndex);
    NeedUpdate();
    if (bDoNotDestroy || !m_bAutoDestroy) {
        Detach(pControl);
        return true;
    }
    // Queuing instead of deleting lets a call that is still running in the control finish. It
    // needs a manager, so without one the control is deleted on the spot.
    if (m_pManager != nullptr && m_bDelayedDestroy)
        m_pManager->AddDelayedCleanup(pControl);
    else
        delete pControl;
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    items.swap(m_items);
    // Set directly, without telling the bars; ProcessScrollBar brings them into line when it next
    // runs.
    m_szScrollPos = SIZE{};
    for (CControlUI* p : items) {
        if (!m_bAutoDestroy) {
            Detach(p);
        } else if (m_pManager != nullptr && m_bDelayedDestroy) {
            m_pManager->AddDelayedCleanup(p);
        } else {
            delete p;
        }
    }
    NeedUpdate();
}

// A control handed back to the caller belongs to no window and no parent any more, so
// that it can outlive both.
void CContainerUI::Detach(CControlUI* pControl) {
    if (m_pManager != nullptr) m_pManager->ReapObjects(pControl);
    pControl->SetManager(nullptr, nullptr, false);
}

void CContainerUI::DoEvent(TEventUI& event) {
    // Wheel and keys are taken when a vertical bar is enabled or there is something to scroll, and
    // then even if the position is already at its end. Otherwise they go to the base class.
    if (event.Type == UIEVENT_SCROLLWHEEL && (m_bVScroll || m_szScrollRange.cy > 0)) {
        // Any value other than SB_LINEUP scrolls down.
        if (event.wParam == SB_LINEUP)
            LineUp();
        else
            LineDown();
        return;
    }
    if (event.Type == UIEVENT_KEYDOWN && (m_bVScroll || m_szScrollRange.cy > 0)) {
        switch (event.wParam) {
            case win32::VK_UP:
                LineUp();
                return;
            case win32::VK_DOWN:
                LineDown();
                return;
            case win32::VK_PRIOR:
                PageUp();
                return;
            case win32::VK_NEXT:
                PageDown();
                return;
            case win32::VK_HOME:
                HomeUp();
                return;
            case win32::VK_END:
                EndDown();
                return;
            default:
                break;
        }
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    // Children get IsVisible() and not bVisible, because a container switched on can still be
    // hidden through its own parent.
    for (CControlUI* p : m_items) p->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    for (CControlUI* p : m_items) p->SetInternVisible(IsVisible());
}

void CContainerUI::SetMouseEnabled(bool bEnable) {
    CControlUI::SetMouseEnabled(bEnable);
}

// Takes design pixels and stores scaled ones. Code that copies an inset from one container to
// another must divide the scale out first.
void CContainerUI::SetInset(RECT rcInset) {
    m_rcInset = CPaintManagerUI::ScaleRect(rcInset);
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int iPadding) {
    m_iChildPadding = CPaintManagerUI::ScaleX(iPadding);
    NeedUpdate();
}

// The one place where a position is limited, so the line and page methods may pass values out of
// range. With a range of 300, a request for 350 gives 300 and one for -20 gives 0.
void CContainerUI::SetScrollPos(SIZE szPos) {
    szPos.cx = std::clamp<int>(szPos.cx, 0, std::max<int>(0, m_szScrollRange.cx));
    szPos.cy = std::clamp<int>(szPos.cy, 0, std::max<int>(0, m_szScrollRange.cy));
    // Compared after the clamping, so scrolling on at either end asks for no new layout.
    if (szPos.cx == m_szScrollPos.cx && szPos.cy == m_szScrollPos.cy) return;
    m_szScrollPos = szPos;
    if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetScrollPos(szPos.cy);
    if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
    NeedUpdate();
}

void CContainerUI::LineUp() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - m_nScrollLine});
}
void CContainerUI::LineDown() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + m_nScrollLine});
}
void CContainerUI::LineLeft() {
    SetScrollPos(SIZE{m_szScrollPos.cx - m_nScrollLine, m_szScrollPos.cy});
}
void CContainerUI::LineRight() {
    SetScrollPos(SIZE{m_szScrollPos.cx + m_nScrollLine, m_szScrollPos.cy});
}

// A page is the height of the inner area: with 200 visible, position 150 leads to -50, which
// SetScrollPos makes 0.
void CContainerUI::PageUp() {
    RECT rc = GetInnerRect();
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - (rc.bottom - rc.top)});
}

void CContainerUI::PageDown() {
    RECT rc = GetInnerRect();
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + (rc.bottom - rc.top)});
}

void CContainerUI::HomeUp() {
    SetScrollPos(SIZE{m_szScrollPos.cx, 0});
}
// The range is the content size less the visible size, so this position shows the last part of the
// content and no empty space after it.
void CContainerUI::EndDown() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollRange.cy});
}

// Makes the bars match the two flags. A bar that is already there is kept with its settings, so
// repeating a call changes nothing but asks for a layout.
void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    m_bVScroll = bEnableVertical;
    m_bHScroll = bEnableHorizontal;
    // The bar is passed as a reference to the member pointer, so that creating and deleting update
    // the member itself.
    auto sync = [this](CScrollBarUI*& bar, bool wanted, bool horizontal) {
        if (wanted && bar == nullptr) {
            bar = new CScrollBarUI;
            bar->SetHorizontal(horizontal);
            bar->SetOwner(this);
            // An enabled bar starts hidden; ProcessScrollBar shows it once the content is larger
            // than the view.
            bar->SetVisible(false);
            bar->SetManager(m_pManager, this, false);
        } else if (!wanted && bar != nullptr) {
            // The manager has to drop its references to the bar before it is deleted.
            if (m_pManager != nullptr) m_pManager->ReapObjects(bar);
            delete bar;
            bar = nullptr;
        }
    };
    sync(m_pVerticalScrollBar, bEnableVertical, false);
    sync(m_pHorizontalScrollBar, bEnableHorizontal, true);
    NeedUpdate();
}

// The item's area less the inset and less the bars that show. An item of 200 by 100 with an inset
// of 5 all round and a vertical bar 10 thick leaves 5, 5, 185, 95. Hidden bars take no room, so
// the result changes when a bar appears.
RECT CContainerUI::GetInnerRect() const {
    RECT rc{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top,
            m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom};
    if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible())
        rc.right -= m_pVerticalScrollBar->GetThickness();
    if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible())
        rc.bottom -= m_pHorizontalScrollBar->GetThickness();
    return rc;
}

// rc is the area the content was laid out in, and the required sizes are those of the whole
// content. A height of 500 in a view of 200 gives a range of 300; content that fits gives 0 and
// hides the bar.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
    m_szScrollRange.cx = std::max<int>(0, cxRequired - (rc.right - rc.left));
    m_szScrollRange.cy = std::max<int>(0, cyRequired - (rc.bottom - rc.top));
    // Content may have shrunk since the last layout: position 300 with a new range of 120 becomes
    // 120.
    m_szScrollPos.cx = std::clamp<int>(m_szScrollPos.cx, 0, m_szScrollRange.cx);
    m_szScrollPos.cy = std::clamp<int>(m_szScrollPos.cy, 0, m_szScrollRange.cy);
    // A bar that appears or goes changes the room of the content: lay out again.
    bool changed = false;
    auto place = [&](CScrollBarUI* bar, int range, int pos) {
        if (bar == nullptr) return;
        bool wanted = range > 0;
        if (bar->IsVisible() != wanted) {
            bar->SetVisible(wanted);
            changed = true;
        }
        bar->SetScrollRange(range);
        bar->SetScrollPos(pos);
    };
    place(m_pVerticalScrollBar, m_szScrollRange.cy, m_szScrollPos.cy);
    place(m_pHorizontalScrollBar, m_szScrollRange.cx, m_szScrollPos.cx);
    RECT outer{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top,
               m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom};
    // Read again after the bars were shown or hidden, as their thickness now counts. Each bar
    // fills the strip between the inner and the outer edge, and the corner stays free when both
    // show.
    RECT inner = GetInnerRect();
    if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible())
        m_pVerticalScrollBar->SetPos(RECT{inner.right, outer.top, outer.right, inner.bottom},
                                     false);
    if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible())
        m_pHorizontalScrollBar->SetPos(RECT{outer.left, inner.bottom, inner.right, outer.bottom},
                                       false);
    // The children were placed for the old inner area, so another pass is requested. When no bar
    // changed, none is.
    if (changed) {
        m_bUpdateNeeded = true;
        if (m_pManager != nullptr) m_pManager->NeedUpdate();
    }
}

// The plain container does not line children up: each gets the same inner area, so they lie on top
// of one another. Only the padding, the size limits and the scroll offset set them apart.
void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_items.empty()) return;
    RECT inner = GetInnerRect();
    for (CControlUI* p : m_items) {
        if (!p->IsVisible()) continue;
        if (p->IsFloat()) {
            SetFloatPos(p);
            continue;
        }
        // Each child fills the inner area less its padding, within its minimum and maximum.
        RECT pad = p->GetPadding();
        RECT r{inner.left + pad.left - m_szScrollPos.cx, inner.top + pad.top - m_szScrollPos.cy,
               inner.right - pad.right - m_szScrollPos.cx,
               inner.bottom - pad.bottom - m_szScrollPos.cy};
        // The left and top edges stay and the far ones give way. With 200 inside and a padding of
        // 10 on both sides the child gets 180, or 150 if that is its maximum.
        r.right = r.left + std::clamp<int>(r.right - r.left, p->GetMinWidth(), p->GetMaxWidth());
        r.bottom = r.top + std::clamp<int>(r.bottom - r.top, p->GetMinHeight(), p->GetMaxHeight());
        p->SetPos(r, false);
    }
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT rcTemp;
    if (!IntersectRect(rcTemp, rcPaint, m_rcItem)) return;
    // The container's own look comes first, so that the children are drawn over it.
    CControlUI::DoPaint(hDC, rcPaint);
    if (m_items.empty()) return;
    RECT inner = GetInnerRect();
    RECT rcInnerPaint;
    bool innerVisible = IntersectRect(rcInnerPaint, rcTemp, inner);
    for (CControlUI* p : m_items) {
        if (!p->IsVisible()) continue;
        RECT rcChild;
        // Floating children may cover the inset; the others stay inside it.
        const RECT& area = p->IsFloat() ? rcTemp : rcInnerPaint;
        if (!p->IsFloat() && !innerVisible) continue;
        if (!IntersectRect(rcChild, area, p->GetPos())) continue;
        // Each child paints under its own clip. Save and restore keep that clip from adding up
        // with the next child's.
        cairo_save(hDC);
        cairo_rectangle(hDC, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_clip(hDC);
        p->DoPaint(hDC, area);
        cairo_restore(hDC);
    }
    // Bars come last, over the children, and are limited by the container's painted area, since
    // they lie outside the inner one.
    for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar})
        if (bar != nullptr && bar->IsVisible()) bar->DoPaint(hDC, rcTemp);
}

void CContainerUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"inset"sv) {
        SetInset(ParseRect(value));
    } else if (name == L"childpadding"sv) {
        SetChildPadding(ParseCoord(value));
    } else if (name == L"mousechild"sv) {
        SetMouseChildEnabled(ParseBool(value));
    } else if (name == L"vscrollbar"sv) {
        // The other bar's current flag is passed along, so setting one direction leaves the other
        // as it was.
        EnableScrollBar(ParseBool(value), m_bHScroll);
    } else if (name == L"hscrollbar"sv) {
        EnableScrollBar(m_bVScroll, ParseBool(value));
    } else if (name == L"vscrollbarstyle"sv) {
        // A style switches its bar on, which also makes sure that the pointer used on the next
        // line is not null.
        EnableScrollBar(true, m_bHScroll);
        m_pVerticalScrollBar->ApplyAttributeList(value);
    } else if (name == L"hscrollbarstyle"sv) {
        EnableScrollBar(m_bVScroll, true);
        m_pHorizontalScrollBar->ApplyAttributeList(value);
    } else if (name == L"autodestroy"sv) {
        SetAutoDestroy(ParseBool(value));
    } else if (name == L"delayeddestroy"sv) {
        SetDelayedDestroy(ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// Children and bars follow the container to the new manager, always with this container as their
// parent; pParent is for the container alone.
void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    for (CControlUI* p : m_items) p->SetManager(pManager, this, bInit);
    for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar})
        if (bar != nullptr) bar->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

// Searches in a fixed order: the container first if asked, then the bars, then the children, and
// otherwise the container last. With UIFIND_HITTEST set, pData must point to a POINT, as it is
// read as one here.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0) {
        POINT pt = *static_cast<POINT*>(pData);
        if (!PtInRect(m_rcItem, pt)) return nullptr;
        // With mouse children off, the container answers for its whole area, or nobody does when
        // its own mouse input is off too.
        if (!m_bMouseChildEnabled) {
            return m_bMouseEnabled ? Proc(this, pData) : nullptr;
        }
    }
    if (uFlags & UIFIND_ME_FIRST) {
        CControlUI* me = CControlUI::FindControl(Proc, pData, uFlags);
        if (me != nullptr) return me;
    }
    // Bars come before children because they are painted on top of them.
    for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
        if (bar == nullptr) continue;
        if (CControlUI* found = bar->FindControl(Proc, pData, uFlags)) return found;
    }
    RECT inner = GetInnerRect();
    auto visit = [&](CControlUI* p) -> CControlUI* {
        // Children that do not float are clipped to the inner area when painted, so a point in the
        // inset or on a bar must not find their hidden parts.
        if ((uFlags & UIFIND_HITTEST) && !p->IsFloat() &&
            !PtInRect(inner, *static_cast<POINT*>(pData)))
            return nullptr;
        return p->FindControl(Proc, pData, uFlags);
    };
    if (uFlags & UIFIND_TOP_FIRST) {
        // Walks backwards, as the child painted last lies on top and should be found first.
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if (CControlUI* found = visit(*it)) return found;
    } else {
        for (CControlUI* p : m_items)
            if (CControlUI* found = visit(p)) return found;
    }
    // The container was already asked at the start and did not match.
    if (uFlags & UIFIND_ME_FIRST) return nullptr;
    return CControlUI::FindControl(Proc, pData, uFlags);
}

}  // namespace DuiLib

namespace DuiLib {

namespace {
// Axis helpers: "main" is the layout's direction, "cross" the other one.
int Main(const SIZE& s, bool v) {
    return v ? s.cy : s.cx;
}
int Cross(const SIZE& s, bool v) {
    return v ? s.cx : s.cy;
}
int MainMin(CControlUI* p, bool v) {
    return v ? p->GetMinHeight() : p->GetMinWidth();
}
int MainMax(CControlUI* p, bool v) {
    return v ? p->GetMaxHeight() : p->GetMaxWidth();
}
int CrossMin(CControlUI* p, bool v) {
    return v ? p->GetMinWidth() : p->GetMinHeight();
}
int CrossMax(CControlUI* p, bool v) {
    return v ? p->GetMaxWidth() : p->GetMaxHeight();
}
int PadBefore(const RECT& r, bool v) {
    return v ? r.top : r.left;
}
int PadAfter(const RECT& r, bool v) {
    return v ? r.bottom : r.right;
}
int CrossPadBefore(const RECT& r, bool v) {
    return v ? r.left : r.top;
}
int CrossPadAfter(const RECT& r, bool v) {
    return v ? r.right : r.bottom;
}
// The lower limit wins when the two conflict: Clamp(50, 80, 60) is 80. std::clamp has no defined
// result for such limits.
int Clamp(int x, int lo, int hi) {
    return std::max(lo, std::min(x, hi));
}
// Sums of many children's sizes are kept wide and held to a range no coordinate can leave,
// whatever sizes a layout gives.
int Saturate(int64_t x) {
    // The limit of 1073741824 is half of what an int can hold, which leaves room for adding
    // offsets and paddings afterwards.
    constexpr int64_t kLimit = int64_t{1} << 30;
    return static_cast<int>(std::clamp(x, -kLimit, kLimit));
}
}  // namespace

// Places the children in a column (v true) or a row in two passes. The first adds up the fixed
// sizes and counts the children that stretch; the second shares out the rest and sets positions.
// For a height of 300, a child of 50, two that stretch and gaps of 10, 70 is fixed and 230
// remains, so each stretching child gets 115.
void CContainerUI::ArrangeLine(bool v) {
    RECT inner = GetInnerRect();
    SIZE avail{inner.right - inner.left, inner.bottom - inner.top};
    int mainAvail = Main(avail, v);
    int crossAvail = Cross(avail, v);

    int adjustable = 0, laidOut = 0;
    int64_t fixedTotal = 0;
    for (CControlUI* p : m_items) {
        if (!p->IsVisible() || p->IsFloat()) continue;
        SIZE sz = p->EstimateSize(avail);
        RECT pad = p->GetPadding();
        int m = Main(sz, v);
        // An estimate of 0 along the line means that the child stretches. Its padding still counts
        // as fixed.
        if (m == 0)
            ++adjustable;
        else
            fixedTotal += Clamp(m, MainMin(p, v), MainMax(p, v));
        fixedTotal += PadBefore(pad, v) + PadAfter(pad, v);
        ++laidOut;
    }
    // There is one gap fewer than there are children, matching the second pass, which skips the
    // gap before the first.
    if (laidOut > 1) fixedTotal += int64_t{laidOut - 1} * m_iChildPadding;
    // Never negative: when the fixed sizes overfill the line, stretching children start from 0 and
    // only their minimum gives them room.
    int remaining = Saturate(std::max<int64_t>(0, mainAvail - fixedTotal));
    int share = adjustable > 0 ? remaining / adjustable : 0;

    // Subtracting the scroll position shifts the whole line, so scrolled content starts above or
    // left of the inner area.
    int origin = v ? inner.top - m_szScrollPos.cy : inner.left - m_szScrollPos.cx;
    int crossOrigin = v ? inner.left - m_szScrollPos.cx : inner.top - m_szScrollPos.cy;
    int64_t pos = origin;
    int crossNeeded = 0;
    int adjustDone = 0;
    bool first = true;
    for (CControlUI* p : m_items) {
        if (!p->IsVisible()) continue;
        if (p->IsFloat()) {
            SetFloatPos(p);
            continue;
        }
        if (!first) pos += m_iChildPadding;
        first = false;
        // Asked with the same available size as in the first pass, so that the same children count
        // as stretching in both.
        SIZE sz = p->EstimateSize(avail);
        RECT pad = p->GetPadding();
        int m = Main(sz, v);
        if (m == 0) {
            ++adjustDone;
            // The last stretching child takes what the division left over: 100 shared by three
            // gives 33, 33 and 34.
            m = adjustDone == adjustable ? remaining - share * (adjustable - 1) : share;
        }
        // Limits apply after the sharing, and the difference is not shared out again. A share of
        // 20 raised to a minimum of 60 makes the line longer, and the scroll range picks that up.
        m = Clamp(m, MainMin(p, v), MainMax(p, v));
        int c = Cross(sz, v);
        // A cross size of 0 fills the available width or height less the child's padding.
        if (c == 0) c = crossAvail - CrossPadBefore(pad, v) - CrossPadAfter(pad, v);
        c = Clamp(c, CrossMin(p, v), CrossMax(p, v));
        int a0 = Saturate(pos + PadBefore(pad, v));
        int c0 = crossOrigin + CrossPadBefore(pad, v);
        int a1 = Saturate(int64_t{a0} + m), c1 = Saturate(int64_t{c0} + c);
        RECT rc = v ? RECT{c0, a0, c1, a1} : RECT{a0, c0, a1, c1};
        p->SetPos(rc, false);
        pos = int64_t{a1} + PadAfter(pad, v);
        // Across the line the children lie side by side, so the largest one decides and nothing is
        // added up.
        crossNeeded = std::max(crossNeeded, c + CrossPadBefore(pad, v) + CrossPadAfter(pad, v));
    }
    // The origin already holds the scroll offset, so it cancels out and the needed size does not
    // depend on the scroll position.
    int mainNeeded = Saturate(pos - origin);
    // ProcessScrollBar expects width before height, so main and cross swap places with the
    // direction.
    if (v)
        ProcessScrollBar(inner, crossNeeded, mainNeeded);
    else
        ProcessScrollBar(inner, mainNeeded, crossNeeded);
}

}  // namespace DuiLib
