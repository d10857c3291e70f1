/*
 * Forwards each request of the audio-mix page to one of two singletons. Conference state,
 * conference record and the terminal's controller come from CCommonInterface; the server's
 * controller and the four mix requests go through CCurlInterface. The class keeps no state: every
 * call fetches the singleton again, and the mix requests drop its return value.
 */
#include "ui/media/ConfMixServices.h"

#include <utility>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"

void CConfMixServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

bool CConfMixServices::GetQemConfInfo(TQemConfInfo& out) {
    // The facade answers with a number; the page learns only whether it was nonzero.
    return CCommonInterface::GetInstance()->GetQemConfInfo(&out) != 0;
}

CZelConfCtrlIF* CConfMixServices::ZelConfCtrl() {
    return CCommonInterface::GetInstance()->GetConfCtrlIF();
}

CUrlConfCtrlIF* CConfMixServices::ServerConfCtrl() {
    return CCurlInterface::GetInstance()->GetConfCtrlIF();
}

// The forwarders answer 0 whether or not anything went out; the outcome comes back as UI ids.
void CConfMixServices::StartConfMix(const TUrlConfMtId& tConf, const TUrlMixInfo& tMix) {
    (void)CCurlInterface::GetInstance()->StartConfMix(tConf, tMix);
}

void CConfMixServices::EndConfMix(const TUrlConfMtId& tConf) {
    (void)CCurlInterface::GetInstance()->EndConfMix(tConf);
}

void CConfMixServices::AddConfMixMembers(const TUrlConfMtId& tConf,
                                         std::vector<std::string> vecMembers) {
    (void)CCurlInterface::GetInstance()->AddConfMixMembers(tConf, std::move(vecMembers));
}

void CConfMixServices::DelConfMixMembers(const TUrlConfMtId& tConf,
                                         std::vector<std::string> vecMembers) {
    (void)CCurlInterface::GetInstance()->DelConfMixMembers(tConf, std::move(vecMembers));
}
