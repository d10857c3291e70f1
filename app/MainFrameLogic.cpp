#include "app/MainFrameLogic.h"

#include <filesystem>
#include <optional>

#include "app/CommonInterface.h"
#include "app/ConfIni.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "app/LoginLogic.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/VersionText.h"
#include "app/WindowNames.h"
#include "app/UIUtility.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TabLayoutUI.h"
#include "protocol/msgprint.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "session/dovsessionctrlif.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/messages.h"
#include "win32/paths.h"
#include "win32/systime.h"
#include "win32/window.h"

ZEL_PROVIDE_LOGIC(CMainFrameLogic)

namespace {

IMainFrameServices* g_pServices = nullptr;  // UI thread only
uint32_t g_dwTabletIp = NUBO_DEFAULT_IP;
uint32_t g_dwTabletPort = NUBO_DEFAULT_PORT;

// The frame's thread timers (0 while stopped); UI thread only.
win32::UINT_PTR g_uTipTimer = 0;
win32::UINT_PTR g_uClockTimer = 0;
win32::UINT_PTR g_uRefreshTimer = 0;

constexpr std::wstring_view kPageLogin = L"PageLogin";
constexpr std::wstring_view kPageDovManage = L"PageDovManage";
constexpr std::wstring_view kEdIp = L"EdIp";
constexpr std::wstring_view kEdUserName = L"EdUserName";
constexpr std::wstring_view kEdPassword = L"EdPassword";
constexpr std::wstring_view kCheckAutoLogin = L"CheckAutoLogin";
constexpr std::wstring_view kCheckRemPassWord = L"CheckRemPassWord";
constexpr std::wstring_view kBtnLogin = L"BtnLogin";
constexpr std::wstring_view kStcTitleName = L"StcTitleName";
constexpr std::wstring_view kStcTitleImg = L"StcTitleImg";
constexpr std::wstring_view kTitleTabLeft = L"titleTabLeft";
constexpr std::wstring_view kTitleTabRight = L"titleTabRight";
constexpr std::wstring_view kBtnTip = L"BtnTip";
constexpr std::wstring_view kBtnTipBg = L"BtnTipBg";
constexpr std::wstring_view kPageEditAddr = L"PageEditAddr";
constexpr std::wstring_view kAddrEditSlideTab = L"AddrEditSlideTab";
constexpr std::wstring_view kAddrBookLayout = L"AddrBookLayout";

// The settings pages that the back button returns to the settings menu from.
constexpr std::wstring_view kSettingsPages[] = {
    L"UserManagerDlg", L"ConfCallCfgDlg", L"RegServiceDlg", L"LocalRoomCfgDlg", L"UserDefinedDlg"};

bool IsSettingsPage(std::wstring_view page) {
    for (std::wstring_view p : kSettingsPages)
        if (p == page) return true;
    return false;
}

struct TTitleRow {
    std::wstring_view strPage;
    TPageTitle tTitle;
};
constexpr TTitleRow kTitles[] = {
    {L"ConfMsgDlg", {L"消息提示", L"res/title/imgMessage.png"}},
    {L"RegServiceDlg", {L"服务器设置", L"res/title/imgServer.png"}},
    {L"AddrBookDlg", {L"地址簿", L"res/title/imgAddrbook.png"}},
    {L"AddrEditDlg", {L"地址簿管理", L"res/title/imgAddrbook.png"}},
    {L"InviteDovDlg", {L"邀请会场", L"res/title/imgInvite.png"}},
    {L"ConfTempDlg", {L"会议模板", L"res/title/imgConfTemp.png"}},
    {L"ConfCtrlDlg", {L"会议管理", L"res/title/imgConfCtrl.png"}},
    {L"RoomControlDlg", {L"会场管理", L"res/title/imgRoomCtrl.png"}},
    {L"UserManagerDlg", {L"用户管理", L"res/title/imgUserManage.png"}},
    {L"UserDefinedDlg", {L"自定义设置", L"res/title/imgSelfSet.png"}},
    {L"ConfCallCfgDlg", {L"会议呼叫设置", L"res/title/imgConfTemp.png"}},
    {L"LocalRoomCfgDlg", {L"本会场设置", L"res/title/imgRoomCtrl.png"}},
    {L"SrcSelWatchDlg", {L"会议选看", L"res/title/imgSelWatch.png"}},
    {L"CenterControlDlg", {L"中控管理", L"res/title/imgCenterCtrl.png"}},
    {L"SysConfigDlg", {L"系统设置", L"res/title/imgSysCfg.png"}},
};

struct TReasonRow {
    uint32_t dwCode;
    std::wstring_view strText;
    bool bRoom;  // the text names the room of the reason's endpoint
};
constexpr TReasonRow kReasons[] = {
    {10000, L"主席是QAL", false},
    {10001, L"主席是MT", false},
    {10002, L"主席是MCU", false},
    {10003, L"上级掉线", false},
    {10004, L"接入板掉线", false},
    {10005, L"所有会场挂断", false},
    {10006, L"适配板掉线", false},
    {10007, L"适配开启失败", false},
    {10008, L"转发板掉线", false},
    {10009, L"主席未上线", false},
    {10010, L"主席是老版本DOV", false},
    {10011, L"系统异常，请检查", false},
    {10351, L"系统异常，请检查", false},
    {10050, L"资源不足，进入电视墙通道失败", false},
    {10051, L"无效终端，进入电视墙通道失败", false},
    {10052, L"带宽不足，进入电视墙通道失败", false},
    {10053, L"合成器掉线，进入电视墙通道失败", false},
    {10054, L"合成能力不足", false},
    {10055, L"多画面通道不支持选看画面合成器", false},
    {10101, L"统一开启讨论时，会场%s进入讨论失败", true},
    {10102, L"会场%s上线时，进入讨论失败", true},
    {10103, L"讨论内无有效成员，讨论结束", false},
    {10104, L"混音板掉线，讨论结束", false},
    {10105, L"适配板掉线，讨论结束", false},
    {10106, L"合成板掉线，讨论结束", false},
    // Names no room, but is dropped like the room reasons when the endpoint is not found.
    {10150, L"合成器vip不足，普通会场进入合成器无图像", true},
    {10151, L"合成器vip不足，发言会场%s进入合成器无图像", true},
    {10152, L"合成器vip不足，会场%s的双流进入合成器无图像", true},
    {10153, L"码流调度失败，会场%s进入合成器无图像", true},
    {10200, L"适配掉线，轮询停止", false},
    {10201, L"合成掉线，轮询停止", false},
    {10202, L"轮询跳过会场%s：适配资源不足", true},
    {10203, L"轮询跳过会场%s：带宽资源不足", true},
    {10250, L"适配不足，选看停止", false},
    {10251, L"已关闭画面合成，选看停止", false},
    {10252, L"带宽不足，选看停止", false},
    {10253, L"无视频源，选看停止", false},
    {10254, L"无法收看合成图像：画面合成资源不足", false},
    {10300, L"适配掉线，双流停止", false},
    {10301, L"混音器掉线，双流停止", false},
    {10302, L"开启双流失败：适配资源不足", false},
    {10350, L"点名人离开，点名结束", false},
    {10352, L"上调码流或PUT音频错误", false},
    {10353, L"无被点名人在线，点名结束", false},
    {10354, L"未选择被点名人，点名开启失败", false},
    {10370, L"会议混音，混音器错误", false},
    {10371, L"无在线会场，混音关闭", false},
    {10372, L"会议混音，混音通道满", false},
    {10373, L"会议混音时不能删除发言会场", false},
    {10380, L"摄像机远摇时非323终端", false},
    {10381, L"摄像机远摇时远遥通道未打开", false},
    {15000, L"会议语音激励关闭：资源不足", false},
};

const TReasonRow* FindReason(uint32_t code) {
    for (const TReasonRow& row : kReasons)
        if (row.dwCode == code) return &row;
    return nullptr;
}

// The room's conference state while it is in a conference.
constexpr int32_t kConfStateConnected = 2;

std::wstring DottedText(uint32_t dwIpHostOrder) {
    const std::string text = DottedIpText(dwIpHostOrder);
    return std::wstring(text.begin(), text.end());
}

void SelectTab(IMainFrameServices* services, std::wstring_view window, std::wstring_view tab,
               int index) {
    DuiLib::CControlUI* c = services != nullptr ? services->FindControl(window, tab) : nullptr;
    auto* layout =
        c != nullptr ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
    if (layout != nullptr) layout->SelectItem(index);
}

}  // namespace

