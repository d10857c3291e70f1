/*
 * Watches queued mouse and timer messages and turns a press followed by movement into a drag
 * between controls. A press is first remembered as pending; enough movement starts the drag, which
 * opens a window with the source's picture, and later moves place that window and tell the targets
 * below. Release drops, while a lost source or foreground cancels, and each of these endings goes
 * through EndDrag. Notification handlers may remove controls, so the controller keeps source and
 * target in fields that OnControlRemoved clears, and reads them again after a notification. The
 * payload lives apart, in CDragDataMgr, whose type decides which targets match.
 */
#include "duilib/DragController.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/FingerScroll.h"
#include "duilib/RenderEngine.h"
#include "duilib/TouchListUI.h"
#include "win32/win32.h"

namespace DuiLib {

namespace {

// Linear search over the live paint managers; null when the window belongs to none of them.
CPaintManagerUI* ManagerOf(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers())
        if (pm->GetPaintWindow() == hwnd) return pm;
    return nullptr;
}

// A control counts as part of its own subtree, so removing either the control or one of its
// ancestors matches. A null control is in no subtree.
bool InSubtree(CControlUI* p, CControlUI* root) {
    for (; p != nullptr; p = p->GetParent())
        if (p == root) return true;
    return false;
}

HWND WindowOf(CControlUI* control) {
    CPaintManagerUI* pm = control != nullptr ? control->GetManager() : nullptr;
    return pm != nullptr ? pm->GetPaintWindow() : nullptr;
}

// Climbs while the window has the WS_CHILD style, since the foreground window is a top-level one
// and cannot be compared with a child.
HWND TopLevelOf(HWND hwnd) {
    while (hwnd != nullptr && (win32::GetWindowLong(hwnd, win32::GWL_STYLE) & win32::WS_CHILD))
        hwnd = win32::GetParent(hwnd);
    return hwnd;
}

// A null control, or one without a manager, is skipped. Drop and Cancel rely on this when the
// source or target has gone.
void Notify(CControlUI* control, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0) {
    if (control != nullptr && control->GetManager() != nullptr)
        // The drag goes on whatever the handlers did to the control.
        (void)control->GetManager()->SendNotify(control, type, wParam, lParam);
}

// Delivers the event straight to the control, unlike Notify, which goes through its manager to the
// notification handlers.
void SendDragEvent(CControlUI* control, int type, WPARAM wParam = 0, LPARAM lParam = 0) {
    if (control == nullptr) return;
    TEventUI event;
    event.Type = type;
    event.pSender = control;
    event.dwTimestamp = win32::GetTickCount();
    event.wParam = wParam;
    event.lParam = lParam;
    control->Event(event);
}

// The screen point of a mouse message (its client coordinates in the message's window).
POINT ScreenPointOf(const win32::MSG* pMsg) {
    // The casts to short keep the sign: with the mouse captured, a point left of the window
    // arrives as 0xFFFB and must read as -5, not 65531.
    POINT pt{static_cast<short>(pMsg->lParam & 0xFFFF),
             static_cast<short>((pMsg->lParam >> 16) & 0xFFFF)};
    win32::ClientToScreen(pMsg->hwnd, &pt);
    return pt;
}

// The drag window's root: the image stretched over the whole window.
class CDragImageUI : public CContainerUI {
public:
    // Asks the window for its image at each paint, so a change of source or image shows with the
    // next repaint.
    explicit CDragImageUI(CDragWnd* wnd) : m_pWnd(wnd) {}
    void PaintBkImage(HDC hDC) override {
        cairo_surface_t* image = m_pWnd->GetImage();
        if (image == nullptr || hDC == nullptr) return;
        TImageInfo info;
        info.surface = image;
        info.nX = cairo_image_surface_get_width(image);
        info.nY = cairo_image_surface_get_height(image);
        info.bAlpha = true;
        CRenderEngine::DrawImage(hDC, &info, m_rcItem, m_rcItem, RECT{0, 0, info.nX, info.nY},
                                 RECT{});
        info.surface = nullptr;  // owned by the window or the source
    }

private:
    CDragWnd* m_pWnd;
};

}  // namespace

// --- the payload ---------------------------------------------------------------------

