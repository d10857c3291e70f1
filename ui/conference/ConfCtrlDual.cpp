// The conference control panel: the room's own dual stream and its presentation input. The
// check box starts and stops the room's dual stream on the terminal (and rests 3,000 ms after
// each request); the list shows the room's inputs, one row each, and a tap on a row switches
// the input (in a conference) or makes it the default (outside one). The terminal's answers and
// notices go to the conference message log.
#include <string>

#include "app/PageLinks.h"
#include "protocol/qvxrecordutil.h"
#include "duilib/ButtonUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "session/zelconfctrlif.h"
#include "session/zelconfigif.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/window.h"

namespace {

constexpr uint32_t kDualCheckMs = 3000;
constexpr uint32_t kModelM815E4K = 5;  // M815E_4K: its document camera is the second row
constexpr uint32_t kVgaFullScreenCamera = 0;
constexpr uint32_t kVgaDocCamera = 4;
constexpr uint32_t kVgaInvalid = 5;
// This is a result code, compared only with the answer in OnSelDualPortInd. The three constants
// before it are input types, so the 5 of kVgaInvalid and the 5 in SwitchFailureText are unrelated.
constexpr uint32_t kVgaSwitchSucc = 2;

constexpr wchar_t kImgRowBtnSelected[] = L"res/roomctrl/btnVedioSel.png";
constexpr wchar_t kImgRowBtnOther[] = L"res/roomctrl/btnVedioSel_disable.png";
constexpr wchar_t kImgRowSelected[] = L"res/roomctrl/VedioSource_select.png";
constexpr wchar_t kImgRowNormal[] = L"res/roomctrl/VedioSource_normal.png";
constexpr wchar_t kSignal[] = L"[有源]";
constexpr wchar_t kNoSignal[] = L"空";

// The reason texts of the terminal's dual-stream answer (reason 2 has none of its own).
std::wstring DualReasonText(uint32_t dwReason) {
    switch (dwReason) {
        case 1:
            return L"双流源忙";
        case 3:
            return L"对端拒绝";
        case 4:
            return L"对端停止投屏";
        case 5:
            return L"无视频源";
        case 6:
            return L"本地停止投屏";
        case 7:
            return L"发送双流失败";
        case 8:
            return L"双流初始化中，请稍后再试";
        case 9:
            return L"投屏开启失败：码率为0";
        default:
            return L"未知原因";
    }
}

// Reason 0 gives an empty text, so the log line then ends at its colon; a reason outside 0 to 3
// reads as unknown.
std::wstring InterruptText(uint32_t dwReason) {
    switch (dwReason) {
        case 0:
            return L"";
        case 1:
            return L"通道异常断开";
        case 2:
            return L"双流源掉线";
        case 3:
            return L"双流源被抢断";
        default:
            return L"未知原因";
    }
}

std::wstring SourceLostText(uint32_t dwPosition) {
    switch (dwPosition) {
        case 0:
            return L"左视频源掉线，视频源重新连接中！";
        case 1:
            return L"中视频源掉线，视频源重新连接中！";
        case 2:
            return L"右视频源掉线，视频源重新连接中！";
        default:
            return L"双流视频源掉线，视频源重新连接中！";
    }
}

// Result 2 is the success code and never reaches this switch, because OnSelDualPortInd returns
// first. Result 0 is a failure here, unlike reason 0 in OnDovDualRsp.
std::wstring SwitchFailureText(uint32_t dwResult) {
    switch (dwResult) {
        case 0:
            return L"当前投屏源无效";
        case 3:
            return L"当前投屏源无输入";
        case 4:
            return L"当前投屏源无双流终端";
        case 5:
            return L"切换投屏源失败：服务器忙，稍候再试";
        default:
            return L"切换投屏源失败";
    }
}

}  // namespace

void CConfCtrlLogic::AddLog(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

// ---- helpers -------------------------------------------------------------------------------

DuiLib::CTouchListUI* CConfCtrlLogic::SourceList() {
    DuiLib::CControlUI* c =
        AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmVedioSourceList));
    // GetInterface answers by class name, so a control of another kind gives null instead of a
    // wrong cast. Callers must allow for null, whether the control is absent or of another class.
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

// Turns an input type into its list row. On most models the row equals the type. On kModelM815E4K
// type 4 moves up to row 1 and types 1 to 3 shift down by one: types 0, 4, 1, 2, 3 land on rows 0,
// 1, 2, 3, 4. The result isn't checked against the number of rows.
int CConfCtrlLogic::SourceRowOf(EmVgaType emType) {
    const auto dwType = static_cast<uint32_t>(emType);
    if (m_services.GetTerminalModel() != kModelM815E4K) return static_cast<int>(dwType);
    if (dwType == kVgaFullScreenCamera) return 0;
    if (dwType == kVgaDocCamera) return 1;
    return static_cast<int>(dwType) + 1;
}

