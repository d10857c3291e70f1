// The window half of the paint manager: message handling, input routing, timers,
// painting into the backing surface and the message loop.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/DragController.h"
#include "duilib/DueUntilSeen.h"
#include "duilib/FingerScroll.h"
#include "duilib/PaintManagerUI.h"
#include "win32/files.h"
#include "win32/input.h"
#include "win32/region.h"
#include "win32/window.h"

namespace DuiLib {

namespace {
// The queued-message hook of the thread (drag and drop); UI thread only.
IQueuedMessageHookUI* g_queuedHook = nullptr;

// Marks the manager as painting for the scope (restoring the outer state).
class PaintingScope {
public:
    explicit PaintingScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~PaintingScope() { m_flag = m_saved; }
    PaintingScope(const PaintingScope&) = delete;
    PaintingScope& operator=(const PaintingScope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

template <typename T>
bool Contains(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

POINT PointOf(LPARAM lParam) {
    return POINT{win32::GET_X_LPARAM(lParam), win32::GET_Y_LPARAM(lParam)};
}

// The area the last Paint painted, in its window's client coordinates (UI thread only).
RECT g_rcPainted{};

// Grows into to hold rc too (an empty rectangle adds nothing).
void UnionInto(RECT& into, const RECT& rc) {
    if (RectEmpty(rc)) return;
    if (RectEmpty(into)) {
        into = rc;
        return;
    }
    into.left = std::min(into.left, rc.left);
    into.top = std::min(into.top, rc.top);
    into.right = std::max(into.right, rc.right);
    into.bottom = std::max(into.bottom, rc.bottom);
}

// The layout pass running now (UI thread only): whose it is and the area that what it moved
// covers, old places and new.
struct TLayoutPass {
    CPaintManagerUI* pm;
    RECT rcMoved;
};
TLayoutPass* g_pLayoutPass = nullptr;

// Window timer ids the kit must leave alone: slides and drag and drop.
bool IsReservedTimerId(UINT id) {
    return id < 17 || id == 4096 || id == 4097;
}
}  // namespace

void CPaintManagerUI::SetQueuedMessageHook(IQueuedMessageHookUI* hook) {
    g_queuedHook = hook;
}

IQueuedMessageHookUI* CPaintManagerUI::QueuedMessageHook() {
    return g_queuedHook;
}

void CPaintManagerUI::Init(HWND hWnd) {
    m_hWndPaint = hWnd;
    if (std::find(Managers().begin(), Managers().end(), this) == Managers().end())
        Managers().push_back(this);
}

RECT CPaintManagerUI::ClientRect() const {
    RECT rc{};
    if (m_hWndPaint != nullptr && win32::GetClientRect(m_hWndPaint, &rc)) return rc;
    return RECT{0, 0, m_szInitWindowSize.cx, m_szInitWindowSize.cy};
}

void CPaintManagerUI::Invalidate(const RECT& rcItem) {
    if (RectEmpty(rcItem)) return;
    if (g_pLayoutPass != nullptr && g_pLayoutPass->pm == this) {
        UnionInto(g_pLayoutPass->rcMoved, rcItem);
        return;
    }
    UnionInvalid(rcItem);
    // What changes while the manager lays out and paints is painted in the same pass.
    if (m_hWndPaint != nullptr && !m_bPainting) win32::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

void CPaintManagerUI::UnionInvalid(const RECT& rcItem) {
    UnionInto(m_rcInvalid, rcItem);
}

// Each control that the pass moves or resizes invalidates its old and its new place (see
// CControlUI::SetPos); the window is asked once, at the end, for a paint of all of it. What
// stays in place is not painted again, so a list that scrolls costs its own area.
void CPaintManagerUI::UpdateLayout(const RECT& rcClient, bool bForce) {
    if (m_pRoot == nullptr || RectEmpty(rcClient)) return;
    if (!bForce && !m_bUpdateNeeded && !m_pRoot->IsUpdateNeeded() && m_pRoot->GetPos() == rcClient)
        return;
    m_bUpdateNeeded = false;
    TLayoutPass pass{this, RECT{}};
    TLayoutPass* outer = g_pLayoutPass;
    g_pLayoutPass = &pass;
    // Setting positions may ask for another round (a control that changes its size while
    // laid out); a few rounds settle every layout the skin has.
    for (int round = 0; round < 4; ++round) {
        m_pRoot->SetPos(rcClient, false);
        // cppcheck-suppress knownConditionTrueFalse ; SetPos may call NeedUpdate and set it
        if (!m_bUpdateNeeded) break;
        m_bUpdateNeeded = false;
    }
    g_pLayoutPass = outer;
    Invalidate(pass.rcMoved);
}

// Lays out what changed and paints the invalid area into the backing surface, noting the
// area painted (client coordinates, empty when none) in g_rcPainted. The first layout of a
// visible window is followed by "windowinit" from the root, once. What the painting itself
// invalidates (a control that settles its looks while drawn) is painted in one further round,
// so that the area noted is all that changed.
void CPaintManagerUI::Paint() {
    g_rcPainted = RECT{};
    RECT rc = ClientRect();
    if (RectEmpty(rc) || m_pRoot == nullptr) return;
    DispatchScope scope(this);
    PaintingScope painting(m_bPainting);
    EnsureSurface(rc.right, rc.bottom);
    UpdateLayout(rc);
    bool visible = m_hWndPaint != nullptr && win32::IsWindowVisible(m_hWndPaint);
    if (visible && !m_bWindowInitSent) {
        m_bWindowInitSent = true;
        m_bFirstLayout = false;
        // The root is never gone; a handler may have replaced it, which is checked next.
        (void)SendNotify(m_pRoot, L"windowinit");
        if (m_pRoot == nullptr) return;
        UpdateLayout(rc);  // the handlers usually change the controls
    }
    // Views that come into sight with this paint get the work they owe before they are drawn.
    if (visible && MakeDueInSight(false)) {
        if (m_pRoot == nullptr) return;
        UpdateLayout(rc);
    }
    RECT painted{};
    constexpr int kRounds = 2;
    for (int round = 0; round < kRounds && m_pRoot != nullptr; ++round) {
        if (round > 0) UpdateLayout(rc);
        RECT paint;
        if (!IntersectRect(paint, m_rcInvalid, rc)) break;
        m_rcInvalid = RECT{};
        cairo_t* cr = cairo_create(m_pSurface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(cr, paint.left, paint.top, paint.right - paint.left,
                        paint.bottom - paint.top);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        PaintTo(cr, rc, paint);
        cairo_destroy(cr);
        UnionInto(painted, paint);
    }
    cairo_surface_flush(m_pSurface);
    g_rcPainted = painted;
}

bool CPaintManagerUI::MakeDueInSight(bool bShowing) {
    if (m_dueUntilSeen.empty()) return false;
    // A make may clear, add or destroy entries: each is checked against the list before it runs.
    const std::vector<CDueUntilSeenUI*> due = m_dueUntilSeen;
    bool bMade = false;
    for (CDueUntilSeenUI* pDue : due) {
        if (!Contains(m_dueUntilSeen, pDue) || !pDue->InSight(this, bShowing)) continue;
        pDue->Make();
        bMade = true;
    }
    return bMade;
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (m_hWndPaint == nullptr) return false;
    DispatchScope scope(this);
    // Filters first; one that handles the message ends it.
    std::vector<IMessageFilterUI*> filters = m_messageFilters;
    for (IMessageFilterUI* f : filters) {
        if (!Contains(m_messageFilters, f)) continue;
        bool handled = false;
        LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = r;
            return true;
        }
    }
    switch (uMsg) {
        case win32::WM_PAINT: {
            win32::PAINTSTRUCT ps{};
            win32::BeginPaint(m_hWndPaint, &ps);
            UnionInvalid(ps.rcPaint);
            // The screen shows anew what was painted, which may be more than was asked for.
            Paint();
            ps.rcPaint = g_rcPainted;
            win32::EndPaint(m_hWndPaint, &ps);
            lRes = 0;
            return true;
        }
        case win32::WM_ERASEBKGND:
            lRes = 1;
            return true;
        case win32::WM_SHOWWINDOW:
            // A window shown again is painted whole (and the first time, initialised); the
            // views it shows get the work they owe.
            if (wParam != 0) {
                Invalidate(ClientRect());
                (void)MakeDueInSight(true);
            }
            return false;
        case win32::WM_WINDOWPOSCHANGED: {
            // A slide shows its window with a move, without WM_SHOWWINDOW.
            const auto* pos = reinterpret_cast<const win32::WINDOWPOS*>(lParam);
            if (pos != nullptr && (pos->flags & win32::SWP_SHOWWINDOW) != 0)
                (void)MakeDueInSight(true);
            return false;
        }
        case win32::WM_SIZE:
            if (m_pRoot != nullptr) {
                m_pRoot->NeedUpdate();
                m_bUpdateNeeded = true;
                Invalidate(ClientRect());
            }
            return false;
        case win32::WM_TIMER:
            for (const TimerInfo& t : m_timers) {
                if (t.uWinTimer != wParam) continue;
                SendEvent(t.pSender, UIEVENT_TIMER, m_ptLastMousePos, t.nLocalID, lParam);
                lRes = 0;
                return true;
            }
            return false;
        case win32::WM_CLOSE:
            // Nothing stays hot, pushed or focused in a window that goes away.
            ClearHover();
            m_pEventClick = nullptr;
            m_pendingPress = {};
            SetFocus(nullptr);
            return false;
        case win32::WM_CAPTURECHANGED:
            // A press loses its release with the capture: a waiting one is dropped, a held one
            // cancelled (a drag took the pointer, another window took the capture).
            m_bMouseCapture = false;
            m_pendingPress = {};
            CancelHeldPress();
            return false;
        case win32::WM_MOUSEMOVE:
        case win32::WM_LBUTTONDOWN:
        case win32::WM_LBUTTONDBLCLK:
        case win32::WM_LBUTTONUP:
        case win32::WM_RBUTTONDOWN:
        case win32::WM_CONTEXTMENU:
        case win32::WM_MOUSEWHEEL:
        case win32::WM_MOUSELEAVE:
            return HandleMouse(uMsg, wParam, lParam);
        case win32::WM_KEYDOWN:
        case win32::WM_KEYUP:
        case win32::WM_CHAR:
        case win32::WM_SYSKEYDOWN:
            return HandleKey(uMsg, wParam, lParam);
        default:
            return false;
    }
}

// Pointer input. The control that takes a press holds it (an implicit grab): it gets the
// moves and the release wherever the pointer goes, and no other control turns hot until
// the release. Otherwise the control under the pointer gets enter, leave and moves.
//
// A press inside a list that scrolls with the finger waits (m_pendingPress): nothing is sent
// and nothing turns hot until the finger is released (a tap: the control gets the press, then
// the release) or moves further up or down than the drag distance (a drag: the list gets the
// press at its first point and the move, and holds the rest; the control hears nothing). So a
// finger that only means to scroll selects, ticks, expands, chooses and presses nothing.
// A press belongs to what its control showed when the finger went down: a list that makes the
// control show another entry meanwhile drops it (DropPressOn), and a control that leaves the
// window drops it too; the release then acts on nothing, while a drag still moves the list.
// The one rule for every control, in a list or not: a press whose control shows or means
// something else than at the press (TShownLook: a toggle's caption turned, a tick changed by
// another hand, the row's state its page declared changed, the control went out of sight) does
// nothing; it never does the act its control means now. A held press is checked before each
// move and at the release: the control then hears UIEVENT_PRESSCANCEL in place of the move or
// the release, and goes back to its state at the press without a notification (a slider to its
// value at the press). What the control's own handling of the moves changes (a slider's value,
// the letter index's letter) is the operator's doing and stays part of the press.
bool CPaintManagerUI::HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    POINT pt = PointOf(lParam);
    switch (uMsg) {
        case win32::WM_MOUSEMOVE: {
            m_ptLastMousePos = pt;
            if (!m_bMouseTracking) {
                // Ask for WM_MOUSELEAVE so that the hot control cools when the pointer leaves.
                win32::TRACKMOUSEEVENT track{};
                track.cbSize = sizeof(track);
                track.dwFlags = win32::TME_LEAVE;
                track.hwndTrack = m_hWndPaint;
                m_bMouseTracking = win32::TrackMouseEvent(&track) != FALSE;
            }
            if (m_pendingPress.pList != nullptr) {
                if ((wParam & win32::MK_LBUTTON) == 0) {
                    // The release went elsewhere: neither a tap nor a drag.
                    m_pendingPress = {};
                    ReleaseCapture();
                } else {
                    const EmFingerMove move =
                        FingerMoveOf(m_pendingPress.pt, pt, m_pendingPress.bDragSource);
                    if (move == EmFingerMove::scroll) {
                        StartListDrag(pt, wParam);
                    } else if (move == EmFingerMove::sideways) {
                        // A row dragged away: it holds the press as it did before lists
                        // waited (the drag controller takes the drag itself).
                        DeliverPendingPress();
                        if (m_pEventClick != nullptr)
                            SendEvent(m_pEventClick, UIEVENT_MOUSEMOVE, pt, wParam);
                    }
                    return true;
                }
            }
            CControlUI* hover = FindControl(pt);
            if (m_pEventClick != nullptr && !(TShownLook::Of(m_pEventClick) == m_clickLook))
                CancelHeldPress();
            if (m_pEventClick != nullptr) {
                // While a control holds the press only its own hot state follows the pointer.
                CControlUI* pressed = m_pEventClick;
                bool over = hover == pressed;
                if (over && m_pEventHover != pressed) {
                    m_pEventHover = pressed;
                    SendEvent(pressed, UIEVENT_MOUSEENTER, pt, wParam);
                } else if (!over && m_pEventHover == pressed) {
                    m_pEventHover = nullptr;
                    SendEvent(pressed, UIEVENT_MOUSELEAVE, pt, wParam);
                }
                if (m_pEventClick == pressed) SendEvent(pressed, UIEVENT_MOUSEMOVE, pt, wParam);
                if (m_pEventClick == pressed && IsControlAlive(pressed))
                    m_clickLook = TShownLook::Of(pressed);
                return true;
            }
            if (hover != m_pEventHover) {
                CControlUI* old = m_pEventHover;
                m_pEventHover = hover;
                if (old != nullptr) SendEvent(old, UIEVENT_MOUSELEAVE, pt, wParam);
                if (hover != nullptr && m_pEventHover == hover)
                    SendEvent(hover, UIEVENT_MOUSEENTER, pt, wParam);
            }
            if (m_pEventHover != nullptr) SendEvent(m_pEventHover, UIEVENT_MOUSEMOVE, pt, wParam);
            return true;
        }
        case win32::WM_LBUTTONDOWN:
        case win32::WM_LBUTTONDBLCLK: {
            m_ptLastMousePos = pt;
            ShowFocusMarks(false);
            win32::SetFocus(m_hWndPaint);
            CControlUI* control = FindControl(pt);
            if (control == nullptr) return false;
            const int type = uMsg == win32::WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK;
            m_pendingPress = {};
            CContainerUI* list = FingerScrollerOf(control);
            if (list != nullptr && list != control) {
                m_pendingPress = TPendingPress{control,
                                               list,
                                               pt,
                                               type,
                                               wParam,
                                               CDragController::SourceOf(control) != nullptr,
                                               TShownLook::Of(control)};
                SetCapture();
                return true;
            }
            m_pEventClick = control;
            SetCapture();
            control->SetFocus();
            if (!IsControlAlive(control)) return true;
            SendEvent(control, type, pt, wParam);
            // What it shows once it has taken the press (a press may change it itself).
            if (m_pEventClick == control && IsControlAlive(control))
                m_clickLook = TShownLook::Of(control);
            return true;
        }
        case win32::WM_LBUTTONUP: {
            m_ptLastMousePos = pt;
            if (m_pendingPress.pList != nullptr) DeliverPendingPress();
            CControlUI* control = m_pEventClick;
            m_pEventClick = nullptr;
            ReleaseCapture();
            if (control == nullptr) return false;
            // A control whose look or meaning changed while it was held (a toggle's caption, a
            // tick, the row's state) is cancelled: it does nothing, neither act.
            const bool bSame = TShownLook::Of(control) == m_clickLook;
            SendEvent(control, bSame ? UIEVENT_BUTTONUP : UIEVENT_PRESSCANCEL, pt, wParam);
            return true;
        }
        case win32::WM_RBUTTONDOWN: {
            m_ptLastMousePos = pt;
            CControlUI* control = FindControl(pt);
            if (control == nullptr) return false;
            control->SetFocus();
            if (IsControlAlive(control)) SendEvent(control, UIEVENT_RBUTTONDOWN, pt, wParam);
            return true;
        }
        case win32::WM_CONTEXTMENU: {
            POINT cpt = pt;
            win32::ScreenToClient(m_hWndPaint, &cpt);
            CControlUI* control = FindControl(cpt);
            if (control == nullptr) return false;
            SendEvent(control, UIEVENT_CONTEXTMENU, cpt, wParam);
            return true;
        }
        case win32::WM_MOUSEWHEEL: {
            // The wheel's point is in screen coordinates.
            POINT cpt = pt;
            win32::ScreenToClient(m_hWndPaint, &cpt);
            CControlUI* control = FindControl(cpt);
            if (control == nullptr) return false;
            int delta = static_cast<short>(win32::HIWORD(wParam));
            // Over a list the wheel moves the list by a row, whatever part of a row it is over.
            if (CContainerUI* list = FingerScrollerOf(control)) {
                if (list->IsEnabled()) WheelByRow(list, control, delta >= 0);
                return true;
            }
            SendEvent(control, UIEVENT_SCROLLWHEEL, cpt, delta < 0 ? SB_LINEDOWN : SB_LINEUP);
            return true;
        }
        case win32::WM_MOUSELEAVE:
            m_bMouseTracking = false;
            // A control that holds the press keeps its state until the release.
            if (m_pEventClick == nullptr) ClearHover();
            return true;
        default:
            return false;
    }
}

void CPaintManagerUI::DeliverPendingPress() {
    const TPendingPress press = m_pendingPress;
    m_pendingPress = {};
    CControlUI* control = press.pControl;
    // A dropped press, or one whose control shows something else now (a toggle whose caption
    // turned, a tick another hand changed): nothing hears of it.
    if (control != nullptr && !(TShownLook::Of(control) == press.look)) control = nullptr;
    m_pEventClick = control;
    if (control == nullptr) return;
    control->SetFocus();
    // A focus handler that removed the control has released it (ReapObjects).
    if (!IsControlAlive(control)) return;
    SendEvent(control, press.nType, press.pt, press.wParam);
    if (m_pEventClick == control && IsControlAlive(control)) m_clickLook = TShownLook::Of(control);
}

void CPaintManagerUI::CancelHeldPress() {
    CControlUI* control = m_pEventClick;
    m_pEventClick = nullptr;
    if (control == nullptr || !IsControlAlive(control)) return;
    SendEvent(control, UIEVENT_PRESSCANCEL, m_ptLastMousePos);
}

void CPaintManagerUI::StartListDrag(POINT pt, WPARAM wParam) {
    const TPendingPress press = m_pendingPress;
    m_pendingPress = {};
    CControlUI* list = press.pList;
    // Nothing under the finger stays hot while the list moves.
    ClearHover();
    if (!IsControlAlive(list)) {
        ReleaseCapture();
        return;
    }
    m_pEventClick = list;
    m_clickLook = TShownLook::Of(list);
    SendEvent(list, UIEVENT_BUTTONDOWN, press.pt, press.wParam);
    if (m_pEventClick == list) SendEvent(list, UIEVENT_MOUSEMOVE, pt, wParam);
}

void CPaintManagerUI::ClearHover() {
    if (m_pEventHover == nullptr) return;
    CControlUI* old = m_pEventHover;
    m_pEventHover = nullptr;
    SendEvent(old, UIEVENT_MOUSELEAVE, m_ptLastMousePos);
}

namespace {
// The controls that Tab reaches, in layout order: visible, enabled, keyboard-enabled tab
// stops. The parts of a tab stop (a list's rows, a combo's items) are not reached on their own.
void CollectTabStops(CControlUI* p, std::vector<CControlUI*>& out) {
    if (p == nullptr || !p->IsVisible() || !p->IsEnabled()) return;
    if (p->IsKeyboardEnabled() && (p->GetControlFlags() & 1) != 0) {
        out.push_back(p);
        return;
    }
    if (auto* container = static_cast<IContainerUI*>(p->GetInterface(L"IContainer")))
        for (int i = 0; i < container->GetCount(); ++i)
            CollectTabStops(container->GetItemAt(i), out);
}
}  // namespace

bool CPaintManagerUI::HandleKey(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Tab and Shift+Tab move the focus to the next or previous tab stop, round the window.
    if (uMsg == win32::WM_KEYDOWN && wParam == win32::VK_TAB) {
        ShowFocusMarks(true);
        std::vector<CControlUI*> stops;
        CollectTabStops(m_pRoot, stops);
        if (stops.empty()) return true;
        bool forward = win32::GetKeyState(win32::VK_SHIFT) >= 0;
        auto it = std::find(stops.begin(), stops.end(), m_pFocus);
        int count = static_cast<int>(stops.size());
        int next =
            it == stops.end()
                ? (forward ? 0 : count - 1)
                : (static_cast<int>(it - stops.begin()) + (forward ? 1 : -1) + count) % count;
        SetFocus(stops[static_cast<size_t>(next)]);
        return true;
    }
    if (m_pFocus == nullptr) return false;
    int type = uMsg == win32::WM_KEYDOWN ? UIEVENT_KEYDOWN
               : uMsg == win32::WM_KEYUP ? UIEVENT_KEYUP
               : uMsg == win32::WM_CHAR  ? UIEVENT_CHAR
                                         : UIEVENT_SYSKEY;
    SendEvent(m_pFocus, type, m_ptLastMousePos, wParam, lParam, static_cast<wchar_t>(wParam));
    return true;
}

void CPaintManagerUI::SetCapture() {
    if (m_hWndPaint == nullptr) return;
    win32::SetCapture(m_hWndPaint);
    m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
    if (m_bMouseCapture) win32::ReleaseCapture();
    m_bMouseCapture = false;
}

// --- control timers --------------------------------------------------------------

UINT CPaintManagerUI::NextWindowTimerId() {
    for (;;) {
        UINT id = m_uNextTimerId++;
        if (m_uNextTimerId >= 0x7FFF0000u) m_uNextTimerId = 17;
        if (IsReservedTimerId(id)) continue;
        bool used = std::any_of(m_timers.begin(), m_timers.end(),
                                [id](const TimerInfo& t) { return t.uWinTimer == id; });
        if (!used) return id;
    }
}

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    if (pControl == nullptr || m_hWndPaint == nullptr) return false;
    for (const TimerInfo& t : m_timers) {
        if (t.pSender == pControl && t.nLocalID == nTimerID)
            return win32::SetTimer(m_hWndPaint, t.uWinTimer, uElapse, nullptr) != 0;
    }
    UINT id = NextWindowTimerId();
    if (win32::SetTimer(m_hWndPaint, id, uElapse, nullptr) == 0) return false;
    m_timers.push_back(TimerInfo{pControl, nTimerID, id});
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->pSender != pControl || it->nLocalID != nTimerID) continue;
        if (m_hWndPaint != nullptr) win32::KillTimer(m_hWndPaint, it->uWinTimer);
        m_timers.erase(it);
        return true;
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->pSender == pControl) {
            if (m_hWndPaint != nullptr) win32::KillTimer(m_hWndPaint, it->uWinTimer);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    if (m_hWndPaint != nullptr)
        for (const TimerInfo& t : m_timers) win32::KillTimer(m_hWndPaint, t.uWinTimer);
    m_timers.clear();
}

// --- the message loop ------------------------------------------------------------

bool CPaintManagerUI::PreMessageHandler(const win32::MSG* pMsg, LRESULT& lRes) {
    DispatchScope scope(this);
    std::vector<ITranslateAccelerator*> translators = m_translateAccelerators;
    for (ITranslateAccelerator* t : translators) {
        if (!Contains(m_translateAccelerators, t)) continue;
        if (t->TranslateAccelerator(pMsg) == 0) {
            lRes = 0;
            return true;
        }
    }
    std::vector<IPreMessageFilterUI*> filters = m_preMessageFilters;
    for (IPreMessageFilterUI* f : filters) {
        if (!Contains(m_preMessageFilters, f)) continue;
        LRESULT r = f->PreMessageHandler(pMsg);
        if (r != 0) {
            lRes = r;
            return true;
        }
    }
    return false;
}

bool CPaintManagerUI::TranslateMessage(const win32::MSG* pMsg) {
    if (pMsg == nullptr) return false;
    if (g_queuedHook != nullptr && g_queuedHook->PreTranslateMessage(pMsg) != 0) return true;
    // The managers of the message's window and of its ancestors, innermost first.
    std::vector<CPaintManagerUI*> chain;
    for (HWND h = pMsg->hwnd; h != nullptr; h = win32::GetParent(h)) {
        for (CPaintManagerUI* pm : Managers())
            if (pm->m_hWndPaint == h) chain.push_back(pm);
        if (!(win32::GetWindowLong(h, win32::GWL_STYLE) & win32::WS_CHILD)) break;
    }
    for (CPaintManagerUI* pm : chain) {
        if (std::find(Managers().begin(), Managers().end(), pm) == Managers().end()) continue;
        LRESULT lRes = 0;
        if (pm->PreMessageHandler(pMsg, lRes)) return true;
    }
    return false;
}

void CPaintManagerUI::MessageLoop() {
    win32::MSG msg{};
    while (win32::GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateMessage(&msg)) {
            win32::TranslateMessage(&msg);
            win32::DispatchMessage(&msg);
        }
    }
}

// --- snapshots -------------------------------------------------------------------

namespace {
// A picture is written like any file of the console: whole, and only ever in place of a
// regular file (a device, a folder or a link at the path is refused).
bool WritePng(cairo_surface_t* surface, win32::FileReplacement& file) {
    auto put = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<win32::FileReplacement*>(closure);
        const std::string_view bytes(reinterpret_cast<const char*>(data), length);
        return out->Write(bytes) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    };
    return cairo_surface_write_to_png_stream(surface, put, &file) == CAIRO_STATUS_SUCCESS &&
           file.Commit();
}

// A picture's mode: as any program's new file, less the umask.
constexpr uint32_t kPictureMode = 0666;
}  // namespace

