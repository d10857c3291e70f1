/*
 * Forwards the template call page's requests to the console's singletons and keeps no state of its
 * own. The room's status, its record and the call go through CCommonInterface, the registrations
 * through the configuration interface it hands out, and the call state and back page are fields of
 * CUIDataMgr. ReqRegInfo only asks for the registrations; GetQalRegList reads whatever list is
 * held at that moment.
 */
#include "ui/conference/ConfTempServices.h"

#include <cstring>

#include "app/CommonInterface.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "session/zelconfigif.h"

void CConfTempServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

void CConfTempServices::GetDovInfo(TWQDovInfo& out) {
    std::memset(&out, 0, sizeof out);
    // Without the record the room's fields stay empty (cleared above).
    (void)CCommonInterface::GetInstance()->GetDovInfo(out);
}

uint16_t CConfTempServices::MakeCall(const TWQAlias& alias) {
    TMakeCallReq req{};
    req.nKind = static_cast<int32_t>(alias.m_byType);
    // Copies as many bytes as the request's field holds, so m_abyAlias must be at least that long.
    // The terminator then replaces the last byte: an alias filling the whole field loses its final
    // character.
    std::memcpy(req.achText, alias.m_abyAlias, sizeof req.achText);
    req.achText[sizeof req.achText - 1] = '\0';
    return CCommonInterface::GetInstance()->MakeCall(req);
}

bool CConfTempServices::ReqRegInfo() {
    CZelConfigIF* config = CCommonInterface::GetInstance()->GetConfigIF();
    if (config == nullptr) return false;
    // The lists arrive as notices; asking was all that could be checked here.
    (void)config->ReqRegInfo(emGetRegInfoType_QAL);
    return true;
}

std::vector<TWQAlias> CConfTempServices::GetQalRegList() {
    CZelConfigIF* config = CCommonInterface::GetInstance()->GetConfigIF();
    return config != nullptr ? config->GetQalRegList() : std::vector<TWQAlias>{};
}

void CConfTempServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

int32_t CConfTempServices::GetCallState() {
    return CUIDataMgr::GetInstance()->m_nCallState;
}

void CConfTempServices::SetCallState(int32_t nState) {
    CUIDataMgr::GetInstance()->m_nCallState = nState;
}

std::wstring CConfTempServices::GetCurBackName() {
    return CUIDataMgr::GetInstance()->GetCurBackName();
}

void CConfTempServices::SetCurBackName(const std::wstring& name) {
    CUIDataMgr::GetInstance()->SetCurBackName(name);
}
