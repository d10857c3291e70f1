#include "app/MainMenuLogic.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "app/CommonInterface.h"
#include "app/ConfIni.h"
#include "app/LogicRegistry.h"
#include "app/MainFrameLogic.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "app/UIUtility.h"
#include "protocol/uimsgid.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/msgprint.h"
#include "protocol/qvxrecordutil.h"
#include "session/zelconfigif.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "session/netorder.h"
#include "session/qemconfctrlif.h"
#include "session/zelconfctrlif.h"
#include "uiframe/ControlFunctions.h"

ZEL_PROVIDE_PAGE(CMainMenuLogic, CMainFrameServices)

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

constexpr std::wstring_view kStcTitleName = L"StcTitleName";
constexpr std::wstring_view kStcTitleImg = L"StcTitleImg";
// The invite title is the frame's title of "InviteDovDlg".
constexpr std::wstring_view kMenuInviteTitlePage = L"InviteDovDlg";
constexpr int32_t kMenuConfStateConnected = 2;

}  // namespace

// The page titles the menu shows: the frame's, and the two pages the frame does not title.
TPageTitle MenuPageTitle(std::wstring_view page) {
    if (page == kWndAttendMeetDlg) return {L"参加会议", L"res/title/imgAttendConf.png"};
    if (page == kWndCreateConfDlg) return {L"创建会议", L"res/title/imgCreateconf.png"};
    return FramePageTitle(page);
}

int MainMenuHeight() {
    if (!DuiLib::CPaintManagerUI::IsLayoutScaled()) return kMainMenuHeight;
    return static_cast<int>(kMainMenuHeight * DuiLib::CPaintManagerUI::GetScaleY());
}

