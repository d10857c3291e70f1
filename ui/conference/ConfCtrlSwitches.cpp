// The conference control panel: the server conference's voice activation and its interval, the
// room's seat voice activation and speaker seats, picture-in-picture, the shortcut check boxes
// that put a switch on the main menu's shortcut bar, and the bar's quiet-all and mute-all.
// Acts on the whole conference (voice activation, quiet and mute all) are sent only by the
// conference's chair in a multipoint conference; the server remains the authority.
#include <iterator>
#include <string>

#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfctrlif.h"
#include "session/qemconfctrlif.h"
#include "session/zelconfctrlif.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/ControlFunctions.h"

namespace {

// The mix mode that excludes voice activation: while the server reports it, ticking the voice box
// is refused.
constexpr uint16_t kCustomMixMode = 2;
// "ComboVoice"'s items by index, in seconds.
constexpr uint16_t kVadIntervals[] = {5, 15, 30, 60};
// Two fallbacks differ on purpose of the caller: without a combo the interval is 5 s on both
// paths, but with a combo and no selection the check box sends 5 s and the shortcut sends 30 s.
constexpr uint16_t kVadIntervalNoCombo = 5;
constexpr uint16_t kVadIntervalNoSelShortCut = 30;
// Used in place of a single endpoint number, so that one quiet or mute request addresses the whole
// conference.
constexpr uint16_t kAllEndpoints = 0xFFFA;
constexpr int32_t kCallP2P = 1;  // emCallType_P2P
// Special answers of GetInnerSpeaker: 255 means all seats speak and 240 means none does. Values 0
// to 2 name a single seat.
constexpr uint8_t kSeatAll = 255;
constexpr uint8_t kSeatNone = 240;
constexpr wchar_t kImgSpeakSeat[] = L"res/confctrl/speakseat_select.png";

// The shortcut switches of UI_SHORTCUT_NTY and UI_SET_SHORTCUT_CHECK.
constexpr uint32_t kShortCutDual = 3;
constexpr uint32_t kShortCutVoice = 4;
constexpr uint32_t kShortCutSeat = 5;
constexpr uint32_t kShortCutPip = 6;
// Indexed by switch number minus kShortCutDual, so the order is part of the message contract:
// entry 0 is switch 3 and entry 9 is switch 12. Inserting or moving an entry shifts the boxes that
// later numbers tick.
constexpr EmConfCtrlName kShortCutBoxes[] = {nmCheckDualShotCut,      nmCheckVSShortCut,
                                             nmCheckSAShortCut,       nmCheckPIPShortCut,
                                             nmCheckVideoMixShortCut, nmCheckConfPollShortCut,
                                             nmCheckConfMixShortCut,  nmCheckConfDiscussShortCut,
                                             nmCheckConfrollShortCut, nmCheckTvWallShot};

}  // namespace

// Tells whether this room may change settings of the whole conference. In a point-to-point call
// either side may, and in a multipoint one m_bCtrlPower decides. Outside a conference it answers
// true, so a caller that needs a conference must test IsInConf itself, as the voice activation
// handlers do.
bool CConfCtrlLogic::MayActOnConf() {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    if (!IsInConf()) return true;
    return static_cast<int32_t>(status.m_emCallType) == kCallP2P || m_bCtrlPower;
}

// ---- server voice activation -----------------------------------------------------------------

namespace {

// The interval of "ComboVoice"'s selected item; no selection gives noSel, no combo 5 s.
uint16_t ComboInterval(DuiLib::CPaintManagerUI* pm, uint16_t noSel) {
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, ConfCtrlName(nmComboVoice));
    auto* combo =
        c != nullptr ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
    if (combo == nullptr) return kVadIntervalNoCombo;
    // The item index picks the seconds from the table: item 2 gives 30. A negative index, meaning
    // no selection, or one past the table gives noSel, which keeps the array access in range.
    const int sel = combo->GetCurSel();
    if (sel < 0 || static_cast<size_t>(sel) >= std::size(kVadIntervals)) return noSel;
    return kVadIntervals[sel];
}

}  // namespace