// Sets the box from the terminal's state without raising its notification, so a correction here
// isn't taken for the operator's own click.
void CConfCtrlLogic::SyncDualCheck() {
    CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
    SetCheckSilently(nmCheckDovDual, zel == nullptr || zel->IsDual() != 0);
}

// Refreshes the inputs, the default type and the current type together. Without the configuration
// interface the earlier values stay, and the rows go on using them.
void CConfCtrlLogic::ReadVgaInfo() {
    CZelConfigIF* config = m_services.ConfigCtrl();
    if (config == nullptr) return;
    m_vecVgaInfo = config->GetVgaInfoList();
    m_emDefaultType = config->GetDefaultVgaType();
    m_emCurrentType = config->GetCurrentVgaType();
}

// Moves the highlight under m_bSelectingSrcRow. OnVedioItemSel still redraws the rows but stops
// before ApplySource. The flag covers only the SelectItem call, so it relies on the notification
// arriving inside that call.
void CConfCtrlLogic::SelectSourceRow(int nRow) {
    DuiLib::CTouchListUI* list = SourceList();
    if (list == nullptr) return;
    // The terminal named this input: the row only moves, nothing is sent for it.
    m_bSelectingSrcRow = true;
    list->SelectItem(nRow, false);
    m_bSelectingSrcRow = false;
}

// pMarker has three cases: null leaves the row's marker text alone, an empty string clears it, and
// any other text replaces it. A row the list doesn't have is skipped.
void CConfCtrlLogic::DrawSourceRow(int nRow, bool bSelected, const std::wstring* pMarker) {
    DuiLib::CTouchListUI* list = SourceList();
    DuiLib::CControlUI* row = list != nullptr ? list->GetItemAt(nRow) : nullptr;
    if (row == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlBkImage(bSelected ? kImgRowBtnSelected : kImgRowBtnOther, pm,
                                ConfCtrlName(nmBtnSet), row);
    AppFrame::SetControlBkImage(bSelected ? kImgRowSelected : kImgRowNormal, pm,
                                ConfCtrlName(nmPicLayout), row);
    if (pMarker != nullptr) AppFrame::SetControlText(*pMarker, pm, ConfCtrlName(nmLbVedioSrc), row);
}

// nIndex is a list row used directly as an index into m_vecVgaInfo, so rows and inputs must keep
// the same order.
void CConfCtrlLogic::ApplySource(size_t nIndex) {
    if (nIndex >= m_vecVgaInfo.size()) return;
    CZelConfigIF* config = m_services.ConfigCtrl();
    if (IsInConf()) {
        // Until OnSelDualPortInd clears this, OnVedioItemSel only redraws and sends no second
        // request. The default-input branch doesn't set it, and its answer doesn't clear it.
        m_bSwitchingSrc = true;
        SetControlEnabled(nmVedioSourceList, false);
        // The terminal's notice enables the list again; a lost request changes nothing.
        if (config != nullptr) (void)config->SelDualInputPort(m_vecVgaInfo[nIndex].m_emVgaType);
    } else {
        SetControlEnabled(nmVedioSourceList, false);
        // The terminal's notice enables the list again; a lost request changes nothing.
        if (config != nullptr) (void)config->SetDualInputPortName(m_vecVgaInfo[nIndex], 1);
    }
}

// bEnable governs the check box and bRows the taps on the rows, independently of each other.
void CConfCtrlLogic::EnableDualControls(bool bEnable, bool bRows) {
    if (bEnable) {
        // While the timer id is set the box is resting after a request, and a notice from the
        // terminal must not cut that rest short.
        if (g_nDualCheckTimer == 0) SetControlEnabled(nmCheckDovDual, true);
    } else if (!IsOptionSelected(nmCheckDovDual)) {
        // A checked box stays enabled, because the operator needs it to stop the running stream.
        SetControlEnabled(nmCheckDovDual, false);
    }
    if (DuiLib::CTouchListUI* list = SourceList()) list->SetMouseChildEnabled(bRows);
}

void CConfCtrlLogic::UpdateVideoSourceList() {
    ReadVgaInfo();
    DuiLib::CTouchListUI* list = SourceList();
    if (list == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Once the rows exist, only their names are rewritten, matched by position; the index stored
    // on each button stays valid.
    if (m_bSrcListBuilt) {
        for (size_t i = 0; i < m_vecVgaInfo.size(); ++i) {
            DuiLib::CControlUI* row = list->GetItemAt(static_cast<int>(i));
            if (row == nullptr) break;
            AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(m_vecVgaInfo[i].m_achAlias)), pm,
                                     ConfCtrlName(nmVedioItemName), row);
        }
    } else {
        m_bSrcListBuilt = true;
        list->RemoveAll();
        AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
        for (size_t i = 0; i < m_vecVgaInfo.size() && factory != nullptr; ++i) {
            DuiLib::CControlUI* row =
                factory->CreateControl(ConfCtrlName(nmVedioSourceTouchListItem));
            if (row == nullptr) break;
            if (!list->Add(row)) {
                // A row the list refused still belongs to this code, so it is freed here; an added
                // row must not be.
                delete row;
                break;
            }
            AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(m_vecVgaInfo[i].m_achAlias)), pm,
                                     ConfCtrlName(nmVedioItemName), row);
            if (DuiLib::CControlUI* btn = AppFrame::FindControl(pm, ConfCtrlName(nmBtnSet), row))
                btn->SetUserData(std::to_wstring(i));
        }
    }
    list->SetVisible(true);
    // The highlight comes last, when the rows exist, and follows the terminal's current input
    // without sending a request.
    SelectSourceRow(SourceRowOf(m_emCurrentType));
}