// ---- pure helpers ----------------------------------------------------------------------

TPageTitle FramePageTitle(std::wstring_view page) {
    for (const TTitleRow& row : kTitles)
        if (row.strPage == page) return row.tTitle;
    return {};
}

bool QalReasonNamesRoom(uint32_t dwReason) {
    const TReasonRow* row = FindReason(dwReason);
    return row != nullptr && row->bRoom;
}

std::wstring FillRoomText(std::wstring_view pattern, std::wstring_view room) {
    std::wstring text(pattern);
    std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, room);
    return text;
}

std::wstring QalReasonText(uint32_t dwReason, std::wstring_view room) {
    const TReasonRow* row = FindReason(dwReason);
    if (row == nullptr) return {};
    return FillRoomText(row->strText, room);
}

std::wstring DualViewFailText(uint32_t dwCode, bool bView) {
    switch (dwCode) {
        case 1:
            return bView ? L"观看投屏失败：当前未处于接收双流状态"
                         : L"接收投屏视频失败：当前未处于接收双流状态";
        case 2:
            return bView ? L"观看投屏失败：通道非法" : L"接收投屏视频失败：通道非法";
        case 3:
            return bView ? L"观看投屏失败：无空闲通道" : L"接收投屏视频失败：无空闲通道当前无投屏";
        case 4:
            return bView ? L"观看投屏失败：当前已处于双流状态"
                         : L"接收投屏视频失败：当前已处于双流状态";
        default:
            return bView ? L"观看投屏失败" : L"接收投屏视频失败";
    }
}

std::wstring FrameDateText(int year, int month, int day) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%d-%d-%d", year, month, day);
    return text;
}