// Sends the state the user has just clicked to the server. Custom mixing is ruled out first, then
// the room must be in a conference and allowed to act on it. The request carries the conference's
// E164 number as its id, cut to 48 characters, together with the state and the interval.
bool CConfCtrlLogic::OnCheckPTPVoiceArouse(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return false;
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    TUrlMixInfo mix{};
    // Without a server controller the record stays zeroed, so the mixing test below doesn't refuse
    // the click.
    if (server != nullptr) server->GetMixInfo(&mix);
    if (mix.wMode == kCustomMixMode) {
        m_services.ShowMessageBox(L"您无法同时开启定制混音功能和语音激励功能");
        SetCheckSilently(nmCheckVoiceArouse, false);
        return false;
    }
    const uint16_t wState = IsOptionSelected(nmCheckVoiceArouse) ? 1 : 0;
    const uint16_t wInterval = ComboInterval(GetPaintManager(), kVadIntervalNoCombo);
    if (!IsInConf()) return true;
    if (!MayActOnConf()) {
        // Another room chairs: the box goes back to the server's state.
        bool bHandled = true;
        // The handler ignores its parameters and reads the state from the server, so zeros are
        // enough; bHandled exists only because it is taken by reference.
        OnFreshConfVadNty(0, 0, bHandled);
        return true;
    }
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    if (server != nullptr) {
        TUrlConfMtId id{};
        QvxSetText(id.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, 48));
        // The server's notice sets the switch; a lost request leaves it as it was.
        (void)server->ChangeConfVadInfo(id, wState, wInterval);
    }
    return true;
}

bool CConfCtrlLogic::OnShortCutVoiceAct(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmCheckVoiceArouse)) == nullptr)
        return false;
    // The reverse of the check box handler: the box was not clicked here and still shows the
    // current state, so the opposite is requested. A ticked box sends 0.
    const uint16_t wState = IsOptionSelected(nmCheckVoiceArouse) ? 0 : 1;
    const uint16_t wInterval = ComboInterval(GetPaintManager(), kVadIntervalNoSelShortCut);
    if (!IsInConf() || !MayActOnConf()) return true;
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) {
        TUrlConfMtId id{};
        QvxSetText(id.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, 48));
        // The server's notice sets the switch; a lost request leaves it as it was.
        (void)server->ChangeConfVadInfo(id, wState, wInterval);
    }
    return true;
}

// Brings the check box and the interval combo in line with the server. Both the server's notice
// and a refused click end here. Without a server controller the zeroed record shows voice
// activation as off.
bool CConfCtrlLogic::OnFreshConfVadNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    DuiLib::CControlUI* c = AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmComboVoice));
    auto* combo =
        c != nullptr ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
    if (combo == nullptr ||
        AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmCheckVoiceArouse)) == nullptr)
        return true;
    TUrlVadInfo vad{};
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->GetVadState(&vad);
    // Maps seconds back to an item: 30 selects item 2. An interval that isn't in the table leaves
    // the selection as it was.
    for (size_t i = 0; i < std::size(kVadIntervals); ++i)
        if (vad.wInterval == kVadIntervals[i]) combo->SelectItem(static_cast<int>(i));
    SetCheckSilently(nmCheckVoiceArouse, vad.wState != 0);
    // The interval can be picked only while voice activation is off, because it travels with the
    // request that changes the state.
    combo->SetEnabled(vad.wState == 0);
    return true;
}

bool CConfCtrlLogic::OnChangeConfVadReq(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& bHandled) {
    // A zero wParam marks a failed request. The controls are refreshed from the server in either
    // case, so they don't keep a state it did not accept.
    if (wParam == 0) AddLog(L"开启语音激励失败");
    return OnFreshConfVadNty(wParam, lParam, bHandled);
}

// ---- seat voice activation ---------------------------------------------------------------------

