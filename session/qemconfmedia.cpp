// The media functions of CQemConfCtrl: far-end camera and video sources, polling, the video
// mix and its saved layouts, the TV-wall decoders, the cloud view and the join requests.
//
// Lists that grow from the terminal's pages are bounded by what one record holds: at most
// 10 video sources an endpoint, 64 ids a poll page and never more than the poll's total,
// 8 entries a layout page and 25 a layout, 14 TV-wall packets. The cloud-view key is never
// traced. The conference steps reset these records through MediaStep.
#include <algorithm>
#include <cstring>

#include "protocol/qvxeventids.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "session/confctrl_private.h"
#include "session/dovsession.h"
#include "session/qemconfctrl.h"

using namespace qvxev;
using namespace zelconf;

namespace {

constexpr uint8_t kSend = emPrintSendDov;
constexpr uint8_t kRecv = emPrintRecvDov;
constexpr uint8_t kSendPoll = emPrintSendDovPoll;
constexpr uint8_t kRecvPoll = emPrintRecvDovPoll;

// The limit is read from the record's own array, so CapSources and the check for new entries in
// OnFeccVidSrcInfo follow the record if its size changes.
constexpr size_t kMaxVidSources = std::size(TVidSourceInfo{}.m_atVidInfo);
constexpr uint16_t kMaxFeccPerPage = 3;
constexpr uint16_t kMaxPollIds = 64;
// SetBrdMxr uses this to bound its trace loop over the channel array. It has to agree with
// kMxrChannels in the class, which sizes the layouts that are saved and called up.
constexpr uint16_t kMaxMxrChnls = 25;
constexpr int32_t kCallP2P = 1;
constexpr int32_t kAliasH323 = 2;
constexpr uint16_t kSelViewAllScreens = 3;

#pragma pack(push, 1)
// The notice bodies below are decoded straight into these structs, so they are packed to one byte.
// With natural alignment this one would take 8 bytes instead of 4 + 1 = 5, and fields that follow
// a single byte, as in the next two, would be read from the wrong offset.
struct TFeccInfoNty {
    int32_t bAllowFecc;
    uint8_t byVidno;
};
struct TAVPortNty {
    uint8_t byIndex;
    int32_t emComponent;
    TWQZvMediaTransPort tPort;
};
struct TCloudViewNty {
    uint8_t byIndex;
    int32_t bState;
};
#pragma pack(pop)
// The second size is 1 + 4 + 24: the index, the component and a transport record that must itself
// be 24 bytes. A change to that record stops the build here instead of shifting the port that
// OnAVPortInfoNty reads.
static_assert(sizeof(TFeccInfoNty) == 5 && sizeof(TAVPortNty) == 29);

TMxrCfgList EmptyMxrCfg() {
    return TMxrCfgList();
}

// At most the sources the record holds.
void CapSources(TVidSourceInfo& t) {
    // The count comes from the wire, and a larger one would lead readers past the array. A count
    // of 12 becomes 10, and the entries themselves are left as they are.
    t.m_byNum = static_cast<uint8_t>(std::min<size_t>(t.m_byNum, kMaxVidSources));
}

std::string Alias(const TWQAlias& t) {
    return ZelWireText(t.m_abyAlias, sizeof t.m_abyAlias);
}

}  // namespace

void CQemConfCtrl::InitMedia() {
    // No endpoint is chosen after this. The camera commands then carry kNoId in both ids until
    // SelectFeccVidSrc sets a target.
    m_tFeccTarget = {kNoId, kNoId};
    m_vecFeccSrc.clear();
    m_vecPollList.clear();
    // Marking the list complete makes the next page from the terminal start a new list in
    // OnPollListNty, whatever flag that page carries.
    m_byPollComplete = 1;
    m_nPollFlag = 0;
    m_vecBrdMxr.clear();
    m_tMxrCfg = EmptyMxrCfg();
    m_dwMxrCfgRcv = 0;
    m_dwMxrSent = 0;
    m_tSelViewNtfy = TWQSelViewNtfy();
    m_tJoinReq = TWqConfEpInfo();
    for (TWqPvkPlanPackData& t : m_atPvkPlan) t = TWqPvkPlanPackData();
    m_dwPvkPackNum = 0;
}

// Several handlers serve more than one event and tell them apart by pMsg->event. OnPvkInd ignores
// an event that has no row in its table, and OnBrdMxrRetInd decodes anything but the set
// indication as a broadcast reply, so registering another event for either one means changing the
// handler too.
void CQemConfCtrl::RegMediaHandlers() {
    RegisterHandler(ev_H323SendVideoInfo_Nty, &CQemConfCtrl::OnVideoInfoNty);
    RegisterHandler(ev_H323SendVideoFeccInfo_Nty, &CQemConfCtrl::OnVideoFeccInfoNty);
    RegisterHandler(ev_SendFeccVidSrcInfo_Nty, &CQemConfCtrl::OnFeccVidSrcInfo);
    RegisterHandler(ev_SendFeccVidSrcInfo_Ind, &CQemConfCtrl::OnFeccVidSrcInfo);
    RegisterHandler(ev_Zv_Conf_SuspendPoll_Ind, &CQemConfCtrl::OnSuspendPollInd);
    RegisterHandler(ev_Zv_UpdateConfTurnlist_Ind, &CQemConfCtrl::OnPollListInd);
    RegisterHandler(ev_Zv_UpdateConfTurnlist_Nty, &CQemConfCtrl::OnPollListNty);
    RegisterHandler(ev_ZvPollStatus_Nty, &CQemConfCtrl::OnPollStatusNty);
    RegisterHandler(ev_Zv_RervesBrdMxr_Ind, &CQemConfCtrl::OnReserveBrdMxrInd);
    RegisterHandler(ev_Zv_SetBrdMxr_Ind, &CQemConfCtrl::OnBrdMxrRetInd);
    RegisterHandler(ev_Zv_BrdMxr_Ind, &CQemConfCtrl::OnBrdMxrRetInd);
    RegisterHandler(ev_Zv_BrdMxr_Ntfy, &CQemConfCtrl::OnBrdMxrNtfy);
    RegisterHandler(ev_Zv_SaveMxrCfg_Cmd, &CQemConfCtrl::OnSaveMxrCfgCmd);
    RegisterHandler(ev_ZvSaveMxrCfg_Ind, &CQemConfCtrl::OnSaveMxrCfgInd);
    RegisterHandler(ev_QAL_ZEL_ByDOV_SelView_Ntfy, &CQemConfCtrl::OnSelViewNtfy);
    RegisterHandler(ev_QalToZelJoinConf_Req, &CQemConfCtrl::OnJoinConfReq);
    RegisterHandler(ev_WqQAL_DOV_PvkPlan_Nty, &CQemConfCtrl::OnPvkPlanNty);
    RegisterHandler(ev_WqPvkChangeChanMode_Ind, &CQemConfCtrl::OnPvkInd);
    RegisterHandler(ev_WqQAL_DOV_PvkSetVol_Ind, &CQemConfCtrl::OnPvkInd);
    RegisterHandler(ev_WqQAL_DOV_PvkStopPlay_Ind, &CQemConfCtrl::OnPvkInd);
    RegisterHandler(ev_WqQAL_DOV_PvkPlay_Ind, &CQemConfCtrl::OnPvkInd);
    RegisterHandler(ev_ZvAVPortInfo_Nty, &CQemConfCtrl::OnAVPortInfoNty);
    RegisterHandler(ev_ZvCloudView_Nty, &CQemConfCtrl::OnCloudViewState);
    RegisterHandler(ev_ZvCloudView_Ind, &CQemConfCtrl::OnCloudViewState);
}

