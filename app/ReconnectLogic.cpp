/*
 * Runs the reconnect box from placement to result. Creation clears the last result, joins the
 * event bus and centres the box; after that a button click or a bus message ends it through Close.
 * The result is kept outside the page object, so GetLastResult can be asked without one.
 */
#include "app/ReconnectLogic.h"

#include "app/LogicRegistry.h"
#include "app/MessageBox.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "protocol/uimsgid.h"
#include "uiframe/AppFrame.h"
#include "win32/input.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CReconnectLogic, CMainFrameServices)

namespace {
unsigned g_uLastResult = 0;  // UI thread only
}  // namespace

// Halves the space left over: a 600 x 400 box over a 1920 x 1080 parent goes to (660, 340).
win32::POINT ReconnectBoxPlace(const win32::RECT& parent, win32::SIZE box) {
    return win32::POINT{(parent.right - parent.left - box.cx) / 2,
                        (parent.bottom - parent.top - box.cy) / 2};
}

APPFRAME_BEGIN_MSG_MAP(CReconnectLogic)
MSG_NOTIFY(L"windowcreate", L"ReconnectBoxLayout", OnCreate)
MSG_NOTIFY(L"windowinit", L"ReconnectBoxLayout", OnInit)
MSG_NOTIFY(L"windowdestroy", L"ReconnectBoxLayout", OnDestroy)
MSG_NOTIFY(L"click", L"BtnExit", OnBtnExit)
MSG_WNDMSG(UI_CONNECT_RSP, OnConnectRsp)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnectClear)
APPFRAME_END_MSG_MAP()

unsigned CReconnectLogic::GetLastResult() {
    return g_uLastResult;
}

bool CReconnectLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return true;
    // Cleared for each new box, so a result of an earlier one is not taken for this one's.
    g_uLastResult = 0;
    win32::HWND hWnd = pm->GetPaintWindow();
    if (CZelMsgManager* bus = CZelMsgManager::GetInstance()) bus->AddWindow(hWnd);
    // The whole screen stands in as the parent when the window has neither a parent nor an owner.
    win32::RECT parent{0, 0, win32::GetSystemMetrics(win32::SM_CXSCREEN),
                       win32::GetSystemMetrics(win32::SM_CYSCREEN)};
    win32::HWND hParent = win32::GetParent(hWnd);
    if (hParent == nullptr) hParent = win32::GetWindow(hWnd, win32::GW_OWNER);
    if (hParent != nullptr) win32::GetWindowRect(hParent, &parent);
    win32::POINT at = ReconnectBoxPlace(parent, pm->GetInitSize());
    win32::SetWindowPos(hWnd, win32::HWND_TOPMOST, at.x, at.y, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOACTIVATE);
    return true;
}

bool CReconnectLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CReconnectLogic::OnDestroy(DuiLib::TNotifyUI& /*msg*/) {
    RemoveBoxFromBus(GetPaintManager());
    return true;
}

// Stores the result before asking for the close, so it is already readable while the window goes
// down, and is kept even without a window manager.
void CReconnectLogic::Close(unsigned result) {
    g_uLastResult = result;
    if (AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance())
        wm->CloseWindow(kWndReconnectBox, result);
}

bool CReconnectLogic::OnBtnExit(DuiLib::TNotifyUI& /*msg*/) {
    if (m_services.HasSession()) m_services.ExitNoReconnect();
    // This post also comes back to the box through the bus. Close has to run before it arrives, or
    // OnDisconnectClear would still find the window and turn result 1 into 2.
    m_services.PostToAllWindows(UI_DISCONNECT, 0, 0);
    Close(kReconnectGaveUp);
    return true;
}

bool CReconnectLogic::OnConnectRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // Other values of wParam leave the box open and waiting.
    if (wParam == 1) Close(kReconnectClosed);
    return true;
}

bool CReconnectLogic::OnDisconnectClear(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // The box's own give-up reaches it after it asked to close (the window manager has
    // forgotten the box by then): its result stays.
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    if (wm != nullptr && wm->GetWindow(kWndReconnectBox) != nullptr) Close(kReconnectClosed);
    return true;
}