std::wstring FrameTimeText(int hour, int minute) {
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"%02d:%02d", hour, minute);
    return text;
}

void SetMainFrameServices(IMainFrameServices* services) {
    g_pServices = services;
}
IMainFrameServices* GetMainFrameServices() {
    return g_pServices;
}

void SetTabletHostAddress(uint32_t dwIp, uint32_t dwPort) {
    g_dwTabletIp = dwIp;
    g_dwTabletPort = dwPort;
}

// ---- the map -----------------------------------------------------------------------------

APPFRAME_BEGIN_MSG_MAP(CMainFrameLogic)
MSG_NOTIFY(L"windowcreate", L"MainFrame", OnCreate)
MSG_NOTIFY(L"windowinit", L"MainFrame", OnInit)
MSG_NOTIFY(L"click", L"BtnQuit", OnBtnQuit)
MSG_NOTIFY(L"click", L"BtnExit", OnBtnExit)
MSG_NOTIFY(L"click", L"BtnBack", OnBtnBack)
MSG_NOTIFY(L"click", L"BtnTipBg", OnBtnTip)
MSG_NOTIFY(L"selectchanged", L"CheckAutoLogin", OnCheckAutoLogin)
MSG_NOTIFY(L"selectchanged", L"CheckRemPassWord", OnCheckRemPassWord)
MSG_NOTIFY(L"selectchanged", L"titleTabLeft", OnTabTitleLeft)
MSG_NOTIFY(L"selectchanged", L"titleTabRight", OnTabTitleRight)
MSG_NOTIFY(L"buttondown", L"DovManageDlg", OnContainerClick)
MSG_WNDMSG(UI_SHOW_MSG_NTY, OnShowMsgNotify)
MSG_WNDMSG(UI_CONNECT_RSP, OnConnectRsp)
MSG_WNDMSG(UI_BEX_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_NUBO_SHOW_CENTER_CTRL_NTY, OnNuboShowCenterCtrlNty)
MSG_WNDMSG(UI_NUBO_SHOW_SYS_CONFIG_NTY, OnNuboShowSysConfigNty)
MSG_WNDMSG(UI_NUBO_SHOW_DOV_MANAGE_NTY, OnNuboShowDovManageNty)
MSG_WNDMSG(UI_NUBO_HOME_KEY_NTY, OnNuboHomeKeyNty)
MSG_WNDMSG(UI_NUBO_SHOW_DUAL, OnNuboShowDual)
MSG_WNDMSG(UI_CENTRE_SLEEP_NTY, OnCentreSleepNotify)
MSG_WNDMSG(UI_QAL_REASON_IND, OnQalReasonInd)
MSG_WNDMSG(UI_DOV_INFO_NTY, OnDovInfoNotify)
MSG_WNDMSG(UI_JOIN_CONF_REQ_CHAIR, OnJoinConfReqChair)
MSG_WNDMSG(UI_WB_CONF_STATE_NTY, OnWBConfStateNty)
MSG_WNDMSG(UI_NEW_CONF_CALL_REQ, OnNewConfCallReq)
MSG_WNDMSG(UI_NUBO_LOGIN_INFO_NTY, OnNuboLoginInfoNty)
MSG_WNDMSG(win32::WM_DISPLAYCHANGE, OnDisplayChange)
MSG_WNDMSG(UI_DOV_DISCONNECT_NTY, OnDovDisconnectNty)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnectClear)
MSG_WNDMSG(UI_FRESH_CONF_CHAIRMAN_NTY, OnFreshConfChairManNty)
MSG_WNDMSG(UI_SELF_INSPECTION_IND, OnSelfInspectionInd)
APPFRAME_END_MSG_MAP()

CMainFrameLogic::~CMainFrameLogic() {
    // The timers' procedure reaches the frame through its instance: none may outlive it.
    if (GetInstance() == this) {
        StopTip();
        StopClockTimers();
    }
}

// ---- small steps -------------------------------------------------------------------------

std::wstring CMainFrameLogic::CurPage() const {
    return CUIDataMgr::GetInstance()->GetCurBackName();
}

void CMainFrameLogic::SetCurPage(std::wstring_view page) {
    CUIDataMgr::GetInstance()->SetCurBackName(std::wstring(page));
}

void CMainFrameLogic::SetTitle(std::wstring_view page) {
    TPageTitle title = FramePageTitle(page);
    AppFrame::SetControlText(title.strTitle, GetPaintManager(), kStcTitleName);
    AppFrame::SetControlBkImage(title.strImage, GetPaintManager(), kStcTitleImg);
}

void CMainFrameLogic::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

void CMainFrameLogic::CreatePageSet() {
    if (g_pServices == nullptr) return;
    for (const wchar_t* page : kFramePageSet) g_pServices->ShowWindow(page, false);
}

void CMainFrameLogic::ShowLoginPage() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(true, pm, kPageLogin);
    AppFrame::SetControlVisible(false, pm, kPageDovManage);
    AppFrame::SetControlEnabled(true, pm, kBtnLogin);
    if (g_pServices != nullptr) g_pServices->ShowWindow(kWndMainMenu, false);
}