CDragDataMgr& CDragDataMgr::Instance() {
    static CDragDataMgr instance;
    return instance;
}

// Replaces whatever was held. With no bytes it returns false but still keeps the type, and the
// type alone is what FindTarget compares.
bool CDragDataMgr::SetData(std::wstring_view type, const void* data, size_t length) {
    m_data.clear();
    m_sType = type;
    if (length == 0 || data == nullptr) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_data.assign(bytes, bytes + length);
    return true;
}

// Hands the payload out once: success empties the store. A null or too small buffer returns false
// and leaves the payload for another try, without writing the length.
bool CDragDataMgr::GetData(void* buffer, size_t capacity, size_t* length) {
    if (buffer == nullptr || m_data.empty() || capacity < m_data.size()) return false;
    std::memcpy(buffer, m_data.data(), m_data.size());
    if (length != nullptr) *length = m_data.size();
    m_data.clear();
    m_sType.clear();
    return true;
}

// Tells whether there was anything to clear; a type without bytes counts.
bool CDragDataMgr::Clear() {
    bool held = !m_data.empty() || !m_sType.empty();
    m_data.clear();
    m_sType.clear();
    return held;
}

// --- the drag window ----------------------------------------------------------------

SIZE CDragWnd::SizeFor(CControlUI* source) {
    // Both dimensions must be set for the shadow size to apply; 120 by 0 falls back to the size of
    // the control.
    SIZE shadow = source->GetDragShadowSize();
    if (shadow.cx != 0 && shadow.cy != 0) return shadow;
    return SIZE{source->GetWidth(), source->GetHeight()};
}

CDragWnd* CDragWnd::Open(CControlUI* source, POINT pt) {
    auto* wnd = new CDragWnd;
    // The source must be set before Create, because WM_CREATE reads its shadow alpha.
    wnd->m_pSource = source;
    wnd->m_size = SizeFor(source);
    HWND hwnd =
        wnd->Create(nullptr, L"CDragWnd", win32::WS_POPUP | win32::WS_CLIPSIBLINGS,
                    win32::WS_EX_NOACTIVATE | win32::WS_EX_TOOLWINDOW | win32::WS_EX_TRANSPARENT,
                    pt.x, pt.y, std::max<int>(1, wnd->m_size.cx), std::max<int>(1, wnd->m_size.cy));
    if (hwnd == nullptr) {
        delete wnd;
        return nullptr;
    }
    return wnd;
}

CDragWnd::~CDragWnd() {
    DropCapture();
}

void CDragWnd::DropCapture() {
    if (m_pCapture != nullptr) cairo_surface_destroy(m_pCapture);
    m_pCapture = nullptr;
}