void CQemConfCtrl::MediaStep(EmMediaStep emStep) {
    switch (emStep) {
        case EmMediaStep::ConfNotConnected:
            // Only the source list, the mix list and the style and channels of the received layout
            // are dropped here. The poll list, the TV-wall plan and the chosen camera target stay
            // until LinkBreak.
            m_vecFeccSrc.clear();
            m_vecBrdMxr.clear();
            m_tMxrCfg.m_emStyle = static_cast<EMMxrStyle>(0);
            std::fill(std::begin(m_tMxrCfg.m_atChnl), std::end(m_tMxrCfg.m_atChnl),
                      TWQMxrCfgChnl{});
            break;
        case EmMediaStep::EndpointsRemoved:
            // A source goes when its endpoint can no longer be found in the room list, so the
            // caller must take the rooms out before it runs this step. Run earlier, the step would
            // still find the leaving rooms and keep their sources.
            m_vecFeccSrc.erase(std::remove_if(m_vecFeccSrc.begin(), m_vecFeccSrc.end(),
                                              [this](const TVidFeccInfo& t) {
                                                  return FindRoom(t.m_wEpID) == nullptr;
                                              }),
                               m_vecFeccSrc.end());
            break;
        case EmMediaStep::LinkBreak:
            InitMedia();
            // The TV-wall plan goes back to zero bytes, not to empty packs.
            for (TWqPvkPlanPackData& t : m_atPvkPlan) QvxZeroRecord(t);
            break;
    }
}

// ---- far-end camera ---------------------------------------------------------------------

void CQemConfCtrl::ClearCurVidSrc() {
    // The endpoint id is left as it was. Only the permission, the source number and the source
    // list are cleared, so a reader can't take the id alone as a sign that a source is present.
    m_tCurVidSrc.m_bAllowFecc = 0;
    m_tCurVidSrc.m_byVidno = 0;
    QvxZeroRecord(m_tCurVidSrc.m_tVidSourceInfo);
}

void CQemConfCtrl::NotifyVidSrc() {
    SendUIMessage(UI_H323_VIDEO_SOURCE_NTY, WPtr(&m_tCurVidSrc), 0);
}

uint16_t CQemConfCtrl::SelectFeccVidSrc(const TConfEpID* pEp) {
    // Null means that no endpoint is selected. The target is stored before anything else because
    // the lookup below and the later camera commands read it from the member. Nothing is sent to
    // the terminal here.
    m_tFeccTarget = pEp != nullptr ? *pEp : TConfEpID{kNoId, kNoId};
    // In a conference the current source is looked up in the list that OnFeccVidSrcInfo fills. It
    // is cleared first, so that an endpoint without an entry shows no sources rather than those of
    // the one chosen before. In a point-to-point call the list isn't consulted: the terminal's
    // notices write the current source directly, so it is kept unless the target is kNoId.
    if (static_cast<int32_t>(m_tConf.m_emCallType) != kCallP2P) {
        ClearCurVidSrc();
        const uint16_t wEpID = m_tFeccTarget.m_wEpID;
        auto it = std::find_if(m_vecFeccSrc.begin(), m_vecFeccSrc.end(),
                               [wEpID](const TVidFeccInfo& t) { return t.m_wEpID == wEpID; });
        if (it != m_vecFeccSrc.end()) m_tCurVidSrc = *it;
    } else if (m_tFeccTarget.m_wEpID == kNoId) {
        ClearCurVidSrc();
    }
    NotifyVidSrc();
    return 0;
}

uint16_t CQemConfCtrl::GetFeccVidSrc(TConfEpID& out) {
    out = m_tFeccTarget;
    return 0;
}

uint16_t CQemConfCtrl::FeccChangeSrc(uint8_t bySource) {
    const PackedBody<TConfEpID, uint8_t> body(m_tFeccTarget, bySource);
    // The pages learn of a failed post from its code.
    return PostXmlTraced(ev_Zv_FeccChangeSrc_Cmd, &body, sizeof body, "ChangeSource:SourceId = %d",
                         bySource);
}

uint16_t CQemConfCtrl::PostFeccCmd(uint16_t wEvent, int32_t nValue, int32_t nAction,
                                   const char* szFmt) {
    // The session is checked here because both the post and the trace below depend on it. The
    // target isn't checked: it goes out as last set by SelectFeccVidSrc, even when that is kNoId.
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const PackedBody<TConfEpID, int32_t, int32_t> body(m_tFeccTarget, nValue, nAction);
    const uint16_t ret = PostXml(wEvent, &body, sizeof body);
    char text[64];
    // The format must take exactly two integers, the value and then the action. The longest one in
    // use needs at most 13 + 11 + 9 + 11 = 44 characters, which fits, and a longer one would be
    // cut short. The finished text is then passed as an argument to "%s", so that it isn't read as
    // a format again.
    std::snprintf(text, sizeof text, szFmt, nValue, nAction);
    Trace().PrintMsg(wEvent, kSend, "%s", text);
    return ret;
}

uint16_t CQemConfCtrl::FeccCamPT(EmDirection emDirection, EmZvAction emAction) {
    return PostFeccCmd(ev_Zv_FeccCamPT_Cmd, emDirection, emAction, "Direction:%d, Action:%d");
}

uint16_t CQemConfCtrl::FeccCamZoom(EmZoom emZoom, EmZvAction emAction) {
    return PostFeccCmd(ev_Zv_FeccCamZoom_Cmd, emZoom, emAction, "Zoom:%d, Action:%d");
}

uint16_t CQemConfCtrl::FeccCamBackLight(EmPanCamBright emBright, EmZvAction emAction) {
    return PostFeccCmd(ev_Zv_FeccCamBackLight_Cmd, emBright, emAction,
                       "PanCamBright:%d, Action:%d");
}

