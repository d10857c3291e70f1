/*
 * Passes the template picker's requests on to the server client and the create-conference page,
 * and keeps no state of its own. Each call looks its target up again, so a missing client or page
 * turns the call into an empty answer or no action. A deletion or a fresh read of the personal
 * templates is only posted here; its outcome reaches the picker later as a notice.
 */
#include "ui/conference/TemplateDlgServices.h"

#include <cstring>

#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "ui/conference/CreateConfLogic.h"

namespace {

// Null in two cases: there is no server client, or it has no template interface. Callers test
// before each use.
CUrlConfTempIF* TempServer() {
    CCurlInterface* server = CCurlInterface::GetInstance();
    return server != nullptr ? server->GetConfTempIF() : nullptr;
}

// A name that fills its array has no terminator, so the length is capped at N: four filled bytes
// in a char[4] give 4 characters. The bytes are passed on unconverted.
template <size_t N>
std::string Text(const char (&ach)[N]) {
    return std::string(ach, strnlen(ach, N));
}

}  // namespace

// Tells a missing interface from a server without templates; the list getters answer an empty
// vector in both cases.
bool CTemplateDlgServices::HasTempServer() {
    return TempServer() != nullptr;
}

std::vector<TUrlPubTemp> CTemplateDlgServices::GetPubTempList() {
    CUrlConfTempIF* temp = TempServer();
    return temp != nullptr ? temp->GetPubTempList() : std::vector<TUrlPubTemp>{};
}

std::vector<TUrlPersonTemp> CTemplateDlgServices::GetPersonTempList() {
    CUrlConfTempIF* temp = TempServer();
    return temp != nullptr ? temp->GetPersonTempList() : std::vector<TUrlPersonTemp>{};
}

void CTemplateDlgServices::DeletePersonTemp(const TUrlPersonTemp& tTemp) {
    // UI_CLOUD_DEL_TEMP_NTY answers the page; a request that cannot be posted deletes nothing.
    if (CUrlConfTempIF* temp = TempServer()) (void)temp->DeletePersonTemp(tTemp);
}

void CTemplateDlgServices::RequestPersonTemps() {
    // The list arrives as a notice; a read that cannot be posted leaves the page's list as is.
    if (CUrlConfTempIF* temp = TempServer()) (void)temp->GetPersonTemp();
}

void CTemplateDlgServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

std::string CTemplateDlgServices::ChosenPubName() {
    const CCreateConfLogic* page = CCreateConfLogic::GetInstance();
    return page != nullptr ? Text(page->GetPubTemp().tHead.achName) : std::string();
}

std::string CTemplateDlgServices::ChosenPersonName() {
    const CCreateConfLogic* page = CCreateConfLogic::GetInstance();
    return page != nullptr ? Text(page->GetPersonTemp().tHead.achName) : std::string();
}

void CTemplateDlgServices::SetPublicTemp(const TUrlPubTemp& tTemp) {
    if (CCreateConfLogic* page = CCreateConfLogic::GetInstance()) page->SetPublicTemp(tTemp);
}

void CTemplateDlgServices::SetPersonTemp(const TUrlPersonTemp& tTemp) {
    if (CCreateConfLogic* page = CCreateConfLogic::GetInstance()) page->SetPersonTemp(tTemp);
}

void CTemplateDlgServices::UpdateTempInfo() {
    if (CCreateConfLogic* page = CCreateConfLogic::GetInstance()) page->UpdateTempInfo();
}

void CTemplateDlgServices::ShowTempSettings() {
    if (CCreateConfLogic* page = CCreateConfLogic::GetInstance()) page->ShowTempSettings();
}

void CTemplateDlgServices::ResetTempSel() {
    if (CCreateConfLogic* page = CCreateConfLogic::GetInstance()) page->ResetTempSel();
}
