// The conference control panel: the conference information, the chair and the recording.
// The chair's and the speaker's answers are here (the chair's decides the room's control
// rights); TODO: the information and recording pages land with their own page issue; until
// then their handlers only answer.
#include "app/UIUtility.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfctrlif.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

// The label text of an endpoint: its alias, else its IP text, else its E164 text, else "无".
std::wstring EndpointLabel(const TUrlMtInfo& mt) {
    for (std::string_view text :
         {QvxFieldText(mt.achAlias), QvxFieldText(mt.achIp), QvxFieldText(mt.achE164)})
        if (!text.empty()) return win32::GbkToWide(text);
    return L"无";
}

}  // namespace

bool CConfCtrlLogic::OnBtnCheckStartVideo(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnCheckPauseVideo(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnFreshConfInfoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const TUrlMtInfo chair = ChairMt();
    (void)AppFrame::SetControlText(EndpointLabel(chair), GetPaintManager(),
                                   ConfCtrlName(nmLbCtrlStaff));
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    const uint32_t dwLoginIp = m_services.GetLoginIP();
    if (wParam == 0) {
        if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) {
            TUrlConfIdText text{};
            QvxSetText(text.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, 48));
            (void)server->GetConfChairMan(text);
        }
    } else if (wParam == 1) {
        m_bCtrlPower = QvxFieldText(chair.achIp) == DottedIpText(dwLoginIp);
        DoCase(m_bCtrlPower ? nmCaseHaveCtrlPower : nmCaseHavenotCtrlpower);
        UpdateDovLst();
        UpdateShowList();
        UpdateCtrlButtons();
        ApplyCtrlPowerCase();
    }
    return true;
}

bool CConfCtrlLogic::OnFreshConfSpokenManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    (void)AppFrame::SetControlText(EndpointLabel(SpeakerMt()), GetPaintManager(),
                                   ConfCtrlName(nmLbConfSpeaker));
    UpdateCtrlButtons();
    if (wParam == 0) {
        TWQDovConfStatus status{};
        const TQemConfInfo conf = FetchConfInfo(status);
        if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) {
            TUrlConfIdText text{};
            QvxSetText(text.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, 48));
            (void)server->GetConfSpeaker(text);
        }
    } else if (wParam == 1) {
        UpdateShowList();
    }
    return true;
}

bool CConfCtrlLogic::OnFreshConfVideoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnStartConfVideoReq(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

void CConfCtrlLogic::BlankConfInfoLabels() {}