uint16_t CQemConfCtrl::FeccCamFocus(EmFocus emFocus, EmZvAction emAction) {
    return PostFeccCmd(ev_Zv_FeccCamFocus_Cmd, emFocus, emAction, "Focus:%d, Action:%d");
}

uint16_t CQemConfCtrl::FeccCamAutoFocus() {
    return PostXmlTraced(ev_Zv_FeccCamAutoFocus_Cmd, &m_tFeccTarget, sizeof m_tFeccTarget,
                         "AotoFocus");
}

void CQemConfCtrl::OnVideoInfoNty(CMessage* pMsg) {
    TVidSourceInfo t;
    DecodeBody(pMsg, t);
    CapSources(t);
    // This notice describes one source list without naming an endpoint, so the lists kept for each
    // endpoint are dropped and only the source list of the current record is replaced. Its
    // endpoint id, camera permission and source number stay until OnVideoFeccInfoNty brings them.
    m_vecFeccSrc.clear();
    m_tCurVidSrc.m_tVidSourceInfo = t;
    Trace().PrintMsg(pMsg->event, kRecv, "VidSourceNum: %d", t.m_byNum);
    NotifyVidSrc();
}

void CQemConfCtrl::OnVideoFeccInfoNty(CMessage* pMsg) {
    TFeccInfoNty t;
    DecodeBody(pMsg, t);
    // The notice doesn't say which endpoint it concerns, so it is credited to the selected target.
    // The source list that OnVideoInfoNty stored is kept.
    m_tCurVidSrc.m_wEpID = m_tFeccTarget.m_wEpID;
    m_tCurVidSrc.m_bAllowFecc = t.bAllowFecc;
    m_tCurVidSrc.m_byVidno = t.byVidno;
    Trace().PrintMsg(pMsg->event, kRecv, "bAllowFecc: %d, byVidno: %d", t.bAllowFecc, t.byVidno);
    NotifyVidSrc();
}

void CQemConfCtrl::OnFeccVidSrcInfo(CMessage* pMsg) {
    TConfVidFeccInfo t;
    DecodeBody(pMsg, t);
    // The page count is limited to the three entries that are read, whatever the notice claims. A
    // count of 5 leads to three entries being handled.
    const uint16_t n = std::min(t.m_wNum, kMaxFeccPerPage);
    for (uint16_t i = 0; i < n; ++i) {
        const TVidFeccInfo& in = t.m_atVidFeccList[i];
        Trace().PrintMsg(pMsg->event, kRecv, "Num: %d EpID: %d", i, in.m_wEpID);
        // Entries of a page with another operation are traced but change nothing. Endpoints leave
        // the list through MediaStep or when OnVideoInfoNty clears it.
        if (static_cast<int32_t>(t.m_emOpr) != wq_OprType_Update) continue;
        auto it = std::find_if(m_vecFeccSrc.begin(), m_vecFeccSrc.end(),
                               [&in](const TVidFeccInfo& s) { return s.m_wEpID == in.m_wEpID; });
        if (it != m_vecFeccSrc.end()) {
            // An endpoint already in the list has its values replaced in place and an excessive
            // source count cut to the limit. A new endpoint with an excessive count is refused
            // instead, so that each stored entry keeps a count within its array.
            it->m_bAllowFecc = in.m_bAllowFecc;
            it->m_byVidno = in.m_byVidno;
            it->m_tVidSourceInfo = in.m_tVidSourceInfo;
            CapSources(it->m_tVidSourceInfo);
        } else if (in.m_tVidSourceInfo.m_byNum <= kMaxVidSources &&
                   FindRoom(in.m_wEpID) != nullptr) {
            // Only rooms of the conference have sources to choose: the list never outgrows
            // the room list, whatever ids a peer names.
            m_vecFeccSrc.push_back(in);
        }
    }
    // The page may have changed the selected endpoint, so the current source is copied again from
    // the list. This happens after the whole page is merged, which gives the UI one message a page
    // instead of one an entry. If the target has no entry, the current source stays and no message
    // goes out.
    const uint16_t wTarget = m_tFeccTarget.m_wEpID;
    auto it = std::find_if(m_vecFeccSrc.begin(), m_vecFeccSrc.end(),
                           [wTarget](const TVidFeccInfo& s) { return s.m_wEpID == wTarget; });
    if (it == m_vecFeccSrc.end()) return;
    m_tCurVidSrc = *it;
    NotifyVidSrc();
}

// ---- polling ----------------------------------------------------------------------------

uint16_t CQemConfCtrl::SuspendPoll(const int32_t* pbPause) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const uint16_t ret =
        PostXml(ev_Zv_Conf_SuspendPoll_Req, pbPause, pbPause != nullptr ? sizeof *pbPause : 0);
    Trace().PrintMsg(ev_Zv_Conf_SuspendPoll_Req, kSendPoll, "bIsPause:%d",
                     pbPause != nullptr ? *pbPause : 0);
    return ret;
}

uint16_t CQemConfCtrl::GetPollStat(TWqPollStat& out) {
    out = m_tConf.m_tPollStat;
    return 0;
}

uint16_t CQemConfCtrl::UpdatePollList(const TWqPollListNtfy* pPage) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    // The page goes out under the same event id that OnPollListNty handles on the way in. The
    // local poll list isn't touched: GetPollList shows the change only after the terminal sends
    // its own pages.
    const uint16_t ret =
        PostXml(ev_Zv_UpdateConfTurnlist_Nty, pPage, pPage != nullptr ? sizeof *pPage : 0);
    if (pPage != nullptr) {
        Trace().PrintMsg(ev_Zv_UpdateConfTurnlist_Nty, kSendPoll,
                         "TWqPollListNtfy m_wCurNum:%d, m_wTotalNum:%d,m_nFlag:%d,m_wInterval:%d",
                         pPage->m_wCurNum, pPage->m_wTotalNum, pPage->m_nFlag, pPage->m_wInterval);
        // The limit protects the trace loop only. The page itself is posted with the count the
        // caller gave it.
        const uint16_t n = std::min(pPage->m_wCurNum, kMaxPollIds);
        for (uint16_t i = 0; i < n; ++i) Trace().Printf("-Cmd-EpID%d:%d\n", i, pPage->m_awList[i]);
    }
    return ret;
}

uint16_t CQemConfCtrl::GetPollList(std::vector<uint16_t>& out) {
    out = m_vecPollList;
    return 0;
}

void CQemConfCtrl::OnSuspendPollInd(CMessage* pMsg) {
    int32_t emResult = 0;
    DecodeBody(pMsg, emResult);
    Trace().PrintMsg(pMsg->event, kRecvPoll, "EmWQPollResult:%d", emResult);
    SendUIMessage(UI_POLL_PAUSE_IND, ToWParam(emResult), 0);
}

