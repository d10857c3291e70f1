#include "app/MainMenuLogic.h"

#include "app/ConfIni.h"
#include "app/LogicRegistry.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/ControlFunctions.h"

ZEL_PROVIDE_LOGIC(CMainMenuLogic)

namespace {

// The slide timer (0 while stopped); UI thread only.
win32::UINT_PTR g_uSlideTimer = 0;

constexpr std::wstring_view kBtnMsg = L"BtnMsg";
constexpr std::wstring_view kBtnSysCfg = L"BtnSysCfg";

void StopSlideTimer() {
    if (g_uSlideTimer == 0) return;
    win32::KillTimer(nullptr, g_uSlideTimer);
    g_uSlideTimer = 0;
}

win32::RECT Shifted(win32::RECT rc, int dy) {
    rc.top += dy;
    rc.bottom += dy;
    return rc;
}

}  // namespace

int MainMenuHeight() {
    if (!DuiLib::CPaintManagerUI::IsLayoutScaled()) return kMainMenuHeight;
    return static_cast<int>(kMainMenuHeight * DuiLib::CPaintManagerUI::GetScaleY());
}

APPFRAME_BEGIN_MSG_MAP(CMainMenuLogic)
MSG_NOTIFY(L"windowcreate", L"MainMenuLayout", OnCreate)
MSG_NOTIFY(L"windowinit", L"MainMenuLayout", OnInit)
MSG_NOTIFY(L"click", L"BtnExtend", OnBtnExtend)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
APPFRAME_END_MSG_MAP()

CMainMenuLogic::~CMainMenuLogic() {
    // The slide's procedure reaches the menu through its instance: it may not outlive it.
    if (GetInstance() == this) StopSlideTimer();
}

bool CMainMenuLogic::IsSlideTimerRunning() {
    return g_uSlideTimer != 0;
}

bool CMainMenuLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm != nullptr) {
        m_hWnd = pm->GetPaintWindow();
        if (CZelMsgManager* bus = CZelMsgManager::GetInstance()) bus->AddWindow(m_hWnd);
        auto style = static_cast<win32::DWORD>(win32::GetWindowLongPtr(m_hWnd, win32::GWL_STYLE));
        style &= ~win32::WS_CAPTION;
        style |= win32::WS_CLIPSIBLINGS | win32::WS_CLIPCHILDREN;
        win32::SetWindowLongPtr(m_hWnd, win32::GWL_STYLE, static_cast<win32::LONG_PTR>(style));
    }
    m_nMenuHeight = MainMenuHeight();
    m_vecShortCut = ReadConfShortCutList();
    return true;
}

bool CMainMenuLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return true;
    m_hWnd = pm->GetPaintWindow();
    StopSlideTimer();
    win32::SetWindowPos(m_hWnd, nullptr, 0,
                        CUIDataMgr::GetInstance()->m_nScreenHeight - m_nMenuHeight, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    m_bExtended = false;
    m_pBtnMsg = AppFrame::FindControl(pm, kBtnMsg);
    m_pBtnSysCfg = AppFrame::FindControl(pm, kBtnSysCfg);
    if (m_pBtnMsg != nullptr) m_rcBtnMsg = m_pBtnMsg->GetPos();
    if (m_pBtnSysCfg != nullptr) m_rcBtnSysCfg = m_pBtnSysCfg->GetPos();
    return true;
}

bool CMainMenuLogic::OnBtnExtend(DuiLib::TNotifyUI& /*msg*/) {
    if (m_hWnd == nullptr || win32::GetParent(m_hWnd) == nullptr) return true;
    if (g_uSlideTimer == 0)
        g_uSlideTimer = win32::SetTimer(nullptr, 0, kMainMenuSlideMs, &CALLBACK_SlideProc);
    if (!m_bExtended) GetPaintManager()->DoCase(kCaseMainMenuExtend);
    return true;
}

void CMainMenuLogic::CALLBACK_SlideProc(win32::HWND, win32::UINT, win32::UINT_PTR id,
                                        win32::DWORD) {
    CMainMenuLogic* menu = GetInstance();
    if (id != g_uSlideTimer) return;
    if (menu == nullptr) {
        StopSlideTimer();
        return;
    }
    menu->SlideStep();
}

int CMainMenuLogic::WindowTop() const {
    win32::RECT rc{};
    win32::GetWindowRect(m_hWnd, &rc);
    win32::POINT pt{rc.left, rc.top};
    if (win32::HWND parent = win32::GetParent(m_hWnd)) win32::ScreenToClient(parent, &pt);
    return pt.y;
}

void CMainMenuLogic::SlideStep() {
    win32::RECT rc{};
    win32::GetWindowRect(m_hWnd, &rc);
    const int height = rc.bottom - rc.top;
    const int step = height / 10;
    const int screen = CUIDataMgr::GetInstance()->m_nScreenHeight;
    const int top = WindowTop();
    if (!m_bExtended) {
        int y = top - step;
        const bool end = y + height <= screen;
        if (end) y = screen - height;
        MoveTo(y);
        if (end) {
            StopSlideTimer();
            m_bExtended = true;
        }
    } else {
        int y = top + step;
        const bool end = y >= screen - m_nMenuHeight;
        if (end) y = screen - m_nMenuHeight;
        MoveTo(y);
        if (end) {
            StopSlideTimer();
            m_bExtended = false;
            GetPaintManager()->DoCase(kCaseMainMenuBack);
        }
    }
}

void CMainMenuLogic::MoveTo(int y) {
    const int dy = y - WindowTop();
    win32::SetWindowPos(m_hWnd, nullptr, 0, y, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    for (DuiLib::CControlUI* button : {m_pBtnMsg, m_pBtnSysCfg})
        if (button != nullptr) button->SetPos(Shifted(button->GetPos(), -dy));
}

void CMainMenuLogic::PutHome() {
    StopSlideTimer();
    win32::SetWindowPos(m_hWnd, nullptr, 0,
                        CUIDataMgr::GetInstance()->m_nScreenHeight - m_nMenuHeight, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    m_bExtended = false;
    GetPaintManager()->DoCase(kCaseMainMenuBack);
    if (m_pBtnMsg != nullptr) m_pBtnMsg->SetPos(m_rcBtnMsg);
    if (m_pBtnSysCfg != nullptr) m_pBtnSysCfg->SetPos(m_rcBtnSysCfg);
}

bool CMainMenuLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    if (GetPaintManager() == nullptr) return true;
    if (m_bExtended || g_uSlideTimer != 0) PutHome();
    GetPaintManager()->DoCase(kCaseMenuNotInConf);
    if (m_hWnd != nullptr) win32::ShowWindow(m_hWnd, win32::SW_HIDE);
    return true;
}