bool CPaintManagerUI::SaveSnapshot(win32::FileReplacement& file) {
    RECT rc = ClientRect();
    if (!file.IsOpen() || RectEmpty(rc)) return false;
    EnsureSurface(rc.right, rc.bottom);
    Paint();
    cairo_surface_flush(m_pSurface);
    return WritePng(m_pSurface, file);
}

bool CPaintManagerUI::SaveSnapshot(const std::string& path) {
    win32::FileReplacement file(path, kPictureMode, win32::FileModeRule::kLessUmask);
    return SaveSnapshot(file);
}

namespace {
CPaintManagerUI* ManagerOf(HWND hwnd) {
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers())
        if (pm->GetPaintWindow() == hwnd) return pm;
    return nullptr;
}

// Draws a window and then its visible children (bottom of the z-order first) at their
// screen positions.
// Narrows the clip to a window's rounded region (window coordinates, the window at x, y).
void ClipToRoundRect(cairo_t* cr, const win32::TRoundRect& shape, int x, int y) {
    const RECT& r = shape.rc;
    const double w = r.right - r.left, h = r.bottom - r.top;
    const double rx = std::min<double>(shape.w, w) / 2.0, ry = std::min<double>(shape.h, h) / 2.0;
    cairo_new_path(cr);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x + r.left, y + r.top, w, h);
    } else {
        // Each corner a quarter of the ellipse: a unit circle scaled to the half axes.
        const double left = x + r.left, top = y + r.top;
        const struct {
            double cx, cy, from;
        } corners[] = {{left + w - rx, top + ry, -M_PI / 2},
                       {left + w - rx, top + h - ry, 0},
                       {left + rx, top + h - ry, M_PI / 2},
                       {left + rx, top + ry, M_PI}};
        for (const auto& c : corners) {
            cairo_save(cr);
            cairo_translate(cr, c.cx, c.cy);
            cairo_scale(cr, rx, ry);
            cairo_arc(cr, 0, 0, 1, c.from, c.from + M_PI / 2);
            cairo_restore(cr);
        }
        cairo_close_path(cr);
    }
    cairo_clip(cr);
}

