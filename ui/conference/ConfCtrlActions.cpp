// The conference control panel: the actions on the server conference's endpoints (the buttons
// under the list act on the checked rows, the row buttons on their row) and the server's
// answers. The chair's actions (chair, speaker, dual stream, quiet, mute, hang up) send
// nothing while the room holds no control rights: the layout hides their buttons then, and the
// server stays the authority. A handler copies its endpoint before any box, whose loop may let
// the refresh rebuild the rows.
#include <algorithm>
#include <type_traits>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/PageLinks.h"
#include "app/ShownTicks.h"
#include "app/UIUtility.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "session/netorder.h"
#include "session/qemconfctrlif.h"
#include "session/zelconfctrlif.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/window.h"

namespace {

constexpr int32_t kCallInvalid = 0;  // emCallType_Invalid
constexpr int32_t kCallP2P = 1;      // emCallType_P2P
constexpr int32_t kCallConf = 2;     // emCallType_Conf
constexpr uint16_t kSelViewSource = 1;
constexpr uint16_t kSelViewModeVideo = 1;
constexpr uint16_t kSelViewModeBoth = 2;
constexpr uint32_t kSelOwnRoomDelayMs = 20;
constexpr int kScreenCount = 3;
constexpr uint32_t kPicSelLocal = 8;  // emPic_SelLocal
constexpr uint32_t kErrVoiceActivation = 20346;

constexpr wchar_t kTextChooseFirst[] = L"请先选择进行设置的会场";
constexpr wchar_t kTextWatchOne[] = L"选看只能选择一个会场";
constexpr wchar_t kTextOwnRoom[] = L"会场选看设置失败：不可以选看本会场";
constexpr wchar_t kTextNoRights[] = L"没有管理权不能呼叫终端";

bool SameMtId(const TUrlMtInfo& a, const TUrlMtInfo& b) {
    return QvxFieldText(a.achMtId) == QvxFieldText(b.achMtId);
}

bool IsSelViewEmpty(const TUrlSelView& v) {
    return QvxFieldText(v.achConfId).empty() && QvxFieldText(v.achSrcMtId).empty() &&
           QvxFieldText(v.achDstMtId).empty() && v.wMode == 0 && v.wSrcType == 0;
}

// The text of an mt_id read as a whole decimal number; false when it is none.
bool DecimalMtId(std::string_view text, uint32_t& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The receive address of a screen's component as dotted text (the address is kept in wire
// order).
std::string ReceiveIpText(uint32_t dwIp) {
    uint8_t b[4];
    std::memcpy(b, &dwIp, sizeof b);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

// Log texts of the results.
const wchar_t* MtsFailureText(uint32_t dwKind) {
    constexpr const wchar_t* kTexts[] = {L"静音操作失败", L"哑音操作失败", L"挂断操作失败",
                                         L"呼叫操作失败"};
    return dwKind < std::size(kTexts) ? kTexts[dwKind] : nullptr;
}

std::wstring DualFailureText(uint32_t dwReason) {
    switch (dwReason) {
        case 1:
            return L"会场双流操作失败：双流忙";
        case 2:
            return L"会场双流操作失败：";
        case 3:
            return L"会场双流操作失败：对端拒绝";
        case 4:
            return L"会场双流操作失败：对端停止";
        case 5:
            return L"会场双流操作失败：没有视频源";
        case 6:
            return L"会场双流操作失败：双流停止";
        case 7:
            return L"会场双流操作失败：发送双流失败";
        case 8:
            return L"会场双流操作失败：双流初始化中";
        case 9:
            return L"投屏开启失败：码率为0";
        default:
            return L"会场双流操作失败";
    }
}

std::wstring CallFailureText(uint32_t dwReason) {
    if (dwReason == 1) return L"呼叫失败：对端不接收";
    constexpr const wchar_t* kTexts[] = {
        L"呼叫失败：对端不可达",     L"呼叫失败：对端无可用资源", L"呼叫失败：对端不存在",
        L"呼叫失败：对端忙",         L"呼叫失败：本地原因",       L"呼叫失败：会议不存在",
        L"呼叫失败：对端已在会议中", L"呼叫失败：对端拒绝",       L"呼叫失败：对端挂断",
        L"呼叫失败：本地掉线挂断",   L"呼叫失败：对端掉线挂断",   L"呼叫失败：会议结束",
        L"呼叫失败：接入模块掉线",   L"呼叫失败：会议已存在",     L"呼叫失败：未知原因"};
    constexpr uint32_t kFirst = 27525;
    if (dwReason >= kFirst && dwReason < kFirst + std::size(kTexts))
        return kTexts[dwReason - kFirst];
    return {};
}

void LogMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

}  // namespace

// ---- shared pieces -------------------------------------------------------------------------

TUrlConfMtId CConfCtrlLogic::MtAddress(const TQemConfInfo& conf, const TUrlMtInfo& mt) {
    TUrlConfMtId id{};
    QvxSetText(id.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, 48));
    QvxSetText(id.achMtId, QvxFieldText(mt.achMtId).substr(0, 48));
    return id;
}

std::wstring CConfCtrlLogic::AskMeaning(bool bOn, const TUrlMtInfo& mt) {
    return (bOn ? L"on " : L"off ") + win32::GbkToWide(QvxFieldText(mt.achMtId));
}

std::optional<bool> CConfCtrlLogic::AskedOf(const DuiLib::CControlUI* control,
                                            const TUrlMtInfo& mt) {
    if (control == nullptr) return std::nullopt;
    const std::wstring meaning = control->GetPressMeaning();
    for (bool bOn : {false, true})
        if (meaning == AskMeaning(bOn, mt)) return bOn;
    return std::nullopt;
}

void CConfCtrlLogic::SetChairOrSpeaker(const TQemConfInfo& conf, const TUrlMtInfo& mt, bool bChair,
                                       bool bOn) {
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    if (server == nullptr || !m_bCtrlPower) return;
    // Taking the role away names no endpoint (an empty mt_id).
    TUrlConfMtId id = MtAddress(conf, mt);
    if (!bOn) id.achMtId[0] = '\0';
    // The server's role notice redraws the rows; a lost request leaves the roles as they are.
    if (bChair) {
        (void)server->SetConfChairMan(id);
    } else {
        (void)server->SetConfSpeaker(id);
    }
}

void CConfCtrlLogic::AskDual(const TUrlMtInfo& mt, bool bOn) {
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    if (server == nullptr || !m_bCtrlPower) return;
    // The server's dual mode comes back as UI_DUAL_MODE_NTY and decides whether it may.
    m_tDualTarget = mt;
    m_bDualOn = bOn;
    // A lost read leaves the dual target waiting for a later notice.
    (void)server->GetConfInfo(MtAddress(m_tConfInfo, mt));
}

void CConfCtrlLogic::SetQuietOrMute(const std::vector<TUrlMtInfo>& checked, bool bMute, bool bOn) {
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    if (server == nullptr || !m_bCtrlPower) return;
    auto state = [bMute](const TUrlMtInfo& mt) { return bMute ? mt.wMute : mt.wSilence; };
    auto send = [&](const TUrlMtInfo& mt, uint32_t dwOn) {
        // The server's member notice redraws the rows; a lost request leaves that room as it is.
        if (bMute) {
            (void)server->MtsMute(MtAddress(m_tConfInfo, mt), dwOn);
        } else {
            (void)server->MtsQuiet(MtAddress(m_tConfInfo, mt), dwOn);
        }
    };
    if (bOn) {
        for (const TUrlMtInfo& mt : checked)
            if (mt.wOnline != 0 && state(mt) == 0) send(mt, 1);
        return;
    }
    for (const TUrlMtInfo& mt : checked) send(mt, 0);
}

bool CConfCtrlLogic::FindLocalMt(TUrlMtInfo& out) {
    const std::string strLoginIp = DottedIpText(m_services.GetLoginIP());
    const TUrlMtListSnapshot list = ServerMtList();
    for (const TUrlMtInfo& mt : *list) {
        if (QvxFieldText(mt.achIp) == strLoginIp) {
            out = mt;
            return true;
        }
    }
    return false;
}

void CConfCtrlLogic::PostSelView() {
    bool bFound = false;
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) {
        for (const TUrlInspection& view : server->GetInspectionList()) {
            if (QvxFieldText(view.achSrcMtId) == QvxFieldText(m_tSelView.achSrcMtId) &&
                QvxFieldText(view.achDstMtId) == QvxFieldText(m_tSelView.achDstMtId)) {
                bFound = true;
                break;
            }
        }
    }
    // Start watching when there is no such view yet, else end it.
    m_services.PostToAllWindows(UI_CLOUD_SEL_VIEW_STATE_NTY, 1, bFound ? 0 : 1);
}