APPFRAME_BEGIN_MSG_MAP(CMainMenuLogic)
MSG_NOTIFY(L"windowcreate", L"MainMenuLayout", OnCreate)
MSG_NOTIFY(L"windowinit", L"MainMenuLayout", OnInit)
MSG_NOTIFY(L"click", L"BtnExtend", OnBtnExtend)
MSG_NOTIFY(L"click", L"BtnAttendMeet", OnBtnAttendMeet)
MSG_NOTIFY(L"click", L"BtnAddrBook", OnBtnAddrBook)
MSG_NOTIFY(L"click", L"BtnCreateConf", OnBtnCreateConf)
MSG_NOTIFY(L"click", L"BtnRoomCtrl", OnBtnRoomCtrl)
MSG_NOTIFY(L"click", L"BtnConfCtrl", OnBtnConfCtrl)
MSG_NOTIFY(L"click", L"BtnSysCfg", OnBtnSysCfg)
MSG_NOTIFY(L"click", L"BtnInviteDov", OnBtnInviteDov)
MSG_NOTIFY(L"click", L"BtnEndConf", OnBtnEndConf)
MSG_NOTIFY(L"click", L"BtnShortCutListSet", OnBtnShortCutListSet)
MSG_NOTIFY(L"click", L"BtnMsg", OnBtnMsg)
MSG_NOTIFY(L"click", L"BtnShortCutState", OnBtnShortCutState)
MSG_NOTIFY(L"click", L"BtnIsPause", OnBtnPollPause)
MSG_NOTIFY(L"buttondown", L"MainMenuInitLayout", OnContainerClick)
MSG_WNDMSG(UI_SHORTCUT_NTY, OnShortCutNty)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNty)
MSG_WNDMSG(UI_SHORTCUT_STATE_NTY, OnShortCutStateNty)
MSG_WNDMSG(UI_CONF_SWITCH_INFO_NTY, OnShortCutStateNty)
MSG_WNDMSG(UI_AUD_MIX_UPDATE_NTY, OnStartConfDiscNty)
MSG_WNDMSG(UI_PAN_CAM_LIST_NTY, OnPanCamStartNty)
MSG_WNDMSG(UI_PAN_CAM_START_IND, OnPanCamStartNty)
MSG_WNDMSG(UI_MUTE_OR_SILENCE_NTY, OnMuteOrSliencNty)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_POLL_PAUSE_IND, OnPollPauseInd)
MSG_WNDMSG(UI_PIP_NTY, OnPIPNty)
MSG_WNDMSG(UI_DOV_DUAL_NTY, OnDovDualRsp)
MSG_WNDMSG(UI_ZV_AUX_IND, OnZvPTPAuxInd)
MSG_WNDMSG(UI_CONF_MIX_STATE_NTY, OnConfMixStateNty)
MSG_WNDMSG(UI_ROLL_STATE_NTY, OnRollStateNty)
MSG_WNDMSG(UI_CHAIR_CONF_INFO_NTY, OnConfStateNty)
MSG_WNDMSG(UI_VID_MIX_STATUS_NTY, OnVidMIxStatusNty)
MSG_WNDMSG(UI_FRESH_CONF_CHAIRMAN_NTY, OnFreshConfChairManNty)
MSG_WNDMSG(UI_END_CONF_NTY, OnEndConfNty)
MSG_WNDMSG(UI_CLOUD_REFRESH_POLL, OnShortCutStateNty)
MSG_WNDMSG(UI_CLOUD_CONF_MIX_NTY, OnShortCutStateNty)
MSG_WNDMSG(UI_FRESH_CONF_VAD_NTY, OnShortCutStateNty)
// Added after the menu's own entries: the raised band's template button; the end of the
// server's endpoint list read before leaving, and the answer of the own endpoint's hang-up.
MSG_NOTIFY(L"click", L"BtnConfTemp", OnBtnConfTemp)
MSG_WNDMSG(UI_CONF_MTS_READ_END, OnConfMtsReadEnd)
MSG_WNDMSG(UI_FRESH_CONF_MTS_NTY, OnFreshConfMtsNty)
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
    PageLinks().SaveShortCutList = [] {
        if (CMainMenuLogic* menu = GetInstance()) menu->SaveShortCutList();
    };
    PageLinks().UpdateConfMixShortCut = [] {
        if (CMainMenuLogic* menu = GetInstance()) menu->UpdateConfMixShortCut();
    };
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
    if (m_pBtnMsg != nullptr) m_szBtnMsgHome = m_pBtnMsg->GetFixedXY();
    if (m_pBtnSysCfg != nullptr) m_szBtnSysCfgHome = m_pBtnSysCfg->GetFixedXY();
    // The pages tick the check boxes of the listed shortcuts.
    for (uint32_t id : m_vecShortCut) m_services.PostToAllWindows(UI_SET_SHORTCUT_CHECK, id, 0);
    UpdateShortCutList();
    return true;
}

