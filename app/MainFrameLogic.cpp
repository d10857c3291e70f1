/*
 * Routes the start window's control events and bus messages to their handlers, prepares the window
 * and its pages, and turns conference notices into log texts, questions and page changes. The
 * conference handlers fetch a notice's record through m_services, not from the message parameters,
 * and do nothing when it cannot be had. Server reasons go through one table, searched by the
 * notice handler and by the pure helpers alike. At start OnCreate runs before the window can be
 * found by name, so OnInit repeats the page creation after setting up the mode.
 */
#include "app/MainFrameLogic.h"

#include <filesystem>

#include "app/LogicRegistry.h"
#include "app/MainFrameLogic_private.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/UIUtility.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TabLayoutUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/messages.h"
#include "win32/paths.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CMainFrameLogic, CMainFrameServices)

using namespace mainframe;

namespace {

// One server reason and its log text. The text may hold a single %s for the room name; bRoom makes
// OnQalReasonInd look the room up first and drop the notice when it cannot. The view points at a
// literal, so a row can be used at any time.
struct TReasonRow {
    uint32_t dwCode;
    std::wstring_view strText;
    bool bRoom;  // the text names the room of the reason's endpoint
};
// The search takes the first match, so codes must be unique but need not be sorted (10351 stands
// before 10050). A new text with %s needs bRoom set to true: otherwise the room stays empty and
// the log shows a gap where the name belongs.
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

// The result points into the constant table and stays valid; nullptr means the code has no text,
// which callers treat as nothing to log.
const TReasonRow* FindReason(uint32_t code) {
    for (const TReasonRow& row : kReasons)
        if (row.dwCode == code) return &row;
    return nullptr;
}

}  // namespace

std::wstring mainframe::DottedText(uint32_t dwIpHostOrder) {
    const std::string text = DottedIpText(dwIpHostOrder);
    return std::wstring(text.begin(), text.end());
}

// ---- pure helpers ----------------------------------------------------------------------

bool QalReasonNamesRoom(uint32_t dwReason) {
    // An unknown code also gives false, like a known reason without a room; an empty QalReasonText
    // tells the two apart.
    const TReasonRow* row = FindReason(dwReason);
    return row != nullptr && row->bRoom;
}

std::wstring FillRoomText(std::wstring_view pattern, std::wstring_view room) {
    std::wstring text(pattern);
    // Only the first "%s" is replaced, and the 2 is its length. The room is inserted as plain
    // text, so a room called "A%s" keeps its percent sign. A pattern without "%s", such as that of
    // 10150, comes back unchanged.
    std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, room);
    return text;
}

// Does not check that a room was given: 10202 with room "A" gives "轮询跳过会场A：适配资源不足", while an empty
// room just removes the placeholder.
std::wstring QalReasonText(uint32_t dwReason, std::wstring_view room) {
    const TReasonRow* row = FindReason(dwReason);
    if (row == nullptr) return {};
    return FillRoomText(row->strText, room);
}

// bView picks the wording for watching the shared screen, otherwise that for receiving its video.
// A code outside 1 to 4 gets the general text without a cause, so the result is never empty.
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
        // The timers are process-wide, so only the registered instance stops them; another object
        // going away must leave them running for it.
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

void CMainFrameLogic::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

void CMainFrameLogic::CreatePageSet() {
    // Asking for a page to be hidden is what creates it, so this must also cope with pages that
    // exist already: it runs from both OnCreate and OnInit.
    for (const wchar_t* page : kFramePageSet) m_services.ShowWindow(page, false);
}

void CMainFrameLogic::SelectTab(std::wstring_view window, std::wstring_view tab, int index) {
    DuiLib::CControlUI* c = m_services.FindControl(window, tab);
    // GetInterface answers null for a control of another kind, so a wrong name selects nothing.
    // The cast relies on duilib returning a CTabLayoutUI pointer under exactly this interface
    // name.
    auto* layout =
        c != nullptr ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
    if (layout != nullptr) layout->SelectItem(index);
}

// ---- start -------------------------------------------------------------------------------

bool CMainFrameLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm != nullptr) {
        win32::HWND hWnd = pm->GetPaintWindow();
        // The style is read, changed and written back so that its other bits survive.
        auto style = static_cast<win32::DWORD>(win32::GetWindowLongPtr(hWnd, win32::GWL_STYLE));
        // The frame has its own title bar, so the system's caption and sizing border go.
        style &= ~(win32::WS_CAPTION | win32::WS_THICKFRAME);
        // Clipping keeps this window from painting over its child windows and overlapping
        // siblings.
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
    // With the error_code overload a folder that cannot be created does not throw, and start-up
    // goes on; a folder that exists already is no error.
    std::filesystem::create_directories(
        std::filesystem::path(win32::NativePath(win32::GetProgramFolder())) / "temp", error);
    return true;
}