void CConfCtrlLogic::EndHoldRefresh() {
    m_bHoldRefresh = false;
    if (m_bRefreshPending) {
        m_bRefreshPending = false;
        UpdateShowList();
    }
}

// ---- buttons under the list ----------------------------------------------------------------

void CConfCtrlLogic::FollowTicks(TUrlMtListSnapshot endpoints) {
    if (m_ticks.Ticks().empty()) {
        // Nothing to follow: an older list is not kept alive for the model.
        if (m_pTickSource != nullptr) {
            m_pTickSource = nullptr;
            (void)m_ticks.SetSharedSource(nullptr);
        }
        return;
    }
    // A tick goes with its endpoint; a search, a filter or a group hides it and keeps it. The
    // server client's list is read where it is: a notice copies none of it.
    if (endpoints != m_pTickSource) {
        m_pTickSource = endpoints;
        (void)m_ticks.SetSharedSource(std::move(endpoints));
    }
    m_ticks.ShowEntries(m_vecShowMt);
}

std::vector<TUrlMtInfo> CConfCtrlLogic::ShownCheckedMt() {
    FollowTicks(ServerMtList());
    return m_ticks.TicksInView();
}

// Each button takes the checked rows in view at the press: the bar's state may be older than
// the list (a search typed, a filter chosen, a room gone out of view).
// The buttons for one ticked room act as their captions said at the press (AskMeaning).
bool CConfCtrlLogic::OnBtnSetCtrl(DuiLib::TNotifyUI& msg) {
    const std::vector<TUrlMtInfo> shown = ShownCheckedMt();
    if (shown.empty()) {
        m_services.ShowMessageBox(kTextChooseFirst);
        return false;
    }
    // One room takes the chair: with more in view the button is grey.
    if (shown.size() != 1) return true;
    if (const std::optional<bool> on = AskedOf(msg.pSender, shown.front()))
        SetChairOrSpeaker(m_tConfInfo, shown.front(), true, *on);
    return true;
}

