/*
 * Forwards the discussion tab's questions to the application facade and its trace lines to the
 * message printer, and keeps no state.
 */
#include "ui/media/AudMixServices.h"

#include "app/CommonInterface.h"
#include "protocol/msgprint.h"

void CAudMixServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

CQemConfCtrlIF* CAudMixServices::QemConfCtrl() {
    return CCommonInterface::GetInstance()->GetQemConfCtrlIF();
}

bool CAudMixServices::GetRollCallInfo(TWqConfRollCallInfo& out) {
    // The facade answers 0 for success.
    return CCommonInterface::GetInstance()->GetRollCallInfo(out) == 0;
}

void CAudMixServices::Trace(const std::string& line) {
    CMsgPrint::GetInstance()->Printf("%s", line.c_str());
}