bool CMainMenuLogic::OnBtnExtend(DuiLib::TNotifyUI& /*msg*/) {
    if (m_hWnd == nullptr || win32::GetParent(m_hWnd) == nullptr) return true;
    if (g_uSlideTimer == 0)
        g_uSlideTimer = win32::SetTimer(nullptr, 0, kMainMenuSlideMs, &CALLBACK_SlideProc);
    if (!m_bExtended) {
        GetPaintManager()->DoCase(kCaseMainMenuExtend);
        // The raised bar reaches over the page's bottom: above an open page, so that its band
        // and "收起" stay in reach.
        win32::SetWindowPos(m_hWnd, win32::HWND_TOP, 0, 0, 0, 0,
                            win32::SWP_NOMOVE | win32::SWP_NOSIZE | win32::SWP_NOACTIVATE);
    }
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
    win32::SetWindowPos(m_hWnd, nullptr, 0, y, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    KeepButtonsStill(CUIDataMgr::GetInstance()->m_nScreenHeight - m_nMenuHeight - y);
}

// NOTE: moving the buttons' rectangles alone is not enough: the bar is laid out again whenever
// its contents change (a shortcut item turning over, the extend button's case), and a layout
// puts a floating control at its offset; the buttons then jumped with the window.
void CMainMenuLogic::KeepButtonsStill(int risen) {
    for (auto [button, home] :
         {std::pair{m_pBtnMsg, m_szBtnMsgHome}, std::pair{m_pBtnSysCfg, m_szBtnSysCfgHome}}) {
        if (button == nullptr) continue;
        const int dy = home.cy + risen - button->GetFixedXY().cy;
        button->SetFixedXYPixels(win32::SIZE{home.cx, home.cy + risen});
        // In place now too, without waiting for the next layout.
        button->SetPos(Shifted(button->GetPos(), dy));
    }
}

// ---- pages ------------------------------------------------------------------------------

void CMainMenuLogic::ShowTitle(std::wstring_view page) {
    // A page opened from the raised band finds the bar home, not over its bottom.
    if (m_bExtended || g_uSlideTimer != 0) PutHome();
    TPageTitle title = MenuPageTitle(page);
    if (DuiLib::CControlUI* name = m_services.FindControl(kWndZel, kStcTitleName))
        name->SetText(std::wstring(title.strTitle));
    if (DuiLib::CControlUI* image = m_services.FindControl(kWndZel, kStcTitleImg))
        image->SetBkImage(std::wstring(title.strImage));
}

namespace {
// Every page that stood there goes (the settings menu under a settings page, the call page or
// the settings menu under the address-book editor, whatever else still shows): the page opened
// is then the one on screen, and going home later shows the overview, not a page left behind.
// The message log alone lies over the page it was opened over. The address-book editor's title
// tabs go in either case (the log's back shows them again with the list they showed).
void HideReplacedPage(IMainFrameServices& services, std::wstring_view page) {
    for (const wchar_t* tab : {L"titleTabLeft", L"titleTabRight"}) {
        if (DuiLib::CControlUI* control = services.FindControl(kWndZel, tab))
            control->SetVisible(false);
    }
    if (page == kWndConfMsgDlg) return;
    const CMainFrameLogic* frame = CMainFrameLogic::GetInstance();
    FrameHidePagesBut(services, page, frame != nullptr ? frame->GetPrevPage() : std::wstring());
}

// NOTE: a page slides in from the left at the height where it stands, and the page set is
// created at the frame's top; it is put at its home below the title bar first, so that the
// title the menu sets stays in view above it.
void SlideLeftBelowTitleBar(IMainFrameServices& services, std::wstring_view page) {
    HideReplacedPage(services, page);
    services.ResetWindowPos(page);
    services.SlideWindowLeft(page, true);
}
}  // namespace

void CMainMenuLogic::SlidePageIn(std::wstring_view page, bool bFromBottom) {
    if (bFromBottom) {
        HideReplacedPage(m_services, page);
        m_services.SlideWindowBottom(page, true);
    } else
        SlideLeftBelowTitleBar(m_services, page);
    m_services.DoCase(kWndZel, kCaseShowSubPage);
    CUIDataMgr::GetInstance()->SetCurBackName(std::wstring(page));
}

namespace {
// True when the server is logged in; otherwise shows the refusal.
bool ServerLoginOrRefuse(IMainFrameServices& services, const wchar_t* refusal) {
    if (services.IsServerLogin()) return true;
    services.ShowMessageBox(refusal, false);
    return false;
}
}  // namespace

bool CMainMenuLogic::OnBtnAttendMeet(DuiLib::TNotifyUI& /*msg*/) {
    if (!ServerLoginOrRefuse(m_services, kMenuServerLoginFailed)) return true;
    ShowTitle(kWndAttendMeetDlg);
    SlidePageIn(kWndAttendMeetDlg, false);
    return true;
}

void CMainMenuLogic::OpenAddrBook(bool bInvite) {
    m_services.DoCase(kWndAddrBookDlg, bInvite ? L"caseHideDialName" : L"caseShowDialName");
    m_services.DoCase(kWndAddrBookDlg,
                      bInvite ? L"caseShowInviteDovControl" : L"caseHideInviteDovControl");
    CallPageLink(PageLinks().SetAddrBookInviteMode, bInvite);
    ShowTitle(bInvite ? kMenuInviteTitlePage : kWndAddrBookDlg);
    SlidePageIn(kWndAddrBookDlg, false);
}

bool CMainMenuLogic::OnBtnAddrBook(DuiLib::TNotifyUI& /*msg*/) {
    OpenAddrBook(false);
    return true;
}

bool CMainMenuLogic::OnBtnInviteDov(DuiLib::TNotifyUI& /*msg*/) {
    OpenAddrBook(true);
    return true;
}

bool CMainMenuLogic::OnBtnCreateConf(DuiLib::TNotifyUI& /*msg*/) {
    if (!ServerLoginOrRefuse(m_services, kMenuServerLoginFailed)) return true;
    ShowTitle(kWndCreateConfDlg);
    SlideLeftBelowTitleBar(m_services, kWndCreateConfDlg);
    CallPageLink(PageLinks().InitCreateConfPage);
    m_services.DoCase(kWndZel, kCaseShowSubPage);
    CUIDataMgr::GetInstance()->SetCurBackName(kWndCreateConfDlg);
    return true;
}

bool CMainMenuLogic::OnBtnRoomCtrl(DuiLib::TNotifyUI& /*msg*/) {
    ShowTitle(kWndRoomControlDlg);
    SlidePageIn(kWndRoomControlDlg, false);
    return true;
}

bool CMainMenuLogic::OnBtnConfCtrl(DuiLib::TNotifyUI& /*msg*/) {
    TQemConfInfo conf;
    const bool p2p = m_services.GetConfState() == kMenuConfStateConnected &&
                     m_services.GetConfInfo(conf) && conf.m_emCallType == emCallType_P2P;
    if (!p2p && !ServerLoginOrRefuse(m_services, kMenuServerLoginFailedInConf)) return true;
    ShowTitle(kWndConfCtrlDlg);
    SlidePageIn(kWndConfCtrlDlg, false);
    CallPageLink(PageLinks().UpdateConfCtrlShowList);
    CallPageLink(PageLinks().UpdateConfCtrlTabs);
    return true;
}

bool CMainMenuLogic::OnBtnSysCfg(DuiLib::TNotifyUI& /*msg*/) {
    ShowTitle(kWndSysConfigDlg);
    SlidePageIn(kWndSysConfigDlg, true);
    return true;
}

bool CMainMenuLogic::OnBtnConfTemp(DuiLib::TNotifyUI& /*msg*/) {
    ShowTitle(kWndConfTempDlg);
    SlidePageIn(kWndConfTempDlg, false);
    // The page lists the templates the terminal's registrar offers: they are asked for as its
    // "刷新" asks, so that the page does not open empty. The answer fills it.
    if (CCommonInterface* facade = m_services.GetFacade())
        if (CZelConfigIF* config = facade->GetConfigIF())
            (void)config->ReqRegInfo(emGetRegInfoType_QAL);
    return true;
}

bool CMainMenuLogic::OnBtnMsg(DuiLib::TNotifyUI& /*msg*/) {
    CMainFrameLogic* frame = CMainFrameLogic::GetInstance();
    // Its back brings the page up again, title and all, as from the tip.
    if (frame != nullptr) frame->KeepPageUnderLog();
    ShowTitle(kWndConfMsgDlg);
    SlidePageIn(kWndConfMsgDlg, true);
    if (frame != nullptr) frame->StopTip();
    return true;
}

void CMainMenuLogic::PutHome() {
    StopSlideTimer();
    win32::SetWindowPos(m_hWnd, nullptr, 0,
                        CUIDataMgr::GetInstance()->m_nScreenHeight - m_nMenuHeight, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    m_bExtended = false;
    GetPaintManager()->DoCase(kCaseMainMenuBack);
    KeepButtonsStill(0);
}

bool CMainMenuLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    if (GetPaintManager() == nullptr) return true;
    if (m_bExtended || g_uSlideTimer != 0) PutHome();
    m_pFoundItem = nullptr;
    m_abAwaiting = {};  // no notice comes over a lost link
    DropEndWait();
    m_bLeaveAwaitsAnswer = false;
    GetPaintManager()->DoCase(kCaseMenuNotInConf);
    UpdateShortCutList();
    if (m_hWnd != nullptr) win32::ShowWindow(m_hWnd, win32::SW_HIDE);
    return true;
}

// ---- ending and leaving the conference -----------------------------------------------------

namespace {

// The server conference's chair endpoint; empty without the server conference controller.
TUrlMtInfo ServerChair(IMainFrameServices& services) {
    TUrlMtInfo chair{};
    services.GetChairManMt(chair);
    return chair;
}

bool HasAddress(const TUrlMtInfo& mt, std::string_view login) {
    return QvxFieldText(mt.achIp) == login;
}

// An endpoint's terminal id as a request carries it: at most 48 characters.
std::string_view TerminalId(const TUrlMtInfo& mt) {
    return QvxFieldText(mt.achMtId).substr(0, sizeof(TUrlConfMtId::achMtId) - 1);
}

}  // namespace

CMainMenuLogic::TEndConfSeat CMainMenuLogic::ReadEndConfSeat() {
    TEndConfSeat seat;
    TQemConfInfo conf;
    // Without the record the call counts as no point-to-point call.
    if (m_services.GetConfState() == kMenuConfStateConnected) (void)m_services.GetConfInfo(conf);
    seat.bP2P = conf.m_emCallType == emCallType_P2P;
    seat.strLogin = DottedIpText(m_services.GetLoginIP());
    QvxSetText(seat.tOwn.achConfId, QvxFieldText(conf.m_achConfE164));
    if (seat.bP2P) {
        seat.bChair = true;
        return seat;
    }
    CUrlConfCtrlIF* server = m_services.IsServerLogin() ? m_services.GetUrlConfCtrlIF() : nullptr;
    // The server client's list, shared: read where it is, not copied.
    const TUrlMtListSnapshot shared = server != nullptr
                                          ? server->GetConfMtSnapshot()
                                          : std::make_shared<const std::vector<TUrlMtInfo>>();
    const std::vector<TUrlMtInfo>& mts = *shared;
    seat.bListEmpty = mts.empty();
    const std::string& login = seat.strLogin;
    auto own = std::find_if(mts.begin(), mts.end(),
                            [&login](const TUrlMtInfo& mt) { return HasAddress(mt, login); });
    if (own == mts.end() || TerminalId(*own).empty()) {
        // No server conference holds the room (by an id): the terminal's conference and its
        // chair.
        seat.bChair = m_services.IsChair();
        return seat;
    }
    seat.bServer = true;
    // An id that the list gives another endpoint too names no endpoint for the server: the
    // room then leaves on the terminal's side.
    const std::string_view ownId = TerminalId(*own);
    seat.bOwnIdUnique = std::count_if(mts.begin(), mts.end(), [ownId](const TUrlMtInfo& mt) {
                            return TerminalId(mt) == ownId;
                        }) == 1;
    QvxSetText(seat.tOwn.achMtId, ownId);
    seat.bChair = ChairsServerConf(login);
    return seat;
}

bool CMainMenuLogic::ChairsServerConf(const std::string& login) {
    const TUrlMtInfo chair = ServerChair(m_services);
    // NOTE: the chair is told by its address, never by comparing terminal ids: a server may
    // give a re-joined endpoint an id that another endpoint holds or held (the chair's among
    // them).
    if (!TerminalId(chair).empty() || !QvxFieldText(chair.achIp).empty())
        return HasAddress(chair, login);
    // The server's chairman not read yet (for some seconds after a join or a re-join): the
    // terminal's own record tells whether the room chairs.
    return m_services.IsChair();
}

bool CMainMenuLogic::OnBtnEndConf(DuiLib::TNotifyUI& /*msg*/) {
    const TEndConfSeat seat = ReadEndConfSeat();
    CUIDataMgr::GetInstance()->m_nCallState = kMenuCallStateEnding;
    if (!m_services.ShowMessageBox(seat.bChair ? kMenuEndConfQuestion : kMenuLeaveConfQuestion,
                                   true))
        return true;
    // A way out through the server waits for the server: the list's read first when the list is
    // not known, then the leave or the end itself.
    if (ReadListBeforeEnding(seat)) {
        m_strEndWord = seat.bChair ? kMenuEndingConf : kMenuLeavingConf;
    } else if (const wchar_t* szWord = EndAsAsked(seat)) {
        m_strEndWord = szWord;
    } else {
        return true;
    }
    // NOTE: the box runs modally until the way out answers or fails, or the room is out
    // (CloseEndWord closes it), or the operator closes it; the read's end and the way out's
    // answer are handled inside it either way.
    (void)m_services.ShowMessageBox(m_strEndWord, false);
    return true;
}

const wchar_t* CMainMenuLogic::EndAsAsked(const TEndConfSeat& seat) {
    CUrlConfCtrlIF* server = seat.bServer ? m_services.GetUrlConfCtrlIF() : nullptr;
    if (server == nullptr) {
        // The terminal's call notices close the pages.
        (void)HangUpOnTerminal(seat.bChair);
        return nullptr;
    }
    return EndServerConf(*server, seat);
}

bool CMainMenuLogic::ReadListBeforeEnding(const TEndConfSeat& seat) {
    if (seat.bP2P || !seat.bListEmpty) return false;
    CUrlConfCtrlIF* server = m_services.IsServerLogin() ? m_services.GetUrlConfCtrlIF() : nullptr;
    if (server == nullptr) return false;
    // NOTE: whether the server holds the conference is the read's answer (a refusal ends the
    // wait at once), not the ongoing list: a conference's end empties that list, so a room the
    // server brought into the conference again finds it empty until a page reads it.
    const std::string confId(QvxFieldText(seat.tOwn.achConfId));
    if (confId.empty()) return false;
    // The last read for it was lost: this press goes with what is known.
    if (std::exchange(m_strListLostConf, {}) == confId) return false;
    TUrlConfMtId conf{};
    QvxSetText(conf.achConfId, confId);
    // Posted from the press, outside any page's round: the operator's command, which goes ahead
    // of the pages' timer reads. Its end is told whatever the answer.
    if (server->GetConfMtsTold(conf) != 0) return false;
    m_bEndAwaitsList = true;
    m_bEndAskedChair = seat.bChair;
    return true;
}

void CMainMenuLogic::DropEndWait() {
    m_bEndAwaitsList = false;
    CloseEndWord();
}

void CMainMenuLogic::CloseEndWord() {
    if (!m_strEndWord.empty()) m_services.CloseMessageBox(std::exchange(m_strEndWord, {}));
}

void CMainMenuLogic::TellEndFailure(const wchar_t* szText) {
    // One box at a time: the word gives way, or the failure would wait behind it.
    CloseEndWord();
    m_services.ShowMessageBox(szText, false);
}

void CMainMenuLogic::FinishEndAfterList(win32::WPARAM wEnd) {
    if (!m_bEndAwaitsList) return;
    m_bEndAwaitsList = false;
    // The room left meanwhile: nothing more to do.
    if (m_services.GetConfState() != kMenuConfStateConnected) {
        DropEndWait();
        return;
    }
    TEndConfSeat seat = ReadEndConfSeat();
    // The operator's answer was to the question asked then, whatever the list shows now.
    seat.bChair = m_bEndAskedChair;
    if (wEnd == URL_MTS_READ_LOST) {
        // Told; the next press leaves with what is known.
        m_strListLostConf = QvxFieldText(seat.tOwn.achConfId);
        TellEndFailure(UrlPressFailureText(seat.bChair ? ev_Url_EndConf : ev_Url_LeaveConf));
        return;
    }
    // The word stays while the way out goes: until its answer or failure, or the room is out.
    (void)EndAsAsked(seat);
}

bool CMainMenuLogic::OnConfMtsReadEnd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    FinishEndAfterList(wParam);
    // The way out's request (if any) is queued: the server client's other requests may go on,
    // after it.
    if (CUrlConfCtrlIF* server = m_services.GetUrlConfCtrlIF()) server->PressAnswered();
    return true;
}

