// The media functions of CQemConfCtrl: far-end camera and video sources, polling, the video
// mix and its saved layouts, the TV-wall decoders, the cloud view and the join requests.
//
// TODO: the commands and notices of these functions are not built yet: the commands answer
// ZEL_ERR_NO_SESSION and send nothing, the getters hand out the records' initial values.
// The conference steps already reset the records through MediaStep.
#include <algorithm>

#include "session/confctrl_private.h"
#include "session/qemconfctrl.h"

using zelconf::kNoId;

namespace {

TMxrCfgList InitialMxrCfg() {
    TMxrCfgList t{};
    t.m_wConfID = kNoId;
    t.m_wSpeakerIndx = kNoId;
    t.m_wDualIndx = kNoId;
    return t;
}

TWQSelViewNtfy InitialSelViewNtfy() {
    TWQSelViewNtfy t{};
    t.m_wConfID = kNoId;
    t.m_wEpID = kNoId;
    for (TWQSelViewReq& r : t.m_atSelView) {
        r.m_emUIType = static_cast<EmUIType>(2);
        r.m_bSel = 1;
        r.m_wEpID = kNoId;
        r.m_wScreenIndx = 3;
        r.m_wDstScrIndx = 3;
    }
    return t;
}

TWqConfEpInfo InitialJoinReq() {
    TWqConfEpInfo t{};
    t.m_wConfID = kNoId;
    t.m_Index = kNoId;
    return t;
}

}  // namespace

void CQemConfCtrl::InitMedia() {
    m_tFeccTarget = {kNoId, kNoId};
    m_vecFeccSrc.clear();
    m_vecBrdMxr.clear();
    m_tMxrCfg = InitialMxrCfg();
    m_tSelViewNtfy = InitialSelViewNtfy();
    m_tJoinReq = InitialJoinReq();
}

void CQemConfCtrl::RegMediaHandlers() {}

void CQemConfCtrl::MediaStep(EmMediaStep emStep) {
    switch (emStep) {
        case EmMediaStep::ConfNotConnected:
            m_vecFeccSrc.clear();
            m_vecBrdMxr.clear();
            m_tMxrCfg.m_emStyle = static_cast<EMMxrStyle>(0);
            std::fill(std::begin(m_tMxrCfg.m_atChnl), std::end(m_tMxrCfg.m_atChnl),
                      TWQMxrCfgChnl{});
            break;
        case EmMediaStep::EndpointsRemoved:
            m_vecFeccSrc.erase(std::remove_if(m_vecFeccSrc.begin(), m_vecFeccSrc.end(),
                                              [this](const TVidFeccInfo& t) {
                                                  return m_tConf.FindDovByEpID(t.m_wEpID) ==
                                                         nullptr;
                                              }),
                               m_vecFeccSrc.end());
            break;
        case EmMediaStep::LinkBreak:
            InitMedia();
            break;
    }
}

uint16_t CQemConfCtrl::SelectFeccVidSrc(const TConfEpID*) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::GetFeccVidSrc(TConfEpID& out) {
    out = m_tFeccTarget;
    return 0;
}
uint16_t CQemConfCtrl::FeccChangeSrc(uint8_t) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::FeccCamPT(EmDirection, EmZvAction) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::FeccCamZoom(EmZoom, EmZvAction) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::FeccCamBackLight(EmPanCamBright, EmZvAction) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::FeccCamFocus(EmFocus, EmZvAction) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::FeccCamAutoFocus() {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::SuspendPoll(const int32_t*) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::GetPollStat(TWqPollStat& out) {
    out = m_tConf.m_tPollStat;
    return 0;
}
uint16_t CQemConfCtrl::UpdatePollList(const TWqPollListNtfy*) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::GetPollList(std::vector<uint16_t>& out) {
    out.clear();
    return 0;
}
uint16_t CQemConfCtrl::ReserveBrdMxr(TRersvesEqpReq) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::SetBrdMxr(TSetMxrInfoReq) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::ReplyJoinConf(TWqConfEpInfo) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::BroadcastMxr(TBrdMxrReq) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::SaveMxrCfg(const TBrdMxrResNtfy*) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::CallMxrCfgReq(const TEqpInfo*) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::GetMxrMemberCfg(TMxrCfgList& out) {
    out = m_tMxrCfg;
    return 0;
}
uint16_t CQemConfCtrl::GetSelViewNtfy(TWQSelViewNtfy& out) {
    out = m_tSelViewNtfy;
    return 0;
}
uint16_t CQemConfCtrl::GetJoinConfReq(TWqConfEpInfo& out) {
    out = m_tJoinReq;
    return 0;
}
uint16_t CQemConfCtrl::ChangePvkChanMode(uint16_t, uint8_t) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::SetPvkVolume(uint16_t, uint8_t, uint32_t) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::StopPvkPlay(const TWqPvkPlayReq*) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::StartPvkPlay(const TWqPvkPlayReq*) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::SelectCloudView(uint8_t, uint32_t, EmWqCodecComponent) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::SetCloudViewEncryptKey(TCloudViewEncryptKey) {
    return ZEL_ERR_NO_SESSION;
}
uint16_t CQemConfCtrl::GetCloudAVPort(TCloudAVPort& out, uint8_t byComponent) {
    if (byComponent < std::size(m_atCloudAVPort)) out = m_atCloudAVPort[byComponent];
    return 0;
}
uint16_t CQemConfCtrl::ClearCloudAVPort() {
    std::fill(std::begin(m_atCloudAVPort), std::end(m_atCloudAVPort), TCloudAVPort{});
    return 0;
}