bool CConfCtrlLogic::OnCheckPTPSeatArouse(DuiLib::TNotifyUI& /*msg*/) {
    const bool bChecked = IsOptionSelected(nmCheckSeatArouse);
    CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
    // Nothing is sent when the terminal already has the wanted state. A null controller skips this
    // test and ends in the failure message below.
    if (zel != nullptr && (zel->IsMixUsed() != 0) == bChecked) return true;
    if (!IsInConf()) {
        m_services.ShowMessageBox(L"不在会议中，不能开启");
        SetCheckSilently(nmCheckSeatArouse, false);
        return true;
    }
    TWQDovConfStatus status{};
    // Only the status is wanted here.
    (void)FetchConfInfo(status);
    if (zel == nullptr || zel->SetMixIsUsed(bChecked ? 1 : 0) != 0) {
        m_services.ShowMessageBox(L"开启失败");
        SetCheckSilently(nmCheckSeatArouse, false);
    }
    return true;
}

bool CConfCtrlLogic::OnZvAuxInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // Here lParam is the result, with 0 for failure, and wParam tells whether switching on or off
    // was asked for. The box is then set from the terminal's own state, whatever the result was.
    if (lParam == 0) AddLog(wParam != 0 ? L"开启语音激励失败" : L"关闭语音激励失败");
    CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
    SetCheckSilently(nmCheckSeatArouse, zel != nullptr && zel->IsMixUsed() != 0);
    return true;
}

bool CConfCtrlLogic::OnSpokesManNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (!IsInConf()) return false;
    CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
    const uint8_t bySeat = zel != nullptr ? zel->GetInnerSpeaker() : 0;
    if (bySeat == kSeatAll) {
        DoCase(nmCaseSpkSeatAllSpk);
        return true;
    }
    // All seats go to the not-speaking look first, so the previous speaker doesn't stay marked
    // when the seat changes or nobody speaks.
    DoCase(nmCaseSpkSeatAllNotSpk);
    if (bySeat == kSeatNone) return true;
    // Only three seats have controls. The seat is added to the first control's enum value, so seat
    // 1 gives nmBtnSpeakSeat1 + 1; this needs the button names, and likewise the label names, to
    // be consecutive in EmConfCtrlName.
    if (bySeat > 2) return false;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (DuiLib::CControlUI* btn = AppFrame::FindControl(
            pm, ConfCtrlName(static_cast<EmConfCtrlName>(nmBtnSpeakSeat1 + bySeat))))
        btn->SetAttribute(L"normalimage", kImgSpeakSeat);
    if (DuiLib::CControlUI* lab = AppFrame::FindControl(
            pm, ConfCtrlName(static_cast<EmConfCtrlName>(nmLabSpeakSeat1 + bySeat))))
        lab->SetAttribute(L"textcolor", L"#FFFFFFFF");
    return true;
}

// ---- picture-in-picture ------------------------------------------------------------------------

bool CConfCtrlLogic::OnCheckPIP(DuiLib::TNotifyUI& /*msg*/) {
    const bool bChecked = IsOptionSelected(nmCheckPIP);
    CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (zel != nullptr && (zel->IsViewLocalPIP() != 0) != bChecked)
        (void)zel->ViewLocalPIP(1, bChecked ? 1 : 0);
    return true;
}

bool CConfCtrlLogic::OnPIPInd(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
    // A nonzero lParam is an error code. The terminal's state tells which action failed: if the
    // picture is still on, it was closing that failed. With code 3 and the picture on, the log
    // reads "关闭画中画失败：会场掉线". Without a controller the closing text is used.
    if (lParam != 0) {
        const bool bOn = zel == nullptr || zel->IsViewLocalPIP() != 0;
        std::wstring text = bOn ? L"关闭画中画失败：" : L"开启画中画失败：";
        text += lParam == 3 ? L"会场掉线" : lParam == 4 ? L"屏号不是1" : L"未知原因";
        AddLog(text);
    }
    if (zel != nullptr) {
        const bool bOn = zel->IsViewLocalPIP() != 0;
        // After success or failure the box follows the terminal, and it is touched only when the
        // two differ.
        if (IsOptionSelected(nmCheckPIP) != bOn) SetCheckSilently(nmCheckPIP, bOn);
    }
    return false;
}

