/*
 * Forwards the poll tab's requests to two process-wide facades: the terminal side for the
 * conference state and its two controllers, the server side for the server controller and the
 * start of a poll. Nothing is stored here, and a controller pointer is handed on as received, null
 * included.
 */
#include "ui/media/ConfPollServices.h"

#include <utility>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"

void CConfPollServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

CQemConfCtrlIF* CConfPollServices::QemConfCtrl() {
    return CCommonInterface::GetInstance()->GetQemConfCtrlIF();
}

CZelConfCtrlIF* CConfPollServices::ZelConfCtrl() {
    return CCommonInterface::GetInstance()->GetConfCtrlIF();
}

CUrlConfCtrlIF* CConfPollServices::ServerConfCtrl() {
    return CCurlInterface::GetInstance()->GetConfCtrlIF();
}

void CConfPollServices::StartConfPoll(const TUrlConfMtId& conf, uint16_t wMode, uint16_t wNum,
                                      uint16_t wKeepTime, std::vector<std::string> members) {
    // The server's notices tell the page whether the poll started.
    (void)CCurlInterface::GetInstance()->StartConfPoll(conf, wMode, wNum, wKeepTime,
                                                       std::move(members));
}
