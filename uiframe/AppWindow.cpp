/*
 * Routes window messages through overridable handlers to the paint manager and the bound logics,
 * and moves the window in timed slides. Logics bound before the window exists wait in m_logics;
 * OnCreate hooks them to the paint manager in two rounds around the building of the layout, and
 * OnFinalMessage unhooks them before the object deletes itself. A slide stores no position:
 * StartSlide picks the timer, and each OnTimer tick measures where the window is and steps on from
 * there, so a reversal continues from the current place.
 */
#include "uiframe/AppWindow.h"

#include <algorithm>

#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/WindowManager.h"
#include "win32/input.h"
#include "win32/region.h"

namespace AppFrame {

using namespace win32;

namespace {

// The full rectangle (not the work area) of the monitor nearest to the window.
RECT MonitorRect(HWND hwnd) {
    MONITORINFO info{};
    // GetMonitorInfo fails unless cbSize is set first.
    info.cbSize = sizeof(info);
    if (GetMonitorInfo(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info))
        return info.rcMonitor;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

CAppWindow::CAppWindow(std::wstring layoutFile, int32_t createValue)
    : m_strLayoutFile(std::move(layoutFile)), m_nCreateValue(createValue) {}

CAppWindow::~CAppWindow() {
    // Every entry is deleted here, so a logic must be bound only once and to one window.
    for (CNotifyUIImpl* logic : m_logics) delete logic;
    m_logics.clear();
}

UINT CAppWindow::GetClassStyle() const {
    return CS_DBLCLKS;
}

// A logic bound to a live window passes both flags: Prepare runs once and all four hooks are
// added. OnCreate passes only the first flag and does the second half itself, so a logic bound
// earlier has Prepare called twice, before and after the layout is built.
void CAppWindow::RegisterLogic(CNotifyUIImpl* logic, bool bBeforeLayout, bool bAfterLayout) {
    if (bBeforeLayout) {
        logic->Prepare(m_nCreateValue);
        m_pm.AddTranslateAccelerator(logic);
        m_pm.AddPreMessageFilter(logic);
    }
    if (bAfterLayout) {
        if (!bBeforeLayout) logic->Prepare(m_nCreateValue);
        m_pm.AddMessageFilter(logic);
        m_pm.AddNotifier(logic);
    }
}

void CAppWindow::AddLogic(CNotifyUIImpl* logic) {
    if (logic == nullptr) return;
    logic->SetPaintManager(&m_pm);
    m_logics.push_back(logic);
    // Logics bound while the window is being created are registered by OnCreate.
    if (IsWindow(m_hWnd)) RegisterLogic(logic, true, true);
}

void CAppWindow::Close(UINT nRet) {
    // Posted, not sent: the call returns before the window handles it, and the result travels in
    // wParam.
    if (IsWindow(m_hWnd)) win32::PostMessage(m_hWnd, WM_CLOSE, nRet, 0);
}

LRESULT CAppWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    // The flag starts set, so a handler must clear it to let the message go on to the paint
    // manager and then the base class. Cases that return directly reach neither.
    bool bHandled = true;
    switch (uMsg) {
        case WM_CREATE:
            return OnCreate(uMsg, wParam, lParam, bHandled);
        case WM_CLOSE:
            lRes = OnClose(uMsg, wParam, lParam, bHandled);
            break;
        case WM_DESTROY:
            lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
            break;
        case WM_MOVE:
            OnMove(uMsg, wParam, lParam, bHandled);
            return 0;
        case WM_SIZE:
            lRes = OnSize(uMsg, wParam, lParam, bHandled);
            break;
        case WM_ACTIVATE:
            lRes = OnActivate(uMsg, wParam, lParam, bHandled);
            bHandled = false;
            break;
        case WM_GETMINMAXINFO:
            lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled);
            break;
        case WM_NCCALCSIZE:
            return OnNcCalcSize(uMsg, wParam, lParam, bHandled);
        case WM_NCHITTEST:
            return OnNcHitTest(uMsg, wParam, lParam, bHandled);
        case WM_NCPAINT:
            return OnNcPaint(uMsg, wParam, lParam, bHandled);
        case WM_NCACTIVATE:
            lRes = OnNcActivate(uMsg, wParam, lParam, bHandled);
            break;
        case WM_NCLBUTTONDBLCLK:
            return 0;  // a double click on the title area does nothing
        case WM_SYSCOMMAND:
            return OnSysCommand(uMsg, wParam, lParam, bHandled);
        case WM_TIMER:
            // Ids 1 to 15 are kept for the window: a timer with id 9 ends in OnTimer, which kills
            // it, while id 16 goes on to the paint manager.
            if (wParam >= 1 && wParam <= kLastSlideTimer)
                return OnTimer(uMsg, wParam, lParam, bHandled);
            bHandled = false;
            break;
        default:
            bHandled = false;
            break;
    }
    if (bHandled) return lRes;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CAppWindow::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) {
    // Every console window draws its own title area.
    LONG style = GetWindowLong(m_hWnd, GWL_STYLE);
    SetWindowLong(m_hWnd, GWL_STYLE,
                  (style & ~static_cast<LONG>(WS_CAPTION)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_pm.Init(m_hWnd);
    for (CNotifyUIImpl* logic : m_logics) RegisterLogic(logic, true, false);

    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(m_strLayoutFile, {}, nullptr, &m_pm, nullptr);
    // The layout's size becomes the window's, as a kit window takes it while its layout is built.
    SIZE init = m_pm.GetInitSize();
    if (init.cx > 0 && init.cy > 0)
        SetWindowPos(m_hWnd, nullptr, 0, 0, init.cx, init.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pm.AttachDialog(root);

    // Message filters and notifiers are added only now that the root is attached, so the logics
    // are not called about a half-built layout. The "windowcreate" notice must come after this
    // loop or these logics would miss it.
    for (CNotifyUIImpl* logic : m_logics) {
        logic->Prepare(m_nCreateValue);
        m_pm.AddMessageFilter(logic);
        m_pm.AddNotifier(logic);
    }
    // The window's notices go to the root, which the handlers never remove.
    (void)m_pm.SendNotify(m_pm.GetRoot(), L"windowcreate", 0, 0, false);
    InitWindow();
    bHandled = true;
    return 0;
}

LRESULT CAppWindow::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
    // Clearing the flag leaves the closing to the paint manager and the base class; an override
    // that keeps it set stops the close.
    bHandled = false;
    return 0;
}

LRESULT CAppWindow::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
    (void)m_pm.SendNotify(m_pm.GetRoot(), L"windowdestroy", 0, 0, false);  // root: never gone
    bHandled = false;
    return 0;
}

LRESULT CAppWindow::OnMove(UINT, WPARAM wParam, LPARAM lParam, bool&) {
    if (win32::IsWindowVisible(m_hWnd))
        (void)m_pm.SendNotify(m_pm.GetRoot(), L"windowmove", wParam, lParam, false);  // root
    return 0;
}

LRESULT CAppWindow::OnSize(UINT, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // A layout with round corners gives its window their shape: drawn and hit only inside it.
    SIZE corner = m_pm.GetRoundCorner();
    if (!win32::IsIconic(m_hWnd) && (corner.cx != 0 || corner.cy != 0)) {
        RECT rc{};
        win32::GetWindowRect(m_hWnd, &rc);
        // The region leaves out its right and bottom edges, hence the extra pixel: an 800 by 600
        // window asks for 801 by 601. Once SetWindowRgn succeeds the system owns the region, so it
        // must not be deleted here.
        win32::HRGN region = win32::CreateRoundRectRgn(
            0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, corner.cx, corner.cy);
        if (region != nullptr) win32::SetWindowRgn(m_hWnd, region, TRUE);
    }
    if (win32::IsWindowVisible(m_hWnd))
        (void)m_pm.SendNotify(m_pm.GetRoot(), L"windowsize", wParam, lParam, false);  // root
    bHandled = false;
    return 0;
}

LRESULT CAppWindow::OnActivate(UINT, WPARAM wParam, LPARAM, bool&) {
    if (LOWORD(wParam) == WA_INACTIVE && m_bHideOnDeactivate) win32::ShowWindow(m_hWnd, SW_HIDE);
    return 0;
}

LRESULT CAppWindow::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (info != nullptr) {
        RECT monitor = MonitorRect(m_hWnd);
        info->ptMaxPosition = POINT{monitor.left, monitor.top};
        info->ptMaxTrackSize = POINT{monitor.right - monitor.left, monitor.bottom - monitor.top};
        SIZE min = m_pm.GetMinInfo();
        info->ptMinTrackSize = POINT{min.cx, min.cy};
    }
    bHandled = false;
    return 0;
}

LRESULT CAppWindow::OnNcCalcSize(UINT, WPARAM, LPARAM lParam, bool&) {
    // Leaving the rectangle untouched makes the whole window client area, with no system frame.
    if (!IsZoomed(m_hWnd)) return 0;
    // Depending on wParam, lParam points to a RECT or to an NCCALCSIZE_PARAMS; the latter begins
    // with the window's rectangle, so one cast serves both.
    auto* rc = reinterpret_cast<RECT*>(lParam);
    if (rc != nullptr) {
        RECT monitor = MonitorRect(m_hWnd);
        rc->right = rc->left + (monitor.right - monitor.left);
        rc->bottom = rc->top + (monitor.bottom - monitor.top);
    }
    return WVR_REDRAW;
}

LRESULT CAppWindow::OnNcPaint(UINT, WPARAM, LPARAM, bool&) {
    return 0;
}

LRESULT CAppWindow::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
    if (IsIconic(m_hWnd)) bHandled = false;
    // TRUE lets a deactivation go ahead; on activation the value is ignored. Ending the message
    // here keeps the default procedure from drawing a title bar; only a minimised window passes it
    // on.
    return wParam == 0 ? TRUE : FALSE;
}