// ---- conference --------------------------------------------------------------------------

bool CMainFrameLogic::OnQalReasonInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQQalReasonInd reason{};
    if (!m_services.GetQalReason(reason)) return true;
    // The row is found before any room lookup, so a code without text ends here whatever the
    // conference state.
    const TReasonRow* row = FindReason(reason.m_dwReason);
    if (row == nullptr) return true;
    std::wstring room;
    // Reason 10102 with m_dwReserve1 = 5 needs a connected conference and an endpoint 5 in it,
    // whose name fills the text. Reason 10103 skips this block and is logged outside a conference
    // too.
    if (row->bRoom) {
        TQemConfInfo conf;
        if (m_services.GetConfState() != kConfStateConnected || !m_services.GetConfInfo(conf))
            return true;
        // Endpoint ids are 16 bits wide, so only the low half of the reserve field counts.
        const TDovInfo* dov = conf.FindDovByEpID(static_cast<uint16_t>(reason.m_dwReserve1));
        if (dov == nullptr) return true;
        // Names in the records are GBK, while the controls and the log take wide text.
        room = win32::GbkToWide(QvxFieldText(dov->m_achRoomName));
    }
    AddMsg(FillRoomText(row->strText, room));
    return true;
}

bool CMainFrameLogic::OnDovInfoNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQDovInfo info{};
    if (!m_services.GetDovInfo(info)) return true;
    AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(info.m_achRoomName)), GetPaintManager(),
                             L"StcRoomName");
    return true;
}

bool CMainFrameLogic::OnJoinConfReqChair(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Only the chair decides who joins, so on other terminals the request is neither shown nor
    // answered.
    if (!m_services.IsChair()) return true;
    TWqConfEpInfo req{};
    if (!m_services.GetJoinConfReq(req)) return true;
    // The caller is named by the first of these that is not empty: alias, E.164 number, IP
    // address.
    std::wstring room = win32::GbkToWide(QvxFieldText(req.m_tCallAddr.m_tAlias.m_abyAlias));
    if (room.empty()) room = win32::GbkToWide(QvxFieldText(req.m_tCallAddr.m_tE164.m_abyAlias));
    if (room.empty()) {
        // The record keeps the address as it travels: network byte order.
        const auto* b = reinterpret_cast<const uint8_t*>(&req.m_tCallAddr.m_dwIP);
        room = DottedText((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) |
                          b[3]);
        // A zero address names nobody; the question is then asked without a name.
        if (room == L"0.0.0.0") room.clear();
    }
    bool bOk = m_services.ShowMessageBox(FillRoomText(kFrameJoinQuestion, room), true);
    // The answer travels back in the request's own record, so its other fields still identify the
    // caller. A refusal is sent as well, as 0.
    req.m_bPermit = bOk ? 1 : 0;
    m_services.ReplyJoinConf(req);
    return true;
}

bool CMainFrameLogic::OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (m_services.GetConfState() != kConfStateConnected) return true;
    TUrlMtInfo chair{};
    if (!m_services.GetChairManMt(chair)) return true;
    std::wstring chairIp = win32::GbkToWide(QvxFieldText(chair.achIp));
    std::wstring loginIp = DottedText(m_services.GetLoginIP());
    if (wParam == 1 && chairIp != loginIp && CurPage() == kWndAddrBookDlg) {
        // The overview is selected before the address book slides out, so that it is what the
        // leaving page uncovers; the empty current page then records that the overview shows.
        m_services.DoCase(kWndZel, kCaseShowDovManage);
        m_services.SlideWindowLeft(kWndAddrBookDlg, false);
        SetCurPage({});
    }
    return true;
}

bool CMainFrameLogic::OnSelfInspectionInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQSelfInspectionInfo info{};
    if (!m_services.GetSelfInspectionInfo(info)) return true;
    // Both outcomes select a case, so a later inspection without errors takes the error display
    // away again.
    m_services.DoCase(kWndZel, info.m_bHaveError != 0 ? kCaseVedioErr : kCaseNoErr);
    return true;
}

bool CMainFrameLogic::OnDisplayChange(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager()) {
        // NeedUpdate marks the layout to be computed again and InvalidateRect requests the paint
        // that does it. The null rectangle means the whole client area, and 0 leaves the
        // background unerased.
        pm->NeedUpdate();
        win32::InvalidateRect(pm->GetPaintWindow(), nullptr, 0);
    }
    return true;
}