void CQemConfCtrl::OnPollListInd(CMessage* pMsg) {
    // The body is decoded into the member because the UI message carries its address. Each new
    // indication overwrites the one before it.
    DecodeBody(pMsg, m_tPollListInd);
    Trace().PrintMsg(pMsg->event, kRecvPoll, "m_wConfID:%d, m_nFlag:%d, m_wRet:%d, m_wCurRcvNum:%d",
                     m_tPollListInd.m_wConfID, m_tPollListInd.m_nFlag, m_tPollListInd.m_wRet,
                     m_tPollListInd.m_wCurRcvNum);
    SendUIMessage(UI_POLL_LIST_IND, 0, LPtr(&m_tPollListInd));
}

void CQemConfCtrl::OnPollListNty(CMessage* pMsg) {
    TWqPollListNtfy t;
    DecodeBody(pMsg, t);
    // A page starts a new list when the previous one was completed or when its flag differs from
    // that of the pages being collected. Without the flag test, the rest of an interrupted list
    // would be mixed with the ids of the next one.
    if (m_byPollComplete != 0 || t.m_nFlag != m_nPollFlag) {
        m_byPollComplete = 0;
        m_nPollFlag = t.m_nFlag;
        m_vecPollList.clear();
    }
    // A page never takes the list past its total: pages that overshoot it complete the list
    // and their surplus is dropped.
    const uint16_t n = std::min(t.m_wCurNum, kMaxPollIds);
    // With a total of 100, a first page of 64 ids is taken whole. If the second page also brings
    // 64, only 36 are added, the size reaches 100 and the list is complete. The remaining 28 are
    // dropped.
    for (uint16_t i = 0; i < n && m_vecPollList.size() < t.m_wTotalNum; ++i)
        m_vecPollList.push_back(t.m_awList[i]);
    // A total of 0 completes the list at once and leaves it empty, so an emptied poll list is
    // reported to the UI as well.
    const bool bComplete = m_vecPollList.size() >= t.m_wTotalNum;
    if (bComplete) m_byPollComplete = 1;
    Trace().PrintMsg(pMsg->event, kRecvPoll, "PollListCurNum:%d", t.m_wCurNum);
    for (uint16_t i = 0; i < n; ++i) Trace().Printf("-nty-EpID%d:%d\n", i, t.m_awList[i]);
    // The UI hears nothing of partial lists. The interval it gets is the one on the page that
    // completed the list, not one kept from earlier pages.
    if (bComplete) SendUIMessage(UI_POLL_LIST_NTY, t.m_wInterval, 0);
}

void CQemConfCtrl::OnPollStatusNty(CMessage* pMsg) {
    TWqPollStat t;
    DecodeBody(pMsg, t);
    // The state is kept in the conference record rather than among the media records, so InitMedia
    // doesn't reset it. GetPollStat reads it from there.
    m_tConf.m_tPollStat.m_wConfID = t.m_wConfID;
    m_tConf.m_tPollStat.m_emStat = t.m_emStat;
    Trace().PrintMsg(pMsg->event, kRecvPoll, "m_wConfID:%d, m_emStat:%d", t.m_wConfID,
                     static_cast<int>(t.m_emStat));
    SendUIMessage(UI_POLL_STATUS_NTY, 0, 0);
}

// ---- video mix --------------------------------------------------------------------------

uint16_t CQemConfCtrl::ReserveBrdMxr(TRersvesEqpReq tReq) {
    return PostXmlTraced(
        ev_Zv_RervesBrdMxr_Req, &tReq, sizeof tReq,
        "m_wConfID:%d, m_bRersves:%d, EqpID:%d, EqpAlias:%s ", tReq.m_wConfID, tReq.m_bRersves,
        tReq.m_tEqp.m_byEqpID,
        ZelWireText(tReq.m_tEqp.m_szEqpAlias, sizeof tReq.m_tEqp.m_szEqpAlias).c_str());
}

uint16_t CQemConfCtrl::SetBrdMxr(TSetMxrInfoReq tReq) {
    const TBrdMxrStyle& s = tReq.m_tStyle;
    const uint16_t ret = PostXmlTraced(
        ev_Zv_SetBrdMxr_Req, &tReq, sizeof tReq,
        "m_wConfID:%d, EqpID:%d, m_tStyle:%d, wDualIndx:%d, wSpeakerIndx:%d, wChnlNum:%d",
        tReq.m_wConfID, tReq.m_tEqp.m_byEqpID, static_cast<int>(s.m_emMxrStyle), s.m_wDualIndx,
        s.m_wSpeakerIndx, s.m_wChnlNum);
    // The channel lines are traced only with a session, and at most 25 of them, because the count
    // comes from the caller and may exceed the array. The request is posted with its count
    // unchanged.
    if (m_pSession != nullptr) {
        const uint16_t n = std::min(s.m_wChnlNum, kMaxMxrChnls);
        for (uint16_t i = 0; i < n; ++i)
            Trace().Printf("\n m_atMxrChnl: index:%d, m_wEpID: %d, m_wScrIndx:%d", i,
                           s.m_atMxrChnl[i].m_wEpID, s.m_atMxrChnl[i].m_wScrIndx);
    }
    return ret;
}

uint16_t CQemConfCtrl::ReplyJoinConf(TWqConfEpInfo tInfo) {
    return PostXmlTraced(ev_QalToZelJoinConf_Rsp, &tInfo, sizeof tInfo,
                         "m_wConfID:%d, m_Index:%d, m_bPermit:%d ", tInfo.m_wConfID, tInfo.m_Index,
                         tInfo.m_bPermit);
}

uint16_t CQemConfCtrl::BroadcastMxr(TBrdMxrReq tReq) {
    return PostXmlTraced(ev_Zv_BrdMxr_Req, &tReq, sizeof tReq, "m_wConfID:%d, EqpID:%d, m_bBrd:%d ",
                         tReq.m_wConfID, tReq.m_tEqp.m_byEqpID, tReq.m_bBrd);
}

void CQemConfCtrl::OnReserveBrdMxrInd(CMessage* pMsg) {
    TRersvesEqpRsp t;
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, kRecv, "m_wConfID:%d, m_emRet:%d, m_bRersves:%d", t.m_wConfID,
                     static_cast<int>(t.m_emRet), t.m_tRersvesReq.m_bRersves);
    SendUIMessage(UI_RESERVE_BRD_MXR_IND, ToWParam(t.m_tRersvesReq.m_bRersves),
                  ToLParam(static_cast<int32_t>(t.m_emRet)));
}