LRESULT CAppWindow::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
    // These macros keep the sign, as screen coordinates are negative on a monitor left of or above
    // the primary one.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(m_hWnd, &pt);
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    // A maximised window has no sizing edges. With a 4-pixel box on an 800-pixel-wide window, x 0
    // to 3 is the left edge and 797 to 799 the right one.
    if (!IsZoomed(m_hWnd)) {
        RECT box = m_pm.GetSizeBox();
        if (pt.y < rc.top + box.top) {
            if (pt.x < rc.left + box.left) return HTTOPLEFT;
            if (pt.x > rc.right - box.right) return HTTOPRIGHT;
            return HTTOP;
        }
        if (pt.y > rc.bottom - box.bottom) {
            if (pt.x < rc.left + box.left) return HTBOTTOMLEFT;
            if (pt.x > rc.right - box.right) return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < rc.left + box.left) return HTLEFT;
        if (pt.x > rc.right - box.right) return HTRIGHT;
    }
    RECT caption = m_pm.GetCaptionRect();
    // The caption's left and right are margins from the window's edges, but its top and bottom are
    // y positions: {0, 0, 100, 32} on an 800-pixel-wide window covers x 0 to 699 and y 0 to 31.
    if (pt.x < rc.left + caption.left || pt.x >= rc.right - caption.right || pt.y < caption.top ||
        pt.y >= caption.bottom)
        return HTCLIENT;
    DuiLib::CControlUI* control = m_pm.FindControl(pt);
    if (control == nullptr) return HTCLIENT;
    std::wstring_view cls = control->GetClass();
    // These controls need the click themselves; elsewhere in the caption HTCAPTION lets Windows
    // drag the window. The class name must match exactly.
    if (cls == L"ButtonUI" || cls == L"OptionUI" || cls == L"TextUI") return HTCLIENT;
    return HTCAPTION;
}