void CMainFrameLogic::UpdateTitleTabs(std::wstring_view window, bool bShow) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (bShow) {
        if (window == kWndAddrEditDlg) {
            AppFrame::SetControlText(L"本地地址簿", pm, kTitleTabLeft);
            AppFrame::SetControlText(L"在线地址簿", pm, kTitleTabRight);
        } else if (window == kWndInviteDovDlg) {
            AppFrame::SetControlText(L"地址簿", pm, kTitleTabLeft);
            AppFrame::SetControlText(L"其它", pm, kTitleTabRight);
        }
    }
    AppFrame::SetOptionSelected(true, pm, kTitleTabLeft);
    AppFrame::SetControlVisible(bShow, pm, kTitleTabLeft);
    AppFrame::SetControlVisible(bShow, pm, kTitleTabRight);
}

// ---- timers ------------------------------------------------------------------------------

bool CMainFrameLogic::IsTipTimerRunning() {
    return g_uTipTimer != 0;
}
bool CMainFrameLogic::IsClockTimerRunning() {
    return g_uClockTimer != 0;
}
bool CMainFrameLogic::IsRefreshTimerRunning() {
    return g_uRefreshTimer != 0;
}

namespace {
void StopTimer(win32::UINT_PTR& id) {
    if (id == 0) return;
    win32::KillTimer(nullptr, id);
    id = 0;
}
}  // namespace

void CMainFrameLogic::CALLBACK_TimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id,
                                         win32::DWORD) {
    CMainFrameLogic* frame = GetInstance();
    if (id == g_uRefreshTimer) {
        StopTimer(g_uRefreshTimer);
        if (g_pServices != nullptr) g_pServices->RefreshConfUI();
        return;
    }
    if (frame == nullptr) return;
    if (id == g_uTipTimer) {
        frame->ToggleTip();
    } else if (id == g_uClockTimer) {
        frame->UpdateDateTime();
        CallPageLink(PageLinks().UpdateTimeLabels);
    }
}

void CMainFrameLogic::ToggleTip() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(true, pm, kBtnTip);
    AppFrame::SetControlBkImage(m_bTipDown ? kFrameTipDown : kFrameTipNormal, pm, kBtnTip);
    m_bTipDown = !m_bTipDown;
}

void CMainFrameLogic::StopTip() {
    StopTimer(g_uTipTimer);
    AppFrame::SetControlVisible(false, GetPaintManager(), kBtnTip);
    AppFrame::SetControlEnabled(false, GetPaintManager(), kBtnTipBg);
}

void CMainFrameLogic::StopClockTimers() {
    StopTimer(g_uClockTimer);
    StopTimer(g_uRefreshTimer);
}

void CMainFrameLogic::UpdateDateTime() {
    win32::SYSTEMTIME now{};
    win32::GetLocalTime(&now);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    std::wstring date = FrameDateText(now.wYear, now.wMonth, now.wDay);
    if (AppFrame::GetControlText(pm, L"lbDate") != date)
        AppFrame::SetControlText(date, pm, L"lbDate");
    AppFrame::SetControlText(FrameTimeText(now.wHour, now.wMinute), pm, L"lbTime");
}

// ---- start -------------------------------------------------------------------------------

bool CMainFrameLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm != nullptr) {
        win32::HWND hWnd = pm->GetPaintWindow();
        auto style = static_cast<win32::DWORD>(win32::GetWindowLongPtr(hWnd, win32::GWL_STYLE));
        style &= ~(win32::WS_CAPTION | win32::WS_THICKFRAME);
        style |= win32::WS_CLIPSIBLINGS | win32::WS_CLIPCHILDREN;
        win32::SetWindowLongPtr(hWnd, win32::GWL_STYLE, static_cast<win32::LONG_PTR>(style));
    }
    // NOTE: the window is not yet known by its name here, so child pages cannot find their
    // parent; OnInit creates the set again once it can.
    CreatePageSet();
    return true;
}

bool CMainFrameLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    // The start window joined the event bus at start-up (so that no early id is lost); a
    // second registration would change nothing.
    if (CUIDataMgr::GetInstance()->m_bPcVersion != 0) {
        InitDesktop();
    } else {
        InitPanel();
    }
    CreatePageSet();
    CallPageLink(PageLinks().InitScreenList);
    std::error_code error;
    std::filesystem::create_directories(
        std::filesystem::path(win32::NativePath(win32::GetProgramFolder())) / "temp", error);
    return true;
}