bool CConfCtrlLogic::OnBtnSetSpeaker(DuiLib::TNotifyUI& msg) {
    const std::vector<TUrlMtInfo> shown = ShownCheckedMt();
    if (shown.empty()) {
        m_services.ShowMessageBox(kTextChooseFirst);
        return false;
    }
    if (shown.size() != 1) return true;
    if (const std::optional<bool> on = AskedOf(msg.pSender, shown.front()))
        SetChairOrSpeaker(m_tConfInfo, shown.front(), false, *on);
    return true;
}

bool CConfCtrlLogic::OnBtnSetDual(DuiLib::TNotifyUI& msg) {
    const std::vector<TUrlMtInfo> shown = ShownCheckedMt();
    if (shown.size() != 1) return true;
    if (const std::optional<bool> on = AskedOf(msg.pSender, shown.front()))
        AskDual(shown.front(), *on);
    return true;
}

bool CConfCtrlLogic::OnBtnSetQuiet(DuiLib::TNotifyUI& msg) {
    const std::vector<TUrlMtInfo> shown = ShownCheckedMt();
    if (shown.empty()) {
        m_services.ShowMessageBox(kTextChooseFirst);
        return false;
    }
    if (const std::optional<bool> on = AskedOf(msg.pSender, TUrlMtInfo{}))
        SetQuietOrMute(shown, false, *on);
    return true;
}

bool CConfCtrlLogic::OnBtnSetMute(DuiLib::TNotifyUI& msg) {
    const std::vector<TUrlMtInfo> shown = ShownCheckedMt();
    if (shown.empty()) {
        m_services.ShowMessageBox(kTextChooseFirst);
        return false;
    }
    if (const std::optional<bool> on = AskedOf(msg.pSender, TUrlMtInfo{}))
        SetQuietOrMute(shown, true, *on);
    return true;
}