LRESULT CAppWindow::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool&) {
    return DefWindowProc(m_hWnd, uMsg, wParam, lParam);
}

void CAppWindow::OnFinalMessage(HWND) {
    // The paint manager was given plain pointers, so the logics leave all four of its lists before
    // the destructor frees them.
    for (CNotifyUIImpl* logic : m_logics) {
        m_pm.RemoveNotifier(logic);
        m_pm.RemoveMessageFilter(logic);
        m_pm.RemovePreMessageFilter(logic);
        m_pm.RemoveTranslateAccelerator(logic);
    }
    m_pm.ReleaseRoot();
    // A window that ended other than through CloseWindow must not stay reachable by name.
    if (auto* manager = dynamic_cast<CWindowManager*>(IWindowManager::GetInstance()))
        manager->ForgetWindow(this);
    // Must stay last, as no member may be used after it.
    if (m_bDeleteOnFinalMessage) delete this;
}

// --- slides ----------------------------------------------------------------------------

int CAppWindow::HomeTop() {
    constexpr int kHomeTop = 79;
    if (!DuiLib::CPaintManagerUI::IsLayoutScaled()) return kHomeTop;
    // The fraction is cut off: at scale 1.5, 118.5 becomes 118.
    return static_cast<int>(kHomeTop * DuiLib::CPaintManagerUI::GetScaleY());
}

RECT CAppWindow::Placement() const {
    RECT rc{};
    GetWindowRect(m_hWnd, &rc);
    if (GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(m_hWnd);
        // A child is placed in its parent's client coordinates: with that client area starting at
        // 100, 50 on the screen, a window at 100, 129 becomes 0, 79.
        POINT pt{rc.left, rc.top};
        ScreenToClient(parent, &pt);
        OffsetRect(&rc, pt.x - rc.left, pt.y - rc.top);
    }
    return rc;
}

bool CAppWindow::ParentArea(RECT& area) const {
    // For an owned popup GetParent returns the owner. Without either, the slides that need this
    // area do nothing.
    HWND parent = GetParent(m_hWnd);
    if (parent == nullptr) return false;
    if (GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD) return GetClientRect(parent, &area) != FALSE;
    return GetWindowRect(parent, &area) != FALSE;
}