void CMainFrameLogic::InitDesktop() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    TConfLoginInfo login = ReadConfLoginInfo();
    AppFrame::SetControlText(login.strIp, pm, kEdIp);
    AppFrame::SetControlText(login.strUserName, pm, kEdUserName);
    AppFrame::SetControlText(login.strPassword, pm, kEdPassword);
    AppFrame::SetControlText(ReadConfSysName(), pm, L"lbSysName");
    AppFrame::SetControlText(
        std::wstring(kFrameVersionPrefix) + win32::Utf8ToWide(GetVersionText()), pm, L"version");
    if (login.nAutoLogin == 0) {
        if (!login.strPassword.empty()) AppFrame::SetOptionSelected(true, pm, kCheckRemPassWord);
        ShowLoginPage();
        return;
    }
    if (login.nAutoLogin != 1) return;
    bool bHaveBoxes = AppFrame::FindControl(pm, kCheckAutoLogin) != nullptr &&
                      AppFrame::FindControl(pm, kCheckRemPassWord) != nullptr;
    if (bHaveBoxes) AppFrame::SetOptionSelected(true, pm, kCheckAutoLogin);
    // A stored login the page itself would refuse is not tried: the operator sees it instead.
    TLoginInputCheck check = CheckLoginInput(login.strIp, login.strUserName, &login.strPassword);
    uint32_t result = kLoginErrConnectFailed;
    if (check.emFault == EmLoginInputFault::none && g_pServices != nullptr)
        result = g_pServices->Connect(check.dwIp, login.strUserName, login.strPassword);
    if (result != 0) {
        ShowLoginPage();
        return;
    }
    AppFrame::SetControlEnabled(false, pm, kBtnLogin);
    AppFrame::SetControlVisible(false, pm, kPageLogin);
    AppFrame::SetControlVisible(true, pm, kPageDovManage);
    g_pServices->ShowWindow(kWndMainMenu, true);
}

void CMainFrameLogic::InitPanel() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm != nullptr) pm->SetCaptionRect(win32::RECT{0, 0, 0, 0});
    if (g_pServices != nullptr && g_pServices->HasSession())
        g_pServices->ConnectNubo(g_dwTabletIp, g_dwTabletPort);
    AppFrame::SetControlVisible(false, pm, kPageLogin);
    AppFrame::SetControlVisible(true, pm, kPageDovManage);
    if (g_pServices != nullptr) {
        g_pServices->ShowWindow(kWndMainMenu, true);
        g_pServices->ShowWindow(kWndZel, false);
    }
}

// ---- login and logout --------------------------------------------------------------------

bool CMainFrameLogic::OnConnectRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                   bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    bool bDesktop = CUIDataMgr::GetInstance()->m_bPcVersion != 0;
    if (wParam == 1) {
        UpdateDateTime();
        StopClockTimers();
        g_uClockTimer = win32::SetTimer(nullptr, 0, kFrameClockMs, &CALLBACK_TimerProc);
        g_uRefreshTimer = win32::SetTimer(nullptr, 0, kFrameRefreshMs, &CALLBACK_TimerProc);
        // NOTE: in panel mode the tablet host made the login; the edits hold nothing of it.
        if (!bDesktop) return true;
        std::optional<TConfLoginChecks> checks;
        if (AppFrame::FindControl(pm, kCheckAutoLogin) != nullptr) {
            checks = TConfLoginChecks{AppFrame::IsOptionSelected(pm, kCheckAutoLogin),
                                      AppFrame::IsOptionSelected(pm, kCheckRemPassWord)};
        }
        (void)WriteConfLoginInfo(AppFrame::GetControlText(pm, kEdIp),
                                 AppFrame::GetControlText(pm, kEdUserName),
                                 AppFrame::GetControlText(pm, kEdPassword), checks);
        return true;
    }
    if (bDesktop) ShowLoginPage();
    return true;
}

bool CMainFrameLogic::OnCheckAutoLogin(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (AppFrame::IsOptionSelected(pm, kCheckAutoLogin) &&
        AppFrame::FindControl(pm, kCheckRemPassWord) != nullptr)
        AppFrame::SetOptionSelected(true, pm, kCheckRemPassWord);
    return true;
}

bool CMainFrameLogic::OnCheckRemPassWord(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (!AppFrame::IsOptionSelected(pm, kCheckRemPassWord) &&
        AppFrame::IsOptionSelected(pm, kCheckAutoLogin))
        AppFrame::SetOptionSelected(false, pm, kCheckAutoLogin);
    return true;
}

bool CMainFrameLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (CUIDataMgr::GetInstance()->m_bPcVersion != 0 && g_pServices != nullptr)
        g_pServices->PostToAllWindows(UI_DISCONNECT, 0, 0);
    return true;
}

bool CMainFrameLogic::OnCentreSleepNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (CUIDataMgr::GetInstance()->m_bPcVersion != 0 && g_pServices != nullptr &&
        g_pServices->IsConnected())
        g_pServices->Disconnect();
    return true;
}

bool CMainFrameLogic::OnDisconnectClear(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (CUIDataMgr::GetInstance()->m_bPcVersion != 0) {
        if (ReadConfRemberPW() == 0) AppFrame::SetControlText(L"", pm, kEdPassword);
        ShowLoginPage();
    } else if (g_pServices != nullptr) {
        g_pServices->ShowWindow(kWndZel, false);
    }
    UpdateTitleTabs({}, false);
    if (g_pServices != nullptr) {
        for (const wchar_t* page : kFramePageSet) g_pServices->ShowWindow(page, false);
    }
    if (g_pServices != nullptr) g_pServices->DoCase(kWndZel, kCaseShowDovManage);
    SelectTab(g_pServices, kWndAddrEditDlg, kAddrEditSlideTab, 0);
    SelectTab(g_pServices, kWndInviteDovDlg, kAddrBookLayout, 0);
    SelectTab(g_pServices, kWndAddrBookDlg, kAddrBookLayout, 0);
    StopTip();
    StopClockTimers();
    m_bTabletPage = false;
    m_strPrevPage.clear();
    SetCurPage({});
    CallPageLink(PageLinks().SaveShortCutList);
    if (g_pServices != nullptr) g_pServices->DoCase(kWndZel, kCaseNoErr);
    return true;
}