bool CConfCtrlLogic::OnBtnHungupDov(DuiLib::TNotifyUI& /*msg*/) {
    const std::vector<TUrlMtInfo> shown = ShownCheckedMt();
    if (shown.empty()) {
        m_services.ShowMessageBox(kTextChooseFirst);
        return false;
    }
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    if (server == nullptr || !m_bCtrlPower ||
        static_cast<int32_t>(m_tConfInfo.m_emCallType) == kCallP2P)
        return true;
    // The server's member notice redraws the rows; a lost request leaves that room as it is.
    for (const TUrlMtInfo& mt : shown)
        if (mt.wOnline != 0) (void)server->HangUpMts({MtAddress(m_tConfInfo, mt)}, 0);
    return true;
}

bool CConfCtrlLogic::OnBtnSelectPlay(DuiLib::TNotifyUI& /*msg*/) {
    const std::vector<TUrlMtInfo> shown = ShownCheckedMt();
    if (shown.empty()) {
        m_services.ShowMessageBox(kTextChooseFirst);
        return false;
    }
    // The room watches one endpoint: with several ticked it would watch one the operator did
    // not choose.
    if (shown.size() > 1) {
        m_services.ShowMessageBox(kTextWatchOne);
        return false;
    }
    const TUrlMtInfo mt = shown.front();
    const TWQDovInfo own = m_services.GetDovInfo();
    const uint32_t dwLogin = NetSwap32(m_services.GetLoginIP());
    // The room's own entry among the conference's rooms, read where the controller keeps them:
    // by what only the room has (its E164 number, its address), never by a name another room
    // of the conference may carry too.
    std::optional<uint16_t> roomEpId;
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    if (qem != nullptr && IsInConf()) {
        qem->ReadConfInfo([&](const TQemConfInfo& conf) {
            if (const TDovInfo* dov = conf.FindOwnRoom(own, dwLogin)) roomEpId = dov->m_wEpID;
        });
    }
    if (!roomEpId) return false;
    const uint16_t wRoomEpId = *roomEpId;
    uint32_t dwMtId = 0;
    if (DecimalMtId(QvxFieldText(mt.achMtId), dwMtId) && dwMtId == wRoomEpId) {
        m_services.ShowMessageBox(kTextOwnRoom);
        return false;
    }
    m_tSelView = TUrlSelView{};
    QvxSetText(m_tSelView.achConfId, QvxFieldText(m_tConfInfo.m_achConfE164).substr(0, 48));
    m_tSelView.wMode = kSelViewModeVideo;
    m_tSelView.wSrcType = kSelViewSource;
    QvxSetText(m_tSelView.achSrcMtId, QvxFieldText(mt.achMtId));
    QvxSetText(m_tSelView.achDstMtId, std::to_string(wRoomEpId));
    PostSelView();
    return true;
}

bool CConfCtrlLogic::OnBtnCancelSelView(DuiLib::TNotifyUI& /*msg*/) {
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    for (int screen = 0; screen < kScreenCount; ++screen) {
        std::string text;
        const bool bActive =
            PageLinks().GetSrcSelWatchMonitor && PageLinks().GetSrcSelWatchMonitor(screen, text);
        if (bActive) {
            if (server == nullptr) continue;
            TCloudAVPort port{};
            // A copy of the controller's record: it always answers 0.
            if (qem != nullptr) (void)qem->GetCloudAVPort(port, static_cast<uint8_t>(screen));
            TUrlMonitorId id{};
            QvxSetText(id.achConfId, text);
            QvxSetText(id.achDstIp, ReceiveIpText(port.m_dwIP).substr(0, 15));
            id.wDstPort = static_cast<uint16_t>(port.m_dwPort);
            // The screen is given back to the terminal whether or not the server hears of it.
            (void)server->EndMonitor(id, static_cast<uint8_t>(screen));
        } else if (PageLinks().HasSrcSelWatchSelView && PageLinks().HasSrcSelWatchSelView()) {
            CallPageLink(PageLinks().SrcSelWatchSelViewState, 1, 0);
        }
    }
    return true;
}