// Reuses the open window for another source. The old capture is dropped first, otherwise GetImage
// would go on returning the previous control's picture.
void CDragWnd::SetSource(CControlUI* source) {
    m_pSource = source;
    DropCapture();
    m_size = SizeFor(source);
    win32::SetWindowPos(m_hWnd, nullptr, 0, 0, std::max<int>(1, m_size.cx),
                        std::max<int>(1, m_size.cy),
                        win32::SWP_NOMOVE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    win32::SetLayeredWindowAttributes(m_hWnd, 0, source->GetDragShadowAlpha(), win32::LWA_ALPHA);
    m_pm.Invalidate(RECT{0, 0, m_size.cx, m_size.cy});
}

// Looks for the picture in order: the source's own drag image, the capture made earlier, then a
// new capture. Once the source is forgotten just the capture remains, possibly null. The caller
// gets no reference of its own and must not destroy the result.
_cairo_surface* CDragWnd::GetImage() {
    if (m_pSource == nullptr) return m_pCapture;
    if (cairo_surface_t* image = m_pSource->GetDragImage()) return image;
    if (m_pCapture != nullptr) return m_pCapture;
    int cx = m_pSource->GetWidth();
    int cy = m_pSource->GetHeight();
    if (cx <= 0 || cy <= 0) return nullptr;
    // A source without a background is captured with rounded corners; the source itself
    // keeps its own rounding.
    SIZE round = m_pSource->GetBorderRound();
    bool rounded = m_pSource->GetBkColor() == 0;
    if (rounded) m_pSource->SetBorderRound(SIZE{15, 15});
    m_pCapture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
    cairo_t* cr = cairo_create(m_pCapture);
    const RECT& rc = m_pSource->GetPos();
    // Controls paint at their client coordinates, so the origin is shifted: a source at (200, 300)
    // lands at (0, 0) of the capture.
    cairo_translate(cr, -rc.left, -rc.top);
    m_pSource->DoPaint(cr, rc);
    cairo_destroy(cr);
    // Completes pending drawing before the surface is read as an image.
    cairo_surface_flush(m_pCapture);
    if (rounded) m_pSource->SetBorderRound(round);
    return m_pCapture;
}

LRESULT CDragWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case win32::WM_CREATE: {
            DWORD style = static_cast<DWORD>(win32::GetWindowLong(m_hWnd, win32::GWL_STYLE));
            style = (style & ~win32::WS_CAPTION) | win32::WS_CLIPSIBLINGS | win32::WS_CLIPCHILDREN;
            win32::SetWindowLong(m_hWnd, win32::GWL_STYLE, static_cast<win32::LONG>(style));
            m_pm.Init(m_hWnd);
            m_pm.AttachDialog(new CDragImageUI(this));
            m_pm.AddNotifier(this);
            // The layered style has to be in place before the next call, as alpha applies to
            // layered windows.
            win32::SetWindowLong(m_hWnd, win32::GWL_EXSTYLE,
                                 static_cast<win32::LONG>(static_cast<DWORD>(win32::GetWindowLong(
                                                              m_hWnd, win32::GWL_EXSTYLE)) |
                                                          win32::WS_EX_LAYERED));
            win32::SetLayeredWindowAttributes(m_hWnd, 0, m_pSource->GetDragShadowAlpha(),
                                              win32::LWA_ALPHA);
            return 0;
        }
        // Nonzero reports the background as erased, which avoids a flash before the image is
        // painted.
        case win32::WM_ERASEBKGND:
            return 1;
        // Leaving the proposed rectangle as it is makes the client area fill the window, so there
        // is no frame to paint.
        case win32::WM_NCCALCSIZE:
        case win32::WM_NCPAINT:
            return 0;
        default:
            break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// The window owns its object. Whoever holds a pointer to it must drop it when closing the window,
// as EndDrag does.
void CDragWnd::OnFinalMessage(HWND) {
    m_pm.RemoveNotifier(this);
    delete this;
}

// --- the controller -----------------------------------------------------------------

CDragController& CDragController::Instance() {
    static CDragController instance;
    return instance;
}

void CDragController::Install(bool install) {
    CPaintManagerUI::SetQueuedMessageHook(install ? &Instance() : nullptr);
}

// Goes from the screen point to the window, its manager and the control under the point, then to
// the draggable control around it.
CControlUI* CDragController::FindSource(POINT pt) {
    HWND hwnd = win32::WindowFromPoint(pt);
    CPaintManagerUI* pm = ManagerOf(hwnd);
    if (pm == nullptr) return nullptr;
    POINT client = pt;
    win32::ScreenToClient(hwnd, &client);
    return SourceOf(pm->FindControl(client));
}

// The listed kinds use presses themselves, so a press directly on one starts no drag, even if it
// is drag enabled. Just the control hit is tested for this; after that the nearest drag enabled
// control, itself or an ancestor, is the source. A press on a plain label in a draggable row
// therefore drags the row.
CControlUI* CDragController::SourceOf(CControlUI* control) {
    if (control == nullptr || !control->IsEnabled()) return nullptr;
    for (const wchar_t* name : {L"Button", L"Option", L"Edit", L"RichEdit", L"Combo", L"ScrollBar"})
        if (control->GetInterface(name) != nullptr) return nullptr;
    for (; control != nullptr; control = control->GetParent())
        if (control->IsDragEnabled()) return control;
    return nullptr;
}

// More than a lookup: when the pointer enters another managed window, focus and capture move
// there, so later moves and the release arrive through that window. The previous window loses
// capture if it still has it.
CControlUI* CDragController::FindTarget(POINT pt) {
    HWND hwnd = win32::WindowFromPoint(pt);
    CPaintManagerUI* pm = ManagerOf(hwnd);
    if (pm == nullptr) return nullptr;
    if (hwnd != m_hHoverWnd) {
        if (m_hHoverWnd != nullptr && win32::IsWindow(m_hHoverWnd) &&
            win32::GetCapture() == m_hHoverWnd)
            win32::ReleaseCapture();
        m_hHoverWnd = hwnd;
        win32::SetFocus(hwnd);
        win32::SetCapture(hwnd);
    }
    POINT client = pt;
    win32::ScreenToClient(hwnd, &client);
    CControlUI* control = pm->FindControl(client);
    for (; control != nullptr; control = control->GetParent())
        if (control->IsDropEnabled()) break;
    if (control == nullptr) return nullptr;
    // The nearest drop enabled control decides alone. If its type differs from the payload's, the
    // search does not go on to outer controls.
    if (control->GetDropData() != CDragDataMgr::Instance().GetDataType()) return nullptr;
    return control;
}

// Cleans up lost controls first, then follows the message. Result is 0 in every case.
LRESULT CDragController::PreTranslateMessage(const win32::MSG* pMsg) {
    // A control whose window was closed counts as gone.
    auto stale = [](CControlUI* c) {
        HWND hwnd = WindowOf(c);
        return hwnd == nullptr || !win32::IsWindow(hwnd);
    };
    // These checks read the controls, so they depend on OnControlRemoved having cleared the
    // pointers to destroyed ones. They must come before the switch, which uses the same fields.
    if (m_pTarget != nullptr && stale(m_pTarget)) m_pTarget = nullptr;
    if (m_hHoverWnd != nullptr && !win32::IsWindow(m_hHoverWnd)) m_hHoverWnd = nullptr;
    // During a drag this sets m_bSourceLost, so the block below cancels within the same message.
    if (m_pSource != nullptr && stale(m_pSource)) OnControlRemoved(m_pSource);
    if (m_bSourceLost) {
        m_bSourceLost = false;
        Cancel();
    }
    switch (pMsg->message) {
        case win32::WM_LBUTTONDOWN:
        case win32::WM_LBUTTONDBLCLK: {  // a quick second press is a press too
            POINT pt = ScreenPointOf(pMsg);
            // A press during a drag is not looked up, so it cannot replace the source being
            // dragged.
            if (CControlUI* source = m_bDragging ? nullptr : FindSource(pt)) {
                m_bPending = true;
                m_ptPress = pt;
                m_pPressSource = source;
                // The key is remembered with the control because a list row can be reused for
                // another entry; StartDrag compares the two.
                m_strPressKey = CTouchListUI::EntryKeyOf(source);
                m_bSourceInList = FingerScrollerOf(source) != nullptr;
            }
            break;
        }
        case win32::WM_MOUSEMOVE: {
            POINT pt = ScreenPointOf(pMsg);
            if (m_bDragging)
                MoveTo(pt);
            else if (m_bPending && m_bSourceInList) {
                // A row of a list goes sideways to be dragged; up or down the list scrolls.
                const EmFingerMove move = FingerMoveOf(m_ptPress, pt, true);
                if (move == EmFingerMove::sideways)
                    StartDrag(pt);
                else if (move == EmFingerMove::scroll)
                    m_bPending = false;
            } else if (m_bPending && (pt.x != m_ptPress.x || pt.y != m_ptPress.y)) {
                // Outside a list there is no scrolling to tell apart, so the first change of
                // position starts the drag.
                StartDrag(pt);
            }
            break;
        }
        case win32::WM_TIMER:
            // Timers count just during a drag and on the window that StartDrag set them on.
            if (!m_bDragging || pMsg->hwnd != m_hSourceWnd) break;
            if (pMsg->wParam == kForegroundTimerId) {
                CheckForeground();
            } else if (pMsg->wParam == kScrollTimerId) {
                POINT pt{};
                // The pointer may be resting, with no mouse message to take a point from, so the
                // current cursor position is used.
                win32::GetCursorPos(&pt);
                AutoScroll(pt);
            }
            break;
        case win32::WM_LBUTTONUP:
            // Drop already resets the state through EndDrag; the lines after it end a press that
            // never became a drag.
            if (m_bDragging) Drop(ScreenPointOf(pMsg));
            m_bPending = false;
            m_pPressSource = nullptr;
            break;
        default:
            break;
    }
    return 0;
}

// For the control being dragged this is the key saved at the start, since its row may show another
// entry by now. Other controls give their current key.
std::string CDragController::KeyOfDrag(const CControlUI* source) const {
    if (m_bDragging && source != nullptr && source == m_pSource) return m_strSourceKey;
    return CTouchListUI::EntryKeyOf(source);
}

// Before a drag starts, a dropped press inside the given control ends the pending state. During a
// drag the drag itself goes on, and just the window lets go of its source.
void CDragController::OnPressDropped(CControlUI* pControl) {
    if (m_bDragging) {
        // The source row shows another entry now: the window keeps the one dragged.
        if (m_pDragWnd != nullptr && InSubtree(m_pSource, pControl)) m_pDragWnd->ForgetSource();
        return;
    }
    if (m_pPressSource != nullptr && InSubtree(m_pPressSource, pControl)) {
        m_bPending = false;
        m_pPressSource = nullptr;
    }
}

// Clears each remembered control that lies in the removed subtree, so a removed panel also covers
// a source or target deep inside it.
void CDragController::OnControlRemoved(CControlUI* pControl) {
    if (m_pPressSource != nullptr && InSubtree(m_pPressSource, pControl)) {
        m_pPressSource = nullptr;
        if (!m_bDragging) m_bPending = false;
    }
    if (m_pTarget != nullptr && InSubtree(m_pTarget, pControl)) m_pTarget = nullptr;
    if (m_pSource != nullptr && InSubtree(m_pSource, pControl)) {
        // The control may be half destroyed: the drag is cancelled at the next message.
        m_pSource = nullptr;
        if (m_pDragWnd != nullptr) m_pDragWnd->ForgetSource();
        // Set just while dragging. If the source goes during the dragstart notification,
        // m_bDragging is still false and StartDrag finds the null source itself.
        m_bSourceLost = m_bDragging;
        if (!m_bDragging) m_bPending = false;
    }
}

// Turns the pending press into a drag: checks the source, works out where the window sits relative
// to the pointer, notifies the page, then shows the window and starts the timers. Both early exits
// go through EndDrag, so no half-started state remains.
void CDragController::StartDrag(POINT) {
    // The control pressed, still showing the entry pressed (else the press was dropped).
    CControlUI* source = m_pPressSource;
    if (source == nullptr || CTouchListUI::EntryKeyOf(source) != m_strPressKey) {
        EndDrag();
        return;
    }
    m_pSource = source;
    m_strSourceKey = m_strPressKey;
    m_hSourceWnd = WindowOf(source);
    POINT press = m_ptPress;
    win32::ScreenToClient(m_hSourceWnd, &press);
    const RECT& rc = source->GetPos();
    // The offset runs from the press to the source's top left corner, so the picture keeps its
    // place under the pointer. Source left 100 and press 130 give -30; a shadow 100 wide for a
    // source 200 wide scales that to -15.
    m_ptOffset = POINT{rc.left - press.x, rc.top - press.y};
    SIZE shadow = source->GetDragShadowSize();
    if (shadow.cx != 0 && shadow.cy != 0 && source->GetWidth() > 0 && source->GetHeight() > 0) {
        m_ptOffset.x = m_ptOffset.x * shadow.cx / source->GetWidth();
        m_ptOffset.y = m_ptOffset.y * shadow.cy / source->GetHeight();
    }
    POINT at{m_ptPress.x + m_ptOffset.x, m_ptPress.y + m_ptOffset.y};
    if (m_pDragWnd == nullptr)
        m_pDragWnd = CDragWnd::Open(source, at);
    else
        m_pDragWnd->SetSource(source);
    // The page is told while the window is still hidden and before m_bDragging is set. It may
    // remove the source here, so the field is read again below.
    Notify(source, L"dragstart");
    // cppcheck-suppress knownConditionTrueFalse ; a page handler may remove it
    if (m_pSource == nullptr) {  // removed by the page
        EndDrag();
        return;
    }
    // First showing of the window, placed topmost. SWP_NOSIZE makes the two zeros irrelevant.
    if (m_pDragWnd != nullptr)
        win32::SetWindowPos(m_pDragWnd->GetHWND(), win32::HWND_TOPMOST, at.x, at.y, 0, 0,
                            win32::SWP_NOSIZE | win32::SWP_NOACTIVATE | win32::SWP_SHOWWINDOW);
    m_bDragging = true;
    win32::SetTimer(m_hSourceWnd, kForegroundTimerId, kForegroundCheckMs, nullptr);
    win32::SetTimer(m_hSourceWnd, kScrollTimerId, kScrollMs, nullptr);
}

// Moves the window, then compares the control under the pointer with the current target: none
// means leave, the same means over, another means leave the old and enter the new.
void CDragController::MoveTo(POINT pt) {
    if (m_pDragWnd != nullptr)
        win32::SetWindowPos(m_pDragWnd->GetHWND(), nullptr, pt.x + m_ptOffset.x,
                            pt.y + m_ptOffset.y, 0, 0,
                            win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    CControlUI* target = FindTarget(pt);
    if (target == nullptr) {
        if (m_pTarget != nullptr) {
            CControlUI* old = m_pTarget;
            // The notification comes before the event. If its handler removes the target,
            // m_pTarget is null afterwards and the event must not be sent to the removed control.
            Notify(old, L"dragleave");
            // cppcheck-suppress knownConditionTrueFalse ; a page handler may remove it
            if (m_pTarget == old) SendDragEvent(old, UIEVENT_DRAGLEAVE);
            m_pTarget = nullptr;
        }
    } else if (target == m_pTarget) {
        Notify(target, L"dragover", reinterpret_cast<WPARAM>(m_pSource),
               reinterpret_cast<LPARAM>(&pt));
        // cppcheck-suppress knownConditionTrueFalse ; a page handler may remove it
        if (m_pTarget == target)
            SendDragEvent(target, UIEVENT_DRAGOVER, reinterpret_cast<WPARAM>(m_pSource),
                          reinterpret_cast<LPARAM>(&pt));
    } else {
        if (CControlUI* old = m_pTarget) {
            Notify(old, L"dragleave");
            if (m_pTarget == old) SendDragEvent(old, UIEVENT_DRAGLEAVE);
        }
        // Stored before the new target hears anything, so a removal during the enter event is seen
        // in m_pTarget and the notification is skipped.
        m_pTarget = target;
        SendDragEvent(target, UIEVENT_DRAGENTER);
        if (m_pTarget == target) Notify(target, L"dragenter");
    }
}

void CDragController::Drop(POINT pt) {
    if (m_pTarget != nullptr) {
        CControlUI* target = m_pTarget;
        // The target is told first, with the source and the screen point. The handler may remove
        // either control, so the dragdone calls read the fields again instead of a local copy.
        Notify(target, L"dragdrop", reinterpret_cast<WPARAM>(m_pSource),
               reinterpret_cast<LPARAM>(&pt));
        Notify(m_pSource, L"dragdone");
        Notify(m_pTarget, L"dragdone");
    } else {
        // A release with no accepting target is a cancel for the source.
        Notify(m_pSource, L"dragcancel");
    }
    EndDrag();
}

// Tells both sides. When the source was lost its field is null, and just the target is notified.
void CDragController::Cancel() {
    Notify(m_pSource, L"dragcancel");
    Notify(m_pTarget, L"dragcancel");
    EndDrag();
}

// The drag goes on while the foreground window is the drag window or the top-level window of the
// source or of the window under the pointer. Any other foreground, or none, cancels it.
void CDragController::CheckForeground() {
    HWND foreground = win32::GetForegroundWindow();
    HWND dragWnd = m_pDragWnd != nullptr ? m_pDragWnd->GetHWND() : nullptr;
    if (foreground != nullptr && (foreground == dragWnd || foreground == TopLevelOf(m_hSourceWnd) ||
                                  foreground == TopLevelOf(m_hHoverWnd)))
        return;
    Cancel();
}

// Scrolls the target while the pointer rests near an edge of its inner area. With the top at 100,
// y 108 is in the outer 12 pixels and scrolls ten lines up, 118 is in the next band and scrolls
// one, and 130 scrolls nothing. Points outside the area do not scroll.
void CDragController::AutoScroll(POINT pt) {
    CControlUI* target = m_pTarget;
    if (target == nullptr) return;
    auto* container = static_cast<CContainerUI*>(target->GetInterface(L"Container"));
    HWND hwnd = WindowOf(target);
    if (container == nullptr || hwnd == nullptr) return;
    POINT client = pt;
    win32::ScreenToClient(hwnd, &client);
    RECT r = container->GetPos();
    RECT inset = container->GetInset();
    r.left += inset.left;
    r.top += inset.top;
    r.right -= inset.right;
    r.bottom -= inset.bottom;
    auto shrunk = [&r](int by) {
        return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
    };
    auto inside = [&client](const RECT& rc) {
        return client.x >= rc.left && client.x < rc.right && client.y >= rc.top &&
               client.y < rc.bottom;
    };
    RECT r25 = shrunk(25);
    RECT r12 = shrunk(12);
    if (inside(r25) || !inside(r)) return;
    bool near = !inside(r12);
    const RECT& zone = near ? r12 : r25;
    int count = near ? 10 : 1;
    // The handler gets the address of the count and can change it before the loop; zero stops the
    // scrolling. wParam is 1 in the outer band.
    Notify(target, L"dragscroll", near ? 1 : 0, reinterpret_cast<LPARAM>(&count));
    if (m_pTarget != target) return;
    for (int i = 0; i < count; ++i) {
        // Horizontal and vertical are tested separately, so a corner scrolls both ways.
        if (client.x >= zone.right)
            container->LineRight();
        else if (client.x < zone.left)
            container->LineLeft();
        if (client.y < zone.top)
            container->LineUp();
        else if (client.y >= zone.bottom)
            container->LineDown();
    }
    // The content has moved under a resting pointer, so the page is told again. The control's own
    // drag event follows in the slower band.
    Notify(target, L"dragover", reinterpret_cast<WPARAM>(m_pSource), reinterpret_cast<LPARAM>(&pt));
    // cppcheck-suppress knownConditionTrueFalse ; a page handler may remove it
    if (!near && m_pTarget == target)
        SendDragEvent(target, UIEVENT_DRAGOVER, reinterpret_cast<WPARAM>(m_pSource),
                      reinterpret_cast<LPARAM>(&pt));
}

// Common end of each drag, also used when StartDrag gives up, so every step copes with parts that
// were not set up.
void CDragController::EndDrag() {
    if (m_hSourceWnd != nullptr && win32::IsWindow(m_hSourceWnd)) {
        win32::KillTimer(m_hSourceWnd, kForegroundTimerId);
        win32::KillTimer(m_hSourceWnd, kScrollTimerId);
        // Capture is released just when a window of this drag holds it; another window's capture
        // is left alone.
        if (win32::GetCapture() == m_hSourceWnd) win32::ReleaseCapture();
    }
    if (m_pDragWnd != nullptr) {
        // The window lets go of the source before closing, as the source may be removed before the
        // window is gone.
        m_pDragWnd->ForgetSource();
        if (win32::IsWindow(m_pDragWnd->GetHWND())) m_pDragWnd->Close(1);
        m_pDragWnd = nullptr;
    }
    if (m_hHoverWnd != nullptr && win32::IsWindow(m_hHoverWnd) &&
        win32::GetCapture() == m_hHoverWnd)
        win32::ReleaseCapture();
    // The field is cleared before the event, so a call back into the controller finds no target.
    // The leave event also follows a drop, which lets a layout remove its placeholder.
    CControlUI* target = m_pTarget;
    m_pTarget = nullptr;
    if (target != nullptr) SendDragEvent(target, UIEVENT_DRAGLEAVE);
    m_bPending = false;
    m_bDragging = false;
    m_bSourceLost = false;
    m_pSource = nullptr;
    m_pPressSource = nullptr;
    m_strPressKey.clear();
    m_strSourceKey.clear();
    m_hSourceWnd = nullptr;
    m_hHoverWnd = nullptr;
}

}  // namespace DuiLib