// ---- title bar ---------------------------------------------------------------------------

bool CMainFrameLogic::OnBtnQuit(DuiLib::TNotifyUI& /*msg*/) {
    if (g_pServices == nullptr || !g_pServices->ShowMessageBox(kFrameQuitQuestion, true))
        return true;
    CallPageLink(PageLinks().SaveShortCutList);
    CMsgPrint::GetInstance()->PrintMsg(0, emPrintUI, "%s", "[CCommonInterface::ShutDownYol]");
    g_pServices->Quit();
    return true;
}

bool CMainFrameLogic::OnBtnExit(DuiLib::TNotifyUI& /*msg*/) {
    if (g_pServices == nullptr) return true;
    if (g_pServices->IsDesktopMode()) {
        // The link's loss resets the console (OnDisconnect).
        if (g_pServices->IsConnected()) g_pServices->Disconnect();
        return true;
    }
    if (m_bTabletPage) {
        g_pServices->ShowWindow(kWndMainMenu, true);
        m_bTabletPage = false;
    }
    std::wstring cur = CurPage();
    if (!cur.empty()) {
        if (cur == kWndConfMsgDlg && !m_strPrevPage.empty()) {
            g_pServices->ShowWindow(m_strPrevPage, false);
            m_strPrevPage.clear();
        }
        if (IsSettingsPage(cur)) g_pServices->ShowWindow(kWndSysConfigDlg, false);
        if (cur == kWndInviteDovDlg) cur = kWndAddrBookDlg;
        UpdateTitleTabs({}, false);
        if (cur == kWndAddrEditDlg) {
            g_pServices->ShowWindow(kWndAddrBookDlg, false);
            if (DuiLib::CControlUI* page = g_pServices->FindControl(kWndAddrEditDlg, kPageEditAddr))
                page->SetVisible(false);
        }
        if (cur == kWndTvWallChildDlg) {
            CallPageLink(PageLinks().ResetTvWallPage);
            g_pServices->ShowWindow(kWndConfCtrlDlg, false);
        }
        g_pServices->DoCase(kWndZel, kCaseShowDovManage);
        g_pServices->ShowWindow(cur, false);
        SetCurPage({});
    }
    g_pServices->SlideWindowScreenLeft(kWndZel, false);
    g_pServices->WantExit();
    return true;
}

bool CMainFrameLogic::OnBtnBack(DuiLib::TNotifyUI& /*msg*/) {
    if (g_pServices == nullptr) return true;
    std::wstring cur = CurPage();
    if (m_bTabletPage && (cur == kWndCenterControlDlg || cur == kWndSysConfigDlg) &&
        !g_pServices->IsDesktopMode()) {
        m_bTabletPage = false;
        g_pServices->ShowWindow(kWndMainMenu, true);
        g_pServices->DoCase(kWndZel, kCaseShowDovManage);
        g_pServices->ShowWindow(cur, false);
        SetCurPage({});
        g_pServices->SlideWindowScreenLeft(kWndZel, false);
        return true;
    }
    if (cur == kWndTvWallChildDlg) {
        g_pServices->PostToAllWindows(UI_HIDE_CHILD_WINDOW_NTY, 0, 0);
        return true;
    }
    if (cur != kWndConfMsgDlg && cur != kWndSysConfigDlg) {
        if (cur == kWndInviteDovDlg) {
            UpdateTitleTabs({}, false);
            cur = kWndAddrBookDlg;
        }
        if (cur == kWndAddrEditDlg) {
            if (CUIDataMgr::GetInstance()->GetBackName2() == kWndInviteDovDlg) {
                SetTitle(kWndInviteDovDlg);
                UpdateTitleTabs(kWndInviteDovDlg, true);
                SetCurPage(kWndInviteDovDlg);
            } else {
                UpdateTitleTabs({}, false);
                SetTitle(kWndAddrBookDlg);
                SetCurPage(kWndAddrBookDlg);
            }
            if (DuiLib::CControlUI* page = g_pServices->FindControl(kWndAddrEditDlg, kPageEditAddr))
                page->SetVisible(false);
            g_pServices->SlideWindowLeft(kWndAddrEditDlg, false);
            return true;
        }
        if (IsSettingsPage(cur)) {
            SetTitle(kWndSysConfigDlg);
            g_pServices->DoCase(kWndZel, kCaseShowConfCtrl);
            SetCurPage(kWndSysConfigDlg);
            g_pServices->SlideWindowLeft(cur, false);
            return true;
        }
        if (cur == kWndCreateConfDlg) CallPageLink(PageLinks().ResetTempSel);
        g_pServices->DoCase(kWndZel, kCaseShowDovManage);
        g_pServices->SlideWindowLeft(cur, false);
        SetCurPage({});
        return true;
    }
    if (cur == kWndConfMsgDlg && !m_strPrevPage.empty()) {
        SetTitle(m_strPrevPage);
        SetCurPage(m_strPrevPage);
        m_strPrevPage.clear();
        g_pServices->DoCase(kWndZel, kCaseShowSubPage);
        g_pServices->SlideWindowBottom(kWndConfMsgDlg, false);
        return true;
    }
    g_pServices->DoCase(kWndZel, kCaseShowDovManage);
    g_pServices->SlideWindowBottom(cur, false);
    SetCurPage({});
    return true;
}