void CAppWindow::StepTo(int x, int y) {
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAppWindow::PlaceAt(int x, int y) {
    // Without SWP_NOZORDER the null handle means the top of the z-order, so this also raises the
    // window, unlike StepTo.
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CAppWindow::StartTimer(UINT_PTR id) {
    SetTimer(m_hWnd, id, kSlideElapse, nullptr);
}
void CAppWindow::StopTimer(UINT_PTR id) {
    KillTimer(m_hWnd, id);
}

// Starting a slide in places the window at its first position and runs the in timer;
// starting it out runs the out timer from where the window is. Either stops the other.
void CAppWindow::StartSlide(bool bIn, UINT_PTR inTimer, UINT_PTR outTimer, POINT start) {
    if (bIn) {
        // Placed before the timer starts, so the first tick measures from the starting position.
        PlaceAt(start.x, start.y);
        StopTimer(outTimer);
        StartTimer(inTimer);
    } else {
        StopTimer(inTimer);
        StartTimer(outTimer);
    }
}

void CAppWindow::SlideLeft(bool bIn) {
    RECT area{};
    if (!IsWindow(m_hWnd) || !ParentArea(area)) return;
    RECT rc = Placement();
    StartSlide(bIn, kTimerLeftIn, kTimerLeftOut, POINT{-(rc.right - rc.left), rc.top});
}

void CAppWindow::SlideBottom(bool bIn) {
    RECT area{};
    if (!IsWindow(m_hWnd) || !ParentArea(area)) return;
    RECT rc = Placement();
    StartSlide(bIn, kTimerBottomIn, kTimerBottomOut, POINT{0, rc.bottom - rc.top});
}

// NOTE: stops the opposite slide too, like the other three: otherwise a reversal mid-way
// runs both timers and the one that ends last decides whether the window stays.
void CAppWindow::SlideScreenLeft(bool bIn) {
    if (!IsWindow(m_hWnd)) return;
    RECT rc = Placement();
    StartSlide(bIn, kTimerScreenLeftIn, kTimerScreenLeftOut, POINT{-(rc.right - rc.left), 0});
}

void CAppWindow::SlideRight(bool bIn) {
    RECT area{};
    if (!IsWindow(m_hWnd) || !ParentArea(area)) return;
    RECT rc = Placement();
    StartSlide(bIn, kTimerRightIn, kTimerRightOut, POINT{area.right, rc.top});
}

void CAppWindow::MoveHome() {
    SetWindowPos(m_hWnd, nullptr, 0, HomeTop(), 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
}

LRESULT CAppWindow::OnTimer(UINT, WPARAM wParam, LPARAM, bool&) {
    const UINT_PTR id = wParam;
    RECT rc = Placement();
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    // A window under ten pixels would never move: step at least one.
    const int dx = std::max(1, w / 10);
    const int dy = std::max(1, h / 10);
    int x = rc.left;
    int y = rc.top;
    bool hide = false;
    RECT area{};
    switch (id) {
        case kTimerLeftIn:
        case kTimerScreenLeftIn:
            x += dx;
            // The last step is clipped: a window 805 pixels wide steps by 80, so ten ticks lead
            // from -805 to -5, and the eleventh, at 75, is pulled back to 0.
            if (x >= 0) x = 0, StopTimer(id);
            break;
        case kTimerLeftOut:
        case kTimerScreenLeftOut:
            x -= dx;
            if (x + w <= 0) StopTimer(id), hide = true;
            break;
        case kTimerBottomIn:
            y -= dy;
            // With a height of 600 and a home top of 79, steps of 60 lead from 600 to 120 in eight
            // ticks; the ninth reaches 60 and is set to 79.
            if (y <= HomeTop()) y = HomeTop(), StopTimer(id);
            break;
        case kTimerBottomOut:
            y += dy;
            if (y - h >= h) StopTimer(id), hide = true;
            break;
        case kTimerRightIn:
            // The target depends on the parent, so without its area the slide stops where it is.
            if (!ParentArea(area)) return StopTimer(id), 0;
            x -= dx;
            // Compares the right edge after this step: 300 pixels wide in an area ending at 1000,
            // the window starts at x 1000 and settles at 700 on the tenth tick.
            if (rc.right - dx <= area.right) x = area.right - w, StopTimer(id);
            break;
        case kTimerRightOut:
            if (!ParentArea(area)) return StopTimer(id), 0;
            // Tests the position before this step, so the window moves once more before it is
            // hidden: reaching 1000 in that area, it ends at 1030.
            if (rc.left >= area.right) StopTimer(id), hide = true;
            x += dx;
            break;
        default:
            StopTimer(id);  // no slide of this id: nothing to step
            return 0;
    }
    StepTo(x, y);
    if (hide) win32::ShowWindow(m_hWnd, SW_HIDE);
    return 0;
}

}  // namespace AppFrame
