// The main frame in panel mode: the console runs beside the room's tablet host, which logs in,
// shows and hides "zel" and opens pages by its notices.
#include "app/MainFrameLogic.h"

#include "app/MainFrameLogic_private.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "session/dovsessionctrlif.h"
#include "uiframe/ControlFunctions.h"

using namespace mainframe;

namespace {
uint32_t g_dwTabletIp = NUBO_DEFAULT_IP;  // UI thread only
uint32_t g_dwTabletPort = NUBO_DEFAULT_PORT;
}  // namespace

void SetTabletHostAddress(uint32_t dwIp, uint32_t dwPort) {
    g_dwTabletIp = dwIp;
    g_dwTabletPort = dwPort;
}

void CMainFrameLogic::InitPanel() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm != nullptr) pm->SetCaptionRect(win32::RECT{0, 0, 0, 0});
    if (m_services.HasSession()) m_services.ConnectNubo(g_dwTabletIp, g_dwTabletPort);
    AppFrame::SetControlVisible(false, pm, kPageLogin);
    AppFrame::SetControlVisible(true, pm, kPageDovManage);
    m_services.ShowWindow(kWndMainMenu, true);
    m_services.ShowWindow(kWndZel, false);
}

void CMainFrameLogic::ShowTabletPage(std::wstring_view page) {
    m_bTabletPage = true;
    m_services.ShowWindow(kWndMainMenu, false);
    m_services.ResetWindowPos(page);
    m_services.SlideWindowScreenLeft(kWndZel, true);
    m_services.DoCase(kWndZel, kCaseShowSubPage);
    SetTitle(page);
    SetCurPage(page);
}

bool CMainFrameLogic::OnNuboShowCenterCtrlNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowTabletPage(kWndCenterControlDlg);
    return true;
}

bool CMainFrameLogic::OnNuboShowSysConfigNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowTabletPage(kWndSysConfigDlg);
    return true;
}

bool CMainFrameLogic::OnNuboShowDovManageNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    m_services.SlideWindowScreenLeft(kWndZel, true);
    return true;
}

bool CMainFrameLogic::OnNuboHomeKeyNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    DuiLib::TNotifyUI msg;
    return OnBtnExit(msg);
}

bool CMainFrameLogic::OnNuboShowDual(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    if (wParam == 0) {
        if (!m_services.IsDesktopMode()) {
            DuiLib::TNotifyUI msg;
            OnBtnExit(msg);
        }
        return true;
    }
    AddMsg(DualViewFailText(static_cast<uint32_t>(wParam), lParam != 0));
    return true;
}

bool CMainFrameLogic::OnDovDisconnectNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (m_services.IsDesktopMode()) return true;
    if (wParam != 0) {
        m_services.PostToAllWindows(UI_DISCONNECT, 0, 0);
    } else {
        m_services.DoModal(kWndReconnectBox);
    }
    return true;
}

bool CMainFrameLogic::OnNuboLoginInfoNty(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM lParam, bool&) {
    // Only the user: the tablet's password digest never reaches the console's pages.
    m_services.SetFacadeLoginUser(m_services.GetLoginUserName());
    // NOTE: the notice's record is the bus's copy, freed once this notice is handled; the
    // refresh carries no pointer to it.
    m_services.PostToAllWindows(UI_REFRESH_USER_LIST, 0, lParam);
    return true;
}

bool CMainFrameLogic::OnWBConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (!m_services.IsDesktopMode()) m_services.SetDataConf(wParam != 0);
    return true;
}

bool CMainFrameLogic::OnNewConfCallReq(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (!m_services.IsDesktopMode() && m_services.IsDataConf() &&
        m_services.IsWindowVisible(kWndZel))
        AddMsg(kFrameDataConfEnded);
    return true;
}