// Both replies carry a conference id and a result but in different records, so the event id
// decides which one is decoded. The result is traced only and no UI message follows; changes to
// the mix list reach the UI through OnBrdMxrNtfy.
void CQemConfCtrl::OnBrdMxrRetInd(CMessage* pMsg) {
    int32_t emRet = 0;
    uint16_t wConfID = 0;
    if (pMsg->event == ev_Zv_SetBrdMxr_Ind) {
        TSetMxrInfoRsp t;
        DecodeBody(pMsg, t);
        wConfID = t.m_wConfID;
        emRet = static_cast<int32_t>(t.m_emRet);
    } else {
        TBrdMxrRsp t;
        DecodeBody(pMsg, t);
        wConfID = t.m_wConfID;
        emRet = static_cast<int32_t>(t.m_emRet);
    }
    Trace().PrintMsg(pMsg->event, kRecv, "m_wConfID:%d, EmBrdMxrRet:%d ", wConfID, emRet);
}

void CQemConfCtrl::OnBrdMxrNtfy(CMessage* pMsg) {
    TBrdMxrResArray t;
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, kRecv, "m_wNum:%d ", t.m_wNum);
    // Without a mix in the notice the record behind the count isn't read, since its equipment id
    // would mean nothing. The list stays and the UI message carries zeros.
    if (t.m_wNum == 0) {
        SendUIMessage(UI_BRD_MXR_NTY, 0, 0);
        return;
    }
    // One notice carries a single mix, in spite of the field's name, so a count above 1 is treated
    // like 1.
    const TBrdMxrResNtfy& in = t.m_atMxrNtfy;
    const uint8_t byEqpID = in.m_tEqpInfo.m_byEqpID;
    const int32_t opr = static_cast<int32_t>(in.m_emOpr);
    Trace().Printf(
        "confId:%d, emOpr:%d(0:add,1:del,2:upd),byEqpID:%d,szEqpAlias:%s,m_emStat:%d(1:空闲;2,3:"
        "占用;0,4:错误)",
        in.m_wConfID, opr, byEqpID,
        ZelWireText(in.m_tEqpInfo.m_szEqpAlias, sizeof in.m_tEqpInfo.m_szEqpAlias).c_str(),
        static_cast<int>(in.m_emStat));
    // The list holds one entry for an equipment id. Each operation below starts from this search,
    // which is why an add for a known id replaces its entry instead of making a second one.
    auto it = std::find_if(m_vecBrdMxr.begin(), m_vecBrdMxr.end(),
                           [byEqpID](const auto& m) { return m.m_tEqpInfo.m_byEqpID == byEqpID; });
    // An add for equipment already listed replaces the entry only if it brings an alias. An add
    // with an empty alias leaves the known entry untouched, so its name isn't lost. An update has
    // no such condition.
    if (opr == wq_OprType_Add) {
        if (it == m_vecBrdMxr.end())
            m_vecBrdMxr.push_back(in);
        else if (in.m_tEqpInfo.m_szEqpAlias[0] != '\0')
            *it = in;
    } else if (opr == wq_OprType_Update) {
        if (it == m_vecBrdMxr.end())
            m_vecBrdMxr.push_back(in);
        else
            *it = in;
    } else if (opr == wq_OprType_Del && it != m_vecBrdMxr.end()) {
        m_vecBrdMxr.erase(it);
    }
    // The message goes out for every operation, even when the list didn't change, as when a delete
    // names unknown equipment.
    SendUIMessage(UI_BRD_MXR_NTY, byEqpID, ToLParam(opr));
}

// ---- saved layouts ----------------------------------------------------------------------

uint16_t CQemConfCtrl::PostMxrCfgPage(uint16_t wFlag, uint32_t bFirst, uint16_t wEntries) {
    // The caller must keep wEntries within the 8 of a page and m_dwMxrSent + wEntries within the
    // 25 channels, because neither is checked here. The page is built from the copy in
    // m_tMxrSaving, beginning at the first channel not yet sent.
    TWqMxrMemberCfg page;
    // The page starts as zeros because channels without an endpoint, or with one that has left the
    // conference, are skipped below. Their slots go out empty and the later channels keep their
    // positions.
    QvxZeroRecord(page);
    const TBrdMxrStyle& style = m_tMxrSaving.m_tMxrStyle;
    page.m_wConfID = m_tMxrSaving.m_wConfID;
    page.m_emStyle = style.m_emMxrStyle;
    page.m_wFlag = wFlag;
    page.m_wTotalNum = kMxrChannels;
    page.m_wEpNum = wEntries;
    page.m_wSpeakerIndx = style.m_wSpeakerIndx;
    page.m_wDualIndx = style.m_wDualIndx;
    page.m_bFirst = static_cast<int32_t>(bFirst);
    for (uint16_t i = 0; i < wEntries; ++i) {
        const TBrdMxrChnl& chnl = style.m_atMxrChnl[m_dwMxrSent + i];
        if (chnl.m_wEpID == kNoId) continue;
        const TDovInfo* dov = FindRoom(chnl.m_wEpID);
        if (dov == nullptr) {
            Trace().Printf("EpID=%d, 会议中不存在该ID", chnl.m_wEpID);
            continue;
        }
        // The entry is written at the channel's own position i rather than at the next free one.
        // It carries the room's name instead of its endpoint id; CallMxrCfgReq later turns such
        // names back into the ids of the rooms then present.
        TWQMxrCfgChnl& e = page.m_atEpList[i];
        e.m_wScrIndx = chnl.m_wScrIndx;
        e.m_tEpAlias.m_byType = static_cast<EmWqAliasType>(kAliasH323);
        ZelCopyWireText(e.m_tEpAlias.m_abyAlias, dov->m_achRoomName);
    }
    // The count moves on before the post and regardless of its result. The loop in OnSaveMxrCfgInd
    // ends only because of this.
    m_dwMxrSent += wEntries;
    const uint16_t ret = PostXml(ev_Zv_SaveMxrCfg_Cmd, &page, sizeof page);
    Trace().PrintMsg(ev_Zv_SaveMxrCfg_Cmd, kSend,
                     "m_wConfID:%d, m_emStyle:%d, m_wFlag:%d, m_wEpNum:%d, m_wSpeakerIndx:%d, "
                     "m_wDualIndx:%d ",
                     page.m_wConfID, static_cast<int>(page.m_emStyle), page.m_wFlag, page.m_wEpNum,
                     page.m_wSpeakerIndx, page.m_wDualIndx);
    return ret;
}

uint16_t CQemConfCtrl::SaveMxrCfg(const TBrdMxrResNtfy* pMix) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    // The mix is copied because the later pages are sent from OnSaveMxrCfgInd, when the caller's
    // record may be gone. There is room for one save at a time: a second call replaces the copy
    // and starts the count again.
    m_tMxrSaving = pMix != nullptr ? *pMix : TBrdMxrResNtfy();
    m_dwMxrSent = 0;
    // Only the first 8 channels go out now, with kNoId as the flag. The terminal's reply brings
    // the flag that the remaining pages must carry, so they can't be sent before it arrives.
    return PostMxrCfgPage(kNoId, 1, kMxrPageEntries);
}