void CompositeWindow(cairo_t* cr, HWND hwnd) {
    if (!win32::IsWindowVisible(hwnd)) return;
    if (CPaintManagerUI* pm = ManagerOf(hwnd)) {
        pm->PaintPending();
        if (cairo_surface_t* s = pm->GetBackingSurface()) {
            RECT rc{};
            win32::GetWindowRect(hwnd, &rc);
            cairo_save(cr);
            cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
            cairo_clip(cr);
            win32::TRoundRect shape;
            if (win32::GetWindowRoundRect(hwnd, &shape))
                ClipToRoundRect(cr, shape, rc.left, rc.top);
            cairo_set_source_surface(cr, s, rc.left, rc.top);
            // A layered window is drawn with its opacity.
            BYTE alpha = 255;
            DWORD flags = 0;
            if (win32::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags) &&
                (flags & win32::LWA_ALPHA) && alpha < 255)
                cairo_paint_with_alpha(cr, alpha / 255.0);
            else
                cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    std::vector<HWND> children;
    for (HWND c = win32::GetWindow(hwnd, win32::GW_CHILD); c != nullptr;
         c = win32::GetWindow(c, win32::GW_HWNDNEXT))
        children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) CompositeWindow(cr, *it);
}
}  // namespace

void CPaintManagerUI::PaintPending() {
    RECT rc = ClientRect();
    if (RectEmpty(rc)) return;
    if (m_pSurface == nullptr || !RectEmpty(m_rcInvalid) || m_bUpdateNeeded) {
        EnsureSurface(rc.right, rc.bottom);
        Paint();
    }
}

void CPaintManagerUI::ComposeWindows(HDC hDC, const std::vector<HWND>& windows) {
    for (HWND h : windows) CompositeWindow(hDC, h);
}

bool CPaintManagerUI::SaveScreenSnapshot(const std::string& path) {
    int cx = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    int cy = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    cairo_surface_t* screen =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, cx), std::max(1, cy));
    cairo_t* cr = cairo_create(screen);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    std::vector<HWND> topLevel;
    for (HWND h = win32::GetTopWindow(nullptr); h != nullptr;
         h = win32::GetWindow(h, win32::GW_HWNDNEXT))
        topLevel.push_back(h);
    std::reverse(topLevel.begin(), topLevel.end());
    ComposeWindows(cr, topLevel);
    cairo_destroy(cr);
    win32::FileReplacement file(path, kPictureMode, win32::FileModeRule::kLessUmask);
    bool ok = file.IsOpen() && WritePng(screen, file);
    cairo_surface_destroy(screen);
    return ok;
}

}  // namespace DuiLib