bool CMainFrameLogic::OnShowMsgNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (CurPage() == kWndConfMsgDlg) return true;
    AppFrame::SetControlEnabled(true, GetPaintManager(), kBtnTipBg);
    if (g_uTipTimer == 0) {
        m_bTipDown = true;
        g_uTipTimer = win32::SetTimer(nullptr, 0, kFrameTipBlinkMs, &CALLBACK_TimerProc);
    }
    return true;
}

bool CMainFrameLogic::OnBtnTip(DuiLib::TNotifyUI& /*msg*/) {
    if (g_uTipTimer != 0) StopTip();
    m_strPrevPage = CurPage();
    SetTitle(kWndConfMsgDlg);
    if (g_pServices != nullptr) g_pServices->DoCase(kWndZel, kCaseShowSubPage);
    SetCurPage(kWndConfMsgDlg);
    if (g_pServices != nullptr) g_pServices->SlideWindowBottom(kWndConfMsgDlg, true);
    return true;
}

void CMainFrameLogic::SelectTitleTab(int index) {
    std::wstring cur = CurPage();
    if (cur == kWndAddrEditDlg) {
        SelectTab(g_pServices, kWndAddrEditDlg, kAddrEditSlideTab, index);
        CallPageLink(PageLinks().SetAddrEditCurList, index);
    } else if (cur == kWndInviteDovDlg) {
        // The call page's list layout, in whichever of its windows holds it.
        SelectTab(g_pServices, kWndInviteDovDlg, kAddrBookLayout, index);
        SelectTab(g_pServices, kWndAddrBookDlg, kAddrBookLayout, index);
    }
}

bool CMainFrameLogic::OnTabTitleLeft(DuiLib::TNotifyUI& /*msg*/) {
    SelectTitleTab(0);
    return true;
}

bool CMainFrameLogic::OnTabTitleRight(DuiLib::TNotifyUI& /*msg*/) {
    SelectTitleTab(1);
    return true;
}

bool CMainFrameLogic::OnContainerClick(DuiLib::TNotifyUI& /*msg*/) {
    CallPageLink(PageLinks().ClearScreenSel);
    return true;
}

// ---- tablet ------------------------------------------------------------------------------

namespace {
void ShowTabletPage(IMainFrameServices* services, std::wstring_view page) {
    services->ShowWindow(kWndMainMenu, false);
    services->ResetWindowPos(page);
    services->SlideWindowScreenLeft(kWndZel, true);
    services->DoCase(kWndZel, kCaseShowSubPage);
}
}  // namespace

bool CMainFrameLogic::OnNuboShowCenterCtrlNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (g_pServices == nullptr) return true;
    m_bTabletPage = true;
    ShowTabletPage(g_pServices, kWndCenterControlDlg);
    SetTitle(kWndCenterControlDlg);
    SetCurPage(kWndCenterControlDlg);
    return true;
}

bool CMainFrameLogic::OnNuboShowSysConfigNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (g_pServices == nullptr) return true;
    m_bTabletPage = true;
    ShowTabletPage(g_pServices, kWndSysConfigDlg);
    SetTitle(kWndSysConfigDlg);
    SetCurPage(kWndSysConfigDlg);
    return true;
}

bool CMainFrameLogic::OnNuboShowDovManageNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (g_pServices != nullptr) g_pServices->SlideWindowScreenLeft(kWndZel, true);
    return true;
}

bool CMainFrameLogic::OnNuboHomeKeyNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    DuiLib::TNotifyUI msg;
    return OnBtnExit(msg);
}

bool CMainFrameLogic::OnNuboShowDual(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    if (wParam == 0) {
        if (g_pServices != nullptr && !g_pServices->IsDesktopMode()) {
            DuiLib::TNotifyUI msg;
            OnBtnExit(msg);
        }
        return true;
    }
    AddMsg(DualViewFailText(static_cast<uint32_t>(wParam), lParam != 0));
    return true;
}

bool CMainFrameLogic::OnDovDisconnectNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (g_pServices == nullptr || g_pServices->IsDesktopMode()) return true;
    if (wParam != 0) {
        g_pServices->PostToAllWindows(UI_DISCONNECT, 0, 0);
    } else {
        g_pServices->DoModal(kWndReconnectBox);
    }
    return true;
}