void CQemConfCtrl::OnSaveMxrCfgInd(CMessage* pMsg) {
    TWqMxrMemberCfgInd t;
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, kRecv, "m_wConfID:%d, m_wFlag:%d, m_bRet:%d", t.m_wConfID,
                     t.m_wFlag, t.m_bRet);
    // The count is reported before the remaining pages are sent. The first reply to a save
    // therefore shows 8, and one that arrives after the loop has run shows 25.
    SendUIMessage(UI_SAVE_MXR_CFG_IND, ToWParam(t.m_bRet), ToLParam(m_dwMxrSent));
    // A refused page ends the save here, and the channels left over aren't sent.
    if (t.m_bRet == 0) return;
    // After the first 8 channels this sends pages of 8, 8 and 1, which takes the count to 16, 24
    // and 25. A further reply finds 25 and sends nothing, so several replies don't repeat pages.
    while (m_dwMxrSent < kMxrChannels) {
        const auto n =
            static_cast<uint16_t>(std::min<uint32_t>(kMxrPageEntries, kMxrChannels - m_dwMxrSent));
        // Each page advances the count whether or not it was posted; the terminal's notice tells
        // the outcome.
        (void)PostMxrCfgPage(t.m_wFlag, 0, n);
    }
}

void CQemConfCtrl::OnSaveMxrCfgCmd(CMessage* pMsg) {
    TWqMxrMemberCfg t;
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, kRecv,
                     "m_wConfID:%d, m_emStyle:%d, m_wFlag:%d, m_bFirst:%d, m_wTotalNum:%d, "
                     "m_wEpNum:%d",
                     t.m_wConfID, static_cast<int>(t.m_emStyle), t.m_wFlag, t.m_bFirst,
                     t.m_wTotalNum, t.m_wEpNum);
    // The page is applied to copies of the layout and its count, which are stored only at the end.
    // A page that overflows can then be given up halfway without leaving a partly written layout.
    TMxrCfgList cfg = m_tMxrCfg;
    uint32_t dwRcv = m_dwMxrCfgRcv;
    // The first page brings the layout's common values and empties all channels, so that a shorter
    // layout keeps none from the one before. Later pages only append, and their common values are
    // ignored.
    if (t.m_bFirst != 0) {
        std::fill(std::begin(cfg.m_atChnl), std::end(cfg.m_atChnl), TWQMxrCfgChnl{});
        dwRcv = 0;
        cfg.m_wConfID = t.m_wConfID;
        cfg.m_emStyle = t.m_emStyle;
        cfg.m_wSpeakerIndx = t.m_wSpeakerIndx;
        cfg.m_wDualIndx = t.m_wDualIndx;
    }
    // A page holds at most 8 entries, whatever its count says.
    const uint16_t n = std::min<uint16_t>(t.m_wEpNum, kMxrPageEntries);
    for (uint16_t i = 0; i < n; ++i) {
        // With 24 channels received, a page of 2 fills the last channel in the copy and then stops
        // here at 25. The stored layout and its count stay at 24 channels.
        if (dwRcv >= kMxrChannels) return;  // the whole page is dropped
        const TWQMxrCfgChnl& in = t.m_atEpList[i];
        TWQMxrCfgChnl& out = cfg.m_atChnl[dwRcv++];
        out.m_wScrIndx = in.m_wScrIndx;
        out.m_tEpAlias.m_byType = in.m_tEpAlias.m_byType;
        ZelCopyWireText(out.m_tEpAlias.m_abyAlias, in.m_tEpAlias.m_abyAlias);
        Trace().Printf("\n tMxrCfg.m_atEpList: index:%d, Alias: %s, ScrId:%d", i,
                       out.m_tEpAlias.m_abyAlias, in.m_wScrIndx);
    }
    m_tMxrCfg = cfg;
    m_dwMxrCfgRcv = dwRcv;
}

uint16_t CQemConfCtrl::CallMxrCfgReq(const TEqpInfo* pEqp) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    TSetMxrInfoReq req;
    QvxZeroRecord(req);
    req.m_wConfID = m_tMxrCfg.m_wConfID;
    // Without equipment the request still goes out, with the equipment fields at the zeros set
    // above.
    if (pEqp != nullptr) req.m_tEqp = *pEqp;
    TBrdMxrStyle& s = req.m_tStyle;
    s.m_emMxrStyle = m_tMxrCfg.m_emStyle;
    s.m_wSpeakerIndx = m_tMxrCfg.m_wSpeakerIndx;
    s.m_wDualIndx = m_tMxrCfg.m_wDualIndx;
    s.m_wChnlNum = kMxrChannels;
    // All 25 channels are sent, and each keeps its position in the layout. The layout stores names
    // because endpoint ids belong to a conference; each name is looked up among the current rooms.
    for (size_t i = 0; i < kMxrChannels; ++i) {
        const TWQMxrCfgChnl& saved = m_tMxrCfg.m_atChnl[i];
        const std::string alias = Alias(saved.m_tEpAlias);
        // An empty name skips the lookup, so it can't match a room whose name is empty too. A
        // channel that ends with kNoId also gets screen index 0, which leaves no saved position on
        // an unused channel.
        const uint16_t wEpID = alias.empty() ? kNoId : m_tConf.FindEpIDByName(alias.c_str());
        s.m_atMxrChnl[i].m_wEpID = wEpID;
        s.m_atMxrChnl[i].m_wScrIndx = wEpID == kNoId ? 0 : saved.m_wScrIndx;
    }
    const uint16_t ret = PostXml(ev_Zv_SetBrdMxr_Req, &req, sizeof req);
    Trace().PrintMsg(
        ev_Zv_SetBrdMxr_Req, kSend,
        "CallMxrCfgReq m_wConfID:%d, EqpID:%d, m_tStyle:%d, wDualIndx:%d, wSpeakerIndx:%d, "
        "wChnlNum:%d",
        req.m_wConfID, req.m_tEqp.m_byEqpID, static_cast<int>(s.m_emMxrStyle), s.m_wDualIndx,
        s.m_wSpeakerIndx, s.m_wChnlNum);
    return ret;
}

uint16_t CQemConfCtrl::GetMxrMemberCfg(TMxrCfgList& out) {
    out = m_tMxrCfg;
    return 0;
}

// ---- select view and join requests ------------------------------------------------------

uint16_t CQemConfCtrl::GetSelViewNtfy(TWQSelViewNtfy& out) {
    out = m_tSelViewNtfy;
    return 0;
}

