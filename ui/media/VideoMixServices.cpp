#include "ui/media/VideoMixServices.h"

#include <cstring>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "session/qemconfctrlif.h"

namespace {

CUrlConfCtrlIF* ServerConf() {
    return CCurlInterface::GetInstance()->GetConfCtrlIF();
}

}  // namespace

void CVideoMixServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

void CVideoMixServices::GetConfInfo(TQemConfInfo& out) {
    // A copy of the controller's record: it always answers 0.
    if (CQemConfCtrlIF* qem = CCommonInterface::GetInstance()->GetQemConfCtrlIF())
        (void)qem->GetConfInfo(out);
}

void CVideoMixServices::GetMxrsInfo(TUrlMxrInfo& out) {
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    if (CUrlConfCtrlIF* conf = ServerConf()) conf->GetMxrsInfo(&out);
}

TUrlMtListSnapshot CVideoMixServices::GetConfMtList() {
    if (CUrlConfCtrlIF* conf = ServerConf()) return conf->GetConfMtSnapshot();
    return std::make_shared<const std::vector<TUrlMtInfo>>();
}

void CVideoMixServices::FindStartConf(TUrlConfInfo& out, const std::string& strConfId) {
    // The facade answers 0 either way; a conference not in the list leaves out as it was.
    (void)CCurlInterface::GetInstance()->FindStartConf(&out, strConfId);
}

std::vector<TUrlConfInfo> CVideoMixServices::GetOrderConfs() {
    CUrlConfCtrlIF* conf = ServerConf();
    return conf != nullptr ? conf->GetOrderConfs() : std::vector<TUrlConfInfo>{};
}

std::vector<TUrlConfInfo> CVideoMixServices::GetStartConfs() {
    CUrlConfCtrlIF* conf = ServerConf();
    return conf != nullptr ? conf->GetStartConfs() : std::vector<TUrlConfInfo>{};
}

void CVideoMixServices::StartConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr) {
    // The server's notices tell the page how the discussion changed.
    (void)CCurlInterface::GetInstance()->StartConfMxrs(tConf, tMxr);
}

void CVideoMixServices::ChangeConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr) {
    // The server's notices tell the page how the discussion changed.
    (void)CCurlInterface::GetInstance()->ChangeConfMxrs(tConf, tMxr);
}

void CVideoMixServices::EndConfMxrs(const TUrlConfMtId& tConf) {
    // The server's notices tell the page how the discussion changed.
    (void)CCurlInterface::GetInstance()->EndConfMxrs(tConf);
}

void CVideoMixServices::SetVidMixOn(uint32_t bOn) {
    CCommonInterface::GetInstance()->m_bVidMixOn = bOn;
}

std::vector<TBrdMxrResNtfy> CVideoMixServices::GetBrdMxrList() {
    CQemConfCtrlIF* qem = CCommonInterface::GetInstance()->GetQemConfCtrlIF();
    return qem != nullptr ? qem->GetBrdMxrList() : std::vector<TBrdMxrResNtfy>{};
}

CQemConfCtrlIF* CVideoMixServices::QemConfCtrl() {
    return CCommonInterface::GetInstance()->GetQemConfCtrlIF();
}