// ---- row buttons ---------------------------------------------------------------------------

bool CConfCtrlLogic::OnBtnItemSetCam(DuiLib::TNotifyUI& msg) {
    TUrlMtInfo mt{};
    if (!RowMt(OwnRow(msg.pSender), mt)) return false;
    const TUrlConfMtId target = MtAddress(m_tConfInfo, mt);
    CallPageLink(PageLinks().SetFeccTarget, target);
    // The multipoint case first: it hides the camera page, which this press shows.
    DoCase(nmCaseMultyFeccCam);
    SetControlVisible(nmConfroomCramerLayout, true);
    AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(mt.achAlias)), GetPaintManager(),
                             ConfCtrlName(nmLabConfName));
    return true;
}

// The row's toggles and its 发言 act as the row showed at the press (AskMeaning, set in DrawRow).
bool CConfCtrlLogic::OnBtnItemSetDual(DuiLib::TNotifyUI& msg) {
    TUrlMtInfo mt{};
    if (!RowMt(OwnRow(msg.pSender), mt) || !IsInConf()) return false;
    const std::optional<bool> on = AskedOf(msg.pSender, mt);
    if (!on) return false;
    AskDual(mt, *on);
    return true;
}

bool CConfCtrlLogic::OnBtnItemSetSpeaker(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = OwnRow(msg.pSender);
    TUrlMtInfo mt{};
    if (!RowMt(row, mt) || !IsInConf()) return false;
    const std::optional<bool> on = AskedOf(msg.pSender, mt);
    if (!on) return false;
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    DoRowCase(row, nmCaseListNoSel);
    m_nSelItem = -1;
    SetChairOrSpeaker(conf, mt, false, *on);
    return true;
}

bool CConfCtrlLogic::OnBtnItemSelectPlay(DuiLib::TNotifyUI& msg) {
    TUrlMtInfo mt{};
    if (!RowMt(OwnRow(msg.pSender), mt) || !IsInConf()) return false;
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    TUrlMtInfo local{};
    const bool bLocal = FindLocalMt(local);
    if (bLocal && SameMtId(mt, local)) {
        // The warning shows from the timer, after the press has ended.
        if (g_nSelOwnRoomTimer != 0) win32::KillTimer(nullptr, g_nSelOwnRoomTimer);
        g_nSelOwnRoomTimer = win32::SetTimer(nullptr, 0, kSelOwnRoomDelayMs, &ConfCtrlTimerProc);
        return false;
    }
    m_tSelView = TUrlSelView{};
    QvxSetText(m_tSelView.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, 48));
    m_tSelView.wMode = kSelViewModeVideo;
    m_tSelView.wSrcType = kSelViewSource;
    QvxSetText(m_tSelView.achSrcMtId, QvxFieldText(mt.achMtId));
    if (bLocal) QvxSetText(m_tSelView.achDstMtId, QvxFieldText(local.achMtId));
    CallPageLink(PageLinks().ResetSrcSelWatchLocalView);
    PostSelView();
    return true;
}

bool CConfCtrlLogic::OnBtnItemSetQuiet(DuiLib::TNotifyUI& msg) {
    TUrlMtInfo mt{};
    if (!RowMt(OwnRow(msg.pSender), mt) || !IsInConf()) return false;
    const std::optional<bool> on = AskedOf(msg.pSender, mt);
    if (!on) return false;
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    // The server's member notice redraws the row; a lost request leaves the room as it is.
    if (server != nullptr && m_bCtrlPower) (void)server->MtsQuiet(MtAddress(conf, mt), *on ? 1 : 0);
    return true;
}

bool CConfCtrlLogic::OnBtnItemSetMute(DuiLib::TNotifyUI& msg) {
    TUrlMtInfo mt{};
    if (!RowMt(OwnRow(msg.pSender), mt) || !IsInConf()) return false;
    const std::optional<bool> on = AskedOf(msg.pSender, mt);
    if (!on) return false;
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    // The server's member notice redraws the row; a lost request leaves the room as it is.
    if (server != nullptr && m_bCtrlPower) (void)server->MtsMute(MtAddress(conf, mt), *on ? 1 : 0);
    return true;
}

