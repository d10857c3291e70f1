/*
 * Answers the call settings page by passing its reads and writes on to the terminal, keeping no
 * state of its own. Most of them go through the diagnostics interface, which Diag() asks the
 * facade for again at each use, so no pointer is held between calls. Without that interface the
 * reads give an empty value and the writes ZEL_ERR_NO_SESSION, so the page needs no test of its
 * own. The conference state and the writing of the encryption key go to the facade directly.
 */
#include "ui/settings/ConfCallCfgServices.h"

#include "app/CommonInterface.h"
#include "app/PageLinks.h"
#include "app/WindowNames.h"
#include "session/zelerrors.h"
#include "session/zelportdiagctrlif.h"

namespace {
constexpr int32_t kCallConnected = 2;

CCommonInterface& Facade() {
    return *CCommonInterface::GetInstance();
}

CZelPortDiagCtrlIF* Diag() {
    return Facade().GetPortDiagCtrlIF();
}
}  // namespace

bool CConfCallCfgServices::IsInConference() {
    // Starts zeroed, so a status the facade leaves unfilled reads as state 0 and counts as not in
    // conference.
    TWQDovConfStatus status{};
    Facade().GetConfStatus(status);
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

TWQVidForamt CConfCallCfgServices::GetVideoFormat() {
    return Diag() != nullptr ? Diag()->GetVideoFormat() : TWQVidForamt{};
}

TWQVidForamt CConfCallCfgServices::GetDualVideoFormat() {
    return Diag() != nullptr ? Diag()->GetDualVideoFormat() : TWQVidForamt{};
}

uint16_t CConfCallCfgServices::GetCallRate() {
    return Diag() != nullptr ? Diag()->GetCallRate() : 0;
}

uint16_t CConfCallCfgServices::GetDualCallRate() {
    return Diag() != nullptr ? Diag()->GetDualCallRate() : 0;
}

TWQPollInfo CConfCallCfgServices::GetConfPoll() {
    return Diag() != nullptr ? Diag()->GetConfPoll() : TWQPollInfo{};
}

uint32_t CConfCallCfgServices::GetConfDis() {
    return Diag() != nullptr ? Diag()->GetConfDis() : 0;
}

EmWqAudioFormat CConfCallCfgServices::GetAudioFormat() {
    // emWQAEnd is the fallback here, where the other reads fall back to zeros.
    return Diag() != nullptr ? Diag()->GetAudioFormat() : emWQAEnd;
}

void CConfCallCfgServices::GetEncryptInfo(TWqEncryptKey& out) {
    // Cleared first, so a record the caller uses again does not keep an old key when there is no
    // interface.
    out = TWqEncryptKey{};
    if (Diag() != nullptr) (void)Diag()->GetEncryptInfo(out);  // zero without a stored record
}

uint16_t CConfCallCfgServices::SetVideoFormat(const TWQVidForamt& format) {
    return Diag() != nullptr ? Diag()->SetVideoFormat(format) : ZEL_ERR_NO_SESSION;
}

uint16_t CConfCallCfgServices::SetDualVideoFormat(const TWQVidForamt& format) {
    return Diag() != nullptr ? Diag()->SetDualVideoFormat(format) : ZEL_ERR_NO_SESSION;
}

uint16_t CConfCallCfgServices::SetCallRate(uint16_t wRate) {
    return Diag() != nullptr ? Diag()->SetCallRate(wRate) : ZEL_ERR_NO_SESSION;
}

uint16_t CConfCallCfgServices::SetDualCallRate(uint16_t wRate) {
    return Diag() != nullptr ? Diag()->SetDualCallRate(wRate) : ZEL_ERR_NO_SESSION;
}

uint16_t CConfCallCfgServices::SetAudioFormat(EmWqAudioFormat format) {
    return Diag() != nullptr ? Diag()->SetAudioFormat(format) : ZEL_ERR_NO_SESSION;
}

uint16_t CConfCallCfgServices::SetEncryptInfo(const TWqEncryptKey& key) {
    return Facade().SetEncryptInfo(key);
}

void CConfCallCfgServices::LeavePage() {
    (void)LeaveAsTitleBack(kWndConfCallCfgDlg);
}

void CConfCallCfgServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}