// ---- the operator's notifications ------------------------------------------------------------

bool CConfCtrlLogic::OnCheckLocalDovDual(DuiLib::TNotifyUI& /*msg*/) {
    const bool bChecked = IsOptionSelected(nmCheckDovDual);
    CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
    // The terminal is already in the state the box shows, so there is nothing to ask for and no
    // rest begins.
    if (zel != nullptr && (zel->IsDual() != 0) == bChecked) return true;
    if (zel != nullptr && zel->SetDual(bChecked ? 1 : 0) == 0) {
        SetControlEnabled(nmCheckDovDual, false);
        // The old timer must go first: its id is overwritten below, and after that it could no
        // longer be stopped.
        StopTimer(g_nDualCheckTimer);
        // With no window the system picks the timer id and ignores the 0 passed in, so the
        // returned value is the only handle to this timer.
        g_nDualCheckTimer = win32::SetTimer(nullptr, 0, kDualCheckMs, &DualCheckTimerProc);
        return true;
    }
    AddLog(L"双流消息发送失败");
    return true;
}

bool CConfCtrlLogic::OnBtnVedioItemSel(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = SourceList();
    if (list == nullptr) return false;
    if (msg.pSender == nullptr) return true;
    const std::wstring data = msg.pSender->GetUserData();
    // At most four digits pass, so the largest value is 9999 and std::stoi can neither throw nor
    // overflow. Empty or other text is ignored.
    if (data.empty() || data.size() > 4 ||
        data.find_first_not_of(L"0123456789") != std::wstring::npos)
        return true;
    // Unlike SelectSourceRow this sets no flag, so the button acts as a choice of the row and
    // OnVedioItemSel goes on to send the request.
    list->SelectItem(std::stoi(data), false);
    return true;
}

bool CConfCtrlLogic::OnVedioItemSel(DuiLib::TNotifyUI& msg) {
    const int nNew = static_cast<int>(msg.wParam);
    const int nOld = static_cast<int>(msg.lParam);
    static const std::wstring empty;
    // The old row is cleared before the new one is lit, so if both are the same row it ends up
    // lit. With no old row (-1) the current input's row is cleared: type 2 means row 2, or row 3
    // on kModelM815E4K.
    DrawSourceRow(nOld >= 0 ? nOld : SourceRowOf(m_emCurrentType), false, &empty);
    DrawSourceRow(nNew, true, nullptr);
    // The drawing above is wanted in each case, but a selection made by the page, or one made
    // while a switch is pending, must not send a request.
    if (m_bSwitchingSrc || m_bSelectingSrcRow) return true;
    if (nNew < 0 || static_cast<size_t>(nNew) >= m_vecVgaInfo.size()) return true;
    ApplySource(static_cast<size_t>(nNew));
    if (!IsOptionSelected(nmCheckDovDual)) SetControlEnabled(nmCheckDovDual, false);
    if (DuiLib::CTouchListUI* list = SourceList()) list->SetMouseChildEnabled(false);
    return true;
}

// ---- the terminal's answers and notices ------------------------------------------------------