bool CConfCtrlLogic::OnPIPNty(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    if (AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmCheckPIP)) == nullptr) return false;
    CZelConfCtrlIF* zel = m_services.ZelConfCtrl();
    const bool bTerminal = zel != nullptr && zel->IsViewLocalPIP() != 0;
    if (IsOptionSelected(nmCheckPIP) != bTerminal) SetCheckSilently(nmCheckPIP, lParam != 0);
    return false;
}

// ---- shortcut check boxes ----------------------------------------------------------------------

void CConfCtrlLogic::PostShortCut(DuiLib::TNotifyUI& msg, uint32_t dwSwitch) {
    // Needs a non-null sender, which the four callers check before calling. A sender without the
    // Option interface is reported as unticked.
    auto* box = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
    const bool bChecked = box != nullptr && box->IsSelected();
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, dwSwitch, bChecked ? 1 : 0);
}

bool CConfCtrlLogic::OnCheckDualShotCut(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return false;
    PostShortCut(msg, kShortCutDual);
    return true;
}

bool CConfCtrlLogic::OnCheckVSShortCut(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return false;
    PostShortCut(msg, kShortCutVoice);
    return true;
}

bool CConfCtrlLogic::OnCheckSAShortCut(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return false;
    PostShortCut(msg, kShortCutSeat);
    return true;
}

bool CConfCtrlLogic::OnCheckPIPShortCut(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return false;
    PostShortCut(msg, kShortCutPip);
    return true;
}

bool CConfCtrlLogic::OnSetShortCheck(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // Both bounds are needed because wParam comes from a window message and becomes an array
    // index. Switch 6 gives index 3, the picture-in-picture box, while 2 or 13 is ignored. This
    // message can only tick a box, not clear it.
    if (wParam >= kShortCutDual && wParam < kShortCutDual + std::size(kShortCutBoxes))
        SetCheckSilently(kShortCutBoxes[wParam - kShortCutDual], true);
    return true;
}

// ---- quiet all and mute all
// ----------------------------------------------------------------------

void CConfCtrlLogic::SetQuietOrMuteAll(const TQemConfInfo& conf, bool bMute) {
    // The flag bMute picks which switch is meant, mute or quiet, not whether it goes on. The new
    // value is the opposite of what the terminal reports now: if the conference is muted, 0 is
    // sent, otherwise 1.
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    const TConfEpID all{conf.m_wConfID, kAllEndpoints};
    if (qem == nullptr) return;
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (bMute)
        (void)qem->SetConfMute(&all, qem->IsConfMute() != 0 ? 0 : 1);
    else
        (void)qem->SetConfQuiet(&all, qem->IsConfQuiet() != 0 ? 0 : 1);
}

bool CConfCtrlLogic::OnShortCutQuiteAll(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    // An empty room list means there is nobody to quiet, so the user is told and no request goes
    // out. This check also covers being outside a conference with no rooms listed, where
    // MayActOnConf would answer true.
    if (conf.m_vecDovList.empty()) {
        m_services.ShowMessageBox(L"没有任何会场");
        return false;
    }
    if (MayActOnConf()) SetQuietOrMuteAll(conf, false);
    return true;
}

bool CConfCtrlLogic::OnShortCutMuteAll(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    if (conf.m_vecDovList.empty()) {
        m_services.ShowMessageBox(L"没有任何会场");
        return false;
    }
    // A room that may not act on the conference sends nothing and sees no message, yet the
    // shortcut still returns true.
    if (MayActOnConf()) SetQuietOrMuteAll(conf, true);
    return true;
}