bool CMainMenuLogic::OnFreshConfMtsNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // 2: a hang-up's answer; the own endpoint's leave is the one awaited.
    if (wParam != 2 || !m_bLeaveAwaitsAnswer) return true;
    m_bLeaveAwaitsAnswer = false;
    if (lParam != 1) {
        TellEndFailure(UrlPressFailureText(ev_Url_LeaveConf));
        return true;
    }
    // The server took the room out: the word has said what it had to.
    CloseEndWord();
    return true;
}

const wchar_t* CMainMenuLogic::EndServerConf(CUrlConfCtrlIF& server, const TEndConfSeat& seat) {
    if (!seat.bChair) return LeaveServerConf(server, seat);
    if (!ChairsServerConf(seat.strLogin)) {
        // The chair went to another room while the question was open: what the console can
        // no longer end, it leaves. The word gives way to the box (one box at a time).
        CloseEndWord();
        m_services.ShowMessageBox(kMenuChairReleased, false);
        return LeaveServerConf(server, seat);
    }
    // The server's notices end the pages.
    if (CQemConfCtrlIF* qem = m_services.GetQemConfCtrlIF()) (void)qem->SyncCloudMsg();
    if (server.EndConf(&seat.tOwn) == 0) return kMenuEndingConf;
    (void)HangUpOnTerminal(true);
    return nullptr;
}