bool CMainFrameLogic::OnNuboLoginInfoNty(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM lParam, bool&) {
    if (g_pServices == nullptr) return true;
    // Only the user: the tablet's password digest never reaches the console's pages.
    g_pServices->SetFacadeLoginUser(g_pServices->GetLoginUserName());
    // NOTE: the notice's record is the bus's copy, freed once this notice is handled; the
    // refresh carries no pointer to it.
    g_pServices->PostToAllWindows(UI_REFRESH_USER_LIST, 0, lParam);
    return true;
}

bool CMainFrameLogic::OnWBConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (g_pServices != nullptr && !g_pServices->IsDesktopMode())
        g_pServices->SetDataConf(wParam != 0);
    return true;
}

bool CMainFrameLogic::OnNewConfCallReq(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (g_pServices != nullptr && !g_pServices->IsDesktopMode() && g_pServices->IsDataConf() &&
        g_pServices->IsWindowVisible(kWndZel))
        AddMsg(kFrameDataConfEnded);
    return true;
}

// ---- conference --------------------------------------------------------------------------

bool CMainFrameLogic::OnQalReasonInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQQalReasonInd reason{};
    if (g_pServices == nullptr || !g_pServices->GetQalReason(reason)) return true;
    const TReasonRow* row = FindReason(reason.m_dwReason);
    if (row == nullptr) return true;
    std::wstring room;
    if (row->bRoom) {
        TQemConfInfo conf;
        if (g_pServices->GetConfState() != kConfStateConnected || !g_pServices->GetConfInfo(conf))
            return true;
        const TDovInfo* dov = conf.FindDovByEpID(static_cast<uint16_t>(reason.m_dwReserve1));
        if (dov == nullptr) return true;
        room = win32::GbkToWide(QvxFieldText(dov->m_achRoomName));
    }
    AddMsg(FillRoomText(row->strText, room));
    return true;
}

bool CMainFrameLogic::OnDovInfoNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQDovInfo info{};
    if (g_pServices == nullptr || !g_pServices->GetDovInfo(info)) return true;
    AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(info.m_achRoomName)), GetPaintManager(),
                             L"StcRoomName");
    return true;
}

bool CMainFrameLogic::OnJoinConfReqChair(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (g_pServices == nullptr || !g_pServices->IsChair()) return true;
    TWqConfEpInfo req{};
    if (!g_pServices->GetJoinConfReq(req)) return true;
    std::wstring room = win32::GbkToWide(QvxFieldText(req.m_tCallAddr.m_tAlias.m_abyAlias));
    if (room.empty()) room = win32::GbkToWide(QvxFieldText(req.m_tCallAddr.m_tE164.m_abyAlias));
    if (room.empty()) {
        // The record keeps the address as it travels: network byte order.
        const auto* b = reinterpret_cast<const uint8_t*>(&req.m_tCallAddr.m_dwIP);
        room = DottedText((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) |
                          b[3]);
        if (room == L"0.0.0.0") room.clear();
    }
    bool bOk = g_pServices->ShowMessageBox(FillRoomText(kFrameJoinQuestion, room), true);
    req.m_bPermit = bOk ? 1 : 0;
    g_pServices->ReplyJoinConf(req);
    return true;
}

bool CMainFrameLogic::OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (g_pServices == nullptr || g_pServices->GetConfState() != kConfStateConnected) return true;
    TUrlMtInfo chair{};
    if (!g_pServices->GetChairManMt(chair)) return true;
    std::wstring chairIp = win32::GbkToWide(QvxFieldText(chair.achIp));
    std::wstring loginIp = DottedText(g_pServices->GetLoginIP());
    if (wParam == 1 && chairIp != loginIp && CurPage() == kWndAddrBookDlg) {
        g_pServices->DoCase(kWndZel, kCaseShowDovManage);
        g_pServices->SlideWindowLeft(kWndAddrBookDlg, false);
        SetCurPage({});
    }
    return true;
}

bool CMainFrameLogic::OnSelfInspectionInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQSelfInspectionInfo info{};
    if (g_pServices == nullptr || !g_pServices->GetSelfInspectionInfo(info)) return true;
    g_pServices->DoCase(kWndZel, info.m_bHaveError != 0 ? kCaseVedioErr : kCaseNoErr);
    return true;
}

bool CMainFrameLogic::OnDisplayChange(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager()) {
        pm->NeedUpdate();
        win32::InvalidateRect(pm->GetPaintWindow(), nullptr, 0);
    }
    return true;
}

CZelConfCtrlIF* IMainFrameServices::GetZelConfCtrlIF() {
    CCommonInterface* facade = GetFacade();
    return facade != nullptr ? facade->GetConfCtrlIF() : nullptr;
}

CQemConfCtrlIF* IMainFrameServices::GetQemConfCtrlIF() {
    CCommonInterface* facade = GetFacade();
    return facade != nullptr ? facade->GetQemConfCtrlIF() : nullptr;
}

CUrlConfCtrlIF* IMainFrameServices::GetUrlConfCtrlIF() {
    CCurlInterface* server = GetServerFacade();
    return server != nullptr ? server->GetConfCtrlIF() : nullptr;
}