uint16_t CQemConfCtrl::GetJoinConfReq(TWqConfEpInfo& out) {
    out = m_tJoinReq;
    return 0;
}

void CQemConfCtrl::OnSelViewNtfy(CMessage* pMsg) {
    DecodeBody(pMsg, m_tSelViewNtfy);
    const TWQSelViewReq& first = m_tSelViewNtfy.m_atSelView[0];
    // Only the first selection of the notice is looked at. The conference record takes over its
    // destination when it covers all screens and names an endpoint; otherwise the earlier value
    // stays, while the notice itself is still kept for GetSelViewNtfy.
    if (first.m_wScreenIndx == kSelViewAllScreens && first.m_wEpID != kNoId)
        m_tConf.m_wSelViewEpID = first.m_wDstID;
    Trace().PrintMsg(pMsg->event, kRecv, "m_wConfID:%d, m_wEpID:%d, DstID:%d",
                     m_tSelViewNtfy.m_wConfID, m_tSelViewNtfy.m_wEpID, first.m_wDstID);
    SendUIMessage(UI_ITEM_SEL_VIEW_NTY, 0, 0);
}

void CQemConfCtrl::OnJoinConfReq(CMessage* pMsg) {
    DecodeBody(pMsg, m_tJoinReq);
    TWqCallAddr& a = m_tJoinReq.m_tCallAddr;
    // Both names are ended inside the stored record, because GetJoinConfReq hands it out and its
    // readers may treat them as strings. A name that fills the field loses its last byte. Only the
    // latest request is kept, so a new one replaces a request not yet read.
    a.m_tAlias.m_abyAlias[sizeof a.m_tAlias.m_abyAlias - 1] = '\0';
    a.m_tE164.m_abyAlias[sizeof a.m_tE164.m_abyAlias - 1] = '\0';
    Trace().PrintMsg(pMsg->event, kRecv, "m_wConfID:%d, m_Index:%d, Alias:%s", m_tJoinReq.m_wConfID,
                     m_tJoinReq.m_Index, Alias(a.m_tAlias).c_str());
    SendUIMessage(UI_JOIN_CONF_REQ_CHAIR, 0, 0);
}

// ---- TV wall ----------------------------------------------------------------------------

uint16_t CQemConfCtrl::ChangePvkChanMode(uint16_t wIndex, uint8_t byMode) {
    TWqPvkChanModeSetInfo body;
    // The record is cleared first because only some of its fields are set here. The others then go
    // out as zeros rather than as whatever the stack held.
    QvxZeroRecord(body);
    body.m_wIndex = wIndex;
    body.m_byMode = byMode;
    return PostXmlTraced(ev_WqPvkChangeChanMode_Req, &body, sizeof body, "Index : %d ;Mode %d ",
                         wIndex, byMode);
}

uint16_t CQemConfCtrl::SetPvkVolume(uint16_t wIndex, uint8_t byVolume, uint32_t bMute) {
    TWqPvkSetVolInfo body;
    QvxZeroRecord(body);
    body.m_tInfo.m_wIndex = wIndex;
    body.m_byVol = byVolume;
    body.m_bMute = static_cast<int32_t>(bMute);
    return PostXmlTraced(ev_WqDOV_QAL_PvkSetVol_Req, &body, sizeof body,
                         "Index : %d ; Volume %d ;IsMute %d ", wIndex, byVolume, bMute);
}

uint16_t CQemConfCtrl::PostPvkPlay(uint16_t wEvent, const TWqPvkPlayReq* pReq) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    // Null sends the event without a body, and since there are no values to show, nothing is
    // traced for it.
    const uint16_t ret = PostXml(wEvent, pReq, pReq != nullptr ? sizeof *pReq : 0);
    if (pReq != nullptr)
        Trace().PrintMsg(wEvent, kSend,
                         "emType=%d, wConfID=%d, wDstID=%d, wScreenNum=%d, wIndex=%d, "
                         "bySubIndex=%d, bMxr=%d alias = %s",
                         static_cast<int>(pReq->m_emType), pReq->m_wConfID, pReq->m_wDstID,
                         pReq->m_wScreenNum, pReq->m_wIndex, pReq->m_bySubIndex, pReq->m_bMxr,
                         ZelWireText(pReq->m_achAlias, sizeof pReq->m_achAlias).c_str());
    return ret;
}

uint16_t CQemConfCtrl::StopPvkPlay(const TWqPvkPlayReq* pReq) {
    return PostPvkPlay(ev_WqDOV_QAL_PvkStopPlay_Req, pReq);
}

uint16_t CQemConfCtrl::StartPvkPlay(const TWqPvkPlayReq* pReq) {
    // The pages learn of a failed post from its code.
    return PostPvkPlay(ev_WqDOV_QAL_PvkPlay_Req, pReq);
}

void CQemConfCtrl::OnPvkPlanNty(CMessage* pMsg) {
    TWqPvkPlanPackData t;
    DecodeBody(pMsg, t);
    // Each name in the packet, of a unit and of what it plays, is ended before the packet is
    // stored, because the UI gets a pointer to the stored plan.
    for (TWqPvkPlanUnit& u : t.m_atUnits) {
        u.m_achAlias[sizeof u.m_achAlias - 1] = '\0';
        for (TWqPvkUnitPlayInfo& p : u.m_atPlayInfo) p.m_achAlias[sizeof p.m_achAlias - 1] = '\0';
    }
    Trace().PrintMsg(pMsg->event, kRecv, "Is first Packet:%d", t.m_byFirst);
    // The first packet restarts the plan and empties all 14 slots, so packets of a longer plan
    // before it don't remain behind the new ones.
    if (t.m_byFirst == 1) {
        m_dwPvkPackNum = 0;
        for (TWqPvkPlanPackData& p : m_atPvkPlan) p = TWqPvkPlanPackData();
    }
    // A packet beyond the 14 kept is counted but not stored, so the count still reaches the
    // expected number and the UI is told. GetPvkPackNum can therefore exceed the array, and a
    // reader must limit it to kMaxPvkPacks.
    if (m_dwPvkPackNum < kMaxPvkPacks) m_atPvkPlan[m_dwPvkPackNum] = t;
    ++m_dwPvkPackNum;
    // A packet covers four units, so the number of packets is the unit total divided by four and
    // rounded up: 10 units need 10 / 4 = 2 and one more for the remaining 2, which makes 3. The UI
    // hears of the plan once, when the third packet arrives.
    const uint32_t dwExpected = t.m_wNum / 4u + (t.m_wNum % 4u != 0 ? 1u : 0u);
    if (m_dwPvkPackNum == dwExpected) SendUIMessage(UI_PVK_PLAN_NTY, WPtr(m_atPvkPlan), 0);
}