bool CConfCtrlLogic::OnBtnItemHangUp(DuiLib::TNotifyUI& msg) {
    TUrlMtInfo mt{};
    if (!RowMt(OwnRow(msg.pSender), mt) || !IsInConf()) return false;
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    const auto callType = static_cast<int32_t>(m_tConfInfo.m_emCallType);
    // The server's member notice redraws the row; a lost request leaves the room as it is.
    if (server != nullptr && m_bCtrlPower && (callType == kCallConf || callType == kCallInvalid))
        (void)server->HangUpMts({MtAddress(conf, mt)}, 0);
    return true;
}

bool CConfCtrlLogic::OnBtnItemCall(DuiLib::TNotifyUI& msg) {
    TUrlMtInfo mt{};
    if (!RowMt(OwnRow(msg.pSender), mt) || !IsInConf()) return false;
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    if (!m_bCtrlPower) {
        // The rows stay as they are while the box is open; a rebuild asked for meanwhile
        // runs once it closes.
        m_bHoldRefresh = true;
        m_services.ShowMessageBox(kTextNoRights);
        EndHoldRefresh();
        return true;
    }
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    // The server's member notice redraws the row; a lost request leaves the room as it is.
    if (server != nullptr && mt.wOnline == 0) (void)server->HangUpMts({MtAddress(conf, mt)}, 1);
    return true;
}

// ---- the server's answers ------------------------------------------------------------------

bool CConfCtrlLogic::OnCloudSelViewStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                               bool&) {
    if (wParam != 1 || IsSelViewEmpty(m_tSelView)) return true;
    if (lParam != 0) {
        CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
        for (int screen = 0; screen < kScreenCount; ++screen) {
            TScreenPosInfo info{};
            if (zel != nullptr && m_services.GetScreenInfo(static_cast<uint8_t>(screen), info) &&
                static_cast<uint32_t>(info.m_emPosPic) == kPicSelLocal)
                // The terminal's notice updates the page; a lost post changes nothing here.
                (void)zel->CancelViewLocal(static_cast<uint16_t>(screen));
        }
    }
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) {
        TUrlSelView view = m_tSelView;
        view.wMode = kSelViewModeBoth;
        // The server's selection notice updates the page; a lost request changes nothing.
        (void)server->SelViewMid(view, 0);
        view.wMode = kSelViewModeVideo;
        // The same for the video alone.
        (void)server->SelViewMid(view, static_cast<uint32_t>(lParam));
    }
    m_tSelView = TUrlSelView{};
    return true;
}

bool CConfCtrlLogic::OnDualModeNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const TUrlMtInfo target = m_tDualTarget;
    const TUrlMtInfo speaker = SpeakerMt();
    if (wParam == 0 && !SameMtId(target, speaker)) {
        m_services.ShowMessageBox(L"当前会议的内容共享模式为发言会场，终端不能发起双流");
        return true;
    }
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    // The server's dual notice updates the page; a lost request changes nothing.
    if (server != nullptr && m_bCtrlPower)
        (void)server->ConfDual(MtAddress(m_tConfInfo, target), m_bDualOn ? 1 : 0);
    return true;
}