const wchar_t* CMainMenuLogic::LeaveServerConf(CUrlConfCtrlIF& server, const TEndConfSeat& seat) {
    // Hang up the own endpoint, without calling it up again; the server's notices end the
    // pages, and a failure is told (OnFreshConfMtsNty).
    if (seat.bOwnIdUnique && server.HangUpMts({seat.tOwn}, 0) == 0) {
        m_bLeaveAwaitsAnswer = true;
        return kMenuLeavingConf;
    }
    (void)HangUpOnTerminal(false);
    return nullptr;
}

bool CMainMenuLogic::HungupConf() {
    return HangUpOnTerminal(true);
}

bool CMainMenuLogic::HangUpOnTerminal(bool bEnd) {
    if (m_services.GetConfState() != kMenuConfStateConnected) {
        CMsgPrint::GetInstance()->PrintMsg(0, emPrintUI, "%s",
                                           "[CConfDovLstLogic::HungupConf]本地DOV不在会议中");
        return false;
    }
    TQemConfInfo conf;
    // Without the record the conference counts as a call of no kind.
    (void)m_services.GetConfInfo(conf);
    CQemConfCtrlIF* qem = m_services.GetQemConfCtrlIF();
    if (conf.m_emCallType == emCallType_Conf) {
        if (qem == nullptr) return true;
        if (bEnd && m_services.IsChair()) {
            // The terminal's call notices close the pages.
            (void)qem->HangupConf();
            return true;
        }
        TWQDovInfo dov{};
        // Without the record the own room is known by the login address alone.
        (void)m_services.GetDovInfo(dov);
        // The own endpoint by what only the own room has, never by its name: a room of the
        // same name may take part in the conference.
        const TDovInfo* own = conf.FindOwnRoom(dov, NetSwap32(m_services.GetLoginIP()));
        if (own == nullptr) {
            // Nothing is hung up that may be another room: the operator hears of it and may
            // press again once the lists are read.
            TellEndFailure(kMenuOwnRoomUnknown);
            return false;
        }
        const TConfEpID ep{conf.m_wConfID, own->m_wEpID};
        // The terminal's call notices close the pages.
        (void)qem->HangupDov(&ep);
        return true;
    }
    // The terminal's call notices close the pages.
    if (CZelConfCtrlIF* call = m_services.GetZelConfCtrlIF()) (void)call->HangUp();
    return true;
}

bool CMainMenuLogic::OnEndConfNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool& /*bHandled*/) {
    // The terminal's call notices close the pages.
    if (wParam == kMenuEndConfHangUpResult) {
        (void)HungupConf();
        return true;
    }
    // Not queued: the press left on the terminal's side already (EndServerConf).
    if (wParam == URL_ERR_BUSY) return true;
    if (wParam == kMenuEndConfGoneResult) {
        // The server no longer holds the conference while the terminal still has the room in
        // it: the room's part ends on the terminal's side, and the operator is told why.
        CloseEndWord();
        if (HungupConf()) m_services.ShowMessageBox(kMenuConfGoneEnded, false);
        return true;
    }
    // Refused otherwise, or no answer: the room is still in; the operator may press again.
    TellEndFailure(UrlPressFailureText(ev_Url_EndConf));
    return true;
}