void CQemConfCtrl::OnPvkInd(CMessage* pMsg) {
    // The request's identification and the result, kept for the UI message.
    struct TInd {
        uint16_t wEvent;
        uint32_t dwUiMsg;
        void* pInfo;
        size_t nInfoSize;
        void* pRes;
        size_t nResSize;
    };
    // Each row ties an event to its UI message and to the members that keep its identification and
    // result. The sizes come from those members, so one piece of code can handle all four layouts:
    // identification first, result directly behind it.
    const TInd atInds[] = {
        {ev_WqPvkChangeChanMode_Ind, UI_PVK_CHANGE_MODE_IND, &m_tPvkModeInfo, sizeof m_tPvkModeInfo,
         &m_nPvkModeRes, sizeof m_nPvkModeRes},
        {ev_WqQAL_DOV_PvkSetVol_Ind, UI_PVK_VOLUME_IND, &m_tPvkVolInfo, sizeof m_tPvkVolInfo,
         &m_nPvkVolRes, sizeof m_nPvkVolRes},
        {ev_WqQAL_DOV_PvkStopPlay_Ind, UI_PVK_STOP_PLAY_IND, &m_tPvkStopInfo, sizeof m_tPvkStopInfo,
         &m_wPvkStopRes, sizeof m_wPvkStopRes},
        {ev_WqQAL_DOV_PvkPlay_Ind, UI_PVK_PLAY_IND, &m_tPvkPlayInfo, sizeof m_tPvkPlayInfo,
         &m_nPvkPlayRes, sizeof m_nPvkPlayRes},
    };
    const TInd* ind = std::find_if(std::begin(atInds), std::end(atInds),
                                   [pMsg](const TInd& t) { return t.wEvent == pMsg->event; });
    if (ind == std::end(atInds)) return;
    // The buffer is sized for the volume identification with a 32-bit result. A new row must fit
    // into it, or the copies below would read past its end.
    uint8_t abyBody[sizeof(TWqPvkSetVolInfo) + sizeof(int32_t)];
    ZelDecodeBody(pMsg, abyBody, sizeof abyBody);
    std::memcpy(ind->pInfo, abyBody, ind->nInfoSize);
    // The result is found at the end of this event's own identification, so its offset differs
    // from row to row. Copying bytes avoids reading a number from an address that may not be
    // aligned for it.
    std::memcpy(ind->pRes, abyBody + ind->nInfoSize, ind->nResSize);
    uint16_t wIndex = 0;  // every identification begins with the decoder's index
    std::memcpy(&wIndex, abyBody, sizeof wIndex);
    // The stop reply has a 16-bit result and the others a 32-bit one. The width tells them apart,
    // and reading the 16-bit member as 32 bits would take in bytes that don't belong to it. A
    // further row with a 16-bit result would need its own case here.
    const int32_t nRes =
        ind->nResSize == sizeof(uint16_t) ? m_wPvkStopRes : *static_cast<int32_t*>(ind->pRes);
    Trace().PrintMsg(pMsg->event, kRecv, "Index : %d ;Res %d", wIndex, nRes);
    SendUIMessage(ind->dwUiMsg, WPtr(ind->pInfo), LPtr(ind->pRes));
}

// ---- cloud view -------------------------------------------------------------------------

uint16_t CQemConfCtrl::SelectCloudView(uint8_t byIndex, uint32_t bSelect,
                                       EmWqCodecComponent emComponent) {
    const PackedBody<uint8_t, int32_t, int32_t> body(byIndex, static_cast<int32_t>(bSelect),
                                                     static_cast<int32_t>(emComponent));
    return PostXmlTraced(ev_ZvCloudView_Cmd, &body, sizeof body,
                         "Index : %d ;Sel : %d ;EmWqCodecComponent : %d ", byIndex, bSelect,
                         static_cast<int>(emComponent));
}

uint16_t CQemConfCtrl::SetCloudViewEncryptKey(TCloudViewEncryptKey tKey) {
    const PackedBody<uint8_t, int32_t, TWqEncryptKey> body(
        tKey.m_byIndex, static_cast<int32_t>(tKey.m_emComponent), tKey.m_tKey);
    // The key bytes never reach the trace.
    return PostXmlTraced(ev_ZvCloudViewEncryptKey_Cmd, &body, sizeof body,
                         "Index : %d ;EmWqCodecComponent : %d ;EncryptType : %d ;KeyLen : %d ",
                         tKey.m_byIndex, static_cast<int>(tKey.m_emComponent),
                         static_cast<int>(tKey.m_tKey.emWQEncryptType), tKey.m_tKey.byLen);
}

uint16_t CQemConfCtrl::GetCloudAVPort(TCloudAVPort& out, uint8_t byComponent) {
    // A component outside the three slots leaves out untouched and the call still returns 0. The
    // caller should therefore set out beforehand if it can't be sure of the number.
    if (byComponent < std::size(m_atCloudAVPort)) out = m_atCloudAVPort[byComponent];
    return 0;
}

uint16_t CQemConfCtrl::ClearCloudAVPort() {
    std::fill(std::begin(m_atCloudAVPort), std::end(m_atCloudAVPort), TCloudAVPort{});
    return 0;
}

void CQemConfCtrl::OnAVPortInfoNty(CMessage* pMsg) {
    TAVPortNty t;
    DecodeBody(pMsg, t);
    // The index comes from the wire and is checked against the three slots before the write. Of
    // the transport record only the RTP address and port are kept. The UI message below goes out
    // with the received index whether or not a slot was written.
    if (t.byIndex < std::size(m_atCloudAVPort))
        m_atCloudAVPort[t.byIndex] = {t.tPort.m_tRtpPort.m_dwIP, t.tPort.m_tRtpPort.m_wPort};
    Trace().PrintMsg(pMsg->event, kRecv, "Index : %d ;EmWqCodecComponent : %d ;RtpPort : %d",
                     t.byIndex, t.emComponent, t.tPort.m_tRtpPort.m_wPort);
    SendUIMessage(UI_CLOUD_SEL_VIEW_IP_PORT_NTY, t.byIndex, 0);
}

void CQemConfCtrl::OnCloudViewState(CMessage* pMsg) {
    TCloudViewNty t;
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, kRecv, "Index : %d ;State : %d", t.byIndex, t.bState);
    // The notice and the indication share one body, and the event id alone decides which of two UI
    // messages is sent. The state is passed on and not kept, so it can't be asked for later.
    SendUIMessage(pMsg->event == ev_ZvCloudView_Nty ? UI_CLOUD_SEL_VIEW_LOGIN_STATE_NTY
                                                    : UI_CLOUD_SEL_VIEW_STATE_NTY,
                  t.byIndex, ToLParam(t.bState));
}