void CConfCtrlLogic::UpdateCtrlButtons() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    auto text = [pm](EmConfCtrlName control, const wchar_t* value) {
        AppFrame::SetControlText(value, pm, ConfCtrlName(control));
    };
    auto meaning = [pm](EmConfCtrlName control, const std::wstring& value) {
        if (DuiLib::CControlUI* c = AppFrame::FindControl(pm, ConfCtrlName(control)))
            c->SetPressMeaning(value);
    };
    const std::vector<TUrlMtInfo> shown = ShownCheckedMt();
    const size_t count = shown.size();
    // A role or dual press means something for one ticked room only.
    for (EmConfCtrlName b : {nmBtnSetCtrl, nmBtnSetSpeaker, nmBtnSetDual}) meaning(b, L"");
    if (count == 0) {
        for (EmConfCtrlName b : {nmBtnSetCtrl, nmBtnSetSpeaker, nmBtnSetDual, nmBtnSetQuiet,
                                 nmBtnSetMute, nmBtnHungupDov, nmBtnSelectPlay})
            SetControlEnabled(b, false);
        text(nmBtnSetCtrl, L"指定管理方");
        text(nmBtnSetDual, L"指定投屏");
        text(nmBtnSetSpeaker, L"指定发言");
        return;
    }
    const bool bOne = count == 1;
    // The room watches one endpoint, and has one chair and one speaker.
    for (EmConfCtrlName b : {nmBtnSetCtrl, nmBtnSetSpeaker, nmBtnSetDual, nmBtnSelectPlay})
        SetControlEnabled(b, bOne);
    for (EmConfCtrlName b : {nmBtnSetQuiet, nmBtnSetMute, nmBtnHungupDov})
        SetControlEnabled(b, true);
    if (bOne) {
        const TUrlMtInfo& mt = shown.front();
        const bool bChair = SameMtId(mt, ChairMt());
        const bool bSpeaker = SameMtId(mt, SpeakerMt());
        text(nmBtnSetCtrl, bChair ? L"取消管理方" : L"指定管理方");
        text(nmBtnSetSpeaker, bSpeaker ? L"取消发言" : L"指定发言");
        text(nmBtnSetDual, mt.wDual != 0 ? L"取消投屏" : L"指定投屏");
        meaning(nmBtnSetCtrl, AskMeaning(!bChair, mt));
        meaning(nmBtnSetSpeaker, AskMeaning(!bSpeaker, mt));
        meaning(nmBtnSetDual, AskMeaning(mt.wDual == 0, mt));
    }
    bool bAllQuiet = true;
    bool bAllMute = true;
    for (const TUrlMtInfo& mt : shown) {
        if (mt.wOnline == 0) continue;
        bAllQuiet = bAllQuiet && mt.wSilence != 0;
        bAllMute = bAllMute && mt.wMute != 0;
    }
    text(nmBtnSetQuiet, bAllQuiet ? L"开启扬声器" : L"关闭扬声器");
    text(nmBtnSetMute, bAllMute ? L"开启麦克风" : L"关闭麦克风");
    meaning(nmBtnSetQuiet, AskMeaning(!bAllQuiet, TUrlMtInfo{}));
    meaning(nmBtnSetMute, AskMeaning(!bAllMute, TUrlMtInfo{}));
}

bool CConfCtrlLogic::OnFreshConfMtsNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    if (!IsInConf()) return true;
    if (lParam == 1) {
        if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) {
            TUrlConfMtId id{};
            QvxSetText(id.achConfId, QvxFieldText(m_tConfInfo.m_achConfE164).substr(0, 48));
            // The member list arrives as a notice; a lost read keeps the rows shown. The server
            // client read the list again with the answer: this read goes with that one.
            (void)server->GetConfMts(id);
        }
        return true;
    }
    if (const wchar_t* text = MtsFailureText(static_cast<uint32_t>(wParam))) LogMsg(text);
    return true;
}

bool CConfCtrlLogic::OnItemDualInd(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    if (lParam != 0) LogMsg(DualFailureText(static_cast<uint32_t>(lParam)));
    return true;
}

bool CConfCtrlLogic::OnCallOffDovInd(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    if (lParam != 0) LogMsg(CallFailureText(static_cast<uint32_t>(lParam)));
    return true;
}

bool CConfCtrlLogic::OnShowErrorMessgge(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const auto dwCode = static_cast<uint32_t>(lParam);
    // A press the server client could not queue (too many requests wait).
    if (dwCode == URL_ERR_BUSY) {
        LogMsg(L"操作失败：待发送的请求过多，请稍后再试");
        return false;
    }
    if (wParam == 0 && dwCode == kErrVoiceActivation) {
        m_services.ShowMessageBox(L"会议处于语音激励方式, 不能指定发言人");
        return false;
    }
    // wParam 0: the speaker's refusal; otherwise the press of that event failed
    // (serverclient/urlpressnotices.h).
    const auto wEvent =
        static_cast<uint16_t>(wParam == 0 ? win32::WPARAM{ev_Url_SetConfSpeaker} : wParam);
    if (const wchar_t* text = UrlPressFailureText(wEvent)) LogMsg(text);
    return false;
}