bool CConfCtrlLogic::OnDovDualRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const bool bStart = wParam != 0;
    const auto dwReason = static_cast<uint32_t>(lParam);
    if (dwReason == 0) {
        if (bStart) AddLog(L"开启投屏成功");
    } else if (bStart) {
        AddLog(L"开启投屏失败：" + DualReasonText(dwReason));
        SyncDualCheck();
    } else if (dwReason != 4 && dwReason != 6) {
        // Reasons 4 and 6 say that the far end or this side stopped the stream, which is no
        // failure to stop, so they are neither logged nor followed by a resync.
        AddLog(L"关闭投屏失败：" + DualReasonText(dwReason));
        SyncDualCheck();
    }
    // This runs for each answer, start or stop, success or failure. The selected row's input is
    // sent again, provided the row has an entry in m_vecVgaInfo.
    if (DuiLib::CTouchListUI* list = SourceList()) {
        const int nSel = list->GetCurSel();
        if (nSel >= 0 && static_cast<size_t>(nSel) < m_vecVgaInfo.size())
            ApplySource(static_cast<size_t>(nSel));
    }
    // The rows stay closed to taps until OnVidSrcNty opens them again.
    EnableDualControls(false, false);
    return false;
}

bool CConfCtrlLogic::OnDovDualNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    SyncDualCheck();
    return true;
}

bool CConfCtrlLogic::OnDualOffLineNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    SyncDualCheck();
    return false;
}

bool CConfCtrlLogic::OnDualRcvInterruptNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    AddLog(L"接收双流终止:" + InterruptText(static_cast<uint32_t>(wParam)));
    SyncDualCheck();
    return false;
}

bool CConfCtrlLogic::OnRecvDualNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}

bool CConfCtrlLogic::OnSrcOffLineNotify(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    SyncDualCheck();
    // Only a confirmed message goes further: the PC version drops its connection if it has one,
    // and otherwise the program is asked to exit.
    if (!m_services.ShowMessageBox(SourceLostText(static_cast<uint32_t>(lParam)), false, L"退出"))
        return false;
    if (m_services.IsPcVersion()) {
        if (m_services.IsConnected()) m_services.Disconnect();
    } else {
        m_services.WantExit();
    }
    return false;
}

bool CConfCtrlLogic::OnVgaInfoNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    UpdateVideoSourceList();
    return false;
}

bool CConfCtrlLogic::OnSelDualPortInd(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    SetControlEnabled(nmVedioSourceList, true);
    // Cleared on failure as well as success; left set, it would make later taps redraw the rows
    // without sending anything.
    m_bSwitchingSrc = false;
    const auto dwResult = static_cast<uint32_t>(lParam);
    if (dwResult == kVgaSwitchSucc) {
        // The tap has already moved the highlight, so only the stored types need to catch up with
        // the new input.
        ReadVgaInfo();
        return false;
    }
    AddLog(SwitchFailureText(dwResult));
    // The stored current type still names the input from before the request, so the highlight goes
    // back there. For example, with type 1 current, a refused tap on row 3 returns to row 1, or to
    // row 2 on kModelM815E4K.
    int nRow = SourceRowOf(m_emCurrentType);
    // With no valid current input the highlight falls back to the default one.
    if (m_emCurrentType == static_cast<EmVgaType>(kVgaInvalid)) nRow = SourceRowOf(m_emDefaultType);
    SelectSourceRow(nRow);
    return false;
}

// Outside a conference a tap disabled the list until this answer: it takes choices again.
bool CConfCtrlLogic::OnSelDefaultDualPortInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    SetControlEnabled(nmVedioSourceList, true);
    if (wParam != 0) ReadVgaInfo();
    return false;
}

bool CConfCtrlLogic::OnVidSrcNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const std::wstring marker = wParam != 0 ? kSignal : kNoSignal;
    DuiLib::CTouchListUI* list = SourceList();
    if (list == nullptr) {
        EnableDualControls(wParam != 0, true);
        return false;
    }
    if ((static_cast<uint32_t>(lParam) & 0xFF) == 3) {
        static const std::wstring empty;
        // Every row is cleared first, so that just the current input's row carries a marker
        // afterwards.
        for (int i = 0; i < list->GetCount(); ++i) DrawSourceRow(i, false, &empty);
        const int nRow = SourceRowOf(m_emCurrentType);
        DrawSourceRow(nRow, true, &marker);
        SelectSourceRow(nRow);
    }
    // The signal decides only about the check box; the rows take taps again either way, so another
    // input can be chosen when this one has no signal.
    EnableDualControls(wParam != 0, true);
    return true;
}
