/*
 * Answers the roll-call tab's requests by passing each one on to one of two process-wide
 * instances, the common interface or the server facade, and keeps no state of its own.
 */
#include "ui/media/ConfRollServices.h"

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"

void CConfRollServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

CQemConfCtrlIF* CConfRollServices::QemConfCtrl() {
    return CCommonInterface::GetInstance()->GetQemConfCtrlIF();
}

CZelConfCtrlIF* CConfRollServices::ZelConfCtrl() {
    return CCommonInterface::GetInstance()->GetConfCtrlIF();
}

bool CConfRollServices::GetRollCallInfo(TWqConfRollCallInfo& out) {
    // The common interface reports success as 0, which becomes true here.
    return CCommonInterface::GetInstance()->GetRollCallInfo(out) == 0;
}

CUrlConfCtrlIF* CConfRollServices::ServerConfCtrl() {
    return CCurlInterface::GetInstance()->GetConfCtrlIF();
}

CCurlInterface& CConfRollServices::Curl() {
    return *CCurlInterface::GetInstance();
}
